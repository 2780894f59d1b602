#pragma once
// The analytic chart of accounts ("Piano dei Conti Analitico", registry key "Seimila"): the
// cost and revenue items in `tbXPConti`, a three-level tree by code length (2 category, 4
// group, 6 detail account). Opened by the main window's "Analitico (Spese e Ricavi)"
// (ApriCoPCA).
//
// "Crea" adds an account under the current one with a placeholder code (the parent's code
// and "X" up to 6 characters) and the parent's classification; the user types the code,
// which must lie under the parent (or be a new 2-digit category) and be free. The code is
// checked again when the account is written: a placeholder or refused code keeps the detail
// open, and a new account closed without a valid code is not kept. An account in use (by a
// split row of the general chart, by an analytic line of the working year, or as a parent)
// cannot be deleted. "Ricerca" filters the list by level in the chart search dialog.

#include "core/windows/MasterDataWindow.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class MaskEdBox;
class Tool;
} // namespace ui

class frmCoPCA : public MasterDataWindow
{
    Q_OBJECT
public:
    explicit frmCoPCA(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBar21;
    ui::MaskEdBox *MaskEdBox1;  // search by code
    ui::MaskEdBox *MaskEdBox11; // search by description
    ui::DataControl *DatPCA;
    ui::DataGrid *GridPCA;
    // the detail
    ui::MaskEdBox *MaskEdBox2; // "Codice" (CODCONTO)
    ui::MaskEdBox *Text3;      // "Descrizione" (DESCR1)
    ui::MaskEdBox *Text1;      // "Centro di Costo/Ricavo" (CODCENTROC)
    QLineEdit *Text2;          // the centre's name
    QPushButton *Command1;     // the centre picker
    QGroupBox *Frame1;         // " Tipo di Conto "
    QRadioButton *Option1;     // "Costo"
    QRadioButton *Option2;     // "Ricavo"
    QGroupBox *Frame2;         // "Tipo Costo "
    QRadioButton *Option3;     // "Diretto"
    QRadioButton *Option4;     // "Indiretto"
    QGroupBox *Frame3;         // " Specifiche Costo "
    QRadioButton *Option5;     // "Costo Primo" … Option9 "Costo Econ./Tecnico"
    QRadioButton *Option6;
    QRadioButton *Option7;
    QRadioButton *Option8;
    QRadioButton *Option9;
    QLineEdit *Text4; // the cost class's text
    // hidden
    QLineEdit *Text5;  // the parent's code while a new account is being coded
    QCheckBox *Check2; // "Controllo x buttons del Toolbar": a search condition filters the list
    ui::DataControl *DatCdC;

    // The commands and events, public so that they can be driven as the user drives them.
    void CreaXPConti();
    void CancXPConti();
    void ApriSqlPCA();
    void GestMask();
    void Opt12(short tipoConto);
    void Opt34(short tipoCosto);
    // `index`: 0 "Costo Primo" … 4 "Costo Econ./Tecnico".
    void ElabCosti(int index);
    void MaskEdBox2_Validate(bool &cancel);
    void Command1_Click();

protected:
    void onToolClick(ui::Tool *tool) override;
    void detailEntered() override;
    bool detailCanBeLeft() override;
    void listShown() override;
    void beforeUnloadSave() override;

private:
    // The refusal of a code for this row (0, 223 or 358), the parent being Text5.
    int codeRefusal(const QString &code);
    // Puts the focus in the code box with the characters after the parent's code selected.
    void selectCodeAfterParent();
    // The code box's text written into the row when it was changed.
    void takeTypedCode();
    void setListTools(bool enabled);
    void search(ui::MaskEdBox *box, const QString &prefix);
};
