#pragma once
// Cost/revenue centres ("Centri di Costo/Ricavo") in `tbXCdC`. Opened by the main window's
// "Centri di Costo/Ricavo" (ApriCdC); not registered. In this form the window lists the
// centres.

#include "core/WorkWindow.h"

class QComboBox;
class QTabWidget;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
} // namespace ui

class frmCdC : public WorkWindow
{
    Q_OBJECT
public:
    explicit frmCdC(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBar21;
    QTabWidget *SSTab1;
    ui::DataControl *DatCdC;
    ui::DataGrid *GridCdC;
    QComboBox *Combo1; // "Tipo di Attività svolta"
};
