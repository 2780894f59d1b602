/*
 * Computes the sum and the exclusive or of the character codes in one pass; the incoming mode then
 * picks the result.
 */
#include "core/TextChecksum.h"

#include "platform/vb/Numbers.h"
#include "platform/vb/Strings.h"

void CalcLungBuff(const QVariant &text, QString &checksum, std::int32_t &mode)
{
    const QString s = text.isNull() ? QString() : text.toString();
    std::int64_t sum = 0;
    int x = 0;
    for (QChar c : s) {
        const int code = vb::Asc(c);
        sum += code;
        x ^= code;
    }
    if (mode == -1) {
        mode = std::int32_t(sum);
        return;
    }
    const QString hex = mode == -5 ? vb::Hex(x) : vb::Hex(sum);
    const int width = mode == -5 ? 2 : 4;
    // Overwrites the mode, so hex and width are worked out before it. For "A" the sum is 65: mode
    // becomes 2 and checksum "0041".
    mode = std::int32_t(hex.size());
    checksum = hex.size() < width ? QString(width - hex.size(), u'0') + hex : hex;
}
