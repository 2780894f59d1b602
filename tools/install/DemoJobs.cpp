/*
 * Fills the job tables of each given year with sample jobs, their lines and their totals.
 * Everything about a job follows from its index and from whether its year is the last one given,
 * so the heads can be worked out again without reading the jobs back. Customers, groups, articles
 * and work centres are read first and dealt out in turn by remainder; without customers no job is
 * written. For each job the head is inserted, then its lines, which add to running sums, and last
 * the head is updated with those sums. A last year that already holds ordinary jobs stops the
 * whole run.
 */
#include "install/DemoJobs.h"

#include "install/DemoCells.h"
#include "platform/db/Session.h"

#include <QDate>
#include <QStringList>
#include <cmath>

namespace
{

// Code and fields together make the nine cells of a customer row; the fields must keep this order,
// because they are appended to the head's values as they stand.
struct DemoJobCustomer {
    QVariant code;
    QVariantList fields; // NOMIN_CF, INDIRIZ_CF, CAP_CF, LOCALIT_CF, PROVINC_CF, PARTIVA_CF, NAZIONE, ZONA
};

// The texts are already cut to 30, 100 and 10 characters when demoJobArticles fills them.
struct DemoJobArticle {
    QVariant number;
    QString code;
    QString description;
    QString unit;
};

// A cost of zero or less is kept as read and replaced by 35 only when a line is written.
struct DemoJobCentre {
    QVariant code;
    QString description;
    double hourlyCost;
};

// Inserts a row; the number the table gave it.
int insertDemoJobRow(db::Session &s, const QString &table, const QStringList &columns, const QVariantList &values,
                     const QString &key)
{
    // Columns and values pair up by position and nothing here compares their lengths. `values`
    // must not be empty, as the last placeholder is added by hand.
    s.execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
                  QStringLiteral(") VALUES (") + QStringLiteral("?, ").repeated(values.size() - 1) +
                  QStringLiteral("?)"),
              values);
    // Reads the highest key after the insert, which is the new row's only while keys grow and
    // nobody else inserts into the table. The job loop needs it to tie the lines to their head.
    return install::demoFirstCell(s, QStringLiteral("SELECT MAX(") + key + QStringLiteral(") FROM ") + table).toInt();
}

// ddmmyy, as the job windows store their dates.
QString demoJobDate(const QDate &d)
{
    // 2 January 2025 becomes "020125"; such text doesn't sort by date.
    return d.toString(QStringLiteral("ddMMyy"));
}

// demoJobHead counts on exactly 15 entries, so adding or removing one means changing the number
// there too.
const char *const demoJobDescriptions[] = {
    "CARPENTERIA CAPANNONE NORD",   "QUADRO ELETTRICO LINEA 2",     "RINGHIERE SCALA ESTERNA",
    "TELAI MACCHINA IMBALLATRICE",  "MANUTENZIONE IMPIANTO ARIA",   "SOPPALCO MAGAZZINO RICAMBI",
    "CARTER DI PROTEZIONE PRESSE",  "STRUTTURA PENSILINA CARICO",   "BANCHI DA LAVORO OFFICINA",
    "CANALINE CAVI REPARTO B",      "SCAFFALATURE ARCHIVIO",        "PASSERELLA IMPIANTO SILOS",
    "ADEGUAMENTO CABINA VERNICIAT", "SUPPORTI MOTORI VENTILAZIONE", "CANCELLO SCORREVOLE INGRESSO"};

// The customers the jobs go to in turn: the company's first six.
QList<DemoJobCustomer> demoJobCustomers(db::Session &clienti)
{
    // The cells come as one flat list, nine to a row: row 1 has its code at cell 9 and its eight
    // fields at cells 10 to 17.
    QList<DemoJobCustomer> customers;
    const db::QueryResult r = install::demoJobCustomerRows(clienti, 6);
    for (int i = 0; i < r.rowCount; ++i)
        customers.append({r.cells[i * 9], r.cells.mid(i * 9 + 1, 8)});
    return customers;
}

