/*
 * Rebuilds the year's treasury forecast: the rows of tbTesor<yy> marked IMPFLUS = 1 are deleted
 * and written anew from the orders, quotes, transport documents, payment schedules, supplier
 * credit notes and jobs that the request chooses. rebuildForecast and ElabImpFlus hand a pooled
 * journal connection to rebuildOn, which runs one ForecastRebuild in a single transaction. That
 * object starts the source reads, loads terms, causals, classifications and banks, deletes the old
 * rows, then turns source rows into Movement values that write() appends. Codes must be loaded
 * before a source is processed. rebuildForecast passes errors on to its caller; ElabImpFlus shows
 * them and returns -1.
 */
#include "treasury/engine/ImpFlus.h"

#include <algorithm>

#include "accounting/engine/terms/DueDates.h"
#include "core/DataAccess.h"
#include "core/DateTexts.h"
#include "core/ErrorBox.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/RecordLocks.h"
#include "core/Rounding.h"
#include "core/TextRoutines.h"
#include "platform/db/DbError.h"
#include "platform/db/ReadAhead.h"
#include "platform/db/Session.h"
#include "platform/vb/Numbers.h"
#include "treasury/engine/BankCostKinds.h"

#include <QHash>
#include <QSet>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace
{

// The rows of a statement's result, read by column name (the first column of a name wins).
// Names are string literals: each is looked up once, then found by its address.
class ResultRows
{
public:
    // Takes the result over whole, so the references that at() gives out stay good only as long as
    // this object lives.
    explicit ResultRows(db::QueryResult result) : result_(std::move(result))
    {
        width_ = int(result_.columns.size());
        // Going from the last column to the first lets the insert of an earlier column replace a
        // later one of the same name. Names are kept in upper case, so the literals passed to at()
        // must be in upper case too.
        for (int c = width_ - 1; c >= 0; --c)
            index_.insert(result_.columns[c].name.toUpper(), c);
    }
    int count() const { return result_.rowCount; }
    const QVariant &at(int row, const char *column) const
    {
        // A column the statement did not select reads as a null value rather than failing, so a
        // misspelt name shows up as empty data. The row number is not checked: callers stay below
        // count().
        static const QVariant none;
        const int c = columnOf(column);
        // The cells lie in one flat list, row after row: with 6 columns, column 2 of row 3 is cell
        // 3 * 6 + 2 = 20.
        return c < 0 ? none : result_.cells[row * width_ + c];
    }

private:
    int columnOf(const char *column) const
    {
        // The key is the pointer, not the text. A name built in a temporary buffer could leave its
        // address to another name later and get the wrong column, hence the rule that names are
        // literals.
        const auto known = byAddress_.constFind(column);
        if (known != byAddress_.constEnd())
            return *known;
        const int c = index_.value(QString::fromLatin1(column), -1);
        // A name that was not found is remembered as -1, so it is not searched for again on the
        // next row.
        byAddress_.insert(column, c);
        return c;
    }

    db::QueryResult result_;
    QHash<QString, int> index_;
    mutable QHash<const char *, int> byAddress_;
    int width_ = 0;
};

ResultRows readRows(const QString &file, const QString &sql, const QVariantList &params = {})
{
    return ResultRows(db::pooledSession(connectionStringFor(file))->execute(sql, params));
}

// The same rows as a recordset with no database behind it: codes are read through the
// pooled session, without a connection of their own for each rebuild.
db::RecordsetPtr readRecordset(const QString &file, const QString &sql)
{
    return db::Recordset::fromResult(db::pooledSession(connectionStringFor(file))->execute(sql));
}

// Null, zero, negative and non-numeric values all count as "not given", which is how the optional
// codes and day numbers of the tables are tested here.
bool positive(const QVariant &v)
{
    return !v.isNull() && v.toDouble() > 0;
}

bool blank(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// A stored date text as the mask "0#-##-##" shows it ("150326" → "15-03-26").
QString maskedDate(const QVariant &text)
{
    QString digits = text.toString().trimmed();
    if (digits.isEmpty())
        return {};
    // A date kept as a number loses its leading zero: "50326" becomes "050326" and is shown as
    // "05-03-26". An eight-digit text keeps its long year, "15032026" giving "15-03-2026".
    if (digits.size() % 2 == 1)
        digits.prepend(u'0');
    return digits.left(2) + u'-' + digits.mid(2, 2) + u'-' + digits.mid(4);
}

// An instalment's due date: a date value, or a date text an earlier version kept in its place,
// read in the installation's order; invalid when it is neither.
QDate instalmentDueDate(const QVariant &due)
{
    // Callers test isValid() and leave the value date empty for an invalid one, so an unreadable
    // due date on an instalment does not stop the run. An unreadable document date in documentRows
    // does.
    return due.typeId() == QMetaType::QString ? dateOfStoredText(due.toString()).value_or(QDate()) : due.toDate();
}

// A payment term (VARIE tbPagam) as the rebuild uses it.
struct Term {
    // The rule is what CalcolaDtScad1 and CalcolaDtScad2 work from; the fields beside it steer the
    // split into instalments, the default classification and whether the subject's exclusions
    // apply.
    PaymentTermRule rule;
    int TP = 0;
    int NUMERO_RATE = 0;
    bool IVA1RATA = false;
    bool NOMESIESCL = false;
};

struct Causal {
    QString CAUSALE;
};

struct Classification {
    QVariant CLASSIF, CALCTAS, CALCVAL;
    int CALCSPE = 0;
};

struct Bank {
    QString BANCA, CC;
};

// What one movement carries besides its amounts and dates.
struct Movement {
    // Dates are held as stored texts, not as QDate, because they go to the table in that form.
    QString DATA, DATADOC, DATAV;
    QVariant NUMDOC;
    QString direction; // "E" or "U"
    // Kept without a sign: write() puts it under ENTRATA or USCITA according to direction, and
    // leaves the other one null.
    double amount = 0;
    QVariant TOTSALDO;
    int NUMCAUS = 0;
    QVariant CAUSALE;
    QVariant CLASSIF, CALCTAS, CALCVAL;
    double COSTI = 0;
    QString NOTE, DESCRIZION;
    QVariant NOMIN_CF, CODICE_CF, CAMBIO, VALUTA, NUMDEC;
    // To be set before setClassification, which looks up the cost by this bank's name.
    Bank bank;
};

// The sources' fixed values (direction, defaults, note message, summary item).
struct SourceKind {
    const char *direction;
    int causal;
    int classificationTp1; // default classification when the term's TP is 1
    int classificationElse;
    int noteMessage;
    // Counted from 1, as ForecastSummary::text() prints it, so documentRows uses item - 1 as the
    // index. Items 5, 6 and 7 have no SourceKind because scheduleRows counts them itself.
    int item;
    bool typeSuffix; // the description ends with " (" + TIPO + ")"
};

const SourceKind customerOrders{"E", 1, 1, 2, 1326, 1, true};
const SourceKind supplierOrders{"U", 2, 8, 9, 1327, 2, true};
const SourceKind quotes{"E", 1, 1, 2, 1352, 3, true};
const SourceKind supplierCreditNotes{"E", 3, 13, 13, 1355, 8, false};
const SourceKind customerDeliveries{"E", 1, 1, 2, 1353, 9, true};
const SourceKind supplierDeliveries{"U", 2, 8, 9, 1354, 10, true};
const SourceKind jobRows{"E", 1, 1, 2, 1318, 4, false};

// Where a document source takes its amounts from.
enum class Amounts {
    RowPrices,    // the row's PREZZ_IVATO, its VAT PREZZ_IVATO - PREZZ_VEND (orders, job rows)
    HeaderTotals, // the header's TOTXXX + TOTIVA, its VAT TOTIVA (quotes, transport documents)
    JournalTotals // |DARE|, its VAT |TOTIVA| (supplier credit notes)
};

struct DocumentSource {
    // A reference to one of the constants above, which last as long as the program; a temporary
    // SourceKind must not be put here.
    const SourceKind &kind;
    QString subjectTable;
    int causalSetting;
    int classSetting;
    Amounts amounts;
    // the row's delivery date DATACONS, when given, dates the movement and its due dates
    bool rowDelivery;
};

// A source of the rebuild: its rows, read ahead on its own catalogue or (the journal's own
// supplier credit notes) read in the rebuild's transaction when their turn comes, and what
// makes its movements of them.
struct SourceRead {
    // Null for the source that is read in the rebuild's own transaction; run() then executes
    // journalSql instead. Exactly one of the two is set.
    std::unique_ptr<db::ReadAhead> ahead;
    QString journalSql;
    // Holds the rebuild's `this` and copies of the settings and table names, so it outlives
    // startSources but must not outlive the ForecastRebuild.
    std::function<void(const ResultRows &)> process;
};

class ForecastRebuild
{
public:
    explicit ForecastRebuild(const ForecastRequest &request) : request_(request), g_(G()) {}

    ForecastSummary run(db::Connection &movements);

private:
    // The chosen sources in the order their movements are written, the statement of each one
    // read ahead already started: the engine reads them all while the settings are read and
    // the old forecast goes.
    std::vector<SourceRead> startSources();
    void loadCodes();
    void loadBanks();
    // The catalogue's text of a message without its last three characters (" ..."), trimmed.
    QString noteText(int message) const { return DizionMsg(message).chopped(3).trimmed(); }

    const Term *term(const QVariant &code) const;
    // The subject's exclusions, or nothing when the subject is missing.
    std::optional<DueDateShifts> subject(const QString &table, const QVariant &code);
    void readSubjects(const QString &table, const ResultRows &rows);
    void readSubjects(const QString &table, const QList<qint64> &codes);
    Bank bankFor(const QVariant &collectionBank) const;
    double bankCost(const QString &bankName, int code);
    void setCausal(Movement &m, int setting, int fallback) const;
    void setClassification(Movement &m, int number);
    void write(Movement &m, const QString &note, const QString &document, const QString &date, int instalment,
               const QVariant &type);

    void documentRows(const ResultRows &rows, const DocumentSource &source);
    void scheduleRows(const ResultRows &rows, bool customers);
    void jobInstalments(const ResultRows &rows);

    // Only a reference: the request has to live until run() returns.
    const ForecastRequest &request_;
    Globals &g_;
    ForecastSummary summary_;
    QHash<int, Term> terms_;
    // A code with an empty optional has been looked up and does not exist; a code without an entry
    // has not been looked up yet. The difference spares a second query for missing subjects.
    QHash<QString, QHash<qint64, std::optional<DueDateShifts>>> subjects_; // by subject table, then code
    QHash<int, Causal> causals_;
    QHash<int, Classification> classifications_;
    QHash<qint64, Bank> banks_;
    QHash<QString, double> bankCosts_;
    // Stays open after loadBanks, because bankCost moves through it again to find the row that
    // ElabCostBank needs.
    db::RecordsetPtr bankRows_;
    Bank defaultBank_;

    QString note624_;
    // the description's fixed words: "Doc. ", " del ", " - Rata "
    QString descriptionHead_, descriptionDate_, descriptionInstalment_;
    QString noteSource_, noteWritten_; // the last note given and its text as written
    QHash<qint64, QString> dueDates_;  // due dates as stored, by day
    QString dueDateText(const QDate &date);
    // The movements go to the year's table as one append of rows, the engine's fastest way
    // of writing many; `row_` is the row being made.
    std::unique_ptr<db::RowsAppend> movementRows_;
    QVariantList row_;
};

const Term *ForecastRebuild::term(const QVariant &code) const
{
    // A null or unreadable code is looked up as 0. The pointer returned stays valid because terms_
    // is filled by loadCodes and not changed afterwards.
    const auto it = terms_.constFind(code.toInt());
    return it == terms_.constEnd() ? nullptr : &*it;
}

void ForecastRebuild::loadCodes()
{
    const db::RecordsetPtr rs = readRecordset(
        g_.PathAltro + QStringLiteral("VARIE.mdf"),
        QStringLiteral("SELECT CODICE_PAG, TP, NUMERO_RATE, IVA1RATA, NOMESIESCL, INIZIO_SCAD, INIZIO_GG, "
                       "INTERVALLO, INTERV_GG FROM tbPagam"));
    for (; rs->RecordCount() > 0 && !rs->Eof(); rs->MoveNext()) {
        Term t;
        // The rule is built from the current row, so the INIZIO and INTERV columns have to stay in
        // the SELECT although they are not read by name here.
        t.rule = PaymentTermRule::fromRow(*rs);
        t.TP = rs->value(QStringLiteral("TP")).toInt();
        t.NUMERO_RATE = rs->value(QStringLiteral("NUMERO_RATE")).toInt();
        t.IVA1RATA = rs->value(QStringLiteral("IVA1RATA")).toInt() != 0;
        t.NOMESIESCL = rs->value(QStringLiteral("NOMESIESCL")).toInt() != 0;
        terms_.insert(rs->value(QStringLiteral("CODICE_PAG")).toInt(), t);
    }
    rs->Close();

    const QString contab = g_.PathDitta + QStringLiteral("CONTAB.mdf");
    const ResultRows causals = readRows(contab, QStringLiteral("SELECT NUMERO, CAUSALE FROM tbTCaus"));
    for (int r = 0; r < causals.count(); ++r)
        causals_.insert(causals.at(r, "NUMERO").toInt(), {causals.at(r, "CAUSALE").toString()});
    const ResultRows classes =
        readRows(contab, QStringLiteral("SELECT NUMERO, CALCSPE, CLASSIF, CALCTAS, CALCVAL FROM tbTClas"));
    for (int r = 0; r < classes.count(); ++r)
        classifications_.insert(classes.at(r, "NUMERO").toInt(),
                                {classes.at(r, "CLASSIF"), classes.at(r, "CALCTAS"), classes.at(r, "CALCVAL"),
                                 classes.at(r, "CALCSPE").toInt()});
}

void ForecastRebuild::loadBanks()
{
    bankRows_ = readRecordset(g_.PathDitta + QStringLiteral("XIMPOSTAZ.mdf"),
                              QStringLiteral("SELECT * FROM tbBanche ORDER BY RIFBANCA"));
    // The name is cut to 30 characters here, once, and that cut name is both what the movement
    // stores and what bankCost compares with. Changing the length in one place only would make the
    // costs of long-named banks come out as 0.
    for (; bankRows_->RecordCount() > 0 && !bankRows_->Eof(); bankRows_->MoveNext())
        banks_.insert(bankRows_->value(QStringLiteral("RIFBANCA")).toLongLong(),
                      {bankRows_->value(QStringLiteral("NOMINATIVO")).toString().left(30),
                       bankRows_->value(QStringLiteral("CC")).toString()});

    QVariant number = request_.bank;
    if (number.isNull() || !banks_.contains(number.toLongLong())) {
        // the window stands on no bank: the company's default account
        const ResultRows conf =
            readRows(g_.PathDitta + QStringLiteral("ANNI.mdf"), QStringLiteral("SELECT RIFBANCA FROM tbConf"));
        // The last resort is bank number 1. If that is not in tbBanche either, the default bank
        // has an empty name and account, and the movements are written with those.
        number = conf.count() > 0 && !conf.at(0, "RIFBANCA").isNull() ? conf.at(0, "RIFBANCA") : QVariant(1);
    }
    defaultBank_ = banks_.value(number.toLongLong());
}

Bank ForecastRebuild::bankFor(const QVariant &collectionBank) const
{
    // A collection bank that is given but no longer in tbBanche is treated like one not given: the
    // movement goes to the default bank.
    if (positive(collectionBank)) {
        const auto it = banks_.constFind(collectionBank.toLongLong());
        if (it != banks_.constEnd())
            return *it;
    }
    return defaultBank_;
}

double ForecastRebuild::bankCost(const QString &bankName, int code)
{
    // The control character between name and code keeps the two apart: without it, bank "A1" with
    // code 2 and bank "A" with code 12 would share the key "A12".
    const QString key = bankName + u'\x1f' + QString::number(code);
    const auto it = bankCosts_.constFind(key);
    if (it != bankCosts_.constEnd())
        return *it;
    double cost = 0;
    if (bankRows_->RecordCount() > 0) {
        bankRows_->MoveFirst();
        // The loop stops on the bank's row and leaves the recordset there, since ElabCostBank is
        // given the recordset and not a row. Reaching the end means an unknown name, and the cost
        // stays 0.
        for (; !bankRows_->Eof(); bankRows_->MoveNext())
            if (bankRows_->value(QStringLiteral("NOMINATIVO")).toString().left(30) == bankName)
                break;
        if (!bankRows_->Eof())
            cost = ElabCostBank(bankRows_, code);
    }
    // Costs of 0 are kept as well, so a bank without a cost for this code is searched for only
    // once per run.
    bankCosts_.insert(key, cost);
    return cost;
}

std::optional<DueDateShifts> ForecastRebuild::subject(const QString &table, const QVariant &code)
{
    if (code.isNull())
        return std::nullopt;
    const qint64 number = code.toLongLong();
    // The table's entry is created here if it was missing. readSubjects then finds it and adds
    // nothing to the outer hash, so this reference survives the call.
    QHash<qint64, std::optional<DueDateShifts>> &known = subjects_[table];
    auto it = known.constFind(number);
    if (it == known.constEnd()) {
        readSubjects(table, {number});
        // Looked up again because the insertions made by readSubjects invalidate the earlier
        // iterator. It cannot be the end: readSubjects leaves an entry for every code it was asked
        // for, found or not.
        it = known.constFind(number);
    }
    return *it;
}

// The subjects a source's rows name, with their exclusions, read together before the rows
// are gone through: one statement for each thousand subjects, not one for each.
void ForecastRebuild::readSubjects(const QString &table, const ResultRows &rows)
{
    const QHash<qint64, std::optional<DueDateShifts>> &known = subjects_[table];
    QList<qint64> codes;
    // Keeps a subject named by many rows from being asked for more than once; `known` does not
    // grow while the codes are being collected.
    QSet<qint64> asked;
    for (int r = 0; r < rows.count(); ++r) {
        const QVariant &code = rows.at(r, "CODICE_CF");
        if (code.isNull())
            continue;
        const qint64 number = code.toLongLong();
        if (!known.contains(number) && !asked.contains(number)) {
            asked.insert(number);
            codes << number;
        }
    }
    // The cut into thousands keeps the number of parameters within what SQL Server accepts in one
    // statement (2100). For 2500 codes the statements carry 1000, 1000 and 500.
    for (qsizetype from = 0; from < codes.size(); from += 1000)
        readSubjects(table, codes.mid(from, 1000));
}

void ForecastRebuild::readSubjects(const QString &table, const QList<qint64> &codes)
{
    QVariantList params;
    params.reserve(codes.size());
    for (const qint64 code : codes)
        params << code;
    // One question mark per code, in the order of params; three codes give "?,?,?". The list must
    // not be empty, because "IN ()" is not valid SQL; both callers pass at least one code.
    const QString marks = QStringList(codes.size(), QStringLiteral("?")).join(u',');
    const ResultRows rows =
        readRows(g_.PathDitta + QStringLiteral("CLIENTI.mdf"),
                 QStringLiteral("SELECT CODICE, MESIESCL1, GGSCAD1, MESIESCL2, GGSCAD2, GGPIU FROM ") + table +
                     QStringLiteral(" WHERE CODICE IN (") + marks + u')',
                 params);
    QHash<qint64, std::optional<DueDateShifts>> &known = subjects_[table];
    for (int r = 0; r < rows.count(); ++r) {
        const qint64 code = rows.at(r, "CODICE").toLongLong();
        if (known.contains(code))
            continue; // the first row of a code wins, as a look-up by code would find it
        DueDateShifts s;
        // An excluded month counts only together with its day: a month without a day, or the
        // reverse, leaves the pair at its defaults. The two pairs are judged independently.
        if (positive(rows.at(r, "MESIESCL1")) && positive(rows.at(r, "GGSCAD1"))) {
            s.excludedMonth1 = short(rows.at(r, "MESIESCL1").toInt());
            s.day1 = short(rows.at(r, "GGSCAD1").toInt());
        }
        if (positive(rows.at(r, "MESIESCL2")) && positive(rows.at(r, "GGSCAD2"))) {
            s.excludedMonth2 = short(rows.at(r, "MESIESCL2").toInt());
            s.day2 = short(rows.at(r, "GGSCAD2").toInt());
        }
        if (positive(rows.at(r, "GGPIU")))
            s.extraDays = short(rows.at(r, "GGPIU").toInt());
        known.insert(code, s);
    }
    // a code the table does not hold: the subject is missing, its rows are skipped
    for (const qint64 code : codes)
        if (!known.contains(code))
            known.insert(code, std::nullopt);
}

void ForecastRebuild::setCausal(Movement &m, int setting, int fallback) const
{
    // A setting of 0 means that none was chosen, and the source's fixed number is taken. When the
    // number is not in tbTCaus, the movement carries the fallback number with a null name.
    const int number = setting > 0 ? setting : fallback;
    const auto it = causals_.constFind(number);
    if (it != causals_.constEnd()) {
        m.NUMCAUS = number;
        m.CAUSALE = it->CAUSALE;
    } else {
        m.NUMCAUS = fallback;
        m.CAUSALE = QVariant();
    }
}

void ForecastRebuild::setClassification(Movement &m, int number)
{
    const auto it = classifications_.constFind(number);
    // An unknown classification is not an error: the movement keeps null classification columns
    // and a cost of 0.
    if (it == classifications_.constEnd())
        return;
    m.CLASSIF = it->CLASSIF;
    m.CALCTAS = it->CALCTAS;
    m.CALCVAL = it->CALCVAL;
    // The cost depends on the bank as well as on the classification, so m.bank must already hold
    // its final value.
    if (it->CALCSPE > 0)
        m.COSTI = bankCost(m.bank.BANCA, it->CALCSPE);
}

void ForecastRebuild::write(Movement &m, const QString &note, const QString &document, const QString &date,
                            int instalment, const QVariant &type)
{
    // a source gives all its movements one note: it is cut to size once
    if (note != noteSource_) {
        noteSource_ = note;
        const QString head = u'*' + note624_ + u' ';
        // The space left for the note is 30 minus the head, so a longer message 624 shortens the
        // note and not the head.
        noteWritten_ = head + TroncaTesto(note, QStringLiteral("*"), 30 - int(head.size())) + u'*';
    }
    m.NOTE = noteWritten_;
    QString description;
    // The 20 extra characters are room for the date, the instalment number and the type; a longer
    // text still fits, at the price of a new allocation.
    description.reserve(descriptionHead_.size() + document.size() + descriptionDate_.size() +
                        descriptionInstalment_.size() + 20);
    description += descriptionHead_;
    description += document;
    description += descriptionDate_;
    description += maskedDate(date);
    description += descriptionInstalment_;
    description += QString::number(instalment);
    // A null type means no brackets at all, while an empty type that is not null would give " ()".
    if (!type.isNull())
        description += QStringLiteral(" (") + type.toString().trimmed() + u')';
    // Cut from the right, so an overlong document number costs the type and the instalment number
    // first.
    m.DESCRIZION = description.left(100);
    const bool incoming = m.direction == QLatin1String("E");
    row_.clear();
    // The values follow forecastMovementColumns() position by position, 24 in all. A column added,
    // removed or moved there needs the same change here, or values land in the wrong columns. The
    // leading 1 is IMPFLUS, the mark by which the next run finds and deletes these rows.
    row_ << 1 << m.DATA << m.DATADOC << m.NUMDOC << m.DATAV << m.bank.BANCA << m.bank.CC << m.NUMCAUS << m.CAUSALE
         << m.CLASSIF << m.COSTI << m.CALCTAS << m.CALCVAL << m.direction
         << (incoming ? QVariant(m.amount) : QVariant()) << (incoming ? QVariant() : QVariant(m.amount)) << m.TOTSALDO
         << m.NOTE << m.DESCRIZION << (m.NOMIN_CF.isNull() ? QVariant() : QVariant(m.NOMIN_CF.toString().left(20)))
         << m.CODICE_CF << m.CAMBIO
         << (m.VALUTA.isNull() ? QVariant() : QVariant(m.VALUTA.toString().left(15).trimmed())) << m.NUMDEC;
    movementRows_->add(row_);
    ++summary_.movements;
}

// Many movements fall due on the same day: its text is made once.
QString ForecastRebuild::dueDateText(const QDate &date)
{
    // The day number is the key, so the date must be valid; callers check that before calling.
    const qint64 day = date.toJulianDay();
    auto it = dueDates_.constFind(day);
    if (it == dueDates_.constEnd())
        it = dueDates_.insert(day, dueDateStoredText(date));
    return *it;
}

void ForecastRebuild::documentRows(const ResultRows &rows, const DocumentSource &source)
{
    const SourceKind &kind = source.kind;
    const bool journal = source.amounts == Amounts::JournalTotals;
    const QString note = noteText(kind.noteMessage);
    // Fills the cache in blocks before the loop, so the subject() call for each row below normally
    // finds its answer without a query.
    readSubjects(source.subjectTable, rows);
    QSet<QString> documentsSeen;
    for (int r = 0; r < rows.count(); ++r) {
        const QVariant document = journal ? rows.at(r, "NUMDOC") : rows.at(r, "NUMERO_DOC");
        if (source.amounts == Amounts::HeaderTotals) {
            // the header's totals are the whole document's: one forecast per document, however
            // many of its rows the statement returns
            const QString key = document.toString();
            if (documentsSeen.contains(key))
                continue;
            // Marked before the checks below. That loses nothing: the payment term, subject and
            // totals come from the header and are the same on every row of the document.
            documentsSeen.insert(key);
        }
        const QVariant code = rows.at(r, "CODICE_PAG");
        // Rows without a payment term, with an unknown one or with a missing subject are left out
        // entirely: no movement, and no count in the summary.
        if (code.isNull() || code.toInt() == 0)
            continue;
        const Term *t = term(code);
        if (!t)
            continue;
        const std::optional<DueDateShifts> party = subject(source.subjectTable, rows.at(r, "CODICE_CF"));
        if (!party)
            continue;
        DueDateShifts shifts;
        // The subject's excluded months and extra days apply only when the term does not switch
        // them off (NOMESIESCL) and its INIZIO_SCAD is above 0. Otherwise the shifts stay at their
        // defaults.
        if (!t->NOMESIESCL && t->rule.INIZIO_SCAD && *t->rule.INIZIO_SCAD > 0)
            shifts = *party;

        double total = 0, vat = 0;
        switch (source.amounts) {
        case Amounts::JournalTotals:
            // The journal's totals are taken without their sign, so the amount is positive and the
            // direction "E" of the source alone tells which way the money goes.
            total = std::fabs(rows.at(r, "DARE").toDouble());
            vat = std::fabs(rows.at(r, "TOTIVA").toDouble());
            break;
        case Amounts::RowPrices:
            total = rows.at(r, "PREZZ_IVATO").toDouble();
            vat = total - rows.at(r, "PREZZ_VEND").toDouble();
            break;
        case Amounts::HeaderTotals:
            total = rows.at(r, "TOTXXX").toDouble() + rows.at(r, "TOTIVA").toDouble();
            vat = rows.at(r, "TOTIVA").toDouble();
            break;
        }

        const QString documentDate = rows.at(r, journal ? "DATADOC" : "DATA").toString().trimmed();
        // The delivery date moves the movement and its due dates but not the document date, which
        // DATADOC and the description keep.
        QString movementDate = documentDate;
        if (source.rowDelivery && !blank(rows.at(r, "DATACONS")))
            movementDate = rows.at(r, "DATACONS").toString().trimmed();
        const int n = t->NUMERO_RATE;
        // A term with no instalments writes no movement, yet the row is still counted in the
        // summary below.
        if (n > 0) {
            // the date function reads six- and eight-character dates alike, in the installation's order
            const std::optional<QDate> base = dateOfStoredText(movementDate);
            // One unreadable date ends the whole run: the exception reaches the caller, which
            // rolls back, and the old forecast remains. The text names the document so that the
            // user can find it.
            if (!base)
                throw db::DbException(db::adErrGeneralFailure,
                                      QStringLiteral("Invalid date '%1' (%2 %3)")
                                          .arg(movementDate, DizionMsg(1015), document.toString().trimmed()));
            double amount = total;
            if (n > 1) {
                // With IVA1RATA only the net amount is divided and the first instalment carries
                // all the VAT. For a total of 122, VAT 22, three instalments and two decimals: 100
                // / 3 = 33.33, so the first is 33.33 + 22 = 55.33.
                amount = ArrotDec((t->IVA1RATA ? total - vat : total) / n, int(g_.NumDec));
                if (t->IVA1RATA)
                    amount += vat;
            }
            QDate due = *base;
            QDate from;
            // Gives the first due date. Both `due` and `from` are then handed on to CalcolaDtScad2
            // for each later instalment, so the calls depend on their order.
            CalcolaDtScad1(t->rule, due, from, shifts.excludedMonth1, shifts.day1, shifts.excludedMonth2, shifts.day2,
                           shifts.extraDays);
            Movement m;
            m.direction = QString::fromLatin1(kind.direction);
            // the movement keeps its dates in six digits whatever form the source keeps (the
            // journal's eight digits, a date with separators)
            m.DATA = dueDateText(*base);
            m.DATADOC = journal ? shortStoredDate(documentDate) : documentDate;
            m.NUMDOC = journal ? QVariant(vb::Val(document.toString())) : document;
            m.TOTSALDO = total;
            m.NOMIN_CF = journal ? rows.at(r, "NOMINATIVO") : rows.at(r, "NOMIN_CF");
            m.CODICE_CF = rows.at(r, "CODICE_CF");
            m.CAMBIO = rows.at(r, "CAMBIO");
            m.VALUTA = rows.at(r, "VALUTA");
            m.NUMDEC = rows.at(r, "NUMDEC");
            // every movement its own bank: the document's collection bank, else the window's
            m.bank = journal ? defaultBank_ : bankFor(rows.at(r, "BANCAINC"));
            setCausal(m, source.causalSetting, kind.causal);
            // A setting wins over the source's defaults; without one the term's TP chooses. For
            // customer orders that is classification 1 when TP is 1, otherwise 2.
            setClassification(m, source.classSetting > 0
                                     ? source.classSetting
                                     : (t->TP == 1 ? kind.classificationTp1 : kind.classificationElse));
            const QVariant type = kind.typeSuffix ? rows.at(r, "TIPO") : QVariant();
            // The sum of the instalments already written, from which the last one is worked out.
            double written = 0;
            for (int k = 1; k <= n; ++k) {
                m.DATAV = dueDateText(due);
                // The last instalment takes what is left, so the rounded parts add up to the
                // total. In the example of 122 it is 122 - (55.33 + 33.33) = 33.34.
                m.amount = k < n ? amount : ArrotDec(total - written, int(g_.NumDec));
                write(m, note, document.toString().trimmed(), documentDate, k, type);
                written += amount;
                // After the first instalment the VAT comes off again, 55.33 going back to 33.33.
                // This must follow the addition to `written`, which needs the amount as it was
                // written.
                if (k == 1 && t->IVA1RATA)
                    amount -= vat;
                // The due date moves on only when another instalment follows.
                if (k < n)
                    CalcolaDtScad2(t->rule, due, from, shifts.excludedMonth1, shifts.day1, shifts.excludedMonth2,
                                   shifts.day2, shifts.extraDays);
            }
        }
        ++summary_.items[kind.item - 1];
    }
}

void ForecastRebuild::scheduleRows(const ResultRows &rows, bool customers)
{
    const ForecastSettings &s = request_.settings;
    const QString incomingNote = DizionMsg(1357);
    const QString outgoingNote = noteText(1358);
    for (int r = 0; r < rows.count(); ++r) {
        const bool creditNote = customers && rows.at(r, "CNT").toString().trimmed() == QLatin1String("N");
        const bool incoming = customers && !creditNote;
        // Counted before the term is checked, so a schedule row with an unknown term appears in
        // the summary without a movement. Index 4 is customer instalments, 5 supplier instalments,
        // 6 customer credit notes.
        ++summary_.items[!customers ? 5 : (creditNote ? 6 : 4)];
        const Term *t = rows.at(r, "CODICE_PAG").isNull() ? nullptr : term(rows.at(r, "CODICE_PAG"));
        if (!t)
            continue;
        Movement m;
        m.DATA = rows.at(r, "DATA").toString().trimmed();
        m.DATADOC = m.DATA;
        m.NUMDOC = rows.at(r, "NUMERO");
        const QDate dueDate = instalmentDueDate(rows.at(r, "DATA_SCAD"));
        m.DATAV = dueDate.isValid() ? dueDateText(dueDate) : QString();
        m.bank = bankFor(rows.at(r, "BANCAINC"));
        const double amount = rows.at(r, "TOTXXX").toDouble();
        // a customer credit note's instalment is money going out: its amount, stored negative,
        // is written as the payment it is
        m.amount = std::fabs(amount);
        m.direction = incoming ? QStringLiteral("E") : QStringLiteral("U");
        // First the default causal, 1 for incoming money and 3 for outgoing. A setting replaces it
        // below only if it exists in tbTCaus, so an outdated setting leaves the default number and
        // name together.
        setCausal(m, 0, incoming ? 1 : 3);
        int classification = incoming ? (t->TP == 1 ? 1 : 2) : 13;
        int causalSetting = 0, classSetting = 0;
        if (!customers) {
            causalSetting = s.PACAUS;
            // The supplier settings apply whatever the sign. For customers the sign of the stored
            // amount picks the settings, while the CNT column has already picked the direction and
            // the default numbers.
            classSetting = s.PACLAS;
        } else if (amount >= 0) {
            causalSetting = s.INCAUS;
            classSetting = s.INCLAS;
        } else {
            causalSetting = s.NCCAUS;
            classSetting = s.NCCLAS;
        }
        if (causalSetting > 0 && causals_.contains(causalSetting))
            setCausal(m, causalSetting, causalSetting);
        if (classSetting > 0)
            classification = classSetting;
        setClassification(m, classification);
        if (!rows.at(r, "TOTSALDO").isNull())
            m.TOTSALDO = rows.at(r, "TOTSALDO");
        m.CAMBIO = rows.at(r, "CAMBIO");
        m.VALUTA = rows.at(r, "VALUTA");
        m.CODICE_CF = rows.at(r, "CODICE_CF");
        m.NOMIN_CF = rows.at(r, "NOMIN_CF");
        // The schedule statement selects no NUMDEC column, so the number of decimals is fixed
        // here.
        m.NUMDEC = 2;
        write(m, incoming ? incomingNote : outgoingNote, rows.at(r, "NUMERO").toString(), m.DATA,
              rows.at(r, "NUMRATA").toInt(), rows.at(r, "TIPO"));
    }
}

void ForecastRebuild::jobInstalments(const ResultRows &rows)
{
    const ForecastSettings &s = request_.settings;
    const QString note = noteText(1318);
    for (int r = 0; r < rows.count(); ++r) {
        const double base = rows.at(r, "TOTSALDO").toDouble();
        // The instalment is stored net and its VAT is added here: 1000 with PERC_IVA 22 gives 1000
        // + 220 = 1220. Only the VAT part is rounded.
        const double total = base + ArrotDec(base * rows.at(r, "PERC_IVA").toDouble() / 100.0, int(g_.NumDec));
        Movement m;
        m.direction = QStringLiteral("E");
        m.amount = total;
        m.TOTSALDO = total;
        const QDate dueDate = instalmentDueDate(rows.at(r, "DATA_SCAD"));
        m.DATAV = dueDate.isValid() ? dueDateText(dueDate) : QString();
        m.DATA = rows.at(r, "DATA").toString().trimmed();
        m.DATADOC = m.DATA;
        m.NUMDOC = rows.at(r, "NUMERO_DOC");
        m.bank = bankFor(rows.at(r, "BANCAINC"));
        setCausal(m, s.CMCAUS, 1);
        // without a setting the instalment's own term decides, as for the job's rows
        setClassification(m, s.CMCLAS > 0 ? s.CMCLAS : (rows.at(r, "TP").toInt() == 1 ? 1 : 2));
        m.NOMIN_CF = rows.at(r, "NOMIN_CF");
        m.CODICE_CF = rows.at(r, "CODICE_CF");
        m.CAMBIO = rows.at(r, "CAMBIO");
        m.VALUTA = rows.at(r, "VALUTA");
        m.NUMDEC = rows.at(r, "NUMDEC");
        // Each row already is one instalment, so nothing is split; the description gives the
        // instalment number as 1 and no type.
        write(m, note, rows.at(r, "NUMERO_DOC").toString(), m.DATADOC, 1, QVariant());
        ++summary_.items[3];
    }
}

std::vector<SourceRead> ForecastRebuild::startSources()
{
    const ForecastSources &src = request_.sources;
    const ForecastSettings &s = request_.settings;
    const QString yy = g_.AnnoTab;
    // The order of the insertions below is the order in which the movements are written and the
    // progress advances.
    std::vector<SourceRead> sources;
    // Constructing the ReadAhead starts the statement on a connection of its own, outside the
    // rebuild's transaction.
    auto readAhead = [&](const QString &file, const QString &sql, std::function<void(const ResultRows &)> process) {
        sources.push_back(
            {std::make_unique<db::ReadAhead>(connectionStringFor(file), sql), QString(), std::move(process)});
    };
    const QString moviment = g_.PathDitta + QStringLiteral("MOVIMENT.mdf");
    const QString anni = g_.PathDitta + QStringLiteral("ANNI.mdf");
    const QString bolle = g_.PathDitta + QStringLiteral("BOLLE.mdf");
    const QString commesse = g_.PathDitta + QStringLiteral("COMMESSE.mdf");
    const QString clienti = QStringLiteral("tbClienti");
    const QString fornitori = QStringLiteral("tbFornitori");

    auto orders = [&](const QString &h, const QString &r) {
        // One row comes back per document line, each with its own prices and delivery date, so
        // every line makes its own movements. Excluded and completed lines are filtered in the SQL
        // and not in documentRows.
        return QStringLiteral("SELECT %1.CODICE_PAG, %1.CODICE_CF, %2.PREZZ_IVATO, %2.PREZZ_VEND, %1.DATA, "
                              "%2.DATACONS, %1.NUMERO_DOC, %1.BANCAINC, %1.TIPO, %1.NOMIN_CF, %1.CAMBIO, %1.VALUTA, "
                              "%1.NUMDEC FROM %1 INNER JOIN %2 ON %1.NUMERO_DOC = %2.NUMERO_DOC WHERE %1.RUNDOC = 0 "
                              "AND %2.ESCL = 0 AND %2.RUN = 0 ORDER BY %2.SQZ")
            .arg(h, r);
    };
    auto totals = [&](const QString &h, const QString &r, const QString &where, const QString &order) {
        // The join repeats the header's totals on each line that passes the filter. It is there to
        // require at least one such line; documentRows then keeps a single row per document.
        return QStringLiteral("SELECT %1.CODICE_PAG, %1.CODICE_CF, %1.TOTXXX, %1.TOTIVA, %1.DATA, %1.NUMERO_DOC, "
                              "%1.BANCAINC, %1.TIPO, %1.NOMIN_CF, %1.CAMBIO, %1.VALUTA, %1.NUMDEC FROM %1 INNER JOIN "
                              "%2 ON %1.NUMERO_DOC = %2.NUMERO_DOC WHERE %1.RUNDOC = 0 AND %2.ESCL = 0")
                   .arg(h, r) +
               where + order;
    };
    // The second placeholder takes an additional condition or an empty text. The customer schedule
    // uses it to leave credit notes out when the request does not want them.
    const QString schedule = QStringLiteral("SELECT CODICE_PAG, DATA, DATA_SCAD, NUMERO, BANCAINC, CNT, TOTXXX, "
                                            "TOTSALDO, NUMRATA, TIPO, CAMBIO, VALUTA, CODICE_CF, NOMIN_CF FROM %1 "
                                            "WHERE CONTROLLO <> '*'%2 ORDER BY CNT, DATA_SCAD, NOMIN_CF, NUMERO");

    if (src.customerOrders)
        readAhead(moviment, orders(QStringLiteral("tbMovOC"), QStringLiteral("tbMovvOC")),
                  [=, this](const ResultRows &rows) {
                      documentRows(rows, {customerOrders, clienti, s.OCCAUS, s.OCCLAS, Amounts::RowPrices, true});
                  });
    if (src.supplierOrders)
        readAhead(moviment, orders(QStringLiteral("tbMovOF"), QStringLiteral("tbMovvOF")),
                  [=, this](const ResultRows &rows) {
                      documentRows(rows, {supplierOrders, fornitori, s.OFCAUS, s.OFCLAS, Amounts::RowPrices, true});
                  });
    if (src.quotes)
        readAhead(moviment,
                  totals(QStringLiteral("tbMovPR"), QStringLiteral("tbMovvPR"), QStringLiteral(" AND tbMovvPR.RUN = 0"),
                         QStringLiteral(" ORDER BY tbMovvPR.SQZ")),
                  [=, this](const ResultRows &rows) {
                      documentRows(rows, {quotes, clienti, s.PRCAUS, s.PRCLAS, Amounts::HeaderTotals, false});
                  });
    if (src.customerSchedule)
        readAhead(anni,
                  schedule.arg(QStringLiteral("tbSosp"),
                               src.customerCreditNotes ? QString() : QStringLiteral(" AND CNT <> 'N'")),
                  [=, this](const ResultRows &rows) { scheduleRows(rows, true); });
    if (src.supplierSchedule)
        readAhead(anni, schedule.arg(QStringLiteral("tbSospA"), QString()),
                  [=, this](const ResultRows &rows) { scheduleRows(rows, false); });
    // The journal table is in the same catalogue as the movements, so this statement is only
    // stored here and is executed on the rebuild's session when its turn comes.
    if (src.supplierCreditNotes)
        sources.push_back({nullptr,
                           QStringLiteral("SELECT CODICE_PAG, CODICE_CF, DARE, TOTIVA, DATADOC, NUMDOC, NOMINATIVO, "
                                          "CAMBIO, VALUTA, NUMDEC FROM tbPNota") +
                               yy + QStringLiteral(" WHERE NOTACRED = 1 AND SOGGETTO = 1 ORDER BY NUMREG"),
                           [=, this](const ResultRows &rows) {
                               documentRows(rows, {supplierCreditNotes, fornitori, s.NFCAUS, s.NFCLAS,
                                                   Amounts::JournalTotals, false});
                           }});
    if (src.customerDeliveries) {
        // The yearly source tables take their suffix from AnnoTab, whereas the table written to
        // takes request_.year in run().
        const QString h = QStringLiteral("tbMov") + yy;
        readAhead(
            bolle,
            totals(h, QStringLiteral("tbMovv") + yy, QStringLiteral(" AND ") + h + QStringLiteral(".CODICE_CAUS = 5"),
                   QString()),
            [=, this](const ResultRows &rows) {
                documentRows(rows, {customerDeliveries, clienti, s.DCCAUS, s.DCCLAS, Amounts::HeaderTotals, false});
            });
    }
    if (src.supplierDeliveries) {
        const QString h = QStringLiteral("tbMovCar") + yy;
        readAhead(
            bolle, totals(h, QStringLiteral("tbMovvCar") + yy, QString(), QString()),
            [=, this](const ResultRows &rows) {
                documentRows(rows, {supplierDeliveries, fornitori, s.DFCAUS, s.DFCLAS, Amounts::HeaderTotals, false});
            });
    }
    if (src.jobs) {
        const QString h = QStringLiteral("tbCom") + yy;
        // Jobs are forecast either from their instalments or from their rows, not from both, which
        // would count the same money twice. Both ways add to item 4 of the summary.
        if (src.jobInstalmentsOnly) {
            const QString i = QStringLiteral("tbComSosp") + yy;
            readAhead(commesse,
                      QStringLiteral("SELECT %2.CODICE_PAG, %1.CODICE_CF, %2.TOTSALDO, %2.PERC_IVA, %2.DATA, "
                                     "%2.DATA_SCAD, %2.TP, %1.NUMERO_DOC, %1.BANCAINC, %1.NOMIN_CF, %2.CAMBIO, "
                                     "%1.VALUTA, %1.NUMDEC FROM %1 INNER JOIN %2 ON %1.NUMERO_DOC = "
                                     "%2.NUMERO_DOC WHERE %1.RUNDOC = 0 AND %2.TOTSALDO > 0 ORDER BY %2.SQZ")
                          .arg(h, i),
                      [=, this](const ResultRows &rows) { jobInstalments(rows); });
        } else {
            const QString r = QStringLiteral("tbComm") + yy;
            readAhead(commesse,
                      QStringLiteral("SELECT %1.CODICE_PAG, %1.CODICE_CF, %2.PREZZ_IVATO, %2.PREZZ_VEND, %1.DATA, "
                                     "%2.DATACONS, %1.NUMERO_DOC, %1.BANCAINC, %1.NOMIN_CF, %1.CAMBIO, %1.VALUTA, "
                                     "%1.NUMDEC FROM %1 INNER JOIN %2 ON %1.NUMERO_DOC = %2.NUMERO_DOC WHERE "
                                     "%1.RUNDOC = 0 AND %2.ESCL = 0 AND %1.RUN = 0 AND %2.PREZZ_VEND > 0 ORDER "
                                     "BY %2.SQZ")
                          .arg(h, r),
                      [=, this](const ResultRows &rows) {
                          documentRows(rows, {jobRows, clienti, s.CMCAUS, s.CMCLAS, Amounts::RowPrices, true});
                      });
        }
    }

    return sources;
}

ForecastSummary ForecastRebuild::run(db::Connection &movements)
{
    const QString table = QStringLiteral("tbTesor") + request_.year;
    // The fixed words are fetched once here, because write() needs them for every movement.
    note624_ = DizionMsg(624);
    descriptionHead_ = DizionMsg(1015) + u' ';
    descriptionDate_ = u' ' + DizionMsg(942) + u' ';
    descriptionInstalment_ = QStringLiteral(" - ") + DizionMsg(1356) + u' ';
    const QStringList &movementColumns = forecastMovementColumns();
    row_.reserve(movementColumns.size());

    std::vector<SourceRead> sources = startSources();
    loadCodes();
    loadBanks();

    // Every forecast movement of the year goes: one that another user holds refuses the run.
    movements.Execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE IMPFLUS = 1"));
    movementRows_ = movements.appendRows(table, movementColumns);
    int read = 0;
    for (SourceRead &source : sources) {
        // The rows live only for the duration of this call, so process must not keep references to
        // them.
        source.process(source.ahead ? ResultRows(source.ahead->take())
                                    : ResultRows(movements.session()->execute(source.journalSql)));
        if (request_.progress)
            request_.progress(std::min(100, 20 + 10 * ++read));
    }
    // The append has to be finished before rebuildOn commits, so that its rows belong to the same
    // transaction as the delete.
    movementRows_->finish();
    return summary_;
}

} // namespace

const QStringList &forecastMovementColumns()
{
    // Built once and shared by all calls. The order is a contract with the row that write() fills.
    static const QStringList columns = {
        QStringLiteral("IMPFLUS"),    QStringLiteral("DATA"),      QStringLiteral("DATADOC"),
        QStringLiteral("NUMDOC"),     QStringLiteral("DATAV"),     QStringLiteral("BANCA"),
        QStringLiteral("CC"),         QStringLiteral("NUMCAUS"),   QStringLiteral("CAUSALE"),
        QStringLiteral("CLASSIF"),    QStringLiteral("COSTI"),     QStringLiteral("CALCTAS"),
        QStringLiteral("CALCVAL"),    QStringLiteral("DAREAVERE"), QStringLiteral("ENTRATA"),
        QStringLiteral("USCITA"),     QStringLiteral("TOTSALDO"),  QStringLiteral("NOTE"),
        QStringLiteral("DESCRIZION"), QStringLiteral("NOMIN_CF"),  QStringLiteral("CODICE_CF"),
        QStringLiteral("CAMBIO"),     QStringLiteral("VALUTA"),    QStringLiteral("NUMDEC")};
    return columns;
}

ForecastSettings ForecastSettings::read()
{
    ForecastSettings s;
    const ResultRows rows =
        readRows(GCompanyFolder().PathDitta + QStringLiteral("CONTAB.mdf"), QStringLiteral("SELECT * FROM tbTImpFlus"));
    // Without a settings row the defaults of ForecastSettings stand.
    if (rows.count() == 0)
        return s;
    const std::pair<const char *, int *> fields[] = {
        {"OCCAUS", &s.OCCAUS}, {"OCCLAS", &s.OCCLAS}, {"OFCAUS", &s.OFCAUS}, {"OFCLAS", &s.OFCLAS},
        {"PRCAUS", &s.PRCAUS}, {"PRCLAS", &s.PRCLAS}, {"CMCAUS", &s.CMCAUS}, {"CMCLAS", &s.CMCLAS},
        {"DCCAUS", &s.DCCAUS}, {"DCCLAS", &s.DCCLAS}, {"DFCAUS", &s.DFCAUS}, {"DFCLAS", &s.DFCLAS},
        {"INCAUS", &s.INCAUS}, {"INCLAS", &s.INCLAS}, {"PACAUS", &s.PACAUS}, {"PACLAS", &s.PACLAS},
        {"NCCAUS", &s.NCCAUS}, {"NCCLAS", &s.NCCLAS}, {"NFCAUS", &s.NFCAUS}, {"NFCLAS", &s.NFCLAS}};
    // Only the first row counts. A null or absent column becomes 0, which the rebuild reads as "no
    // setting". The names in the table above are literals, as ResultRows requires.
    for (const auto &[name, value] : fields)
        *value = rows.at(0, name).toInt();
    return s;
}

QString ForecastSummary::text() const
{
    QString t = DizionMsg(575) + u'\n';
    // Two lines of five items under the title, for example "1.4 2.0 3.1 4.0 5.7" and then " 6.2
    // 7.0 8.0 9.3 10.0"; the number before the point is the item, the one after it the count.
    for (int i = 1; i <= 10; ++i) {
        if (i > 1 && i != 6)
            t += u' ';
        if (i == 6)
            t += QStringLiteral("\n ");
        t += QString::number(i) + u'.' + QString::number(items[i - 1]);
    }
    return t;
}

namespace
{

// The rebuild in one transaction of `movements` (open), committed; on an error the
// transaction is left open for the caller to report and roll back.
ForecastSummary rebuildOn(db::Connection &movements, const ForecastRequest &request)
{
    movements.BeginEngineTrans();
    // A local object, so when run() throws, its unfinished append and pending reads are destroyed
    // before the caller's catch block rolls the transaction back.
    ForecastRebuild rebuild(request);
    const ForecastSummary summary = rebuild.run(movements);
    movements.CommitTrans();
    return summary;
}

// The year's movements on a pooled session of the journal, as the journal posting takes it:
// no connection of its own to open for each run, and the statements it prepared serve the
// next run too. Closing hands the session back to the pool.
db::ConnectionPtr forecastMovements()
{
    const QString file = connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("CONTABPN.mdf"));
    return db::Connection::onSession(db::pooledSession(file), file);
}

// Called while another error is being handled, so a failure of the rollback itself is swallowed:
// the first error is the one to report.
void rollBack(db::Connection &movements)
{
    try {
        if (movements.inTransaction())
            movements.RollbackTrans();
    } catch (const std::exception &) {
        // the transaction went with the connection
    }
}

} // namespace

