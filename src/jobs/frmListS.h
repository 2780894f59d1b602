#pragma once
// The company's special price lists ("Listini Speciali"): the lists by title, the rows of the
// list at hand, and the basket of the rows chosen for a job (tbMovv of COMMESSE). "Aggiungi"
// puts the list row at hand into the basket, "Togli" takes the basket row at hand out, "Svuota"
// empties it; "Conferma" closes the window with the caption ending in "+++", and the job then
// takes the basket as free lines (ListiniSpeciali).

#include <QDialog>
#include <functional>

class QLabel;

namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class Tool;
} // namespace ui

class frmListS : public QDialog
{
    Q_OBJECT
public:
    explicit frmListS(QWidget *parent = nullptr);

    // "Nuovo", "Cancella", "Ricerca", "Stampa", "Note", "Duplica", "Aggiungi", "Togli", "Svuota",
    // "Conferma"
    ui::CommandBar *ActiveBarPrc;
    // "Su", "Giù", "Stampa", "Cerca", "Filtro", "Legenda", "Uscita"
    ui::CommandBar *ActiveBar31;
    ui::DataControl *DatMov;     // the lists' titles (tbList)
    ui::DataControl *DatMovv;    // the rows of the list at hand (tbListt)
    ui::DataControl *DatNote;    // the rows' notes (tbListtNote)
    ui::DataControl *DatTC;      // the call types (tbTipoCh)
    ui::DataControl *DatCM;      // the basket (tbMovv of the job)
    ui::DataControl *DatMovOrig; // the job's header
    ui::DataGrid *GridMov, *GridMovv, *GridCM;
    QLabel *LabelRiga; // the code and text of the list row at hand

    ui::Tool &tool(ui::CommandBar *bar, int index);
    // The rows of the list at hand.
    void showRows();
    // The list row at hand into the basket; the basket row at hand out; the basket emptied.
    void addToBasket();
    void removeFromBasket();
    void emptyBasket();

    static void setModalRunner(std::function<void(frmListS &)> runner);
    void showModal();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void basketAgain();
};

class frmComm;
// ListiniSpeciali: the lists for the job of `job` (its header; the rows it chooses are added to
// its lines when the window is confirmed), the basket's tools offered when `editable`.
void ListiniSpeciali(frmListS &window, frmComm &job, bool editable);
