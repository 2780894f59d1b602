// The maintenance window opened from the main window's "Sistemazioni" on the demonstration
// installation: who opens it, how its option boxes exclude each other, the run of
// "Conferma" (compression, a refused file, the reset and its failure), the backups with the
// follow-up program, the restore, the backup of every catalogue as one moment while another
// process writes, its restore all or none, the attach of one file, the lists and the console.

#include "core/CatalogueBackups.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalOptions.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/UserNames.h"
#include "core/UserPasswords.h"
#include "core/windows/MainCommands.h"
#include "core/windows/VisNote.h"
#include "core/windows/frmVAgend.h"
#include "maintenance/MaintenanceOpeners.h"
#include "maintenance/engine/ProvisionalArticles.h"
#include "maintenance/frmSistmz.h"
#include "platform/db/Connection.h"
#include "platform/db/HostPaths.h"
#include "platform/db/PgAdminConnection.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqliteFile.h"
#include "platform/shell/ProgramLauncher.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "support/DemoWindowFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProcess>
#include <QThread>
#include <iostream>

namespace
{

// Records the programs started instead of starting them.
class RecordingLauncher : public shell::ProgramLauncher
{
public:
    qint64 start(const QString &program, const QStringList &arguments) override
    {
        started << (QStringList{program} + arguments);
        return 4242;
    }
    bool isRunning(qint64) override { return false; }
    bool waitForEnd(qint64, int) override { return true; }
    QList<QStringList> started;
};

// Another process of the program that writes pairs, each a customer's card in CLIENTI and a
// treasury movement in CONTABPN named alike, in one transaction, until the file `stop` exists.
class PairWriter
{
public:
    PairWriter(const QString &connectionString, const QString &root, const QString &stop) : stop_(stop)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZAVRO_PAIRS_CS"), connectionString);
        env.insert(QStringLiteral("ZAVRO_PAIRS_ROOT"), root);
        env.insert(QStringLiteral("ZAVRO_PAIRS_STOP"), stop);
        child_.setProcessEnvironment(env);
        child_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child_.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=MaintenancePairWriterChild.WritesPairsUntilToldToStop")});
    }
    ~PairWriter() { stop(); }
    // Waits until the writer has committed `pairs` pairs in all; false when it ended first.
    bool waitFor(int pairs)
    {
        while (written_ < pairs) {
            if (!child_.canReadLine() && !child_.waitForReadyRead(30000))
                return false;
            while (child_.canReadLine())
                if (const QByteArray line = child_.readLine().trimmed(); line.startsWith("PAIR "))
                    written_ = line.mid(5).toInt();
        }
        return true;
    }
    int written() const { return written_; }
    void stop()
    {
        if (child_.state() == QProcess::NotRunning)
            return;
        QFile(stop_).open(QIODevice::WriteOnly);
        if (!child_.waitForFinished(60000))
            child_.kill();
        while (child_.canReadLine())
            if (const QByteArray line = child_.readLine().trimmed(); line.startsWith("PAIR "))
                written_ = line.mid(5).toInt();
    }

private:
    QProcess child_;
    QString stop_;
    int written_ = 0;
};

} // namespace

TEST(MaintenancePairWriterChild, WritesPairsUntilToldToStop)
{
    const QString cs = qEnvironmentVariable("ZAVRO_PAIRS_CS");
    if (cs.isEmpty())
        GTEST_SKIP() << "run by the tests that need another process writing";
    db::setInstallationRoot(qEnvironmentVariable("ZAVRO_PAIRS_ROOT"));
    const QString stop = qEnvironmentVariable("ZAVRO_PAIRS_STOP");
    db::Connection c;
    c.Open(cs);
    for (int n = 1; n <= 100000 && !QFileInfo::exists(stop); ++n) {
        // both kinds of the program's transactions: a user's edit and an engine's run
        if (n % 2 == 0)
            c.BeginTrans();
        else
            c.BeginEngineTrans();
        const QString name = QStringLiteral("COPPIA %1").arg(n, 6, 10, QChar(u'0'));
        c.Execute(QStringLiteral("INSERT INTO CONTABPN.dbo.tbTesor26 (DESCRIZION, DATA) VALUES (?, '150326')"), {name});
        c.Execute(QStringLiteral("INSERT INTO tbClienti (NOMINATIVO) VALUES (?)"), {name});
        c.CommitTrans();
        std::cout << "PAIR " << n << std::endl;
    }
}

class MaintenanceWindowTest : public DemoWindowTest
{
protected:
    void SetUp() override
    {
        DemoWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        main->commandBar()
            ->addBand(QStringLiteral("Impostazioni"), ui::BandType::Toolbar)
            .addTool(QStringLiteral("Sistemazioni"), ui::ButtonTool, QStringLiteral("Sistemazioni"));
        // what a run that switches the program off disables and hides
        ui::Band &principal = main->commandBar()->addBand(QStringLiteral("zPrincipale"), ui::BandType::Toolbar);
        principal.addTool(QStringLiteral("Tesoreria"));
        principal.addTool(QStringLiteral("Uscita"));
        for (const char *band : {"zToolbar1", "zToolbarT", "zToolbar2", "zToolbarC"})
            main->commandBar()->addBand(QString::fromLatin1(band), ui::BandType::Toolbar);
        setUser(QStringLiteral("ADMIN"));
    }
    void TearDown() override
    {
        if (frmSistmz *w = window())
            w->Uscita();
        QCoreApplication::processEvents();
        setSessionUser(QStringLiteral("ADMIN"));
        DemoWindowTest::TearDown();
    }

