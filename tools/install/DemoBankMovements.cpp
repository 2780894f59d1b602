/*
 * Refills the bank movement table of each given year from one fixed list of sample movements.
 * Accounts come from tbBanche in one catalogue, the causal's text and note from tbTCaus in
 * another, and the rows go into tbTesor<yy> in a third. Each table is emptied before its inserts,
 * so a repeated run replaces rows instead of adding them, and whatever else the table held goes
 * too. Without a bank account nothing is deleted or written.
 */
#include "install/DemoBankMovements.h"

#include "platform/db/Session.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace
{

// The list below fills these fields by position, so a field added or moved here must be added or
// moved in every row as well.
struct DemoMovement {
    const char *day;     // "ddmm": the year is added in two digits, as every movement stores it
    bool posted;         // a movement posted from the journal
    int bank;            // 0 to 2: the company's bank accounts in RIFBANCA order
    int causal;          // tbTCaus.NUMERO
    const char *classif; // tbTClas.CLASSIF
    const char *side;    // "E" receipt, "U" payment
    double amount;
    const char *subject; // the subject's name (empty: none)
    int ticked;          // RUN
    int actual;          // IMPSALD
    const char *dueDay;  // DATACONS ("ddmm"), empty when none
};

const DemoMovement movements[] = {
    {"1001", false, 0, 1, "INCASSO BONIFICO", "E", 12500.00, "ROSSI COSTRUZIONI", 1, 1, ""},
    {"3101", true, 0, 2, "PAGAMENTO BONIFICO", "U", 4830.50, "FERRAMENTA BIANCHI", 1, 1, ""},
    {"1502", false, 1, 1, "INCASSO RI.BA.", "E", 7320.00, "EDILNORD SRL", 0, 1, "2802"},
    {"2802", true, 1, 5, "SPESE TENUTA CONTO", "U", 45.90, "", 0, 1, ""},
    {"1003", false, 2, 8, "PAGAMENTO STIPENDI", "U", 18640.00, "", 0, 1, ""},
    {"1603", false, 2, 7, "PAGAMENTO F24", "U", 3275.40, "", 0, 1, "1603"},
    {"0204", false, 0, 1, "INCASSO ASSEGNO", "E", 2150.00, "STUDIO VERDI", 0, 1, ""},
    {"3004", true, 0, 6, "INTERESSI ATTIVI", "E", 12.35, "", 0, 1, ""},
    {"1505", false, 1, 2, "PAGAMENTO RI.BA.", "U", 9800.00, "LEGNAMI ALPINI", 0, 0, "3005"},
    {"1006", false, 2, 4, "GIROCONTO", "E", 5000.00, "", 0, 1, ""},
    {"3006", false, 1, 1, "INCASSO BONIFICO", "E", 15400.00, "ROSSI COSTRUZIONI", 0, 0, "3006"},
    {"1512", false, 0, 2, "PAGAMENTO BONIFICO", "U", 2600.00, "FERRAMENTA BIANCHI", 0, 1, ""},
};

// The cells of a result lie in one flat list, row after row: with 2 columns, row 1 and column 1 is
// index 3. The indexes are not checked, so the caller compares with rowCount first.
QVariant cell(const db::QueryResult &r, int row, int column)
{
    return r.cells[row * int(r.columns.size()) + column];
}

} // namespace

void seedDemoBankMovements(db::Session &contabpn, db::Session &ximpostaz, db::Session &contab, const QList<int> &years)
{
    const db::QueryResult banks =
        ximpostaz.execute(QStringLiteral("SELECT NOMINATIVO, CC FROM tbBanche ORDER BY RIFBANCA"));
    // The modulo that picks a bank below divides by this count, so zero has to leave here, before
    // a table is emptied.
    if (banks.rowCount == 0)
        return;
    for (int year : years) {
        const QString yy = QString::number(year % 100).rightJustified(2, u'0');
        const QString table = QStringLiteral("tbTesor") + yy;
        contabpn.execute(QStringLiteral("DELETE FROM ") + table);
        for (const DemoMovement &m : movements) {
            const QString day = QString::fromLatin1(m.day);
            const QString date = day + yy;
            // With fewer than three accounts the numbers wrap round: with two, bank 2 becomes bank
            // 0.
            const int bank = m.bank % banks.rowCount;
            const db::QueryResult causal =
                contab.execute(QStringLiteral("SELECT CAUSALE, NOTE FROM tbTCaus WHERE NUMERO = ?"), {m.causal});
            // The side decides which of ENTRATA and USCITA gets the amount; the other is stored as
            // null.
            const bool receipt = QLatin1String(m.side) == QLatin1String("E");
            const QString due = QString::fromLatin1(m.dueDay);
            // In 2024, "1502" with due day "2802" gives NUMERO "1502/24", DATA and DATAV "150224",
            // DATACONS "280224" and NPP 1; without a due day DATACONS is null and NPP 0. The
            // values follow the column list, where IMPSALD comes before RUN, the reverse of the
            // struct's order.
            contabpn.execute(
                QStringLiteral("INSERT INTO ") + table +
                    QStringLiteral(" (NUMERO, DATA, DATAV, DATACONS, DAREAVERE, ENTRATA, USCITA, COSTI, VALUTA, "
                                   "CAMBIO, NUMDEC, BANCA, CC, NUMCAUS, CAUSALE, CLASSIF, NOMIN_CF, NOTE, NPP, "
                                   "IMPSALD, RUN, IMPFLUS, PNOTA, BLOC, NUMREG) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, 0, 'EURO', 1, 2, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, "
                                   "0, 0)"),
                {QStringLiteral("%1/%2").arg(day, yy), date, date, due.isEmpty() ? QVariant() : QVariant(due + yy),
                 QString::fromLatin1(m.side), receipt ? QVariant(m.amount) : QVariant(),
                 receipt ? QVariant() : QVariant(m.amount), cell(banks, bank, 0).toString().left(30),
                 cell(banks, bank, 1), m.causal, causal.rowCount ? cell(causal, 0, 0) : QVariant(),
                 QString::fromLatin1(m.classif), *m.subject ? QVariant(QString::fromLatin1(m.subject)) : QVariant(),
                 causal.rowCount ? cell(causal, 0, 1) : QVariant(), due.isEmpty() ? 0 : 1, m.actual, m.ticked,
                 m.posted ? 1 : 0});
        }
    }
}
