// The jobs window's "Scadenzario": the payment schedule of the job on the card (frmCommSCD).
#include "jobs/frmComm.h"
#include "jobs/frmCommSCD.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalCurrency.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "core/windows/FieldChecks.h"
#include "platform/ui/MousePointer.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"

// Shows the payment schedule of the job on the card in a modal window. The card's header recordset
// is lent to that window and bound to DatMov again at the end, while the schedule rows come from a
// yearly table, by job number. The open window can call back into totalsForSchedule, which brings
// the job's totals up to date and tells whether they are settled.
void frmComm::VisScadenzario()
{
    const db::RecordsetPtr header = DatMov->Recordset();
    if (!header || header->State() != db::adStateOpen || !header->hasCurrentRecord())
        return;
    ui::setMousePointerHourglass();
    frmCommSCD w(this);
    atRoutineBoundary(QString(), [&] {
        w.setWindowTitle(DizionMsg(1436));
        QString pattern;
        GestNumDecD(*w.GridSosp, pattern);
        // The last two characters of TBCom choose the yearly table: a name ending in 25 reads
        // tbComSosp25.
        const QString yy = TBCom.right(2);
        w.GridSosp->setTag(yy);
        w.GridSosp->Columns(7).setCaption(DizionMsg(1053) + QStringLiteral(" (") +
                                          GCurrency().ValutaDes.left(6).trimmed() + u')');
        QString file = GCompanyFolder().PathDitta + QStringLiteral("COMMESSE.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr schedule;
        // A failed opening leaves just the lambda, so the pointer is still reset and the header
        // bound again below.
        if (ApriDBAdo(&w, w.DatSosp, file,
                      QStringLiteral("SELECT * FROM tbComSosp") + yy +
                          QStringLiteral(" WHERE NUMERO_DOC = ? ORDER BY SQZ"),
                      connection, schedule, {header->value(QStringLiteral("NUMERO_DOC"))}) != 0)
            return;
        w.DatMov->setRecordset(header);
        // the schedule is edited only on a job held for editing that is not fulfilled
        w.setEditable(headerLocked() && header->value(QStringLiteral("RUNDOC")).toInt() == 0);
        w.setJobTotals([this] { return totalsForSchedule(); });
        ui::setMousePointerDefault();
        w.showModal();
    });
    ui::setMousePointerDefault();
    w.GridSosp->writePendingEdit();
    DatMov->setRecordset(header);
}

// False when a line edit cannot be written or when "Ricalcolo Mov.to" is still ticked after the
// recompute.
bool frmComm::totalsForSchedule()
{
    // The edit still open in the grid must be written first, or the totals would be computed
    // without it.
    if (GridMovv->hasPendingEdit() && !GridMovv->writePendingEdit())
        return false;
    recomputePendingTotals();
    return !ActiveBar22->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Ricalcolo Mov.to")).Checked();
}
