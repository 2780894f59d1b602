#pragma once
// Bank-account conditions ("Condizioni"): one bank account at a time, chosen in the account
// list, with its rates, costs, value days and balances, and the company's cash values.
// Opened by the main window's "Condizioni" (ApriTesCond); not registered. In this form the
// window shows the accounts in its list and the cash values of the company.

#include "core/WorkWindow.h"

class QComboBox;
class QTabWidget;
namespace ui
{
class CommandBar;
class DataCombo;
class DataControl;
class MaskEdBox;
} // namespace ui

class frmTesCond : public WorkWindow
{
    Q_OBJECT
public:
    explicit frmTesCond(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBar21;
    ui::DataCombo *DBCombo1; // the account list
    QTabWidget *SSTab1;
    ui::DataControl *DatBanche;
    ui::DataControl *DatConf;
    QComboBox *Combo3;          // "Tipo C/C"
    ui::MaskEdBox *MaskEdBox30; // "Cassa Contanti"
    ui::MaskEdBox *MaskEdBox31; // "Assegni"
};
