/*
 * Keeps the task table current for one working date. ElabCI opens a connection and asks dayDone
 * whether the daily part is still due; if so it purges old rows and then adds the alarm, greeting
 * and Friday rows. The feed and the status row follow in both cases. The functions share the open
 * connection and the TaskScope, which supplies the company, user, program and dates used in both
 * filters and new rows. New rows are added after a check by description, so repeating the cycle on
 * request relies on that text staying the same.
 */
#include "monitor/engine/DailyRefresh.h"

#include "core/DataAccess.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "monitor/engine/Alarms.h"
#include "monitor/engine/InfoFeed.h"
#include "platform/db/Connection.h"

bool dayDone(db::Connection &connection, const TaskScope &scope)
{
    // The highest SQZ counts as the newest row. With no row for the program the answer is false,
    // and the daily part runs.
    const db::RecordsetPtr newest = connection.OpenRecordset(
        QStringLiteral("SELECT TOP(1) DATA FROM tbTasks WHERE SW = ? ORDER BY SQZ DESC"), {scope.program});
    return !newest->Eof() && newest->value(QStringLiteral("DATA")).toString().trimmed() == scope.workingDate;
}

void purgeExpired(db::Connection &connection, const TaskScope &scope)
{
    // READPAST skips rows locked by others, where a plain delete would wait for them.
    QString sql = QStringLiteral("DELETE FROM tbTasks WITH (READPAST) WHERE TIPO_0 = 0 AND BLOC = 0");
    QVariantList params;
    // The values must be appended in the order of the question marks: company, user, program, then
    // date. A new condition needs its value at the same point.
    if (!scope.admin()) {
        sql += QStringLiteral(" AND (DITTA = 0 OR DITTA = ?) AND (RIF_UT = 0 OR RIF_UT = ?)");
        params << scope.company << scope.user;
    }
    if (scope.program != ProgramMain) {
        sql += QStringLiteral(" AND SW = ?");
        params << scope.program;
    }
    const QString style = QString::number(scope.dateStyle);
    // The brackets keep the three alternatives together; without them the OR would escape the
    // company, user and program filters. TIPO 3 and 4 go whatever their expiry.
    sql += QStringLiteral(" AND (TIPO = 3 OR TIPO = 4 OR CONVERT(datetime, DATAEXP, ") + style +
           QStringLiteral(") <= CONVERT(datetime, ?, ") + style + QStringLiteral("))");
    // If the working date cannot be read, today's date is the limit.
    params << scope.separatedDateText(scope.dateOf(scope.workingDate).value_or(scope.today));
    connection.Execute(sql, params);
}

void writeAlarmRows(db::Connection &connection, const TaskScope &scope)
{
    AlarmTexts texts;
    int count = 0;
    AllarmCnt(2, scope, count, texts);
    for (const QString &text : texts) {
        if (text.trimmed().isEmpty())
            continue;
        // The 4 characters of "(A) " and up to 26 of the text make at most 30. Two alarms that
        // agree in their first 26 characters therefore give one row.
        const QString description = QStringLiteral("(A) ") + text.left(26).trimmed();
        // An answer other than 0 means that such a row is already there, so the alarm is passed
        // over.
        if (Chk_Task(connection, QStringLiteral("SW = 1 AND TIPO_0 = 0"), {}, description, 0) != 0)
            continue;
        // User 0 stands for every user, as in the filter of purgeExpired.
        addTask(connection, {.program = ProgramMain,
                             .kind = KindAlarm,
                             .priority = 1,
                             .company = scope.company,
                             .user = 0,
                             .description = description,
                             .path = QString(),
                             .date = scope.workingDate,
                             .expiry = scope.workingDate});
    }
}

void writeFriendlyRows(db::Connection &connection, const TaskScope &scope, const MonitorAddresses &addresses)
{
    // The cut to 30 characters comes after the name and the "!" are added, so a long name loses
    // its end. The check and the new row use this same shortened text.
    const QString greeting =
        (DizionMsg(1608) + (scope.admin() ? QString() : u' ' + scope.userName) + u'!').left(30).trimmed();
    if (Chk_Task(connection, QStringLiteral("SW = 0 AND TIPO_0 = 0"), {}, greeting, 0) == 0)
        addTask(connection, {.program = scope.program,
                             .kind = KindGreeting,
                             .priority = 0,
                             .company = scope.company,
                             .user = scope.user,
                             .description = greeting,
                             .path = addresses.greeting,
                             .date = scope.workingDate,
                             .expiry = scope.workingDate,
                             .forcedOrder = 1});
    // The weekday comes from today's date, not from the working date, which may differ.
    if (scope.today.dayOfWeek() != Qt::Friday)
        return;
    const QString weekend = DizionMsg(1609).left(30).trimmed();
    if (Chk_Task(connection, QStringLiteral("SW = ? AND TIPO_0 = 0"), {scope.program}, weekend, 0) == 0)
        addTask(connection, {.program = scope.program,
                             .kind = KindFriday,
                             .priority = 0,
                             .company = scope.company,
                             .user = scope.user,
                             .description = weekend,
                             .path = addresses.weekendFor(scope.dictionary),
                             .date = scope.workingDate,
                             .expiry = scope.workingDate,
                             .forcedOrder = 0});
}

RefreshOutcome ElabCI(const TaskScope &scope, bool connectRequest, bool simulation, const MonitorAddresses &addresses)
{
    // Declared outside the boundary, so a cycle that stops halfway still returns the fields filled
    // so far, with result left at 0.
    RefreshOutcome outcome;
    QString status;
    // The text is built by a function and not beforehand, so it can contain the status reached at
    // the moment of the error.
    atRoutineBoundary([&] { return QStringLiteral("(AI) ElabCI() ") + status; },
                      [&] {
                          db::Connection connection;
                          connection.Open(tasksConnectionString());
                          // A connect request skips the query and forces the daily part. The check
                          // has to come before the writing, because the greeting row carries the
                          // working date and would make dayDone answer true.
                          outcome.dayDone = !connectRequest && dayDone(connection, scope);
                          if (!outcome.dayDone) {
                              status = QStringLiteral("Purging database ...");
                              purgeExpired(connection, scope);
                              AttesaRnd(2, 0);
                              status = QStringLiteral("Allarms checking ...");
                              writeAlarmRows(connection, scope);
                              status = QStringLiteral(" Friendly messages ...");
                              writeFriendlyRows(connection, scope, addresses);
                          }
                          status = QStringLiteral("Information centre ...");
                          outcome.feedRead =
                              Info_Center(outcome.dayDone, simulation, scope, addresses, outcome.downloadedAt);
                          status = QStringLiteral("Status ...");
                          // The status row is written after the feed because it takes the feed's
                          // result, -1 meaning that it was read.
                          outcome.statusText =
                              writeStatusRow(connection, scope, outcome.feedRead == -1, simulation, addresses);
                          outcome.result = -1;
                      });
    return outcome;
}
