/*
 * Shows a run's spooled cells in the report viewer in three dependent steps. The cells are first
 * composed into text lines, those lines are then read back from tbStamp1 in SQZ order, and the
 * result goes to the report runner as a recordset. The query uses the spool's own connection and
 * its NUMEROUT and POSTAZIONE, so it picks up this run's lines alone.
 */
#include "printing/StampVid.h"

#include "core/GlobalFolders.h"
#include "core/GlobalOptions.h"
#include "core/GlobalPrintLists.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "platform/db/Session.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "printing/StampRpt.h"

void StampVid(TextSpool &spool, short firstPage, short lastPage, short landscape, short modal)
{
    (void)lastPage;
    ui::setMousePointerHourglass();
    if (spool.RecordCount() == 0) {
        ui::MsgBox(DizionMsg(145), ui::vbInformation);
        return;
    }
    int counter = 0;
    if (StampVid0(1, spool, QStringLiteral("tbStamp1"), counter) == 0)
        return;
    QString step = QStringLiteral("Sect.1 StampVid()");
    // The step text is handed over as a lambda on the captured variable, so a failure reports the
    // value set last, not the one held when the call began.
    atRoutineBoundary([&] { return step; },
                      [&] {
                          step = QStringLiteral("Sect.2 StampVid()");
                          // The page length must match the report chosen below: landscape -1 takes
                          // Lands and Varie1.rpt, 0 takes Portr and Varie.rpt.
                          writeSpool(spool, firstPage, landscape != 0 ? GOptions().Lands : GOptions().Portr);

                          step = QStringLiteral("Sect.3 StampVid()");
                          const db::QueryResult read = spool.connection->session()->execute(
                              QStringLiteral("SELECT NUMEROUT, RTRIM(DATI) AS DATI FROM tbStamp1 WHERE NUMEROUT = ? "
                                             "AND POSTAZIONE = ? ORDER BY SQZ"),
                              {spool.NUMEROUT, spool.POSTAZIONE});

                          step = QStringLiteral("Sect.4 StampVid()");
                          StampData data;
                          data.recordset = db::Recordset::fromResult(read);
                          // StampRpt takes its options by non-const reference, so they need named
                          // variables here.
                          short modalFlag = modal;
                          short mode = 0;
                          short printFlag = 0;
                          QString path = GFolders().CartellaStampe + QStringLiteral("Varie") +
                                         (landscape != 0 ? QStringLiteral("1") : QString()) + QStringLiteral(".rpt");
                          QString selection;
                          StampRpt(modalFlag, mode, printFlag, path, data, GPrintLists().StmpTabelle,
                                   GPrintLists().StmpFormule, selection, GPrintLists().StmpOrdin,
                                   GPrintLists().StmpParam);
                      });
    ui::setMousePointerDefault();
}
