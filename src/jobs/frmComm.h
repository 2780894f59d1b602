#pragma once
// Jobs and production quotes ("Gestione Commesse", registry keys "Tremila" for jobs and
// "Tremilauno" for quotes): the job headers of one year in `tbCom<yy>` (`tbPrv<yy>`) with
// their lines in `tbComm<yy>` (`tbPrvv<yy>`). Opened by ApriGestComm. In this form the
// window lists the jobs of the year chosen in its "Anno" list; their editing, lines, totals
// and prints come with the jobs' own work.

#include "core/BoundData.h"
#include "core/WorkWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class MaskEdBox;
} // namespace ui

class frmComm : public WorkWindow, public NameFilterIndicator
{
    Q_OBJECT
public:
    explicit frmComm(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBar22; // main tools, with the lists "Anno", "Anno Dest.", "Gruppo", "Stato", "Visto"
    ui::CommandBar *ActiveBar21; // header tools
    ui::CommandBar *ActiveBar23; // job tools
    ui::CommandBar *ActiveBarPP; // line tools
    QTabWidget *SSTab1;
    ui::DataControl *DatMov;
    ui::DataGrid *GridMov;
    ui::DataControl *DatMovv;
    ui::DataGrid *GridMovv;
    QLineEdit *vrf;    // caller code: "3000" job, "3001" quote
    QLineEdit *RifCli; // the customer code handed over by the opener
    QLabel *Label1;    // "Rif. Ns. Ordine"
    ui::MaskEdBox *MaskEdBox1;
    QLabel *Label16; // "Rif. Ns. Offerta"
    QPushButton *Command1;
    QPushButton *Command8;
    QComboBox *Combo3; // "EVASO"

    // The header and lines tables of the kind and year, and the owner key of attachments.
    QString TBCom;
    QString TBComm;
    QString TBDocc;

    // Recomputes the table names from `vrf` and the year of the "Anno" list.
    void Form_Activate();

    // The band and tool of the caller's toolbar that a `Tag` and kind hold while open.
    QList<MainTool> toolsToEnable() const override;

    // While the name search filters the list, its Check1 is ticked and the first tool of its
    // ActiveBarPrc disabled (when the window has them).
    void showNameFilter(bool active) override;
};
