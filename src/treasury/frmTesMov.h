#pragma once
// Bank movements ("Movimenti Bancari", registry key "Settemila"): the movements of one year
// in `tbTesor<yy>`, as a list, a tick list or a list followed by the forecast rebuild.
// Opened by ApriMovBanc. In this form the window lists the movements; their entry, tick-off,
// search and prints come with the treasury's own work.

#include "core/WorkWindow.h"

class QComboBox;
class QTabWidget;
namespace ui
{
class CommandBar;
class DataCombo;
class DataControl;
class DataGrid;
class MaskEdBox;
} // namespace ui

class frmTesMov : public WorkWindow
{
    Q_OBJECT
public:
    explicit frmTesMov(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBar21;
    QTabWidget *SSTab1;
    QComboBox *Combo1; // "Anno"
    QComboBox *Combo2; // the sort list
    ui::DataCombo *DBCombo1;
    ui::MaskEdBox *MaskEdBox40; // "Ricerca per N° Movimento"
    ui::DataControl *DatMov;
    ui::DataGrid *GridMov;
    ui::DataControl *DatBanche;

    // The tool pictures and the sort list in the user's language.
    void CaricaIcone();
    // The forecast rebuild, run by mode 2 of the opener.
    void ImpFlus(short rights);

protected:
    // Removes "Settemila" and enables the main-window tools of the movements again.
    void Form_Unload() override;
};
