#pragma once
// The import of document rows from a text file (the picker's "Import"): the fields a line
// holds, cut by fixed columns or by a separator, the quantity read as one number, and the
// row's prices from the article's price list with its discounts or mark-up.

#include <QString>
#include <optional>

// Where a line's fields are: the start columns (from 1) of the reference, code, quantity and
// description, or, with no code column, the separator between the fields.
struct RowImportLayout {
    int reference = 0; // 0: no reference
    int code = 0;      // 0: separated fields
    int quantity = 0;
    int description = 0; // 0: no description
    QString separator;
};

struct RowImportFields {
    QString reference; // trimmed
    QString code;      // trimmed
    QString quantity;  // as written
    QString description;
};

// The fields of one line. In fixed columns each field runs to the start of the next; the
// quantity and the description run to the end of the line. Separated, the fields come in the
// order reference (only with a reference column above 0), code, quantity, description; a
// missing separator makes the field run to the end of the line, and the description is taken
// only when the line goes on for more than one character after the quantity.
RowImportFields cutImportLine(const QString &line, const RowImportLayout &layout);

// The quantity text as one number ("12", "2,5", "2.5"); none when the text is not a number.
std::optional<double> importQuantity(const QString &text);

// What the row's prices are computed from: the article's list prices, the header's list and
// mode, the options.
struct RowImportPriceInput {
    bool discountMode = true; // the header's RICARSCON
    double listPrice = 0;     // the list's price (discount mode) or PREZZ_VEN1 (mark-up mode)
    double first = 0;         // the list's first discount, or the mark-up
    double second = 0, third = 0;
    double factor = 0;            // FATMLT1: the header's FATMLT in discount mode, else 0
    double quantity = 0;          // the row's quantity
    double currency = 1;          // VALUTA
    double vatRate = 0;           // the row's CODICE_IVA as a percentage
    int factorMode = 0;           // NoFatMlt
    bool discountOnTotal = false; // GestDC
    int decimals = 2;             // NumDecPrz
};

struct RowImportPrices {
    double purchase = 0; // PREZZ_ACQU
    double sale = 0;     // PREZZ_VEND
    double net = 0;      // PREZZ_SCONT
    double withVat = 0;  // PREZZ_IVATO
    double margin = 0;   // PREZZ_SCRC
};

RowImportPrices importRowPrices(const RowImportPriceInput &in);
