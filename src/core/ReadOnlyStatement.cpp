#include "core/ReadOnlyStatement.h"

#include "core/CatalogueBackups.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalInstallation.h"
#include "core/Messages.h"
#include "platform/db/CatalogueNames.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "platform/db/SqlTranslator.h"

namespace
{
// Refuses a statement that reaches a catalogue of another company: the shared catalogues and
// the company's own are the ones a user's statement may read.
void requireCompanyReach(const db::Session &session, const QString &statement)
{
    QStringList reach = db::sharedCatalogueNames();
    for (const QString &base : db::companyCatalogueNames())
        reach << catalogueNameIn(base, GCompanyFolder().PathDitta);
    for (const QString &named : db::otherCataloguesNamed(statement, session.engine(), session.catalogue()))
        if (!reach.contains(named))
            throw db::DbException(db::adErrStatement, DizionMsg(11700) + QStringLiteral(" [") + named + u']',
                                  QStringLiteral("Zavro"), QStringLiteral("42000"));
}
} // namespace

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
    requireCompanyReach(*session, statement);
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
