#pragma once
// The header of the document that a job or a quote is fulfilled into ("Evasione"): numbering
// and dates, the two parties, terms, currency, warehouse, transport, the customer master
// (found by name or created on request), the once-a-month collection charge of a customer
// with cumulative bank receipts, the customer's usual carrier, the warehouse causal, the
// accounting document type, the withholding defaults and the references back to the source;
// and, once the target is saved, the short fulfilment note on the source's ANNOTAZ.
//
// Everything is written through the run's connection, inside its transaction: a customer
// created here and the month of its collection charge go back with the rest when the run
// fails. The customers (CLIENTI), the carriers and the warehouse causals (VARIE) are
// reached by their catalogue's name from that connection.

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <QVariant>

// What a job or a quote becomes: the dialog's options of the job road (Opt1 … Opt8) and of
// the quote road (Opt1 … Opt4).
enum class FulfilmentTarget {
    Ddt,                 // "D D T"
    SaleInvoice,         // "Fattura Vendita"
    SaleMovement,        // "Movimento Vendita"
    AccompanyingInvoice, // "Fattura Accomp."
    InvoiceReceipt,      // "Ricevuta Fattura"
    Proforma,            // "Fattura Proforma"
    TillReceipt,         // "Scontrino Fiscale"
    FiscalReceipt,       // "Ricevuta Fiscale"
    CustomerJob,         // "Commessa Cliente"
    CustomerOrder,       // "Ordine Cliente"
    CustomerJobNoRows,   // "Commessa ... (senza record)"
    CustomerOrderNoRows, // "Ordine Cliente ... (senza record)"
};

// The target of option `option` (1-based) of the job road or, with `quote`, of the quote road.
FulfilmentTarget fulfilmentTargetOf(bool quote, int option);
// The target comes from a quote.
bool isQuoteTarget(FulfilmentTarget target);
// The message that opens the fulfilment note of the target on its source (0: none).
int fulfilmentNotePrefix(FulfilmentTarget target);

// The user's choices of the fulfilment dialog that the header takes.
struct FulfilmentHeaderChoices {
    FulfilmentTarget target = FulfilmentTarget::Ddt;
    long number = 0;
    QString bis;               // NUMEROBIS
    QString documentDate;      // "Data Doc." as the dialog shows it ("15-03-26")
    QString registrationDate;  // "Data Reg."
    bool receiptValue = false; // "Corrispettivo" of a fiscal receipt
    // The warehouse causal chosen in the dialog (a row of tbCausaliMg), or none.
    db::RecordsetPtr causal;
    // TIPODOC of the target's accounting causal (tbCaus of CONTAB), Null when none.
    QVariant accountingDocumentType;
};

// What the header step tells the run.
struct FulfilmentHeaderResult {
    // The run goes on; false when it must end with nothing written (the box has said why).
    bool goOn = true;
    // A customer was created (its code is in the header's and the source's CODICE_CF).
    bool customerCreated = false;
    // The description handed to the fiscal warehouse mirror.
    QString mirrorDescription;
};

// Fills the new target header (`target`, positioned on the row just added, in edit mode) from
// the source header `source` (the job or the quote), with the customer check. The source's
// CODICE_CF takes the code of a customer created here (the caller saves the source). Throws
// on a data error.
FulfilmentHeaderResult fillFulfilmentHeader(db::Connection &connection, db::Recordset &source,
                                            const db::RecordsetPtr &target, const FulfilmentHeaderChoices &choices);

// The fulfilment note on the source, for a new target saved as `target`: the note prefix,
// the target's number, message 1101 and its date, and "-", after the source's ANNOTAZ; over
// 60 characters the oldest entries go whole (with any text before them), and a single entry
// longer than that keeps its last 60 characters.
// Edits the source's current record (the caller saves it). No note for a target without a
// prefix.
void appendFulfilmentNote(db::Recordset &source, db::Recordset &target, FulfilmentTarget kind);
// The same on a text: the new ANNOTAZ of a source that holds `annotation`.
QString fulfilmentNoteText(const QString &annotation, int prefixMessage, const QString &number, const QString &date);
