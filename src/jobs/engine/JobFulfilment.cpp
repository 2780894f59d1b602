#include "jobs/engine/JobFulfilment.h"

#include "accounting/engine/GestPNota.h"
#include "accounting/engine/GestPNota1.h"
#include "accounting/engine/terms/CalcPg.h"
#include "articles/engine/FulfilmentStockSteps.h"
#include "core/DataAccess.h"
#include "core/DatabaseServices.h"
#include "core/DateTexts.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalInstallation.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/PostingTransaction.h"
#include "core/ProgramTexts.h"
#include "core/Rounding.h"
#include "documents/engine/DocumentFieldCopies.h"
#include "documents/engine/DocumentTotals.h"
#include "documents/engine/FiscalWarehouse.h"
#include "documents/engine/fulfilment/FulfilmentRun.h"
#include "platform/db/ConstraintErrors.h"
#include "platform/db/DbError.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"

#include <QDate>
#include <algorithm>
#include <optional>

namespace
{

using FT = FulfilmentTarget;

// A refusal the user has already been told of: the run ends, rolled back, with no more words.
struct FulfilmentRefused {
};
// The new number was taken meanwhile by another workstation (the table's unique number).
struct FulfilmentNumberTaken {
};
// A failure whose boxes wait in the notices (an engine's): told after the rollback.
struct FulfilmentEngineFailed {
    QString step;
};
// No row of the job would go into the document, and some lack only their quantity to fulfil:
// the document is not written, and the run sets those quantities for the next run. The target
// head as it would have been, for the rules that read it.
struct FulfilmentAwaitsQuantities {
    db::RecordsetPtr targetHead;
};

// A detached copy of the current row of a recordset (a row being added included).
db::RecordsetPtr fulfilmentRowCopy(db::Recordset &rs)
{
    QVariantList values;
    for (int i = 0; i < rs.fields().Count(); ++i)
        values << rs[i].Value();
    return db::Recordset::fromRows(rs.columns(), {values});
}

QString fulfilmentCatalogueFile(const QString &catalogue)
{
    if (catalogue == QLatin1String("DOCTRANSF"))
        return GFolders().PathAltro + catalogue + QStringLiteral(".mdf");
    return GCompanyFolder().PathDitta + catalogue + QStringLiteral(".mdf");
}

// A table of another catalogue, named from the run's connection.
QString fulfilmentTableOf(const QString &catalogue, const QString &table)
{
    return catalogueOfFile(fulfilmentCatalogueFile(catalogue)) + QStringLiteral(".dbo.") + table;
}

// A document date ("150326", "15-03-26", "15032026"; month first for "US") as a date, read in
// the installation's order; invalid when it is none.
QDate fulfilmentDateOf(const QString &text)
{
    return dateOfStoredText(text).value_or(QDate());
}

void fulfilmentSetIfPresent(db::Recordset &record, const QString &field, const QVariant &value)
{
    if (record.fields().indexOf(field) >= 0)
        record[field].setValue(value);
}

// The accounting figures of a posted target: the causal and the kind code of the schedule.
struct FulfilmentPostingFigures {
    short causal = 0;
    QString kind;
};
FulfilmentPostingFigures fulfilmentPostingFigures(FT target)
{
    switch (target) {
    case FT::SaleInvoice:
        return {1, QStringLiteral("10")};
    case FT::AccompanyingInvoice:
        return {8, QStringLiteral("13")};
    case FT::InvoiceReceipt:
        return {33, QStringLiteral("33")};
    case FT::FiscalReceipt:
        return {34, QStringLiteral("34")};
    case FT::Proforma:
        return {1, QStringLiteral("36")};
    default:
        return {};
    }
}

class JobFulfilmentRun
{
public:
    JobFulfilmentRun(const JobFulfilmentRequest &request, const JobFulfilmentHooks &hooks, bool lastAttempt)
        : request_(request), hooks_(hooks), lastAttempt_(lastAttempt)
    {
    }

    JobFulfilmentResult run();
    // The run met a number taken meanwhile and was rolled back without a word: run it again.
    bool retry() const { return retry_; }

private:
    void reached(const QString &step)
    {
        if (hooks_.afterStep)
            hooks_.afterStep(step);
    }
    void lockJob();
    void openTarget();
    void chooseDocument();
    void createHeader();
    void addNotesRows();
    void runEngine();
    void addBodyNotes();
    void appendedTotals();
    void addProductionLine();
    void copyAttachments();
    void postJournal();
    FulfilmentCall engineCall(const db::RecordsetPtr &targetHead);
    void surveyRows(const db::RecordsetPtr &targetHead);
    void setAwaitedQuantities(const db::RecordsetPtr &targetHead);
    db::RecordsetPtr addRow(bool quoteJobRoad);

