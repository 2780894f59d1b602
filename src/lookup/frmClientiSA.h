#pragma once
// The administrative office ("Sede Amministrativa"): one set of name and address fields of
// the header record it is given, as the opener SettaIntestatario binds them: a party
// master's own identity ("Sede legale", with the duplicate name and VAT checks and the
// check digits of the VAT number and fiscal code), a job's or quote's holder ("Sede
// Legale"), its other destination, the user of a loyalty card, or the loader or principal
// of a transport document. The window writes straight into the header record; saving it
// is the caller's affair.
//
// A customer master renamed here renames the customer on its loyalty cards and on the
// open sales tickets of every year when the window is left through "Uscita" or Esc.

#include <QDialog>
#include <QString>
#include <functional>

class QCheckBox;
class QComboBox;
class QPushButton;
namespace ui
{
class CommandBar;
class DataControl;
class MaskEdBox;
class Tool;
} // namespace ui

class frmClientiSA : public QDialog
{
    Q_OBJECT
public:
    explicit frmClientiSA(QWidget *parent = nullptr);
    ~frmClientiSA() override;

    // Controls, named as designed.
    ui::CommandBar *ActiveBar31; // "Stampa", "Modif. Nom.", "Uscita"
    ui::DataControl *DatMov;     // the caller's header recordset
    ui::MaskEdBox *MaskEdBox16;  // name
    ui::MaskEdBox *MaskEdBox53;  // second name line
    ui::MaskEdBox *MaskEdBox17;  // address
    ui::MaskEdBox *MaskEdBox20;  // postcode
    ui::MaskEdBox *MaskEdBox18;  // town
    ui::MaskEdBox *MaskEdBox19;  // province
    ui::MaskEdBox *MaskEdBox5;   // fiscal code
    ui::MaskEdBox *MaskEdBox8;   // VAT number
    ui::MaskEdBox *Text5;        // telephone
    ui::MaskEdBox *Text6;        // fax
    ui::MaskEdBox *Text3;        // contact person
    ui::MaskEdBox *Text1;        // second telephone of a party master
    ui::MaskEdBox *Text2;        // second fax of a party master
    QComboBox *Combo4;           // site type; its Tag (property "Tag") names the master table
    QCheckBox *Check1;           // this destination is the administrative office (SEDEAMM)
    QPushButton *Command1;       // town lookup
    QPushButton *Command2;       // supplier search for the second party

    // The window's mode ("Sede legale", "Sede Legale", "Intestatario", "Utilizzatore" …).
    QString tag() const { return tag_; }
    void setTag(const QString &tag) { tag_ = tag; }
    // The master table the checks look into (Combo4's Tag).
    QString masterTable() const;
    bool customerNameChanged() const { return nameChanged_; }

    // Events.
    void Form_Activate();
    void ActiveBar31_ToolClick(ui::Tool *tool);
    void MaskEdBox16_GotFocus();
    void MaskEdBox16_LostFocus();
    void MaskEdBox8_GotFocus();
    void MaskEdBox8_LostFocus();
    void MaskEdBox5_GotFocus();
    void MaskEdBox5_LostFocus();
    void Combo4_LostFocus();
    void Check1_Click();
    void Command1_Click();
    void Command2_Click();

    // Turns on editing of the name (and of the second name line where the mode has one).
    void enableNameEditing();
    void showModal();
    void Unload();
    bool loaded() const { return loaded_; }
    // Test hook: in place of the modal event loop, showModal shows the window and hands it
    // to the runner, then returns. Empty: the loop.
    static void setModalRunner(std::function<void(frmClientiSA &)> runner);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    bool partyMasterMode() const;
    // The focus is in the name, fiscal-code or VAT-number box of a party master.
    bool checkBoxHasFocus() const;
    // "Uscita" and Esc: the rename reaches the cards and tickets, then the window unloads.
    void leave();
    // Writes the name into the loyalty cards and the open sales tickets of every year.
    void NomCUpdt();
    // A party of the same master table, other than this record, with the value in column.
    bool otherPartyHas(const QString &column, const QString &value);
    QString keyColumn() const;

    QString tag_;
    QString enteredName_, enteredVat_;
    bool nameChanged_ = false;
    bool loaded_ = true;
    bool inCheckBox_ = false;
};

// Sets up the administrative-office window for a header and shows it modally, then unloads
// it: caption and mode by the field suffix ("", "0", "00", "1", "2", "3") and the caller
// code, the master table for the checks (50 tbClienti, 51 tbFornitori, 52 tbAgenti, 609
// tbX, 3000 and 3001 tbCom), the controls bound to the header fields of that suffix. A
// header whose RUNDOC is 1 makes the window read-only (except for caller codes 60 and 600).
void SettaIntestatario(frmClientiSA &window, const QString &callerCode, const QString &suffix, ui::DataControl *header,
                       ui::DataControl *rows, bool editable);
