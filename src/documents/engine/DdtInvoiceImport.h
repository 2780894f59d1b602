#pragma once
// Transport documents into an invoice: one confirmed transport document (DDT) adds its
// header data (currency, payment, transport, packages, weights, expenses), a reference row
// and its rows to the invoice open in the caller, and is then marked invoiced.
//
// The whole import is one transaction of one connection on the company's FATTURE catalogue
// (the DDT tables of BOLLE are reached by their catalogue name): a failure at any step
// leaves neither invoice rows nor header changes nor a marked DDT, and a DDT already marked
// invoiced is refused, so that a retry never adds its rows twice. On the caller's detail
// tab that connection is the caller's, which holds the header.

#include "platform/db/Recordset.h"

#include <QString>
#include <QVariant>

// The three kinds of DDT that an invoice takes.
enum class DdtKind {
    Sale,         // "D.D.T.": sales DDT into a sale invoice
    SaleRF,       // "D.D.T. (R.F.)"
    GoodsReceived // "D.D.T. di Carico": goods received into a purchase invoice
};

struct DdtImport {
    DdtKind kind = DdtKind::Sale;
    QString companyFolder;      // PathDitta: the folder of FATTURE.mdf and BOLLE.mdf
    QString invoiceHeaderTable; // "tbMovFV26"
    QString invoiceRowsTable;   // "tbMovvFV26"
    QVariant invoiceKey;        // NUMERO_DOC of the invoice
    QString ddtHeaderTable;     // "tbMov26", "tbMovCar26", "tbMov0226" (booklet 02)
    QString ddtRowsTable;       // "tbMovv26", "tbMovvCar26", "tbMovv0226"
    QVariant ddtKey;            // NUMERO_DOC of the DDT
    bool onlyReference = false; // "Solo Rif. DDT": the reference row carries the DDT's total
    // The caller's header on its detail tab, where the caller holds it in a transaction of its
    // connection: the import writes through it, in that transaction (a failure takes back
    // what the import wrote and leaves the caller's lock and edits). None: the import holds
    // the header itself, in a transaction of its own.
    db::RecordsetPtr heldHeader;
};

struct DdtImportOutcome {
    enum Status { Imported, Refused, Failed };
    Status status = Failed;
    bool paymentChanged = false; // the invoice took the DDT's payment after message 351
};

// Runs the import (the questions 349 and 351 and the refusal 350 come first, before anything
// is written). Refused: the user said No, or the DDT is dated after the invoice or already
// invoiced. Failed: the error box has shown what failed, and everything is as it was.
DdtImportOutcome importDdtIntoInvoice(const DdtImport &import);

// The DDT's reference in an invoice row: DDT_NUMDOC (number, then the bis after a "/"),
// DDT_DATA, and the DDT's VAT when the row has no VAT code of its own.
void ElabDDTRif(db::Recordset &ddt, db::Recordset &row);

// The DDT's note once it is invoiced: its note, `marker` (the text of message 1283, or 1329
// for the R.F. kind), the invoice number and "-"; when longer than 50 characters the oldest
// entry (up to its first "-") is dropped; then cut to 50.
QString invoicedNote(const QString &note, const QString &marker, const QString &invoiceNumber);
