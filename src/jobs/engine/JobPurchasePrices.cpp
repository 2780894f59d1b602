/*
 * Walks a job's lines in an editable recordset, looks up each article's price over a second
 * connection and rewrites the lines whose price differs. All writes share one transaction on the
 * caller's connection, so the count returned stands for committed lines.
 */
#include "jobs/engine/JobPurchasePrices.h"

#include "documents/engine/DocumentTotals.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <memory>

int refreshJobPurchasePrices(db::Connection &connection, const QString &articlesConnectionString,
                             const QString &linesTable, qlonglong job, bool discountMode)
{
    // The articles are only read, and on a connection of their own, so these reads take no part in
    // the transaction on the lines.
    db::Connection articles;
    articles.Open(articlesConnectionString);
    // a line held elsewhere is refused at once, never waited for
    connection.Execute(QStringLiteral("SET LOCK_TIMEOUT 0"));
    connection.BeginTrans();
    int changed = 0;
    try {
        auto lines = std::make_shared<db::Recordset>();
        lines->Open(QStringLiteral("SELECT * FROM ") + linesTable +
                        QStringLiteral(" WHERE NUMERO_DOC = ? ORDER BY SQZ"),
                    connection, db::adOpenKeyset, db::adLockOptimistic, {job});
        for (; !lines->Eof(); lines->MoveNext()) {
            // `continue` still runs MoveNext in the loop header, so a skipped line cannot stall
            // the walk.
            if (lines->value(QStringLiteral("TIPO")).toString().trimmed() != QLatin1String("A"))
                continue;
            db::Recordset article;
            article.Open(QStringLiteral("SELECT PREZZ_VEN1 FROM tbArticoli WHERE NUMERO = ?"), articles,
                         db::adOpenForwardOnly, db::adLockReadOnly, {lines->value(QStringLiteral("NUMERO"))});
            if (article.Eof())
                continue;
            const double price = article.value(QStringLiteral("PREZZ_VEN1")).toDouble();
            article.Close();
            const QVariant stored = lines->value(QStringLiteral("PREZZ_ACQU"));
            if (!stored.isNull() && stored.toDouble() == price)
                continue;
            (*lines)[QStringLiteral("PREZZ_ACQU")].setValue(price);
            // priced on the residual quantity, as the recompute of the totals prices a line: a line
            // not yet delivered keeps its total (its quantity to fulfil may still be 0)
            CalcTotMovRR(0, lines, lines->value(QStringLiteral("QUANTITA")).toDouble(), discountMode);
            // Update comes after the recalculation, so the new price and what CalcTotMovRR sets on
            // the current line are stored together.
            lines->Update();
            ++changed;
        }
        lines->Close();
        connection.CommitTrans();
    } catch (...) {
        if (connection.inTransaction())
            connection.RollbackTrans();
        throw;
    }
    articles.Close();
    return changed;
}
