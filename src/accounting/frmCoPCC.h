#pragma once
// The general chart of accounts ("Piano dei Conti Contabile", registry key "Trecento"): the
// accounts of `tbPConti` with their descriptions, bank link and analytic split. Opened by
// the main window's "Piano dei Conti" (ApriCoPCC, with the bank list; the split tab hidden)
// and "Contabile" (ApriCoPCCA, with the analytic split). Accounts are neither created nor
// deleted here.
//
// The list ("Elenco") holds no lock; entering "Scheda" or "Ripartizione Analitica" locks the
// account row (by SQZ), returning to the list writes and releases it. The code of an account
// is shown, never edited. A sub-account's split rows (`tbXPContiR`) total 0 or 100 per cent
// (rounded to the percentage's two decimals): until they do, the window does not stay on
// the list or on "Scheda".

#include "core/windows/DetailTabLock.h"
#include "core/windows/WorkWindow.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
namespace ui
{
class CommandBar;
class DataCombo;
class DataControl;
class DataGrid;
class MaskEdBox;
class Tool;
} // namespace ui

class frmCoPCC : public WorkWindow
{
    Q_OBJECT
public:
    explicit frmCoPCC(QWidget *parent = nullptr);

    // A split total that lets the window leave the split: 0 or 100 once rounded to the
    // percentage's two decimals.
    static bool splitTotalAccepted(double total);
    // The catalogue text of the level of an account code by its trimmed length.
    static int levelMessage(int codeLength);

    ui::CommandBar *ActiveBar22; // "Ricerca", "Stampa", "Exp. Word", "Exp. Excel", "Exp. Html", "Uscita"
    QTabWidget *SSTab1;          // "Elenco", "Scheda", "Ripartizione Analitica"
    // the list
    ui::MaskEdBox *MaskEdBox1;  // search by code
    ui::MaskEdBox *MaskEdBox11; // search by description
    ui::DataControl *DatPC;
    ui::DataGrid *GridPC;
    QLabel *Label10; // the level of the current account
    // "Scheda"
    ui::MaskEdBox *MaskEdBox2; // CODCONTO, shown only
    ui::MaskEdBox *MaskEdBox3; // DESCR1 … MaskEdBox6 DESCR4
    ui::MaskEdBox *MaskEdBox4;
    ui::MaskEdBox *MaskEdBox5;
    ui::MaskEdBox *MaskEdBox6;
    QLabel *Label9;             // the account type's name
    QGroupBox *Frame1;          // RIFERISC, shown only
    QRadioButton *Option1;      // "Conto"
    QRadioButton *Option2;      // "Cliente"
    QRadioButton *Option3;      // "Fornitore"
    ui::MaskEdBox *MaskEdBox10; // "Classificazione": the description of CLASS
    ui::MaskEdBox *MaskEdBox7;  // "Riclassificazione 1-2-3": RICLASS1 … MaskEdBox9 RICLASS3
    ui::MaskEdBox *MaskEdBox8;
    ui::MaskEdBox *MaskEdBox9;
    QLineEdit *Text2;        // hidden: which classification a balance-sheet-item lookup fills
    QLabel *Label3;          // "Tipo di Conto", the bank's caption from the treasury band
    ui::DataCombo *DBCombo1; // the linked bank account
    ui::DataControl *DatBil;
    ui::DataControl *DatBanche;
    // "Ripartizione Analitica"
    ui::CommandBar *ActiveBarPP; // "PdC Analitico", "Centri C/R", "Spazio", "Cancella"
    ui::DataControl *DatAna;
    ui::DataGrid *GridAna;
    QLineEdit *Text1; // "Totale Ripartita (%)"

    // The routines, public so that they can be driven as the user drives them.
    void RicercaPC(ui::MaskEdBox *box);
    void DatPC_MoveComplete();
    void SSTab1_Click(int previousTab);
    void DatiBil();
    void CalcTot(bool save);
    void ApriSqlPC();
    // "Stampa": the window's image on the detail tab, else the chart's prints.
    void StampaPConti();
    void DBCombo1_Click();
    void DBCombo1_DblClick();
    void PdCAnalitico();
    void CentriCR();
    void Spazio();
    void CancellaRipartizione();

    bool rowLocked() const { return lock_.held(); }
    // The split total of the last CalcTot.
    double splitTotal() const { return splitTotal_; }

protected:
    void onToolClick(ui::Tool *tool) override;
    void Form_Unload() override;

private:
    bool onAccount() const;
    bool onSplitRow() const;
    QString accountCode() const;
    void showTab(int index);
    void setListTools(bool enabled);
    bool splitTabShown() const;
    void openSplitRows();
    void splitCellStored(int column);
    void onSplitToolClick(ui::Tool *tool);

    DetailTabLock lock_;
    int shownTab_ = 0;
    bool switching_ = false;
    double splitTotal_ = 0;
};
