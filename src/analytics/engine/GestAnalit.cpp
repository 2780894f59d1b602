#include "analytics/engine/GestAnalit.h"

#include "core/AmountSpread.h"
#include "core/DataAccess.h"
#include "core/DateTexts.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/Rounding.h"
#include "core/RowsInsert.h"
#include "core/TextRoutines.h"
#include "core/WindowRequests.h"
#include "platform/db/Session.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Numbers.h"

#include <QHash>
#include <QStringView>
#include <algorithm>
#include <optional>

namespace
{

const QString engineSection = QStringLiteral("Sect. GestAnalit() - Sect. ");

// One split row of a general-ledger account, with what the line takes of its analytic account.
struct SplitRow {
    QVariant analyticAccount; // CODCONTO1
    QVariant descr1, centreCode, centre;
    double share = 0; // VALPERC
    QVariant tipoConto, tipoCosto, specifCosto;
};

// One line of the movement as it will be written.
struct MovementLine {
    QString account; // the entry row's account
    SplitRow split;
    double amount = 0;
};

bool isBlank(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// One row of the entry: its account (trimmed) and the amount of its side (the debit row's
// IMPORTO, the credit row's IMPORTO1).
struct EntryRow {
    QString account;
    double amount = 0;
};

// The entry's movement: NUMERO and BLOC.
struct ExistingMovement {
    QVariant numero;
    bool blocked = false;
};

// What the journal holds of the entry, read in one statement: its rows in SQZ order (also as
// the recordset the callers are handed) and its movement (the first by NUMERO; none when the
// entry has none).
struct EntryOnJournal {
    QList<EntryRow> rows;
    db::RecordsetPtr rowsRecordset;
    std::optional<ExistingMovement> movement;
};

// The entry's rows and movement; `totals` adds the row of the entry's sums and DARE (KIND 2).
QString entryStatement(const QString &year, bool totals)
{
    QString sql =
        QStringLiteral("SELECT 0 AS KIND, SQZ, NUMCONTO, DAREAVERE, IMPORTO, IMPORTO1, NOTE, NULL AS BLOC FROM "
                       "tbPNotaa") +
        year +
        QStringLiteral(" WHERE NUMREG = ? UNION ALL SELECT 1, NUMERO, NULL, NULL, NULL, NULL, NULL, BLOC FROM "
                       "tbMov") +
        year + QStringLiteral(" WHERE NUMREG = ?");
    if (totals)
        sql += QStringLiteral(" UNION ALL SELECT 2, NUMREG, NULL, NULL, (SELECT SUM(IMPORTO) FROM tbPNotaa") + year +
               QStringLiteral(" WHERE NUMREG = ? AND DAREAVERE = 'D'), (SELECT SUM(IMPORTO1) FROM tbPNotaa") + year +
               QStringLiteral(" WHERE NUMREG = ? AND DAREAVERE = 'A'), NULL, DARE FROM tbPNota") + year +
               QStringLiteral(" WHERE NUMREG = ?");
    // unsorted: each part reads its rows by the entry's number, the rows are put in order here
    return sql;
}

// The rows of a read of several parts (UNION ALL) by their first two columns, the part's kind
// and its key, as an ORDER BY 1, 2 would give them: the engine would sort them through a
// temporary table at each entry.
db::QueryResult inKindAndKeyOrder(const db::QueryResult &r)
{
    const qsizetype width = r.columns.size();
    if (r.rowCount < 2 || width < 2)
        return r;
    QList<int> order(r.rowCount);
    for (int i = 0; i < r.rowCount; ++i)
        order[i] = i;
    const auto cell = [&](int row, int column) { return r.cells.value(row * width + column); };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int kindA = cell(a, 0).toInt(), kindB = cell(b, 0).toInt();
        if (kindA != kindB)
            return kindA < kindB;
        return cell(a, 1).toDouble() < cell(b, 1).toDouble();
    });
    db::QueryResult sorted = r;
    sorted.cells.clear();
    sorted.cells.reserve(r.cells.size());
    for (const int i : order)
        sorted.cells.append(r.cells.mid(i * width, width));
    return sorted;
}

