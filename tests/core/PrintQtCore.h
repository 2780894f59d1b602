#pragma once
// Readable failure messages for Qt values in these tests.
#include <QString>
#include <QVariant>
#include <ostream>

static inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
static inline void PrintTo(const QVariant &v, std::ostream *os)
{
    *os << (v.isNull() ? std::string("Null") : v.toString().toStdString());
}