    const JobFulfilmentRequest &request_;
    const JobFulfilmentHooks &hooks_;
    const bool lastAttempt_;
    const bool quote_ = isQuoteTarget(request_.header.target);
    // the source rows go along: the dialog's rows box on the job road, the target's mode on the
    // quote road (a quote's rows are carried into "Commessa Cliente" and "Ordine Cliente")
    const bool carryRows_ =
        quote_ ? jobFulfilmentTables(request_.header.target, QString(), QString(), true).mode != 0 : request_.carryRows;
    bool retry_ = false;
    JobFulfilmentResult out_;
    QString step_ = jobFulfilmentStep::lock;
    std::shared_ptr<db::Connection> connection_;
    PostingNotices notices_;
    QString yy_;
    JobFulfilmentTables tables_;
    db::RecordsetPtr job_, jobRows_, reference_, target_, rows_;
    QVariant documentType_;
    bool appending_ = false;
    qint32 number_ = 0;
    QString bis_;
};

void JobFulfilmentRun::lockJob()
{
    // the job read with a lock inside the run's transaction: another workstation holding it
    // refuses the run at once, naming the holder
    const QString year = GSession().AnnoTab;
    const QString heads = quote_ ? QStringLiteral("tbPrv") : QStringLiteral("tbCom");
    const QString lines = quote_ ? QStringLiteral("tbPrvv") : QStringLiteral("tbComm");
    job_ = std::make_shared<db::Recordset>();
    job_->Open(QStringLiteral("SELECT * FROM ") + fulfilmentTableOf(QStringLiteral("COMMESSE"), heads + year) +
                   QStringLiteral(" WHERE NUMERO_DOC = ?"),
               *connection_, db::adOpenKeyset, db::adLockPessimistic, {request_.job});
    if (job_->Eof()) {
        ui::MsgBox(DizionMsg(5), ui::vbInformation, zavroTitle);
        throw FulfilmentRefused{};
    }
    // the job as stored now, read under its lock: another workstation may have fulfilled it
    // since the window read it
    if (jobClosedToFulfilment(*job_)) {
        ui::MsgBox(DizionMsg(664), ui::vbInformation, zavroTitle);
        throw FulfilmentRefused{};
    }
    jobRows_ = std::make_shared<db::Recordset>();
    jobRows_->Open(QStringLiteral("SELECT * FROM ") + fulfilmentTableOf(QStringLiteral("COMMESSE"), lines + year) +
                       QStringLiteral(" WHERE NUMERO_DOC = ? ORDER BY SQZ"),
                   *connection_, db::adOpenKeyset, db::adLockOptimistic, {request_.job});
    // the rows as stored now, under the job's lock (which this run may have waited for while
    // another fulfilment of the job ran): a run fulfils what its requester saw or nothing
    if (jobRowsSeen(*jobRows_) != request_.seenRows) {
        ui::MsgBox(DizionMsg(11260), ui::vbInformation, zavroTitle);
        throw FulfilmentRefused{};
    }
    // The catalogues the run reads and writes later (the causal, the header's party and
    // causals, the stock, the fiscal warehouse, the schedule) are reached now, before its first
    // write: the run stays one write transaction that waits on nobody (a catalogue first
    // reached after it would make it an edit transaction).
    for (const QString &table : {fulfilmentTableOf(QStringLiteral("CONTAB"), QStringLiteral("tbCaus")),
                                 fulfilmentTableOf(QStringLiteral("CLIENTI"), QStringLiteral("tbClienti")),
                                 QStringLiteral("VARIE.dbo.tbCausaliMg"),
                                 fulfilmentTableOf(QStringLiteral("ARTICOLI"), QStringLiteral("tbArticoli")),
                                 fulfilmentTableOf(QStringLiteral("MOVIMENT"), QStringLiteral("tbMovOC")),
                                 fulfilmentTableOf(QStringLiteral("ANNI"), QStringLiteral("tbPartite"))})
        connection_->OpenRecordset(QStringLiteral("SELECT TOP(0) * FROM ") + table)->Close();
}

void JobFulfilmentRun::openTarget()
{
    const FT target = request_.header.target;
    // the reference row: the last document, or the one the user named (bound values)
    QString clause;
    QVariantList params;
    if (!request_.lastDocument && request_.typedNumber > 0) {
        clause = QStringLiteral(" WHERE NUMERO = ?");
        params << request_.typedNumber;
        if (target != FT::TillReceipt) {
            if (!request_.typedBis.trimmed().isEmpty()) {
                clause += QStringLiteral(" AND NUMEROBIS = ?");
                params << request_.typedBis.trimmed();
            } else {
                clause += QStringLiteral(" AND (NUMEROBIS IS NULL OR RTrim(NUMEROBIS) = '')");
            }
        }
    } else if (quote_) {
        clause = QStringLiteral(" ORDER BY NUMERO_DOC DESC");
    } else if (target == FT::TillReceipt) {
        clause = QStringLiteral(" ORDER BY CONVERT(datetime, Substring(DATA, 1, 2) + '/' + Substring(DATA, 3, 2) + "
                                "'/' + Substring(DATA, 5, 4), ") +
                 QString::number(GLocale().StileDataSql) + QStringLiteral(") DESC, NUMERO DESC");
    } else {
        clause = QStringLiteral(" ORDER BY NUMERO DESC, NUMEROBIS DESC");
    }
    appending_ = request_.lastDocument || request_.typedNumber > 0;
    // a new document's number is taken one run at a time: the last document is read once the
    // run holds the table's numbering, which it keeps to its end
    if (!appending_)
        connection_->holdNumbering(tables_.head);
    // appending: the document is the target header, locked as the reference row is read
    reference_ = std::make_shared<db::Recordset>();
    reference_->Open(QStringLiteral("SELECT TOP(1) * FROM ") + tables_.head + clause, *connection_, db::adOpenKeyset,
                     appending_ ? db::adLockPessimistic : db::adLockReadOnly, params);
    rows_ = std::make_shared<db::Recordset>();
    rows_->Open(QStringLiteral("SELECT TOP(0) * FROM ") + tables_.rows, *connection_, db::adOpenKeyset,
                db::adLockOptimistic);
    const FulfilmentPostingFigures figures = fulfilmentPostingFigures(target);
    if (figures.causal != 0) {
        const db::RecordsetPtr kind =
            connection_->OpenRecordset(QStringLiteral("SELECT TIPODOC FROM ") +
                                           fulfilmentTableOf(QStringLiteral("CONTAB"), QStringLiteral("tbCaus")) +
                                           QStringLiteral(" WHERE NUMERO = ?"),
                                       {int(figures.causal)});
        if (!kind->Eof())
            documentType_ = kind->value(QStringLiteral("TIPODOC"));
    }
}

void JobFulfilmentRun::chooseDocument()
{
    const FT target = request_.header.target;
    db::Recordset &job = *job_;
    if (appending_) {
        const bool found = !reference_->Eof();
        if (!found ||
            optionalNumber(*reference_, QStringLiteral("CODICE_CF")) !=
                optionalNumber(job, QStringLiteral("CODICE_CF")) ||
            optionalNumber(*reference_, QStringLiteral("CODICE_PAG")) !=
                optionalNumber(job, QStringLiteral("CODICE_PAG")) ||
            (quote_ && optionalNumber(*reference_, QStringLiteral("RUNDOC")) != 0)) {
            ui::MsgBox(DizionMsg(666), ui::vbInformation, zavroTitle);
            throw FulfilmentRefused{};
        }
        target_ = reference_;
        number_ = reference_->value(QStringLiteral("NUMERO")).toInt();
        return;
    }
    const bool empty = reference_->Eof();
    if (!empty && target != FT::SaleMovement && !quote_) {
        const QDate last = fulfilmentDateOf(reference_->value(QStringLiteral("DATA")).toString());
        const QDate chosen = fulfilmentDateOf(request_.header.documentDate);
        if (last.isValid() && chosen.isValid() && chosen < last) {
            ui::MsgBox(DizionMsg(69), ui::vbInformation, zavroTitle);
            throw FulfilmentRefused{};
        }
    }
    // the number read inside the run's transaction
    if (empty) {
        number_ = 1;
    } else {
        const QVariant last = reference_->value(quote_ ? QStringLiteral("NUMERO_DOC") : QStringLiteral("NUMERO"));
        number_ = !last.isNull() && last.toInt() > 0 ? last.toInt() + 1 : 1;
    }
    if (!empty && target != FT::TillReceipt) {
        const QVariant suffix = reference_->value(QStringLiteral("NUMEROBIS"));
        if (!suffix.isNull())
            bis_ = suffix.toString().trimmed();
        if (!GOptions().NumeroBis.trimmed().isEmpty())
            bis_ = GOptions().NumeroBis.trimmed();
    }
}

void JobFulfilmentRun::createHeader()
{
    auto added = std::make_shared<db::Recordset>();
    added->Open(QStringLiteral("SELECT * FROM ") + tables_.head + QStringLiteral(" WHERE NUMERO_DOC = -1"),
                *connection_, db::adOpenKeyset, db::adLockOptimistic);
    added->AddNew();
    FulfilmentHeaderChoices choices = request_.header;
    choices.number = number_;
    choices.bis = bis_;
    choices.accountingDocumentType = documentType_;
    const FulfilmentHeaderResult filled = fillFulfilmentHeader(*connection_, *job_, added, choices);
    if (!filled.goOn)
        throw FulfilmentRefused{};
    // a document that would get no row of the job is not written: no number is used
    surveyRows(added);
    try {
        added->Update();
    } catch (const db::DbException &e) {
        if (!lastAttempt_ && db::isDuplicateKey(e.error()))
            throw FulfilmentNumberTaken{};
        throw;
    }
    // the fiscal warehouse movement of a new document that moves stock (FiscMg)
    const FT target = request_.header.target;
    if (target == FT::Ddt || target == FT::SaleInvoice || target == FT::AccompanyingInvoice ||
        target == FT::InvoiceReceipt || target == FT::FiscalReceipt) {
        QString reference = tables_.kindCode + u'-' + optionalText(*added, QStringLiteral("NUMERO")).trimmed() +
                            optionalText(*added, QStringLiteral("NUMEROBIS")).trimmed();
        FiscalWarehouseMirror mirror(connection_);
        if (!MagazFiscal(mirror, fiscalCreate, 5, filled.mirrorDescription,
                         optionalText(*added, QStringLiteral("TIPO_CAUS")),
                         optionalText(*added, QStringLiteral("CLFR_CAUS")), -1, reference, *added, rows_.get()))
            throw FulfilmentEngineFailed{step_};
    }
    const QVariant key = added->value(QStringLiteral("NUMERO_DOC"));
    // the target header locked from here to the commit
    target_ = std::make_shared<db::Recordset>();
    target_->Open(QStringLiteral("SELECT * FROM ") + tables_.head + QStringLiteral(" WHERE NUMERO_DOC = ?"),
                  *connection_, db::adOpenKeyset, db::adLockPessimistic, {key});
    if (target_->Eof())
        throw db::DbException(db::adErrGeneralFailure, QStringLiteral("the new document header was not saved"));
}

db::RecordsetPtr JobFulfilmentRun::addRow(bool quoteJobRoad)
{
    db::Recordset &job = *job_;
    rows_->AddNew();
    (*rows_)[QStringLiteral("NUMERO_DOC")].setValue(target_->value(QStringLiteral("NUMERO_DOC")));
    if (quoteJobRoad)
        fulfilmentSetIfPresent(*rows_, QStringLiteral("TIPO"), QStringLiteral("V"));
    fulfilmentSetIfPresent(*rows_, QStringLiteral("UNITA_MIS1"), QString());
    fulfilmentSetIfPresent(*rows_, QStringLiteral("VALUTA"), 1);
    fulfilmentSetIfPresent(*rows_, QStringLiteral("CODICE_IVA"), optionalField(job, QStringLiteral("PERC_IVA")));
    fulfilmentSetIfPresent(*rows_, QStringLiteral("ALIQCOD"), optionalField(job, QStringLiteral("ALIQCOD")));
    fulfilmentSetIfPresent(*rows_, QStringLiteral("PERC_IND"), optionalField(job, QStringLiteral("PERC_IND")));
    return rows_;
}

void JobFulfilmentRun::addNotesRows()
{
    const FT target = request_.header.target;
    if (!request_.transferNotes || target == FT::TillReceipt)
        return;
    const bool quoteJob = target == FT::CustomerJob || target == FT::CustomerJobNoRows;
    db::Recordset &job = *job_;
    QStringList lines = request_.noteLines;
    lines << QString(); // the splitter's last, empty line
    int written = 0;
    for (QString line : lines) {
        if (line.isEmpty()) {
            if (carryRows_ || written > 0)
                break;
            line = DizionMsg(880);
        }
        line.replace(u'\'', u'`');
        addRow(quoteJob);
        db::Recordset &row = *rows_;
        row[QStringLiteral("DESCRIZION")].setValue(line.left(50));
        if (!carryRows_ && written == 0) {
            // the whole job at quantity 1 and its price; the totals come from the rows
            const double price =
                optionalNumber(job, QStringLiteral("PREVCONS")) == 0
                    ? optionalNumber(job, QStringLiteral("PREVENTIVO"))
                    : optionalNumber(job, QStringLiteral("TOTXXX")) + optionalNumber(job, QStringLiteral("TOTLXXX"));
            const QVariant rate = optionalField(job, QStringLiteral("CAMBIO"));
            const double value =
                ArrotDec(price * (rate.isNull() || rate.toDouble() == 0 ? 1.0 : rate.toDouble()), GOptions().NumDecPrz);
            const double vat = optionalNumber(job, QStringLiteral("PERC_IVA"));
            fulfilmentSetIfPresent(row, QStringLiteral("QUANTITA"), 1);
            fulfilmentSetIfPresent(row, QStringLiteral("PREZZ_ACQU"), value);
            fulfilmentSetIfPresent(row, QStringLiteral("PREZZ_VEND"), value);
            fulfilmentSetIfPresent(row, QStringLiteral("PREZZ_SCONT"), value);
            fulfilmentSetIfPresent(row, QStringLiteral("PREZZ_IVATO"), value + vat * value / 100);
        }
        row.Update();
        ++written;
    }
    if (carryRows_ && written > 0) {
        rows_->AddNew();
        (*rows_)[QStringLiteral("NUMERO_DOC")].setValue(target_->value(QStringLiteral("NUMERO_DOC")));
        if (quoteJob)
            fulfilmentSetIfPresent(*rows_, QStringLiteral("TIPO"), QStringLiteral("V"));
        fulfilmentSetIfPresent(*rows_, QStringLiteral("DESCRIZION"), QString());
        fulfilmentSetIfPresent(*rows_, QStringLiteral("UNITA_MIS1"), QString());
        rows_->Update();
    }
}

// The engine's call on the job's rows (requeried) into `targetHead`.
FulfilmentCall JobFulfilmentRun::engineCall(const db::RecordsetPtr &targetHead)
{
    FulfilmentCall call;
    call.mode = tables_.mode;
    call.sourceTag = request_.sourceTag;
    call.sourceCaption = request_.sourceCaption;
    call.sourceHead = job_;
    jobRows_->Requery();
    call.sourceRows = jobRows_;
    call.connection = connection_;
    call.targetHead = targetHead;
    call.targetRows = std::make_shared<db::Recordset>();
    call.targetRowsTable = tables_.rows;
    const double produced = optionalNumber(*job_, QStringLiteral("QTAPROD"));
    call.coefficient = produced > 1 ? produced : 1.0;
    call.targetCode = tables_.kindCode;
    call.noteRows = request_.fulfilNotes ? 1 : 0;
    call.excludeRows = 0;
    call.logFile = request_.logFile ? 1 : 0;
    call.notices = &notices_;
    return call;
}

// Before the document is written (or appended to): when the engine would copy no row of the
// job with a code or a quantity, the run writes nothing. Rows that lack only their quantity to
// fulfil get it (the engine's own bookkeeping, in a run of its own); otherwise the user is told
// that nothing is left to fulfil. A run without the job's rows writes its one priced row.
void JobFulfilmentRun::surveyRows(const db::RecordsetPtr &targetHead)
{
    if (tables_.mode == 0)
        return;
    FulfilmentCall call = engineCall(targetHead);
    const FulfilmentSurvey survey = surveyFulfilment(call);
    if (!survey.known || survey.copied > 0)
        return;
    if (survey.awaiting > 0)
        throw FulfilmentAwaitsQuantities{fulfilmentRowCopy(*targetHead)};
    ui::MsgBox(DizionMsg(11201), ui::vbInformation, zavroTitle);
    throw FulfilmentRefused{};
}

// The quantities to fulfil of the rows that lacked them, in a transaction of their own on the
// job, locked again.
void JobFulfilmentRun::setAwaitedQuantities(const db::RecordsetPtr &targetHead)
{
    connection_->BeginEngineTrans();
    step_ = jobFulfilmentStep::lock;
    lockJob();
    FulfilmentCall call = engineCall(targetHead);
    setQuantitiesToFulfil(call);
    connection_->CommitTrans();
}

void JobFulfilmentRun::runEngine()
{
    const FT target = request_.header.target;
    FulfilmentCall call = engineCall(target_);
    // the picker's article, lot, reservation and component sources, on the run's connection
    const QString articoli = QStringLiteral("ARTICOLI");
    FulfilmentPicker &picker = call.picker;
    picker.articles = connection_->OpenRecordset(QStringLiteral("SELECT TOP(0) * FROM ") +
                                                 fulfilmentTableOf(articoli, QStringLiteral("tbArt")));
    picker.lots = connection_->OpenRecordset(QStringLiteral("SELECT TOP(1) NUMERO FROM ") +
                                             fulfilmentTableOf(articoli, QStringLiteral("tbSituaz")));
    picker.reservations = connection_->OpenRecordset(QStringLiteral("SELECT TOP(1) NUMERO FROM ") +
                                                     fulfilmentTableOf(articoli, QStringLiteral("tbSituaz0")));
    picker.components = connection_->OpenRecordset(QStringLiteral("SELECT TOP(0) * FROM ") +
                                                   fulfilmentTableOf(articoli, QStringLiteral("tbDistt")));
    // the customer's last sale prices are recorded for the documents that keep them
    if (!quote_ && target != FT::SaleMovement && target != FT::Proforma && target != FT::TillReceipt &&
        optionalNumber(*target_, QStringLiteral("ULTVEND")) != 0)
        picker.lastSaleCustomer = optionalText(*target_, QStringLiteral("CODICE_CF")).trimmed();
    FulfilmentStockSteps steps;
    const FulfilmentOutcome outcome = ::MovInvv(call, steps);
    if (!outcome.ok)
        throw FulfilmentEngineFailed{step_ + QStringLiteral(" ") + outcome.failedStep};
    rows_ = call.targetRows;
}

void JobFulfilmentRun::addBodyNotes()
{
    const bool quoteJob = request_.header.target == FT::CustomerJob;
    for (const auto &[label, field] : request_.bodyNotes) {
        const QVariant value = optionalField(*job_, field);
        if (value.isNull())
            continue;
        auto lines = std::make_shared<db::Recordset>();
        lines->Open(QStringLiteral("SELECT TOP(0) * FROM ") + tables_.rows, *connection_, db::adOpenKeyset,
                    db::adLockOptimistic);
        rows_ = lines;
        addRow(quoteJob);
        fulfilmentSetIfPresent(*rows_, QStringLiteral("DESCRIZION"),
                               (label + QStringLiteral(" ") + value.toString()).left(50));
        fulfilmentSetIfPresent(*rows_, QStringLiteral("QUANTITA"), 1);
        rows_->Update();
    }
}

// The production line of the job a quote becomes: its totals and, from the quote's own
// production line, the pieces and the production price. A job has one such line: a job
// appended to keeps its own.
void JobFulfilmentRun::addProductionLine()
{
    if (appending_)
        return;
    db::Recordset &quote = *job_;
    const QString notes = fulfilmentTableOf(QStringLiteral("COMMESSE"), QStringLiteral("tbListaNote") + yy_);
    const db::RecordsetPtr product =
        connection_->OpenRecordset(QStringLiteral("SELECT PEZZI, PREZZ_PROD FROM ") + notes +
                                       QStringLiteral(" WHERE NUMERO_DOC = ? AND TIPO = 'P'"),
                                   {quote.value(QStringLiteral("NUMERO_DOC"))});
    auto line = std::make_shared<db::Recordset>();
    line->Open(QStringLiteral("SELECT TOP(0) * FROM ") + notes, *connection_, db::adOpenKeyset, db::adLockOptimistic);
    line->AddNew();
    db::Recordset &row = *line;
    row[QStringLiteral("NUMERO_DOC")].setValue(target_->value(QStringLiteral("NUMERO_DOC")));
    row[QStringLiteral("TOTXXX")].setValue(optionalField(quote, QStringLiteral("TOTXXX")));
    row[QStringLiteral("TOTLXXX")].setValue(optionalField(quote, QStringLiteral("TOTLXXX")));
    double sundry = 0;
    for (const char *field : {"IMBALLO", "SPEDIZ", "VARIE", "INCASSO", "BOLLI"})
        sundry += optionalNumber(quote, QLatin1String(field));
    row[QStringLiteral("TOTSXXX")].setValue(sundry);
    if (!product->Eof()) {
        row[QStringLiteral("PEZZI")].setValue(product->value(QStringLiteral("PEZZI")));
        row[QStringLiteral("PREZZ_PROD")].setValue(product->value(QStringLiteral("PREZZ_PROD")));
    }
    row.Update();
}

// The quote's attachment rows, copied to the job it becomes: every field but the row's own
// number, then the job's number and the job's kind ("C" and the quote kind's year). The files
// are not copied: the new rows name the same files.
void JobFulfilmentRun::copyAttachments()
{
    const QString docc = fulfilmentTableOf(QStringLiteral("COMMESSE"), QStringLiteral("tbDocc"));
    const QString kind = request_.attachmentKind.trimmed();
    const db::RecordsetPtr rows = connection_->OpenRecordset(
        QStringLiteral("SELECT * FROM ") + docc + QStringLiteral(" WHERE TIPOSQL = ? AND NUMERO_DOC = ? ORDER BY SQZ"),
        {kind, job_->value(QStringLiteral("NUMERO_DOC"))});
    auto copies = std::make_shared<db::Recordset>();
    copies->Open(QStringLiteral("SELECT TOP(0) * FROM ") + docc, *connection_, db::adOpenKeyset, db::adLockOptimistic);
    for (; !rows->Eof(); rows->MoveNext()) {
        copies->AddNew();
        short mode = 10; // into the new row, written below with its job
        if (CopiaRecord(mode, copies, rows, QStringLiteral("SQZ"), 0) != 0) {
            copies->CancelUpdate();
            break; // a failed copy ends the copying
        }
        (*copies)[QStringLiteral("NUMERO_DOC")].setValue(target_->value(QStringLiteral("NUMERO_DOC")));
        (*copies)[QStringLiteral("TIPOSQL")].setValue(QStringLiteral("C") +
                                                      optionalText(*rows, QStringLiteral("TIPOSQL")).trimmed().mid(1));
        copies->Update();
    }
}

// The totals of a document appended to, from all its rows, the old ones and the new.
void JobFulfilmentRun::appendedTotals()
{
    auto rows = std::make_shared<db::Recordset>();
    rows->Open(QStringLiteral("SELECT * FROM ") + tables_.rows + QStringLiteral(" WHERE NUMERO_DOC = ? ORDER BY SQZ"),
               *connection_, db::adOpenKeyset, db::adLockOptimistic, {target_->value(QStringLiteral("NUMERO_DOC"))});
    db::Recordset &head = *target_;
    const auto field = [&](const char *name) { return optionalField(head, QLatin1String(name)); };
    double first = 0, second = -1, third = 0;
    if (!CalcTotMov1(target_, rows, first, second, third, field("BOLLI"), field("INCASSO"), field("VARIE"),
                     field("SPEDIZ"), field("IMBALLO"), tables_.kindCode, QString()))
        throw FulfilmentEngineFailed{step_}; // the totals have told the user
    if (head.EditMode() != db::adEditNone)
        head.Update();
}

void JobFulfilmentRun::postJournal()
{
    db::Recordset &head = *target_;
    const FulfilmentPostingFigures figures = fulfilmentPostingFigures(request_.header.target);
    short causal = figures.causal;
    const qint32 number = head.value(QStringLiteral("NUMERO")).toInt();
    const QString date = head.value(QStringLiteral("DATA")).toString().trimmed();
    const qint32 party = head.value(QStringLiteral("CODICE_CF")).toInt();
    const qint32 payment = head.value(QStringLiteral("CODICE_PAG")).toInt();
    const QString name = head.value(QStringLiteral("NOMIN_CF")).toString();
    const auto failed = [&] { throw FulfilmentEngineFailed{step_}; };
    if (!appending_) {
        GestPNotaOptions posting;
        posting.journal = connection_;
        posting.notices = &notices_;
        posting.afterRows = hooks_.afterRows;
        double total = head.value(QStringLiteral("TOTXXX")).toDouble();
        if (GestPNota(0, number, date, date, causal, party, payment, total, 0, QString(), QString(), false, target_,
                      yy_, posting) != 0)
            failed();
        causal = figures.causal;
    }
    if (figures.kind != QLatin1String("34") && !GOptions().NoScPgCl) {
        QString kind = figures.kind;
        qint32 n = number, p = party, term = payment, second = 0;
        QString d = date, nm = name, type;
        double vat = head.value(QStringLiteral("TOTIVA")).toDouble();
        double amount = head.value(QStringLiteral("TOTXXX")).toDouble() + vat;
        QVariant totInd = head.value(QStringLiteral("TOTIND"));
        // a withholding customer's document leaves its VAT out of TOTIND, for the withholding
        // the schedule takes off; an accompanying invoice withholds nothing and is owed whole
        if (kind == QLatin1String("13") && optionalNumber(head, QStringLiteral("RITENUTA")) != 0 && !totInd.isNull())
            totInd = totInd.toDouble() + vat;
        db::RecordsetPtr dest = target_, source = target_;
        double numCaus = 0;
        QVariant protocol = 0;
        short noQuestions = -1, unpaid = 0, purchase = 0;
        CalcPgOptions options;
        options.scheduleConnection = connection_;
        options.scheduleCatalogue =
            catalogueOfFile(fulfilmentCatalogueFile(QStringLiteral("ANNI"))) + QStringLiteral(".dbo.");
        options.beforeInstalment = hooks_.beforeInstalment;
        options.missingTermAsked = request_.missingTermAsked;
        if (CalcPg(kind, n, d, p, nm, term, second, type, amount, vat, totInd, dest, source, numCaus, protocol,
                   noQuestions, unpaid, purchase, options) != 0)
            failed();
    }
    if (head.EditMode() != db::adEditNone)
        head.Update();
    // the rows read back as the completion reads them
    QString columns = QStringLiteral("SELECT NUMERO_DOC, NUMERO, PREZZ_VEND, ESCL, ALIQCOD, PCPART, CODICE_IVA,");
    if (causal != 9 && optionalText(head, QStringLiteral("TIPO_CAUS")).trimmed() != QLatin1String("C") &&
        optionalText(head, QStringLiteral("CLFR_CAUS")).trimmed() != QLatin1String("F"))
        columns += QStringLiteral(" PREZZ_CONAI,");
    auto rows = std::make_shared<db::Recordset>();
    rows->Open(columns + QStringLiteral(" PERC_IND, NOMENCL, COLLPES, DESCRIZION, UNITA_MIS1 FROM ") + tables_.rows +
                   QStringLiteral(" WHERE NUMERO_DOC = ?"),
               *connection_, db::adOpenStatic, db::adLockReadOnly, {head.value(QStringLiteral("NUMERO_DOC"))});
    GestPNota1Options completion;
    completion.journal = connection_;
    completion.notices = &notices_;
    completion.engines = hooks_.engines;
    double total = head.value(QStringLiteral("TOTXXX")).toDouble();
    double vat = head.value(QStringLiteral("TOTIVA")).toDouble();
    causal = figures.causal;
    if (GestPNota1(number, date, causal, party, name, payment, total, vat, target_, rows, 0, yy_, completion) != 0)
        failed();
    if (head.EditMode() != db::adEditNone)
        head.Update();
}

JobFulfilmentResult JobFulfilmentRun::run()
{
    using namespace jobFulfilmentStep;
    yy_ = request_.targetYear.isEmpty() ? GSession().AnnoTab : request_.targetYear;
    std::function<void()> tell;
    bool refused = false;
    db::RecordsetPtr awaitedHead;
    try {
        const JobFulfilmentTables t =
            jobFulfilmentTables(request_.header.target, yy_, request_.booklet, request_.carryRows);
        tables_ = t;
        tables_.head = fulfilmentTableOf(t.catalogue, t.head);
        tables_.rows = fulfilmentTableOf(t.catalogue, t.rows);
        connection_ = std::make_shared<db::Connection>();
        connection_->Open(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("CONTABPN.mdf")));
        connection_->CommandTimeout = GInstallation().TimeoutCmd;
        connection_->BeginEngineTrans();

        step_ = lock;
        lockJob();
        reached(step_);

        step_ = open;
        openTarget();
        chooseDocument();
        reached(step_);

        step_ = create;
        if (!appending_)
            createHeader();
        else
            surveyRows(target_);
        reached(step_);

        step_ = other;
        if (!appending_) {
            appendFulfilmentNote(*job_, *target_, request_.header.target);
        }
        addNotesRows();
        reached(step_);

        step_ = store;
        runEngine();
        if (request_.header.target == FT::CustomerJob || request_.header.target == FT::CustomerJobNoRows)
            addProductionLine();
        addBodyNotes();
        if (request_.header.target == FT::CustomerJob && request_.copyAttachments)
            copyAttachments();
        if (appending_)
            appendedTotals();
        if (job_->EditMode() != db::adEditNone)
            job_->Update();
        if (target_->EditMode() != db::adEditNone)
            target_->Update();
        reached(step_);

        step_ = accounting;
        if (GOptions().PNota && tables_.posted)
            postJournal();
        reached(step_);

        number_ = target_->value(QStringLiteral("NUMERO")).toInt();
        connection_->CommitTrans();
        out_.done = true;
        out_.appended = appending_;
        out_.number = number_;
    } catch (const FulfilmentRefused &) {
        refused = true;
    } catch (const FulfilmentAwaitsQuantities &awaits) {
        refused = true;
        awaitedHead = awaits.targetHead;
    } catch (const FulfilmentNumberTaken &) {
        refused = true;
        retry_ = true;
    } catch (const FulfilmentEngineFailed &failed) {
        step_ = failed.step;
        tell = notices_.takeFailure();
    } catch (const db::DbException &e) {
        if (connection_ && e.error().nativeError == db::nativeLockConflict) {
            tell = lockConflictTold(*connection_);
        } else {
            const PendingError error = PendingError::from(e);
            const QString section = QStringLiteral("Sect. ") + step_;
            tell = [error, section] { MsgErrore(error, section); };
        }
    } catch (const std::exception &e) {
        const PendingError error = PendingError::from(e);
        const QString section = QStringLiteral("Sect. ") + step_;
        tell = [error, section] { MsgErrore(error, section); };
    }
    if (out_.done) {
        notices_.showKept();
        return out_;
    }
    notices_.discardKept();
    try {
        if (connection_ && connection_->inTransaction())
            connection_->RollbackTrans();
    } catch (const std::exception &) {
        // the transaction went with the connection
    }
    if (awaitedHead) {
        try {
            setAwaitedQuantities(awaitedHead);
            ui::setMousePointerDefault();
            ui::MsgBox(DizionMsg(11200), ui::vbInformation, zavroTitle);
            return out_;
        } catch (const FulfilmentRefused &) {
            // the job found again under its lock was not the one asked for: the user was told
            refused = true;
        } catch (const db::DbException &e) {
            refused = false;
            if (e.error().nativeError == db::nativeLockConflict) {
                tell = lockConflictTold(*connection_);
            } else {
                const PendingError error = PendingError::from(e);
                const QString section = QStringLiteral("Sect. ") + step_;
                tell = [error, section] { MsgErrore(error, section); };
            }
        }
        try {
            if (connection_->inTransaction())
                connection_->RollbackTrans();
        } catch (const std::exception &) {
            // the transaction went with the connection
        }
    }
    ui::setMousePointerDefault();
    if (!refused) {
        out_.failedStep = step_;
        if (tell)
            tell();
        ui::MsgBox(DizionMsg(11020) + crlf + step_, ui::vbExclamation, zavroTitle);
    }
    return out_;
}

} // namespace

