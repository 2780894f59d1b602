#pragma once
// What a document print shows besides the document's own header and rows, gathered once
// before the first copy: the due-date lines, the company's data ("S"), the contract's ("O",
// "K") and the non-conformity's ("Ú") descriptions, the agent, the party and its
// destination, the e-mail addresses, the collecting bank and the language of the article
// descriptions. A lookup that finds no row leaves its values empty; a failed read throws.

#include "platform/db/Recordset.h"
#include "printing/DocumentPrintDialog.h"

#include <QString>
#include <QStringList>

struct DocumentPrintData {
    QStringList dueDates; // "amount   date" lines, in date order
    // the company ("S")
    QString companyName, companyAddress, companyPostcode, companyTown, companyProvince, companyVat, companyPhone;
    // the contract ("O", "K") and the non-conformity ("Ú")
    QString contractCustomer, contractPhone, callType, callCause, ncType, ncCause;
    QString agent;
    // the party
    QString iso, country, exemption, vatNumber, fiscalCode, phone, fax, minimumHours, iban, annotations, secondName,
        destinationName, invoicingOffice;
    PrintMailAddresses mail;
    // the collecting bank
    QString bankName, bankCab, bankAbi, bankCin, bankAccount, bankIban, bankBic;
    // the vocabulary's language code of the article descriptions ("" none)
    QString language;
};

// Gathers the data of the document `header` prints for the resolved `letter`; `batch` for a
// print without dialog. `caller` is the window that asked for the print (its `GridMovv` and
// `DatCC` name the contract's customer for "O").
DocumentPrintData gatherDocumentPrintData(const QString &letter, const db::RecordsetPtr &header, bool batch);

// The party table of a letter: "tbFornitori" for purchases ("Y", "E", "D" from a supplier),
// else "tbClienti"; `suffix` becomes "F" or "C" for the e-mail and seats tables.
QString printPartyTable(const QString &letter, const db::RecordsetPtr &header, QString &suffix);
