#pragma once
// Custom prints ("Stampe Personalizzate"): the print definitions of `tbStamp` of one program
// area (3 treasury, 4 analytical accounting) with their conditions in `tbStampp`. Opened by
// the main window's "Stampe Varie" and "Stampe Varie1" (ApriSttp); not registered.
//
// The list tab lists the area's definitions; the detail tab edits one under its record lock
// (DetailTabLock: a definition another user edits is refused, naming the holder) with its
// conditions grid, which the conditions toolbar fills ("D", "F", "S", "P" add a row of that
// type). "Stampa" runs the definition (CustomPrintRun.h); "Cancella" and "Duplica" delete and
// copy it with its conditions as one whole (CustomPrintStore.h).

#include "core/windows/DetailTabLock.h"
#include "core/windows/WorkWindow.h"

class QCheckBox;
class QComboBox;
class QTabWidget;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class MaskEdBox;
class Tool;
} // namespace ui

class frmSttp : public WorkWindow
{
    Q_OBJECT
public:
    explicit frmSttp(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBarPrc; // "Nuova Stampa", "Cancella", "Duplica", "Stampa", "BI", "Uscita"
    QTabWidget *SSTab1;
    ui::MaskEdBox *MaskEdBox4; // "Ricerca per ..."
    ui::DataControl *DatSttp;
    ui::DataGrid *GridSttp;
    ui::MaskEdBox *MaskEdBox1;   // NOME
    ui::MaskEdBox *MaskEdBox2;   // DATA1
    ui::MaskEdBox *MaskEdBox3;   // DATA2
    ui::MaskEdBox *Text1;        // FILERPT
    QCheckBox *Check1;           // SCHEDA
    QCheckBox *Check2;           // DATESTAMP
    QCheckBox *Check3;           // NOSTMPPRS
    QComboBox *Combo1;           // RICNOM
    QComboBox *Combo2;           // "Tipo Md."
    QComboBox *Combo3;           // RICAG
    QComboBox *Combo4;           // RICEST
    ui::CommandBar *ActiveBar21; // the conditions' tools
    ui::DataControl *DatSttpp;
    ui::DataGrid *GridSttpp;

    // By the end of its `Tag`: "Stampe Varie" of "Zavro Tesoreria" or "Stampe Varie1" of
    // "Zavro Contabilità Analitica".
    QList<MainTool> toolsToEnable() const override;

    bool lockHeld() const { return lock_.held(); }
    // The main toolbar's routines.
    void NuovaStampa();
    void CancStampa();
    void DuplicaStampa();
    void Stampa();
    // A condition row of that type ("D", "F", "S", "P").
    void addCondition(const QString &type);

protected:
    void onToolClick(ui::Tool *tool) override;
    // F1 to F12 go nowhere; Esc on the detail tab returns to the list (a cell being edited
    // takes its own Esc), on the list it closes the window.
    void keyPressEvent(QKeyEvent *event) override;
    void Form_Unload() override;

private:
    void SSTab1_Click(int tab);
    void conditionsToolClick(ui::Tool *tool);
    void showDefinition();
    void setListTools(bool enabled);
    void setModify(bool on);
    void gridCellClicked();

    DetailTabLock lock_;
};
