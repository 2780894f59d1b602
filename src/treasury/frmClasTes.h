#pragma once
// Treasury classifications ("Classificazioni"): each with its rate, value-date and bank-cost
// kinds. Opened by the main window's "Classificazioni" (ApriClasTes); not registered. In
// this form the window lists the classifications.

#include "core/WorkWindow.h"

class QComboBox;
class QTabWidget;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class Tool;
} // namespace ui

class frmClasTes : public WorkWindow
{
    Q_OBJECT
public:
    explicit frmClasTes(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBar21;
    QTabWidget *SSTab1;
    ui::DataControl *DatClas;
    ui::DataGrid *GridClas;
    QComboBox *Combo1; // "Tasso"
    QComboBox *Combo2; // "Valute"
    QComboBox *Combo3; // "Spese-Costi"

protected:
    void onToolClick(ui::Tool *tool) override;
};
