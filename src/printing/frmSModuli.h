#pragma once
// The print-layout designer ("Imposta Moduli"): the layouts of the document families in
// `tbMConf1`, `tbMConf`, their elements in `tbModuli` and the digit code `tbMQtaLett`.
// Opened by the main window's "Imposta Moduli" (ApriSModuli); not registered. In this form
// the window shows the families and the digit code; the designer itself comes with the
// printing's own work.

#include "core/WorkWindow.h"

namespace ui
{
class CommandBar;
class DataCombo;
class DataControl;
class DataGrid;
} // namespace ui

class frmSModuli : public WorkWindow
{
    Q_OBJECT
public:
    explicit frmSModuli(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBarPrc;
    ui::DataCombo *DBCombo1; // the family list
    ui::DataControl *DatConf;
    ui::DataControl *DatConf1;
    ui::DataControl *DatModuli;
    ui::DataGrid *GridModuli;
    ui::DataControl *DatQL;
    ui::DataGrid *GridQL;
};