EntryOnJournal entryOf(const db::QueryResult &read)
{
    const db::QueryResult r = inKindAndKeyOrder(read);
    const int width = int(r.columns.size());
    EntryOnJournal entry;
    QList<QVariantList> copied;
    for (int i = 0; i < r.rowCount; ++i) {
        const QVariantList row = r.cells.mid(qsizetype(i) * width, width);
        if (row[0].toInt() == 2)
            continue;
        if (row[0].toInt() == 1) {
            if (!entry.movement)
                entry.movement = ExistingMovement{row[1], !row[7].isNull() && row[7].toInt() != 0};
            continue;
        }
        const bool debit = row[3].toString() == QLatin1String("D");
        entry.rows.append({row[2].toString().trimmed(), (debit ? row[4] : row[5]).toDouble()});
        copied.append(row.mid(2, 5));
    }
    entry.rowsRecordset = db::Recordset::fromRows(r.columns.mid(2, 5), copied);
    return entry;
}

EntryOnJournal readEntry(db::Session &journal, const QString &year, const QVariant &numReg)
{
    return entryOf(journal.execute(entryStatement(year, false), {numReg, numReg}));
}

// What the chart says for the posting, read in one statement (CONTAB, outside the posting's
// transaction: the chart is only read here): the analytic causal (NUMERO, CAUSALE, TIPOCAUS;
// none when it is missing) and the split rows of the accounts the entry's rows name. Each
// account takes the rows its own code names (texts compare as the engines compare them), in
// SQZ order, until the first one stored under another spelling; those with a null or zero
// share give no line and are left out.
struct ChartForEntry {
    std::optional<QVariantList> causal;
    QHash<QString, QList<SplitRow>> splits;
};

// The accounts named, each once and none empty, in their order.
QStringList distinctAccounts(const QStringList &names)
{
    QStringList accounts;
    for (const QString &account : names)
        if (!account.isEmpty() && !accounts.contains(account))
            accounts << account;
    return accounts;
}

// The accounts the entry's rows name, each once, in the rows' order.
QStringList accountsOf(const QList<EntryRow> &rows)
{
    QStringList names;
    for (const EntryRow &row : rows)
        names << row.account;
    return distinctAccounts(names);
}

// The chart's read for an analytic causal and the accounts.
std::pair<QString, QVariantList> chartStatement(const QVariant &causAna, const QStringList &accounts)
{
    QString sql = QStringLiteral("SELECT 0 AS KIND, NUMERO AS SQZ, CAUSALE, TIPOCAUS, NULL AS CODCONTO, NULL AS "
                                 "CODCONTO1, NULL AS DESCR1, NULL AS CODCENTROC, NULL AS CENTRO, NULL AS VALPERC, "
                                 "NULL AS TIPOCONTO, NULL AS TIPOCOSTO, NULL AS SPECIFCOSTO FROM tbXCaus WHERE "
                                 "NUMERO = ?");
    QVariantList params = {causAna.toInt()};
    if (!accounts.isEmpty()) {
        sql += QStringLiteral(" UNION ALL SELECT 1, tbXPContiR.SQZ, NULL, NULL, tbXPContiR.CODCONTO, CODCONTO1, "
                              "tbXPContiR.DESCR1, tbXPContiR.CODCENTROC, tbXPContiR.CENTRO, VALPERC, TIPOCONTO, "
                              "TIPOCOSTO, SPECIFCOSTO FROM tbXPContiR INNER JOIN tbXPConti ON tbXPContiR.CODCONTO1 = "
                              "tbXPConti.CODCONTO WHERE tbXPContiR.CODCONTO IN (?");
        params << accounts.first();
        for (qsizetype i = 1; i < accounts.size(); ++i) {
            sql += QStringLiteral(", ?");
            params << accounts[i];
        }
        sql += u')';
    }
    // unsorted, as the entry's read: chartOf puts the rows in order
    return {sql, params};
}

