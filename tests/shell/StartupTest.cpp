// The start-up sequence on a test installation, with the login answered by a script.
#include "ShellFixture.h"

#include "core/CatalogueBackups.h"
#include "core/CatalogueVersions.h"
#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalConnections.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalFolders.h"
#include "core/GlobalInstallation.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalReset.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/StepText.h"
#include "platform/db/CatalogueAdmin.h"
#include "platform/db/CatalogueConnections.h"
#include "platform/db/CatalogueVersion.h"
#include "platform/db/Session.h"
#include "platform/db/SessionPool.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "shell/Login.h"
#include "shell/MdMainXJ.h"
#include "shell/PrincTesor.h"

#include <QDir>
#include <QFile>
#include <QProgressBar>

namespace
{

// The main window registered under "Zero", or null when what is found there is not a PrincTesor.
// Tests that expect no window ask Finestre.contains instead.
PrincTesor *mainWindow()
{
    return qobject_cast<PrincTesor *>(GWindows().Finestre.item(QStringLiteral("Zero")));
}

// Fixture for running Main() from start to finish. SetUp gives ADMIN a known password and records
// the announced steps; startAsAdmin then clears the program's state, answers the login and runs
// Main, after which the tests read the globals, the main window and the boxes. Changes to the
// databases have to be made before that call, because start-up reads them.
class StartupTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Returning from the base SetUp does not stop this one: after a skip or a fatal failure
        // there may be no installation to set a password in.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Must stay equal to the password typed in startAsAdmin, or the scripted login is refused.
        setPassword(QStringLiteral("ADMIN"), QStringLiteral("segreto-lungo"));
        // Each step that start-up announces is added in order, so a test can compare the whole
        // sequence.
        setStepObserver([this](const QString &step) { steps << step; });
    }

    // Start-up begins from nothing but the working date: the installation file says where
    // everything is.
    void freshStart(const QString &workingDate = QStringLiteral("150626"))
    {
        // Connections held from the fixture's preparation are let go, so that those found
        // afterwards were opened by Main.
        GConnections().ConnDizion.reset();
        GConnections().ConnDitte.reset();
        resetGlobals();
        // Set after resetGlobals, which would otherwise wipe it. The form is day, month, year:
        // 150626 is 15 June 2026.
        GSession().DataLavoro = workingDate;
        steps.clear();
    }

    // Runs the start-up with ADMIN logging in.
    void startAsAdmin(const QString &workingDate = QStringLiteral("150626"))
    {
        freshStart(workingDate);
        // Must exist before Main is called, because Main stays in the login until somebody answers
        // it.
        LoginScript script(
            [](Login &login) { typeLogin(login, QStringLiteral("ADMIN"), QStringLiteral("segreto-lungo")); });
        Main();
        EXPECT_TRUE(script.ran());
    }

    // Step texts in the order announced, emptied by freshStart so that they cover one start only.
    QStringList steps;
};

