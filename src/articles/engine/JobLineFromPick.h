#pragma once
// The job or quote line that one pass of a picked article's stock posting writes: the
// article's code, description, unit, quantities, delivery date, prices (discounts on a list
// price, or a mark-up on the lot's price), VAT and the lot's price, into the job's lines
// (COMMESSE tbComm<yy>, quotes tbPrvv<yy>) through the lines' cross-catalogue name on the
// posting's ARTICOLI connection, so that the line commits or rolls back with the stock. A job
// line also commits its article to the job's open production.

#include "articles/engine/StockPosting.h"

#include <QString>
#include <QVariant>

namespace db
{
class Connection;
class Recordset;
} // namespace db

// What the line takes from the job's header and from the picker besides the pass itself.
struct JobLinePick {
    QString caller;                                             // "3000" job, "3001" quote
    QString linesTable;                                         // "tbComm26", "tbPrvv26": letters and two digits
    long document = 0;                                          // the header's NUMERO_DOC
    QString headerDate;                                         // DATA
    QString headerDeliveryDate;                                 // DATACONS
    QString deliveryBox;                                        // the picker's delivery-date box when shown, else ""
    QVariant headerVatRate, headerVatCode, headerNonDeductible; // PERC_IVA, ALIQCOD, PERC_IND
    bool forceHeaderVat = false;                                // FORZALIQ
    double listBox = 0;                                         // MaskEdBox2 as entered
    double discount1 = 0, discount2 = 0, discount3 = 0;         // MaskEdBox3, 9, 12
    bool ricarScon = true;
    QString reference; // vrf3
    // the analytic jobs window: the line takes the article's analytic account
    bool analytic = false;
    // a blank line the job window stands on (no code, no description, price 0): the first
    // pass fills it instead of adding one; 0 when there is none
    qlonglong blankLine = 0;
    // the price-list label's caption ("(1°) …") and tag ("Lis.Cli." a customer's own list)
    QString label2, label2Tag;
    QString factorBox;   // MaskEdBox15 as typed: the multiplying factor, or the packages
    QString command1Tip; // the data-sheet button's tooltip (the measures of a made-to-measure row)
    // with the article's quantities kept per variant (VARVARQTA): the quantity of each
    // column of the variant matrix, VX1 … VX10; Null where the column holds "0" or is not used
    QVariantList variantQuantities;
    // "Materiali": the components of the article's bill of materials follow the line
    bool materials = false;
    // the job's header record (the job window's DatMov): the packaging levy reads it and the
    // line's packages and weights are added to it, for the caller to save; without it the
    // line is written alone
    db::Recordset *header = nullptr;
};

// The prices of a line: rule of the discounts on the total (GestDC) and the mark-up.
struct JobLinePrices {
    double net = 0;    // PREZZ_SCONT
    double amount = 0; // PREZZ_VEND
};
// `factor` is the line's FATMLT1 (Null: none), applied by the pricing option NoFatMlt.
JobLinePrices jobLinePrices(double purchase, double currency, double quantity, double first, double second,
                            double third, bool ricarScon, const QVariant &factor = QVariant());

// The price-list number of a line: the digits after the label's "(", 99 for a customer's list.
int jobLineListNumber(const QString &label2, const QString &label2Tag);

// The job lines table `table` ("tbComm26", "tbPrvv26") by its cross-catalogue name, for a
// statement on the ARTICOLI connection; any other name is refused (invalid_argument).
QString jobLinesTableName(const QString &table);
// The job lines table that a rows statement reads ("tbComm26" in "SELECT … FROM tbComm26 …");
// empty when it reads none.
QString jobLinesTableOf(const QString &statement);

// Writes the line of `row` (SQZ of the line returned), its cost `PREZZ_ORIG` the row's
// przzorig, with its packaging levy, its weights in the header and its fiscal movement row;
// throws the data layer's error.
qlonglong writeJobLine(db::Connection &articoli, long article, const JobLinePick &pick, const StockPostingRow &row);
