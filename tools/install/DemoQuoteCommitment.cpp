/*
 * Writes a quote and the customer order made from it into MOVIMENT, then the reservation of the
 * ordered lot into ARTICOLI. All lookups come first, so when the article, a suitable lot or a
 * customer is missing, nothing is written. The article number, the lot and the quantity of 100 are
 * shared by the order row and the reservation, and the order's NUMERO_DOC ties the two together.
 */
#include "install/DemoQuoteCommitment.h"

#include "platform/db/Session.h"

#include <QDateTime>

namespace
{

// The first cell of the first row, or an invalid QVariant when there are no rows; that one reads
// as 0 through toInt() and as true through isNull().
QVariant first(db::Session &s, const QString &sql, const QVariantList &params = {})
{
    const db::QueryResult r = s.execute(sql, params);
    return r.rowCount > 0 ? r.cells[0] : QVariant();
}

} // namespace

void seedDemoQuoteCommitment(const std::function<std::shared_ptr<db::Session>(const QString &)> &open, int year)
{
    const QString company = QStringLiteral("DITTE\\DITTA001\\");
    auto moviment = open(company + QStringLiteral("MOVIMENT.mdf"));
    // Quote number 9106 marks a run already done, so it must stay the same here, in the insert and
    // in the read-back.
    if (first(*moviment, QStringLiteral("SELECT COUNT(*) FROM tbMovPR WHERE NUMERO = 9106")).toInt() > 0)
        return;
    auto articoli = open(company + QStringLiteral("ARTICOLI.mdf"));
    // the screws' oldest lot in the main warehouse, committed for 100 pieces
    const QVariant article = first(*articoli, QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = ?"),
                                   {QStringLiteral("VIT-M8X40")});
    const double committed = 100;
    // Only a lot committed for exactly 100 pieces qualifies, so the new reservation accounts for
    // the whole commitment. Should the article be null, the comparison matches no row and the test
    // below ends the run.
    const QVariant lot =
        first(*articoli, QStringLiteral("SELECT MIN(SQZ) FROM tbSituaz WHERE NUMERO = ? AND IMPEGNATO = ?"),
              {article, committed});
    const QVariant customer =
        first(*open(company + QStringLiteral("CLIENTI.mdf")), QStringLiteral("SELECT MIN(CODICE) FROM tbClienti"));
    if (article.isNull() || lot.isNull() || customer.isNull())
        return;
    const QString name = first(*open(company + QStringLiteral("CLIENTI.mdf")),
                               QStringLiteral("SELECT NOMINATIVO FROM tbClienti WHERE CODICE = ?"), {customer})
                             .toString();
    const QString yy = QString::number(year % 100).rightJustified(2, u'0');
    // Day, month and two-digit year: for 2025 these are "090325", "160325" and "300425". The
    // reservation uses the delivery day too, built as a real date, so change both together.
    const QString quoteDate = QStringLiteral("0903") + yy, orderDate = QStringLiteral("1603") + yy,
                  delivery = QStringLiteral("3004") + yy;
    // 100 pieces at 0.14 make an amount of 14.00, with VAT of 3.08 and 17.08 in all. In the rows
    // PREZZ_VEND takes this amount, not the unit price.
    const double price = 0.14, cost = 0.07, amount = price * committed;
    const QString description = QStringLiteral("VITE TE ZINCATA M8X40");
    const QString euro = QStringLiteral("EURO");

    // The transaction is on the MOVIMENT session. The reservation goes in through the other
    // session just before the commit, so if that insert fails the quote and the order are rolled
    // back.
    moviment->begin();
    try {
        // the quote, fulfilled whole
        moviment->execute(QStringLiteral("INSERT INTO tbMovPR (NUMERO, DATA, TIPO, CODICE_CF, NOMIN_CF, CODICE_PAG, "
                                         "VALUTA, CAMBIO, NUMDEC, TOTXXX, TOTIVA, RUNDOC, DATACONS) VALUES (9106, ?, "
                                         "'P', ?, ?, 1, ?, 1, 2, ?, ?, 1, ?)"),
                          {quoteDate, customer, name, euro, amount, amount * 0.22, delivery});
        // The insert does not set NUMERO_DOC, so it is read back by the quote's number for the row
        // that follows.
        const QVariant quote = first(*moviment, QStringLiteral("SELECT NUMERO_DOC FROM tbMovPR WHERE NUMERO = 9106"));
        moviment->execute(QStringLiteral("INSERT INTO tbMovvPR (NUMERO_DOC, NUMERO, TIPO, CODICE, DESCRIZION, "
                                         "QUANTITA, PREZZ_VEND, PREZZ_IVATO, CODICE_CF, ESCL, RUN, DATACONS) VALUES "
                                         "(?, ?, 'A', 'VIT-M8X40', ?, ?, ?, ?, 0, 0, 1, ?)"),
                          {quote, article, description, committed, amount, amount * 1.22, delivery});
        // the customer order made from it: its row holds the lot
        moviment->execute(QStringLiteral("INSERT INTO tbMovOC (NUMERO, DATA, CODICE_CF, NOMIN_CF, CODICE_PAG, TIPO, "
                                         "VALUTA, CAMBIO, NUMDEC, RUNDOC, TOTXXX, TOTIVA, DATACONS, RIFOFFCLI) VALUES "
                                         "(9107, ?, ?, ?, 1, 'O', ?, 1, 2, 0, ?, ?, ?, '9106')"),
                          {orderDate, customer, name, euro, amount, amount * 0.22, delivery});
        // This key goes into the order's row and into RIFORD of the reservation.
        const QVariant order = first(*moviment, QStringLiteral("SELECT NUMERO_DOC FROM tbMovOC WHERE NUMERO = 9107"));
        // PREZZ_SCONT takes the unit price of 0.14, PREZZ_ACQU and PREZZ_ORIG the cost of 0.07,
        // and SQZART the lot. RUN is 0 here, while the quote's row has 1 because it is fulfilled.
        moviment->execute(QStringLiteral("INSERT INTO tbMovvOC (NUMERO_DOC, NUMERO, CODICE, DESCRIZION, UNITA_MIS1, "
                                         "QUANTITA, QUANTITA1, PREZZ_ACQU, PREZZ_VEND, PREZZ_IVATO, PREZZ_SCONT, "
                                         "PREZZ_ORIG, ALIQCOD, CODICE_IVA, DATACONS, SQZART, ESCL, RUN) VALUES (?, ?, "
                                         "'VIT-M8X40', ?, 'PZ', ?, ?, ?, ?, ?, ?, ?, 1, 22, ?, ?, 0, 0)"),
                          {order, article, description, committed, committed, cost, amount, amount * 1.22, price, cost,
                           delivery, lot});
        // the lot's commitment is the order's reservation
        articoli->execute(QStringLiteral("INSERT INTO tbSituaz0 (RIFMAG, NUMERO, SQZ, TIPO, RIFORD, DATA, QUANTITA) "
                                         "VALUES ('', ?, ?, 'C', ?, ?, ?)"),
                          {article, lot, order, QDateTime(QDate(year, 4, 30), QTime(0, 0), Qt::UTC), committed});
        moviment->commit();
    } catch (...) {
        // Undoes the quote and the order, then passes the error on so that the caller learns of
        // it.
        moviment->rollback();
        throw;
    }
}
