/*
 * Carries out work on whole tables and records of a database: filling the session's list of years
 * from table names, listing parameter columns, copying a record field by field, and creating,
 * finding or dropping tables, with a few yes/no checks beside them. Database work runs inside
 * atRoutineBoundary, which is given the text that names the failing step and, in some routines,
 * the value to return on failure. CreaTBAdo and CancTBAdo work on pooled sessions obtained through
 * sessionOf, while the others use connections or recordsets directly. Results are 0 or -1, but
 * their sense changes: -1 is success in CP_SQL and failure in CopiaRecord.
 */
#include "core/DatabaseServices.h"

#include "core/WindowRequests.h"

#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalInstallation.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/MaintenanceServices.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/TableCatalogue.h"
#include "platform/db/CatalogueAdmin.h"
#include "platform/db/HostPaths.h"
#include "platform/db/Session.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Dates.h"
#include "platform/vb/VbError.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

namespace
{

// Accepts a letter or underscore followed by letters, digits or underscores, so "tbArt_24" passes
// while "24tb", "a.b" and an empty name do not.
bool validTableName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

// A session on a connection's connection string, with the command time-out of the
// installation.
std::shared_ptr<db::Session> sessionOf(const ConnectionPtr &connection)
{
    // Only the connection string is needed here, so the connection's state is not looked at; a
    // null connection or an empty string is raised as the closed-object error, which the caller's
    // routine boundary receives.
    if (!connection || connection->ConnectionString.isEmpty())
        throw db::DbException(db::adErrObjectClosed,
                              QStringLiteral("Operation is not allowed when the object is closed."));
    auto session = db::pooledSession(connection->ConnectionString);
    // Set on every call, because a pooled session may have served other work before.
    session->setCommandTimeout(GInstallation().TimeoutCmd);
    return session;
}

// Decides which columns CopiaRecord blanks with an empty string; a type number outside this list
// falls through to its date, boolean or zero branch.
bool isTextType(int type)
{
    return type == 129 || type == 200 || type == 201 || type == 202 || type == 203;
}

} // namespace

// Fills the session's list of years from the tables that satisfy `condition`, reading the year
// from the last two characters of each name. Names come in descending order, so the first slot
// belongs to the highest name. `condition` becomes part of the statement text, and its values
// travel in `params`.
void ELabAnnTbs(const QString &databaseName, const QString &condition, const QVariantList &params)
{
    // Cleared before anything can fail, so that a failed connection or query leaves blank years
    // and not those of an earlier call.
    for (QString &year : GSession().ElencoAnniTb)
        year.clear();
    atRoutineBoundary(QStringLiteral("Sect. ELabAnnTbs()"), [&] {
        QString name = u'*' + databaseName;
        ConnectionPtr command;
        if (ConnettiDBs(name, GCompanyFolder().PathDitta + databaseName, command, 0) != 0 || !command)
            return;
        const db::QueryResult r = command->session()->execute(QStringLiteral("SELECT Name FROM Sys.Tables WHERE ") +
                                                                  condition + QStringLiteral(" ORDER BY NAME DESC"),
                                                              params);
        const vb::Locale &locale = vb::Locale::forIso(GLocale().Iso);
        // day and month of the working date; a 29 February becomes the 28th, so that a
        // year without it still gives a date
        QString dayMonth = GSession().DataLavoro.left(4);
        if (dayMonth == QLatin1String("2902") && !locale.monthFirst)
            dayMonth = QStringLiteral("2802");
        else if (dayMonth == QLatin1String("0229") && locale.monthFirst)
            dayMonth = QStringLiteral("0228");
        // The query returns one column, so the cell index is also the row index. Tables beyond the
        // size of the list are ignored, and slots without a table stay blank.
        for (int i = 0; i < r.rowCount && i < int(GSession().ElencoAnniTb.size()); ++i) {
            const QString table = r.cells[size_t(i)].toString().trimmed();
            // With a working date starting "1503" and a table name ending in "23", the digits are
            // "150323" and the text "15-03-23"; CDate then supplies the full year.
            const QString digits = dayMonth + table.right(2);
            const QString text = digits.left(2) + u'-' + digits.mid(2, 2) + u'-' + digits.mid(4, 2);
            GSession().ElencoAnniTb[size_t(i)] = QString::number(vb::CDate(text, locale).year());
        }
    });
}

