#pragma once
// System maintenance ("Sistemazioni"): clearing company data, backups, attaching and
// repairing the databases. Opened by the main window's "Sistemazioni" (ApriSistmz) for the
// users ADMIN and SERVICE; not registered; its `Tag` is the program mark "@/ZAVRO XJ". In
// this form the window holds its toolbar and choices; the maintenance runs come with the
// maintenance's own work.

#include "core/WorkWindow.h"

class QCheckBox;
namespace ui
{
class CommandBar;
}

class frmSistmz : public WorkWindow
{
    Q_OBJECT
public:
    explicit frmSistmz(QWidget *parent = nullptr);

    // Tool 3 is "Conferma", enabled for the SERVICE user only.
    ui::CommandBar *ActiveBar21;
    QCheckBox *Check1; // "Azzera tutti i dati", SERVICE only
    QCheckBox *Check2;
    QCheckBox *Check3;
    QCheckBox *Check4;
};
