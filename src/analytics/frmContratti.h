#pragma once
// Analytic contracts ("Contratti", registry key "Seimilasette"): recurring plans of analytic
// costs and revenues in `tbXCont` with their rows in `tbXContt`, from which budget rows are
// generated. Opened by the main window's "Contratti ..." (ApriContratti). In this form the
// window lists the contracts.

#include "core/WorkWindow.h"

class QTabWidget;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
} // namespace ui

class frmContratti : public WorkWindow
{
    Q_OBJECT
public:
    explicit frmContratti(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBar21;
    QTabWidget *SSTab1;
    ui::DataControl *DatMov;
    ui::DataGrid *GridMov;
    ui::DataControl *DatMovv;
    ui::DataGrid *GridMovv;
};
