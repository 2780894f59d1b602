/*
 * Turns marked contracts into budget rows, one transaction per contract on a connection opened for
 * the run. The marked numbers are listed first; each contract is then read again inside its own
 * transaction, unmarked, expanded into dated rows in memory and handed to the writer in one call.
 * A failure travels as an exception up to the loop, which records the number, reports the error,
 * rolls back and moves on. The date text cache is shared by all contracts of the run.
 */
#include "analytics/engine/ContractBudget.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalLocale.h"
#include "core/MonthSteps.h"
#include "core/RecordLocks.h"
#include "core/RowsInsert.h"
#include "platform/db/Connection.h"
#include "platform/db/Session.h"
#include "platform/vb/Dates.h"
#include "platform/vb/Format.h"
#include "platform/vb/Locale.h"
#include "platform/vb/VbError.h"

#include <QHash>

namespace
{

// Only Generated ends in a commit; the other two have already rolled back. A failed write has no
// value here, as it leaves by exception.
enum class Outcome { Generated, BadPeriod, NotMarked };

const QString section = QStringLiteral("EseccBud()");

// The first date of a contract row: its date of competence, or the contract's date when
// the row has none.
QDate firstDateOf(const QString &rowDate, const QString &contractDate)
{
    const vb::Locale &locale = vb::Locale::forIso(GLocale().Iso);
    std::optional<QDate> d = vb::dateFromStoredText(rowDate.trimmed(), locale);
    // Only a blank row date falls back to the contract's date. A row date that is filled but
    // unreadable raises the type mismatch below, which fails the whole contract.
    if (!d && rowDate.trimmed().isEmpty())
        d = vb::dateFromStoredText(contractDate.trimmed(), locale);
    if (!d)
        throw vb::VbError::typeMismatch();
    return *d;
}

// The first part of a contract's notes, "N°007/15-01-24  (", the row's number and ")"
// following it.
QString notePrefix(const QVariant &number, const QString &contractDate, const vb::Locale &locale)
{
    return QStringLiteral("N°") + vb::Format(number.toDouble(), QStringLiteral("000"), locale).left(3) + u'/' +
           vb::Format(contractDate.trimmed(), QStringLiteral("0#-##-##"), locale) + QStringLiteral("  (");
}

// The dates of competence as the budget stores them, each formatted once in a run.
class StoredDates
{
public:
    StoredDates()
        : format_(GLocale().FmtData.isEmpty() ? QStringLiteral("ddmmyy") : GLocale().FmtData),
          locale_(vb::Locale::forIso(GLocale().Iso))
    {
    }
    // The reference points into the hash, so copy the text before the next call, whose insertion
    // may move the entries.
    const QString &text(const QDate &date)
    {
        auto it = texts_.constFind(date);
        if (it == texts_.cend())
            it = texts_.insert(date, vb::Format(date, format_, locale_));
        return *it;
    }

private:
    QString format_;
    const vb::Locale &locale_;
    QHash<QDate, QString> texts_;
};

// One contract in one transaction: its mark cleared and its budget rows written together.
// A failed write is passed on with the transaction still open: the caller reports it (the
// connection's errors name a lock's holder) and rolls it back.
Outcome generateContract(db::Connection &contab, const QVariant &number, const BudgetRowsWriter &writer,
                         StoredDates &storedDates)
{
    contab.BeginEngineTrans();
    // The mark is tested again because the list of numbers was read before this transaction began.
    const db::QueryResult header = contab.session()->execute(
        QStringLiteral("SELECT DATA, PERIODO, FINEMESE FROM tbXCont WHERE NUMERO = ? AND RUN <> 0"), {number});
    if (header.rowCount == 0) {
        contab.RollbackTrans(); // generated meanwhile by another user
        return Outcome::NotMarked;
    }
    // A null PERIODO reads as 0 and so counts as a bad period. This test comes before the UPDATE,
    // so the contract keeps its mark.
    const std::optional<ContractPeriod> period = contractPeriod(header.cells[1].toInt());
    if (!period) {
        contab.RollbackTrans();
        return Outcome::BadPeriod;
    }
    const QString contractDate = header.cells[0].toString();
    const bool toMonthEnd = header.cells[2].toInt() != 0;
    // The mark is cleared first: a contract another user holds is refused before any row.
    contab.Execute(QStringLiteral("UPDATE tbXCont SET RUN = 0 WHERE NUMERO = ?"), {number});
    const db::QueryResult rows = contab.session()->execute(
        QStringLiteral("SELECT DATACONS, CODCONTO, DESCR1, CODCENTROC, CENTRO, PREZZ_VEND, TIPOCONTO, TIPOCOSTO, "
                       "SPECIFCOSTO FROM tbXContt WHERE NUMERO = ? ORDER BY SQZ"),
        {number});
    const QString prefix = notePrefix(number, contractDate, vb::Locale::forIso(GLocale().Iso));
    const qsizetype width = rows.columns.size();
    QList<QVariantList> budget;
    budget.reserve(rows.rowCount * period->rows);
    for (int r = 0; r < rows.rowCount; ++r) {
        // The cells lie in one flat list, row after row: with nine columns, row 2 starts at cell
        // 18.
        const QVariant *row = rows.cells.constData() + r * width;
        const QDate first = firstDateOf(row[0].toString(), contractDate);
        const QList<QDate> dates = contractRowDates(first, *period, toMonthEnd);
        // The values must follow the order of `budgetRowColumns`, so the date, read first as
        // row[0], goes in next to last. The count in the note starts again for each contract row:
        // two rows with code 3 give (1) to (4) twice, eight budget rows in all.
        for (int k = 0; k < dates.size(); ++k)
            budget.append({row[1], row[2], row[3], row[4], row[5], row[6], row[7], row[8], QStringLiteral("B"),
                           storedDates.text(dates[k]), prefix + QString::number(k + 1) + u')'});
    }
    // A contract without rows skips the writer but still commits, so it loses its mark and counts
    // as generated.
    if (!budget.isEmpty())
        writer(contab, budget);
    contab.CommitTrans();
    return Outcome::Generated;
}

// Reports the failure of a contract and rolls its transaction back.
void reportFailure(db::Connection &contab, const std::exception &e)
{
    // The error is copied and shown before the rollback, while the transaction the lock flag
    // speaks of is still open.
    const PendingError error = PendingError::from(e);
    short lockFlag = -1; // the contract's transaction is open
    QString where = section;
    ElencoBlocchiDB(&contab, error.Number, lockFlag, where, error.Description);
    try {
        if (contab.inTransaction())
            contab.RollbackTrans();
    } catch (const std::exception &) {
        // the transaction is gone with the connection
    }
}

} // namespace

