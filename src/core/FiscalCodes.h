#pragma once
// Checks of the Italian fiscal identifiers by their check characters. Results are the
// system's 16-bit truth values: -1 valid (or blank, the fields being optional), 0 invalid.

#include <QString>

// The personal fiscal code: 16 characters once trimmed, digits or letters in positions 1
// to 15 (letters also in place of digits, as codes of the same person are told apart),
// and in position 16 the check letter, in either case. Lower-case letters in positions 1
// to 15 count as their capitals; any other character makes the code invalid.
short CheckCF(const QString &code);

// The VAT number: exactly 11 digits once trimmed, the last the check digit. The caller's
// text is trimmed in place.
short CheckPiva(QString &number);
