/*
 * Adds analytic demonstration entries in two ways. One function posts two bank charges through the
 * GestPNota engine, the other writes movement headers and lines straight into the year's tables
 * and then assigns an account to the first job's lines. The second takes its amounts from
 * movements.tsv and completes them from the chart of accounts and the cost centres, and it stops
 * if its lines are already there.
 */
#include "install/DemoAnalyticMovements.h"

#include "accounting/engine/GestPNota.h"
#include "install/DemoAnalytics.h"
#include "install/DemoPosting.h"
#include "platform/db/Session.h"

#include <QDate>
#include <QHash>
#include <QVariant>
#include <algorithm>

void seedDemoAnalyticMovements(const QString &dataSource, const QString &dataDrive, int year)
{
    if (year <= 0)
        return;
    // Created before the loop so that it covers both postings; it also supplies the year suffix
    // they are given.
    const DemoPostingScope scope(dataSource, dataDrive, year);
    const QString y4 = QString::number(year);
    GestPNotaOptions options;
    options.showWindows = false;

    struct Posting {
        short causal; // a bank causal whose analytic causal is "ONERI BANCARI"
        QString date;
        double total;
    };
    // Dates are day, month and four-digit year: "3101" with 2026 gives "31012026".
    const Posting postings[] = {
        {14, QStringLiteral("3101") + y4, 48.50},  // SPESE BANCARIE: 951002 on 410001
        {16, QStringLiteral("3103") + y4, 312.40}, // INTERESSI PASSIVI BANCARI: 951001 on 410001
    };
    for (const Posting &p : postings) {
        short causal = p.causal;
        double total = p.total;
        // -1: a bank entry handed to the analytic and treasury engines
        GestPNota(0, -1, p.date, p.date, causal, 0, 0, total, 0, QString(), QString(), false, nullptr, scope.yy,
                  options);
    }
}

namespace
{

// The note of the demonstration lines, by which an upgrade finds them.
const QString demoYearNote = QStringLiteral("ANALISI DEMO");

// Values stay QVariant so that a NULL in the chart is passed on as NULL to the lines written from
// it.
struct ChartAccount {
    QVariant description, kind, costType, costClass;
};

} // namespace

