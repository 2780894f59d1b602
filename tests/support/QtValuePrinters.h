#pragma once
// How GoogleTest shows Qt's values in a failure: a text as its characters, a variant as its
// type and its text, a date as dd/mm/yyyy, instead of the bytes of the object. Every test file
// is compiled with this header in front of it (zavro_test_code), so that an EXPECT_EQ on two
// texts, two variants or two lists of them names the figures it compared.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    *os << '"' << bytes.toStdString() << '"';
}

inline void PrintTo(const QDate &date, std::ostream *os)
{
    *os << (date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")).toStdString() : std::string("<invalid date>"));
}

inline void PrintTo(const QDateTime &moment, std::ostream *os)
{
    *os << (moment.isValid() ? moment.toString(Qt::ISODateWithMs).toStdString() : std::string("<invalid moment>"));
}

inline void PrintTo(const QVariant &value, std::ostream *os)
{
    if (!value.isValid()) {
        *os << "QVariant()";
        return;
    }
    *os << "QVariant(" << value.typeName() << ", ";
    if (value.isNull())
        *os << "<null>";
    else if (value.canConvert<QString>())
        *os << '"' << value.toString().toStdString() << '"';
    else
        *os << "<not shown as text>";
    *os << ')';
}
