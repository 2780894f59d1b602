// The command dispatch of the main window: every command opens its window, registered under
// its key, with its `Tag` and caption; the clicked tool is disabled while the window is open
// and enabled again when it closes; refused rights and failed openings leave it enabled.
#include "DispatchFixture.h"

#include "core/ErrorBox.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/WindowRegistry.h"
#include "platform/shell/DesktopServices.h"
#include "platform/ui/ControlError.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"
#include "shell/CommandDispatch.h"

#include <QAbstractButton>
#include <QSet>
#include <QTabWidget>

namespace
{

// The names of these two bands differ by one letter but lead to different halves: `pdcc` opens
// "Causali Contabili" with the treasury tag, `pdscc` opens the same window class with the analytic
// tag.
const QString pdcc = QStringLiteral("Piano dei Conti + Causali");
const QString pdscc = QStringLiteral("Piani dei Conti + Causali");
const QString treasury = QStringLiteral("Zavro Tesoreria");
const QString analytic = QStringLiteral("Zavro Contabilità Analitica");
const QString settingsBand = QStringLiteral("Impostazioni");

// One command of the main window as a user sees it.
struct MainCommand {
    // Band and tool names together identify the command to click. The tool name alone is not
    // enough: "Piano dei Conti", for one, is on both `pdcc` and `zToolbarT`.
    QString band;
    QString tool;
    QString window; // class of the window it opens
    QString key;    // registry key, empty for none
    QString tag;
    // Plain text is compared as it stands; a number goes through `captionOf()` first.
    QString caption;  // "#n": catalogue message n
    QList<int> areas; // the rights it needs (empty: ADMIN and SERVICE only)
};

// "#1488" becomes `DizionMsg(1488)`. The message is looked up at the moment of the comparison, so
// it comes from the dictionary in force then.
QString captionOf(const QString &caption)
{
    return caption.startsWith(u'#') ? DizionMsg(caption.mid(1).toInt()) : caption;
}

// Rows may share a window class and even a key: "Movimenti Tesoreria", "Spunta Movimenti" and
// "Importa Flussi ..." all open `frmTesMov` under "Settemila". This works because the tests that
// walk the table close each window before they go to the next row. The captions ending in '26 tie
// the table to a fixture that works in that year.
QList<MainCommand> commands()
{
    // The tag shared by the windows of "BI", "Dashboard" and "Sistemazioni"; for these rows the
    // tag does not tell the windows apart, only the class and the caption do.
    const QString x = QStringLiteral("@/ZAVRO XJ");
    return {
        {pdcc,
         QStringLiteral("Piano dei Conti"),
         QStringLiteral("frmCoPCC"),
         QStringLiteral("Trecento"),
         QStringLiteral("Piano dei Conti Contabile"),
         QStringLiteral("Piano dei Conti"),
         {1}},
        {pdcc,
         QStringLiteral("Causali Contabili"),
         QStringLiteral("frmCoCaus"),
         QStringLiteral("Trecentouno"),
         QStringLiteral("Causali Contabili - Tesoreria"),
         QStringLiteral("Causali Contabili"),
         {1}},
        {pdcc,
         QStringLiteral("Causali Tesoreria"),
         QStringLiteral("frmCausTes"),
         QString(),
         QStringLiteral("Causali Tesoreria"),
         QStringLiteral("Causali Tesoreria"),
         {4}},
        {pdcc,
         QStringLiteral("Classificazioni"),
         QStringLiteral("frmClasTes"),
         QString(),
         QStringLiteral("Classificazioni"),
         QStringLiteral("Classificazioni"),
         {1}},
        {treasury,
         QStringLiteral("Condizioni"),
         QStringLiteral("frmTesCond"),
         QString(),
         QStringLiteral("Condizioni"),
         QStringLiteral("Condizioni Bancarie"),
         {1}},
        {QStringLiteral("Movimenti Bancari"),
         QStringLiteral("Movimenti Tesoreria"),
         QStringLiteral("frmTesMov"),
         QStringLiteral("Settemila"),
         QStringLiteral("Movimenti Bancari"),
         QStringLiteral("Movimenti Tesoreria  '26"),
         {2}},
        {QStringLiteral("Movimenti Bancari"),
         QStringLiteral("Spunta Movimenti"),
         QStringLiteral("frmTesMov"),
         QStringLiteral("Settemila"),
         QStringLiteral("Spunta Movimenti Bancari"),
         QStringLiteral("Spunta Movimenti  '26"),
         {2}},
        {QStringLiteral("Movimenti Bancari"),
         QStringLiteral("Importa Flussi ..."),
         QStringLiteral("frmTesMov"),
         QStringLiteral("Settemila"),
         QStringLiteral("Movimenti Bancari"),
         QStringLiteral("Importa Flussi ...  '26"),
         {2}},
        {QStringLiteral("Movimenti Bancari"),
         QStringLiteral("Contratti"),
         QStringLiteral("frmTesMovC"),
         QString(),
         QStringLiteral("Contratti"),
         QStringLiteral("Contratti"),
         {2}},
        {QStringLiteral("Analisi"),
         QStringLiteral("Disponibilità"),
         QStringLiteral("frmTesAnD"),
         QStringLiteral("Settemiladue"),
         QStringLiteral("Analisi Disponibilità Risorse"),
         QStringLiteral("#1488"),
         {3}},
        {QStringLiteral("Analisi"),
         QStringLiteral("Consuntivi/Budget"),
         QStringLiteral("frmTesAnC"),
         QString(),
         QStringLiteral("Analisi Consuntivi/Budget"),
         QStringLiteral("#1487"),
         {3}},
        {QStringLiteral("Analisi"),
         QStringLiteral("Riepiloghi per Soggetto"),
         QStringLiteral("frmTesAnR"),
         QStringLiteral("Settemilaqua"),
         QStringLiteral("Analisi Riepiloghi per Soggetto"),
         QStringLiteral("#1489"),
         {3}},
        {QStringLiteral("Analisi"),
         QStringLiteral("Ripartizioni per Causale"),
         QStringLiteral("frmTesAnP"),
         QStringLiteral("Settemilatre"),
         QStringLiteral("Analisi Ripartizioni per Causale"),
         QStringLiteral("#1490"),
         {3}},
        // With the analytic toolbar shown, the print commands check the analytic analyses.
        {treasury,
         QStringLiteral("Stampe Varie"),
         QStringLiteral("frmSttp"),
         QString(),
         QStringLiteral("Stampe Personalizzate (Tesoreria)"),
         QStringLiteral("Stampe Varie"),
         {7}},
        {treasury,
         QStringLiteral("BI"),
         QStringLiteral("frmStatBI"),
         QStringLiteral("Milledieci"),
         x,
         QStringLiteral("Business Intelligence"),
         {3}},
        {treasury,
         QStringLiteral("Dashboard"),
         QStringLiteral("frmDashboard"),
         QString(),
         x,
         QStringLiteral("Dashboard"),
         {3, 7}},
        {pdscc,
         QStringLiteral("Contabile"),
         QStringLiteral("frmCoPCC"),
         QStringLiteral("Trecento"),
         QStringLiteral("Piano dei Conti Contabile"),
         QStringLiteral("#1491"),
         {4}},
        {pdscc,
         QStringLiteral("Analitico (Spese e Ricavi)"),
         QStringLiteral("frmCoPCA"),
         QStringLiteral("Seimila"),
         QStringLiteral("Piano dei Conti Analitico"),
         QStringLiteral("#1171"),
         {4}},
        {pdscc,
         QStringLiteral("Causali di Contabilità"),
         QStringLiteral("frmCoCaus"),
         QStringLiteral("Trecentouno"),
         QStringLiteral("Causali Contabili - Analitica"),
         QStringLiteral("Causali di Contabilità"),
         {4}},
        {pdscc,
         QStringLiteral("Causali Analitiche"),
         QStringLiteral("frmCausAna"),
         QString(),
         QStringLiteral("Causali Analitiche"),
         QStringLiteral("Causali Analitiche"),
         {1}},
        {analytic,
         QStringLiteral("Centri di Costo/Ricavo"),
         QStringLiteral("frmCdC"),
         QString(),
         QStringLiteral("Centri di Costo/Ricavo"),
         QStringLiteral("Centri di Costo/Ricavo"),
         {4}},
        {analytic,
         QStringLiteral("Centri di Lavoro"),
         QStringLiteral("frmPrdCC"),
         QStringLiteral("Quattroccin"),
         QStringLiteral("Centri di Lavoro"),
         QStringLiteral("Centri di Lavoro"),
         {4}},
        {analytic,
         QStringLiteral("Operatori"),
         QStringLiteral("frmOper"),
         QString(),
         QStringLiteral("Operatori"),
         QStringLiteral("Operatori"),
         {4}},
        {QStringLiteral("Movimenti Analitici"),
         QStringLiteral("Movimenti Analitici"),
         QStringLiteral("frmMovAna"),
         QStringLiteral("Seimilauno"),
         QStringLiteral("Movimenti Analitici"),
         QStringLiteral("Movimenti Analitici  '26"),
         {5}},
        {QStringLiteral("Movimenti Analitici"),
         QStringLiteral("Commesse"),
         QStringLiteral("frmComm"),
         QStringLiteral("Tremila"),
         QStringLiteral("Gestione Commesse Analitiche"),
         QStringLiteral("Commesse"),
         {5}},
        {QStringLiteral("Movimenti Analitici"),
         QStringLiteral("Auto-Movimenti ..."),
         QStringLiteral("frmMovBud"),
         QString(),
         QStringLiteral("Auto-Movimenti Analitici ..."),
         QStringLiteral("Auto-Movimenti, Budget"),
         {5}},
        {QStringLiteral("Budget"),
         QStringLiteral("Budget Analitici"),
         QStringLiteral("frmBudget"),
         QStringLiteral("Seimilasei"),
         QStringLiteral("Gestione Budget"),
         QStringLiteral("Budget Analitici"),
         {6}},
        {QStringLiteral("Budget"),
         QStringLiteral("Contratti ..."),
         QStringLiteral("frmContratti"),
         QStringLiteral("Seimilasette"),
         QStringLiteral("Contratti"),
         QStringLiteral("Contratti ..."),
         {6}},
        {QStringLiteral("Analisi1"),
         QStringLiteral("Mov.ti Analitici"),
         QStringLiteral("frmAAnalisi"),
         QStringLiteral("Seimiladue"),
         QStringLiteral("Analisi Movimenti"),
         QStringLiteral("#1028"),
         {7}},
        {QStringLiteral("Analisi1"),
         QStringLiteral("Mov.ti Bilanci"),
         QStringLiteral("frmAAnalisi"),
         QStringLiteral("Seimilatre"),
         QStringLiteral("Analisi Bilanci"),
         QStringLiteral("#1029"),
         {7}},
        {QStringLiteral("Analisi1"),
         QStringLiteral("Mov.ti Budget"),
         QStringLiteral("frmAAnalisi"),
         QStringLiteral("Seimilaquatt"),
         QStringLiteral("Analisi Budget"),
         QStringLiteral("#1030"),
         {7}},
        {analytic,
         QStringLiteral("Stampe Varie1"),
         QStringLiteral("frmSttp"),
         QString(),
         QStringLiteral("Stampe Personalizzate (Contabilità Analitica)"),
         QStringLiteral("Stampe Varie"),
         {7}},
        {settingsBand,
         QStringLiteral("Sistemazioni"),
         QStringLiteral("frmSistmz"),
         QString(),
         x,
         QStringLiteral("Sistemazioni"),
         {}},
        {settingsBand,
         QStringLiteral("Utenti e Password"),
         QStringLiteral("frmSUTT"),
         QString(),
         QStringLiteral("Utenti e Password"),
         QStringLiteral("Utenti e Password"),
         {}},
        // The settings commands of both halves check the analytic settings while the
        // analytic toolbar is shown.
        {settingsBand,
         QStringLiteral("Imposta Moduli"),
         QStringLiteral("frmSModuli"),
         QString(),
         QStringLiteral("Imposta Moduli"),
         QStringLiteral("Imposta Moduli"),
         {4}},
        {settingsBand,
         QStringLiteral("Configura"),
         QStringLiteral("frmConf"),
         QString(),
         QStringLiteral("Configurazione"),
         QStringLiteral("Configura"),
         {4}},
        {QStringLiteral("zStatusBar"),
         QStringLiteral("SB2"),
         QStringLiteral("frmConf"),
         QString(),
         QStringLiteral("Configurazione"),
         QStringLiteral("Configurazione"), // opened with no caption: it keeps its own
         {4}},
    };
}

// Gives "band / tool", for example "Analisi / Disponibilità", so that a failure inside a loop over
// the table names its row.
std::string traceOf(const MainCommand &c)
{
    return (c.band + QStringLiteral(" / ") + c.tool).toStdString();
}

// Walks the whole table with one main window. Each row must leave the tools and the registry as it
// found them, since the next row may need the same key or the same window class; a row that leaves
// something behind can therefore make a later one fail.
TEST_F(DispatchTest, EveryCommandOpensItsWindowAndHoldsItsToolUntilItCloses)
{
    // One prompt covers all rows and has no answer prepared, because no command of the table is
    // expected to ask or report anything here.
    ui::TestPrompt prompt;
    for (const MainCommand &c : commands()) {
        SCOPED_TRACE(traceOf(c));
        click(c.band, c.tool);
        EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.texts().join(u'|').toStdString();
        WorkWindow *w = openWindow(c.window);
        // The checks below dereference `w`, so a window that did not open ends the test here
        // instead of going on with the next row.
        ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
        EXPECT_EQ(w->Tag(), c.tag);
        EXPECT_EQ(w->windowTitle(), captionOf(c.caption));
        if (!c.key.isEmpty()) {
            EXPECT_EQ(GWindows().Finestre.item(c.key), w);
        }
        // Compared for rows without a key too: their window must report an empty key, not one that
        // the registry does not know.
        EXPECT_EQ(w->registryKey(), c.key);
        // A status panel is never disabled; the configuration holds "Configura" instead.
        if (c.tool == QLatin1String("SB2")) {
            EXPECT_TRUE(tool(c.band, c.tool).Enabled());
            EXPECT_FALSE(tool(settingsBand, QStringLiteral("Configura")).Enabled());
        } else {
            EXPECT_FALSE(tool(c.band, c.tool).Enabled());
        }
        close(w);
        EXPECT_TRUE(tool(c.band, c.tool).Enabled());
        // Checked after every row, not just the configuration's: no other command may leave
        // "Configura" disabled, and after the "SB2" row this is the check that the window released
        // it.
        EXPECT_TRUE(tool(settingsBand, QStringLiteral("Configura")).Enabled());
        if (!c.key.isEmpty()) {
            EXPECT_FALSE(GWindows().Finestre.contains(c.key));
        }
        EXPECT_EQ(openWindow(c.window), nullptr);
    }
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    // The count also catches a window registered under a key that the table does not mention,
    // which the check by key inside the loop would miss.
    EXPECT_EQ(GWindows().Finestre.count(), 1); // "Zero"
}

// Each row is tried twice as MARIO: first with every area except its own, then with its own alone.
// Together the two runs show that the command asks for exactly the areas listed, since one area
// too many would fail the second run and a wrong one the first.
TEST_F(DispatchTest, EachCommandChecksItsOwnAreaAndARefusalLeavesTheToolEnabled)
{
    run(ditte(), QStringLiteral("INSERT INTO tbUtenti (NOMINATIVO, SW) VALUES ('MARIO', 3)"));
    // The session holds the user name padded with blanks to 15 characters, here MARIO and ten
    // blanks, while the table row and `setRights()` use the bare name. The rights check has to
    // find the user in spite of the padding.
    GSession().Utente = QStringLiteral("MARIO").leftJustified(15);
    for (const MainCommand &c : commands()) {
        SCOPED_TRACE(traceOf(c));
        // Every right but those of the command: refused, no window, the tool stays usable.
        QList<int> others;
        for (int area = 1; area <= 7; ++area)
            if (!c.areas.contains(area))
                others << area;
        setRights(QStringLiteral("MARIO"), others);
        {
            // The inner block ends this prompt before the next one is created, so the second run
            // starts with an empty log and without an answer left over from the refusal.
            ui::TestPrompt prompt;
            prompt.answer(ui::vbOK);
            click(c.band, c.tool);
            // Exactly one message is expected, and it must exist before `texts()[0]` is read.
            ASSERT_EQ(prompt.log().size(), 1);
            if (c.areas.isEmpty()) {
                // Commands kept for ADMIN and SERVICE refuse with a text of their own instead of
                // message 140; only its beginning is compared.
                EXPECT_TRUE(prompt.texts()[0].startsWith(QStringLiteral("L'utente non ha privilegi!")));
            } else {
                EXPECT_EQ(prompt.texts()[0], DizionMsg(140));
            }
            EXPECT_EQ(openWindow(c.window), nullptr);
            EXPECT_TRUE(tool(c.band, c.tool).Enabled());
        }
        // No set of areas opens these commands for MARIO, so there is no second run to make.
        if (c.areas.isEmpty())
            continue;
        // Exactly the rights of the command: the window opens.
        setRights(QStringLiteral("MARIO"), c.areas);
        ui::TestPrompt prompt;
        click(c.band, c.tool);
        WorkWindow *w = openWindow(c.window);
        ASSERT_NE(w, nullptr);
        // Closing frees the key and the tool for later rows: "Trecento", for example, is used by
        // "Piano dei Conti" and again by "Contabile".
        close(w);
    }
}

// The one case where message 140 does not mean a refusal. The command lists areas 3 and 7: without
// both it is refused, as the table test shows, but with 3 alone it reports the missing right once
// and then opens with part of its buttons disabled.
TEST_F(DispatchTest, DashboardWithoutTheAnalyticRightOpensWithoutItsAnalyticButtons)
{
    run(ditte(), QStringLiteral("INSERT INTO tbUtenti (NOMINATIVO, SW) VALUES ('MARIO', 3)"));
    GSession().Utente = QStringLiteral("MARIO").leftJustified(15);
    setRights(QStringLiteral("MARIO"), {3});
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    click(treasury, QStringLiteral("Dashboard"));
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(140)});
    WorkWindow *w = openWindow(QStringLiteral("frmDashboard"));
    ASSERT_NE(w, nullptr);
    // The buttons are found by object name, so renaming them in the window means changing them
    // here too. "Command1" is the counter-check that the window as a whole was not disabled.
    for (const char *button : {"Command2", "Command3", "Command5"})
        EXPECT_FALSE(w->findChild<QWidget *>(QString::fromLatin1(button))->isEnabled()) << button;
    EXPECT_TRUE(w->findChild<QWidget *>(QStringLiteral("Command1"))->isEnabled());
    // The click was made on the `treasury` band, but the tool of the same name on the toolbar must
    // be held as well.
    EXPECT_FALSE(tool(QStringLiteral("zToolbarT"), QStringLiteral("Dashboard")).Enabled());
}

