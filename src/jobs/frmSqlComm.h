#pragma once
// The search conditions of the jobs window's list ("Condizioni di ricerca"), shown modally by
// frmComm::RicercaComm under the registry key "Duecento". The user fills any of its fields
// and presses "Run" (or F2): ElabSqlComm turns them into one condition over the header table
// with sub-selects over the lines table (`TBComm`) and the job schedule
// (jobs/engine/JobSearchConditions), leaves it in its toolbar's Tag with its bound values in
// `Parametri`, and hides itself; "Uscita" and Esc unload it. The caller reads Option23 for
// the order (by delivery date).

#include "jobs/engine/JobSearchConditions.h"

#include <QDialog>
#include <QVariantList>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace ui
{
class CommandBar;
class DataCombo;
class DataControl;
class MaskEdBox;
class Tool;
} // namespace ui

class frmSqlComm : public QDialog
{
    Q_OBJECT
public:
    explicit frmSqlComm(QWidget *parent = nullptr);
    ~frmSqlComm() override;

    QLineEdit *TBComm;            // the lines table of the kind and year, set by the opener
    QVariantList Parametri;       // the bound values of the condition, in placeholder order
    ui::CommandBar *ActiveBarPrc; // "Run", "Uscita"; its Tag receives the condition

    QCheckBox *Check2; // "Movimenti esclusi ..."
    QComboBox *Combo1; // state
    QComboBox *Combo2; // C/CN
    ui::DataCombo *DBCombo5;
    ui::DataControl *DatGrpMr;
    ui::DataCombo *DBCombo3;
    ui::DataControl *DatTC;
    ui::MaskEdBox *MaskEdBox2;  // product code
    ui::MaskEdBox *MaskEdBox26; // product description
    QPushButton *Command2;
    ui::MaskEdBox *MaskEdBox6; // customer's order reference
    ui::MaskEdBox *MaskEdBox5; // our offer reference
    ui::MaskEdBox *MaskEdBox7; // article code of the lines
    QPushButton *Command3;
    ui::MaskEdBox *MaskEdBox9;  // line text
    QRadioButton *Option1;      // "Descrizione"
    QRadioButton *Option11;     // "Note"
    QRadioButton *Option17;     // "Variante"
    ui::MaskEdBox *MaskEdBox14; // second variant
    ui::MaskEdBox *MaskEdBox17; // SCHEMA1
    ui::MaskEdBox *MaskEdBox18; // SCHEMA2
    ui::MaskEdBox *MaskEdBox11; // list code
    QPushButton *Command5;
    ui::MaskEdBox *MaskEdBox12; // MANUALE
    ui::MaskEdBox *MaskEdBox21; // ISO1
    ui::MaskEdBox *MaskEdBox22; // ISO2
    ui::MaskEdBox *MaskEdBox20; // ISO3
    ui::MaskEdBox *MaskEdBox13; // customer code
    ui::MaskEdBox *MaskEdBox1;  // customer name
    QCheckBox *Check1;          // "Destinazione"
    QPushButton *Command1;
    QLineEdit *Text1;           // operator code
    ui::MaskEdBox *MaskEdBox88; // operator name
    QPushButton *Command4;
    ui::MaskEdBox *MaskEdBox3;  // from-date
    ui::MaskEdBox *MaskEdBox4;  // to-date
    QRadioButton *Option12;     // "Consegna"
    QRadioButton *Option3;      // "Inizio"
    QRadioButton *Option4;      // "Fine"
    QRadioButton *Option2;      // "Scadenze di pagamento"
    ui::MaskEdBox *MaskEdBox10; // MATRICOLA
    ui::DataCombo *DBCombo1;
    ui::DataControl *DatNaz;
    ui::DataCombo *DBCombo2;
    ui::DataControl *DatZon;
    ui::MaskEdBox *MaskEdBox15; // place
    ui::MaskEdBox *MaskEdBox16; // province
    ui::MaskEdBox *MaskEdBox8;  // first agent's name
    QLineEdit *Text2;           // first agent's code
    QPushButton *Cmd4;
    ui::MaskEdBox *MaskEdBox19; // second agent's name
    QLineEdit *Text22;          // second agent's code
    QPushButton *Cmd5;
    QRadioButton *Option22; // order by number
    QRadioButton *Option23; // order by delivery date
    // The labels the job captions may rename.
    QLabel *LabelOffer, *LabelState, *LabelOrder, *LabelSerial, *LabelManual, *LabelSchema, *LabelCallType, *LabelIso,
        *LabelProduct, *LabelList;

    // The fields as the condition reads them.
    JobSearchFields fields() const;
    // "Run", F2: the condition into the toolbar's Tag, then hidden.
    void ElabSqlComm();
    void MaskEdBox3_LostFocus();
    void MaskEdBox4_LostFocus();

    void showModal();
    void Unload();
    bool loaded() const { return loaded_; }
    // Test hook: in place of the modal event loop, showModal shows the window and hands it
    // to the runner. Empty: the loop.
    static void setModalRunner(std::function<void(frmSqlComm &)> runner);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    void ActiveBarPrc_ToolClick(ui::Tool *tool);
    void Command1_Click();
    void Command2_Click(bool product);
    void dateKindChosen();
    bool loaded_ = true;
};
