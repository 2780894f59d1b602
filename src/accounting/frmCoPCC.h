#pragma once
// The general chart of accounts ("Piano dei Conti Contabile", registry key "Trecento"): the
// accounts of `tbPConti` with their descriptions, bank link and analytic split. Opened by
// the main window's "Piano dei Conti" (ApriCoPCC, with the bank list) and "Contabile"
// (ApriCoPCCA, with the analytic split). In this form the window lists the accounts.

#include "core/WorkWindow.h"

class QLabel;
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

    ui::CommandBar *ActiveBar21;
    QTabWidget *SSTab1;         // "Elenco", "Scheda", "Ripartizione Analitica"
    ui::MaskEdBox *MaskEdBox1;  // search by code
    ui::MaskEdBox *MaskEdBox11; // search by description
    ui::DataControl *DatPC;
    ui::DataGrid *GridPC;
    ui::DataControl *DatBil;
    ui::DataControl *DatBanche;
    ui::DataControl *DatAna;
    ui::DataGrid *GridAna;
    QLabel *Label3;
    ui::DataCombo *DBCombo1; // the linked bank account

protected:
    void onToolClick(ui::Tool *tool) override;
};