// The reference run on the untouched demonstration data: no box, every step in order, and globals,
// toolbars and status bar filled.
TEST_F(StartupTest, StartsWithTheLoginAndShowsTheMainWindow)
{
    ui::TestPrompt prompt;
    startAsAdmin();
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();

    PrincTesor *main = mainWindow();
    ASSERT_TRUE(main);
    EXPECT_TRUE(main->isVisible());
    // The caption is built from fixed parts: program and version, 20 spaces, message 10286, then
    // the company's name.
    EXPECT_EQ(main->windowTitle(), QStringLiteral("@/ZAVRO XJ ver. 1.0") + QString(20, u' ') + DizionMsg(10286) +
                                       QStringLiteral("   DITTA DIMOSTRATIVA S.R.L."));
    // The list is compared whole, so a step added, dropped, renamed or moved in start-up makes
    // this fail and must be changed here too.
    EXPECT_EQ(steps,
              (QStringList{QStringLiteral("Starting ..."), QStringLiteral("Pre-loading ..."),
                           QStringLiteral("Loading ... (Documents Path)\r\n[C:\\DoderI\\Altro\\Zavro-CRM.ini]"),
                           QStringLiteral("Pre-loading Login ..."), QStringLiteral("Loading Login ..."),
                           QStringLiteral("Loading Image ..."), QStringLiteral("Loading Dictionaries ..."),
                           QStringLiteral("Loading Image ... [zToolbarC]"), QStringLiteral("Loading Image ... [2]"),
                           QStringLiteral("Pre-loading fMain ..."), QStringLiteral("Opening Configuration db(s) ..."),
                           QStringLiteral("Loading Variables (1) ..."), QStringLiteral("Loading Variables (1/2) ..."),
                           QStringLiteral("Opening Setup db(s) ..."), QStringLiteral("Loading Variables (2) ..."),
                           QStringLiteral("Loading StatusBar ..."), QStringLiteral("Loading Variables completed ..."),
                           QStringLiteral("Configuration completed ..."), QStringLiteral("Loading completed ...")}));

    // The program and its pictures are on C, the data on D; the paths below follow from these two
    // letters.
    EXPECT_EQ(GFolders().UnitaProg, QStringLiteral("C"));
    EXPECT_EQ(GFolders().UnitaDati, QStringLiteral("D"));
    EXPECT_EQ(GCompanyFolder().PathDitta, QStringLiteral("D:\\DODERI\\DITTE\\DITTA001\\"));
    EXPECT_EQ(GFolders().PathImmagini, QStringLiteral("C:\\DODERI\\IMMAGINI\\"));
    // The user name is kept padded to 15 characters, ADMIN and ten spaces, so a comparison with
    // the bare name would fail.
    EXPECT_EQ(GSession().Utente, QStringLiteral("ADMIN").leftJustified(15));
    EXPECT_EQ(GSession().DataLavoro, QStringLiteral("150626"));
    // The last two digits of the working date, the same suffix the year's tables carry, as in
    // tbMov26.
    EXPECT_EQ(GSession().AnnoTab, QStringLiteral("26"));
    // Newest year first.
    EXPECT_EQ(GSession().ElencoAnni[0], QStringLiteral("2026"));
    EXPECT_EQ(GSession().ElencoAnni[1], QStringLiteral("2025"));
    EXPECT_EQ(GInstallation().RetiTentativi, 3);
    EXPECT_EQ(GOptions().DimCod, 1800); // twips: a code column of about twenty characters
    EXPECT_TRUE(GSession().ConfAnniOK);
    EXPECT_TRUE(GOptions().ConfDittaOK);
    EXPECT_EQ(GCurrency().ValutaCod, 6);
    EXPECT_EQ(GCurrency().ValutaDes, QStringLiteral("EURO"));
    EXPECT_EQ(GCurrency().NumDec, 2);
    // Padded to 30 characters: the 7 of the text and 23 spaces.
    EXPECT_EQ(GCurrency().TipoIvaDef, QStringLiteral("IVA 22%").leftJustified(30));
    EXPECT_DOUBLE_EQ(GCurrency().PercIvaDef, 22);
    ASSERT_TRUE(GConnections().ConnDitte);
    EXPECT_EQ(GConnections().ConnDitte->State(), db::adStateOpen);
    EXPECT_TRUE(GOptions().CrmChiavi.isEmpty()); // no Zavro-CRM.ini: no file types

    ui::CommandBar &bar = *main->ActiveBarPrc;
    EXPECT_TRUE(bar.Bands(QStringLiteral("zToolbarT")).Visible());
    EXPECT_TRUE(bar.Bands(QStringLiteral("zToolbarC")).Visible());
    EXPECT_FALSE(
        bar.Bands(QStringLiteral("zToolbarT")).Tools(QStringLiteral("Movimenti Tesoreria")).Picture().isNull());
    EXPECT_FALSE(bar.Bands(QStringLiteral("zToolbarC")).Tools(QStringLiteral("Mov.ti Budget")).Picture().isNull());
    ui::Band &status = bar.Bands(QStringLiteral("zStatusBar"));
    EXPECT_EQ(status.Tools(QStringLiteral("SB1")).Caption(), QStringLiteral("   RIVENDITORE DIMOSTRATIVO"));
    // The status bar shows the user without the padding that the session keeps.
    EXPECT_EQ(status.Tools(QStringLiteral("SB2")).Caption(),
              QStringLiteral("[ Server ") + GInstallation().SqlServer +
                  QStringLiteral("  Unit D: - User ADMIN ]   DITTA DIMOSTRATIVA S.R.L."));
    EXPECT_EQ(status.Tools(QStringLiteral("SB4")).Caption(), QStringLiteral("15-06-26"));
    EXPECT_FALSE(main->mdiArea()->picture().isNull()); // Background.jpg
    // Back at zero once loading is over.
    EXPECT_EQ(main->ProgressBar1->value(), 0);
}

