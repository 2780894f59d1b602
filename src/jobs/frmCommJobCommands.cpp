// The job commands of the jobs window: the main tools "Nuova", "Duplica", "Cancella",
// "Calcola" and "Ricalcolo Mov.to", and the header tools used on the card or from the list.

#include "core/CommonRoutines.h"
#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/windows/VisNote.h"
#include "jobs/JobRecords.h"
#include "jobs/engine/JobDeletion.h"
#include "jobs/engine/JobDuplicate.h"
#include "jobs/engine/JobHeaderWrites.h"
#include "jobs/engine/JobNumbering.h"
#include "jobs/frmComm.h"
#include "lookup/PartyData.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/HostPaths.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>

namespace
{

// Runs the jobs window's job commands: creating, duplicating and deleting a job from the main
// tools, and the calculations, totals and notes of the header tools. A click is matched by the
// tool's name; the three main commands then open their own connection to COMMESSE.mdf, hand the
// work to an engine function and read the list again. They share DatMov's recordset, whose current
// record is the job acted on, and the table names in TBCom and TBComm. Editing needs the header
// lock kept in lockConnection_ and lockFlag_, so a new job is stored, found in the list and locked
// before its defaults are filled in.
const QString jobCmdBand = QStringLiteral("Principale");

// A null or closed recordset answers false before RecordCount is asked, so callers may pass
// whatever the control returns; a negative count also means no rows.
bool jobCmdHasRows(const db::RecordsetPtr &rs)
{
    return rs && rs->State() == db::adStateOpen && rs->RecordCount() > 0;
}

QString jobCmdCommesse()
{
    return connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("COMMESSE.mdf"));
}

// The state word of an open job: vocabulary 12, entry 0.
QString jobCmdOpenState()
{
    QString word;
    QString key2;
    int key1 = 0;
    return ElabLingArt(12, word, key2, key1);
}

// A failure of a command's data work: the lock box naming the holder of a row held
// elsewhere, or the error box.
void jobCmdReport(db::Connection *connection, const std::exception &e, const QString &routine)
{
    const PendingError p = PendingError::from(e);
    // the engine has rolled back, which cleared the connection's errors: the failure is its own
    if (const auto *dbError = dynamic_cast<const db::DbException *>(&e);
        dbError && connection && connection->errors().isEmpty())
        connection->errors().add(dbError->error());
    // A local flag, so that reporting a failure cannot disturb lockFlag_, which tells whether this
    // window holds a header lock.
    short lockFlag = 0;
    QString section = routine;
    ElencoBlocchiDB(connection, p.Number, lockFlag, section, p.Description);
}

// Sets the field on the current record and calls no Update, so the caller must hold the record and
// the value stays pending until the header is saved.
void jobCmdSet(const db::RecordsetPtr &rs, const char *field, const QVariant &value)
{
    rs->fields()[QString::fromLatin1(field)].setValue(value);
}

} // namespace

bool frmComm::jobEditable() const
{
    // On the list the answer comes from the stored record: a current job whose RUNDOC is 0. A null
    // RUNDOC converts to 0 and so counts as editable.
    if (SSTab1->currentIndex() == 0) {
        const db::RecordsetPtr header = DatMov->Recordset();
        return commOnRecord(header) && header->value(QStringLiteral("RUNDOC")).toInt() == 0;
    }
    // On the card the page's caption is part of the state: a card captioned TestoSchedaDblClick is
    // for viewing only. Changing that caption elsewhere therefore changes what the tools may do.
    return !CheckEvs->isChecked() && SSTab1->tabText(1) != GOptions().TestoSchedaDblClick;
}

// Reads the list again and puts it on the given job. With 0 no job is looked for and the list
// stays on its first row.
void frmComm::requeryList(qlonglong job)
{
    const db::RecordsetPtr list = DatMov->Recordset();
    if (!list)
        return;
    // The statement and its parameters are taken from the recordset in use, so the list keeps its
    // present selection. The control is then asked for its recordset again instead of relying on
    // the old pointer.
    QueryDB2(DatMov, QString(), list->Source(), QString(), list->Parameters());
    const db::RecordsetPtr again = DatMov->Recordset();
    if (!jobCmdHasRows(again))
        return;
    // Find searches forward from the current record, so the search has to start at the first row.
    again->MoveFirst();
    if (job > 0)
        again->Find(QStringLiteral("NUMERO_DOC = ") + QString::number(job));
    // A job that is not in the list leaves the search at the end; the last row is taken so that
    // there is still a current record. Callers that need exactly this job must compare NUMERO_DOC
    // themselves, as NuovaComm does.
    if (again->Eof())
        again->MoveLast();
}

