#pragma once
// The move of a posted document row from its supplier's lot to another supplier's lot at a
// new purchase price (the supplier list confirmed on a posted row): the old lot gives back
// what the row took or added, the new lot (found by supplier and price, else added) takes
// it, and for orders the document's reservation moves along by the row's quantity. The
// article's warehouse totals do not change.
//
// It runs in the caller's transaction on the ARTICOLI connection: any failure throws and the
// caller rolls every lot and reservation back.

#include <QDate>
#include <QString>

namespace db
{
class Connection;
}

struct SupplierChangeInput {
    QString caller;   // the caller code (vrf)
    QString suffix;   // the warehouse suffix: digits, "" for the first warehouse
    long article = 0; // the row's NUMERO

    QString tipoCaus, clfrCaus; // the header's causal kind and party kind
    long document = 0;          // NUMERO_DOC
    QString deliveryDate;       // DATACONS, day first; empty: the working date
    QDate workingDate;          // the date the new lot is written with

    double quantity = 0;  // in stock units: the row's QUANTITA x its unit factor
    double rowPrice = 0;  // the row's price in stock units: what the old lot was priced at
    double currency = 1;  // VALUTA
    QString var, var1;    // trimmed VAR and VAR1
    QString unit;         // UNITA_MIS1 of a lot the move adds
    long oldSupplier = 0; // the supplier the row had
    long newSupplier = 0; // the supplier chosen
    double newPrice = 0;  // its purchase price, in stock units
};

enum class SupplierChangeOutcome {
    Moved,
    NoOldLot,  // no lot of the old supplier (or without supplier): nothing moves (message 257)
    Untouched, // a job or quote row (kind "P"): nothing to move
};

// Moves the row on `articoli` inside its open transaction. Throws on any failure.
SupplierChangeOutcome moveRowToSupplier(db::Connection &articoli, const SupplierChangeInput &input);
