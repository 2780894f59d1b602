/*
 * Builds the demonstration article archive from a folder of tab-separated files, and separately
 * rewrites data sheet prices with a decimal point. The seeding first makes sure of the branch
 * warehouse and its tables, then loads name-to-key maps, then inserts the articles and collects
 * their NUMERO by code. Stock, suppliers, prices, bills and data sheets come after, since they
 * refer to articles through that map. Stock and production rows are also summed on the way, and
 * the sums become the totals of each warehouse. All rows from the files go in as one transaction.
 */
#include "install/DemoArticles.h"

#include "articles/engine/PriceListColumns.h"
#include "articles/engine/Warehouses.h"
#include "install/DemoAnalytics.h"
#include "install/Installer.h"
#include "platform/db/Session.h"
#include "platform/vb/Format.h"
#include "platform/vb/Numbers.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <cmath>

namespace
{

// A demonstration amount, written with a decimal comma.
double demoAmount(const QString &text)
{
    // Works on a copy, as replace changes the string in place. "1234,56" gives 1234.56, but
    // "1.234,56" would end up with two points and give 0, so the files must have no thousands
    // separators. An empty cell gives 0 as well.
    return QString(text).replace(u',', u'.').toDouble();
}

// A trimmed cell, or Null when it is blank, so that an optional column stays Null instead of
// holding an empty string.
QVariant demoText(const QString &text)
{
    return text.trimmed().isEmpty() ? QVariant() : QVariant(text.trimmed());
}

// The key column by the name column of a table ("CODICE" by "MARCA" …).
QHash<QString, QVariant> keysByName(db::Session &s, const QString &key, const QString &name, const QString &table)
{
    // Names are trimmed before they become keys, and a name found twice keeps the key of the row
    // read last. A lookup therefore has to use the trimmed spelling.
    QHash<QString, QVariant> keys;
    const db::QueryResult r = s.execute(QStringLiteral("SELECT %1, %2 FROM %3").arg(key, name, table));
    // Two cells to a row, in the order of the SELECT: the key at i * 2, the name right after it.
    for (int i = 0; i < r.rowCount; ++i)
        keys.insert(r.cells[i * 2 + 1].toString().trimmed(), r.cells[i * 2]);
    return keys;
}

} // namespace

