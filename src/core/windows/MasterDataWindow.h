#pragma once
// What the analytic master-data windows (chart of accounts, centres, causals) share: a
// list tab "Elenco" and a detail tab "Scheda" whose row is locked while it is shown (the
// detail's changes are saved when the list comes back or the window closes), the record
// counter, the Shift-click shortcuts and double-click of the list grid, the guard that keeps
// the detail while a box holds an unsaved change, and the small reads and boxes of their
// routines.

#include "core/windows/DetailTabLock.h"
#include "core/windows/WorkWindow.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

class QGroupBox;
class QLineEdit;
class QRadioButton;
namespace ui
{
class DataGrid;
}

class MasterDataWindow : public WorkWindow
{
    Q_OBJECT
public:
    MasterDataWindow(const QString &name, const QString &caption, QWidget *parent = nullptr);

    QTabWidget *SSTab1; // "Elenco", "Scheda"

    // The tab control's click: entering the detail locks the row (back to the list when it
    // cannot), returning to the list saves and releases it. `previousTab`: the tab shown
    // before.
    void SSTab1_Click(int previousTab);
    // True while the detail tab holds the row's lock.
    bool rowLocked() const { return lock_ && lock_->held(); }

protected:
    // Set up by the window's constructor once its list is built: the list, its grid, the
    // key column and the locking statement ("SELECT * FROM t WHERE KEY = ?").
    void setUpList(ui::DataControl *list, ui::DataGrid *grid, const QString &keyField, const QString &lockStatement);
    ui::DataControl *list() const { return list_; }
    db::RecordsetPtr rows() const;
    // The list has a current row.
    bool onRow() const;
    // Shows a tab without running the tab routine.
    void showTab(int index);
    // The next return to the list finds the row by its key (a new row).
    void forgetBookmark();

    // The detail was entered with the row locked: the window shows the row.
    virtual void detailEntered() = 0;
    // Before the row is saved on returning to the list: false keeps the detail (the window
    // has said why).
    virtual bool detailCanBeLeft() { return true; }
    // The row was saved and the list is back.
    virtual void listShown() = 0;
    // The window closes while the row is locked: what must not be saved is put right first.
    virtual void beforeUnloadSave() {}

    // The bound boxes show the current row's values again (after the routine wrote fields).
    void showRowAgain();
    // A new row, written and current in the list, is opened on the detail (which locks it)
    // with the first 30 characters of its name box selected. False when it could not be
    // locked.
    bool openNewRow(QLineEdit *nameBox);
    // Deletes the current row (after the window's checks and confirmation), reads the list
    // again and goes to its last row unless the option FastExe is on.
    void deleteCurrentRow();

    void Form_Unload() override;

private:
    ui::DataControl *list_ = nullptr;
    std::unique_ptr<DetailTabLock> lock_;
    QString lockStatement_;
    int shownTab_ = 0;
    bool switching_ = false;
};

// An option button in a frame (the frame gets a vertical layout when it has none).
QRadioButton *addOption(QGroupBox *frame, const QString &name, const QString &caption);
// Unchecks every option of a frame.
void clearOptions(QGroupBox *frame);
// An information box with the text (title "Zavro").
void informUser(const QString &text);
// Asks catalogue message 3 (Yes/No): true on Yes.
bool confirmOperation();
// Runs a statement on a database (the connection string): true when it returns a row, whose
// first column then goes to `first` (when given).
bool rowFound(const QString &connectionString, const QString &statement, const QVariantList &params = {},
              QVariant *first = nullptr);
