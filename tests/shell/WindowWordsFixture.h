#pragma once
// Every window a clerk reaches, on an Italian and on a US installation: the program started
// on its installation file and ADMIN logged in; each window opened as the user opens it, from
// the main window's tools or from the window that offers it, and every text it shows held
// against the words of the other language and against the window's own rows of the
// window-text table.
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
#include <memory>
#include <ostream>
#include <tuple>
#include <utility>

class WindowRouteTest;
class frmComm;

// While one lives, every page whose texts WindowRouteTest::textsOfEveryPage reads is also held
// against the window-text table of the catalogue the program has open
// (windowwords::WindowTextTable): the texts the window's own rows give in the other language
// are kept, each naming the window, the control, the text and the row.
class WindowTextWatch
{
public:
    explicit WindowTextWatch(bool us) : table_(us) { current_ = this; }
    ~WindowTextWatch() { current_ = nullptr; }
    WindowTextWatch(const WindowTextWatch &) = delete;
    WindowTextWatch &operator=(const WindowTextWatch &) = delete;

    // The table was read from the open catalogue.
    bool read() const { return table_.read(); }
    // Holds what `window` shows now against the table, when a watch lives.
    static void hold(QWidget *window, const QList<windowwords::ShownText> &shown)
    {
        if (!current_)
            return;
        for (const windowwords::ShownText &text : shown)
            if (const QStringList found = current_->table_.otherLanguageIn({text}); !found.isEmpty())
                current_->found_ << Found{window->objectName(), text.text,
                                          window->objectName() + QStringLiteral(": ") + found.first()};
    }
    // What was found since the last call, each as: window: control: "text" (the row), but the
    // texts that `asGiven` gives as they stand in both languages on their window (by the
    // window's name); the watch starts afresh.
    QStringList take(const std::function<QStringList(const QString &)> &asGiven)
    {
        QStringList found;
        for (const Found &f : std::as_const(found_))
            if (!asGiven(f.window).contains(f.text))
                found << f.named;
        found_.clear();
        found.removeDuplicates();
        return found;
    }

private:
    struct Found {
        QString window, text, named;
    };
    windowwords::WindowTextTable table_;
    QList<Found> found_;
    static inline WindowTextWatch *current_ = nullptr;
};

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
        QStringList texts = pageTexts(window);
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
                    texts << pageTexts(window);
            }
            tabs->setCurrentIndex(first);
            QCoreApplication::processEvents();
        }
        texts.removeDuplicates();
        return texts;
    }

    // The texts `window` shows now, held against the window-text table when a watch lives.
    static QStringList pageTexts(QWidget *window)
    {
        const QList<windowwords::ShownText> shown = windowwords::shownControlTexts(window);
        WindowTextWatch::hold(window, shown);
        QStringList texts;
        for (const windowwords::ShownText &text : shown)
            texts << text.text;
        return texts;
    }

protected:
    QString installationCountry() const override { return QString::fromLatin1(std::get<1>(GetParam())); }
    void SetUp() override;
    void TearDown() override;
    WindowTextWatch &watch() { return *watch_; }

private:
    PrincTesor *main_ = nullptr;
    std::unique_ptr<WindowTextWatch> watch_;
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
