// Opening databases and running statements through the connection routines, with the
// failure policy checked box by box.

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalConnections.h"
#include "core/GlobalFolders.h"
#include "core/GlobalInstallation.h"
#include "core/GlobalLocale.h"
#include "core/GlobalReset.h"
#include "core/GlobalSession.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/HostPaths.h"
#include "platform/db/Session.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/DataControl.h"
#include "support/InstallationFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QWidget>

namespace
{

// Checks how catalogues are opened and statements are run, both when they succeed and when the
// file, the server, the login or the statement fails. Tests on the fixture work on a test
// installation, while those on names and connection strings need just the globals and reset them
// on their own. A test sets the globals, queues the answers on a TestPrompt, makes the call and
// then compares the return value, the recordset and the boxes logged. Replaceable hooks for
// opening a session and for pausing let failures and retries be counted.
class DataAccessTest : public InstallationTest
{
protected:
    void TearDown() override
    {
        // The observer set by the retry test refers to a local list of that test, which is gone by
        // now; it must not be called again.
        setPauseObserver(nullptr);
        InstallationTest::TearDown();
    }
};

// A session opener that fails every attempt with the given error.
void failEveryOpen(long number, int *attempts)
{
    // The opener keeps the caller's pointer, so the counter must live as long as sessions may
    // still be opened through it.
    db::setSessionOpener([number, attempts](const db::SessionTarget &) -> std::shared_ptr<db::Session> {
        // Counted before the throw, since the function has no other way out.
        ++*attempts;
        throw db::DbException(number, QStringLiteral("simulated failure"), QStringLiteral("Test Engine"));
    });
}

} // namespace

// The number of the company folder in the path is appended to the catalogue name: CONTAB in
// DITTA002 becomes CONTAB002. It is left off for DITTA001, for a name that already ends with it,
// for DIZIONARI and DITTE, and when the path names no company folder. Upper and lower case count
// as equal.
TEST(NomeDbDitta, AppliesTheCompanyCodeRule)
{
    resetGlobals();
    // Company 003 matters just for the case with an empty path; the others carry their own folder
    // or none.
    GCompanyFolder().PathDitta = QStringLiteral("D:\\DODERI\\DITTE\\DITTA003\\");
    const struct {
        const char *catalogue;
        const char *path;
        const char *expected;
    } cases[] = {
        {"CONTAB", "D:\\DODERI\\DITTE\\DITTA002\\CONTAB.mdf", "CONTAB002"},
        {"CONTAB", "D:\\DODERI\\DITTE\\DITTA001\\CONTAB.mdf", "CONTAB"},
        {"CONTAB002", "D:\\DODERI\\DITTE\\DITTA002\\CONTAB002.mdf", "CONTAB002"},
        {"DIZIONARI", "D:\\DODERI\\DITTE\\DITTA002\\DIZIONARI.mdf", "DIZIONARI"},
        {"DITTE", "D:\\DODERI\\DITTE\\DITTA002\\DITTE.mdf", "DITTE"},
        {"DOCTRANSF", "D:\\DODERI\\ALTRO\\DOCTRANSF.mdf", "DOCTRANSF"},
        {"ANNI", "d:\\doderi\\ditte\\ditta004\\anni.mdf", "ANNI004"},
        {"ANNI", "", "ANNI003"},             // no path: the current company's folder
        {"ANNI", "DITTA005\\X.mdf", "ANNI"}, // a match at the very first character counts as none
    };
    for (const auto &c : cases) {
        // The routine changes the name in place, so each case works on its own copy.
        QString catalogue = QString::fromLatin1(c.catalogue);
        NomeDbDitta(catalogue, QString::fromLatin1(c.path));
        EXPECT_EQ(catalogue, QString::fromLatin1(c.expected)) << c.catalogue << " " << c.path;
    }
}

