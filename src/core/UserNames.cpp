/*
 * Reduces user names to one comparable form and keeps the current user, with the service flag, in
 * the global session.
 */
#include "core/UserNames.h"

#include "core/GlobalSession.h"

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

void setSessionUser(const QString &name)
{
    GSession().Utente = name.left(15).leftJustified(15);
    // Derived from the name just stored, so it must follow that assignment; the trim removes the
    // padding.
    GSession().UtenteService = GSession().Utente.trimmed().toUpper() == QLatin1String("SERVICE");
}
