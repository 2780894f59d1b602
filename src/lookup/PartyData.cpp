/*
 * Copies a party's columns into a caller's record, clears them again and composes the SELECT that
 * reads parties. ElabDatiAnagr chooses destination fields by caller code, while ElabDatiPN fills
 * an entry in a fixed order, because its currency and withholding steps receive the partly filled
 * record. Both write to the destination's current row and read the source's, so the two must be
 * positioned beforehand. Saving is left to the caller, except when ElabDatiAnagr runs in mode 2.
 */
#include "lookup/PartyData.h"

#include "accounting/engine/ElabRitenuta.h"
#include "core/ErrorBox.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "documents/engine/DocumentCurrency.h"
#include "lookup/CallerKeys.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Numbers.h"

namespace
{

// A source column copied into the destination field of the same name.
void copy(db::Recordset &destination, db::Recordset &source, const QString &field)
{
    destination[field].setValue(source.value(field));
}

void copyAll(db::Recordset &destination, db::Recordset &source, std::initializer_list<const char *> fields)
{
    for (const char *f : fields)
        copy(destination, source, QString::fromLatin1(f));
}

// A truth value of a field: Null is false, any number other than 0 is true.
bool partyFlagSet(const QVariant &value)
{
    // Null is tested first, although it would convert to 0, so that the rule is explicit. A value
    // of -1, the usual True in Visual Basic data, counts as set.
    return !value.isNull() && value.toDouble() != 0;
}

} // namespace

// Mode 1 fills the current row, as the confirm handlers do after their own append. Mode 2 appends
// a row, fills it and writes it.
void ElabDatiAnagr(const QString &callerCode, const QString &kind, short mode, const db::RecordsetPtr &destination,
                   const db::RecordsetPtr &source, const QString &cardNumber)
{
    atRoutineExitOrEarlyReturn(QStringLiteral("Sect. ElabDatiAnagr()"), [&] {
        const long code = long(vb::Val(callerCode));
        // Taken from the text, so it covers 6031 and 6032 as well as 603. They all stop before the
        // price and discount fields.
        const bool family603 = callerCode.left(3) == QLatin1String("603");
        QString codeField = QStringLiteral("CODICE_CF");
        QString nameField = QStringLiteral("NOMINATIVO");
        if (callerCodeIn(code, {15, 41, 42, 600, 801, 3000, 3001, 6003}))
            nameField = QStringLiteral("NOMIN_CF");
        // These cases replace the default field names. For 603 a supplier goes to CODICE_CFRF2 and
        // any other kind to CODICE_CFRF1; 6031 gives CODICE_CFF1 and 6032 gives CODICE_CFF2.
        if (code == 603) {
            const QString suffix = kind == QLatin1String("F") ? QStringLiteral("RF2") : QStringLiteral("RF1");
            codeField = QStringLiteral("CODICE_CF") + suffix;
            nameField = QStringLiteral("NOMIN_CF") + suffix;
        } else if (code == 6021) {
            codeField = QStringLiteral("CODICE_CFF");
            nameField = QStringLiteral("NOMIN_CFF");
        } else if (code == 6003) {
            codeField = QStringLiteral("IGCODICE_CF");
            nameField = QStringLiteral("IGNOMIN_CF");
        } else if (code == 6031 || code == 6032) {
            codeField = QStringLiteral("CODICE_CFF") + callerCode.right(1);
        }

        short lockFlag = 0;
        // A failed append leaves before any copy, which would otherwise overwrite whatever row is
        // current.
        if (mode == 2 && BlockDBAdo(BlockAppend, destination, QString(), lockFlag) != 0)
            return false;
        db::Recordset &to = *destination;
        db::Recordset &from = *source;

        to[codeField].setValue(from.value(QStringLiteral("CODICE")));
        // 6031 and 6032 change only the code field's name, so writing here would put their party
        // into the plain NOMINATIVO.
        if (code != 6031 && code != 6032)
            to[nameField].setValue(from.value(QStringLiteral("NOMINATIVO")));
        if (callerCodeIn(code, {30, 41, 42, 3000, 3001})) {
            copyAll(to, from, {"ESTERO", "GESTPART", "RITENUTA"});
            if (code != 30)
                copy(to, from, QStringLiteral("BANCAINC"));
            else
                to[QStringLiteral("TIPO_CF")].setValue(kind);
        }
        if (code == 64)
            copy(to, from, QStringLiteral("CODCAUSRIT"));
        if (code == 211) {
            to[QStringLiteral("FATMLT1")].setValue(from.value(QStringLiteral("FATMLT")));
            to[QStringLiteral("DATA1")].setValue(GSession().DataLavoro);
            copy(to, from, QStringLiteral("RICARSCON"));
        }
        if (callerCodeIn(code, {3000, 3001, 6031, 6032}))
            copyAll(to, from, {"CODICE_MRC", "GRUPPO_MRC"});

        // Callers listed here have received all their fields. A new caller code not added to the
        // list also gets PREZZ_LIST and RICARSCON, so its destination needs those fields.
        const bool stopHere = family603 || callerCodeIn(code, {21, 30, 41, 42, 64, 211, 310, 801, 3100, 6003, 6021});
        if (!stopHere) {
            if (code != 24)
                copyAll(to, from, {"PREZZ_LIST", "RICARSCON"});
            // Set only for a supplier; for other kinds CLIFOR keeps its value.
            if (code == 24 && kind == QLatin1String("F"))
                to[QStringLiteral("CLIFOR")].setValue(1);
            if (callerCodeIn(code, {15, 3000, 3001}))
                copyAll(to, from, {"FAX", "PERS_RIF", "LINGUART", "FORZALIQ", "FATMLT"});
            if (code == 600) {
                const QVariant discount = from.value(QStringLiteral("SCONTO1"));
                // A Null discount leaves SCONTOVAL as it was instead of clearing it.
                if (!discount.isNull())
                    to[QStringLiteral("SCONTOVAL")].setValue(discount);
                to[QStringLiteral("NUMTESS")].setValue(cardNumber);
            }
        }
        if (mode == 2)
            BlockDBAdo(BlockWrite, destination, QString(), lockFlag);
        return true;
    });
}