// A1 governs the treasury side and A2 the analytic side. Zero hides the toolbar and disables the
// menu entries, while -1 or an empty column leaves them in use: the first case has A2 null and
// still expects the analytic side to be there.
TEST_F(StartupTest, ProgramFlagsHideTheirBands)
{
    struct Case {
        QVariant a1, a2;
        bool treasury, analytic;
    };
    const Case cases[] = {{0, QVariant(), false, true}, {-1, 0, true, false}, {0, 0, false, false}};
    for (const Case &c : cases) {
        // Both columns are written in every pass, so nothing of the previous case remains. The
        // invalid QVariant is bound as NULL.
        run(ditte(), QStringLiteral("UPDATE tbUtenti SET A1 = ?, A2 = ? WHERE NOMINATIVO = 'ADMIN'"), {c.a1, c.a2});
        ui::TestPrompt prompt;
        startAsAdmin();
        PrincTesor *main = mainWindow();
        ASSERT_TRUE(main);
        ui::CommandBar &bar = *main->ActiveBarPrc;
        EXPECT_EQ(bar.Bands(QStringLiteral("zToolbarT")).Visible(), c.treasury);
        EXPECT_EQ(bar.Bands(QStringLiteral("zToolbarC")).Visible(), c.analytic);
        EXPECT_EQ(bar.Bands(QStringLiteral("Zavro Tesoreria")).Tools(QStringLiteral("Stampe Varie")).Enabled(),
                  c.treasury);
        EXPECT_EQ(bar.Bands(QStringLiteral("Zavro Contabilità Analitica")).Tools(QStringLiteral("Operatori")).Enabled(),
                  c.analytic);
        // The settings stay usable whatever the flags say.
        EXPECT_TRUE(bar.Bands(QStringLiteral("zPrincipale")).Tools(QStringLiteral("Impostazioni")).Enabled());
        // Each pass runs a complete start, so the old window is removed and the collection emptied
        // before the next Main registers its own under "Zero".
        delete main;
        GWindows().Finestre.clear();
    }
}

// A working date in a year that tbAnni does not know gives message 135 and the default currency,
// code 6 with two decimals, and start-up still reaches the main window.
TEST_F(StartupTest, AWorkingYearWithoutCurrencyTakesTheDefaults)
{
    // 2024 has no tables either: the fiscal warehouse would report its missing tbMov24
    run(anni(), QStringLiteral("UPDATE tbConf SET FISCMG = 0"));
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    startAsAdmin(QStringLiteral("150324")); // 2024 has no row in tbAnni
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(135)});
    EXPECT_EQ(GCurrency().ValutaCod, 6);
    EXPECT_EQ(GCurrency().NumDec, 2);
    EXPECT_EQ(GCurrency().ValutaDes, QStringLiteral("EURO"));
    EXPECT_TRUE(mainWindow());
}

// The year's row replaces the default currency, and the decimals follow from it: code 3 brings the
// description YEN and 0 decimals instead of 2.
TEST_F(StartupTest, TheYearsCurrencyGivesItsDecimals)
{
    run(anni(), QStringLiteral("UPDATE tbAnni SET VALUTACOD = 3, VALUTAPRDF = 'YEN' WHERE ANNO = '2026'"));
    ui::TestPrompt prompt;
    startAsAdmin();
    EXPECT_EQ(GCurrency().ValutaCod, 3);
    EXPECT_EQ(GCurrency().ValutaDes, QStringLiteral("YEN"));
    EXPECT_EQ(GCurrency().NumDec, 0);
}

