/*
 * Turns an amount into export text by formatting it in the installation's locale and then
 * normalising the separator and the leading digit.
 */
#include "core/AmountText.h"

#include "core/GlobalLocale.h"
#include "core/Rounding.h"
#include "platform/vb/Format.h"
#include "platform/vb/Numbers.h"

#include <cmath>

QString ElabValDec(double amount, const QString &tipoDoc, short decimals)
{
    // Returned before `decimals` is looked at, so zero reads "0.00" even for 3 decimals.
    if (amount == 0.0)
        return QStringLiteral("0.00");
    if (tipoDoc == QLatin1String("TD04"))
        amount = std::fabs(amount);
    // Patterns that write exactly n decimals and no digit forced before the separator.
    static const char *const patterns[] = {"###.0", "###.#0", "###.##0", "###.###0", "###.####0", "###.#####0"};
    const vb::Locale &locale = vb::Locale::forIso(GLocale().Iso);
    QString text;
    if (decimals >= 1 && decimals <= 6)
        text = vb::Format(ArrotDec(amount, int(decimals)), QString::fromLatin1(patterns[decimals - 1]), locale);
    else
        text = vb::CStr(amount, locale);
    // Must precede the tests below: with a comma locale 0.5 at 2 decimals arrives as ",50",
    // becomes ".50", then "0.50"; -0.5 ends as "-0.50".
    text.replace(u',', u'.');
    if (text.startsWith(u'.'))
        text.prepend(u'0');
    else if (text.startsWith(QLatin1String("-.")))
        text.insert(1, u'0');
    return text;
}
