#pragma once
// The stock posting of one article confirmed in the picker (EsegueMg): by the warehouse
// causal of the calling document it loads the quantity into a lot, unloads it from the
// oldest lots first, commits it for a customer, puts it on order from a supplier or only
// finds the lot that prices the row; it keeps the article's totals of the warehouse and the
// per-document reservations in step, and hands one document row per lot used to the
// caller. The variant matrix posts each of its cells the same way.
//
// The whole posting runs in the caller's transaction on the ARTICOLI connection (the one
// that holds the article's lock): any failure, and "No" to the question of an unload spread
// over too many lots, leaves every lot, total, reservation and row as they were.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace db
{
class Connection;
}
class PostingNotices;

// The variant matrix of the picker: the first-variant captions of its columns (a blank one
// ends the matrix), the second-variant value of each row (only with more than one row) and
// the quantity of each cell, cells[row][column].
struct StockPostingMatrix {
    QStringList columnCaptions;
    QStringList rowVariants;
    QList<QList<double>> cells;
};

// What the posting reads of the calling document, of the picker's boxes, hidden fields and
// options. Quantities and prices are the boxes' numbers.
struct StockPostingInput {
    QString caller;    // the picker's caller code (vrf)
    QString windowTag; // the caller window's Tag
    QString suffix;    // the warehouse suffix (vrf8): digits, "" for the first warehouse
    long article = 0;

    // the calling document's header
    QString tipoCaus;             // TIPO_CAUS: "C" load, "S" unload, "X" order, "P" job or quote
    QString clfrCaus;             // CLFR_CAUS: "C", "F", "O", "" or "P"
    long document = 0;            // NUMERO_DOC
    QString deliveryDate;         // DATACONS, ddmmyy(yy); empty: the working date
    QDate movementDate;           // DATA; invalid: the working date
    bool noStockMovement = false; // NOMOVMAG

    // the picker's boxes
    double quantity = 0;                                // MaskEdBox1
    double listPrice = 0;                               // MaskEdBox2
    double netPrice = 0;                                // MaskEdBox5
    double currency = 1;                                // MaskEdBox4
    double discount1 = 0, discount2 = 0, discount3 = 0; // MaskEdBox3, 9, 12
    QString label2;                                     // the price-list label ("(1°) …", "(3°) …")
    bool priceBoxVisible = true;                        // MaskEdBox2 shown

    // the picker's hidden fields and option boxes
    QString vrf1;                    // the party code of the row; ending "*" updates the article's own price list
    QString vrf2;                    // "1": going below the free stock was accepted
    QString vrf6;                    // "2": the second unit is chosen
    bool unitsEnabled = false;       // Combo1 enabled
    QString text1, text4;            // free variant texts
    std::optional<double> costPrice; // Text5: a cost price taken from a lot; none when blank
    bool command2Visible = false;
    QString command2Caption = QStringLiteral("Variants");
    bool ricarScon = true; // discount mode
    StockPostingMatrix matrix;

    // the price the last lot used had, as the caller passed it (przzorig)
    double przzorig = 0;
};

// One document row the posting hands to the caller.
struct StockPostingRow {
    int pass = 0;             // 0 for the first row of a cell
    double quantity = 0;      // in the row's unit (the stock quantity divided by the factor)
    double stockQuantity = 0; // what moved in stock, in the first unit
    double factor = 1;        // the article's FATTMOLTP when the second unit is chosen
    double listPrice = 0;     // in the row's unit
    double netPrice = 0;      // in the row's unit
    double currency = 1;
    long party = 0; // the supplier or customer the lot gave
    QString var, var1;
    QString unit;        // the unit of the stock movement
    long long lot = 0;   // the lot used, 0 when none
    double lotPrice = 0; // its PREZZ_ACQU
    // the posting's przzorig when the row is handed over: the cost the row records (PREZZ_ORIG)
    double przzorig = 0;
};

// What the posting leaves behind for the picker.
struct StockPostingResult {
    double przzorig = 0;
    QString vrf2;
    int rows = 0;
};

// Writes one row into the calling document; a failure throws and rolls the posting back.
using StockRowWriter = std::function<void(const StockPostingRow &)>;
// The main window's progress bar: value 0 to 3.
using StockProgress = std::function<void(int)>;

// Posts `input` on `articoli` (the ARTICOLI connection), inside its transaction when it has
// one (then the caller commits or rolls back), else in one of its own. Questions 246, 248
// and 249 and the information 247 go through the prompt service. 0 when posted, -1 when
// nothing is to be kept (refused, "No" to a question, or a failure already told, or handed to
// `outer` when given).
int EsegueMg(db::Connection &articoli, const StockPostingInput &input, const StockRowWriter &writeRow,
             StockPostingResult &result, PostingNotices *outer = nullptr, const StockProgress &progress = {});
