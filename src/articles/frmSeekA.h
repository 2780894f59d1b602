#pragma once
// The article picker ("Selezionare un Articolo"): the modal window in which the user finds an
// article and prepares one document row for it. Its upper part lists the articles of one
// warehouse (`DatSeekA`: tbArticoli joined with tbArt<w>) with the search boxes above it (by
// code, description, second code, drawing code, alternative code and the supplier's code);
// a right-button click on the list opens the search conditions. Its lower frame holds the
// row's fields: quantity, unit, price and price list, discounts or mark-up, exchange value,
// factor, tare, totals, the purchase price panel, order reference, delivery date and the
// variant texts, with the data sheet and dimension buttons.
//
// Its openers set the hidden fields (the caller code in `vrf`, the warehouse suffix in
// `vrf8` …), bind its data controls (ApriDatSeekA, or the document openers), register it as
// "Cento" and show it modally. The same class serves hidden, never shown, as the host of
// the fulfilment and range-deletion routines of the documents, which use only its data
// controls and public routines.
//
// The search: each box searches as the user types, or on leaving it with the option RicTab;
// with QrySel each search reads the list again (articles/engine/ArticleSearch.h), otherwise
// the list stays and is positioned on the first match. Typed texts are bound to the
// statements.

#include "core/windows/Spazz1.h"
#include "platform/db/Recordset.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <array>
#include <functional>
#include <optional>

struct PendingError;

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTableWidget;
class QTextEdit;
class QTimer;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class MaskEdBox;
class Tool;
} // namespace ui

namespace db
{
class Connection;
}
struct FulfilmentCall;
struct FulfilmentOutcome;
class FulfilmentSteps;

// The calling document's header and rows, into which the picker's postings write.
struct CallerRows {
    db::RecordsetPtr DatMov;  // the header
    db::RecordsetPtr DatMovv; // the rows, positioned where a row is inserted
    Spazz1Window window;      // what the row insertion reads of the calling window
};

class frmSeekA : public QDialog
{
    Q_OBJECT
public:
    explicit frmSeekA(QWidget *parent = nullptr);
    ~frmSeekA() override;

    QString Tag() const { return tag_; }
    void setTag(const QString &tag) { tag_ = tag; }

    // The fulfilment run hosted by this hidden picker, over its article, lot, reservation and
    // bill-of-materials recordsets and its vrf7; it sets vrf8 and reads Tag "0" while it works.
    FulfilmentOutcome MovInvv(FulfilmentCall &call, FulfilmentSteps &steps);

    // Hidden fields, set by the openers and read by the window and the posting.
    QLineEdit *vrf;     // the caller code ("40000": caller 4000 inserting article values)
    QLineEdit *vrf1;    // the party code of the calling document
    QLineEdit *vrf2;    // "1": the quantity exceeds the availability and the user accepted it
    QLineEdit *vrf3;    // the alternative code under which the article was found
    QLineEdit *vrf4;    // the sort column of the list: "D" description, "C" code
    QLineEdit *vrf5;    // the stock side: "S" or "C"
    QLineEdit *vrf6;    // the position, from 1, of the unit chosen in Combo1
    QLineEdit *vrf7;    // the customer of the last sale prices
    QLineEdit *vrf8;    // the warehouse suffix of tbArt<w> and tbSituaz<w>
    QLineEdit *vrfdati; // extra data passed through to the posting

    // The row is priced with discounts (MaskEdBox3 the first discount), else with a mark-up.
    bool RicarScon = true;

    // The list and its search boxes.
    ui::CommandBar *ActiveBar21;
    ui::DataGrid *GridSeekA;
    QTableWidget *GridVar;      // the variants grid
    ui::MaskEdBox *MaskEdBox6;  // code
    ui::MaskEdBox *MaskEdBox10; // second code
    ui::MaskEdBox *MaskEdBox11; // alternative code, bar code or quantity code
    ui::MaskEdBox *MaskEdBox16; // the supplier's article code
    ui::MaskEdBox *MaskEdBox7;  // description
    ui::MaskEdBox *MaskEdBox19; // drawing code
    QLabel *Label11;            // the article's note

