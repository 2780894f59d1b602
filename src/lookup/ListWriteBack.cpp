/*
 * Copies a chosen list row into the window that asked for it, with the kind deciding which row
 * column lands in which field. writeListChoice wraps caller, target recordset and row in a Writer,
 * then runs the first branch that fits; the larger families go to helpers of their own. Values are
 * assigned one by one and nothing here saves the record, so an error halfway leaves the earlier
 * fields changed. The kind strings must stay the same as those listSetupOf tests, and the columns
 * read here must be among those its statement selects.
 */
#include "lookup/ListWriteBack.h"

#include "lookup/LookupCaller.h"

#include "core/Globals.h"
#include "core/Messages.h"
#include "core/WindowFrame.h"
#include "platform/ui/ControlError.h"
#include "platform/vb/Numbers.h"

#include <QWidget>

namespace
{

// The writer of one choice: the caller's recordset, the caller's controls and data controls
// (through LookupCaller) and the chosen row.
class Writer
{
public:
    // Keeps chosen as a plain pointer without owning it, so the row must outlive the Writer. It
    // may be null, as may target: row() then must not be called, and set() throws.
    Writer(QWidget *caller, const db::RecordsetPtr &target, db::Recordset *chosen)
        : caller_(caller, QStringLiteral("00")), target_(target), chosen_(chosen)
    {
    }

    QVariant row(const char *field) const { return chosen_->value(QString::fromUtf8(field)); }
    // The first n characters of the row's field, trimmed when asked; Null stays Null.
    QVariant rowLeft(const char *field, int n, bool trimmed = false) const
    {
        const QVariant v = row(field);
        if (v.isNull())
            return v;
        // The cut comes before the trim, so leading blanks use up part of n: two blanks and 16
        // letters with n = 15 leave 13 letters.
        const QString text = v.toString().left(n);
        return trimmed ? text.trimmed() : text;
    }

    // A field of the current record of the caller's recordset.
    void set(const QString &field, const QVariant &value) const
    {
        // A missing or closed recordset is reported as an error naming the field, before the
        // pointer is used.
        if (!target_ || target_->State() != db::adStateOpen)
            throw ui::ControlError(errObjectNotSet,
                                   QStringLiteral("Object variable or With block variable not set: ") + field);
        (*target_)[field].setValue(value);
    }
    void set(const char *field, const QVariant &value) const { set(QString::fromUtf8(field), value); }

    // A text box of the caller.
    void text(const char *name, const QVariant &value) const { caller_.setText(QString::fromUtf8(name), value); }

