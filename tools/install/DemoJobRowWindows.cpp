/*
 * Writes one job with three lines, an article, a processing and a free description, together with
 * the records its row windows draw on: captions, article variants and a supplier order's address.
 * The loader goes through the catalogues first and inserts the job last, because the article line
 * needs the article and the order number found there. The head comes from rowWindowsHead, which
 * demoJobRowWindowsHead also uses, so a later comparison sees the same description, date and
 * customer. Amounts and totals are written as constants that agree with one another, and must be
 * changed together.
 */
#include "install/DemoJobRowWindows.h"

#include "install/DemoCells.h"
#include "platform/db/Session.h"

#include <QDate>
#include <QStringList>

namespace
{

// The job's description, by which a second run knows it is there.
const char *const demoRowWindowsJob = "DETTAGLIO RIGHE - TELAIO SU MISURA";

// The job's head, by the company's first customer `c` (install::demoJobCustomerRows).
DemoJobHead rowWindowsHead(const db::QueryResult &c, int year)
{
    // Without customers the code is 0, not null, unlike the heads of the job cards; the job is
    // still written, and the comparison of heads treats 0 as a code to be matched.
    return {QString::fromLatin1(demoRowWindowsJob), QDate(year, 3, 10).toString(QStringLiteral("ddMMyy")),
            c.rowCount ? c.cells[0] : QVariant(0)};
}

} // namespace

// Reads the first customer again at each call, so it gives the stored head as long as that
// customer has not changed.
DemoJobHead demoJobRowWindowsHead(db::Session &clienti, int year)
{
    return rowWindowsHead(install::demoJobCustomerRows(clienti, 1), year);
}

