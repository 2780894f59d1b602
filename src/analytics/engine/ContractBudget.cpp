#include "analytics/engine/ContractBudget.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalLocale.h"
#include "core/MonthSteps.h"
#include "core/RecordLocks.h"
#include "platform/db/Connection.h"
#include "platform/vb/Dates.h"
#include "platform/vb/Format.h"
#include "platform/vb/Locale.h"
#include "platform/vb/VbError.h"

namespace
{

enum class Outcome { Generated, BadPeriod, NotMarked };

const QString section = QStringLiteral("EseccBud()");

// The first date of a contract row: its date of competence, or the contract's date when
// the row has none.
QDate firstDateOf(const QString &rowDate, const QString &contractDate)
{
    const vb::Locale &locale = vb::Locale::forIso(GLocale().Iso);
    std::optional<QDate> d = vb::dateFromStoredText(rowDate.trimmed(), locale);
    if (!d && rowDate.trimmed().isEmpty())
        d = vb::dateFromStoredText(contractDate.trimmed(), locale);
    if (!d)
        throw vb::VbError::typeMismatch();
    return *d;
}

// One contract in one transaction: its mark cleared and its budget rows written together.
// A failed write is passed on with the transaction still open: the caller reports it (the
// connection's errors name a lock's holder) and rolls it back.
Outcome generateContract(db::Connection &contab, const QVariant &number, const BudgetRowWriter &writer)
{
    contab.BeginEngineTrans();
    const db::RecordsetPtr header = contab.OpenRecordset(
        QStringLiteral("SELECT DATA, PERIODO, FINEMESE FROM tbXCont WHERE NUMERO = ? AND RUN <> 0"), {number});
    if (header->Eof()) {
        contab.RollbackTrans(); // generated meanwhile by another user
        return Outcome::NotMarked;
    }
    const std::optional<ContractPeriod> period = contractPeriod(header->value(QStringLiteral("PERIODO")).toInt());
    if (!period) {
        contab.RollbackTrans();
        return Outcome::BadPeriod;
    }
    const QString contractDate = header->value(QStringLiteral("DATA")).toString();
    const bool toMonthEnd = header->value(QStringLiteral("FINEMESE")).toInt() != 0;
    // The mark is cleared first: a contract another user holds is refused before any row.
    contab.Execute(QStringLiteral("UPDATE tbXCont SET RUN = 0 WHERE NUMERO = ?"), {number});
    const db::RecordsetPtr rows = contab.OpenRecordset(
        QStringLiteral("SELECT DATACONS, CODCONTO, DESCR1, CODCENTROC, CENTRO, PREZZ_VEND, TIPOCONTO, TIPOCOSTO, "
                       "SPECIFCOSTO FROM tbXContt WHERE NUMERO = ? ORDER BY SQZ"),
        {number});
    const QString dateFormat = GLocale().FmtData.isEmpty() ? QStringLiteral("ddmmyy") : GLocale().FmtData;
    const vb::Locale &locale = vb::Locale::forIso(GLocale().Iso);
    for (; !rows->Eof(); rows->MoveNext()) {
        const QDate first = firstDateOf(rows->value(QStringLiteral("DATACONS")).toString(), contractDate);
        const QList<QDate> dates = contractRowDates(first, *period, toMonthEnd);
        for (int k = 0; k < dates.size(); ++k) {
            const auto v = [&rows](const char *field) { return rows->value(QString::fromLatin1(field)); };
            writer(contab, {v("CODCONTO"), v("DESCR1"), v("CODCENTROC"), v("CENTRO"), v("PREZZ_VEND"), v("TIPOCONTO"),
                            v("TIPOCOSTO"), v("SPECIFCOSTO"), QStringLiteral("B"),
                            vb::Format(dates[k], dateFormat, locale), generationNote(number, contractDate, k + 1)});
        }
    }
    contab.CommitTrans();
    return Outcome::Generated;
}

// Reports the failure of a contract and rolls its transaction back.
void reportFailure(db::Connection &contab, const std::exception &e)
{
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
    const vb::Locale &locale = vb::Locale::forIso(GLocale().Iso);
    return QStringLiteral("N°") + vb::Format(number.toDouble(), QStringLiteral("000"), locale).left(3) + u'/' +
           vb::Format(contractDate.trimmed(), QStringLiteral("0#-##-##"), locale) + QStringLiteral("  (") +
           QString::number(k) + u')';
}

const QString &budgetRowColumns()
{
    static const QString columns = QStringLiteral(
        "CODCONTO, DESCR1, CODCENTROC, CENTRO, PREZZ_VEND, TIPOCONTO, TIPOCOSTO, SPECIFCOSTO, XYZ, DATACONS, NOTE");
    return columns;
}

void insertBudgetRow(db::Connection &contab, const QVariantList &values)
{
    static const QString statement = QStringLiteral("INSERT INTO tbXBudget (") + budgetRowColumns() +
                                     QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    contab.Execute(statement, values);
}

ContractRun generateMarkedContracts(const QString &connectionString, int firstNumber, const BudgetRowWriter &writer)
{
    ContractRun run;
    db::Connection contab;
    contab.Open(connectionString);
    try {
        contab.Execute(QStringLiteral("SET LOCK_TIMEOUT 0"));
        const db::RecordsetPtr marked = contab.OpenRecordset(
            QStringLiteral("SELECT NUMERO FROM tbXCont WHERE NUMERO >= ? AND RUN <> 0 ORDER BY NUMERO"), {firstNumber});
        QList<QVariant> numbers;
        for (; !marked->Eof(); marked->MoveNext())
            numbers << marked->value(QStringLiteral("NUMERO"));
        for (const QVariant &number : numbers) {
            try {
                switch (generateContract(contab, number, writer)) {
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