std::optional<ContractPeriod> contractPeriod(int code)
{
    // Rows times months apart is 12 in each case, so a contract row covers one year. The code
    // equals the number of rows except for 3, which gives 4 rows at 3 months.
    switch (code) {
    case 1:
        return ContractPeriod{1, 1, 12};
    case 2:
        return ContractPeriod{2, 2, 6};
    case 3:
        return ContractPeriod{3, 4, 3};
    case 6:
        return ContractPeriod{6, 6, 2};
    case 12:
        return ContractPeriod{12, 12, 1};
    default:
        return std::nullopt;
    }
}

QList<QDate> contractRowDates(const QDate &first, const ContractPeriod &period, bool toMonthEnd)
{
    return monthSteps(first, period.rows, period.monthsApart, toMonthEnd);
}

QString generationNote(const QVariant &number, const QString &contractDate, int k)
{
    return notePrefix(number, contractDate, vb::Locale::forIso(GLocale().Iso)) + QString::number(k) + u')';
}

const QString &budgetRowColumns()
{
    static const QString columns = QStringLiteral(
        "CODCONTO, DESCR1, CODCENTROC, CENTRO, PREZZ_VEND, TIPOCONTO, TIPOCOSTO, SPECIFCOSTO, XYZ, DATACONS, NOTE");
    return columns;
}

void insertBudgetRows(db::Connection &contab, const QList<QVariantList> &rows)
{
    // The split relies on the names being parted by exactly a comma and one blank; other spacing
    // in `budgetRowColumns` would end up inside the column names.
    static const QStringList columns = budgetRowColumns().split(QStringLiteral(", "));
    insertRows(contab, QStringLiteral("tbXBudget"), columns, rows);
}

ContractRun generateMarkedContracts(const QString &connectionString, int firstNumber, const BudgetRowsWriter &writer)
{
    ContractRun run;
    db::Connection contab;
    contab.Open(connectionString);
    try {
        // With a zero timeout a locked row raises an error at once instead of waiting, so one busy
        // contract fails and the run continues.
        contab.Execute(QStringLiteral("SET LOCK_TIMEOUT 0"));
        const db::RecordsetPtr marked = contab.OpenRecordset(
            QStringLiteral("SELECT NUMERO FROM tbXCont WHERE NUMERO >= ? AND RUN <> 0 ORDER BY NUMERO"), {firstNumber});
        // The numbers are copied out first, so that the recordset is not being walked while
        // transactions open and close on the same connection.
        QList<QVariant> numbers;
        for (; !marked->Eof(); marked->MoveNext())
            numbers << marked->value(QStringLiteral("NUMERO"));
        StoredDates storedDates;
        for (const QVariant &number : numbers) {
            try {
                switch (generateContract(contab, number, writer, storedDates)) {
                case Outcome::Generated:
                    run.generated << number.toInt();
                    break;
                case Outcome::BadPeriod:
                    run.badPeriod << number.toInt();
                    break;
                case Outcome::NotMarked:
                    break;
                }
            } catch (const std::exception &e) {
                // Recorded before the report: an exception thrown while reporting leaves this
                // handler for the outer catch, which closes the connection and ends the run.
                run.failed << number.toInt();
                reportFailure(contab, e);
            }
        }
    } catch (...) {
        contab.Close();
        throw;
    }
    contab.Close();
    return run;
}
