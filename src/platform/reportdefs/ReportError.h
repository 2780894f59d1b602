#pragma once
// An error of the report engine: a definition it cannot read, a formula outside its
// language, a name the report lacks. The runner's error box shows its description.

#include <QByteArray>
#include <QString>
#include <exception>

namespace report
{

class ReportError : public std::exception
{
public:
    explicit ReportError(const QString &description) : description_(description), what_(description.toUtf8()) {}
    QString description() const { return description_; }
    const char *what() const noexcept override { return what_.constData(); }

private:
    QString description_;
    QByteArray what_;
};

} // namespace report
