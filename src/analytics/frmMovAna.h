#pragma once
// Analytic movements ("Movimenti Analitici", registry key "Seimilauno"): the movements of
// the working year in `tbMov<yy>` with their lines in `tbMovv<yy>`. Opened by the main
// window's "Movimenti Analitici" (ApriMovAna). In this form the window lists the movements;
// their entry and lines come with the analytical accounting's own work.

#include "core/WorkWindow.h"

class QTabWidget;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class MaskEdBox;
} // namespace ui

class frmMovAna : public WorkWindow
{
    Q_OBJECT
public:
    explicit frmMovAna(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBar22;
    QTabWidget *SSTab1;
    ui::MaskEdBox *MaskEdBox3; // "Ricerca per ..."
    ui::DataControl *DatMov;
    ui::DataGrid *GridMov;
    ui::DataControl *DatMovv;
    ui::DataGrid *GridMovv;

    // The tool pictures of the window.
    void CaricaIcone();

    QList<MainTool> toolsToEnable() const override;
};
