#include "core/StoredNumbers.h"

#include "platform/vb/Numbers.h"

double storedNumber(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return 0;
    if (value.typeId() != QMetaType::QString)
        return value.toDouble();
    QString text = value.toString().trimmed();
    // one decimal separator, either; a text with both is no stored number
    if (text.contains(u',') && text.contains(u'.'))
        return 0;
    text.replace(u',', u'.');
    bool ok = false;
    const double number = text.toDouble(&ok);
    return ok ? number : 0;
}

QString storedNumberText(double number)
{
    return vb::CStr(number, vb::Locale::us());
}
