/*
 * Carries a source document's rows into stock and into a target document, and books on the source
 * what is still open. run() goes through setUp, createMovementHead, rows and closing; stock
 * posting and target rows are left to the FulfilmentSteps object. survey() uses the same setUp and
 * readRow to count what a run would do. The rows add up open amounts and set flags such as
 * partial_ and split_, from which closing chooses the totals and marks. The transaction is the
 * caller's: failures end in the outcome and in notices, not in an exception.
 */
#include "documents/engine/fulfilment/FulfilmentRun.h"

#include "core/ErrorBox.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/PostingTransaction.h"
#include "core/ProcessLog.h"
#include "core/ProgramTexts.h"
#include "core/Rounding.h"
#include "documents/engine/DocumentFieldCopies.h"
#include "documents/engine/DocumentTotals.h"
#include "documents/engine/FiscalWarehouse.h"
#include "documents/engine/VatAmounts.h"
#include "documents/engine/fulfilment/FulfilmentLog.h"
#include "documents/engine/fulfilment/FulfilmentRunCode.h"
#include "documents/engine/fulfilment/SourceRowWrites.h"
#include "platform/db/DbError.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Format.h"
#include "platform/vb/Numbers.h"

#include <QRegularExpression>

namespace
{

// The run stops without an error of the data layer: a guard, a missing causal, the user's No.
struct FulfilmentStopped {
};
// The run refuses its input: the warning it gives, told once the caller has rolled back.
struct FulfilmentRefused {
    QString text;
};

// A field the recordset does not have is passed over silently, which lets heads of different
// tables go through the same code.
void runSet(db::Recordset &rs, const QString &name, const QVariant &value)
{
    if (rs.fields().indexOf(name) >= 0)
        rs[name].setValue(value);
}
// Row prices and amounts use the company's price decimals; the document totals further down use
// the currency's decimals instead.
double runRound(double value)
{
    return ArrotDec(value, GOptions().NumDecPrz);
}

// The modes that add a movement head of their own to the movement window.
bool createsHead(int mode)
{
    return mode == 1 || mode == 6 || mode == 7;
}

// The run codes whose source rows are checked and marked: every job and quote of this system.
bool marksRows(int code)
{
    for (int c : {0, -2, -4, -44, -45, -46, -5, -55, 9, 25})
        if (code == c)
            return true;
    return false;
}

} // namespace

FulfilmentRun::FulfilmentRun(FulfilmentCall &call, FulfilmentSteps &steps) : call_(call), steps_(steps) {}
FulfilmentRun::~FulfilmentRun() = default;

void FulfilmentRun::log(const QString &line)
{
    if (call_.logFile == 1 && !surveying_)
        LogFile_Write(call_.logFile, line);
}

// The step is remembered even when it is not logged, because a failed run names its last step in
// the outcome and in the error box.
void FulfilmentRun::setStep(const QString &step, bool logged)
{
    step_ = step;
    if (logged)
        log(step);
}

// Only the first pass writes the lot table, so a row split over several passes lists its lots
// once.
void FulfilmentRun::logLots(db::Recordset &lots, const FulfilmentPass &pass)
{
    if (call_.logFile == 1 && pass.firstPass)
        LogFile_Proc1(lots, call_.logFile);
}

// Each call gets a fresh FulfilmentRun, so no flag or total of an earlier run carries over.
FulfilmentOutcome MovInvv(FulfilmentCall &call, FulfilmentSteps &steps)
{
    FulfilmentRun run(call, steps);
    return run.run();
}

namespace
{
// The steps of a survey: it posts and writes nothing.
class SurveySteps : public FulfilmentSteps
{
public:
    // survey() calls neither of these; they are there because a run cannot be built without a
    // steps object.
    void postStock(FulfilmentRun &, FulfilmentPass &) override {}
    void writeTargetRow(FulfilmentRun &, const FulfilmentPass &) override {}
};
} // namespace

FulfilmentSurvey surveyFulfilment(FulfilmentCall &call)
{
    SurveySteps steps;
    FulfilmentRun run(call, steps);
    return run.survey(false);
}

// Beyond counting, this books the rows that wait for a quantity. A row with QUANTITA 10, nothing
// to fulfil and QUANTITA2 4 gets 10 in its fulfil field, so the next run takes the 10.
FulfilmentSurvey setQuantitiesToFulfil(FulfilmentCall &call)
{
    SurveySteps steps;
    FulfilmentRun run(call, steps);
    return run.survey(true);
}

// Counts how the source rows would be treated, and with `settle` also books the waiting ones.
// `known` stays false on the early returns, which tells the caller that the zero counts mean
// nothing.
FulfilmentSurvey FulfilmentRun::survey(bool settle)
{
    FulfilmentSurvey out;
    // Set before setUp, because it keeps the log, the guard's message box and the reading of the
    // causal out of a survey.
    surveying_ = true;
    if (createsHead(call_.mode) || !call_.sourceHead || !call_.sourceRows)
        return out;
    try {
        setUp({});
    } catch (const FulfilmentStopped &) {
        return out;
    } catch (const FulfilmentRefused &) {
        return out;
    }
    if (orderSchedule_)
        return out;
    out.known = true;
    db::Recordset &rows = *call_.sourceRows;
    // sourceField looks a value up by the position found here, so this has to come before the
    // first row is read, and after setUp, which chooses the fulfil field.
    findSourceColumns();
    // Rows can be written as a set only when their table and the key SQZ are known; otherwise
    // bookkeeping saves each row through the recordset.
    if (const QString table = SourceRowWrites::tableOf(rows.Source());
        settle && !table.isEmpty() && !rows.baseTable().isEmpty() && sourceHas(colSqz))
        writes_ = std::make_unique<SourceRowWrites>(connection(), table, QStringLiteral("SQZ"));
    const bool target = writesTarget();
    if (rows.RecordCount() > 0)
        rows.MoveFirst();
    for (; rows.RecordCount() > 0 && !rows.Eof(); rows.MoveNext()) {
        FulfilmentPass pass;
        if (readRow(pass)) {
            // A row marked NOFATT, or a mode that writes no target rows, leaves nothing to count
            // as copied.
            if (!target || sourceNumber(colNofatt) != 0)
                continue;
            // A row with neither code nor quantity is a note; the others count as copied articles
            // or texts.
            if (pass.code.trimmed().isEmpty() && sourceNumber(colQuantita) == 0)
                ++out.notes;
            else
                ++out.copied;
        } else if (awaitingQuantity_ && booksRow(pass)) {
            ++out.awaiting;
            if (settle) {
                // readRow left before it set the base values, so they are filled here just as
                // row() does for a skipped row.
                pass.baseQuantity = pass.quantity;
                pass.baseExcess = pass.excess;
                bookkeeping(pass);
            }
        }
    }
    // Booked rows may still be collected in writes_; without this they would not be stored.
    if (writes_)
        writes_->flush();
    if (rows.RecordCount() > 0)
        rows.MoveFirst();
    return out;
}

