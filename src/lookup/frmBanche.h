#pragma once
// The bank-branch directory of the shared dictionary database (tbBanche by ABI and CAB for
// Italian users, tbBancheXX by routing number RN and SWIFT code for United States users):
// not the company's own bank accounts. Opened only through SeekBanche, either to browse and
// maintain the branches ("Banche": new branch, correction on the detail tab under the row's
// lock, deletion of one branch or of every branch of a bank) or for a caller that waits for
// one branch ("Selezionare la Banca": the first tool confirms, the detail tab is hidden).

#include "lookup/ListDetailDialog.h"

namespace ui
{
class CommandBar;
class Tool;
} // namespace ui

class frmBanche : public ListDetailDialog
{
    Q_OBJECT
public:
    explicit frmBanche(QWidget *parent = nullptr);

    static const QString browseTag; // "Banche"
    static const QString selectTag; // "Selezionare la Banca"

    ui::CommandBar *ActiveBarPrc; // "Nuova Banca", "Cancella", "Stampa", "Uscita"
    ui::DataControl *DatBanc;
    ui::DataGrid *GridBanc;
    ui::MaskEdBox *MaskEdBox1;  // search by name
    ui::MaskEdBox *MaskEdBox13; // search by branch
    ui::MaskEdBox *MaskEdBox2;  // search by ABI (RN)
    ui::MaskEdBox *MaskEdBox3;  // search by CAB (SWIFT)
    ui::MaskEdBox *MaskEdBox4;  // BANCA
    ui::MaskEdBox *MaskEdBox11; // SPORTELLO
    ui::MaskEdBox *MaskEdBox5;  // INDIRIZZO
    ui::MaskEdBox *MaskEdBox6;  // CAP
    ui::MaskEdBox *MaskEdBox7;  // CITTA
    ui::MaskEdBox *MaskEdBox8;  // PV
    ui::MaskEdBox *MaskEdBox9;  // ABI (RN)
    ui::MaskEdBox *MaskEdBox10; // CAB (SWIFT)

    // The directory's table and its two key columns, by the user's locale.
    QString table() const { return table_; }
    QString firstKey() const { return firstKey_; }
    QString secondKey() const { return secondKey_; }

    // Select mode: the first tool becomes the confirm tool (caption message 953), the others
    // but it are hidden, and the detail tab too.
    void setUpSelectMode();

    // The search boxes' conditions re-read the list (only on the list tab).
    void AttivaSql();
    // "Nuova Banca" in browse mode: a branch named with the company's placeholder text and
    // the identifiers "XXXXX", shown alone and opened on the detail tab.
    void NuovaBanca();
    // "Cancella": the current branch, or every branch of its bank (message 496).
    void CancBanca();
    // Select mode: the current branch is chosen; the window hides with its Tag kept.
    void Conferma();

    void ActiveBarPrc_ToolClick(ui::Tool *tool);

protected:
    void detailEntered() override;
    void listShown() override;
    void gridDoubleClicked() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString table_;
    QString firstKey_;
    QString secondKey_;
};

// Opens the directory in `window`: mode "0" browses, any other mode waits for a choice
// ("5" cuts the written name at 40 characters instead of 53); `searchText` filters the bank
// names it begins. A chosen branch is written into the caller's current record: its name
// into `nameField`, and ABI and CAB into the two key fields (Italian users), or, for United
// States users with a numeric mode of 3 or more, RN and SWIFT into the fields of those
// names. The window is unloaded before SeekBanche returns.
void SeekBanche(frmBanche &window, const QString &mode, const QString &searchText, const db::RecordsetPtr &caller,
                const QString &nameField, const QString &firstKeyField, const QString &secondKeyField);
