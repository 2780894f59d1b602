#pragma once
// Bank movements ("Movimenti Bancari", registry key "Settemila", caller code "7000"): the
// movements of one year in `tbTesor<yy>`, as a list, a tick list or a list followed by the
// forecast rebuild. Opened by ApriMovBanc; the posting engine opens it on the movements of
// one journal entry (Tag "Tesoreria") and the contracts window uses a hidden instance for
// its pickers.
//
// The list is filtered by year, bank, value-date month, sort entry and the actual/budget
// tools (ElabSqll). Entering the detail tab locks the current movement on the window's own
// connection; returning to the list, or closing, writes it, commits and finds it again. A
// pick on the detail writes and commits the movement at once and releases the lock; the
// rest of the editing is written when the detail is left. In the tick list the cell button
// of the column "Spnt" ticks a movement, and unticks it again: the movements ticked in
// this window stay listed (with their tick) until the window closes, so that a tick given
// by mistake can be taken back.

#include "core/windows/DetailTabLock.h"
#include "core/windows/NewRecordCheck.h"
#include "core/windows/WorkWindow.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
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

class frmTesMov : public WorkWindow
{
    Q_OBJECT
public:
    explicit frmTesMov(QWidget *parent = nullptr);
    ~frmTesMov() override;

    ui::CommandBar *ActiveBar21;
    QTabWidget *SSTab1; // "Elenco", "Scheda"
    QComboBox *Combo1;  // "Anno"
    QComboBox *Combo2;  // the sort list
    ui::DataCombo *DBCombo1;
    QLabel *Label5;             // "C/C ..." of the chosen bank
    QSlider *Slider1;           // the value-date month: 1 every month, 2 January … 13 December
    QLabel *Label1;             // the month names under the slider
    ui::MaskEdBox *MaskEdBox40; // "Ricerca per N° Movimento"
    ui::DataControl *DatMov;
    ui::DataGrid *GridMov;
    ui::DataControl *DatBanche;

    // The detail, bound to DatMov.
    ui::MaskEdBox *MaskEdBox6;   // NUMERO
    ui::MaskEdBox *MaskEdBox2;   // DATA
    ui::MaskEdBox *MaskEdBox1;   // DATAV
    ui::MaskEdBox *MaskEdBox8;   // DATACONS
    ui::MaskEdBox *MaskEdBox9;   // DATAPRO
    ui::MaskEdBox *Text4;        // BANCA (picker only)
    QLabel *Label6;              // CC
    ui::MaskEdBox *Text2;        // NUMCAUS (picker only)
    ui::MaskEdBox *Text3;        // CAUSALE (picker only)
    ui::MaskEdBox *Text7;        // CLASSIF (picker only)
    ui::MaskEdBox *Text8;        // CODICE_CF (picker only)
    ui::MaskEdBox *Text9;        // NOMIN_CF (picker only)
    QPushButton *Command2;       // the resource
    QPushButton *Command1;       // the causal
    QPushButton *Command3;       // the classification
    QPushButton *Command4;       // the subject
    QPushButton *Command10;      // the currency
    QGroupBox *Frame3;           // the extendable switch
    QRadioButton *Option3;       // "Non prorogabile"
    QRadioButton *Option4;       // "prorogabile"
    ui::MaskEdBox *MaskEdBox7;   // NOTE
    QLabel *Label3;              // DESCRIZION
    QGroupBox *Frame2;           // " Dettaglio Movimento "
    QGroupBox *Frame1;           // the receipt/payment switch
    QRadioButton *Option1;       // "Entrata"
    QRadioButton *Option2;       // "Uscita"
    ui::MaskEdBox *MaskEdBox3;   // ENTRATA
    ui::MaskEdBox *MaskEdBox5;   // USCITA
    ui::MaskEdBox *MaskEdBox4;   // COSTI
    ui::MaskEdBox *MaskEdBox351; // CAMBIO
    QLabel *Label13;             // the movement's currency

    // The tool pictures and the sort list in the user's language.
    void CaricaIcone();
    // The forecast rebuild, run by mode 2 of the opener and by "Importa Flussi".
    void ImpFlus(short rights);

    // The pickers of the detail (also used by the contracts window on its own data control):
    // the resource ("Risorse Tesoreria"), the causal ("Causali Tesoreria") or the
    // classification ("Classificazioni") from the statement in the company database
    // `databaseFile`, written into the current row of `data`; `refresh` runs DisMask after.
    void ElabInser(bool refresh, ui::DataControl *target, const QString &listName, const QString &databaseFile,
                   const QString &statement, const QVariantList &params = {});
    // The subject: customers, or suppliers for a payment ("U").
    void ElabInserC(bool refresh, ui::DataControl *target);
    // The receipt/payment switch (1 "Entrata", 2 "Uscita") and the extendable switch
    // (3 "Non prorogabile", 4 "prorogabile") on the detail's movement.
    void ElabOpt(int option);

    // The list filter: year, bank, month, sort entry, tick list and actual/budget tools.
    void ElabSqll();
    // The tools, public so that they can be driven as the user drives them.
    void CreaMovTes();
    void CancMovTes();
    // The cell button of the tick column on the current movement.
    void GridMov_ButtonClick(int column);
    // The "Anno" list's click and the bank box's click and double-click.
    void Combo1_Click();
    void DBCombo1_Click();
    void DBCombo1_DblClick();
    // The detail's enabling.
    void DisMask();
    // "Stampa": on the detail tab the window's image; on the list one of the six movement
    // prints chosen in the print-choice dialog, or a treasury custom print.
    void StampaMovTes();
    // "Ricerca": the search dialog (treasury/frmSqlTes); its conditions, or only the window's
    // own when it is cancelled, re-read the list (treasury/MovementSearch).
    void ApriSqlTes();
    // "BI": the business-intelligence window of the program the main window's caption names,
    // on the workbooks of every program and of the treasury ("SW = 0 OR SW = 3").
    void BI();

    // True while the detail tab holds the movement's lock.
    bool lockHeld() const { return lock_->held(); }
    // The list has a current movement.
    bool onRow() const;
    // The two-digit year of the "Anno" entry.
    QString yearShown() const;

protected:
    void onToolClick(ui::Tool *tool) override;
    void closeEvent(QCloseEvent *event) override;
    // Removes "Settemila", enables the main-window tools of the movements again and writes
    // and releases a held movement.
    void Form_Unload() override;
    void changeEvent(QEvent *event) override;

private:
    void SSTab1_Click(int previousTab);
    void showTab(int index);
    void setListTools(bool enabled);
    // The receipt/payment and extendable switches, the currency label and the bound labels
    // show the current movement.
    void showRowAgain();
    // A pick writes the movement: the pending edits are saved and, while the detail holds
    // the lock, committed and the lock released. False when that failed.
    bool writeBeforePick(ui::DataControl *target);
    void DatiCont();
    void Tesoreria();
    bool movementEditable() const;
    void searchTyped();

    // The labels of the fields a movement cannot be kept without that the shown one lacks.
    QStringList missingFields() const;

    std::unique_ptr<DetailTabLock> lock_;
    std::unique_ptr<NewRecordCheck> newMovement_;
    QList<int> tickedHere_;
    int shownTab_ = 0;
    bool switching_ = false;
    bool showingRow_ = false;
};
