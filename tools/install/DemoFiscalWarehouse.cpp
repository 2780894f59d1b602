/*
 * Sets one option and adds a few master rows through four sessions that the caller has already
 * opened. The option is an update to a fixed value, and the depot, the booklets and the carrier
 * are each counted first and inserted only when the count is zero, so repeating those steps
 * doubles no row.
 */
#include "install/DemoFiscalWarehouse.h"

#include "install/Installer.h"
#include "platform/db/Session.h"

void seedDemoFiscalWarehouse(db::Session &anni, db::Session &articoli, db::Session &bolle, db::Session &clienti,
                             const QString &articoliScript, const QList<int> &years)
{
    anni.execute(QStringLiteral("UPDATE tbConf SET FISCMG = 1"));

    if (articoli.execute(QStringLiteral("SELECT COUNT(*) FROM tbDepositi WHERE CODICE = 3")).cells.value(0).toInt() ==
        0)
        articoli.execute(QStringLiteral("INSERT INTO tbDepositi (CODICE, TIPO, INDIRIZZO, LOCALITA, CAP, PROVINCIA) "
                                        "VALUES (3, 'DEPOSITO ESTERNO', 'VIA DELL''INDUSTRIA 40', 'VICENZA', '36100', "
                                        "'VI')"));
    createWarehouseTables(articoli, articoliScript);

    for (int year : years) {
        // The suffix is the year in two digits: 2007 gives tbBol07 and 2010 gives tbBol10. The
        // table must exist already.
        const QString table = QStringLiteral("tbBol") + QString::number(year % 100).rightJustified(2, u'0');
        if (bolle.execute(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE CODICE = 2"))
                .cells.value(0)
                .toInt() == 0)
            bolle.execute(QStringLiteral("INSERT INTO ") + table +
                          QStringLiteral(" (CODICE, TIPO) VALUES (2, 'RESI')"));
    }

    // Any supplier flagged as a carrier is enough to skip the insert, whatever its name.
    if (clienti.execute(QStringLiteral("SELECT COUNT(*) FROM tbFornitori WHERE VETTORE <> 0")).cells.value(0).toInt() ==
        0)
        clienti.execute(QStringLiteral(
            "INSERT INTO tbFornitori (NOMINATIVO, INDIRIZZO, CAP, LOCALITA, PROVINCIA, PROVINTRA, NAZIONE, NAZIONE1, "
            "ISO, "
            "PART_IVA, TELEFONO, VETTORE, ALBO) VALUES ('AUTOTRASPORTI BERICI S.R.L.', 'VIALE DELLA SCIENZA 18', "
            "'36100', 'VICENZA', 'VI', 'VI', 'ITALIA', 'ITALY', 'IT', '03218740243', '0444 960210', 1, "
            "'VI/2470381/X')"));
}