// Appends to `fieldList` the columns of `table` whose names start with one of four prefixes, each
// preceded by ", ", so the caller's list should already hold its first item. Returns -1 when the
// table could be opened and 0 otherwise, even if no column matched.
int CP_SQL(const QString &databaseName, const QString &table, QString &fieldList)
{
    ConnectionPtr connection;
    db::RecordsetPtr rs;
    QString file = GCompanyFolder().PathDitta + databaseName + QStringLiteral(".mdf");
    int result = 0;
    atRoutineBoundary(QStringLiteral("Sect. CP_SQL()"), [&] {
        // TOP(0) brings no rows: only the column descriptions are wanted.
        if (ApriDBAdo(nullptr, nullptr, file, QStringLiteral("SELECT TOP(0) * FROM ") + table, connection, rs) == 0) {
            result = -1;
            QString lists[4];
            const QString prefixes[4] = {QStringLiteral("PARNM"), QStringLiteral("PARTX"), QStringLiteral("PARDT"),
                                         QStringLiteral("PARBL")};
            for (const db::ColumnInfo &column : rs->columns())
                for (int k = 0; k < 4; ++k)
                    if (column.name.startsWith(prefixes[k], Qt::CaseInsensitive))
                        lists[k] += QStringLiteral(", ") + column.name;
            // The columns are grouped by prefix, in the order of `prefixes`, and keep the table's
            // own order only within each group.
            fieldList += lists[0] + lists[1] + lists[2] + lists[3];
        }
    });
    // Placed after the boundary so that the connection is also closed when reading the columns
    // failed.
    if (connection && connection->State() == db::adStateOpen)
        connection->Close();
    return result;
}

