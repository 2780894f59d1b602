#pragma once
// The cell rules of a job line: what one changed cell of the lines grid does to the other
// cells of its line (quantities, purchase price, mark-up or discounts, multiplying factor,
// unit total, total, VAT-inclusive total), by the job's pricing mode and the company's
// pricing options. The routine reads no table and shows nothing: the lines grid hands it the
// line as the grid holds it, with the typed value already in it, and writes back the cells
// it changed.
//
// Cells are numbered as the grid's columns: 1 CODICE, 2 DESCRIZION, 3 QUANTITA2 (ordered),
// 4 QUANTITA (residual), 5 QUANTITA1 (delivered), 6 PREZZ_ACQU (purchase or base price),
// 7 SCON_RICAR (mark-up, or first discount in discount mode), 8 SCONTO1, 9 SCONTO2 (second
// and third discount, applied only when not Null), 10 FATMLT1 (factor, empty or 0 counts as
// 1), 11 PREZZ_SCONT (unit total), 12 PREZZ_VEND (total), 13 CODICE_IVA (the VAT rate as
// text), 14 PREZZ_IVATO, 15 ALIQCOD, 16 PERC_IND, 17 DATACONS, 18 NUMERO (article, 0 none).

#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>

namespace jobLineCell
{
constexpr int kind = 0;
constexpr int code = 1;
constexpr int description = 2;
constexpr int ordered = 3;
constexpr int residual = 4;
constexpr int delivered = 5;
constexpr int purchase = 6;
constexpr int percent = 7;
constexpr int discount2 = 8;
constexpr int discount3 = 9;
constexpr int factor = 10;
constexpr int unitTotal = 11;
constexpr int total = 12;
constexpr int vatCode = 13;
constexpr int grossTotal = 14;
constexpr int vatClass = 15;
constexpr int nonDeductible = 16;
constexpr int delivery = 17;
constexpr int article = 18;
constexpr int count = 19;
} // namespace jobLineCell

// The line: its cells by column number, and its exchange factor VALUTA (Null counts as 1).
struct JobLine {
    std::array<QVariant, jobLineCell::count> cells;
    QVariant valuta;
};

// What the rules read of the job's header.
struct JobLineHeader {
    bool discountMode = false; // RICARSCON
    QVariant vatRate;          // PERC_IVA
    QVariant vatClass;         // ALIQCOD
    QVariant nonDeductible;    // PERC_IND
    QVariant date;             // DATA
    QVariant delivery;         // DATACONS
};

// The company's pricing options and the decimals.
struct JobLinePricing {
    short noFatMlt = 0;  // NoFatMlt: 1 or 4 multiply the net price by the factor, 6 scales the base
    bool gestDC = false; // GestDC: prices by line total rather than by piece
    int priceDecimals = 2;
    QString workingDate; // DataLavoro, the first default of an empty delivery date
};

// The question the rules ask (a catalogue message number, Yes/No); true for Yes.
using JobLineQuestion = std::function<bool(int message)>;

struct JobLineChange {
    JobLine line;          // the line after the rules
    bool restored = false; // a question answered No put the old value back and ended the rules
};

// The question a change of `column` from `oldValue` asks before it is taken, 0 for none:
// message 76 for an ordered quantity changed on an article line from a value other than 0,
// message 3 for a code typed over a stored code.
int jobLineCellQuestion(int column, const QVariant &oldValue, const JobLine &line);

// The rules for a change of `column` from `oldValue` (the value before the typed one; the
// typed value is in `before`). An ordered quantity changed on an article line from a value
// other than 0 asks message 76, a code typed over a stored code asks message 3; No puts the
// old value back. Rounding to the price decimals, half up.
JobLineChange jobLineCellChanged(int column, const QVariant &oldValue, const JobLine &before,
                                 const JobLineHeader &header, const JobLinePricing &pricing,
                                 const JobLineQuestion &ask);

// The VAT-inclusive total of a line from its cells 12 and 13.
double jobLineGrossTotal(const JobLine &line, const JobLinePricing &pricing);

// The margin PREZZ_SCRC kept after an edit of `column`: total − purchase price × ordered
// quantity, rounded to the price decimals; none for columns other than 3 and 6 to 14, or
// when NoFatMlt is 4.
std::optional<double> jobLineMargin(int column, const JobLine &line, const JobLinePricing &pricing);
