#pragma once
// "Auto-Movimenti Analitici ...": the window from which analytic movements or budget rows
// would be generated from jobs, warehouse movements and orders; its generation (ElabMovBud)
// is not built: "Run" answers 483 and does nothing else. "Stampa" prints the window's image, "BI" opens the business
// intelligence of the analytical accounting. Opened by the main window's "Auto-Movimenti ..."
// (ApriMovBud); not registered.

#include "core/windows/WorkWindow.h"

class QComboBox;
class QLineEdit;
class QPushButton;
namespace ui
{
class CommandBar;
class MaskEdBox;
class Tool;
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
    QPushButton *Command2;     // the causal picker (disabled)
    QLineEdit *Text2;          // "Causale Analitica"

    // The generation, not built: answers 483.
    void ElabMovBud();

protected:
    void onToolClick(ui::Tool *tool) override;
};
