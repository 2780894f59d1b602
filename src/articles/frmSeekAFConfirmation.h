#pragma once
// "Conferma" of "Elenco Fornitori" opened for a row: the chosen supplier price and break go
// into the calling row (the picker's row, or the current line of a job or a quote).

class frmSeekAF;

// Takes the window's current supplier row and chosen break ("1" to "4", or the computed
// total) into the caller found by the window's caller code: the picker (101) gets the break's
// price and discounts, the supplier, the supplier's code and notes; a job or quote line
// (3000, 3001, 3002) gets the supplier and, by the window's pricing mode, the list price and
// discounts or the purchase price raised by the line's mark-up, its net price, total and
// VAT-inclusive total, written under the line's lock (a line held elsewhere is refused,
// naming the holder, and stays as it was). 259 without a break, 260 without a supplier row
// (the window stays open); otherwise the window is hidden at the end.
void ConfListino(frmSeekAF &window);
