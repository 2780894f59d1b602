/*
 * Fills tbUltVend from the rows of a tab-separated file, once, in a single transaction on
 * `articoli`. Each row gives its customer by name and its article by code; both are looked up
 * first, and `clienti` is only read. A table that holds a row already ends the run before the file
 * is read.
 */
#include "install/DemoLastSales.h"

#include "install/DemoAnalytics.h"
#include "platform/db/Session.h"

void seedDemoLastSales(db::Session &articoli, db::Session &clienti, const QString &folder)
{
    if (articoli.execute(QStringLiteral("SELECT COUNT(*) FROM tbUltVend")).cells.value(0).toInt() > 0)
        return;
    const auto amount = [](const QString &text) { return QString(text).replace(u',', u'.').toDouble(); };
    articoli.begin();
    try {
        for (const QStringList &r : readDemoRows(folder + QStringLiteral("/last-sales.tsv"))) {
            const QVariant customer =
                clienti.execute(QStringLiteral("SELECT CODICE FROM tbClienti WHERE NOMINATIVO = ?"), {r.value(0)})
                    .cells.value(0);
            const QVariant article =
                articoli.execute(QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = ?"), {r.value(1)})
                    .cells.value(0);
            // A lookup without a match gives a null value; that row is left out and the others
            // still go in.
            if (customer.isNull() || article.isNull())
                continue;
            articoli.execute(
                QStringLiteral("INSERT INTO tbUltVend (NUMERO, CODICE_CF, PREZZ_LIST, SCON_RICAR, PREZZ_VEND, "
                               "PREZZ_ORIG, RICARSCON, QUANTITA, DATA, TIPODOC, NUMDOC, CODICE_PAG, VALUTA, CAMBIO, "
                               "OPERATORE) VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, 'EURO', 1, 'ADMIN')"),
                {article, customer, amount(r.value(2)), amount(r.value(3)), amount(r.value(4)), amount(r.value(5)),
                 amount(r.value(6)), r.value(7), r.value(8), r.value(9).toInt(), r.value(10)});
        }
        articoli.commit();
    } catch (...) {
        // Leaves the table empty, so the count at the top lets the next run start again.
        articoli.rollback();
        throw;
    }
}