// "Configura" asks for different areas depending on which toolbars are visible. The table above
// covers the state with the analytic toolbar shown, where area 4 is enough; the steps here cover
// the others.
TEST_F(DispatchTest, BandDependentCommandsCheckTheVisibleProgramOrBothSettingsAreas)
{
    run(ditte(), QStringLiteral("INSERT INTO tbUtenti (NOMINATIVO, SW) VALUES ('MARIO', 3)"));
    GSession().Utente = QStringLiteral("MARIO").leftJustified(15);
    ui::Band &analyticBar = main->ActiveBarPrc->Bands(QStringLiteral("zToolbarC"));
    ui::Band &treasuryBar = main->ActiveBarPrc->Bands(QStringLiteral("zToolbarT"));
    struct Step {
        bool analyticShown;
        bool treasuryShown;
        QList<int> rights;
        bool opens;
    };
    // With the treasury toolbar alone, area 1 opens the window and area 4 does not. With no
    // toolbar, neither 1 nor 4 is enough by itself and only the two together open it, so the last
    // three steps prove that both are required and not just one of them.
    const Step steps[] = {
        {false, true, {1}, true},                               // only the treasury toolbar: treasury settings
        {false, true, {4}, false},  {false, false, {1}, false}, // no toolbar: the settings of both halves
        {false, false, {4}, false}, {false, false, {1, 4}, true},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(
            QStringLiteral("%1%2 %3").arg(s.analyticShown).arg(s.treasuryShown).arg(s.rights.size()).toStdString());
        // Both bands are set in every step, so no step depends on the visibility left by the one
        // before.
        analyticBar.setVisible(s.analyticShown);
        treasuryBar.setVisible(s.treasuryShown);
        setRights(QStringLiteral("MARIO"), s.rights);
        ui::TestPrompt prompt;
        // An answer is prepared only where a refusal is expected; the steps that open the window
        // must not show any message.
        if (!s.opens)
            prompt.answer(ui::vbOK);
        click(settingsBand, QStringLiteral("Configura"));
        WorkWindow *w = openWindow(QStringLiteral("frmConf"));
        EXPECT_EQ(w != nullptr, s.opens);
        EXPECT_EQ(prompt.texts(), s.opens ? QStringList() : QStringList{DizionMsg(140)});
        // The open configuration would keep "Configura" disabled, and the next step could not
        // click it.
        if (w)
            close(w);
    }
}

