/*
 * Computes a job's totals, its final offer and the sums over a list of jobs. Header fields are
 * first copied into plain structs, so the offer and sum arithmetic runs without a recordset.
 * CalcTot lets CalcTotMov1 renew the header's totals and only then derives the offer, which
 * depends on them. recomputeJobs reprices the lines before the totals, saves both, and gives each
 * job its own transaction so that one failure does not undo the others.
 */
#include "jobs/engine/JobTotals.h"

#include "core/Messages.h"
#include "core/Rounding.h"
#include "core/RoutineBoundary.h"
#include "documents/engine/DocumentTotals.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/ValueText.h"

namespace
{
// A header number: Null or an empty text count 0.
double jobTotalsNumber(const db::RecordsetPtr &rs, const char *field)
{
    const QString name = QLatin1String(field);
    // A column absent from the recordset also counts 0, so a query with fewer fields can be
    // passed.
    if (rs->fields().indexOf(name) < 0)
        return 0;
    const QVariant value = (*rs)[name].Value();
    if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty()))
        return 0;
    return value.toDouble();
}

// Any number other than 0 is set, so -1 and 1 both count as true.
bool jobTotalsFlag(const db::RecordsetPtr &rs, const char *field)
{
    return jobTotalsNumber(rs, field) != 0;
}
} // namespace

JobOfferFigures jobOfferFigures(const db::RecordsetPtr &header)
{
    JobOfferFigures f;
    f.materials = jobTotalsNumber(header, "TOTXXX");
    f.processing = jobTotalsNumber(header, "TOTLXXX");
    for (const char *field : {"INCASSO", "BOLLI", "VARIE", "SPEDIZ", "IMBALLO", "COSTOMEDIO", "COSTIVARI"})
        f.expenses += jobTotalsNumber(header, field);
    f.quantity = jobTotalsNumber(header, "QTAPROD");
    f.perUnit = jobTotalsFlag(header, "CALCQTA1");
    f.markup = jobTotalsNumber(header, "RICARICO");
    f.rate = jobTotalsNumber(header, "CAMBIO");
    // Read apart from the other figures to keep "no discount" distinct from 0: without one
    // jobFinalOffer writes nothing, while 0 lets the computed offer through undiscounted.
    const QVariant discount = (*header)[QStringLiteral("SCONTO1")].Value();
    if (!discount.isNull() && !(discount.typeId() == QMetaType::QString && discount.toString().trimmed().isEmpty()))
        f.discount = discount.toDouble();
    f.offer = jobTotalsNumber(header, "PREVENTIVO");
    f.final = jobTotalsFlag(header, "PREVCONS");
    return f;
}

// The expenses are taken out before the multiplication and put back after it, so they count once
// per job and not once per piece. Materials 1000, processing 200, expenses 100, quantity 3 and
// mark-up 10 give 1100, 3300, 3400 and then 3740; a rate of 2 makes it 7480.
double jobComputedOffer(const JobOfferFigures &f)
{
    double t = f.processing + f.materials;
    const double c = f.expenses;
    // With nothing in the base there is nothing to take out; subtracting would give a negative
    // amount that the quantity then multiplies.
    if (t > 0)
        t -= c;
    if (!f.perUnit && f.quantity > 0)
        t *= f.quantity;
    t += c;
    double offer = t + t * f.markup / 100;
    // company currency to the offer's currency
    if (f.rate > 0)
        offer *= f.rate;
    return offer;
}

// The stored offer is compared with the computed one before the discount, both in the offer's
// currency. A computed 3740 with discount 10 gives 3366; as 3366 is still below 3740, the next run
// computes it again, while a stored 3740 or more is kept.
std::optional<double> jobFinalOffer(const JobOfferFigures &f, std::optional<int> decimals)
{
    const double offer = jobComputedOffer(f);
    if (f.final || !f.discount || offer <= 0 || !(f.offer < offer))
        return std::nullopt;
    return ArrotDec(offer - offer * *f.discount / 100, decimals);
}

bool CalcTot(const db::RecordsetPtr &header, const db::RecordsetPtr &lines, const QString &caller)
{
    return atRoutineBoundary(QStringLiteral("Sect. CalcTot()"), false, [&] {
        const bool final = jobTotalsFlag(header, "PREVCONS");
        // `first` and `second` carry mode markers into CalcTotMov1: -3 selects the final-account
        // amounts, -2 the ordinary cost mode. They are variables because the call can also return
        // figures through them, as jobDayBlock uses it; here they are ignored afterwards.
        double first = (caller == QLatin1String("3000") && final) ? -3 : -2;
        double second = -1;
        double third = 0;
        const auto value = [&](const char *field) { return (*header)[QLatin1String(field)].Value(); };
        if (!CalcTotMov1(header, lines, first, second, third, value("BOLLI"), value("INCASSO"), value("VARIE"),
                         value("SPEDIZ"), value("IMBALLO"), caller, QString()))
            return false;
        // Must follow CalcTotMov1, since jobOfferFigures reads the totals back from the header.
        if (!final && jobTotalsFlag(header, "CALCOF")) {
            if (const std::optional<double> offer = jobFinalOffer(jobOfferFigures(header)))
                (*header)[QStringLiteral("PREVENTIVO")].setValue(*offer);
        }
        return true;
    });
}

