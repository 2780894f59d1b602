#pragma once
// Accounting causals ("Causali Contabili", registry key "Trecentouno"), opened in one of
// its two link modes: the link of each accounting causal to a treasury causal (`Tag`
// "Causali Contabili - Tesoreria", CAUSTES) or to an analytic causal ("Causali Contabili -
// Analitica", CAUSANA). In this form the window lists the causals with their link.

#include "core/WorkWindow.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QTabWidget;
namespace ui
{
class CommandBar;
class DataCombo;
class DataControl;
class DataGrid;
class MaskEdBox;
} // namespace ui

class frmCoCaus : public WorkWindow
{
    Q_OBJECT
public:
    explicit frmCoCaus(QWidget *parent = nullptr);

    // "Crea", "Cancella", "Stampa", "Uscita", "Piano Conti", "Cancella Sottoconto".
    ui::CommandBar *ActiveBarPrc;
    QTabWidget *SSTab1;
    ui::MaskEdBox *MaskEdBox11; // search by number
    ui::MaskEdBox *MaskEdBox1;  // search by description
    ui::DataControl *DatCaus;
    ui::DataGrid *GridCaus;
    ui::DataControl *DatCauss;
    ui::DataGrid *GridCauss;
    ui::DataControl *DatReg;
    ui::DataControl *DatAna;
    ui::MaskEdBox *MaskEdBox3; // "Descrizione Causale"
    ui::MaskEdBox *MaskEdBox4; // the default note
    ui::DataCombo *DBCombo1;   // "Registro Iva"
    ui::DataCombo *DBCombo2;   // "Registro Iva Vendite per Acquisti CEE"
    QGroupBox *Frame1;         // " Soggetto "
    QGroupBox *Frame4;         // " Partite "
    QScrollBar *VScroll1;
    QLabel *Label4;
    QPushButton *Command4;
    ui::MaskEdBox *Text2; // the linked causal's number (bound to the link field)
    ui::MaskEdBox *Text3; // the linked causal's name
    QList<QCheckBox *> checks;

    QList<MainTool> toolsToEnable() const override;
};
