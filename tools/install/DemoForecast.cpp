/*
 * Fills one working year with documents whose amounts and due dates agree with each other. The
 * parties are picked first, and their codes and names then go into the orders, the quote, the
 * schedules and the job. A head is inserted before its rows, because insert() returns the number
 * the table gave it and the rows carry that number. The rent contract doubles as the mark of an
 * earlier run, so it is looked up before anything is written.
 */
#include "install/DemoForecast.h"

#include "platform/db/Session.h"

#include <QDateTime>

namespace
{

// Gives the first cell of the first row, or an empty QVariant when the query returns no row. MIN
// or MAX over no rows still returns one row with NULL in it, so callers test the value with
// isNull().
QVariant first(db::Session &s, const QString &sql, const QVariantList &params = {})
{
    const db::QueryResult r = s.execute(sql, params);
    return r.rowCount > 0 ? r.cells[0] : QVariant();
}

// Inserts a row; the number the table gave it (its identity `key`).
int insert(db::Session &s, const QString &table, const QString &columns, const QVariantList &values,
           const QString &key = QStringLiteral("NUMERO_DOC"))
{
    // One mark is written per value, so three values give "?, ?, ?". The list must not be empty
    // and must follow the order of the names in `columns`.
    s.execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns + QStringLiteral(") VALUES (") +
                  QStringLiteral("?, ").repeated(values.size() - 1) + QStringLiteral("?)"),
              values);
    // The number is read back as the highest key of the table, which is the new row's as long as
    // keys grow and nobody else inserts between the two statements.
    return first(s, QStringLiteral("SELECT MAX(") + key + QStringLiteral(") FROM ") + table).toInt();
}

// Midnight in UTC, so the calendar day does not depend on the time zone of the machine. The due
// dates of the schedules use this type, while the document dates are six-digit text.
QDateTime due(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(0, 0), Qt::UTC);
}

// The forecast's parties: a customer whose August is excluded, another one, a supplier; the
// one customer stands for both when none excludes August.
struct ForecastParties {
    QVariant august;
    QVariant customer;
    QVariant supplier;
};

ForecastParties forecastParties(db::Session &clienti)
{
    ForecastParties p;
    p.august = first(clienti, QStringLiteral("SELECT MIN(CODICE) FROM tbClienti WHERE MESIESCL1 = 8"));
    // When nobody excludes August the parameter is 0, because a comparison with NULL matches no
    // row in SQL. With customers 1 and 2, and August excluded by 1, `august` is 1 and `customer`
    // is 2.
    p.customer = first(clienti, QStringLiteral("SELECT MIN(CODICE) FROM tbClienti WHERE CODICE <> ?"),
                       {p.august.isNull() ? QVariant(0) : p.august});
    // The substitution works one way only: if the sole customer excludes August, `customer` stays
    // null and no job head is made.
    if (p.august.isNull())
        p.august = p.customer;
    p.supplier = first(clienti, QStringLiteral("SELECT MIN(CODICE) FROM tbFornitori"));
    return p;
}

// The forecast job's head by its `parties`; none when the company lacks one of them.
std::optional<DemoJobHead> forecastJobHead(const ForecastParties &parties, int year)
{
    // `august` needs no test here, since it is either found or a copy of `customer`.
    if (parties.customer.isNull() || parties.supplier.isNull())
        return std::nullopt;
    // The date has two digits each for day, month and year, 030407 for 2007, the same form that
    // the `date` lambda gives the other documents.
    return DemoJobHead{QStringLiteral("IMPIANTO DI AERAZIONE"), QDate(year, 4, 3).toString(QStringLiteral("ddMMyy")),
                       parties.customer};
}

} // namespace

// Picks the parties with the same queries as the loader, so both arrive at the same head as long
// as customers and suppliers have not changed in between.
std::optional<DemoJobHead> demoForecastJobHead(db::Session &clienti, int year)
{
    return forecastJobHead(forecastParties(clienti), year);
}

