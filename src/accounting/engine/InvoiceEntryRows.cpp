// Stage 2 of an invoice entry's completion: the entry header from the document, the
// professional or ordinary lines of causal 1, the removal of the rows an earlier completion
// generated, the revenue or cost rows by row mode, the amounts by the accounts' prefixes and
// the non-deductible and intra-EU VAT rows.
#include "accounting/engine/ElabRitenuta.h"
#include "accounting/engine/GestRitPN.h"
#include "accounting/engine/InvoiceCompletionState.h"
#include "core/AmountSpread.h"
#include "core/DateTexts.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/Rounding.h"
#include "core/TextRoutines.h"
#include "platform/db/Session.h"
#include "platform/ui/Prompt.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <utility>

namespace invoice_completion
{

namespace
{

// Message: the rounding residue between the taxable total and the accounts' total is above
// the tolerance.
constexpr int residueTooLarge = 10142;
// A residue of exactly 0.05 still passes: the comparison in rowsByAccount adds 1e-9 so that binary
// rounding of the difference does not turn it into a refusal.
constexpr double residueTolerance = 0.05;

// One row of the entry. `sqz` is its key; a row this stage adds has a negative one until the
// stage writes it.
struct EntryRow {
    // Positive keys come from the table and negative ones from EntryRows::add, and the sign alone
    // tells remove whether a row has to be deleted on the server.
    int sqz = 0;
    QString account;
    // "D" for debit; the code treats anything else as credit, so a blank side reads and writes
    // IMPORTO1.
    QString side;
    // Holds the value of the side's own column: IMPORTO for a debit row, IMPORTO1 otherwise.
    double amount = 0;
    QString note;
    int profess = 0;
    // 0 for an ordinary row, else the mark by which a later completion recognises the rows it has
    // to remove and build again.
    int generated = 0;
};

// The settings' accounts of the five expenses (sales, purchases), in the order the account walk
// opens them.
constexpr const char *expenseColumns[expenseCount][2] = {
    {"PVBOLL", "PABOLL"}, {"PVINCA", "PAINCA"}, {"PVVAR", "PAVAR"}, {"PVSPED", "PASPED"}, {"PVIMB", "PAIMB"}};

// The chart's descriptions of `count` accounts (bound values), in one statement.
QString chartDescriptionsStatement(qsizetype count)
{
    // The text starts with one mark, so `count` must be at least 1; a count of 3 gives "?, ?, ?".
    // Both callers return before this on an empty list.
    QString marks = QStringLiteral("?");
    for (qsizetype i = 1; i < count; ++i)
        marks += QStringLiteral(", ?");
    // describeFromChart reads the answer three cells at a time in this column order, so the two
    // must change together.
    return QStringLiteral("SELECT CODCONTO, DESCR1, DESCR2 FROM tbPConti WHERE CODCONTO IN (") + marks + u')';
}

// The entry's rows while the stage rebuilds them: read once when it begins, removed, changed
// and added in memory by its rules, and written when it ends (write): the rows removed in one
// statement, each changed row in one, the rows added in one append, the chart descriptions of
// every account they take read in one statement. Nothing is written when a rule refuses.
class EntryRows
{
public:
    // The rows of the read sent when the entry was locked (sendEntryRowsRead).
    explicit EntryRows(Completion &c) : c_(c)
    {
        // Waits for the answer and leaves entryRowsRead null, so each sendEntryRowsRead serves one
        // EntryRows and must have come before it.
        const db::QueryResult r = std::exchange(c.entryRowsRead, nullptr)->result();
        const int width = int(r.columns.size());
        for (int i = 0; i < r.rowCount; ++i) {
            // The cells lie row after row in one flat list: with eight columns, column 3 of row 2
            // is cell 19. The column numbers below follow the SELECT in sendEntryRowsRead.
            const auto cell = [&](int column) -> const QVariant & { return r.cells[i * width + column]; };
            EntryRow row;
            row.sqz = cell(0).toInt();
            row.account = cell(1).toString().trimmed();
            row.side = cell(2).toString().trimmed();
            row.amount = (row.side == QLatin1String("D") ? cell(3) : cell(4)).toDouble();
            row.note = cell(5).toString().trimmed();
            row.profess = cell(6).toInt();
            row.generated = cell(7).toInt();
            rows_ << row;
        }
    }

    // The live list, not a snapshot. A loop over it may change rows through the setters but must
    // not add or remove any; a caller that needs the rows as they were, or adds while holding a
    // pointer to one, takes a copy.
    const QList<EntryRow> &rows() const { return rows_; }

    // Removes the rows that `doomed` picks.
    template <typename Predicate> void remove(Predicate doomed)
    {
        // The index moves on only past a row that stays, because after a removal the next row has
        // slid into the same place.
        for (qsizetype i = 0; i < rows_.size();) {
            if (!doomed(rows_[i])) {
                ++i;
                continue;
            }
            const int sqz = rows_[i].sqz;
            // An added row has never reached the table, so forgetting it in memory is enough; a
            // key from the table goes into the DELETE.
            if (sqz > 0)
                removed_ << sqz;
            changes_.remove(sqz);
            // Without this, describeFromChart would look up an account for a row that is gone, and
            // might tell the user that it is missing.
            chartUses_.removeAll(sqz);
            rows_.removeAt(i);
        }
    }

