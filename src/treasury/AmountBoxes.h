#pragma once
// The amount, rate and balance boxes of the bank-account conditions. A typed amount is read
// the same whatever the installation's locale: "1.5" and "1,5" are both one and a half;
// when both marks are typed the last one is the decimal point and the other groups
// thousands ("1.234,50", "1,234.50"); one mark typed more than once groups thousands
// ("1.234.567").

#include <QString>
#include <optional>

namespace ui
{
class MaskEdBox;
}

// The number a typed text holds, or nothing when it is no number (letters, two decimal
// points, an empty text is 0).
std::optional<double> readTypedAmount(const QString &text);

// The check of an amount box bound to a field, when the user leaves it: a box whose bound
// value was not changed passes; a number is written into the field of the current record
// (and, with `save`, the record is saved at once) and shown again in the box's format; a
// text that is no number shows catalogue message 223 and puts 0 back. 0 accepted, -1
// refused (the focus stays in the box).
int checkAmountBox(ui::MaskEdBox &box, bool save);
