#pragma once
// The document print engine: prints one commercial document, or a batch of them, on the
// layouts of its type letter. It gathers the document's data and totals, lets the user
// choose layout, printer, language and output in the print dialog, then prints the copies
// page by page: the background picture of the pre-printed form and every element of the
// layout. The job window prints a job ("C"), a production quote ("M") and the delivery slips
// of job rows ("U"); the other letters and the selectors "W" (the caller's Combo1), "WW"
// (the options of the window registered as "Cinquantcin") and "Z" (a batch of invoices,
// without dialog) are what the family's other callers use.

#include "platform/db/Recordset.h"

#include <QString>
#include <QVariantList>

class QWidget;

// Prints the document. `letter` comes back resolved. `extraCondition` is appended to the
// rows' selection of "U" (each job's rows of the working year's tbComm), with its values in
// `conditionParams`. `header` is the document (for "U" the list of jobs, on the job to start
// from); `rows` the document's rows, whose statement is reopened in the layout's row order.
// `caller` offers the members the letters name (Combo1, SSTab1, Check600, …).
void StampMod(QString &letter, const QString &extraCondition, QWidget *caller, const db::RecordsetPtr &header,
              const db::RecordsetPtr &rows, const QVariantList &conditionParams = {});

// The letter a print resolves to: "W" by the caller's Combo1, "F" with RITENUTA as "G", "WW"
// by the options of the window registered as "Cinquantcin". `batch` is set for "W".
QString resolvePrintLetter(const QString &letter, QWidget *caller, const db::RecordsetPtr &header, bool &batch);

// The rows' statement with everything after its ORDER BY replaced by the field the layout's
// row order names (vocabulary 87: 1 CODICE, 2 DESCRIZION, 3 CODICE1; anything else SQZ); a
// statement without ORDER BY is kept.
QString printRowOrderStatement(const QString &statement, const QString &order);
