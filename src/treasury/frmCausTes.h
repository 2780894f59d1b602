#pragma once
// Treasury causals ("Causali Tesoreria"): the causals of the bank movements and, for each,
// the classifications allowed with it. Opened by the main window's "Causali Tesoreria"
// (ApriCausTes); not registered. In this form the window lists the causals; its editing
// comes with the treasury's own work.

#include "core/WorkWindow.h"

class QTabWidget;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class MaskEdBox;
class Tool;
} // namespace ui

class frmCausTes : public WorkWindow
{
    Q_OBJECT
public:
    explicit frmCausTes(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBar21;
    QTabWidget *SSTab1;
    ui::MaskEdBox *MaskEdBox11; // "Ricerca per ..."
    ui::DataControl *DatCaus;
    ui::DataGrid *GridCaus;
    ui::DataControl *DatCauss;
    ui::DataGrid *GridCauss;

protected:
    void onToolClick(ui::Tool *tool) override;
};
