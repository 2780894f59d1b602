#pragma once
// The print of a run of labels: each label's fields at their offsets from the label's origin,
// the labels laid on the sheet row by row from a start row and column (first sheet only),
// pages fed only while labels remain, and the counts of what was printed. The caller (the
// label window) reads the model and the records; this engine draws on the current printer.

#include "printing/engine/LabelModel.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <stdexcept>

namespace report
{
class Printer;
}
namespace db
{
class Recordset;
class Connection;
} // namespace db

// A field of a label type (tbEtEticc).
struct LabelField {
    QString CAMPO;
    bool CAMPOTESTO = false;
    bool CAMPOLOGO = false;
    bool CAMPOIMGART = false;
    bool BARCODE = false;
    bool VARIANTE = false;
    QString TIPOCAMPO;
    double COL = 0;
    double RIG = 0;
    int LUNGHEZZA = 0;
    QVariant FORMATO;
    QString FONTNAME;
    double FONTSIZE = 0;
    bool FONTBOLD = false;
    bool FONTITALIC = false;
    bool FONTUNDERLINE = false;
    bool FONTSTRIKETHRU = false;
    long COLOR = 0;
    int LISTINO = 0;
    bool IVATO = false;
    bool ANAGRTOT = false;
};

// The bar-code settings of a run (the first row of tbEtBC).
struct LabelBarcodeSettings {
    int STILE = 3;
    double LARGH = 1;
    double ALTEZ = 0.5;
    bool NOTESTO = false;
};

// A field that cannot be printed (a column the record lacks, a bar code refused): the run
// stops with the step text naming the field.
struct LabelRunError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One record of a run and how many labels it takes. A skipped record (no article code, no
// count) still takes one label position and prints nothing.
struct LabelRecord {
    QVariantMap record; // column names upper-cased
    int copies = 1;
    bool skipped = false;
    // the record counter "> N-REC+++ <": position and total
    int position = 1;
    int total = 1;
    bool runningCount = false; // a negative list quantity: the position counts every such label
    bool otherSite = false;    // a party of a list printed at its other site (NOMINATIVO1 …)
    bool jobRow = false;       // a job row: its phase fields print its phases (none: the label ends there)
    QList<QVariantMap> phases; // the phases of a job row, in their order
};

// The questions a run asks the user. Without them the run neither pauses nor asks.
struct LabelRunQuestions {
    // The pause before each label and after each one while labels remain: false stops the run.
    std::function<bool()> pause;
    // A logo or article picture whose file is missing: true goes on without it, false ends
    // the run's records.
    std::function<bool(const QString &path)> missingPicture;
    // After each label (or skipped record), once its place and page are settled: what follows
    // the label (a job row's attachment); false ends the run's records.
    std::function<bool(const LabelRecord &record)> afterLabel;
};

// Where the article rows (prices, VAT percentage) and the variant codes come from; either may
// be null, then the fields that need them print nothing.
struct LabelRunSources {
    db::Connection *articles = nullptr; // the company's ARTICOLI
    db::Connection *variants = nullptr; // the shared VARIE
    int priceDecimals = 2;
};

struct LabelRunCounts {
    int labels = 0;
    int pages = 0;
    bool stopped = false; // stopped by an answer: the labels so far are counted
};

// The column names of a record, upper-cased, with their values.
QVariantMap labelRecordOf(db::Recordset &rs);

// The fields of a label type, read in SQZ order from its recordset.
QList<LabelField> labelFieldsOf(db::Recordset &fields);

// The copies of a fractional quantity: rounded to the nearest whole number, a half to the even.
int labelCopies(double quantity);

// The text of "> N-REC+++ <": position and total right-aligned in `length` characters each.
QString labelCounterText(int position, int total, int length);

// The sale price of list `listino` (0 = list 1 …) after its three discounts, VAT added when
// `withVat`; the article row holds the columns of the price-list routine and PERC_IV1.
double labelSalePrice(const QVariantMap &article, int listino, bool withVat, int decimals);

// Prints the labels of `records` on `printer`, from `startRow`, `startColumn` of the first
// sheet; with `duplex` each label has its own page. `header` is the document header (kind 4).
// `step` receives the step text before each field. Throws LabelRunError and the printer's and
// bar code's errors; the document is not ended (the caller ends it, also after a stop).
LabelRunCounts printLabels(report::Printer &printer, const LabelPaper &paper, const QList<LabelField> &fields,
                           const LabelBarcodeSettings &barcode, const QVariantMap &header,
                           const QList<LabelRecord> &records, int startRow, int startColumn, bool duplex,
                           const LabelRunSources &sources, const std::function<void(const QString &)> &step = {},
                           const LabelRunQuestions &questions = {});
