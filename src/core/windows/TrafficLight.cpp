/*
 * Works out the colour for a document's rows with one query and shows it on a control.
 * trafficLightOf builds the statement from the caller code and judges the single row it returns,
 * without touching a widget. Semaforo_Mngmt supplies the session's working date, the look-ahead
 * days and the date style, then sets picture and tip through ActBarIco and DizionMsg.
 */
#include "core/windows/TrafficLight.h"
#include "core/DateTexts.h"

#include "core/DataAccess.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "core/windows/ToolbarPictures.h"
#include "platform/db/DateText.h"
#include "platform/db/Session.h"
#include "platform/vb/Dates.h"

#include <QWidget>

namespace
{

// These are the SQL Server CONVERT styles with the month first, in their two-digit and four-digit
// year forms; every other style is written day first.
bool monthFirstStyle(int style)
{
    return style == 1 || style == 10 || style == 101 || style == 110;
}

} // namespace

TrafficLight trafficLightOf(const QString &connectionString, const QString &callerCode, const QString &table,
                            const QVariant &number, const QDate &workingDate, int daysAhead, int dateStyle)
{
    TrafficLight light;
    QString statement;
    QString field = QStringLiteral("DATACONS");
    if (callerCode == QLatin1String("600")) {
        // The name must match the selected column, as the date filter and the sort order are built
        // from it below.
        field = QStringLiteral("DATASCAD");
        statement = QStringLiteral("SELECT TOP(1) DATASCAD FROM ") + table +
                    QStringLiteral(" WHERE NUMERO_DOC = ? AND STATO0 = 0");
    } else if (callerCode == QLatin1String("2003")) {
        statement =
            QStringLiteral("SELECT TOP(1) DATACONS FROM ") + table + QStringLiteral(" WHERE CODLANC = ? AND STATO < 2");
    } else if (callerCode == QLatin1String("402")) {
        statement = QStringLiteral("SELECT TOP(1) DATACONS FROM ") + table + QStringLiteral(" WHERE CODICE = ?");
    } else {
        statement = QStringLiteral("SELECT TOP(1) DATACONS FROM ") + table +
                    QStringLiteral(" WHERE NUMERO_DOC = ? AND QUANTITA > 0 AND ESCL = 0");
    }
    // the earliest due date not later than the limit; the date function reads texts of six
    // or eight characters alike
    const QString date = QStringLiteral("CONVERT(datetime, %1, %2)").arg(field).arg(dateStyle);
    // The ascending order makes TOP(1) return the earliest due date, so one row is enough to tell
    // red from yellow.
    statement += QStringLiteral(" AND %1 IS NOT NULL AND RTrim(%1) <> '' AND %2 <= CONVERT(datetime, ?, %3)"
                                " ORDER BY %2 ASC")
                     .arg(field, date)
                     .arg(dateStyle);
    // The limit day counts as due: with working date 10 March and 5 days, a row due on 15 March
    // gives yellow and one due on 16 March is not found, leaving green.
    const QDate limit = workingDate.addDays(daysAhead);
    const QString limitText =
        limit.toString(monthFirstStyle(dateStyle) ? QStringLiteral("MM/dd/yyyy") : QStringLiteral("dd/MM/yyyy"));
    // The values follow the order of the question marks: the document number in the first
    // condition, then the limit.
    const db::QueryResult r = db::pooledSession(connectionString)->execute(statement, {number, limitText});
    if (r.rowCount == 0)
        return light;
    light.picture = QStringLiteral("SLYellow");
    light.tipMessage = 1599;
    const std::optional<QDateTime> earliest = db::dateFromText(r.cells.value(0).toString().trimmed(), dateStyle);
    // A row due on the working date itself stays yellow. So does one whose text dateFromText
    // cannot read, since earliest is then empty.
    if (earliest && earliest->date() < workingDate) {
        light.picture = QStringLiteral("SLRed");
        light.tipMessage = 1600;
    }
    return light;
}

bool Semaforo_Mngmt(const QString &callerCode, QWidget *light, const QString &table, const QVariant &number,
                    const db::RecordsetPtr &rows)
{
    const int days = GOptions().GestSemaforo;
    if (days == 0 || !light)
        return false;
    return atRoutineBoundary(QStringLiteral("Sect. Semaforo_Mngmt()"), [&] {
        // The light is first shown green without a tip, so the early return below, for no
        // connection or no readable working date, leaves it in that state.
        light->setVisible(true);
        IconList green{QStringLiteral("SLGreen")};
        // Selector 5 puts the picture on the light itself; the entry has no comma, so "SLGreen" is
        // the picture key.
        ActBarIco(light, QString(), green, 5);
        light->setToolTip(QString());
        QString connection = rows ? rows->ActiveConnectionString() : QString();
        const std::optional<QDate> working = dateOfStoredText(GSession().DataLavoro);
        if (connection.isEmpty() || !working)
            return;
        const TrafficLight shown =
            trafficLightOf(connection, callerCode, table, number, *working, days, GLocale().StileDataSql);
        IconList icons{shown.picture};
        ActBarIco(light, QString(), icons, 5);
        light->setToolTip(shown.tipMessage ? DizionMsg(shown.tipMessage) : QString());
        light->setProperty("zavroLight", shown.picture);
    });
}
