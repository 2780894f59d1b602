#pragma once
// The task store: every entry of the task monitor is a row of `tbTasks` in the shared
// database DITTE, for one program of the family (SW), one company (DITTA, 0 every company)
// and one user (RIF_UT, 0 every user). Here: the codes of the rows, who and where the
// monitor works for, the look-up that keeps automatic rows from repeating (Chk_Task), the
// writing of a row, the monitor's list statement, and the two purges a person asks for: a
// user's own rows (Azzera) and the administrator's reset of the whole store (AI_Reset).
//
// Every value that comes from a user, a file or another table is bound, never pasted into
// a statement: a description with an apostrophe is written and found as it stands.

#include <QDate>
#include <QString>
#include <QVariantList>
#include <optional>

namespace db
{
class Connection;
}

// Program codes of the family (SW).
enum TaskProgram : int {
    ProgramEvery = 0, // every program
    ProgramMain = 1,  // the family's main program
    ProgramVQ = 2,
    ProgramERP = 3,
    ProgramXJ = 4, // this program
    ProgramKQ = 5,
};

// Kinds of rows (TIPO).
enum TaskKind : int {
    KindPlainNotice = 0,
    KindNotice = 1,
    KindLink = 2,
    KindAlarm = 3,
    KindUrgentNotice = 4,
    KindMessage = 5,
    KindTip = 6,
    KindStatus = 10,
    KindGreeting = 11,
    KindFriday = 12,
    KindNewVersion = 13,
};

// Who and where the monitor works for, and the dates it works with. `today` is the system
// date (the expiries the store writes count from it); `workingDate` the user's working date.
struct TaskScope {
    int program = ProgramXJ; // SW_SW
    int company = 0;         // the company number (DITTA)
    int user = 0;            // NumUtente (RIF_UT)
    QString userName;        // the trimmed user name
    QString companyName;     // the trimmed name of the company chosen at login
    QString workingDate;     // DataLavoro, six digits in the date order
    QDate today;
    bool us = false;       // dates month first ("US")
    int dateStyle = 3;     // the style of the statements' date conversion
    QString dictionary;    // the user's dictionary ("Default", "English", "Spanish" …)
    QString sharedFolder;  // CartellaCondivisa, with its trailing "\"
    QString companyFolder; // PathDitta

    bool admin() const { return userName == QLatin1String("ADMIN"); }
    // A date as the store writes it: six digits, day first (month first for "US").
    QString dateText(const QDate &date) const;
    // The same with separators ("dd/mm/yy"), as the date conversion of the statements reads it.
    QString separatedDateText(const QDate &date) const;
    // The date of a stored six-digit (or eight-digit) text; nothing when it is no date.
    std::optional<QDate> dateOf(const QString &text) const;
};

// The scope of the session's globals for a monitor of program `program`, today's date the
// system's.
TaskScope taskScopeOf(int program);

// The company number of a company folder: the number its name ends with ("…DITTA001\" is 1).
int companyNumberOf(const QString &companyFolder);

// The connection string of the shared database DITTE that holds the store.
QString tasksConnectionString();

// The word of a priority (0 low, 1 medium, 2 high) in the user's language: vocabulary 20.
QString priorityWord(int priority);

// One row of the store as the writers fill it; the columns left unset take their defaults
// (ONOFF 1, BLOC 0, FRZORD 0).
struct TaskRow {
    int program = ProgramEvery; // SW
    int templateNumber = 0;     // TIPO_0
    int kind = KindPlainNotice; // TIPO
    int priority = 0;
    int company = 0; // DITTA
    int user = 0;    // RIF_UT
    QString description = QString();
    QString path = QString();
    QString date = QString();
    QString expiry = QString();
    std::optional<int> blocked = std::nullopt;
    std::optional<int> forcedOrder = std::nullopt;
};

// Writes the row (PRIORITY1 the word of its priority).
void addTask(db::Connection &connection, const TaskRow &row);

// -1 when a row with the trimmed description exists under `condition` (a condition of the
// store's columns with "?" for `params`), else 0. With `deleteFlag` non-zero the first row
// found is deleted, and the result is still -1. A look-up that fails is shown in the error
// box ("(AI) Chk_Task()" and the description) and answers -1, so that nothing is written on
// a look-up that could not be made.
short Chk_Task(db::Connection &connection, const QString &condition, const QVariantList &params,
               const QString &description, short deleteFlag);

// A statement with its bound values.
struct TaskStatement {
    QString sql;
    QVariantList params;
};

// The monitor's list: the listed rows of the monitor's program and of every program, of the
// company and of every company, for every user but ADMIN only the user's own rows and the
// rows for every user; with a priority 0 to 2 only the rows of that priority. Ordered by
// forced order and priority (highest first), then kind (highest first), tips last, then as
// they were written.
TaskStatement taskListStatement(const TaskScope &scope, int priorityFilter = -1);

// Deletes the automatic tips of the program (every program's for the family's main program),
// as the monitor does when it opens.
void deleteTips(db::Connection &connection, int program);

// The user's purge: every user but ADMIN removes his own unblocked rows of the company;
// ADMIN empties the store, templates included. Rows held by another workstation stay.
void purgeUserTasks(db::Connection &connection, const TaskScope &scope);

// The web addresses of the three rows the administrator's reset writes.
struct ResetAddresses {
    QString guide;
    QString site;
    QString support;
};

// The administrator's reset: empties the store and writes the welcome row (expiring
// tomorrow) and the blocked rows of the product's site and support page, all in one
// transaction, dates in the installation's order. Throws on failure (nothing changed then).
void resetTaskStore(db::Connection &connection, const TaskScope &scope, const ResetAddresses &addresses);