// Tells whether rows go into a target document. Modes 6 and 7 write into the new movement and need
// no target table. For the rest the requested mode is tested along with the working one: 4 and 41
// count only when the run code has turned them into mode 2.
bool FulfilmentRun::writesTarget() const
{
    return mode_ == 6 || mode_ == 7 ||
           (!call_.targetRowsTable.isEmpty() && call_.mode != 0 && call_.mode != 1 &&
            !((call_.mode == 4 || call_.mode == 41) && mode_ != 2));
}

// Runs the whole fulfilment. `ok` is set only after closing has ended; each failure leaves the
// name of the step it happened in. The clean-up after the handlers runs for success and failure
// alike.
FulfilmentOutcome FulfilmentRun::run()
{
    FulfilmentOutcome outcome;
    setStep(QStringLiteral("Starting Process ..."));
    if (call_.logFile == 1) {
        QString status = step_;
        LogFile_Open(short(call_.mode), call_.sourceCaption, status, call_.logFile);
    }
    // The order schedule shows no progress. prepare() finds out whether this is one, and the
    // lambda reads the flag at each call, so it sees the value set later.
    const auto progress = [&](int value) {
        if (call_.progress && !orderSchedule_)
            call_.progress(value);
    };
    call_.picker.tag = QStringLiteral("0");
    try {
        setUp(progress);
        setStep(QStringLiteral("Creating Movement Head ..."), true);
        log(QString());
        if (createsHead(mode_))
            createMovementHead();
        rows();
        closing();
        outcome.ok = true;
        setStep(QStringLiteral("End Process"));
    } catch (const FulfilmentStopped &) {
        // A stop carries no text of its own, so only the step is passed on.
        outcome.failedStep = step_;
    } catch (const FulfilmentRefused &refused) {
        outcome.failedStep = step_;
        // The text is copied into the lambda because, with notices, the box is shown after this
        // handler has ended and the exception is gone.
        const auto tell = [text = refused.text] { ui::MsgBox(text, ui::vbExclamation, zavroTitle); };
        if (call_.notices)
            call_.notices->setFailure(tell);
        else
            tell();

    } catch (const std::exception &e) {
        outcome.failedStep = step_;
        std::function<void()> tell;
        const auto *dbError = dynamic_cast<const db::DbException *>(&e);
        if (dbError && dbError->error().nativeError == db::nativeLockConflict && call_.connection) {
            // a row another workstation holds: the lock box names the holder, in place of the
            // data layer's time-out text
            tell = lockConflictTold(*call_.connection);
        } else {
            // The error is copied into a PendingError for the same reason: the box may open later,
            // when `e` no longer exists.
            const PendingError error = PendingError::from(e);
            const QString section = QStringLiteral("Sect. MovInvv() - [") + step_ + u']';
            tell = [error, section] { MsgErrore(error, section); };
        }
        if (call_.notices)
            call_.notices->setFailure(tell);
        else
            tell();
    }
    call_.picker.tag.clear();
    if (call_.logFile == 1)
        LogFile_Close(-1, call_.logFile);
    progress(0);
    if (createsHead(call_.mode)) {
        // the movement window was the run's source for this call only
        call_.sourceHead.reset();
        call_.sourceRows.reset();
    }
    return outcome;
}

// The run's values from the call and the heads: mode, run code, the source head's values, the
// movement causal (read with its row, except when only surveying) and the fulfil field.
void FulfilmentRun::setUp(const std::function<void(int)> &progress)
{
    // Has to run before guard(): for modes 1, 6 and 7 it puts the movement window in place as the
    // source, and guard() reads the source head.
    prepare();
    if (progress)
        progress(30);
    if (!guard())
        throw FulfilmentStopped{};
    setStep(QStringLiteral("Variables definition ... (1)"), true);
    db::Recordset &head = *call_.sourceHead;
    FulfilmentHeads heads;
    heads.mode = call_.mode;
    heads.sourceCausal = long(optionalNumber(head, QStringLiteral("CODICE_CAUS")));
    heads.sourceType = optionalText(head, QStringLiteral("TIPO_CAUS"));
    heads.sourceParty = optionalText(head, QStringLiteral("CLFR_CAUS"));
    if (call_.targetHead) {
        db::Recordset &target = *call_.targetHead;
        heads.targetCausal = long(optionalNumber(target, QStringLiteral("CODICE_CAUS")));
        heads.targetType = optionalText(target, QStringLiteral("TIPO_CAUS"));
        heads.targetParty = optionalText(target, QStringLiteral("CLFR_CAUS"));
    }
    // The run code follows from the causals, types and parties of both heads. It decides later
    // which rows are checked, which selection field counts and what is marked, so it must be known
    // before the first row.
    const FulfilmentRunCode code = fulfilmentRunCode(heads);
    runCode_ = code.code;
    // Only modes 4 and 41 let the run code choose the working mode; the others keep what prepare()
    // settled.
    if (call_.mode == 4 || call_.mode == 41)
        mode_ = code.mode;
    sourceType_ = heads.sourceType.trimmed();
    // In these four modes the source's mark-up flag and party are not read and keep their initial
    // values.
    if (mode_ != 100 && mode_ != 101 && mode_ != 200 && mode_ != 201) {
        markUp_ = optionalNumber(head, QStringLiteral("RICARSCON")) != 0;
        head_.party = long(optionalNumber(head, QStringLiteral("CODICE_CF")));
        head_.partyName = optionalText(head, QStringLiteral("NOMIN_CF"));
    }
    prevCons_ = optionalNumber(head, QStringLiteral("PREVCONS")) != 0;
    workingDate_ = vb::Format(GSession().DataLavoro, QStringLiteral("0#-##-##"));
    head_.number = optionalText(head, QStringLiteral("NUMERO")).trimmed();
    head_.vatCode = long(optionalNumber(head, QStringLiteral("ALIQCOD")));
    head_.vatText = optionalText(head, QStringLiteral("ALIQIVA"));
    head_.vatRate = optionalNumber(head, QStringLiteral("PERC_IVA"));
    head_.nonDeductible = optionalNumber(head, QStringLiteral("PERC_IND"));
    setStep(QStringLiteral("Variables definition ... (2)"), true);
    priceListMark_ = optionalText(head, QStringLiteral("PREZZ_LIST")).trimmed().isEmpty() ? QStringLiteral("F")
                                                                                          : QStringLiteral("C");
    if (QList<int>{10, 25, 0, -2, -4, -5, -55}.contains(runCode_) && mode_ < 100 && GSession().ConfAnniOK) {
        head_.levySubject = optionalField(head, QStringLiteral("SOGGCONAI"));
        head_.levyExempt = optionalField(head, QStringLiteral("ESENCONAI"));
    }
    // These are provisional values. openCausal replaces type and party when it reads a causal's
    // row; a survey does not read it, so there the values set here also decide how readRow works
    // out the row cost.
    bool described = true;
    causal_ = fulfilmentMovementCausal(runCode_, heads.targetCausal, &described);
    if (!described) {
        movementType_ = QStringLiteral("P");
    } else {
        movementParty_ = heads.sourceParty.trimmed();
    }
    setStep(QStringLiteral("Opening DB(s) ..."), true);
    if (!surveying_)
        openCausal();
    // The mode decides which column holds the quantity to fulfil. findSourceColumns looks up its
    // position and bookkeeping writes to it by name, so it must be settled before the rows start.
    if (mode_ == 106 || mode_ == 107)
        fulfilField_ = QStringLiteral("QUANTITA3");
    else if (mode_ == 200 || mode_ == 201)
        fulfilField_ = QStringLiteral("QTA_SCAR");
}

