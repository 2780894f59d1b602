/*
 * Copies the row chosen in a lookup list into the window that asked for it. writeChosenRow
 * searches a static table for the first line whose rules match the list kind, wraps the list's
 * current record in a WriteBackRow and runs that line's writer. The writers reach the caller's
 * controls and data controls through LookupCaller, and many of them branch on the caller code or
 * on options set in that window. What a writer returns tells the lookup how to end: unload, hide
 * or stay open. hasWriteBackLine runs the same search without writing, so the two agree on which
 * kinds are known.
 */
#include "lookup/LookupWriteBack.h"

#include "accounting/engine/ElabDatiCaus.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "lookup/LookupCaller.h"
#include "lookup/WorkCentreWriteBack.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Numbers.h"

#include <QList>
#include <functional>

namespace
{

// The reply of the box is dropped, so each writer that calls this chooses the window's end itself:
// agentCategory unloads after the message, accountingCausal stays open.
void writeBackInformation(int message)
{
    ui::MsgBox(DizionMsg(message), ui::vbInformation, zavroTitle);
}

// How a line names its kinds: the whole text, or its first or last characters.
struct KindRule {
    enum Mode { Exact, Prefix, Suffix };
    QString text;
    Mode mode = Exact;

    // The comparison is case-sensitive and takes blanks as they are. A kind shorter than the text
    // simply fails to match, because left and right then return the whole kind. For example, the
    // prefix "Agenti Area" takes the first 11 characters of "Agenti Area-1" and matches, while
    // "Agenti" stays 6 characters long and does not.
    bool matches(const QString &kind) const
    {
        switch (mode) {
        case Prefix:
            return kind.left(text.size()) == text;
        case Suffix:
            return kind.right(text.size()) == text;
        default:
            return kind == text;
        }
    }
};

KindRule exact(const char *text)
{
    return {QString::fromUtf8(text), KindRule::Exact};
}
KindRule prefix(const char *text)
{
    return {QString::fromUtf8(text), KindRule::Prefix};
}

// The chosen row: the current record of the lookup's list.
struct WriteBackRow {
    // The same recordset as list, since writeChosenRow fills both from one pointer: the reference
    // serves the field reads below, the pointer is for writers that must hand the list on, as
    // accountingCausal does.
    db::Recordset &rs;
    db::RecordsetPtr list;
    // Read from the list when the row is built; the time-recording work centre is the one writer
    // here that uses it.
    QString connectionString;

    // Nothing is cached: each read goes to the record on which the list stands at that moment, so
    // a writer must not move the list before it has read all it needs.
    QVariant operator[](const char *field) const { return rs.value(QLatin1String(field)); }
    // A Null field comes out as empty text here and in trimmed, so a writer that must tell Null
    // from empty asks isNull first, as goodsGroup does for PCPART.
    QString text(const char *field) const { return rs.value(QLatin1String(field)).toString(); }
    QString trimmed(const char *field) const { return text(field).trimmed(); }
    bool isNull(const char *field) const { return rs.value(QLatin1String(field)).isNull(); }
};

// The truth of a stored flag (-1, 1 or true).
bool writeBackFlag(const QVariant &value)
{
    // A Null flag counts as false, so a party whose ESTERO was not filled in gets the account code
    // of a party that is not foreign.
    if (value.isNull())
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // Any number other than zero is true, which makes -1 and 1 equal; text that is not a number
    // converts to 0 and so reads as false.
    return value.toDouble() != 0;
}

// Compares whole texts, not numbers: "01" is not "1", and an empty caller code matches none of the
// codes listed in this table's writers.
bool codeIn(const QString &code, std::initializer_list<const char *> codes)
{
    for (const char *c : codes)
        if (code == QLatin1String(c))
            return true;
    return false;
}

using Writer = std::function<WriteBackEnd(const WriteBackRow &, const LookupCaller &, const QString &kind)>;

// One table line: alternative rules and the writer they share. The writer is also given the kind,
// so that one writer can serve several kinds and still treat them differently, as areaAgent and
// entryAccount do.
struct Line {
    QList<KindRule> kinds;
    Writer write;

