#pragma once
// The reversal of a posted document row's stock effects, before the row is deleted: the
// article's totals of the document's warehouse get back what the posting took or added, the
// lots the posting used get their quantities back (the lot walk), and the document's
// reservations of those lots are lowered. It is the inverse of the stock posting (EsegueMg).
//
// The whole reversal runs in the caller's transaction on the ARTICOLI connection (the one
// that holds the article's lock): a failed save, a lot or reservation held elsewhere, or any
// other error throws, and the caller rolls every total, lot and reservation back.

#include <QDate>
#include <QString>
#include <functional>

namespace db
{
class Connection;
}

struct StockReversalInput {
    QString caller;   // the caller code (vrf)
    QString suffix;   // the warehouse suffix: digits, "" for the first warehouse
    long article = 0; // the row's NUMERO

    // the document's header
    QString tipoCaus;       // "C" load, "S" unload, "X" order or commitment, "P" job or quote
    QString clfrCaus;       // "C" customer, "F" supplier
    bool ricarScon = false; // RICARSCON: the header is in discount mode
    long document = 0;      // NUMERO_DOC
    QString deliveryDate;   // DATACONS, day first; empty: the working date
    QDate movementDate;     // DATA; invalid: the working date

    // the row, in stock units
    double quantity = 0;         // QUANTITA x the unit factor (unconverted for callers 6 and 7)
    double netUnitPrice = 0;     // PREZZ_VEND / QUANTITA / factor, rounded to NumDecPrz
    double recordedCost = 0;     // PREZZ_ORIG, else PREZZ_ACQU (by caller)
    double currency = 1;         // VALUTA
    long party = 0;              // CODICE_CF, 0 when null
    QString var, var1;           // trimmed VAR and VAR1
    QString unit;                // UNITA_MIS1, for a lot the reversal adds
    long long postedLot = 0;     // SQZART: with the forced-order option, the one lot of callers 6 and 7
    bool forcedOrderLot = false; // FrzMovOrd
};

struct StockReversalResult {
    bool articleShort = false; // a load reversal took more than the article had free (message 252)
    bool lotsMissing = false;  // a lot had to be added, or the walk was stopped (message 251)
    int lotsChanged = 0;
};

// Asked after every five turns of the walk that each left a remainder (message 249); false
// stops the walk (the reversal is still kept, with message 251).
using StockReversalGoOn = std::function<bool()>;

// Reverses `input` on `articoli` inside its open transaction. Throws on any failure.
void reverseStock(db::Connection &articoli, const StockReversalInput &input, StockReversalResult &result,
                  const StockReversalGoOn &goOn);
