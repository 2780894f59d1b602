#include "platform/vb/Numbers.h"

#include "platform/vb/DecimalText.h"
#include "platform/vb/Strings.h"
#include "platform/vb/VbError.h"

#include <cmath>
#include <limits>

namespace vb
{

namespace
{

// Gives -1 for a character that is no digit in the base, so "8" ends an octal number although it
// is a decimal digit.
int digitValue(QChar c, int base)
{
    int v = -1;
    if (isAsciiDigit(c))
        v = c.unicode() - '0';
    else if (c >= u'A' && c <= u'F')
        v = c.unicode() - 'A' + 10;
    else if (c >= u'a' && c <= u'f')
        v = c.unicode() - 'a' + 10;
    return v >= 0 && v < base ? v : -1;
}

// The value of hexadecimal or octal digits as the runtime typed it: up to FFFF a 16-bit
// integer, up to FFFFFFFF a 32-bit one.
double radixValue(quint64 value)
{
    // The width follows the value, not the count of digits written: FFFF and 0000FFFF both give
    // -1, 8000 gives -32768, and 10000 is 65536 because it no longer fits 16 bits.
    if (value <= 0xFFFFu)
        return double(std::int16_t(std::uint16_t(value)));
    if (value <= 0xFFFFFFFFu)
        return double(std::int32_t(std::uint32_t(value)));
    return double(value);
}

// Reads "&H…" or "&O…" at position i (after the "&"). With wholeText every character after
// the prefix must be a digit; otherwise reading stops at the first one that is not.
std::optional<double> readRadix(const QString &text, qsizetype i, bool wholeText)
{
    if (i >= text.size())
        return wholeText ? std::nullopt : std::optional<double>(0.0);
    const QChar kind = text.at(i).toUpper();
    const int base = kind == u'H' ? 16 : kind == u'O' ? 8 : 0;
    if (base == 0)
        return std::nullopt;
    quint64 value = 0;
    bool any = false;
    for (++i; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const int v = digitValue(c, base);
        if (v < 0) {
            if (wholeText)
                return std::nullopt;
            break;
        }
        // A value of at most 60 bits can take one more digit of either base without wrapping
        // around. Past that, digits are still consumed but no longer change the value.
        if (value <= (std::numeric_limits<quint64>::max() >> 4))
            value = value * base + v;
        any = true;
    }
    // A bare prefix such as "&H" is no number for toNumber, but 0 for Val.
    if (!any)
        return wholeText ? std::nullopt : std::optional<double>(0.0);
    return radixValue(value);
}

} // namespace

double Val(const QString &text)
{
    // Gather the characters of the number, blanks left out, in C notation.
    QString s;
    // Blanks go before anything is parsed, so they may even split a number: "1 2 3" reads as 123.
    for (QChar c : text) {
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
            s += c;
    }
    if (s.startsWith(u'&'))
        return readRadix(s, 1, false).value_or(0.0);

    QString number;
    qsizetype i = 0;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        number += s[i++];
    bool digits = false;
    bool point = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (isAsciiDigit(c)) {
            number += c;
            digits = true;
        } else if (c == u'.' && !point) {
            number += c;
            point = true;
        } else {
            break;
        }
    }
    // A sign or a point alone is not a number: "-" and "." give 0.
    if (!digits)
        return 0.0;
    if (i < s.size() && (s[i].toUpper() == u'E' || s[i].toUpper() == u'D')) {
        qsizetype j = i + 1;
        QString exponent = QStringLiteral("e");
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
            exponent += s[j++];
        bool expDigits = false;
        for (; j < s.size() && isAsciiDigit(s[j]); ++j) {
            exponent += s[j];
            expDigits = true;
        }
        if (expDigits)
            number += exponent;
    }
    if (number.endsWith(u'.'))
        number.chop(1);
    return number.toDouble();
}

double Int(double x)
{
    return std::floor(x);
}

double Fix(double x)
{
    return std::trunc(x);
}

std::int16_t CInt(double x)
{
    const double r = std::nearbyint(x); // the default rounding mode sends halves to even
    // The range is tested after rounding: 32767.4 passes as 32767, while 32767.5 becomes 32768 and
    // throws. The condition is negated so that NaN, which fails every comparison, throws as well
    // instead of reaching the cast.
    if (!(r >= -32768.0 && r <= 32767.0))
        throw VbError::overflow();
    return std::int16_t(r);
}

std::int32_t CLng(double x)
{
    const double r = std::nearbyint(x);
    // Same order and same NaN handling as in CInt; a double holds both 32-bit limits exactly.
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        throw VbError::overflow();
    return std::int32_t(r);
}

