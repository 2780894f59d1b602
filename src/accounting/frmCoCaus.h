#pragma once
// Accounting causals ("Causali Contabili", registry key "Trecentouno", caller code "21"), a
// list of `tbCaus` and a detail tab with the causal's lines (`tbCauss`). This program opens
// it in one of its two link modes: the link of each accounting causal to a treasury causal
// (`Tag` "Causali Contabili - Tesoreria", CAUSTES) or to an analytic causal ("Causali
// Contabili - Analitica", CAUSANA). There the causal's own fields are shown, not edited,
// except the document type and the link; the lines are edited ("Piano Conti" adds one and
// picks its account, "Cancella Sottoconto" deletes one, "DARE"/"AVERE" set its side).
//
// Entering the detail locks the causal (by NUMERO); returning to the list, or closing,
// writes and releases it. Moving in the list onto a causal that lacks a debit or a credit
// line warns (not for causals 5 and 32). A line whose account is not in the chart is still
// shown, with a marked description.

#include "core/windows/DetailTabLock.h"
#include "core/windows/WorkWindow.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;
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

class frmCoCaus : public WorkWindow
{
    Q_OBJECT
public:
    explicit frmCoCaus(QWidget *parent = nullptr);

    // The lines statement of a causal (its professional-invoice variant or the others), with
    // the account's DESCR1 and DESCR2; a missing account's DESCR1 is the bound marker.
    static QString linesStatement();

    // "Crea", "Cancella", "Stampa", "Uscita", "Piano Conti", "Cancella Sottoconto".
    ui::CommandBar *ActiveBarPrc;
    QTabWidget *SSTab1;
    ui::MaskEdBox *MaskEdBox11; // search by number
    ui::MaskEdBox *MaskEdBox1;  // search by description
    ui::DataControl *DatCaus;
    ui::DataGrid *GridCaus;
    ui::DataControl *DatCauss;
    ui::DataGrid *GridCauss;
    ui::DataControl *DatReg;
    ui::DataControl *DatAna;
    ui::MaskEdBox *Text4;      // NUMERO
    ui::MaskEdBox *MaskEdBox3; // "Descrizione Causale"
    ui::MaskEdBox *MaskEdBox4; // the default note
    ui::MaskEdBox *MaskEdBox7; // "Tipo Documento"
    ui::DataCombo *DBCombo1;   // "Registro Iva"
    ui::DataCombo *DBCombo2;   // "Registro Iva Vendite per Acquisti CEE"
    QLabel *Label6;            // the caption of DBCombo2
    QGroupBox *Frame1;         // " Soggetto "
    QRadioButton *Option1;     // "Cliente"
    QRadioButton *Option2;     // "Fornitore"
    QRadioButton *Option3;     // "Sottoconto"
    QGroupBox *Frame4;         // " Partite "
    QRadioButton *Option13;    // "Non Movimenta"
    QRadioButton *Option11;    // "Apre ..."
    QRadioButton *Option12;    // "Chiude"
    QScrollBar *VScroll1;
    QRadioButton *Option9;  // "DARE"
    QRadioButton *Option10; // "AVERE"
    QLabel *Label4;
    QPushButton *Command4;
    ui::MaskEdBox *Text2; // the linked causal's number (bound to the link field)
    ui::MaskEdBox *Text3; // the linked causal's name
    QList<QCheckBox *> checks;

    QList<MainTool> toolsToEnable() const override;

    // The routines, public so that they can be driven as the user drives them.
    void VerSql(ui::MaskEdBox *box);
    void DatCaus_MoveComplete();
    void SSTab1_Click(int previousTab);
    void Ridis();
    void ElabConto();
    void CancellaSottoconto();
    void setLineSide(const QString &side);
    void Command4_Click();

    bool causalLocked() const { return lock_.held(); }

protected:
    void onToolClick(ui::Tool *tool) override;
    void Form_Unload() override;

private:
    bool linkMode() const;
    QString linkField() const;
    QString linkTable() const;
    QCheckBox *check(int number) const;
    bool onCausal() const;
    bool onLine() const;
    int causalNumber() const;
    bool lineToolsAllowed() const;
    void showTab(int index);
    void setDetailTools(bool detail);
    void openLines();
    void showLineSide();
    void endLineLock();

    DetailTabLock lock_;
    int shownTab_ = 0;
    bool switching_ = false;
    int lastListed_ = -1; // the causal the list stood on
};
