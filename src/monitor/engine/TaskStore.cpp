/*
 * Reads and writes the rows of tbTasks and builds the statement that lists them. taskScopeOf
 * copies the session's globals into a TaskScope, and the list, the purge and the reset work from
 * that copy, so a global changed later does not reach a scope already made. Rows are written
 * through addTask, which resetTaskStore also calls for its own rows inside a transaction.
 * Functions that touch the store take an open connection; tasksConnectionString tells where the
 * database is.
 */
#include "monitor/engine/TaskStore.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "platform/db/Connection.h"
#include "platform/vb/Dates.h"
#include "platform/vb/Locale.h"

#include <QStringList>

// For 5 March 2024 this gives "050324" day first and "030524" month first. The text does not show
// its own order, so writer and reader must work with the same `us`.
QString TaskScope::dateText(const QDate &date) const
{
    return us ? date.toString(QStringLiteral("MMddyy")) : date.toString(QStringLiteral("ddMMyy"));
}

QString TaskScope::separatedDateText(const QDate &date) const
{
    return us ? date.toString(QStringLiteral("MM/dd/yy")) : date.toString(QStringLiteral("dd/MM/yy"));
}

std::optional<QDate> TaskScope::dateOf(const QString &text) const
{
    // The digit test is needed besides the length: "5/3/24" has six characters too, and is refused
    // here.
    const QString t = text.trimmed();
    // only the stored forms: six or eight digits
    if ((t.size() != 6 && t.size() != 8) || !std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c.isDigit(); }))
        return std::nullopt;
    // Reads in the order dateText writes: "050324" is 5 March day first, but 3 May month first.
    return vb::dateFromStoredText(t, us ? vb::Locale::us() : vb::Locale::italian());
}

TaskScope taskScopeOf(int program)
{
    TaskScope scope;
    scope.program = program;
    scope.company = companyNumberOf(GCompanyFolder().PathDitta);
    scope.user = GSession().NumUtente;
    scope.userName = GSession().Utente.trimmed();
    scope.companyName = GSession().NomeDitta.trimmed();
    scope.workingDate = GSession().DataLavoro.trimmed();
    scope.today = QDate::currentDate();
    const QString order = GLocale().FmtData.trimmed();
    // The configured date format decides; only an empty one falls back to the country code. This
    // has to be set before dateStyle, whose own fallback reads it: 1 goes with the month-first
    // form of separatedDateText, 3 with the day-first form.
    scope.us = order.isEmpty() ? GLocale().Iso == QLatin1String("US")
                               : order.startsWith(QLatin1String("mm"), Qt::CaseInsensitive);
    // the statements' conversion reads the date order of the installation's style
    scope.dateStyle = GLocale().StileDataSql > 0 ? GLocale().StileDataSql : (scope.us ? 1 : 3);
    scope.dictionary = GLocale().Dizionario;
    scope.sharedFolder = GFolders().CartellaCondivisa;
    scope.companyFolder = GCompanyFolder().PathDitta;
    return scope;
}

int companyNumberOf(const QString &companyFolder)
{
    // The closing separators go first; with one left at the end the digit search below would stop
    // at once and give 0.
    QString folder = companyFolder.trimmed();
    while (folder.endsWith(u'\\') || folder.endsWith(u'/'))
        folder.chop(1);
    // Walks back over the closing digits: "DITTA012" has 8 characters, `first` stops at 5 and
    // "012" gives 12. A name without closing digits, or a number too large for an int, gives 0.
    qsizetype first = folder.size();
    while (first > 0 && folder[first - 1].isDigit())
        --first;
    return folder.mid(first).toInt();
}

QString tasksConnectionString()
{
    // PathAltro must end with its separator, as the file name is appended directly.
    return connectionStringFor(GFolders().PathAltro + QStringLiteral("DITTE.mdf"));
}

// addTask stores this word in PRIORITY1, so a row keeps the language of the session that wrote it,
// whoever reads it later.
QString priorityWord(int priority)
{
    QString text;
    QString key2;
    int key1 = priority;
    return ElabLingArt(20, text, key2, key1);
}

void addTask(db::Connection &connection, const TaskRow &row)
{
    // Columns and values are matched by position alone: a column added here needs its value at the
    // same place in the list below.
    QStringList columns{QStringLiteral("SW"),       QStringLiteral("TIPO_0"),     QStringLiteral("TIPO"),
                        QStringLiteral("PRIORITY"), QStringLiteral("PRIORITY1"),  QStringLiteral("DITTA"),
                        QStringLiteral("RIF_UT"),   QStringLiteral("DESCRIZION"), QStringLiteral("PATHH"),
                        QStringLiteral("DATA"),     QStringLiteral("DATAEXP")};
    QVariantList values{row.program, row.templateNumber, row.kind,        row.priority, priorityWord(row.priority),
                        row.company, row.user,           row.description, row.path,     row.date,
                        row.expiry};
    // An unset optional leaves its column out of the statement, so the database default applies; a
    // set 0 is written as 0.
    if (row.blocked) {
        columns << QStringLiteral("BLOC");
        values << *row.blocked;
    }
    if (row.forcedOrder) {
        columns << QStringLiteral("FRZORD");
        values << *row.forcedOrder;
    }
    // One placeholder per column: 11 columns give ten "?, " and a closing "?", both optional
    // columns make it 13.
    connection.Execute(QStringLiteral("INSERT INTO tbTasks (") + columns.join(QStringLiteral(", ")) +
                           QStringLiteral(") VALUES (") + QStringLiteral("?, ").repeated(columns.size() - 1) +
                           QStringLiteral("?)"),
                       values);
}

