/*
 * Copies five withholding defaults into a record, from the caller's configuration or from one
 * opened here. Only a recordset opened here is closed again; the caller's stays open on its row.
 */
#include "accounting/engine/ElabRitenuta.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/RoutineBoundary.h"

void ElabRitenuta(const db::RecordsetPtr &record, const db::RecordsetPtr &configuration)
{
    db::RecordsetPtr conf = configuration;
    // Noted before the opening, because afterwards `conf` is set in both cases and no longer tells
    // whose it is.
    const bool ownRecordset = !conf;
    ConnectionPtr connection;
    const auto closeOwn = [&] {
        if (ownRecordset && conf)
            conf->Close();
        closeIfOpen(connection);
    };
    // a configuration that cannot be opened (ApriDBAdo has said why) ends the routine at once
    atRoutineExitOrEarlyReturn(QStringLiteral("Sect. ElabRitenuta()"), closeOwn, [&] {
        if (ownRecordset) {
            QString file = GCompanyFolder().PathDitta + QStringLiteral("ANNI.mdf");
            if (ApriDBAdo(nullptr, nullptr, file,
                          QStringLiteral("SELECT INTEGRAT, RITACC, RITIMP, ENASARCO, TIPOCAUSRIT FROM tbConf"),
                          connection, conf) != 0)
                return false;
        }
        // With no current row the record stays untouched.
        if (conf && !conf->Eof() && !conf->Bof())
            for (const char *name : {"INTEGRAT", "RITACC", "RITIMP", "ENASARCO", "TIPOCAUSRIT"}) {
                const QString field = QString::fromLatin1(name);
                const QVariant value = conf->value(field);
                // A Null default leaves the value the record already holds.
                if (!value.isNull())
                    (*record)[field].setValue(value);
            }
        return true;
    });
}
