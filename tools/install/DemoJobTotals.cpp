/*
 * Writes three sample jobs into the working year's job tables, each a head row, its lines and then
 * the totals worked out from those lines. The head goes in first because the lines need its key,
 * and the totals are written back to it by an update once the lines have been summed. The fixed
 * list of jobs feeds both the loader and the function that reports the heads, so the two agree on
 * order, text and date. A run that finds the first job's description already stored stops before
 * writing.
 */
#include "install/DemoJobTotals.h"

#include "install/DemoCells.h"
#include "platform/db/Session.h"

#include <QDate>
#include <QStringList>
#include <cmath>

namespace
{

// One line: kind, text, quantity, cost, mark-up, final cost of a processing line, day (ddmmyy),
// pieces a processing line turned out (QTAARTLAV).
struct JobTotalsLine {
    // "L" marks a processing line, measured in hours and summed apart; another kind counts with
    // the materials and is measured in pieces.
    const char *kind;
    const char *description;
    double quantity;
    double cost;
    double markUp;
    // An amount for the whole line, not for an hour: 320 on the line of 8 hours stands for 40 an
    // hour. Only a final job's processing lines take their value from it.
    double finalCost;
    QString day;
    double pieces = 0;
};

// The job whose final offer is computed, by which a second run knows the jobs are there.
const char *const demoOfferJob = "OFFERTA FINALE - CARPENTERIA SU MISURA";

// The fields follow the order of the braces in demoJobTotalsList, which fills them by position, so
// a field added in the middle shifts the values after it.
struct JobTotalsJob {
    QString description;
    bool final;
    bool computedOffer;
    QString currency;
    double rate;
    double markUp;
    QVariant discount;
    double shipping;
    double typedOffer; // the offer of a job whose offer is not computed
    QList<JobTotalsLine> lines;
};

// The working year's jobs, in the order they are written.
QList<JobTotalsJob> demoJobTotalsList(int year)
{
    // Qt's format needs capital MM for the month, since mm means minutes; 20 March 2025 gives
    // "200325".
    const auto day = [year](int month, int d) { return QDate(year, month, d).toString(QStringLiteral("ddMMyy")); };
    return {
        {QString::fromLatin1(demoOfferJob),
         false,
         true,
         QStringLiteral("EURO"),
         1.0,
         15,
         5.0,
         50,
         0,
         {{"A", "LAMIERA INOX AISI 304 SP. 2", 20, 24.5, 30, 0, day(3, 20)},
          {"L", "TAGLIO LASER E PIEGATURA", 6, 42, 20, 0, day(3, 22)}}},
        {QStringLiteral("FORNITURA ESTERA - TELAI IN DOLLARI"),
         false,
         false,
         QStringLiteral("DOLLARO USA"),
         1.10,
         0,
         QVariant(),
         0,
         0, // set below: the costs in dollars and a half more
         {{"A", "PROFILATO IPE 160", 30, 18, 25, 0, day(3, 25)}, {"L", "SALDATURA TELAI", 10, 40, 20, 0, day(3, 27)}}},
        {QStringLiteral("CONSUNTIVO - MONTAGGIO IMPIANTO DUE GIORNI"),
         true,
         false,
         QStringLiteral("EURO"),
         1.0,
         0,
         QVariant(),
         0,
         2400,
         {{"A", "STAFFE DI FISSAGGIO", 40, 6.5, 30, 0, day(3, 10)},
          {"L", "MONTAGGIO IN CANTIERE - PRIMO GIORNO", 8, 38, 20, 320, day(3, 10), 6},
          {"L", "MONTAGGIO IN CANTIERE - SECONDO GIORNO", 6, 38, 20, 246, day(3, 11), 8}}},
    };
}

// The heads of the jobs, by the company's first customer `c` (install::demoJobCustomerRows).
QList<DemoJobHead> totalsHeads(const db::QueryResult &c, int year)
{
    // With no customer the heads are still listed, with a null customer, just as the loader still
    // writes the jobs without the customer columns.
    QList<DemoJobHead> heads;
    for (const JobTotalsJob &j : demoJobTotalsList(year))
        heads.append({j.description, QDate(year, 3, 5).toString(QStringLiteral("ddMMyy")),
                      c.rowCount > 0 ? c.cells[0] : QVariant()});
    return heads;
}

} // namespace

// Goes through the same totalsHeads as the loader, so its heads match the written ones as long as
// the company's first customer stays the same.
QList<DemoJobHead> demoJobTotalsHeads(db::Session &clienti, int year)
{
    return totalsHeads(install::demoJobCustomerRows(clienti, 1), year);
}

