#pragma once
// What the modal list-and-detail windows of the lookups (the bank-branch directory, the
// customers' loyalty cards) share: a tab control whose tab 0 lists the rows and whose tab 1
// shows one row under its record lock (DetailTabLock: entering locks, returning writes and
// releases, closing does the same), the guard that keeps the detail while a box holds an
// unsaved change, the window's `Tag` and its modal show.
//
// The window ends in one of two ways: its routine hides it with its `Tag` kept (a choice),
// or it is unloaded (Esc, "Uscita"): the lock is released, the `Tag` goes back to its design
// value (empty) and the window is hidden and marked not loaded. The opener owns the object.

#include "core/windows/DetailTabLock.h"
#include "platform/db/Recordset.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class QFormLayout;
class QTabWidget;
class QVBoxLayout;
namespace ui
{
class DataControl;
class DataGrid;
class MaskEdBox;
} // namespace ui

class ListDetailDialog : public QDialog
{
    Q_OBJECT
public:
    ~ListDetailDialog() override;

    QString Tag() const { return tag_; }
    void setTag(const QString &tag) { tag_ = tag; }
    bool loaded() const { return loaded_; }

    QTabWidget *SSTab1; // tab 0 the list, tab 1 the row

    // Shows the window modally (or hands it to the test's runner).
    void showModal();
    // Releases a held lock and closes the window without a choice.
    void Unload();
    // Test hook: in place of the modal event loop, showModal shows the window and hands it
    // to the runner, then returns. Empty: the loop.
    static void setModalRunner(std::function<void(ListDetailDialog &)> runner);

    // The tab control's click: to tab 1 locks the current row (back to the list when it
    // cannot), back to tab 0 writes and releases it.
    void SSTab1_Click(int previousTab);
    // Esc and the close box unload the window.
    void reject() override;
    bool rowLocked() const { return lock_ && lock_->held(); }

protected:
    ListDetailDialog(const QString &name, double widthTwips, double heightTwips, QWidget *parent);

    // The list page and the detail page's form, where the windows put their controls.
    QVBoxLayout *listPage() const { return listPage_; }
    QFormLayout *detailForm() const { return detailForm_; }
    // A masked box of the detail, bound to `field`, with its label.
    ui::MaskEdBox *addDetailBox(const QString &name, const QString &label, ui::DataControl *source,
                                const QString &field);

    // Set up once the list exists: the list, its grid, the key column and the locking
    // statement ("SELECT * FROM t WHERE SQZ = ?").
    void setUpList(ui::DataControl *list, ui::DataGrid *grid, const QString &keyField, const QString &lockStatement);
    void setLockStatement(const QString &lockStatement) { lockStatement_ = lockStatement; }
    db::RecordsetPtr rows() const;
    bool onRow() const;
    void showTab(int index);
    void forgetBookmark();

    // The detail was entered with the row locked; the list is back after the row was written.
    virtual void detailEntered() = 0;
    virtual void listShown() = 0;
    // A double-click on the list grid (default: the detail tab, when it is shown).
    virtual void gridDoubleClicked();

    // The window's own lock flag, for appending and deleting rows (BlockDBAdo).
    short lockFlag_ = 0;

private:
    QString tag_;
    bool loaded_ = true;
    ui::DataControl *list_ = nullptr;
    std::unique_ptr<DetailTabLock> lock_;
    QString lockStatement_;
    QVBoxLayout *listPage_;
    QFormLayout *detailForm_;
    int shownTab_ = 0;
    bool switching_ = false;
};
