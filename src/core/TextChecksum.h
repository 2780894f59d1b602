#pragma once
// The checksum of a text: the sum S and the 8-bit exclusive or X of its characters' codes
// (code page 1252; a character outside it counts as "?").

#include <QString>
#include <QVariant>
#include <cstdint>

// Mode -1: mode receives S and nothing else changes. Mode -5: checksum is X in two
// hexadecimal digits. Any other mode: checksum is S in upper-case hexadecimal, padded with
// zeros on the left to 4 digits. In these two cases mode receives the number of hexadecimal
// digits before the padding. A Null text counts as empty.
void CalcLungBuff(const QVariant &text, QString &checksum, std::int32_t &mode);
