// The alarms: the demo's open orders and instalments, yearly deadlines by day and month,
// the backup's age, the custom alarms and the settings that switch them off.
#include "MonitorFixture.h"

#include "core/GlobalLocale.h"
#include "monitor/engine/Alarms.h"

namespace
{

TEST(YearlyDeadline, DayAndMonthInTheWindowAndTwentyNinthOfFebruaryAsTwentyEighth)
{
    const struct {
        int day;
        int month;
        QDate first;
        QDate last;
        bool in;
    } cases[] = {
        {15, 3, {2026, 3, 10}, {2026, 3, 20}, true},
        {15, 3, {2026, 3, 15}, {2026, 3, 15}, true},
        {15, 3, {2026, 3, 16}, {2026, 4, 15}, false},
        {5, 1, {2026, 12, 20}, {2027, 1, 19}, true}, // the window runs into the next year
        {29, 2, {2026, 2, 28}, {2026, 2, 28}, true},
        {29, 2, {2028, 2, 28}, {2028, 2, 28}, true},
        {29, 2, {2028, 2, 29}, {2028, 3, 5}, false},
        {28, 2, {2026, 3, 1}, {2026, 3, 31}, false},
        {31, 4, {2026, 4, 1}, {2026, 5, 31}, false}, // no such day
    };
    for (const auto &c : cases)
        EXPECT_EQ(yearlyDeadlineIn(c.day, c.month, c.first, c.last), c.in)
            << c.day << "/" << c.month << " " << c.first.toString().toStdString();
}

class AlarmsTest : public MonitorTest
{
protected:
    // The slots found for `today` (mode 2).
    QList<int> raised(const QDate &today, int *countOut = nullptr)
    {
        AlarmTexts texts;
        int count = 0;
        AllarmCnt(2, scopeOn(today), count, texts);
        QList<int> found;
        for (int slot = 0; slot < 8; ++slot)
            if (!texts[size_t(slot)].isEmpty()) {
                found << slot;
                EXPECT_EQ(texts[size_t(slot)], DizionMsgFrm(alarmTextEntry(slot), QStringLiteral("tbForm")));
            }
        if (countOut)
            *countOut = count;
        return found;
    }
};

TEST_F(AlarmsTest, TheDemosOpenOrdersAndInstalmentsRaiseTheirAlarms)
{
    // the demo looks 30 days ahead at every kind; no backup was ever made (its custom alarms
    // are left aside here)
    run(company(QStringLiteral("XIMPOSTAZ")), QStringLiteral("DELETE FROM tbAllarm1"));
    int count = 0;
    EXPECT_EQ(raised(QDate(2026, 5, 20), &count), (QList<int>{2, 3, 4, 5, 6}));
    EXPECT_EQ(count, 1);
    // the orders' delivery dates (10 and 15 June) are behind on 1 July
    setAlarms(1, 30, -1, {QStringLiteral("ORDCLI"), QStringLiteral("ORDFOR")});
    EXPECT_EQ(raised(QDate(2026, 5, 20)), (QList<int>{2, 3}));
    EXPECT_EQ(raised(QDate(2026, 7, 1)), QList<int>{});
    // looking back
    setAlarms(1, 30, 0, {QStringLiteral("ORDCLI"), QStringLiteral("ORDFOR")});
    EXPECT_EQ(raised(QDate(2026, 7, 1)), (QList<int>{2, 3}));
    // a fulfilled order raises nothing
    run(company(QStringLiteral("MOVIMENT")), QStringLiteral("UPDATE tbMovOC SET RUNDOC = 1"));
    EXPECT_EQ(raised(QDate(2026, 7, 1)), QList<int>{3});
}

TEST_F(AlarmsTest, DeadlinesRepeatEveryYearByDayAndMonth)
{
    run(company(QStringLiteral("ANNI")), QStringLiteral("INSERT INTO tbScad (CATEGORIA, DESCRIZION) VALUES ('F', ?)"),
        {QStringLiteral("F24 DI MARZO")});
    const int deadline =
        scalar(company(QStringLiteral("ANNI")), QStringLiteral("SELECT MAX(NUMERO_DOC) FROM tbScad")).toInt();
    run(company(QStringLiteral("ANNI")),
        QStringLiteral("INSERT INTO tbScadd (NUMERO_DOC, DATA) VALUES (?, '15-03-19')"), {deadline});
    setAlarms(1, 1, -1, {QStringLiteral("SCADFIS"), QStringLiteral("SCADPERS")});
    const struct {
        QDate today;
        QList<int> expected;
    } cases[] = {
        {{2026, 3, 15}, {0}}, {{2031, 3, 14}, {0}},
        {{2026, 3, 13}, {}},  {{2026, 2, 27}, {1}}, // the demo's personal deadline of 29 February 2024, on the 28th
        {{2028, 2, 28}, {1}}, {{2026, 3, 1}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(raised(c.today), c.expected) << c.today.toString().toStdString();
}

TEST_F(AlarmsTest, TheBackupAlarmRisesWithoutABackupOrWithOneOlderThanTheWindow)
{
    setAlarms(1, 7, -1, {QStringLiteral("SALVDAT")});
    const struct {
        QVariant lastBackup;
        QList<int> expected;
    } cases[] = {
        {QVariant(), {6}},
        {QStringLiteral("  "), {6}},
        {QStringLiteral("08-06-26"), {}},
        {QStringLiteral("03-06-26"), {}},
        {QStringLiteral("02-06-26"), {6}},
        {QStringLiteral("31-13-26"), {6}}, // no date
    };
    for (const auto &c : cases) {
        run(company(QStringLiteral("ANNI")), QStringLiteral("UPDATE tbConf1 SET SALVDATA = ?"), {c.lastBackup});
        EXPECT_EQ(raised(QDate(2026, 6, 10)), c.expected) << c.lastBackup.toString().toStdString();
    }
}

TEST_F(AlarmsTest, CustomAlarmsAroundTheirDueDateAndTheMainSwitch)
{
    run(company(QStringLiteral("XIMPOSTAZ")), QStringLiteral("DELETE FROM tbAllarm1"));
    for (const QVariantList &row :
         {QVariantList{1, 1, QStringLiteral("150326")}, QVariantList{1, 0, QStringLiteral("140326")},
          QVariantList{0, 5, QStringLiteral("160326")}})
        run(company(QStringLiteral("XIMPOSTAZ")),
            QStringLiteral("INSERT INTO tbAllarm1 (ONOFF, RITARDO, DATASCAD) VALUES (?, ?, ?)"), row);
    // the settings' window is 0: only the custom alarms are looked at
    const struct {
        int ahead;
        QDate today;
        bool due;
    } cases[] = {
        {-1, {2026, 3, 15}, true}, {-1, {2026, 3, 14}, false}, {-1, {2026, 3, 16}, false},
        {0, {2026, 3, 16}, true},  {0, {2026, 3, 17}, false},
    };
    for (const auto &c : cases) {
        setAlarms(1, 0, c.ahead, {QStringLiteral("SCADVEND"), QStringLiteral("ORDCLI")});
        int count = 0;
        EXPECT_EQ(raised(c.today, &count), c.due ? QList<int>{7} : QList<int>{})
            << c.ahead << " " << c.today.toString().toStdString();
        EXPECT_EQ(count, c.due ? 1 : 0);
    }
    // switched off: nothing at all, the custom alarms included
    setAlarms(0, 30, -1, {QStringLiteral("SCADVEND"), QStringLiteral("ORDCLI"), QStringLiteral("SALVDAT")});
    EXPECT_EQ(raised(QDate(2026, 3, 15)), QList<int>{});
}

TEST_F(AlarmsTest, ModeZeroStopsAtTheFirstGroupThatFindsAnAlarm)
{
    AlarmTexts texts;
    int count = 0;
    QList<int> progress;
    QList<int> found;
    const AlarmDisplay display{[&](int p) { progress << p; }, [&](int slot) { found << slot; }};
    EXPECT_TRUE(AllarmCnt(0, scopeOn(QDate(2026, 5, 20)), count, texts, display));
    EXPECT_EQ(progress, (QList<int>{50, 60, 70, 80, 90}));
    EXPECT_TRUE(found.isEmpty());
    EXPECT_FALSE(texts[2].isEmpty());
    EXPECT_TRUE(texts[4].isEmpty()) << "the instalments come after the orders";
    // mode 1 tells each alarm found and runs every group
    texts = {};
    EXPECT_FALSE(AllarmCnt(1, scopeOn(QDate(2026, 5, 20)), count, texts, display));
    EXPECT_EQ(found, (QList<int>{2, 3, 4, 5, 6}));
}

} // namespace