JobSumFigures jobSumFigures(const db::RecordsetPtr &job)
{
    JobSumFigures f;
    f.offer = jobTotalsNumber(job, "PREVENTIVO");
    f.rate = jobTotalsNumber(job, "CAMBIO");
    f.materials = jobTotalsNumber(job, "TOTXXX");
    f.processing = jobTotalsNumber(job, "TOTLXXX");
    f.purchases = jobTotalsNumber(job, "TOTACQ");
    f.final = jobTotalsFlag(job, "PREVCONS");
    f.discountMode = jobTotalsFlag(job, "RICARSCON");
    f.quantity = jobTotalsNumber(job, "QTAPROD");
    f.averageCost = jobTotalsNumber(job, "COSTOMEDIO");
    f.sundryCosts = jobTotalsNumber(job, "COSTIVARI");
    return f;
}

// A final job costs its processing and materials as they stand. A preventive one uses them only in
// discount mode, otherwise the purchases, and is multiplied by the quantity. Purchases 500,
// quantity 3, average cost 20 and sundry costs 30 add 1550.
void JobListSums::add(const JobSumFigures &job)
{
    // the offer back to company currency
    offers += job.offer / (job.rate > 0 ? job.rate : 1);
    double cost = job.processing + job.materials;
    if (!job.final) {
        if (!job.discountMode)
            cost = job.purchases;
        if (job.quantity > 0)
            cost *= job.quantity;
    }
    // Added after the multiplication, so these two count once per job.
    cost += job.averageCost + job.sundryCosts;
    costs += cost;
}

QString jobListSumsText(const JobListSums &sums)
{
    const QString pattern = QStringLiteral("#,###");
    return DizionMsg(667) + QStringLiteral("\r\n(1) ") + ui::displayText(sums.offers, pattern) +
           QStringLiteral("   (2) ") + ui::displayText(sums.costs, pattern) + QStringLiteral("   (3) ") +
           ui::displayText(sums.profit(), pattern);
}

QList<qlonglong> recomputeJobs(db::Connection &connection, const QString &headerTable, const QString &linesTable,
                               const QList<qlonglong> &jobs, const QString &caller,
                               const std::function<void()> &progress)
{
    QList<qlonglong> unchanged;
    // a row held elsewhere is refused at once, never waited for
    connection.Execute(QStringLiteral("SET LOCK_TIMEOUT 0"));
    // the company's stamp-duty and expense settings, read once for the whole run
    const db::RecordsetPtr limits = openTotalsLimits();
    // Closes the settings on every way out, including an exception that the loop does not catch.
    struct LimitsClose {
        db::Recordset &rs;
        ~LimitsClose() { rs.Close(); }
    } closeLimits{*limits};
    for (const qlonglong job : jobs) {
        bool written = false;
        try {
            // Begun before the recordsets are opened, so that the locks and writes on header and
            // lines belong to this job's transaction.
            connection.BeginTrans();
            auto header = std::make_shared<db::Recordset>();
            header->Open(QStringLiteral("SELECT * FROM ") + headerTable + QStringLiteral(" WHERE NUMERO_DOC = ?"),
                         connection, db::adOpenKeyset, db::adLockPessimistic, {job});
            auto lines = std::make_shared<db::Recordset>();
            lines->Open(QStringLiteral("SELECT * FROM ") + linesTable +
                            QStringLiteral(" WHERE NUMERO_DOC = ? ORDER BY SQZ"),
                        connection, db::adOpenKeyset, db::adLockPessimistic, {job});
            if (!header->Eof()) {
                const bool discountMode = jobTotalsFlag(header, "RICARSCON");
                // Lines come before the totals, which are computed from them. If the totals then
                // fail, the rollback also takes back the lines saved here.
                for (; !lines->Eof(); lines->MoveNext()) {
                    // priced on the residual quantity, as the lines grid prices a line: a line not yet
                    // delivered keeps its total
                    CalcTotMovRR(0, lines, jobTotalsNumber(lines, "QUANTITA"), discountMode);
                    lines->Update();
                }
                const bool final = jobTotalsFlag(header, "PREVCONS");
                double first = (caller == QLatin1String("3000") && final) ? -3 : -2;
                double second = -1;
                double third = 0;
                const auto value = [&](const char *field) { return (*header)[QLatin1String(field)].Value(); };
                if (CalcTotMov1(header, lines, first, second, third, value("BOLLI"), value("INCASSO"), value("VARIE"),
                                value("SPEDIZ"), value("IMBALLO"), caller, QString(), limits)) {
                    header->Update();
                    written = true;
                }
            } else {
                written = true; // deleted meanwhile: nothing to write
            }
            lines->Close();
            header->Close();
            if (written)
                connection.CommitTrans();
            else
                connection.RollbackTrans();
        } catch (const db::DbException &) {
            // The transaction may already be gone, for instance when BeginTrans itself failed or
            // the server ended it.
            if (connection.inTransaction())
                connection.RollbackTrans();
            // Needed when CommitTrans is what failed, because the flag was already true by then.
            written = false;
        }
        if (!written)
            unchanged << job;
        // Runs for unchanged jobs too, so a progress count reaches the length of the list.
        if (progress)
            progress();
    }
    return unchanged;
}