// `condition` is pasted in front of " AND DESCRIZION = ?", so it must be fixed text of the
// program, and an OR inside it needs its own parentheses or the description would bind to its last
// part only. The description is bound last because its "?" comes last.
short Chk_Task(db::Connection &connection, const QString &condition, const QVariantList &params,
               const QString &description, short deleteFlag)
{
    try {
        const db::RecordsetPtr found =
            connection.OpenRecordset(QStringLiteral("SELECT SQZ FROM tbTasks WHERE ") + condition +
                                         QStringLiteral(" AND DESCRIZION = ? ORDER BY SQZ"),
                                     QVariantList(params) << description.trimmed());
        if (found->Eof())
            return 0;
        // Only the row with the lowest SQZ goes; further rows with the same description stay.
        // READPAST skips a row locked by another connection instead of waiting for it.
        if (deleteFlag != 0)
            connection.Execute(QStringLiteral("DELETE FROM tbTasks WITH (READPAST) WHERE SQZ = ?"),
                               {found->value(QStringLiteral("SQZ"))});
        return -1;
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e),
                  QStringLiteral("(AI) Chk_Task()") + crlf + crlf + u'[' + description.trimmed() + u']');
        return -1;
    }
}

TaskStatement taskListStatement(const TaskScope &scope, int priorityFilter)
{
    TaskStatement s;
    s.sql = QStringLiteral("SELECT * FROM tbTasks WHERE (SW = 0 OR SW = ?) AND TIPO_0 = 0 AND ONOFF = 1"
                           " AND (DITTA = 0 OR DITTA = ?)");
    // The values follow the order of the "?" in the text, so every condition added below must
    // append its value in the same step.
    s.params = {scope.program, scope.company};
    if (!scope.admin()) {
        s.sql += QStringLiteral(" AND (RIF_UT = 0 OR RIF_UT = ?)");
        s.params << scope.user;
    }
    // Any number outside 0 to 2, the default -1 included, means no filter on priority.
    if (priorityFilter >= 0 && priorityFilter <= 2) {
        s.sql += QStringLiteral(" AND PRIORITY = ?");
        s.params << priorityFilter;
    }
    // The first CASE is null for tips, and SQL Server sorts nulls last in descending order. Kinds
    // 3, 6 and 10 of equal forced order and priority come out as 10, 3, 6; a plain TIPO DESC would
    // put the tip before the link.
    s.sql += QStringLiteral(" ORDER BY FRZORD DESC, PRIORITY DESC, CASE WHEN TIPO <> 6 THEN TIPO END DESC,"
                            " CASE WHEN TIPO = 6 THEN TIPO END ASC, SQZ");
    return s;
}

void deleteTips(db::Connection &connection, int program)
{
    // TIPO_0 = 0 keeps the templates, which carry their number there.
    if (program == ProgramMain)
        connection.Execute(QStringLiteral("DELETE FROM tbTasks WITH (READPAST) WHERE TIPO_0 = 0 AND TIPO = 6"));
    else
        connection.Execute(
            QStringLiteral("DELETE FROM tbTasks WITH (READPAST) WHERE TIPO_0 = 0 AND TIPO = 6 AND SW = ?"), {program});
}

void purgeUserTasks(db::Connection &connection, const TaskScope &scope)
{
    // The exact match on company and user also spares rows addressed to everyone, which hold 0 in
    // those columns.
    if (scope.admin())
        connection.Execute(QStringLiteral("DELETE FROM tbTasks WITH (READPAST)"));
    else
        connection.Execute(QStringLiteral("DELETE FROM tbTasks WITH (READPAST) WHERE BLOC = 0 AND DITTA = ? AND "
                                          "RIF_UT = ?"),
                           {scope.company, scope.user});
}

void resetTaskStore(db::Connection &connection, const TaskScope &scope, const ResetAddresses &addresses)
{
    const QString today = scope.dateText(scope.today);
    const QString tomorrow = scope.dateText(scope.today.addDays(1));
    const TaskRow rows[] = {
        {.program = ProgramEvery,
         .kind = KindGreeting,
         .priority = 1,
         .description = QStringLiteral("Benvenuto!"),
         .path = addresses.guide,
         .date = today,
         .expiry = tomorrow},
        {.program = ProgramEvery,
         .kind = KindLink,
         .priority = 0,
         .description = QStringLiteral("Sito @/Zavro"),
         .path = addresses.site,
         .date = today,
         .expiry = today,
         .blocked = 1},
        {.program = ProgramEvery,
         .kind = KindLink,
         .priority = 0,
         .description = QStringLiteral("Assistenza tecnica"),
         .path = addresses.support,
         .date = today,
         .expiry = today,
         .blocked = 1},
    };
    // Begun outside the try, so a transaction that could not start is not rolled back. The rows
    // are prepared beforehand; company and user stay 0 in them, which addresses them to every
    // company and user.
    connection.BeginEngineTrans();
    try {
        connection.Execute(QStringLiteral("DELETE FROM tbTasks WITH (READPAST)"));
        for (const TaskRow &row : rows)
            addTask(connection, row);
        connection.CommitTrans();
    } catch (...) {
        // Brings back the deleted rows as well as undoing the inserts, then hands the same
        // exception to the caller.
        connection.RollbackTrans();
        throw;
    }
}
