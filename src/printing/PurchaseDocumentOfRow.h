#pragma once
// The purchase document a transport document row names in its VAR field, when the lot codes
// of the company record where the goods came from (VarSet 2): a VAR beginning "D" names a
// goods-received document (tbMovCar of BOLLE) by the rest of the text, any other VAR a
// purchase invoice (tbMovFA of FATTURE), both of the working year and found by their
// supplier's number FATTFORN.

#include <QString>
#include <QVariant>

#include <optional>

struct PurchaseDocumentOfRow {
    QVariant FATTFORN; // the supplier's document number
    QVariant DATA;     // its date, as stored
    QVariant NOMIN_CF; // the supplier's name
};

// The document of `var` in the company's catalogues of the working year; nothing for an empty
// VAR, a document not found, or a catalogue without the table (no purchase invoice is kept).
std::optional<PurchaseDocumentOfRow> purchaseDocumentOfRow(const QString &var);

// The value of a body column beginning "VAR" ("VAR", "VAR DATA", "VAR NOMIN") for that document.
QVariant purchaseDocumentColumn(const PurchaseDocumentOfRow &document, const QString &column);
