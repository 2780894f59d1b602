#pragma once
// The numbers of the picker's boxes: typed in the user's locale (or with a decimal point),
// shown in the user's locale.

#include "core/GlobalLocale.h"
#include "platform/vb/Numbers.h"

#include <QString>
#include <optional>

// The number a box holds; 0 for an empty box or a text that is no number.
inline double pickerBoxNumber(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    std::optional<double> n = vb::toNumber(t, vb::Locale::forIso(GLocale().Iso));
    if (!n) {
        vb::Locale point = vb::Locale::forIso(GLocale().Iso);
        point.decimalSeparator = u'.';
        point.thousandsSeparator = QChar();
        n = vb::toNumber(t, point);
    }
    return n.value_or(0);
}

// A number as a box shows it.
inline QString pickerNumberText(double value)
{
    return vb::CStr(value, vb::Locale::forIso(GLocale().Iso));
}