    // A field of the current record of one of the caller's data controls.
    QVariant dataField(const char *dataControl, const char *field) const
    {
        // Reads from the caller's own data control, not from the chosen row; used for keys that
        // tie the written record to what the caller is showing.
        return caller_.field(QString::fromUtf8(dataControl), QString::fromUtf8(field));
    }

private:
    LookupCaller caller_;
    db::RecordsetPtr target_;
    db::Recordset *chosen_;
};

// The bank number of a bank reference: the numeric value of its first two characters.
int bankNumber(const QVariant &reference)
{
    // "07 Rossi" gives "07" and so 7; "3 Rossi" gives "3 " and so 3. Null becomes an empty text,
    // which counts as 0.
    return int(vb::Val(reference.toString().left(2)));
}

// Serves the two country kinds that fill the full address fields; the other "Nazioni" kinds write
// a single field directly in writeListChoice.
void writeCountry(const Writer &w, bool secondName)
{
    w.set("NAZIONE", w.row("NAZIONE"));
    if (secondName)
        w.set("NAZIONE1", w.row("NAZIONE1"));
    w.set("ISO", w.row("ISO"));
    // ESTERO is derived by comparing names, not ISO codes: the row's name is trimmed, then must
    // equal NomePaese exactly, including case, to count as home country.
    const bool abroad = w.row("NAZIONE").toString().trimmed() != G().NomePaese;
    w.set("ESTERO", abroad ? 1 : 0);
    w.set("CEE", w.row("CEE"));
}

// Field names depend on the variant family. "Varianti dei Listini 2" writes CODICE_VAR1 and VAR1,
// "Varianti dei Listini" writes CODICE_VAR and VAR, and "Varianti Distinta 2" writes VAR1 alone.
// The remaining kinds fill the plain CODICE and ORD as well.
void writeVariant(const QString &kind, const Writer &w)
{
    const bool ofCode = kind.startsWith(QLatin1String("Varianti del Codice"));
    const bool ofPriceLists = kind.startsWith(QLatin1String("Varianti dei Listini"));
    const bool ofBill = kind.startsWith(QLatin1String("Varianti Distinta"));
    // The variant belongs to the article shown in the caller, so its number comes from the
    // caller's DatArt.
    if (ofCode)
        w.set("NUMERO", w.dataField("DatArt", "NUMERO"));
    if (!ofBill) {
        const QString suffix = kind == QLatin1String("Varianti dei Listini 2") ? QStringLiteral("_VAR1")
                               : ofPriceLists                                  ? QStringLiteral("_VAR")
                                                                               : QString();
        w.set(QStringLiteral("CODICE") + suffix, w.row("CODICE"));
    }
    // The code variants are excluded because their record has a single VAR field to fill here,
    // whatever the kind ends in.
    const bool second = kind.endsWith(u'2') && !ofCode;
    w.set(second ? QStringLiteral("VAR1") : QStringLiteral("VAR"), w.row("XXX"));
    if (!ofPriceLists && !ofBill)
        w.set("ORD", w.row("ORD"));
}

// The row's TIPO goes into GRUPPO_MRC, or GRUPPO_MRC1 for the first price-list kind; kinds not
// named here fall to the last branch, which keeps the name TIPO and takes the note along.
void writeGroup(const QString &kind, const Writer &w)
{
    if (kind == QLatin1String("Gruppi di Listini 1")) {
        w.set("CODICE_MRC1", w.row("CODICE_MRC"));
        w.set("GRUPPO_MRC1", w.row("TIPO"));
    } else if (kind == QLatin1String("Gruppi") || kind == QLatin1String("Gruppi (Articoli)")) {
        w.set("CODICE_MRC", w.row("CODICE_MRC"));
        w.set("GRUPPO_MRC", w.row("TIPO"));
        w.set("DATA1", G().DataLavoro);
        // Message 806 is also the title of the groups list; were it "Gruppi", the record would be
        // labelled "> Gruppi <".
        w.set("NOMINATIVO", QStringLiteral("> ") + DizionMsg(806).trimmed() + QStringLiteral(" <"));
    } else if (kind == QLatin1String("Gruppi (Area Commerciale)")) {
        w.set("CODICE_MRC", w.row("CODICE_MRC"));
        w.set("GRUPPO_MRC", w.row("TIPO"));
    } else {
        w.set("CODICE_MRC", w.row("CODICE_MRC"));
        w.set("TIPO", w.row("TIPO"));
        w.set("NOTE", w.row("NOTE"));
    }
}

void writeContractCategory(const QString &kind, const Writer &w)
{
    // "Categorie Contratti" has 19 characters, so mid(20) also skips the separator: "Categorie
    // Contratti 2" gives "2" and writes TIPOF2. The bare kind and "(base)" both end at TIPOF0, but
    // the bare kind alone also takes PCPART.
    QString number = kind.mid(20).trimmed();
    if (number.isEmpty() || number == QLatin1String("(base)"))
        number = QStringLiteral("0");
    w.set(QStringLiteral("TIPOF") + number, w.row("TIPO"));
    if (kind == QLatin1String("Categorie Contratti"))
        w.set("PCPART", w.row("PCPART"));
}

} // namespace

