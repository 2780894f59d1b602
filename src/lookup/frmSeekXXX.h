#pragma once
// The coded-table lookup window: the one modal pick window of every coded table (VAT rates,
// currencies, countries, causals, classifications, work centres, articles …). It has no
// list of its own: an opener creates a fresh window, sets its `Tag` (the list kind, such as
// "Aliquote Iva") and caption, binds `DatXXX` through ApriDBAdo on the list's statement,
// lays out `GridXXX` (holding the layout), moves or shows the search boxes, sets the caller
// code in `vrf` and shows the window modally with showModal().
//
// The user narrows the list with the two search boxes, may change the order (`Frame1`) and
// confirms a row (F2, "Conferma", double-click) or leaves (Esc, "Uscita"). The window ends
// in one of four ways:
//   - confirmed with `vrf` "00": it only hides; it is still loaded and its opener reads the
//     current record of `DatXXX` and then unloads it;
//   - confirmed with another caller code: the row is written into the window that code
//     names in `Finestre` (LookupWriteBack.h) and the window unloads;
//   - confirmed without a current row: message 5, the window unloads;
//   - left: the window unloads (caller code "20" first empties the classification field the
//     chart of accounts was filling).
// Unloading puts the window back to its design values (empty `Tag`, `vrf` "Label1", no
// recordset) and marks it not loaded; it does not delete the object. The opener owns the
// window and deletes it after the modal show returns, as in:
//
//     auto *w = new frmSeekXXX;           // hourglass first
//     w->setTag(kind); w->setCaption(title);
//     ... ApriDBAdo(w, w->DatXXX, file, statement, conn, rs) – on failure delete w, stop
//     ... w->GridXXX columns, setHoldLayout(true); search boxes; w->vrf->setText("00")
//     w->showModal();
//     if (w->loaded() && w->vrf->text() == "00") { ... read w->DatXXX->Recordset() ... }
//     w->Unload(); delete w;
//
// Search texts are bound to the statements as values ("… LIKE ?"), never pasted into them;
// the visible rules (begins with for re-read lists, contains and "*"/"%" wildcards for lists
// searched in place, the row limits) are those of the list kinds.

#include "platform/db/Recordset.h"

#include "lookup/KeyPreviewDialog.h"

#include <QString>
#include <QVariantList>
#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QRadioButton;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class MaskEdBox;
class Tool;
} // namespace ui

class frmSeekXXX : public KeyPreviewDialog
{
    Q_OBJECT
    Q_PROPERTY(QString Tag READ Tag WRITE setTag)
public:
    explicit frmSeekXXX(QWidget *parent = nullptr);
    ~frmSeekXXX() override;

    // The list kind ("Aliquote Iva", "Causali Contabili" …); empty once unloaded.
    QString Tag() const { return tag_; }
    void setTag(const QString &tag) { tag_ = tag; }
    // The window's title.
    QString Caption() const;
    void setCaption(const QString &caption);

    // Set by the opener of "Qualità - Commesse": the field list of its statement and the
    // two-digit year of the per-year table tbCom.
    QString StrAdo0;
    QString Anno;

    // Controls, named as designed.
    ui::CommandBar *ActiveBar21; // tools "Conferma" and "Uscita"
    QFrame *Frame1;              // hidden; holds Option1, Option2 and Check1
    QRadioButton *Option1;       // "Numero": order by code (selected at start)
    QRadioButton *Option2;       // "Per ...": order by description
    QCheckBox *Check1;           // "No Predef.": hide the predefined causals 1 to 34
    ui::MaskEdBox *MaskEdBox1;   // search by text
    ui::MaskEdBox *MaskEdBox2;   // search by code, hidden unless the opener shows it
    ui::DataGrid *GridXXX;       // the list
    ui::DataControl *DatXXX;     // the list's recordset and the record counter
    QLabel *vrf;                 // hidden: the caller code ("00", "20", "*Trecento" …)

    // Operations.
    // Confirms the current row: hides ("00") or writes it into the caller and unloads.
    void ConfermaXXX();
    // The search of the first and of the second search box.
    void VerSqlMsk1();
    void VerSqlMsk2();
    // The article search with a search box and the column it searches.
    void VerSqlMg(ui::MaskEdBox *box, const QString &column);
    // Re-reads the list by a statement for the kinds read that way: -1 when it did, 0 when
    // the caller must search in the loaded list instead.
    short ElabQrySel1(const QString &text, const QString &column);
    // Reads the list again ordered by the column.
    void OrdPer(const QString &column);
    // Leaves the window.
    void UscitaXXX();

    // Events.
    void Form_Activate();
    void ActiveBar21_ToolClick(ui::Tool *tool);
    void GridXXX_DblClick();
    void GridXXX_RowColChange();
    void GridXXX_MouseUp(int button, int shift);
    void MaskEdBox1_Change();
    void MaskEdBox1_LostFocus();
    void MaskEdBox2_Change();
    void MaskEdBox2_LostFocus();
    void Option1_Click();
    void Option2_Click();
    void Check1_Click();
    // The data control's error event: "[Error] " + number + " - " + the standard text of
    // the number, 383 passed over.
    void DatXXX_Error(long number, const QString &description, bool &cancelDisplay);

    // Shows the window modally; returns when it is hidden or unloaded.
    void showModal();
    // The unload: back to the design values, hidden, not loaded (the object stays).
    void Unload();
    // False once unloaded.
    bool loaded() const { return loaded_; }

    // Test hook: in place of the modal event loop, showModal shows the window and hands it
    // to the runner (which types into boxes, clicks tools …), then returns. Empty: the loop.
    static void setModalRunner(std::function<void(frmSeekXXX &)> runner);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    // F2 confirms; Esc, or closing the window, leaves.
    void confirmByKey() override;
    void leaveByKey() override;

private:
    // Runs a search of a box once at a time: a change of the box made by the search itself
    // (a character taken back, the box emptied) runs it again afterwards.
    void runSearch(void (frmSeekXXX::*search)());
    // Re-reads the list by a statement with bound values (QueryDB2 on the data control).
    void requery(const QString &statement, const QVariantList &params = {});
    // The condition of the in-place search of the first box for the kind ("" when none).
    QString inPlaceCondition() const;
    // The in-place search: ElaboraRicerca with the condition and the box.
    void searchInPlace(ui::MaskEdBox *box, const QString &condition);
    // A text of the kind's large-list statement with the window's field list and year.
    QString largeListText(const QString &text) const;
    // The columns the option buttons order by.
    QString codeOrderColumn() const;
    QString descriptionOrderColumn() const;
    // The record counter in the data control's caption.
    void refreshCounter();
    // True when the list has rows.
    bool listHasRows() const;

    QString tag_;
    bool loaded_ = true;
    bool shown_ = false;
    bool searching_ = false;
    bool searchAgain_ = false;
};
