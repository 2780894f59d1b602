/*
 * Enriches rows that already exist and adds a few of its own, so that sales and price analyses
 * have something to group. Articles get sub-categories, materials and pack quantities; invoice
 * lines of earlier years are moved onto those articles; then a few customers get special prices
 * and matching production batches. Everything is picked by position in ordered queries, so the
 * same data gives the same result. The years must come in ascending order, because the last is
 * taken as the working year and the one before it as the earlier year.
 */
#include "install/DemoBusinessIntelligence.h"

#include "platform/db/Session.h"

#include <QSet>
#include <QVariantList>

namespace
{

QString biDemoYearSuffix(int year)
{
    return QString::number(year % 100).rightJustified(2, u'0');
}

// The column `column` of every row of a result.
QVariantList biDemoColumn(const db::QueryResult &r, int column)
{
    QVariantList values;
    const int n = int(r.columns.size());
    for (int i = 0; i < r.rowCount; ++i)
        values << r.cells[i * n + column];
    return values;
}

} // namespace

void seedDemoBusinessIntelligence(const std::function<std::shared_ptr<db::Session>(const QString &)> &open,
                                  const QList<int> &years)
{
    if (years.isEmpty())
        return;
    const QString company = QStringLiteral("DITTE\\DITTA001\\");
    // This catalogue is opened alone first, so that a repeated run stops before the others are
    // opened.
    const auto articoli = open(company + QStringLiteral("ARTICOLI.mdf"));
    // seeded once: the sub-categories are given only here (other steps seed price lines of their own)
    if (articoli->execute(QStringLiteral("SELECT COUNT(*) FROM tbArticoli WHERE CODICE_CATT1 <> 0"))
            .cells.value(0)
            .toInt() > 0)
        return;
    const auto varie = open(QStringLiteral("ALTRO\\VARIE.mdf"));
    const auto clienti = open(company + QStringLiteral("CLIENTI.mdf"));
    const auto fatture = open(company + QStringLiteral("FATTURE.mdf"));
    const auto produz = open(company + QStringLiteral("PRODUZ.mdf"));

    const QVariantList subCategories = biDemoColumn(
        varie->execute(QStringLiteral("SELECT CODICE FROM tbSettori WHERE SOTTOCATEGORIA IS NOT NULL ORDER BY CODICE")),
        0);
    const QVariantList materials =
        biDemoColumn(varie->execute(QStringLiteral("SELECT CODICE FROM tbMateriali ORDER BY CODICE")), 0);
    const db::QueryResult articles = articoli->execute(
        QStringLiteral("SELECT NUMERO, CODICE, DESCRIZION, UNITA_MIS1, PREZZ_VEN1 FROM tbArticoli ORDER BY NUMERO"));
    const int na = int(articles.columns.size());
    // The article count is the divisor of the modulo in the later steps, so an empty catalogue has
    // to stop here.
    if (articles.rowCount == 0)
        return;

    // sub-categories (the second for every other article), a material for one in three, packs
    for (int i = 0; i < articles.rowCount; ++i) {
        // With 5 sub-categories, the article at position 2 gets those at positions 2 and (2 + 3) %
        // 5 = 0. The condition for the second reads as "no sub-categories, or odd position", and
        // both cases store 0. QTAPL runs through 0, 25 and 50.
        const QVariant number = articles.cells[i * na];
        const QVariant first = subCategories.isEmpty() ? QVariant(0) : subCategories[i % subCategories.size()];
        const QVariant second =
            subCategories.isEmpty() || i % 2 ? QVariant(0) : subCategories[(i + 3) % subCategories.size()];
        articoli->execute(QStringLiteral("UPDATE tbArticoli SET CODICE_CATT1 = ?, CODICE_CATT2 = ?, QTAPL = ? WHERE "
                                         "NUMERO = ?"),
                          {first, second, double((i % 3) * 25), number});
        // Positions 0, 3, 6 and so on take the materials in turn, as i / 3 gives 0, 1, 2. The
        // WHERE clause keeps a material the article already has.
        if (!materials.isEmpty() && i % 3 == 0)
            articoli->execute(QStringLiteral("UPDATE tbArticoli SET CODICE_MAT = ? WHERE NUMERO = ? AND "
                                             "(CODICE_MAT IS NULL OR CODICE_MAT = 0)"),
                              {materials[(i / 3) % materials.size()], number});
    }

    // the invoice lines of the earlier years sell articles of the catalogue: each code of the
    // year's lines becomes an article's code, description and unit (quantities and amounts stay)
    for (int y = 0; y + 1 < years.size(); ++y)
        for (const char *kind : {"FV", "AC"}) {
            const QString rows = QStringLiteral("tbMovv") + QString::fromLatin1(kind) + biDemoYearSuffix(years[y]);
            const QVariantList codes =
                biDemoColumn(fatture->execute(QStringLiteral("SELECT DISTINCT CODICE FROM ") + rows +
                                              QStringLiteral(" WHERE CODICE IS NOT NULL ORDER BY CODICE")),
                             0);
            for (int c = 0; c < codes.size(); ++c) {
                // Steps of three spread the codes over the catalogue and wrap at its end: with 10
                // articles, codes 0 to 4 go to articles 0, 3, 6, 9 and 2.
                const int a = (c * 3) % articles.rowCount;
                fatture->execute(
                    QStringLiteral("UPDATE ") + rows +
                        QStringLiteral(" SET CODICE = ?, DESCRIZION = ?, UNITA_MIS1 = ? WHERE CODICE = ?"),
                    {articles.cells[a * na + 1], articles.cells[a * na + 2], articles.cells[a * na + 3], codes[c]});
            }
        }

    // special prices of the first customers that have no price lines or group discounts of their
    // own (the picker's demo customers keep theirs): one ended with the earlier year, one open
    // from the working year; a batch of each open price's quantity, the last one settled
    QSet<QString> priced;
    // Codes are collected as text, and the customers are compared as text below. Price rows with
    // customer code 0 don't exclude anyone.
    for (const char *table : {"tbListP", "tbListGrp"}) {
        const db::QueryResult own = articoli->execute(QStringLiteral("SELECT DISTINCT CODICE_CF FROM ") +
                                                      QLatin1String(table) + QStringLiteral(" WHERE CODICE_CF <> 0"));
        for (int i = 0; i < own.rowCount; ++i)
            priced.insert(own.cells[i].toString());
    }
    const db::QueryResult all =
        clienti->execute(QStringLiteral("SELECT CODICE, NOMINATIVO FROM tbClienti WHERE SOSP_CF = 0 ORDER BY CODICE"));
    // A result built by hand in the same flat layout: the columns are copied because nc is taken
    // from them, and rowCount has to grow with each pair of cells.
    db::QueryResult customers;
    customers.columns = all.columns;
    for (int i = 0; i < all.rowCount && customers.rowCount < 3; ++i)
        if (!priced.contains(all.cells[i * 2].toString())) {
            customers.cells << all.cells[i * 2] << all.cells[i * 2 + 1];
            ++customers.rowCount;
        }
    const int nc = int(customers.columns.size());
    const int working = years.last();
    // With a single year the earlier one is simply the year before, so the ended price still gets
    // a period.
    const int earlier = years.size() > 1 ? years[years.size() - 2] : working - 1;
    int batch = 0;
    for (int c = 0; c < customers.rowCount; ++c)
        for (int k = 0; k < 3 && k < articles.rowCount; ++k) {
            // Customer 0 gets articles 0, 2 and 4, customer 1 gets 1, 3 and 5, wrapping in a short
            // catalogue. The quantity cycles through 10, 20 and 30: for c = 1 and k = 2 it is 10.
            const int a = (c + k * 2) % articles.rowCount;
            const double price = articles.cells[a * na + 4].toDouble();
            const double quantity = 10.0 * (1 + (c + k) % 3);
            const QVariantList article{articles.cells[a * na], articles.cells[a * na + 1]};
            const QString insert = QStringLiteral(
                "INSERT INTO tbListP (NUMERO, CODICE, CODICE_CF, NOMINATIVO, DATA1, DATA2, SIMUL, QUANTITA, LISTINO, "
                "SCONTO) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, ?)");
            // The ended price is 95% of the article's, rounded to cents: 6.40 gives 6.08. Dates
            // here carry the whole year, as in "01012023" to "31122023".
            articoli->execute(insert, {article[0], article[1], customers.cells[c * nc], customers.cells[c * nc + 1],
                                       QStringLiteral("0101%1").arg(earlier), QStringLiteral("3112%1").arg(earlier),
                                       quantity, qRound64(price * 95) / 100.0, 0.0});
            // The open price has an empty DATA2 and is 90%, so 6.40 gives 5.76, with SCONTO 0, 2
            // or 4 by k.
            articoli->execute(insert, {article[0], article[1], customers.cells[c * nc], customers.cells[c * nc + 1],
                                       QStringLiteral("0101%1").arg(working), QString(), quantity,
                                       qRound64(price * 90) / 100.0, double(k * 2)});
            // Batches are dated 10, 11 and 12 February of the working year. The total is rounded
            // once, after multiplying: at 0.18 for 10 pieces it is 1.62, though the rounded unit
            // price is 0.16. The counter runs across customers, so every fourth batch gets
            // TOTCONC1 = 1.
            produz->execute(QStringLiteral("INSERT INTO tbSdPrd (DATA, NUMERO, CODICE, DESCRIZION, LOTTO, CODICE_CF, "
                                           "TOTCONC, TOTCONC1) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                            {QStringLiteral("%1%2").arg(10 + k).arg(QStringLiteral("02%1").arg(working)), article[0],
                             article[1], articles.cells[a * na + 2], quantity, customers.cells[c * nc],
                             qRound64(price * 90 * quantity) / 100.0, ++batch % 4 == 0 ? 1 : 0});
        }
}
