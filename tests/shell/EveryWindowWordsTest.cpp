// Every window in the user's language: on a US installation no window shows an Italian word
// of the program's own, nor a text that its own rows of the window-text table give in Italian
// where their English differs; on an Italian one no English word, nor a text its rows give in
// English where their Italian differs. A failure names the window and the texts (for the table,
// the control and the row as well).

#include "WindowWordsFixture.h"

#include "core/windows/WorkWindow.h"
#include "jobs/frmComm.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "shell/PrincTesor.h"
#include "treasury/frmTesImp.h"

#include <QApplication>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <iostream>

using windowwords::englishIn;
using windowwords::italianIn;
using windowwords::plainText;

void PrintTo(const WindowRoute &route, std::ostream *os)
{
    *os << route.window;
}

std::string windowRouteName(const ::testing::TestParamInfo<std::tuple<WindowRoute, const char *>> &info)
{
    return std::string(std::get<0>(info.param).window) + "_" + std::get<1>(info.param);
}

void WindowRouteTest::SetUp()
{
    StartedProgramTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    main_ = startAsAdmin(us() ? QStringLiteral("031526") : QStringLiteral("150326"));
    ASSERT_NE(main_, nullptr);
    watch_ = std::make_unique<WindowTextWatch>(us());
    ASSERT_TRUE(watch_->read());
}

void WindowRouteTest::TearDown()
{
    watch_.reset();
    StartedProgramTest::TearDown();
}

frmComm *WindowRouteTest::jobCard(bool editable)
{
    auto *jobs = open<frmComm>(QStringLiteral("zToolbarC"), QStringLiteral("Commesse"));
    if (!jobs)
        return nullptr;
    jobs->SSTab1->setCurrentIndex(1);
    QCoreApplication::processEvents();
    if (editable)
        jobs->AbilitaModifica();
    return jobs;
}

namespace
{

// The words of the other language among `texts`: Italian ones on a US installation, English
// ones on an Italian one.
QStringList otherLanguageIn(QStringList texts, bool us, const QStringList &asGiven)
{
    for (const QString &text : asGiven)
        texts.removeAll(plainText(text));
    return us ? italianIn(texts) : englishIn(texts);
}

// Texts that the windows' designs give as they stand in both languages, by window ("" for every
// window): left out of the main window's windows' words, and of what every window shows against
// its own rows of the window-text table.
const QMap<QString, QStringList> windowsAsGiven = {
    // the tools that run a window's work
    {QString(), {QStringLiteral("Run"), QStringLiteral("Preview")}},
    // the jobs' line filters and orders
    {QStringLiteral("frmComm"),
     {QStringLiteral("Working"), QStringLiteral("Articles"), QStringLiteral("Order-1"), QStringLiteral("Order-2"),
      QStringLiteral("Order-3"), QStringLiteral("Back-Order")}},
    // English captions of the Italian designs, which the window texts give as the English of
    // other rows: the stock situation's "Load" tools, the article data sheet's "Crea" tool and the
    // first list of the variant choice
    {QStringLiteral("frmSeekSt"), {QStringLiteral("Load")}},
    {QStringLiteral("frmPrdDB"), {QStringLiteral("New")}},
    {QStringLiteral("frmSeekCV"), {QStringLiteral("V a r i a n t 1")}},
    // the layout designer's tip of its "Settaggi" tool, which names the preview window
    {QStringLiteral("frmSModuli"), {QStringLiteral("In Stampa Modulo compare la finestra Preview ...")}},
    // the tools of the maintenance and the business intelligence, the programs of the family and
    // the database console's commands
    {QStringLiteral("frmStatBI"), {QStringLiteral("Print"), QStringLiteral("@/Zavro Job Order")}},
    {QStringLiteral("frmSistmz"), {QStringLiteral("Exit"), QStringLiteral("2 Delete"), QStringLiteral("7 DB User")}}};

// The texts given as they stand on `window`.
QStringList asGivenOn(const QString &window)
{
    return windowsAsGiven.value(QString()) + windowsAsGiven.value(window);
}

void dumpWords(const QString &window, const QStringList &texts)
{
    if (qEnvironmentVariableIsSet("ZAVRO_WORDS_DUMP"))
        std::cout << window.toStdString() << ": " << texts.join(QStringLiteral(" | ")).toStdString() << "\n";
}

} // namespace