// For callers that handle errors themselves: the original exception is thrown again after the
// rollback, and no message is shown.
ForecastSummary rebuildForecast(const ForecastRequest &request)
{
    const db::ConnectionPtr movements = forecastMovements();
    try {
        const ForecastSummary summary = rebuildOn(*movements, request);
        movements->Close();
        return summary;
    } catch (...) {
        rollBack(*movements);
        throw;
    }
}

// Returns 0 when the forecast is committed and -1 after showing the error. `summary` is assigned
// only once rebuildOn has committed, so a failed rebuild leaves the caller's value as it was.
int ElabImpFlus(const ForecastRequest &request, ForecastSummary &summary)
{
    // Declared outside the try block because the error handling below still needs it; it is null
    // when the connection could not be obtained.
    db::ConnectionPtr movements;
    PendingError error;
    try {
        movements = forecastMovements();
        summary = rebuildOn(*movements, request);
        movements->Close();
        return 0;
    } catch (const std::exception &e) {
        // The error is copied and dealt with after the catch block, so the exception is gone by
        // the time a box waits for the user.
        error = PendingError::from(e);
    }
    if (movements && !movements->errors().isEmpty() &&
        movements->errors().Item(0).nativeError == db::nativeLockConflict) {
        // a forecast movement held by another user: the box names the holder; nothing changed
        short lockFlag = -1;
        QString section = QStringLiteral("ImpFlus()");
        // Called before the rollback, while the connection is still as the lock conflict left it.
        ElencoBlocchiDB(movements.get(), error.Number, lockFlag, section, error.Description);
        rollBack(*movements);
    } else {
        // Here the rollback comes first, so the transaction does not stay open while the message
        // waits for the user.
        if (movements)
            rollBack(*movements);
        MsgErrore0(error);
    }
    closeIfOpen(movements);
    return -1;
}