    // The amount on the row's side (the other side's column emptied), rounded.
    void setAmount(int sqz, double amount)
    {
        // The side decides the column, so a row must have its side before its amount is set.
        EntryRow &row = rowOf(sqz);
        const bool debit = row.side == QLatin1String("D");
        const double rounded = ArrotDec(amount);
        row.amount = rounded;
        // Changes to one row gather in one record by key, so the last value set wins and the row
        // costs a single UPDATE however many setters touched it.
        Change &change = changes_[sqz];
        // A null value empties the other column: 100 on a debit row writes IMPORTO = 100 and
        // IMPORTO1 = NULL.
        change.debit = debit ? QVariant(rounded) : QVariant();
        change.credit = debit ? QVariant() : QVariant(rounded);
        change.columns |= debitColumn | creditColumn;
    }
    // The credit column alone.
    void setCredit(int sqz, double amount)
    {
        // The amount is taken as given, so the caller rounds it. On a debit row the amount in
        // memory stays the debit one, which is what the debit total counts later.
        EntryRow &row = rowOf(sqz);
        if (row.side != QLatin1String("D"))
            row.amount = amount;
        Change &change = changes_[sqz];
        change.credit = amount;
        change.columns |= creditColumn;
    }
    void setNote(int sqz, const QVariant &note)
    {
        // A null note is stored as NULL in the table but is an empty text in memory, so
        // comparisons with defaultRowNote need no null check.
        rowOf(sqz).note = note.toString().trimmed();
        Change &change = changes_[sqz];
        change.note = note;
        change.columns |= noteColumn;
    }
    // The account with the descriptions given.
    void setAccount(int sqz, const QString &account, const QVariant &descr1, const QVariant &descr2)
    {
        // Memory keeps the trimmed account for the prefix tests, while the table receives the text
        // as it was given.
        rowOf(sqz).account = account.trimmed();
        Change &change = changes_[sqz];
        change.account = account;
        change.descr1 = descr1;
        change.descr2 = descr2;
        change.columns |= accountColumn;
        // Withdraws an earlier request for chart descriptions; otherwise describeFromChart would
        // overwrite the ones given here.
        chartUses_.removeAll(sqz);
    }
    // The account with its chart descriptions (a missing account is told after the commit).
    void setChartAccount(int sqz, const QString &account)
    {
        // This call removes the key from chartUses_, so the key must be appended after it. A row
        // whose account is set twice is thus listed once, in its latest place.
        setAccount(sqz, account, QVariant(), QVariant());
        chartUses_ << sqz;
    }
    // Adds a row, described by the chart (`fallbackDescription` when the account is missing);
    // its key until the stage writes it.
    int add(const QString &account, const QString &side, double amount, const QVariant &note, int generated,
            const QString &fallbackDescription = QString())
    {
        EntryRow row;
        // Counts down from -1, so added rows get -1, -2 and so on and do not meet the positive
        // keys of the read rows.
        row.sqz = nextAdded_--;
        row.side = side;
        row.generated = generated;
        // The row has to be in the list, with its side, before the setters below run: they find it
        // by key and choose the amount's column by its side.
        rows_ << row;
        Change &change = changes_[row.sqz];
        change.added = true;
        // A null fallback, the default, leaves the first description NULL when the chart lacks the
        // account.
        change.fallback = fallbackDescription;
        change.generated = generated;
        setChartAccount(row.sqz, account);
        setAmount(row.sqz, amount);
        setNote(row.sqz, note);
        return row.sqz;
    }

