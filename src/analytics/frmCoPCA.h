#pragma once
// The analytic chart of accounts ("Piano dei Conti Analitico", registry key "Seimila"): the
// cost and revenue items in `tbXPConti`. Opened by the main window's "Analitico (Spese e
// Ricavi)" (ApriCoPCA). In this form the window lists the accounts.

#include "core/WorkWindow.h"

class QLineEdit;
class QTabWidget;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class MaskEdBox;
} // namespace ui

class frmCoPCA : public WorkWindow
{
    Q_OBJECT
public:
    explicit frmCoPCA(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBar21;
    QTabWidget *SSTab1;
    ui::MaskEdBox *MaskEdBox1;  // search by code
    ui::MaskEdBox *MaskEdBox11; // search by description
    ui::DataControl *DatPCA;
    ui::DataGrid *GridPCA;
    ui::DataControl *DatCdC;
    QLineEdit *Text5;
};
