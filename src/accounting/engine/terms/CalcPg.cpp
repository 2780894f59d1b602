/*
 * Rebuilds the payment schedule of a document, a journal entry or a job from its payment term.
 * `kindOf` turns the caller's code into a `Kind`, which decides the tables, the filters and the
 * fields written. `CalcPg` then works out the amount, asks its questions, deletes the old rows and
 * adds one row for each instalment, with due dates from `CalcolaDtScad1` and `CalcolaDtScad2`. The
 * purge and the new rows share one transaction, begun here only when the connection has none open.
 * Early exits throw `Stop`, and the code after the try block commits or rolls back by its result.
 * The instalments are also gathered in `Slots` and copied to the caller's record only after
 * success.
 */
#include "accounting/engine/terms/CalcPg.h"

#include "accounting/engine/terms/DueDates.h"
#include "core/DateTexts.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/RecordLocks.h"
#include "core/Rounding.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Dates.h"

#include <QList>
#include <QPair>
#include <cmath>
#include <stdexcept>

namespace
{

const QString zavroTitle = QStringLiteral("Zavro");

// A value of the current row, or Null when the recordset, its row or the field is missing.
QVariant fieldOf(const db::RecordsetPtr &rs, const QString &name)
{
    if (!rs || rs->State() != db::adStateOpen || rs->Eof() || rs->Bof())
        return {};
    if (rs->fields().indexOf(name) < 0)
        return {};
    return rs->value(name);
}

bool hasField(const db::RecordsetPtr &rs, const QString &name)
{
    return rs && rs->State() == db::adStateOpen && rs->fields().indexOf(name) >= 0;
}

// Any non-zero number counts as set, so marks stored as 1 and as -1 both pass; Null counts as not
// set.
bool truth(const QVariant &v)
{
    return !v.isNull() && v.toDouble() != 0;
}

double number(const QVariant &v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

// Positive value of a field, else `otherwise`.
double positiveOr(const QVariant &v, double otherwise)
{
    // Null, zero and negative values all give `otherwise`. A CAMBIO of 0 thus becomes a rate of 1
    // and does not wipe out the amounts.
    return !v.isNull() && v.toDouble() > 0 ? v.toDouble() : otherwise;
}

double roundAmount(double v)
{
    return ArrotDec(v);
}

// The records handed to `CalcPg` do not all have the same columns, so a missing one is passed over
// without an error.
void setIfPresent(const db::RecordsetPtr &rs, const QString &name, const QVariant &value)
{
    if (hasField(rs, name))
        (*rs)[name].setValue(value);
}

void information(int message)
{
    ui::MsgBox(DizionMsg(message), ui::vbInformation, zavroTitle);
}

bool askNo(int message)
{
    // True means the user answered No. Callers write `condition && askNo(...)`, so the question
    // appears only when the condition holds, and a true result means stop.
    return ui::MsgBox(DizionMsg(message), ui::vbQuestion | ui::vbYesNo, zavroTitle) == ui::vbNo;
}

// The date of a stored date-text column, for the year filters.
QString dateOf(const QString &column)
{
    // Builds SQL text that cuts day, month and year out of an eight-character column: "15032024"
    // becomes '15/03/2024', converted with the style number StileDataSql. `column` goes into the
    // statement as it is, so it must be a column name and not a value.
    return QStringLiteral("CONVERT(datetime, CONCAT(Substring(") + column + QStringLiteral(", 1, 2), '/', Substring(") +
           column + QStringLiteral(", 3, 2), '/', Substring(") + column + QStringLiteral(", 5, 4)), ") +
           QString::number(GLocale().StileDataSql) + u')';
}

QString companyFile(const char *name)
{
    return GCompanyFolder().PathDitta + QLatin1String(name);
}

// The five slots of a document head: amounts and due-date texts.
struct Slots {
    QList<QPair<double, QString>> values; // empty list: clear all five
    // While this is false, `writeSlots` leaves the record as it is. True with an empty list means
    // that the five slots are to be cleared.
    bool touched = false;
};

void writeSlots(const db::RecordsetPtr &rs, const Slots &slotValues)
{
    if (!slotValues.touched)
        return;
    // All five slots are written whatever the number of instalments: with three values, slots 4
    // and 5 get 0 and an empty text, so nothing remains of a longer earlier schedule.
    for (int i = 1; i <= 5; ++i) {
        const bool filled = i <= slotValues.values.size();
        setIfPresent(rs, QStringLiteral("SCADTOT%1").arg(i), filled ? slotValues.values[i - 1].first : 0.0);
        setIfPresent(rs, QStringLiteral("SCADDAT%1").arg(i), filled ? slotValues.values[i - 1].second : QString());
    }
}

// What a kind code stands for.
struct Kind {
    QString base;           // "10", "11", "13", "14", "33", "38", another supplier code, "1001", "3000"
    bool second = false;    // "301" … "306"
    bool flag5 = false;     // "302" and "1002": the self-invoice mark is FLAG5
    bool keepSlots = false; // "1002": the source document's slots are left alone
    bool journal() const { return base == QLatin1String("1001"); }
    bool job() const { return base == QLatin1String("3000"); }
    bool document() const { return !journal() && !job(); }
    // This letter goes into the CNT column of tbSosp and keeps apart documents of different kinds
    // that have the same number. An empty letter marks a supplier document, whose rows are in
    // tbSospA and carry no CNT.
    QString letter() const
    {
        if (base == QLatin1String("10"))
            return QStringLiteral("V");
        if (base == QLatin1String("13"))
            return QStringLiteral("A");
        if (base == QLatin1String("14"))
            return QStringLiteral("N");
        if (base == QLatin1String("33"))
            return QStringLiteral("R");
        if (base == QLatin1String("38"))
            return QStringLiteral("X");
        return {};
    }
    bool customerDocument() const { return document() && !letter().isEmpty(); }
    // The kinds whose document slots the routine clears and fills.
    bool slotKind() const { return document() && !second && (customerDocument() || base == QLatin1String("11")); }
};

Kind kindOf(const QString &code)
{
    Kind k;
    k.base = code;
    // The position matters: 301 takes the first entry and 306 the last. The list is not in numeric
    // order, so 303 gives "14" and 304 gives "13".
    static const QStringList seconds = {QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("14"),
                                        QStringLiteral("13"), QStringLiteral("33"), QStringLiteral("38")};
    // Text that is not a number gives 0, falls outside the range and keeps the code itself as its
    // base.
    const int n = code.toInt();
    if (n >= 301 && n <= 306) {
        k.base = seconds[n - 301];
        k.second = true;
        k.flag5 = n == 302;
    } else if (code == QLatin1String("1002")) {
        k.base = QStringLiteral("1001");
        k.flag5 = true;
        k.keepSlots = true;
    }
    return k;
}

// A refused recalculation or a missing term ends the routine without error.
struct Stop {
    int result;
};

} // namespace

QString numeroPartita(const QString &dateText, qint32 number)
{
    // The last two characters of the date, a slash and the number padded to six digits: "15032024"
    // with 123 gives "24/000123". A number with more than six digits is kept whole.
    const QString date = dateText.trimmed();
    return date.right(2) + u'/' + QString::number(number).rightJustified(6, QLatin1Char('0'));
}

// The answer is read from the first row returned; with no row it is false. `tables` is joined
// directly to the table name, so it must be empty or end with its own separator.
bool journalOpenItemsSettled(db::Connection &schedule, const QString &tables, qint32 numReg, int year)
{
    db::RecordsetPtr items = schedule.OpenRecordset(QStringLiteral("SELECT LIQUID, PAGATO FROM ") + tables +
                                                        QStringLiteral("tbPartite WHERE NUMREG = ? AND YEAR(") +
                                                        dateOf(QStringLiteral("DATADOC")) + QStringLiteral(") = ?"),
                                                    {numReg, year});
    bool settled = false;
    if (items->RecordCount() > 0) {
        items->MoveFirst();
        settled = truth(items->value(QStringLiteral("LIQUID"))) || truth(items->value(QStringLiteral("PAGATO")));
    }
    items->Close();
    return settled;
}

// Runs on the caller's connection and neither begins nor ends a transaction. The year of DATADOC
// is tested beside NUMREG, so an entry with the same number in another year keeps its items.
void deleteJournalOpenItems(db::Connection &schedule, const QString &tables, qint32 numReg, int year)
{
    schedule.Execute(QStringLiteral("DELETE FROM ") + tables + QStringLiteral("tbPartite WHERE NUMREG = ? AND YEAR(") +
                         dateOf(QStringLiteral("DATADOC")) + QStringLiteral(") = ?"),
                     {numReg, year});
}

// A missing row and an empty result both give false. This lets a caller check a code before
// `CalcPg`, which shows message 208 for a document without a term unless `missingTermAsked` is
// set.
bool paymentTermExists(qint32 code)
{
    const db::QueryResult r =
        db::pooledSession(connectionStringFor(GFolders().PathAltro + QStringLiteral("VARIE.mdf")))
            ->execute(QStringLiteral("SELECT COUNT(*) FROM tbPagam WHERE CODICE_PAG = ?"), {code});
    return r.rowCount > 0 && r.cells.value(0).toInt() > 0;
}

// Returns 0 when the schedule is written or deliberately left empty, and -1 after a refusal or an
// error. Many parameters are references that change on the way: Importo, Iva and TotInd come back
// adjusted, so a repeated call needs the initial figures again. Codice2 depends on the kind: for a
// journal entry its sign separates customer from supplier and its absolute value is the party's
// code; for a document it is the term code put back on a refusal. For a journal entry CodiceCF
// holds the document number.
int CalcPg(QString &Tipo, qint32 &Numero, QString &DataDoc, qint32 &CodiceCF, QString &NominCF, qint32 &CodicePag,
           qint32 &Codice2, QString &TipoPag, double &Importo, double &Iva, QVariant &TotInd, db::RecordsetPtr &Dest,
           db::RecordsetPtr &Origine, double &NumCaus, QVariant &NumProt, short &NoDomande, short &Insoluto,
           short &Acquisto, const CalcPgOptions &options)
{
    // Updated before each stage, so that an error box can say how far the work had come.
    QString step = QStringLiteral("Initialization ...");
    ui::setMousePointerHourglass();
    const Kind kind = kindOf(Tipo);
    // Keeps the code as it was passed, because Tipo is overwritten with "1000" for a journal
    // entry. Later tests for "14" use this copy, so they do not match 303, although its base is
    // "14".
    const QString tipoIn = Tipo;
    ConnectionPtr schedule;      // the connection of the schedule's transaction
    bool ownTransaction = false; // begun here, ended here
    db::RecordsetPtr term, party;
    Slots targetSlots, sourceSlots;
    int result = 0;
    PendingError error;
    bool reported = false;
    try {
        // Packaging contribution.
        if (!(kind.journal() && Codice2 < 0) && kind.base != QLatin1String("11") && NumCaus != 2 && NumCaus != 22 &&
            truth(fieldOf(Origine, QStringLiteral("SOGGCONAI")))) {
            const double conai = number(fieldOf(Origine, QStringLiteral("TOTCONAI")));
            Importo += conai;
            if (!TotInd.isNull())
                TotInd = TotInd.toDouble() + conai;
            Iva += number(fieldOf(Origine, QStringLiteral("TOTIVACONAI")));
        }

        // Rate and deductions.
        double r1 = 1, r2 = 1, deductions = 0;
        // Only one of the two rates can differ from 1. A first-hand document takes its rate from
        // Dest, which converts Importo; a journal entry or a job takes it from Origine, which
        // converts `currency`. Deductions exist only for the former.
        if (kind.document() && !kind.second) {
            r1 = positiveOr(fieldOf(Dest, QStringLiteral("CAMBIO")), 1);
            for (const char *f : {"ACCONTO", "ABBUONO", "CAPARRA", "TOTOMAG"})
                deductions += number(fieldOf(Dest, QLatin1String(f)));
        } else if (!kind.document()) {
            r2 = positiveOr(fieldOf(Origine, QStringLiteral("CAMBIO")), 1);
        }
        // `currency` must be computed before Importo is overwritten on the next line. Example for
        // a document with CAMBIO 2, Importo 100 and ACCONTO 10: `currency` is 100 - 10 = 90 and
        // Importo becomes 200 - 20 = 180.
        double currency = roundAmount(Importo * r2) - roundAmount(deductions * r2);
        Importo = roundAmount(Importo * r1) - roundAmount(deductions * r1);
        double totIndCurrency = 0;
        if (!TotInd.isNull()) {
            const double t = TotInd.toDouble();
            totIndCurrency = roundAmount(t * r2) - roundAmount(deductions * r2);
            TotInd = roundAmount(t * r1) - roundAmount(deductions * r1);
        }

        // Start date: every stored form of the date text.
        const std::optional<QDate> start = dateOfStoredText(DataDoc);
        // The year of this date goes into the filters for reading and deleting rows, so an
        // unreadable date ends the routine before the schedule is touched.
        if (!start) {
            information(9910);
            throw Stop{-1};
        }
        const int year = start->year();

        // European-Union flag.
        bool eu = false;
        // Both marks are needed, ESTERO and CEE. A supplier document carries them in Dest, a
        // supplier's journal entry in Origine; for the other kinds the flag stays false.
        if (kind.base == QLatin1String("11") && truth(fieldOf(Dest, QStringLiteral("ESTERO"))))
            eu = truth(fieldOf(Dest, QStringLiteral("CEE")));
        else if (kind.journal() && Codice2 < 0 && truth(fieldOf(Origine, QStringLiteral("ESTERO"))))
            eu = truth(fieldOf(Origine, QStringLiteral("CEE")));

        // Suffix filter.
        const QString suffix = fieldOf(Origine, QStringLiteral("NUMEROBIS")).toString().trimmed();
        // A document without suffix must match only rows without one. Leaving the condition out
        // would make the purge of number 12 also delete the rows of number 12 with a suffix.
        const QString suffixFilter = suffix.isEmpty()
                                         ? QStringLiteral(" AND (NUMEROBIS IS NULL OR RTrim(NUMEROBIS) = '')")
                                         : QStringLiteral(" AND NUMEROBIS = ?");
        const QVariantList suffixParams = suffix.isEmpty() ? QVariantList{} : QVariantList{suffix};

        // The payment term.
        step = QStringLiteral("Opening master data database ...");
        // an entry's open items without a term are only deleted: the term is not read
        const bool termNeeded = !(kind.journal() && CodicePag == 0);
        QString varie = GFolders().PathAltro + QStringLiteral("VARIE.mdf");
        if (termNeeded && ApriDBAdoPooled(varie, QStringLiteral("SELECT * FROM tbPagam WHERE CODICE_PAG = ?"), term,
                                          {CodicePag}) != 0)
            throw Stop{-1};
        const bool termFound = term && term->RecordCount() > 0 && !term->Eof();
        // A document may go on without a term: with CodicePag at 0 its old rows are purged further
        // down and none are written. A journal entry or a job with an unknown code other than 0
        // ends in an error instead.
        if (kind.document() && !termFound) {
            if (!options.missingTermAsked)
                information(208);
            CodicePag = 0;
        }
        // A term with zero instalments writes no rows unless Insoluto is set, so the questions are
        // switched off. The change to NoDomande reaches the caller.
        if (termFound && CodicePag > 0 && number(term->value(QStringLiteral("NUMERO_RATE"))) == 0)
            NoDomande = -1;

        // The schedule's connection and transaction.
        const QString table = kind.customerDocument() ? QStringLiteral("tbSosp") : QStringLiteral("tbSospA");
        const QString tables = options.scheduleCatalogue; // before each schedule table's name
        // The order of these cases decides who ends the transaction. A connection offered by the
        // caller is used only if its transaction is already open, and the rows then stand or fall
        // with the caller's work. Otherwise a new connection to the company's ANNI database is
        // opened. A job without an open Dest leaves `schedule` empty, which is why later uses test
        // it.
        if (kind.job()) {
            // the job schedule rows go through the caller's recordset and its connection
            if (Dest && Dest->State() == db::adStateOpen && !Dest->ActiveConnectionString().isEmpty())
                schedule = Dest->ActiveConnection();
        } else if (options.scheduleConnection && options.scheduleConnection->inTransaction()) {
            schedule = options.scheduleConnection;
        } else if (kind.journal() && Dest && Dest->State() == db::adStateOpen && Dest->ActiveConnection() &&
                   Dest->ActiveConnection()->inTransaction()) {
            schedule = Dest->ActiveConnection();
        } else {
            schedule = std::make_shared<db::Connection>();
            schedule->Open(connectionStringFor(companyFile("ANNI.mdf")));
        }

        // Existing schedule of a document: the questions.
        const QString letterFilter = kind.customerDocument() ? QStringLiteral("CNT = ? AND ") : QString();
        const QVariantList letterParams = kind.customerDocument() ? QVariantList{kind.letter()} : QVariantList{};
        if (kind.document()) {
            step = QStringLiteral("Opening database (Scheduled Payments) ...");
            // The questions are skipped for a zero amount or when NoDomande is set; the purge
            // further down happens all the same.
            if (Importo != 0 && !NoDomande) {
                const QString selectionLetter = kind.second ? QString() : letterFilter;
                QVariantList params = kind.second ? QVariantList{} : letterParams;
                params << Numero << year << suffixParams;
                db::RecordsetPtr existing = schedule->OpenRecordset(
                    QStringLiteral("SELECT * FROM ") + tables + table + QStringLiteral(" WHERE ") + selectionLetter +
                        QStringLiteral("NUMERO = ? AND YEAR(") + dateOf(QStringLiteral("DATA")) +
                        QStringLiteral(") = ?") + suffixFilter,
                    params);
                step = QStringLiteral("Checking data ...");
                if (existing->RecordCount() > 0) {
                    existing->MoveFirst();
                    const bool presented =
                        table == QLatin1String("tbSosp") && truth(existing->value(QStringLiteral("SURIBA")));
                    // An asterisk in CONTROLLO marks the row as settled. New rows are written with
                    // an empty CONTROLLO, so a recalculation resets this mark.
                    const bool settled = existing->value(QStringLiteral("CONTROLLO")).toString() == QLatin1String("*");
                    if ((presented || settled) && askNo(210)) {
                        // On a refusal the record must again show the term that matches the rows
                        // still in the schedule, so Codice2 and TipoPag are put back into Dest.
                        if (kind.slotKind() && Codice2 > 0) {
                            setIfPresent(Dest, QStringLiteral("CODICE_PAG"), Codice2);
                            setIfPresent(Dest, QStringLiteral("TIPO"), TipoPag);
                        }
                        throw Stop{-1};
                    }
                } else if (CodicePag != 0 && askNo(209)) {
                    if (!kind.second) {
                        // These slots are written at once and not through `targetSlots`, because
                        // that one reaches the record only when the result is 0, and a refusal
                        // ends with -1.
                        Slots cleared;
                        cleared.touched = true;
                        writeSlots(Dest, cleared);
                    }
                    throw Stop{-1};
                }
                existing->Close();
            }
        }

        // TOTIND figure.
        const bool totIndGiven = !TotInd.isNull() && TotInd.toDouble() != 0;
        // From here on TotInd, when it is neither Null nor 0, replaces the total. Importo and
        // `currency` are changed together so that both splits start from the same figure.
        if (totIndGiven) {
            Importo = TotInd.toDouble();
            currency = totIndCurrency;
        }

        // VAT kept out of the schedule.
        bool selfInvoiced = false;
        // The mark is read only when the AutoFatt option is on, and only for a document of base
        // "11" or a journal entry with Acquisto above 0. Codes 302 and 1002 keep it in FLAG5.
        if (GOptions().AutoFatt && (kind.base == QLatin1String("11") || (kind.journal() && Acquisto > 0)))
            selfInvoiced = truth(fieldOf(Origine, kind.flag5 ? QStringLiteral("FLAG5") : QStringLiteral("AUTOFATT")));
        const bool vatKeptOut = eu || selfInvoiced;
        // The two reasons are joined first, so VAT is taken off once even when both apply.
        if (vatKeptOut) {
            Importo -= Iva;
            currency -= Iva;
        }

        // The last question, before anything is deleted.
        const QString entryYearFilter =
            QStringLiteral("NUMREG = ? AND YEAR(") + dateOf(QStringLiteral("DATADOC")) + QStringLiteral(") = ?");
        if (kind.journal() && CodicePag > 0 && !NoDomande) {
            step = QStringLiteral("Processing function EsegueExcRst0() ...");
            // Asked while `ownTransaction` is still false, so a No leaves this routine nothing to
            // roll back and the old items remain.
            if (journalOpenItemsSettled(*schedule, tables, Numero, year) && askNo(211))
                throw Stop{-1};
        }

        // From here on the purge and the rows are one transaction.
        if (schedule && !schedule->inTransaction()) {
            schedule->BeginEngineTrans();
            ownTransaction = true;
        }
        step = QStringLiteral("Purging old payments (tbPartite, tbSosp) ...");
        db::RecordsetPtr rows; // where the instalments go
        if (kind.journal()) {
            schedule->Execute(QStringLiteral("DELETE FROM ") + tables + QStringLiteral("tbPartite WHERE ") +
                                  entryYearFilter,
                              {Numero, year});
            Tipo = QStringLiteral("1000");
            // without a term none is written: the deleted open items are not read back
            if (CodicePag == 0)
                throw Stop{0};
            // The purge has just emptied this selection, so the recordset starts without rows and
            // receives the new ones. Dest is replaced by it, and the caller ends up holding the
            // entry's new open items.
            rows = std::make_shared<db::Recordset>();
            rows->Open(QStringLiteral("SELECT * FROM ") + tables + QStringLiteral("tbPartite WHERE ") + entryYearFilter,
                       *schedule, db::adOpenKeyset, db::adLockOptimistic, {Numero, year});
            Dest = rows;
        } else if (kind.document()) {
            QVariantList params = letterParams;
            params << Numero << year << suffixParams;
            schedule->Execute(QStringLiteral("DELETE FROM ") + tables + table + QStringLiteral(" WHERE ") +
                                  letterFilter + QStringLiteral("NUMERO = ? AND YEAR(") +
                                  dateOf(QStringLiteral("DATA")) + QStringLiteral(") = ?") + suffixFilter,
                              params);
            rows = std::make_shared<db::Recordset>();
            // TOP(0) reads no rows: the recordset is needed only for its columns and to take the
            // new rows.
            rows->Open(QStringLiteral("SELECT TOP(0) * FROM ") + tables + table, *schedule);
        } else {
            // Nothing is deleted for a job. Its rows are added to the recordset the caller has
            // opened, so clearing old ones has to be done before the call.
            rows = Dest;
        }

        if (CodicePag == 0) {
            // No term: the old schedule is gone, none is written, the slots say so too.
            if (kind.slotKind())
                targetSlots.touched = true;
            throw Stop{0};
        }
        // Raised after the purge on purpose of order: the exception makes the code below roll back
        // a transaction begun here, so the deleted rows come back.
        if (!termFound)
            throw db::DbException(db::adErrNoCurrentRecord,
                                  QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));

        // The party.
        step = QStringLiteral("Getting master data parameters ...");
        // For a journal entry -57 means supplier 57 and 57 means customer 57. Documents and jobs
        // give the party in CodiceCF, and the table follows from the kind.
        const qint32 partyCode = kind.journal() ? std::abs(Codice2) : CodiceCF;
        const QString partyTable =
            kind.journal()
                ? (Codice2 > 0 ? QStringLiteral("tbClienti") : QStringLiteral("tbFornitori"))
                : (kind.customerDocument() || kind.job() ? QStringLiteral("tbClienti") : QStringLiteral("tbFornitori"));
        QString clienti = companyFile("CLIENTI.mdf");
        if (ApriDBAdoPooled(clienti,
                            QStringLiteral("SELECT MESIESCL1, GGSCAD1, MESIESCL2, GGSCAD2, GGPIU, ESTERO, GESTPART, "
                                           "RITENUTA, BANCAINC, NOMINATIVO, FIDO, CODICE FROM ") +
                                partyTable + QStringLiteral(" WHERE CODICE = ?"),
                            party, {partyCode}) != 0)
            throw Stop{-1};
        DueDateShifts shifts;
        bool partyForeign = false, partyOpenItems = false, partyWithholding = false;
        QVariant bank;
        QString name;
        const QVariant startRule = term->value(QStringLiteral("INIZIO_SCAD"));
        if (party->RecordCount() > 0 && !party->Eof()) {
            // The party's own excluded months and extra days count only if the term has an
            // INIZIO_SCAD above 0 and NOMESIESCL is not set. A month without its day, or a day
            // without its month, is ignored, and negative extra days count as 0.
            if (!startRule.isNull() && startRule.toInt() > 0 &&
                number(term->value(QStringLiteral("NOMESIESCL"))) == 0) {
                const int m1 = party->value(QStringLiteral("MESIESCL1")).toInt();
                const int d1 = party->value(QStringLiteral("GGSCAD1")).toInt();
                if (m1 > 0 && d1 > 0) {
                    shifts.excludedMonth1 = short(m1);
                    shifts.day1 = short(d1);
                }
                const int m2 = party->value(QStringLiteral("MESIESCL2")).toInt();
                const int d2 = party->value(QStringLiteral("GGSCAD2")).toInt();
                if (m2 > 0 && d2 > 0) {
                    shifts.excludedMonth2 = short(m2);
                    shifts.day2 = short(d2);
                }
                shifts.extraDays = short(std::max(0, party->value(QStringLiteral("GGPIU")).toInt()));
            }
            partyForeign = truth(party->value(QStringLiteral("ESTERO")));
            partyOpenItems = truth(party->value(QStringLiteral("GESTPART")));
            partyWithholding = truth(party->value(QStringLiteral("RITENUTA")));
            // Cleared here and not only in the calculation below, because the flag is also stored
            // in the RITENUTA column of the new rows.
            if ((tipoIn == QLatin1String("14")) || NumCaus == 7)
                partyWithholding = false;
            bank = party->value(QStringLiteral("BANCAINC"));
            name = party->value(QStringLiteral("NOMINATIVO")).toString().left(20);
        }
        if ((kind.document() && !kind.second) || kind.job()) {
            // A bank on the source record takes precedence over the party's; Null keeps the
            // party's.
            const QVariant own = fieldOf(Origine, QStringLiteral("BANCAINC"));
            if (!own.isNull())
                bank = own;
        }

        // Withholding, pension and integrative contribution.
        static const QStringList noWithholding = {QStringLiteral("11"), QStringLiteral("13"), QStringLiteral("14"),
                                                  QStringLiteral("38"), QStringLiteral("3000")};
        bool withholds = partyWithholding && !noWithholding.contains(tipoIn);
        if (kind.journal())
            withholds = withholds && Codice2 >= 0 && NumCaus != 7 && NumCaus != 8;
        // Example: Importo 1220 with Iva 220 gives base 1000. RITIMP 100 and RITACC 20 withhold
        // 200; INTEGRAT 4 adds 40, and PERC_IVA 22 adds 8.80 of VAT on it. Iva becomes 228.80 and
        // Importo 1000 - 200 + 40 + 228.80 = 1068.80.
        if (withholds) {
            // The base is the amount without VAT (the TOTIND figure is one already).
            const double base = totIndGiven || vatKeptOut ? Importo : Importo - Iva;
            const QVariant ritAcc = fieldOf(Origine, QStringLiteral("RITACC"));
            const double ritImp = number(fieldOf(Origine, QStringLiteral("RITIMP")));
            // RITIMP is the percentage of the base that is subject to withholding and RITACC the
            // rate applied to that part. If either is missing or not positive, nothing is
            // withheld.
            const double withholding = !ritAcc.isNull() && ritAcc.toDouble() > 0 && ritImp > 0
                                           ? roundAmount(base * ritImp / 100 * ritAcc.toDouble() / 100)
                                           : 0.0;
            const double enasarco = positiveOr(fieldOf(Origine, QStringLiteral("ENASARCO")), 0);
            const double pension = enasarco > 0 ? roundAmount(base * enasarco / 100) : 0.0;
            const double integrat = positiveOr(fieldOf(Origine, QStringLiteral("INTEGRAT")), 0);
            const double contribution = integrat > 0 ? roundAmount(base * integrat / 100) : 0.0;
            double contributionVat = 0;
            if (contribution != 0)
                contributionVat =
                    roundAmount(contribution * number(fieldOf(Origine, QStringLiteral("PERC_IVA"))) / 100);
            // Iva now includes the contribution's VAT, so the next line adds Iva whole. When VAT
            // is kept out of the schedule, only the contribution's part is added.
            Iva += contributionVat;
            Importo = base - withholding - pension + contribution + (vatKeptOut ? contributionVat : Iva);
        }

        // The slots are cleared before they are filled.
        step = QStringLiteral("Purging old scheduled payments (SCADTOT, SCADDAT) ...");
        const bool customerItem = Codice2 >= 1;
        // A journal entry fills slots on its source record, and only when the option for its side
        // is on: NoScPgCl for customers, NoScPgFr for suppliers. With Codice2 at 0 neither
        // applies.
        const bool journalSlots = kind.journal() && !kind.keepSlots &&
                                  ((customerItem && GOptions().NoScPgCl) || (Codice2 < 0 && GOptions().NoScPgFr));
        if (kind.slotKind())
            targetSlots.touched = true;
        if (journalSlots)
            sourceSlots.touched = true;

        // Due dates and the split.
        step = QStringLiteral("Calculate expiration dates ...");
        const PaymentTermRule rule = PaymentTermRule::fromRow(*term);
        // `due` starts as the document's date. Together with `baseDate` it is passed on to
        // `CalcolaDtScad2` after each row, so the instalments have to be worked through in order.
        QDate due = *start, baseDate;
        CalcolaDtScad1(rule, due, baseDate, shifts.excludedMonth1, shifts.day1, shifts.excludedMonth2, shifts.day2,
                       shifts.extraDays);

        const int rate = int(number(term->value(QStringLiteral("NUMERO_RATE"))));
        // An unpaid item is one row for the full amount, however many instalments the term has.
        int n = Insoluto ? 1 : rate;
        const bool vatFirst = truth(term->value(QStringLiteral("IVA1RATA")));
        const bool vatAlone = truth(term->value(QStringLiteral("IVA1RATASOLO")));
        double first = Importo, firstCurrency = currency, later = Importo, laterCurrency = currency;
        // With a single instalment the VAT options make no difference, since it carries the full
        // amount. The test also keeps the divisor at 1 or more after `vatAlone` has lowered it.
        if (n >= 2) {
            if (vatAlone)
                --n;
            // Example with Importo 1220, Iva 220, three instalments and rounding to two decimals.
            // Plain: 406.67, 406.67, 406.66. VAT with the first: 553.33, 333.33, 333.34. VAT alone
            // first: 220, 500, 500. If both options are set, VAT alone wins.
            const double divide = vatFirst || vatAlone ? Importo - Iva : Importo;
            const double divideCurrency = vatFirst || vatAlone ? currency - Iva : currency;
            const double share = roundAmount(divide / n), currencyShare = roundAmount(divideCurrency / n);
            later = share;
            laterCurrency = currencyShare;
            if (vatAlone) {
                ++n;
                first = Iva;
                firstCurrency = Iva;
            } else if (vatFirst) {
                first = share + Iva;
                firstCurrency = currencyShare + Iva;
            } else {
                first = share;
                firstCurrency = currencyShare;
            }
        }

        step = QStringLiteral("Creating Scheduled Payments ...");
        const bool creditNote = tipoIn == QLatin1String("14");
        const double sign = creditNote ? -1 : 1;
        const QString side = NominCF.trimmed().toUpper();
        double sum = 0, sumCurrency = 0;
        qint64 newSqz = 0;
        for (int i = 1; i <= n; ++i) {
            double instalment = i == 1 ? first : later;
            double instalmentCurrency = i == 1 ? firstCurrency : laterCurrency;
            if (i == n) {
                // The last instalment is what remains after the earlier ones, so rounding
                // differences end here and the rows add up to the total. In the plain example that
                // is 1220 - 813.34 = 406.66.
                instalment = roundAmount(Importo - sum);
                instalmentCurrency = roundAmount(currency - sumCurrency);
            } else {
                sum += instalment;
                sumCurrency += instalmentCurrency;
            }
            // Runs inside the transaction and before the row is begun, so an exception thrown by
            // it undoes the purge as well when the transaction was begun here.
            if (options.beforeInstalment)
                options.beforeInstalment(i);
            rows->AddNew();
            auto set = [&rows](const char *f, const QVariant &v) { (*rows)[QLatin1String(f)].setValue(v); };
            auto setOptional = [&rows](const char *f, const QVariant &v) { setIfPresent(rows, QLatin1String(f), v); };
            // In these rows CodiceCF is the document number and the party comes from Codice2. The
            // instalment goes to AVERE when NominCF is "A" and to DARE for any other text.
            if (kind.journal()) {
                set("NUMREG", Numero);
                set("NUMPART", numeroPartita(DataDoc, CodiceCF));
                set("NUMDOC", CodiceCF);
                set("DATADOC", DataDoc.trimmed());
                set("TOTSALDO", Importo);
                set(side == QLatin1String("A") ? "AVERE" : "DARE", instalment);
                set("TOTDOC", instalment);
                set("TOTVALUTA", instalmentCurrency);
                set("NOTE", TipoPag);
                set("CODICE_CF", std::abs(Codice2));
                set("NOMIN_CF", name);
                if (Codice2 < 1) {
                    set("SOGGETTO", 1);
                    // The source record is recognised by its first column: if that is NUMERO_DOC,
                    // the supplier's number is in FATTFORN, otherwise in NUMDOC.
                    const bool job =
                        Origine && Origine->State() == db::adStateOpen && Origine->fields().Count() > 0 &&
                        Origine->fields().Item(0).Name().compare(QLatin1String("NUMERO_DOC"), Qt::CaseInsensitive) == 0;
                    set("FATTFORN",
                        fieldOf(Origine, job ? QStringLiteral("FATTFORN") : QStringLiteral("NUMDOC")).toString());
                } else {
                    set("SOGGETTO", 0);
                    set("CODICE_AG", fieldOf(Origine, QStringLiteral("CODICE_AG")));
                    set("CODICE_AG1", fieldOf(Origine, QStringLiteral("CODICE_AG1")));
                }
                set("NUMCAUS", NumCaus);
                // A Null or zero protocol number leaves the column unset. In TOTIMP below, the
                // divisor is at least 1, because an Insoluto row is written even for a term with
                // zero instalments.
                if (number(NumProt) > 0)
                    set("NUMPROT", NumProt);
                set("TOTIMP",
                    roundAmount(Importo / std::max(rate, 1)) - number(fieldOf(Origine, QStringLiteral("TOTIVA"))));
                set("DATA_SCAD", dueDateStoredText(due));
                if (Insoluto)
                    set("INSOLUTO", 1);
            } else {
                if (kind.job()) {
                    set("NUMERO_DOC", fieldOf(Origine, QStringLiteral("NUMERO_DOC")));
                    set("CNT", QStringLiteral("V"));
                } else {
                    if (kind.customerDocument())
                        set("CNT", kind.letter());
                    set("CODICE_CF", CodiceCF);
                    set("NOMIN_CF", NominCF);
                    set("ESTERO", partyForeign ? 1 : 0);
                    set("GESTPART", partyOpenItems ? 1 : 0);
                    set("RITENUTA", partyWithholding ? 1 : 0);
                    if (kind.base == QLatin1String("11")) {
                        // The supplier's own number sits in NUMDOC for code 302 and in FATTFORN
                        // for code 11. A Null leaves the column unset.
                        const QVariant supplierNumber =
                            fieldOf(Dest, kind.second ? QStringLiteral("NUMDOC") : QStringLiteral("FATTFORN"));
                        if (!supplierNumber.isNull())
                            set("FATTFORN", supplierNumber.toString());
                    }
                    if (kind.customerDocument()) {
                        set("CODICE_AG", fieldOf(Origine, QStringLiteral("CODICE_AG")));
                        set("CODICE_AG1", fieldOf(Origine, QStringLiteral("CODICE_AG1")));
                    }
                }
                set("NUMERO", Numero);
                set("DATA", DataDoc.trimmed());
                set("CONTROLLO", QString());
                set("TOTSALDO", kind.job() ? instalment : Importo);
                // A credit note passed as "14" is stored negative: an instalment of 100 becomes
                // -100 in TOTXXX, TOTVALUTA and the slot. The codes 301 to 306 keep the sign of
                // the amount.
                const double signNow = kind.second ? 1 : sign;
                set("TOTXXX", instalment * signNow);
                set("TOTVALUTA", instalmentCurrency * signNow);
                set("DATA_SCAD", QDateTime(due, QTime(0, 0), Qt::UTC));
                set("BANCAINC", bank);
                // The record has only five slots. From the sixth instalment on, the amounts are
                // found only in the schedule table.
                if (i <= 5 && kind.slotKind())
                    targetSlots.values << qMakePair(instalment * signNow, dueDateSlotText(due));
            }
            if (!suffix.isEmpty())
                set("NUMEROBIS", suffix);
            set("CODICE_PAG", CodicePag);
            set("TIPO", term->value(QStringLiteral("TIPO")));
            set("TP", term->value(QStringLiteral("TP")));
            set("NUMRATA", i);
            set("CAMBIO", fieldOf(Origine, QStringLiteral("CAMBIO")));
            set("VALUTA", fieldOf(Origine, QStringLiteral("VALUTA")));
            // Optional because not every table written here need have the column; where it exists,
            // the new row starts as not presented.
            setOptional("SURIBA", 0);
            rows->Update();
            // Read after Update, from the row just saved. The unpaid-item step needs this key both
            // to skip the new row in its search and to change it.
            if (kind.journal())
                newSqz = rows->value(QStringLiteral("SQZ")).toLongLong();
            // Leaves before `sourceSlots` gets a value, so an unpaid item with `journalSlots` set
            // clears the slots of the source record.
            if (Insoluto)
                break;
            if (journalSlots && i <= 5)
                sourceSlots.values << qMakePair(instalment, dueDateSlotText(due));
            // Moves to the next due date only after the current one has been stored in the row and
            // in the slots.
            CalcolaDtScad2(rule, due, baseDate, shifts.excludedMonth1, shifts.day1, shifts.excludedMonth2, shifts.day2,
                           shifts.extraDays);
        }

        // An unpaid instalment replaces the latest suspended item of the document.
        if (Insoluto && kind.journal()) {
            step = QStringLiteral("Last Operations ...");
            if (DataDoc.trimmed().isEmpty() || CodiceCF == 0) {
                information(212);
            } else {
                // The order follows the question marks: side, party, document date, document
                // number and then the suffix if there is one. The side is 1 for a supplier and 0
                // for a customer, as written in SOGGETTO above.
                QVariantList params{Codice2 < 1 ? 1 : 0, std::abs(Codice2), DataDoc, CodiceCF};
                params << suffixParams;
                db::RecordsetPtr items =
                    schedule->OpenRecordset(QStringLiteral("SELECT SQZ, SOSPESA, INSOLUTO, NUMRATA FROM ") + tables +
                                                QStringLiteral("tbPartite WHERE SOGGETTO = ? AND "
                                                               "CODICE_CF = ? AND DATADOC = ? AND NUMDOC = ?") +
                                                suffixFilter + QStringLiteral(" ORDER BY ") +
                                                dateOf(QStringLiteral("DATA_SCAD")) + QStringLiteral(" DESC"),
                                            params);
                QVariant suspendedSqz, suspendedInstalment;
                if (items->RecordCount() > 0)
                    items->MoveFirst();
                while (!items->Eof()) {
                    // The rows come with the latest due date first, so the first suspended one
                    // found is the wanted one. The row just added belongs to the same document and
                    // has to be passed over.
                    if (truth(items->value(QStringLiteral("SOSPESA"))) &&
                        items->value(QStringLiteral("SQZ")).toLongLong() != newSqz) {
                        suspendedSqz = items->value(QStringLiteral("SQZ"));
                        suspendedInstalment = items->value(QStringLiteral("NUMRATA"));
                        break;
                    }
                    items->MoveNext();
                }
                items->Close();
                // Without a suspended item the user is told, and the new row stays as written,
                // without a reference to another.
                if (suspendedSqz.isNull()) {
                    information(213);
                } else {
                    // Links the two rows. If the suspended item has SQZ 41 and NUMRATA 2 and the
                    // new row has SQZ 57, row 41 gets INSOLUTO -1, and row 57 gets NUMRATA 2 and
                    // RIFSQZ 41.
                    schedule->Execute(QStringLiteral("UPDATE ") + tables +
                                          QStringLiteral("tbPartite SET INSOLUTO = -1 WHERE SQZ = ?"),
                                      {suspendedSqz});
                    schedule->Execute(QStringLiteral("UPDATE ") + tables +
                                          QStringLiteral("tbPartite SET NUMRATA = ?, RIFSQZ = ? WHERE SQZ = ?"),
                                      {suspendedInstalment, suspendedSqz, newSqz});
                    step = QStringLiteral("End process!");
                }
            }
        }
        if (ownTransaction) {
            schedule->CommitTrans();
            // Cleared after the commit so that the block behind the handlers does not try to end
            // the transaction a second time.
            ownTransaction = false;
        }
        // Runs the selection again, so Dest shows the new rows together with the changes made by
        // the direct UPDATE statements.
        if (kind.journal())
            Dest->Requery();
    } catch (const Stop &stop) {
        result = stop.result;
    } catch (const std::exception &e) {
        error = PendingError::from(e);
        result = -1;
        // The connection's error list is looked at first, because a lock conflict gets its own
        // box. `reported` then keeps `MsgErrore` from showing a second one.
        if (schedule && !schedule->errors().isEmpty() &&
            schedule->errors().Item(0).nativeError == db::nativeLockConflict) {
            // a row held by another workstation: the lock box names the holder and rolls back
            short lockFlag = ownTransaction ? -1 : 0;
            QString section = QStringLiteral("CalcPg() - ") + step;
            ElencoBlocchiDB(schedule.get(), error.Number, lockFlag, section, error.Description);
            reported = true;
        }
    }
    // Reached with an open transaction after a `Stop` or an error. `inTransaction` is asked again
    // because the lock box may already have rolled it back.
    if (ownTransaction && schedule && schedule->inTransaction()) {
        try {
            if (result == 0)
                schedule->CommitTrans();
            else
                schedule->RollbackTrans();
        } catch (const std::exception &e) {
            // An earlier error is the cause and is kept; a failure while ending the transaction is
            // reported only if there was none.
            if (!error.isSet())
                error = PendingError::from(e);
            result = -1;
        }
    }
    // Done after the commit, so a refused or failed run leaves these slots as they were. Only
    // field values are set: no Update is called on the record here.
    if (result == 0) {
        if (targetSlots.touched)
            writeSlots(Dest, targetSlots);
        if (sourceSlots.touched)
            writeSlots(Origine, sourceSlots);
    }
    if (term)
        term->Close();
    if (party)
        party->Close();
    if (reported) {
        ui::setMousePointerDefault();
        return -1;
    }
    MsgErrore(error, QStringLiteral("Sect. CalcPg() - ") + step);
    return result;
}
