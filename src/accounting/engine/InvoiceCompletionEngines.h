#pragma once
// The engines an invoice entry's completion hands the entry to, in this fixed order:
// withholding (a purchase with withholding), analytic, treasury and Intrastat (not for the
// takings causal 9). Each is one callable, so that a completion can be run with engines of
// its own (the tests record the order); by default they are the system's engines.
//
// Every engine runs inside the completion's transaction on its connection and hands its
// windows and boxes to the completion's notices: they are shown after the commit.

#include "core/PostingTransaction.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <functional>

struct AnalyticEntry;
struct AnalyticChartRead;

// What an engine of the completion receives.
struct InvoiceEngineCall {
    db::Connection &journal;          // the completion's CONTABPN connection, in its transaction
    db::RecordsetPtr header;          // the entry's tbPNota<yy> row
    db::RecordsetPtr rows;            // the entry's rows (re-read by the engines)
    db::RecordsetPtr vatRows;         // the entry's VAT register rows (the withholding engine)
    db::RecordsetPtr document;        // the document header (the Intrastat engine)
    db::RecordsetPtr documentRows;    // the document's rows (the Intrastat engine)
    QString year;                     // the two-digit suffix
    short mode = 0;                   // apAnaTes for the analytic and treasury engines
    short causal = 0;                 // the document's causal (the Intrastat engine)
    bool showWindows = true;          // false: no engine window is opened
    PostingNotices &notices;          // the completion's notices
    bool replaceIntrastatRows = true; // the answer the user gave before the writes
    // The analytic engine's: the entry as the balance check read it, when nothing wrote it since.
    const AnalyticEntry *analyticEntry = nullptr;
    const AnalyticChartRead *analyticChart = nullptr; // sent for analyticEntry (null: none)
};

// 0 when done, -1 when the engine failed (its failure is in the notices).
using InvoiceEngine = std::function<int(InvoiceEngineCall &)>;

struct InvoiceCompletionEngines {
    InvoiceEngine withholding;
    InvoiceEngine analytic;
    InvoiceEngine treasury;
    InvoiceEngine intrastat;

    // The system's engines: GestRit mode 0, GestAnalit and GestTesor in the completion's
    // mode (silent off, editable on), GestIntra mode 0.
    static InvoiceCompletionEngines standard();
};
