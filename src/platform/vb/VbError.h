#pragma once
// A run-time error of the old runtime's value rules (type mismatch, overflow …), with the
// number the runtime gave it. Conversions that the runtime refused throw it; the calling
// routine catches it at its boundary like any other pending error.

#include <QByteArray>
#include <QString>
#include <exception>

namespace vb
{

enum ErrorNumber : int {
    errInvalidCall = 5, // invalid procedure call or argument
    errOverflow = 6,
    errTypeMismatch = 13,
};

class VbError : public std::exception
{
public:
    VbError(int number, const QString &description)
        : number_(number), description_(description), what_(description.toUtf8())
    {
    }
    static VbError typeMismatch() { return VbError(errTypeMismatch, QStringLiteral("Type mismatch")); }
    static VbError overflow() { return VbError(errOverflow, QStringLiteral("Overflow")); }

    int number() const noexcept { return number_; }
    QString source() const { return QStringLiteral("Zavro"); }
    const QString &description() const noexcept { return description_; }
    const char *what() const noexcept override { return what_.constData(); }

private:
    int number_;
    QString description_;
    QByteArray what_;
};

} // namespace vb
