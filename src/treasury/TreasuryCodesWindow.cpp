/*
 * Ties the two pages of a code window to the record lock: the tab change to the detail takes the
 * lock on the list's current row, the change back writes and releases it, and a refusal on either
 * side turns the page back. Creating a record does not lock by itself but goes through the same
 * tab change. The list, the description box and the lock's attachment come from setUpList, so it
 * has to run before the user can reach a page change, a search or a creation.
 */
#include "treasury/TreasuryCodesWindow.h"

#include "core/GlobalOptions.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/TabGuard.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"

#include <QTabWidget>

TreasuryCodesWindow::TreasuryCodesWindow(const QString &name, const QString &caption, const QString &table,
                                         const QString &descriptionField, int descriptionLength, QWidget *parent)
    : WorkWindow(name, caption, parent), lock_(nullptr, QStringLiteral("NUMERO")),
      lockStatement_(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE NUMERO = ?")),
      descriptionField_(descriptionField), descriptionLength_(descriptionLength)
{
    // a record comes back by the number it shows, wherever the list's order has put it
    lock_.findByShownKey();
    SSTab1 = addTabs(QStringLiteral("SSTab1"), {QStringLiteral("Elenco"), QStringLiteral("Scheda")});
    setPage(SSTab1, 0);
    MaskEdBox11 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox11"), QStringLiteral("Ricerca per ..."));
    MaskEdBox11->setMaxLength(descriptionLength);
}

void TreasuryCodesWindow::setUpList(ui::DataControl *list, ui::MaskEdBox *description)
{
    list_ = list;
    description_ = description;
    lock_.attach(list);
    installTabGuard(*SSTab1);
    connect(list, &ui::DataControl::MoveComplete, this, [this](int) { VrfSSTab0(1, *SSTab1); });
    connect(SSTab1, &QTabWidget::currentChanged, this, &TreasuryCodesWindow::SSTab1_Click);
    // Only the grids already on the list page at this call are connected; one added to it later
    // would not open the detail on a double click.
    for (ui::DataGrid *grid : SSTab1->widget(0)->findChildren<ui::DataGrid *>())
        connect(grid, &ui::DataGrid::DblClick, this, [this] {
            if (SSTab1->isTabVisible(1))
                SSTab1->setCurrentIndex(1);
        });
    connect(MaskEdBox11, &QLineEdit::textEdited, this, [this] { searchTyped(); });
    connect(MaskEdBox11, &ui::MaskEdBox::LostFocus, this, [this] { searchLeft(); });
}

void TreasuryCodesWindow::SSTab1_Click(int tab)
{
    if (tab == 1) {
        if (lock_.held())
            return; // back on the row it holds
        const db::RecordsetPtr rs = list_->Recordset();
        const bool onRecord = rs && rs->State() == db::adStateOpen && !rs->Bof() && !rs->Eof();
        // The lock is asked for only when the list stands on a row. Turning back to page 0 raises
        // the tab change again, so this method runs once more, nested, through its leaving branch.
        if (!onRecord || !lock_.enter(lockStatement_)) {
            SSTab1->setCurrentIndex(0);
            return;
        }
        detailEntered();
        return;
    }
    if (lock_.leave()) {
        listShown();
    } else if (lock_.held()) {
        returnToPage(SSTab1, 1); // the database refused the row: the detail stays with what was typed
    }
}

void TreasuryCodesWindow::Crea()
{
    const db::RecordsetPtr rs = list_->Recordset();
    if (!rs || AggRecAdo(2, rs, descriptionField_, GOptions().AutoCda) != 0)
        return;
    // The tab change below locks whatever row is current, so the list has to stand on the added
    // record first.
    atRoutineBoundary(QStringLiteral("Sect. Crea()"), [&] { rs->MoveLast(); });
    // The tab change is handled before this call returns, so the lock's state right after it tells
    // whether the detail was really entered.
    SSTab1->setCurrentIndex(1);
    if (!lock_.held())
        return;
    // the new record has no bookmark in the list: the list finds it by its number
    lock_.forgetBookmark();
    description_->setFocus();
    description_->setSelection(0, descriptionLength_);
}

void TreasuryCodesWindow::searchTyped()
{
    // With RicTab on, typing does not search, except when the box has just been emptied:
    // searchLeft skips an empty box, so that case is handled here.
    if (SSTab1->currentIndex() != 0 || (GOptions().RicTab && !MaskEdBox11->text().isEmpty()))
        return;
    QString prefix = descriptionField_ + QStringLiteral(" LIKE '");
    ElaboraRicerca(list_->Recordset(), MaskEdBox11, prefix);
}

void TreasuryCodesWindow::searchLeft()
{
    if (SSTab1->currentIndex() != 0 || !GOptions().RicTab || MaskEdBox11->text().isEmpty())
        return;
    QString prefix = descriptionField_ + QStringLiteral(" LIKE '");
    ElaboraRicerca(list_->Recordset(), MaskEdBox11, prefix);
}

void TreasuryCodesWindow::Form_Unload()
{
    lock_.releaseOnUnload();
    WorkWindow::Form_Unload();
}