    static void setUser(const QString &user) { setSessionUser(user); }
    // The main window's "Sistemazioni" as the dispatch runs it.
    frmSistmz *open()
    {
        const MainCommand command = maintenanceCommands().first();
        command.run(*main,
                    main->commandBar()->Bands(QStringLiteral("Impostazioni")).Tools(QStringLiteral("Sistemazioni")),
                    QString());
        QCoreApplication::processEvents();
        return window();
    }
    frmSistmz *window() const
    {
        for (QMdiSubWindow *frame : main->clientArea()->subWindowList())
            if (auto *w = qobject_cast<frmSistmz *>(frame->widget()); w && !w->unloaded())
                return w;
        return nullptr;
    }
    static void click(frmSistmz &w, const QString &tool) { w.tool(tool).Click(); }
    QString catalogue(const QString &base) const { return catalogueNameIn(base, GCompanyFolder().PathDitta); }
    QString hostBackup(const QString &name) const { return db::hostPath(backupFileOf(name)); }
    static QStringList texts(const ui::TestPrompt &prompt) { return prompt.texts(); }
    // The names of the pairs' cards and of their movements, in order.
    QStringList pairCards()
    {
        return names(companyCatalogue(QStringLiteral("CLIENTI")),
                     QStringLiteral("SELECT NOMINATIVO FROM tbClienti WHERE NOMINATIVO LIKE 'COPPIA %' ORDER BY 1"));
    }
    QStringList pairMovements()
    {
        return names(companyCatalogue(QStringLiteral("CONTABPN")),
                     QStringLiteral("SELECT DESCRIZION FROM tbTesor26 WHERE DESCRIZION LIKE 'COPPIA %' ORDER BY 1"));
    }
    QStringList names(const QString &connection, const QString &sql)
    {
        const db::QueryResult r = db::pooledSession(connection)->execute(sql);
        QStringList out;
        for (int k = 0; k < r.rowCount; ++k)
            out << r.cells.value(k).toString().trimmed();
        return out;
    }
    // Backs up every catalogue from the window, as a user does (Yes to the server's own
    // databases, which change nothing here).
    void backUpEverything(frmSistmz &w, ui::TestPrompt &prompt)
    {
        if (!w.Check7->isChecked())
            w.Check7->click();
        prompt.answer(ui::vbYes).answer(ui::vbYes).answer(ui::vbOK);
        click(w, QStringLiteral("Conferma"));
    }
    // Restores every catalogue from the window, the shared ones too when `withShared`.
    void restoreEverything(frmSistmz &w, ui::TestPrompt &prompt, bool withShared)
    {
        if (!w.Check8->isChecked())
            w.Check8->click();
        prompt.answer(ui::vbYes).answer(ui::vbYes).answer(withShared ? ui::vbYes : ui::vbNo).answer(ui::vbOK);
        click(w, QStringLiteral("Conferma"));
    }
};

TEST_F(MaintenanceWindowTest, OnlyAdminAndServiceOpenItAndOnlyServiceGetsTheResetAndTheForce)
{
    struct Case {
        const char *user;
        bool opens;
        bool service;
    };
    for (const Case &c : {Case{"ROSSI", false, false}, Case{"ADMIN", true, false}, Case{"SERVICE", true, true}}) {
        SCOPED_TRACE(c.user);
        setUser(QString::fromLatin1(c.user));
        ui::TestPrompt prompt;
        if (!c.opens)
            prompt.answer(ui::vbOK);
        frmSistmz *w = open();
        ASSERT_EQ(w != nullptr, c.opens) << prompt.describe().toStdString();
        if (!w)
            continue;
        ui::Band &band = w->ActiveBar21->Bands(QStringLiteral("Principale"));
        QStringList names;
        for (int i = 0; i < 5; ++i)
            names << band.Tools(i).Name();
        EXPECT_EQ(names, (QStringList{"Seleziona File", "Conferma", "Uscita", "Forza", "Identity"}));
        EXPECT_EQ(w->tool(QStringLiteral("Forza")).Enabled(), c.service);
        EXPECT_EQ(w->Check1->isEnabled(), c.service);
        EXPECT_FALSE(w->Check2->isEnabled());
        EXPECT_EQ(w->Check2->text(), QStringLiteral("....."));
        EXPECT_EQ(w->Label1->text(), DizionMsg(790));
        w->Uscita();
        QCoreApplication::processEvents();
    }
}

TEST_F(MaintenanceWindowTest, RepairBoxesExcludeEverythingAndAskTwiceTheAdministrationBoxesOnlyEachOther)
{
    ui::TestPrompt prompt;
    frmSistmz *w = open();
    ASSERT_NE(w, nullptr);
    prompt.answer(ui::vbYes).answer(ui::vbYes);
    w->Check9->click();
    prompt.answer(ui::vbYes).answer(ui::vbYes);
    w->Check10->click();
    EXPECT_EQ(texts(prompt), (QStringList{DizionMsg(1513), DizionMsg(3), w->Check10->text() + u'?', DizionMsg(3)}));
    EXPECT_FALSE(w->Check9->isChecked());
    EXPECT_TRUE(w->Check10->isChecked());

    // No to the second question unchecks the box
    prompt.clear();
    prompt.answer(ui::vbYes).answer(ui::vbNo);
    w->Check9->click();
    EXPECT_FALSE(w->Check9->isChecked());
    EXPECT_FALSE(w->Check10->isChecked());

    // the administration boxes leave the repairs alone and exclude each other, asking nothing
    prompt.clear();
    prompt.answer(ui::vbYes).answer(ui::vbYes);
    w->Check9->click();
    w->Check5->click();
    w->Check7->click();
    EXPECT_TRUE(w->Check9->isChecked());
    EXPECT_FALSE(w->Check5->isChecked());
    EXPECT_TRUE(w->Check7->isChecked());
    EXPECT_EQ(prompt.log().size(), 2);
}