// The working year: the first quarter's jobs, more than a screenful; an earlier year its jobs
// of the whole year, mostly done.
int demoJobCount(bool working)
{
    // Both the loader and demoJobHeads loop up to this count. Thirty is also the most the 15
    // descriptions can cover, plain and as second lot, without repeating a text.
    return working ? 30 : 12;
}

QDate demoJobDay(int year, bool working, int i)
{
    // The integer division adds a day after every third job: job 3 falls 7 days after 2 January,
    // on the 9th, and job 29 falls 67 days after, still in March. An earlier year steps by 29
    // days, so its job 11 lands in late November.
    return working ? QDate(year, 1, 2).addDays(i * 2 + i / 3) : QDate(year, 1, 10).addDays(i * 29);
}

// The head of the year's job `i` (from 0), its customer one of `customers` in turn.
DemoJobHead demoJobHead(const QList<DemoJobCustomer> &customers, int year, bool working, int i)
{
    // `customers` must not be empty, or the remainder divides by zero; both callers check first.
    // Job 15 starts the descriptions again with the second-lot ending, and with six customers job
    // 6 returns to the first.
    return {QString::fromUtf8(demoJobDescriptions[i % 15]) + (i >= 15 ? QStringLiteral(" - LOTTO 2") : QString()),
            demoJobDate(demoJobDay(year, working, i)), customers[i % customers.size()].code};
}

// The demo articles the job lines use: those of the company when it has some, else these.
QList<DemoJobArticle> demoJobArticles(db::Session &articoli)
{
    // This step writes as well as reads: an empty table receives the six rows, while a company
    // with at least one article of its own is left as it is.
    if (install::demoFirstCell(articoli, QStringLiteral("SELECT COUNT(*) FROM tbArticoli")).toInt() == 0) {
        const char *const rows[][3] = {{"LAM-ZN-15", "LAMIERA ZINCATA SP. 1,5 MM", "KG."},
                                       {"TUB-INOX-40", "TUBOLARE INOX 40X40X2", "MT."},
                                       {"VIT-M8-30", "VITE TE M8X30 ZINCATA", "PZ."},
                                       {"PRF-IPE-120", "PROFILATO IPE 120", "MT."},
                                       {"QDR-BT-24", "QUADRO ELETTRICO BT 24 MODULI", "PZ."},
                                       {"VRN-RAL7035", "VERNICE A POLVERE RAL 7035", "KG."}};
        for (const auto &r : rows)
            articoli.execute(QStringLiteral("INSERT INTO tbArticoli (CODICE, DESCRIZION, UNITA_MIS1) VALUES (?, ?, ?)"),
                             {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2])});
    }
    // Read back even after inserting, since the lines need the number the table holds for each
    // article. A company with fewer than six articles gives a shorter list, so users of it index
    // by remainder.
    QList<DemoJobArticle> articles;
    const db::QueryResult r = articoli.execute(
        QStringLiteral("SELECT TOP(6) NUMERO, CODICE, DESCRIZION, UNITA_MIS1 FROM tbArticoli ORDER BY NUMERO"));
    for (int i = 0; i < r.rowCount; ++i)
        articles.append({r.cells[i * 4], r.cells[i * 4 + 1].toString().left(30),
                         r.cells[i * 4 + 2].toString().left(100), r.cells[i * 4 + 3].toString().left(10)});
    return articles;
}

} // namespace

// Without customers the list is empty, in step with the loader, which then writes no jobs.
// `working` must be true only for the last of the loader's years, or count, dates and texts won't
// match.
QList<DemoJobHead> demoJobHeads(db::Session &clienti, int year, bool working)
{
    const QList<DemoJobCustomer> customers = demoJobCustomers(clienti);
    QList<DemoJobHead> heads;
    for (int i = 0; i < demoJobCount(working) && !customers.isEmpty(); ++i)
        heads.append(demoJobHead(customers, year, working, i));
    return heads;
}