void seedDemoJobRowWindows(const std::function<std::shared_ptr<db::Session>(const QString &)> &open,
                           const QList<int> &years)
{
    // With no year there is no table to write to, and last() needs a list that is not empty.
    if (years.isEmpty())
        return;
    const QString company = QStringLiteral("DITTE\\DITTA001\\");
    const int year = years.last();
    const QString yy = QString::number(year % 100).rightJustified(2, u'0');
    auto commesse = open(company + QStringLiteral("COMMESSE.mdf"));
    const QString heads = QStringLiteral("tbCom") + yy;
    const QString lines = QStringLiteral("tbComm") + yy;
    // The job is the last thing inserted, so a run that stopped earlier is taken up again; the
    // steps before it are written so that they can be repeated.
    if (install::demoFirstCell(
            *commesse, QStringLiteral("SELECT COUNT(*) FROM ") + heads + QStringLiteral(" WHERE DESCRIZIONE = ?"),
            {QString::fromLatin1(demoRowWindowsJob)})
            .toInt() > 0)
        return;

    // the dimension calculator's captions
    auto anni = open(company + QStringLiteral("ANNI.mdf"));
    // Captions already entered are kept, since the update touches rows whose first caption is
    // still null.
    anni->execute(QStringLiteral("UPDATE tbConf1 SET OPERAT1 = 2, OPERAT2 = 2, VALORE1 = ?, VALORE2 = ?, VALORE3 = ? "
                                 "WHERE VALORE1 IS NULL"),
                  {QStringLiteral("Lunghezza"), QStringLiteral("Larghezza"), QStringLiteral("Altezza")});

    // the article and its own three variants
    auto articoli = open(company + QStringLiteral("ARTICOLI.mdf"));
    const db::QueryResult a = articoli->execute(
        QStringLiteral("SELECT TOP(1) NUMERO, CODICE, DESCRIZION, UNITA_MIS1 FROM tbArticoli ORDER BY NUMERO"));
    // Without an article there is no job either, though the captions above have been set.
    if (a.rowCount == 0)
        return;
    const QVariant article = a.cells[0];
    // An article that has variants of its own keeps them, and its VARVAR too.
    if (install::demoFirstCell(*articoli, QStringLiteral("SELECT COUNT(*) FROM tbVarianti WHERE NUMERO = ?"), {article})
            .toInt() == 0) {
        // This counter ends with the block; the `order` further down is the supplier order's
        // document number.
        int order = 0;
        // CODICE and ORD get the same number, 1 to 3: the values of a braced list are evaluated
        // from left to right, so the last `order` sees the increment. Plain function arguments
        // would not promise that.
        for (const char *name : {"LUNGHEZZA", "LARGHEZZA", "SPESSORE"})
            articoli->execute(QStringLiteral("INSERT INTO tbVarianti (NUMERO, CODICE, VAR, ORD) VALUES (?, ?, ?, ?)"),
                              {article, ++order, QString::fromLatin1(name), order});
        articoli->execute(QStringLiteral("UPDATE tbArticoli SET VARVAR = 0 WHERE NUMERO = ?"), {article});
    }

    // the supplier order that covers the article line, with its supplier's address
    auto moviment = open(company + QStringLiteral("MOVIMENT.mdf"));
    // MIN over an empty table gives one null row, hence the null test; the article line then
    // stores 0 in RIFOF.
    const QVariant order = install::demoFirstCell(*moviment, QStringLiteral("SELECT MIN(NUMERO_DOC) FROM tbMovOF"));
    if (!order.isNull()) {
        const QVariant supplier = install::demoFirstCell(
            *moviment, QStringLiteral("SELECT CODICE_CF FROM tbMovOF WHERE NUMERO_DOC = ?"), {order});
        const db::QueryResult f = open(company + QStringLiteral("CLIENTI.mdf"))
                                      ->execute(QStringLiteral("SELECT INDIRIZZO, CAP, LOCALITA, PROVINCIA FROM "
                                                               "tbFornitori WHERE CODICE = ?"),
                                                {supplier});
        // When the order's supplier is not found, the order keeps its address and its CNC as they
        // are.
        if (f.rowCount > 0)
            moviment->execute(QStringLiteral("UPDATE tbMovOF SET INDIRIZ_CF = ?, CAP_CF = ?, LOCALIT_CF = ?, "
                                             "PROVINC_CF = ?, CNC = 'C' WHERE NUMERO_DOC = ?"),
                              {f.cells[0], f.cells[1], f.cells[2], f.cells[3], order});
    }

    const db::QueryResult c = install::demoJobCustomerRows(*open(company + QStringLiteral("CLIENTI.mdf")), 1);
    const DemoJobHead shipped = rowWindowsHead(c, year);
    // One above the highest number below 9000, which leaves the forecast's 9105 out of the count;
    // a year without such jobs starts at 1.
    const int number = install::demoFirstCell(*commesse, QStringLiteral("SELECT MAX(NUMERO) FROM ") + heads +
                                                             QStringLiteral(" WHERE NUMERO < 9000"))
                           .toInt() +
                       1;
    // The customer's name is left blank when there is no customer, beside the code 0 from the
    // head.
    commesse->execute(
        QStringLiteral("INSERT INTO ") + heads +
            QStringLiteral(" (NUMERO, DATA, DESCRIZIONE, EVASO, RUNDOC, RUN, TIPO_CAUS, RICARSCON, "
                           "PERC_IVA, ALIQCOD, CODICE_CF, NOMIN_CF) VALUES (?, ?, ?, 'NO', 0, 0, 'P', 0, "
                           "22, 1, ?, ?)"),
        {number, shipped.date, shipped.description, shipped.customer, c.rowCount ? c.cells[1] : QVariant(QString())});
    // NUMERO_DOC is not among the inserted columns, so it is read back as the highest. The lines
    // and the totals below depend on it, and another head inserted in between would mislead it.
    const QVariant job = install::demoFirstCell(*commesse, QStringLiteral("SELECT MAX(NUMERO_DOC) FROM ") + heads);
    // Shared by the three lines, which must each give 20 values in the order of the placeholders;
    // the VAT code, VALUTA, STATO, COSTOCNS and TEMPOCNS are fixed in the text. CODCENTRO is 1 on
    // the processing line and 0 on the others, and VX1 to VX3 are filled on the article line
    // alone. The amounts are 4 x 25 = 100, 8 x 30 = 240 and 1 x 50 = 50, with 22 % added for
    // PREZZ_IVATO: 122, 292.80 and 61. The job's totals follow from them: 100 + 50 = 150, 240, and
    // VAT of 22 % on 390, which is 85.80.
    const QString insert = QStringLiteral("INSERT INTO ") + lines +
                           QStringLiteral(" (NUMERO_DOC, POSIZIONE, TIPO, CODICE, DESCRIZION, NUMERO, UNITA_MIS1, "
                                          "QUANTITA, QUANTITA1, QUANTITA2, PREZZ_ACQU, PREZZ_SCONT, PREZZ_VEND, "
                                          "PREZZ_IVATO, CODICE_IVA, ALIQCOD, VALUTA, CODCENTRO, RIFOF, VX1, VX2, VX3, "
                                          "STATO, COSTOCNS, TEMPOCNS, SCON_RICAR) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                          "?, ?, ?, ?, ?, '22', 1, 1, ?, ?, ?, ?, ?, 0, 0, 0, ?)");
    // the article line: 4 pieces at 25 (a cost of 20 marked up by 25 %), its variants' values
    // and its back-order
    commesse->execute(insert, {job,
                               1,
                               QStringLiteral("A"),
                               a.cells[1],
                               a.cells[2],
                               article,
                               a.cells[3],
                               4.0,
                               4.0,
                               4.0,
                               20.0,
                               25.0,
                               100.0,
                               122.0,
                               0,
                               order.isNull() ? QVariant(0) : order,
                               1200.0,
                               800.0,
                               3.0,
                               25.0});
    // the processing line: 8 hours planned at 30 an hour
    commesse->execute(insert, {job,
                               2,
                               QStringLiteral("L"),
                               QStringLiteral("SALD"),
                               QStringLiteral("SALDATURA TELAIO"),
                               0,
                               QStringLiteral("ORE"),
                               8.0,
                               8.0,
                               8.0,
                               30.0,
                               30.0,
                               240.0,
                               292.8,
                               1,
                               0,
                               QVariant(),
                               QVariant(),
                               QVariant(),
                               0.0});
    // a free description line
    commesse->execute(insert, {job,
                               3,
                               QStringLiteral("V"),
                               QString(),
                               QStringLiteral("TRASPORTO IN CANTIERE"),
                               0,
                               QStringLiteral("N."),
                               1.0,
                               1.0,
                               1.0,
                               0.0,
                               50.0,
                               50.0,
                               61.0,
                               0,
                               0,
                               QVariant(),
                               QVariant(),
                               QVariant(),
                               0.0});
    // the job's totals as its lines give them: the article and the free line, the processing
    commesse->execute(QStringLiteral("UPDATE ") + heads +
                          QStringLiteral(" SET TOTXXX = 150, TOTLXXX = 240, TOTIVA = 85.8 WHERE NUMERO_DOC = ?"),
                      {job});
}
