/*
 * Reads the two passwords line by line from standard input or from a file, and refuses a file
 * whose permissions admit its group or others before opening it. Errors come back as text that
 * gives the line number and never the line itself, so no password ends up in a message.
 */
#include "install/GivenPasswords.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>

namespace
{

QString readLines(QIODevice &device, QString &adminPassword, QString &servicePassword)
{
    int number = 0;
    while (!device.atEnd()) {
        ++number;
        // The line end alone is removed, since blanks may belong to the password.
        const QString line = QString::fromUtf8(device.readLine()).remove(u'\r').remove(u'\n');
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        // The first "=" divides the line: "admin = a=b" gives user ADMIN and password " a=b", its
        // leading blank included.
        const qsizetype at = line.indexOf(u'=');
        if (at < 0)
            return QStringLiteral("line %1 of the passwords is not USER=password").arg(number);
        const QString user = line.left(at).trimmed().toUpper();
        const QString password = line.mid(at + 1);
        // A second line for the same user replaces the first.
        if (user == QLatin1String("ADMIN"))
            adminPassword = password;
        else if (user == QLatin1String("SERVICE"))
            servicePassword = password;
        else
            return QStringLiteral("line %1 of the passwords names a user other than ADMIN and SERVICE").arg(number);
    }
    return {};
}

} // namespace

QString readGivenPasswords(const QString &source, QIODevice &standardInput, QString &adminPassword,
                           QString &servicePassword)
{
    if (source == QLatin1String("-"))
        return readLines(standardInput, adminPassword, servicePassword);
    const QFileInfo info(source);
    if (!info.isFile())
        return QStringLiteral("%1 is not a file").arg(source);
    const QFileDevice::Permissions others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    // One of these bits is enough to refuse; execute permission is not looked at.
    if (info.permissions() & others)
        return QStringLiteral("%1 may be read or written by others than its owner (chmod 600 it)").arg(source);
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("%1 cannot be read: %2").arg(source, file.errorString());
    return readLines(file, adminPassword, servicePassword);
}
