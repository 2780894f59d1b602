/*
 * Builds a jobs or quotes window, adapts it to kind and mode, binds its data and shows it, then
 * disables the caller's tools for that mode. ApriGestComm creates a frmComm and lets a
 * WindowOpening register, bind and show it. The order matters: the grid layout is applied before
 * the field list is taken from the grid, and the year is set before Form_Activate runs. An
 * exception on the way goes to opening.fail. jobsCommands offers the same opener to the main
 * window as a command.
 */
#include "jobs/JobsOpeners.h"

#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/MainWindowLink.h"
#include "core/Messages.h"
#include "core/RightsAreas.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/GridRoutines.h"
#include "core/windows/WindowOpening.h"
#include "jobs/JobGridLayout.h"
#include "jobs/engine/JobListStatements.h"
#include "jobs/frmComm.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <stdexcept>

namespace
{

const QString openerBand = QStringLiteral("Principale");

QString tagOf(bool quote, short mode)
{
    switch (mode) {
    case 0:
        return quote ? QStringLiteral("Gestione Preventivi") : QStringLiteral("Gestione Commesse");
    case 1:
        return quote ? QStringLiteral("Gestione Preventivi") : QStringLiteral("Gestione Commesse Analitiche");
    case 23:
        return quote ? QStringLiteral("Gestione Preventivi") : QStringLiteral("Gestione Commesse Contratti");
    // Modes 2 and 22 end up here. For jobs they share the text of mode 23, but for quotes mode 23
    // carries the plain quotes text and these two the contracts one.
    default:
        return quote ? QStringLiteral("Gestione Preventivi Contratti") : QStringLiteral("Gestione Commesse Contratti");
    }
}

// The restriction of modes 22 (one customer) and 23 (one job): a whole number, bound to the
// list's statement. Any other mode takes no value: a condition is never passed as text.
qlonglong restrictionValue(short mode, const QString &value)
{
    bool number = false;
    // The whole text has to be a number: " 125 " gives 125, while "12a" leaves the flag false and
    // throws. ApriGestComm calls this inside its try block and before anything is registered, so a
    // bad value ends in opening.fail. An empty value never gets here, as the caller takes 0 for
    // it.
    const qlonglong n = value.trimmed().toLongLong(&number);
    if ((mode != 22 && mode != 23) || !number)
        throw std::invalid_argument("Invalid procedure call or argument: the jobs list is restricted only to a "
                                    "customer's code or a job's number");
    return n;
}

} // namespace

