#pragma once
// The work-centre lines of a job: `InsLavCentro` opens the processing sheet (frmComm1) over
// the job window and turns a confirmed sheet into the job's processing lines (one per chosen
// operator and per period, classified for analytical accounting from the centre's analytic
// account; see jobs/engine/ProcessingLines.h); `OperProduz` shows the operators and hands
// the chosen one to its caller; `ApriOperComm` opens the processing-line detail window.

#include "platform/db/Recordset.h"

#include <QString>

class QWidget;
namespace ui
{
class DataControl;
}

// The sheet over the job window `host`: caller code "3000" (job) or "3001" (quote), the
// header and lines data controls and the lines table (tbComm<yy> or tbPrvv<yy>). Confirmed,
// every line is written in one transaction, or none (the error box says why); the lines are
// read again and left on the last line written. Cancelled, nothing is written.
void InsLavCentro(QWidget *host, const QString &callerCode, ui::DataControl *header, ui::DataControl *lines,
                  const QString &linesTable);

// The operator lookup. Mode 1: the processing sheet `caller` gets a row in its operator list
// (and, with "Costo Operatore", the operator's cost as unit amount); mode 2: the current line
// of `lines` gets the chosen operator's code, 0 when none is chosen; other modes: the
// caller's Text1 and MaskEdBox88 get code and name.
void OperProduz(int mode, QWidget *caller, const db::RecordsetPtr &lines);

// The processing-line detail window of the job's current line (subsystem 12's window, by its
// request): true when a booking or a state change was made there.
bool ApriOperComm(QWidget *host, const QString &callerCode, ui::DataControl *lines, bool editable);
// The line detail of the job lines grid (double-click): message 5 without a current line;
// nothing unless `detailEnabled` (the tool "Dettaglio Riga"); a processing line (type "L" or
// tied to a work centre) goes to `ApriOperComm`, any other line to the row detail. True when
// the line was changed there.
bool openJobLineDetail(QWidget *host, const QString &callerCode, ui::DataControl *header, ui::DataControl *lines,
                       bool detailEnabled, bool editable);