TEST_F(MaintenanceWindowTest, ConfermaCompressesEverythingOrRefusesATextThatIsNoCatalogueFile)
{
    // the rows of the treasury, the journal and the customers, which the compression keeps
    const auto rowCounts = [this] {
        return QList<int>{
            scalar(companyCatalogue(QStringLiteral("CONTABPN")), QStringLiteral("SELECT COUNT(*) FROM tbTesor26"))
                .toInt(),
            scalar(companyCatalogue(QStringLiteral("CONTABPN")), QStringLiteral("SELECT COUNT(*) FROM tbPNotaa26"))
                .toInt(),
            scalar(companyCatalogue(QStringLiteral("CLIENTI")), QStringLiteral("SELECT COUNT(*) FROM tbClienti"))
                .toInt()};
    };
    const QList<int> before = rowCounts();
    ASSERT_GT(before.value(0), 0);
    ui::TestPrompt prompt;
    frmSistmz *w = open();
    ASSERT_NE(w, nullptr);
    // no box and no file: every catalogue compressed
    prompt.answer(ui::vbYes).answer(ui::vbOK);
    click(*w, QStringLiteral("Conferma"));
    EXPECT_EQ(texts(prompt), (QStringList{DizionMsg(35), DizionMsg(43)}));
    EXPECT_EQ(rowCounts(), before);
    EXPECT_FALSE(w->tool(QStringLiteral("Conferma")).Enabled()) << "enabled again only when a file is named";
    click(*w, QStringLiteral("Identity"));
    EXPECT_TRUE(w->tool(QStringLiteral("Conferma")).Enabled());

    prompt.clear();
    w->Text1->setText(QStringLiteral(" clienti "));
    prompt.answer(ui::vbYes).answer(ui::vbOK);
    click(*w, QStringLiteral("Conferma"));
    EXPECT_EQ(texts(prompt), (QStringList{DizionMsg(35), DizionMsg(167)}));
    EXPECT_EQ(w->Text1->text(), QStringLiteral("CLIENTI"));

    // a single file: checked, then compacted on the second Yes
    prompt.clear();
    w->Text1->setText(QStringLiteral("clienti.mdf"));
    prompt.answer(ui::vbYes).answer(ui::vbYes).answer(ui::vbOK);
    click(*w, QStringLiteral("Conferma"));
    EXPECT_EQ(texts(prompt), (QStringList{DizionMsg(35), DizionMsg(168), DizionMsg(43)}));
    EXPECT_TRUE(w->tool(QStringLiteral("Conferma")).Enabled());
    EXPECT_EQ(rowCounts(), before);
}

TEST_F(MaintenanceWindowTest, TheResetSwitchesTheProgramOffAndAFailedResetLeavesTheWindowUsable)
{
    setUser(QStringLiteral("SERVICE"));
    const QString contabpn = companyCatalogue(QStringLiteral("CONTABPN"));
    const int treasuryRows = scalar(contabpn, QStringLiteral("SELECT COUNT(*) FROM tbTesor26")).toInt();
    ASSERT_GT(treasuryRows, 0);
    {
        // another workstation holds a treasury causal: the reset fails whole
        db::Connection other;
        other.Open(contab());
        other.BeginTrans();
        db::Recordset held;
        held.Open(QStringLiteral("SELECT * FROM tbTCaus WHERE NUMERO = 11"), other, db::adOpenKeyset,
                  db::adLockPessimistic);
        ASSERT_FALSE(held.Eof());
        ui::TestPrompt prompt;
        frmSistmz *w = open();
        ASSERT_NE(w, nullptr);
        w->Check1->click();
        EXPECT_TRUE(w->tool(QStringLiteral("Identity")).Checked());
        prompt.answer(ui::vbYes).answer(ui::vbOK);
        click(*w, QStringLiteral("Conferma"));
        ASSERT_EQ(prompt.log().size(), 2) << prompt.describe().toStdString();
        EXPECT_TRUE(prompt.log()[1].text.contains(QStringLiteral("Sect. AzzeraDBXJ()")));
        EXPECT_EQ(window(), w) << "a failed reset leaves the window open";
        EXPECT_EQ(scalar(contabpn, QStringLiteral("SELECT COUNT(*) FROM tbTesor26")).toInt(), treasuryRows);
        held.Close();
        other.RollbackTrans();
    }
    main->setWindowTitle(QStringLiteral("@/ZAVRO XJ - DEMO     [server]"));
    ui::TestPrompt prompt;
    frmSistmz *w = window();
    ASSERT_NE(w, nullptr);
    // a run without a file leaves "Conferma" off until a check tool is clicked
    EXPECT_FALSE(w->tool(QStringLiteral("Conferma")).Enabled());
    click(*w, QStringLiteral("Forza"));
    ASSERT_TRUE(w->tool(QStringLiteral("Conferma")).Enabled());
    prompt.answer(ui::vbYes).answer(ui::vbOK);
    click(*w, QStringLiteral("Conferma"));
    EXPECT_EQ(texts(prompt), (QStringList{DizionMsg(35), DizionMsg(146)}));

    EXPECT_EQ(scalar(contabpn, QStringLiteral("SELECT COUNT(*) FROM tbTesor26")).toInt(), 0);
    EXPECT_EQ(window(), nullptr) << "the window closes after the reset";
    EXPECT_EQ(main->windowTitle(), QStringLiteral("@/ZAVRO XJ - DEMO"));
    ui::Band &principal = main->commandBar()->Bands(QStringLiteral("zPrincipale"));
    EXPECT_FALSE(principal.Tools(QStringLiteral("Tesoreria")).Enabled());
    EXPECT_TRUE(principal.Tools(QStringLiteral("Uscita")).Enabled());
}

