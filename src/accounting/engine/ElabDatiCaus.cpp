/*
 * Fills an entry head field by field from the session, the currency, the causal row and the
 * caller's arguments. Both recordsets must exist and stand on a row, since they are dereferenced
 * without a test. Values go directly into the current record, so an error midway returns -1 with
 * the earlier fields already changed.
 */
#include "accounting/engine/ElabDatiCaus.h"

#include "core/GlobalCurrency.h"
#include "core/GlobalSession.h"
#include "core/RoutineBoundary.h"

namespace
{

// A Null counts as 0, so the tests below treat it as "not set".
double numberOf(const QVariant &value)
{
    return value.isNull() ? 0.0 : value.toDouble();
}

} // namespace

int ElabDatiCaus(short mode, const db::RecordsetPtr &head, const db::RecordsetPtr &causal, short number,
                 const QString &description, QString &note, short openItems, short withholding)
{
    return atRoutineBoundary(QStringLiteral("Sect. ElabDatiCaus()"), -1, [&] {
        db::Recordset &h = *head;
        db::Recordset &c = *causal;
        auto set = [&h](const char *field, const QVariant &value) {
            h.fields().Item(QLatin1String(field)).setValue(value);
        };
        auto copy = [&](const char *to, const char *from) { set(to, c.value(QLatin1String(from))); };

        set("OPERATORE", GSession().Utente.trimmed());
        set("VALUTA", GCurrency().ValutaDes);
        set("CAMBIO", 1);
        set("NUMDEC", GCurrency().NumDec);
        set("NUMCAUS", number);

        const QString text = description.isEmpty() ? c.value(QStringLiteral("CAUSALE")).toString() : description;
        set("CAUSALE", text.left(30));
        // Causal 10 lends its note to an empty one, causals 9 and 33 do not. `note` is the
        // caller's variable and receives the full text, while the head gets the first 30
        // characters.
        if (number > 9 && number != 32 && number != 33 && number != 34) {
            const QVariant own = c.value(QStringLiteral("NOTE"));
            if (note.isEmpty() && !own.isNull())
                note = own.toString();
        }
        set("NOTE", note.left(30));

        for (const char *field : {"REGIVA", "REGIVACEE", "IVASOSP", "IVA74TER", "CONTSEMPL", "SOGGETTO"})
            copy(field, field);
        set("NUMDOC", 0);
        set("FATTFORN", QString());

        // Zero or Null clears DATAREGCMP, a positive register copies DATAREG, which must already
        // be in the head, and a negative one leaves the field as it was.
        const double register_ = numberOf(c.value(QStringLiteral("REGIVA")));
        if (register_ == 0)
            set("DATAREGCMP", QVariant());
        else if (register_ > 0)
            set("DATAREGCMP", h.value(QStringLiteral("DATAREG")));

        // In mode 0 the value shrinks to a flag: 2 gives 1, -1 gives 0. NOAPRCHIUD keeps the
        // causal's raw value, Null included.
        const QVariant openItemsOfCausal = c.value(QStringLiteral("GESTPART"));
        set("GESTPART", mode == 0 ? (numberOf(openItemsOfCausal) > 0 ? 1 : 0) : openItems);
        set("NOAPRCHIUD", openItemsOfCausal);
        // Handled like the open items, except that NOPAGFATT receives 0 in place of a Null.
        const QVariant withholdingOfCausal = c.value(QStringLiteral("GESTRIT"));
        set("GESTRIT", mode == 0 ? (numberOf(withholdingOfCausal) > 0 ? 1 : 0) : withholding);
        set("NOPAGFATT", withholdingOfCausal.isNull() ? QVariant(0) : withholdingOfCausal);

        // These three go to fields ending in 0; the head's own NUMDOC was set to 0 above.
        copy("TIPOPAG0", "TIPOPAG");
        copy("NUMDOC0", "NUMDOC");
        copy("NUMPROT0", "NUMPROT");
        for (const char *field : {"AUTONUM", "NOTACRED", "RETTIFICA", "INSOLUTO", "CAUSANA", "CAUSTES"})
            copy(field, field);
        return 0;
    });
}
