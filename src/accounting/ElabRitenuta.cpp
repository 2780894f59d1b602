/*
 * Copies five withholding settings from the configuration into a record, reading them from
 * ANNI.mdf when the caller passes no configuration. The record is changed but not saved here, and
 * an error is kept until the recordset and connection are closed.
 */
#include "accounting/ElabRitenuta.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"

void ElabRitenuta(const db::RecordsetPtr &record, const db::RecordsetPtr &configuration)
{
    PendingError error;
    db::RecordsetPtr conf = configuration;
    // Noted before ApriDBAdo fills `conf`, so that only a recordset opened here is closed below;
    // the caller's own stays open.
    const bool ownRecordset = !conf;
    ConnectionPtr connection;
    try {
        if (ownRecordset) {
            QString file = GCompanyFolder().PathDitta + QStringLiteral("ANNI.mdf");
            if (ApriDBAdo(nullptr, nullptr, file,
                          QStringLiteral("SELECT INTEGRAT, RITACC, RITIMP, ENASARCO, TIPOCAUSRIT FROM tbConf"),
                          connection, conf) != 0)
                return;
        }
        if (conf && !conf->Eof() && !conf->Bof())
            for (const char *name : {"INTEGRAT", "RITACC", "RITIMP", "ENASARCO", "TIPOCAUSRIT"}) {
                const QString field = QString::fromLatin1(name);
                const QVariant value = conf->value(field);
                // A null setting leaves the record's present value alone.
                if (!value.isNull())
                    (*record)[field].setValue(value);
            }
    } catch (const std::exception &e) {
        error = PendingError::from(e);
    }
    if (ownRecordset && conf)
        conf->Close();
    closeIfOpen(connection);
    MsgErrore(error, QStringLiteral("Sect. ElabRitenuta()"));
}