    void write()
    {
        // Comes first because the statements below copy the descriptions out of the change
        // records, where they are still null until now.
        describeFromChart();
        const QString table = c_.pnotaa();
        // An empty IN list is not valid SQL, hence the guard.
        if (!removed_.isEmpty()) {
            QString marks;
            QVariantList keys;
            for (int sqz : std::as_const(removed_)) {
                marks += keys.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
                keys << sqz;
            }
            writeWithoutWaiting(
                c_, QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE SQZ IN (") + marks + u')', keys);
        }
        QList<QVariantList> added;
        // Walks the rows in list order, so added rows are appended in the order the rules created
        // them; a row without a change record costs no statement.
        for (const EntryRow &row : std::as_const(rows_)) {
            const auto it = changes_.constFind(row.sqz);
            if (it == changes_.cend())
                continue;
            const Change &change = *it;
            if (change.added) {
                // The values stand in the order of the column names handed to insertWithoutWaiting
                // below. PROFESS is 0 for rows this stage adds.
                added << QVariantList{c_.numReg, change.account,  change.descr1, change.descr2,
                                      row.side,  change.debit,    change.credit, change.note,
                                      0,         change.generated};
                continue;
            }
            // Only the columns a setter marked are named. After setAmount alone the mask is 2 + 4
            // = 6, so IMPORTO and IMPORTO1 are written and the account and note stay untouched.
            // Each setter marks at least one column, so the SET list is not empty.
            QStringList sets;
            QVariantList values;
            if (change.columns & accountColumn) {
                sets << QStringLiteral("NUMCONTO = ?") << QStringLiteral("DESCR1 = ?") << QStringLiteral("DESCR2 = ?");
                values << change.account << change.descr1 << change.descr2;
            }
            if (change.columns & debitColumn) {
                sets << QStringLiteral("IMPORTO = ?");
                values << change.debit;
            }
            if (change.columns & creditColumn) {
                sets << QStringLiteral("IMPORTO1 = ?");
                values << change.credit;
            }
            if (change.columns & noteColumn) {
                sets << QStringLiteral("NOTE = ?");
                values << change.note;
            }
            // The key is bound last, to match the mark in the WHERE clause.
            values << row.sqz;
            writeWithoutWaiting(c_,
                                QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
                                    sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE SQZ = ?"),
                                values);
        }
        insertWithoutWaiting(c_, table,
                             {QStringLiteral("NUMREG"), QStringLiteral("NUMCONTO"), QStringLiteral("DESCR1"),
                              QStringLiteral("DESCR2"), QStringLiteral("DAREAVERE"), QStringLiteral("IMPORTO"),
                              QStringLiteral("IMPORTO1"), QStringLiteral("NOTE"), QStringLiteral("PROFESS"),
                              QStringLiteral("GENERATA")},
                             added);
        // Unchanged rows count too: the analytic chart rows are requested for the accounts of the
        // whole entry, not just for those written here.
        for (const EntryRow &row : std::as_const(rows_))
            if (!row.account.isEmpty())
                c_.entryAccounts << row.account;
        // The pending changes are dropped but rows_ stays, since the debit total is summed from it
        // after this call.
        removed_.clear();
        changes_.clear();
        chartUses_.clear();
    }

private:
    // Distinct bits, so that one mask can record several changed columns.
    enum Column : unsigned { accountColumn = 1, debitColumn = 2, creditColumn = 4, noteColumn = 8 };
    // What write sends for one row: an INSERT when `added` is set, otherwise an UPDATE of the
    // columns in the mask.
    struct Change {
        bool added = false;
        unsigned columns = 0;
        QString account;
        QVariant descr1, descr2, debit, credit, note;
        QString fallback; // an added row's first description when its account is missing
        int generated = 0;
    };

    // The reference holds only until a row is added or removed. An unknown or removed key throws
    // instead of changing some other row.
    EntryRow &rowOf(int sqz)
    {
        for (EntryRow &row : rows_)
            if (row.sqz == sqz)
                return row;
        throw std::logic_error("invoice completion: no entry row " + std::to_string(sqz));
    }

    // The chart's descriptions of the accounts the rows took, in the order they took them;
    // each missing account is told after the commit.
    void describeFromChart()
    {
        // the descriptions sent ahead serve when they hold every account described; else they
        // are dropped and the accounts read now
        const std::shared_ptr<db::PendingRead> sent = std::exchange(c_.chartDescriptions.rows, nullptr);
        // The read sent ahead has already been taken out of the state by now, so it is dropped
        // here even though no row needs it.
        if (chartUses_.isEmpty())
            return;
        // Rows on the same account share one lookup, which keeps the statement to one mark per
        // distinct account.
        QStringList accounts;
        for (int sqz : std::as_const(chartUses_)) {
            const QString &account = changes_[sqz].account;
            if (!accounts.contains(account))
                accounts << account;
        }
        // One account outside the sent list is enough to read them all again; the two answers are
        // not merged.
        const bool sentServes = sent && std::all_of(accounts.cbegin(), accounts.cend(), [this](const QString &a) {
                                    return c_.chartDescriptions.accounts.contains(a);
                                });
        // Both answers come from chartDescriptionsStatement, so the matching below reads them
        // alike.
        const db::QueryResult r = sentServes ? sent->result()
                                             : c_.chart->execute(chartDescriptionsStatement(accounts.size()),
                                                                 QVariantList(accounts.cbegin(), accounts.cend()));
        for (int sqz : std::as_const(chartUses_)) {
            Change &change = changes_[sqz];
            int found = -1;
            // An IN list promises no order, so each account is searched for in the answer; the
            // first match ends the search.
            for (int i = 0; i < r.rowCount && found < 0; ++i)
                if (sameCode(r.cells[i * 3].toString(), change.account))
                    found = i;
            if (found >= 0) {
                // Cut to 30 and 10 characters, the same widths chartAccount uses for the rows of
                // the last stage.
                change.descr1 = r.cells[found * 3 + 1].toString().left(30);
                change.descr2 = r.cells[found * 3 + 2].toString().left(10);
                continue;
            }
            // Copied because the message is shown after the commit, when the change record has
            // been cleared.
            const QString account = change.account;
            c_.notices.afterCommit([account] {
                ui::MsgBox(DizionMsg(102) + QStringLiteral(" '") + account + QStringLiteral("'!"), ui::vbInformation,
                           zavroTitle);
            });
            // The completion goes on despite the missing account: the row is written with the
            // fallback, or NULL, as first description and an empty second one.
            change.descr1 = change.fallback.isNull() ? QVariant() : QVariant(change.fallback.left(30));
            change.descr2 = QString();
        }
    }

    Completion &c_;
    QList<EntryRow> rows_;
    // Filled only with positive keys.
    QList<int> removed_;         // keys of the read rows removed
    QHash<int, Change> changes_; // by key: what is written for a row
    QList<int> chartUses_;       // keys of the rows described by the chart, in order
    int nextAdded_ = -1;
};

// Any side other than "D" gives "D", so an empty side, where no revenue or cost row was found,
// also gives a debit.
QString opposite(const QString &side)
{
    return side == QLatin1String("D") ? QStringLiteral("A") : QStringLiteral("D");
}

// Tests for exactly zero, so a negative expense counts as present.
bool anyExpense(const Completion &c)
{
    for (double amount : c.expenses)
        if (amount != 0)
            return true;
    return false;
}

// The entry header from the document.
void completeHeader(Completion &c)
{
    const db::RecordsetPtr &doc = c.document;
    // the header read and locked when the entry was found
    const db::RecordsetPtr head = std::exchange(c.header, nullptr);
    // Values set here wait in the locked recordset until the Update at the end, which writes them
    // together.
    auto set = [&head](const char *field, const QVariant &value) {
        head->fields().Item(QLatin1String(field)).setValue(value);
    };
    // Copies the value unconverted; a field the document lacks becomes Null in the header, whereas
    // the flags set through toInt() become 0.
    auto copy = [&](const char *field) { set(field, fieldOf(doc, field)); };

    // the journal keeps its dates in eight digits, the document's registration date too
    const QString docDate = longStoredDate(textOf(doc, "DATAREG"));
    // Causal 9 keeps the registration dates it has. For the others an empty document date leaves
    // DATAREG alone but is still written to DATAREGCMP.
    if (c.causal != 9) {
        if (!docDate.isEmpty())
            set("DATAREG", docDate);
        set("DATAREGCMP", docDate);
    }
    // Refreshed only when the header already carries this date; an empty one is not filled.
    if (!head->value(QStringLiteral("DATAIVA74TER")).toString().trimmed().isEmpty())
        set("DATAIVA74TER", docDate);
    set("DATADOC", longStoredDate(c.documentDate));
    set("CODICE_CF", c.codcf);
    set("NOMINATIVO", c.partyName);
    set("ESTERO", fieldOf(doc, "ESTERO").toInt());
    set("GESTPART", fieldOf(doc, "GESTPART").toInt());
    set("GESTRIT", fieldOf(doc, "RITENUTA").toInt());
    set("CODICE_PAG", c.codpag);
    copy("VALUTA");
    copy("CAMBIO");
    set("NUMDEC", GCurrency().NumDec);
    if (c.causal != 9 && c.causal != 34) {
        set("CEE", fieldOf(doc, "CEE").toInt());
        copy("ALIQCOD");
        if (c.professionalLines) {
            copy("PERC_IVA");
            copy("PERC_IND");
        }
    }
    if (c.causal == 1)
        ElabRitenuta(head, doc);
    // The document number is replaced only when the purchase document has a FATTFORN; otherwise
    // the header keeps its own.
    if (c.purchase) {
        if (!fieldOf(doc, "FATTFORN").isNull())
            set("NUMDOC", textOf(doc, "FATTFORN"));
        if (isSet(doc, "PREFATTURA"))
            set("PREFATTURA", 1);
    }
    // the negative amounts of the VAT register rows turn positive (the caller's totals of a
    // document without rows are positive already)
    if (c.creditNote && c.hasRows) {
        // Turned once, and before DARE and AVERE are set, since the header and every later rule of
        // the stage use these totals. A credit note read as -100 and -22 goes on as 100 and 22,
        // and its header shows 122 on both sides.
        c.totxxx = -c.totxxx;
        c.totiva = -c.totiva;
        c.nonDeductibleVat = -c.nonDeductibleVat;
    }
    if (textOf(doc, "TIPO_CAUS") == QLatin1String("S") && c.causal != 9 && c.causal != 34) {
        copy("CODICE_AG");
        copy("CODICE_AG1");
    }
    if (c.causal != 9) {
        copy("CODCAUSINT");
        copy("CODCAUSRIT");
        copy("NUMEROFF");
        copy("DATAFF");
        set("NUMEROBIS", textOf(doc, "NUMEROBIS"));
    }
    // Must be read before DARE is overwritten below. A positive total, or a zero one with
    // OPERATORE1 already filled, marks an entry that was completed before and gets the change
    // stamp; with a zero total and no operator it gets none.
    const double dare = head->value(QStringLiteral("DARE")).toDouble();
    if (dare > 0 || (dare == 0 && !head->value(QStringLiteral("OPERATORE1")).isNull())) {
        set("SSMA_TimeStamp1", QDateTime::currentDateTime());
        set("OPERATORE1", GSession().Utente.trimmed());
    }
    set("DARE", ArrotDec(c.totxxx + c.totiva));
    set("AVERE", ArrotDec(c.totxxx + c.totiva));
    copy("TOTIND");
    set("TOTIVA", c.totiva);
    if (c.causal == 1 || c.causal == 8 || c.causal == 33 || c.causal == 34)
        copy("TIPOCAUSRIT");
    // The check for a code above 0 keeps an unset option from matching a causal of 0.
    const bool selfInvoice = GOptions().AutoFatt && GOptions().AutoFattCod > 0 && c.causal == GOptions().AutoFattCod;
    if (c.causal == 2 || selfInvoice)
        set("FLAG5", fieldOf(doc, "AUTOFATT").toInt());
    // the update hands back the row as stored: the open items and the engines read the header
    // from it
    head->Update();
    // The recordset now stands for the stored header. Code that later writes tbPNota by SQL must
    // call forgetEntryHeader, or the open items and engines would read old totals.
    c.completedHeader = head;
}

// Causal 1: the professional's or the ordinary lines; the withholding amount.
double keepCausalVariant(Completion &c, EntryRows &entry)
{
    // The result is the withholding in the journal's currency, which the party's row is reduced
    // by; 0 means no reduction.
    if (c.causal != 1)
        return 0;
    const db::RecordsetPtr &doc = c.document;
    const bool withholding = numberOf(doc, "RITACC") > 0 || numberOf(doc, "ENASARCO") > 0;
    // Two ways in: a document flagged RITENUTA with a taxable total, or an actual withholding rate
    // while the professional lines are switched on.
    const bool professionalEntry = (c.totxxx != 0 && isSet(doc, "RITENUTA")) || (withholding && c.professionalLines);
    if (professionalEntry) {
        entry.remove([](const EntryRow &row) { return row.profess == 0; });
        const double total = numberOf(doc, "TOTXXX");
        const double ritAcc = numberOf(doc, "RITACC"), ritImp = numberOf(doc, "RITIMP");
        const double enasarco = numberOf(doc, "ENASARCO");
        double amount = 0;
        // With an exchange rate of 1, a total of 1000, RITIMP 100 and RITACC 20, this adds 1000 *
        // 100 / 100 * 20 / 100 = 200. Each part is rounded before the sum.
        if (ritAcc > 0 && ritImp > 0)
            amount += ArrotDec(c.cambio * total * ritImp / 100 * ritAcc / 100);
        // ENASARCO applies to the whole total, without RITIMP: 8 on 1000 adds 80, and with the 200
        // above the method returns 280.
        if (enasarco > 0)
            amount += ArrotDec(c.cambio * enasarco * total / 100);
        return amount;
    }
    // Without a withholding to compute, the switch picks the lines to keep. A document flagged
    // RITENUTA while the switch is off keeps both kinds.
    if (c.professionalLines)
        entry.remove([](const EntryRow &row) { return row.profess == 0; });
    else if (!isSet(doc, "RITENUTA"))
        entry.remove([](const EntryRow &row) { return row.profess == 1; });
    return 0;
}

// The rows an earlier completion generated.
void removeGeneratedRows(Completion &c, EntryRows &entry)
{
    const PostingSettings &s = c.settings;
    // The non-deductible row is added again later with the current amount; left in place, every
    // new completion of the entry would add one more.
    entry.remove(
        [](const EntryRow &row) { return row.generated == nonDeductibleVatRow || row.generated == removedEveryRun; });
    // the down-payment and rounding rows and their party counter-row are written again by the
    // last stage
    entry.remove(
        [](const EntryRow &row) { return row.generated == downPaymentRow || row.generated == partyCounterRow; });
    // Takings whose entry has no row on a VAT account cannot post VAT apart, so the VAT joins the
    // taxable total: 100 and 22 become 122 and 0. The sum is unchanged, so the DARE and AVERE
    // already written to the header still hold.
    if (c.takings) {
        const QString vatPurchases = s.text("GENIVAA").left(3), vatSales = s.text("GENIVAV").left(3);
        bool vatRow = false;
        // Compared by the first three characters. A blank setting is skipped, because its empty
        // prefix would equal that of a row without an account.
        for (const EntryRow &row : entry.rows())
            vatRow = vatRow || (!vatPurchases.isEmpty() && row.account.left(3) == vatPurchases) ||
                     (!vatSales.isEmpty() && row.account.left(3) == vatSales);
        if (!vatRow) {
            c.totxxx += c.totiva;
            c.totiva = 0;
        }
    }
    // An entry completed earlier with expenses may still hold their rows; when the document has
    // none now, those rows would keep old amounts. Settings may be blank, hence the test that
    // keeps rows without an account.
    if (!anyExpense(c)) {
        const QStringList expenseAccounts = {s.side("PVBOLL", "PABOLL"), s.side("PVINCA", "PAINCA"),
                                             s.side("PVVAR", "PAVAR"), s.side("PVSPED", "PASPED"),
                                             s.side("PVIMB", "PAIMB")};
        entry.remove(
            [&](const EntryRow &row) { return !row.account.isEmpty() && expenseAccounts.contains(row.account); });
    }
    // The same condition under which handToEngines runs the withholding engine, so these rows go
    // only when that engine is going to run.
    if (isSet(c.document, "RITENUTA") && c.purchase)
        entry.remove([](const EntryRow &row) {
            return row.generated == withholdingRow || row.generated == withholdingLineMark ||
                   row.generated == withholdingExpensesLineMark;
        });
    // The intra-EU pair is added again at the end of the stage. The ordinary VAT rows go as well,
    // since the pair carries the VAT of such an entry.
    if (c.intraPair) {
        const QStringList intra = {s.text("GENIVAACEE"), s.text("GENIVAVCEE")};
        entry.remove([&](const EntryRow &row) { return intra.contains(row.account); });
        const QStringList vat = {s.text("GENIVAA"), s.text("GENIVAV")};
        entry.remove([&](const EntryRow &row) { return !row.account.isEmpty() && vat.contains(row.account); });
    }
    // Tested on the row mode as the analysis left it, before the line below may change it. The
    // last stage writes the packaging row again from the amount held back.
    if (c.rowMode == 0 && textOf(c.document, "TIPO_CAUS") != QLatin1String("C") &&
        textOf(c.document, "CLFR_CAUS") != QLatin1String("F") && c.causal != 9 && !s.text("GENCONAI").isEmpty())
        entry.remove([](const EntryRow &row) { return row.generated == packagingRow; });
    // Forces one row per account. It has to happen before completeEntryHeaderAndRows branches on
    // the mode and decides whether packaging is held back.
    if (!textOf(c.document, "PCPART").isEmpty() && isSet(s.row, "FORZCONTRVINC"))
        c.rowMode = 2;
}

// What the revenue or cost rows of the modes 1 and 2 leave for the VAT rows.
struct RevenueRows {
    int remembered = 0; // SQZ of the row that carries the non-deductible part (0: none)
    QString side;       // side of the revenue or cost rows ("" when none)
};

// Row mode 1: a single row on the first group's account takes the whole taxable total plus the
// non-deductible VAT. An existing row is reused when one fits, so that completing the entry again
// does not add a second.
RevenueRows oneAccountForTheDocument(Completion &c, EntryRows &entry)
{
    AccountGroup &g = c.accounts[0];
    // A copy, so that the pointer to the chosen row and its old values stay valid while the entry
    // is changed.
    const QList<EntryRow> rows = entry.rows();
    const EntryRow *target = nullptr;
    for (const EntryRow &row : rows)
        if (!target && (row.account.startsWith(u'8') || row.account.startsWith(u'9')))
            target = &row;
    // Second choice, used when no account starts with 8 or 9: the first row that shares six
    // leading characters with the document's account.
    for (const EntryRow &row : rows)
        if (!target && !row.account.isEmpty() && row.account.left(6) == g.account.left(6))
            target = &row;
    // Used only for an added row; a reused one keeps the side it has.
    const QString newSide =
        textOf(c.document, "TIPO_CAUS") == QLatin1String("C") ? QStringLiteral("D") : QStringLiteral("A");
    // the one row carries the non-deductible VAT of the entry's VAT row (the VAT groups'
    // non-deductible VAT after the discounts, rounded per group), so that the two agree
    g.nonDeductible = c.nonDeductibleVat;
    // A taxable total of 1000 with 88 of non-deductible VAT gives a row of 1088; the VAT row added
    // later puts the 88 on the opposite side.
    const double amount = g.nonDeductible + c.totxxx;
    if (!target) {
        const int sqz = entry.add(g.account, newSide, amount, QVariant(), 0);
        return {sqz, newSide};
    }
    entry.setChartAccount(target->sqz, g.account);
    entry.setAmount(target->sqz, amount);
    return {target->sqz, target->side};
}

// Row mode 2: a default row is prepared for amounts without an account, the old rows are cleared,
// the account groups are walked with discounts, expenses and packaging, and one row is added per
// group. The first row of the walk takes the rounding residue and is handed back with its side.
RevenueRows rowsByAccount(Completion &c, EntryRows &entry)
{
    const PostingSettings &s = c.settings;
    const bool load = textOf(c.document, "TIPO_CAUS") == QLatin1String("C");
    const QString genVen = s.text("GENVEN"), genAcq = s.text("GENACQ");

    // the default row, for the amounts without an account
    int defaultRow = 0;
    bool needsDefault = false;
    // Only a group with an amount and no account needs the default row; a wholly empty group is
    // just a free slot.
    for (const AccountGroup &g : c.accounts)
        needsDefault = needsDefault || (g.account.isEmpty() && g.amount != 0);
    if (needsDefault) {
        for (const EntryRow &row : entry.rows()) {
            // The first row whose account starts with the same character as GENVEN or GENACQ is
            // taken over. Its old amount is cleared because the walk adds up a new one.
            if (defaultRow == 0 && !row.account.isEmpty() &&
                ((!genVen.isEmpty() && row.account[0] == genVen[0]) ||
                 (!genAcq.isEmpty() && row.account[0] == genAcq[0]))) {
                defaultRow = row.sqz;
                entry.setAmount(row.sqz, 0);
            }
        }
        // No suitable row exists, so one is added on the general cost or revenue account, on the
        // side that TIPO_CAUS calls for.
        if (defaultRow == 0)
            defaultRow = entry.add(load ? genAcq : genVen, load ? QStringLiteral("D") : QStringLiteral("A"), 0,
                                   defaultRowNote, 0);
        // The note protects the row from the removals below, which skip rows that bear it.
        entry.setNote(defaultRow, defaultRowNote);
    }

    // every other row goes, but for the party, VAT and cash rows
    if (c.takingsByAccount) {
        // Here the test names the rows that go, not those that stay: accounts sharing the first
        // character of the cash account and, with an account on the document's rows, those
        // starting with 8.
        const QString cash = s.text("GENCAS");
        entry.remove([&](const EntryRow &row) {
            if (row.note == defaultRowNote)
                return false;
            return (!cash.isEmpty() && !row.account.isEmpty() && row.account[0] == cash[0]) ||
                   (c.rowAccount && row.account.startsWith(u'8'));
        });
    } else {
        QStringList partyPrefixes;
        // Blank settings are left out, since an empty prefix would keep all rows without an
        // account.
        for (const char *column : {"GENCLI", "GENCLIE", "GENFOR", "GENFORE"})
            if (!s.text(column).isEmpty())
                partyPrefixes << s.text(column).left(3);
        // These are matched on the whole account, unlike the party accounts, where three
        // characters decide.
        QStringList kept = {s.side("GENIVAV", "GENIVAA"),         s.text("GENIVAC"), s.side("GENIVAVCEE", "GENIVAACEE"),
                            s.side("GENIVAVSOSP", "GENIVAASOSP"), s.text("GENIVAI"), s.text("GENCAS")};
        kept.removeAll(QString());
        entry.remove([&](const EntryRow &row) {
            if (row.note == defaultRowNote)
                return false;
            return !partyPrefixes.contains(row.account.left(3)) && !kept.contains(row.account);
        });
    }

    // the walk over the account groups
    std::array<bool, expenseCount> used{};
    // An expense of zero counts as placed from the start, so no row is opened for it.
    for (int e = 0; e < expenseCount; ++e)
        used[e] = c.expenses[e] == 0;
    const auto expenseAccount = [&](int e) { return s.side(expenseColumns[e][0], expenseColumns[e][1]); };
    const bool packagingEligible =
        !s.text("GENCONAI").isEmpty() && !c.purchase && c.causal != 9 && numberOf(c.document, "TOTCONAI") > 0;
    // Debit for a load causal, and for takings by account when the rows name no account; credit in
    // the other cases.
    const QString walkSide = load || (c.takingsByAccount && !c.rowAccount) ? QStringLiteral("D") : QStringLiteral("A");
    const double discount = numberOf(c.document, "SCONTO1");
    const double volume = numberOf(c.document, "SCONTO");
    // the groups the walk writes, in order: account, amount and non-deductible VAT
    struct WalkGroup {
        QString account;
        double amount = 0;
        double nonDeductible = 0;
    };
    QList<WalkGroup> walked;
    for (int i = 0; i < int(c.accounts.size()); ++i) {
        // A copy, so that discounts and expenses do not alter the groups kept in the state.
        AccountGroup g = c.accounts[i];
        bool packagingGroup = false;
        // A free slot. It serves an expense not yet placed; once none is open, it takes the
        // packaging contribution or ends the walk. Packaging therefore comes after the groups and
        // expenses.
        if (g.account.isEmpty() && g.amount == 0) {
            const bool expenseOpen = std::find(used.begin(), used.end(), false) != used.end();
            if (!expenseOpen) {
                if (!packagingEligible)
                    break;
                packagingGroup = true;
                g.account = s.text("GENCONAI");
                g.amount = numberOf(c.document, "TOTCONAI") * c.cambio;
                g.nonDeductible =
                    numberOf(c.document, "PERC_IND") > 0 ? numberOf(c.document, "TOTIVACONAI") * c.cambio : 0.0;
            }
        }
        if (!packagingGroup) {
            // Discounts apply one after the other: 1000 with SCONTO1 10 and SCONTO 5 becomes 900,
            // then 855. Expenses join the group afterwards and packaging skips this block, so
            // neither is discounted.
            if (c.causal != 9 && g.amount != 0) {
                if (discount > 0) {
                    g.amount -= g.amount * discount / 100;
                    g.nonDeductible -= g.nonDeductible * discount / 100;
                }
                if (c.volumeDiscount) {
                    g.amount -= g.amount * volume / 100;
                    g.nonDeductible -= g.nonDeductible * volume / 100;
                }
            }
            // A group with an amount but no account is left out here and goes to the default row
            // as it is.
            if (!g.account.isEmpty() || g.amount == 0) {
                if (g.account.isEmpty() && g.amount == 0) {
                    // The free slot takes the account of the first expense still open.
                    for (int e = 0; e < expenseCount; ++e) {
                        if (!used[e]) {
                            g.account = expenseAccount(e);
                            break;
                        }
                    }
                }
                // Every open expense on this account joins the group, whether the document's rows
                // or an expense opened it: expenses of 2 and 3 on one account give a single row of
                // 5. Marking them used keeps them from being added twice.
                for (int e = 0; e < expenseCount; ++e) {
                    if (!used[e] && expenseAccount(e) == g.account) {
                        g.amount += c.expenses[e];
                        used[e] = true;
                    }
                }
            }
        }
        walked << WalkGroup{g.account, g.amount, g.nonDeductible};
        if (packagingGroup)
            break;
    }

    // The non-deductible VAT the entry's VAT row carries, spread over the groups by their own
    // shares: the cost rows and the VAT row then agree to the cent.
    QList<double> weights, amounts;
    double weightTotal = 0;
    // Negative shares count as 0, so such a group receives no non-deductible VAT.
    for (const WalkGroup &g : walked) {
        weights << std::max(0.0, g.nonDeductible);
        amounts << std::max(0.0, g.amount);
        weightTotal += weights.back();
    }
    // When no group has non-deductible VAT of its own, the amounts serve as weights instead. With
    // 30 to spread over weights 20 and 10, the groups get 20 and 10.
    const QList<double> nonDeductible =
        spreadAmount(c.nonDeductibleVat, weightTotal > 0 ? weights : amounts, GCurrency().NumDec);

    double runningTotal = 0;
    int firstRow = 0;
    QString firstSide;
    double defaultAmount = 0;
    bool defaultUsed = false;
    for (qsizetype i = 0; i < walked.size(); ++i) {
        const WalkGroup &g = walked[i];
        // Sums the taxable parts only, each rounded as its row is, so that it can be compared with
        // the taxable total; the non-deductible share is left out.
        runningTotal += ArrotDec(g.amount);
        const double rowAmount = ArrotDec(ArrotDec(g.amount) + nonDeductible[i]);
        if (g.account.isEmpty()) {
            // Reached without a default row when an expense is open but its account setting is
            // blank, because the search above looked at the document's groups alone.
            if (defaultRow == 0)
                refuse(108);
            // Several groups without an account add up in the one default row.
            defaultAmount += rowAmount;
            defaultUsed = true;
            if (firstRow == 0) {
                firstRow = defaultRow;
                firstSide = walkSide;
            }
        } else {
            const int sqz = entry.add(g.account, walkSide, rowAmount, QVariant(), 0);
            if (firstRow == 0) {
                firstRow = sqz;
                firstSide = walkSide;
            }
        }
    }
    if (defaultRow != 0) {
        // the default row keeps its side; it loses its note once it carries an amount
        for (const EntryRow &row : entry.rows()) {
            if (row.sqz == defaultRow) {
                // Written even when it is 0, replacing the provisional amount.
                entry.setAmount(row.sqz, defaultAmount);
                if (defaultUsed)
                    entry.setNote(row.sqz, QVariant());
                // A reused default row may stand on another side than the walk, and the VAT row is
                // later placed opposite to the side returned here.
                if (firstRow == defaultRow)
                    firstSide = row.side;
            }
        }
    }

    // the rounding residue goes to the first row of the walk
    const double residue = ArrotDec(c.totxxx - runningTotal);
    // Groups of 33.33, 33.33 and 33.33 against a total of 100.00 leave 0.01, which the first row
    // absorbs as 33.34. Above the tolerance the difference is no longer taken for rounding, and
    // the completion is refused before any row change is sent.
    if (std::fabs(residue) > residueTolerance + 1e-9) {
        const QString taxable = QString::number(ArrotDec(c.totxxx), 'f', GCurrency().NumDec);
        const QString accounts = QString::number(ArrotDec(runningTotal), 'f', GCurrency().NumDec);
        refuse(residueTooLarge, QStringLiteral(" (") + taxable + QStringLiteral(" / ") + accounts + u')');
    }
    if (residue != 0 && firstRow != 0) {
        for (const EntryRow &row : entry.rows())
            if (row.sqz == firstRow)
                entry.setAmount(row.sqz, row.amount + residue);
    }
    return {firstRow, firstSide};
}

} // namespace

void sendEntryRowsRead(Completion &c)
{
    // The order of the columns is the one the EntryRows constructor reads by number. Sorting by
    // SQZ makes every "first row that fits" rule choose the same row each time.
    c.entryRowsRead = c.journal.session()->executeLater(
        QStringLiteral("SELECT SQZ, NUMCONTO, DAREAVERE, IMPORTO, IMPORTO1, NOTE, PROFESS, GENERATA FROM ") +
            c.pnotaa() + QStringLiteral(" WHERE NUMREG = ? ORDER BY SQZ"),
        {c.numReg});
}

void sendChartDescriptions(Completion &c)
{
    // Gathers the accounts the stage is likely to describe. One left out costs no correctness,
    // only a second read in describeFromChart.
    const PostingSettings &s = c.settings;
    QStringList accounts;
    const auto take = [&accounts](const QString &account) {
        // Skips blanks and repeats, so the statement has one mark per account.
        if (!account.isEmpty() && !accounts.contains(account))
            accounts << account;
    };
    for (const AccountGroup &g : c.accounts)
        take(g.account);
    for (const char *general : {"GENVEN", "GENACQ", "GENIVAV", "GENIVAA", "GENIVAACEE", "GENIVAVCEE", "GENCONAI"})
        take(s.text(general));
    for (const auto &[sale, purchase] : expenseColumns)
        take(s.side(sale, purchase));
    // The statement needs at least one mark. The pending read stays null here, and
    // describeFromChart then asks the chart itself.
    if (accounts.isEmpty())
        return;
    // The list and the read belong together: describeFromChart trusts the answer only for accounts
    // named in this list.
    c.chartDescriptions.accounts = accounts;
    c.chartDescriptions.rows = c.chart->executeLater(chartDescriptionsStatement(accounts.size()),
                                                     QVariantList(accounts.cbegin(), accounts.cend()));
}

void completeEntryHeaderAndRows(Completion &c)
{
    const PostingSettings &s = c.settings;
    // Runs first because it turns the signs of a credit note's totals, which all the steps below
    // use.
    completeHeader(c);
    sendVatRegisterRows(c);
    EntryRows entry(c);
    // The withholding is computed here but applied later, when the party's row gets its amount.
    const double withholding = keepCausalVariant(c, entry);
    // Has to precede the branch below: it may move the VAT into the taxable total and change the
    // row mode.
    removeGeneratedRows(c, entry);

    // Mode 0 leaves this empty for now; the walk by prefixes further down fills it.
    RevenueRows revenue;
    if (c.rowMode == 1)
        revenue = oneAccountForTheDocument(c, entry);
    else if (c.rowMode == 2)
        revenue = rowsByAccount(c, entry);

    // the packaging contribution kept out of the revenue rows (posted on its own row later)
    double heldBack = 0;
    // In mode 0 a taxable total of 1000 with 30 of packaging leaves 970 on the revenue row, and
    // writePackagingRow posts the 30. In mode 2 the walk has already given packaging its own row.
    if (c.rowMode == 0 && textOf(c.document, "TIPO_CAUS") != QLatin1String("C") &&
        textOf(c.document, "CLFR_CAUS") != QLatin1String("F") && c.causal != 9 && numberOf(c.document, "TOTCONAI") > 0)
        heldBack = numberOf(c.document, "TOTCONAI") * c.cambio;

    // amounts by the accounts' prefixes
    const bool selfInvoice = GOptions().AutoFatt && GOptions().AutoFattCod >= 1 && c.causal == GOptions().AutoFattCod;
    // A copy taken after the rows of modes 1 and 2 exist. The prefix tests below see each account
    // as it was, although the loop replaces party accounts in the entry.
    const QList<EntryRow> rows = entry.rows();
    if (rows.isEmpty())
        c.notices.afterCommit([] { ui::MsgBox(DizionMsg(108), ui::vbInformation, zavroTitle); });
    const bool foreign = isSet(c.document, "ESTERO");
    int rememberedMode0 = 0;
    QString rememberedSide;
    for (const EntryRow &row : rows) {
        const QString prefix = row.account.left(3);
        if (prefix == QLatin1String("300") || prefix == QLatin1String("301") || prefix == QLatin1String("700") ||
            prefix == QLatin1String("701")) {
            // The first two characters stay, the third tells a foreign party from a domestic one,
            // and the party's code fills seven digits: prefix 300, domestic, code 1234 gives
            // 3000001234.
            const QString account =
                row.account.left(2) + (foreign ? u'1' : u'0') + QString::number(c.codcf).rightJustified(7, u'0');
            entry.setAccount(row.sqz, account, c.partyName.left(30), c.partyName.mid(30, 10));
            // The party owes the total less the withholding: 1000 + 220 - 200 = 1020. For an
            // intra-EU pair the VAT is left out, because its two rows balance each other.
            double amount = c.intraPair ? c.totxxx - withholding : c.totxxx + c.totiva - withholding;
            if (selfInvoice && row.side == QLatin1String("D") && prefix.startsWith(QLatin1String("70")))
                amount = c.totiva;
            entry.setAmount(row.sqz, amount);
            // writeOpenItems schedules this amount; if the side stays empty, it falls back on the
            // header's DARE. With several party rows the last one counts.
            c.carry.partySide = row.side;
            c.carry.partyAmount = ArrotDec(amount);
        } else if (prefix == QLatin1String("420") || prefix == QLatin1String("421")) {
            // These accounts take the full total, without subtracting the withholding.
            entry.setAmount(row.sqz, c.totxxx + c.totiva);
        } else if (prefix == QLatin1String("762") || prefix == QLatin1String("342")) {
            entry.setAmount(row.sqz, c.totiva);
        } else if (prefix == QLatin1String("341")) {
            // With no withholding the row keeps the amount it already had.
            if (withholding != 0)
                entry.setAmount(row.sqz, withholding);
        } else if ((row.account.startsWith(u'8') || row.account.startsWith(u'9')) &&
                   !(c.takingsByAccount && c.rowAccount)) {
            // In modes 1 and 2 these rows were filled above. In mode 0 each of them gets the
            // taxable total less the packaging, and the first is remembered to carry the
            // non-deductible VAT.
            if (c.rowMode == 0) {
                entry.setAmount(row.sqz, c.totxxx - heldBack);
                if (rememberedMode0 == 0) {
                    rememberedMode0 = row.sqz;
                    rememberedSide = row.side;
                }
            }
            // Done in every row mode, with the full taxable total, not reduced by the packaging
            // held back.
            if (c.takingsByAccount)
                entry.setCredit(row.sqz, ArrotDec(c.totxxx));
        }
    }
    // From here on the three modes look alike to the VAT rows: one remembered row and its side.
    if (c.rowMode == 0) {
        revenue.remembered = rememberedMode0;
        revenue.side = rememberedSide;
    }

    // the non-deductible VAT row, or the two intra-EU VAT rows
    const int vatRows =
        c.intraPair ? 2 : (c.nonDeductibleVat != 0 && (c.rowMode != 0 || revenue.remembered != 0) ? 1 : 0);
    // Runs twice for an intra-EU pair, once for non-deductible VAT and otherwise not at all. In
    // mode 0 the single row also needs a revenue or cost row to carry the amount, or the entry
    // would not balance.
    for (int n = 0; n < vatRows; ++n) {
        QString side;
        if (c.intraPair) {
            side = n == 0 ? QStringLiteral("A") : QStringLiteral("D");
        } else if (!c.creditNote && c.rowMode != 0) {
            side = opposite(revenue.side);
        } else {
            // Mode 0 has not yet added the non-deductible VAT to its row, so it is done here: 1000
            // becomes 1088 when 88 cannot be deducted. Modes 1 and 2 included it when they built
            // their rows.
            if (c.rowMode == 0 && revenue.remembered != 0)
                entry.setAmount(revenue.remembered, c.totxxx - heldBack + c.nonDeductibleVat);
            side = opposite(revenue.side);
        }
        const bool debit = side == QLatin1String("D");
        QString account;
        if (c.intraPair)
            account = debit ? s.text("GENIVAACEE") : s.text("GENIVAVCEE");
        else
            account = debit ? s.text("GENIVAV") : s.text("GENIVAA");
        if (c.creditNote) {
            if (c.soggetto == 0)
                account = c.intraPair ? s.text("GENIVAACEE") : s.text("GENIVAV");
            else if (c.soggetto == 1 && !(c.intraPair && n == 1))
                account = c.intraPair ? s.text("GENIVAVCEE") : s.text("GENIVAA");
        }
        const double amount = c.intraPair ? c.totiva : c.nonDeductibleVat;
        // One number serves twice: it finds the note's text in the catalogue and is stored as the
        // row's GENERATA mark.
        const int note = c.intraPair ? intraVatRow : nonDeductibleVatRow;
        entry.add(account, side, amount, DizionMsg(note), note, DizionMsg(374));
        // The non-deductible VAT stands on both sides of the entry, so both header totals grow by
        // it: 1000 + 220 + 88 = 1308.
        const double total = ArrotDec(c.totxxx + c.totiva + c.nonDeductibleVat);
        writeWithoutWaiting(
            c, QStringLiteral("UPDATE ") + c.pnota() + QStringLiteral(" SET DARE = ?, AVERE = ? WHERE NUMREG = ?"),
            {total, total, c.numReg});
        // The totals were written past the recordset completeHeader kept, so it is dropped and
        // read again when next needed.
        forgetEntryHeader(c);
    }

    // what the last stage needs
    InvoiceEntryCompletion &carry = c.carry;
    carry.numReg = c.numReg;
    carry.codcf = c.codcf;
    carry.foreignParty = foreign;
    carry.purchase = c.purchase;
    carry.creditNote = c.creditNote;
    carry.vatLessContribution = c.totiva - c.contributionVat;
    carry.nonDeductibleVat = c.nonDeductibleVat;
    carry.packagingHeldBack = heldBack;
    // All rules and refusals of the stage lie before this call, so row changes are sent only once
    // the whole set is settled.
    entry.write();
    carry.debitTotal = 0;
    // Summed from the rows in memory, as they were just written, without another read; the last
    // stage sets it as both header totals of a self-invoice.
    for (const EntryRow &row : entry.rows())
        if (row.side == QLatin1String("D"))
            carry.debitTotal += row.amount;
    carry.debitTotal = ArrotDec(carry.debitTotal);
}

} // namespace invoice_completion