    // The row fields.
    QGroupBox *Frame1;
    QLabel *Label1; // "Q.tà"
    ui::MaskEdBox *MaskEdBox1;
    QLabel *Label7; // "U.M."
    QComboBox *Combo1;
    QLabel *Label2; // "Listino"
    ui::MaskEdBox *MaskEdBox2;
    QComboBox *Combo2;
    QLabel *Label3; // "Ric.%"
    ui::MaskEdBox *MaskEdBox3;
    QLabel *Label8; // "2°Sc."
    ui::MaskEdBox *MaskEdBox9;
    QLabel *Label12; // "3°Sc."
    ui::MaskEdBox *MaskEdBox12;
    ui::MaskEdBox *MaskEdBox13; // the category of the chosen price list (kept hidden)
    QLabel *Label4;             // "Valuta"
    ui::MaskEdBox *MaskEdBox4;
    QLabel *Label15; // "Fattore Mlt."
    ui::MaskEdBox *MaskEdBox15;
    QLabel *Label17;           // "Iva"
    ui::MaskEdBox *MaskEdBox8; // the VAT rate % of the row
    QLabel *Label14;           // "Tara"
    ui::MaskEdBox *MaskEdBox17;
    QLabel *Label5; // "Totali"
    ui::MaskEdBox *MaskEdBox5;
    QLineEdit *Text2;
    QLabel *Label13; // "Totali Ivati"
    ui::MaskEdBox *MaskEdBox14;
    QLineEdit *Text3;
    QLabel *Label16; // "Prezzo Acquisto  +  Ric. %"
    QLineEdit *Text5;
    ui::MaskEdBox *MaskEdBox18;
    QLabel *LabelOrd; // "Rif. Ord."
    ui::MaskEdBox *MaskEdBoxOrd;
    QLabel *LabelDT; // "Data Cons."
    ui::MaskEdBox *MaskEdBoxDT;
    QLabel *Label9; // "Doc.to Carico"
    QLineEdit *Text1;
    QLineEdit *Text4;
    QLabel *Label10; // filled by no routine: while shown and blank the price and quantity checks stop
    QScrollBar *HScroll1;
    QPushButton *Command1;  // "[DB]"
    QPushButton *Command2;  // "Variants"
    QPushButton *Command13; // the memo of the variant mode
    QPushButton *Cmd1;      // "OK"
    QCheckBox *Check4;
    QTextEdit *RichTextBox1;
    QTimer *Timer1;

    // Data controls, on the company's ARTICOLI unless said otherwise.
    ui::DataControl *DatSeekA;    // the article list
    ui::DataControl *DatSeekA1;   // stock batches tbSituaz<w>
    ui::DataControl *DatSeekA0;   // reservations tbSituaz0
    ui::DataControl *DatSeekAL;   // group price lists tbListGrp
    ui::DataControl *DatSeekVV;   // first variants tbVarianti
    ui::DataControl *DatSeekVV1;  // second variants tbVarianti1
    ui::DataControl *DatSeekCodA; // alternative codes tbCodAlt
    ui::DataControl *DatSeekD;    // bill-of-materials heads tbDist
    ui::DataControl *DatSeekDD;   // bill-of-materials rows tbDistt
    ui::DataControl *DatListP;    // price lists tbListP, or orders tbMovOC of MOVIMENT
    ui::DataControl *DatCodQta;   // quantity codes tbCodici

    // The toolbar's tool by the identifier it was laid out with (0 "Ordina Codice" … 19
    // "Lingua"; 7 and 18 are tools that no band shows).
    ui::Tool &toolById(int id);