// "Causali Contabili" and "Causali di Contabilità" open the same window class under the same key,
// "Trecentouno", but with different tags. The second command must therefore fail while the first
// window is open, rather than replace it in the registry or bring it forward silently.
TEST_F(DispatchTest, ADuplicateKeyIsRefusedAndTheOpenWindowKeepsIt)
{
    click(pdcc, QStringLiteral("Causali Contabili"));
    WorkWindow *first = openWindow(QStringLiteral("frmCoCaus"));
    ASSERT_NE(first, nullptr);
    {
        // The analytic link mode of the same window: its key is in use.
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        click(pdscc, QStringLiteral("Causali di Contabilità"));
        ASSERT_EQ(prompt.log().size(), 1);
        // The message must carry both the registry's error number and the key, so the refusal is
        // known to come from the registry and not from a missing right.
        EXPECT_TRUE(prompt.texts()[0].contains(QString::number(WindowRegistry::errKeyInUse)));
        EXPECT_TRUE(prompt.texts()[0].contains(QStringLiteral("Trecentouno")));
    }
    EXPECT_EQ(GWindows().Finestre.item(QStringLiteral("Trecentouno")), first);
    // The window of the refused command must not stay in the MDI area without a registry entry.
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
    // The refused command's tool stays usable, while the tool of the window that is still open
    // remains held: the failure must not release the wrong one.
    EXPECT_TRUE(tool(pdscc, QStringLiteral("Causali di Contabilità")).Enabled());
    EXPECT_FALSE(tool(pdcc, QStringLiteral("Causali Contabili")).Enabled());
    // Keys are compared without regard to case; a missing key is an error too.
    EXPECT_EQ(GWindows().Finestre.Item(QStringLiteral("TRECENTOUNO")), first);
    // The lookup below needs the key to be absent, and closing the window is what removes it.
    close(first);
    try {
        GWindows().Finestre.Item(QStringLiteral("Trecentouno"));
        // Reached only if `Item()` returned for the absent key; without this line the test would
        // pass when nothing is raised.
        ADD_FAILURE() << "a missing key must raise";
    } catch (const ui::ControlError &e) {
        EXPECT_EQ(e.number(), WindowRegistry::errInvalidKey);
    }
    EXPECT_TRUE(tool(pdcc, QStringLiteral("Causali Contabili")).Enabled());
}

