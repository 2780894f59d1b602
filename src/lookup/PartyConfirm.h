#pragma once
// The confirmation of the party search (frmSeekCF::ConfermaCF): the chosen party, the window
// that asked for it (found in `Finestre` through the caller code, CallerKeys.h) and the
// dispatch table that says what that window takes. The families of handlers are
// PartyConfirmHeader.cpp (document headers, their destinations and carriers) and
// PartyConfirmRecords.cpp (list rows, records and dialog controls).

#include "lookup/LookupCaller.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <QVariant>

class frmSeekCF;
class QWidget;

// How the search window ends after a handler.
enum class PartyConfirmEnd {
    CommonEnd, // the packaging-levy copy of the common end, then unload
    Unload,    // unload at once, nothing more written
    Stay,      // the window stays open for another choice
    Hide,      // the window hides; its opener unloads it
};

// What a handler works on: the search window, its current party and the caller.
struct PartyChoice {
    frmSeekCF &search;
    LookupCaller caller;
    db::RecordsetPtr party; // the current row of DatSeekCF
    QString code;           // the caller code (vrf)
    QString kind;           // the party kind (vrf1)
    bool altraSede = false; // the tool "Altra Sede" is checked

    // A field of the party row.
    QVariant field(const QString &name) const { return party->value(name); }
    // The text of a column of the search grid on the current row (0 code, 1 name, 2
    // address, 3 postcode, 4 town, 5 province: the alternative site with "Altra Sede").
    QString column(int index) const;
};

using PartyHandler = PartyConfirmEnd (*)(const PartyChoice &);

// One row of the dispatch table: its order, the handler and what it is.
struct PartyDispatchRow {
    int order = 0;
    PartyHandler handler = nullptr;
    const char *what = "";
};

// The first row of the dispatch table whose codes match the caller code (and kind, for
// code "1"). Codes named as numbers match only a caller code that is a number; the last
// row matches any code.
const PartyDispatchRow &partyDispatchRow(const QString &callerCode, const QString &kind);

// ---- the handlers (PartyConfirmHeader.cpp)
PartyConfirmEnd confirmIntoHeader(const PartyChoice &choice);
PartyConfirmEnd confirmDestination(const PartyChoice &choice);
PartyConfirmEnd confirmCarrier(const PartyChoice &choice);

// A document window that charged a collection cost keeps the month of the party's
// cumulative bank receipt until it writes its header: the party master's MESERIBA takes it
// then, through this call of the document window. Nothing is pending when the confirmed
// header charges no collection cost. True when a month was written.
bool writePendingCollectionMonth(QWidget *documentWindow);
// Forgets the pending month (the document was left without writing it).
void dropPendingCollectionMonth(QWidget *documentWindow);

// ---- the handlers (PartyConfirmRecords.cpp)
PartyConfirmEnd confirmArticleSupplier(const PartyChoice &choice);         // "1", kind "F"
PartyConfirmEnd confirmArticleSupplierCustomer(const PartyChoice &choice); // "1", kind "C"
PartyConfirmEnd confirmStockSituation(const PartyChoice &choice);          // 202, 404
PartyConfirmEnd confirmWorkCentre(const PartyChoice &choice);              // 405, 2020
PartyConfirmEnd confirmMaskedCodeAndName(const PartyChoice &choice);       // 2030
PartyConfirmEnd confirmPickingList(const PartyChoice &choice);             // 2200
PartyConfirmEnd confirmAlternativeCodes(const PartyChoice &choice);        // "21"
PartyConfirmEnd confirmCustomerPriceList(const PartyChoice &choice);       // "211"
PartyConfirmEnd confirmThroughFiller(const PartyChoice &choice);           // "15", "24" … "603…"
PartyConfirmEnd confirmPartyListLine(const PartyChoice &choice);           // "17" … "3010"
PartyConfirmEnd confirmAdministration(const PartyChoice &choice);          // "20", "200"
PartyConfirmEnd confirmExtraction(const PartyChoice &choice);              // "30"
PartyConfirmEnd confirmAddressBook(const PartyChoice &choice);             // "40"
PartyConfirmEnd confirmOpenItem(const PartyChoice &choice);                // "41", "42"
PartyConfirmEnd confirmDialogControls(const PartyChoice &choice);          // the dialog tables
PartyConfirmEnd confirmCodedTableRecord(const PartyChoice &choice);        // "54"
PartyConfirmEnd confirmEntryHeader(const PartyChoice &choice);             // "60"
PartyConfirmEnd confirmPartyAccount(const PartyChoice &choice);            // "61"
PartyConfirmEnd confirmWithholding(const PartyChoice &choice);             // "64"
PartyConfirmEnd confirmIntrastat(const PartyChoice &choice);               // "70", "71"
PartyConfirmEnd confirmMasterCarrierLines(const PartyChoice &choice);      // 5000, 5111
PartyConfirmEnd confirmRowAndHide(const PartyChoice &choice);              // 2000, 3020
PartyConfirmEnd confirmCurrentRow(const PartyChoice &choice);              // 2002, 2011
PartyConfirmEnd confirmNonConformity(const PartyChoice &choice);           // 3100
PartyConfirmEnd confirmCodeIntoText5(const PartyChoice &choice);           // 3101, 3103, 3500, 3600
PartyConfirmEnd confirmNameOrRow(const PartyChoice &choice);               // 5002, 5003, 5004

// A truth value stored in a field: Null is false, any number other than 0 is true.
bool partyFlag(const QVariant &value);
// A field that is Null or holds only blanks.
bool blankField(const QVariant &value);
// The party has a VAT code of its own (ALIQCOD above 0): a party without one leaves a
// document's VAT code and rates as they are.
bool partyHasVatCode(const PartyChoice &choice);