// Copies the current record of `source` into `target`, matching fields by name. Modes 1 and 3
// write over the target's current record, 2 and 4 add a new one, and 5 blanks the current record,
// using `source` just for its field names. `mode` comes back to the caller reduced to 1 or 2.
// `keyFields` holds one or two names joined by "+". Returns 0 when done and -1 on failure.
int CopiaRecord(short &mode, const db::RecordsetPtr &target, const db::RecordsetPtr &source, const QString &keyFields,
                long number)
{
    const QStringList keys = keyFields.split(u'+');
    const QString firstKey = keys.value(0).trimmed();
    const QString secondKey = keys.value(1).trimmed();
    // Must be read before `mode` is reduced, since 5 becomes 1 just below.
    const bool blank = mode == 5;
    if (mode == 3 || mode == 5)
        mode = 1;
    else if (mode == 4)
        mode = 2;
    const auto sameName = [](const QString &a, const QString &b) {
        // An absent second key is an empty string, which must not count as a match.
        return !b.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
    };

    // The boundary gets a function and not a fixed text, so an error is reported with the step and
    // field reached at that moment.
    QString step = QStringLiteral("Sect. (S09-CopiaRecord) Edit record ...");
    return atRoutineBoundary(
        [&] { return step; }, -1,
        [&] {
            if (mode == 2)
                target->AddNew();
            db::Fields sourceFields = source->fields();
            db::Fields targetFields = target->fields();
            for (int i = 0; i < sourceFields.Count(); ++i) {
                const db::Field field = sourceFields.Item(i);
                const QString name = field.Name();
                QString keyShown;
                // The key value is only there to identify the record in an error text; it is read
                // only when the source stands on a record, because a blanking call can work with
                // an empty source.
                if (!firstKey.isEmpty() && !source->Eof() && !source->Bof() && sourceFields.indexOf(firstKey) >= 0)
                    keyShown = QStringLiteral(" / ") + sourceFields.Item(firstKey).Value().toString();
                step =
                    QStringLiteral("Sect. (S09-CopiaRecord) Field name [") + name + keyShown + QStringLiteral("] ...");

                const int targetIndex = targetFields.indexOf(name);
                if (targetIndex < 0)
                    continue; // a field the target lacks is passed over
                db::Field targetField = targetFields.Item(targetIndex);
                const bool isFirstKey = sameName(name, firstKey);
                const bool sourceIdentity = field.Properties(QStringLiteral("ISAUTOINCREMENT")).toBool();
                const bool targetIdentity = targetField.Properties(QStringLiteral("ISAUTOINCREMENT")).toBool();
                // An identity column of the target is passed over even when it is a key, because
                // the server assigns its value. An identity column of the source is passed over
                // too, unless it is the first key, which may still receive `number` below.
                if (name.compare(QLatin1String("SSMA_TimeStamp"), Qt::CaseInsensitive) == 0 || targetIdentity ||
                    (sourceIdentity && !isFirstKey))
                    continue;
                const bool isKey = isFirstKey || sameName(name, secondKey) ||
                                   name.compare(QLatin1String("tbArt.NUMERO"), Qt::CaseInsensitive) == 0 ||
                                   name.compare(QLatin1String("tbArticoli.NUMERO"), Qt::CaseInsensitive) == 0;
                if (isKey) {
                    // Keys are never copied from the source. Both keys receive the same `number`,
                    // and with zero or less they keep what the target already holds.
                    if (number > 0)
                        targetField.setValue(qlonglong(number));
                    continue;
                }
                if (!blank) {
                    targetField.setValue(field.Value());
                    continue;
                }
                const int type = targetField.Type();
                if (isTextType(type))
                    targetField.setValue(QString());
                else if (type == db::adDBTimeStamp) // the runtime's date 0
                    targetField.setValue(QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
                else if (type == db::adBoolean)
                    targetField.setValue(false);
                else
                    targetField.setValue(0);
                // These two columns start from 1 when blanked, so this must follow the general
                // assignment of 0 above.
                if (name.compare(QLatin1String("VALUTA"), Qt::CaseInsensitive) == 0 ||
                    name.compare(QLatin1String("UNITA_MIS2"), Qt::CaseInsensitive) == 0)
                    targetField.setValue(1);
            }
            step = QStringLiteral("Sect. (S09-CopiaRecord) Update record ...");
            if (mode == 1 || mode == 2) {
                // the write goes through the lock routines' connection, so that a record another
                // user holds is reported as the lock routines report it (messages 87 and 136)
                ConnectionPtr connection;
                // Taken before the update, so that it is at hand if a lock conflict has to be
                // reported.
                if (!target->Source().isEmpty())
                    connection = target->ActiveConnection();
                try {
                    target->Update();
                } catch (const db::DbException &e) {
                    // Errors other than a lock conflict, or a conflict with no connection to
                    // report it through, go on to the routine boundary.
                    if (!connection || e.error().nativeError != db::nativeLockConflict)
                        throw;
                    // Drops the pending changes before the report, so the recordset is not left in
                    // the middle of an edit.
                    target->CancelUpdate();
                    short lockFlag = 0;
                    QString section = QStringLiteral("CopiaRecord()");
                    ElencoBlocchiDB(connection.get(), e.number(), lockFlag, section, e.error().description);
                    return -1;
                }
            }
            return 0;
        });
}

// Creates `targetTable` on the target connection from the definition of `sourceTable`; no rows are
// copied here. The two connections may belong to different catalogues, as each gets its own
// session.
void CreaTBAdo(const ConnectionPtr &sourceConnection, const QString &sourceTable, const ConnectionPtr &targetConnection,
               const QString &targetTable)
{
    QString step = QStringLiteral("Connecting Recordset(s) ...");
    atRoutineBoundary(
        [&] {
            return QStringLiteral("Sect. CreaTBAdo() ") + step + crlf + QStringLiteral("[Origin TB:") + sourceTable +
                   QStringLiteral(" Target TB:") + targetTable + u']';
        },
        [&] {
            auto sourceSession = sessionOf(sourceConnection);
            auto targetSession = sessionOf(targetConnection);
            step = QStringLiteral("Pre-Query ...");
            // A table name cannot be bound to a "?" placeholder, so its form is checked before it
            // enters the definition.
            if (!validTableName(targetTable))
                throw db::DbException(db::adErrStatement, QStringLiteral("Invalid table name '%1'.").arg(targetTable));
            step = QStringLiteral("Processing Query ...");
            const QString definition = tableDefinitionCopy(*sourceSession, sourceTable, targetTable);
            step = QStringLiteral("Processing ...");
            // A false result is taken to mean that the table exists, and is raised so that it
            // reaches the boundary like any other error.
            if (!db::createFromDefinition(*targetSession, definition))
                throw db::DbException(
                    db::adErrStatement,
                    QStringLiteral("There is already an object named '%1' in the database.").arg(targetTable));
            // Reached only once the table has been created, so that table information held from
            // before is not used for it.
            db::forgetTableInfo();
        });
}

// Mode 0 drops the table named `table`, mode 10 also drops those whose names begin with it, and
// mode 1 only looks for it. Letter case is ignored. For "TMP", mode 0 drops "TMP" alone, while
// mode 10 drops "TMP01" as well. In mode 1, -1 means found; in the dropping modes 0 means done,
// including when nothing matched.
int CancTBAdo(const ConnectionPtr &connection, const QString &table, int mode)
{
    // In the dropping modes -1 reports a failure, but in mode 1 it would read as "table found", so
    // there a failure gives 0.
    const int failed = mode == 0 || mode == 10 ? -1 : 0;
    return atRoutineBoundary(QStringLiteral("Sect. CancTBAdo() - ") + table, failed, [&] {
        auto session = sessionOf(connection);
        for (const CatalogueTable &t : catalogueTables(*session)) {
            const bool match = t.name.compare(table, Qt::CaseInsensitive) == 0 ||
                               (mode == 10 && t.name.startsWith(table, Qt::CaseInsensitive));
            if (!match)
                continue;
            if (mode == 1)
                return -1;
            if (mode == 0 || mode == 10)
                dropCatalogueTable(*session, t.engineName);
            // Mode 0 is finished after one exact match, while mode 10 must go through the whole
            // list.
            if (mode == 0)
                break;
        }
        return 0;
    });
}

// Returns 0 when the user may go on and -1 when not. Mode 1 judges by user name alone and ignores
// `connection`; other modes accept a service user or the server computer itself, and mode 3 does
// so without showing the refusal.
int VerifPcUt(int mode, const ConnectionPtr &connection)
{
    QString detail;
    if (mode == 1) {
        const QString user = GSession().Utente.trimmed();
        if (user == QLatin1String("ADMIN") || user == QLatin1String("SERVICE"))
            return 0;
    } else {
        if (GSession().UtenteService)
            return 0;
        bool serverComputer = false;
        // The boundary gives false when the check raised an error; -1 is then returned at once,
        // without the refusal box below. The connection must be open, although the computer name
        // is read locally.
        if (!atRoutineBoundary(QString(), [&] {
                // the workstation name this client reports, against the installation's server computer
                if (!connection || connection->State() != db::adStateOpen)
                    throw db::DbException(db::adErrObjectClosed,
                                          QStringLiteral("Operation is not allowed when the object is closed."));
                const QString host = QSysInfo::machineHostName();
                if (host.isEmpty())
                    throw db::DbException(db::adErrGeneralFailure,
                                          QStringLiteral("The workstation name cannot be read."));
                if (host.toUpper() == GInstallation().ServerPC.trimmed().toUpper()) {
                    serverComputer = true;
                    return;
                }
                // Shows both names in the refusal, for example " PC7/SRV1"; in mode 1 it stays
                // empty.
                detail = u' ' + host + u'/' + GInstallation().ServerPC;
            }))
            return -1;
        if (serverComputer)
            return 0;
    }
    if (mode != 3) {
        const bool italian = GLocale().Iso.isEmpty() || GLocale().Iso == QLatin1String("IT");
        ui::MsgBox((italian ? QStringLiteral("L'utente non ha privilegi! [VerifPcUt()")
                            : QStringLiteral("The user has no privileges! [VerifPcUt()")) +
                       detail + u']',
                   ui::vbInformation, zavroTitle);
    }
    return -1;
}

// Passes the request to the routine registered under this name, which may change both strings;
// with none registered the answer is 0 and the strings are untouched.
int VerifUDF(QWidget *control, QString &folder, QString &fileName)
{
    if (const auto part = windowRequest<int(QWidget *, QString &, QString &)>(QStringLiteral("VerifUDF")))
        return part(control, folder, fileName);
    return 0;
}

// Returns -1 for a folder and 0 for a file or a missing path; only the missing path is also
// reported, as error 53.
int VerifDiRR(const QString &path)
{
    const QFileInfo info(db::hostPath(path));
    if (!info.exists()) {
        MsgErrore(PendingError{53, zavroTitle, QStringLiteral("File not found")}, QStringLiteral("Sect. VerifDiRR()"));
        return 0;
    }
    return info.isDir() ? -1 : 0;
}