JobRowsSeen jobRowsSeen(db::Recordset &rows)
{
    JobRowsSeen seen;
    if (rows.State() != db::adStateOpen)
        return seen;
    // a clone: the caller's recordset (a window's grid) stays where it is
    const db::RecordsetPtr read = rows.Clone();
    // the figures as the fulfilment compares them: a float column's noise is no change
    const auto figure = [&](const char *field) { return ArrotDec(optionalNumber(*read, QLatin1String(field)), 6); };
    for (; !read->Eof(); read->MoveNext()) {
        JobRowSeen row;
        row.key = read->value(QStringLiteral("SQZ")).toLongLong();
        row.quantity = figure("QUANTITA");
        row.toFulfil = figure("QUANTITA1");
        row.delivered = figure("QUANTITA2");
        row.fulfilled = figure("RUN") != 0;
        row.excluded = figure("ESCL") != 0;
        seen << row;
    }
    std::sort(seen.begin(), seen.end(), [](const JobRowSeen &a, const JobRowSeen &b) { return a.key < b.key; });
    return seen;
}

JobRowsSeen storedJobRows(bool quote, const QVariant &job)
{
    db::Connection connection;
    connection.Open(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("COMMESSE.mdf")));
    const db::RecordsetPtr rows =
        connection.OpenRecordset(QStringLiteral("SELECT SQZ, QUANTITA, QUANTITA1, QUANTITA2, RUN, ESCL FROM ") +
                                     (quote ? QStringLiteral("tbPrvv") : QStringLiteral("tbComm")) +
                                     GSession().AnnoTab + QStringLiteral(" WHERE NUMERO_DOC = ?"),
                                 {job});
    JobRowsSeen stored = jobRowsSeen(*rows);
    rows->Close();
    connection.Close();
    return stored;
}