// A backup with no file named asks about the server's own databases and takes every catalogue
// of the installation, the other companies' too; the restore of everything brings back every
// company's rows; a shared catalogue named alone is restored by nothing.
TEST_F(MaintenanceWindowTest, ABackupWritesEveryCatalogueSetsTheDateAndStartsTheFollowUpAndARestoreBringsRowsBack)
{
    installCompany(2, QStringLiteral("SECONDA SRL"), {2026});
    const QString temp = db::hostPath(GFolders().CartellaCondivisa + QStringLiteral("TEMP\\"));
    QDir().mkpath(temp);
    {
        QFile foreign(temp + QStringLiteral("/ALTRO_PROGRAMMA.bak"));
        ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
        foreign.write("not ours");
    }
    const QString anni = companyCatalogue(QStringLiteral("ANNI"));
    run(anni, QStringLiteral("UPDATE tbConf1 SET SALVATAG = ?"), {QStringLiteral("\"C:\\Copie\\sync.exe\" /all")});
    RecordingLauncher launcher;
    shell::ProgramLauncher *before = shell::setProgramLauncher(&launcher);

    ui::TestPrompt prompt;
    frmSistmz *w = open();
    ASSERT_NE(w, nullptr);
    w->Check7->click();
    prompt.answer(ui::vbYes).answer(ui::vbNo).answer(ui::vbOK);
    click(*w, QStringLiteral("Conferma"));
    shell::setProgramLauncher(before);
    EXPECT_EQ(texts(prompt), (QStringList{DizionMsg(580) + QStringLiteral("\n\n[") + GFolders().PathZavro +
                                              QStringLiteral("CONDIVISA\\TEMP\\...]"),
                                          DizionMsg(827) + QStringLiteral("\n[Master ...]"), DizionMsg(43)}));
    for (const QString &name :
         {catalogue(QStringLiteral("CONTAB")), catalogue(QStringLiteral("ANNI")), QStringLiteral("CLIENTI002"),
          QStringLiteral("CONTAB002"), QStringLiteral("DITTE"), QStringLiteral("DIZIONARI")})
        EXPECT_TRUE(QFileInfo::exists(hostBackup(name))) << name.toStdString();
    EXPECT_TRUE(QFileInfo::exists(temp + QStringLiteral("/ALTRO_PROGRAMMA.bak")));
    EXPECT_EQ(scalar(anni, QStringLiteral("SELECT SALVDATA FROM tbConf1")).toString(), QStringLiteral("15-03-26"));
    ASSERT_EQ(launcher.started.size(), 1);
    EXPECT_EQ(launcher.started[0], (QStringList{"C:\\Copie\\sync.exe", "/all"}));

    // a change in each company, then the restore of the companies' catalogues: the rows are
    // back and the program off
    const QString contab = this->contab();
    const int causals = scalar(contab, QStringLiteral("SELECT COUNT(*) FROM tbTCaus")).toInt();
    run(contab, QStringLiteral("DELETE FROM tbTCaus WHERE NUMERO = 11"));
    const QString second = connectionStringFor(QStringLiteral("D:\\DODERI\\DITTE\\DITTA002\\CLIENTI.mdf"));
    run(second, QStringLiteral("INSERT INTO tbClienti (NOMINATIVO) VALUES ('DOPO LA COPIA')"));
    const auto secondCards = [&] {
        return scalar(second, QStringLiteral("SELECT COUNT(*) FROM tbClienti WHERE NOMINATIVO = 'DOPO LA COPIA'"))
            .toInt();
    };
    ASSERT_EQ(secondCards(), 1);
    prompt.clear();
    w->Check8->click();
    prompt.answer(ui::vbYes).answer(ui::vbYes).answer(ui::vbNo).answer(ui::vbOK);
    click(*w, QStringLiteral("Conferma"));
    EXPECT_EQ(texts(prompt),
              (QStringList{DizionMsg(144), DizionMsg(35),
                           DizionMsg(827) + QStringLiteral("\n[Ditte.mdf, Dizionari.mdf, DocTransf.mdf, Varie.mdf]"),
                           DizionMsg(43)}));
    EXPECT_EQ(scalar(contab, QStringLiteral("SELECT COUNT(*) FROM tbTCaus")).toInt(), causals);
    EXPECT_EQ(secondCards(), 0) << "the other company's catalogues were not restored";
    EXPECT_EQ(main->Tag(), QStringLiteral("END"));

    // a shared catalogue named alone is restored by nothing: the run ends as one that restored
    const QString ditte = connectionStringFor(GFolders().PathAltro + QStringLiteral("DITTE.mdf"));
    const int users = scalar(ditte, QStringLiteral("SELECT COUNT(*) FROM tbUtenti")).toInt();
    run(ditte, QStringLiteral("INSERT INTO tbUtenti (NOMINATIVO, PASSWORD, SW) VALUES ('VERDI', '', 3)"));
    prompt.clear();
    w->Text1->setText(QStringLiteral("DITTE.mdf"));
    prompt.answer(ui::vbYes).answer(ui::vbYes).answer(ui::vbOK);
    w->CopieSicDBs(2);
    EXPECT_EQ(texts(prompt), (QStringList{DizionMsg(144), DizionMsg(35), DizionMsg(43)}));
    EXPECT_EQ(scalar(ditte, QStringLiteral("SELECT COUNT(*) FROM tbUtenti")).toInt(), users + 1);
    EXPECT_EQ(main->Tag(), QStringLiteral("END"));
}

// One file named in the maintenance window (frmSistmz): its backup asks nothing of the server's
// own databases and copies that catalogue alone; its restore brings back that catalogue's rows
// and leaves the others as they are.
TEST_F(MaintenanceWindowTest, ABackupOfOneNamedFileCopiesThatCatalogueAloneAndItsRestoreBringsItBack)
{
    QDir().mkpath(db::hostPath(GFolders().CartellaCondivisa + QStringLiteral("TEMP\\")));
    ui::TestPrompt prompt;
    frmSistmz *w = open();
    ASSERT_NE(w, nullptr);
    w->Check7->click();
    w->Text1->setText(QStringLiteral("clienti.mdf"));
    prompt.answer(ui::vbYes).answer(ui::vbOK);
    click(*w, QStringLiteral("Conferma"));
    EXPECT_EQ(texts(prompt), (QStringList{DizionMsg(580) + QStringLiteral("\n\n[") + GFolders().PathZavro +
                                              QStringLiteral("CONDIVISA\\TEMP\\...]"),
                                          DizionMsg(43)}));
    const QStringList copied = [&] {
        QStringList names;
        for (const QString &name : {catalogue(QStringLiteral("CLIENTI")), catalogue(QStringLiteral("CONTAB")),
                                    QStringLiteral("DITTE"), QStringLiteral("DIZIONARI")})
            if (QFileInfo::exists(hostBackup(name)))
                names << name;
        return names;
    }();
    EXPECT_EQ(copied, QStringList{catalogue(QStringLiteral("CLIENTI"))});

    // a card added and a causal removed after the copy; the restore of the customers' file
    const QString clienti = companyCatalogue(QStringLiteral("CLIENTI"));
    const QString contab = this->contab();
    const int causals = scalar(contab, QStringLiteral("SELECT COUNT(*) FROM tbTCaus")).toInt();
    run(clienti, QStringLiteral("INSERT INTO tbClienti (NOMINATIVO) VALUES ('DOPO LA COPIA')"));
    run(contab, QStringLiteral("DELETE FROM tbTCaus WHERE NUMERO = 11"));
    prompt.clear();
    w->Check8->click();
    w->Text1->setText(QStringLiteral("clienti.mdf"));
    prompt.answer(ui::vbYes).answer(ui::vbYes).answer(ui::vbOK);
    click(*w, QStringLiteral("Conferma"));
    EXPECT_EQ(texts(prompt), (QStringList{DizionMsg(144), DizionMsg(35), DizionMsg(43)}));
    EXPECT_EQ(
        scalar(clienti, QStringLiteral("SELECT COUNT(*) FROM tbClienti WHERE NOMINATIVO = 'DOPO LA COPIA'")).toInt(),
        0);
    EXPECT_EQ(scalar(contab, QStringLiteral("SELECT COUNT(*) FROM tbTCaus")).toInt(), causals - 1)
        << "a catalogue not named was restored";
}

