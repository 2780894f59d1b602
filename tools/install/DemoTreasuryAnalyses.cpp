/*
 * Adds one fixed set of demonstration bank movements to each requested year's tbTesor table.
 * Banks, customers and suppliers are read once, in code order, and the fixed rows point into those
 * results by position, so the same rows suit whatever names the catalogues hold. Nothing is
 * written unless there is a bank and two parties of each kind.
 */
#include "install/DemoTreasuryAnalyses.h"

#include "platform/db/Session.h"

#include <QString>
#include <QVariant>

namespace
{

struct SubjectMovement {
    const char *day; // "ddmm": the year is added in two digits
    int bank;        // 0 or 1: the company's first two bank accounts in RIFBANCA order
    bool customer;   // a customer's receipt, else a supplier's payment
    int party;       // 0 or 1: the first or second party by code
    int causal;      // tbTCaus.NUMERO
    // Kept positive: the customer flag decides whether it goes into ENTRATA or USCITA.
    double amount;
    int settled; // IMPSALD: 0 a budget movement
};

const SubjectMovement subjectMovements[] = {
    {"2001", 0, true, 0, 1, 3200.00, 1},  {"2801", 1, false, 0, 2, 1450.00, 1}, {"1402", 0, true, 1, 1, 980.00, 1},
    {"2502", 1, false, 1, 2, 2100.00, 1}, {"1003", 0, true, 0, 1, 4000.00, 0},  {"1803", 0, true, 0, 1, 3650.00, 1},
    {"0904", 1, false, 0, 2, 1200.00, 0}, {"2204", 1, false, 0, 2, 1275.40, 1}, {"1205", 0, true, 1, 1, 1500.00, 0},
    {"2705", 0, true, 1, 1, 1320.00, 1},  {"1506", 1, false, 1, 2, 760.00, 1},  {"3006", 0, true, 0, 1, 2800.00, 0},
};

// Cells lie row after row in one flat list: with two columns, row 1 column 0 is cell 2.
QVariant cell(const db::QueryResult &r, int row, int column)
{
    return r.cells[row * int(r.columns.size()) + column];
}

} // namespace

void seedDemoTreasuryAnalyses(db::Session &contabpn, db::Session &ximpostaz, db::Session &contab, db::Session &clienti,
                              const QList<int> &years)
{
    const db::QueryResult banks =
        ximpostaz.execute(QStringLiteral("SELECT NOMINATIVO, CC FROM tbBanche ORDER BY RIFBANCA"));
    const db::QueryResult customers =
        clienti.execute(QStringLiteral("SELECT CODICE, NOMINATIVO FROM tbClienti ORDER BY CODICE"));
    const db::QueryResult suppliers =
        clienti.execute(QStringLiteral("SELECT CODICE, NOMINATIVO FROM tbFornitori ORDER BY CODICE"));
    // Party index 1 needs a second row, while a single bank is enough because the bank index
    // wraps.
    if (banks.rowCount == 0 || customers.rowCount < 2 || suppliers.rowCount < 2)
        return;
    for (int year : years) {
        const QString yy = QString::number(year % 100).rightJustified(2, u'0');
        for (const SubjectMovement &m : subjectMovements) {
            const QString date = QString::fromLatin1(m.day) + yy;
            // With one bank, index 1 becomes 1 % 1 = 0 and both kinds of movement share that
            // account.
            const int bank = m.bank % banks.rowCount;
            const db::QueryResult &parties = m.customer ? customers : suppliers;
            const db::QueryResult causal =
                contab.execute(QStringLiteral("SELECT CAUSALE FROM tbTCaus WHERE NUMERO = ?"), {m.causal});
            // A table name cannot be a bound parameter, so the year is joined into the text. For
            // 2024 the first row goes to tbTesor24 with NUMERO "2001/24" and DATA "200124"; the
            // side that does not apply stays Null.
            contabpn.execute(
                QStringLiteral("INSERT INTO tbTesor") + yy +
                    QStringLiteral(" (NUMERO, DATA, DATAV, DAREAVERE, ENTRATA, USCITA, COSTI, VALUTA, CAMBIO, NUMDEC, "
                                   "BANCA, CC, NUMCAUS, CAUSALE, CODICE_CF, NOMIN_CF, IMPSALD, RUN, IMPFLUS, PNOTA, "
                                   "BLOC, NUMREG) VALUES (?, ?, ?, ?, ?, ?, 0, 'EURO', 1, 2, ?, ?, ?, ?, ?, ?, ?, 0, "
                                   "0, 0, 0, 0)"),
                {QStringLiteral("%1/%2").arg(QString::fromLatin1(m.day), yy), date, date,
                 m.customer ? QStringLiteral("E") : QStringLiteral("U"), m.customer ? QVariant(m.amount) : QVariant(),
                 m.customer ? QVariant() : QVariant(m.amount), cell(banks, bank, 0).toString().left(30),
                 cell(banks, bank, 1), m.causal, causal.rowCount ? cell(causal, 0, 0) : QVariant(),
                 cell(parties, m.party, 0), cell(parties, m.party, 1).toString().left(20), m.settled});
        }
    }
}