// Turns the requested mode into the working mode_ and the flags that go with it. call_.mode keeps
// the requested number, and later code tests both: a call with mode 5 works as mode 2 but is still
// recognised as 5 in readRow.
void FulfilmentRun::prepare()
{
    mode_ = call_.mode;
    call_.picker.warehouseSuffix.clear();
    // First of all, because the tag and DEPOSITO read below must be those of the movement window.
    if (createsHead(mode_))
        takeMovementWindow();
    // Mode 3 is mode 2 with copyOnly_: the rows are written to the target, but the source rows are
    // neither checked for fulfilment nor booked.
    if (mode_ == 3) {
        mode_ = 2;
        copyOnly_ = true;
    }
    // Tested before mode 5 becomes 2; afterwards a job could no longer be told from an ordinary
    // mode 2 run.
    if (mode_ == 0 || mode_ == 5)
        jobFulfilment_ = true;
    if (mode_ == 5)
        mode_ = 2;
    const QString &tag = call_.sourceTag;
    orderSchedule_ = tag.startsWith(QLatin1String("Scadenzario Ordini"));
    orderFamily_ = tag == QLatin1String("Preventivi");
    for (const char *family : {"Ordini", "Rich.", "Pianificazione", "Emissione Ordini"})
        orderFamily_ = orderFamily_ || tag.startsWith(QLatin1String(family));
    if (tag == QLatin1String("Ordini Cliente") && call_.targetCode != QLatin1String("2")) {
        const QString yy = GSession().AnnoTab;
        for (const char *table : {"tbMovv", "tbMovvFV", "tbMovvAC"})
            customerOrderNotes_ = customerOrderNotes_ || call_.targetRowsTable == QLatin1String(table) + yy;
    }
    // the warehouse suffix names the stock tables: the position's number + 1, digits only
    const QVariant deposito = optionalField(*call_.sourceHead, QStringLiteral("DEPOSITO"));
    if (!deposito.isNull() && !deposito.toString().trimmed().isEmpty()) {
        static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
        const QString text = deposito.toString().trimmed();
        // The text becomes part of table names, so anything but digits is refused before a
        // statement is built.
        if (!digits.match(text).hasMatch())
            throw FulfilmentRefused{DizionMsg(9562) + u' ' + text};
        // Position 2 gives the suffix "3"; blank and 0 give none, which stands for the first
        // warehouse. A number too long for a long converts to 0 and so gives none either.
        if (const long position = text.toLong(); position > 0)
            warehouseSuffix_ = QString::number(position + 1);
    }
    call_.picker.warehouseSuffix = warehouseSuffix_;
}

// Refuses a source head without a causal type, and one whose type is not "P" and whose causal is
// 0, unless it comes from one of the two tags named here. Nothing has been written at this point.
bool FulfilmentRun::guard()
{
    db::Recordset &head = *call_.sourceHead;
    const QString type = optionalText(head, QStringLiteral("TIPO_CAUS")).trimmed();
    const bool noCausal = optionalNumber(head, QStringLiteral("CODICE_CAUS")) == 0;
    const bool refused = type.isEmpty() || (type != QLatin1String("P") && noCausal &&
                                            call_.sourceTag != QLatin1String("Documenti Sospesi") &&
                                            call_.sourceTag != QLatin1String("Fatture Proforma"));
    if (refused && !surveying_)
        ui::MsgBox(DizionMsg(60) + crlf + DizionMsg(254), ui::vbExclamation, zavroTitle);
    return !refused;
}

void FulfilmentRun::openCausal()
{
    // Outside 1 to 28 no row is looked up, and the type and party that setUp chose stay.
    if (causal_ < 1 || causal_ > 28)
        return;
    // the causals live in VARIE, reached by its name from the caller's connection
    const db::RecordsetPtr rs = connection().OpenRecordset(
        QStringLiteral("SELECT * FROM VARIE.dbo.tbCausaliMg WHERE CODICE_CAUS = ?"), {qlonglong(causal_)});
    // The user is told here, since the stop thrown next carries no message.
    if (rs->RecordCount() == 0) {
        ui::MsgBox(DizionMsg(254), ui::vbInformation, zavroTitle);
        throw FulfilmentStopped{};
    }
    rs->MoveFirst();
    causalDescription_ = optionalText(*rs, QStringLiteral("DESC_CAUS")).trimmed();
    movementType_ = optionalText(*rs, QStringLiteral("TIPOLOGIA")).trimmed();
    movementParty_ = optionalText(*rs, QStringLiteral("CLIENT_FORN")).trimmed();
    inventory_ = optionalNumber(*rs, QStringLiteral("INVENTARIO")) != 0;
}

void FulfilmentRun::takeMovementWindow()
{
    const FulfilmentMovementWindow &w = call_.movementWindow;
    // Modes 6 and 7 also need the name of the rows table, because createMovementHead opens the new
    // movement's rows from it; mode 1 does without.
    if (!w.heads || !w.rows || !w.heads->hasCurrentRecord() || (mode_ != 1 && w.rowsTable.isEmpty()))
        throw db::DbException(db::adErrObjectClosed, QStringLiteral("The movement window is not open"));
    // The call itself is changed, so the rest of the run needs no special case for these modes;
    // run() clears the two recordsets again at its end.
    call_.sourceHead = w.heads;
    call_.sourceRows = w.rows;
    call_.sourceTag = w.tag;
}

