#pragma once
// "Ultimi Prezzi di Vendita": the prices at which articles were last sold to customers
// (tbUltVend of ARTICOLI joined with tbArticoli). The general window lists them for every
// customer and article, searches them by code, description, date range and customer,
// lets the prices be corrected (the total follows), prints them and purges them; opened
// from the article picker for one customer and article ("(Articoli)") or for one article
// ("(Magazzino)") it only hides, handing the current row back to its opener.

#include "platform/db/Recordset.h"

#include <QDialog>
#include <QString>
#include <QVariant>
#include <functional>

class QFrame;
namespace db
{
class Connection;
}
class QLabel;
class QLineEdit;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class MaskEdBox;
class Tool;
} // namespace ui

class frmPrdUV : public QDialog
{
    Q_OBJECT
public:
    explicit frmPrdUV(QWidget *parent = nullptr);
    ~frmPrdUV() override;

    ui::CommandBar *ActiveBarPrc;
    ui::DataGrid *GridUV;
    ui::MaskEdBox *MaskEdBox52; // code
    ui::MaskEdBox *MaskEdBox53; // description
    ui::MaskEdBox *MaskEdBox1;  // from date
    ui::MaskEdBox *MaskEdBox2;  // to date
    QFrame *Frame1;             // the customer panel under the list
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6;
    QLabel *Image1;
    ui::DataControl *DatUV;    // the list
    ui::DataControl *DatCF;    // the customer (hidden)
    ui::DataControl *DatPagam; // the payment (hidden)
    QLineEdit *Text2;          // the customer chosen as a filter

    // The mode: "Ultimi Prezzi di Vendita", with " (Articoli)" or " (Magazzino)" from the picker.
    QString Tag;
    QString Tag0;
    // The view's field list and FROM clause, and the condition of the opener's mode with its
    // values (the customer and article of the picker).
    QString StrAdo;
    QString StrAdoCondition;
    QVariantList StrAdoValues;

    // The window's search on its boxes and the chosen customer.
    void VerSql();
    // A date box left: a refused date ends here, else the search runs.
    void VerifDataUV(ui::MaskEdBox *box);
    // "Cancella": the current row, after asking.
    void CancUltVend();
    // "Scarica": every row of the list, as one whole.
    void ScaricaUltVend();
    // "Scarica Corrisp.": of each run of equal prices of a customer and article only the newest stays.
    void ScaricaCorrisp();
    // "Ins. Nomin." (F2): a customer as filter; a search closed without a new choice removes it.
    void InsNomin();
    // "Stampa": UltPVend.rpt, on the chosen customer when there is one.
    void StampaUltPVend();
    // The panel of the current row: its customer, payment and document (Label1 to Label6), and
    // the headings and columns of its pricing mode.
    void VisDati();

    // The list's statement (after "SELECT ") in the window's usual order, with a condition.
    QString orderedStatement(const QString &condition) const;
    bool pickerMode() const; // "(Articoli)" or "(Magazzino)"
    ui::Tool &tool(const QString &name);

    void showModal();
    void Unload();
    bool loaded() const { return loaded_; }
    // Test hook: in place of the modal loop, showModal shows the window and hands it to the
    // runner, then returns. Empty: the loop.
    static void setModalRunner(std::function<void(frmPrdUV &)> runner);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ActiveBarPrc_ToolClick(ui::Tool *tool);
    void GridUV_AfterColUpdate(int column);
    void searchBoxChanged(ui::MaskEdBox *box);
    bool hasCurrentRow() const;
    // Runs `work` on a connection of the list's catalogue; a row held by another user shows the
    // lock conflict box naming the holder, any other failure the error box. False on a failure.
    bool withListConnection(const QString &section, const std::function<void(db::Connection &)> &work);

    bool loaded_ = true;
    bool running_ = false;
    QString registryKey_; // "Cinquecento" for the general window, else "Centocinqua"
    friend void ElabArtMgUPV(frmPrdUV &, int, QWidget *, bool, short);
};

// Sets the window up in `mode` and shows it (modally in modes 98 and 99): 0 the general list
// of every customer and article; 98 the sales of the article of the caller's `DatArticol` (an
// article's data sheet); 99 the sales of the picker's current article to its customer (`vrf7`),
// whose rows beyond the five newest in the caller's pricing mode (`ricarScon`) are purged
// first. In mode 99 a row chosen in the window (the list's double click or "Cancella", which
// picks) goes into the picker's row: its factors into the article (through the caller's
// connection when `lockFlag` is -1, the caller holding the article's lock), the row's whole
// quantity entry and pricing, then the sale's list price, discounts or mark-up, variants and
// factor, and the total; no row chosen shows message 5. The window is unloaded at the end in
// modes other than 0.
void ElabArtMgUPV(frmPrdUV &window, int mode, QWidget *caller, bool ricarScon, short lockFlag);

class frmSeekA;
// Mode 99's hand-back: the current row of `window` into the picker's row (see above).
void takeLastSaleIntoPicker(frmPrdUV &window, frmSeekA &picker, short lockFlag);
