/*
 * Records, trims, purges and corrects the rows of tbUltVend. ElabUltPVend takes in a sale: it
 * opens the row to fill, has fillLastSale copy the sale into it and, after an insert, deletes the
 * keys that olderLastSales reports. purgeRepeatedLastSales works on the whole table instead,
 * sorting in memory and handing the repeated keys to deleteLastSales. Both rank rows by the sale's
 * date and then by row version, the first through the SQL of lastSaleDateExpression, the second
 * through lastSaleDate. ElabUltPVend reports database errors itself and returns -1, while the
 * other writers let them reach the caller.
 */
#include "articles/engine/LastSalePrices.h"

#include "core/DateTexts.h"
#include "core/ErrorBox.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/RecordLocks.h"
#include "core/Rounding.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/OwnTransaction.h"
#include "platform/db/Recordset.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace
{

// Null and whitespace-only values count as blank; a 0 does not, so a discount of 0 is written as 0
// while an empty one is not written.
QVariant blankAsNull(const QVariant &value)
{
    return value.isNull() || value.toString().trimmed().isEmpty() ? QVariant() : value;
}

// Expects s.date already in the eight-character form that lastSaleDateOf gives, since it is only
// cut to length here, not converted. The caller has placed the recordset on the row and saves it
// with Update.
void fillLastSale(db::Recordset &row, const LastSale &s)
{
    const auto set = [&row](const char *field, const QVariant &value) {
        row[QString::fromLatin1(field)].setValue(value);
    };
    set("NUMERO", s.article);
    set("CODICE_CF", s.customer);
    set("PREZZ_LIST", ArrotDec(s.listPrice, GOptions().NumDecPrz));
    set("SCON_RICAR", s.firstDiscountOrMarkup);
    if (!blankAsNull(s.secondDiscount).isNull())
        set("SCONTO1", s.secondDiscount.toDouble());
    if (!blankAsNull(s.thirdDiscount).isNull())
        set("SCONTO2", s.thirdDiscount.toDouble());
    // a factor of 0 or blank is no factor
    if (s.factor1.toDouble() != 0)
        set("FATMLT1", s.factor1.toDouble());
    if (s.factor2.toDouble() != 0)
        set("FATMLT2", s.factor2.toDouble());
    if (s.factor3.toDouble() != 0)
        set("FATMLT3", s.factor3.toDouble());
    set("PREZZ_VEND", s.finalPrice);
    set("PREZZ_ORIG", s.purchasePrice);
    set("RICARSCON", s.discountRow);
    set("DATA", s.date.left(8));
    set("QUANTITA", s.quantity);
    // a document kind whose catalogue text is missing is not recorded
    if (!s.documentKind.startsWith(QLatin1String(">Messagge not found - Ref.")))
        set("TIPODOC", s.documentKind.left(10));
    if (!s.documentNumber.isNull())
        set("NUMDOC", s.documentNumber);
    set("CODICE_PAG", s.paymentCode);
    set("VALUTA", s.currency.left(10));
    set("CAMBIO", s.exchange);
    set("CODICE1", s.alternativeCode);
    set("NOTE", s.note);
    set("VAR", s.variant1);
    set("VAR1", s.variant2);
    set("OPERATORE", s.user.trimmed());
}

// The sale date of a row ("dd-mm-yy", "mm-dd-yy" for "US"), for the order of its customer's and
// article's rows: read in the installation's order.
QDate lastSaleDate(const QVariant &text)
{
    // The dashes go first, so "05-03-26" is read as "050326". A text that is no date gives a null
    // QDate, which compares below every valid date.
    return dateOfStoredText(text.toString().remove(u'-')).value_or(QDate());
}

} // namespace

QString lastSaleDateExpression(int yearLength)
{
    // A configured SQL date style wins; otherwise style 1 reads month first for "US" and style 3
    // reads day first elsewhere. With style 3 a DATA of "05-03-26" becomes '05/03/26', that is 5
    // March.
    const int style =
        GLocale().StileDataSql > 0 ? GLocale().StileDataSql : (GLocale().Iso == QLatin1String("US") ? 1 : 3);
    return QStringLiteral("CONVERT(datetime, SubString(DATA, 1, 2) + '/' + SubString(DATA, 4, 2) + '/' + "
                          "SubString(DATA, 7, %1), %2)")
        .arg(yearLength)
        .arg(style);
}

