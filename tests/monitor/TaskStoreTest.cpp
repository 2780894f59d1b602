// The task store: who sees which rows, the look-up that keeps automatic rows from repeating,
// the tips copied from their templates, the user's purge and the administrator's reset.
#include "MonitorFixture.h"

#include "core/GlobalLocale.h"
#include "monitor/engine/DailyRefresh.h"
#include "monitor/engine/TaskTips.h"

#include <QWidget>

namespace
{

// Tests the engine under the monitor on the table itself, without opening the real window. Rows
// are written through the fixture, one engine function is called, and the table is read back in
// the order of SQZ. The scope takes its user from the session, so logIn has to come before
// taskScopeOf. The demonstration company brings three tip templates, rows with TIPO_0 above 0,
// which is why many conditions ask for TIPO_0 = 0. For the tips a plain widget in the window
// registry stands for the open monitor.
const QDate storeFriday(2026, 3, 13);
const QDate storeMonday(2026, 3, 16);

TEST(CompanyNumber, IsTheNumberTheCompanyFolderEndsWith)
{
    // Leading zeros do not count and the closing backslash may be missing: DITTA012 gives 12. An
    // empty folder gives 0 instead of failing.
    const struct {
        const char *folder;
        int number;
    } cases[] = {
        {"D:\\DODERI\\DITTE\\DITTA001\\", 1},
        {"D:\\DODERI\\DITTE\\DITTA012\\", 12},
        {"D:\\DODERI\\DITTE\\DITTA250", 250},
        {"", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(companyNumberOf(QString::fromLatin1(c.folder)), c.number) << c.folder;
}

class TaskStoreTest : public MonitorTest
{
protected:
    // Rows for two users, everybody, another company and another program.
    void fillForUsers(int mario, int lucia)
    {
        // Names no company and no user, which makes it a row for everybody. Of the seven rows
        // written here, ProgramXJ lists at most three: this one and the two messages.
        add({.kind = KindNotice, .priority = 1, .description = QStringLiteral("PER TUTTI"), .expiry = "311226"});
        add({.kind = KindMessage,
             .priority = 2,
             .company = 1,
             .user = mario,
             .description = QStringLiteral("PER MARIO")});
        add({.kind = KindMessage,
             .priority = 2,
             .company = 1,
             .user = lucia,
             .description = QStringLiteral("PER LUCIA")});
        // The session works in company 1, so this row is in nobody's list, not even ADMIN's.
        add({.kind = KindNotice, .company = 2, .description = QStringLiteral("ALTRA DITTA")});
        add({.program = ProgramMain,
             .kind = KindAlarm,
             .company = 1,
             .description = QStringLiteral("(A) PROGRAMMA 1")});
        // A template number other than 0 makes this a model to copy tips from; it must not be
        // listed itself.
        add({.program = ProgramXJ, .templateNumber = 77, .kind = KindTip, .description = QStringLiteral("MODELLO")});
        add({.kind = KindLink, .description = QStringLiteral("SPENTA"), .forcedOrder = 0});
        run(ditte(), QStringLiteral("UPDATE tbTasks SET ONOFF = 0 WHERE DESCRIZION = 'SPENTA'"));
    }
};

TEST_F(TaskStoreTest, EachUserSeesHisRowsAndEverybodysOnHisOwnConnectionAdminSeesAll)
{
    const int mario = addUser(QStringLiteral("MARIO"));
    const int lucia = addUser(QStringLiteral("LUCIA"));
    fillForUsers(mario, lucia);
    // two workstations: each its own connection to the shared database
    const QString second = ditte() + QStringLiteral(";Application Name=second");

    logIn(QStringLiteral("MARIO"));
    // The statement keeps the user who was logged in when it was built: it is run further down,
    // when the session already belongs to ADMIN, and must still give MARIO's rows.
    const TaskStatement marioList = taskListStatement(taskScopeOf(ProgramXJ));
    logIn(QStringLiteral("LUCIA"));
    const TaskStatement luciaList = taskListStatement(taskScopeOf(ProgramXJ));
    logIn(QStringLiteral("ADMIN"));
    const TaskStatement adminList = taskListStatement(taskScopeOf(ProgramXJ));

    // highest forced order and priority first, then kind
    EXPECT_EQ(listed(marioList), (QStringList{QStringLiteral("PER MARIO"), QStringLiteral("PER TUTTI")}));
    EXPECT_EQ(listed(luciaList, second), (QStringList{QStringLiteral("PER LUCIA"), QStringLiteral("PER TUTTI")}));
    // ADMIN sees the messages of every user, but the other company, the other program, the
    // template and the row switched off stay out of his list too.
    EXPECT_EQ(listed(adminList),
              (QStringList{QStringLiteral("PER MARIO"), QStringLiteral("PER LUCIA"), QStringLiteral("PER TUTTI")}));
    // the family's main program lists its alarms too
    logIn(QStringLiteral("MARIO"));
    EXPECT_TRUE(listed(taskListStatement(taskScopeOf(ProgramMain))).contains(QStringLiteral("(A) PROGRAMMA 1")));
}

TEST_F(TaskStoreTest, PriorityFilterAndOrderWithTipsLast)
{
    // The rows are written in an order unlike the expected one, so a list that merely kept the
    // order of writing would fail.
    add({.kind = KindTip, .description = QStringLiteral("CONSIGLIO")});
    add({.kind = KindPlainNotice, .description = QStringLiteral("NOTIZIA")});
    add({.kind = KindGreeting, .description = QStringLiteral("SALUTO"), .forcedOrder = 1});
    add({.kind = KindLink, .priority = 1, .description = QStringLiteral("SITO")});
    add({.kind = KindStatus, .priority = 2, .description = QStringLiteral("STATO"), .forcedOrder = 2});
    add({.kind = KindNotice, .description = QStringLiteral("AVVISO")});
    const TaskScope scope = taskScopeOf(ProgramXJ);
    // The forced order weighs more than the priority: SALUTO, with order 1 and priority 0, comes
    // before SITO, with priority 1 and no forced order. Among the rest the kind decides, with the
    // tip last. Both -1 and 3 mean no filter, while 0 is a real priority and drops SITO and STATO.
    const struct {
        int priority;
        QStringList rows;
    } cases[] = {
        {-1,
         {QStringLiteral("STATO"), QStringLiteral("SALUTO"), QStringLiteral("SITO"), QStringLiteral("AVVISO"),
          QStringLiteral("NOTIZIA"), QStringLiteral("CONSIGLIO")}},
        {0,
         {QStringLiteral("SALUTO"), QStringLiteral("AVVISO"), QStringLiteral("NOTIZIA"), QStringLiteral("CONSIGLIO")}},
        {1, {QStringLiteral("SITO")}},
        {2, {QStringLiteral("STATO")}},
        {3, // the empty last entry of the list: every priority
         {QStringLiteral("STATO"), QStringLiteral("SALUTO"), QStringLiteral("SITO"), QStringLiteral("AVVISO"),
          QStringLiteral("NOTIZIA"), QStringLiteral("CONSIGLIO")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(listed(taskListStatement(scope, c.priority)), c.rows) << c.priority;
}

TEST_F(TaskStoreTest, LookUpFindsTheDescriptionAsItStandsAndDeletesTheFirstRowFound)
{
    // The apostrophe would end a text constant if the description were pasted into the SQL; it has
    // to be found and kept as it is.
    const QString apostrophe = QStringLiteral("Buona giornata D'ANGELO!");
    add({.kind = KindGreeting, .description = apostrophe});
    add({.kind = KindGreeting, .description = apostrophe});
    db::Connection c;
    c.Open(ditte());
    // Blanks before the description are ignored. The result is -1 when a row is found and 0 when
    // none is, and a last argument of 0 only looks.
    EXPECT_EQ(Chk_Task(c, QStringLiteral("SW = ? AND TIPO_0 = 0"), {0}, QStringLiteral("  ") + apostrophe, 0), -1);
    EXPECT_EQ(Chk_Task(c, QStringLiteral("SW = ? AND TIPO_0 = 0"), {4}, apostrophe, 0), 0);
    // The beginning of a description is no match; the whole text has to agree.
    EXPECT_EQ(Chk_Task(c, QStringLiteral("TIPO_0 = 0"), {}, QStringLiteral("Buona giornata D"), 0), 0);
    // With -1 as the last argument the row found is deleted too. Two equal rows were written, so
    // exactly one must be left.
    EXPECT_EQ(Chk_Task(c, QStringLiteral("TIPO_0 = 0"), {}, apostrophe, -1), -1);
    EXPECT_EQ(count(QStringLiteral("DESCRIZION = ?"), {apostrophe}), 1);
    // the priority word of the user's language comes with every row
    EXPECT_EQ(descriptions(QStringLiteral("TIPO_0 = 0 AND PRIORITY1 = ?"), {QStringLiteral("Bassa")}),
              QStringList{apostrophe});
    EXPECT_TRUE(prompt->log().isEmpty());
}

class TipsTest : public TaskStoreTest
{
protected:
    // An open monitor of the program, as the window registry shows it.
    void openMonitor(int program)
    {
        monitor = std::make_unique<QWidget>();
        monitor->setObjectName(QStringLiteral("frmTasks"));
        // The program of the open monitor is read from this property, so a plain widget with the
        // right name will do.
        monitor->setProperty("SW_SW", program);
        // The registry is given a bare pointer, while the widget belongs to the test. The entry
        // must therefore be removed before the widget is destroyed, as TearDown does.
        GWindows().Finestre.add(QStringLiteral("ZeroZero"), monitor.get());
    }
    void TearDown() override
    {
        GWindows().Finestre.remove(QStringLiteral("ZeroZero"));
        monitor.reset();
        TaskStoreTest::TearDown();
    }
    std::unique_ptr<QWidget> monitor;
};

TEST_F(TipsTest, ATipIsTheTemplateOfTheProgramOrOfEveryProgramWrittenOnceAndAtMostThree)
{
    // the demo's templates: 11 for every program, 20 and 53 for this one
    openMonitor(ProgramXJ);
    logIn(QStringLiteral("ADMIN"));
    EXPECT_EQ(Tasks_Manager_Adv(99), 0); // no template
    EXPECT_EQ(Tasks_Manager_Adv(20), -1);
    EXPECT_EQ(Tasks_Manager_Adv(20), 0); // already listed
    EXPECT_EQ(count(QStringLiteral("TIPO = 6 AND TIPO_0 = 0")), 1);
    const db::QueryResult tip = run(ditte(), QStringLiteral("SELECT SW, DITTA, RIF_UT, DATA, PRIORITY, DATAEXP "
                                                            "FROM tbTasks WHERE TIPO = 6 AND TIPO_0 = 0"));
    // The copy is made out to the session: company 1, the number of the logged-in user, the
    // working day 15-03-26 as its date and the lowest priority. Its template number is 0, which
    // sets it apart from its template.
    EXPECT_EQ(tip.cells.mid(0, 5), (QVariantList{4, 1, GSession().NumUtente, QStringLiteral("150326"), 0}));
    EXPECT_EQ(tip.cells[5].toString().size(), 6);

    // a template of another program is not this monitor's
    add({.program = ProgramMain, .templateNumber = 60, .kind = KindTip, .description = QStringLiteral("SOLO ZAVRO")});
    EXPECT_EQ(Tasks_Manager_Adv(60), 0);

    // three tips of the template's program at most
    add({.program = ProgramXJ, .templateNumber = 61, .kind = KindTip, .description = QStringLiteral("T61")});
    add({.program = ProgramXJ, .templateNumber = 62, .kind = KindTip, .description = QStringLiteral("T62")});
    // Tip 20 is already there, so 53 is the second and 61 the third; 62 is then refused although
    // its template exists.
    EXPECT_EQ(Tasks_Manager_Adv(53), -1);
    EXPECT_EQ(Tasks_Manager_Adv(61), -1);
    EXPECT_EQ(Tasks_Manager_Adv(62), 0);
    EXPECT_EQ(count(QStringLiteral("TIPO = 6 AND TIPO_0 = 0")), 3);
}

TEST_F(TipsTest, NoTipWithoutTheOptionForServiceOrWithoutAnOpenMonitor)
{
    const struct {
        short option;
        const char *user;
        bool monitorOpen;
    } cases[] = {{1, "ADMIN", true}, {2, "SERVICE", true}, {2, "ADMIN", false}};
    for (const auto &c : cases) {
        GOptions().TTasks = c.option;
        logIn(QString::fromLatin1(c.user));
        // Takes out the entry of the round before, since openMonitor destroys the old widget when
        // it makes a new one.
        GWindows().Finestre.remove(QStringLiteral("ZeroZero"));
        if (c.monitorOpen)
            openMonitor(ProgramXJ);
        // Template 11 exists and is meant for every program, so the 0 comes from the broken
        // condition and not from a missing template.
        EXPECT_EQ(Tasks_Manager_Adv(11), 0) << c.user;
    }
    EXPECT_EQ(count(QStringLiteral("TIPO = 6 AND TIPO_0 = 0")), 0);
}

TEST_F(TaskStoreTest, AUsersPurgeKeepsWhatIsNotHisAdminsEmptiesTheStore)
{
    const int mario = addUser(QStringLiteral("MARIO"));
    const int lucia = addUser(QStringLiteral("LUCIA"));
    // The only row that MARIO's purge may take: his number, the session's company and not blocked.
    // Each row after it misses in one of these, and company 0 does not count as his company
    // either.
    add({.company = 1, .user = mario, .description = QStringLiteral("MIA")});
    add({.company = 1, .user = mario, .description = QStringLiteral("MIA BLOCCATA"), .blocked = 1});
    add({.company = 2, .user = mario, .description = QStringLiteral("MIA ALTRA DITTA")});
    add({.company = 1, .user = lucia, .description = QStringLiteral("DI LUCIA")});
    add({.company = 1, .user = 0, .description = QStringLiteral("DI TUTTI")});
    add({.company = 0, .user = mario, .description = QStringLiteral("OGNI DITTA")});
    const int templates = count(QStringLiteral("TIPO_0 > 0"));
    ASSERT_EQ(templates, 3);

    db::Connection c;
    c.Open(ditte());
    logIn(QStringLiteral("MARIO"));
    purgeUserTasks(c, taskScopeOf(ProgramXJ));
    EXPECT_EQ(descriptions(QStringLiteral("TIPO_0 = 0")),
              (QStringList{QStringLiteral("MIA BLOCCATA"), QStringLiteral("MIA ALTRA DITTA"),
                           QStringLiteral("DI LUCIA"), QStringLiteral("DI TUTTI"), QStringLiteral("OGNI DITTA")}));
    EXPECT_EQ(count(QStringLiteral("TIPO_0 > 0")), templates);

    logIn(QStringLiteral("ADMIN"));
    // The scope is built again after the change of user; ADMIN's purge also takes the blocked rows
    // and the templates, so the whole table is counted.
    purgeUserTasks(c, taskScopeOf(ProgramXJ));
    EXPECT_EQ(count(), 0);
}

TEST_F(TaskStoreTest, TheResetWritesItsRowsInTheInstallationsDateOrderAndTheWelcomeExpiresTheDayAfter)
{
    for (const QString &iso : {QStringLiteral("IT"), QStringLiteral("US")}) {
        SCOPED_TRACE(iso.toStdString());
        // The order of the day and the month follows this setting, so it is set together with the
        // working date and before the scope is built: 13 March is 130326 for IT and 031326 for US.
        GLocale().Iso = iso;
        GSession().DataLavoro = iso == QLatin1String("US") ? QStringLiteral("031326") : QStringLiteral("130326");
        // An old row that must not survive: after the reset the table holds exactly the three new
        // ones.
        add({.kind = KindNotice, .description = QStringLiteral("VECCHIA")});
        db::Connection c;
        c.Open(ditte());
        const TaskScope scope = scopeOn(storeFriday);
        resetTaskStore(c, scope, {QStringLiteral("https://guida"), QStringLiteral("https://sito"), QString()});
        const db::QueryResult rows =
            run(ditte(), QStringLiteral("SELECT DESCRIZION, PATHH, TIPO, PRIORITY, DATA, DATAEXP, BLOC, SW, DITTA, "
                                        "RIF_UT FROM tbTasks ORDER BY SQZ"));
        const QString today = iso == QLatin1String("US") ? QStringLiteral("031326") : QStringLiteral("130326");
        const QString tomorrow = iso == QLatin1String("US") ? QStringLiteral("031426") : QStringLiteral("140326");
        ASSERT_EQ(rows.rowCount, 3);
        // Ten columns to a row, so the second row starts at cell 10 and the third at 20; cell 26
        // is the BLOC of the third. The first address goes to the welcome and the second to the
        // site.
        EXPECT_EQ(rows.cells.mid(0, 10), (QVariantList{QStringLiteral("Benvenuto!"), QStringLiteral("https://guida"),
                                                       11, 1, today, tomorrow, 0, 0, 0, 0}));
        EXPECT_EQ(rows.cells.mid(10, 7), (QVariantList{QStringLiteral("Sito @/Zavro"), QStringLiteral("https://sito"),
                                                       2, 0, today, today, 1}));
        EXPECT_EQ(rows.cells[20], QStringLiteral("Assistenza tecnica"));
        EXPECT_EQ(rows.cells[26], 1);

        // the daily purges of the family's main program, which purges every program's rows:
        // the blocked rows stay, the welcome goes the day after
        TaskScope sameDay = scopeOn(storeFriday, ProgramMain);
        TaskScope nextDay = scopeOn(storeFriday.addDays(1), ProgramMain);
        // scopeOn moves only the scope's today; the working date has to be moved to the same day
        // by hand.
        nextDay.workingDate = nextDay.dateText(nextDay.today);
        purgeExpired(c, sameDay);
        EXPECT_EQ(count(), 3);
        // The welcome, written on the 13th to expire on the 14th, goes on the 14th itself. The
        // other two stay because their BLOC is 1, although the site's row expired on the 13th.
        purgeExpired(c, nextDay);
        EXPECT_EQ(descriptions(), (QStringList{QStringLiteral("Sito @/Zavro"), QStringLiteral("Assistenza tecnica")}));
        // The blocked rows outlive the purges, so they are deleted directly to give the next date
        // order an empty table.
        c.Execute(QStringLiteral("DELETE FROM tbTasks"));
    }
}

} // namespace
