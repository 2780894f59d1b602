// The jobs window's "Ricerca": on the list the search conditions (frmSqlComm), on the card
// the line filter (frmSqlABC).
#include "jobs/frmComm.h"
#include "jobs/frmSqlABC.h"
#include "jobs/frmSqlComm.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalJobs.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "core/windows/WindowFrame.h"
#include "platform/ui/MousePointer.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>

// Searches from the jobs window. RicercaComm collects conditions for the list, joins them with the
// toolbar's own filters into one parameterised statement and reloads DatMov. SekkSqlABC works on
// the lines of the current job: it either reloads DatMovv with the matching lines or moves the
// grid to the first match. Both mark their dialog with a tag before showing it and go on only if
// the tag is unchanged when it closes.
void frmComm::RicercaComm()
{
    ui::setMousePointerHourglass();
    ActiveBar22->setFocus();
    frmSqlComm dialog(this);
    atRoutineBoundary(QString(), [&] {
        setWindowTag(&dialog, QStringLiteral("Condizioni"));
        dialog.setWindowTitle(DizionMsg(1220));
        // the company's captions rename the labels
        const std::pair<int, QLabel *> captions[] = {
            {2, dialog.LabelOffer},     {3, dialog.LabelState},   {6, dialog.LabelOrder},
            {11, dialog.LabelSerial},   {12, dialog.LabelManual}, {14, dialog.LabelSchema},
            {20, dialog.LabelCallType}, {22, dialog.LabelIso},    {23, dialog.LabelProduct}};
        // A blank company caption leaves the dialog's own label text in place.
        for (const auto &[entry, label] : captions)
            if (const QString text = GJobs().CaptCommesse[size_t(entry)]; !text.trimmed().isEmpty())
                label->setText(text);
        if (!Command8->toolTip().trimmed().isEmpty())
            dialog.LabelList->setText(Command8->toolTip().trimmed());
        // For quotes ("3001") these two choices cannot be picked.
        if (vrf->text() == QLatin1String("3001")) {
            dialog.Option3->setEnabled(false);
            dialog.Option4->setEnabled(false);
        }
        const QString varie = GFolders().PathAltro + QStringLiteral("VARIE.mdf");
        const QString commesse = GCompanyFolder().PathDitta + QStringLiteral("COMMESSE.mdf");
        const std::tuple<ui::DataControl *, QString, QString> lists[] = {
            {dialog.DatGrpMr, QStringLiteral("SELECT CODICE_MRC, TIPO FROM tbGrpMrc ORDER BY TIPO"), varie},
            {dialog.DatNaz, QStringLiteral("SELECT NAZIONE FROM tbNazioni ORDER BY NAZIONE"), varie},
            {dialog.DatZon, QStringLiteral("SELECT XXX FROM tbZone ORDER BY XXX"), varie},
            {dialog.DatTC, QStringLiteral("SELECT CODICE, XXX FROM tbTipoCh ORDER BY XXX"), commesse}};
        for (const auto &[control, statement, catalogue] : lists) {
            QString file = catalogue;
            ConnectionPtr connection;
            db::RecordsetPtr rs;
            // If one of the four lists cannot be opened the dialog is not shown; the return leaves
            // the lambda, and the cleanup after it still runs.
            if (ApriDBAdo(&dialog, control, file, statement, connection, rs) != 0)
                return;
        }
        dialog.TBComm->setText(TBComm);
        ui::setMousePointerDefault();
        dialog.showModal();
        // Another tag at this point means the dialog was left without confirming, so the list
        // stays as it was.
        if (windowTag(&dialog) != QLatin1String("Condizioni"))
            return;
        JobCondition condition;
        // The condition text and its values travel apart and must stay in step, since the values
        // fill the placeholders in order.
        condition.text = windowTag(dialog.ActiveBarPrc);
        condition.values = dialog.Parametri;
        ui::Band &main = ActiveBar22->Bands(QStringLiteral("Principale"));
        const bool byDelivery = dialog.Option23->isChecked();
        // the totals of the list are pending unless it is ordered by delivery date
        main.Tools(QStringLiteral("Ricalcolo Mov.to")).setVisible(!byDelivery);
        JobListFilter filter;
        // Group and state are taken as the text shown in the toolbar, the approval as its position
        // in the list.
        filter.group = main.Tools(QStringLiteral("Gruppo")).Text();
        filter.state = main.Tools(QStringLiteral("Stato")).Text();
        filter.approval = main.Tools(QStringLiteral("Visto")).CBListIndex();
        const JobStatement s =
            jobListSearched(StrAdo0, TBCom, condition, filter, byDelivery, GOptions().Accesso, jobDateStyle());
        QueryDB2(DatMov, QString(), s.text, QString(), s.params);
    });
    dialog.Unload();
    ui::setMousePointerDefault();
    setFocus();
}