// Adds the movement head of modes 1, 6 and 7 to the movement window's heads, numbered after the
// last one, and in modes 6 and 7 its fiscal warehouse movement; the window's heads then stand
// on the source head again.
void FulfilmentRun::createMovementHead()
{
    // Source head and new head live in the same recordset, so the order matters: read the source
    // values, keep the bookmark, read the last head, add the new one and return.
    db::Recordset &heads = *call_.sourceHead;
    // the source head's values the new head takes
    QList<std::pair<QString, QVariant>> copied;
    for (const char *f : {"ALIQCOD", "ALIQIVA", "PERC_IVA", "PERC_IND"})
        copied << std::pair{QLatin1String(f), optionalField(heads, QLatin1String(f))};
    if (mode_ == 1) {
        for (const char *f : {"CODICE_CF", "NOMIN_CF", "RICARSCON"})
            copied << std::pair{QLatin1String(f), optionalField(heads, QLatin1String(f))};
        // The same condition as in setUp decides whether the two values are taken over; otherwise
        // the new head gets 0, not Null.
        const bool conai =
            GSession().ConfAnniOK && mode_ < 100 && QList<int>{10, 25, 0, -2, -4, -5, -55}.contains(runCode_);
        for (const char *f : {"SOGGCONAI", "ESENCONAI"})
            copied << std::pair{QLatin1String(f), conai ? optionalField(heads, QLatin1String(f)) : QVariant(0)};
        copied << std::pair{QStringLiteral("NOTE"), DizionMsg(1015) + u' ' + DizionMsg(952) +
                                                        optionalText(heads, QStringLiteral("NUMERO")).trimmed()};
        copied << std::pair{QStringLiteral("RUNDOC"), 1} << std::pair{QStringLiteral("CNT"), 1};
    }
    // Kept before the move to the last head, as it is the only way back to the source head.
    const QVariant back = heads.Bookmark();
    heads.MoveLast();
    // The new number comes from the record that is last in the recordset's order: after 41 comes
    // 42. The suffix of that head is taken over unchanged.
    newHeadNumber_ = long(optionalNumber(heads, QStringLiteral("NUMERO"))) + 1;
    newHeadSuffix_ = optionalText(heads, QStringLiteral("NUMEROBIS"));
    // These fields come from the last head, not from the source, so they must be read while the
    // recordset still stands on it.
    const QList<const char *> fromLast =
        mode_ == 1 ? QList<const char *>{"FATMLT"} : QList<const char *>{"TIPOBENI", "MEZZOTRASP", "AUTISTA"};
    for (const char *f : fromLast)
        copied << std::pair{QLatin1String(f), optionalField(heads, QLatin1String(f))};
    heads.AddNew();
    runSet(heads, QStringLiteral("NUMERO"), qlonglong(newHeadNumber_));
    runSet(heads, QStringLiteral("NUMEROBIS"), newHeadSuffix_);
    runSet(heads, QStringLiteral("DATA"), GSession().DataLavoro);
    runSet(heads, QStringLiteral("CODICE_CAUS"), qlonglong(causal_));
    runSet(heads, QStringLiteral("TIPO_CAUS"), movementType_);
    runSet(heads, QStringLiteral("CLFR_CAUS"), movementParty_);
    runSet(heads, QStringLiteral("DESC_CAUS"), causalDescription_);
    for (const auto &[field, value] : copied)
        runSet(heads, field, value);
    heads.Update();
    // Read once the head is saved; the rows opened below are found by this key.
    newHeadKey_ = heads.value(QStringLiteral("NUMERO_DOC"));
    if (mode_ == 6 || mode_ == 7) {
        QString reference = QStringLiteral(" 9-") + QString::number(newHeadNumber_) + newHeadSuffix_.trimmed();
        // The fiscal movement needs the new head as current record, so this comes before the
        // bookmark is restored. A failure stops the run.
        FiscalWarehouseMirror mirror(call_.connection);
        if (!MagazFiscal(mirror, fiscalCreate, 5, optionalField(heads, QStringLiteral("DESC_CAUS")),
                         optionalText(heads, QStringLiteral("TIPO_CAUS")),
                         optionalText(heads, QStringLiteral("CLFR_CAUS")), -1, reference, heads,
                         call_.sourceRows.get()))
            throw FulfilmentStopped{};
        // An editable set on the rows of the new head, in SQZ order, opened on the run's
        // connection so that it belongs to the same transaction.
        copyRows_ = std::make_shared<db::Recordset>();
        copyRows_->Open(QStringLiteral("SELECT * FROM ") + call_.movementWindow.rowsTable +
                            QStringLiteral(" WHERE NUMERO_DOC = ? ORDER BY SQZ"),
                        connection(), db::adOpenKeyset, db::adLockOptimistic, {newHeadKey_});
    }
    // From here on the source head is current again, as the rows and the marking of the source
    // expect.
    heads.setBookmark(back);
}

// Looks each column up once per run instead of once per row. A column the rows table does not have
// gets -1, which sourceField turns into an empty value, so tables with different columns can share
// the code.
void FulfilmentRun::findSourceColumns()
{
    static const std::pair<SourceColumn, const char *> names[] = {
        {colAliqcod, "ALIQCOD"},
        {colCodice, "CODICE"},
        {colCodiceCf, "CODICE_CF"},
        {colCodiceIva, "CODICE_IVA"},
        {colCostocns, "COSTOCNS"},
        {colDescrizion, "DESCRIZION"},
        {colElab, "ELAB"},
        {colElabrof, "ELABROF"},
        {colEscl, "ESCL"},
        {colFatmlt1, "FATMLT1"},
        {colNofatt, "NOFATT"},
        {colNote, "NOTE"},
        {colNumero, "NUMERO"},
        {colPrezzAcqu, "PREZZ_ACQU"},
        {colPrezzIvato, "PREZZ_IVATO"},
        {colPrezzOrig, "PREZZ_ORIG"},
        {colPrezzVend, "PREZZ_VEND"},
        {colQtaScartot, "QTA_SCARTOT"},
        {colQuantita, "QUANTITA"},
        {colQuantita2, "QUANTITA2"},
        {colRun, "RUN"},
        {colSconto1, "SCONTO1"},
        {colSconto2, "SCONTO2"},
        {colSconRicar, "SCON_RICAR"},
        {colSqz, "SQZ"},
        {colTempocns, "TEMPOCNS"},
        {colTipo, "TIPO"},
        {colUnitaMis1, "UNITA_MIS1"},
        {colUnitaMis2, "UNITA_MIS2"},
        {colValuta, "VALUTA"},
        {colVar, "VAR"},
        {colVar1, "VAR1"},
    };
    db::Recordset &rows = *call_.sourceRows;
    for (const auto &[column, name] : names)
        columns_[column] = rows.fields().indexOf(QLatin1String(name));
    // The only column whose name depends on the mode.
    columns_[colFulfil] = rows.fields().indexOf(fulfilField_);
}

QVariant FulfilmentRun::sourceField(SourceColumn c) const
{
    const int at = columns_[c];
    return at < 0 ? QVariant() : (*call_.sourceRows)[at].Value();
}

// Null and a missing column both count as 0, so code that must tell "none" from zero has to ask
// sourceField. Text columns are converted with vb::Val.
double FulfilmentRun::sourceNumber(SourceColumn c) const
{
    const QVariant v = sourceField(c);
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QString)
        return vb::Val(v.toString());
    return v.toDouble();
}

QString FulfilmentRun::sourceText(SourceColumn c) const
{
    const QVariant v = sourceField(c);
    return v.isNull() ? QString() : v.toString();
}

// Takes the source rows one after another and then stores what they collected. The columns come
// first, then the writer, then the rows; both row() and bookkeeping depend on the first two.
void FulfilmentRun::rows()
{
    db::Recordset &rows = *call_.sourceRows;
    findSourceColumns();
    // the rows' bookkeeping goes back as one statement per set of rows when their table and key
    // are known, through the run's connection
    if (const QString table = SourceRowWrites::tableOf(rows.Source());
        !table.isEmpty() && !rows.baseTable().isEmpty() && rows.fields().indexOf(QStringLiteral("SQZ")) >= 0)
        writes_ = std::make_unique<SourceRowWrites>(connection(), table, QStringLiteral("SQZ"));
    if (orderSchedule_) {
        // the order schedule: its current row only
        if (rows.hasCurrentRecord())
            row();
    } else {
        if (rows.RecordCount() > 0)
            rows.MoveFirst();
        if (call_.progress)
            call_.progress(60);
        for (; rows.RecordCount() > 0 && !rows.Eof(); rows.MoveNext())
            row();
    }
    setStep(QStringLiteral("Last Operations (Phase 1) ..."));
    // The collected changes are stored before the closing hook and the totals, which may read the
    // rows from the database.
    if (writes_)
        writes_->flush();
    steps_.endOfRows(*this);
    // The order schedule otherwise stays on the row it was called for.
    if ((call_.targetCode == QLatin1String("8") || !orderSchedule_) && rows.RecordCount() > 0)
        rows.MoveFirst();
    if (call_.progress && !orderSchedule_)
        call_.progress(100);
}