// ---- main tools

void frmComm::ActiveBar22_ToolClick(ui::Tool *tool)
{
    const QString name = tool->Name();
    // the task monitor's request of the jobs' task comes with the task monitor
    const bool held =
        name == QLatin1String("Cancella") || name == QLatin1String("Duplica") || name == QLatin1String("Calcola");
    // Stays set while the command runs. No path returns between here and the reset at the end, and
    // a new early return would have to clear it too.
    busy_ = true;
    if (held) {
        // The focus goes to the bar first, so that it is not on a page or grid about to be
        // disabled. Disabling them keeps the user from changing the current job while a command
        // works on it.
        ActiveBar22->setFocus();
        SSTab1->setEnabled(false);
        tool->setEnabled(false);
        GridMov->setEnabled(false);
    }
    if (name == QLatin1String("Nuova"))
        NuovaComm();
    else if (name == QLatin1String("Cancella"))
        CancellaComm();
    else if (name == QLatin1String("Duplica"))
        DuplicaComm();
    else if (name == QLatin1String("Calcola"))
        TotFatt();
    else if (name == QLatin1String("Ricalcolo Mov.to") && commOnRecord(DatMov->Recordset()))
        tool->setChecked(!tool->Checked());
    if (held) {
        SSTab1->setEnabled(true);
        tool->setEnabled(true);
        GridMov->setEnabled(true);
    }
    busy_ = false;
    ui::setMousePointerDefault();
}

// Works in two stages: the row is first appended with a few starting values, then the list is read
// again, the card opened and locked, and completeNewJob fills in the rest. If the second stage
// stops early, the job already exists in the table with the starting values.
void frmComm::NuovaComm()
{
    if (!onList() || DatMov->ConnectionString().isEmpty() || TBCom.isEmpty())
        return;
    ui::setMousePointerHourglass();
    NewJob job;
    const bool created = atRoutineBoundary(QString(), [&] {
        const bool quote = vrf->text() == QLatin1String("3001");
        const bool hadRows = jobCmdHasRows(DatMov->Recordset());
        {
            // The box is emptied without its signals, so nothing connected to its changes runs;
            // the inner block ends the silence right after.
            const QSignalBlocker quiet(MaskEdBox11);
            MaskEdBox11->setText(QString());
        }
        const CompanyOptionGlobals &o = GOptions();
        QVariantMap values{{QStringLiteral("DATA"), GSession().DataLavoro},
                           {QStringLiteral("DATACONS"), GSession().DataLavoro},
                           {QStringLiteral("EVASO"), jobCmdOpenState()},
                           {QStringLiteral("TIPO_CAUS"), QStringLiteral("P")},
                           {QStringLiteral("CLFR_CAUS"), quote ? QStringLiteral("P") : QString()},
                           {QStringLiteral("COLLPES1"), o.AutoColPes ? 1 : 0},
                           {QStringLiteral("DESCRIZIONE"), QStringLiteral(".....")}};
        // The key is left out of the map, not set to 0, when the options do not ask for it.
        if (o.PrdFsc && !o.FrzRic)
            values.insert(QStringLiteral("RICARSCON"), 1);
        db::Connection connection;
        connection.Open(jobCmdCommesse());
        try {
            job = appendNumberedJob(connection, TBCom, o.NumeroBis, hadRows, values);
        } catch (const db::DbException &e) {
            // The report comes before Close because it reads and fills the connection's error
            // list. The zero number then tells the code below that there is no job to open.
            jobCmdReport(&connection, e, QStringLiteral("NuovaComm()"));
            job.numeroDoc = 0;
        }
        connection.Close();
    });
    if (!created || job.numeroDoc <= 0) {
        ui::setMousePointerDefault();
        return;
    }
    // the new job on its card, locked for editing at once
    requeryList(job.numeroDoc);
    const db::RecordsetPtr list = DatMov->Recordset();
    // requeryList falls back to the last row when the new job is not among those listed. Without
    // this comparison another job would be opened and overwritten with the defaults.
    if (!commOnRecord(list) || list->value(QStringLiteral("NUMERO_DOC")).toLongLong() != job.numeroDoc) {
        ui::setMousePointerDefault();
        return;
    }
    SSTab2->setCurrentIndex(1);
    SSTab1->setCurrentIndex(1);
    // If the window has not reached the card, the method stops before any lock is asked for.
    if (SSTab1->currentIndex() != 1) {
        ui::setMousePointerDefault();
        return;
    }
    bool editing = true;
    OnOff(editing);
    // The defaults are written only under a lock. When it was not obtained, the card stays open on
    // the new job with just its starting values.
    if (headerLocked()) {
        SSTab1->setTabText(1, GOptions().TestoScheda + QStringLiteral("..."));
        completeNewJob();
    }
    ui::setMousePointerDefault();
}

