#pragma once
// A whole text file of the installer's sources or of an installation (UTF-8); empty when it
// cannot be read.

#include <QFile>
#include <QString>

inline QString readTextFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll());
}
