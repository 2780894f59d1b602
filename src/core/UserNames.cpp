#include "core/UserNames.h"

#include <QChar>

QString comparableUserName(const QString &name)
{
    QString out = name.trimmed();
    out.replace(u'\'', QChar(0x2019));
    return out.toUpper();
}

bool sameUserName(const QString &a, const QString &b)
{
    return comparableUserName(a) == comparableUserName(b);
}