// Reads the row and decides whether it is taken and with which quantity. False: skipped.
bool FulfilmentRun::readRow(FulfilmentPass &p)
{
    // Fills the pass from the source row: texts and VAT, then cost and price, then the quantity
    // with its checks, and last the selection. A false result still leaves the values read so far
    // in the pass, and row() goes on to book them. partial_ and openRows_ are updated on the way
    // for closing().
    db::Recordset &r = *call_.sourceRows;
    awaitingQuantity_ = false;
    const bool ordersCodes = runCode_ >= -9 && runCode_ <= -6;
    const bool supplierCodes = ordersCodes || runCode_ == -89 || runCode_ == -88;
    p.code = sourceText(colCodice).toUpper();
    p.secondCode = optionalText(r, (runCode_ == -9 || runCode_ == -8 || runCode_ == -89 || runCode_ == -88)
                                       ? QStringLiteral("CODICE11")
                                       : QStringLiteral("CODICE1"))
                       .toUpper();
    p.description = sourceText(colDescrizion);
    if (supplierCodes && !sourceText(colNote).trimmed().isEmpty())
        p.description = sourceText(colNote);
    // Only a Null or missing VALUTA means 1; a stored 0 stays 0.
    p.exchange = sourceField(colValuta).isNull() ? 1.0 : float(sourceNumber(colValuta));
    // The company's defaults stand for the supplier codes and for a row without values of its own.
    p.vatRate = GCurrency().PercIvaDef;
    p.vatCode = GCurrency().CodIvaDef.trimmed().toLong();
    if (!supplierCodes) {
        if (!sourceField(colCodiceIva).isNull())
            p.vatRate = sourceNumber(colCodiceIva);
        if (!sourceField(colAliqcod).isNull())
            p.vatCode = long(sourceNumber(colAliqcod));
    }
    p.markUp = sourceNumber(colSconRicar);
    p.discount1 = sourceNumber(colSconto1);
    p.discount2 = sourceNumber(colSconto2);
    if (GOptions().NoFatMlt == 1 && mode_ != 9)
        p.factor1 = sourceNumber(colFatmlt1);
    p.article = long(sourceNumber(colNumero));
    const double quantity = sourceNumber(colQuantita);
    const double fulfil = sourceNumber(colFulfil);
    // QUANTITA2 counts only when the window wrote one: Null and 0 are "none"
    const double delivered = sourceNumber(colQuantita2);
    const bool hasDelivered = delivered != 0;
    const bool run = sourceNumber(colRun) != 0;

    // row cost: sales-type sources take the cost (the original price in mark-up mode, or the
    // cost when the row has none), loads and supplier orders the discounted purchase price
    const bool loadLike = sourceType_ == QLatin1String("C") ||
                          (movementType_ == QLatin1String("X") && movementParty_ == QLatin1String("F"));
    if (!loadLike) {
        if (markUp_ && !sourceField(colPrezzOrig).isNull())
            p.rowCost = sourceNumber(colPrezzOrig);
        else
            p.rowCost = sourceNumber(colPrezzAcqu);
    } else {
        // The percentages are taken off one after the other, not as a sum: 100 with 10 and 5 gives
        // 90, then 85.50. A factor of 0 counts as none, otherwise it would wipe out the cost.
        double cost = sourceNumber(colPrezzAcqu);
        for (const double d : {p.markUp, p.discount1, p.discount2})
            cost -= cost * d / 100;
        for (const char *f : {"FATMLT1", "FATMLT2", "FATMLT3"})
            if (const double factor = optionalNumber(r, QLatin1String(f)); factor != 0)
                cost *= factor;
        p.rowCost = runRound(cost);
    }
    p.purchasePrice = sourceNumber(colPrezzAcqu);
    // PREZZ_VEND is the amount of the row, so it is divided by the quantity: 100 for 4 gives 25.
    // With quantity 0 the amount itself stays as the price.
    p.unitPrice = sourceNumber(colPrezzVend);
    if (quantity != 0)
        p.unitPrice = runRound(p.unitPrice / quantity);
    p.startingPrice = sourceNumber(colPrezzOrig);

    p.quantity = quantity;
    if (mode_ == 6 || mode_ == 7) {
        // the copy of a movement takes what is still to deliver (mode 7: the whole row) at cost
        if (mode_ == 6)
            p.quantity = quantity - fulfil;
        p.unitPrice = p.rowCost;
        if (p.quantity == 0)
            return false;
    }
    if ((call_.mode == 4 || call_.mode == 41) && fulfil > 0)
        p.quantity = fulfil;
    // The coefficient is applied to the quantity found so far. The partial case below starts again
    // from the stored numbers and so applies it again, not twice.
    p.quantity *= call_.coefficient;

    // For a job with PREVCONS set, a row of type "L" is taken by what was consumed: COSTOCNS 120
    // over TEMPOCNS 4 gives quantity 4 at 30. Discounts and factor are cleared because that cost
    // is already final, and `consumption` keeps the row out of the checks below.
    if (jobFulfilment_ && call_.mode == 5 && runCode_ != -5 && runCode_ != -55 &&
        sourceText(colTipo).trimmed() == QLatin1String("L") && prevCons_) {
        const double time = sourceNumber(colTempocns);
        p.rowCost = sourceNumber(colCostocns);
        if (time != 0)
            p.rowCost = runRound(p.rowCost / time);
        p.purchasePrice = p.unitPrice = p.rowCost;
        p.markUp = p.discount1 = p.discount2 = p.factor1 = 0;
        p.quantity = time;
        p.consumption = true;
    }

    // Only these runs compare the row with its fulfil quantity. Pure copies, modes 100 and 101 and
    // consumption rows take the quantity found above.
    const bool checked = !((runCode_ == 9 || runCode_ == 25) && call_.targetCode == QLatin1String("2")) &&
                         marksRows(runCode_) && mode_ != 100 && mode_ != 101 && !copyOnly_ && !p.consumption;
    if (checked) {
        // Something was delivered earlier and nothing is entered for now: the row is passed over
        // but counts as open, and survey() learns from awaitingQuantity_ why it was skipped.
        if (fulfil == 0 && delivered > 0 && quantity > 0 && mode_ != 105 && mode_ != 106 && mode_ != 107) {
            partial_ = true;
            ++openRows_;
            awaitingQuantity_ = true;
            return false;
        }
        if (run) {
            partial_ = true;
            return false;
        }
        // Two cases lead here: a quantity to fulfil that differs from the ordered one, or an
        // earlier delivery that differs from it. With QUANTITA 10 and 4 to fulfil, the pass takes
        // 4 and the row counts as open.
        if ((fulfil > 0 && fulfil != quantity) || (hasDelivered && delivered != fulfil)) {
            partial_ = true;
            p.partialRow = true;
            if (quantity != fulfil)
                ++openRows_;
            p.quantity = fulfil * call_.coefficient;
            // More is delivered than ordered: 12 against 10 gives quantity 10 and excess 2. The
            // row is complete, so the count of open rows raised just above is taken back.
            if (fulfil > quantity) {
                p.quantity = quantity * call_.coefficient;
                p.excess = (fulfil - quantity) * call_.coefficient;
                --openRows_;
            }
            if (p.quantity == 0) {
                p.excess = 0;
                return false;
            }
        }
    }

    // the selection field: ESCL in a job fulfilment and for the order codes, ELAB for the
    // traceability codes, ELABROF for the production orders
    const bool traceCodes = runCode_ == -1 || runCode_ == -11 || runCode_ == -8 || runCode_ == -88;
    if (jobFulfilment_ || traceCodes || supplierCodes) {
        // Codes -8 and -88 belong to both groups; the traceability test comes first, so ELAB
        // decides for them.
        const SourceColumn selection = traceCodes ? colElab : runCode_ == -9 || runCode_ == -89 ? colElabrof : colEscl;
        if (sourceNumber(selection) != 0)
            return false;
        if (selection == colEscl && jobFulfilment_ && run)
            return false;
        // A row of quantity 0 is skipped only when it has a code; a row without one is a note and
        // goes on.
        if (quantity == 0 && !p.code.trimmed().isEmpty())
            return false;
    }
    // Kept apart because row() may convert quantity and excess into the second unit, while
    // bookkeeping needs them in the unit of the source row.
    p.baseQuantity = p.quantity;
    p.baseExcess = p.excess;
    p.rowParty = long(sourceNumber(colCodiceCf));
    p.variant = sourceText(colVar);
    p.variant1 = sourceText(colVar1);
    p.unit = sourceText(colUnitaMis1);
    return true;
}

