#pragma once
// Business intelligence ("Business Intelligence", registry key "Milledieci"): the
// extractions of `tbBI` that fill workbooks. Opened only through Business_Intelligence. In
// this form the window lists the extractions; their runs come with the monitor's own work.

#include "core/WorkWindow.h"

#include <QPair>

class QComboBox;
class QLabel;
class QLineEdit;
namespace ui
{
class CommandBar;
class DataCombo;
class DataControl;
class DataGrid;
} // namespace ui

class frmStatBI : public WorkWindow
{
    Q_OBJECT
public:
    explicit frmStatBI(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBar21;
    ui::DataControl *DatBI;
    ui::DataGrid *GridBI;
    ui::DataControl *DatCateg;
    ui::DataControl *DatCateg1;
    ui::DataCombo *DBCombo5; // categories
    ui::DataCombo *DBCombo6; // sub-categories
    QComboBox *Combo3;       // from year
    QComboBox *Combo4;       // (to) year
    QLabel *Label11;
    QLineEdit *Text3;  // document number
    QLineEdit *Text29; // customer code

    // The two bands of a caller's toolbar that carry the "BI" tool for a program code (its
    // first 10 characters compared with "@/ZAVRO VQ", "@/ZAVRO XJ", "@/ZAVRO KQ", the first 11
    // with "@/ZAVRO ERP"); the second is empty where only the first band has it.
    static QPair<QString, QString> biBands(const QString &programCode);

    // The bands whose "BI" tool the window holds, by its `Tag` (the program code).
    QList<MainTool> toolsToEnable() const override;
};
