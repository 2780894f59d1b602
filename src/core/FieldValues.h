#pragma once
// Reading option columns as the old runtime assigned them to its variables: a null in a
// column copied as a truth value or a whole number is "Invalid use of Null" (94), a text
// that is no number is a type mismatch (13), a number out of the 16-bit range an overflow.

#include "platform/vb/Numbers.h"
#include "platform/vb/VbError.h"

#include <QVariant>

namespace fieldvalues
{

inline constexpr int errInvalidUseOfNull = 94;

inline void refuseNull(const QVariant &v)
{
    if (v.isNull())
        throw vb::VbError(errInvalidUseOfNull, QStringLiteral("Invalid use of Null"));
}

inline double numberOf(const QVariant &v)
{
    refuseNull(v);
    if (v.typeId() == QMetaType::QString) {
        const auto n = vb::toNumber(v.toString().trimmed());
        if (!n)
            throw vb::VbError::typeMismatch();
        return *n;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw vb::VbError::typeMismatch();
    return d;
}

// A truth value: any number other than 0 is true.
inline bool flagOf(const QVariant &v)
{
    if (!v.isNull() && v.typeId() == QMetaType::Bool)
        return v.toBool();
    return numberOf(v) != 0;
}

inline short shortOf(const QVariant &v)
{
    return vb::CInt(numberOf(v));
}

inline int longOf(const QVariant &v)
{
    return vb::CLng(numberOf(v));
}

} // namespace fieldvalues