// A window that another window opens, by its route.
TEST_P(WindowRouteTest, ShowsTheUsersLanguage)
{
    ui::TestPrompt prompt;
    const WindowRoute &route = std::get<0>(GetParam());
    const QStringList texts = route.open(*this);
    dumpWords(QString::fromLatin1(route.window), texts);
    ASSERT_FALSE(texts.isEmpty()) << route.window << " was not shown; " << prompt.describe().toStdString();
    EXPECT_EQ(otherLanguageIn(texts, us(), route.asGiven), QStringList())
        << route.window << " shows: " << texts.join(u'|').toStdString();
    // the texts its own rows of the window-text table give in the other language
    EXPECT_EQ(watch().take([&](const QString &window) { return route.asGiven + asGivenOn(window); }), QStringList())
        << route.window << " shows: " << texts.join(u'|').toStdString();
    for (const auto &[it, en] : route.wanted) {
        const QString text = plainText(QString::fromUtf8(us() ? en : it));
        EXPECT_TRUE(texts.contains(text))
            << route.window << ": \"" << text.toStdString() << "\" in " << texts.join(u'|').toStdString();
    }
}

namespace
{

class MainWindowWordsTest : public StartedProgramTest, public ::testing::WithParamInterface<const char *>
{
protected:
    QString installationCountry() const override { return QString::fromLatin1(GetParam()); }
    bool us() const { return installationCountry() == QLatin1String("US"); }
};

std::string mainWindowCountry(const ::testing::TestParamInfo<const char *> &info)
{
    return info.param;
}

} // namespace

// The main window's menus and every window its tools open in the client area, on each of
// their pages.
TEST_P(MainWindowWordsTest, EveryCommandOfTheMainWindow)
{
    ui::TestPrompt prompt;
    PrincTesor *main = startAsAdmin(us() ? QStringLiteral("031526") : QStringLiteral("150326"));
    ASSERT_NE(main, nullptr) << prompt.describe().toStdString();
    main->resize(1280, 800);
    QCoreApplication::processEvents();
    WindowTextWatch watch(us());
    ASSERT_TRUE(watch.read());
    QStringList faults;
    // `window` is the window's name, `named` how a failure names it
    const auto hold = [&](const QString &window, const QString &named, const QStringList &texts) {
        dumpWords(named, texts);
        const QStringList found = otherLanguageIn(texts, us(), asGivenOn(window));
        if (!found.isEmpty())
            faults << named + QStringLiteral(": ") + found.join(u'|');
        for (const QString &row : watch.take(asGivenOn))
            faults << named + QStringLiteral(" by its window texts: ") + row;
    };

    // the menus: every tool's caption and tip (the status bar shows the installation's data)
    QStringList menus;
    for (int b = 0; b < main->ActiveBarPrc->BandCount(); ++b) {
        ui::Band &band = main->ActiveBarPrc->Bands(b);
        if (band.Type() == ui::BandType::StatusBar)
            continue;
        for (ui::Tool *tool : band.tools()) {
            if (!tool->Visible())
                continue;
            menus << plainText(tool->Caption()) << plainText(tool->ToolTipText());
        }
    }
    menus.removeAll(QString());
    hold(main->objectName(), QStringLiteral("main window"), menus);

    // commands that open no work window: the program's own dialogs, pages and the exit
    const QStringList noWindow = {QStringLiteral("Uscita"), QStringLiteral("Imposta Stampante"),
                                  QStringLiteral("Manuale Tesoreria"), QStringLiteral("Manuale Analitica")};
    // the forecast import's settings, shown modally by "Importa Flussi ...", left at their settings
    frmTesImp::setModalRunner([&](frmTesImp &w) {
        hold(w.objectName(), w.objectName(), WindowRouteTest::textsOfEveryPage(&w));
        w.Uscita();
    });
    int windows = 0;
    for (int b = 0; b < main->ActiveBarPrc->BandCount(); ++b) {
        ui::Band &band = main->ActiveBarPrc->Bands(b);
        if (band.Type() != ui::BandType::Popup)
            continue;
        for (int t = 0; t < band.ToolCount(); ++t) {
            ui::Tool &tool = band.Tools(t);
            const QString name = tool.Name();
            if (tool.ControlType() != ui::ButtonTool || noWindow.contains(name) ||
                name.startsWith(QLatin1String("Zavro")) || name.startsWith(QLatin1String("Info")) || !tool.Enabled())
                continue;
            main->ActiveBarPrc->click(band.Name(), name);
            QCoreApplication::processEvents();
            for (QMdiSubWindow *sub : main->mdiArea()->subWindowList()) {
                auto *w = qobject_cast<WorkWindow *>(sub->widget());
                if (!w || w->unloaded() || w->objectName() == QLatin1String("frmTasks"))
                    continue;
                ++windows;
                hold(w->objectName(), w->objectName() + QStringLiteral(" (") + name + u')',
                     WindowRouteTest::textsOfEveryPage(w));
                w->Uscita();
                QCoreApplication::processEvents();
            }
        }
    }
    frmTesImp::setModalRunner({});
    EXPECT_GT(windows, 20);
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Countries, MainWindowWordsTest, ::testing::Values("IT", "US"), mainWindowCountry);
