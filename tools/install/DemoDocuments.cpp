/*
 * Gives the demonstration documents their goods rows and creates invoices for chosen customers,
 * year by year, then completes the customer orders. Delivery notes, goods received and orders
 * already have headers, so rows are added to them; invoices get header, rows and totals here. All
 * of them share one row generator driven by a small number, with no random values, so equal input
 * gives equal documents. Each group is skipped when its table already holds rows.
 */
#include "install/DemoDocuments.h"

#include "platform/db/Session.h"

#include <QDate>
#include <QVariantList>

namespace
{

struct Article {
    const char *code;
    const char *description;
    const char *unit;
    double price;
};

// A small fixed catalogue, so that every installation gets the same documents.
const Article articles[] = {
    {"VT-M8-40", "Vite testa esagonale M8x40", "PZ", 0.18},
    {"DD-M8", "Dado esagonale M8", "PZ", 0.06},
    {"RN-8", "Rondella piana 8", "PZ", 0.03},
    {"PR-40X20", "Profilato alluminio 40x20", "MT", 6.40},
    {"LM-2MM", "Lamiera zincata 2 mm", "KG", 1.95},
    {"GU-120", "Guarnizione EPDM 120 mm", "PZ", 2.30},
    {"CU-6205", "Cuscinetto 6205 2RS", "PZ", 7.80},
    {"VR-RAL9010", "Vernice RAL 9010", "LT", 14.50},
};
constexpr int articleCount = int(sizeof(articles) / sizeof(articles[0]));

QString documentYearSuffix(int year)
{
    return QString::number(year % 100).rightJustified(2, u'0');
}

// Day first with a two-digit year, so 5 May 2024 is "050524".
QString documentDateText(const QDate &d)
{
    return d.toString(QStringLiteral("ddMMyy"));
}

bool documentTableEmpty(db::Session &s, const QString &table)
{
    return s.execute(QStringLiteral("SELECT COUNT(*) FROM ") + table, {}).cells.value(0).toInt() == 0;
}

double rounded(double v)
{
    return qRound64(v * 100) / 100.0;
}

// Two or three rows of a document, written into `table`; the taxable total.
double addRows(db::Session &s, const QString &table, const QVariant &document, int seed, const QString &date)
{
    double total = 0;
    const int rows = 2 + seed % 2;
    for (int r = 0; r < rows; ++r) {
        const Article &a = articles[(seed * 3 + r * 5) % articleCount];
        const double quantity = 10.0 * (1 + (seed + r) % 6);
        // Rounding each row before adding makes the total the sum of the stored amounts.
        const double amount = rounded(quantity * a.price);
        total += amount;
        // PREZZ_ACQU and PREZZ_SCONT both take the unit price, while PREZZ_VEND and PREZZ_IVATO
        // hold the amount of the whole row, without and with 22% tax.
        s.execute(QStringLiteral("INSERT INTO ") + table +
                      QStringLiteral(" (NUMERO_DOC, NUMERO, TIPO, CODICE, DESCRIZION, UNITA_MIS1, QUANTITA, "
                                     "PREZZ_ACQU, VALUTA, PREZZ_SCONT, PREZZ_VEND, PREZZ_IVATO, ALIQCOD, CODICE_IVA, "
                                     "PERC_IND, DATA, NOFATT) VALUES (?, ?, 'A', ?, ?, ?, ?, ?, 1, ?, ?, ?, 1, 22, 0, "
                                     "?, 0)"),
                  {document, r + 1, QString::fromLatin1(a.code), QString::fromUtf8(a.description),
                   QString::fromLatin1(a.unit), quantity, a.price, a.price, amount, rounded(amount * 1.22), date});
    }
    return rounded(total);
}

// Rows for the document headers of a table that the demo parties already carry, and the
// header data the document search and the invoicing read.
void completeDocuments(db::Session &s, const QString &headers, const QString &rows, const QString &causal,
                       const QString &party)
{
    // The check is on the rows, not the headers, which are expected to be there already.
    if (!documentTableEmpty(s, rows))
        return;
    const db::QueryResult r = s.execute(
        QStringLiteral("SELECT NUMERO_DOC, NUMERO, DATA FROM ") + headers + QStringLiteral(" ORDER BY NUMERO_DOC"), {});
    const int n = int(r.columns.size());
    for (int i = 0; i < r.rowCount; ++i) {
        const QVariant document = r.cells[i * n];
        const int number = r.cells[i * n + 1].toInt();
        // The document's visible number is the seed, so its goods don't depend on the internal
        // NUMERO_DOC. The returned total is dropped on purpose.
        addRows(s, rows, document, number, r.cells[i * n + 2].toString());
        // the totals the demo parties' credit exposure reads stay as they were
        s.execute(QStringLiteral("UPDATE ") + headers +
                      QStringLiteral(" SET TIPO_CAUS = ?, CLFR_CAUS = ?, CODICE_PAG = 1, VALUTA = 'EURO', NUMDEC = 2, "
                                     "CAMBIO = 1, ALIQCOD = 1, PERC_IVA = 22, PERC_IND = 0, NUMCOLLI = ?, PESO = ?, "
                                     "TARA = 1, MEZZOTRASP = ? WHERE NUMERO_DOC = ?"),
                  {causal, party, QString::number(1 + number % 4), 12.5 * (1 + number % 5),
                   party == QLatin1String("C") ? QStringLiteral("Mittente") : QStringLiteral("Vettore"), document});
        // half of the goods received carry the supplier's own document number
        if (party == QLatin1String("F") && number % 2 == 0)
            s.execute(QStringLiteral("UPDATE ") + headers + QStringLiteral(" SET FATTFORN = ? WHERE NUMERO_DOC = ?"),
                      {QStringLiteral("DDT %1/%2").arg(number).arg(r.cells[i * n + 2].toString().right(2)), document});
    }
}

// Invoices of a kind for the customers chosen by `pick`: one for each quarter of the year.
void addInvoices(db::Session &fatture, const db::QueryResult &customers, const QString &kind, int year,
                 const std::function<bool(int)> &pick, int firstNumber)
{
    const QString yy = documentYearSuffix(year);
    const QString headers = QStringLiteral("tbMov") + kind + yy;
    if (!documentTableEmpty(fatture, headers))
        return;
    const int n = int(customers.columns.size());
    int number = firstNumber;
    for (int quarter = 0; quarter < 4; ++quarter) {
        for (int i = 0; i < customers.rowCount; ++i) {
            const int code = customers.cells[i * n].toInt();
            if (!pick(code))
                continue;
            // The month stays inside the quarter and the day never passes 27, so the date is valid
            // in February too. Customer 4 in the second quarter gets month 1 + 3 + 1 and day 5: 5
            // May.
            const QString date = documentDateText(QDate(year, 1 + quarter * 3 + code % 3, 1 + code % 27));
            // The header goes in without totals, because the rows need its NUMERO_DOC first.
            // RUNDOC is 1 in the first two quarters and 0 after.
            fatture.execute(QStringLiteral("INSERT INTO ") + headers +
                                QStringLiteral(" (NUMERO, DATA, TIPO_CAUS, CLFR_CAUS, CODICE_CF, NOMIN_CF, CODICE_PAG, "
                                               "VALUTA, NUMDEC, CAMBIO, ALIQCOD, PERC_IVA, PERC_IND, RUNDOC) VALUES "
                                               "(?, ?, 'S', 'C', ?, ?, 1, 'EURO', 2, 1, 1, 22, 0, ?)"),
                            {number, date, code, customers.cells[i * n + 1], quarter < 2 ? 1 : 0});
            // The new header is taken to be the one with the highest NUMERO_DOC, so nothing else
            // may insert into this table meanwhile.
            const QVariant document =
                fatture.execute(QStringLiteral("SELECT MAX(NUMERO_DOC) FROM ") + headers, {}).cells.value(0);
            // Adding the quarter to the customer code varies the goods of a customer through the
            // year.
            double total = addRows(fatture, QStringLiteral("tbMovv") + kind + yy, document, code + quarter, date);
            // For this kind the header totals are negative, while the rows keep positive
            // quantities and amounts.
            if (kind == QLatin1String("NA"))
                total = -total;
            // A total of 225.40 gives 49.59 tax and 274.99 with tax.
            fatture.execute(QStringLiteral("UPDATE ") + headers +
                                QStringLiteral(" SET TOTXXX = ?, TOTIVA = ?, TOTIND = ? WHERE NUMERO_DOC = ?"),
                            {total, rounded(total * 0.22), rounded(total * 1.22), document});
            ++number;
        }
    }
}

} // namespace

