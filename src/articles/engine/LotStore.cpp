/*
 * Reads and writes the lots of one warehouse table and passes their reservations to BlockDB0. A
 * StockLot carries each quantity twice, as it is now and as last stored; read sets both, callers
 * change the first, and saveWith writes the difference and then levels them. A lot must therefore
 * come from read before it is saved. Nothing here opens or commits a transaction, and failures
 * leave as exceptions.
 */
#include "articles/engine/LotStore.h"

#include "articles/engine/StockReservations.h"
#include "core/PostingTransaction.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"

#include <QDateTime>
#include <stdexcept>

namespace
{

// Only an empty text becomes null; one made of spaces is stored as it is.
QVariant lotText(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QVariant lotDate(const QDate &date)
{
    return date.isValid() ? QVariant(QDateTime(date, QTime(0, 0), Qt::UTC)) : QVariant();
}

} // namespace

LotStore::LotStore(db::Connection &articoli, const QString &suffix, long article, long document,
                   const QString &deliveryDate, const QString &section)
    : c_(articoli), suffix_(suffix.trimmed()), article_(article), document_(document), deliveryDate_(deliveryDate),
      section_(section)
{
    // The suffix becomes part of the table name in every statement and cannot be bound as a value,
    // hence the check. An empty suffix passes and names tbSituaz itself.
    for (const QChar ch : suffix_)
        if (!ch.isDigit())
            throw std::invalid_argument("warehouse suffix is not a number: " + suffix_.toStdString());
}

// The store's article is not added to the WHERE clause, so `conditions` must name it when only its
// lots are wanted.
QList<StockLot> LotStore::read(const QString &conditions, const QVariantList &values) const
{
    const db::QueryResult r = c_.session()->execute(
        QStringLiteral("SELECT SQZ, CODICE_CF, PREZZ_ACQU, VALUTA, VAR, VAR1, QUANTITA, ORDINATO, IMPEGNATO "
                       "FROM %1 WHERE %2 ORDER BY SQZ")
            .arg(table(), conditions),
        values);
    QList<StockLot> lots;
    lots.reserve(r.rowCount);
    const int width = int(r.columns.size());
    for (int i = 0; i < r.rowCount; ++i) {
        // The cells lie row after row, in the order of the SELECT list: with nine columns, the
        // QUANTITA (column 6) of row 2 is cell 24.
        const auto cell = [&](int column) { return r.cells.value(i * width + column); };
        StockLot lot;
        lot.sqz = cell(0).toLongLong();
        lot.supplier = cell(1).toInt();
        lot.price = cell(2).toDouble();
        // A lot without a currency value counts at a rate of 1.
        lot.currency = cell(3).isNull() ? 1 : cell(3).toDouble();
        lot.var = cell(4);
        lot.var1 = cell(5);
        lot.quantity = lot.storedQuantity = cell(6).toDouble();
        lot.ordered = lot.storedOrdered = cell(7).toDouble();
        lot.committed = lot.storedCommitted = cell(8).toDouble();
        lots.append(lot);
    }
    return lots;
}

// `lot` itself stays as it was, SQZ and stored quantities included, so a caller that goes on to
// save it must take over the returned key first.
qlonglong LotStore::add(const StockLot &lot, const QString &unit, const QString &var, const QString &var1,
                        const QDate &date)
{
    return c_
        .ExecuteInsert(QStringLiteral("INSERT INTO %1 (NUMERO, CODICE_CF, PREZZ_ACQU, VALUTA, UNITA_MIS1, VAR, VAR1, "
                                      "QUANTITA, ORDINATO, IMPEGNATO, DATA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                           .arg(table()),
                       {qlonglong(article_), qlonglong(lot.supplier), lot.price, lot.currency, unit, lotText(var),
                        lotText(var1), lot.quantity, lot.ordered, lot.committed, lotDate(date)},
                       QStringLiteral("SQZ"))
        .toLongLong();
}

// `assignments` is empty or ends in a comma, because the quantities are appended straight after
// it. A lot read with 10 and now at 7 writes -3; if another connection has meanwhile raised the
// row to 12, it ends at 9 rather than 7.
void LotStore::saveWith(QString assignments, QVariantList values, StockLot &lot, const QDate &date)
{
    // the quantities by what this transaction changed of them; ISNULL: a lot added elsewhere
    // without a quantity holds none
    assignments += QStringLiteral("QUANTITA = ISNULL(QUANTITA, 0) + ?, ORDINATO = ISNULL(ORDINATO, 0) + ?, "
                                  "IMPEGNATO = ISNULL(IMPEGNATO, 0) + ?");
    values << lot.quantity - lot.storedQuantity << lot.ordered - lot.storedOrdered
           << lot.committed - lot.storedCommitted;
    QString sql = QStringLiteral("UPDATE %1 SET %2").arg(table(), assignments);
    if (date.isValid()) {
        sql += QStringLiteral(", DATA = ?");
        values << lotDate(date);
    }
    sql += QStringLiteral(" WHERE SQZ = ?");
    values << lot.sqz;
    // No row updated means the lot has been deleted since it was read, and its quantities would be
    // lost without this error.
    if (c_.Execute(sql, values) != 1)
        throw db::DbException(3021, QStringLiteral("tbSituaz: ") + QString::number(lot.sqz), section_);
    // From here the next save counts only later changes; without this the same difference would be
    // added twice.
    lot.storedQuantity = lot.quantity;
    lot.storedOrdered = lot.ordered;
    lot.storedCommitted = lot.committed;
}

void LotStore::save(StockLot &lot, const QDate &date)
{
    saveWith(QStringLiteral("CODICE_CF = ?, PREZZ_ACQU = ?, VALUTA = ?, "),
             {qlonglong(lot.supplier), lot.price, lot.currency}, lot, date);
}

void LotStore::saveQuantities(StockLot &lot, const QDate &date)
{
    saveWith(QString(), {}, lot, date);
}

void LotStore::relabel(qlonglong sqz, const QString &unit, const QString &var, const QString &var1)
{
    c_.Execute(QStringLiteral("UPDATE %1 SET UNITA_MIS1 = ?, VAR = ?, VAR1 = ? WHERE SQZ = ?").arg(table()),
               {unit, lotText(var), lotText(var1), sqz});
}

void LotStore::remove(qlonglong sqz)
{
    // empty as stored, within the stock steps' tolerance
    const long long gone = c_.Execute(
        QStringLiteral("DELETE FROM %1 WHERE SQZ = ? AND ABS(ISNULL(QUANTITA, 0)) <= 0.000000001 AND "
                       "ABS(ISNULL(ORDINATO, 0)) <= 0.000000001 AND ABS(ISNULL(IMPEGNATO, 0)) <= 0.000000001")
            .arg(table()),
        {sqz});
    // The reservations go only when the lot really went; a lot kept because it still holds
    // something keeps them too.
    if (gone > 0)
        reserve(QString(), sqz, 0);
}

void LotStore::reserve(const QString &kind, qlonglong sqz, double quantity)
{
    // Any result but 0 is a refusal, thrown so that the caller cannot carry on and commit.
    if (BlockDB0(suffix_, article_, long(sqz), kind, document_, deliveryDate_, c_, quantity) != 0)
        throw PostingRefused{{}};
}
