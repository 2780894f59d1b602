/*
 * Prints from the jobs window in three stages: it sets up a choice dialog for jobs or quotes and
 * for the list or the card, copies the answers into a JobPrintRequest, and runs whatever
 * chooseJobPrint decides from it. The decision comes back as a kind with its letter, report name,
 * tables or formulas, so the switch only carries it out. Prints that go through a whole set of
 * documents open their own recordset from the window's query and parameters. Report prints pass
 * their settings through the shared print lists, which are therefore emptied before they are
 * filled. Standard exceptions raised after the dialog is created end in the error box.
 */
#include "jobs/StampaComm.h"

#include "core/ErrorBox.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalPrintLists.h"
#include "core/Messages.h"
#include "core/windows/BoundData.h"
#include "core/windows/GridRoutines.h"
#include "core/windows/NotAvailable.h"
#include "jobs/engine/JobPrintChoice.h"
#include "jobs/frmComm.h"
#include "platform/db/HostPaths.h"
#include "platform/db/Recordset.h"
#include "platform/vb/Dates.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "printing/StampMod.h"
#include "printing/StampRpt.h"
#include "printing/StmpDoc.h"
#include "printing/frmSqlXX.h"
#include <QCheckBox>
#include <QFileInfo>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <memory>

namespace
{

// Serves as a marker: the dialog gets this tag before it is shown, and the print goes on only if
// the tag is still the same afterwards.
const QString jobPrintsTag = QStringLiteral("Stampe Commesse");

// The option captions by kind and tab.
QStringList jobPrintCaptions(bool quote, bool card)
{
    // A quote has four captions on either tab and returns here, so the four captions added further
    // down belong to jobs alone.
    if (quote)
        return card ? QStringList{QStringLiteral("Dettaglio completo"), QStringLiteral("Stampa Documento"),
                                  QStringLiteral("Preventivi-Consuntivi"), QStringLiteral("Testata e Note")}
                    : QStringList{QStringLiteral("Dettaglio completo"), QStringLiteral("Videata + dati"),
                                  QStringLiteral("Videata completa"), QStringLiteral("....... + dati anagrafici")};
    // The order matters: the caption at index 0 goes on option 1, and the option's number is what
    // chooseJobPrint receives. Moving a caption without changing that routine would make a button
    // start another print.
    QStringList captions =
        card ? QStringList{QStringLiteral("Dettaglio completo"),    QStringLiteral("Solo Articoli"),
                           QStringLiteral("Solo Lavorazioni"),      QStringLiteral("Stampa Documento"),
                           QStringLiteral("Preventivi-Consuntivi"), QStringLiteral("Testata e Note")}
             : QStringList{QStringLiteral("Dettaglio completo"),   QStringLiteral("Elenco Lavoraz./Operat."),
                           QStringLiteral("Stati di Lavorazione"), QStringLiteral("Videata + dati"),
                           QStringLiteral("Videata completa"),     QStringLiteral("Ore Differenza")};
    // Both job lists hold six captions before this, so these become options 7 to 10 on the list
    // and on the card alike, and a job fills the ten buttons.
    captions << QStringLiteral("Dettaglio per Gruppo Merc.") << QStringLiteral("Dettaglio per Categoria")
             << QStringLiteral("Stampa Commissioni") << QStringLiteral("Lista Articoli/Lavoraz. ...");
    return captions;
}

} // namespace

