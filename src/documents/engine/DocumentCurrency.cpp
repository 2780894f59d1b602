/*
 * Copies the exchange rate and decimals of a currency from tbValute into the document's current
 * record, without an Update, so that saving stays with the caller.
 */
#include "documents/engine/DocumentCurrency.h"

#include "core/RoutineBoundary.h"

int GestValuteDoc(const QVariant &currency, const db::RecordsetPtr &document, const QString &connectionString)
{
    return atRoutineBoundary(QStringLiteral("Sect. GestValuteDoc()"), -1, [&] {
        if (currency.isNull() || currency.toString().trimmed().isEmpty())
            return 0;
        auto rates = std::make_shared<db::Recordset>();
        rates->Open(QStringLiteral("SELECT EXTRAEURO, DECIMALI FROM tbValute WHERE XXX = ?"), connectionString,
                    db::adOpenForwardOnly, db::adLockReadOnly, {currency.toString().trimmed()});
        if (!rates->Eof()) {
            const QVariant rate = rates->value(QStringLiteral("EXTRAEURO"));
            // A Null or zero rate keeps the CAMBIO already in the record, but NUMDEC is
            // overwritten whenever the currency is found.
            if (!rate.isNull() && rate.toDouble() > 0)
                (*document)[QStringLiteral("CAMBIO")].setValue(rate);
            (*document)[QStringLiteral("NUMDEC")].setValue(rates->value(QStringLiteral("DECIMALI")));
        }
        rates->Close();
        return 0;
    });
}