// Writes the defaults into the header that NuovaComm has just locked. Values come from the company
// options and currency settings first, then from the customer and the goods group, when these are
// given.
void frmComm::completeNewJob()
{
    atRoutineBoundary(QString(), [&] {
        const db::RecordsetPtr header = DatMov->Recordset();
        if (!commOnRecord(header))
            return;
        const bool quote = vrf->text() == QLatin1String("3001");
        const CompanyOptionGlobals &o = GOptions();
        const CurrencyGlobals &c = GCurrency();
        const QVariant number = header->value(QStringLiteral("NUMERO_DOC"));
        if (quote)
            jobCmdSet(header, "RIFNSOFF", number.toString());
        jobCmdSet(header, "RIFNSORD", QString());
        if (!quote && o.PrevCons)
            jobCmdSet(header, "PREVCONS", 1);
        if (o.CalcOF)
            jobCmdSet(header, "CALCOF", 1);
        // The code is text in the settings and becomes a number here; empty or non-numeric text
        // gives 0.
        jobCmdSet(header, "ALIQCOD", c.CodIvaDef.trimmed().toLongLong());
        jobCmdSet(header, "ALIQIVA", c.TipoIvaDef.left(30));
        jobCmdSet(header, "PERC_IVA", c.PercIvaDef);
        jobCmdSet(header, "PERC_IND", double(c.PercIndDef));
        jobCmdSet(header, "VALUTA", c.ValutaDes);
        jobCmdSet(header, "CAMBIO", 1);
        jobCmdSet(header, "NUMDEC", c.NumDec);
        jobCmdSet(header, "OPERATORE", GSession().Utente.trimmed());
        // A new job refers to itself: its own number and its own NUMEROBIS go into the two
        // reference fields.
        jobCmdSet(header, "RIFCOMM", number);
        jobCmdSet(header, "RIFCOMMBIS", header->value(QStringLiteral("NUMEROBIS")));
        // the customer handed over by the opener
        const QString customer = RifCli->text().trimmed();
        if (!customer.isEmpty()) {
            db::Connection clienti;
            clienti.Open(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("CLIENTI.mdf")));
            auto party = std::make_shared<db::Recordset>();
            party->Open(QStringLiteral("SELECT * FROM tbClienti WHERE CODICE = ?"), clienti, db::adOpenKeyset,
                        db::adLockReadOnly, {customer.toLongLong()});
            // An unknown code leaves the header's customer data untouched. Text that is not a
            // number is searched as code 0.
            if (!party->Eof())
                ElabDatiAnagr(vrf->text(), QStringLiteral("C"), 1, header, party, QString());
            party->Close();
            clienti.Close();
            refreshAddresses();
            NomiCol();
        }
        // the goods group chosen in the main tools
        const QString group = ActiveBar22->Bands(jobCmdBand).Tools(QStringLiteral("Gruppo")).Text().trimmed();
        if (!group.isEmpty()) {
            db::Connection varie;
            varie.Open(connectionStringFor(GFolders().PathAltro + QStringLiteral("VARIE.mdf")));
            db::Recordset groups;
            groups.Open(QStringLiteral("SELECT CODICE_MRC, TIPO FROM tbGrpMrc WHERE TIPO = ?"), varie,
                        db::adOpenForwardOnly, db::adLockReadOnly, {group});
            // The code and the name are taken from the same row, so they agree; a group not found
            // leaves both fields as they were.
            if (!groups.Eof()) {
                jobCmdSet(header, "CODICE_MRC", groups.value(QStringLiteral("CODICE_MRC")));
                jobCmdSet(header, "GRUPPO_MRC", groups.value(QStringLiteral("TIPO")));
            }
            groups.Close();
            varie.Close();
        }
        bool editing = true;
        OnOff(editing);
    });
}

