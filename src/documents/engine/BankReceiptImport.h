#pragma once
// Invoices into a bank-receipt record: up to five invoices of one customer collected together,
// their instalments summed by due date into the receipt record open in the caller. Each
// confirmed invoice adds its number and date, its instalments and its amount to the record;
// sale and accompanying invoices are then marked collected, credit notes are not.

#include "platform/db/Recordset.h"

#include <QString>

struct BankReceiptImport {
    db::Recordset *receipt = nullptr; // the caller's receipt record (its current row)
    db::RecordsetPtr invoices;        // the search list, on the invoice to add
    QString letter;                   // "V" sale invoice, "A" accompanying invoice, "N" credit note
    QString receiptType;              // the texts of the caller's two type selectors
    QString receiptMode;
    QString invoicesOnReceipt; // the caller's Text1: the invoices already on the receipt
    QString companyFolder;     // PathDitta: the folder of ANNI.mdf and FATTURE.mdf
    QString invoiceTable;      // the invoice's table in FATTURE ("tbMovFV26")
};

struct BankReceiptOutcome {
    enum Status { Added, Refused, Failed };
    Status status = Failed;
    bool full = false;          // the receipt takes no further invoice: the search window closes
    bool secondDueDate = false; // a new receipt with a second due date (the caller's tool 5)
};

// The receipt type that takes one invoice only: the entry of vocabulary list 80 with RIF1 2
// shown together with the entry of list 81 with RIF1 0.
bool singleInvoiceReceiptType(const QString &receiptType, const QString &receiptMode);

// Adds the invoice; refusals (messages 87, 327, 347, a full receipt, another customer's
// invoice, an invoice already on the receipt) change nothing.
BankReceiptOutcome addInvoiceToBankReceipt(const BankReceiptImport &import);
