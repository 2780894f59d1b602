/*
 * Copies a template row of the task store into a listed tip when the checks allow it. The
 * one-argument call tests the option, the user and the open monitor, builds the scope and passes
 * it to the second call, which opens its own connection, tests the template, the duplicates and
 * the number of tips, and then writes. A check that fails ends quietly with 0, so callers can ask
 * without preparing anything.
 */
#include "monitor/engine/TaskTips.h"

#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/RoutineBoundary.h"
#include "core/TaskMonitor.h"
#include "platform/db/Connection.h"

short Tasks_Manager_Adv(int templateNumber)
{
    if (GOptions().TTasks != 2 || GSession().Utente.trimmed() == QLatin1String("SERVICE"))
        return 0;
    // A negative program means that no monitor is open; any other value becomes the program of the
    // scope.
    const int program = openTaskMonitorProgram();
    if (program < 0)
        return 0;
    return Tasks_Manager_Adv(templateNumber, taskScopeOf(program));
}

short Tasks_Manager_Adv(int templateNumber, const TaskScope &scope)
{
    // Captured by reference and read only when the title is built, so the error box names the step
    // that was running when it failed.
    QString status = QStringLiteral("Searching form ...");
    return atRoutineBoundary(
        [&] { return QStringLiteral("Sect. Tasks_Manager_Adv (") + status + u')'; }, short(0),
        [&]() -> short {
            status = QStringLiteral("Defining query(s) ...");
            db::Connection connection;
            connection.Open(tasksConnectionString());
            const db::RecordsetPtr model =
                connection.OpenRecordset(QStringLiteral("SELECT SW, DESCRIZION, PATHH FROM tbTasks WHERE TIPO_0 = ? "
                                                        "ORDER BY SQZ"),
                                         {templateNumber});
            if (model->Eof())
                return 0;
            // A template of program 0 fits every monitor; any other must belong to the program of
            // this one.
            const int program = model->value(QStringLiteral("SW")).toInt();
            if (program != ProgramEvery && program != scope.program)
                return 0;
            const QString description = model->value(QStringLiteral("DESCRIZION")).toString();
            // TIPO_0 = 0 is essential: the template carries the same description and would
            // otherwise count as its own duplicate. A look-up that fails answers -1, so nothing is
            // written then either.
            if (Chk_Task(connection, QStringLiteral("TIPO_0 = 0"), {}, description, 0) != 0)
                return 0;
            const db::RecordsetPtr tips =
                connection.OpenRecordset(QStringLiteral("SELECT SQZ FROM tbTasks WHERE (SW = 0 OR SW = ?) AND "
                                                        "TIPO_0 = 0 AND TIPO = 6"),
                                         {program});
            // Two tips still allow a third; three stop a fourth.
            if (tips->RecordCount() > 2)
                return 0;
            status = QStringLiteral("Creating Task ") + description.trimmed();
            // templateNumber stays 0, which makes the copy a listed row and not another template.
            // The date is the user's working date, while the expiry counts from the system date.
            addTask(connection, {.program = program,
                                 .kind = KindTip,
                                 .priority = 0,
                                 .company = scope.company,
                                 .user = scope.user,
                                 .description = description.trimmed(),
                                 .path = model->value(QStringLiteral("PATHH")).toString().trimmed(),
                                 .date = scope.workingDate,
                                 .expiry = scope.dateText(scope.today.addDays(1))});
            return -1;
        });
}