    // One matching rule is enough; a line without rules would match nothing.
    bool matches(const QString &kind) const
    {
        for (const KindRule &rule : kinds)
            if (rule.matches(kind))
                return true;
        return false;
    }
};

// ---- kinds tested before all others

WriteBackEnd zone(const WriteBackRow &row, const LookupCaller &caller, const QString &)
{
    // The caller code picks the target: "0" and "1" write the current record of DatCF, "2" fills
    // MaskEdBox23, and any other code, an empty one included, falls through to MaskEdBox3.
    const QString &code = caller.code();
    if (codeIn(code, {"0", "1"}))
        caller.setField(QStringLiteral("DatCF"), QStringLiteral("ZONA"), row["XXX"]);
    else if (code == QLatin1String("2"))
        caller.setText(QStringLiteral("MaskEdBox23"), row["XXX"]);
    else
        caller.setText(QStringLiteral("MaskEdBox3"), row["XXX"]);
    return WriteBackEnd::Unload;
}

WriteBackEnd contractCategory(const WriteBackRow &row, const LookupCaller &caller, const QString &)
{
    caller.setText(QStringLiteral("Text6"), row["TIPO"]);
    return WriteBackEnd::Unload;
}

WriteBackEnd category(const WriteBackRow &row, const LookupCaller &caller, const QString &)
{
    // These two callers take the code and the text together, so CODICE_CAT and SETTORE come from
    // the same row; the other callers get the text alone.
    if (codeIn(caller.code(), {"0", "1"})) {
        caller.setField(QStringLiteral("DatCF"), QStringLiteral("CODICE_CAT"), row["CODICE"]);
        caller.setField(QStringLiteral("DatCF"), QStringLiteral("SETTORE"), row["XXX"]);
    } else {
        caller.setText(QStringLiteral("MaskEdBox4"), row["XXX"]);
    }
    return WriteBackEnd::Unload;
}

// Adds the chosen category to the agent's list unless it is there already. The duplicate check has
// to come before addRecord, so that a category already present leaves no half-filled new record
// behind.
WriteBackEnd agentCategory(const WriteBackRow &row, const LookupCaller &caller, const QString &)
{
    const QString categories = QStringLiteral("DatCat");
    const db::RecordsetPtr rs = caller.recordset(categories);
    const QVariant chosen = row["CODICE"];
    // the agent has the category already: the list goes to it and nothing is added
    if (rs->RecordCount() > 0) {
        // The scan runs on a clone so that the caller's own list keeps its position when no
        // duplicate turns up. A clone shares bookmarks with its source, which lets the match found
        // here be used to position rs.
        const db::RecordsetPtr scan = rs->Clone();
        for (scan->MoveFirst(); !scan->Eof(); scan->MoveNext()) {
            const QVariant present = scan->value(QStringLiteral("CODICE_CAT"));
            // Both codes are trimmed, so a padded "A1 " counts as the same category as "A1".
            // Records with a Null code are passed over.
            if (!present.isNull() && present.toString().trimmed() == chosen.toString().trimmed()) {
                rs->setBookmark(scan->Bookmark());
                writeBackInformation(159);
                return WriteBackEnd::Unload;
            }
        }
    }
    // The agent comes from the current record of DatAgenti, not from the category list, which may
    // be empty and then has no record to read it from.
    const QVariant agent = caller.field(QStringLiteral("DatAgenti"), QStringLiteral("CODICE_AG"));
    // When no new record can be had, the lookup still closes and nothing is written.
    if (!caller.addRecord(categories))
        return WriteBackEnd::Unload;
    rs->fields().Item(QStringLiteral("CODICE_AG")).setValue(agent);
    rs->fields().Item(QStringLiteral("CODICE_CAT")).setValue(chosen);
    rs->fields().Item(QStringLiteral("XXX")).setValue(row["XXX"]);
    rs->Update();
    // Runs the list's query again after the save, so the list shows the added row as the query
    // returns it.
    rs->Requery();
    return WriteBackEnd::Unload;
}

WriteBackEnd goodsGroup(const WriteBackRow &row, const LookupCaller &caller, const QString &)
{
    const QString &code = caller.code();
    // Stays empty for caller codes that have no record to fill; the test below then sends TIPO to
    // MaskEdBox6 and stops. A code that starts with an asterisk selects DatMov whatever follows
    // it.
    QString target;
    if (codeIn(code, {"0", "1"}))
        target = QStringLiteral("DatCF");
    else if (code == QLatin1String("609"))
        target = QStringLiteral("DatF");
    else if (code.startsWith(u'*'))
        target = QStringLiteral("DatMov");
    if (target.isEmpty()) {
        caller.setText(QStringLiteral("MaskEdBox6"), row["TIPO"]);
        return WriteBackEnd::Unload;
    }
    caller.setField(target, QStringLiteral("CODICE_MRC"), row["CODICE_MRC"]);
    caller.setField(target, QStringLiteral("GRUPPO_MRC"), row["TIPO"]);
    // A Null PCPART leaves the record's earlier value in place, and caller "609" keeps its own
    // value in any case.
    if (!codeIn(code, {"10", "609"}) && !row.isNull("PCPART"))
        caller.setField(target, QStringLiteral("PCPART"), row.trimmed("PCPART"));
    return WriteBackEnd::Unload;
}

WriteBackEnd articleGoodsGroup(const WriteBackRow &row, const LookupCaller &caller, const QString &)
{
    const QString articles = QStringLiteral("DatArticol");
    for (const char *field : {"PCPARTA", "PCPARTV"}) {
        // Emptied first, so that a Null in the chosen group does not leave the value of the group
        // chosen before. goodsGroup differs here: it keeps the old PCPART.
        caller.setField(articles, QLatin1String(field), QString());
        if (!row.isNull(field))
            caller.setField(articles, QLatin1String(field), row[field]);
    }
    caller.setField(articles, QStringLiteral("CODICE_MRC"), row["CODICE_MRC"]);
    caller.setField(articles, QStringLiteral("CODICE_MRC1"), row["TIPO"]);
    caller.setField(articles, QStringLiteral("NOFATMLT"), row["NOFATMLT"]);
    return WriteBackEnd::Unload;
}

WriteBackEnd vehicle(const WriteBackRow &row, const LookupCaller &caller, const QString &)
{
    caller.setField(QStringLiteral("DatMov"), QStringLiteral("MEZZOTRASP"), row["MEZZOTRASP"]);
    return WriteBackEnd::Unload;
}

// The caller code decides both the target and how much is copied: a code and its text, the code
// alone, or a single box. The last branch serves every code not named before it and adds further
// targets step by step.
WriteBackEnd typology(const WriteBackRow &row, const LookupCaller &caller, const QString &)
{
    const QString &code = caller.code();
    const QString movement = QStringLiteral("DatMov");
    if (codeIn(code, {"600", "603"})) {
        caller.setField(movement, QStringLiteral("TIPANA"), row["TIPANA"]);
        caller.setField(movement, QStringLiteral("TIPANANOTE"), row["XXX"]);
    } else if (codeIn(code, {"801", "601"})) {
        caller.setField(movement, QStringLiteral("TIPOLOG"), row["TIPANA"]);
    } else if (code == QLatin1String("604")) {
        caller.setField(QStringLiteral("DatCh"), QStringLiteral("TIPOLOG"), row["TIPANA"]);
    } else if (code == QLatin1String("10")) {
        caller.setText(QStringLiteral("MaskEdBox9"), row["TIPANA"]);
    } else {
        caller.setText(QStringLiteral("Text27"), row["TIPANA"]);
        if (codeIn(code, {"0", "1", "3"}))
            caller.setField(QStringLiteral("DatCF"), QStringLiteral("TIPANACOD"), row["CODICE"]);
        // Val reads the leading number of the code and gives 0 for text without one. So "3" fills
        // Text27, TIPANACOD and MaskEdBox11, "5" fills Text27 and MaskEdBox11, and "1" fills
        // Text27 and TIPANACOD. Codes "2" and "610" fill Text27 alone.
        if (vb::Val(code) > 2 && code != QLatin1String("610"))
            caller.setText(QStringLiteral("MaskEdBox11"), row["XXX"]);
    }
    return WriteBackEnd::Unload;
}

// ---- the remaining kinds

// A line that only copies row fields into caller controls: pairs of control and field.
Writer intoControls(std::initializer_list<std::pair<const char *, const char *>> pairs, int maxLength = -1)
{
    // Copied because the writer lives on in the static table, while the array behind an
    // initializer list ends with the call that builds the line. The names themselves are string
    // literals and stay valid.
    const QList<std::pair<const char *, const char *>> list(pairs);
    return [list, maxLength](const WriteBackRow &row, const LookupCaller &caller, const QString &) {
        for (const auto &[control, field] : list) {
            QVariant value = row[field];
            // The default of -1 means no limit. A Null value skips the cut and reaches setText
            // still Null instead of becoming empty text.
            if (maxLength > 0 && !value.isNull())
                value = value.toString().left(maxLength);
            caller.setText(QLatin1String(control), value);
        }
        return WriteBackEnd::Unload;
    };
}

// A line that copies row fields into the current record of a caller's data control.
Writer intoRecord(const char *dataControl, std::initializer_list<std::pair<const char *, QVariant>> pairs)
{
    const QString data = QLatin1String(dataControl);
    // Copied for the same reason as in intoControls: the writer outlives the initializer list.
    const QList<std::pair<const char *, QVariant>> list(pairs);
    return [data, list](const WriteBackRow &row, const LookupCaller &caller, const QString &) {
        // In "Centri di Lavoro (Contratti)" the source "UNITA_MIS1" is text and is read from the
        // row, while LAVORAZ receives the number 1 itself. A fixed text cannot be written this
        // way, since it would be taken for a field name.
        for (const auto &[field, source] : list) {
            // a text names the row's field; any other value is written as it stands
            const QVariant value =
                source.typeId() == QMetaType::QString ? row[source.toString().toLatin1().constData()] : source;
            caller.setField(data, QLatin1String(field), value);
        }
        return WriteBackEnd::Unload;
    };
}

WriteBackEnd areaAgent(const WriteBackRow &row, const LookupCaller &caller, const QString &kind)
{
    // Kind "Agenti Area-1" fills CODICE_AG1 and REFERENTE1; every other kind that starts with
    // "Agenti Area" fills CODICE_AG and REFERENTE.
    const QString suffix = kind == QLatin1String("Agenti Area-1") ? QStringLiteral("1") : QString();
    caller.setField(QStringLiteral("DatF"), QStringLiteral("CODICE_AG") + suffix, row["CODICE_AG"]);
    caller.setField(QStringLiteral("DatF"), QStringLiteral("REFERENTE") + suffix, row.text("NOMINATIVO").left(20));
    return WriteBackEnd::Unload;
}

// The classification fields of the chart of accounts: which one the caller's Text2 names,
// the field of DatPC and the box that shows its description.
struct Classification {
    const char *which;
    const char *field;
    const char *box;
};
const Classification classifications[] = {{"10", "CLASS", "MaskEdBox10"},
                                          {"7", "RICLASS1", "MaskEdBox7"},
                                          {"8", "RICLASS2", "MaskEdBox8"},
                                          {"9", "RICLASS3", "MaskEdBox9"}};

// The classification that the caller's Text2 names; nullptr for any other text.
const Classification *classificationOf(const LookupCaller &caller)
{
    // Compared whole and untrimmed, so " 7" names no classification; balanceSheetItem and
    // emptyClassificationField then write nothing.
    const QString which = caller.text(QStringLiteral("Text2"));
    // Bound by reference, because the address returned must be that of the table's element and not
    // of a loop copy.
    for (const Classification &c : classifications)
        if (which == QLatin1String(c.which))
            return &c;
    return nullptr;
}

WriteBackEnd balanceSheetItem(const WriteBackRow &row, const LookupCaller &caller, const QString &)
{
    // The field and its box are set as a pair, so the description shown belongs to the account
    // stored. The lookup unloads whether or not a classification was named.
    if (const Classification *c = classificationOf(caller)) {
        caller.setField(QStringLiteral("DatPC"), QLatin1String(c->field), row.trimmed("CONTO"));
        caller.setText(QLatin1String(c->box), row["DESCR"]);
    }
    return WriteBackEnd::Unload;
}

WriteBackEnd causalAccount(const WriteBackRow &row, const LookupCaller &caller, const QString &)
{
    const QString lines = QStringLiteral("DatCauss");
    // The lock comes before the first assignment; if it cannot be had, the record stays as it was
    // and the lookup closes.
    if (!caller.lockCurrent(lines, QStringLiteral("CODCONTO")))
        return WriteBackEnd::Unload;
    // Only switches PROFESS on: with Check6 clear, the value the record already has is kept.
    if (caller.isSelected(QStringLiteral("Check6")))
        caller.setField(lines, QStringLiteral("PROFESS"), 1);
    caller.setField(lines, QStringLiteral("CODCONTO"), row["CODCONTO"]);
    caller.save(lines);
    return WriteBackEnd::Unload;
}

// Which columns are read depends on Option3 in the caller, not on the kind. With Option3 selected
// the row must have CODCONTO; otherwise it must be a party row with ESTERO, CODICE and NOMINATIVO.
// The list opened and the option selected therefore have to agree.
WriteBackEnd entryAccount(const WriteBackRow &row, const LookupCaller &caller, const QString &kind)
{
    if (caller.isSelected(QStringLiteral("Option3"))) {
        // MaskEdBox6 is replaced only when Option8 is selected and the box already holds
        // something; while it is blank, the account goes to MaskEdBox3.
        if (caller.isSelected(QStringLiteral("Option8")) &&
            !caller.text(QStringLiteral("MaskEdBox6")).trimmed().isEmpty()) {
            caller.setText(QStringLiteral("MaskEdBox6"), row["CODCONTO"]);
        } else {
            caller.setText(QStringLiteral("MaskEdBox3"), row["CODCONTO"]);
            if (kind == QLatin1String("Piano dei Conti (PNota)"))
                caller.setTag(QStringLiteral("MaskEdBox3"), row["DESCR1"]);
        }
        return WriteBackEnd::Unload;
    }
    // Option1 selected means a customer; anything else is coded as a "70" party. The built code
    // goes to Text1, while the visible name goes to the box that takes the account in the other
    // branch.
    caller.setText(QStringLiteral("Text1"), partyAccountCode(caller.isSelected(QStringLiteral("Option1")),
                                                             writeBackFlag(row["ESTERO"]), row.trimmed("CODICE")));
    caller.setText(QStringLiteral("MaskEdBox3"), row["NOMINATIVO"]);
    return WriteBackEnd::Unload;
}

WriteBackEnd accrualAccount(const WriteBackRow &row, const LookupCaller &caller, const QString &kind)
{
    // The table has already checked the start of the kind, so its last two characters decide.
    // "Piano dei Conti (Ratei/Risc.)" would fill MaskEdBox5 and one ending in "i)" MaskEdBox10;
    // any other ending writes nothing.
    if (kind.endsWith(QLatin1String(".)")))
        caller.setText(QStringLiteral("MaskEdBox5"), row["CODCONTO"]);
    else if (kind.endsWith(QLatin1String("i)")))
        caller.setText(QStringLiteral("MaskEdBox10"), row["CODCONTO"]);
    return WriteBackEnd::Unload;
}

// The account into the locked current record of a caller's data control.
WriteBackEnd lockedAccount(const QString &data, const WriteBackRow &row, const LookupCaller &caller)
{
    // Hide is returned only after the save, so a caller that passes the result on can tell a
    // written row from a lock that was refused, which gives Unload.
    if (!caller.lockCurrent(data, QStringLiteral("NUMCONTO")))
        return WriteBackEnd::Unload;
    caller.setField(data, QStringLiteral("NUMCONTO"), row["CODCONTO"]);
    caller.setField(data, QStringLiteral("DESCR1"), row["DESCR1"]);
    caller.setField(data, QStringLiteral("DESCR2"), row["DESCR2"]);
    caller.save(data);
    return WriteBackEnd::Hide;
}

WriteBackEnd accountingCausal(const WriteBackRow &row, const LookupCaller &caller, const QString &)
{
    const db::RecordsetPtr head = caller.recordset(QStringLiteral("DatPN"));
    const QVariant present = head->value(QStringLiteral("NUMCAUS"));
    const QVariant chosen = row["NUMERO"];
    // Compared as numbers, so the stored type of the two fields does not matter. A Null NUMCAUS
    // means that the entry has no causal yet, and any choice is accepted.
    if (!present.isNull() && present.toDouble() == chosen.toDouble()) {
        writeBackInformation(356);
        return WriteBackEnd::StayOpen;
    }
    QString note;
    // The entry's head and the list itself are handed over, and this writer assigns no field of
    // its own. The number is narrowed to a short, so causal numbers must not exceed 32767.
    ElabDatiCaus(0, head, row.list, short(chosen.toInt()), QString(), note, 0, 0);
    return WriteBackEnd::Unload;
}

WriteBackEnd workCentre(const WriteBackRow &row, const LookupCaller &caller, const QString &)
{
    const QString lines = QStringLiteral("DatFass");
    // The new line's CODICE is that of the current phase in DatFas; the chosen row's own CODICE
    // goes into CODICE_CC. Mixing the two up would attach the line to the wrong phase.
    const QVariant phase = caller.field(QStringLiteral("DatFas"), QStringLiteral("CODICE"));
    if (!caller.addRecord(lines))
        return WriteBackEnd::Unload;
    const db::RecordsetPtr rs = caller.recordset(lines);
    auto set = [&rs](const char *field, const QVariant &value) {
        rs->fields().Item(QLatin1String(field)).setValue(value);
    };
    set("CODICE", phase);
    set("CODICE_CC", row["CODICE"]);
    set("DESCRIZ_CC", row.text("DESCRIZION").left(20));
    set("UNITA_MIS1", row["UNITA_MIS1"]);
    set("NUMLAV_CC", 1);
    set("COSTUNIT_CC", row["COSTOL1"]);
    // Saves the new record at once; the query is then run again so that the list shows it.
    rs->Update();
    rs->Requery();
    return WriteBackEnd::Unload;
}

const QList<Line> &writeBackTable()
{
    // Built once, on the first call, and kept until the program ends, so lineOf may return
    // pointers into it. As the rules stand, no kind fits two lines; a wider prefix placed above an
    // exact rule, such as "Agenti" above "Agenti Area", would take over its kinds.
    static const QList<Line> table{
        // kinds tested before all others
        {{exact("Zone")}, zone},
        {{exact("Categorie Contratti (Ricerche)"), exact("Categorie Contratti (Mandati)")}, contractCategory},
        {{exact("Categoria")}, category},
        {{exact("Categoria (Agente)")}, agentCategory},
        {{exact("Gruppi Merceologici")}, goodsGroup},
        {{exact("Gruppi Merceologici (Articoli)")}, articleGoodsGroup},
        {{exact("Automezzi")}, vehicle},
        {{exact("Tipologie"), prefix("Tipologie Contratti"), prefix("Tipologie Tickets")}, typology},
        // the remaining kinds, in the order in which they are tested
        {{exact("Contratti-Chiamate")}, intoControls({{"Text3", "NUMERO_DOC"}})},
        {{exact("Grafici: Gruppi Merceologici")}, intoControls({{"Text6", "CODICE_MRC"}, {"Text5", "TIPO"}})},
        {{exact("Grafici: Marche")}, intoControls({{"Text4", "CODICE"}})},
        {{prefix("Nazioni")}, intoControls({{"MaskEdBox2", "NAZIONE"}})},
        {{exact("Agenti")}, intoControls({{"MaskEdBox11", "CODICE_AG"}, {"MaskEdBox1", "NOMINATIVO"}})},
        {{prefix("Agenti Area")}, areaAgent},
        {{exact("Valute")}, intoControls({{"MaskEdBox5", "XXX"}})},
        {{exact("Schede di Lavorazione")},
         intoRecord("DatDist", {{"CODSCH", QStringLiteral("CODICE")},
                                {"DESSCH", QStringLiteral("DESCRIZION")},
                                {"COSTFISS", QStringLiteral("COSTFISS")}})},
        {{exact("Voci di Bilancio")}, balanceSheetItem},
        {{exact("Piano dei Conti")}, causalAccount},
        {{exact("Piano dei Conti (PNota)"), exact("Anagraf. Clienti (PNota)"), exact("Anagraf. Fornitori (PNota)")},
         entryAccount},
        {{prefix("Piano dei Conti (Ratei/Risc")}, accrualAccount},
        {{exact("Piano dei Conti (Finance)")},
         [](const WriteBackRow &row, const LookupCaller &caller, const QString &) {
             // The result is dropped on purpose of the end: this kind unloads even after a
             // successful save, while "Elenco SottoConti" below passes Hide on.
             lockedAccount(QStringLiteral("DatSedi"), row, caller);
             return WriteBackEnd::Unload;
         }},
        {{exact("Causali Contabili")}, accountingCausal},
        {{exact("Elenco SottoConti")},
         [](const WriteBackRow &row, const LookupCaller &caller, const QString &) {
             return lockedAccount(QStringLiteral("DatPNN"), row, caller);
         }},
        {{prefix("Ricerca: Causali Contabili")}, intoControls({{"MaskEdBox3", "CAUSALE"}})},
        {{exact("Ricerca: Elenco SottoConti")}, intoControls({{"MaskEdBox5", "CODCONTO"}})},
        {{exact("Centri di Lavoro")}, workCentre},
        {{exact("Centri di Lavoro (Contratti)")},
         intoRecord("DatMov", {{"CODICE", QStringLiteral("CODICE")},
                               {"DESCRIZION", QStringLiteral("DESCRIZION")},
                               {"UNITA_MIS1", QStringLiteral("UNITA_MIS1")},
                               {"LAVORAZ", 1}})},
        {{exact("Centri di Lavoro (Produzione)")},
         [](const WriteBackRow &row, const LookupCaller &caller, const QString &) {
             writeProductionWorkCentre(row.rs, caller);
             return WriteBackEnd::Unload;
         }},
        {{exact("Centri di Lavoro (Rilevamento)")},
         [](const WriteBackRow &row, const LookupCaller &caller, const QString &) {
             writeTimeRecordingWorkCentre(row.rs, row.connectionString, caller);
             return WriteBackEnd::Unload;
         }},
        {{exact("Movimenti di Produzione (Produzione)")},
         intoControls({{"Text10", "CODLANC"}, {"Text9", "DESCRLANC"}})},
        {{exact("Operatori Scontrini")}, intoControls({{"MaskEdBox8", "NOMINATIVO"}}, 20)},
        {{exact("Operatori (Produzione)"), exact("Operatori - Badge, Barcode")},
         intoControls({{"Text6", "CODICE"}, {"Text7", "NOMINATIVO"}})},
        {{exact("Centri Lavoro (Produzione)")}, intoControls({{"Text5", "CODICE"}, {"Text3", "DESCRIZION"}})},
        {{exact("Scheda Lavoro (Produzione)")}, intoControls({{"Text4", "CODICE"}, {"Text2", "DESCRIZION"}})},
    };
    return table;
}

const Line *lineOf(const QString &kind)
{
    // Taken by reference, since the address of the matching line is returned.
    for (const Line &line : writeBackTable())
        if (line.matches(kind))
            return &line;
    return nullptr;
}

} // namespace

