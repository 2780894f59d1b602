/*
 * Makes quote 9201 by copying, inside the database, the head and the lines of job number 1, then
 * adds a production line and a document entry. The head goes in first, because its NUMERO_DOC is
 * the key that the other three inserts use. Nothing is written when the list of years is empty,
 * the quote exists or the job is missing.
 */
#include "install/DemoQuotes.h"

#include "install/DemoCells.h"
#include "platform/db/Session.h"

void seedDemoQuotes(const std::function<std::shared_ptr<db::Session>(const QString &)> &open, const QList<int> &years)
{
    if (years.isEmpty())
        return;
    // The last element of the list is taken, not the highest year, so the caller's order counts.
    // For 2025 the quote tables are tbPrv25 and tbPrvv25, the job tables tbCom25 and tbComm25.
    const QString yy = QString::number(years.last() % 100).rightJustified(2, u'0');
    auto commesse = open(QStringLiteral("DITTE\\DITTA001\\COMMESSE.mdf"));
    const QString heads = QStringLiteral("tbPrv") + yy, lines = QStringLiteral("tbPrvv") + yy;
    if (install::demoFirstCell(*commesse,
                               QStringLiteral("SELECT COUNT(*) FROM ") + heads + QStringLiteral(" WHERE NUMERO = 9201"))
            .toInt() > 0)
        return;
    // MIN answers with one row even when no job matches, holding NULL, which the next test
    // catches.
    const QVariant job = install::demoFirstCell(*commesse, QStringLiteral("SELECT MIN(NUMERO_DOC) FROM tbCom") + yy +
                                                               QStringLiteral(" WHERE NUMERO = 1"));
    if (job.isNull())
        return;
    // the customer, terms and totals of the year's first job, as a quote ("P" for the party),
    // offered at the price of its lines
    const QString taken = QStringLiteral("DATA, DATACONS, CODICE_CF, NOMIN_CF, INDIRIZ_CF, CAP_CF, LOCALIT_CF, "
                                         "PROVINC_CF, PARTIVA_CF, NAZIONE, ZONA, CODICE_PAG, PERC_IVA, ALIQCOD, "
                                         "ALIQIVA, VALUTA, CAMBIO, NUMDEC, TOTXXX, TOTLXXX, TOTACQ, TOTIVA, TOTIND");
    // The same column list serves the INSERT and the SELECT, so the positions agree; a column
    // added to it must exist in both the quote and the job table. PREVENTIVO becomes the sum of
    // the job's two totals. The parameters follow the order of the marks in the text: the note,
    // then the job.
    commesse->execute(
        QStringLiteral("INSERT INTO ") + heads +
            QStringLiteral(" (NUMERO, NUMEROBIS, DESCRIZIONE, RUNDOC, TIPO_CAUS, CLFR_CAUS, ANNOTAZ1, PREVENTIVO, ") +
            taken +
            QStringLiteral(") SELECT 9201, '', 'OFFERTA CARPENTERIA CAPANNONE NORD', 0, 'P', 'P', ?, "
                           "TOTXXX + TOTLXXX, ") +
            taken + QStringLiteral(" FROM tbCom") + yy + QStringLiteral(" WHERE NUMERO_DOC = ?"),
        {QStringLiteral("Fornitura e posa secondo il vostro disegno n. 12/A.\nConsegna franco cantiere, "
                        "montaggio compreso."),
         job});
    // Read back by number, as the copy does not return the new key.
    const QVariant quote = install::demoFirstCell(*commesse, QStringLiteral("SELECT NUMERO_DOC FROM ") + heads +
                                                                 QStringLiteral(" WHERE NUMERO = 9201"));
    // the lines of that job, all still to be delivered, as the article picker writes a quote's
    // line (the quantity also in QUANTITA1 and QUANTITA2)
    const QString columns =
        QStringLiteral("POSIZIONE, TIPO, CODICE, DESCRIZION, NUMERO, UNITA_MIS1, QUANTITA, "
                       "PREZZ_ACQU, SCON_RICAR, PREZZ_SCONT, PREZZ_VEND, CODICE_IVA, PERC_IVA, "
                       "ALIQCOD, PERC_IND, PREZZ_IVATO, PREZZ_SCRC, CODCENTRO, DATACONS, ESCL, VALUTA");
    // The source quantity is read three times, twice by name and once through the shared list, so
    // a job line of 5 gives 5 in all three quantity columns. RUN is 0, as nothing has been
    // delivered.
    commesse->execute(QStringLiteral("INSERT INTO ") + lines +
                          QStringLiteral(" (NUMERO_DOC, QUANTITA2, QUANTITA1, RUN, ") + columns +
                          QStringLiteral(") SELECT ?, QUANTITA, QUANTITA, 0, ") + columns +
                          QStringLiteral(" FROM tbComm") + yy + QStringLiteral(" WHERE NUMERO_DOC = ? ORDER BY SQZ"),
                      {quote, job});
    // the quote's production line and its drawing
    commesse->execute(QStringLiteral("INSERT INTO tbListaNote") + yy +
                          QStringLiteral(" (NUMERO_DOC, TIPO, TOTXXX, TOTLXXX, TOTSXXX, PEZZI, PREZZ_PROD) SELECT "
                                         "NUMERO_DOC, 'P', TOTXXX, TOTLXXX, 0, 2, TOTXXX + TOTLXXX FROM ") +
                          heads + QStringLiteral(" WHERE NUMERO_DOC = ?"),
                      {quote});
    // tbDocc has no year in its name, so TIPOSQL carries it, for example "P25", next to the
    // quote's key. The path is stored as text only; the file is not opened here.
    commesse->execute(QStringLiteral("INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, TIPODOC, PATHH, NOTE) VALUES (?, ?, "
                                     "'DISEGNO', 'D:\\CONDIVISA\\Documenti\\DISEGNO-12A.PDF', 'DISEGNO 12/A')"),
                      {QStringLiteral("P") + yy, quote});
}