// A catalogue's connection string follows every setting it is made of, however often it is
// asked for, and the installation's password is what the credential store holds after each
// call, also when another string put a different password there for the same login.
TEST(ConnectionStringFor, FollowsTheSettingsAndKeepsThePasswordInTheStore)
{
    resetGlobals();
    GInstallation().SqlServer = QStringLiteral("SRV1");
    GInstallation().TipoAut = QStringLiteral("S");
    GInstallation().UtenteDB = QStringLiteral("contab");
    GInstallation().PasswordDB = QStringLiteral("first");
    // The user name is held padded with blanks to 15 characters; the check for "ADMIN@" shows that
    // the padding is cut before the name goes into the string.
    GSession().Utente = QStringLiteral("ADMIN").leftJustified(15);
    const QString file = QStringLiteral("D:\\DODERI\\DITTE\\DITTA002\\CONTAB.mdf");
    // Asks for the string anew at each call, so a changed setting shows at once. Some calls below
    // ignore the result and serve just for their effect on the credential store.
    const auto target = [&] { return db::targetOf(connectionStringFor(file)); };
    // The second round repeats the request with unchanged settings, and must give the same target
    // and leave the same password in the store.
    for (int round = 0; round < 2; ++round) {
        const db::SessionTarget t = target();
        EXPECT_EQ(t.dataSource, QStringLiteral("SRV1"));
        EXPECT_EQ(t.login, QStringLiteral("contab"));
        EXPECT_EQ(t.catalogue, QStringLiteral("CONTAB002"));
        EXPECT_TRUE(t.application.startsWith(QStringLiteral("ADMIN@")));
        EXPECT_EQ(db::credential(QStringLiteral("SRV1"), QStringLiteral("contab")), QStringLiteral("first"));
    }
    // The password travels through the store alone; the string itself must not hold it.
    EXPECT_FALSE(connectionStringFor(file).contains(QStringLiteral("first")));

    // another string names the same login with another password
    db::withoutPassword(QStringLiteral("Data Source=SRV1;User ID=contab;Password=other"));
    ASSERT_EQ(db::credential(QStringLiteral("SRV1"), QStringLiteral("contab")), QStringLiteral("other"));
    target();
    EXPECT_EQ(db::credential(QStringLiteral("SRV1"), QStringLiteral("contab")), QStringLiteral("first"));

    GInstallation().PasswordDB = QStringLiteral("second");
    target();
    EXPECT_EQ(db::credential(QStringLiteral("SRV1"), QStringLiteral("contab")), QStringLiteral("second"));
    // Emptying the store changes no setting, yet the next request must put the password back;
    // remembering that the settings are the same is not enough.
    db::clearCredentials();
    target();
    EXPECT_EQ(db::credential(QStringLiteral("SRV1"), QStringLiteral("contab")), QStringLiteral("second"));

    // Passwords are kept by server and login together, so after this change "second" has to appear
    // under the new pair as well.
    GInstallation().SqlServer = QStringLiteral("SRV2");
    GInstallation().UtenteDB = QStringLiteral("uff");
    GSession().Utente = QStringLiteral("MARIO").leftJustified(15);
    const db::SessionTarget changed = target();
    EXPECT_EQ(changed.dataSource, QStringLiteral("SRV2"));
    EXPECT_EQ(changed.login, QStringLiteral("uff"));
    EXPECT_TRUE(changed.application.startsWith(QStringLiteral("MARIO@")));
    EXPECT_EQ(db::credential(QStringLiteral("SRV2"), QStringLiteral("uff")), QStringLiteral("second"));

    // With W the Windows account is used: the string asks for integrated security and names no
    // login.
    GInstallation().TipoAut = QStringLiteral("W");
    const db::ConnectionString integrated = db::ConnectionString::parse(connectionStringFor(file));
    EXPECT_EQ(integrated.value(QStringLiteral("Integrated Security")), QStringLiteral("SSPI"));
    EXPECT_FALSE(integrated.contains(QStringLiteral("User ID")));
    // This test has no fixture to clean up after it, so it leaves the credential store and the
    // globals empty for the tests that follow.
    db::clearCredentials();
    resetGlobals();
}

