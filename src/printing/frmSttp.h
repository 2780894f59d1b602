#pragma once
// Custom prints ("Stampe Personalizzate"): the print definitions of `tbStamp` of one program
// area (3 treasury, 4 analytical accounting) with their conditions in `tbStampp`. Opened by
// the main window's "Stampe Varie" and "Stampe Varie1" (ApriSttp); not registered. In this
// form the window lists the definitions.

#include "core/WorkWindow.h"

class QComboBox;
class QTabWidget;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
} // namespace ui

class frmSttp : public WorkWindow
{
    Q_OBJECT
public:
    explicit frmSttp(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBarPrc;
    QTabWidget *SSTab1;
    ui::DataControl *DatSttp;
    ui::DataGrid *GridSttp;
    ui::DataControl *DatSttpp;
    ui::DataGrid *GridSttpp;
    QComboBox *Combo2; // "Tipo Md."

    // By the end of its `Tag`: "Stampe Varie" of "Zavro Tesoreria" or "Stampe Varie1" of
    // "Zavro Contabilità Analitica".
    QList<MainTool> toolsToEnable() const override;
};
