#include "core/NumberTexts.h"

#include "core/GlobalLocale.h"
#include "platform/vb/Format.h"

const vb::Locale &shownNumberLocale()
{
    // also the bound controls' display locale: core/Globals.cpp names this as its source
    return vb::Locale::forIso(GLocale().Iso);
}

QString shownNumberText(double value, const QString &pattern)
{
    return vb::Format(value, pattern, shownNumberLocale());
}
