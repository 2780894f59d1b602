#pragma once
// Budgets ("Gestione Budget", registry key "Seimilasei"): the planned costs and revenues of
// `tbXBudget` per analytic account, centre and date of competence, listed and edited in one
// grid and selected by the criteria of the frame " Criteri di Selezione " (period always;
// account range, centre and kind when given; three orders). Opened by the main window's
// "Budget Analitici" (ApriBudget). Rows are added by "Crea" or by choosing an account
// ("PdC Analitico"); their centre comes from "Centri", their kind from the combo "CR", and
// the date, amount and note are typed. "Scarica" deletes the listed rows, all together or
// none. Rows generated from the analytic contracts carry `XYZ` "B"; rows entered here carry
// no origin.

#include "core/windows/WorkWindow.h"

#include <QVariantList>

class QComboBox;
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

class frmBudget : public WorkWindow
{
    Q_OBJECT
public:
    explicit frmBudget(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBar21;
    ui::CommandBar *ActiveBar31; // "PdC Analitico", "Centri", the combo "CR", "Esegui"
    ui::MaskEdBox *MaskEdBox1;   // account from
    ui::MaskEdBox *MaskEdBox2;   // account to
    QLineEdit *Text1;            // cost/revenue centre
    QPushButton *Command1;       // the centre filter's picker
    QGroupBox *Frame2;           // " Tipo di Conto "
    QRadioButton *Option1;       // "Costo"
    QRadioButton *Option2;       // "Ricavo"
    QRadioButton *Option3;       // "Entrambi"
    ui::MaskEdBox *MaskEdBox5;   // from date
    ui::MaskEdBox *MaskEdBox6;   // to date
    ui::MaskEdBox *MaskEdBox3;   // months
    QComboBox *Combo2;           // "Ordinamento"
    ui::DataControl *DatBud;
    ui::DataGrid *GridBud;

    // Reopens `DatBud` on the rows the criteria select, in the chosen order.
    void Esegui();
    // The commands, public so that they can be driven as the user drives them.
    void CreaBudget();
    void CancVoceBudget();
    void CancBudget();
    void Command1_Click();
    void MaskEdBox3_Validate(bool &cancel);

    // The selection of the criteria shown: its conditions (with "?" for the values) and
    // order, as Esegui passes them to QueryDB2.
    struct Selection {
        QString condition;
        QVariantList values;
        QString order;
    };
    Selection selection() const;

protected:
    void onToolClick(ui::Tool *tool) override;

private:
    bool onRow() const;
    void ActiveBar31_ComboSelChange(ui::Tool *tool);
    // The move of `DatBud` (a db::EventReason): the combo "CR" follows the current row.
    void DatBud_MoveComplete(int reason);
    ui::Tool &costRevenueTool();
};
