#include "platform/ui/ValueText.h"

#include "platform/db/FieldType.h"
#include "platform/vb/Dates.h"
#include "platform/vb/Format.h"
#include "platform/vb/Numbers.h"

#include <QDateTime>
#include <cmath>

namespace ui
{

namespace
{
vb::Locale &localeSetting()
{
    static vb::Locale locale = vb::Locale::italian();
    return locale;
}

bool isIntegerType(int t)
{
    return t == db::adSmallInt || t == db::adInteger || t == db::adTinyInt || t == db::adBigInt;
}
} // namespace

const vb::Locale &displayLocale()
{
    return localeSetting();
}

void setDisplayLocale(const vb::Locale &locale)
{
    localeSetting() = locale;
}

QString displayText(const QVariant &value, const QString &pattern)
{
    if (!value.isValid() || value.isNull())
        return QString();
    return vb::Format(value, pattern, displayLocale());
}

std::optional<QVariant> valueFromText(const QString &text, int fieldType)
{
    const QString trimmed = text.trimmed();
    if (db::isTextType(fieldType) || fieldType == db::adEmpty)
        return QVariant(text);
    if (trimmed.isEmpty())
        return QVariant();
    if (fieldType == db::adBoolean) {
        if (trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return QVariant(true);
        if (trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return QVariant(false);
        const auto n = vb::toNumber(trimmed, displayLocale());
        if (!n)
            return std::nullopt;
        return QVariant(*n != 0);
    }
    if (db::isNumericType(fieldType)) {
        const auto n = vb::toNumber(trimmed, displayLocale());
        if (!n)
            return std::nullopt;
        if (isIntegerType(fieldType)) {
            // Whole-number fields take the nearest whole number, halves to the even one.
            if (std::fabs(*n) > 9.0e18)
                return std::nullopt;
            return QVariant(qint64(std::nearbyint(*n)));
        }
        return QVariant(*n);
    }
    if (db::isDateType(fieldType)) {
        const auto dt = vb::parseDateTime(trimmed, displayLocale());
        if (!dt)
            return std::nullopt;
        return QVariant(*dt);
    }
    return QVariant(text);
}

} // namespace ui
