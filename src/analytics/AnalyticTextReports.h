#pragma once
// The analytic text reports of the analyses window: the balance (StampBil) and budget
// against actual (StampBud). Their engines compute the cells; here each cell goes through the
// field printer, compressed, into the user's spool for a preview (shown through Varie.rpt)
// or straight to the printer, a new printer page between pages. No source row: message 145.

#include "analytics/engine/AnalysisPages.h"

class TextSpool;

// `q`: -1 preview, 0 print. The run's variant is `p`.
void StampBil(short p, short q, AnalysisRun run);
void StampBud(short p, short q, AnalysisRun run);

// The cells written into a spool run as the field printer formats them (no database).
void spoolAnalysisPages(const AnalysisPages &pages, TextSpool &spool);