TEST_F(MaintenanceWindowTest, TheBackupOfEveryCatalogueIsOneMomentAndItsRestoreAllOrNone)
{
    const QString temp = db::hostPath(GFolders().CartellaCondivisa + QStringLiteral("TEMP\\"));
    QDir().mkpath(temp);
    // another workstation writes pairs, a card and a movement in one transaction, all along
    PairWriter writer(companyCatalogue(QStringLiteral("CLIENTI")), hostRoot(), temp + QStringLiteral("/stop-pairs"));
    ASSERT_TRUE(writer.waitFor(20));
    ui::TestPrompt prompt;
    frmSistmz *w = open();
    ASSERT_NE(w, nullptr);
    backUpEverything(*w, prompt);
    EXPECT_EQ(prompt.log().size(), 3) << prompt.describe().toStdString();
    EXPECT_EQ(prompt.log().value(2).text, DizionMsg(43));
    const int atBackup = writer.written();
    ASSERT_TRUE(writer.waitFor(atBackup + 20)) << "the writer stopped";
    writer.stop();
    const QStringList cardsNow = pairCards();
    ASSERT_EQ(cardsNow, pairMovements());
    ASSERT_GE(cardsNow.size(), atBackup + 20);
    EXPECT_TRUE(QFileInfo::exists(db::hostPath(backupSetMarkOf())));

    // a later file of the set damaged: the restore checks the whole set first and changes nothing
    const QString later = hostBackup(catalogue(QStringLiteral("XIMPOSTAZ")));
    QFile damaged(later);
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    const QByteArray whole = damaged.readAll();
    ASSERT_GT(whole.size(), 8192);
    damaged.seek(whole.size() / 2);
    damaged.write(QByteArray(512, '\x5a'));
    damaged.close();
    prompt.clear();
    restoreEverything(*w, prompt, true);
    ASSERT_EQ(prompt.log().size(), 4) << prompt.describe().toStdString();
    EXPECT_TRUE(prompt.log()[3].text.contains(QDir::toNativeSeparators(later))) << prompt.describe().toStdString();
    EXPECT_EQ(pairCards(), cardsNow) << "a refused restore changed the customers";
    EXPECT_EQ(pairMovements(), cardsNow) << "a refused restore changed the movements";
    EXPECT_NE(main->Tag(), QStringLiteral("END")) << "a restore that changed nothing switches nothing off";
    EXPECT_TRUE(w->tool(QStringLiteral("Conferma")).Enabled());

    // the file as it was written, and another workstation still at work: the server's sessions
    // of the other process are ended; SQLite cannot end them, names the process and restores
    // nothing until it has gone
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write(whole);
    damaged.close();
    PairWriter other(companyCatalogue(QStringLiteral("CLIENTI")), hostRoot(), temp + QStringLiteral("/stop-other"));
    ASSERT_TRUE(other.waitFor(1));
    prompt.clear();
    restoreEverything(*w, prompt, true);
    if (!onPostgres()) {
        ASSERT_EQ(prompt.log().size(), 4) << prompt.describe().toStdString();
        EXPECT_TRUE(prompt.log()[3].text.contains(QStringLiteral("in use by other workstations")))
            << prompt.describe().toStdString();
        EXPECT_NE(main->Tag(), QStringLiteral("END"));
        other.stop();
        prompt.clear();
        restoreEverything(*w, prompt, true);
    }
    other.stop();
    // the set comes back whole, of one moment
    EXPECT_EQ(texts(prompt),
              (QStringList{DizionMsg(144), DizionMsg(35),
                           DizionMsg(827) + QStringLiteral("\n[Ditte.mdf, Dizionari.mdf, DocTransf.mdf, Varie.mdf]"),
                           DizionMsg(43)}));
    const QStringList restored = pairCards();
    EXPECT_EQ(restored, pairMovements()) << "a card without its movement, or a movement without its card";
    EXPECT_GE(restored.size(), 20);
    EXPECT_LT(restored.size(), cardsNow.size());
    EXPECT_EQ(main->Tag(), QStringLiteral("END"));
}