void seedDemoJobs(const std::function<std::shared_ptr<db::Session>(const QString &)> &open, const QList<int> &years)
{
    if (years.isEmpty())
        return;
    const QString company = QStringLiteral("DITTE\\DITTA001\\");
    auto commesse = open(company + QStringLiteral("COMMESSE.mdf"));
    const QString yyLast = QString::number(years.last() % 100).rightJustified(2, u'0');
    // Looks at the last year only, and at any job below 9000, not just the sample ones. The other
    // sample jobs take numbers in that range, so they must be loaded after these, or this check
    // would find them and write nothing.
    if (install::demoFirstCell(*commesse, QStringLiteral("SELECT COUNT(*) FROM tbCom") + yyLast +
                                              QStringLiteral(" WHERE NUMERO < 9000"))
            .toInt() > 0)
        return;

    // The session lives only until the end of this statement, which is enough because the
    // customers are copied into the list.
    const QList<DemoJobCustomer> customers = demoJobCustomers(*open(company + QStringLiteral("CLIENTI.mdf")));
    if (customers.isEmpty())
        return;
    auto varie = open(QStringLiteral("ALTRO\\VARIE.mdf"));
    QList<std::pair<QVariant, QString>> groups;
    {
        const db::QueryResult r =
            varie->execute(QStringLiteral("SELECT CODICE_MRC, TIPO FROM tbGrpMrc ORDER BY CODICE_MRC"));
        for (int i = 0; i < r.rowCount; ++i)
            groups.append({r.cells[i * 2], r.cells[i * 2 + 1].toString()});
    }
    // Comes after the checks above, so a run that stops there adds no sample articles either.
    const QList<DemoJobArticle> articles = demoJobArticles(*open(company + QStringLiteral("ARTICOLI.mdf")));
    // An empty list is allowed: the jobs are then written without a processing line.
    QList<DemoJobCentre> centres;
    {
        const db::QueryResult r = open(company + QStringLiteral("ARTICOLI.mdf"))
                                      ->execute(QStringLiteral("SELECT CODICE, DESCRIZION, COSTOL1 FROM tbCC "
                                                               "ORDER BY CODICE"));
        for (int i = 0; i < r.rowCount; ++i)
            centres.append({r.cells[i * 3], r.cells[i * 3 + 1].toString(), r.cells[i * 3 + 2].toDouble()});
    }

    // The values for these 37 columns are put together in three pieces below: 18 up to the
    // customer's code, the customer's 8 fields, and 11 from the payment code on. A new column must
    // go into the matching piece.
    const QStringList headColumns = {
        QStringLiteral("NUMERO"),     QStringLiteral("NUMEROBIS"),   QStringLiteral("DATA"),
        QStringLiteral("DATACONS"),   QStringLiteral("DESCRIZIONE"), QStringLiteral("EVASO"),
        QStringLiteral("RUNDOC"),     QStringLiteral("RUN"),         QStringLiteral("TIPO_CAUS"),
        QStringLiteral("CLFR_CAUS"),  QStringLiteral("CODDES"),      QStringLiteral("REQNUM"),
        QStringLiteral("CODICE_MRC"), QStringLiteral("GRUPPO_MRC"),  QStringLiteral("VISTOC"),
        QStringLiteral("VISTOD"),     QStringLiteral("VISTOP"),      QStringLiteral("CODICE_CF"),
        QStringLiteral("NOMIN_CF"),   QStringLiteral("INDIRIZ_CF"),  QStringLiteral("CAP_CF"),
        QStringLiteral("LOCALIT_CF"), QStringLiteral("PROVINC_CF"),  QStringLiteral("PARTIVA_CF"),
        QStringLiteral("NAZIONE"),    QStringLiteral("ZONA"),        QStringLiteral("CODICE_PAG"),
        QStringLiteral("PERC_IVA"),   QStringLiteral("ALIQCOD"),     QStringLiteral("ALIQIVA"),
        QStringLiteral("VALUTA"),     QStringLiteral("CAMBIO"),      QStringLiteral("NUMDEC"),
        QStringLiteral("RICARSCON"),  QStringLiteral("CODPROD"),     QStringLiteral("DESPROD"),
        QStringLiteral("QTAPROD")};
    // The 25 values in the `line` lambda follow this order. VALUTA takes the number 1.0 here,
    // while in the head it takes the currency's name.
    const QStringList lineColumns = {
        QStringLiteral("NUMERO_DOC"),  QStringLiteral("POSIZIONE"),  QStringLiteral("TIPO"),
        QStringLiteral("CODICE"),      QStringLiteral("DESCRIZION"), QStringLiteral("NUMERO"),
        QStringLiteral("UNITA_MIS1"),  QStringLiteral("QUANTITA2"),  QStringLiteral("QUANTITA"),
        QStringLiteral("QUANTITA1"),   QStringLiteral("PREZZ_ACQU"), QStringLiteral("SCON_RICAR"),
        QStringLiteral("PREZZ_SCONT"), QStringLiteral("PREZZ_VEND"), QStringLiteral("CODICE_IVA"),
        QStringLiteral("PERC_IVA"),    QStringLiteral("ALIQCOD"),    QStringLiteral("PERC_IND"),
        QStringLiteral("PREZZ_IVATO"), QStringLiteral("PREZZ_SCRC"), QStringLiteral("CODCENTRO"),
        QStringLiteral("DATACONS"),    QStringLiteral("ESCL"),       QStringLiteral("RUN"),
        QStringLiteral("VALUTA")};
    const QString euro = QStringLiteral("EURO");
    // A null variant, bound where a column is to stay without a value.
    const QVariant none;

    for (int year : years) {
        const QString yy = QString::number(year % 100).rightJustified(2, u'0');
        // Depends on the order of `years`: only the last one gets the 30 jobs and the special
        // cases at jobs 3, 11 and 20.
        const bool working = year == years.last();
        for (int i = 0; i < demoJobCount(working); ++i) {
            const DemoJobHead shipped = demoJobHead(customers, year, working, i);
            const QDate date = demoJobDay(year, working, i);
            // Deliveries fall 30, 45, 60 or 75 days after the job's date, in a cycle of four.
            const QDate delivery = date.addDays(30 + (i % 4) * 15);
            const DemoJobCustomer &customer = customers[i % customers.size()];
            QString state;
            // In the working year the states repeat every seven jobs. Job 11 would be "SI" by its
            // remainder of 4 but becomes "AN", which leaves jobs 4, 18 and 25 as "SI". In an
            // earlier year job 4 is "AN", jobs 10 and 11 are "NO" and the other nine are "SI".
            if (working)
                state = i == 11 ? QStringLiteral("AN")
                                : QStringList{QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"),
                                              QStringLiteral("NO"), QStringLiteral("SI"), QStringLiteral("SP"),
                                              QStringLiteral("TE")}[i % 7];
            else
                state = i == 4 ? QStringLiteral("AN") : i >= 10 ? QStringLiteral("NO") : QStringLiteral("SI");
            // Drives the head's RUNDOC as well as the lines' remaining quantity, RUN and STATO, so
            // that head and lines tell the same story.
            const bool done = state == QLatin1String("SI");
            const bool grouped = !groups.isEmpty() && i % 5 != 4;
            // Yields a copy whose life the const reference extends, so it is valid for the whole
            // pass even when there are no groups.
            const auto &group = groups.isEmpty() ? std::pair<QVariant, QString>() : groups[i % groups.size()];
            // The first test wins where both hold: job 29 has remainder 9 by ten and 5 by six, and
            // gets "B".
            const QString suffix = i % 10 == 9 ? QStringLiteral("B") : i % 6 == 5 ? QStringLiteral("A") : QString();
            const bool product = i % 4 == 1 && !articles.isEmpty();
            // NUMERO starts again from 1 in each year's table. For job 0 of 2025 the two formatted
            // codes are "L25-01" and "TCK-25-001"; every third job goes without the first and
            // every fourth without the second.
            QVariantList head = {
                i + 1,
                suffix,
                shipped.date,
                demoJobDate(delivery),
                shipped.description,
                state,
                done ? 1 : 0,
                0,
                QStringLiteral("P"),
                QString(),
                i % 3 == 2 ? none : QVariant(QStringLiteral("L%1-%2").arg(yy).arg(i % 8 + 1, 2, 10, QChar(u'0'))),
                i % 4 == 3 ? none : QVariant(QStringLiteral("TCK-%1-%2").arg(yy).arg(i + 1, 3, 10, QChar(u'0'))),
                grouped ? group.first : QVariant(0),
                grouped ? QVariant(group.second) : none,
                i % 2 == 0 ? 1 : 0,
                i % 3 != 1 ? 1 : 0,
                i % 3 == 0 ? 1 : 0,
                shipped.customer};
            head << customer.fields;
            // the payment terms: 30/60/90 days and cash ("rimessa diretta") among the others;
            // one job of the working year is in US dollars
            const bool dollars = working && i == 3;
            // Remainders 0, 1, 2 and 3 by four give codes 5, 1, 6 and 2. The product is the fifth
            // article of the list, or wraps round when there are fewer.
            head << QVariantList{i % 4 == 0   ? 5
                                 : i % 4 == 1 ? 1
                                 : i % 2 == 0 ? 6
                                              : 2,
                                 22.0,
                                 1,
                                 QStringLiteral("IVA 22%"),
                                 dollars ? QStringLiteral("DOLLARO USA") : euro,
                                 dollars ? 1.1 : 1.0,
                                 2,
                                 0,
                                 product ? QVariant(articles[4 % articles.size()].code) : none,
                                 product ? QVariant(articles[4 % articles.size()].description) : none,
                                 product ? 1 + i % 3 : 0};
            const int job = insertDemoJobRow(*commesse, QStringLiteral("tbCom") + yy, headColumns, head,
                                             QStringLiteral("NUMERO_DOC"));

            // the lines: articles, a processing line of a work centre, and a free line
            double materials = 0, processing = 0, purchases = 0;
            // Restarts for each job; the lambda raises it before use, so positions run from 1 in
            // the order of the calls below.
            int position = 0;
            // Works on the job's counters by reference: each call inserts a row and adds to the
            // sums, so every call must come before the totals are written.
            const auto line = [&](const QString &kind, const QString &code, const QString &description,
                                  const QVariant &article, const QString &unit, double quantity, double cost,
                                  double markUp, const QVariant &centre, const QString &deliveryText,
                                  bool excluded = false) {
                // Rounded per unit first, then per line: a cost of 8.50 with 30 % is 11.05, and 4
                // pieces make 44.20.
                const double unitTotal = install::demoCents(cost * (1 + markUp / 100));
                const double total = install::demoCents(unitTotal * quantity);
                // what is left to deliver; the quantity to fulfil is the ordered one, as the
                // program writes a new line, and the one delivered once the job is done
                const double residual = done ? 0 : quantity;
                // a line excluded from the delivery counts in no total
                if (!excluded) {
                    (kind == QLatin1String("L") ? processing : materials) += total;
                    purchases += cost * quantity;
                }
                // The returned key isn't needed, as nothing refers to a single line. An excluded
                // line is stored with its full prices; only the sums skip it.
                insertDemoJobRow(*commesse, QStringLiteral("tbComm") + yy, lineColumns,
                                 {job,
                                  ++position,
                                  kind,
                                  code.left(30),
                                  description.left(100),
                                  article,
                                  unit,
                                  quantity,
                                  residual,
                                  quantity,
                                  cost,
                                  markUp,
                                  unitTotal,
                                  total,
                                  QStringLiteral("22"),
                                  22.0,
                                  1,
                                  0.0,
                                  install::demoCents(total * 1.22),
                                  install::demoCents(total - cost * quantity),
                                  centre,
                                  deliveryText.isEmpty() ? none : QVariant(deliveryText),
                                  excluded ? 1 : 0,
                                  done ? 1 : 0,
                                  1.0},
                                 QStringLiteral("SQZ"));
            };
            // Even jobs get one article line, odd jobs two.
            const int articleLines = 1 + i % 2;
            for (int a = 0; a < articleLines && !articles.isEmpty(); ++a) {
                // The second line takes the article two places on, wrapping round: with six
                // articles job 5 uses places 5 and 1. With one or two articles both lines show the
                // same one.
                const DemoJobArticle &art = articles[(i + a * 2) % articles.size()];
                // Quantities run from 4 to 23 and costs from 8.50 to 28.00; the second line is due
                // ten days before the job's delivery.
                line(QStringLiteral("A"), art.code, art.description, art.number, art.unit, 4 + (i * 3 + a) % 20,
                     8.5 + ((i + a) % 7) * 3.25, 30, QVariant(0), demoJobDate(delivery.addDays(-a * 10)));
            }
            if (!centres.isEmpty()) {
                const DemoJobCentre &c = centres[i % centres.size()];
                // The centre goes in twice, as text in CODICE and as its own code in CODCENTRO.
                // Every third job passes an empty day, which is stored as null.
                line(QStringLiteral("L"), QString::number(c.code.toInt()), c.description, QVariant(0),
                     QStringLiteral("ORE"), 2 + i % 6, c.hourlyCost > 0 ? c.hourlyCost : 35.0, 20, c.code,
                     i % 3 == 0 ? QString() : demoJobDate(date.addDays(7 + i % 5)));
            }
            // the free line has no delivery date
            line(QStringLiteral("V"), QString(), QStringLiteral("TRASPORTO E POSA IN OPERA"), QVariant(0),
                 QStringLiteral("PZ."), 1, 120 + (i % 5) * 20.0, 25, QVariant(0), QString());
            // one job of the working year also carries a note for the delivery and a sample
            // excluded from it
            if (working && i == 20 && !articles.isEmpty()) {
                // With quantity and cost 0 the note takes a position but adds nothing to the sums.
                line(QStringLiteral("V"), QString(), QStringLiteral("SCARICO A CURA DEL CLIENTE DAL CANCELLO B"),
                     QVariant(0), QString(), 0, 0, 0, QVariant(0), QString());
                const DemoJobArticle &art = articles[1 % articles.size()];
                // The final argument excludes the line: its 2 pieces at 11.05 make 22.10 in the
                // row but stay out of the job's totals.
                line(QStringLiteral("A"), art.code, art.description, art.number, art.unit, 2, 8.5, 30, QVariant(0),
                     demoJobDate(delivery), true);
            }
            // The VAT is taken on the unrounded sum, while TOTIND adds the three rounded figures,
            // so it equals the parts stored beside it. With 194.20 of materials and 84.00 of
            // processing, the VAT is 61.20 and TOTIND 339.40.
            commesse->execute(QStringLiteral("UPDATE tbCom") + yy +
                                  QStringLiteral(" SET TOTXXX = ?, TOTLXXX = ?, TOTACQ = ?, TOTIVA = ?, TOTIND = ?, "
                                                 "DEPOSITO = ? WHERE NUMERO_DOC = ?"),
                              {install::demoCents(materials), install::demoCents(processing),
                               install::demoCents(purchases), install::demoCents((materials + processing) * 0.22),
                               install::demoCents(install::demoCents(materials) + install::demoCents(processing) +
                                                  install::demoCents((materials + processing) * 0.22)),
                               i % 2 == 1 ? 1 : 0, job});
            // the lines' working state: finished on a fulfilled job, else by the job
            commesse->execute(QStringLiteral("UPDATE tbComm") + yy +
                                  QStringLiteral(" SET STATO = ? WHERE NUMERO_DOC = ?"),
                              {done ? 2 : i % 3, job});
        }
    }
}
