/*
 * Rebuilds the payment schedule of a job and works out the amounts of a typed instalment.
 * recomputeJobSchedule deletes the job's old rows and has CalcPg write new ones from the header's
 * fields, both in one transaction. It returns 0 only when the new schedule is committed; otherwise
 * it returns -1. The two functions at the end are plain arithmetic and touch no data.
 */
#include "jobs/engine/JobSchedule.h"

#include "core/ErrorBox.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "core/Rounding.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/Prompt.h"

namespace
{

QVariant jobField(const db::RecordsetPtr &job, const char *field)
{
    return job->value(QString::fromLatin1(field));
}

} // namespace

int recomputeJobSchedule(const db::RecordsetPtr &schedule, const db::RecordsetPtr &job, const QString &yy,
                         const CalcPgOptions &options)
{
    // A closed schedule or a job without a current record ends here with -1, before any
    // transaction and without a message.
    if (!schedule || schedule->State() != db::adStateOpen || !job || !job->hasCurrentRecord())
        return -1;
    const ConnectionPtr connection = schedule->ActiveConnection();
    // `step` names the phase under way for the error boxes, so it must be changed before the next
    // phase starts, not after.
    QString step = QStringLiteral("Purging old payments (tbComSosp) ...");
    try {
        connection->BeginEngineTrans();
        const QVariant number = jobField(job, "NUMERO_DOC");
        connection->Execute(QStringLiteral("DELETE FROM tbComSosp") + yy + QStringLiteral(" WHERE NUMERO_DOC = ?"),
                            {number});
        step = QStringLiteral("Processing function CalcPg() ...");
        QString kind = QStringLiteral("3000");
        qint32 documentNumber = 0;
        QString date = jobField(job, "DATA").toString();
        qint32 customer = jobField(job, "CODICE_CF").toInt();
        QString name = jobField(job, "NOMIN_CF").toString();
        qint32 term = jobField(job, "CODICE_PAG").toInt();
        qint32 second = 0;
        QString type;
        double vat = jobField(job, "TOTIVA").toDouble();
        // The amount to spread is the VAT plus TOTXXX: 22 and 100 give 122.
        double amount = vat + jobField(job, "TOTXXX").toDouble();
        QVariant totInd = jobField(job, "TOTIND");
        db::RecordsetPtr target = schedule;
        db::RecordsetPtr source = job;
        double causal = 0;
        QVariant protocol = 0;
        short noQuestions = -1, unpaid = 0, purchase = 0;
        const int result = CalcPg(kind, documentNumber, date, customer, name, term, second, type, amount, vat, totInd,
                                  target, source, causal, protocol, noQuestions, unpaid, purchase, options);
        // a job whose total is nothing (no lines, or none with an amount) keeps the schedule
        // it had: instalments of 0.00 would stand for receipts that never come
        const bool nothingScheduled = result == 0 && ArrotDec(amount) == 0;
        // CalcPg has told the user what failed; its rows go with the old schedule's deletion
        if (connection->inTransaction()) {
            // Success with an amount commits. A zero total or a failure in CalcPg rolls back,
            // which also brings back the rows deleted above; the check around it covers a
            // transaction that has already ended.
            if (result == 0 && !nothingScheduled)
                connection->CommitTrans();
            else
                connection->RollbackTrans();
        }
        // Only the zero total is told here; it returns -1 like a failure, although CalcPg itself
        // succeeded.
        if (nothingScheduled)
            ui::MsgBox(DizionMsg(12461), ui::vbInformation, zavroTitle);
        return result == 0 && !nothingScheduled ? 0 : -1;
    } catch (const std::exception &e) {
        // The error is copied before any rollback, because a rollback that fails would raise an
        // error of its own.
        PendingError error = PendingError::from(e);
        if (!connection->errors().isEmpty() && connection->errors().Item(0).nativeError == db::nativeLockConflict) {
            // an instalment held by another workstation: the box names its holder and the
            // transaction is rolled back
            short lockFlag = -1;
            QString section = QStringLiteral("CalcScadComm() - ") + step;
            ElencoBlocchiDB(connection.get(), error.Number, lockFlag, section, error.Description);
        } else {
            if (connection->inTransaction()) {
                // A failing rollback is swallowed here so that the box below still shows the first
                // error.
                try {
                    connection->RollbackTrans();
                } catch (const std::exception &) {
                    // the connection reports its own failure below
                }
            }
            MsgErrore(error, QStringLiteral("Sect. CalcScadComm() - ") + step);
        }
        // Catches a transaction still open after either branch, so the caller does not get the
        // connection back in the middle of one.
        if (connection->inTransaction())
            connection->RollbackTrans();
        return -1;
    }
}

JobInstalmentAmounts instalmentAmountTyped(double total, double rate, int decimals)
{
    JobInstalmentAmounts a;
    a.total = total;
    // A rate of 0 counts as 1, so a missing rate leaves the total unchanged instead of making it
    // 0. A total of 100 at rate 1.1 with 2 decimals gives 110, and the balance starts at the same
    // amount.
    a.currency = ArrotDec(total * (rate == 0 ? 1 : rate), decimals);
    a.balance = a.currency;
    return a;
}

double instalmentBalance(double currency, double advance, double allowance)
{
    // 110 with an advance of 30 and an allowance of 5 leaves 75. The result is neither rounded nor
    // held at 0: 100 less an advance of 120 gives -20.
    return currency - advance - allowance;
}
