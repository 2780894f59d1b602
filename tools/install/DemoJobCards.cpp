/*
 * Writes a fixed set of demonstration jobs into the last year's job tables, and can give their
 * heads again without writing anything. The card data stands in one list; the loader and the
 * public head function both turn it into heads through cardHeads, so that what is stored and what
 * is compared later agree. The loader looks for its own marker job, sets the configuration, finds
 * the first customer and its branch, then for each card inserts the head, reads back its document
 * number, inserts the lines under it and stores the totals. Without a customer it writes no job.
 */
#include "install/DemoJobCards.h"

#include "install/DemoCells.h"
#include "platform/db/Session.h"

#include <QDate>
#include <QStringList>
#include <cmath>

namespace
{

// One line of a demo job card: kind, text, quantity ordered and still to deliver, cost,
// mark-up or discount, due date (ddmmyy, empty for none), fulfilled, excluded.
struct JobCardLine {
    // "L" is a processing line, measured in ORE and added to the processing total; the other kinds
    // are measured in PZ. and added to the materials.
    const char *kind;
    const char *description;
    double ordered;
    // Zero on the fulfilled line, equal to `ordered` on the rest. It goes to QUANTITA, while
    // `ordered` fills both QUANTITA1 and QUANTITA2.
    double residual;
    // In discount mode this is the list price the discount is taken from; both meanings are stored
    // in PREZZ_ACQU.
    double cost;
    // A percentage, not a fraction: 25 as a mark-up multiplies by 1.25, 10 as a discount
    // multiplies by 0.90.
    double percent;
    QString due;
    bool fulfilled;
    bool excluded;
};

struct JobCard {
    const char *description;
    bool withCustomer;
    bool discountMode;
    // Set together with withCustomer, since the branch written to the head belongs to the first
    // customer.
    bool destination;
    QList<JobCardLine> lines;
};

// The working year's job cards, in the order they are written.
QList<JobCard> demoJobCardList(int year)
{
    // due dates around the demo working day, 15 March of the working year
    const auto due = [year](int month, int day) { return QDate(year, month, day).toString(QStringLiteral("ddMMyy")); };
    // Against 15 March, `overdue` is one day past, `soon` is four days ahead and so within the
    // week, `later` and `latest` are well beyond it. `early` is past too, but it is used on the
    // fulfilled and the excluded line alone, so it makes no open line overdue. For 2026 `overdue`
    // is "140326".
    const QString overdue = due(3, 14), soon = due(3, 19), later = due(4, 30), latest = due(5, 15), early = due(2, 20);
    return {
        {"CONSEGNA SCADUTA - LINEA VERNICIATURA",
         true,
         false,
         true,
         {{"A", "LAMIERA ZINCATA 20/10", 10, 10, 18.40, 25, overdue, false, false},
          {"L", "SALDATURA TELAI", 6, 6, 38, 20, soon, false, false},
          {"A", "BULLONERIA INOX M10", 200, 0, 0.35, 40, early, true, false},
          {"V", "CAMPIONATURA OMAGGIO", 1, 1, 45, 0, early, false, true},
          {"V", "TRASPORTO E POSA IN OPERA", 1, 1, 160, 25, QString(), false, false}}},
        {"CONSEGNA IN SETTIMANA - PANNELLI",
         true,
         false,
         false,
         {{"A", "PANNELLO SANDWICH 40MM", 24, 24, 31.5, 30, soon, false, false},
          {"L", "TAGLIO E FORATURA", 4, 4, 36, 20, later, false, false}}},
        {"CONSEGNE A FINE APRILE - PORTONI",
         true,
         false,
         false,
         {{"A", "PROFILATO 80X40", 12, 12, 22.75, 30, later, false, false},
          {"L", "ASSEMBLAGGIO PORTONE", 8, 8, 40, 20, latest, false, false}}},
        {"FORNITURA A LISTINO - SCONTI CLIENTE",
         true,
         true,
         false,
         {{"A", "LAMIERA ZINCATA 20/10", 10, 10, 30, 10, later, false, false},
          {"L", "PIEGATURA LAMIERE", 3, 3, 45, 5, later, false, false},
          {"V", "IMBALLO SPECIALE", 1, 1, 80, 0, latest, false, false}}},
        {"COMMESSA DA ASSEGNARE",
         false,
         false,
         false,
         {{"A", "PROFILATO 80X40", 5, 5, 22.75, 30, later, false, false}}},
    };
}

// The heads of the cards, by the company's first customer `c` (install::demoJobCustomerRows).
QList<DemoJobHead> cardHeads(const db::QueryResult &c, int year)
{
    QList<DemoJobHead> heads;
    if (c.rowCount == 0)
        return heads;
    // The order of the list is kept, because the loader pairs card k with head k. A card without a
    // customer gets a null code, which the later comparison tells apart from a code of zero.
    for (const JobCard &card : demoJobCardList(year))
        heads.append({QString::fromUtf8(card.description), QDate(year, 3, 2).toString(QStringLiteral("ddMMyy")),
                      card.withCustomer ? c.cells[0] : QVariant()});
    return heads;
}

} // namespace

