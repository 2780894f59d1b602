#pragma once
// Business intelligence ("Business Intelligence", registry key "Milledieci"): the
// extractions of `tbBI`, each filling a workbook under the shared folder. The user picks an
// extraction, fills the parameters its flags offer and runs it ("Run") or only simulates it
// ("Simulazione"); every step goes into the log of the tab "Risultati ...". Opened only
// through Business_Intelligence.

#include "core/windows/WorkWindow.h"
#include "monitor/engine/BiExtraction.h"

#include <QPair>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
namespace ui
{
class CommandBar;
class DataCombo;
class DataControl;
class DataGrid;
class MaskEdBox;
class Tool;
} // namespace ui

class frmStatBI : public WorkWindow
{
    Q_OBJECT
public:
    explicit frmStatBI(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBar21;
    ui::DataControl *DatBI;
    ui::DataGrid *GridBI;
    QLineEdit *MaskEdBox12; // search on BI
    QLineEdit *MaskEdBox1;  // search on NOTE
    QLineEdit *PathNameFile;
    QPushButton *Command1; // opens the workbook
    QPushButton *Command2; // opens the guide
    QTabWidget *SSTab1;
    QComboBox *Combo1;         // from month
    QComboBox *Combo2;         // to month
    QComboBox *Combo3;         // from year
    QComboBox *Combo4;         // (to) year
    ui::MaskEdBox *MaskEdBox2; // from date
    ui::MaskEdBox *MaskEdBox4; // to date
    QRadioButton *Opt1;
    QRadioButton *Opt2;
    ui::DataControl *DatCateg;
    ui::DataControl *DatCateg1;
    ui::DataCombo *DBCombo5;  // categories
    ui::DataCombo *DBCombo6;  // sub-categories
    ui::DataCombo *DBCombo66; // sub-categories
    QComboBox *Combo5;        // "Evaso"
    QPushButton *Cmd31;       // customer picker
    QLineEdit *Text29;        // customer code
    QLabel *Label11;
    QLineEdit *Text3;  // document number
    QComboBox *Combo6; // price list
    QCheckBox *Check1; // "Fatture Vendita"
    QCheckBox *Check2; // "Fatture Accompagnatorie"
    QComboBox *Combo7;
    QComboBox *Combo8;
    QCheckBox *Check3;
    QLineEdit *Text2;      // PAR_SQL1
    QPlainTextEdit *Text1; // the process log

    // The RIFBI of the current row, 0 while none is current.
    short rifBI = 0;

    // The parameter refresh on every completed move of the list.
    void ElabOpt1234();
    // The list search from one of the two search boxes.
    void VerSql(QLineEdit *box);
    // The run of the current extraction (the tool "Run").
    void ElabProces();
    // Appends a line to the log.
    void appendLog(const QString &line);
    // The parameters as the window holds them.
    bi::BiParameters parameters() const;

    // The two bands of a caller's toolbar that carry the "BI" tool for a program code (its
    // first 10 characters compared with "@/ZAVRO VQ", "@/ZAVRO XJ", "@/ZAVRO KQ", the first 11
    // with "@/ZAVRO ERP"); the second is empty where only the first band has it.
    static QPair<QString, QString> biBands(const QString &programCode);

    // The bands whose "BI" tool the window holds, by its `Tag` (the program code).
    QList<MainTool> toolsToEnable() const override;

protected:
    void onToolClick(ui::Tool *tool) override;
    void showEvent(QShowEvent *event) override;

private:
    void swChanged(ui::Tool *tool);
    void check3Toggled();
    void openWorkbook();
    void printLog();
    void gridCellEdited(int column);
    bool currentRow(bi::BiRow &row) const;
    QList<QWidget *> parameterControls() const;
};