// The demonstration company keeps the fiscal warehouse: its movement tables of the year are
// there, so start-up keeps the option and its connection.
TEST_F(StartupTest, TheDemoCompanyKeepsItsFiscalWarehouse)
{
    ui::TestPrompt prompt;
    startAsAdmin();
    EXPECT_TRUE(GOptions().FiscMg);
    ASSERT_TRUE(GConnections().ConnMagFisc);
    // A state of 0 is a closed connection, so the option counts only together with a connection
    // that is really open.
    EXPECT_NE(GConnections().ConnMagFisc->State(), 0);
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

// What a workstation keeps of the server once started, as another workstation lists it: one
// connection per catalogue it has used, besides the program's long-lived ones (the companies,
// the message catalogue, the fiscal warehouse), each named with the user who logged in.
TEST_F(StartupTest, TheWorkstationKeepsOneNamedConnectionPerCatalogueItUses)
{
    // the further sessions of a busy moment are let go at once, not after half a minute
    db::setIdleSessionLifetime(0);
    ui::TestPrompt prompt;
    startAsAdmin();
    ASSERT_TRUE(mainWindow());
    // Long-lived connections counted by catalogue, leaving out those that are absent or closed;
    // they are allowed on top of the one session below.
    QHash<QString, int> longLived;
    for (const auto &c : {GConnections().ConnDitte, GConnections().ConnDizion, GConnections().ConnMagFisc})
        if (c && c->State() == db::adStateOpen)
            ++longLived[c->catalogue()];
    QStringList seen;
    // DITTE only serves as the way in to the server; the loop then visits the installed catalogues
    // one after the other.
    for (const QString &catalogue : db::installedCatalogues(programCatalogueTarget(QStringLiteral("DITTE")))) {
        int mine = 0;
        for (const db::CatalogueConnection &c : db::catalogueConnections(programCatalogueTarget(catalogue))) {
            // Other processes may use the same server, and their connections say nothing about
            // this workstation.
            if (!c.thisProcess())
                continue;
            ++mine;
            seen << catalogue + u' ' + c.login + u'@' + c.host;
            EXPECT_EQ(c.login, QStringLiteral("ADMIN")) << catalogue.toStdString() << ": a connection named for nobody";
        }
        // One connection for ordinary use plus the long-lived ones: a catalogue with one
        // long-lived connection may show 2, one without may show 1.
        EXPECT_LE(mine, 1 + longLived.value(catalogue)) << catalogue.toStdString();
    }
    // Without this the loop would also pass if no connection had been listed at all.
    EXPECT_FALSE(seen.isEmpty());
    // Half a minute again, in milliseconds: the setting is not tied to this test and would
    // otherwise carry over to the ones after it.
    db::setIdleSessionLifetime(30000);
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

// A missing movement table costs one box and the option, not the start: FiscMg ends up false
// although tbConf asks for it.
TEST_F(StartupTest, FiscalWarehouseIsSwitchedOffWithoutTheYearsTable)
{
    // The option is switched on explicitly, so that finding it off afterwards can only come from
    // start-up.
    run(anni(), QStringLiteral("UPDATE tbConf SET FISCMG = -1"));
    // the year's warehouse-movement table is not there
    run(stored(QStringLiteral("DITTE\\DITTA001\\MOVIMENT.mdf")), QStringLiteral("DROP TABLE tbMov26"));
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK); // the data layer reports the missing tbMov26
    startAsAdmin();
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log()[0].text.contains(QStringLiteral("tbMov26"), Qt::CaseInsensitive))
        << prompt.describe().toStdString();
    EXPECT_FALSE(GOptions().FiscMg);
    EXPECT_TRUE(mainWindow()); // start-up goes on
}

// Without rows in tbConf1 start-up fails at its second step, before the login. The error box names
// the step last announced, and neither a main window nor an open dictionary is left.
TEST_F(StartupTest, AFailingStepShowsTheErrorTrapAndEnds)
{
    run(anni(), QStringLiteral("DELETE FROM tbConf1"));
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    freshStart();
    Main(); // no login: the program ends before it
    ASSERT_EQ(prompt.log().size(), 1);
    const ui::PromptRecord &box = prompt.log()[0];
    // Only the beginning is fixed: number, section and blank line. The description after them is
    // not compared.
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("[Error] 3021  - Sect. Pre-loading ...\r\n\r\n")))
        << box.text.toStdString();
    EXPECT_EQ(box.buttons, ui::vbOKOnly);
    EXPECT_EQ(box.title, QStringLiteral("VORADOV"));
    EXPECT_FALSE(GWindows().Finestre.contains(QStringLiteral("Zero")));
    EXPECT_FALSE(GLocale().DizionAperto);
}