// Builds the heads afresh from the customer that comes first now, so they match the stored jobs as
// long as that customer is still the one the loader found.
QList<DemoJobHead> demoJobCardHeads(db::Session &clienti, int year)
{
    return cardHeads(install::demoJobCustomerRows(clienti, 1), year);
}

void seedDemoJobCards(const std::function<std::shared_ptr<db::Session>(const QString &)> &open, const QList<int> &years)
{
    if (years.isEmpty())
        return;
    const QString company = QStringLiteral("DITTE\\DITTA001\\");
    // The last entry is taken as the working year, so the order of the caller's list matters.
    const int year = years.last();
    // Two digits with a leading zero: 2026 gives tbCom26, 2005 gives tbCom05.
    const QString yy = QString::number(year % 100).rightJustified(2, u'0');
    auto commesse = open(company + QStringLiteral("COMMESSE.mdf"));
    const QString heads = QStringLiteral("tbCom") + yy;
    const QString lines = QStringLiteral("tbComm") + yy;
    // The last card of the list serves as the marker: once it is stored, the heads before it are
    // taken as written. Its description is spelled here and in demoJobCardList, and the two must
    // change together.
    if (install::demoFirstCell(
            *commesse, QStringLiteral("SELECT COUNT(*) FROM ") + heads + QStringLiteral(" WHERE DESCRIZIONE = ?"),
            {QStringLiteral("COMMESSA DA ASSEGNARE")})
            .toInt() > 0)
        return;

    // Comes before the customer check, so the setting is made even when no job can be written.
    open(company + QStringLiteral("ANNI.mdf"))->execute(QStringLiteral("UPDATE tbConf1 SET SEMAFORO = 7"));

    auto clienti = open(company + QStringLiteral("CLIENTI.mdf"));
    const db::QueryResult c = install::demoJobCustomerRows(*clienti, 1);
    if (c.rowCount == 0)
        return;
    const QVariant customer = c.cells[0];
    const QVariantList destination = {QStringLiteral("DEPOSITO LOGISTICO EST"), QStringLiteral("VIA DEI TRASPORTI 12"),
                                      QStringLiteral("20090"), QStringLiteral("SEGRATE"), QStringLiteral("MI")};
    // A customer that already has a branch keeps its own, and no second one is added.
    if (install::demoFirstCell(*clienti, QStringLiteral("SELECT COUNT(*) FROM tbSediC WHERE CODICE = ?"), {customer})
            .toInt() == 0)
        clienti->execute(QStringLiteral("INSERT INTO tbSediC (CODICE, NOMINATIVO, INDIRIZZO, CAP, LOCALITA, "
                                        "PROVINCIA) VALUES (?, ?, ?, ?, ?, ?)"),
                         QVariantList{customer} + destination);
    // Read back because the insert gives no SQZ; with several branches the lowest is taken.
    const QVariant branch =
        install::demoFirstCell(*clienti, QStringLiteral("SELECT MIN(SQZ) FROM tbSediC WHERE CODICE = ?"), {customer});

    // Numbers from 9000 up are left out, so that the forecast's job 9105 does not push these jobs
    // to 9106. In a year without lower numbers the maximum is null, which reads as 0, and the
    // first card becomes 1.
    int number = install::demoFirstCell(*commesse, QStringLiteral("SELECT MAX(NUMERO) FROM ") + heads +
                                                       QStringLiteral(" WHERE NUMERO < 9000"))
                     .toInt();
    const QList<JobCard> cards = demoJobCardList(year);
    // Never empty here, since the customer was checked above; shipped[k] below relies on that.
    const QList<DemoJobHead> shipped = cardHeads(c, year);
    const QString delivery = QDate(year, 4, 30).toString(QStringLiteral("ddMMyy"));
    for (qsizetype k = 0; k < cards.size(); ++k) {
        const JobCard &card = cards[k];
        // Columns and values pair by position. The two blocks below extend both lists in step, and
        // a column added to one needs its value at the same place in the other.
        QStringList columns = {QStringLiteral("NUMERO"),      QStringLiteral("DATA"),      QStringLiteral("DATACONS"),
                               QStringLiteral("DESCRIZIONE"), QStringLiteral("EVASO"),     QStringLiteral("RUNDOC"),
                               QStringLiteral("RUN"),         QStringLiteral("TIPO_CAUS"), QStringLiteral("RICARSCON"),
                               QStringLiteral("VISTOP"),      QStringLiteral("PERC_IVA"),  QStringLiteral("ALIQCOD"),
                               QStringLiteral("ALIQIVA"),     QStringLiteral("VALUTA"),    QStringLiteral("CAMBIO"),
                               QStringLiteral("NUMDEC")};
        QVariantList values = {++number,
                               shipped[k].date,
                               delivery,
                               shipped[k].description,
                               QStringLiteral("NO"),
                               0,
                               0,
                               QStringLiteral("P"),
                               card.discountMode ? -1 : 0,
                               0,
                               22.0,
                               1,
                               QStringLiteral("IVA 22%"),
                               QStringLiteral("EURO"),
                               1.0,
                               2};
        if (card.withCustomer) {
            columns << QStringLiteral("CODICE_CF") << QStringLiteral("NOMIN_CF") << QStringLiteral("INDIRIZ_CF")
                    << QStringLiteral("CAP_CF") << QStringLiteral("LOCALIT_CF") << QStringLiteral("PROVINC_CF")
                    << QStringLiteral("PARTIVA_CF") << QStringLiteral("NAZIONE") << QStringLiteral("ZONA");
            // The first nine cells of the customer row must stand in the order of the nine columns
            // just named, code first.
            values << c.cells.mid(0, 9);
        }
        if (card.destination) {
            columns << QStringLiteral("CODICE_CF1") << QStringLiteral("NOMIN_CF1") << QStringLiteral("INDIRIZ_CF1")
                    << QStringLiteral("CAP_CF1") << QStringLiteral("LOCALIT_CF1") << QStringLiteral("PROVINC_CF1")
                    << QStringLiteral("SEDEALTRA");
            values << branch << destination << 1;
        }
        // One placeholder for each value: a plain head has 16, so "?, " is repeated 15 times and
        // "?)" closes the list; a customer makes it 25, a destination 32.
        commesse->execute(QStringLiteral("INSERT INTO ") + heads + QStringLiteral(" (") +
                              columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                              QStringLiteral("?, ").repeated(values.size() - 1) + QStringLiteral("?)"),
                          values);
        // The insert names no NUMERO_DOC, so the number is read back as the highest one. This must
        // come before the lines, which hang on it, and counts on no other head being inserted in
        // between.
        const QVariant job = install::demoFirstCell(*commesse, QStringLiteral("SELECT MAX(NUMERO_DOC) FROM ") + heads);
        int position = 0;
        // For the first card, materials come to 230 + 98 + 200 = 528 and processing to 273.60; the
        // excluded sample adds to neither. VAT is then taken at 22 % on 801.60.
        double materials = 0, processing = 0, purchases = 0;
        for (const JobCardLine &l : card.lines) {
            // mark-up mode: cost plus mark-up; discount mode: list price less the discount
            const double unit =
                install::demoCents(card.discountMode ? l.cost * (1 - l.percent / 100) : l.cost * (1 + l.percent / 100));
            // Starts from the unit price as stored, so that price times quantity gives the line's
            // amount: 23.00 for 10 pieces is 230.00.
            const double amount = install::demoCents(unit * l.ordered);
            // a line excluded from the delivery counts in no total
            if (!l.excluded)
                (QString::fromLatin1(l.kind) == QLatin1String("L") ? processing : materials) += amount;
            purchases += l.cost * l.ordered;
            // PREZZ_SCRC takes the amount less the cost of the ordered quantity: 230 - 184 = 46 on
            // the first line, with 280.60 as its VAT-inclusive price. A line without a due date
            // stores null in DATACONS, not an empty text.
            commesse->execute(
                QStringLiteral("INSERT INTO ") + lines +
                    QStringLiteral(" (NUMERO_DOC, POSIZIONE, TIPO, DESCRIZION, NUMERO, UNITA_MIS1, QUANTITA2, "
                                   "QUANTITA, QUANTITA1, PREZZ_ACQU, SCON_RICAR, PREZZ_SCONT, PREZZ_VEND, CODICE_IVA, "
                                   "PERC_IVA, ALIQCOD, PERC_IND, PREZZ_IVATO, PREZZ_SCRC, DATACONS, ESCL, RUN, "
                                   "VALUTA) VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, '22', 22, 1, 0, ?, ?, ?, "
                                   "?, ?, 1)"),
                {job, ++position, QString::fromLatin1(l.kind), QString::fromUtf8(l.description),
                 QString::fromLatin1(l.kind) == QLatin1String("L") ? QStringLiteral("ORE") : QStringLiteral("PZ."),
                 l.ordered, l.residual, l.ordered, l.cost, l.percent, unit, amount, install::demoCents(amount * 1.22),
                 install::demoCents(amount - l.cost * l.ordered), l.due.isEmpty() ? QVariant() : QVariant(l.due),
                 l.excluded ? 1 : 0, l.fulfilled ? 1 : 0});
        }
        // the materials and the processing apart, as the job's totals keep them
        commesse->execute(
            QStringLiteral("UPDATE ") + heads +
                QStringLiteral(" SET TOTXXX = ?, TOTLXXX = ?, TOTACQ = ?, TOTIVA = ? WHERE NUMERO_DOC = ?"),
            {install::demoCents(materials), install::demoCents(processing), install::demoCents(purchases),
             install::demoCents((materials + processing) * 0.22), job});
    }
}