void seedDemoDocuments(const std::function<std::shared_ptr<db::Session>(const QString &)> &open,
                       const QList<int> &years)
{
    const auto bolle = open(QStringLiteral("BOLLE"));
    const auto fatture = open(QStringLiteral("FATTURE"));
    const auto moviment = open(QStringLiteral("MOVIMENT"));
    const auto clienti = open(QStringLiteral("CLIENTI"));
    const db::QueryResult customers =
        clienti->execute(QStringLiteral("SELECT CODICE, NOMINATIVO FROM tbClienti ORDER BY CODICE"), {});

    for (int year : years) {
        const QString yy = documentYearSuffix(year);
        // The table gets one default row if it has none.
        if (documentTableEmpty(*bolle, QStringLiteral("tbBol") + yy))
            bolle->execute(
                QStringLiteral("INSERT INTO tbBol") + yy + QStringLiteral(" (CODICE, TIPO) VALUES (1, 'DEFAULT')"), {});
        completeDocuments(*bolle, QStringLiteral("tbMov") + yy, QStringLiteral("tbMovv") + yy, QStringLiteral("S"),
                          QStringLiteral("C"));
        completeDocuments(*bolle, QStringLiteral("tbMovCar") + yy, QStringLiteral("tbMovvCar") + yy,
                          QStringLiteral("C"), QStringLiteral("F"));
        // Codes 1, 4, 7 and so on are picked here, 2, 9, 16 for "AC" and 4, 13, 22 for "NA". A
        // code that leaves 4 when divided by 9 leaves 1 when divided by 3, so every "NA" customer
        // is also picked for "FV".
        addInvoices(
            *fatture, customers, QStringLiteral("FV"), year, [](int code) { return code % 3 == 1; }, 1);
        addInvoices(
            *fatture, customers, QStringLiteral("AC"), year, [](int code) { return code % 7 == 2; }, 1);
        addInvoices(
            *fatture, customers, QStringLiteral("NA"), year, [](int code) { return code % 9 == 4; }, 1);
    }
    // Orders lie in one table for all years, so they are handled once, outside the loop.
    if (documentTableEmpty(*moviment, QStringLiteral("tbMovvOC"))) {
        const db::QueryResult orders =
            moviment->execute(QStringLiteral("SELECT NUMERO_DOC, NUMERO, DATA FROM tbMovOC ORDER BY NUMERO_DOC"), {});
        const int n = int(orders.columns.size());
        for (int i = 0; i < orders.rowCount; ++i) {
            addRows(*moviment, QStringLiteral("tbMovvOC"), orders.cells[i * n], orders.cells[i * n + 1].toInt(),
                    orders.cells[i * n + 2].toString());
            // Unlike the other headers, an order gets just a note and its causal, with no payment,
            // tax or transport data.
            moviment->execute(QStringLiteral("UPDATE tbMovOC SET NOTE = ?, TIPO_CAUS = 'S', CLFR_CAUS = 'C' WHERE "
                                             "NUMERO_DOC = ?"),
                              {QStringLiteral("Consegna entro fine mese"), orders.cells[i * n]});
        }
    }
}
