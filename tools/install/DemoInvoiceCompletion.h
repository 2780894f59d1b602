#pragma once
// The demonstration company's completed invoices: a sales invoice and a credit note stored
// among the year's invoices (FATTURE), and a supplier's invoice with partly non-deductible
// VAT, each posted by the journal posting and completed as the job fulfilment does it, so
// that their entries carry amounts and their VAT register rows. Installed with the demo
// option only, after the demonstration postings, into the last year.

#include <QString>

// `dataSource`: the installation's server line; `dataDrive`: its data drive letter;
// `year`: the four-digit year posted into.
void seedDemoInvoiceCompletion(const QString &dataSource, const QString &dataDrive, int year);