QVariantList olderLastSales(db::Connection &connection, qlonglong customer, qlonglong article,
                            std::optional<bool> discountMode, const QString &prefix)
{
    // The values follow the order of the placeholders, so the mode's value is added exactly when
    // its condition is.
    QVariantList values{customer, article};
    if (discountMode)
        values << (*discountMode ? 1 : 0);
    db::Recordset rows;
    rows.Open(QStringLiteral("SELECT SQZ FROM ") + prefix +
                  QStringLiteral("tbUltVend WHERE CODICE_CF = ? AND NUMERO = ?") +
                  (discountMode ? QStringLiteral(" AND RICARSCON = ?") : QString()) + QStringLiteral(" ORDER BY ") +
                  lastSaleDateExpression() + QStringLiteral(" DESC, SSMA_TimeStamp DESC"),
              connection, db::adOpenForwardOnly, db::adLockReadOnly, values);
    QVariantList older;
    // The rows come newest first: of seven rows, n 0 to 4 are passed over and the keys at n 5 and
    // 6 are returned.
    for (int n = 0; !rows.Eof(); rows.MoveNext(), ++n)
        if (n >= lastSalesKept)
            older << rows.value(QStringLiteral("SQZ"));
    return older;
}

QString lastSaleDateOf(const QString &dateText)
{
    const std::optional<QDate> date = dateOfStoredText(dateText);
    return date ? dashedStoredDateText(*date) : QString();
}

int ElabUltPVend(db::Connection &connection, int mode, const LastSale &sale, const QString &prefix)
{
    const QString table = prefix + QStringLiteral("tbUltVend");
    // Inside a caller's transaction nothing is committed here, and an error other than a lock
    // conflict leaves the rollback to the caller, who must act on the -1.
    const bool ownTransaction = !connection.inTransaction();
    short lockFlag = -1;
    try {
        if (ownTransaction)
            connection.BeginTrans();
        const QVariantList key{sale.customer, sale.article};
        db::Recordset row;
        if (mode == 1)
            row.Open(QStringLiteral("SELECT TOP(1) * FROM ") + table +
                         QStringLiteral(" WHERE CODICE_CF = ? AND NUMERO = ? "
                                        "ORDER BY SSMA_TimeStamp DESC"),
                     connection, db::adOpenKeyset, db::adLockOptimistic, key);
        else
            row.Open(QStringLiteral("SELECT TOP(0) * FROM ") + table, connection, db::adOpenKeyset,
                     db::adLockOptimistic);
        // Mode 1 is at the end here when the customer and article have no row yet; the other modes
        // always are, because TOP(0) brings the columns without rows.
        if (row.Eof())
            row.AddNew();
        fillLastSale(row, sale);
        row.Update();
        row.Close();
        // The new row is already stored and takes part in the count, so a sale dated before five
        // others is deleted again at once.
        if (mode != 1) {
            // the five newest rows of the customer and article stay
            for (const QVariant &sqz : olderLastSales(connection, sale.customer, sale.article, std::nullopt, prefix))
                connection.Execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE SQZ = ?"), {sqz});
        }
        if (ownTransaction)
            connection.CommitTrans();
        return 0;
    } catch (const db::DbException &e) {
        QString section = QStringLiteral("Sect. ElabUltPVend()");
        // A lock conflict rolls back whatever transaction is open, the caller's included, so the
        // caller's earlier changes in it are undone too.
        if (e.error().nativeError == db::nativeLockConflict) {
            ElencoBlocchiDB(&connection, e.number(), lockFlag, section, e.error().description);
            if (connection.inTransaction())
                connection.RollbackTrans();
            return -1;
        }
        if (ownTransaction && connection.inTransaction())
            connection.RollbackTrans();
        MsgErrore(PendingError::from(e), section);
        return -1;
    }
}

