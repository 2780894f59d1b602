/*
 * Turns a posted document or journal entry into rows of the year's Intrastat table, or takes those
 * rows out again. Control runs from the public entry points into postIntrastat, which filters out
 * postings that have no Intrastat data and then resolves the accounting causal, the Intrastat
 * causal and the party. The old rows are deleted before the new ones are inserted, both on the
 * caller's journal connection, while the set-up tables are read through separate pooled sessions.
 * Asking about replacement uses the same path but stops at the question, so both runs apply the
 * same tests.
 */
#include "accounting/engine/GestIntra.h"

#include "core/DataAccess.h"
#include "core/DateTexts.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/Rounding.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Dates.h"
#include "platform/vb/Numbers.h"
#include "platform/vb/VbError.h"

#include <QHash>
#include <optional>
#include <vector>

namespace
{

// The causal number of a posting whose header is a journal entry.
constexpr short journalEntryCausal = 5;

// A stored number, a number kept as text ("3") or null (0).
double numberOf(const QVariant &v)
{
    // A null counts as 0, so the tests in postIntrastat treat a missing ESTERO, CEE or CODCAUSINT
    // exactly like a stored 0.
    if (v.isNull())
        return 0;
    // Val reads the leading number and ignores what follows, so "12/A" gives 12 and text without a
    // number gives 0 instead of an error.
    if (v.typeId() == QMetaType::QString)
        return vb::Val(v.toString());
    return v.toDouble();
}

// Any value other than 0 is true, which covers flags stored as 1 and those stored as -1, as
// GestPNota stores ESTERO.
bool isTrue(const QVariant &v)
{
    return numberOf(v) != 0;
}

// The rows of a statement on a company catalogue (CONTAB, ANNI, CLIENTI), read outside the
// posting's transaction: the set-up tables are only read here.
db::QueryResult companyRows(const char *file, const QString &sql, const QVariantList &params)
{
    return db::pooledSession(connectionStringFor(GCompanyFolder().PathDitta + QLatin1String(file)))
        ->execute(sql, params);
}

// The accounting causal of the posting with its VAT register.
struct AccountingCausal {
    int number = 0;
    int soggetto = 0; // 0 customer, 1 supplier, 2 neither
    int regIva = 0;
    QString tipo;
    bool creditNote = false;

    // The document kind of the Intrastat rows; empty when the causal gives none.
    QString documentKind() const
    {
        // The two fixed numbers are tested before register and party, so they win: causal 8 with
        // TIPO "A" and a supplier gives "F.AC.", not "F.A.".
        if (number == 8)
            return QStringLiteral("F.AC.");
        if (number == 33)
            return QStringLiteral("R.F.");
        if (tipo == QLatin1String("V") && soggetto == 0)
            return creditNote ? QStringLiteral("N.C.") : QStringLiteral("F.V.");
        if (tipo == QLatin1String("A") && soggetto == 1)
            return creditNote ? QStringLiteral("N.F.") : QStringLiteral("F.A.");
        // Reached also when register and party disagree, for example TIPO "V" with a supplier;
        // postIntrastat then writes nothing and, in mode 0, queues message 10160.
        return {};
    }
    // A causal whose documents have no Intrastat rows: takings, no VAT register, no party.
    bool writesNothing() const
    {
        // Tested before documentKind, so a causal caught here ends silently, without message
        // 10160, even when its number is 8 or 33.
        return tipo == QLatin1String("C") || tipo == QLatin1String("S") || regIva == 0 || soggetto == 2;
    }
};

// The causal with its VAT register, when it has one: a causal without register (REGIVA 0)
// is found and writes nothing; a causal number that does not exist is an error.
AccountingCausal accountingCausal(int number)
{
    // The left join keeps the causal's row when no register matches; an inner join would make such
    // a causal look as if it did not exist. The cells below are read by position and must follow
    // the order of the selected columns.
    const db::QueryResult r = companyRows(
        "CONTAB.mdf",
        QStringLiteral("SELECT SOGGETTO, tbCaus.REGIVA, tbCaus.TIPO, NOTACRED FROM tbCaus LEFT JOIN tbRegistri ON "
                       "tbCaus.REGIVA = tbRegistri.REGIVA WHERE NUMERO = ?"),
        {number});
    if (r.rowCount == 0)
        throw db::DbException(db::adErrNoCurrentRecord,
                              QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                             "Requested operation requires a current record."));
    AccountingCausal c;
    c.number = number;
    c.soggetto = int(numberOf(r.cells[0]));
    c.regIva = int(numberOf(r.cells[1]));
    c.tipo = r.cells[2].toString().trimmed();
    c.creditNote = isTrue(r.cells[3]);
    return c;
}

