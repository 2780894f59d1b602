// Plans kept right as tables grow, on the server engine. A statement run often is planned once
// for any value (the plan the server keeps for a prepared statement) for the table as it was
// then: a year's movement table starts empty, its plan reads it whole, and the server keeps
// that plan while the posting run fills the table, each read costing more than the one before.
// The session counts the rows it adds to each table. Once they reach the rows the table held
// when its plans were last made (or a floor, for a table nearly empty then), the statements of
// the session that name the table are forgotten, so that their next run prepares them for the
// table as it is now; and the table's statistics are taken again (ANALYZE) as soon as no
// transaction is open, which has the other sessions plan their statements again too. A table
// doubling is looked at once: the work stays in proportion to the rows added.
#include "platform/db/PgSession.h"

#include <QScopeGuard>
#include <libpq-fe.h>
#include <utility>

namespace db
{

namespace
{

// A table whose statistics counted fewer rows is looked at again once this many were added.
constexpr qint64 nearlyEmpty = 100;

// `name` quoted as an identifier, as the server keeps it.
QByteArray quotedName(const QString &name)
{
    return '"' + QString(name).replace(u'"', QStringLiteral("\"\"")).toUtf8() + '"';
}

bool identifierCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// The statement names the table `relation` (a whole word, case aside).
bool namesRelation(const QString &statement, const QString &relation)
{
    for (qsizetype at = statement.indexOf(relation, 0, Qt::CaseInsensitive); at >= 0;
         at = statement.indexOf(relation, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + relation.size();
        if ((at == 0 || !identifierCharacter(statement[at - 1])) &&
            (end >= statement.size() || !identifierCharacter(statement[end])))
            return true;
    }
    return false;
}

} // namespace

QString tableRowsAreAddedTo(const QString &statement)
{
    const QString sql = statement.trimmed();
    qsizetype at = -1;
    for (const QLatin1String start : {QLatin1String("INSERT INTO "), QLatin1String("COPY ")})
        if (sql.startsWith(start, Qt::CaseInsensitive)) {
            at = start.size();
            break;
        }
    if (at < 0)
        return {};
    while (at < sql.size() && sql[at].isSpace())
        ++at;
    // a name, a quoted name, or several joined by dots
    const qsizetype from = at;
    while (at < sql.size()) {
        if (sql[at] == u'"') {
            const qsizetype close = sql.indexOf(u'"', at + 1);
            if (close < 0)
                return {};
            at = close + 1;
        } else if (identifierCharacter(sql[at]) || sql[at] == u'.') {
            ++at;
        } else {
            break;
        }
    }
    return sql.mid(from, at - from);
}

void PgSession::noteAdded(const QString &table, qint64 rows)
{
    if (rows <= 0)
        return;
    auto it = growth_.find(table);
    if (it == growth_.end()) {
        it = growth_.insert(table, TableGrowth{});
        it->checkAt = nearlyEmpty;
    }
    it->added += rows;
    if (it->added >= it->checkAt && !it->notATable)
        growthDue_ = true;
}

void PgSession::forgetPlansOf(const QString &relation)
{
    for (auto it = prepared_.begin(); it != prepared_.end();) {
        if (namesRelation(it.key(), relation)) {
            if (it->onServer)
                staleStatements_.append(it->name);
            it = prepared_.erase(it);
        } else {
            ++it;
        }
    }
}

void PgSession::keepPlansRight()
{
    // not while the connection has an answer to read or rows to copy (a statement forgotten
    // now may be the one waiting): looked at with the next request
    if (keepingPlans_ || !alive() || readInFlight_ || copying_ || !sentWrites_.empty() || failedWrite_ || writeFailure_)
        return;
    keepingPlans_ = true;
    const auto done = qScopeGuard([this] { keepingPlans_ = false; });
    growthDue_ = false;
    try {
        for (auto it = growth_.begin(); it != growth_.end(); ++it) {
            TableGrowth &table = *it;
            if (table.notATable || table.added < table.checkAt)
                continue;
            if (table.counted < 0) {
                // the table as the server names it and the rows its statistics counted (-1:
                // never counted)
                QueryResult r;
                try {
                    r = exec(QStringLiteral("SELECT n.nspname::text, c.relname::text, c.reltuples::float8 FROM "
                                            "pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE c.oid = "
                                            "to_regclass($1)"),
                             {it.key()}, nullptr);
                } catch (const DbException &) {
                    r.rowCount = 0;
                }
                if (r.rowCount == 0) {
                    table.notATable = true;
                    continue;
                }
                table.analyzed = quotedName(r.cells[0].toString()) + '.' + quotedName(r.cells[1].toString());
                table.relation = r.cells[1].toString();
                table.counted = qMax(0.0, r.cells[2].toDouble());
            }
            if (double(table.added) >= qMax(double(nearlyEmpty), table.counted)) {
                // grown past the rows its plans were made for
                forgetPlansOf(table.relation);
                table.counted += double(table.added);
                table.added = 0;
                const std::pair<QByteArray, QString> due{table.analyzed, table.relation};
                if (!analysesDue_.contains(due))
                    analysesDue_.append(due);
            }
            table.checkAt = qint64(qMax(double(nearlyEmpty), table.counted));
        }
        if (!transaction_) {
            // Outside a transaction, so that the statistics are everyone's at once and the
            // table's lock for them is held only while they are taken. A table whose
            // statistics another connection is taking meanwhile is left to it.
            for (const auto &[analyzed, relation] : std::exchange(analysesDue_, {})) {
                try {
                    simple(("ANALYZE " + analyzed).constData());
                } catch (const DbException &) {
                }
                // planned again on the new statistics
                forgetPlansOf(relation);
            }
            if (!staleStatements_.isEmpty()) {
                QByteArray deallocate;
                for (const QByteArray &name : std::exchange(staleStatements_, {}))
                    deallocate += "DEALLOCATE " + name + "; ";
                try {
                    simple(deallocate.constData());
                } catch (const DbException &) {
                }
            }
        }
    } catch (const DbException &) {
    }
}

} // namespace db