void seedDemoJobTotals(const std::function<std::shared_ptr<db::Session>(const QString &)> &open,
                       const QList<int> &years)
{
    if (years.isEmpty())
        return;
    const QString company = QStringLiteral("DITTE\\DITTA001\\");
    // The caller must pass the working year last; the earlier years get nothing here.
    const int year = years.last();
    const QString yy = QString::number(year % 100).rightJustified(2, u'0');
    auto commesse = open(company + QStringLiteral("COMMESSE.mdf"));
    const QString heads = QStringLiteral("tbCom") + yy;
    const QString lines = QStringLiteral("tbComm") + yy;
    // The description is the only mark of an earlier run, so changing demoOfferJob would make a
    // company that already has these jobs receive them again.
    if (install::demoFirstCell(
            *commesse, QStringLiteral("SELECT COUNT(*) FROM ") + heads + QStringLiteral(" WHERE DESCRIZIONE = ?"),
            {QString::fromLatin1(demoOfferJob)})
            .toInt() > 0)
        return;
    auto clienti = open(company + QStringLiteral("CLIENTI.mdf"));
    const db::QueryResult c = install::demoJobCustomerRows(*clienti, 1);
    const QList<JobTotalsJob> jobs = demoJobTotalsList(year);
    // Runs parallel to `jobs`, as both come from demoJobTotalsList for the same year; the loop
    // below relies on it when it uses one index for the two.
    const QList<DemoJobHead> shipped = totalsHeads(c, year);
    const QString delivery = QDate(year, 4, 15).toString(QStringLiteral("ddMMyy"));

    // Numbering goes on from the highest number below 9000, so jobs numbered from 9000 up don't
    // push it. A null maximum reads as 0, and the first job is then number 1.
    int number = install::demoFirstCell(*commesse, QStringLiteral("SELECT MAX(NUMERO) FROM ") + heads +
                                                       QStringLiteral(" WHERE NUMERO < 9000"))
                     .toInt();
    for (qsizetype k = 0; k < jobs.size(); ++k) {
        const JobTotalsJob &j = jobs[k];
        QStringList columns = {QStringLiteral("NUMERO"),      QStringLiteral("DATA"),      QStringLiteral("DATACONS"),
                               QStringLiteral("DESCRIZIONE"), QStringLiteral("EVASO"),     QStringLiteral("RUNDOC"),
                               QStringLiteral("RUN"),         QStringLiteral("TIPO_CAUS"), QStringLiteral("RICARSCON"),
                               QStringLiteral("PERC_IVA"),    QStringLiteral("ALIQCOD"),   QStringLiteral("ALIQIVA"),
                               QStringLiteral("VALUTA"),      QStringLiteral("CAMBIO"),    QStringLiteral("NUMDEC"),
                               QStringLiteral("PREVCONS"),    QStringLiteral("CALCOF"),    QStringLiteral("RICARICO"),
                               QStringLiteral("SCONTO1"),     QStringLiteral("SPEDIZ")};
        // Bound by position to `columns`, so the two lists must change together.
        QVariantList values = {++number,
                               shipped[k].date,
                               delivery,
                               shipped[k].description,
                               QStringLiteral("NO"),
                               0,
                               0,
                               QStringLiteral("P"),
                               0,
                               22.0,
                               1,
                               QStringLiteral("IVA 22%"),
                               j.currency,
                               j.rate,
                               2,
                               j.final ? 1 : 0,
                               j.computedOffer ? 1 : 0,
                               j.markUp,
                               j.discount,
                               j.shipping};
        // The nine names match the nine cells of the customer row in order, code first; the stream
        // operator appends the cells one by one, not as a nested list.
        if (c.rowCount > 0) {
            columns << QStringLiteral("CODICE_CF") << QStringLiteral("NOMIN_CF") << QStringLiteral("INDIRIZ_CF")
                    << QStringLiteral("CAP_CF") << QStringLiteral("LOCALIT_CF") << QStringLiteral("PROVINC_CF")
                    << QStringLiteral("PARTIVA_CF") << QStringLiteral("NAZIONE") << QStringLiteral("ZONA");
            values << c.cells.mid(0, 9);
        }
        commesse->execute(QStringLiteral("INSERT INTO ") + heads + QStringLiteral(" (") +
                              columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                              QStringLiteral("?, ").repeated(values.size() - 1) + QStringLiteral("?)"),
                          values);
        // The table assigns the key, so it is read back as the highest one. This holds only if no
        // other job is inserted in between.
        const QVariant job = install::demoFirstCell(*commesse, QStringLiteral("SELECT MAX(NUMERO_DOC) FROM ") + heads);

        // the lines at their sale amounts (cost plus mark-up); a final job values its processing
        // at the final cost
        int position = 0;
        double materials = 0, processing = 0, purchases = 0;
        for (const JobTotalsLine &l : j.lines) {
            const bool worked = QString::fromLatin1(l.kind) == QLatin1String("L");
            // The unit price is rounded before it is multiplied, so the line's amount agrees with
            // the price stored beside it: 24.50 plus 30 % is 31.85, and 20 pieces make 637.00.
            const double unit = install::demoCents(l.cost * (1 + l.markUp / 100));
            const double amount = install::demoCents(unit * l.quantity);
            const double counted = j.final && worked ? l.finalCost : amount;
            (worked ? processing : materials) += counted;
            // The other jobs add up plain cost here, 490 + 252 = 742 for the first one. The final
            // job adds the same figures as its totals, 338 + 320 + 246 = 904, so its materials
            // enter with their mark-up.
            purchases += j.final ? counted : l.cost * l.quantity;
            commesse->execute(
                QStringLiteral("INSERT INTO ") + lines +
                    QStringLiteral(
                        " (NUMERO_DOC, POSIZIONE, TIPO, DESCRIZION, NUMERO, UNITA_MIS1, QUANTITA2, "
                        "QUANTITA, QUANTITA1, PREZZ_ACQU, SCON_RICAR, PREZZ_SCONT, PREZZ_VEND, CODICE_IVA, "
                        "PERC_IVA, ALIQCOD, PERC_IND, PREZZ_IVATO, PREZZ_SCRC, DATACONS, ESCL, RUN, "
                        "VALUTA, COSTOCNS, QTAARTLAV) VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, '22', 22, 1, "
                        "0, ?, ?, ?, 0, 0, 1, ?, ?)"),
                {job, ++position, QString::fromLatin1(l.kind), QString::fromUtf8(l.description),
                 worked ? QStringLiteral("ORE") : QStringLiteral("PZ."), l.quantity, l.quantity, l.quantity, l.cost,
                 l.markUp, unit, amount, install::demoCents(amount * 1.22),
                 install::demoCents(amount - l.cost * l.quantity), l.day, l.finalCost, l.pieces});
        }
        // the sale expenses count with the materials, at the lines' VAT
        const double goods = install::demoCents(materials + j.shipping);
        processing = install::demoCents(processing);
        // For the first job, 637 of materials and 50 of shipping make 687 of goods; with 302.40 of
        // processing the costs are 989.40.
        const double costs = goods + processing;
        double offer = j.typedOffer;
        if (j.computedOffer) {
            // the final offer: the costs plus the mark-up, in the offer's currency, less the discount
            const double withMarkUp = costs + costs * j.markUp / 100;
            // The discount comes off after the mark-up: 989.40 plus 15 % is 1137.81, and less 5 %
            // it is 1080.92.
            offer = install::demoCents(withMarkUp * j.rate * (1 - j.discount.toDouble() / 100));
        } else if (!j.final) {
            // Replaces the 0 in the list for the job in dollars: 1155 of costs x 1.10 x 1.5 =
            // 1905.75. A final job skips both branches and keeps its typed 2400.
            offer = install::demoCents(costs * j.rate * 1.5);
        }
        // the expenses at the company's expense VAT code, the lines' 22 %
        const double vat = install::demoCents(costs * 0.22);
        // The costs and the VAT stay in euro whatever the job's currency; only PREVENTIVO has the
        // rate applied. TOTXXX already includes the shipping.
        commesse->execute(QStringLiteral("UPDATE ") + heads +
                              QStringLiteral(" SET TOTXXX = ?, TOTLXXX = ?, TOTACQ = ?, TOTIVA = ?, TOTXXX1 = ?, "
                                             "TOTIND = ?, PREVENTIVO = ? WHERE NUMERO_DOC = ?"),
                          {goods, processing, install::demoCents(purchases), vat, install::demoCents(costs),
                           install::demoCents(costs + vat), offer, job});
        if (j.final)
            // the preventive figures the final job is compared with
            commesse->execute(QStringLiteral("INSERT INTO tbListaNote") + yy +
                                  QStringLiteral(" (NUMERO_DOC, TOTXXX, TOTLXXX, TOTSXXX, PEZZI, PREZZ_PROD) VALUES "
                                                 "(?, 340, 520, 40, 14, 180)"),
                              {job});
    }
}
