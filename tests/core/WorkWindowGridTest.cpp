// A work window with a bound list grid, on both engines: a typed edit is written under the
// record's lock on every way of leaving it (another row, another tab, closing the window,
// closing the program), a duplicate key gives message 159 and the grid shows what the
// database holds, letters in a numeric cell give message 223 and write nothing; grids are
// read-only unless the window makes them editable.

#include "core/DataAccess.h"
#include "core/GlobalLocale.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/windows/WorkWindow.h"
#include "platform/db/CatalogueAdmin.h"
#include "platform/db/Session.h"
#include "platform/ui/RecordsetModel.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "support/InstallationFixture.h"
#include "support/StandInMainWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabWidget>
#include <functional>

namespace
{

// The window and the direct checks both derive their connection from this one path, so they look
// at the same database.
const QString clientiFile = QStringLiteral("D:\\DODERI\\DITTE\\DITTA001\\CLIENTI.mdf");

// A list-and-detail window of the least form: its list grid on tab 0.
class ListWindow : public WorkWindow
{
public:
    ListWindow() : WorkWindow(QStringLiteral("frmProva"), QStringLiteral("Prova"))
    {
        ActiveBar21 = addToolbar(QStringLiteral("ActiveBar21"), {QStringLiteral("Crea"), QStringLiteral("Uscita")});
        SSTab1 = addTabs(QStringLiteral("SSTab1"), {QStringLiteral("Elenco"), QStringLiteral("Scheda")});
        // Parts added from here on go to tab 0, until the page is reset at the end of the
        // constructor. The data control comes before the grid, which is bound to it.
        setPage(SSTab1, 0);
        DatList = addDataControl(QStringLiteral("DatList"));
        GridList = addGrid(QStringLiteral("GridList"), DatList,
                           {{QStringLiteral("NUMERO"), QStringLiteral("Cod.")},
                            {QStringLiteral("DESCR"), QStringLiteral("Descrizione")}});
        setPage(nullptr, 0);
    }
    ui::CommandBar *ActiveBar21;
    QTabWidget *SSTab1;
    ui::DataControl *DatList;
    ui::DataGrid *GridList;
};

class WorkWindowGridTest : public InstallationTest
{
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        GLocale().Iso = QStringLiteral("IT");
        ASSERT_EQ(DizionAC(1), 0);
        auto s = db::pooledSession(connectionStringFor(clientiFile));
        // The two refusals tested below rest on these columns: the primary key rejects a duplicate
        // number, and the INT column cannot take letters.
        db::createFromDefinition(*s, QStringLiteral("CREATE TABLE tbWw (NUMERO INT NOT NULL PRIMARY KEY, "
                                                    "DESCR NVARCHAR(40))"));
        // The rows are 1 to 3 in key order, so grid row n holds NUMERO n + 1: row 0 is "NOTA 1".
        for (int n = 1; n <= 3; ++n)
            s->execute(QStringLiteral("INSERT INTO tbWw (NUMERO, DESCR) VALUES (?, ?)"),
                       {n, QStringLiteral("NOTA %1").arg(n)});
        main = std::make_unique<StandInMainWindow>();
        GWindows().Finestre.add(QStringLiteral("Zero"), main.get());
        main->show();
        openWindow();
    }
    // Also called in the middle of a test after a window has closed. It replaces window, frame,
    // connection and list together, so that they belong to the same window.
    void openWindow()
    {
        window = new ListWindow;
        // The sub-window takes ownership of the ListWindow; deleting the frame deletes both.
        frame = main->clientArea()->addSubWindow(window);
        QString file = clientiFile;
        ASSERT_EQ(ApriDBAdo(window, window->DatList, file,
                            QStringLiteral("SELECT NUMERO, DESCR FROM tbWw ORDER BY NUMERO"), connection, list),
                  0);
        // Needed for the editing tests, because the grid starts out read-only.
        window->GridList->setAllowUpdate(true);
        frame->show();
    }
    void TearDown() override
    {
        // The QPointer is null if the test has already closed the window, which avoids a second
        // delete.
        if (frame)
            delete frame.data();
        // The registry holds a plain pointer to the main window, so it is emptied before that
        // window is destroyed.
        GWindows().Finestre.clear();
        main.reset();
        InstallationTest::TearDown();
    }