void ElabDatiPN(const QString &kind, const db::RecordsetPtr &destination, const db::RecordsetPtr &source,
                const db::RecordsetPtr &currencies)
{
    atRoutineExitOrEarlyReturn(QStringLiteral("Sect. ElabDatiPN()"), [&] {
        db::Recordset &to = *destination;
        db::Recordset &from = *source;
        to[QStringLiteral("CODICE_CF")].setValue(from.value(QStringLiteral("CODICE")));
        copyAll(to, from, {"NOMINATIVO", "CODICE_PAG", "ALIQCOD", "PERC_IVA", "PERC_IND", "VALUTA"});
        // Decimals and a rate of 1 are starting values. They must precede GestValuteDoc, which
        // receives this record, or they would overwrite what it stores there.
        to[QStringLiteral("NUMDEC")].setValue(GCurrency().NumDec);
        to[QStringLiteral("CAMBIO")].setValue(1);
        const QString currencyDatabase = currencies ? currencies->ActiveConnectionString() : QString();
        // On failure the fields copied so far remain, and those below are not filled.
        if (GestValuteDoc(from.value(QStringLiteral("VALUTA")), destination, currencyDatabase) != 0)
            return false; // already reported
        // For other kinds the agent fields keep their values.
        if (kind == QLatin1String("C"))
            copyAll(to, from, {"CODICE_AG", "CODICE_AG1"});
        copy(to, from, QStringLiteral("ESTERO"));
        copy(to, from, QStringLiteral("GESTPART"));
        to[QStringLiteral("GESTRIT")].setValue(from.value(QStringLiteral("RITENUTA")));
        copyAll(to, from, {"PREFATTURA", "FLAG8", "FLAG9"});

        // Emptied first, so the previous party's account can't remain when the condition below
        // fails: the entry is a credit note or the party has no account.
        to[QStringLiteral("PCPART")].setValue(QString());
        const QVariant account = from.value(QStringLiteral("PCPART"));
        if (to.value(QStringLiteral("NOTACRED")).toDouble() == 0 && !account.isNull())
            to[QStringLiteral("PCPART")].setValue(account.toString().trimmed());

        // Both start at 0 and are raised only by the tests below. With ISO "DE" and a source CEE
        // of 1 both become 1; with a blank ISO both stay 0, whatever the source holds.
        to[QStringLiteral("CEE")].setValue(0);
        copy(to, from, QStringLiteral("PA"));
        to[QStringLiteral("CODCAUSINT")].setValue(0);
        const QVariant iso = from.value(QStringLiteral("ISO"));
        if (!iso.isNull() && !iso.toString().trimmed().isEmpty())
            copy(to, from, QStringLiteral("CEE"));
        // Reads the destination, not the source, because the copy above may have been skipped.
        if (partyFlagSet(to.value(QStringLiteral("CEE"))))
            to[QStringLiteral("CODCAUSINT")].setValue(1);
        if (!from.value(QStringLiteral("CODCAUSRIT")).isNull())
            copy(to, from, QStringLiteral("CODCAUSRIT"));
        // Runs after the withholding fields have been copied, since it works on the same
        // destination record.
        if (partyFlagSet(from.value(QStringLiteral("RITENUTA"))))
            ElabRitenuta(destination, nullptr);
        to[QStringLiteral("FLAG5")].setValue(from.value(QStringLiteral("AUTOFATT")));
        return true;
    });
}

