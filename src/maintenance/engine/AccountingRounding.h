#pragma once
// The rounding of the working year's journal and VAT register to the decimals of the company
// currency, so that amounts stored with surplus decimals add up again.

// Rounds the journal entries' totals (tbPNota<yy>), their lines (tbPNotaa<yy>) and the VAT
// register (tbRegIva<yy>) of the working year to `NumDec` decimals, half away from zero, in
// one transaction: a row another workstation holds refuses the whole rounding in the error
// box "Sect. VerifManCont()", naming the holder, and nothing is rounded. True when done.
bool VerifManCont();