TEST_F(DataAccessTest, OpensConnectionsAndRecordsetsOnSharedAndCompanyCatalogues)
{
    ui::TestPrompt prompt;
    ConnectionPtr conn;
    db::RecordsetPtr rs;
    QString file = GFolders().PathAltro + QStringLiteral("DIZIONARI.mdf");
    // An empty statement opens the connection alone, and the recordset stays null.
    ASSERT_EQ(ApriDBAdo(nullptr, nullptr, file, QString(), conn, rs), 0);
    ASSERT_TRUE(conn);
    EXPECT_EQ(conn->State(), db::adStateOpen);
    EXPECT_FALSE(rs);

    // the same open connection: only a new recordset
    auto *before = conn.get();
    // The open connection on the same catalogue is used again, which the comparison of the
    // pointers proves. The 232 is bound to the question mark in the statement.
    ASSERT_EQ(ApriDBAdo(nullptr, nullptr, file,
                        QStringLiteral("SELECT NUMERO, STRINGA2 FROM tbMessage WHERE NUMERO = ?"), conn, rs, {232}),
              0);
    EXPECT_EQ(conn.get(), before);
    ASSERT_TRUE(rs);
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->value(QStringLiteral("STRINGA2")).toString(),
              QStringLiteral("Network unit not available: try to connect again?"));

    ConnectionPtr company;
    QString contab = GCompanyFolder().PathDitta + QStringLiteral("CONTAB.mdf");
    ASSERT_EQ(ApriDBAdo(nullptr, nullptr, contab, QStringLiteral("SELECT RAGSOC, RETETEMP FROM tbTConf"), company, rs),
              0);
    EXPECT_EQ(company->catalogue(), QStringLiteral("CONTAB"));
    EXPECT_EQ(rs->value(QStringLiteral("RETETEMP")).toInt(), 3);
    EXPECT_TRUE(prompt.log().isEmpty());
}

TEST_F(DataAccessTest, SilentProbeOfAMissingTableShowsNothing)
{
    ui::TestPrompt prompt;
    ConnectionPtr conn;
    db::RecordsetPtr rs;
    // SLT in front of the path asks for silence. The routine strips it from the caller's own
    // variable, so the same variable can no longer be counted on to be silent in a second call.
    QString file = QStringLiteral("SLT") + GFolders().PathAltro + QStringLiteral("DITTE.mdf");
    EXPECT_EQ(ApriDBAdo(nullptr, nullptr, file, QStringLiteral("SELECT * FROM tbNoSuchTable"), conn, rs), -1);
    EXPECT_TRUE(prompt.log().isEmpty());
    EXPECT_EQ(file, GFolders().PathAltro + QStringLiteral("DITTE.mdf")); // the prefix stays off after a silent failure

    // without the prefix the error box appears, before the catalogue is open in its fixed form
    file = GFolders().PathAltro + QStringLiteral("DITTE.mdf");
    prompt.answer(ui::vbOK);
    EXPECT_EQ(ApriDBAdo(nullptr, nullptr, file, QStringLiteral("SELECT * FROM tbNoSuchTable"), conn, rs), -1);
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log()[0].text.startsWith(QStringLiteral("Error No. -2147217900\r\nSource: ")))
        << prompt.describe().toStdString();
    EXPECT_EQ(prompt.log()[0].title, QStringLiteral("VORADOV"));
    EXPECT_EQ(prompt.log()[0].buttons, ui::vbOKOnly);
}

TEST_F(DataAccessTest, UnreachableDatabaseRetriesThenAsksTheNetworkQuestion)
{
    // Three attempts have two pauses between them, each of 4 / 2 = 2, and then the question is
    // asked.
    GInstallation().RetiTentativi = 3;
    GInstallation().TimeoutCmd = 4;
    QList<int> pauses;
    setPauseObserver([&](int ms) { pauses << ms; });
    ui::TestPrompt prompt;
    prompt.answer(ui::vbYes).answer(ui::vbNo); // Yes retries once more, then No gives up
    ConnectionPtr conn;
    db::RecordsetPtr rs;
    QString file = GCompanyFolder().PathDitta + QStringLiteral("NOSUCHDB.mdf");
    EXPECT_EQ(ApriDBAdo(nullptr, nullptr, file, QStringLiteral("SELECT 1"), conn, rs), -1);
    // The Yes brings one more attempt and then the question again, with no further pause: two
    // boxes, but still two pauses.
    EXPECT_EQ(pauses, (QList<int>{2, 2})); // two pauses of TimeoutCmd / 2, then the question
    ASSERT_EQ(prompt.log().size(), 2);
    for (const auto &box : prompt.log()) {
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("Network Unit not available, do I try the connection?\r\n[") +
                                        file + QStringLiteral(" - SELECT 1]\r\n\r\n")))
            << box.text.toStdString();
        EXPECT_EQ(box.buttons, ui::vbYesNo | ui::vbQuestion);
        EXPECT_EQ(box.title, QStringLiteral("Zavro"));
    }
    // The wait pointer must not stay on after the user has given up.
    EXPECT_EQ(ui::mousePointer(), ui::MousePointer::Default);
}