// Leaving the login is an ordinary way out: no box, no main window, and the dictionary opened for
// the login is closed again.
TEST_F(StartupTest, LeavingTheLoginEndsWithoutAMessage)
{
    ui::TestPrompt prompt;
    freshStart();
    LoginScript script([](Login &login) { login.Uscita(); });
    Main();
    EXPECT_TRUE(script.ran());
    EXPECT_TRUE(prompt.log().isEmpty());
    EXPECT_FALSE(GWindows().Finestre.contains(QStringLiteral("Zero")));
    EXPECT_FALSE(GLocale().DizionAperto);
}

// The check for the program file comes before the login, so no login script is needed, and the
// message is a fixed text instead of a numbered one.
TEST_F(StartupTest, AMissingProgramFileEnds)
{
    QFile::remove(hostRoot() + QStringLiteral("/DODERI/VoradOV.Exe"));
    // Without the program on the current drive, the program drive is C: every drive of the
    // installation maps to its root here, so the installation file is still found.
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    freshStart();
    Main();
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("Programma non trovato nella cartella '\\DoderI'!")});
    EXPECT_EQ(prompt.log().value(0).title, QStringLiteral("Zavro"));
    EXPECT_FALSE(GWindows().Finestre.contains(QStringLiteral("Zero")));
}

// Catalogues another version of the program made are not opened: an earlier one's need the
// installation's upgrade, a newer one's the newer program; the box names both versions.
TEST_F(StartupTest, CataloguesOfAnotherVersionStopTheStartWithWhatToRun)
{
    // The cases are built around the program's own version, so they stay valid when it rises: with
    // 5, for instance, they would write 4 and 6.
    const int own = programCatalogueVersion();
    struct Case {
        const char *what;
        QString file;
        int version;
        QString told;
    };
    const Case cases[] = {
        {"a company's catalogue of the earlier version", stored(QStringLiteral("DITTE\\DITTA001\\FATTURE.mdf")),
         own - 1,
         QStringLiteral("Gli archivi FATTURE sono alla versione %1, questo programma richiede la versione %2: "
                        "aggiornare l'installazione con zavro-install --root %3 --upgrade")
             .arg(own - 1)
             .arg(own)
             .arg(QDir::toNativeSeparators(hostRoot()))},
        {"a shared catalogue of a newer program", ditte(), own + 1,
         QStringLiteral("Gli archivi DITTE sono alla versione %1, più recente della versione %2 di questo "
                        "programma")
             .arg(own + 1)
             .arg(own)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The stamp alone is changed and the tables stay as they are, so the refusal can come only
        // from the version number.
        db::setCatalogueVersion(*db::pooledSession(connectionStringFor(c.file)), c.version);
        // Pooled sessions are dropped after the stamp is written, so that the start opens the
        // catalogue anew.
        db::clearSessionPool();
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        freshStart();
        {
            // no login: the program ends before it (were it shown, it is left at once)
            LoginScript script([](Login &login) { login.Uscita(); });
            Main();
            // The script is there only so that a login shown by mistake is closed and does not
            // hang the test; it must not have been used.
            EXPECT_FALSE(script.ran());
        }
        ASSERT_EQ(prompt.log().size(), 1);
        // Only the start of the text is compared, which leaves room for anything the box adds
        // after it.
        EXPECT_TRUE(prompt.log()[0].text.startsWith(c.told)) << prompt.log()[0].text.toStdString();
        EXPECT_EQ(prompt.log()[0].icon, ui::vbCritical);
        EXPECT_FALSE(GWindows().Finestre.contains(QStringLiteral("Zero")));
        EXPECT_FALSE(GLocale().DizionAperto);
        // The right version goes back before the next case, which would otherwise meet two wrong
        // catalogues at once.
        db::setCatalogueVersion(*db::pooledSession(connectionStringFor(c.file)), own);
        db::clearSessionPool();
    }
    ui::TestPrompt prompt;
    // With both stamps restored the same installation starts normally, which shows that nothing
    // but the versions had stopped it.
    startAsAdmin();
    EXPECT_TRUE(mainWindow());
}

} // namespace