// True only when the lines were reloaded through a filter; a cancelled dialog or a search that
// just moves the grid gives false.
bool frmComm::SekkSqlABC()
{
    bool filtered = false;
    frmSqlABC dialog(this);
    atRoutineBoundary(QStringLiteral("Sect. SekkSqlABC()"), [&] {
        const db::RecordsetPtr header = DatMov->Recordset();
        const db::RecordsetPtr lines = DatMovv->Recordset();
        if (!header || !header->hasCurrentRecord() || !lines || lines->State() != db::adStateOpen)
            return;
        setWindowTag(&dialog, QStringLiteral("Ricerca"));
        dialog.prepareFor(TBComm);
        dialog.showModal();
        if (windowTag(&dialog) != QLatin1String("Ricerca"))
            return;
        JobCondition lineCondition;
        lineCondition.text = dialog.apsql;
        lineCondition.values = dialog.Parametri;
        // The choice about invoiced lines is added to the same condition, so the test for empty
        // text below takes it into account.
        addInvoicedState(lineCondition, dialog.invoicedChoice());
        JobCondition condition;
        // The job number comes first in both text and values, which keeps the filter and the
        // search within this job even when the dialog gives no condition.
        condition.add(QStringLiteral("NUMERO_DOC = ?"), {header->value(QStringLiteral("NUMERO_DOC"))});
        if (!lineCondition.text.isEmpty())
            condition.add(lineCondition.text, lineCondition.values);
        if (dialog.filtering()) {
            QueryDB2(DatMovv, TBComm, condition.text, QStringLiteral("SQZ"), condition.values);
            filtered = true;
            return;
        }
        // the search: the grid moves to the first line, in its order, that meets the condition
        const db::RecordsetPtr matches = lines->ActiveConnection()->OpenRecordset(
            QStringLiteral("SELECT SQZ FROM ") + TBComm + QStringLiteral(" WHERE ") + condition.text, condition.values);
        // The matching SQZ values are gathered in a set because the order of this query does not
        // matter: with 7 and 3 found and the grid showing 1, 3, 7, the walk below stops at 3.
        QSet<qlonglong> found;
        for (; !matches->Eof(); matches->MoveNext())
            found.insert(matches->value(QStringLiteral("SQZ")).toLongLong());
        matches->Close();
        if (found.isEmpty() || lines->RecordCount() <= 0)
            return;
        // The position is kept because a match in the table may be absent from the rows now in the
        // grid, for instance after an earlier filter; the walk then ends at Eof and the grid goes
        // back to where it was.
        const QVariant here = lines->Bookmark();
        for (lines->MoveFirst(); !lines->Eof(); lines->MoveNext())
            if (found.contains(lines->value(QStringLiteral("SQZ")).toLongLong()))
                break;
        if (lines->Eof())
            lines->setBookmark(here);
        DatMovv->setRecordset(lines);
    });
    dialog.Unload();
    return filtered;
}
