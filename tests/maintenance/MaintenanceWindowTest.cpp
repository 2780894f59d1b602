// The maintenance window opened from the main window's "Sistemazioni" on the demonstration
// installation: who opens it, how its option boxes exclude each other, the run of
// "Conferma" (compression, a refused file, the reset and its failure), the backups with the
// follow-up program, the restore, the attach of one file and the lists.

#include "core/CatalogueBackups.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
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
#include "platform/db/Recordset.h"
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

} // namespace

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
    ui::TestPrompt prompt;
    frmSistmz *w = open();
    ASSERT_NE(w, nullptr);
    // no box and no file: every catalogue compressed
    prompt.answer(ui::vbYes).answer(ui::vbOK);
    click(*w, QStringLiteral("Conferma"));
    EXPECT_EQ(texts(prompt), (QStringList{DizionMsg(35), DizionMsg(43)}));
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
}

TEST_F(MaintenanceWindowTest, TheResetSwitchesTheProgramOffAndAFailedResetLeavesTheWindowUsable)
{
    setUser(QStringLiteral("SERVICE"));
    const QString contabpn = companyCatalogue(QStringLiteral("CONTABPN"));
    ASSERT_GT(scalar(contabpn, QStringLiteral("SELECT COUNT(*) FROM tbTesor26")).toInt(), 0);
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
        EXPECT_GT(scalar(contabpn, QStringLiteral("SELECT COUNT(*) FROM tbTesor26")).toInt(), 0);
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

TEST_F(MaintenanceWindowTest, ABackupWritesEveryCatalogueSetsTheDateAndStartsTheFollowUpAndARestoreBringsRowsBack)
{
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
    prompt.answer(ui::vbYes).answer(ui::vbOK);
    click(*w, QStringLiteral("Conferma"));
    shell::setProgramLauncher(before);
    EXPECT_EQ(prompt.log().size(), 2) << prompt.describe().toStdString();
    for (const QString &name : {catalogue(QStringLiteral("CONTAB")), catalogue(QStringLiteral("ANNI")),
                                QStringLiteral("DITTE"), QStringLiteral("DIZIONARI")})
        EXPECT_TRUE(QFileInfo::exists(hostBackup(name))) << name.toStdString();
    EXPECT_TRUE(QFileInfo::exists(temp + QStringLiteral("/ALTRO_PROGRAMMA.bak")));
    EXPECT_EQ(scalar(anni, QStringLiteral("SELECT SALVDATA FROM tbConf1")).toString(), QStringLiteral("15-03-26"));
    ASSERT_EQ(launcher.started.size(), 1);
    EXPECT_EQ(launcher.started[0], (QStringList{"C:\\Copie\\sync.exe", "/all"}));

    // a change, then the restore of the company's catalogues: the row is back and the program off
    const QString contab = this->contab();
    const int causals = scalar(contab, QStringLiteral("SELECT COUNT(*) FROM tbTCaus")).toInt();
    run(contab, QStringLiteral("DELETE FROM tbTCaus WHERE NUMERO = 11"));
    prompt.clear();
    w->Check8->click();
    prompt.answer(ui::vbYes).answer(ui::vbYes).answer(ui::vbNo).answer(ui::vbOK);
    click(*w, QStringLiteral("Conferma"));
    EXPECT_EQ(texts(prompt),
              (QStringList{DizionMsg(144), DizionMsg(35),
                           DizionMsg(827) + QStringLiteral("\n[Ditte.mdf, Dizionari.mdf, DocTransf.mdf, Varie.mdf]"),
                           DizionMsg(43)}));
    EXPECT_EQ(scalar(contab, QStringLiteral("SELECT COUNT(*) FROM tbTCaus")).toInt(), causals);
    EXPECT_EQ(main->Tag(), QStringLiteral("END"));

    // a shared catalogue named alone is restored too
    const QString ditte = connectionStringFor(GFolders().PathAltro + QStringLiteral("DITTE.mdf"));
    const int users = scalar(ditte, QStringLiteral("SELECT COUNT(*) FROM tbUtenti")).toInt();
    run(ditte, QStringLiteral("INSERT INTO tbUtenti (NOMINATIVO, PASSWORD, SW) VALUES ('VERDI', '', 3)"));
    prompt.clear();
    w->Text1->setText(QStringLiteral("DITTE.mdf"));
    prompt.answer(ui::vbYes).answer(ui::vbYes).answer(ui::vbOK);
    w->CopieSicDBs(2);
    EXPECT_EQ(texts(prompt), (QStringList{DizionMsg(144), DizionMsg(35), DizionMsg(43)}));
    EXPECT_EQ(scalar(ditte, QStringLiteral("SELECT COUNT(*) FROM tbUtenti")).toInt(), users);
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
