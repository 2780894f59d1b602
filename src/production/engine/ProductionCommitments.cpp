/*
 * Keeps the production commitments of articles in step with open receipts and launches.
 * ElabSitProdDC reads those rows for a document and hands each to the first ElabPIP, while the
 * second ElabPIP takes its figures from a recordset row. Both build a list of articles with
 * factors, exploding an assembly one level through tbDistt, and pass each signed amount to
 * moveCommitment. There the amount lands twice, in the tbImpProd row and in the article's total in
 * tbArt, so the two have to change together. No transaction is opened here; that is left to the
 * owner of the connection.
 */
#include "production/engine/ProductionCommitments.h"

#include "core/DataAccess.h"
#include "core/DateTexts.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "platform/db/Connection.h"
#include "platform/db/Session.h"
#include "platform/vb/Dates.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <cmath>
#include <stdexcept>

namespace
{

// The working date, as the commitment and delivery date of an increase.
QVariant commitmentDay()
{
    // Without a readable working date the result is a null QVariant, and both date columns of the
    // commitment are then written as NULL.
    const std::optional<QDate> day = dateOfStoredText(GSession().DataLavoro);
    return day ? QVariant(QDateTime(*day, QTime(0, 0), Qt::UTC)) : QVariant();
}

// Commits `amount` (signed) of article `article` under kind `tipo` and reference `reference`;
// a new row records `customerOrder`, and with `matchOrder` only the rows of that customer order
// are looked at.
void moveCommitment(db::Connection &c, long article, const QString &tipo, long reference, double amount,
                    long customerOrder = 0, bool matchOrder = false)
{
    const std::shared_ptr<db::Session> s = c.session();
    if (s->execute(QStringLiteral("SELECT NUMERO FROM tbArt WHERE NUMERO = ?"), {qlonglong(article)}).rowCount == 0)
        return; // only articles with their totals get commitments
    QVariantList keys{qlonglong(article), tipo, qlonglong(reference)};
    if (matchOrder)
        keys << qlonglong(customerOrder);
    // Cells are stored row after row, so value(0) and value(1) are SQZ and QTAPROD of the match
    // with the lowest SQZ; further matches are left alone.
    const db::QueryResult row = s->execute(
        QStringLiteral("SELECT SQZ, QTAPROD FROM tbImpProd WHERE NUMERO = ? AND TIPO = ? AND RIFLANCCAR = ?") +
            (matchOrder ? QStringLiteral(" AND RIFORDCLI = ?") : QString()) + QStringLiteral(" ORDER BY SQZ"),
        keys);
    // Zero counts as an increase: it still inserts a row or moves the dates of the existing one to
    // the working date.
    if (amount >= 0) {
        const QVariant day = commitmentDay();
        if (row.rowCount == 0)
            c.Execute(QStringLiteral("INSERT INTO tbImpProd (NUMERO, TIPO, RIFLANCCAR, RIFORDCLI, DATAIMP, DATACONS, "
                                     "QTAPROD) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {qlonglong(article), tipo, qlonglong(reference), qlonglong(customerOrder), day, day, amount});
        else
            c.Execute(QStringLiteral("UPDATE tbImpProd SET DATAIMP = ?, DATACONS = ?, QTAPROD = QTAPROD + ? "
                                     "WHERE SQZ = ?"),
                      {day, day, amount, row.cells.value(0)});
        c.Execute(QStringLiteral("UPDATE tbArt SET QTAPROD = QTAPROD + ? WHERE NUMERO = ?"),
                  {amount, qlonglong(article)});
        return;
    }
    if (row.rowCount == 0)
        return; // nothing committed: nothing to take back
    const double held = row.cells.value(1).toDouble();
    double lowered = std::abs(amount);
    // With 5 held, taking back 8 deletes the row and lowers the total by 5; taking back 3 leaves 2
    // in the row and lowers the total by 3.
    if (lowered >= held) {
        // the row goes, and the article's total loses what the row held, not more
        c.Execute(QStringLiteral("DELETE FROM tbImpProd WHERE SQZ = ?"), {row.cells.value(0)});
        lowered = held;
    } else {
        c.Execute(QStringLiteral("UPDATE tbImpProd SET QTAPROD = QTAPROD - ? WHERE SQZ = ?"),
                  {lowered, row.cells.value(0)});
    }
    // The floor keeps the total from going negative when it is smaller than the row suggests: a
    // total of 3 lowered by 5 becomes 0.
    c.Execute(QStringLiteral("UPDATE tbArt SET QTAPROD = CASE WHEN QTAPROD > ? THEN QTAPROD - ? ELSE 0 END "
                             "WHERE NUMERO = ?"),
              {lowered, lowered, qlonglong(article)});
}

} // namespace

void ElabPIP(db::Connection &articoli, int kind, double rowQuantity, long reference, long customerOrder,
             double quantity)
{
    if (kind != 9 && kind != 10)
        throw std::invalid_argument("production commitment kind not served: " + std::to_string(kind));
    const QString tipo = kind == 9 ? QStringLiteral("C") : QStringLiteral("L");
    // Despite its name, customerOrder carries the article number here, with its sign as the
    // explode switch. No customer order reaches moveCommitment, so a new row gets RIFORDCLI 0.
    const long article = std::labs(customerOrder);
    QList<QPair<long, double>> targets; // article and factor
    if (customerOrder >= 0) {
        targets.append({article, rowQuantity});
    } else {
        // the assembly gets no commitment, only its valid components
        const db::QueryResult items = articoli.session()->execute(
            QStringLiteral("SELECT NUMERO1, QUANTITA FROM tbDistt WHERE (DATA2 IS NULL OR RTrim(DATA2) = '') "
                           "And NUMERO = ? ORDER BY SQZ"),
            {qlonglong(article)});
        // Two columns per row, hence the steps of 2. A row quantity of 10 and a component quantity
        // of 3 give the factor 30; a `quantity` of -2 then moves that component by -60.
        for (int i = 0; i < items.rowCount; ++i)
            targets.append({items.cells.value(i * 2).toInt(), rowQuantity * items.cells.value(i * 2 + 1).toDouble()});
    }
    for (const auto &[target, factor] : targets)
        moveCommitment(articoli, target, tipo, reference, quantity * factor);
}

void ElabPIP(db::Connection &articoli, int kind, db::Recordset &sourceRow, long reference, long customerOrder,
             double quantity)
{
    if (kind < 1 || kind > 8)
        throw std::invalid_argument("production commitment kind not served: " + std::to_string(kind));
    // A column the source row lacks reads as null and so as 0, which lets recordsets without
    // ASSIEME pass as plain articles.
    const auto field = [&](const char *name) {
        const QString f = QString::fromLatin1(name);
        return sourceRow.fields().indexOf(f) >= 0 ? sourceRow.value(f) : QVariant();
    };
    // kinds 6 and 8 take the row's own article and second quantity and never explode
    const bool ownArticle = kind == 6 || kind == 8;
    const long article = (ownArticle ? field("NUMERO") : field("NUMERO1")).toInt();
    const double base = (ownArticle ? field("QUANTITA2") : field("QUANTITA")).toDouble();
    const bool explode = !ownArticle && field("ASSIEME").toInt() != 0;
    const QString tipo = kind <= 4 ? QStringLiteral("C") : QStringLiteral("L");
    // The remaining kinds (1, 3, 4, 7 and 8) take commitments back.
    const bool increase = kind == 2 || kind == 5 || kind == 6;
    // Take-backs search by article, kind and reference alone, so they find the row whichever
    // customer order it was recorded for.
    const bool matchOrder = increase && customerOrder > 0;
    QList<QPair<long, double>> targets;
    if (!explode) {
        targets.append({article, base});
    } else {
        // the assembly gets no commitment, only its valid components
        const db::QueryResult items = articoli.session()->execute(
            QStringLiteral("SELECT NUMERO1, QUANTITA FROM tbDistt WHERE (DATA2 IS NULL OR RTrim(DATA2) = '') "
                           "And NUMERO = ? ORDER BY SQZ"),
            {qlonglong(article)});
        for (int i = 0; i < items.rowCount; ++i)
            targets.append({items.cells.value(i * 2).toInt(), base * items.cells.value(i * 2 + 1).toDouble()});
    }
    for (const auto &[target, factor] : targets) {
        // For a take-back the sign of `quantity` does not matter: 2 and -2 with a factor of 3 both
        // give -6. An increase keeps its sign, so a negative quantity there lowers the commitment.
        const double amount = increase ? quantity * factor : -std::abs(quantity * factor);
        moveCommitment(articoli, target, tipo, reference, amount, customerOrder, matchOrder);
    }
}

void ElabSitProdDC(db::Connection &articoli, const QString &kind, long document, long article, double quantity,
                   bool explode)
{
    const std::shared_ptr<db::Session> s = articoli.session();
    // The minus sign is how the first ElabPIP is told to explode the bill of materials.
    const long target = explode ? -article : article;
    const db::QueryResult receipts =
        s->execute(QStringLiteral("SELECT tbCarP.CODICE, tbCarPP.QUANTITA FROM tbCarPP INNER JOIN tbCarP ON "
                                  "tbCarPP.CODICE = tbCarP.CODICE WHERE tbCarP.RUNDOC = 0 AND tbCarP.NUMERO = ? "
                                  "ORDER BY tbCarPP.SQZ"),
                   {qlonglong(document)});
    const QString produz = companyTables(QStringLiteral("PRODUZ"));
    // Both lists are read before the first commitment moves. The launch is matched on RIFCOMM for
    // kind "C" and on NUMERO otherwise; only the column name is chosen here, the document itself
    // is bound.
    const db::QueryResult launches = s->execute(
        QStringLiteral("SELECT l.CODLANC, r.QUANTITA FROM %1tbLancc r INNER JOIN %1tbLanc l ON r.CODLANC = l.CODLANC "
                       "WHERE l.CARCOMP = 0 AND l.%2 = ? ORDER BY r.SQZ")
            .arg(produz, kind == QLatin1String("C") ? QStringLiteral("RIFCOMM") : QStringLiteral("NUMERO")),
        {qlonglong(document)});
    // Pending window events are handled here, so their handlers can run between the reads and the
    // writes.
    QCoreApplication::processEvents();
    // Rows of one receipt share its code and add up in one commitment. With rows of 4 and 6 and a
    // quantity of 2, the first call inserts 8 and the second raises it to 20; a quantity of -2
    // lowers it to 12 and then deletes it.
    for (int i = 0; i < receipts.rowCount; ++i)
        ElabPIP(articoli, 9, receipts.cells.value(i * 2 + 1).toDouble(), receipts.cells.value(i * 2).toInt(), target,
                quantity);
    for (int i = 0; i < launches.rowCount; ++i)
        ElabPIP(articoli, 10, launches.cells.value(i * 2 + 1).toDouble(), launches.cells.value(i * 2).toInt(), target,
                quantity);
    QCoreApplication::processEvents();
}
