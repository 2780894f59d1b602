// The refresh cycle: the day's part once per working date, the purge by expiry dates read as
// dates, the alarm rows written once, the greeting and the weekend message.
#include "MonitorFixture.h"

#include "core/GlobalLocale.h"
#include "core/Messages.h"
#include "monitor/engine/DailyRefresh.h"

namespace
{

const QDate refreshFriday(2026, 3, 13);
const QDate refreshMonday(2026, 3, 16);

class DailyRefreshTest : public MonitorTest
{
protected:
    RefreshOutcome cycle(const TaskScope &scope, bool connectRequest = false)
    {
        return ElabCI(scope, connectRequest, false, MonitorAddresses{});
    }
    QString greetingOf(const QString &user) const
    {
        return (DizionMsg(1608) + (user == QLatin1String("ADMIN") ? QString() : u' ' + user) + u'!').left(30).trimmed();
    }
};

TEST_F(DailyRefreshTest, TheDaysPartRunsOncePerWorkingDateUnlessTheUserAsks)
{
    const TaskScope scope = scopeOn(refreshMonday);
    RefreshOutcome first = cycle(scope);
    EXPECT_EQ(first.result, -1);
    EXPECT_FALSE(first.dayDone);
    EXPECT_EQ(descriptions(QStringLiteral("TIPO = 11")), QStringList{greetingOf(QStringLiteral("ADMIN"))});
    EXPECT_GT(count(QStringLiteral("TIPO = 3")), 0);

    // the same day again: no purge, no alarms, no greeting
    add({.program = ProgramXJ, .kind = KindUrgentNotice, .description = QStringLiteral("URGENTE"), .expiry = "311226"});
    run(ditte(), QStringLiteral("DELETE FROM tbTasks WHERE TIPO = 3 OR TIPO = 11"));
    // the newest row of the program carries the working date
    run(ditte(), QStringLiteral("UPDATE tbTasks SET DATA = ? WHERE DESCRIZION = 'URGENTE'"), {scope.workingDate});
    const RefreshOutcome again = cycle(scope);
    EXPECT_EQ(again.result, -1);
    EXPECT_TRUE(again.dayDone);
    EXPECT_EQ(count(QStringLiteral("TIPO = 3 OR TIPO = 11")), 0);
    EXPECT_EQ(count(QStringLiteral("DESCRIZION = 'URGENTE'")), 1);

    // the connect request runs it all: urgent notices go, alarms and greeting come back
    cycle(scope, true);
    EXPECT_EQ(count(QStringLiteral("DESCRIZION = 'URGENTE'")), 0);
    EXPECT_EQ(count(QStringLiteral("TIPO = 11")), 1);
    EXPECT_GT(count(QStringLiteral("TIPO = 3")), 0);
    EXPECT_TRUE(prompt->log().isEmpty()) << prompt->describe().toStdString();
}

TEST_F(DailyRefreshTest, ThePurgeReadsExpiriesAsDatesAndSparesBlockedRows)
{
    // working date 15 March 2026; the expiry texts compared as texts would order them otherwise
    const struct {
        const char *name;
        const char *expiry;
        int kind;
        int blocked;
        bool stays;
    } rows[] = {
        {"APRILE 2027", "010427", KindNotice, 0, true},    // "010427" < "150326" as a text
        {"DICEMBRE 2025", "311225", KindNotice, 0, false}, // "311225" > "150326" as a text
        {"OGGI", "150326", KindNotice, 0, false},
        {"DOMANI", "160326", KindNotice, 0, true},
        {"SCADUTA BLOCCATA", "010126", KindNotice, 1, true},
        {"URGENTE", "311299", KindUrgentNotice, 0, false},
        {"URGENTE BLOCCATO", "311299", KindUrgentNotice, 1, true},
    };
    for (const auto &r : rows)
        add({.program = ProgramXJ,
             .kind = r.kind,
             .description = QString::fromLatin1(r.name),
             .expiry = QString::fromLatin1(r.expiry),
             .blocked = r.blocked});
    // another program's rows are not this monitor's
    add({.program = ProgramMain,
         .kind = KindAlarm,
         .description = QStringLiteral("(A) ALTRO PROGRAMMA"),
         .expiry = QStringLiteral("010126")});
    db::Connection c;
    c.Open(ditte());
    purgeExpired(c, scopeOn(refreshMonday));
    QStringList staying{QStringLiteral("(A) ALTRO PROGRAMMA")};
    for (const auto &r : rows)
        if (r.stays)
            staying << QString::fromLatin1(r.name);
    staying.sort();
    QStringList left = descriptions(QStringLiteral("TIPO_0 = 0"));
    left.sort();
    EXPECT_EQ(left, staying);
    // the family's main program purges every program's rows: its alarms go every time
    purgeExpired(c, scopeOn(refreshMonday, ProgramMain));
    EXPECT_EQ(count(QStringLiteral("TIPO = 3")), 0);
}

TEST_F(DailyRefreshTest, AnAlarmFoundOnTwoDaysIsWrittenOnceAndBelongsToTheMainProgram)
{
    // an unblocked alarm row goes at every purge of the main program; ours never touches it
    cycle(scopeOn(QDate(2026, 6, 10)), true);
    const QStringList alarms = descriptions(QStringLiteral("TIPO = 3"));
    ASSERT_FALSE(alarms.isEmpty());
    for (const QString &a : alarms) {
        EXPECT_TRUE(a.startsWith(QLatin1String("(A) ")));
        EXPECT_LE(a.size(), 30);
    }
    EXPECT_EQ(count(QStringLiteral("TIPO = 3 AND SW = 1 AND RIF_UT = 0 AND DITTA = 1")), alarms.size());
    cycle(scopeOn(QDate(2026, 6, 11)), true);
    EXPECT_EQ(descriptions(QStringLiteral("TIPO = 3")), alarms);
}

TEST_F(DailyRefreshTest, OnAFridayTwoFriendlyRowsGreetingFirstOtherDaysOne)
{
    const int other = addUser(QStringLiteral("D'ANGELO"));
    logIn(QStringLiteral("D'ANGELO"));
    const struct {
        QDate today;
        QStringList rows;
    } cases[] = {
        {refreshMonday, {greetingOf(QStringLiteral("D'ANGELO"))}},
        {refreshFriday, {greetingOf(QStringLiteral("D'ANGELO")), DizionMsg(1609)}},
    };
    for (const auto &c : cases) {
        run(ditte(), QStringLiteral("DELETE FROM tbTasks WHERE TIPO_0 = 0"));
        const TaskScope scope = scopeOn(c.today);
        EXPECT_EQ(cycle(scope, true).result, -1);
        // as the monitor lists them: the greeting first by its forced order
        const QStringList listedRows = listed(taskListStatement(scope));
        QStringList friendly;
        for (const QString &row : listedRows)
            if (c.rows.contains(row))
                friendly << row;
        EXPECT_EQ(friendly, c.rows) << c.today.toString().toStdString();
        EXPECT_EQ(count(QStringLiteral("(TIPO = 11 OR TIPO = 12) AND RIF_UT = ? AND SW = 4"), {other}), c.rows.size());
    }
    EXPECT_TRUE(prompt->log().isEmpty()) << prompt->describe().toStdString();
}

} // namespace
