/*
 * Redirects each table of a report to the company's database and, where the tables list has a
 * matching entry, to another table or year. For every table the list is read again from its start
 * until an entry fits or ends the search. The list itself is changed on the way: a move entry that
 * has been used loses its "-<database>+" head, so later tables meet it as an ordinary entry.
 */
#include "printing/ReportTablePointing.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalInstallation.h"
#include "platform/db/HostPaths.h"
#include "platform/db/Session.h"
#include "platform/reportdefs/ReportError.h"

#include <QRegularExpression>

namespace
{

bool endsInTwoDigits(const QString &s)
{
    return s.size() >= 2 && s[s.size() - 1].isDigit() && s[s.size() - 2].isDigit();
}

// Whether the company database of that catalogue name holds the table (a plain name only).
bool tableExists(const QString &catalogue, const QString &table)
{
    // Any name that is not plain counts as missing, so pointReportTables refuses it with its
    // report error.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plainName.match(table).hasMatch() || !plainName.match(catalogue).hasMatch())
        return false;
    const QString file = db::catalogueFile(catalogue, GCompanyFolder().PathDitta + QStringLiteral("CONTAB.mdf"));
    std::shared_ptr<db::Session> session;
    try {
        session = db::pooledSession(connectionStringFor(file));
    } catch (const std::exception &) {
        // a database that cannot be opened is told when the report reads it
        return true;
    }
    return !session->columnDeclarations(table).isEmpty();
}

bool isTwoDigitYear(const QString &s)
{
    return s.size() == 2 && s[0].isDigit() && s[1].isDigit();
}

} // namespace

bool pointReportTables(report::Report &report, ReportList30 &tables, QString &step)
{
    // Both variables outlive a single table, so a year read for one table still holds for the next
    // until another year entry replaces it.
    QString year;
    bool lastWasMove = false;
    for (report::ReportTable &t : report.tables()) {
        t.properties.insert(QStringLiteral("Data Source"), GInstallation().SqlServer);
        QString catalogue = t.catalogue;
        // NomeDbDitta changes its argument in place, hence the working copy.
        NomeDbDitta(catalogue, GCompanyFolder().PathDitta);
        if (catalogue != t.catalogue)
            t.catalogue = catalogue;
        if (!GInstallation().Provider.isEmpty() && GInstallation().Provider != QLatin1String("SQLNCLI10.1"))
            t.properties.insert(QStringLiteral("Provider"), GInstallation().Provider);
        // The report's rows are read over the program's own connection: no login is written
        // into the report.
        step = QStringLiteral("3.2 DB(s) Table location\n[") + t.catalogue + QStringLiteral(" - ") +
               (t.name == t.location ? t.location : t.name + u'/' + t.location) + u']';
        QString newLocation;
        for (int k = 0; k < int(tables.size()); ++k) {
            QString entry = tables[size_t(k)];
            if (entry.isEmpty()) {
                // An empty entry ends the list, except that the first may be empty when the second
                // is filled.
                if (k == 0 && !tables[1].isEmpty())
                    continue;
                break;
            }
            // A year entry applies to the entries after it, up to the next year entry.
            if (isTwoDigitYear(entry)) {
                year = entry;
                continue;
            }
            bool move = false;
            if (entry.startsWith(u'-')) {
                // A move entry that does not mention this table's database ends the search for
                // this table, so the entries behind it are not reached.
                if (!entry.contains(u'+') || !entry.contains(t.catalogue, Qt::CaseInsensitive))
                    break;
                // "-CONTABPN+ARCH+tbA+tbB" becomes "ARCH+tbA+tbB": database ARCH, report table
                // tbA, new table tbB.
                entry = entry.mid(entry.indexOf(u'+') + 1);
                tables[size_t(k)] = entry;
                move = true;
            }
            lastWasMove = move;
            const qsizetype first = entry.indexOf(u'+');
            if (first < 0)
                continue;
            QString database = entry.left(first);
            NomeDbDitta(database, GCompanyFolder().PathDitta);
            if (!move && database.compare(t.catalogue, Qt::CaseInsensitive) != 0)
                continue;
            // A move changes the database even when the table name below does not match.
            if (move)
                t.catalogue = database;
            step = QStringLiteral("3.3 DB(s) Initial catalog [") + t.catalogue + u']';
            QString name = t.name;
            QString location = t.location;
            // The year digits are cut before comparing. With the list "24",
            // "CONTABPN+tbTesor+tbTesor", a report table tbTesor23 is compared as tbTesor and
            // becomes tbTesor24.
            if (location != name && endsInTwoDigits(location))
                location.chop(2);
            if (endsInTwoDigits(name))
                name.chop(2);
            const QString rest = entry.mid(first + 1);
            const qsizetype second = rest.indexOf(u'+');
            if (second < 0)
                break;
            const QString reportTable = rest.left(second);
            if (reportTable == name || reportTable == location) {
                newLocation = rest.mid(second + 1) + year;
                break;
            }
        }
        step = QStringLiteral("3.4 DB(s) Table [") + newLocation + u']';
        // With no entry found, the table keeps the location it had.
        if (!newLocation.isEmpty() && newLocation.startsWith(QLatin1String("TB"), Qt::CaseInsensitive)) {
            // a table the list names is taken only when its database has it
            if (!tableExists(t.catalogue, newLocation))
                throw report::ReportError(
                    QStringLiteral("The table '%1' of '%2' does not exist").arg(newLocation, t.catalogue));
            t.location = newLocation;
        }
    }
    return lastWasMove;
}