TEST_F(MaintenanceWindowTest, ABackupOrARestoreThatFailsHalfwayLeavesThePreviousSetAndEveryCatalogueAsTheyWere)
{
    ui::TestPrompt prompt;
    frmSistmz *w = open();
    ASSERT_NE(w, nullptr);
    backUpEverything(*w, prompt);
    ASSERT_EQ(prompt.log().value(2).text, DizionMsg(43)) << prompt.describe().toStdString();
    // rows written after the backup, in an early and in the last catalogue of the company
    const QString clienti = companyCatalogue(QStringLiteral("CLIENTI"));
    run(clienti, QStringLiteral("INSERT INTO tbClienti (NOMINATIVO) VALUES ('DOPO LA COPIA')"));
    const QString ximpostaz = companyCatalogue(QStringLiteral("XIMPOSTAZ"));
    run(ximpostaz, QStringLiteral("INSERT INTO tbQuery (NOME, QUERY, TABELLA) VALUES ('DOPO', 'SELECT 1', 'tbX')"));

    // a backup that fails at the last catalogue of the company (its file cannot be written)
    // leaves the previous set whole and marked
    const auto bytesOf = [](const QString &file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QString mark = db::hostPath(backupSetMarkOf());
    const QByteArray markBefore = bytesOf(mark);
    const QByteArray clientiBefore = bytesOf(hostBackup(catalogue(QStringLiteral("CLIENTI"))));
    ASSERT_FALSE(markBefore.isEmpty());
    const QString blocked = hostBackup(catalogue(QStringLiteral("XIMPOSTAZ"))) + QStringLiteral(".tmp");
    ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/in-the-way")));
    prompt.clear();
    backUpEverything(*w, prompt);
    ASSERT_EQ(prompt.log().size(), 3) << prompt.describe().toStdString();
    EXPECT_NE(prompt.log()[2].text, DizionMsg(43));
    EXPECT_TRUE(bytesOf(mark) == markBefore) << "the failed backup changed the set's mark";
    EXPECT_TRUE(bytesOf(hostBackup(catalogue(QStringLiteral("CLIENTI")))) == clientiBefore)
        << "the failed backup replaced an earlier file of the set";
    QDir(blocked).removeRecursively();

    // the last catalogue is held by a writer outside the program's lock layer: its replacement
    // waits for it in vain, after the earlier catalogues were replaced
    std::unique_ptr<db::SqliteFile> fileWriter;
    std::unique_ptr<db::PgAdminConnection> serverReader;
    if (onPostgres()) {
        serverReader = std::make_unique<db::PgAdminConnection>(dataSource());
        serverReader->exec(QStringLiteral("BEGIN"));
        serverReader->exec(QStringLiteral("LOCK TABLE ") + catalogue(QStringLiteral("XIMPOSTAZ")).toLower() +
                           QStringLiteral(".tbquery IN ACCESS SHARE MODE"));
    } else {
        const QString file = db::hostPath(GCompanyFolder().PathDitta + QStringLiteral("XIMPOSTAZ.mdf"));
        fileWriter = std::make_unique<db::SqliteFile>(file, file, db::SqliteFile::Mode::ReadWrite);
        fileWriter->exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
    prompt.clear();
    restoreEverything(*w, prompt, false);
    fileWriter.reset();
    serverReader.reset();
    ASSERT_EQ(prompt.log().size(), 4) << prompt.describe().toStdString();
    EXPECT_NE(prompt.log()[3].text, DizionMsg(43)) << prompt.describe().toStdString();
    // every catalogue as it was before the restore, and the program off
    EXPECT_EQ(
        scalar(clienti, QStringLiteral("SELECT COUNT(*) FROM tbClienti WHERE NOMINATIVO = 'DOPO LA COPIA'")).toInt(),
        1);
    EXPECT_EQ(scalar(ximpostaz, QStringLiteral("SELECT COUNT(*) FROM tbQuery WHERE NOME = 'DOPO'")).toInt(), 1);
    EXPECT_FALSE(QFileInfo::exists(mark + QStringLiteral(".restore"))) << "a restore put back whole left its work";
    EXPECT_EQ(main->Tag(), QStringLiteral("END"));
    ui::Band &principal = main->commandBar()->Bands(QStringLiteral("zPrincipale"));
    EXPECT_FALSE(principal.Tools(QStringLiteral("Tesoreria")).Enabled());
}

TEST_F(MaintenanceWindowTest, AttachOfOneFileRefusesAnotherFolderAndTheListsNameTheCatalogues)
{
    ui::TestPrompt prompt;
    frmSistmz *w = open();
    ASSERT_NE(w, nullptr);
    w->Check5->click();
    w->Text1->setText(QStringLiteral("E:\\ALTROVE\\CONTAB.mdf"));
    prompt.answer(ui::vbYes).answer(ui::vbOK);
    click(*w, QStringLiteral("Conferma"));
    ASSERT_EQ(prompt.log().size(), 2);
    EXPECT_TRUE(prompt.log()[1].text.startsWith(DizionMsg(87)));
    EXPECT_EQ(w->Text1->text(), QStringLiteral("E:\\ALTROVE\\CONTAB.mdf"));

    // the attach leaves its tools off until the window opens again
    EXPECT_FALSE(w->tool(QStringLiteral("Conferma")).Enabled());
    prompt.clear();
    w->Text1->setText(GCompanyFolder().PathDitta + QStringLiteral("CONTAB.mdf"));
    prompt.answer(ui::vbYes);
    w->AgganciaDBs();
    EXPECT_TRUE(w->Text1->text().isEmpty()) << w->Text1->text().toStdString() << prompt.describe().toStdString();

    QString shown;
    const NotesWindowHook previous = setNotesWindowHook([&](frmVAgend &notes) {
        shown = notes.RichTextBox1->toPlainText();
        notes.close();
    });
    w->ElabCmd12(0);
    setNotesWindowHook(previous);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("   Lists db(s) connected:\n"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral(" - ") + catalogue(QStringLiteral("CONTAB")).leftJustified(26)));
    EXPECT_TRUE(shown.contains(QStringLiteral(" - DITTE")));
    EXPECT_TRUE(shown.contains(QStringLiteral("   Totals db(s) connected: ")));
}

TEST_F(MaintenanceWindowTest, TheProvisionalArticlesPurgeTakesThePrefixAsTextAndRefusesABlankOne)
{
    const QString articles = companyCatalogue(QStringLiteral("ARTICOLI"));
    const int all = scalar(articles, QStringLiteral("SELECT COUNT(*) FROM tbArticoli")).toInt();
    ASSERT_GT(all, 0);
    run(articles, QStringLiteral("INSERT INTO tbArticoli (CODICE, DESCRIZION) VALUES ('NUOVO_1', 'PROVVISORIO')"));
    run(articles, QStringLiteral("INSERT INTO tbArticoli (CODICE, DESCRIZION) VALUES ('NUOVOX1', 'PROVVISORIO')"));
    const QString &company = GCompanyFolder().PathDitta;
    EXPECT_EQ(provisionalArticleCount(company, QStringLiteral("NUOVO_")), 1) << "the underscore is no wildcard";
    EXPECT_THROW(purgeProvisionalArticles(company, QStringLiteral("  ")), db::DbException);
    const int provisional = provisionalArticleCount(company, QStringLiteral("NUOVO"));
    EXPECT_GE(provisional, 2);
    EXPECT_EQ(purgeProvisionalArticles(company, QStringLiteral("NUOVO")), provisional);
    EXPECT_EQ(scalar(articles, QStringLiteral("SELECT COUNT(*) FROM tbArticoli")).toInt(), all + 2 - provisional);
    EXPECT_EQ(provisionalArticleCount(company, QStringLiteral("NUOVO")), 0);
}

TEST_F(MaintenanceWindowTest,
       TheOrderAndStockRepairsRunOnlyWhereTheWindowOffersThemAndTheFamilyResetTellsTheNewPasswords)
{
    setUser(QStringLiteral("SERVICE"));
    ui::TestPrompt prompt;
    frmSistmz *w = open();
    ASSERT_NE(w, nullptr);
    // this program's mark switches the order and stock-load repairs off
    for (QCheckBox *box : {w->Check2, w->Check3, w->Check4}) {
        EXPECT_FALSE(box->isEnabled());
        EXPECT_EQ(box->text(), QStringLiteral("....."));
    }
    // the family's main program, which opens the window without a mark, offers them
    w->setTag(QString());
    const QString articoli = companyCatalogue(QStringLiteral("ARTICOLI"));
    const int article = scalar(articoli, QStringLiteral("SELECT MIN(NUMERO) FROM tbArt")).toInt();
    for (const char *day : {"2026-03-10", "2026-03-09"})
        run(articoli,
            QStringLiteral("INSERT INTO tbSituaz (NUMERO, CODICE_CF, PREZZ_ACQU, VAR, QUANTITA, DATA) "
                           "VALUES (?, 7, 10, 'PROVA', 2, CONVERT(datetime, ?))"),
            {article, QString::fromLatin1(day)});
    w->Check3->setChecked(true);
    click(*w, QStringLiteral("Forza"));
    prompt.answer(ui::vbYes).answer(ui::vbOK);
    click(*w, QStringLiteral("Conferma"));
    EXPECT_EQ(texts(prompt), (QStringList{DizionMsg(35), DizionMsg(43)}));
    EXPECT_EQ(scalar(articoli, QStringLiteral("SELECT COUNT(*) FROM tbSituaz WHERE VAR = 'PROVA'")).toInt(), 1);
    w->Check3->setChecked(false);

    // the family's reset with the shared catalogues, then the starting rows
    prompt.clear();
    w->Check1->click();
    click(*w, QStringLiteral("Identity"));
    prompt.answer(ui::vbYes).answer(ui::vbYes).answer(ui::vbNo).answer(ui::vbOK).answer(ui::vbOK);
    click(*w, QStringLiteral("Conferma"));
    ASSERT_EQ(prompt.log().size(), 5) << prompt.describe().toStdString();
    EXPECT_EQ(prompt.log()[1].text, DizionMsg(166));
    EXPECT_EQ(prompt.log()[2].text, DizionMsg(1074));
    const QString told = prompt.log()[3].text;
    const QString ditte = connectionStringFor(GFolders().PathAltro + QStringLiteral("DITTE.mdf"));
    EXPECT_EQ(scalar(ditte, QStringLiteral("SELECT COUNT(*) FROM tbUtenti")).toInt(), 10);
    for (const QString &user : {QStringLiteral("ADMIN"), QStringLiteral("SERVICE")}) {
        const qsizetype at = told.indexOf(user + QStringLiteral(": "));
        ASSERT_GE(at, 0) << told.toStdString();
        const QString password = told.mid(at + user.size() + 2).section(u'\n', 0, 0);
        EXPECT_TRUE(verifyUserPassword(
            scalar(ditte, QStringLiteral("SELECT PASSWORD FROM tbUtenti WHERE NOMINATIVO = ? AND SW = 3"), {user})
                .toString(),
            password));
    }
    EXPECT_EQ(prompt.log()[4].text, DizionMsg(146));
    EXPECT_EQ(window(), nullptr) << "the window closes after the reset";
}

// The backup loop of the family's order and stock repairs: the catalogues the list condition
// keeps, one backup file each and, with Check3 on the embedded engine, an attachable copy of the
// catalogue that opens with its rows; with the articles limited, ARTICOLI last.
TEST_F(MaintenanceWindowTest, TheBackupLoopWritesTheCataloguesTheConditionKeeps)
{
    ui::TestPrompt prompt;
    frmSistmz *w = open();
    ASSERT_NE(w, nullptr);
    const QString temp = db::hostPath(GFolders().CartellaCondivisa + QStringLiteral("TEMP\\"));
    const QString contab = catalogue(QStringLiteral("CONTAB"));
    w->Check3->setChecked(true);
    w->CopiaScrz_SP(QStringLiteral(" AND Name <> 'master' AND Name <> 'model' AND Name <> 'msdb' AND Name = '") +
                    contab + u'\'');
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    EXPECT_TRUE(QFileInfo::exists(hostBackup(contab)));
    EXPECT_FALSE(QFileInfo::exists(hostBackup(catalogue(QStringLiteral("ANNI")))));
    const QString copy = temp + u'/' + contab + QStringLiteral(".mdf");
    if (onPostgres()) {
        EXPECT_FALSE(QFileInfo::exists(copy));
    } else {
        ASSERT_TRUE(QFileInfo::exists(copy));
        const int causals = scalar(this->contab(), QStringLiteral("SELECT COUNT(*) FROM tbTCaus")).toInt();
        ASSERT_GT(causals, 0);
        db::Connection attached;
        attached.Open(QStringLiteral("Provider=SQLNCLI10.1;Data Source=(local);Initial File Name=") +
                      GFolders().CartellaCondivisa + QStringLiteral("TEMP\\") + contab +
                      QStringLiteral(".mdf;Initial Catalog=") + contab);
        db::Recordset rows;
        rows.Open(QStringLiteral("SELECT COUNT(*) FROM tbTCaus"), attached, db::adOpenForwardOnly, db::adLockReadOnly);
        EXPECT_EQ(rows.fields()[0].Value().toInt(), causals);
    }
    // every catalogue but the articles, and with the articles limited, the articles last
    w->Check3->setChecked(false);
    w->Text1->clear();
    GOptions().LimitMg = true;
    w->CopiaScrz_SP(QStringLiteral(" AND Name <> 'ARTICOLI'"));
    GOptions().LimitMg = false;
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    for (const QString &name : {catalogue(QStringLiteral("ANNI")), catalogue(QStringLiteral("ARTICOLI")),
                                QStringLiteral("DITTE"), QStringLiteral("DIZIONARI")})
        EXPECT_TRUE(QFileInfo::exists(hostBackup(name))) << name.toStdString();
    EXPECT_FALSE(w->LabelSez->isVisible());
}

// The console: in this program's own mode its ready-made statements (a database server's) are
// not offered; in the console mode ("Management", as the family's console program opens the
// window) the statements typed run in turn on the installation's catalogues, and a query's
// rows are written under the text, "Conferma" off until the text is edited.
TEST_F(MaintenanceWindowTest, TheConsoleRunsTheTypedStatementsAndWritesTheRowsOfItsQueries)
{
    ui::TestPrompt prompt;
    frmSistmz *w = open();
    ASSERT_NE(w, nullptr);
    prompt.answer(ui::vbOK);
    w->ActiveBar31->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("DBs")).Click();
    EXPECT_EQ(texts(prompt), QStringList{DizionMsg(483)});
    EXPECT_EQ(w->Text2->toPlainText(), QString());

    w->setTag(QStringLiteral("Management"));
    const QString contab = catalogue(QStringLiteral("CONTAB"));
    const QString note = QStringLiteral("SELECT NOTE FROM tbTClas WHERE CLASSIF = 'INCASSO BONIFICO'");
    const QString before = scalar(companyCatalogue(QStringLiteral("CONTAB")), note).toString();
    const struct {
        const char *text;
        QString box;
    } refused[] = {
        {"  ", DizionMsg(145)},
        {" KILL Spid ", DizionMsg(145)},
        {"SELECT name FROM File-name.dbo.tbTClas", DizionMsg(13)},
        {"SELECT NOMINATIVO, PASSWORD FROM tbUtenti", DizionMsg(9711) + QStringLiteral(" PASSWORD (tbUtenti)")},
        {"UPDATE tbUtenti SET PASSWORD = 'chiaro'", DizionMsg(9711) + QStringLiteral(" PASSWORD (tbUtenti)")},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.text);
        prompt.clear();
        prompt.answer(ui::vbOK);
        w->Text2->setPlainText(QString::fromLatin1(r.text));
        click(*w, QStringLiteral("Conferma"));
        EXPECT_EQ(texts(prompt), QStringList{r.box});
    }

    // No to the question runs nothing
    const QString update = QStringLiteral("UPDATE %1.dbo.tbTClas SET NOTE = 'DA CONSOLE' WHERE CLASSIF = "
                                          "'INCASSO BONIFICO';\r\n")
                               .arg(contab);
    const QString query =
        QStringLiteral("SELECT CLASSIF, NOTE, CALCTAS FROM %1.dbo.tbTClas WHERE CLASSIF = 'INCASSO BONIFICO'")
            .arg(contab);
    prompt.clear();
    prompt.answer(ui::vbNo);
    w->Text2->setPlainText(update + query);
    click(*w, QStringLiteral("Conferma"));
    EXPECT_EQ(texts(prompt), QStringList{DizionMsg(3)});
    EXPECT_EQ(scalar(companyCatalogue(QStringLiteral("CONTAB")), note).toString(), before);

    // a leading comment left out, the update and the query in turn
    prompt.clear();
    prompt.answer(ui::vbYes);
    w->Text2->setPlainText(QStringLiteral("/* la nota */\r\n") + update + query);
    click(*w, QStringLiteral("Conferma"));
    EXPECT_EQ(texts(prompt), QStringList{DizionMsg(3)});
    EXPECT_EQ(scalar(companyCatalogue(QStringLiteral("CONTAB")), note).toString(), QStringLiteral("DA CONSOLE"));
    EXPECT_EQ(w->Text2->toPlainText().remove(u'\r').split(u'\n'),
              (QStringList{update.trimmed(), query, QString(30, u'-'), QStringLiteral("CLASSIF  INCASSO BONIFICO"),
                           QStringLiteral("NOTE  DA CONSOLE"), QStringLiteral("CALCTAS  1")}));
    EXPECT_FALSE(w->tool(QStringLiteral("Conferma")).Enabled());
    w->Text2->setPlainText(query);
    EXPECT_TRUE(w->tool(QStringLiteral("Conferma")).Enabled());

    // a database server's own statement: the error box, and nothing runs after it
    prompt.clear();
    prompt.answer(ui::vbYes).answer(ui::vbOK);
    w->Text2->setPlainText(QStringLiteral("DBCC CHECKDB ('%1');\r\nUPDATE %1.dbo.tbTClas SET NOTE = 'DOPO' WHERE "
                                          "CLASSIF = 'INCASSO BONIFICO'")
                               .arg(contab));
    click(*w, QStringLiteral("Conferma"));
    ASSERT_EQ(prompt.texts().size(), 2) << prompt.describe().toStdString();
    EXPECT_TRUE(prompt.texts()[1].endsWith(QStringLiteral("Sect. Conferma1()"))) << prompt.describe().toStdString();
    EXPECT_EQ(scalar(companyCatalogue(QStringLiteral("CONTAB")), note).toString(), QStringLiteral("DA CONSOLE"));

    // another user is refused before the question, and nothing runs
    setUser(QStringLiteral("ROSSI"));
    prompt.clear();
    prompt.answer(ui::vbOK);
    w->Text2->setPlainText(QString(update).replace(QStringLiteral("DA CONSOLE"), QStringLiteral("ROSSI")));
    click(*w, QStringLiteral("Conferma"));
    ASSERT_EQ(prompt.texts().size(), 1) << prompt.describe().toStdString();
    EXPECT_TRUE(prompt.texts()[0].startsWith(QStringLiteral("L'utente non ha privilegi!")))
        << prompt.describe().toStdString();
    EXPECT_EQ(scalar(companyCatalogue(QStringLiteral("CONTAB")), note).toString(), QStringLiteral("DA CONSOLE"));
}
