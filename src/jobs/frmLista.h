#pragma once
// The picking lists of the jobs ("Liste Prelievo ..."): the jobs of a year (or the one job of
// the job window that opened it, read-only) and, for the job at hand, its picking-list rows
// (tbLista<yy>): the material lines of its bill with their drawing, dimensions, article,
// supplier and prices, and the work centres they pass through. Registered as "Tremiladue"
// while open, so that the row windows (the row's detail and its processing) find it. Its tool
// "UM" of the band "Principale" holds the unit of the rows' dimensions.

#include "core/windows/WorkWindow.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class MainWindowLink;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class Tool;
} // namespace ui

class frmLista : public WorkWindow
{
    Q_OBJECT
public:
    explicit frmLista(QWidget *parent = nullptr);

    // "Nuova", "Cancella", "Duplica", "Ricerca", "Stampa", "Su", "Giù", "Anno" (the year list),
    // "Uscita", "UM" (the unit of the dimensions)
    ui::CommandBar *ActiveBar22;
    // "Nuova Riga", "Cancella Riga", "Importa", "Dettaglio Riga", "Lavorazione", "Inverti"
    ui::CommandBar *ActiveBarPP;
    QTabWidget *SSTab1;        // "Elenco", "Lista"
    ui::DataControl *DatMov;   // the jobs
    ui::DataControl *DatMovv;  // the picking-list rows of the job at hand
    ui::DataControl *DatTLP;   // the picking-list types (tbTipoLP)
    ui::DataControl *DatLista; // the job's notes row (tbListaNote)
    ui::DataGrid *GridMov;
    ui::DataGrid *GridMovv;
    QLineEdit *TBAnn; // the year's two digits
    QGroupBox *Frame1;
    QCheckBox *Check1, *Check4;
    QPushButton *CmdObj;
    QComboBox *Drive1, *Combo1, *Combo2;

    ui::Tool &tool(ui::CommandBar *bar, const QString &name);
    // The year's two digits the tables are read with.
    QString yy() const;
    // The rows of the job at hand, read again.
    void showRows();
    // Read-only over the one job of the job window: the row windows it opens change nothing.
    bool editable() const { return editable_; }
    void setEditable(bool editable) { editable_ = editable; }
    // The rows grid's column update (the row windows ask for it by name after they changed the
    // row's article, column 8): the row is shown again as stored.
    Q_INVOKABLE void GridMovv_BeforeColUpdate(int column, int oldValue, int cancel);

protected:
    void onToolClick(ui::Tool *tool) override;

private:
    void addRow();
    void deleteRow();
    bool onJob() const;
    bool onRow() const;
    bool editable_ = true;
};

// ElabListaPrel: sets the picking-list window up and shows it as a child of the main window:
// over every job of `year` (an empty `jobCondition`), or over the one job of `jobWindow`
// (`jobCondition` the job's number: its header recordset is shown and nothing can be changed).
// `year` empty takes the window's year list; `band` names the main window's band of its tool
// "Liste Prelievo" (disabled, with the one in "zToolbar1", while the window is open).
// False when the window could not be set up (the error box told why).
bool ElabListaPrel(frmLista &window, MainWindowLink *main, QWidget *jobWindow, const QString &year, const QString &band,
                   const QVariant &jobCondition);
