#include "core/FiscalCodes.h"

namespace
{

constexpr short valid = -1;
constexpr short invalid = 0;

// Value of a character in an odd position (1, 3, … 15): digits and letters share a row,
// "0" with "A", "1" with "B" … "9" with "J"; K to Z have their own.
constexpr int oddValues[26] = {1,  0,  5, 7, 9, 13, 15, 17, 19, 21, 2,  4,  18,
                               20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};

// 0 to 25 for A to Z, 0 to 9 for digits (as letter index for the odd table), -1 otherwise.
int indexOf(QChar c, bool &isDigit)
{
    const char16_t u = c.toUpper().unicode();
    isDigit = u >= u'0' && u <= u'9';
    if (isDigit)
        return u - u'0';
    if (u >= u'A' && u <= u'Z')
        return u - u'A';
    return -1;
}

} // namespace

short CheckCF(const QString &code)
{
    const QString cf = code.trimmed();
    if (cf.isEmpty())
        return valid;
    if (cf.size() != 16)
        return invalid;
    int sum = 0;
    for (int i = 0; i < 15; ++i) {
        bool digit = false;
        const int index = indexOf(cf.at(i), digit);
        if (index < 0)
            return invalid;
        const bool oddPosition = i % 2 == 0; // positions are counted from 1
        sum += oddPosition ? oddValues[index] : index;
    }
    bool digit = false;
    const int check = indexOf(cf.at(15), digit);
    if (check < 0 || digit)
        return invalid;
    return check == sum % 26 ? valid : invalid;
}

short CheckPiva(QString &number)
{
    number = number.trimmed();
    if (number.isEmpty())
        return valid;
    if (number.size() != 11)
        return invalid;
    int digits[11];
    for (int i = 0; i < 11; ++i) {
        const char16_t u = number.at(i).unicode();
        if (u < u'0' || u > u'9')
            return invalid;
        digits[i] = u - u'0';
    }
    int a = 0, b = 0;
    for (int i = 0; i < 10; i += 2)
        a += digits[i];
    for (int i = 1; i < 10; i += 2) {
        const int doubled = 2 * digits[i];
        b += doubled > 9 ? doubled - 9 : doubled;
    }
    return (10 - (a + b) % 10) % 10 == digits[10] ? valid : invalid;
}
