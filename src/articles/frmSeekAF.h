#pragma once
// "Elenco Fornitori": the purchase price list of one article (tbArtForn of ARTICOLI), one
// row per supplier, optionally reserved for one customer, with four quantity breaks of a
// list price less three cascaded discounts, validity dates, the supplier's own code, the
// reorder quantity and notes. A list tab and a detail tab ("Scheda"); the detail is edited
// under the row's record lock.
//
// Caller code "1" maintains the list (suppliers added and deleted, a customer filter, the
// confirmation makes the current row the article's preferred supplier); any other caller
// code consults it read-only and confirms the chosen break into the calling row. While open
// the window is registered as "Duecentoqua".

#include "lookup/ListDetailDialog.h"

#include <QVariant>

class QCheckBox;
class QLabel;
class QLineEdit;
namespace ui
{
class CommandBar;
class Tool;
} // namespace ui

class frmSeekAF : public ListDetailDialog
{
    Q_OBJECT
public:
    explicit frmSeekAF(QWidget *parent = nullptr);

    QLineEdit *vrf;  // the caller code
    QLineEdit *vrf1; // the article number
    QLineEdit *vrf8; // the warehouse suffix
    bool RicarScon = false;

    ui::CommandBar *ActiveBar21;
    ui::DataControl *DatSeekAF;
    ui::DataControl *DatCF;
    ui::DataGrid *GridSeekAF;
    ui::MaskEdBox *MaskEdBox7; // the customer filter
    QLabel *Label5;            // the article's sale price, on the fifth break entry
    QLabel *GridCaption;       // the customer the current row is reserved for
    // the detail's boxes, by field
    ui::MaskEdBox *MaskEdBox3, *MaskEdBox5, *MaskEdBox100, *MaskEdBox106, *MaskEdBox4;
    ui::MaskEdBox *MaskEdBox1, *MaskEdBox85, *MaskEdBox88, *MaskEdBox51, *MaskEdBox105, *MaskEdBox91;
    ui::MaskEdBox *MaskEdBox83, *MaskEdBox86, *MaskEdBox89, *MaskEdBox50, *MaskEdBox104, *MaskEdBox92;
    ui::MaskEdBox *MaskEdBox84, *MaskEdBox87, *MaskEdBox90, *MaskEdBox40, *MaskEdBox103, *MaskEdBox93;
    ui::MaskEdBox *MaskEdBox2, *MaskEdBox94, *MaskEdBox42, *MaskEdBox35, *MaskEdBox34, *MaskEdBox8;
    ui::MaskEdBox *MaskEdBox6; // DATAF, written by code
    ui::MaskEdBox *Text1, *Text2, *Text3;
    QCheckBox *Check3; // "Disponibile dal ..."
    QLabel *Image1;    // the detail's picture, Icon5.jpg of the pictures folder

    ui::Tool &tool(const QString &name);

    // Enables or locks the editable fields (not the net prices nor DATA) and the grid's
    // lookup buttons.
    void SiNoMod(bool enable);
    // "Fornitori": a new row, then the supplier search; the article's first row is its
    // preferred supplier and is confirmed at once.
    void NuovoFornitore();
    // "Cancella": the current row with its attached documents, after asking.
    void CancFornitore();
    // "Allegati": the attached documents of the current row (the supplier and the editing
    // only while the row is shown on the detail tab).
    void SupplierAttachments();
    // "Conferma Listino" and the grid's double-click.
    void ConfermaListino();
    // The double-click operation: the current row becomes the article's preferred supplier.
    void GridSeekAF_DblClick();
    // The list again, on the customer filter when it holds a number above 0.
    void RequeryArtForn();
    // A price, discount or threshold box of break `level` left with a changed value.
    void breakBoxLeft(ui::MaskEdBox *box, int level);
    // The end-of-validity box left.
    void MaskEdBox6_LostFocus();
    // "Disponibile dal ..." ticked.
    void Check3_Click();
    // A lookup button of the grid: column 2 the supplier, column 12 the customer.
    void GridSeekAF_ButtonClick(int column);
    // The break entry chosen in "Listino Acquisto".
    void ListinoAcquisto_Change(ui::Tool *changed);
    // The window's activation: the list re-read in place unless a tool is working on it or a
    // row is held on "Scheda"; the grid takes the focus.
    void Form_Activate();

protected:
    void detailEntered() override;
    void listShown() override;
    void gridDoubleClicked() override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void ActiveBar21_ToolClick(ui::Tool *tool);
    void showEndOfValidity();
    void showCustomerCaption();
    QString statement(qlonglong customer) const;
};

// Prepares the window as its opener does, without showing it: the caller code, the causal
// type and party kind (with "X" and "F" and a supplier above 0 the list shows that
// supplier's rows alone), the article, the supplier and the mark-up mode. 0 on success.
int SettaArtForn(frmSeekAF &window, const QString &caller, const QString &causalType, const QString &partyKind,
                 const QVariant &article, const QVariant &supplier, bool ricarScon);
// Opens the modal supplier list of an article and unloads it afterwards.
void SeekArtForn(const QString &caller, const QString &causalType, const QString &partyKind, const QVariant &article,
                 const QVariant &supplier, bool ricarScon);