// Seeds the archive once. The maps are read from `varie` and `clienti`, so goods groups, brands,
// customers and suppliers must be there before this call; a name that is not found is stored with
// key 0 and raises no error.
void seedDemoArticles(db::Session &articoli, db::Session &clienti, db::Session &varie, const QString &folder,
                      const QString &articoliScript)
{
    // A single article is enough to end the call, so an archive already in use gets neither rows
    // nor a branch warehouse.
    if (articoli.execute(QStringLiteral("SELECT COUNT(*) FROM tbArticoli")).cells.value(0).toInt() > 0)
        return;
    // the branch warehouse and its stock tables
    if (articoli.execute(QStringLiteral("SELECT COUNT(*) FROM tbDepositi WHERE CODICE = 2")).cells.value(0).toInt() ==
        0)
        articoli.execute(
            QStringLiteral("INSERT INTO tbDepositi (CODICE, TIPO, INDIRIZZO, LOCALITA, CAP, PROVINCIA) "
                           "VALUES (2, 'MAGAZZINO FILIALE', 'VIA DEI MILLE 12', 'VERONA', '37121', 'VR')"));
    // Called after warehouse 2 is registered and before the inserts below, which write to the
    // tables with suffix "2" as well as to those without one.
    createWarehouseTables(articoli, articoliScript);

    // Keyed by TIPO, the group's short name that the files use, such as "SERV".
    const QHash<QString, QVariant> groups =
        keysByName(varie, QStringLiteral("CODICE_MRC"), QStringLiteral("TIPO"), QStringLiteral("tbGrpMrc"));
    const QHash<QString, QVariant> brands =
        keysByName(varie, QStringLiteral("CODICE"), QStringLiteral("MARCA"), QStringLiteral("tbMarche"));
    const QHash<QString, QVariant> customers =
        keysByName(clienti, QStringLiteral("CODICE"), QStringLiteral("NOMINATIVO"), QStringLiteral("tbClienti"));
    const QHash<QString, QVariant> suppliers =
        keysByName(clienti, QStringLiteral("CODICE"), QStringLiteral("NOMINATIVO"), QStringLiteral("tbFornitori"));
    // One code and one rate fill both VAT pairs of an article, CODICE_IVA with PERC_IVA and
    // CODICE_IV1 with PERC_IV1.
    const QString vatCode = QStringLiteral("1"); // ordinary rate
    const double vatRate = 22;

    articoli.begin();
    try {
        // the articles, with their first two sale lists and mark-ups
        const PriceListColumns list1 = priceListColumns(1, true, false);
        // With `true` the call gives the columns of a sale list, with `false` those of its
        // mark-up.
        const PriceListColumns list2 = priceListColumns(2, true, false);
        const PriceListColumns markup1 = priceListColumns(1, false, false);
        const PriceListColumns markup2 = priceListColumns(2, false, false);
        // The six markers are column names, which can't be bound as values. Their order must match
        // the values below: the prices of lists 1 and 2, then list 2's discount (5.0) and quantity
        // (50.0), then the two mark-ups.
        const QString insert =
            QStringLiteral(
                "INSERT INTO tbArticoli (CODICE, CODICE1, CODDS, DESCRIZION, UNITA_MIS0, UNITA_MIS1, UNITA_MIS2, "
                "FATTMOLTP, CODICE_MRC, CODICE_MARC, PREZZ_VEN1, %1, %2, %3, %4, %5, %6, NATMER, UBICAZ, DIST, "
                "ASSIEME, MINFATTQTA, SCORTA_MIN, QUANT_RIOR, FISSOIVATO, CODICE_CF, NOTE, CODICE_IVA, PERC_IVA, "
                "CODICE_IV1, PERC_IV1, VALUTA, VALUTA_TIP, INVENTARIO, SOGGCONAI, CODICE_CAT) VALUES (?, ?, ?, ?, ?, "
                "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 'EURO', ?, ?, 0)")
                .arg(list1.price, list2.price, list2.first, list2.quantity, markup1.first, markup2.first);
        // Article code to NUMERO, filled as the articles go in and used by the later files. Codes
        // are compared as written, so those files must spell them exactly as articles.tsv does.
        QHash<QString, QVariant> numbers;
        for (const QStringList &r : readDemoRows(folder + QStringLiteral("/articles.tsv"))) {
            const double base = demoAmount(r.value(9));
            const double first = demoAmount(r.value(10));
            const double second = first; // list 2: the same price with 5% off, from 50 pieces
            // Mark-up in percent on the base price, with 0 for a base of 0 to avoid the division.
            // With a base of 80 and a price of 100, list 1 gets 25; list 2 is reckoned on the
            // discounted 95 and gets 18.75. Both are rounded to two decimals when stored.
            const auto markupOf = [&](double price) { return base > 0 ? (price - base) / base * 100 : 0.0; };
            const QString group = r.value(7);
            // Services are stored with INVENTARIO 0, other articles with 1.
            const bool service = group == QLatin1String("SERV");
            articoli.execute(insert, {r.value(0),
                                      demoText(r.value(1)),
                                      demoText(r.value(2)),
                                      r.value(3),
                                      r.value(4),
                                      r.value(4),
                                      demoText(r.value(5)),
                                      demoAmount(r.value(6)),
                                      groups.value(group, 0),
                                      brands.value(r.value(8), 0),
                                      base,
                                      first,
                                      second,
                                      5.0,
                                      50.0,
                                      std::round(markupOf(first) * 100) / 100,
                                      std::round(markupOf(first * 0.95) * 100) / 100,
                                      demoText(r.value(11)),
                                      demoText(r.value(12)),
                                      r.value(13).toInt(),
                                      r.value(14).toInt(),
                                      demoAmount(r.value(15)),
                                      demoAmount(r.value(16)),
                                      demoAmount(r.value(17)),
                                      demoAmount(r.value(18)),
                                      suppliers.value(r.value(19), 0),
                                      demoText(r.value(20)),
                                      vatCode.toInt(),
                                      vatRate,
                                      vatCode.toInt(),
                                      vatRate,
                                      service ? 0 : 1,
                                      group == QLatin1String("IMBA") ? 1 : 0});
            // NUMERO is not among the inserted columns, so it has to be read back by code once the
            // row exists.
            numbers.insert(
                r.value(0),
                articoli.execute(QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = ?"), {r.value(0)})
                    .cells.value(0));
        }

        // the analytic accounts of the materials (the demo analytic chart's raw materials, an
        // eight-character code whose first six name the account, and its consumables) and of
        // the site panel (its bought-in semi-finished goods)
        for (const auto &[code, account] : {std::pair{"VIT-M8X30", "10100101"}, std::pair{"DAD-M8", "10100101"},
                                            std::pair{"ROS-M8", "10100101"}, std::pair{"DIS-TAGLIO125", "101002"},
                                            std::pair{"NAS-ADES50", "101002"}, std::pair{"QUADRO-EL", "10100301"}})
            articoli.execute(QStringLiteral("UPDATE tbArticoli SET ANALIT = ? WHERE CODICE = ?"),
                             {QString::fromLatin1(account), QString::fromLatin1(code)});

        // the further sale lists 3 to 10 ("0"): 3% less than the first list for each list
        // after the second, with the same discount
        for (int list = 3; list <= 10; ++list) {
            // List 3 takes 0.97 of the first price and list 10 takes 0.76, so 10.00 becomes 9.70
            // and 7.60. Articles whose first price is zero or Null are left alone. No article is
            // named because the table was empty before this run.
            const PriceListColumns columns = priceListColumns(list, true, false);
            articoli.execute(QStringLiteral("UPDATE tbArticoli SET %1 = ROUND(%2 * ?, 2), %3 = 5 WHERE %2 > 0")
                                 .arg(columns.price, list1.price, columns.first),
                             {1.0 - 0.03 * (list - 2)});
        }

        // stock: the batches of each warehouse and the totals they make
        struct Totals {
            double quantity = 0, ordered = 0, committed = 0;
            // Stays invalid until a batch is read. An invalid QDate sorts before a valid one, so
            // the first real date wins the comparison below.
            QDate last;
        };
        // Keyed by article code and warehouse suffix, so one article has separate totals in each
        // warehouse.
        QHash<QPair<QString, QString>, Totals> totals;
        for (const QStringList &r : readDemoRows(folder + QStringLiteral("/stock.tsv"))) {
            // Selects the stock table and, further down, the totals entry, which keeps the two in
            // step.
            const QString suffix = warehouseSuffix(r.value(1));
            const QDate date = QDate::fromString(r.value(7).trimmed(), QStringLiteral("dd/MM/yyyy"));
            articoli.execute(
                QStringLiteral(
                    "INSERT INTO tbSituaz%1 (NUMERO, CODICE_CF, PREZZ_ACQU, VALUTA, UNITA_MIS1, "
                    "QUANTITA, ORDINATO, IMPEGNATO, DATA, VAR, VAR1) VALUES (?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?)")
                    .arg(suffix),
                {numbers.value(r.value(0)), suppliers.value(r.value(2), 0), demoAmount(r.value(3)),
                 QStringLiteral("PZ"), demoAmount(r.value(4)), demoAmount(r.value(5)), demoAmount(r.value(6)),
                 QDateTime(date, QTime(0, 0)), demoText(r.value(8)), demoText(r.value(9))});
            // The first batch of a pair creates a zeroed entry and later ones add to it: batches
            // of 100 and 50 make a quantity of 150.
            Totals &t = totals[{r.value(0), suffix}];
            t.quantity += demoAmount(r.value(4));
            t.ordered += demoAmount(r.value(5));
            t.committed += demoAmount(r.value(6));
            // Keeps the latest batch date whatever the order of the file; it becomes DATA_ULTCR.
            t.last = std::max(t.last, date);
        }
        // production commitments: the main warehouse's production total is their sum
        QHash<QString, double> production;
        for (const QStringList &r : readDemoRows(folder + QStringLiteral("/production.tsv"))) {
            // Turns a dd/MM/yyyy cell into midnight of that day, for the two date columns.
            const auto day = [&](int column) {
                return QDateTime(QDate::fromString(r.value(column).trimmed(), QStringLiteral("dd/MM/yyyy")),
                                 QTime(0, 0));
            };
            articoli.execute(QStringLiteral("INSERT INTO tbImpProd (NUMERO, TIPO, RIFLANCCAR, DATAIMP, DATACONS, "
                                            "RIFORDCLI, QTAPROD) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                             {numbers.value(r.value(0)), r.value(1), r.value(2).toInt(), day(3), day(4),
                              r.value(5).toInt(), demoAmount(r.value(6))});
            // Several commitments of one article add up; the entry starts at 0 when first touched.
            production[r.value(0)] += demoAmount(r.value(6));
        }
        // every article has its totals in every warehouse, stocked or not
        for (const QString &suffix : {QString(), QStringLiteral("2")})
            for (auto a = numbers.cbegin(); a != numbers.cend(); ++a) {
                // value() returns zeroed totals for a pair without batches, so such an article
                // still gets its row, with a Null date. The suffixes of this loop must cover those
                // found in stock.tsv, or a warehouse's sums would not be written.
                const Totals t = totals.value({a.key(), suffix});
                articoli.execute(QStringLiteral("INSERT INTO tbArt%1 (NUMERO, QUANTITA, ORDINATO, IMPEGNATO, QTAPROD, "
                                                "DATA_ULTCR) VALUES (?, ?, ?, ?, ?, ?)")
                                     .arg(suffix),
                                 {a.value(), t.quantity, t.ordered, t.committed,
                                  suffix.isEmpty() ? production.value(a.key()) : 0.0,
                                  t.last.isValid() ? QVariant(QDateTime(t.last, QTime(0, 0))) : QVariant()});
            }

        // The customer's name is stored beside the key, so the row still shows it when the name
        // matched no customer and the key is 0.
        for (const QStringList &r : readDemoRows(folder + QStringLiteral("/codalt.tsv")))
            articoli.execute(
                QStringLiteral("INSERT INTO tbCodAlt (NUMERO, CODICE_CF, NOMINATIVO, CODALT) VALUES (?, ?, ?, ?)"),
                {numbers.value(r.value(0)), customers.value(r.value(1), 0), r.value(1), r.value(2)});
        // an article's first supplier row is its preferred supplier ("x")
        QSet<QString> preferred;
        // The order of the file decides: the first row of each article is marked "x", the
        // following ones get a blank.
        for (const QStringList &r : readDemoRows(folder + QStringLiteral("/supplier-prices.tsv"))) {
            // Has to be asked before the insert below, otherwise no row would count as the first.
            const bool first = !preferred.contains(r.value(0));
            preferred.insert(r.value(0));
            articoli.execute(
                QStringLiteral("INSERT INTO tbArtForn (NUMERO, CODICE_CF, NOMINATIVO, CODICE_CFC, CODICE1, "
                               "CNT, PREZZ_LIST, SCONTO, PREZZ_ACQU, QUANT_RIOR, ACQ2B, PREZZ_LIS2, SCONTO2, "
                               "PREZZ_ACQ2, ACQ3B, PREZZ_LIS3, SCONTO3, PREZZ_ACQ3) "
                               "VALUES (?, ?, ?, 0, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {numbers.value(r.value(0)), suppliers.value(r.value(1), 0), r.value(1), r.value(2),
                 first ? QStringLiteral("x") : QStringLiteral(" "), demoAmount(r.value(3)), demoAmount(r.value(4)),
                 demoAmount(r.value(5)), demoAmount(r.value(6)), demoAmount(r.value(7)), demoAmount(r.value(8)),
                 demoAmount(r.value(9)), demoAmount(r.value(10)), demoAmount(r.value(11)), demoAmount(r.value(12)),
                 demoAmount(r.value(13))});
        }
        // a customer's own price lines (a base line and a break line) and a customer's discounts
        // on a goods group
        for (const QStringList &r : readDemoRows(folder + QStringLiteral("/customer-prices.tsv")))
            articoli.execute(QStringLiteral("INSERT INTO tbListP (NUMERO, CODICE, CODICE_CF, NOMINATIVO, DATA1, SIMUL, "
                                            "QUANTITA, LISTINO, SCONTO, SCONTO1, SCONTO2) "
                                            "VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, 0, 0)"),
                             {numbers.value(r.value(0)), r.value(0), customers.value(r.value(1), 0), r.value(1),
                              r.value(2), demoAmount(r.value(3)), demoAmount(r.value(4)), demoAmount(r.value(5))});
        // The group is stored twice, by name in TIPO and by key in CODICE_MRC.
        for (const QStringList &r : readDemoRows(folder + QStringLiteral("/group-discounts.tsv")))
            articoli.execute(QStringLiteral("INSERT INTO tbListGrp (CODICE_CF, NOMINATIVO, TIPO, CODICE_MRC, SCONTO, "
                                            "SCONTO1, SCONTO2) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                             {customers.value(r.value(0), 0), r.value(0), r.value(1), groups.value(r.value(1), 0),
                              demoAmount(r.value(2)), demoAmount(r.value(3)), demoAmount(r.value(4))});

        // bills of materials: the head with its text in two languages, then the components
        for (const QStringList &r : readDemoRows(folder + QStringLiteral("/bills.tsv"))) {
            // Each row of this file adds one component to the bill of the article in its first
            // cell, the row that also carries the head included.
            const QVariant bill = numbers.value(r.value(0));
            // Only a row with text in its second cell writes a head, so a bill should have that
            // text on one row alone. The description is selected from the article itself. A TSV
            // row can't contain a line break, so the files write a backslash and an "n", turned
            // into a real break here.
            if (!r.value(1).isEmpty())
                articoli.execute(
                    QStringLiteral("INSERT INTO tbDist (NUMERO, CODICE, DESCRIZION, STRINGA1, STRINGA2, CODSCH) "
                                   "SELECT ?, ?, DESCRIZION, ?, ?, ? FROM tbArticoli WHERE NUMERO = ?"),
                    {bill, r.value(0), QString(r.value(1)).replace(QStringLiteral("\\n"), QStringLiteral("\n")),
                     QString(r.value(2)).replace(QStringLiteral("\\n"), QStringLiteral("\n")), r.value(5).toInt(),
                     bill});
            const QString component = r.value(3);
            // Description and unit are copied from the component's article, so it must be one of
            // the articles inserted above. Its DIST is copied too.
            const db::QueryResult c = articoli.execute(
                QStringLiteral("SELECT DESCRIZION, UNITA_MIS1, DIST FROM tbArticoli WHERE CODICE = ?"), {component});
            // a component that has a bill of its own is a sub-bill
            articoli.execute(QStringLiteral("INSERT INTO tbDistt (NUMERO, NUMERO1, CODICE, DESCRIZION, UNITA_MIS1, "
                                            "QUANTITA, DIST) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                             {bill, numbers.value(component), component, c.cells.value(0), c.cells.value(1),
                              demoAmount(r.value(4)), c.cells.value(2).toInt()});
        }

        // the data sheet of the made-to-measure panel
        for (const QStringList &r : readDemoRows(folder + QStringLiteral("/datasheet.tsv")))
            articoli.execute(QStringLiteral("INSERT INTO tbXConf (NUMERO, TITOLO, RIGA, COLONNA, COLONNADIM, CAMPO1, "
                                            "CAMPO2, CAMPO3, CAMPO4) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                             {numbers.value(r.value(0)), r.value(1), r.value(2), r.value(3), r.value(4).toInt(),
                              r.value(5), r.value(6), r.value(7), r.value(8)});
        // CAMPO0 is stored as a number and needs a decimal point in the file; the other four cells
        // are stored as the text they are, decimal comma included.
        for (const QStringList &r : readDemoRows(folder + QStringLiteral("/datasheet-rows.tsv")))
            articoli.execute(
                QStringLiteral("INSERT INTO tbXDati (NUMERO, CAMPO0, CAMPO1, CAMPO2, CAMPO3, CAMPO4) "
                               "VALUES (?, ?, ?, ?, ?, ?)"),
                {numbers.value(r.value(0)), r.value(1).toDouble(), r.value(2), r.value(3), r.value(4), r.value(5)});
        articoli.commit();
    } catch (...) {
        // Brings tbArticoli back to empty. If some articles stayed, the test at the start would
        // take the archive as seeded and the next run would add nothing. The branch warehouse was
        // registered before the transaction began, and its own count keeps a rerun from adding it
        // twice.
        articoli.rollback();
        throw;
    }
}

// Rewrites the four text cells of every data sheet row from the Italian to the US number form:
// "12,5" becomes "12.50". The cells are always read as Italian numbers, so this expects them still
// in the form in which the seeding stored them.
void storeDemoDataSheetPricesUsForm(db::Session &articoli)
{
    // The whole result is read before the first update, and SQZ comes along to find each row
    // again.
    const db::QueryResult r =
        articoli.execute(QStringLiteral("SELECT SQZ, CAMPO1, CAMPO2, CAMPO3, CAMPO4 FROM tbXDati"));
    // One transaction, so that a failure can't leave some rows with commas and others with points.
    articoli.begin();
    try {
        for (int i = 0; i < r.rowCount; ++i) {
            QVariantList values;
            // Starts at 1 because column 0 is SQZ. With five cells to a row, CAMPO3 of row 2 is at
            // 13.
            for (int c = 1; c <= 4; ++c) {
                const QString cell = r.cells[i * 5 + c].toString();
                const std::optional<double> price = vb::toNumber(cell, vb::Locale::italian());
                // A cell that does not read as a number, such as a heading or a blank, goes back
                // unchanged.
                values << (price ? QVariant(vb::Format(*price, QStringLiteral("0.00"), vb::Locale::us()))
                                 : r.cells[i * 5 + c]);
            }
            // The key is appended after the four cells because the WHERE placeholder is the last
            // of the five.
            articoli.execute(
                QStringLiteral("UPDATE tbXDati SET CAMPO1 = ?, CAMPO2 = ?, CAMPO3 = ?, CAMPO4 = ? WHERE SQZ = ?"),
                values << r.cells[i * 5]);
        }
        articoli.commit();
    } catch (...) {
        articoli.rollback();
        throw;
    }
}