// The failure comes after the right has been granted, while the window is being opened, so
// everything done up to then has to be undone: window, MDI child, registry key and disabled tools.
TEST_F(DispatchTest, AWindowThatCannotBeBoundLeavesNothingBehind)
{
    // The table has to go before the click, because the window meets the missing table while it is
    // opening.
    run(stored(QStringLiteral("DITTE\\DITTA001\\CONTAB.mdf")), QStringLiteral("DROP TABLE tbXPConti"));
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    click(pdscc, QStringLiteral("Analitico (Spese e Ricavi)"));
    // A count of one also means that the dispatch adds no second message to the one already shown.
    EXPECT_EQ(prompt.log().size(), 1); // the data layer's report
    EXPECT_EQ(openWindow(QStringLiteral("frmCoPCA")), nullptr);
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
    EXPECT_FALSE(GWindows().Finestre.contains(QStringLiteral("Seimila")));
    EXPECT_TRUE(tool(pdscc, QStringLiteral("Analitico (Spese e Ricavi)")).Enabled());
    // The same command is on the band and on the toolbar; both tools are checked because opening a
    // window can hold more than the one clicked.
    EXPECT_TRUE(tool(QStringLiteral("zToolbarC"), QStringLiteral("Analitico (Spese e Ricavi)")).Enabled());
}

