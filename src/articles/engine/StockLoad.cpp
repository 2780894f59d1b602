/*
 * Decides what a typed cell of the stock-load grids becomes, and reads, rewrites and deletes the
 * stock rows behind them. The cell checks touch no database and only return a verdict that the
 * caller carries out. The totals take two steps: sumStockLoad adds up the batches, and
 * writeStockTotals stores that result. The deletes leave the totals as they are, so both steps
 * have to run after them for the totals to follow.
 */
#include "articles/engine/StockLoad.h"

#include "core/DateTexts.h"
#include "core/GlobalLocale.h"
#include "platform/db/Connection.h"
#include "platform/db/OwnTransaction.h"
#include "platform/db/Recordset.h"
#include "platform/vb/Dates.h"

#include <cmath>
#include <stdexcept>

namespace
{

bool stockCellEmptyOrZero(const QString &typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return true;
    bool number = false;
    // A decimal comma is read as a point, so 0,00 counts as zero; text that is no number is not
    // zero and stays as typed.
    const double value = QString(t).replace(u',', u'.').toDouble(&number);
    return number && value == 0;
}

// "dd-mm-yy" ("mm-dd-yy" on a US installation): 8 characters and a real date read in the
// installation's order, the order the grid reads the typed date in when it stores it.
bool stockCellDate(const QString &typed)
{
    const QString t = typed.trimmed();
    return t.size() == 8 && dateOfStoredText(QString(t).remove(u'-')).has_value();
}

StockCellVerdict stockCellRefused()
{
    StockCellVerdict v;
    v.refused = true;
    return v;
}

StockCellVerdict stockCellStored(const QString &value)
{
    StockCellVerdict v;
    v.stored = value;
    return v;
}

StockCellVerdict stockCellDefault(const QString &typed, const QString &fallback)
{
    // An empty verdict means that the cell is neither refused nor replaced.
    return stockCellEmptyOrZero(typed) ? stockCellStored(fallback) : StockCellVerdict{};
}

bool stockField(const QString &field, const char *name)
{
    return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

double stockSum(db::Connection &connection, const QString &sql, qlonglong article)
{
    db::Recordset rs;
    rs.Open(sql, connection, db::adOpenForwardOnly, db::adLockReadOnly, {article});
    // SUM without matching rows gives one row holding Null, which becomes 0 here.
    const double sum = rs.Eof() ? 0 : rs[0].Value().toDouble();
    rs.Close();
    return sum;
}

// A warehouse suffix names a table: only digits (empty for the first warehouse) are taken.
QString stockTableSuffix(const QString &suffix)
{
    const QString s = suffix.trimmed();
    // The suffix becomes part of the SQL text, since a table name cannot be a bound value, so this
    // check must come before it.
    for (const QChar c : s)
        if (!c.isDigit())
            throw std::invalid_argument("warehouse suffix is not a number: " + s.toStdString());
    return s;
}

} // namespace

StockCellVerdict checkStockCell(StockLoadGrid grid, const QString &field, const QString &typed)
{
    switch (grid) {
    case StockLoadGrid::Batches:
        if (stockField(field, "VALUTA"))
            return stockCellDefault(typed, QStringLiteral("1"));
        if (stockField(field, "VAR") || stockField(field, "VAR1"))
            return typed.size() > 15 ? stockCellStored(typed.left(15)) : StockCellVerdict{};
        if (stockField(field, "QUANTITA") || stockField(field, "ORDINATO") || stockField(field, "IMPEGNATO"))
            return stockCellDefault(typed, QStringLiteral("0"));
        if (stockField(field, "DATA"))
            return stockCellDate(typed) ? StockCellVerdict{} : stockCellRefused();
        return {};
    case StockLoadGrid::Lines:
        if (stockField(field, "TIPO")) {
            if (typed == QLatin1String("C") || typed == QLatin1String("F"))
                return {};
            // A wrong kind is replaced by C here rather than refused, and the match is exact: a
            // small c also ends up here and is stored as C, with the message.
            StockCellVerdict v = stockCellStored(QStringLiteral("C"));
            v.message = 276;
            v.messageTail = QStringLiteral(" (C-F)!");
            return v;
        }
        if (stockField(field, "RIFORD"))
            return stockCellDefault(typed, QStringLiteral("0"));
        if (stockField(field, "DATA"))
            return stockCellDate(typed) ? StockCellVerdict{} : stockCellRefused();
        if (stockField(field, "QUANTITA"))
            return stockCellDefault(typed, QStringLiteral("1"));
        return {};
    case StockLoadGrid::Production:
        if (stockField(field, "TIPO")) {
            if (typed.trimmed().compare(QLatin1String("L"), Qt::CaseInsensitive) == 0 ||
                typed.trimmed().compare(QLatin1String("C"), Qt::CaseInsensitive) == 0)
                return {};
            // Unlike in the Lines grid, case and outer spaces do not matter, and a wrong kind is
            // refused while C is still handed back in stored.
            StockCellVerdict v = stockCellRefused();
            v.stored = QStringLiteral("C");
            v.message = 276;
            v.messageTail = QStringLiteral(" (L-C)!");
            return v;
        }
        if (stockField(field, "RIFLANCCAR") || stockField(field, "RIFORDCLI") || stockField(field, "QTAPROD"))
            return stockCellDefault(typed, QStringLiteral("0"));
        if (stockField(field, "DATAIMP") || stockField(field, "DATACONS"))
            return stockCellDate(typed) ? StockCellVerdict{} : stockCellRefused();
        return {};
    case StockLoadGrid::Components:
        if (stockField(field, "VAR") || stockField(field, "VAR1")) {
            // Even a short variant is returned in stored, because it has to be in capitals: ab1
            // becomes AB1.
            StockCellVerdict v = stockCellStored(typed.left(15).toUpper());
            v.askFirst = true;
            return v;
        }
        return {};
    }
    return {};
}

StockLoadTotals sumStockLoad(db::Connection &connection, const QString &suffix, qlonglong article, bool withProduction)
{
    StockLoadTotals t;
    db::Recordset rs;
    rs.Open(QStringLiteral("SELECT SUM(QUANTITA), SUM(ORDINATO), SUM(IMPEGNATO) FROM tbSituaz%1 WHERE NUMERO = ?")
                .arg(stockTableSuffix(suffix)),
            connection, db::adOpenForwardOnly, db::adLockReadOnly, {article});
    if (!rs.Eof()) {
        t.quantity = rs[0].Value().toDouble();
        t.ordered = rs[1].Value().toDouble();
        t.committed = rs[2].Value().toDouble();
    }
    rs.Close();
    // When not asked for, the production total stays unset, and writeStockTotals then neither
    // compares nor writes QTAPROD.
    if (withProduction)
        t.production =
            stockSum(connection, QStringLiteral("SELECT SUM(QTAPROD) FROM tbImpProd WHERE NUMERO = ?"), article);
    return t;
}

double variantFreeStock(db::Connection &connection, const QString &suffix, qlonglong article, const QString &variant,
                        const QString &variant1)
{
    QString sql = QStringLiteral("SELECT SUM(QUANTITA) AS X_QUANTITA, SUM(IMPEGNATO) AS X_IMPEGNATO FROM tbSituaz%1 "
                                 "WHERE NUMERO = ?")
                      .arg(stockTableSuffix(suffix));
    QVariantList binds{article};
    // A blank variant adds no condition, so the sum then covers batches whatever their VAR; RTRIM
    // matches stored values padded with spaces to the trimmed text.
    if (!variant.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND RTRIM(VAR) = ?");
        binds << variant.trimmed();
    }
    if (!variant1.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND RTRIM(VAR1) = ?");
        binds << variant1.trimmed();
    }
    db::Recordset rs;
    rs.Open(sql, connection, db::adOpenForwardOnly, db::adLockReadOnly, binds);
    double free = 0;
    // With 10 on hand and 4 committed the result is 6, and it turns negative when more is
    // committed than is there. The Null test covers the single Null row that SUM gives when no
    // batch matches.
    if (!rs.Eof() && !rs[0].Value().isNull())
        free = rs[0].Value().toDouble() - rs[1].Value().toDouble();
    rs.Close();
    return free;
}

bool writeStockTotals(db::Connection &connection, const QString &suffix, qlonglong article,
                      const StockLoadTotals &totals)
{
    db::Recordset row;
    row.Open(QStringLiteral("SELECT NUMERO, QUANTITA, ORDINATO, IMPEGNATO, QTAPROD FROM tbArt%1 WHERE NUMERO = ?")
                 .arg(stockTableSuffix(suffix)),
             connection, db::adOpenKeyset, db::adLockOptimistic, {article});
    if (row.Eof()) {
        row.Close();
        return false;
    }
    const auto differs = [&](const char *field, double sum) {
        // Sums of fractions may not match a stored number exactly, so differences up to 1e-9 count
        // as equal and cause no write.
        return std::abs(row.value(QString::fromLatin1(field)).toDouble() - sum) > 1e-9;
    };
    const bool changed = differs("QUANTITA", totals.quantity) || differs("ORDINATO", totals.ordered) ||
                         differs("IMPEGNATO", totals.committed) ||
                         (totals.production && differs("QTAPROD", *totals.production));
    if (changed) {
        // One difference is enough to write all three batch totals, so that the stored row comes
        // from one summing.
        row[QStringLiteral("QUANTITA")].setValue(totals.quantity);
        row[QStringLiteral("ORDINATO")].setValue(totals.ordered);
        row[QStringLiteral("IMPEGNATO")].setValue(totals.committed);
        if (totals.production)
            row[QStringLiteral("QTAPROD")].setValue(*totals.production);
        row.Update();
    }
    row.Close();
    return changed;
}

void deleteStockBatch(db::Connection &connection, const QString &suffix, qlonglong batch)
{
    db::inOwnTransaction(connection, [&] {
        // Lines of all warehouses share tbSituaz0, so the batch number alone is not enough and
        // RIFMAG narrows the delete to this warehouse.
        connection.Execute(QStringLiteral("DELETE FROM tbSituaz0 WHERE RIFMAG = ? AND SQZ = ?"),
                           {suffix.trimmed(), batch});
        connection.Execute(QStringLiteral("DELETE FROM tbSituaz%1 WHERE SQZ = ?").arg(stockTableSuffix(suffix)),
                           {batch});
    });
}

void deleteStockLine(db::Connection &connection, qlonglong line)
{
    // A key that matches no row deletes nothing, and the SQL itself raises no error.
    connection.Execute(QStringLiteral("DELETE FROM tbSituaz0 WHERE SQZ1 = ?"), {line});
}

void deleteProductionCommitment(db::Connection &connection, qlonglong key)
{
    connection.Execute(QStringLiteral("DELETE FROM tbImpProd WHERE SQZ = ?"), {key});
}
