#pragma once
// Analytic causals ("Causali Analitiche") in `tbXCaus`. Opened by the main window's
// "Causali Analitiche" (ApriCausAna); not registered. In this form the window lists the
// causals.

#include "core/WorkWindow.h"

class QTabWidget;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
} // namespace ui

class frmCausAna : public WorkWindow
{
    Q_OBJECT
public:
    explicit frmCausAna(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBar21;
    QTabWidget *SSTab1;
    ui::DataControl *DatCaus;
    ui::DataGrid *GridCaus;
};