// Unlike the failed binding above, this is a refusal with a message of its own, number 10, shown
// under the program's title. It too must leave no window and a usable tool.
TEST_F(DispatchTest, ConditionsWithoutTheCompanysDefaultAccountShowNoWindow)
{
    // Changes the company's default account before the command runs, since the window checks it
    // while opening.
    run(anni(), QStringLiteral("UPDATE tbConf SET RIFBANCA = 99"));
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    click(QStringLiteral("zToolbarT"), QStringLiteral("Condizioni"));
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(10)});
    EXPECT_EQ(prompt.log()[0].title, QStringLiteral("Zavro"));
    EXPECT_EQ(openWindow(QStringLiteral("frmTesCond")), nullptr);
    EXPECT_TRUE(tool(QStringLiteral("zToolbarT"), QStringLiteral("Condizioni")).Enabled());
}

// One click on the toolbar must hold four tools on four bands, those of the treasury half and of
// the analytic half alike. This differs from "Trecentouno" above, where the analytic command stays
// enabled while the treasury one is open.
TEST_F(DispatchTest, WindowsOpenedFromBothBandsHoldEveryToolThatOpensThem)
{
    click(QStringLiteral("zToolbarT"), QStringLiteral("Piano dei Conti"));
    WorkWindow *w = openWindow(QStringLiteral("frmCoPCC"));
    ASSERT_NE(w, nullptr);
    const QList<QPair<QString, QString>> holders = {{pdcc, QStringLiteral("Piano dei Conti")},
                                                    {QStringLiteral("zToolbarT"), QStringLiteral("Piano dei Conti")},
                                                    {pdscc, QStringLiteral("Contabile")},
                                                    {QStringLiteral("zToolbarC"), QStringLiteral("Contabile")}};
    // The loop runs once with the window open and once after the close; a tool that is held but
    // missing from the release would show up only in the second pass.
    for (const auto &[band, name] : holders)
        EXPECT_FALSE(tool(band, name).Enabled()) << band.toStdString();
    close(w);
    for (const auto &[band, name] : holders)
        EXPECT_TRUE(tool(band, name).Enabled()) << band.toStdString();
}