    // ---- the window and its list (the article picker window)
    // Gives the focus to the search box of the company's default search mode (FindA).
    void FocusSeekBox();
    // Selects the box's whole text and gives it the focus, when the box is visible.
    void SelTxtFocus(QWidget *box);
    // The search of a box by its field (CODICE, DESCRIZION, CODICE1, CODDS).
    void VerSql(ui::MaskEdBox *box, const QString &field);
    // Shows again the blinking labels other than the one of `interval`.
    void BlinkLabel(int interval);
    // The blinking: 500 the quantity label, 600 the price-list label, 610 the discount and
    // mark-up labels; 0 stops it and shows them all.
    void setBlinking(int interval);
    // The search conditions of the list (a right-button release on it).
    void GridSeekA_MouseUp(int button, int shift);
    // The search by the supplier's article code (leaving MaskEdBox16).
    void MaskEdBox16_LostFocus();
    // The search of MaskEdBox11 by the company's search mode (FindA): 4 an article code
    // followed by a variant code; above 5 the code table (bar and quantity codes); otherwise
    // the alternative codes. Not found: message 191 (variant), 192 (code) or 224 (article),
    // and the box loses its last character unless the search waits for leaving the box.
    void VerSqlMask11();
    // Each move of the list: the picker waits for a new quantity (OK disabled, variants
    // cleared) and the row tools follow the article's bill of materials.
    void DatSeekA_MoveComplete(int reason);
    // The price list chosen in Combo2 ("1" to "9", "0" the tenth): its price, discounts or
    // mark-up and category into the row's boxes, then the totals.
    void Combo2_Click();
    // The toolbar's tools by name: sorting, moving, the side windows, the row options, exit.
    void ActiveBar21_ToolClick(ui::Tool *tool);
    // The window that opened the picker, found in the registry by the caller code; null when
    // the code names none or it is not open.
    QWidget *callerWindow() const;
    // The article that the variant search last found; 0 after a blank search.
    QVariant lastVariantArticle = 0;

    // ---- the row fields
    void MaskEdBox1_Change();
    void MaskEdBox1_GotFocus();
    void Combo1_Click();
    void CalcUM();
    void PrezScar2(const db::RecordsetPtr &article, ui::MaskEdBox *priceBox, int controlFlag);
    bool VerifMinFattQta();
    void SSLstAcqRic(int show, const QString &rowKind, const QString &stockSide, double purchasePrice);
    void MaskEdBox2_LostFocus();
    void DiscountBox_LostFocus(ui::MaskEdBox *box);
    void MaskEdBox4_LostFocus();
    void MaskEdBox15_LostFocus();
    void MaskEdBox17_LostFocus();
    void Text5_LostFocus();
    void MaskEdBox18_LostFocus();
    void HScroll1_Change();
    void MaskEdBoxOrd_LostFocus();
    void MaskEdBoxDT_LostFocus();
    void quantityLeft();
    void supplierPriceForCustomer(const db::RecordsetPtr &header, const db::RecordsetPtr &article,
                                  const QString &causal, const QString &party,
                                  std::optional<double> batchPrice = std::nullopt);
    // The free stock of the row's article: QUANTITA - IMPEGNATO of its warehouse row, or of the
    // batches of the chosen variant when one is chosen.
    double rowFreeStock(const db::RecordsetPtr &article);
    // The units offered in Combo1: the base unit (the purchase unit with `purchaseUnit`) and,
    // off the load side, the second unit of an article that has its factor.
    void fillUnits(const db::RecordsetPtr &article, bool purchaseUnit, bool loadSide);
    // The price lists offered in Combo2: 1 to 4 on the purchase side, 1 to 9 and 0 otherwise.
    void fillPriceLists(bool purchaseSide);
    // The row's VAT rate (the article's purchase or sale rate, the document's forced rate) and
    // the list in force selected in Combo2.
    void setRowVat(const db::RecordsetPtr &header, const db::RecordsetPtr &article, bool purchaseSide);
    // The discount and factor boxes, the dimension calculation, the totals and the focus;
    // false when the variant grid is shown.
    bool prepareRowBoxes(const db::RecordsetPtr &header, const db::RecordsetPtr &article, const QString &causal);
    void Command1_Click();
    void Command13_Click();
    // The row's totals from its price, exchange value, discounts or mark-up and quantity.
    void CalcTot();
    // Leaving the quantity: checks it against packs, reorder, minimum invoiceable quantity and
    // free stock (warnings only), then prices the row and computes its totals.
    void MaskEdBox1_LostFocus();
    // The sale price of the row: the customer's own price list, else the article's list by
    // the document's list and the quantity breaks, with the customer's group discounts.
    void PrezScar(const db::RecordsetPtr &header, const db::RecordsetPtr &article);