JobRowsSeen withRowsNotShown(JobRowsSeen seen, const JobRowsSeen &stored)
{
    for (const JobRowSeen &row : stored)
        if (std::none_of(seen.begin(), seen.end(), [&](const JobRowSeen &s) { return s.key == row.key; }))
            seen << row;
    std::sort(seen.begin(), seen.end(), [](const JobRowSeen &a, const JobRowSeen &b) { return a.key < b.key; });
    return seen;
}

bool jobClosedToFulfilment(db::Recordset &job)
{
    if (numberOf(job, QStringLiteral("RUNDOC")) != 0)
        return true;
    const QString state = trimmedOf(job, QStringLiteral("EVASO"));
    if (state.isEmpty())
        return false;
    for (int key : {2, 3}) {
        QString text, key2;
        int key1 = key;
        if (state == ElabLingArt(10, text, key2, key1))
            return true;
    }
    return false;
}

bool jobPaymentTermMissing(db::Recordset &job)
{
    return !paymentTermExists(qint32(numberOf(job, QStringLiteral("CODICE_PAG"))));
}

JobFulfilmentTables jobFulfilmentTables(FulfilmentTarget target, const QString &yy, const QString &booklet,
                                        bool carryRows)
{
    JobFulfilmentTables t;
    const auto invoice = [&](const char *kind, const char *code, int mode) {
        t.catalogue = QStringLiteral("FATTURE");
        t.head = QStringLiteral("tbMov") + QLatin1String(kind) + yy;
        t.rows = QStringLiteral("tbMovv") + QLatin1String(kind) + yy;
        t.kindCode = QLatin1String(code);
        t.mode = mode;
    };
    switch (target) {
    case FT::Ddt:
        t.catalogue = QStringLiteral("BOLLE");
        t.head = QStringLiteral("tbMov") + booklet + yy;
        t.rows = QStringLiteral("tbMovv") + booklet + yy;
        t.kindCode = QStringLiteral("12");
        break;
    case FT::SaleInvoice:
        invoice("FV", "10", 5);
        t.posted = true;
        break;
    case FT::SaleMovement:
        t.catalogue = QStringLiteral("MOVIMENT");
        t.head = QStringLiteral("tbMov") + yy;
        t.rows = QStringLiteral("tbMovv") + yy;
        t.kindCode = QStringLiteral("2");
        break;
    case FT::AccompanyingInvoice:
        invoice("AC", "13", 5);
        t.posted = true;
        break;
    case FT::InvoiceReceipt:
        invoice("RF", "33", 5);
        t.posted = true;
        break;
    case FT::Proforma:
        t.catalogue = QStringLiteral("DOCTRANSF");
        t.head = QStringLiteral("tbMov");
        t.rows = QStringLiteral("tbMovv");
        t.kindCode = QStringLiteral("37");
        t.mode = 103;
        break;
    case FT::TillReceipt:
        invoice("SC", "60", 9);
        break;
    case FT::FiscalReceipt:
        invoice("RI", "16", 5);
        t.posted = true;
        break;
    case FT::CustomerJob:
    case FT::CustomerJobNoRows:
        t.catalogue = QStringLiteral("COMMESSE");
        t.head = QStringLiteral("tbCom") + yy;
        t.rows = QStringLiteral("tbComm") + yy;
        t.kindCode = QStringLiteral("3000");
        t.mode = target == FT::CustomerJob ? 5 : 0;
        return t;
    case FT::CustomerOrder:
    case FT::CustomerOrderNoRows:
        t.catalogue = QStringLiteral("MOVIMENT");
        t.head = QStringLiteral("tbMovOC");
        t.rows = QStringLiteral("tbMovvOC");
        t.kindCode = QStringLiteral("6");
        t.mode = target == FT::CustomerOrder ? 5 : 0;
        return t;
    }
    // the job road: without its rows the engine only marks the job; the proforma keeps its mode
    if (!carryRows && target != FT::Proforma)
        t.mode = 0;
    t.causal = fulfilmentPostingFigures(target).causal;
    return t;
}

JobFulfilmentResult runJobFulfilment(const JobFulfilmentRequest &request, const JobFulfilmentHooks &hooks)
{
    // a number taken by another workstation between the read and the write: once more, with
    // the next number
    {
        JobFulfilmentRun first(request, hooks, false);
        JobFulfilmentResult result = first.run();
        if (!first.retry())
            return result;
    }
    JobFulfilmentRun second(request, hooks, true);
    return second.run();
}
