/*
 * Prepares two small text files on disk and then one customer row in the database, neither step
 * depending on the other. In the files, each line after the heading pairs a label with a job
 * field, split by two hyphens.
 */
#include "install/DemoFulfilment.h"

#include "platform/db/Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace
{

// A file that cannot be opened for writing is passed over without a message, and the seeding goes
// on.
void writeDemoNotesFile(const QString &path, const QByteArray &text)
{
    if (QFileInfo::exists(path))
        return;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(text);
}

} // namespace

// MESERIBA gets the year and the month in two digits each, 0702 for 2007. If no supplier has the
// carrier's name, MIN gives NULL and the customer still meets the condition on a later run.
void seedDemoFulfilment(db::Session &clienti, const QString &companyShare, int lastYear)
{
    // QFile creates a file but not the folders above it.
    QDir().mkpath(companyShare);
    writeDemoNotesFile(companyShare + QStringLiteral("/CommesseConfigEvas.ini"),
                       "# Righe di nota del documento evaso: etichetta--campo della commessa\n"
                       "Rif. Vs. Ordine--RIFORD\n"
                       "Descrizione--DESCRIZIONE\n"
                       "Prodotto--CODPROD\n");
    writeDemoNotesFile(companyShare + QStringLiteral("/CommesseConfigEvas-US.ini"),
                       "# Note lines of the fulfilled document: label--field of the job\n"
                       "Your Order Ref.--RIFORD\n"
                       "Description--DESCRIZIONE\n"
                       "Product--CODPROD\n");
    // A customer whose bank receipts are collected once a month (last charged in February of
    // the working year) and whose goods travel with the demo carrier.
    clienti.execute(QStringLiteral("UPDATE tbClienti SET RBCUMUL = 1, MESERIBA = ?, CODVETT = (SELECT MIN(CODICE) "
                                   "FROM tbFornitori WHERE NOMINATIVO = ?) WHERE NOMINATIVO = ? AND "
                                   "(CODVETT IS NULL OR CODVETT = 0)"),
                    {QString::number(lastYear % 100).rightJustified(2, u'0') + QStringLiteral("02"),
                     QStringLiteral("TRASPORTI ROSSI & FIGLI S.R.L."), QStringLiteral("FERRAMENTA CENTRALE S.N.C.")});
}
