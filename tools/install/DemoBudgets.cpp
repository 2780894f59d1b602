/*
 * Fills the analytic budget and contract tables of the latest year from three text files. The
 * chart of accounts and the centres are read into hashes first, and every inserted row copies its
 * description, kinds and centre number from them. Budget and contracts are checked for existing
 * rows separately, so one can be loaded while the other is left alone. Contracts must be inserted
 * before their rows, because the rows need the numbers the database gave.
 */
#include "install/DemoBudgets.h"

#include "install/DemoAnalytics.h"
#include "platform/db/Session.h"

#include <QDate>
#include <QHash>
#include <algorithm>

namespace
{

bool budgetTableEmpty(db::Session &s, const QString &table)
{
    return s.execute(QStringLiteral("SELECT COUNT(*) FROM ") + table).cells.value(0).toInt() == 0;
}

struct Account {
    QVariant description, tipoConto, tipoCosto, specifCosto;
};

// Keyed by the trimmed account code, as the codes from the files are trimmed before the lookup. If
// a code occurs twice, the later row wins.
QHash<QString, Account> accountsOf(db::Session &contab)
{
    QHash<QString, Account> accounts;
    const db::QueryResult r =
        contab.execute(QStringLiteral("SELECT CODCONTO, DESCR1, TIPOCONTO, TIPOCOSTO, SPECIFCOSTO FROM tbXPConti"));
    for (int i = 0; i < r.rowCount; ++i) {
        // The 5 is the number of columns in the SELECT above and has to change with it.
        const auto cell = [&](int c) { return r.cells[i * 5 + c]; };
        accounts.insert(cell(0).toString().trimmed(), {cell(1), cell(2), cell(3), cell(4)});
    }
    return accounts;
}

// Maps a centre's trimmed name to its number, the reverse of the column order in the SELECT,
// because the files give centres by name.
QHash<QString, QVariant> centresOf(db::Session &contab)
{
    QHash<QString, QVariant> centres;
    const db::QueryResult r = contab.execute(QStringLiteral("SELECT NUMERO, CENTRO FROM tbXCdC"));
    for (int i = 0; i < r.rowCount; ++i)
        centres.insert(r.cells[i * 2 + 1].toString().trimmed(), r.cells[i * 2]);
    return centres;
}

} // namespace

void seedDemoBudgets(db::Session &contab, const QString &folder, const QList<int> &years)
{
    if (years.isEmpty())
        return;
    // The list need not be sorted, since the largest year is searched for.
    const int year = *std::max_element(years.begin(), years.end());
    const QHash<QString, Account> accounts = accountsOf(contab);
    const QHash<QString, QVariant> centres = centresOf(contab);
    const QString yy = QStringLiteral("%1").arg(year % 100, 2, 10, QLatin1Char('0'));

    // budget rows: one a month (its last day) for each line of the file
    if (budgetTableEmpty(contab, QStringLiteral("tbXBudget"))) {
        for (const QStringList &r : readDemoRows(folder + QStringLiteral("/budget.tsv"))) {
            const QString code = r.value(0).trimmed();
            // A line on an account missing from the chart is skipped; an unknown centre is kept by
            // name, with number 0.
            if (!accounts.contains(code))
                continue;
            const Account &a = accounts[code];
            const QString centre = r.value(1).trimmed();
            for (int month = 1; month <= 12; ++month) {
                // Going to the first of the next month and one day back gives the right length for
                // any month: for February 2024, 1 March less a day, stored as "290224".
                const QDate last = QDate(year, month, 1).addMonths(1).addDays(-1);
                contab.execute(QStringLiteral("INSERT INTO tbXBudget (CODCONTO, DESCR1, TIPOCONTO, TIPOCOSTO, "
                                              "SPECIFCOSTO, CODCENTROC, CENTRO, DATACONS, PREZZ_VEND, NOTE) "
                                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                               {code, a.description, a.tipoConto, a.tipoCosto, a.specifCosto, centres.value(centre, 0),
                                centre, last.toString(QStringLiteral("ddMM")) + yy, r.value(2).toDouble(),
                                r.value(3).trimmed()});
            }
        }
    }

    // contracts, their rows linked by the file's key
    if (budgetTableEmpty(contab, QStringLiteral("tbXCont"))) {
        QHash<QString, QVariant> numbers; // file key -> NUMERO
        for (const QStringList &r : readDemoRows(folder + QStringLiteral("/contracts.tsv"))) {
            contab.execute(QStringLiteral("INSERT INTO tbXCont (DATA, CONTRATTO, PERIODO, FINEMESE, RUN) "
                                          "VALUES (?, ?, ?, ?, ?)"),
                           {r.value(1).trimmed() + yy, r.value(2).trimmed(), r.value(3).toInt(), r.value(4).toInt(),
                            r.value(5).trimmed().toInt()});
            // The number is read back as the highest in the table, which holds as long as numbers
            // grow and nobody else inserts contracts meanwhile.
            numbers.insert(r.value(0).trimmed(),
                           contab.execute(QStringLiteral("SELECT MAX(NUMERO) FROM tbXCont")).cells.value(0));
        }
        // These rows depend on the check of tbXCont: when contracts already exist, the hash of
        // file keys is not built and no row is loaded.
        for (const QStringList &r : readDemoRows(folder + QStringLiteral("/contract-rows.tsv"))) {
            const QString code = r.value(1).trimmed();
            // Rows whose contract key or account is unknown are left out, so none is stored
            // without a parent contract.
            if (!numbers.contains(r.value(0).trimmed()) || !accounts.contains(code))
                continue;
            const Account &a = accounts[code];
            const QString centre = r.value(2).trimmed();
            contab.execute(QStringLiteral("INSERT INTO tbXContt (NUMERO, CODCONTO, DESCR1, TIPOCONTO, TIPOCOSTO, "
                                          "SPECIFCOSTO, CODCENTROC, CENTRO, DATACONS, PREZZ_VEND, NOTE) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                           {numbers[r.value(0).trimmed()], code, a.description, a.tipoConto, a.tipoCosto, a.specifCosto,
                            centres.value(centre, 0), centre, r.value(3).trimmed() + yy, r.value(4).toDouble(),
                            r.value(5).trimmed()});
        }
    }
}
