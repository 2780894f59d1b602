/*
 * Counts and deletes the articles whose CODICE starts with a given prefix, along with their rows
 * in the warehouse tables. Counting and purging build their condition from the same LIKE text and
 * the same escaped pattern, so both select by one rule. The purge counts first, gathers the
 * warehouse suffixes, then runs its deletes in one transaction on a connection of its own.
 */
#include "maintenance/engine/ProvisionalArticles.h"

#include "articles/engine/Warehouses.h"
#include "core/DataAccess.h"
#include "core/TextRoutines.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"

#include <QStringList>

namespace
{

// The character after ESCAPE has to be the one escapedLikeText puts before a wildcard.
const QString byPrefix = QStringLiteral(" WHERE CODICE LIKE ? ESCAPE '!'");

QString articlesOf(const QString &companyFolder)
{
    return connectionStringFor(companyFolder + QStringLiteral("ARTICOLI.mdf"));
}

QString patternOf(const QString &prefix)
{
    // Trimming serves only this test; blanks around a real prefix stay in the pattern.
    if (prefix.trimmed().isEmpty())
        throw db::DbException(db::adErrInvalidArgument,
                              QStringLiteral("The automatic code prefix is blank: it would name every article."),
                              QStringLiteral("Zavro"));
    return escapedLikeText(prefix) + u'%';
}

} // namespace

int provisionalArticleCount(const QString &companyFolder, const QString &prefix)
{
    const db::QueryResult r =
        db::pooledSession(articlesOf(companyFolder))
            ->execute(QStringLiteral("SELECT COUNT(*) FROM tbArticoli") + byPrefix, {patternOf(prefix)});
    return r.rowCount > 0 ? r.cells.value(0).toInt() : 0;
}

int purgeProvisionalArticles(const QString &companyFolder, const QString &prefix)
{
    const int count = provisionalArticleCount(companyFolder, prefix);
    if (count == 0)
        return 0;
    const QString pattern = patternOf(prefix);
    QStringList suffixes;
    {
        const db::QueryResult warehouses =
            db::pooledSession(articlesOf(companyFolder))->execute(QStringLiteral("SELECT CODICE FROM tbDepositi"));
        // The cells lie row after row in one flat list, so row k starts at k * width.
        const int width = int(warehouses.columns.size());
        for (int k = 0; k < warehouses.rowCount; ++k)
            suffixes << warehouseSuffix(warehouses.cells.value(k * width).toString());
        suffixes.removeDuplicates();
    }
    const QString ofProvisional = QStringLiteral(" WHERE NUMERO IN (SELECT NUMERO FROM tbArticoli") + byPrefix + u')';
    db::Connection articles;
    articles.Open(articlesOf(companyFolder));
    articles.BeginTrans();
    try {
        // The subselect reads tbArticoli, so these rows must go before the articles; afterwards it
        // would find no NUMERO and leave them behind.
        for (const QString &w : std::as_const(suffixes)) {
            articles.Execute(QStringLiteral("DELETE FROM tbArt") + w + ofProvisional, {pattern});
            articles.Execute(QStringLiteral("DELETE FROM tbSituaz") + w + ofProvisional, {pattern});
        }
        articles.Execute(QStringLiteral("DELETE FROM tbArticoli") + byPrefix, {pattern});
        articles.CommitTrans();
    } catch (...) {
        if (articles.inTransaction())
            articles.RollbackTrans();
        throw;
    }
    return count;
}
