#pragma once
// The party search: the one modal window in which the user picks a customer, supplier,
// agent, carrier or supplier subject to withholding tax by code, name, VAT number, fiscal
// code or alternative code. SeekCF (SeekCF.h) creates it, sets its caller code (`vrf`) and
// party kind (`vrf1`), binds the list `DatSeekCF` and shows it modally.
//
// The boxes search the list as the user types (or on leaving them, with the option RicTab):
// with the option QrySelCF the list is read again with the parties whose column begins with
// the typed text (the opener's own condition is not part of that statement), otherwise the
// list is positioned on the first match. Typed texts are bound to the statements, with the
// LIKE wildcards escaped; a name typed with either apostrophe (' or ’) finds the names stored
// with either.

#include "platform/db/Recordset.h"

#include "lookup/KeyPreviewDialog.h"

#include <QString>
#include <functional>

class QLabel;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class MaskEdBox;
class Tool;
} // namespace ui

class frmSeekCF : public KeyPreviewDialog
{
    Q_OBJECT
public:
    explicit frmSeekCF(QWidget *parent = nullptr);
    ~frmSeekCF() override;

    // Controls, named as designed.
    ui::CommandBar *ActiveBar21; // "Altra Sede", "Note", "Scadenzario", "Conferma", "Uscita"
    ui::MaskEdBox *MaskEdBox5;   // search by CODICEPLUS
    ui::MaskEdBox *MaskEdBox1;   // search by code
    ui::MaskEdBox *MaskEdBox2;   // search by name
    ui::MaskEdBox *MaskEdBox3;   // search by VAT number
    ui::MaskEdBox *MaskEdBox4;   // search by fiscal code
    ui::DataGrid *GridSeekCF;
    ui::DataControl *DatSeekCF; // the party list and the record counter
    ui::DataControl *DatValut;  // currencies, for the confirmation
    ui::DataControl *DatEmail;  // e-mail addresses (caller code 801)
    QLabel *vrf;                // caller code
    QLabel *vrf1;               // party kind: "C", "F", "A", "V" or "R"

    // Operations.
    void ElabRic125(ui::MaskEdBox *box, int selector);
    bool VerifSosp();
    void ElabColSede();
    void ConfermaCF();

    // Events.
    void Form_Activate();
    void ActiveBar21_ToolClick(ui::Tool *tool);
    void MaskEdBox1_Change();
    void MaskEdBox2_Change();
    void MaskEdBox5_Change();
    void MaskEdBox1_LostFocus();
    void MaskEdBox2_LostFocus();
    void MaskEdBox5_LostFocus();
    void MaskEdBox3_GotFocus();
    void MaskEdBox4_GotFocus();
    void MaskEdBox3_LostFocus();
    void MaskEdBox4_LostFocus();

    void showModal();
    void Unload();
    bool loaded() const { return loaded_; }
    // Test hook: in place of the modal event loop, showModal shows the window and hands it
    // to the runner, then returns. Empty: the loop.
    static void setModalRunner(std::function<void(frmSeekCF &)> runner);

protected:
    void showEvent(QShowEvent *event) override;
    // F2 confirms; Esc, or closing the window, leaves.
    void confirmByKey() override;
    void leaveByKey() override;
    // Enter confirms the current row, as F2 does; in a box that searches when it is left (the
    // VAT number, the fiscal code, and every box with the option RicTab) it moves to the list,
    // which runs that search, and the next Enter confirms the row found.
    bool enterKey(QWidget *from) override;

private:
    bool altraSede() const;
    bool listHasRows() const;
    // Runs a box's search once at a time (the search may change the box it reads).
    void runSearch(ui::MaskEdBox *box, int selector);
    // Re-reads the list: the parties whose column begins with the text.
    void readAgain(const QString &column, const QString &text);
    // Positions the list on the first party whose column matches the text (equal for the
    // codes, contains for texts); message 224 when none does.
    void position(ui::MaskEdBox *box, const QString &column, bool equal);

    bool loaded_ = true;
    bool shown_ = false;
    bool searching_ = false;
};
