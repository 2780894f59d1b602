#include "install/DemoJobNumbers.h"

#include "platform/db/Session.h"

#include <QSet>

namespace
{

// The forecast's job as the demonstration loaders write it, the first of its year.
constexpr int demoForecastJob = 9105;
const char *const demoForecastDescription = "IMPIANTO DI AERAZIONE";

bool hasTable(db::Session &s, const QString &table)
{
    for (const db::CatalogueTable &t : s.tableNames())
        if (t.name.compare(table, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

QStringList numberDemoJobsAsTheirDocuments(db::Session &commesse, const QList<int> &years)
{
    QStringList told;
    for (int year : years) {
        const QString yy = QString::number(year % 100).rightJustified(2, u'0');
        const QString heads = QStringLiteral("tbCom") + yy;
        if (!hasTable(commesse, heads))
            continue;
        const db::QueryResult r = commesse.execute(QStringLiteral("SELECT NUMERO_DOC, NUMERO, NUMEROBIS, DESCRIZIONE "
                                                                  "FROM ") +
                                                   heads + QStringLiteral(" ORDER BY NUMERO_DOC"));
        if (r.rowCount == 0 || r.cells[0].toLongLong() != 1 || r.cells[1].toLongLong() != demoForecastJob ||
            r.cells[3].toString().trimmed() != QLatin1String(demoForecastDescription))
            continue;
        // the run of the demonstration's jobs: the forecast's job, then those one below their
        // document number
        struct Job {
            qlonglong document;
            qlonglong number;
            QString suffix;
        };
        QList<Job> run{{1, demoForecastJob, r.cells[2].toString()}};
        for (int i = 1; i < r.rowCount; ++i) {
            const qlonglong document = r.cells[i * 4].toLongLong();
            if (r.cells[i * 4 + 1].toLongLong() != document - 1)
                break;
            run.append({document, document - 1, r.cells[i * 4 + 2].toString()});
        }
        // the numbers the other jobs of the year hold, which no job of the run may take
        QSet<QString> othersHeld;
        for (int i = int(run.size()); i < r.rowCount; ++i)
            othersHeld.insert(r.cells[i * 4 + 1].toString() + u'|' + r.cells[i * 4 + 2].toString().trimmed());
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
                if (job.number == demoForecastJob && hasTable(commesse, QStringLiteral("tbComSosp") + yy))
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