void seedDemoForecast(const std::function<std::shared_ptr<db::Session>(const QString &)> &open, const QList<int> &years)
{
    // last() below needs a list that is not empty.
    if (years.isEmpty())
        return;
    const QString company = QStringLiteral("DITTE\\DITTA001\\");
    auto contab = open(company + QStringLiteral("CONTAB.mdf"));
    if (first(*contab, QStringLiteral("SELECT COUNT(*) FROM tbTCont WHERE DESCRIZION = ?"),
              {QStringLiteral("AFFITTO SEDE")})
            .toInt() > 0)
        return;
    // Only the last year of the list is filled; earlier ones get no rows here.
    const int year = years.last();
    const QString yy = QString::number(year % 100).rightJustified(2, u'0');
    // The day comes first and then the month, unlike in due(): date(5, 6) in 2007 gives 050607.
    auto date = [&yy](int day, int month) {
        return QString::number(day).rightJustified(2, u'0') + QString::number(month).rightJustified(2, u'0') + yy;
    };

    auto clienti = open(company + QStringLiteral("CLIENTI.mdf"));
    const ForecastParties parties = forecastParties(*clienti);
    const std::optional<DemoJobHead> head = forecastJobHead(parties, year);
    // Nothing has been written so far, so a company without the needed parties is left as it was.
    if (!head)
        return;
    const QVariant &august = parties.august, &customer = parties.customer, &supplier = parties.supplier;
    auto nameOf = [&](const QString &table, const QVariant &code) {
        return first(*clienti, QStringLiteral("SELECT NOMINATIVO FROM ") + table + QStringLiteral(" WHERE CODICE = ?"),
                     {code})
            .toString();
    };
    const QString augustName = nameOf(QStringLiteral("tbClienti"), august);
    const QString customerName = nameOf(QStringLiteral("tbClienti"), customer);
    const QString supplierName = nameOf(QStringLiteral("tbFornitori"), supplier);
    const QString euro = QStringLiteral("EURO");

    // Orders and a quote (terms of the seeds: 1 cash, 6 transfer 30 days, 10 bank receipts
    // 30/60/90 days end of month with the VAT on the first).
    auto moviment = open(company + QStringLiteral("MOVIMENT.mdf"));
    const QString headColumns =
        QStringLiteral("NUMERO, DATA, CODICE_CF, NOMIN_CF, CODICE_PAG, BANCAINC, TIPO, VALUTA, CAMBIO, NUMDEC, RUNDOC");
    // The two rows add up to 4600 before VAT and 5612 with it. At 30/60/90 days end of month, both
    // the order date of 5 June and the delivery of 15 June lead to 31 July, 31 August and 30
    // September, so the second instalment falls in August.
    const int order = insert(*moviment, QStringLiteral("tbMovOC"), headColumns,
                             {9101, date(5, 6), august, augustName, 10, 2, QStringLiteral("O"), euro, 1, 2, 0});
    const QString rowColumns = QStringLiteral("NUMERO_DOC, DESCRIZION, QUANTITA, PREZZ_VEND, PREZZ_IVATO, DATACONS, "
                                              "ESCL, RUN");
    // NUMERO_DOC ties the row to its head. SQZ is passed as the key to read back in place of the
    // default, and the number returned is not used.
    insert(*moviment, QStringLiteral("tbMovvOC"), rowColumns,
           {order, QStringLiteral("SCAFFALATURA METALLICA"), 10, 4000.0, 4880.0, date(15, 6), 0, 0},
           QStringLiteral("SQZ"));
    // This row has an empty delivery date, beside the first one with 15 June.
    insert(*moviment, QStringLiteral("tbMovvOC"), rowColumns,
           {order, QStringLiteral("MONTAGGIO"), 1, 600.0, 732.0, QString(), 0, 0}, QStringLiteral("SQZ"));
    const int supplierOrder =
        insert(*moviment, QStringLiteral("tbMovOF"), headColumns,
               {9102, date(20, 5), supplier, supplierName, 6, 0, QStringLiteral("F"), euro, 1, 2, 0});
    insert(*moviment, QStringLiteral("tbMovvOF"), rowColumns,
           {supplierOrder, QStringLiteral("LAMIERA ZINCATA"), 50, 2500.0, 3050.0, date(10, 6), 0, 0},
           QStringLiteral("SQZ"));
    // The head repeats the total of its single row: 1500 before VAT, and 330 as 22% of it. The
    // row's 1500 is therefore the amount for all three pieces and not a unit price.
    const int quote =
        insert(*moviment, QStringLiteral("tbMovPR"), headColumns + QStringLiteral(", TOTXXX, TOTIVA"),
               {9103, date(2, 5), customer, customerName, 1, 0, QStringLiteral("P"), euro, 1, 2, 0, 1500.0, 330.0});
    insert(*moviment, QStringLiteral("tbMovvPR"), QStringLiteral("NUMERO_DOC, DESCRIZION, QUANTITA, PREZZ_VEND"),
           {quote, QStringLiteral("ARMADIO SPOGLIATOIO"), 3, 1500.0}, QStringLiteral("SQZ"));

    // Schedules: an open instalment, a credit note's instalment and a settled one.
    auto anni = open(company + QStringLiteral("ANNI.mdf"));
    const QString sosp =
        QStringLiteral("CNT, NUMERO, DATA, CODICE_CF, NOMIN_CF, CODICE_PAG, TIPO, TP, NUMRATA, TOTXXX, "
                       "TOTSALDO, DATA_SCAD, BANCAINC, CAMBIO, VALUTA, CONTROLLO");
    // CONTROLLO is blank on the open instalments and holds an asterisk on the settled one below.
    // TOTXXX is a third of TOTSALDO here, 1220 of 3660.
    insert(*anni, QStringLiteral("tbSosp"), sosp,
           {QStringLiteral("V"), 9111, date(30, 4), customer, customerName, 9, QStringLiteral("RB"), 1, 1, 1220.0,
            3660.0, due(year, 5, 31), 1, 1, euro, QStringLiteral(" ")},
           QStringLiteral("SQZ"));
    // The credit note carries negative amounts and falls due on its own date, 8 May.
    insert(*anni, QStringLiteral("tbSosp"), sosp,
           {QStringLiteral("N"), 9112, date(8, 5), customer, customerName, 1, QStringLiteral("RD"), 0, 1, -244.0,
            -244.0, due(year, 5, 8), 0, 1, euro, QStringLiteral(" ")},
           QStringLiteral("SQZ"));
    // Term 6 is a transfer at 30 days, so 31 March leads to 30 April.
    insert(*anni, QStringLiteral("tbSosp"), sosp,
           {QStringLiteral("V"), 9113, date(31, 3), customer, customerName, 6, QStringLiteral("BB"), 2, 1, 610.0, 610.0,
            due(year, 4, 30), 0, 1, euro, QStringLiteral("*")},
           QStringLiteral("SQZ"));
    // Supplier instalments go to a table of their own, with the same columns. The term is again 30
    // days: 15 May leads to 14 June.
    insert(*anni, QStringLiteral("tbSospA"), sosp,
           {QString(), 9114, date(15, 5), supplier, supplierName, 6, QStringLiteral("BB"), 2, 1, 1830.0, 1830.0,
            due(year, 6, 14), 0, 1, euro, QStringLiteral(" ")},
           QStringLiteral("SQZ"));

    // A job with two lines and two instalments.
    auto commesse = open(company + QStringLiteral("COMMESSE.mdf"));
    // Job tables carry the year in their name, unlike the order tables above. Number, date,
    // description and customer come from the shared constant and head, so they match what
    // demoForecastJobHead() gives its callers.
    const int job = insert(*commesse, QStringLiteral("tbCom") + yy,
                           QStringLiteral("NUMERO, DATA, DESCRIZIONE, CODICE_CF, NOMIN_CF, CODICE_PAG, BANCAINC, "
                                          "VALUTA, CAMBIO, NUMDEC, RUNDOC, RUN, PERC_IVA, ALIQCOD, TIPO_CAUS"),
                           {demoForecastJobNumber, head->date, head->description, head->customer, customerName, 6, 1,
                            euro, 1, 2, 0, 0, 22.0, 1, QStringLiteral("P")});
    // one piece each (ordered, left and to fulfil), VAT code 1 ("IVA 22%") at its rate
    const QString lineColumns =
        QStringLiteral("NUMERO_DOC, QUANTITA, QUANTITA1, QUANTITA2, PREZZ_VEND, PREZZ_IVATO, ALIQCOD, CODICE_IVA, "
                       "PERC_IVA, DATACONS, ESCL, RUN, RUNDOC");
    // PREZZ_IVATO is the net price plus 22%: 8000 gives 9760, and 2000 gives 2440 on the next
    // line.
    insert(*commesse, QStringLiteral("tbComm") + yy, lineColumns,
           {job, 1.0, 1.0, 1.0, 8000.0, 9760.0, 1, QStringLiteral("22"), 22.0, date(30, 6), 0, 0, 0},
           QStringLiteral("SQZ"));
    insert(*commesse, QStringLiteral("tbComm") + yy, lineColumns,
           {job, 1.0, 1.0, 1.0, 2000.0, 2440.0, 1, QStringLiteral("22"), 22.0, date(30, 9), 0, 0, 0},
           QStringLiteral("SQZ"));
    const QString instalment = QStringLiteral("NUMERO_DOC, NUMERO, DATA, CODICE_PAG, TP, NUMRATA, TOTSALDO, PERC_IVA, "
                                              "DATA_SCAD, CAMBIO, VALUTA, CONTROLLO");
    // The two instalments of 5000 make up the net 10000 of the two lines, with the VAT given as a
    // rate in PERC_IVA. Each falls at the end of the month after a delivery: 30 June leads to 31
    // July, and 30 September to 31 October.
    insert(
        *commesse, QStringLiteral("tbComSosp") + yy, instalment,
        {job, demoForecastJobNumber, head->date, 6, 2, 1, 5000.0, 22.0, due(year, 7, 31), 1, euro, QStringLiteral(" ")},
        QStringLiteral("SQZ"));
    insert(*commesse, QStringLiteral("tbComSosp") + yy, instalment,
           {job, demoForecastJobNumber, head->date, 6, 2, 2, 5000.0, 22.0, due(year, 10, 31), 1, euro,
            QStringLiteral(" ")},
           QStringLiteral("SQZ"));

    // Contracts: the rent due on the 31st of every month and a quarterly lease at month end.
    auto ximpostaz = open(company + QStringLiteral("XIMPOSTAZ.mdf"));
    const db::QueryResult bank =
        ximpostaz->execute(QStringLiteral("SELECT NOMINATIVO, CC FROM tbBanche WHERE RIFBANCA = 1"));
    // Without a bank numbered 1 the contracts are still written, with an empty bank name and a
    // null account.
    const QString bankName = bank.rowCount > 0 ? bank.cells[0].toString().left(30) : QString();
    const QVariant account = bank.rowCount > 0 ? bank.cells[1] : QVariant();
    const QString payments = first(*contab, QStringLiteral("SELECT CAUSALE FROM tbTCaus WHERE NUMERO = 2")).toString();
    const QString transfer = first(*contab, QStringLiteral("SELECT CLASSIF FROM tbTClas WHERE NUMERO = 9")).toString();
    const QString contract = QStringLiteral("RUN, DATA, PERIODO, FINEMESE, DAREAVERE, USCITA, COSTI, BANCA, CC, "
                                            "NUMCAUS, CAUSALE, CLASSIF, DESCRIZION, NOTE, VALUTA, CAMBIO, NUMDEC");
    // PERIODO counts the payments in a year, 12 for the monthly rent and 4 for the quarterly
    // lease. The description of this row is what the check at the top looks for, so the two texts
    // must stay equal.
    insert(*contab, QStringLiteral("tbTCont"), contract,
           {1, date(31, 1), 12, 0, QStringLiteral("U"), 1800.0, 1.5, bankName, account, 2, payments, transfer,
            QStringLiteral("AFFITTO SEDE"), QStringLiteral("CANONE MENSILE"), euro, 1, 2},
           QStringLiteral("NUMERO"));
    // The contract is dated the 15th, so its month-end due date comes from FINEMESE, which is -1
    // here and 0 for the rent.
    insert(*contab, QStringLiteral("tbTCont"), contract,
           {1, date(15, 3), 4, -1, QStringLiteral("U"), 2350.0, 1.5, bankName, account, 2, payments, transfer,
            QStringLiteral("LEASING AUTOCARRO"), QStringLiteral("RATA TRIMESTRALE"), euro, 1, 2},
           QStringLiteral("NUMERO"));
}
