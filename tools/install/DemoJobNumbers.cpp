#include "install/DemoJobNumbers.h"

#include "install/DemoForecast.h"
#include "install/DemoJobCards.h"
#include "install/DemoJobRowWindows.h"
#include "install/DemoJobTotals.h"
#include "install/DemoJobs.h"
#include "platform/db/Session.h"

#include <QSet>
#include <algorithm>
#include <optional>

namespace
{

bool hasTable(db::Session &s, const QString &table)
{
    for (const db::CatalogueTable &t : s.tableNames())
        if (t.name.compare(table, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The heads of the demonstration's jobs of working year `year` after the forecast's, as their
// loaders write them.
QList<DemoJobHead> shippedJobHeads(db::Session &clienti, int year)
{
    return demoJobHeads(clienti, year, true) + demoJobCardHeads(clienti, year) + demoJobTotalsHeads(clienti, year) +
           QList<DemoJobHead>{demoJobRowWindowsHead(clienti, year)};
}

// A stored job's description, date and customer, as the year's table holds them.
struct StoredHead {
    QVariant description;
    QVariant date;
    QVariant customer;
};

// Whether the stored head is still the shipped one: its description, its date (in the order
// the installation stores its dates) and its customer as the loader wrote them.
bool isShippedHead(const StoredHead &stored, const DemoJobHead &shipped, bool datesMonthFirst)
{
    const QString day =
        datesMonthFirst ? shipped.date.mid(2, 2) + shipped.date.left(2) + shipped.date.mid(4) : shipped.date;
    if (stored.description.toString().trimmed() != shipped.description || stored.date.toString().trimmed() != day)
        return false;
    if (shipped.customer.isNull())
        return stored.customer.isNull();
    return !stored.customer.isNull() && stored.customer.toLongLong() == shipped.customer.toLongLong();
}

} // namespace

QStringList numberDemoJobsAsTheirDocuments(db::Session &commesse, db::Session &clienti, const QList<int> &years,
                                           bool datesMonthFirst)
{
    QStringList told;
    for (int year : years) {
        const QString yy = QString::number(year % 100).rightJustified(2, u'0');
        const QString heads = QStringLiteral("tbCom") + yy;
        if (!hasTable(commesse, heads))
            continue;
        const std::optional<DemoJobHead> forecast = demoForecastJobHead(clienti, year);
        if (!forecast)
            continue;
        constexpr int columns = 6;
        const db::QueryResult r =
            commesse.execute(QStringLiteral("SELECT NUMERO_DOC, NUMERO, NUMEROBIS, DESCRIZIONE, DATA, CODICE_CF "
                                            "FROM ") +
                             heads + QStringLiteral(" ORDER BY NUMERO_DOC"));
        const auto stored = [&r](int i) {
            return StoredHead{r.cells[i * columns + 3], r.cells[i * columns + 4], r.cells[i * columns + 5]};
        };
        if (r.rowCount == 0 || r.cells[0].toLongLong() != 1 || r.cells[1].toLongLong() != demoForecastJobNumber ||
            !isShippedHead(stored(0), *forecast, datesMonthFirst))
            continue;
        // the run of the demonstration's jobs: the forecast's job, then those one below their
        // document number that are still a shipped job as its loader wrote it (each shipped job
        // once); the first job that is not ends it
        struct Job {
            qlonglong document;
            qlonglong number;
            QString suffix;
        };
        QList<Job> run{{1, demoForecastJobNumber, r.cells[2].toString()}};
        QList<DemoJobHead> unclaimed = shippedJobHeads(clienti, year);
        for (int i = 1; i < r.rowCount; ++i) {
            const qlonglong document = r.cells[i * columns].toLongLong();
            if (r.cells[i * columns + 1].toLongLong() != document - 1)
                break;
            const auto shipped = std::find_if(unclaimed.cbegin(), unclaimed.cend(), [&](const DemoJobHead &head) {
                return isShippedHead(stored(i), head, datesMonthFirst);
            });
            if (shipped == unclaimed.cend())
                break;
            unclaimed.erase(shipped);
            run.append({document, document - 1, r.cells[i * columns + 2].toString()});
        }
        // the numbers the other jobs of the year hold, which no job of the run may take
        QSet<QString> othersHeld;
        for (int i = int(run.size()); i < r.rowCount; ++i)
            othersHeld.insert(r.cells[i * columns + 1].toString() + u'|' +
                              r.cells[i * columns + 2].toString().trimmed());
        // from the last down, so that each number is free when its job takes it
        commesse.begin();
        try {
            for (qsizetype i = run.size() - 1; i >= 0; --i) {
                const Job &job = run[i];
                if (othersHeld.contains(QString::number(job.document) + u'|' + job.suffix.trimmed()))
                    break;
                commesse.execute(QStringLiteral("UPDATE ") + heads +
                                     QStringLiteral(" SET NUMERO = ? WHERE NUMERO_DOC = ? AND NUMERO = ?"),
                                 {job.document, job.document, job.number});
                if (job.number == demoForecastJobNumber && hasTable(commesse, QStringLiteral("tbComSosp") + yy))
                    commesse.execute(QStringLiteral("UPDATE tbComSosp") + yy +
                                         QStringLiteral(" SET NUMERO = ? WHERE NUMERO_DOC = ? AND NUMERO = ?"),
                                     {job.document, job.document, job.number});
                told.prepend(QStringLiteral("COMMESSE: %1: the demonstration's job %2 takes its document's number "
                                            "(it was numbered %3)")
                                 .arg(heads)
                                 .arg(job.document)
                                 .arg(job.number));
            }
            commesse.commit();
        } catch (...) {
            commesse.rollback();
            throw;
        }
    }
    return told;
}