void CancDatiCF(const db::RecordsetPtr &recordset, const QString &suffix, bool clearAddress, bool ask)
{
    atRoutineExitOrEarlyReturn(QString(), [&] {
        // Answering No leaves before the first write, so the record is unchanged.
        if (ask && ui::MsgBox(DizionMsg(230), ui::vbQuestion | ui::vbYesNo, QStringLiteral("Zavro")) == ui::vbNo)
            return false;
        db::Recordset &rs = *recordset;
        rs[QStringLiteral("CODICE_CF") + suffix].setValue(0);
        const QString nameField = QStringLiteral("NOMIN_CF") + suffix;
        // A name equal to message 974 is kept while its code is still reset to 0; any other name
        // is emptied.
        if (rs.value(nameField).toString().trimmed() != DizionMsg(974))
            rs[nameField].setValue(QString());
        if (clearAddress)
            for (const char *field : {"INDIRIZ_CF", "LOCALIT_CF", "PROVINC_CF", "CAP_CF", "PARTIVA_CF"})
                rs[QString::fromLatin1(field) + suffix].setValue(QString());
        return true;
    });
}

// The parameter extraColumns works both ways: it enters as a column list without leading comma and
// leaves holding the whole statement. It must be set again before another call, or the old
// statement would be inserted as columns.
QString CFApreMin(QString &extraColumns, const QString &flags, const QString &table)
{
    QString statement;
    atRoutineBoundary(QStringLiteral("Sect. CFApreMin()"), [&] {
        if (!extraColumns.isEmpty())
            extraColumns = QStringLiteral(", ") + extraColumns;
        const QString upper = table.toUpper();
        QString columns;
        if (upper == QLatin1String("TBAGENTI")) {
            columns = QStringLiteral("CODICE_AG, NOMINATIVO, INDIRIZZO, CAP, LOCALITA, PROVINCIA, CODICEPLUS");
        } else {
            columns = QStringLiteral("CODICE, NOMINATIVO, INDIRIZZO, CAP, LOCALITA, PROVINCIA, CODICEPLUS,") +
                      QStringLiteral(" FIDO, PRIVATO, PART_IVA, COD_FISC, ESTERO, SOSP_CF, GESTPART, RITENUTA");
            if (upper == QLatin1String("TBCLIENTI"))
                columns += QStringLiteral(", RICARSCON");
        }
        statement = QStringLiteral("SELECT ");
        // TOP(0) returns the columns without any row; both options must be on.
        if (GOptions().FastExe && GOptions().QrySelCF)
            statement += QStringLiteral("TOP(0)");
        statement += columns + extraColumns;
        // Each position of flags switches a column group: "10" adds payment and VAT, "01" prices
        // and discounts. A missing position counts as off.
        if (flags.mid(0, 1) == QLatin1String("1"))
            statement += QStringLiteral(", CODICE_PAG, ALIQCOD, ALIQIVA, PERC_IVA, PERC_IND, FORZALIQ, VALUTA");
        if (flags.mid(1, 1) == QLatin1String("1")) {
            statement += QStringLiteral(", PREZZ_LIST, SCONTO, SCONTO1, FATTMAGG, FATMLT");
            if (upper != QLatin1String("TBFORNITORI"))
                statement += QStringLiteral(", ULTVEND");
        }
        // Without a table the statement ends after the columns, and the caller has to add FROM.
        if (!table.isEmpty())
            statement += QStringLiteral(" FROM ") + table;
    });
    extraColumns = statement;
    return statement;
}