// No recordset is handed to the Writer, so just text boxes can be written here; a call to set()
// would throw.
void writeChosenBankIntoSearch(QWidget *caller, db::Recordset &chosen)
{
    const Writer w(caller, nullptr, &chosen);
    w.text("Text5", bankNumber(w.row("RIFBANCA")));
    w.text("Text1", w.row("NOMINATIVO"));
}

bool listKindSavedAtOnce(const QString &kind)
{
    // The answer rests on the kind alone: "Varianti del Codice" gives true although listSetupOf
    // marks it as a new row, so a caller must check the edit mode itself. "Codici Materia Prima"
    // without "-2" gives false.
    return kind.startsWith(QLatin1String("Varianti")) || kind == QString::fromUtf8("N° Descrizione (E-Mail)") ||
           kind == QLatin1String("Codici Materia Prima-2");
}

// Exact kinds and families are tested in turn and one branch runs at most. A kind without a
// branch, such as "Agenti", writes nothing and raises no error.
void writeListChoice(const QString &kind, QWidget *caller, const db::RecordsetPtr &target, db::Recordset *chosen,
                     const QString &extra)
{
    const auto is = [&](const char *text) { return kind == QString::fromUtf8(text); };
    const auto begins = [&](const char *text) { return kind.startsWith(QString::fromUtf8(text)); };

    // the causal lists write also when the user left without choosing
    if (is("Causali Analitiche") || is("Causali Tesoreria")) {
        const char *field = is("Causali Tesoreria") ? "CAUSTES" : "CAUSANA";
        const Writer w(caller, target, chosen);
        // chosen may be null here, so each read of the row is guarded; the explicit 0 and empty
        // text clear an earlier choice.
        w.set(field, chosen ? w.row("NUMERO") : QVariant(0));
        w.text("Text3", chosen ? w.row("CAUSALE") : QVariant(QString()));
        return;
    }
    // Past this point a row exists, so the branches and helpers below call row() without checking.
    if (!chosen)
        return;
    const Writer w(caller, target, chosen);

    if (is("Province")) {
        w.set("PROVINTRA", w.row("SIGLA"));
    } else if (is("Nazioni")) {
        writeCountry(w, true);
    } else if (is("Nazioni - Area Commerciale")) {
        writeCountry(w, false);
    } else if (is("Nazioni - Agenzia")) {
        w.set("NAZIONE", w.row("NAZIONE"));
    } else if (is("Nazioni - Intra")) {
        w.set("ISO1", w.row("ISO"));
    } else if (is("Categorie (Agenzia)")) {
        w.set("SETTORE", w.row("XXX"));
    } else if (is("Categoria Tickets-1")) {
        w.set("CATEG1", w.rowLeft("XXX", 15, true));
    } else if (is("Categoria Tickets-2")) {
        w.set("CATEG2", w.rowLeft("XXX", 15, true));
    } else if (is("Contratti Tickets")) {
        w.set("CODICE_CT", w.row("NUMERO_DOC"));
    } else if (is("Nomenclature")) {
        w.set("NOMENCL", w.row("CODICE"));
    } else if (is("Esenzioni - Co.Na.I.")) {
        // This list adds a new record, which gets its owner's code from the caller's DatCF; the
        // row supplies just the material.
        w.set("CODICE_CF", w.dataField("DatCF", "CODICE"));
        w.set("CODMATCONAI", w.row("CODMAT"));
    } else if (is("Automezzi")) {
        w.set("MEZZOTRASP", w.row("MEZZOTRASP"));
        w.set("AUTISTA", w.row("AUTISTA"));
    } else if (is("Reparti")) {
        w.set("CODICE_REP", w.row("CODICE"));
        // The names look crossed but pair up as in "Aliquote Iva" below: ALIQCOD carries the VAT
        // code and CODICE_IVA the rate.
        w.set("CODICE_IV1", w.row("ALIQCOD"));
        w.set("PERC_IV1", w.row("CODICE_IVA"));
        w.set("PERC_IN1", w.row("PERC_IND"));
    } else if (is("Reparti Scontrino")) {
        w.set("CODICE_REP", w.row("CODICE"));
    } else if (is("Banche")) {
        w.set("BANCAINC", bankNumber(w.row("RIFBANCA")));
    } else if (is("Soggetto di Tesoreria")) {
        w.set("CODICE_CF", w.row("CODICE"));
        w.set("NOMIN_CF", w.rowLeft("NOMINATIVO", 20));
    } else if (begins("Varianti")) {
        writeVariant(kind, w);
    } else if (begins("Gruppi")) {
        writeGroup(kind, w);
    } else if (begins("Categorie Contratti")) {
        writeContractCategory(kind, w);
    } else if (is("Causali Analitiche+")) {
        w.set("NUMCAUS", w.row("NUMERO"));
        w.set("CAUSALE", w.row("CAUSALE"));
        w.set("TIPOCAUS", w.row("TIPOCAUS"));
    } else if (is("Classificazioni")) {
        // Two numbers meet here: NUMERO is that of the causal shown in DatCaus, while the chosen
        // row's own NUMERO goes into NUMCLAS.
        w.set("NUMERO", w.dataField("DatCaus", "NUMERO"));
        w.set("NUMCLAS", w.row("NUMERO"));
        w.set("CLASSIF", w.row("CLASSIF"));
    } else if (is("Aliquote Iva")) {
        // the rate goes into the caller's CODICE_IVA, the VAT code into ALIQCOD
        w.set("ALIQCOD", w.row("CODICE_IVA"));
        w.set("CODICE_IVA", w.row("PERC_IVA"));
        w.set("PERC_IND", w.row("PERC_IND"));
    } else if (is("Centri di Costo")) {
        w.set("CODCENTROC", w.row("NUMERO"));
    } else if (is("Centri Lavoro (Produzione)")) {
        // extra picks the target field: "2" writes CODCENTROC2, an empty text CODCENTROC. A Null
        // code converts to 0 and is stored as 0.
        w.set(QStringLiteral("CODCENTROC") + extra, vb::CLng(w.row("CODICE").toDouble()));
    } else if (is("Centri Lavoro (Produzione) (Rilev. Tempi)")) {
        w.set("CODICE_CC", w.row("CODICE"));
        w.set("DESCRIZ_CC", w.row("DESCRIZION"));
    } else if (is("N° Lotto")) {
        w.set("LOTTO", w.row("FATTFORN"));
    } else if (is("N° Descrizione (E-Mail)")) {
        w.set("RIFDESSTD", w.row("SQZ"));
    } else if (is("Tipo Chiamate")) {
        w.set("CODICE_TC", w.row("CODICE"));
    } else if (is("Tipologie Liste Prelievo")) {
        w.set("CODICE_TLP", w.row("CODICE"));
    } else if (begins("Operatori")) {
        // The time-recording kind stores the code besides the name; the other operator kinds keep
        // just the name, cut to 15 characters.
        if (is("Operatori (Rilev. Tempi)"))
            w.set("CODICE_OPER", w.row("CODICE"));
        w.set("OPERATORE", w.rowLeft("NOMINATIVO", 15));
    } else if (begins("Colori")) {
        // The second material colour has its own pair of fields, COLOR1 and COSTOCOL1; name and
        // cost must take the same suffix.
        const QString suffix = is("Colori Materiale-2") ? QStringLiteral("1") : QString();
        w.set(QStringLiteral("COLOR") + suffix, w.row("XXX"));
        w.set(QStringLiteral("COSTOCOL") + suffix, w.row("COSTO"));
    } else if (is("Piani Produttivi")) {
        w.set("CODICE_OPER_PP", w.row("CODICE"));
    } else if (is("Codici Materia Prima")) {
        w.set("CODMP", w.row("CODMP"));
    } else if (is("Codici Materia Prima-2")) {
        w.set("PARTNO", w.row("CODMP"));
        w.set("MATERIALE", w.row("CODMP1"));
    }
}
