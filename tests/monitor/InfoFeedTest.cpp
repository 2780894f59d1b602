// The information feed: its lines read strictly, its records written once, the download
// through our own layer (never the network here), the status row and the simulation.
#include "MonitorFixture.h"

#include "core/GlobalLocale.h"
#include "core/Messages.h"
#include "monitor/engine/DailyRefresh.h"
#include "monitor/engine/InfoFeed.h"

#include <QFileInfo>

namespace
{

// Tests the feed in layers: readFeedLine on single strings, Info_Center_File on a file written to
// disk, Info_Center with the fixture's downloader in front of it, and ElabCI around a whole cycle.
// Results are checked in the tbTasks rows, the prompt's log and the downloader's list of requests.
// The reading functions return -1 when the feed was read to its end and 0 when it was not. Steps
// inside a test build on each other, because rows and files left by one call are the starting
// state of the next.
const QDate feedMonday(2026, 3, 16);

class InfoFeedTest : public MonitorTest
{
protected:
    // The base set-up runs first, so the two values assigned after it are the ones every test here
    // starts with.
    void SetUp() override
    {
        MonitorTest::SetUp();
        GSession().NomeDitta = QStringLiteral("DITTA DIMOSTRATIVA S.R.L.");
        addresses.infoServer = QStringLiteral("https://info.example/Info_Center.dat");
    }
    // Puts the lines where the scope expects its feed file and reads them directly, so no download
    // takes part. An earlier copy for the same scope is replaced.
    short readFile(const QStringList &lines, const TaskScope &scope)
    {
        writeFile(infoCenterFile(scope), lines);
        return Info_Center_File(infoCenterFile(scope), scope, addresses);
    }
    // Only infoServer is filled in; a default-constructed MonitorAddresses stands for an
    // installation with no server set up.
    MonitorAddresses addresses;
};

TEST_F(InfoFeedTest, LinesAreReadStrictly)
{
    TaskScope it = scopeOn(feedMonday);
    it.companyName = QStringLiteral("DITTA DIMOSTRATIVA S.R.L.");
    // The US scope differs only in its date order: 031526 is the same 15 March that the other
    // scope writes as 150326.
    TaskScope us = it;
    us.us = true;
    us.workingDate = QStringLiteral("031526");
    // A line has seven fields: description, address, program, template, kind, priority, expiry. A
    // leading >name< limits it to one company; another name, an empty one or a missing < makes the
    // line Nothing, not an error. An expiry that is empty, not six digits long or no real date
    // (311326 has month 13) becomes the working date, while a missing field, a letter or two
    // digits in the program, priority 3 or an empty description is Malformed. The feed writes
    // expiries day first, so 311224 becomes 123124 in the US scope.
    const struct {
        const char *line;
        bool usDates;
        FeedLine::Kind kind;
        const char *description;
        const char *expiry;
        int program, templateNumber, kind_, priority;
    } cases[] = {
        {"# commento", false, FeedLine::Nothing, "", "", 0, 0, 0, 0},
        {"   ", false, FeedLine::Nothing, "", "", 0, 0, 0, 0},
        {">ALTRA DITTA<Notizia;https://x;0;0;1;1;311226", false, FeedLine::Nothing, "", "", 0, 0, 0, 0},
        {"><Notizia;https://x;0;0;1;1;311226", false, FeedLine::Nothing, "", "", 0, 0, 0, 0},
        {">DITTA DIMOSTRATIVA S.R.L.Notizia;https://x;0;0;1;1;311226", false, FeedLine::Nothing, "", "", 0, 0, 0, 0},
        {"> DITTA DIMOSTRATIVA S.R.L. <Per noi;https://x;4;0;2;1;311226", false, FeedLine::Record, "Per noi", "311226",
         4, 0, 2, 1},
        {" L'agenda ; https://x ;0;0;2;1;311224\r", false, FeedLine::Record, "L\u2019agenda", "311224", 0, 0, 2, 1},
        {"Modello;;4;20;6;0;", false, FeedLine::Record, "Modello", "150326", 4, 20, 6, 0},
        {"Cinque;;0;0;1;0;31122", false, FeedLine::Record, "Cinque", "150326", 0, 0, 1, 0},
        {"Sette;;0;0;1;0;3112245", false, FeedLine::Record, "Sette", "150326", 0, 0, 1, 0},
        {"Non data;;0;0;1;0;311326", false, FeedLine::Record, "Non data", "150326", 0, 0, 1, 0},
        {"Americana;;0;0;1;0;311224", true, FeedLine::Record, "Americana", "123124", 0, 0, 1, 0},
        {"Sei campi;;0;0;1;0", false, FeedLine::Malformed, "", "", 0, 0, 0, 0},
        {"Lettera;;X;0;1;0;311226", false, FeedLine::Malformed, "", "", 0, 0, 0, 0},
        {"Due cifre;;10;0;1;0;311226", false, FeedLine::Malformed, "", "", 0, 0, 0, 0},
        {"Priorita;;0;0;1;3;311226", false, FeedLine::Malformed, "", "", 0, 0, 0, 0},
        {";https://x;0;0;1;1;311226", false, FeedLine::Malformed, "", "", 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const FeedLine read = readFeedLine(QString::fromUtf8(c.line), c.usDates ? us : it);
        // A wrong kind ends the test here and prints the parser's reason, since the record's
        // fields would mean nothing after it.
        ASSERT_EQ(read.kind, c.kind) << read.reason.toStdString();
        if (c.kind != FeedLine::Record)
            continue;
        EXPECT_EQ(read.record.description, QString::fromUtf8(c.description));
        EXPECT_EQ(read.record.expiry,
                  c.usDates && QByteArray(c.expiry) == "150326" ? us.workingDate : QString::fromLatin1(c.expiry));
        EXPECT_EQ(read.record.program, c.program);
        EXPECT_EQ(read.record.templateNumber, c.templateNumber);
        EXPECT_EQ(read.record.kind, c.kind_);
        EXPECT_EQ(read.record.priority, c.priority);
    }
}

TEST_F(InfoFeedTest, RecordsAreWrittenOnceExpiredOnesSkippedTemplatesKept)
{
    const TaskScope scope = scopeOn(feedMonday);
    // This row exists before the feed is read, so the feed's line with the same description must
    // not add a second one, although its address differs.
    add({.program = 0, .kind = KindLink, .description = QStringLiteral("Gia presente")});
    const short read = readFile(
        feed({QStringLiteral("Notizia;https://n;0;0;1;1;311226"), QStringLiteral("Notizia;https://n;0;0;1;1;311226"),
              QStringLiteral("Gia presente;https://g;0;0;2;0;311226"),
              QStringLiteral("Scaduta;https://s;0;0;1;0;140326"),
              QStringLiteral("Modello scaduto;https://m;4;40;6;0;010120"), QStringLiteral("# fine")}),
        scope);
    EXPECT_EQ(read, -1);
    EXPECT_EQ(descriptions(QStringLiteral("TIPO_0 = 0")),
              (QStringList{QStringLiteral("Gia presente"), QStringLiteral("Notizia")}));
    // Traces one line into its columns: program 0 to SW, kind 1 to TIPO, priority 1 to PRIORITY,
    // the address to PATHH and the expiry to DATAEXP. DATA takes the working date, 150326, not the
    // feed's.
    const db::QueryResult row = run(ditte(), QStringLiteral("SELECT SW, TIPO, PRIORITY, DITTA, RIF_UT, PATHH, DATA, "
                                                            "DATAEXP FROM tbTasks WHERE DESCRIZION = 'Notizia'"));
    EXPECT_EQ(row.cells, (QVariantList{0, 1, 1, 0, 0, QStringLiteral("https://n"), QStringLiteral("150326"),
                                       QStringLiteral("311226")}));
    // The expiry 010120 is long past, yet the row is written because its template number, 40, is
    // not 0. Scaduta, with template 0 and expiry 140326, is left out the day after it expires.
    EXPECT_EQ(count(QStringLiteral("TIPO_0 = 40 AND SW = 4")), 1);
    // the file again: nothing new
    EXPECT_EQ(Info_Center_File(infoCenterFile(scope), scope, addresses), -1);
    EXPECT_EQ(count(QStringLiteral("DESCRIZION IN ('Notizia', 'Modello scaduto')")), 2);
    EXPECT_TRUE(prompt->log().isEmpty());
}

TEST_F(InfoFeedTest, AMalformedLineEndsTheReadingInTheBoxAndKeepsTheRowsBeforeIt)
{
    const TaskScope scope = scopeOn(feedMonday);
    prompt->answer(ui::vbOK);
    // The second line has the word zero as its template number. Reading stops there with 0: Prima
    // stays written and Dopo is never reached.
    EXPECT_EQ(readFile(feed({QStringLiteral("Prima;;0;0;1;0;311226"), QStringLiteral("Rotta;;0;zero;1;0;311226"),
                             QStringLiteral("Dopo;;0;0;1;0;311226")}),
                       scope),
              0);
    EXPECT_EQ(descriptions(QStringLiteral("TIPO_0 = 0")), QStringList{QStringLiteral("Prima")});
    // An assertion, because the next checks index the first entry of the log.
    ASSERT_EQ(prompt->log().size(), 1);
    EXPECT_TRUE(prompt->log()[0].text.contains(QStringLiteral("(AI) Info_Center_File() Reading data (6) ...")));
    EXPECT_TRUE(prompt->log()[0].text.contains(QStringLiteral("[Rotta;;0;zero;1;0;311226]")));
    // a file without its version line
    prompt->answer(ui::vbOK);
    EXPECT_EQ(readFile({QStringLiteral("uno"), QStringLiteral("due")}, scope), 0);
    // no file
    QFile::remove(infoCenterFile(scope));
    EXPECT_EQ(Info_Center_File(infoCenterFile(scope), scope, addresses), 0);
}

TEST_F(InfoFeedTest, ANewVersionIsToldToTheMainProgramOnly)
{
    const struct {
        int program;
        const char *version;
        int rows;
        int priority;
    } cases[] = {{ProgramXJ, "2.0", 0, 0},
                 {ProgramMain, "1.0", 0, 0},
                 {ProgramMain, "1.3", 1, 1},
                 {ProgramMain, "2.0", 1, 1}}; // the row of 1.3 is there already
    // The cases share one table, so their order matters: the two that expect no row must come
    // before 1.3 writes one. The feeds hold no records, and the version alone never changes the
    // result, which stays -1.
    for (const auto &c : cases) {
        const TaskScope scope = scopeOn(feedMonday, c.program);
        EXPECT_EQ(readFile(feed({}, QString::fromLatin1(c.version)), scope), -1);
        EXPECT_EQ(count(QStringLiteral("TIPO = 13 AND SW = 1 AND DESCRIZION = ?"), {DizionMsg(1610)}), c.rows)
            << c.version;
    }
    EXPECT_EQ(scalar(ditte(), QStringLiteral("SELECT PRIORITY FROM tbTasks WHERE TIPO = 13")).toInt(), 1);
}

TEST_F(InfoFeedTest, TheDownloadGoesThroughOurLayerIntoThePrivateLocalFile)
{
    const TaskScope scope = scopeOn(feedMonday);
    // The downloader hands over the same lines a file would hold, joined by line feeds.
    downloader.content = feed({QStringLiteral("Scaricata;https://d;0;0;1;0;311226")}).join(u'\n').toUtf8();
    std::optional<QDateTime> at;
    // The first flag says the day's reading is already done, the second that this is a simulation.
    // With both false the feed is downloaded, and the time is stored in the last argument.
    EXPECT_EQ(Info_Center(false, false, scope, addresses, at), -1);
    EXPECT_EQ(downloader.requested, QStringList{addresses.infoServer});
    EXPECT_TRUE(at.has_value());
    EXPECT_EQ(infoCenterFile(scope), tempFile(QStringLiteral("Info_Center.dat"))); // ADMIN's file has no number
    // The file must not be readable by the group or by others on the machine.
    EXPECT_FALSE(QFile(infoCenterFile(scope)).permissions().testAnyFlags(QFile::ReadOther | QFile::ReadGroup));
    EXPECT_EQ(count(QStringLiteral("DESCRIZION = 'Scaricata'")), 1);

    // a failed download: the old copy is gone, nothing is read
    downloader.failure = QStringLiteral("no route to host");
    // Emptied so that the time left by the successful download cannot pass for one set by the
    // failed call.
    at.reset();
    EXPECT_EQ(Info_Center(false, false, scope, addresses, at), 0);
    EXPECT_FALSE(QFile::exists(infoCenterFile(scope)));
    EXPECT_FALSE(at.has_value());
    // no server address set up: nothing is asked for, and the copy on disk (ADMIN's file for
    // the simulation) stays
    downloader.requested.clear();
    // Written again because the failed download has just removed the copy.
    writeFile(infoCenterFile(scope), feed({QStringLiteral("Simulata;;0;0;1;0;311226")}));
    EXPECT_EQ(Info_Center(false, false, scope, MonitorAddresses{}, at), 0);
    EXPECT_TRUE(downloader.requested.isEmpty());
    EXPECT_TRUE(QFileInfo(infoCenterFile(scope)).isFile());
    EXPECT_TRUE(simulationAllowed(scope));
    // the day done: the copy on disk is read again, without a download
    writeFile(infoCenterFile(scope), feed({QStringLiteral("Su disco;;0;0;1;0;311226")}));
    // The downloader is still set to fail, so -1 can only come from the copy on disk.
    EXPECT_EQ(Info_Center(true, false, scope, addresses, at), -1);
    EXPECT_TRUE(downloader.requested.isEmpty());
    EXPECT_EQ(count(QStringLiteral("DESCRIZION = 'Su disco'")), 1);
    // a user's copy carries his number
    logIn(QStringLiteral("SERVICE"));
    EXPECT_EQ(infoCenterFile(taskScopeOf(ProgramXJ)),
              tempFile(QStringLiteral("Info_Center%1.dat").arg(GSession().NumUtente)));
    EXPECT_TRUE(prompt->log().isEmpty());
}

// Runs the cycle twice in each state before switching, so both a repeat and a change must leave
// exactly one row of TIPO 10.
TEST_F(InfoFeedTest, TheStatusRowIsReplacedAtEveryCycle)
{
    const TaskScope scope = scopeOn(feedMonday);
    const QString connected = DizionMsgFrm(9139, QStringLiteral("tbForm"));
    const QString unreachable = DizionMsg(597) + QStringLiteral(" (CI)");
    downloader.content = feed({}).join(u'\n').toUtf8();
    const struct {
        bool reachable;
        QString status;
        int priority;
    } cycles[] = {{true, connected, 0},
                  {true, connected, 0},
                  {false, unreachable, 2},
                  {false, unreachable, 2},
                  {true, connected, 0}};
    for (const auto &c : cycles) {
        // An empty failure text lets the download succeed.
        downloader.failure = c.reachable ? QString() : QStringLiteral("down");
        const RefreshOutcome outcome = ElabCI(scope, true, false, addresses);
        // An unreachable server does not fail the cycle: the result stays -1, and only feedRead
        // drops to 0.
        EXPECT_EQ(outcome.result, -1);
        EXPECT_EQ(outcome.feedRead, c.reachable ? -1 : 0);
        EXPECT_EQ(outcome.statusText, c.status);
        // The row holds at most the first 30 characters of the status, trimmed, whereas statusText
        // carries it whole.
        EXPECT_EQ(descriptions(QStringLiteral("TIPO = 10")), QStringList{c.status.left(30).trimmed()});
        EXPECT_EQ(scalar(ditte(), QStringLiteral("SELECT PRIORITY FROM tbTasks WHERE TIPO = 10")).toInt(), c.priority);
    }
    // simulating: no status row
    EXPECT_EQ(ElabCI(scope, true, true, addresses).result, -1);
    EXPECT_EQ(count(QStringLiteral("TIPO = 10")), 0);
}

TEST_F(InfoFeedTest, SimulationIsTheAdministratorsTestOfHisOwnCopy)
{
    // ADMIN: allowed with his copy, which is then read without a download
    const TaskScope admin = scopeOn(feedMonday);
    // Starts without a copy, so the refusal that follows depends on the missing file alone.
    QFile::remove(infoCenterFile(admin));
    EXPECT_FALSE(simulationAllowed(admin));
    writeFile(infoCenterFile(admin), feed({QStringLiteral("Simulata;;0;0;1;0;311226")}));
    EXPECT_TRUE(simulationAllowed(admin));
    std::optional<QDateTime> at;
    // The downloader has been given no content, so the Simulata row can only come from the file
    // written above.
    EXPECT_EQ(Info_Center(false, true, admin, addresses, at), -1);
    EXPECT_TRUE(downloader.requested.isEmpty());
    EXPECT_EQ(count(QStringLiteral("DESCRIZION = 'Simulata'")), 1);
    // another user: never, even with the administrator's copy there
    addUser(QStringLiteral("MARIO"));
    logIn(QStringLiteral("MARIO"));
    EXPECT_FALSE(simulationAllowed(taskScopeOf(ProgramXJ)));
}

} // namespace
