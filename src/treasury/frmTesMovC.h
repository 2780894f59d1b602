#pragma once
// Treasury contracts ("Contratti"): recurring receipts and payments that generate bank
// movements. Opened by the main window's "Contratti" (ApriTesMovC); not registered. In this
// form the window lists the contracts.

#include "core/WorkWindow.h"

class QTabWidget;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
} // namespace ui

class frmTesMovC : public WorkWindow
{
    Q_OBJECT
public:
    explicit frmTesMovC(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBar21;
    QTabWidget *SSTab1;
    ui::DataControl *DatMov;
    ui::DataGrid *GridMov;
};