bool ApriGestComm(const QString &kind, short mode, const QString &caption, MainWindowLink *caller, const QString &value,
                  const QString &year)
{
    if (!caller)
        caller = mainWindowLink();
    auto *w = new frmComm;
    WindowOpening opening(w);
    try {
        const bool quote = kind == QLatin1String("P");
        const qlonglong restriction = value.isEmpty() ? 0 : restrictionValue(mode, value);
        if (quote) {
            opening.registerAs(QStringLiteral("Tremilauno"));
            w->vrf->setText(QStringLiteral("3001"));
        } else {
            opening.registerAs(QStringLiteral("Tremila"));
        }
        w->setTag(tagOf(quote, mode));
        w->setWindowTitle(caption);

        ui::CommandBar *callerBar = caller ? caller->commandBar() : nullptr;
        if (mode == 0) {
            if (ui::Tool *list = callerBar
                                     ? callerBar->findTool(QStringLiteral("Produzione"), QStringLiteral("Elenco ..."))
                                     : nullptr)
                w->Command8->setToolTip(list->Caption());
            w->Command1->show();
        } else {
            w->ActiveBar23->Bands(openerBand).Tools(0).setEnabled(false);
            w->ActiveBar21->Bands(openerBand).Tools(8).setEnabled(false);
            w->ActiveBarPP->Bands(openerBand).Tools(QStringLiteral("Etichette")).setVisible(false);
            w->ActiveBarPP->setFixedWidth(ui::twipsToPixels(12640));
        }
        QString pattern;
        GestNumDecD(*w->GridMovv, pattern);
        const short factor = GOptions().NoFatMlt;
        // PersGridCP2 runs later, so a company layout that does not name column 10 hides it again.
        if (factor == 1 || factor == 4 || factor == 6)
            w->GridMovv->Columns(10).setVisible(true);
        if (quote) {
            w->Label16->setText(DizionMsg(908));
            w->ActiveBar22->Bands(openerBand).Tools(4).setVisible(false);
            w->ActiveBar21->Bands(openerBand).Tools(8).setEnabled(false);
            w->ActiveBar21->Bands(openerBand).Tools(10).setEnabled(false);
        } else {
            w->Label1->show();
            w->MaskEdBox1->setDataSource(w->DatMov);
            w->MaskEdBox1->setDataField(QStringLiteral("RIFNSORD"));
            w->MaskEdBox1->show();
        }
        w->ActiveBarPP->Bands(openerBand).Tools(QStringLiteral("Auto Art.")).setChecked(GOptions().AutoArtic);
        w->ActiveBarPP->RecalcLayout();
        PersGridCP2(kind, w);
        // The year must be in the tool before Form_Activate runs and the list is built, because a
        // job's number is looked up within a year.
        if (mode == 23)
            w->ActiveBar22->Bands(openerBand).Tools(QStringLiteral("Anno")).setText(year);
        w->Form_Activate();
        if (!value.isEmpty())
            w->RifCli->setText(value);

        // CampiGrid works on the grid as PersGridCP2 left it, so the layout has to be applied
        // first. The fields added behind are fetched whatever columns the grid shows.
        w->StrAdo0 = CampiGrid(*w->GridMov) + QStringLiteral(", NUMERO, NUMEROBIS, TIPO_CAUS, CLFR_CAUS, DEPOSITO, "
                                                             "COLLPES1, RUNDOC, CODICE_CF, DATACONS, DESPROD, "
                                                             "RICARSCON");
        // An empty value passes an empty field name. Otherwise the mode can only be 22 or 23, as
        // restrictionValue has thrown for the rest: mode 22 with "125" restricts CODICE_CF to 125,
        // and mode 23 would restrict NUMERO_DOC to it.
        const JobStatement list = jobListOpening(w->StrAdo0, w->TBCom, GOptions().Accesso,
                                                 value.isEmpty() ? QString()
                                                 : mode == 22    ? QStringLiteral("CODICE_CF")
                                                                 : QStringLiteral("NUMERO_DOC"),
                                                 restriction);
        w->SqlFAD0 = list.text;
        // Without a year of jobs there is nothing to list: the window opens to be closed.
        if (w->ActiveBar22->Bands(openerBand).Tools(QStringLiteral("Anno")).CBListCount() > 0) {
            if (!opening.bind(w->DatMov, QStringLiteral("COMMESSE.mdf"), w->SqlFAD0, QString(), list.params))
                return false;
            // TOP(0) returns the column without rows, so the lines control has an open recordset
            // before a job's lines are loaded.
            if (!opening.bind(w->DatMovv, QStringLiteral("COMMESSE.mdf"),
                              QStringLiteral("SELECT TOP(0) NUMERO_DOC FROM ") + w->TBComm))
                return false;
            // The list opens on its last job unless FastExe is set; the count is tested first
            // because an empty recordset has no last row to move to.
            if (!GOptions().FastExe) {
                db::RecordsetPtr jobs = w->DatMov->Recordset();
                if (jobs && jobs->RecordCount() > 0)
                    jobs->MoveLast();
            }
        }
        DizionCmbBx(10, 2, w->ActiveBar22->Bands(openerBand).Tools(QStringLiteral("Stato")));
        DizionCmbBx(11, 2, w->ActiveBar22->Bands(openerBand).Tools(QStringLiteral("Visto")));
        DizionCmbBx(10, 1, w->Combo3);

        // The caller's tools are disabled after a successful show and not before, so a window that
        // fails to open leaves them as they were.
        if (!opening.show(quote ? short(500) : short(0)))
            return false;
        // the caller's tools of the mode, which the unload enables again
        if (mode != 22 && mode != 23)
            for (const WorkWindow::MainTool &t : w->toolsToEnable())
                if (ui::Tool *found = callerBar ? callerBar->findTool(t.band, t.tool) : nullptr)
                    found->setEnabled(false);
    } catch (const std::exception &e) {
        opening.fail(e);
    }
    return opening.shown();
}

QList<MainCommand> jobsCommands()
{
    return {{QStringLiteral("Commesse"), areas({AreaAnalyticMovements}),
             [](MainWindowLink &main, const ui::Tool &, const QString &) {
                 // Mode 1 with an empty value: the list is not restricted to a customer or a job,
                 // and the year is not used.
                 return ApriGestComm(QStringLiteral("C"), 1,
                                     mainToolCaption(QStringLiteral("Movimenti Analitici"), QStringLiteral("Commesse")),
                                     &main, QString(), QString());
             }}};
}
