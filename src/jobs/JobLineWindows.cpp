/*
 * Opens the row and header windows of a job from the job window. Apart from the line detail, the
 * openers ask windowRequest for a routine under a text key and return quietly when there is none.
 * The routines get the job window's own DatMov and DatMovv, so both sides work on the same
 * records. A true answer means a change, and markJobForRecompute then checks the job's tool.
 * rewriteLinesVat is the way back into the job window for the accounting window.
 */
#include "jobs/JobLineWindows.h"

#include "core/ErrorBox.h"
#include "core/GlobalOptions.h"
#include "core/WindowRequests.h"
#include "jobs/WorkCentreLines.h"
#include "jobs/engine/JobLinesVat.h"
#include "jobs/frmComm.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>

namespace
{

void markJobForRecompute(frmComm &w)
{
    w.ActiveBar22->Bands(QStringLiteral("Principale")).Tools(9).setChecked(true);
}

} // namespace

bool jobLinesEditable(const frmComm &w)
{
    // The card's caption serves as the state: it must equal TestoScheda, with or without three
    // dots behind it. Any other caption makes the lines read-only, even while the header is
    // locked.
    const QString card = w.SSTab1->tabText(1);
    return !w.CheckEvs->isChecked() && w.headerLocked() &&
           (card == GOptions().TestoScheda || card == GOptions().TestoScheda + QStringLiteral("..."));
}

void openJobLineDetailOf(frmComm &w)
{
    const bool detailEnabled =
        w.ActiveBarPP->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Dettaglio Riga")).Enabled();
    if (openJobLineDetail(&w, w.vrf->text(), w.DatMov, w.DatMovv, detailEnabled, jobLinesEditable(w)))
        markJobForRecompute(w);
    if (w.GridMovv->isEnabled())
        w.GridMovv->setFocus();
}

void openJobLineVariants(frmComm &w)
{
    const auto show = windowRequest<bool(QWidget *, const QString &, ui::DataControl *, ui::DataControl *, bool &)>(
        QStringLiteral("SettaDetRigVxx"));
    if (!show)
        return;
    bool editable = true;
    if (show(&w, QStringLiteral("3000"), w.DatMov, w.DatMovv, editable))
        markJobForRecompute(w);
}

void openJobLineBackOrder(frmComm &w)
{
    // The lines control comes before the header control here, the reverse of the other routines;
    // both have the same type, so a swap would compile unnoticed. The flag looks at the fulfilled
    // box and not at the header lock, and with no answer coming back the job is not marked for
    // recalculation.
    if (const auto show = windowRequest<void(QWidget *, const QString &, ui::DataControl *, ui::DataControl *, bool)>(
            QStringLiteral("ApriMovOF")))
        show(&w, w.vrf->text(), w.DatMovv, w.DatMov, !w.CheckEvs->isChecked());
}

void openJobTransportData(frmComm &w)
{
    const auto show = windowRequest<bool(QWidget *, int, ui::DataControl *, bool &)>(QStringLiteral("SettaDatiTrasp"));
    if (!show)
        return;
    bool editable = jobLinesEditable(w);
    if (show(&w, w.vrf->text().toInt(), w.DatMov, editable))
        markJobForRecompute(w);
}

void openJobAccountingData(frmComm &w)
{
    const auto show = windowRequest<bool(QWidget *, int, ui::DataControl *, ui::DataControl *, int, bool,
                                         const std::function<bool(const QVariant &, double, double)> &)>(
        QStringLiteral("SettaDatiCont"));
    if (!show)
        return;
    const db::RecordsetPtr lines = w.DatMovv->Recordset();
    const int rowCount = lines && lines->State() == db::adStateOpen ? int(lines->RecordCount()) : 0;
    // The callback keeps a reference to the job window, so it must not be called after that window
    // is gone.
    const std::function<bool(const QVariant &, double, double)> rewrite = [&w](const QVariant &code, double rate,
                                                                               double nonDeductible) {
        return w.rewriteLinesVat(code, rate, nonDeductible);
    };
    if (show(&w, 3000, w.DatMov, w.DatMovv, rowCount, jobLinesEditable(w), rewrite))
        markJobForRecompute(w);
}

void openJobCommercialConditions(frmComm &w)
{
    const auto show = windowRequest<bool(QWidget *, int, ui::DataControl *, ui::DataControl *, int, bool)>(
        QStringLiteral("SettaCondComm"));
    if (!show)
        return;
    const db::RecordsetPtr lines = w.DatMovv->Recordset();
    const int rowCount = lines && lines->State() == db::adStateOpen ? int(lines->RecordCount()) : 0;
    // every job and quote mode of the window is the job host: a change marks it for recalculation
    if (show(&w, 3000, w.DatMov, w.DatMovv, rowCount, jobLinesEditable(w)))
        markJobForRecompute(w);
}

bool frmComm::rewriteLinesVat(const QVariant &code, double rate, double nonDeductible)
{
    if (!headerLocked() || !lockConnection_)
        return false;
    const db::RecordsetPtr lines = DatMovv->Recordset();
    // A line still in edit is written first, so that the table holds it before applyVatToJobLines
    // changes the job's lines there.
    if (lines && lines->State() == db::adStateOpen && lines->EditMode() != db::adEditNone)
        lines->Update();
    try {
        applyVatToJobLines(*lockConnection_, TBComm, cardJob_, code, rate, nonDeductible);
    } catch (const std::exception &e) {
        // The error is reported here, and the caller just learns from false that the rewrite
        // failed; the refresh by ElabVis is skipped.
        reportLockedLines(e, QStringLiteral("DBCombo4_Click()"));
        return false;
    }
    ElabVis(QString());
    return true;
}
