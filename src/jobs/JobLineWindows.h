#pragma once
// The row windows of the job window's current line: the detail (double-click and "Dettaglio
// Riga"; a processing line gets the processing-row window), the variants of the lines (F9)
// and the back-order ("Back-Order"). They work on the job window's own lines recordset; a
// change made there presses the job's "Ricalcolo Mov.to" (tool 9 of ActiveBar22), so that
// its totals are recomputed.

class frmComm;

// The editable flag the job window hands to its row windows: the job is not fulfilled
// ("Evaso" clear) and its card is open for editing.
bool jobLinesEditable(const frmComm &window);
void openJobLineDetailOf(frmComm &window);
void openJobLineVariants(frmComm &window);
void openJobLineBackOrder(frmComm &window);
// "Dati Trasp.": the transport data of the job's header; a change presses "Ricalcolo Mov.to".
void openJobTransportData(frmComm &window);
// "Dati Cont.": the accounting data of the job's header; a change presses "Ricalcolo Mov.to".
void openJobAccountingData(frmComm &window);
// "Scadenz.": the commercial conditions of the job's header; a change presses "Ricalcolo Mov.to".
void openJobCommercialConditions(frmComm &window);