void seedDemoAnalyticYear(db::Session &contabpn, db::Session &contab, db::Session &commesse, const QString &folder,
                          const QList<int> &years)
{
    if (years.isEmpty())
        return;
    // Only the latest year is filled: 2024 and 2026 give suffix "26", hence tbMov26 and tbMovv26.
    const int year = *std::max_element(years.begin(), years.end());
    const QString yy = QStringLiteral("%1").arg(year % 100, 2, 10, QLatin1Char('0'));
    const QString mov = QStringLiteral("tbMov") + yy;
    const QString movv = QStringLiteral("tbMovv") + yy;
    // One line with the note is enough to skip everything below, the job update included, so the
    // lines inserted here must keep carrying it.
    if (contabpn
            .execute(QStringLiteral("SELECT COUNT(*) FROM ") + movv + QStringLiteral(" WHERE NOTE = ?"), {demoYearNote})
            .cells.value(0)
            .toInt() > 0)
        return;

    QHash<QString, ChartAccount> chart;
    const db::QueryResult c =
        contab.execute(QStringLiteral("SELECT CODCONTO, DESCR1, TIPOCONTO, TIPOCOSTO, SPECIFCOSTO FROM tbXPConti"));
    // Cells are one flat list with five columns per row, so the code of the third row is
    // cells[10]. A column added to the query changes every index here.
    for (int i = 0; i < c.rowCount; ++i)
        chart.insert(c.cells[i * 5].toString().trimmed(),
                     {c.cells[i * 5 + 1], c.cells[i * 5 + 2], c.cells[i * 5 + 3], c.cells[i * 5 + 4]});
    QHash<QString, QVariant> centres;
    const db::QueryResult n = contab.execute(QStringLiteral("SELECT NUMERO, CENTRO FROM tbXCdC"));
    for (int i = 0; i < n.rowCount; ++i)
        centres.insert(n.cells[i * 2 + 1].toString().trimmed(), n.cells[i * 2]);
    const QList<QStringList> rows = readDemoRows(folder + QStringLiteral("/movements.tsv"));

    // analytic causals 7 "RICAVI DIVERSI" (E) and 8 "COSTI GENERALI" (U)
    struct Causal {
        int number;
        QString name;
        QString kind;
        // The TIPOCONTO an account must have for its rows to go under this causal, so a row of the
        // file never lands under both.
        int accountKind;
    };
    const Causal causals[] = {{8, QStringLiteral("COSTI GENERALI"), QStringLiteral("U"), 1},
                              {7, QStringLiteral("RICAVI DIVERSI"), QStringLiteral("E"), 2}};
    for (const Causal &k : causals) {
        // The header goes in first because its lines need its number; its total is known only
        // after them and is set by the update at the end.
        contabpn.execute(QStringLiteral("INSERT INTO ") + mov +
                             QStringLiteral(" (DATA, NUMCAUS, CAUSALE, TIPOCAUS, DAANALIT) VALUES (?, ?, ?, ?, 1)"),
                         {QDate(year, 1, 15).toString(QStringLiteral("ddMMyy")), k.number, k.name, k.kind});
        const QVariant number = contabpn.execute(QStringLiteral("SELECT MAX(NUMERO) FROM ") + mov).cells.value(0);
        double total = 0;
        // Every matching row is repeated on the 15th of each month with the same amount: 100 in
        // the file becomes twelve lines and adds 1200 to the total.
        for (int month = 1; month <= 12; ++month) {
            const QString date = QDate(year, month, 15).toString(QStringLiteral("ddMMyy"));
            for (const QStringList &r : rows) {
                const QString code = r.value(0).trimmed();
                if (!chart.contains(code) || chart[code].kind.toInt() != k.accountKind)
                    continue;
                const ChartAccount &a = chart[code];
                const QString centre = r.value(1).trimmed();
                // Text that is not a number gives 0, and the line is still written.
                const double amount = r.value(2).toDouble();
                // A centre missing from tbXCdC gets number 0 but keeps its name on the line.
                contabpn.execute(QStringLiteral("INSERT INTO ") + movv +
                                     QStringLiteral(" (NUMERO, CODCONTO, DESCR1, TIPOCONTO, TIPOCOSTO, SPECIFCOSTO, "
                                                    "DATACONS, CODCENTROC, CENTRO, PREZZ_VEND, NOTE) VALUES (?, ?, ?, "
                                                    "?, ?, ?, ?, ?, ?, ?, ?)"),
                                 {number, code, a.description, a.kind, a.costType, a.costClass, date,
                                  centres.value(centre, 0), centre, amount, demoYearNote});
                total += amount;
            }
        }
        contabpn.execute(QStringLiteral("UPDATE ") + mov + QStringLiteral(" SET TOTXXX = ? WHERE NUMERO = ?"),
                         {total, number});
    }

    // the first job's dated lines: sales of products of the commercial centre
    const QString lines = QStringLiteral("tbComm") + yy;
    const QVariant firstJob = commesse.execute(QStringLiteral("SELECT MIN(NUMERO_DOC) FROM tbCom") + yy).cells.value(0);
    // MIN over an empty table gives NULL, so without jobs there is nothing to update. The account
    // is checked before the lookup below, since operator[] would add an empty entry for a missing
    // code.
    if (firstJob.isNull() || !chart.contains(QStringLiteral("301001")))
        return;
    const ChartAccount &sales = chart[QStringLiteral("301001")];
    // Only dated lines without an account are changed, so accounts already assigned stay as they
    // are.
    commesse.execute(
        QStringLiteral("UPDATE ") + lines +
            QStringLiteral(" SET CODCONTO = '301001', TIPOCONTO = ?, TIPOCOSTO = ?, SPECIFCOSTO = ?, "
                           "CODCENTROC = ? WHERE NUMERO_DOC = ? AND DATACONS IS NOT NULL AND CODCONTO IS "
                           "NULL"),
        {sales.kind, sales.costType, sales.costClass, centres.value(QStringLiteral("COMMERCIALE"), 0), firstJob});
}
