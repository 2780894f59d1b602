#pragma once
// Every window a clerk reaches, on an Italian and on a US installation: the program started
// on its installation file and ADMIN logged in; each window opened as the user opens it, from
// the main window's tools or from the window that offers it, and every text it shows held
// against the words of the other language.
//
// The windows that a window of the main window opens (search conditions, pickers, details,
// option dialogs) are rows of a table: each row names the window, opens it by its route and
// gives back the texts it shows. A subsystem's rows live in a file of their own
// (windowwords/<Subsystem>Routes.cpp), instantiated under the subsystem's name.

#include "ShellFixture.h"

#include "core/windows/WorkWindow.h"
#include "shell/PrincTesor.h"
#include "support/ModalRunner.h"
#include "support/WindowWords.h"

#include <QCoreApplication>
#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStringList>
#include <QTabWidget>
#include <functional>
#include <ostream>
#include <tuple>
#include <utility>

class WindowRouteTest;
class frmComm;

// One window and how a clerk reaches it.
struct WindowRoute {
    const char *window; // the window's name, as a failure names it
    // Opens the window from the started program's main window as the user does and gives back
    // what it shows (windowwords::shownTexts, gathered over its pages where it has several),
    // leaving it closed again.
    std::function<QStringList(WindowRouteTest &)> open;
    // Texts (Italian, English) the window shows in the installation's language.
    QList<std::pair<const char *, const char *>> wanted = {};
    // Texts the window's design gives as they stand in both languages (a design text in English on
    // the Italian window, a product's name): left out of the check.
    QStringList asGiven = {};
};

class WindowRouteTest : public StartedProgramTest,
                        public ::testing::WithParamInterface<std::tuple<WindowRoute, const char *>>
{
public:
    bool us() const { return std::get<1>(GetParam()) == std::string("US"); }
    PrincTesor *main() const { return main_; }

    // The work window of class W that the main window's tool `tool` of band `band` opened.
    template <typename W> W *open(const QString &band, const QString &tool) { return click<W>(main_, band, tool); }
    // A window that the main window's tool opened on its own (outside the client area).
    template <typename W> W *openShown(const QString &band, const QString &tool)
    {
        return clickShown<W>(main_, band, tool);
    }
    // The texts of the work window W that the main window's tool `tool` of band `band` opens, on
    // each of its pages, closed again by its "Uscita"; none when it did not open.
    template <typename W> QStringList textsOfMainTool(const QString &band, const QString &tool)
    {
        QStringList texts;
        if (W *w = open<W>(band, tool)) {
            texts = textsOfEveryPage(w);
            w->Uscita();
        }
        return texts;
    }
    // The jobs window ("Commesse") turned to its card, the job held for editing when `editable`;
    // nullptr when it did not open.
    frmComm *jobCard(bool editable);
    // The texts of the modal window W that `open` shows, on each of its pages, before `leave`
    // closes it.
    template <typename W>
    static QStringList modalTexts(const std::function<void()> &open, const std::function<void(W &)> &leave)
    {
        QStringList texts;
        ModalRunner<W> runner([&](W &w) {
            texts = textsOfEveryPage(&w);
            leave(w);
        });
        open();
        return texts;
    }
    // The texts of `window` on each of its pages in turn (every tab of every tab widget that can
    // be turned to), back on the first page at the end.
    static QStringList textsOfEveryPage(QWidget *window)
    {
        QStringList texts = windowwords::shownTexts(window);
        for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
            if (!tabs->isVisibleTo(window))
                continue;
            const int first = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i) {
                if (i == first || !tabs->isTabVisible(i) || !tabs->isTabEnabled(i))
                    continue;
                tabs->setCurrentIndex(i);
                QCoreApplication::processEvents();
                if (tabs->currentIndex() == i)
                    texts << windowwords::shownTexts(window);
            }
            tabs->setCurrentIndex(first);
            QCoreApplication::processEvents();
        }
        texts.removeDuplicates();
        return texts;
    }

protected:
    QString installationCountry() const override { return QString::fromLatin1(std::get<1>(GetParam())); }
    void SetUp() override;

private:
    PrincTesor *main_ = nullptr;
};

// A row, as a failure names it.
void PrintTo(const WindowRoute &route, std::ostream *os);
// The name of a row's test: the window and the country.
std::string windowRouteName(const ::testing::TestParamInfo<std::tuple<WindowRoute, const char *>> &info);

// The rows of `routes`, each on an Italian and on a US installation.
inline auto windowRoutes(const std::vector<WindowRoute> &routes)
{
    return ::testing::Combine(::testing::ValuesIn(routes), ::testing::Values("IT", "US"));
}