    // ---- the variants grid
    // Prepares how the variants of the row are chosen when its quantity is about to be
    // entered: the matrix on the load side, the "Variants" button on the sale side, the
    // article's pack quantity for an article without variants.
    void ElabVariante();
    // Shows the variant matrix in GridVar (its columns' captions are the first variants).
    void GridVar_Fill();
    // A cell typed: kept in the matrix; a quantity under a column without a variant is
    // refused (236) and becomes 0.
    void GridVar_CellChanged(int row, int column);
    // Enlarges the grid over the list, or gives the list back.
    void GridVar_DblClick();
    // Confirms the grid: checks the availability of the chosen combinations (237, 238) and
    // makes their total the row's quantity.
    void ElabVarianteOk();
    // OK: the article handed back to a chooser, or posted as a line of the calling job or
    // quote with its stock effects, under the article's lock.
    void Cmd1_Click();
    // "Variants": the variant choice of the current article (frmSeekCV).
    void Command2_Click();
    // "Conto Lav." ticked: the article's bill of materials goes into the caller's lines with
    // its stock effects (EsegueDist), in place of the article itself, in one transaction.
    void explodeToWork();
    // OK for a caller that takes the article into its own boxes (the work sheet 3004, the
    // companion windows): true when `code` is such a caller, whatever it found.
    bool writeBackToCaller(const QString &code);
    // OK for a bill's editor (401: a component row in its DatDistt) or a document's rows
    // (403: a row in its DatMovv): the blank current row is filled, else a row is added.
    bool writeBackRow(int number);
    // OK for a bill's editor starting a new bill (400): its current DatDist record takes the
    // article, unless the article has a bill already (message 240); the editor saves it.
    void writeBackNewBill();
    // OK for a production load (402): a row of the load head DatCarP added to its DatCarPP.
    void writeBackLoadRow();
    // Before a posting into a job: the job's header weights as they are (noteHeaderWeights).
    // After it: the packages and weights its lines added to the header are saved with it
    // (kept pending while the job window holds the header, which writes them with its own
    // edit), or put back as they were when the posting was undone.
    void noteHeaderWeights();
    void keepHeaderWeights(bool posted, PendingError &pending);
    bool headerWasEditing_ = false;
    QVariantList headerWeightsBefore_;
    // The availability reads of the last confirmation (one per combination, or one for an
    // article whose stock is not kept per variant).
    int variantReads = 0;

    // ---- note rows and new articles, for the postings and the row import
    // Writes the article's note (the tool "Note" pressed: NOTE cut to 50) or the lines of
    // its bill of materials' text in the language of "Lingua" as rows of the caller's
    // document, added or inserted (`insertMode`) on the rows' connection. 0, or -1 after an
    // error (reported).
    short NoteDist(const CallerRows &caller, bool insertMode, const QString &callerCode);
    // Finds the article of `code` or creates it with its stock totals in every warehouse of
    // `warehouseCodes`, as one whole, on `articoli`. An empty code becomes AutoCda + the next
    // number (asking message 3). Mode 0: an existing code gives false; 1: true; 2: its
    // description is rewritten. With `simulation` nothing is written.
    bool NewArt(int mode, QString &code, const QString &description, bool billOfMaterials, const QString &codDis,
                const QString &revis, db::Connection &articoli, const QStringList &warehouseCodes, bool simulation);