// Handles one source row. A row that readRow accepts goes through one or more passes: post the
// stock, write the target row, book the source once, then repeat with what the posting left in
// pass.carried. A skipped row is only booked.
void FulfilmentRun::row()
{
    FulfilmentPass pass;
    const QString code = sourceText(colCodice).trimmed();
    setStep(QStringLiteral("Processing record [") + code + QStringLiteral("] ..."));
    log(QStringLiteral(" >") + step_);
    // Set for skipped rows too; closing() reads the value that the last row leaves here.
    notInvoiceable_ = sourceNumber(colNofatt) != 0;
    if (readRow(pass)) {
        if (!pass.partialRow && call_.logFile == 1)
            LogFile_Proc0(pass.code.trimmed(), pass.description.trimmed(), pass.unit.trimmed(), pass.quantity,
                          call_.logFile);
        // the stock is posted in the row's second unit when it has one
        const double f = sourceNumber(colUnitaMis2);
        if (f > 0) {
            // Quantity and price change in opposite directions, so the value of the row stays the
            // same: with 12, a quantity of 24 at 5 becomes 2 at 60; with 0.5, 10 at 3 becomes 5 at
            // 6. A value of 0 or less means no conversion.
            pass.unitFactor = f;
            if (f >= 1) {
                pass.quantity /= f;
                pass.excess /= f;
                pass.rowCost *= f;
                pass.unitPrice *= f;
            } else {
                pass.quantity *= f;
                pass.excess *= f;
                pass.rowCost /= f;
                pass.unitPrice /= f;
            }
        }
        const bool target = writesTarget();
        const bool article = pass.article != 0 && !pass.code.trimmed().isEmpty();
        for (;;) {
            // A NOFATT row moves no stock and writes no target row, yet it is still booked as done
            // below.
            if (!notInvoiceable_) {
                if (article && mode_ < 102) {
                    if (pass.firstPass) {
                        log(QStringLiteral(" >Processing record [") + code + QStringLiteral("/Warehouse] ...(") +
                            (runCode_ >= 0 ? QStringLiteral(" ") : QString()) + QString::number(runCode_) + u')');
                        log(QStringLiteral(" >Processing record [") + code + QStringLiteral("/Load Situation] ..."));
                    }
                    // Posting comes before writing, because it receives the pass for changing and
                    // the target row is written from what it leaves there.
                    steps_.postStock(*this, pass);
                }
                if (target) {
                    steps_.writeTargetRow(*this, pass);
                    rowWritten_ = true;
                }
            }
            // The source row is booked once with its full quantity; later passes only distribute
            // the rest.
            if (pass.firstPass) {
                setStep(QStringLiteral("Processing record [") + code + QStringLiteral("/End Phase(2)] ..."));
                bookkeeping(pass);
            }
            setStep(QStringLiteral("Processing record [") + code + QStringLiteral("/Next Loop] ..."));
            // The excess belongs to the first pass; left in place it would be handled again in
            // each further one.
            pass.excess = 0;
            if (pass.carried <= 0) {
                steps_.endOfRow(*this, pass);
                break;
            }
            // Tells closing() that the target rows no longer match the source rows one to one, so
            // the source's totals cannot simply be added.
            split_ = true;
            ++pass.passNumber;
            // before the sixth pass, and every five after, the user may stop the split
            if (pass.passNumber >= 5 && pass.passNumber % 5 == 0 &&
                ui::MsgBox(DizionMsg(249) + crlf + crlf + QStringLiteral("[ ") + code + QStringLiteral(" ]"),
                           ui::vbYesNo | ui::vbQuestion, zavroTitle) == ui::vbNo) {
                lotNotice_ = true;
                throw FulfilmentStopped{};
            }
            // The next pass works on the remainder alone. Clearing `carried` is what lets the loop
            // end when nothing is left over again.
            pass.quantity = pass.carried;
            pass.carried = 0;
            pass.firstPass = false;
        }
    } else {
        // a skipped row is kept with the quantities read so far: an excluded row that its fulfil
        // quantity covers is closed with that quantity done
        pass.baseQuantity = pass.quantity;
        pass.baseExcess = pass.excess;
        setStep(QStringLiteral("Processing record [") + code + QStringLiteral("/End Phase(2)] ..."));
        bookkeeping(pass);
        setStep(QStringLiteral("Processing record [") + code + QStringLiteral("/Next Loop] ..."));
        steps_.endOfRow(*this, pass);
    }
}

// The row's bookkeeping is written: the run code marks rows, the mode keeps them, and the row
// is neither fulfilled already nor one the run leaves alone.
bool FulfilmentRun::booksRow(const FulfilmentPass &pass) const
{
    const QString type = sourceText(colTipo).trimmed();
    // In a job with PREVCONS set, only rows of type "A" are booked, except in mode 0.
    if (jobFulfilment_ && prevCons_ && type != QLatin1String("A") && call_.mode > 0)
        return false;
    // Notes have neither quantity nor code, and the caller decides through noteRows whether they
    // are booked.
    const bool noteRow = sourceNumber(colQuantita) == 0 && sourceText(colCodice).trimmed().isEmpty();
    if ((noteRow && call_.noteRows == 0) ||
        ((runCode_ == 9 || runCode_ == 25) && call_.targetCode == QLatin1String("2")))
        return false;
    return marksRows(runCode_) && (mode_ < 100 || mode_ == 200 || mode_ == 201 || mode_ == 300) && !copyOnly_ &&
           pass.firstPass && sourceNumber(colRun) == 0;
}