// The Intrastat causal: nature of the transaction, delivery terms, transport mode.
struct IntrastatCausal {
    bool processing = false; // LAVORAZ: the rows carry the statistical amount
    QVariant nature, terms, transport;
};

// An empty result is an ordinary outcome here, not an error: the caller queues message 111 and
// leaves the document's existing rows as they are.
std::optional<IntrastatCausal> intrastatCausal(int code)
{
    const db::QueryResult r = companyRows(
        "ANNI.mdf", QStringLiteral("SELECT LAVORAZ, CODNATURA, CODCONDIZ, CODMODI FROM tbItCausali WHERE CODICE = ?"),
        {code});
    if (r.rowCount == 0)
        return std::nullopt;
    return IntrastatCausal{isTrue(r.cells[0]), r.cells[1], r.cells[2], r.cells[3]};
}

// What the Intrastat row takes from the customer or supplier: iso fills both ISO and PROVDEST,
// origin fills ORIG and province fills PROVOD.
struct Party {
    QVariant iso, vatNumber, origin, province;
};

// Customers and suppliers have separate tables with the same columns, so the same code can mean
// two parties; the flag must come from the causal's SOGGETTO.
std::optional<Party> partyOf(bool supplier, const QVariant &code)
{
    const db::QueryResult r = companyRows("CLIENTI.mdf",
                                          QStringLiteral("SELECT ISO, PART_IVA, ISO1, PROVINTRA FROM ") +
                                              (supplier ? QStringLiteral("tbFornitori") : QStringLiteral("tbClienti")) +
                                              QStringLiteral(" WHERE CODICE = ?"),
                                          {int(numberOf(code))});
    if (r.rowCount == 0)
        return std::nullopt;
    // The VAT number is cut to 16 characters, and a null stays null instead of becoming an empty
    // text.
    const QVariant vat = r.cells[1].isNull() ? QVariant() : QVariant(r.cells[1].toString().left(16));
    return Party{r.cells[0], vat, r.cells[2], r.cells[3]};
}

// The descriptions of the nomenclature codes met so far; none for a code not in the list.
class Nomenclature
{
public:
    std::optional<QString> description(const QString &code)
    {
        // A hit may hold an empty optional: codes missing from the list are remembered too, so
        // each distinct code is queried once per document however many rows carry it.
        if (auto it = known_.constFind(code); it != known_.cend())
            return *it;
        const db::QueryResult r =
            companyRows("ANNI.mdf", QStringLiteral("SELECT XXX FROM tbItNomencl WHERE CODICE = ?"), {code});
        std::optional<QString> found;
        if (r.rowCount > 0)
            found = r.cells[0].toString();
        known_.insert(code, found);
        return found;
    }

private:
    QHash<QString, std::optional<QString>> known_;
};

// One Intrastat row being written: a nomenclature code of the document with its sums.
struct CodeTotals {
    // Left null for a journal entry, which has no goods rows and so no nomenclature code.
    QVariant code;
    QString description;
    double euro = 0;
    double currency = 0;
    double statistical = 0;
    double mass = 0;
};

// The period of the registration date: year, quarter and month.
struct Period {
    int year = 0;
    int quarter = 0;
    int month = 0;
};

// The integer division groups the months by three: May gives (5 - 1) / 3 + 1 = 2 and December
// gives 11 / 3 + 1 = 4. Text that is not a date throws; by then the old rows are already deleted,
// so undoing that rests on the posting's transaction.
Period periodOf(const QVariant &dataReg)
{
    const std::optional<QDate> date = dateOfStoredText(dataReg.toString().trimmed());
    if (!date)
        throw vb::VbError::typeMismatch();
    return {date->year(), (date->month() - 1) / 3 + 1, date->month()};
}