// What the chart's read gave, for the accounts it was made for.
ChartForEntry chartOf(const db::QueryResult &read, const QStringList &accounts)
{
    const db::QueryResult r = inKindAndKeyOrder(read);
    const int width = int(r.columns.size());
    const auto at = [&](int row, int column) { return r.cells.value(qsizetype(row) * width + column); };
    ChartForEntry found;
    int first = 0;
    if (r.rowCount > 0 && at(0, 0).toInt() == 0) {
        found.causal = QVariantList{at(0, 1), at(0, 2), at(0, 3)};
        first = 1;
    }
    for (const QString &account : accounts) {
        QList<SplitRow> &split = found.splits[account];
        for (int i = first; i < r.rowCount; ++i) {
            const QString stored = at(i, 4).toString();
            if (!sameCode(stored, account))
                continue;
            if (stored.trimmed() != account)
                break;
            const QVariant share = at(i, 9);
            if (share.isNull() || share.toDouble() == 0)
                continue;
            split.append({at(i, 5), at(i, 6), at(i, 7), at(i, 8), share.toDouble(), at(i, 10), at(i, 11), at(i, 12)});
        }
    }
    return found;
}

// The chart for the entry's rows: the caller's read when it was sent for the same causal and
// accounts (in any order), else read now.
ChartForEntry readChart(db::Session &chart, const QVariant &causAna, const QList<EntryRow> &rows,
                        const AnalyticChartRead *sent)
{
    const QStringList accounts = accountsOf(rows);
    if (sent && sent->rows && sent->causAna.toInt() == causAna.toInt() && sent->accounts.size() == accounts.size() &&
        std::all_of(accounts.cbegin(), accounts.cend(),
                    [&](const QString &account) { return sent->accounts.contains(account); }))
        return chartOf(sent->rows->result(), accounts);
    const auto [sql, params] = chartStatement(causAna, accounts);
    return chartOf(chart.execute(sql, params), accounts);
}

// The lines of an entry's movement: per entry row one line per split row: the row's rounded
// share spread over them by the largest remainder, so that no line turns negative and the
// lines keep the share to the cent.
QList<MovementLine> movementLines(const QList<EntryRow> &rows, const QHash<QString, QList<SplitRow>> &splits)
{
    QList<MovementLine> lines;
    for (const EntryRow &row : rows) {
        if (row.account.isEmpty())
            continue;
        const auto split = splits.constFind(row.account);
        if (split == splits.cend() || split->isEmpty())
            continue;
        double shares = 0;
        QList<double> weights;
        for (const SplitRow &s : *split) {
            shares += s.share;
            weights << s.share;
        }
        const QList<double> spread = spreadAmount(shares * row.amount / 100, weights);
        for (qsizetype i = 0; i < split->size(); ++i)
            lines.append({row.account, (*split)[i], spread[i]});
    }
    return lines;
}

// Deletes the entry's movement (every one carrying its NUMREG) with its lines.
void deleteMovement(db::Connection &journal, const QString &year, const QVariant &numReg)
{
    journal.Execute(QStringLiteral("DELETE FROM tbMovv") + year +
                        QStringLiteral(" WHERE NUMERO IN (SELECT NUMERO FROM tbMov") + year +
                        QStringLiteral(" WHERE NUMREG = ?)"),
                    {numReg});
    journal.Execute(QStringLiteral("DELETE FROM tbMov") + year + QStringLiteral(" WHERE NUMREG = ?"), {numReg});
}

// The document number of the entry as the movement stores it (a number; Null when none).
QVariant documentNumber(const QVariant &numDoc)
{
    if (isBlank(numDoc))
        return {};
    return vb::Val(numDoc.toString());
}

// The connection string of the company's chart (CONTAB), made again only when the company or
// the journal's connection changes: the postings of a run ask for it once for each entry.
const QString &chartConnection(const db::Connection &journal)
{
    thread_local QString company, journalString, chart;
    const QString &path = GCompanyFolder().PathDitta;
    if (chart.isEmpty() || path != company || journal.ConnectionString != journalString) {
        chart = connectionStringFor(path + QStringLiteral("CONTAB.mdf"));
        company = path;
        journalString = journal.ConnectionString;
    }
    return chart;
}

// Opens the analytic movements window on the entry's movement through the analytic windows'
// request (nothing in a program without them).
void showMovement(const QVariant &numReg, const QString &year, bool editable)
{
    if (const auto show = windowRequest<AnalyticMovementWindowRequest>(analyticMovementWindowKey()))
        show(numReg, year, editable);
}

} // namespace

AnalyticChartRead sendAnalyticChartRead(const std::shared_ptr<db::Session> &chart, const QVariant &causAna,
                                        const QStringList &accounts)
{
    const QStringList distinct = distinctAccounts(accounts);
    const auto [sql, params] = chartStatement(causAna, distinct);
    return {chart, causAna, distinct, chart->executeLater(sql, params)};
}

