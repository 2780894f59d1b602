#pragma once
// Company and year configuration ("Configurazione"): the switch to another company or year,
// the working date and this program's company settings in `tbTConf`. Opened by the main
// window's "Configura" and by a click on the status-bar panel "SB2" (ApriConf); not
// registered. In this form the window shows the companies, the settings row and the years;
// the switching and editing come with the configuration's own work.

#include "core/WorkWindow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTabWidget;
namespace ui
{
class CommandBar;
class DataCombo;
class DataControl;
class MaskEdBox;
} // namespace ui

class frmConf : public WorkWindow
{
    Q_OBJECT
public:
    explicit frmConf(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBarPrc; // "Other", "ToDoList", "Stampa", "Info Tecniche", "Uscita"
    QTabWidget *SSTab1;           // "Generale", " Agenzia, Tickets"
    ui::DataControl *DatAZ;
    ui::DataControl *DatConf;
    ui::DataControl *DatAnni;
    ui::DataCombo *DBCombo3;     // the company
    ui::MaskEdBox *MaskEdBox104; // "DATA"
    QLineEdit *Text2;            // "ESERCIZIO"
    QScrollBar *VScroll1;
    ui::MaskEdBox *MaskEdBox1;
    QLabel *Label10;
    QLabel *Label1;
    QCheckBox *Check5;
    QCheckBox *Check6;
    QPushButton *Command4; // the background colour
};