TEST_F(DataAccessTest, NoRetriesShowBothNetworkMessagesWhenTheLocaleIsUnset)
{
    // With no retries there is nothing to ask: a plain notice with an OK button takes the place of
    // the Yes/No question.
    GInstallation().RetiTentativi = 0;
    // Without a country the language is unknown, so the notice comes in Italian and then in
    // English, and each box needs its own answer.
    GLocale().Iso.clear();
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK).answer(ui::vbOK);
    ConnectionPtr conn;
    db::RecordsetPtr rs;
    QString file = GCompanyFolder().PathDitta + QStringLiteral("NOSUCHDB.mdf");
    EXPECT_EQ(ApriDBAdo(nullptr, nullptr, file, QString(), conn, rs), -1);
    ASSERT_EQ(prompt.log().size(), 2);
    EXPECT_TRUE(
        prompt.log()[0].text.startsWith(QStringLiteral("Unità rete non disponibile, verificare connessione!\r\n[")));
    EXPECT_TRUE(
        prompt.log()[1].text.startsWith(QStringLiteral("Network drive not available, verify the connection!\r\n[")));
    for (const auto &box : prompt.log()) {
        EXPECT_EQ(box.buttons, ui::vbOKOnly);
        EXPECT_EQ(box.title, QStringLiteral("VORADOV"));
    }
}

// A database server that does not answer is named as such, with whom and where the
// connection tried and the server library's own reason, not as a network drive.
TEST_F(DataAccessTest, AnUnreachableServerIsNamedWithItsReason)
{
    GInstallation().RetiTentativi = 0;
    // The host is a socket folder that does not exist, so the connection fails at once and needs
    // no server to be running.
    GInstallation().SqlServer = QStringLiteral("pg:host=/nonexistent-zavro-socket port=5999 dbname=ufficio");
    GLocale().Iso.clear();
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK).answer(ui::vbOK);
    ConnectionPtr conn;
    db::RecordsetPtr rs;
    // CONTAB is a catalogue the installation does have, so the failure can come from the server
    // alone.
    QString file = GCompanyFolder().PathDitta + QStringLiteral("CONTAB.mdf");
    EXPECT_EQ(ApriDBAdo(nullptr, nullptr, file, QString(), conn, rs), -1);
    ASSERT_EQ(prompt.log().size(), 2);
    EXPECT_TRUE(prompt.log()[0].text.startsWith(
        QStringLiteral("Server di database non raggiungibile, verificare connessione!\r\n[")))
        << prompt.log()[0].text.toStdString();
    EXPECT_TRUE(
        prompt.log()[1].text.startsWith(QStringLiteral("Database server not reachable, verify the connection!\r\n[")));
    for (const auto &box : prompt.log()) {
        // Database, host and port come from the server setting, so the message tells where the
        // connection was tried.
        EXPECT_TRUE(box.text.contains(QStringLiteral("database 'ufficio' on /nonexistent-zavro-socket, port 5999")))
            << box.text.toStdString();
        EXPECT_FALSE(box.text.contains(QStringLiteral("Unità rete")));
    }
}

