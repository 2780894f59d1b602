#pragma once
// A number as the old runtime saw it when it formatted or rounded: its decimal digits.
// A double is written with 15 significant digits (the precision the runtime wrote doubles
// with), so 2.675, whose binary form lies just below it, is the text 2.675 and rounds up.
// Rounding here is half away from zero on those digits, never on the binary value.

#include <QString>
#include <QStringView>
#include <optional>

namespace vb
{

class DecimalText
{
public:
    DecimalText() = default;

    // The value's decimal text with `significantDigits` significant digits (1 to 17).
    // Infinities and NaN give zero.
    static DecimalText fromDouble(double value, int significantDigits = 15);
    // A plain text such as "-123.450" or ".5": optional sign, digits, one "." and digits.
    // Nothing when the text is anything else (blanks, grouping and exponents included).
    static std::optional<DecimalText> fromPlainText(QStringView text);

    bool negative() const { return negative_; }
    // Digits before the point without leading zeros: empty when the magnitude is below 1.
    const QString &integerDigits() const { return integer_; }
    // Digits after the point without trailing zeros.
    const QString &fractionDigits() const { return fraction_; }
    bool isZero() const { return integer_.isEmpty() && fraction_.isEmpty(); }

    DecimalText abs() const;
    DecimalText negated() const;
    // Rounded to `decimals` places (0 or more), half away from zero.
    DecimalText rounded(int decimals) const;
    // Cut to `decimals` places, without rounding.
    DecimalText truncated(int decimals) const;
    // The value times 10 to the power `places` (negative places divide).
    DecimalText shifted(int places) const;

    // "-12.5", "0.25", "0": "." as decimal point, no grouping.
    QString toString() const;
    // The double nearest to the text.
    double toDouble() const;

private:
    void normalise();

    bool negative_ = false;
    QString integer_;
    QString fraction_;
};

} // namespace vb
