/*
 * Ties two production launches to jobs of the working year and gives the forecast's job a cost and
 * a picking-list row. Jobs are looked up by NUMERO, but the rows written refer to them by
 * NUMERO_DOC. It must therefore run while the jobs still carry their loaders' numbers:
 * numberDemoJobsAsTheirDocuments later changes them, and 9105 is then no longer found.
 */
#include "install/DemoJobLaunches.h"

#include "install/DemoCells.h"
#include "platform/db/Session.h"

#include <QDate>

void seedDemoJobLaunches(const std::function<std::shared_ptr<db::Session>(const QString &)> &open,
                         const QList<int> &years)
{
    if (years.isEmpty())
        return;
    const QString company = QStringLiteral("DITTE\\DITTA001\\");
    const int year = years.last();
    const QString yy = QString::number(year % 100).rightJustified(2, u'0');
    auto produz = open(company + QStringLiteral("PRODUZ.mdf"));
    // once: the launches of the job deletion's demonstration are there already
    if (install::demoFirstCell(*produz, QStringLiteral("SELECT COUNT(*) FROM tbLanc WHERE DESCRIZION = ?"),
                               {QStringLiteral("LANCIO COMMESSA IN CORSO")})
            .toInt() > 0)
        return;
    auto commesse = open(company + QStringLiteral("COMMESSE.mdf"));
    // Turns a job's number into its document number; should two jobs share the number, the lower
    // document comes first. A missing job shows as a null value.
    const auto job = [&](int number) {
        return install::demoFirstCell(*commesse,
                                      QStringLiteral("SELECT NUMERO_DOC FROM tbCom") + yy +
                                          QStringLiteral(" WHERE NUMERO = ? ORDER BY NUMERO_DOC"),
                                      {number});
    };
    const QVariant held = job(2);
    const QVariant free = job(3);
    // Both jobs are needed before anything is written, so a lone first launch cannot set the
    // marker.
    if (held.isNull() || free.isNull())
        return;
    // the launch's date in six digits, its rows' document date in eight, as the launches of the
    // production program keep them
    const auto launch = [&](const QDate &date, const QString &description, const QVariant &jobNumber) {
        // Taken anew at each call, so the second launch follows the first; an empty table starts
        // at 1.
        const QVariant code =
            install::demoFirstCell(*produz, QStringLiteral("SELECT COALESCE(MAX(CODLANC), 0) + 1 FROM tbLanc"));
        produz->execute(QStringLiteral("INSERT INTO tbLanc (CODLANC, DATA, DESCRIZION, CARCOMP) VALUES (?, ?, ?, 0)"),
                        {code, date.toString(QStringLiteral("ddMMyy")), description});
        produz->execute(QStringLiteral("INSERT INTO tbLancc (CODLANC, TIPO, RIFCOMM, DATADOC, NUMERO, QUANTITA) "
                                       "VALUES (?, 'C', ?, ?, 0, 1)"),
                        {code, jobNumber, date.toString(QStringLiteral("ddMMyyyy"))});
    };
    // Stored as "100226" in tbLanc and "10022026" in tbLancc when the year is 2026.
    launch(QDate(year, 2, 10), QStringLiteral("LANCIO COMMESSA IN CORSO"), held);
    launch(QDate(year - 1, 11, 15), QStringLiteral("LANCIO DELL'ANNO PRECEDENTE"), free);

    // the forecast's job: a cost and a picking-list row beside its instalments
    const QVariant forecast = install::demoFirstCell(*commesse, QStringLiteral("SELECT NUMERO_DOC FROM tbCom") + yy +
                                                                    QStringLiteral(" WHERE NUMERO = 9105"));
    // The launches written above stay even when there is no forecast job.
    if (forecast.isNull())
        return;
    // 4 hours at 85 make the 340 of PREZZ_VEND, with no mark-up. These rows have no check of their
    // own; the launch marker above keeps a second run from adding them again.
    commesse->execute(QStringLiteral("INSERT INTO tbCostiVari") + yy +
                          QStringLiteral(" (NUMERO_DOC, DESCRIZION, UNITA_MIS1, QUANTITA, PREZZ_ACQU, PREZZ_VEND) "
                                         "VALUES (?, 'NOLEGGIO GRU', 'ORE', 4, 85, 340)"),
                      {forecast});
    commesse->execute(QStringLiteral("INSERT INTO tbLista") + yy +
                          QStringLiteral(" (NUMERO_DOC, NUMERO, UNITA_MIS11, QUANTITA) VALUES (?, 0, 'PZ.', 1)"),
                      {forecast});
}
