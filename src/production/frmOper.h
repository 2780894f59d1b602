#pragma once
// Operators ("Operatori") of `tbOperat`. Opened by the main window's "Operatori"
// (ApriOperatori); not registered. In this form the window lists the operators.

#include "core/WorkWindow.h"

class QTabWidget;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class MaskEdBox;
} // namespace ui

class frmOper : public WorkWindow
{
    Q_OBJECT
public:
    explicit frmOper(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBar21;
    QTabWidget *SSTab1;
    ui::MaskEdBox *MaskEdBox2; // "Ricerca per ..."
    ui::DataControl *DatOper;
    ui::DataGrid *GridOper;
    ui::MaskEdBox *MaskEdBox1; // "Costo/Unità lavoro"
};