std::optional<double> toNumber(const QString &text, const Locale &locale)
{
    // Only blanks and tabs at the ends are dropped; one inside the number stops the scan and makes
    // the text fail, unlike in Val.
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && (text[b] == u' ' || text[b] == u'\t'))
        ++b;
    while (e > b && (text[e - 1] == u' ' || text[e - 1] == u'\t'))
        --e;
    const QString s = text.mid(b, e - b);
    if (s.isEmpty())
        return std::nullopt;
    if (s.startsWith(u'&'))
        return readRadix(s, 1, true);

    QString number;
    qsizetype i = 0;
    if (s[i] == u'+' || s[i] == u'-')
        number += s[i++];
    bool digits = false;
    bool point = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (isAsciiDigit(c)) {
            number += c;
            digits = true;
        } else if (c == locale.decimalSeparator && !point) {
            number += u'.';
            // A thousands separator counts only after a digit and before the decimal separator. In
            // Italian "1.234,5" becomes "1234.5", but ".5" and "1,2.3" are refused.
            point = true;
        } else if (c == locale.thousandsSeparator && !point && digits) {
            continue; // grouping is not checked, as the runtime did not check it
        } else {
            break;
        }
    }
    if (!digits)
        return std::nullopt;
    if (i < s.size() && s[i].toUpper() == u'E') {
        qsizetype j = i + 1;
        QString exponent = QStringLiteral("e");
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
            exponent += s[j++];
        bool expDigits = false;
        for (; j < s.size() && isAsciiDigit(s[j]); ++j) {
            exponent += s[j];
            expDigits = true;
        }
        // An exponent without digits rejects the whole text, where Val would drop it.
        if (!expDigits)
            return std::nullopt;
        number += exponent;
        i = j;
    }
    // Leftover characters mean the text is more than a number, as in "12 kg".
    if (i != s.size())
        return std::nullopt;
    if (number.endsWith(u'.'))
        number.chop(1);
    bool ok = false;
    const double v = number.toDouble(&ok);
    // Also reached when the digits are well formed but the value is too large for a double, as
    // with "1E999".
    if (!ok)
        return std::nullopt;
    return v;
}

bool IsNumeric(const QString &text, const Locale &locale)
{
    return toNumber(text, locale).has_value();
}

double CDbl(const QString &text, const Locale &locale)
{
    const auto v = toNumber(text, locale);
    if (!v)
        throw VbError::typeMismatch();
    return *v;
}

QString CStr(double x, const Locale &locale)
{
    const DecimalText d = DecimalText::fromDouble(x, 15);
    // Returning before the sign is looked at keeps "-0" from being written.
    if (d.isZero())
        return QStringLiteral("0");
    const QString &in = d.integerDigits();
    const QString &fr = d.fractionDigits();
    qsizetype leadingZeros = 0;
    // Zeros right after the point matter only when there is no integer part. They decide the form:
    // 0.00012 has three and stays "0,00012", 0.000015 has four and takes an exponent.
    if (in.isEmpty()) {
        while (leadingZeros < fr.size() && fr[leadingZeros] == u'0')
            ++leadingZeros;
    }
    QString s = d.negative() ? QStringLiteral("-") : QString();
    if (in.size() > 15 || (in.isEmpty() && leadingZeros >= 4)) {
        // Exponent form: one digit, the others after the separator, then E±nn.
        QString digits;
        int exponent;
        // The exponent is the power of ten of the first digit kept. 1E+15 has 16 integer digits,
        // giving 15; 0.000015 skips four zeros, giving digits "15" and exponent -5, hence
        // "1,5E-05".
        if (!in.isEmpty()) {
            digits = in + fr;
            exponent = int(in.size()) - 1;
        } else {
            digits = fr.mid(leadingZeros);
            exponent = -int(leadingZeros) - 1;
        }
        while (digits.size() > 1 && digits.endsWith(u'0'))
            digits.chop(1);
        s += digits.left(1);
        if (digits.size() > 1)
            s += locale.decimalSeparator + digits.mid(1);
        s += u'E';
        s += exponent < 0 ? u'-' : u'+';
        // Two is the least width, not the limit: an exponent of 100 is written "E+100".
        s += QStringLiteral("%1").arg(std::abs(exponent), 2, 10, QLatin1Char('0'));
        return s;
    }
    s += in.isEmpty() ? QStringLiteral("0") : in;
    if (!fr.isEmpty())
        s += locale.decimalSeparator + fr;
    return s;
}

QString Hex(std::int64_t x)
{
    // Only negative numbers are narrowed to 32 bits, so -2 gives "FFFFFFFE"; a positive one keeps
    // all its digits.
    const quint64 v = x < 0 ? quint64(std::uint32_t(std::int32_t(x))) : quint64(x);
    return QString::number(v, 16).toUpper();
}

} // namespace vb
