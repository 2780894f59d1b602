/*
 * Wraps the four system engines in callables of one signature, each unpacking the shared call into
 * the arguments its engine takes. Nothing runs while the set is built; the completion calls them
 * later. Notices are passed by address, so they must outlive the call.
 */
#include "accounting/engine/InvoiceCompletionEngines.h"

#include "accounting/engine/GestIntra.h"
#include "accounting/engine/GestRit.h"
#include "analytics/engine/GestAnalit.h"
#include "treasury/engine/GestTesor.h"

InvoiceCompletionEngines InvoiceCompletionEngines::standard()
{
    InvoiceCompletionEngines engines;
    engines.withholding = [](InvoiceEngineCall &call) {
        short mode = 0;
        return GestRit(mode, call.journal, call.header, call.rows, call.vatRows, call.year,
                       {call.showWindows, &call.notices});
    };
    // The entry and chart already read are handed on as pointers, and either may be null.
    engines.analytic = [](InvoiceEngineCall &call) {
        return GestAnalit(call.mode, call.journal, call.header, call.rows, 0, -1, call.year,
                          {call.showWindows, &call.notices, call.analyticEntry, call.analyticChart});
    };
    engines.treasury = [](InvoiceEngineCall &call) {
        return GestTesor(call.mode, call.journal, call.header, call.rows, 0, -1, call.year,
                         {call.showWindows, &call.notices});
    };
    engines.intrastat = [](InvoiceEngineCall &call) {
        // Unlike the other three, this engine is not given showWindows.
        GestIntraOptions options;
        options.notices = &call.notices;
        options.replaceExisting = call.replaceIntrastatRows;
        return GestIntra(0, call.causal, call.journal, call.document, call.documentRows, call.year, options);
    };
    return engines;
}
