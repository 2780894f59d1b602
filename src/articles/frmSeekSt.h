#pragma once
// "Situazione Carico": the batches of one article in one warehouse (tbSituaz<w>) with, on
// demand, the commitment and supplier-order lines of the selected batch (tbSituaz0) and the
// article's production commitments (tbImpProd). In its plain mode batches, lines and
// commitments are added, edited and deleted, and the warehouse totals (tbArt<w>) are brought
// back in line with the batches when the window closes after a change. "Ordinato a Fornitori"
// shows the batches with an open supplier order; "Situazione Carico (Produzione)" lists the
// components of a bill of materials and copies a batch's variants into a component;
// "Situazione Carico (Articolo)" lists the batches with free stock for the article picker to
// choose one.

#include "platform/db/Recordset.h"

#include <QDialog>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QLineEdit;
class QLabel;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class MaskEdBox;
class Tool;
} // namespace ui
enum class StockLoadGrid;

class frmSeekSt : public QDialog
{
    Q_OBJECT
public:
    explicit frmSeekSt(QWidget *parent = nullptr);
    ~frmSeekSt() override;

    ui::CommandBar *ActiveBar21; // main toolbar
    ui::CommandBar *ActiveBar22; // side toolbar of the production commitments
    ui::MaskEdBox *MaskEdBox1;   // search by variant 1
    ui::MaskEdBox *MaskEdBox2;   // search by variant 2
    ui::DataControl *DatF;       // the batch's supplier
    ui::DataControl *DatSituaz;  // the batches
    ui::DataControl *DatDC;      // the batch's lines; the bill's components in production mode
    ui::DataControl *DatImpP;    // the production commitments
    ui::DataGrid *GridSeekST;
    ui::DataGrid *GridDC;
    ui::DataGrid *GridImpP;
    ui::DataGrid *GridDistt;
    QLineEdit *vrf; // the warehouse suffix
    QLabel *GridSeekSTCaption;
    QLabel *GridDCCaption;   // "Dettaglio Impegni-Ordini", over the batch's lines
    QLabel *GridImpPCaption; // " Dettaglio Impegni di Produzione", over the commitments
    // The caller's article row (NUMERO, UNITA_MIS1, QUANTITA).
    db::RecordsetPtr DatArt;

    QString Tag;

    // Re-reads the lines of the selected batch and the article's production commitments.
    void RefreshSitCarDet();
    // Adds a row to `grid`'s list (a batch, a batch's line or a production commitment).
    void ElabLoad(ui::DataGrid *grid);
    // Allows edits in `grid` after writing a pending change.
    void ElabModify(ui::DataGrid *grid);
    // Deletes the current row of `grid`'s list after asking; a batch goes with its lines.
    void CancSitCar0(ui::DataGrid *grid);
    // Brings the article's warehouse totals in line with its batches.
    void Ricalc();
    // Production mode: the current batch's variants into the current component.
    void AssegnaVarLoad();
    // The prints: 1 the batches, 2 with their lines, 3 the production commitments.
    void StampSitCar(int kind);
    // "Dettaglio Riga" down or up.
    void toggleDetail();
    // The window's activation: price and quantity columns in the company's decimals, the
    // batch date in the US order for US users, the focus on the first search box.
    void Form_Activate();
    // Batch choice: what "Conferma", F2 and a double-click on a batch run (the picker's
    // confirmation of the current batch, which hides the window); none answers that the
    // choice is not available.
    void setBatchConfirmation(std::function<void(frmSeekSt &)> confirmation);
    // The current batch (tbSituaz<w> row), null when none is current.
    db::RecordsetPtr currentBatch() const;

    bool detailOpen() const { return detailOpen_; }
    bool changed() const;
    ui::Tool &tool(const QString &name);
    ui::Tool &sideTool(const QString &name);
    qlonglong article() const;

    void showModal();
    void Unload();
    bool loaded() const { return loaded_; }
    // Test hook: in place of the modal loop, showModal shows the window and hands it to the
    // runner, then returns. Empty: the loop.
    static void setModalRunner(std::function<void(frmSeekSt &)> runner);

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void toolClick(ui::Tool *tool, bool side);
    void confirm();
    void usDateColumns(ui::DataGrid *grid, std::initializer_list<int> columns);
    void markChanged();
    void batchMoved();
    void componentMoved();
    void beforeColUpdate(ui::DataGrid *grid, StockLoadGrid kind, int column, bool &cancel);
    void afterColUpdate(ui::DataGrid *grid, int column);
    void lookupButton(ui::DataGrid *grid, int column);
    void headClick(int column);
    bool current(ui::DataControl *data) const;
    ui::DataControl *dataOf(ui::DataGrid *grid) const;
    QString articoliConnection() const;

    bool loaded_ = true;
    bool detailOpen_ = false;
    bool productionRead_ = false;
    int replaceColumn_ = -1;
    QString replaceValue_;
    std::function<void(frmSeekSt &)> batchConfirmation_;
    QString pickerSuffix_; // batch choice: the picker's warehouse (vrf holds the check flag)
    QString warehouse() const;
    friend void VisSituazCarico(const QString &, const QString &, qlonglong, const db::RecordsetPtr &);
    friend std::unique_ptr<frmSeekSt> VisSituazCaricoArticolo(const QString &, qlonglong, const db::RecordsetPtr &,
                                                              bool);
};

// Opens the window in `mode` ("" the stock load, "100" the batches on order from suppliers,
// "402" the components of a bill of materials) on the batches of `article` in warehouse
// `suffix`; `caller` is the caller's current row. Nothing happens for article 0.
void VisSituazCarico(const QString &mode, const QString &suffix, qlonglong article, const db::RecordsetPtr &caller);

// The batch-choice mode for the picker's sale-price step: the window made, registered as
// "Duecento" and bound to the article's batches in warehouse `suffix` that still have free
// stock (QUANTITA - IMPEGNATO > 0), oldest first, with `pickerArticle` as its article; `vrf`
// "101" when the confirmation checks the picker's quantity against the batch, else "0". Only
// "Conferma" and "Uscita" are enabled. The caller sets the confirmation, shows the window
// when the user has to choose (showModal), reads currentBatch() and lets the window go
// (its unload removes the registration). Null for article 0 or when the lists cannot be
// bound (the error shown).
std::unique_ptr<frmSeekSt> VisSituazCaricoArticolo(const QString &suffix, qlonglong article,
                                                   const db::RecordsetPtr &pickerArticle, bool quantityCheck);

class frmSeekA;
// The picker's "Ordinato Fornitori": the current article's batches on order in the picker's
// warehouse.
void pickerSupplierOrders(frmSeekA &picker);