// The long-lived connections opened before the login carry the user once logged in: a lock
// held through one of them names the user, on both engines.
TEST_F(DataAccessTest, ConnectionsOpenedBeforeTheLoginNameTheUserAfterIt)
{
    // Fifteen blanks are the user name as it stands before a login; the connection below is opened
    // in that state.
    GSession().Utente = QString(15, u' ');
    QString file = GFolders().PathAltro + QStringLiteral("DITTE.mdf");
    ConnectionPtr early;
    db::RecordsetPtr rs;
    ASSERT_EQ(ApriDBAdo(nullptr, nullptr, file, QStringLiteral("SELECT * FROM tbDitte"), early, rs), 0);
    // The connection must be among the global ones before the labelling call, which is given no
    // connection and has to find it there.
    GConnections().ConnDitte = early;
    GSession().Utente = QStringLiteral("SERVICE").leftJustified(15);
    labelConnectionsWithUser();

    early->BeginTrans();
    auto held = std::make_shared<db::Recordset>();
    // A pessimistic lock inside an open transaction keeps the row locked until the rollback.
    held->Open(QStringLiteral("SELECT * FROM tbDitte WHERE CODICE = 1"), *early, db::adOpenKeyset,
               db::adLockPessimistic);
    // The row has to exist; with no row there would be no lock for the update to run into.
    ASSERT_EQ(held->RecordCount(), 1);

    // The current user changes before the second connection opens, so the name SERVICE can come
    // from the label on the first one alone.
    GSession().Utente = QStringLiteral("ADMIN").leftJustified(15);
    auto other = std::make_shared<db::Connection>();
    other->Open(connectionStringFor(file));
    other->BeginTrans();
    EXPECT_THROW(other->Execute(QStringLiteral("UPDATE tbDitte SET RAGSOC = 'ALTRA' WHERE CODICE = 1")),
                 db::DbException);
    // Asked right after the refused update, on the connection that was refused, while the first
    // still holds the row.
    const std::optional<db::LockHolder> holder = other->lockHolder();
    ASSERT_TRUE(holder.has_value());
    EXPECT_EQ(holder->login, QStringLiteral("SERVICE"));
    EXPECT_EQ(holder->host, QSysInfo::machineHostName());
    other->RollbackTrans();
    early->RollbackTrans();
    // Drops the global reference, so that the connection does not outlive this test.
    GConnections().ConnDitte.reset();
}

TEST_F(DataAccessTest, LoginFailureAndTimeOutBoxes)
{
    int attempts = 0;
    ConnectionPtr conn;
    db::RecordsetPtr rs;
    {
        failEveryOpen(db::adErrLoginFailed, &attempts);
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        // The silent prefix does not cover a refused login: the box appears all the same.
        QString file = QStringLiteral("SLT") + GFolders().PathAltro + QStringLiteral("DITTE.mdf");
        EXPECT_EQ(ApriDBAdo(nullptr, nullptr, file, QString(), conn, rs), -1);
        ASSERT_EQ(prompt.log().size(), 1);
        EXPECT_EQ(prompt.log()[0].text, QStringLiteral("Source: Test Engine\r\nsimulated failure"));
        EXPECT_EQ(prompt.log()[0].title, QStringLiteral("VORADOV"));
        EXPECT_TRUE(file.startsWith(QStringLiteral("SLT"))); // the prefix comes back after the login box
        // A refused login is tried once and not repeated.
        EXPECT_EQ(attempts, 1);
    }
    {
        failEveryOpen(db::adErrTimeout, &attempts);
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        QWidget window;
        // The window has to be visible first, or its closing could not be observed.
        window.show();
        QString file = GFolders().PathAltro + QStringLiteral("DITTE.mdf");
        // A timed-out statement gives a box of its own, with file and statement, and closes the
        // window passed as first argument.
        EXPECT_EQ(ApriDBAdo(&window, nullptr, file, QStringLiteral("SELECT * FROM tbDitte"), conn, rs), -1);
        ASSERT_EQ(prompt.log().size(), 1);
        EXPECT_EQ(prompt.log()[0].text,
                  QStringLiteral("Operation denied for the server!\r\n[Timeout query scaduto]\r\n\r\n[") + file +
                      QStringLiteral("]\r\n[SELECT * FROM tbDitte]"));
        EXPECT_EQ(prompt.log()[0].icon, ui::vbInformation);
        EXPECT_EQ(prompt.log()[0].title, QStringLiteral("Zavro"));
        EXPECT_FALSE(window.isVisible()); // the window whose data cannot be read is closed
    }
}

