/*
 * Keeps a number as a sign and two strings of decimal digits, and rounds, cuts and shifts it by
 * editing those strings. Values enter through fromDouble or fromPlainText and leave as text or as
 * a double. The operations return new objects and leave the one they are called on unchanged. They
 * rely on one normal form, restored by normalise: no leading zeros before the point, no trailing
 * zeros after it, and no sign on zero. isZero depends on that form, since it only asks whether
 * both strings are empty.
 */
#include "platform/vb/DecimalText.h"
#include "platform/vb/Strings.h"

#include <cmath>

namespace vb
{

void DecimalText::normalise()
{
    qsizetype lead = 0;
    while (lead < integer_.size() && integer_.at(lead) == u'0')
        ++lead;
    integer_.remove(0, lead);
    qsizetype end = fraction_.size();
    while (end > 0 && fraction_.at(end - 1) == u'0')
        --end;
    fraction_.truncate(end);
    // Has to follow both trims, because isZero sees "0" or "00" as a value. "-0.00" loses its
    // digits first and then its sign.
    if (isZero())
        negative_ = false;
}

DecimalText DecimalText::fromDouble(double value, int significantDigits)
{
    DecimalText d;
    if (!std::isfinite(value) || value == 0.0)
        return d;
    // With 15 digits the binary noise drops out: 0.1 + 0.2 is written as 3.00000000000000e-01 and
    // becomes 0.3.
    significantDigits = qBound(1, significantDigits, 17);
    // "d.dddde±x": Qt writes it without regard to the process locale.
    const QString e = QString::number(std::fabs(value), 'e', significantDigits - 1);
    const qsizetype ePos = e.indexOf(u'e');
    QString mantissa = e.left(ePos);
    mantissa.remove(u'.');
    const int exponent = e.mid(ePos + 1).toInt();
    const int pointAfter = exponent + 1; // digits of the mantissa before the decimal point
    // Three places for the point: 0.00123 has exponent -3, so pointAfter is -2 and two zeros go in
    // front of the digits; 1e20 has pointAfter 21, so six zeros follow its 15 digits; otherwise
    // the point falls inside or right after the first digit.
    if (pointAfter <= 0) {
        d.fraction_ = QString(-pointAfter, u'0') + mantissa;
    } else if (pointAfter >= mantissa.size()) {
        d.integer_ = mantissa + QString(pointAfter - mantissa.size(), u'0');
    } else {
        d.integer_ = mantissa.left(pointAfter);
        d.fraction_ = mantissa.mid(pointAfter);
    }
    d.negative_ = value < 0;
    d.normalise();
    return d;
}

std::optional<DecimalText> DecimalText::fromPlainText(QStringView text)
{
    DecimalText d;
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        d.negative_ = text[i] == u'-';
        ++i;
    }
    bool point = false;
    bool anyDigit = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isAsciiDigit(c)) {
            (point ? d.fraction_ : d.integer_) += c;
            anyDigit = true;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    // Refuses "", "-" and ".", while "5." and ".5" pass with digits on one side only.
    if (!anyDigit)
        return std::nullopt;
    d.normalise();
    return d;
}

DecimalText DecimalText::abs() const
{
    DecimalText d = *this;
    d.negative_ = false;
    return d;
}

DecimalText DecimalText::negated() const
{
    DecimalText d = *this;
    // Zero stays without a sign, which keeps the normal form without a call to normalise.
    d.negative_ = !negative_ && !isZero();
    return d;
}

DecimalText DecimalText::truncated(int decimals) const
{
    DecimalText d = *this;
    // A negative count is treated as 0. Cutting -0.4 to 0 places gives plain 0, as normalise drops
    // the sign.
    d.fraction_.truncate(qMax(0, decimals));
    d.normalise();
    return d;
}

DecimalText DecimalText::rounded(int decimals) const
{
    decimals = qMax(0, decimals);
    if (fraction_.size() <= decimals)
        return *this;
    // The first dropped digit settles the rounding, since the digits after it cannot bring a 4 up
    // to a half.
    const bool up = fraction_.at(decimals) >= u'5';
    DecimalText d = truncated(decimals);
    if (!up)
        return d;
    // Add one unit of the last kept place to the magnitude.
    QString digits = integer_ + fraction_.left(decimals);
    qsizetype i = digits.size() - 1;
    for (; i >= 0; --i) {
        if (digits[i] == u'9') {
            digits[i] = u'0';
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            break;
        }
    }
    // All kept digits were 9, or none were kept. 9.995 to 2 places goes from "999" to "000" to
    // "1000", which is 10.00; 0.5 to 0 places starts from no digits and becomes "1".
    if (i < 0)
        digits.prepend(u'1');
    d.integer_ = digits.left(digits.size() - decimals);
    d.fraction_ = digits.right(decimals);
    // truncated may have dropped the sign on reaching zero: -0.05 to one place passes through 0
    // and must come out as -0.1.
    d.negative_ = negative_;
    d.normalise();
    return d;
}

DecimalText DecimalText::shifted(int places) const
{
    DecimalText d = *this;
    if (places > 0) {
        QString frac = d.fraction_;
        // Missing digits are filled with zeros so that left can take the full number of places:
        // 1.5 shifted by 2 takes "50" and gives 150.
        if (frac.size() < places)
            frac += QString(places - frac.size(), u'0');
        d.integer_ += frac.left(places);
        d.fraction_ = frac.mid(places);
    } else if (places < 0) {
        const int n = -places;
        QString in = d.integer_;
        // The same filling on the other side: 7.5 shifted by -2 turns "7" into "07" and gives
        // 0.075.
        if (in.size() < n)
            in.prepend(QString(n - in.size(), u'0'));
        d.fraction_ = in.right(n) + d.fraction_;
        d.integer_ = in.left(in.size() - n);
    }
    d.normalise();
    return d;
}

QString DecimalText::toString() const
{
    QString s;
    if (negative_)
        s += u'-';
    s += integer_.isEmpty() ? QStringLiteral("0") : integer_;
    if (!fraction_.isEmpty())
        s += u'.' + fraction_;
    return s;
}

double DecimalText::toDouble() const
{
    return toString().toDouble();
}

} // namespace vb
