#pragma once
// The failure of a workbook or archive operation: a damaged or unsupported file, a sheet or
// cell that does not exist, a file that cannot be written. Its text says what and where.

#include <QByteArray>
#include <QString>
#include <exception>

namespace office
{

class WorkbookError : public std::exception
{
public:
    explicit WorkbookError(const QString &description) : description_(description), what_(description.toUtf8()) {}
    QString description() const { return description_; }
    const char *what() const noexcept override { return what_.constData(); }

private:
    QString description_;
    QByteArray what_;
};

} // namespace office