// Stores on the source row what is left of it: open quantity, state, next quantity to fulfil and,
// outside jobs, the prices. Rows that stay open also add to the sums from which
// recomputeSourceTotals rebuilds the source head.
void FulfilmentRun::bookkeeping(FulfilmentPass &pass)
{
    db::Recordset &r = *call_.sourceRows;
    if (!booksRow(pass))
        return;
    // Read from the row and not from the pass, whose quantity may be in the second unit by now.
    const double quantity = sourceNumber(colQuantita);
    const double fulfil = sourceNumber(colFulfil);
    const double delivered = sourceNumber(colQuantita2);
    double done = 0;
    // the row's new values, written with the other rows' (or by the row itself when the rows
    // cannot be written as a set)
    ColumnValues changes;
    const auto change = [&](const QString &field, const QVariant &value) { changes << std::pair{field, value}; };
    bool closed = false;
    // The row is complete. With QUANTITA 10, 12 to fulfil, coefficient 1 and no QUANTITA2, the
    // base values 10 and 2 give 12 as done; QUANTITA becomes 0 and RUN 1. Modes 200 and 201 leave
    // both columns alone.
    if (quantity <= fulfil) {
        done = delivered != 0 ? delivered + pass.baseExcess : pass.baseExcess + pass.baseQuantity;
        if (mode_ != 200 && mode_ != 201) {
            change(QStringLiteral("QUANTITA"), 0.0);
            change(QStringLiteral("RUN"), 1);
            closed = true;
        }
    } else {
        // The row stays open: 10 less 4 leaves 6, stored as QUANTITA and also as the next proposal
        // in the fulfil field.
        done = quantity - fulfil;
        if (mode_ != 200 && mode_ != 201)
            change(QStringLiteral("QUANTITA"), done);
    }
    // A running total: each run in mode 200 adds its quantity to what is stored.
    if (mode_ == 200 && sourceHas(colQtaScartot))
        change(QStringLiteral("QTA_SCARTOT"), sourceNumber(colQtaScartot) + fulfil);
    if (mode_ != 201 && sourceHas(colFulfil)) // a rows table without the mode's fulfil field keeps none
        change(fulfilField_, done);
    double amount = sourceNumber(colPrezzVend);
    if (!jobFulfilment_ && (!orderSchedule_ || call_.targetCode == QLatin1String("8"))) {
        // the row's prices follow the quantity still open
        const CompanyOptionGlobals &o = GOptions();
        double unit = sourceNumber(colPrezzAcqu) * pass.exchange;
        // With GestDC the quantity enters before the percentages and the rounding, and the later
        // multiplication is left out so that it does not count twice.
        if (o.GestDC && o.NoFatMlt != 4)
            unit *= done;
        const bool loadLike = sourceType_ == QLatin1String("C") ||
                              (movementType_ == QLatin1String("X") && movementParty_ == QLatin1String("F"));
        // SCON_RICAR is a surcharge here and a discount in the other branch, where it is taken off
        // one after the other with the two discounts.
        if (!markUp_ && !loadLike) {
            unit += unit * sourceNumber(colSconRicar) / 100;
        } else {
            for (const char *d : {"SCON_RICAR", "SCONTO1", "SCONTO2"})
                unit -= unit * optionalNumber(r, QLatin1String(d)) / 100;
        }
        if ((o.NoFatMlt == 1 || o.NoFatMlt == 4) && mode_ != 9 && sourceNumber(colFatmlt1) > 0)
            unit *= sourceNumber(colFatmlt1);
        // Normally the unit price is rounded before it is multiplied: 10 with a surcharge of 20
        // gives 12, and 6 open pieces give 72. With NoFatMlt 4 the amount does not depend on the
        // quantity.
        double recomputed = runRound(unit);
        if (!(o.NoFatMlt == 4 || mode_ == 9 || o.GestDC))
            recomputed = runRound(unit * done);
        if (sourceHas(colPrezzVend)) {
            amount = recomputed;
            change(QStringLiteral("PREZZ_VEND"), amount);
        }
        if (sourceHas(colPrezzIvato))
            change(QStringLiteral("PREZZ_IVATO"), CalcTotIvato(0, recomputed, pass.vatRate, o.NumDecPrz));
    }
    if (writes_) {
        // SQZ identifies the row when the set is written, which happens at the flush and not here.
        writes_->add(sourceField(colSqz), changes);
    } else {
        for (const auto &[field, value] : changes)
            r[field].setValue(value);
        r.Update();
    }
    // Only what stays open and can be invoiced belongs in the new totals of the source. VAT is
    // rounded row by row, not on the sum.
    if (!closed && sourceNumber(colNofatt) == 0 && sourceNumber(colEscl) == 0) {
        openCost_ += done * sourceNumber(colPrezzAcqu) * pass.exchange;
        openAmount_ += amount;
        openVat_ += runRound(amount * sourceNumber(colCodiceIva) / 100);
    }
}

// Decides from the flags of the rows how the run ends, in two stages. The first sorts out complete
// runs and modes 1, 6, 7 and 9; what it leaves undecided has its target totals calculated and is
// then sorted again. A complete mode 2 run adds the source totals and marks the source; a partial
// one with open rows recalculates both documents and leaves the source unmarked.
void FulfilmentRun::closing()
{
    const bool skipFirst =
        jobFulfilment_ || mode_ > 101 || runCode_ == -1 || runCode_ == -11 || (!partial_ && !split_ && notInvoiceable_);
    bool toMarks = false, toMessages = false, toPhase2 = false;
    if (!skipFirst) {
        if (mode_ == 6 || mode_ == 7)
            toMessages = true;
        else if (!partial_ && !split_)
            toPhase2 = true;
        else {
            // Part of the source was taken or a row was split, so the source head gets the totals
            // of its open rows.
            recomputeSourceTotals();
            if (mode_ == 1)
                toMarks = true;
            else if (mode_ == 9) {
                if (openRows_ > 0 && partial_)
                    toMessages = true;
                else
                    toMarks = true;
            }
        }
    }
    if (!toMarks && !toMessages && !toPhase2) {
        targetTotals();
        // Rows are still open, so the source must not be marked as done and only the closing boxes
        // remain.
        if (mode_ > 101 || (openRows_ > 0 && partial_))
            toMessages = true;
        else if (jobFulfilment_ || notInvoiceable_)
            toMarks = true;
        else if (orderSchedule_)
            return; // the order schedule's run ends here
        else
            toPhase2 = true;
    }
    if (toPhase2) {
        setStep(QStringLiteral("Last Operations (Phase 2) ..."));
        // The source totals fit the target only when each row went over whole and in one piece.
        // After a split this step is skipped, because targetTotals has already calculated the
        // target from its rows.
        if (mode_ >= 2 && mode_ <= 99 && !partial_ && !split_ && runCode_ != -1 && runCode_ != -11 && rowWritten_ &&
            call_.targetHead)
            addSourceTotals();
        toMarks = true;
    }
    if (toMarks && !toMessages)
        markSource();

    // the closing boxes, after the caller's commit
    const auto notice = [&](int message) {
        // The number is captured by value, since the box may be shown after closing() has
        // returned.
        const auto show = [message] { ui::MsgBox(DizionMsg(message), ui::vbInformation, zavroTitle); };
        if (call_.notices)
            call_.notices->afterCommit(show);
        else
            show();
    };
    if (articleCreated_)
        notice(255);
    if (lotNotice_)
        notice(251);
    if (unloadAboveStock_)
        notice(252);
    if (mode_ == 1)
        notice(43);
}

