#pragma once
// Showing a spooled listing: the run's cells composed into lines of 200 characters and
// shown in the report viewer through Varie.rpt (portrait, pages of `Portr` lines) or
// Varie1.rpt (landscape, pages of `Lands` lines).

#include "printing/engine/TextSpool.h"

// Composes the spool's cells and shows them; an empty spool shows message 145 and no
// report. `lastPage` is accepted and not used (callers pass 9999); `landscape` 0 portrait,
// -1 landscape; `modal` is the report runner's. Errors show the error box with the step
// reached, and no report.
void StampVid(TextSpool &spool, short firstPage, short lastPage, short landscape, short modal);