    // ---- the undoing of a posted row
    // Gives back the stock effects of the document row `row` of header `header` before the
    // caller deletes it: the totals of the document's warehouse, the lots the posting used,
    // the document's reservations, the header's weights; all of it or nothing, under the
    // article's lock. True when the row may be deleted (done, nothing to undo, or the user
    // accepted a row without causal); false when it must stay (declined, lock or save failed).
    bool CancArtt(const QString &callerCode, const db::RecordsetPtr &header, const db::RecordsetPtr &row);

    // Moves the current row of the caller of `callerCode` (its DatMovv, header DatMov) from
    // the lot of `oldSupplier` to the lot of `newSupplier` at `newPrice`, created when missing,
    // with the document's reservation for orders, as one whole; the row's PREZZ_ORIG becomes
    // the new price. False when nothing moved (no old lot: message 257; a failure: told).
    bool CambForn(short callerCode, double newPrice, long oldSupplier, long newSupplier);
    // The head of a produced article's stock movements (articles/engine/BomMovementHeads):
    // `frmMn` a window whose RichTextBox1 shows the run's progress, or none. True when the head
    // could not be written.
    bool EsegueDistMv(long codcaus, const QString &descaus, const QString &DataMv, const db::RecordsetPtr &MyrdM1,
                      const QVariant &Deposito, const QString &rifLotto, const QString &RifMv, const QString &RifCL,
                      QWidget *frmMn);

    // "Import": rows of the calling document from a text file, as "Importazione Articoli"
    // sets it out, as one whole.
    void ImportArt();

    // The window's life.
    void Form_Activate();
    void setDecimalsAndWidths();
    void showModal();
    // Esc, "Uscita": the window leaves the registry and hides; its openers delete it.
    void Unload();
    bool loaded() const { return loaded_; }
    // Test hook: in place of the modal loop, showModal shows the window and hands it to the
    // runner, then returns. Empty: the loop.
    static void setModalRunner(std::function<void(frmSeekA &)> runner);

    // The variant quantity matrix: rows of the second variant, columns 1 to 10 the
    // quantities and column 0 the row's second variant; `matrixRows` rows in use.
    QVector<QVector<QVariant>> variantMatrix;
    int matrixRows = 1;
    // The current article is held under its record lock (the posting's lock routines).
    short rowLock = 0;
    // The alternative-code search found a code that carries a quantity.
    bool quantityCode = false;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    void Form_Initialize();
    void Form_Load();
    void layOut();
    void connectEvents();
    // The keys the window sees before its controls: true when handled (and consumed).
    bool previewKey(int key);
    void Timer1_Timer();

    // The search boxes' events.
    void searchBoxEntered(ui::MaskEdBox *box);
    void searchBoxChanged(ui::MaskEdBox *box);
    void searchBoxLeft(ui::MaskEdBox *box);
    QString fieldOf(const ui::MaskEdBox *box) const;
    // The list's events.
    void GridSeekA_RowColChange();
    void GridSeekA_AfterColUpdate(int column);
    void GridSeekA_LostFocus();
    bool writeProvisionalArticle();
    bool listHasRows() const;
    bool hasCurrentArticle() const;
    // Writes a pending edit of the list unless the current article is held under its lock.
    void writeListEdit();

    bool priceBoxesStayDisabled() const;
    void enablePriceBoxes();

    bool variantColumnHasCaption(int column) const;

    QString tag_;
    bool fillingVariants_ = false;
    bool loaded_ = true;
    bool searching_ = false;
    int blinking_ = 0;
    std::array<ui::Tool *, 20> tools_{};
};