    // Asks the database through a pooled session instead of the window's list, so it gives what
    // was stored and not what the grid shows. Without a row the result is an invalid QVariant.
    QVariant scalar(const QString &sql) const
    {
        const db::QueryResult r = db::pooledSession(connectionStringFor(clientiFile))->execute(sql, {});
        return r.rowCount > 0 ? r.cells[0] : QVariant();
    }
    QStringList databaseRows() const
    {
        const db::QueryResult r = db::pooledSession(connectionStringFor(clientiFile))
                                      ->execute(QStringLiteral("SELECT NUMERO, DESCR FROM tbWw ORDER BY NUMERO"), {});
        QStringList rows;
        // The cells lie in one flat list, row after row with two columns each: row 2 is found at
        // cells 4 and 5.
        for (int i = 0; i < r.rowCount; ++i)
            rows << r.cells[i * 2].toString() + u'|' + r.cells[i * 2 + 1].toString().trimmed();
        return rows;
    }
    // Builds the same "number|text" lines as databaseRows, in the order of the window's own query,
    // so the two lists can be compared directly.
    QStringList gridRows() const
    {
        ui::RecordsetModel *m = window->GridList->recordsetModel();
        QStringList rows;
        for (int i = 0; i < m->rowCount(); ++i)
            rows << m->value(i, 0).toString() + u'|' + m->value(i, 1).toString().trimmed();
        return rows;
    }

    // Types a text into a cell through the grid's own editor, and leaves the editor open.
    void type(int row, int column, const QString &text)
    {
        ui::DataGrid *grid = window->GridList;
        const QModelIndex index = grid->model()->index(row, column);
        grid->setCurrentIndex(index);
        grid->edit(index);
        // Null when the grid refuses to edit the cell, for example because it is read-only.
        auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(index));
        ASSERT_NE(editor, nullptr) << "no cell editor opened";
        // The text is so far in the editor alone; it reaches the record when the caller leaves the
        // cell or presses Enter.
        editor->setText(text);
    }

    // Lets closed windows go.
    static void settle()
    {
        QApplication::processEvents();
        // processEvents does not carry out deleteLater requests when called outside an event loop,
        // so they are sent explicitly. Otherwise a closed window would still exist and its
        // QPointer would not be null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The record lock is an open transaction on the list's connection. The fixture keeps its own
    // pointer to the list, so this can still be asked after the window has gone.
    bool lockHeld() const { return list->ActiveConnection()->inTransaction(); }

    std::unique_ptr<StandInMainWindow> main;
    // Becomes null once the window is destroyed, which the tests use as proof that it closed.
    QPointer<ListWindow> window;
    QPointer<QMdiSubWindow> frame;
    ConnectionPtr connection;
    db::RecordsetPtr list;
};

