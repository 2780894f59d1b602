/*
 * Drives the cycle between list and detail tab for windows built on it. `setUpList` must run
 * first: it creates the lock object and connects the tab and grid signals. From then on each tab
 * change goes through `SSTab1_Click`, which takes the row's lock on the way in and saves on the
 * way out, calling the derived window's hooks. `shownTab_` remembers the tab to fall back to, and
 * `switching_` keeps the window's own tab changes out of the routine.
 */
#include "core/windows/MasterDataWindow.h"

#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/TabGuard.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

MasterDataWindow::MasterDataWindow(const QString &name, const QString &caption, QWidget *parent)
    : WorkWindow(name, caption, parent)
{
}

void MasterDataWindow::setUpList(ui::DataControl *list, ui::DataGrid *grid, const QString &keyField,
                                 const QString &lockStatement)
{
    list_ = list;
    lock_ = std::make_unique<DetailTabLock>(list, keyField);
    lockStatement_ = lockStatement;
    installTabGuard(*SSTab1);
    // The signal carries only the new index, so `shownTab_` supplies the tab that was left.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int) { SSTab1_Click(shownTab_); });
    connect(grid, &ui::DataGrid::DblClick, this, [this] {
        if (SSTab1->isTabVisible(1) && SSTab1->currentIndex() == 0)
            SSTab1->setCurrentIndex(1);
    });
    connect(list, &ui::DataControl::MoveComplete, this, [this](int) { VrfSSTab0(1, *SSTab1); });
}

db::RecordsetPtr MasterDataWindow::rows() const
{
    return list_ ? list_->Recordset() : nullptr;
}

bool MasterDataWindow::onRow() const
{
    const db::RecordsetPtr rs = rows();
    // The state is tested before the count and position, which a closed recordset cannot give.
    return rs && rs->State() == db::adStateOpen && rs->RecordCount() > 0 && !rs->Bof() && !rs->Eof();
}

void MasterDataWindow::showTab(int index)
{
    // Changing the page raises `currentChanged`; the flag makes `SSTab1_Click` return at once, so
    // `shownTab_` has to be set here by hand.
    switching_ = true;
    returnToPage(SSTab1, index);
    switching_ = false;
    shownTab_ = index;
}

void MasterDataWindow::forgetBookmark()
{
    lock_->forgetBookmark();
}

void MasterDataWindow::SSTab1_Click(int previousTab)
{
    if (switching_)
        return;
    const int now = SSTab1->currentIndex();
    shownTab_ = now;
    atRoutineBoundary(QStringLiteral("Sect. SSTab1_Click()"), [&] {
        // Only moves from or to tab 0 matter: 0 to 1 locks, 1 to 0 saves and releases, while 1 to
        // 2 matches neither branch and leaves the lock as it is.
        if (now != 0 && previousTab == 0) {
            if (!onRow() || !lock_->enter(lockStatement_)) {
                showTab(0);
                return;
            }
            detailEntered();
        } else if (now == 0 && previousTab != 0) {
            if (!detailCanBeLeft()) {
                showTab(previousTab);
                return;
            }
            // When leaving fails but the lock is gone, neither branch runs: the list tab stays in
            // front and `listShown` is not called.
            if (lock_->leave())
                listShown();
            else if (lock_->held())
                showTab(previousTab); // the database refused the row: the detail stays with what was typed
        }
    });
}

void MasterDataWindow::showRowAgain()
{
    list_->setRecordset(list_->Recordset());
}

bool MasterDataWindow::openNewRow(QLineEdit *nameBox)
{
    // The tab change runs `SSTab1_Click` before it returns, so the next line can already tell
    // whether the lock was granted.
    SSTab1->setCurrentIndex(1);
    if (!rowLocked())
        return false;
    forgetBookmark();
    nameBox->setFocus();
    nameBox->setSelection(0, 30);
    return true;
}

void MasterDataWindow::deleteCurrentRow()
{
    const db::RecordsetPtr rs = rows();
    short flag = 0;
    // A refused deletion ends here, with the list and its bookmark untouched.
    if (BlockDBAdo(BlockDelete, rs, QString(), flag) != 0)
        return;
    rs->Requery();
    forgetBookmark();
    if (rs->RecordCount() > 0 && !GOptions().FastExe)
        rs->MoveLast();
}

void MasterDataWindow::Form_Unload()
{
    if (rowLocked()) {
        // This step has a boundary of its own, so that an error in the window's hook is handled
        // there and the lock is still released.
        atRoutineBoundary(QStringLiteral("Sect. Form_Unload()"), [&] { beforeUnloadSave(); });
        lock_->releaseOnUnload();
    }
    WorkWindow::Form_Unload();
}

QRadioButton *addOption(QGroupBox *frame, const QString &name, const QString &caption)
{
    if (!frame->layout())
        frame->setLayout(new QVBoxLayout);
    auto *button = new QRadioButton(caption, frame);
    button->setObjectName(name);
    frame->layout()->addWidget(button);
    return button;
}

void clearOptions(QGroupBox *frame)
{
    for (QRadioButton *button : frame->findChildren<QRadioButton *>()) {
        // Qt does not let the checked button of an exclusive group be unchecked, so exclusivity is
        // lifted for the change and then restored.
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
}

void informUser(const QString &text)
{
    ui::MsgBox(text, ui::vbInformation, QStringLiteral("Zavro"));
}

bool confirmOperation()
{
    return ui::MsgBox(DizionMsg(3), ui::vbQuestion | ui::vbYesNo, QStringLiteral("Zavro")) == ui::vbYes;
}

bool rowFound(const QString &connectionString, const QString &statement, const QVariantList &params, QVariant *first)
{
    db::Recordset rs;
    rs.Open(statement, connectionString, db::adOpenForwardOnly, db::adLockReadOnly, params);
    if (rs.Eof())
        return false;
    // `first` is written only when a row exists; without one the caller's value stays as it was.
    if (first)
        *first = rs.fields()[0].Value();
    return true;
}
