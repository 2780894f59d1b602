#pragma once
// "Auto-Movimenti Analitici ...": the window from which analytic movements or budget rows
// would be generated from jobs, warehouse movements and orders; its generation does nothing
// in this program. Opened by the main window's "Auto-Movimenti ..." (ApriMovBud); not
// registered.

#include "core/WorkWindow.h"

class QComboBox;
class QLineEdit;
namespace ui
{
class CommandBar;
class MaskEdBox;
} // namespace ui

class frmMovBud : public WorkWindow
{
    Q_OBJECT
public:
    explicit frmMovBud(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBarPrc;
    QComboBox *Combo1;         // "Tipo Elaborazione"
    QComboBox *Combo2;         // "Tipo Movimento"
    ui::MaskEdBox *MaskEdBox4; // from date
    ui::MaskEdBox *MaskEdBox5; // to date
    ui::MaskEdBox *MaskEdBox1; // from number
    ui::MaskEdBox *MaskEdBox2; // to number
    QLineEdit *Text2;          // "Causale Analitica"
};