void StampaComm(frmComm &w)
{
    // The window's code tells quotes from jobs: "3001" is a quote, and any other value is handled
    // as a job.
    const bool quote = w.vrf->text() == QLatin1String("3001");
    // The second tab is the card of a single document; any other tab counts as the list.
    const bool card = w.SSTab1->currentIndex() == 1;
    auto dialog = std::make_unique<frmSqlXX>(&w);
    try {
        dialog->setTag(jobPrintsTag);
        dialog->setWindowTitle(DizionMsg(1369));
        dialog->vrf->setText(w.vrf->text());
        const QStringList captions = jobPrintCaptions(quote, card);
        // The dialog has ten option buttons. For a job they are all captioned; for a quote,
        // options 5 to 10 have no caption and take the other branch, where they are emptied,
        // disabled and hidden.
        for (int i = 1; i <= 10; ++i) {
            QRadioButton *option = dialog->option(i);
            if (i <= captions.size()) {
                // every captioned option is offered: the dialog enables the first four alone
                option->setText(captions[i - 1]);
                option->setEnabled(true);
            } else {
                option->setText(QString());
                option->setEnabled(false);
                option->setVisible(false);
            }
        }
        // On the card the dialog's code gets a further "0", so "3001" becomes "30010" and a job
        // has "30000". This replaces the window's code set above and is done before ElabStmpPrs
        // and Opt1_Click run.
        if (card)
            dialog->vrf->setText(quote ? QStringLiteral("30010") : QStringLiteral("30000"));
        dialog->Command6->setToolTip(DizionMsg(1138));
        dialog->Label3->setText(QStringLiteral("............."));
        if (card) {
            dialog->Label3->setText(DizionMsg(1371));
            // the words No, Yes, All in every dictionary, "Default" included: the choice's
            // entries are read by their place (No, Yes, every line)
            DizionCmbBx(11, 1, dialog->Combo1, -1);
        }
        // The year comes from the window's toolbar as the starting value. It is read back from the
        // dialog after it closes, so a change made there counts.
        dialog->Text1->setText(w.ActiveBar22->Bands(0).Tools(QStringLiteral("Anno")).Text());
        dialog->ElabStmpPrs(2, 4, card ? 1 : 0);
        dialog->Opt1_Click();
        dialog->showModal();
        w.setFocus();
        // A tag other than the one set above means that no job print is wanted, and the command
        // ends before a recordset is touched.
        if (dialog->Tag() != jobPrintsTag)
            return;

        const db::RecordsetPtr header = w.DatMov->Recordset();
        const db::RecordsetPtr lines = w.DatMovv->Recordset();
        // A custom print is run by the dialog itself, so no request is built and the choices below
        // are skipped.
        if (dialog->customPrintChosen()) {
            dialog->runChosenCustomPrint();
            return;
        }
        JobPrintRequest request;
        request.quote = quote;
        request.card = card;
        // Options count from 1. A result below 1, as when no option is chosen, is raised to 1 and
        // gives the first print.
        request.option = std::max(1, dialog->chosenOption());
        request.check1 = dialog->Check1->isChecked();
        // Emptiness is tested on ClipText, which leaves out the mask's own characters; Text would
        // still hold the separators of a blank date. An empty QString therefore means that no
        // limit was typed.
        request.fromDate = dialog->MaskEdBox1->ClipText().trimmed().isEmpty() ? QString() : dialog->MaskEdBox1->Text();
        request.toDate = dialog->MaskEdBox2->ClipText().trimmed().isEmpty() ? QString() : dialog->MaskEdBox2->Text();
        request.monthFirst = GLocale().Iso == QLatin1String("US");
        request.mainCode = dialog->MaskEdBox5->ClipText().trimmed();
        request.customerCode = dialog->Text2->text().trimmed();
        request.operatorCode = dialog->Text3->text().trimmed();
        request.department = dialog->MaskEdBox6->ClipText().trimmed();
        // One combo serves two purposes. On the card its position is the choice: 0 is No, 1 is
        // Yes, and a later entry such as All becomes -1. On the list its text is the state looked
        // for. A disabled combo, or one without a selection, leaves both request fields at their
        // defaults.
        if (dialog->Combo1->isEnabled() && dialog->Combo1->currentIndex() >= 0) {
            if (card)
                request.runChoice = dialog->Combo1->currentIndex() <= 1 ? dialog->Combo1->currentIndex() : -1;
            else
                request.state = dialog->Combo1->currentText();
        }
        request.group = w.ActiveBar22->Bands(0).Tools(QStringLiteral("Gruppo")).Text();
        // Without a current record the job number is 0, so the header is not read when the list is
        // empty.
        request.jobNumber =
            header && header->hasCurrentRecord() ? header->value(QStringLiteral("NUMERO_DOC")).toInt() : 0;
        // Only the last two characters of the year are passed on: "2024" becomes "24".
        request.year = dialog->Text1->text().right(2);
        // The notes belong to the single document on the card; for the list they stay empty.
        if (card && header && header->hasCurrentRecord())
            request.notes = header->value(QStringLiteral("ANNOTAZ2")).toString();
        request.descriptionCaption = w.Label7->text().trimmed();
        request.productCaption = DizionMsg(1373);
        request.quantityCaption = DizionMsg(1372);
        request.cardTitle = DizionMsg(1374);
        request.quoteTitle = DizionMsg(1375);
        const JobPrintChoice choice = chooseJobPrint(request);

        switch (choice.kind) {
        case JobPrintChoice::Layout: {
            // the job on its designed layout
            VerifGridEdt(*w.DatMovv, *w.GridMovv);
            QString letter = choice.letter;
            StampMod(letter, QString(), &w, header, lines);
            break;
        }
        case JobPrintChoice::Listing: {
            // the listing of the listed documents with their rows
            const QString statement = QueryAttiva(header, QStringLiteral(", TOTXXX, TOTIVA, TIPO, CODICE_PAG"), 0);
            auto listed = std::make_shared<db::Recordset>();
            listed->Open(statement, w.DatMov->ConnectionString(), db::adOpenStatic, db::adLockReadOnly,
                         header->Parameters());
            // The grid carries the tag "X" while StmpDoc runs, and the tag is emptied again
            // straight after it.
            w.GridMovv->setTag(QStringLiteral("X"));
            db::RecordsetPtr rows = lines;
            auto connection = listed->ActiveConnection();
            StmpDoc(*connection, listed, rows, w.TBComm, -1);
            w.GridMovv->setTag(QString());
            listed->Close();
            break;
        }
        case JobPrintChoice::DeliverySlips: {
            // the delivery slips of the listed jobs' open rows delivered between the dates
            if (!header || header->Eof())
                return;
            // The column list of the window's query is replaced and the rest kept: "SELECT A, B
            // FROM T WHERE C = ?" becomes "SELECT * FROM T WHERE C = ?". The same jobs are read
            // with every column, and the header's parameters still fit the placeholders.
            const QString statement = header->Source();
            const int from = int(statement.indexOf(QLatin1String(" FROM "), 0, Qt::CaseInsensitive));
            auto jobs = std::make_shared<db::Recordset>();
            jobs->Open(QStringLiteral("SELECT *") + statement.mid(from), w.DatMov->ConnectionString(), db::adOpenStatic,
                       db::adLockReadOnly, header->Parameters());
            if (card) {
                // only the job on the card
                const QVariant job = header->value(QStringLiteral("NUMERO_DOC"));
                // The new recordset starts at its first job, so it is moved on to the one shown on
                // the card. If that job is not in the set, nothing is printed.
                while (!jobs->Eof() && jobs->value(QStringLiteral("NUMERO_DOC")) != job)
                    jobs->MoveNext();
                if (jobs->Eof())
                    return;
            }
            // %1 takes the conversion style of the locale, so that the stored text is read in the
            // right day and month order. The two question marks are filled by the dates given to
            // StampMod below, first the start and then the end, so their order must stay the same.
            const QString condition =
                QStringLiteral(" AND RUN = 0 AND ESCL = 0 AND DATACONS IS NOT NULL AND RTrim(DATACONS) <> ''"
                               " AND CONVERT(datetime, DATACONS, %1) BETWEEN ? AND ?")
                    .arg(GLocale().StileDataSql);
            QString letter = QStringLiteral("U");
            StampMod(
                letter, condition, &w, jobs, lines,
                {jobPrintDate(request.fromDate, request.monthFirst), jobPrintDate(request.toDate, request.monthFirst)});
            jobs->Close();
            // From the list, the window goes back to its first job after the print; from the card
            // it stays on the job shown.
            if (!card && header && !header->Eof())
                header->MoveFirst();
            break;
        }
        case JobPrintChoice::Report:
        case JobPrintChoice::ListReport: {
            // a report not shipped yet says so
            const QString path = GFolders().CartellaStampe + choice.report + QStringLiteral(".rpt");
            // An empty report name or a missing file ends the command here, before the shared
            // lists are changed.
            if (choice.report.isEmpty() || !QFileInfo::exists(db::hostPath(path))) {
                answerNotAvailable();
                return;
            }
            PrintListGlobals &lists = GPrintLists();
            // The lists are global and keep what the last print left. Without this reset, a report
            // with fewer tables or formulas would also receive the older entries beyond its own.
            lists = PrintListGlobals{};
            // Tables and formulas stop at 30 entries and parameters at 10; whatever exceeds these
            // limits is left out without a message.
            for (int i = 0; i < choice.tables.size() && i < 30; ++i)
                lists.StmpTabelle[std::size_t(i)] = choice.tables[i];
            for (int i = 0; i < choice.formulas.size() && i < 30; ++i)
                lists.StmpFormule[std::size_t(i)] = choice.formulas[i];
            for (int i = 0; i < choice.parameters.size() && i < 10; ++i)
                lists.StmpParam[std::size_t(i)] = choice.parameters[i];
            if (choice.kind == JobPrintChoice::ListReport) {
                // the list's rows with the fields the report shows beyond the list's own: the
                // quotes' contacts and totals for "....... + dati anagrafici", else the quantity to
                // produce and the totals
                const QString extra =
                    choice.report == QLatin1String("CommVidCompl1")
                        ? QStringLiteral(", LOCALIT_CF, PROVINC_CF, FAX, TELEFONO, PREVENTIVO, TOTXXX, TOTLXXX")
                        : QStringLiteral(", QTAPROD, TOTXXX, TOTLXXX");
                const QString statement = QueryAttiva(header, extra, 0);
                auto listed = std::make_shared<db::Recordset>();
                listed->Open(statement, w.DatMov->ConnectionString(), db::adOpenStatic, db::adLockReadOnly,
                             header->Parameters());
                StampData data;
                data.recordset = listed;
                printReport(choice.report + QStringLiteral(".rpt"), 99, data);
            } else {
                // A plain report gets no recordset: the selection from the choice is what limits
                // its rows.
                printReport(choice.report + QStringLiteral(".rpt"), 0, {}, choice.selection);
            }
            break;
        }
        }
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), QString());
    }
}