TEST_F(DataAccessTest, QueryRoutinesBuildTheirStatements)
{
    ui::TestPrompt prompt;
    ConnectionPtr conn;
    db::RecordsetPtr rs;
    QString file = GFolders().PathAltro + QStringLiteral("DIZIONARI.mdf");
    ASSERT_EQ(ApriDBAdo(nullptr, nullptr, file, QString(), conn, rs), 0);

    ui::DataControl dc;
    dc.setConnectionString(conn->ConnectionString);
    // The condition and the order are given bare, and the routine adds WHERE and ORDER BY around
    // them.
    QueryDB2(&dc, QStringLiteral("tbMessage"), QStringLiteral("NUMERO = 154"), QStringLiteral("STRINGA1"));
    EXPECT_EQ(dc.RecordSource(), QStringLiteral("SELECT * FROM tbMessage WHERE NUMERO = 154 ORDER BY STRINGA1"));
    ASSERT_TRUE(dc.Recordset());
    EXPECT_EQ(dc.Recordset()->RecordCount(), 1);
    // a condition that holds "where" and an order that begins with "ORDER BY" are taken as they are
    QueryDB2(&dc, QStringLiteral("tbMessage"), QStringLiteral(" where NUMERO > 100"),
             QStringLiteral(" ORDER BY NUMERO"));
    EXPECT_EQ(dc.RecordSource(), QStringLiteral("SELECT * FROM tbMessage where NUMERO > 100 ORDER BY NUMERO"));
    // A whole SELECT in place of the condition becomes the statement as it is; the empty table
    // name and the order are not used.
    QueryDB2(&dc, QString(), QStringLiteral("SELECT NUMERO FROM tbMessage"), QStringLiteral("ignored"));
    EXPECT_EQ(dc.RecordSource(), QStringLiteral("SELECT NUMERO FROM tbMessage"));

    db::RecordsetPtr list;
    QueryDB3(conn->ConnectionString, list, QStringLiteral("tbMessage"),
             QStringLiteral("SELECT NUMERO FROM tbMessage WHERE NUMERO = 132"), QString(), -1);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->RecordCount(), 1);

    // EsegueFindMltp: found → positioned on it; not found → at the end
    QueryDB3(conn->ConnectionString, list, QStringLiteral("tbMessage"), QStringLiteral("NUMERO IN (132, 154, 232)"),
             QStringLiteral("NUMERO"), 0);
    ASSERT_EQ(EsegueFindMltp(conn->ConnectionString, QStringLiteral("tbMessage"), QStringLiteral("NUMERO = ?"), list,
                             QStringLiteral("NUMERO"), {232}),
              0);
    ASSERT_FALSE(list->Eof());
    EXPECT_EQ(list->value(QStringLiteral("NUMERO")).toInt(), 232);
    // A search that finds nothing also returns 0, so a caller has to look at Eof to tell the two
    // outcomes apart.
    ASSERT_EQ(EsegueFindMltp(conn->ConnectionString, QStringLiteral("tbMessage"), QStringLiteral("NUMERO = ?"), list,
                             QStringLiteral("NUMERO"), {9999}),
              0);
    EXPECT_TRUE(list->Eof());

    // The failed search left the cursor at the end. From the first record one step leads to the
    // second, so two of the three are left to count.
    list->MoveFirst();
    list->MoveNext();
    EXPECT_EQ(EsegueVrfRcst(list), 2); // from the current record to the end
    EXPECT_TRUE(list->Eof());

    QString label = QStringLiteral("insert");
    // The values are bound, not written into the statement, so the apostrophe and the SQL after it
    // are stored as plain text. Reading the row back below shows the text unchanged and the table
    // still there.
    EsegueExcRst(conn->ConnectionString, QStringLiteral("INSERT INTO tbMessage (NUMERO, STRINGA1) VALUES (?, ?)"),
                 nullptr, label, {7777, QStringLiteral("l'apostrofo; DROP TABLE tbMessage")});
    db::RecordsetPtr check;
    ASSERT_EQ(EsegueExcRst0(conn->ConnectionString,
                            QStringLiteral("SELECT STRINGA1 FROM tbMessage WHERE NUMERO = 7777"), check, label),
              0);
    EXPECT_EQ(check->value(QStringLiteral("STRINGA1")).toString(), QStringLiteral("l'apostrofo; DROP TABLE tbMessage"));

    // a failing statement: the error box names the routine and the label
    prompt.answer(ui::vbOK);
    // The label is still "insert" although the statement deletes: the box quotes what the caller
    // passed and does not derive it from the statement.
    EsegueExcRst(conn->ConnectionString, QStringLiteral("DELETE FROM tbNoSuchTable"), nullptr, label);
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(
        prompt.log()[0].text.endsWith(QStringLiteral("\r\nSect. EsegueExcRst() [insert]\r\nDELETE FROM tbNoSuchTable")))
        << prompt.log()[0].text.toStdString();
}