// Calculates the target head from its stored rows. They are opened again here so that the rows
// just written are included.
void FulfilmentRun::targetTotals()
{
    if (!call_.targetHead || call_.targetRowsTable.isEmpty())
        return;
    db::Recordset &target = *call_.targetHead;
    call_.targetRows->Open(
        QStringLiteral("SELECT * FROM ") + call_.targetRowsTable + QStringLiteral(" WHERE NUMERO_DOC = ? ORDER BY SQZ"),
        connection(), db::adOpenKeyset, db::adLockOptimistic, {target[QStringLiteral("NUMERO_DOC")].Value()});
    int first = 0;
    if (causal_ == 25 || causal_ == 9 || mode_ == 102)
        first = -1;
    else if (runCode_ == -5 && jobFulfilment_)
        first = optionalNumber(target, QStringLiteral("PREVCONS")) != 0 ? -3 : -2;
    const int second = (causal_ != 3 && causal_ != 9 && causal_ != 0) ? -1 : 0;
    steps_.targetTotals(*this, first, second);
}

// Passes the target's charges to CalcTotMov1 and saves the head only when it succeeds; a failure
// stops the run, and the save is not reached.
void FulfilmentSteps::targetTotals(FulfilmentRun &run, int first, int second)
{
    const FulfilmentCall &call = run.call();
    db::Recordset &target = *call.targetHead;
    double f = first, s = second, third = 0;
    const auto field = [&](const char *name) { return optionalField(target, QLatin1String(name)); };
    if (!CalcTotMov1(call.targetHead, call.targetRows, f, s, third, field("BOLLI"), field("INCASSO"), field("VARIE"),
                     field("SPEDIZ"), field("IMBALLO"), call.targetCode, QString(), nullptr, false))
        throw FulfilmentStopped{}; // the totals have told the user
    target.Update();
}

// Builds the source head's totals from the sums that bookkeeping collected, so it has to run after
// the last row.
void FulfilmentRun::recomputeSourceTotals()
{
    db::Recordset &head = *call_.sourceHead;
    runSet(head, QStringLiteral("TOTXXX1"), openAmount_);
    double amount = openAmount_, vat = openVat_;
    if (!optionalField(head, QStringLiteral("SCONTO1")).isNull()) {
        const double d = optionalNumber(head, QStringLiteral("SCONTO1"));
        amount -= amount * d / 100;
        vat -= vat * d / 100;
    }
    // The second discount applies only when the amount after the first is above the threshold.
    // With 1000, SCONTO1 10, FATTMAGG 800 and SCONTO 5 the amount goes to 900 and then 855; VAT of
    // 220 follows to 198 and 188.10. TOTXXX1 keeps the 1000.
    const double threshold = optionalNumber(head, QStringLiteral("FATTMAGG"));
    if (!optionalField(head, QStringLiteral("SCONTO")).isNull() &&
        !optionalField(head, QStringLiteral("FATTMAGG")).isNull() && threshold > 0 && amount > threshold) {
        const double d = optionalNumber(head, QStringLiteral("SCONTO"));
        amount -= amount * d / 100;
        vat -= vat * d / 100;
    }
    runSet(head, QStringLiteral("TOTACQ"), openCost_);
    runSet(head, QStringLiteral("TOTXXX"), amount);
    runSet(head, QStringLiteral("TOTIVA"), vat);
    // The amount is rounded to the currency's decimals, and VAT is added only when RITENUTA is 0.
    double total = ArrotDec(amount, GCurrency().NumDec);
    if (optionalNumber(head, QStringLiteral("RITENUTA")) == 0)
        total += vat;
    runSet(head, QStringLiteral("TOTIND"), total);
}

void FulfilmentRun::addSourceTotals()
{
    db::Recordset &target = *call_.targetHead;
    db::Recordset &head = *call_.sourceHead;
    // Null or missing on either side counts as 0, and a field the target does not have is passed
    // over.
    const auto add = [&](const char *field) {
        runSet(target, QLatin1String(field),
               optionalNumber(target, QLatin1String(field)) + optionalNumber(head, QLatin1String(field)));
    };
    if (mode_ == 9) {
        add("TOTXXX");
        add("TOTIVA");
        // Calculated after the two additions, because it starts from the new TOTXXX: 1000 with
        // SCONTOVAL 5 gives 950.
        runSet(target, QStringLiteral("TOTALEPAG"),
               CalcTotIvato(1, optionalNumber(target, QStringLiteral("TOTXXX")),
                            optionalNumber(target, QStringLiteral("SCONTOVAL")), GCurrency().NumDec));
    } else {
        for (const char *f : {"TOTACQ", "TOTXXX", "TOTXXX1", "TOTIVA", "TOTIND"})
            add(f);
    }
    // code -2: the source header's packages and weights added (the routine sets it to 1)
    double headerCopy = -2;
    AggiornaPesoTara(QStringLiteral("+"), target, head, headerCopy);
    target.Update();
}

// Sets the done marks on the source head. The supplier and production codes listed first and modes
// from 100 up leave it unmarked.
void FulfilmentRun::markSource()
{
    for (int c : {-9, -8, -7, -6, -89, -88})
        if (runCode_ == c)
            return;
    if (mode_ >= 100)
        return;
    db::Recordset &head = *call_.sourceHead;
    const QString &tag = call_.sourceTag;
    // A billing mandate going into a job table gets RUNCOMM, so RUNDOC stays free to mark its
    // other use.
    if (call_.targetRowsTable.startsWith(QLatin1String("tbComm")) && tag == QLatin1String("Mandati di fatturazione"))
        runSet(head, QStringLiteral("RUNCOMM"), 1);
    else
        runSet(head, QStringLiteral("RUNDOC"), 1);
    // Only these sources also get the state word in EVASO; for the others the mark and CNT are
    // enough.
    if (jobFulfilment_ || tag == QLatin1String("Attività ...") || tag == QLatin1String("Mandati di fatturazione") ||
        (tag == QLatin1String("Gestione Commesse") && mode_ == 9)) {
        QString text, key2;
        int key1 = 1;
        runSet(head, QStringLiteral("EVASO"), ElabLingArt(12, text, key2, key1));
    }
    runSet(head, QStringLiteral("CNT"), 1);
    // For code -5 the source keeps the key of the target document, or a blank without one, and its
    // other reference is cleared.
    if (runCode_ == -5) {
        runSet(head, QStringLiteral("RIFNSOFF"),
               call_.targetHead ? optionalText(*call_.targetHead, QStringLiteral("NUMERO_DOC")) : QString());
        runSet(head, QStringLiteral("RIFNSORD"), QString());
    }
}