int purgeRepeatedLastSales(db::Connection &connection, int decimals)
{
    struct Row {
        QVariant sqz;
        qlonglong customer, article;
        double price;
        QDate date;
        qlonglong version;
    };
    QList<Row> rows;
    {
        db::Recordset all;
        all.Open(QStringLiteral("SELECT SQZ, CODICE_CF, NUMERO, PREZZ_VEND, DATA, SSMA_TimeStamp FROM tbUltVend"),
                 connection, db::adOpenForwardOnly, db::adLockReadOnly);
        // Prices are rounded on reading so that the comparisons below can be exact: with two
        // decimals 10.001 and 10.004 both become 10.00 and count as one price.
        for (; !all.Eof(); all.MoveNext())
            rows << Row{all.value(QStringLiteral("SQZ")),
                        all.value(QStringLiteral("CODICE_CF")).toLongLong(),
                        all.value(QStringLiteral("NUMERO")).toLongLong(),
                        ArrotDec(all.value(QStringLiteral("PREZZ_VEND")).toDouble(), decimals),
                        lastSaleDate(all.value(QStringLiteral("DATA"))),
                        all.value(QStringLiteral("SSMA_TimeStamp")).toLongLong()};
        all.Close();
    }
    // newest first within each customer, article and rounded price: the first stays
    std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        if (a.customer != b.customer)
            return a.customer < b.customer;
        if (a.article != b.article)
            return a.article < b.article;
        if (a.price != b.price)
            return a.price < b.price;
        if (a.date != b.date)
            return a.date > b.date;
        return a.version > b.version;
    });
    QList<qlonglong> repeated;
    // Comparing each row with its neighbour is enough because the sort made equal rows adjacent:
    // of three repeats the second and third are listed.
    for (int i = 1; i < rows.size(); ++i)
        if (rows[i].customer == rows[i - 1].customer && rows[i].article == rows[i - 1].article &&
            rows[i].price == rows[i - 1].price)
            repeated << rows[i].sqz.toLongLong();
    deleteLastSales(connection, repeated);
    return int(repeated.size());
}

void deleteLastSales(db::Connection &connection, const QList<qlonglong> &keys)
{
    // Returns before a transaction is opened for nothing.
    if (keys.isEmpty())
        return;
    db::inOwnTransaction(connection, [&] {
        for (const qlonglong key : keys)
            connection.Execute(QStringLiteral("DELETE FROM tbUltVend WHERE SQZ = ?"), {key});
    });
}

void updateLastSalePrices(db::Connection &connection, qlonglong key, const QVariantList &prices)
{
    // `prices` must hold nine values in the order of the SET list below; the key goes last, for
    // the WHERE.
    QVariantList values = prices;
    values << key;
    connection.Execute(
        QStringLiteral("UPDATE tbUltVend SET PREZZ_LIST = ?, SCON_RICAR = ?, SCONTO1 = ?, SCONTO2 = ?, "
                       "FATMLT1 = ?, FATMLT2 = ?, FATMLT3 = ?, PREZZ_VEND = ?, QUANTITA = ? WHERE SQZ = ?"),
        values);
}

// Each discount applies to what the one before left: a list price of 100 at exchange 1 with
// discounts 10 and 5 gives 90, then 85.5, and a factor of 2 makes it 171. With a mark-up only the
// first percentage counts, so 100 and 20 give 120. Rounding comes once, at the end.
double lastSaleTotal(double listPrice, double exchange, bool discountRow, double first, double second, double third,
                     double factor1, double factor2, double factor3, int decimals)
{
    const double price = listPrice * exchange;
    double total = 0;
    if (discountRow) {
        total = price - price * first / 100;
        if (second != 0)
            total -= total * second / 100;
        if (third != 0)
            total -= total * third / 100;
    } else {
        total = price + price * first / 100;
    }
    // A factor of 0 stands for none; multiplying by it would wipe out the total.
    for (const double factor : {factor1, factor2, factor3})
        if (factor > 0)
            total *= factor;
    return ArrotDec(total, decimals);
}
