#include "core/ReadOnlyStatement.h"

#include "core/GlobalInstallation.h"
#include "platform/db/Connection.h"
#include "platform/db/Session.h"

bool isSingleSelect(const QString &statement)
{
    QString s = statement.trimmed();
    if (s.endsWith(u';'))
        s.chop(1);
    if (!s.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) || s.size() < 7 || !s.at(6).isSpace())
        return false;
    bool literal = false;
    for (const QChar c : std::as_const(s)) {
        if (c == u'\'')
            literal = !literal;
        else if (c == u';' && !literal)
            return false;
    }
    return !literal;
}

db::RecordsetPtr readOnlyRows(const QString &connectionString, const QString &statement, const QVariantList &params)
{
    db::Connection c;
    c.ConnectionTimeout = GInstallation().TimeoutConn;
    c.CommandTimeout = GInstallation().TimeoutCmd;
    c.Open(connectionString);
    const std::shared_ptr<db::Session> session = c.session();
    c.BeginTrans();
    session->beginReadOnly();
    try {
        db::Recordset rs;
        rs.Open(statement, c, db::adOpenStatic, db::adLockReadOnly, params);
        db::RecordsetPtr rows = rs.detachedCopy();
        c.RollbackTrans();
        session->endReadOnly();
        return rows;
    } catch (...) {
        // the session may go back to the pool: it leaves with its writes allowed again
        try {
            c.RollbackTrans();
            session->endReadOnly();
        } catch (const std::exception &) {
            // the connection is closed with this call
        }
        throw;
    }
}