TEST_F(WorkWindowGridTest, GridsAreReadOnlyUnlessTheWindowMakesThemEditable)
{
    // A second window is built because openWindow has already made the fixture's grid editable.
    ListWindow other;
    EXPECT_FALSE(other.GridList->AllowUpdate());
    EXPECT_EQ(other.GridList->editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(WorkWindowGridTest, AnEditIsWrittenUnderItsLockOnEveryWayOfLeaving)
{
    struct Way {
        const char *name;
        std::function<void()> leave;
        bool windowGoes;
    };
    // The lambdas capture the fixture and read window when they run, so they also act on a window
    // reopened by the loop.
    const Way ways[] = {
        {"row change", [this] { window->GridList->setCurrentIndex(window->GridList->model()->index(2, 1)); }, false},
        {"tab change", [this] { window->SSTab1->setCurrentIndex(1); }, false},
        {"closing the window", [this] { window->Uscita(); }, true},
        {"closing the program", [this] { main->clientArea()->closeAllSubWindows(); }, true},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        if (!window)
            openWindow(); // a fresh window after one that closed
        ui::TestPrompt prompt;
        const QString typed = QStringLiteral("NOTA CINQUE ") + QString::fromLatin1(way.name).left(3);
        type(0, 1, typed);
        way.leave();
        settle();
        EXPECT_EQ(scalar(QStringLiteral("SELECT DESCR FROM tbWw WHERE NUMERO = 1")).toString().trimmed(), typed);
        EXPECT_FALSE(lockHeld()) << "the lock was not ended";
        // Leaving the row or the tab keeps the window; both ways of closing must destroy it, which
        // also shows that the pending edit did not hold it back.
        EXPECT_EQ(window.isNull(), way.windowGoes);
        if (window) {
            // These checks need a living grid, so they apply to the row and tab changes.
            EXPECT_FALSE(window->GridList->hasPendingEdit());
            EXPECT_EQ(gridRows(), databaseRows());
        }
    }
}

TEST_F(WorkWindowGridTest, TheRecordIsLockedFromTheFirstTypedValueUntilTheGridLeavesIt)
{
    type(0, 1, QStringLiteral("IN CORSO"));
    // Enter takes the text into the record and keeps the grid on it
    QWidget *editor = window->GridList->indexWidget(window->GridList->currentIndex());
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    // Qt's standard item delegate queues the commit made by Enter, so events have to run before
    // the record holds the text.
    QApplication::processEvents();
    EXPECT_TRUE(window->GridList->hasPendingEdit());
    // The value is in the record but not yet written, so the transaction stays open until the grid
    // leaves the row.
    EXPECT_TRUE(lockHeld());
    window->GridList->setCurrentIndex(window->GridList->model()->index(1, 1));
    // Checked without running events first: the write and the end of the lock happen within the
    // row change itself.
    EXPECT_FALSE(lockHeld());
    EXPECT_EQ(databaseRows(),
              (QStringList{QStringLiteral("1|IN CORSO"), QStringLiteral("2|NOTA 2"), QStringLiteral("3|NOTA 3")}));
    EXPECT_EQ(gridRows(), databaseRows());
    EXPECT_EQ(window->GridList->recordsetModel()->currentRow(), 1) << "the grid moved to the row chosen";
}

TEST_F(WorkWindowGridTest, ADuplicateKeyShowsMessage159AndTheGridShowsTheDatabase)
{
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    // Changes key 1 to 2, which the second record already has. The write is tried when the grid
    // moves to another row on the next line.
    type(0, 0, QStringLiteral("2"));
    window->GridList->setCurrentIndex(window->GridList->model()->index(2, 0));
    QApplication::processEvents();
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(159)});
    const QStringList expected{QStringLiteral("1|NOTA 1"), QStringLiteral("2|NOTA 2"), QStringLiteral("3|NOTA 3")};
    EXPECT_EQ(databaseRows(), expected);
    // The refused number must not linger in the grid: row 0 shows 1 again, as the database does.
    EXPECT_EQ(gridRows(), expected);
    EXPECT_FALSE(lockHeld());
    // the refused write keeps the grid on its row, and closing no longer finds anything pending
    EXPECT_FALSE(window->GridList->hasPendingEdit());
    window->Uscita();
    settle();
    EXPECT_TRUE(window.isNull());
}

TEST_F(WorkWindowGridTest, LettersInANumericCellShowMessage223AndWriteNothing)
{
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    type(1, 0, QStringLiteral("abc"));
    // Closes with the editor still open, so the letters are checked on the way out. Message 223
    // comes once, the value is dropped and the window still closes.
    window->Uscita();
    settle();
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(223)});
    EXPECT_EQ(databaseRows(),
              (QStringList{QStringLiteral("1|NOTA 1"), QStringLiteral("2|NOTA 2"), QStringLiteral("3|NOTA 3")}));
    EXPECT_TRUE(window.isNull()) << "nothing was pending after the refusal";
}

TEST_F(WorkWindowGridTest, EscClosesTheWindowFromItsFrameAndUscitaStaysEnabled)
{
    // Disabling the toolbar must spare Uscita, or the user could not leave the window. The bar
    // itself stays enabled, because Qt disables the children of a disabled widget, while Crea is
    // switched off.
    window->ActiveBar21->setEnabled(false);
    EXPECT_TRUE(window->ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Uscita")).Enabled());
    EXPECT_TRUE(window->ActiveBar21->isEnabled());
    EXPECT_FALSE(window->ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Crea")).Enabled());
    frame->setFocus();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent to the frame and not to the window inside it, because with the focus on the frame the
    // key arrives there.
    QApplication::sendEvent(frame, &esc);
    settle();
    EXPECT_TRUE(window.isNull());
}

} // namespace
