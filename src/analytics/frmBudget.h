#pragma once
// Budgets ("Gestione Budget", registry key "Seimilasei"): the planned costs and revenues of
// `tbXBudget` per analytic account, centre and date of competence, listed in one grid and
// selected by a period. Opened by the main window's "Budget Analitici" (ApriBudget). In this
// form the window lists the budget rows; their entry comes with the analytical accounting's
// own work.

#include "core/WorkWindow.h"

class QComboBox;
class QLineEdit;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class MaskEdBox;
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
    ui::MaskEdBox *MaskEdBox5;   // from date
    ui::MaskEdBox *MaskEdBox6;   // to date
    ui::MaskEdBox *MaskEdBox3;   // months
    QComboBox *Combo2;           // "Ordinamento"
    ui::DataControl *DatBud;
    ui::DataGrid *GridBud;

    // The list the window opens with: `DatBud` on `tbXBudget` in the chosen order. The
    // tool "Esegui" (the selection by the criteria shown) is not built yet and answers 483.
    void Esegui();
};