// A catalogue file that is no database, or a damaged one, is reported as such, with the file
// and the engine's text, in the error box: not as a network outage with the retry question.
TEST_F(DataAccessTest, DamagedCatalogueIsReportedAsSuchWithoutTheNetworkQuestion)
{
    // The damage is done to files, so the test makes sense just where a catalogue is a file.
    if (onPostgres())
        GTEST_SKIP() << "the server engine keeps no catalogue files of its own";
    // Retries are switched on deliberately: a damaged file must not lead into them or to their
    // question.
    GInstallation().RetiTentativi = 3;
    // QFile needs the path as the host knows it, while ApriDBAdo below gets the installation's own
    // form.
    const QString junk = db::hostPath(GCompanyFolder().PathDitta + QStringLiteral("JUNK.mdf"));
    {
        // The inner block closes the file, so its bytes are on disk before the engine opens it.
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'J'));
    }
    const QString truncated = db::hostPath(GCompanyFolder().PathDitta + QStringLiteral("HALF.mdf"));
    {
        QFile source(db::hostPath(GCompanyFolder().PathDitta + QStringLiteral("CONTAB.mdf")));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QFile f(truncated);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // the header of a real catalogue, with its pages cut away
        QByteArray head = source.read(8192);
        // 4096 + 100 = 4196 bytes: the start is genuine but the content breaks off, so a check of
        // the first bytes alone would accept the file.
        head.resize(4096 + 100);
        f.write(head);
    }
    // an empty file, which the engine would take for a new database
    const QString empty = db::hostPath(GCompanyFolder().PathDitta + QStringLiteral("EMPTY.mdf"));
    {
        QFile f(empty);
        // Opening for writing creates the file with length 0; nothing is written to it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    for (const QString &name : {QStringLiteral("JUNK.mdf"), QStringLiteral("HALF.mdf"), QStringLiteral("EMPTY.mdf")}) {
        SCOPED_TRACE(name.toStdString());
        // A new prompt for each file, so that the single box counted below belongs to this one.
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        ConnectionPtr conn;
        db::RecordsetPtr rs;
        QString file = GCompanyFolder().PathDitta + name;
        EXPECT_EQ(ApriDBAdo(nullptr, nullptr, file, QStringLiteral("SELECT * FROM tbTConf"), conn, rs), -1);
        ASSERT_EQ(prompt.log().size(), 1);
        const QString text = prompt.log()[0].text;
        EXPECT_TRUE(text.contains(QStringLiteral("is damaged or is not a database"))) << text.toStdString();
        EXPECT_TRUE(text.contains(name)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Network"))) << text.toStdString();
        // Masked with vbYesNo, so an icon flag in the same value does not disturb the comparison.
        EXPECT_NE(prompt.log()[0].buttons & ui::vbYesNo, ui::vbYesNo);
    }
    // An engine that took the file for a new database could have written to it; the length must
    // still be 0.
    EXPECT_EQ(QFileInfo(empty).size(), 0) << "the empty file was written to";
}