AnalyticEntry readAnalyticEntry(db::Session &journal, const QString &year, const QVariant &numReg)
{
    AnalyticEntry entry;
    entry.read = journal.execute(entryStatement(year, true), {numReg, numReg, numReg, numReg, numReg});
    const qsizetype width = entry.read.columns.size();
    for (int i = 0; i < entry.read.rowCount; ++i) {
        const auto cell = [&](int column) { return entry.read.cells.value(i * width + column); };
        if (cell(0).toInt() != 2)
            continue;
        entry.headerFound = true;
        entry.debits = cell(4).toDouble();
        entry.credits = cell(5).toDouble();
        entry.dare = cell(7).toDouble();
    }
    return entry;
}

int GestAnalit(short mode, db::Connection &journal, const db::RecordsetPtr &header, db::RecordsetPtr &rows,
               short silent, short editable, QString &year, const GestAnalitOptions &options)
{
    const QVariant causAna = header->value(QStringLiteral("CAUSANA"));
    if (causAna.isNull() || causAna.toDouble() == 0)
        return 0;
    if (year.isEmpty())
        year = GSession().AnnoTab;
    QString section = engineSection + QStringLiteral("Initializing ...");
    const QVariant numReg = header->value(QStringLiteral("NUMREG"));
    const double dare = header->value(QStringLiteral("DARE")).toDouble();
    const QString mov = QStringLiteral("tbMov") + year;
    const QString movv = QStringLiteral("tbMovv") + year;

    return runPosting(journal, options.notices, section, [&](PostingNotices &notices) {
        if (mode == 1 || ArrotDec(dare) == 0) {
            section = engineSection + QStringLiteral("Deleting Movement ...");
            deleteMovement(journal, year, numReg);
            return;
        }

        section = engineSection + QStringLiteral("Opening db(s) ...");
        // the chart's session the caller's read is in flight on, else one from the pool
        const AnalyticChartRead *sent = mode != 20 && options.entry ? options.chart : nullptr;
        const std::shared_ptr<db::Session> chartSession =
            sent && sent->session ? sent->session : db::pooledSession(chartConnection(journal));
        // a rebuild reads the entry first, so that the chart is read once for its accounts
        db::Session &session = *journal.session();
        std::optional<EntryOnJournal> entry;
        if (mode != 20)
            entry = options.entry ? entryOf(options.entry->read) : readEntry(session, year, numReg);
        const ChartForEntry chart = readChart(*chartSession, causAna, entry ? entry->rows : QList<EntryRow>(), sent);
        if (!chart.causal) {
            // the entry itself stays posted; its movement is left as it is
            if (!silent)
                notices.afterCommit([text = DizionMsg(407) + causAna.toString().trimmed() + QStringLiteral(")!")] {
                    ui::MsgBox(text, ui::vbInformation, zavroTitle);
                });
            return;
        }
        const QVariantList &causal = *chart.causal;

        const bool show = options.showWindow && mode != 10;
        auto showAfterCommit = [&] {
            if (show)
                notices.afterCommit([numReg, year, editable] { showMovement(numReg, year, editable != 0); });
        };
        if (mode == 20) {
            showAfterCommit();
            return;
        }
        const std::optional<ExistingMovement> &existing = entry->movement;
        if (existing && existing->blocked) {
            showAfterCommit();
            return;
        }

        rows = entry->rowsRecordset;
        const QList<MovementLine> lines = movementLines(entry->rows, chart.splits);
        if (lines.isEmpty()) {
            // no row is split any more: the movement would stand for nothing of the entry
            if (existing) {
                section = engineSection + QStringLiteral("Deleting Movement ...");
                deleteMovement(journal, year, numReg);
            }
            return;
        }

        section = engineSection + QStringLiteral("Editing Movement ...");
        // the movement keeps its dates in six digits, as the window writes them
        const QString dataReg = shortStoredDate(header->value(QStringLiteral("DATAREG")).toString().trimmed());
        const QVariant dataDoc = shortStoredDateValue(header->value(QStringLiteral("DATADOC")));
        double total = 0;
        for (const MovementLine &line : lines)
            total += line.amount;
        // the header: the entry's date, party and document, the total of its lines; a new one
        // takes the analytic causal, an existing one keeps its own
        const QVariantList entryValues = {dataReg,
                                          header->value(QStringLiteral("SOGGETTO")),
                                          header->value(QStringLiteral("CODICE_CF")),
                                          header->value(QStringLiteral("NOMINATIVO")),
                                          documentNumber(header->value(QStringLiteral("NUMDOC"))),
                                          dataDoc,
                                          ArrotDec(total)};
        // the lines' columns; a line's values are those of `lineValues`, after its movement's number
        const QStringList lineColumns = {
            QStringLiteral("NUMERO"),      QStringLiteral("NUMCONTO"),   QStringLiteral("CODCONTO"),
            QStringLiteral("DESCR1"),      QStringLiteral("CODCENTROC"), QStringLiteral("CENTRO"),
            QStringLiteral("VALPERC"),     QStringLiteral("TIPOCONTO"),  QStringLiteral("TIPOCOSTO"),
            QStringLiteral("SPECIFCOSTO"), QStringLiteral("DATACONS"),   QStringLiteral("PREZZ_VEND")};
        const auto lineValues = [&](const MovementLine &line) {
            const SplitRow &s = line.split;
            return QVariantList{line.account, s.analyticAccount, s.descr1,      s.centreCode, s.centre,   s.share,
                                s.tipoConto,  s.tipoCosto,       s.specifCosto, dataReg,      line.amount};
        };
        session.setCommandTimeout(journal.CommandTimeout);
        if (existing) {
            const QVariant numero = existing->numero;
            journal.Execute(QStringLiteral("UPDATE ") + mov +
                                QStringLiteral(" SET DATAREG = ?, SOGGETTO = ?, CODICE_CF = ?, NOMINATIVO = ?, "
                                               "NUMDOC = ?, DATADOC = ?, TOTXXX = ? WHERE NUMERO = ?"),
                            entryValues + QVariantList{numero});
            journal.Execute(QStringLiteral("DELETE FROM ") + movv + QStringLiteral(" WHERE NUMERO = ?"), {numero});
            section = engineSection + QStringLiteral("Editing Movement ... (") + numero.toString() + u')';
            QList<QVariantList> written;
            written.reserve(lines.size());
            for (const MovementLine &line : lines)
                written.append(QVariantList{numero} + lineValues(line));
            insertRows(journal, movv, lineColumns, written);
        } else {
            // A new movement and its lines go without waiting for the number the header is
            // given: each line takes it as the highest number of the entry's movements, which
            // is the new one (the entry had none when this transaction read it). The posting's
            // commit reads their answers and tells a failure as this posting's.
            const auto write = [&](const QString &sql, const QVariantList &values) {
                if (notices.sendsWithoutWaiting())
                    session.executeWithoutWaiting(sql, values);
                else
                    session.execute(sql, values);
            };
            write(
                QStringLiteral("INSERT INTO ") + mov +
                    QStringLiteral(" (NUMREG, DATA, NUMCAUS, CAUSALE, TIPOCAUS, DATAREG, SOGGETTO, CODICE_CF, "
                                   "NOMINATIVO, NUMDOC, DATADOC, TOTXXX) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                QVariantList{numReg, dataReg, causal[0], causal[1], causal[2]} + entryValues);
            QString row = QStringLiteral("((SELECT MAX(NUMERO) FROM ") + mov + QStringLiteral(" WHERE NUMREG = ?)");
            for (qsizetype c = 1; c < lineColumns.size(); ++c)
                row += QStringLiteral(", ?");
            row += u')';
            const QString insert = QStringLiteral("INSERT INTO ") + movv + QStringLiteral(" (") +
                                   lineColumns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES ");
            // as many lines in one statement as it carries values
            const qsizetype perStatement =
                std::max<qsizetype>(1, db::StatementRowsAppend::maxValues / lineColumns.size());
            for (qsizetype from = 0; from < lines.size(); from += perStatement) {
                const qsizetype count = std::min(perStatement, lines.size() - from);
                QVariantList values;
                values.reserve(count * lineColumns.size());
                for (qsizetype i = from; i < from + count; ++i)
                    values << numReg << lineValues(lines[i]);
                write(insert + QStringList(count, row).join(QStringLiteral(", ")), values);
            }
        }
        if (mode != 10)
            showAfterCommit();
    });
}
