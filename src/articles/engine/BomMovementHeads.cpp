/*
 * Appends one movement head to the recordset passed in and leaves it on the last row. The number
 * comes from the row the set stands on at entry, the append goes through BlockDBAdo, and the
 * fields are then filled from the causal, the fiscal option and the company defaults before one
 * Update. Failures are reported by the return value, since standard exceptions are caught and
 * shown here.
 */
#include "articles/engine/BomMovementHeads.h"

#include "core/ErrorBox.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/RecordLocks.h"

bool EsegueDistMv(long codcaus, const QString &descaus, const QString &DataMv, const db::RecordsetPtr &MyrdM1,
                  const QVariant &Deposito, const QString &rifLotto, const QString &RifMv, const QString &RifCL,
                  QString *progress)
{
    const QString missing = DizionMsg(1090);
    try {
        if (progress)
            *progress += QStringLiteral("\r\n  Warehouse Mov.: ") + descaus;
        // The number follows the current row, not a computed maximum, so the caller must place the
        // set on the latest head: standing on 41 gives 42. An empty set, or one before its first
        // or past its last row, gives 1.
        long number = 1;
        if (MyrdM1->RecordCount() > 0 && !MyrdM1->Eof() && !MyrdM1->Bof())
            number = MyrdM1->value(QStringLiteral("NUMERO")).toInt() + 1;
        short lockFlag = 0;
        if (BlockDBAdo(BlockAppend, MyrdM1, QString(), lockFlag) != 0)
            return true;
        const auto set = [&](const char *field, const QVariant &value) {
            (*MyrdM1)[QString::fromLatin1(field)].setValue(value);
        };
        set("NUMERO", qlonglong(number));
        set("DATA", DataMv);
        // Causal 100 keeps the ordinary references even with the fiscal option on.
        const bool fiscal = (codcaus == 12 || codcaus == 11) && GOptions().FiscMg;
        if (!fiscal) {
            // Without a lot reference both FATTFORN and RIFERIM stay unset, so RifMv is not stored
            // either.
            if (!rifLotto.isEmpty()) {
                set("FATTFORN", RifMv);
                set("RIFERIM", DizionMsg(1130) + rifLotto);
            }
            set("NOTE", DizionMsg(1081));
        } else {
            set("FATTFORN", QStringLiteral("80-") + RifMv);
            set("FISCMG", 1);
            set("NOTE", QStringLiteral("FW-DOC. ") + RifCL);
        }
        set("CODICE_CF", 0);
        set("NOMIN_CF", QString());
        set("PREZZ_LIST", QStringLiteral("1"));
        set("CODICE_CAUS", qlonglong(codcaus));
        set("CLFR_CAUS", QString());
        if (codcaus == 12 || codcaus == 11 || codcaus == 100) {
            set("DESC_CAUS", descaus);
            set("TIPO_CAUS", codcaus == 12 ? QStringLiteral("C") : QStringLiteral("S"));
            // Replaces the empty CLFR_CAUS written above, so this must come after it.
            if (codcaus == 100)
                set("CLFR_CAUS", QStringLiteral("X"));
        }
        // A Null or zero warehouse leaves DEPOSITO unset.
        if (!Deposito.isNull() && Deposito.toInt() > 0)
            set("DEPOSITO", Deposito.toInt());
        set("RICARSCON", 1);
        set("CNT", 0);
        set("CODICE_MRC", 0);
        set("ALIQCOD", GCurrency().CodIvaDef);
        set("PERC_IVA", GCurrency().PercIvaDef);
        set("PERC_IND", GCurrency().PercIndDef);
        set("ALIQIVA", GCurrency().TipoIvaDef.left(30));
        set("VALUTA", GCurrency().ValutaDes);
        set("CAMBIO", 1);
        set("NUMDEC", GCurrency().NumDec);
        MyrdM1->Update();
        // A following call reads its number from this row, so heads written one after another
        // count on: 42, then 43.
        MyrdM1->MoveLast();
        return false;
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), QStringLiteral("Sect. EsegueDistMv() - (") + missing + QStringLiteral(": ") +
                                             QString::number(codcaus) + u'/' + RifMv + u')');
        return true;
    }
}
