/*
 * Fills the analytic centres, chart and split tables from three tab-separated files. The order
 * matters because each step reads what an earlier one stored: chart rows take the key of their
 * default centre, and split rows take a centre's key and an analytic account's description. Each
 * table is tested separately, so one that has rows is skipped while an empty one is still filled.
 */
#include "install/DemoAnalytics.h"

#include "platform/db/DbError.h"
#include "platform/db/Session.h"

#include <QFile>
#include <QHash>
#include <QStringList>

namespace
{

// The table name is joined into the text because a placeholder binds values only; callers pass
// literals.
bool analyticTableEmpty(db::Session &s, const QString &table)
{
    return s.execute(QStringLiteral("SELECT COUNT(*) FROM ") + table).cells.value(0).toInt() == 0;
}

// A cell as a number, or Null when it is empty.
QVariant number(const QStringList &row, int index)
{
    // A row shorter than `index` gives an empty string here, so a missing last cell is Null too.
    // Decimals need a point.
    const QString cell = row.value(index).trimmed();
    return cell.isEmpty() ? QVariant() : QVariant(cell.toDouble());
}

} // namespace

// The rows of a TSV file (header line skipped), each split into its tab-separated cells.
QList<QStringList> readDemoRows(const QString &file)
{
    QFile f(file);
    // A missing file stops the seeding instead of counting as an empty one.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw db::DbException(db::adErrGeneralFailure, QStringLiteral("Cannot read ") + file);
    QList<QStringList> rows;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    // Starts at 1 to pass the header; the blank piece after a final newline adds no row. Empty
    // cells are kept so that columns hold their index: "a", "" and "b" put "b" at 2.
    for (int i = 1; i < lines.size(); ++i)
        if (!lines[i].trimmed().isEmpty())
            rows << lines[i].split(u'\t');
    return rows;
}

void seedDemoAnalytics(db::Session &contab, const QString &folder)
{
    // centres: CENTRO, TIPOCENTRO, RESPCENTRO, TIPOATTIV, MQSUP, DIPEND, GRUPPO
    if (analyticTableEmpty(contab, QStringLiteral("tbXCdC"))) {
        for (const QStringList &r : readDemoRows(folder + QStringLiteral("/centres.tsv")))
            contab.execute(
                QStringLiteral("INSERT INTO tbXCdC (CENTRO, TIPOCENTRO, RESPCENTRO, TIPOATTIV, MQSUP, "
                               "DIPEND, GRUPPO) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {r.value(0), r.value(1).toInt(), r.value(2), r.value(3), number(r, 4), number(r, 5), r.value(6)});
    }
    // Read back from the table, so centres that were there before this run are found as well.
    QHash<QString, QVariant> centres; // name -> NUMERO
    const db::QueryResult c = contab.execute(QStringLiteral("SELECT NUMERO, CENTRO FROM tbXCdC"));
    // The cells lie row after row, two to a row: row 3 has NUMERO at 6 and CENTRO at 7.
    for (int i = 0; i < c.rowCount; ++i)
        centres.insert(c.cells[i * 2 + 1].toString().trimmed(), c.cells[i * 2]);
    // A name that matches no centre gives 0.
    const auto centreOf = [&](const QString &name) { return centres.value(name.trimmed(), 0); };

    // chart: CODCONTO, DESCR1, TIPOCONTO, TIPOCOSTO, SPECIFCOSTO, default centre's name
    if (analyticTableEmpty(contab, QStringLiteral("tbXPConti"))) {
        for (const QStringList &r : readDemoRows(folder + QStringLiteral("/chart.tsv")))
            contab.execute(QStringLiteral("INSERT INTO tbXPConti (CODCONTO, DESCR1, TIPOCONTO, TIPOCOSTO, "
                                          "SPECIFCOSTO, CODCENTROC, NUOVO) VALUES (?, ?, ?, ?, ?, ?, 0)"),
                           {r.value(0), r.value(1), r.value(2).toInt(), r.value(3).toInt(), r.value(4).toInt(),
                            centreOf(r.value(5))});
    }

    // splits: general account, analytic account, centre's name, percentage; only for the
    // general accounts and analytic accounts that exist
    if (analyticTableEmpty(contab, QStringLiteral("tbXPContiR"))) {
        for (const QStringList &r : readDemoRows(folder + QStringLiteral("/splits.tsv"))) {
            const db::QueryResult general =
                contab.execute(QStringLiteral("SELECT CODCONTO FROM tbPConti WHERE CODCONTO = ?"), {r.value(0)});
            const db::QueryResult analytic =
                contab.execute(QStringLiteral("SELECT DESCR1 FROM tbXPConti WHERE CODCONTO = ?"), {r.value(1)});
            if (general.rowCount == 0 || analytic.rowCount == 0)
                continue;
            contab.execute(QStringLiteral("INSERT INTO tbXPContiR (CODCONTO, CODCONTO1, DESCR1, CODCENTROC, CENTRO, "
                                          "VALPERC) VALUES (?, ?, ?, ?, ?, ?)"),
                           {r.value(0), r.value(1), analytic.cells.value(0), centreOf(r.value(2)), r.value(2).trimmed(),
                            r.value(3).toDouble()});
        }
    }
}
