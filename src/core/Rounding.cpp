#include "core/Rounding.h"

#include "core/GlobalCurrency.h"
#include "core/GlobalLocale.h"
#include "platform/vb/DecimalText.h"
#include "platform/vb/Locale.h"
#include "platform/vb/Numbers.h"
#include "platform/vb/VbError.h"

#include <cmath>

namespace
{

// The decimals the ".##########" text of a value keeps.
constexpr int textDecimals = 10;

// The number of a variant as the routines' callers pass it: numbers as they are, texts in
// the installation's locale; anything else is a type mismatch.
double numberOf(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QString:
        return vb::CDbl(v.toString(), vb::Locale::forIso(GLocale().Iso));
    case QMetaType::Bool:
        return v.toBool() ? -1.0 : 0.0;
    default: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            throw vb::VbError::typeMismatch();
        return d;
    }
    }
}

// Whole thousands for the currency 3, half away from zero; value is already whole.
double roundToThousands(double value)
{
    const double magnitude = std::fabs(value);
    const double rest = std::fmod(magnitude, 1000.0);
    if (rest == 0.0)
        return value;
    const double rounded = rest >= 500.0 ? magnitude + (1000.0 - rest) : magnitude - rest;
    return value < 0 ? -rounded : rounded;
}

} // namespace

double ArrotDec(double value, std::optional<int> decimals)
{
    const int n = qMax(0, decimals.value_or(GCurrency().NumDec));
    if (!(std::fabs(value) >= 0.000001))
        return 0.0;
    // A value that already is the double nearest to a number of n decimals (at most six, and
    // at most fifteen digits) is what its rounded text reads back as: no text is made for it.
    if (n <= 6 && std::fabs(value) < 1e9) {
        static constexpr double units[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
        if (std::nearbyint(value * units[n]) / units[n] == value)
            return value;
    }
    const vb::DecimalText text = vb::DecimalText::fromDouble(value, 15).rounded(textDecimals);
    return text.rounded(n).toDouble();
}

QVariant ArrotDec(const QVariant &value, const QVariant &decimals)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    std::optional<int> n;
    if (decimals.isValid() && !decimals.isNull() &&
        !(decimals.typeId() == QMetaType::QString && decimals.toString().trimmed().isEmpty()))
        n = int(vb::CInt(numberOf(decimals)));
    return ArrotDec(numberOf(value), n);
}

double ArrotUnita(double value)
{
    if (value == 0.0)
        return 0.0;
    const double whole = std::floor(value);
    // The fraction as its ten-decimal text reads it back.
    const double fraction = vb::DecimalText::fromDouble(value - whole, 15).rounded(textDecimals).toDouble();
    const double result = fraction >= 0.5 ? whole + 1.0 : whole;
    if (GCurrency().ValutaCod == 3)
        return roundToThousands(result);
    return result;
}

QVariant ArrotUnita(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    return ArrotUnita(numberOf(value));
}