// "SB2" is left out of the loop because it opens the configuration. The other panels must open
// nothing and stay enabled.
TEST_F(DispatchTest, StatusPanelsOtherThanTheCompanyDoNothing)
{
    ui::TestPrompt prompt;
    for (const char *panel : {"SB1", "SB3", "SB4"}) {
        click(QStringLiteral("zStatusBar"), QString::fromLatin1(panel));
        EXPECT_TRUE(tool(QStringLiteral("zStatusBar"), QString::fromLatin1(panel)).Enabled());
    }
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
    // While the configuration is open the company panel opens nothing more.
    click(settingsBand, QStringLiteral("Configura"));
    // "SB2" opens the same window as "Configura" but is never disabled itself, so the click does
    // get through; the count of one shows that it adds no second configuration.
    click(QStringLiteral("zStatusBar"), QStringLiteral("SB2"));
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
}

TEST_F(DispatchTest, HelpCommandsOpenTheirPagesAndKeepTheirTools)
{
    // Stands in for the desktop: it records each address and reports success, so the commands run
    // to their end without starting a browser.
    struct Desktop : shell::DesktopServices {
        bool openUrl(const QUrl &url) override
        {
            opened << url.toString();
            return true;
        }
        bool composeMail(const QUrl &) override { return false; }
        QStringList opened;
    } desktop;
    // The replacement is global and points to a local object, so the previous services must be put
    // back before this function returns.
    shell::DesktopServices *previous = shell::setDesktopServices(&desktop);
    ui::TestPrompt prompt;
    const QString help = QStringLiteral("?");
    for (const char *name : {"Manuale Tesoreria", "Manuale Analitica", "Zavro su Web"}) {
        click(help, QString::fromLatin1(name));
        EXPECT_TRUE(tool(help, QString::fromLatin1(name)).Enabled()) << name;
    }
    // Restored before the first `ASSERT_`, which returns at once when it fails and would leave the
    // global pointing to a destroyed object. The `EXPECT_` checks in the loop do not return, so
    // they may come earlier.
    shell::setDesktopServices(previous);
    // The entries are read by position below, in the order of the clicks, so all three must be
    // there.
    ASSERT_EQ(desktop.opened.size(), 3);
    EXPECT_TRUE(desktop.opened[0].endsWith(QStringLiteral("/zavro_xj_treasury_manual_accounts")));
    EXPECT_TRUE(desktop.opened[1].endsWith(QStringLiteral("/zavro_xj_analytical_manual_accounts")));
    EXPECT_TRUE(desktop.opened[2].startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
}

TEST_F(DispatchTest, TheCaptionIsTheTooltipOnlyForTranslatedTexts)
{
    ui::Tool &movements = tool(QStringLiteral("zToolbarT"), QStringLiteral("Movimenti Tesoreria"));
    // Sets the caption to a text other than the expected "Movimenti", so the result tells which of
    // the two texts `commandCaption()` took.
    movements.setCaption(QStringLiteral("Movimenti Tesoreria"));
    EXPECT_EQ(commandCaption(movements), QStringLiteral("Movimenti Tesoreria"));
    GLocale().Dizionario = QStringLiteral("English");
    EXPECT_EQ(commandCaption(movements), QStringLiteral("Movimenti"));
    // Back to the default dictionary, so that the next result depends on the country alone: either
    // a translated dictionary or the US setting is enough to change the text.
    GLocale().Dizionario = QStringLiteral("Default");
    GLocale().Iso = QStringLiteral("US");
    EXPECT_EQ(commandCaption(movements), QStringLiteral("Movimenti"));
}

} // namespace