// Takes two clicks. The first only shows the destination year and locks the list's year; the
// second asks the questions and copies. Every other way out, including a refusal or a failure,
// hides the destination again, so the next click starts over.
void frmComm::DuplicaComm()
{
    ui::Band &main = ActiveBar22->Bands(jobCmdBand);
    ui::Tool &years = main.Tools(QStringLiteral("Anno"));
    ui::Tool &target = main.Tools(QStringLiteral("Anno Dest."));
    bool waiting = false;
    QString step = QStringLiteral("Toolbar ...");
    // The section text is built by a function and not passed as a string, so that a failure names
    // the step reached at that moment.
    atRoutineBoundary(
        [&] { return QStringLiteral("Sect. ") + step; },
        [&] {
            const db::RecordsetPtr list = DatMov->Recordset();
            if (!commOnRecord(list)) {
                ui::MsgBox(DizionMsg(5), ui::vbInformation, zavroTitle);
                return;
            }
            if (!target.Visible()) {
                // the first click: the destination year, preset to the list's
                target.setCBListIndex(years.CBListIndex());
                target.setVisible(true);
                years.setEnabled(false);
                // Keeps the block at the end from undoing what this first click has just shown.
                waiting = true;
                return;
            }
            if (ui::MsgBox(DizionMsg(989), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
                return;
            const bool withLines = ui::MsgBox(DizionMsg(670), ui::vbYesNo | ui::vbQuestion, zavroTitle) == ui::vbYes;
            const qlonglong job = list->value(QStringLiteral("NUMERO_DOC")).toLongLong();
            db::Connection connection;
            connection.Open(jobCmdCommesse());
            // Counted in the stored lines of the source job; with none, the user has to confirm
            // once more.
            if (jobLineCount(connection, TBComm, job) == 0 &&
                ui::MsgBox(DizionMsg(4) + QStringLiteral("\r\n\r\n") + DizionMsg(3), ui::vbYesNo | ui::vbQuestion,
                           zavroTitle) != ui::vbYes)
                return;
            step = QStringLiteral("Open db(s) ...");
            const QString destination = target.Text().trimmed();
            // A blank destination means the list's own year, and then the question about another
            // year is not asked.
            const bool sameYear = destination.isEmpty() || destination == years.Text().trimmed();
            if (!sameYear && ui::MsgBox(DizionMsg(663), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
                return;
            JobDuplicateRequest r;
            r.sourceHeaders = TBCom;
            r.sourceLines = TBComm;
            // The year is the two-character ending of the table names. A destination of 2025 gives
            // 25, appended to the first 5 characters of TBCom and the first 6 of TBComm, so these
            // lengths must follow the table names.
            r.targetHeaders = sameYear ? TBCom : TBCom.left(5) + destination.right(2);
            r.targetLines = sameYear ? TBComm : TBComm.left(6) + destination.right(2);
            r.job = job;
            r.withLines = withLines;
            r.quote = vrf->text() == QLatin1String("3001");
            r.date = GSession().DataLavoro;
            r.stateWord = jobCmdOpenState();
            r.operatore = GSession().Utente;
            r.calcOF = GOptions().CalcOF;
            step = QStringLiteral("(1) Copy ...");
            qlonglong copy = 0;
            try {
                copy = duplicateJob(connection, r);
            } catch (const db::DbException &e) {
                jobCmdReport(&connection, e, QStringLiteral("DuplicaComm()"));
                return;
            }
            connection.Close();
            step = QStringLiteral("Toolbar ...");
            // A copy made in another year's table cannot be found in this list, so the list goes
            // back to the source job; the same happens when Accesso is on.
            requeryList(sameYear && !GOptions().Accesso ? copy : job);
            if (sameYear && !GOptions().Accesso)
                if (const db::RecordsetPtr again = DatMov->Recordset(); jobCmdHasRows(again))
                    again->MoveLast();
            ui::MsgBox(DizionMsg(43), ui::vbInformation, zavroTitle);
        });
    if (!waiting) {
        years.setEnabled(true);
        target.setVisible(false);
    }
}

void frmComm::CancellaComm()
{
    const db::RecordsetPtr list = DatMov->Recordset();
    if (!commOnRecord(list)) {
        ui::MsgBox(DizionMsg(661), ui::vbInformation, zavroTitle);
        return;
    }
    // A job with RUNDOC set needs an additional confirmation before the general one.
    if (list->value(QStringLiteral("RUNDOC")).toInt() != 0 &&
        ui::MsgBox(DizionMsg(520), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
        return;
    // The second button, No, is the default, so pressing Enter by habit deletes nothing.
    if (ui::MsgBox(DizionMsg(985), ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, zavroTitle) != ui::vbYes)
        return;
    ui::setMousePointerHourglass();
    const qlonglong job = list->value(QStringLiteral("NUMERO_DOC")).toLongLong();
    // The position is kept from before the deletion, since the list is read again afterwards and
    // the row will be gone.
    const int position = list->AbsolutePosition();
    JobDeletionResult result;
    atRoutineBoundary(QString(), [&] {
        // Two digits of the year chosen in the tools: 2025 gives 25. With no year chosen, the
        // ending of TBCom is used.
        const QString yy = ActiveBar22->Bands(jobCmdBand).Tools(QStringLiteral("Anno")).Text().trimmed().right(2);
        JobDeletionRequest r;
        r.headers = TBCom;
        r.lines = TBComm;
        r.yy = yy.isEmpty() ? TBCom.right(2) : yy;
        r.ownerKey = TBDocc;
        r.job = job;
        r.quote = vrf->text() == QLatin1String("3001");
        r.produz = connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("PRODUZ.mdf"));
        db::Connection connection;
        connection.Open(jobCmdCommesse());
        try {
            result = deleteJob(connection, r);
        } catch (const db::DbException &e) {
            jobCmdReport(&connection, e, QStringLiteral("CancellaComm()"));
        }
        connection.Close();
    });
    ui::setMousePointerDefault();
    if (result.launch.isValid())
        ui::MsgBox(DizionMsg(662) + result.launch.toString() + QStringLiteral(")!"), ui::vbInformation, zavroTitle);
    if (!result.filesNotRemoved.isEmpty())
        ui::MsgBox(DizionMsg(10800) + QStringLiteral("\r\n") + result.filesNotRemoved.join(QStringLiteral("\r\n")),
                   ui::vbExclamation, zavroTitle);
    // The job is still there, so the list is read again and put back on it.
    if (!result.deleted) {
        requeryList(job);
        return;
    }
    // the list again, near the deleted job
    requeryList(0);
    // The row that moved up takes the deleted one's place. Deleting row 3 of 5 lands on row 3 of
    // 4; deleting row 5 lands on row 4, the lower of the two numbers. An emptied list is left
    // alone.
    const db::RecordsetPtr again = DatMov->Recordset();
    if (jobCmdHasRows(again) && position > 0)
        again->setAbsolutePosition(std::min(position, int(again->RecordCount())));
}

// ---- header tools

void frmComm::ActiveBar21_ToolClick(ui::Tool *tool)
{
    const QString name = tool->Name();
    static const QStringList served = {QStringLiteral("Note"), QStringLiteral("Note Offerta"),
                                       QStringLiteral("Calcola"), QStringLiteral("Calcola Prezzi Acq."),
                                       QStringLiteral("Totali")};
    // Other tools of the bar leave here before the tool is disabled or any lock is taken.
    if (!served.contains(name))
        return;
    tool->setEnabled(false);
    // from the list the job is held for the command only
    const bool fromList = onList();
    QString saved;
    QVariant bookmark;
    if (fromList) {
        const db::RecordsetPtr list = DatMov->Recordset();
        // The window has one lock connection and one flag, so a lock already held stops the
        // command instead of being replaced.
        if (!commOnRecord(list) || lockFlag_ != 0) {
            tool->setEnabled(true);
            return;
        }
        bookmark = list->Bookmark();
        // Set before the lock call because it is the parameter of headerStatement's query: it
        // decides which job is read and locked.
        cardJob_ = list->value(QStringLiteral("NUMERO_DOC"));
        if (BlockRdAdoTB(lockConnection_, DatMov, saved, headerStatement(), lockFlag_, bookmark, {cardJob_}) != 0) {
            tool->setEnabled(true);
            return;
        }
    }
    atRoutineBoundary(QString(), [&] {
        // Asked after the lock, so that the decision rests on the header as DatMov holds it now.
        const bool editable = jobEditable();
        const db::RecordsetPtr header = DatMov->Recordset();
        if (name == QLatin1String("Calcola")) {
            if (editable)
                CalcTot();
        } else if (name == QLatin1String("Calcola Prezzi Acq.")) {
            if (editable)
                CalcPrzAcq();
        } else if (name == QLatin1String("Totali")) {
            // The totals open for a closed job too, with the flag telling that they may not be
            // edited, whereas the two calculations are simply skipped.
            VisTotali(editable);
        } else if (commOnRecord(header)) {
            short mode = name == QLatin1String("Note") ? 5 : 6;
            short edit = editable ? -1 : 0;
            VisNote(mode, NoteArgument(header), NoteArgument(), edit);
        }
    });
    // Reached after a failure as well, since the routine boundary handles it. A lock that was
    // there because the card is being edited belongs to the card and is not released here.
    if (fromList && lockFlag_ != 0) {
        // The criterion that brings the list back to the job: for job 125 it reads "+NUMERO_DOC =
        // 125".
        QString position = QStringLiteral("+NUMERO_DOC = ") + QString::number(cardJob_.toLongLong());
        SBlockRdAdoTB(lockConnection_, DatMov, saved, lockFlag_, position, bookmark);
        lockFlag_ = 0;
    }
    tool->setEnabled(true);
    setFocus();
}