// Message and icon are captured by value because the box is shown after the function that queued
// it has returned.
void informAfterCommit(PostingNotices &notices, int message, int icon = ui::vbQuestion)
{
    notices.afterCommit([message, icon] { ui::MsgBox(DizionMsg(message), icon, zavroTitle); });
}

} // namespace

namespace
{

int postIntrastat(short mode, short causal, db::Connection &journal, const db::RecordsetPtr &header,
                  const db::RecordsetPtr &rows, QString year, const GestIntraOptions &options)
{
    // These tests apply to both modes and come before the pointer is changed, so returning here
    // leaves nothing to restore.
    if (causal == 0 || numberOf(header->value(QStringLiteral("ESTERO"))) == 0 ||
        numberOf(header->value(QStringLiteral("CODCAUSINT"))) == 0 ||
        numberOf(header->value(QStringLiteral("CEE"))) == 0)
        return 0;
    // Writing needs at least one row, for a journal entry too. Removal does not look at the rows,
    // and GestPNota passes null for them. The null test must stay first, as the others use the
    // recordset.
    if (mode == 0 && (!rows || rows->State() == 0 || (rows->Bof() && rows->Eof())))
        return 0;
    if (year.isEmpty())
        year = GSession().AnnoTab;
    // Remembers whether this call switched the pointer, so that a caller already showing the
    // hourglass keeps it afterwards.
    const bool hourglass = !ui::isMousePointerHourglass();
    if (hourglass)
        ui::setMousePointerHourglass();
    const bool journalEntry = causal == journalEntryCausal;
    const QString intra = QStringLiteral("tbIntra") + year;

    // Steps after the accounting causal: the kind, the look-ups, the question, the removal and
    // the rows.
    auto writeRows = [&](PostingNotices &notices, const AccountingCausal &accounting) {
        if (accounting.writesNothing())
            return;
        // GestPNota sets this flag on the entries it makes, except for bank causals. A flagged
        // entry gets no rows of its own, while its removal goes on to the delete.
        if (journalEntry && mode == 0 && isTrue(header->value(QStringLiteral("CNTRLFATT"))))
            return;
        const QString kind = accounting.documentKind();
        if (kind.isEmpty()) {
            if (mode == 0)
                informAfterCommit(notices, 10160, ui::vbInformation);
            return;
        }

        // Filled in mode 0 only. Past the mode 1 return below both hold a value, which is why the
        // row writer dereferences them without a test.
        std::optional<IntrastatCausal> intrastat;
        std::optional<Party> party;
        const bool supplier = accounting.soggetto == 1;
        // The look-ups come before the question and the delete, so a missing Intrastat causal or
        // party leaves the rows already stored untouched.
        if (mode == 0) {
            intrastat = intrastatCausal(int(numberOf(header->value(QStringLiteral("CODCAUSINT")))));
            if (!intrastat) {
                informAfterCommit(notices, 111);
                return;
            }
            party = partyOf(supplier, header->value(QStringLiteral("CODICE_CF")));
            if (!party)
                return;
        }

        // The document: kind, number and suffix.
        const qint32 number = journalEntry ? qint32(vb::Val(header->value(QStringLiteral("NUMDOC")).toString()))
                                           : qint32(numberOf(header->value(QStringLiteral("NUMERO"))));
        const QString suffix = header->value(QStringLiteral("NUMEROBIS")).toString().trimmed();
        // One condition serves both the search for existing rows and the delete, so the question
        // is about exactly the rows that would go.
        QString document = QStringLiteral(" WHERE TIPODOC = ? AND NUMDOC = ?");
        QVariantList documentParams{kind, number};
        // Without this branch, removing document 12 would also take the rows of 12 with suffix
        // "A". Both forms are needed: an empty suffix is inserted below as empty text, and a null
        // would not match an equality.
        if (suffix.isEmpty()) {
            document += QStringLiteral(" AND (NUMEROBIS IS NULL OR RTRIM(NUMEROBIS) = '')");
        } else {
            document += QStringLiteral(" AND NUMEROBIS = ?");
            documentParams << suffix;
        }

        if (mode == 0) {
            // The caller's earlier answer replaces the question, so no box opens while its
            // transaction is under way; a No returns before the delete.
            if (options.replaceExisting) {
                if (!*options.replaceExisting)
                    return;
            } else {
                const db::QueryResult existing = journal.session()->execute(
                    QStringLiteral("SELECT TOP(1) CODICE FROM ") + intra + document, documentParams);
                // With no existing rows the first test already gives true and the box is not
                // opened.
                const bool replace = existing.rowCount == 0 ||
                                     ui::MsgBox(DizionMsg(112), ui::vbQuestion | ui::vbYesNo, zavroTitle) == ui::vbYes;
                // This return must stay ahead of the delete, since a question-only run must change
                // nothing.
                if (options.answerOnly) {
                    *options.answerOnly = replace;
                    return;
                }
                if (!replace)
                    return;
            }
        }

        // A row held by another workstation fails the posting rather than staying beside
        // the new ones.
        journal.Execute(QStringLiteral("DELETE FROM ") + intra + document, documentParams);
        if (mode == 1)
            return;

        // The period follows the registration date even for a document whose DATA lies in another
        // month, so the two can differ within one row.
        const Period period = periodOf(header->value(QStringLiteral("DATAREG")));
        const QVariant cambioField = header->value(QStringLiteral("CAMBIO"));
        // A null rate counts as 1, which makes the euro and the currency amounts equal.
        const double cambio = cambioField.isNull() ? 1.0 : numberOf(cambioField);
        const QString insert =
            QStringLiteral("INSERT INTO ") + intra +
            QStringLiteral(" (ANNO, TRIMESTRE, MESE, DATA, TIPODOC, NUMDOC, NUMEROBIS, CODNOMEN, NOMEN, TOTEURO, "
                           "TOTVALUTA, TOTSTAT, MASSA, CODICE_CF, NOMINATIVO, TIPO_CF, ISO, PART_IVA, PROVDEST, "
                           "ORIG, PROVOD, CODNAT, CODCOND, CODMOD, RETTIFICA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                           "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // the document's date, or the entry's, in the six digits the Intrastat rows keep
        const QVariant date =
            shortStoredDateValue(header->value(journalEntry ? QStringLiteral("DATAREG") : QStringLiteral("DATA")));
        const QVariant name = header->value(journalEntry ? QStringLiteral("NOMINATIVO") : QStringLiteral("NOMIN_CF"));
        // The values are matched to the insert's columns by position, so a column added or moved
        // there must be added or moved here as well.
        auto write = [&](const CodeTotals &t) {
            journal.Execute(insert, {period.year,
                                     period.quarter,
                                     period.month,
                                     date,
                                     kind,
                                     number,
                                     suffix,
                                     t.code,
                                     t.description,
                                     t.euro,
                                     t.currency,
                                     t.statistical,
                                     t.mass,
                                     header->value(QStringLiteral("CODICE_CF")),
                                     name,
                                     supplier ? QStringLiteral("F") : QStringLiteral("C"),
                                     party->iso,
                                     party->vatNumber,
                                     party->iso,
                                     party->origin,
                                     party->province,
                                     intrastat->nature,
                                     intrastat->terms,
                                     intrastat->transport,
                                     accounting.creditNote ? 1 : 0});
        };

        // A journal entry gives a single row for its amount without VAT: DARE 1220 and TOTIVA 220
        // give 1000, which at a rate of 0.5 is stored as 500 euro and 1000 in currency.
        if (journalEntry) {
            const double amount =
                numberOf(header->value(QStringLiteral("DARE"))) - numberOf(header->value(QStringLiteral("TOTIVA")));
            CodeTotals entry;
            entry.mass = 1;
            // With LAVORAZ set the converted amount goes to the statistical column alone, and euro
            // and currency stay 0.
            if (intrastat->processing) {
                entry.statistical = ArrotDec(amount * cambio);
            } else {
                entry.euro = ArrotDec(amount * cambio);
                entry.currency = ArrotDec(amount);
            }
            write(entry);
            return;
        }

        // One row per nomenclature code, in the order the codes first appear; the amounts
        // and the mass of every row of a code are summed.
        Nomenclature nomenclature;
        // The vector keeps the order of first appearance and the hash gives each code's position
        // in it. Positions stay valid when the vector grows, where pointers to its elements would
        // not.
        std::vector<CodeTotals> totals;
        QHash<QString, size_t> byCode;
        for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
            if (numberOf(rows->value(QStringLiteral("NUMERO"))) == 0)
                continue;
            const QString code = rows->value(QStringLiteral("NOMENCL")).toString().trimmed();
            if (code.isEmpty())
                continue;
            // A row whose code is not in the nomenclature list is skipped, so its amount and mass
            // enter no Intrastat row.
            const std::optional<QString> description = nomenclature.description(code);
            if (!description)
                continue;
            auto at = byCode.constFind(code);
            if (at == byCode.cend()) {
                // The size is taken before the push, so it is the index the new element is about
                // to get.
                at = byCode.insert(code, totals.size());
                totals.push_back(CodeTotals{code, *description});
            }
            CodeTotals &t = totals[*at];
            const double price = numberOf(rows->value(QStringLiteral("PREZZ_VEND")));
            if (intrastat->processing) {
                t.statistical = ArrotDec(t.statistical + cambio * price);
            } else {
                // Rounded after each addition, not once at the end, so moving the rounding out of
                // the loop could change the totals. At a rate of 0.5, prices 10 and 20 bring euro
                // to 5 then 15, and currency to 10 then 30.
                t.euro = ArrotDec(t.euro + cambio * price);
                t.currency = ArrotDec(t.currency + price);
            }
            t.mass += numberOf(rows->value(QStringLiteral("COLLPES")));
        }
        // When every row was skipped the list is empty: the old rows are gone and none replace
        // them.
        for (const CodeTotals &t : totals)
            write(t);
    };

    // For a journal entry, 5 only marks the kind of header, so its own NUMCAUS is looked up even
    // when it is 0. For a document, NUMCAUS wins when positive: 8 in the header replaces a passed
    // 1, and a null falls back to the passed number.
    const auto accountingOf = [&] {
        const double headerCausal = numberOf(header->value(QStringLiteral("NUMCAUS")));
        return accountingCausal(journalEntry || headerCausal > 0 ? int(headerCausal) : causal);
    };
    if (options.answerOnly) {
        // the question alone: nothing is written, nothing else is told
        PostingNotices discarded;
        // If writeRows returns before reaching the question, the caller's answer keeps the value
        // it had on entry.
        writeRows(discarded, accountingOf());
        if (hourglass)
            ui::setMousePointerDefault();
        return 0;
    }
    const int result =
        runPosting(journal, options.notices, QStringLiteral("Sect. GestIntra()"), [&](PostingNotices &notices) {
            // Looked up inside the posting, so that a causal number that does not exist fails it
            // before a row is deleted.
            const AccountingCausal accounting = accountingOf();
            // Every run on a journal entry that found its causal closes with message 113, also
            // when it ended without writing.
            writeRows(notices, accounting);
            if (journalEntry)
                informAfterCommit(notices, 113);
        });

    if (hourglass)
        ui::setMousePointerDefault();
    return result;
}

} // namespace

int GestIntra(short mode, short causal, db::Connection &journal, const db::RecordsetPtr &header,
              const db::RecordsetPtr &rows, QString year, const GestIntraOptions &options)
{
    const int result = postIntrastat(mode, causal, journal, header, rows, std::move(year), options);
    // The row loop ends past the last row, so the cursor is put back whatever way the engine
    // ended. Null, closed and empty recordsets are left out because they have no first row to move
    // to.
    if (rows && rows->State() != 0 && !(rows->Bof() && rows->Eof()))
        rows->MoveFirst();
    return result;
}

// Runs the engine in mode 0 up to its question. The caller can then pass the answer in
// replaceExisting when it posts, so the user is not asked twice.
bool GestIntraAskReplace(short causal, db::Connection &journal, const db::RecordsetPtr &header,
                         const db::RecordsetPtr &rows, const QString &year)
{
    // Starts as true because the engine may find nothing to ask about and return without setting
    // it.
    bool replace = true;
    GestIntraOptions options;
    options.answerOnly = &replace;
    GestIntra(0, causal, journal, header, rows, year, options);
    return replace;
}
