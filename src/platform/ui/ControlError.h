#pragma once
// A run-time error raised by a control of this folder: a band, tool, column or picture
// that is asked for by a name or position it does not have. Routines trap it at their
// boundary like any other pending error and report its number and description.

#include <QByteArray>
#include <QString>
#include <exception>

namespace ui
{

enum ControlErrorNumber : long {
    errSubscriptOutOfRange = 9, // a position outside the collection
    errElementNotFound = 35601, // no element with that name or key
    errKeyNotUnique = 35602,    // a key that the collection already holds
    errInvalidPropertyValue = 380,
};

class ControlError : public std::exception
{
public:
    ControlError(long number, const QString &description)
        : number_(number), description_(description), what_(description.toUtf8())
    {
    }
    static ControlError notFound(const QString &what)
    {
        return ControlError(errElementNotFound, QStringLiteral("Element not found: ") + what);
    }
    static ControlError outOfRange(const QString &what, int position)
    {
        return ControlError(errSubscriptOutOfRange,
                            QStringLiteral("Subscript out of range: %1 %2").arg(what).arg(position));
    }

    long number() const noexcept { return number_; }
    QString source() const { return QStringLiteral("Zavro"); }
    const QString &description() const noexcept { return description_; }
    const char *what() const noexcept override { return what_.constData(); }

private:
    long number_;
    QString description_;
    QByteArray what_;
};

} // namespace ui