WriteBackEnd writeChosenRow(const QString &kind, const db::RecordsetPtr &list, const LookupCaller &caller)
{
    const Line *line = lineOf(kind);
    // An unknown kind ends as a normal close, and the list is not touched on this path.
    if (!line)
        return WriteBackEnd::Unload;
    // The list is dereferenced here, so for a known kind it must not be null, and it must stand on
    // the chosen record, because the writers read its current position.
    const WriteBackRow row{*list, list, list->ActiveConnectionString()};
    return line->write(row, caller, kind);
}

bool hasWriteBackLine(const QString &kind)
{
    return lineOf(kind) != nullptr;
}

void emptyClassificationField(const LookupCaller &caller)
{
    // Uses the same search as balanceSheetItem, so what is emptied is exactly the field and box
    // which that writer would fill. Nothing is saved here; with no classification named, nothing
    // changes.
    if (const Classification *c = classificationOf(caller)) {
        caller.setField(QStringLiteral("DatPC"), QLatin1String(c->field), QString());
        caller.setText(QLatin1String(c->box), QString());
    }
}

QString partyAccountCode(bool customers, bool foreign, const QString &partyCode)
{
    // Prefixing seven zeros and keeping the last seven characters pads the code: "123" becomes
    // "0000000123" and then "0000123", so a foreign customer gets "3010000123". An empty code
    // gives seven zeros, and of a code longer than seven characters only the last seven remain.
    return (customers ? QStringLiteral("30") : QStringLiteral("70")) +
           (foreign ? QStringLiteral("1") : QStringLiteral("0")) +
           (QStringLiteral("0000000") + partyCode.trimmed()).right(7);
}
