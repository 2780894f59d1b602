/*
 * Holds the table that says, for a list kind given as text, which database and statement to open,
 * how to show and search the rows, and how to write the chosen one back. The table is built on
 * first use and searched from the top, and the first match wins, so narrow names have to stand
 * before the prefixes that would also catch them. listGridLayoutOf merges the columns of an entry
 * into default ones. The write functions work through ListChoice, which reads the chosen row and
 * fills the caller's open recordset or its controls.
 */
#include "lookup/ListKinds.h"

#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/windows/WindowFrame.h"
#include "lookup/LookupCaller.h"
#include "lookup/engine/ListDuplicateChecks.h"
#include "platform/ui/ControlError.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/DataGrid.h"

namespace
{

using ui::AlignCenter;
using ui::AlignLeft;

// ---- building blocks of the table

QString kindText(const char *text)
{
    return QString::fromUtf8(text);
}

// A statement that does not depend on the caller.
std::function<QString(const ListStatementContext &)> fixed(const char *statement)
{
    // The text is converted once and captured by value. It stays the same for the whole run, so a
    // statement that depends on the session or the options needs a lambda of its own instead.
    const QString text = kindText(statement);
    return [text](const ListStatementContext &) { return text; };
}

// A statement followed by the caller's extra condition and a tail.
std::function<QString(const ListStatementContext &)> withWhere(const char *head, const char *tail = "")
{
    // The parts are joined without a blank, so a condition that is not empty must bring its own
    // leading space and keyword: "SELECT * FROM tbSettori" needs " WHERE CODICE > 5". With an
    // empty condition the head and the tail remain.
    const QString h = kindText(head), t = kindText(tail);
    return [h, t](const ListStatementContext &c) { return h + c.where + t; };
}

ListColumnLayout hiddenColumn(int index)
{
    // Position and flag are set and the other members keep their "not set" values, so
    // listGridLayoutOf merges nothing but the hiding.
    ListColumnLayout c;
    c.index = index;
    c.hidden = true;
    return c;
}

ListGridLayout grid(int count, const QList<ListColumnLayout> &columns)
{
    // `count` may be larger than the number of described columns: grid(2, {listColumn(1, …)})
    // leaves column 0 to the default code column. The index of a described column must stay below
    // `count`, because listGridLayoutOf uses it to address a list of that length.
    ListGridLayout g;
    g.columnCount = count;
    g.columns = columns;
    return g;
}

// An entry that differs from `base` in what `change` sets.
ListKind kindLike(const ListKind &base, const QList<KindMatch> &serves,
                  const std::function<void(ListKind &)> &change = {})
{
    // The copy takes over what `base` holds at this moment, so later changes to the base do not
    // reach it. `serves` is replaced, not extended, and `change` runs last and can therefore
    // override everything else.
    ListKind k = base;
    k.serves = serves;
    if (change)
        change(k);
    return k;
}

// An entry that other openers open: the catalogue only searches it.
ListKind searched(const QList<KindMatch> &serves, const char *condition)
{
    // Title, statement, grid and write function stay at their defaults here, since the opener of
    // such a kind supplies them.
    ListKind k;
    k.serves = serves;
    k.search = kindText(condition);
    return k;
}

// The condition stops inside an open quote: whoever uses it has to append the typed text and the
// closing quote. The other conditions that end in LIKE ' follow the same rule.
const char *const causalSearch = "DISATT = 0 and CAUSALE LIKE '";
// Account 999999 is kept out of the result, even when the typed code begins with 9.
const char *const accountCodeSearch = "CODCONTO <> '999999' AND CODCONTO LIKE '";

// ---- write-backs shared by several entries

// The bank number of a bank reference: the numeric value of its first two characters.
int bankNumber(const QVariant &reference)
{
    // "07123" is cut to "07" and gives 7. A null or empty reference gives 0.
    return int(vb::Val(reference.toString().left(2)));
}

void writeCountry(const ListChoice &w, bool secondName)
{
    // With secondName false the caller's NAZIONE1 keeps its former value; that is the sole
    // difference between the two kinds that use this function.
    w.set("NAZIONE", w.row("NAZIONE"));
    if (secondName)
        w.set("NAZIONE1", w.row("NAZIONE1"));
    w.set("ISO", w.row("ISO"));
    // A country is abroad when its name differs from the session country's NomePaese. The row's
    // side alone is trimmed and case counts, so NomePaese has to be spelled exactly as in
    // tbNazioni.
    const bool abroad = w.row("NAZIONE").toString().trimmed() != GLocale().NomePaese;
    w.set("ESTERO", abroad ? 1 : 0);
    w.set("CEE", w.row("CEE"));
}

void writeVariant(const ListChoice &w)
{
    // The kind's text decides the target fields. "Varianti del Codice" writes NUMERO, CODICE, VAR
    // and ORD; "Varianti dei Listini" writes CODICE_VAR and VAR; "Varianti dei Listini 2" writes
    // CODICE_VAR1 and VAR1; "Varianti Distinta 2" writes VAR1 alone.
    const QString &kind = w.kind();
    const bool ofCode = kind.startsWith(QLatin1String("Varianti del Codice"));
    const bool ofPriceLists = kind.startsWith(QLatin1String("Varianti dei Listini"));
    const bool ofBill = kind.startsWith(QLatin1String("Varianti Distinta"));
    // NUMERO comes from the record the caller shows in DatArt, not from the chosen row.
    if (ofCode)
        w.set("NUMERO", w.dataField("DatArt", "NUMERO"));
    if (!ofBill) {
        const QString suffix = kind == QLatin1String("Varianti dei Listini 2") ? QStringLiteral("_VAR1")
                               : ofPriceLists                                  ? QStringLiteral("_VAR")
                                                                               : QString();
        w.set(QStringLiteral("CODICE") + suffix, w.row("CODICE"));
    }
    // A closing 2 normally selects the second variant field. For the variants of a code it merely
    // changes the table that is read (tbVarianti1), and the target field stays VAR.
    const bool second = kind.endsWith(u'2') && !ofCode;
    w.set(second ? QStringLiteral("VAR1") : QStringLiteral("VAR"), w.row("XXX"));
    if (!ofPriceLists && !ofBill)
        w.set("ORD", w.row("ORD"));
}

void writeGroup(const ListChoice &w)
{
    const QString &kind = w.kind();
    // The branches compare exact kinds because the target names differ: TIPO goes to GRUPPO_MRC1,
    // to GRUPPO_MRC or to TIPO itself. The last branch takes the remaining kinds that begin with
    // "Gruppi".
    if (kind == QLatin1String("Gruppi di Listini 1")) {
        w.set("CODICE_MRC1", w.row("CODICE_MRC"));
        w.set("GRUPPO_MRC1", w.row("TIPO"));
    } else if (kind == QLatin1String("Gruppi") || kind == QLatin1String("Gruppi (Articoli)")) {
        w.set("CODICE_MRC", w.row("CODICE_MRC"));
        w.set("GRUPPO_MRC", w.row("TIPO"));
        // Besides the group, these two kinds fill the date from the session's DataLavoro and the
        // name from message 806, the one that also titles the list: a message text X is stored as
        // "> X <".
        w.set("DATA1", GSession().DataLavoro);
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

void writeContractCategory(const ListChoice &w)
{
    // "Categorie Contratti" is 19 characters long, so position 20 is the first one after the
    // following blank. "Categorie Contratti 2" gives "2" and the field TIPOF2; the plain kind and
    // "Categorie Contratti (base)" both give TIPOF0.
    QString number = w.kind().mid(20).trimmed();
    if (number.isEmpty() || number == QLatin1String("(base)"))
        number = QStringLiteral("0");
    w.set(QStringLiteral("TIPOF") + number, w.row("TIPO"));
    // The plain kind also takes PCPART; the numbered ones and "(base)" leave it alone.
    if (w.kind() == QLatin1String("Categorie Contratti"))
        w.set("PCPART", w.row("PCPART"));
}

// The causal lists write also when the user left: the causal field 0, the caller's Text3 empty.
std::function<void(const ListChoice &)> writeCausal(const char *field)
{
    // The pointer is captured, not the text, so `field` must be a string literal or live as long
    // as the table. chosen() has to be asked before row(), which without a row gives an invalid
    // value instead of 0 or empty text. Both entries that use this function set writesWhenLeft.
    return [field](const ListChoice &w) {
        w.set(field, w.chosen() ? w.row("NUMERO") : QVariant(0));
        w.text("Text3", w.chosen() ? w.row("CAUSALE") : QVariant(QString()));
    };
}

// One field of the caller's record from one field of the row.
std::function<void(const ListChoice &)> writeField(const char *target, const char *field)
{
    // The names are captured as pointers here too, so pass string literals.
    return [target, field](const ListChoice &w) { w.set(target, w.row(field)); };
}

// True when the caller's current record says that the treasury subject is a supplier.
bool callerWantsSuppliers(const db::RecordsetPtr &callerRecord)
{
    // A missing or closed record, or one standing before its first or after its last row, has no
    // value to read; the answer is then false and the customers are listed.
    if (!callerRecord || callerRecord->State() != db::adStateOpen || callerRecord->Eof() || callerRecord->Bof())
        return false;
    const QVariant side = callerRecord->value(QStringLiteral("DAREAVERE"));
    // "U" in DAREAVERE, with or without blanks around it, selects the suppliers. Null and other
    // values mean customers.
    return !side.isNull() && side.toString().trimmed() == QLatin1String("U");
}

// ---- the table

QList<ListKind> buildTable()
{
    // Entries are matched in the order they are added here. A new exact kind belongs above a
    // prefix, suffix or contained text that also fits it, otherwise it is not reached.
    QList<ListKind> t;

    ListKind province;
    province.serves = {kindIs("Province")};
    province.title = 1128;
    province.catalogue = kindText("VARIE");
    province.statement = fixed("SELECT * FROM tbProvincie ORDER BY XXX");
    // Three columns, of which 1 and 2 are described. Column 0 becomes the default code column and,
    // as no codeField is set, shows the first field of the statement.
    province.grid = grid(3, {listColumn(1, 1128, 2540), listColumn(2, 1144, 760, AlignCenter)});
    province.search = kindText("XXX LIKE '");
    province.write = writeField("PROVINTRA", "SIGLA");
    t << province;

    // A pattern for the entries that follow and not an entry itself: it has no `serves` and is not
    // added to the table. Later blocks with several kinds are built the same way.
    ListKind nations;
    nations.title = 1129;
    nations.catalogue = kindText("VARIE");
    nations.statement = fixed("SELECT CODICE, ISO, CEE, NAZIONE, NAZIONE1 FROM tbNazioni ORDER BY NAZIONE");
    // Columns 1 and 2 take ISO and CEE from their positions in the statement, so reordering its
    // fields would change what they show. Column 3 names its field, and NAZIONE1 is read for the
    // write-back without being shown.
    nations.grid = grid(4, {listColumn(1, 1145, 500, AlignCenter), listColumn(2, 934, 500, AlignCenter, "", "Yes/No"),
                            listColumn(3, 1129, 2900, -1, "NAZIONE")});
    nations.grid.searchBox.maxLength = 50;
    nations.grid.searchBox.mask = upperCaseMask(49);
    nations.grid.searchBox.width = 3100;
    nations.search = kindText("NAZIONE LIKE '");
    t << kindLike(nations, {kindIs("Nazioni")},
                  [](ListKind &k) { k.write = [](const ListChoice &w) { writeCountry(w, true); }; });
    t << kindLike(nations, {kindIs("Nazioni - Area Commerciale")},
                  [](ListKind &k) { k.write = [](const ListChoice &w) { writeCountry(w, false); }; });
    t << kindLike(nations, {kindIs("Nazioni - Agenzia")},
                  [](ListKind &k) { k.write = writeField("NAZIONE", "NAZIONE"); });
    t << kindLike(nations, {kindIs("Nazioni - Intra")}, [](ListKind &k) { k.write = writeField("ISO1", "ISO"); });
    // The caller codes in this table repeat those that listCallerCode returns for the same kinds
    // ("10" here, "608" below), so a change has to be made in both places.
    t << kindLike(nations, {kindIs("Nazioni - Ricerca")}, [](ListKind &k) { k.callerCode = kindText("10"); });
    t << kindLike(nations, {kindIs("Nazioni (Mandati)")}, [](ListKind &k) { k.callerCode = kindText("608"); });
    // Takes the remaining kinds that begin with "Nazioni" and has no write function. Placed
    // higher, it would also catch "Nazioni - Intra" and the other exact kinds above.
    t << kindLike(nations, {kindBegins("Nazioni")});

    ListKind agencyCategories;
    agencyCategories.serves = {kindIs("Categorie (Agenzia)")};
    agencyCategories.title = 1159;
    agencyCategories.catalogue = kindText("VARIE");
    agencyCategories.statement = fixed("SELECT * FROM tbSettori ORDER BY XXX");
    agencyCategories.grid = grid(2, {listColumn(1, 787, 3500)});
    agencyCategories.search = kindText("XXX LIKE '");
    agencyCategories.numberFindsCode = true;
    agencyCategories.write = writeField("SETTORE", "XXX");
    t << agencyCategories;

    ListKind ticketCategories;
    // title stays 0, so titleOf shows the kind itself: the window for "Categoria Tickets-1"
    // carries exactly that text.
    ticketCategories.kindIsTitle = true;
    ticketCategories.catalogue = kindText("VARIE");
    ticketCategories.statement = withWhere("SELECT * FROM tbSettori");
    // The entries whose statement is made by withWhere set this flag as well; keep the two
    // together.
    ticketCategories.takesExtra = true;
    ticketCategories.grid = grid(2, {listColumn(1, 787, 3500)});
    ticketCategories.search = kindText("XXX LIKE '");
    t << kindLike(ticketCategories, {kindIs("Categoria Tickets-1")}, [](ListKind &k) {
        // CATEG1 receives at most 15 characters: "Manutenzione HW esterna" is stored as
        // "Manutenzione HW".
        k.write = [](const ListChoice &w) { w.set("CATEG1", w.rowLeft("XXX", 15, true)); };
    });
    t << kindLike(ticketCategories, {kindIs("Categoria Tickets-2")}, [](ListKind &k) {
        k.write = [](const ListChoice &w) { w.set("CATEG2", w.rowLeft("XXX", 15, true)); };
    });
    t << kindLike(ticketCategories, {kindBegins("Categoria Tickets")});

    ListKind ticketContracts;
    ticketContracts.serves = {kindIs("Contratti Tickets")};
    ticketContracts.title = 1173;
    ticketContracts.catalogue = kindText("CONTRATTI");
    // The ordering is passed as the tail because SQL wants the caller's condition before ORDER BY.
    ticketContracts.statement =
        withWhere("SELECT NUMERO_DOC, RIFCONTR, DATA, NOMIN_CF FROM tbContratti", " ORDER BY NUMERO_DOC");
    ticketContracts.takesExtra = true;
    ticketContracts.grid =
        grid(4, {listColumn(1, 1532, 1700, -1, "RIFCONTR"), listColumn(2, 1101, 1200, AlignCenter, "DATA", "0#-##-##"),
                 listColumn(3, 791, 2700, -1, "NOMIN_CF")});
    ticketContracts.grid.searchBox.maxLength = 15;
    ticketContracts.grid.searchBox.mask = upperCaseMask(14);
    ticketContracts.grid.searchBox.width = 1580;
    ticketContracts.codeField = kindText("NUMERO_DOC");
    ticketContracts.search = kindText("RIFCONTR LIKE '");
    ticketContracts.write = writeField("CODICE_CT", "NUMERO_DOC");
    t << ticketContracts;

    ListKind nomenclature;
    nomenclature.serves = {kindIs("Nomenclature")};
    nomenclature.title = 1160;
    nomenclature.catalogue = kindText("ANNI");
    nomenclature.statement = withWhere("SELECT * FROM tbItNomencl");
    nomenclature.takesExtra = true;
    // Column 0 is described here, so its caption becomes 1084 and its width 1000 in place of 1142
    // and 800. The alignment is not given and stays centred, as for the default code column.
    nomenclature.grid = grid(2, {listColumn(0, 1084, 1000), listColumn(1, 787, 4100)});
    nomenclature.search = kindText("XXX LIKE '");
    nomenclature.write = writeField("NOMENCL", "CODICE");
    t << nomenclature;

    ListKind packaging;
    packaging.serves = {kindIs("Esenzioni - Co.Na.I.")};
    // No message number and no kindIsTitle, so titleOf falls through to this text.
    packaging.titleText = kindText("Co.Na.I.");
    packaging.catalogue = kindText("ANNI");
    packaging.statement = fixed("SELECT CODMAT, MATERIALE, DESCRIZION FROM tbCnMateriali");
    packaging.newRow = true;
    packaging.readAgainAfterSave = true;
    packaging.grid = grid(3, {listColumn(0, 1147), listColumn(1, 1084), listColumn(2, 787)});
    packaging.codeField = kindText("CODMAT");
    packaging.search = kindText("MATERIALE LIKE '");
    packaging.write = [](const ListChoice &w) {
        // The new row needs the code of the record in the caller's DatCF as well as the chosen
        // material; the list holds just the latter.
        w.set("CODICE_CF", w.dataField("DatCF", "CODICE"));
        w.set("CODMATCONAI", w.row("CODMAT"));
    };
    t << packaging;

    ListKind vehicles;
    vehicles.serves = {kindIs("Automezzi")};
    vehicles.title = 1133;
    vehicles.catalogue = kindText("VARIE");
    vehicles.statement = fixed("SELECT * FROM tbAuto");
    vehicles.grid = grid(3, {listColumn(1, 1146, 1500, -1, "MEZZOTRASP"), listColumn(2, 813, 1900)});
    vehicles.search = kindText("MEZZOTRASP LIKE '");
    vehicles.write = [](const ListChoice &w) {
        w.set("MEZZOTRASP", w.row("MEZZOTRASP"));
        w.set("AUTISTA", w.row("AUTISTA"));
    };
    t << vehicles;

    ListKind departments;
    departments.title = 1152;
    departments.catalogue = kindText("VARIE");
    departments.statement = fixed("SELECT * FROM tbReparti");
    departments.grid = grid(3, {listColumn(1, 1165, 2400), listColumn(2, 1166, 900, AlignCenter, "ALIQCOD")});
    departments.search = kindText("XXX LIKE '");
    t << kindLike(departments, {kindIs("Reparti")}, [](ListKind &k) {
        k.write = [](const ListChoice &w) {
            w.set("CODICE_REP", w.row("CODICE"));
            // The names cross over: ALIQCOD goes into CODICE_IV1, and the row's CODICE_IVA into
            // the percentage field PERC_IV1. The VAT list further down uses CODICE_IVA for the
            // rate in the same way.
            w.set("CODICE_IV1", w.row("ALIQCOD"));
            w.set("PERC_IV1", w.row("CODICE_IVA"));
            w.set("PERC_IN1", w.row("PERC_IND"));
        };
    });
    t << kindLike(departments, {kindIs("Reparti Scontrino")},
                  [](ListKind &k) { k.write = writeField("CODICE_REP", "CODICE"); });
    t << kindLike(departments, {kindBegins("Reparti")});

    ListKind agents;
    agents.title = 900;
    agents.catalogue = kindText("CLIENTI");
    agents.statement = fixed("SELECT CODICE_AG, NOMINATIVO FROM tbAgenti ORDER BY NOMINATIVO");
    agents.grid = grid(2, {listColumn(1, 1086, 3300)});
    agents.codeField = kindText("CODICE_AG");
    agents.search = kindText("NOMINATIVO LIKE '");
    // The order of these three entries matters: plain "Agenti" is matched exactly, "Agenti Area
    // Nord" by the longer prefix, and other names beginning with "Agenti" by the last one.
    t << kindLike(agents, {kindIs("Agenti")}, [](ListKind &k) { k.callerCode = kindText("10"); });
    t << kindLike(agents, {kindBegins("Agenti Area")}, [](ListKind &k) { k.callerCode = kindText("609"); });
    t << kindLike(agents, {kindBegins("Agenti")});

    ListKind banks;
    banks.serves = {kindIs("Banche")};
    banks.title = 1125;
    banks.catalogue = kindText("XIMPOSTAZ");
    // Len of a null is null in SQL, so this condition drops banks with a null name as well as
    // those with an empty one.
    banks.statement = fixed("SELECT RIFBANCA, NOMINATIVO FROM tbBanche WHERE Len(NOMINATIVO) > 0");
    banks.grid = grid(2, {hiddenColumn(0), listColumn(1, 924, 3900, -1, "NOMINATIVO")});
    // Without the code column, position 0 gets no default caption, width or field. It is hidden,
    // yet RIFBANCA must stay in the statement because both write-backs below read it.
    banks.codeColumn = false;
    banks.search = kindText("NOMINATIVO LIKE '");
    banks.write = [](const ListChoice &w) { w.set("BANCAINC", bankNumber(w.row("RIFBANCA"))); };
    banks.searchWindowTag = kindText("Ricerca di Scadenze");
    // Puts the choice into two controls of the caller, the bank number into Text5 and the name
    // into Text1, and needs no caller recordset.
    banks.writeIntoSearchWindow = [](QWidget *caller, db::Recordset &chosen) {
        const LookupCaller c(caller, QStringLiteral("00"));
        c.setText(QStringLiteral("Text5"), bankNumber(chosen.value(QStringLiteral("RIFBANCA"))));
        c.setText(QStringLiteral("Text1"), chosen.value(QStringLiteral("NOMINATIVO")));
    };
    t << banks;

    ListKind balanceItems;
    balanceItems.serves = {kindIs("Voci di Bilancio")};
    balanceItems.title = 1161;
    balanceItems.catalogue = kindText("CONTAB");
    balanceItems.statement = withWhere("SELECT CODICE, CONTO, DESCR FROM tbBil");
    balanceItems.takesExtra = true;
    // The fields are named because the shown order differs from the statement's: by position,
    // column 1 would show CONTO and column 2 DESCR.
    balanceItems.grid = grid(3, {hiddenColumn(0), listColumn(1, 1161, 3270, AlignLeft, "DESCR"),
                                 listColumn(2, 1084, 1200, AlignLeft, "CODICE")});
    balanceItems.search = kindText("DESCR LIKE '");
    balanceItems.callerCode = kindText("20");
    t << balanceItems;

    ListKind treasurySubject;
    treasurySubject.serves = {kindIs("Soggetto di Tesoreria")};
    treasurySubject.title = 1162;
    treasurySubject.catalogue = kindText("CLIENTI");
    // The table is chosen each time the statement is requested, from the caller's current row.
    // Both tables are read with the same two field names, so one grid, one search and one write
    // function serve customers and suppliers.
    treasurySubject.statement = [](const ListStatementContext &c) {
        const QString table =
            callerWantsSuppliers(c.callerRecord) ? QStringLiteral("tbFornitori") : QStringLiteral("tbClienti");
        return QStringLiteral("SELECT CODICE, NOMINATIVO FROM ") + table + QStringLiteral(" ORDER BY NOMINATIVO");
    };
    treasurySubject.grid = grid(2, {listColumn(1, 1086, 3300)});
    treasurySubject.search = kindText("NOMINATIVO LIKE '");
    treasurySubject.returnsFocus = false;
    treasurySubject.write = [](const ListChoice &w) {
        w.set("CODICE_CF", w.row("CODICE"));
        // Cut to 20 characters without trimming, so a blank in the twentieth place is kept.
        w.set("NOMIN_CF", w.rowLeft("NOMINATIVO", 20));
    };
    t << treasurySubject;

    ListKind variants;
    variants.title = 1100;
    variants.catalogue = kindText("VARIE");
    variants.statement = [](const ListStatementContext &c) {
        // The kind's last character selects the table: "Varianti dei Listini 2" reads tbVarianti1,
        // "Varianti dei Listini" reads tbVarianti. Both must have ORD and XXX for the sorting.
        return QStringLiteral("SELECT * FROM tbVarianti") + (c.kind.endsWith(u'2') ? QStringLiteral("1") : QString()) +
               QStringLiteral(" ORDER BY ORD, XXX");
    };
    variants.grid = grid(3, {listColumn(1, 1100, 1800, -1, "XXX"), listColumn(2, 995, 0, -1, "NOTE")});
    variants.grid.searchBox.left = 1460;
    variants.grid.searchBox.width = 1750;
    variants.search = kindText("XXX LIKE '");
    // The variant entries below inherit this flag and writeVariant; they differ in newRow and in
    // the refusal test, which the variants of a code alone carry.
    variants.savedAtOnce = true;
    variants.write = writeVariant;
    t << kindLike(variants, {kindBegins("Varianti del Codice")}, [](ListKind &k) {
        k.newRow = true;
        k.refuses = refusedVariant;
    });
    t << kindLike(variants, {kindBegins("Varianti dei Listini"), kindBegins("Varianti Distinta")});
    t << kindLike(variants, {kindBegins("Varianti")}, [](ListKind &k) { k.newRow = true; });

    ListKind groups;
    groups.title = 806;
    groups.catalogue = kindText("VARIE");
    groups.statement = fixed("SELECT * FROM tbGrpMrc ORDER BY TIPO");
    groups.grid = grid(3, {listColumn(1, 1143, 900, AlignCenter), listColumn(2, 995, 3500)});
    groups.grid.searchBox.left = 1650;
    groups.grid.searchBox.maxLength = 4;
    groups.grid.searchBox.mask = upperCaseMask(3);
    groups.grid.searchBox.width = 800;
    groups.codeField = kindText("CODICE_MRC");
    groups.search = kindText("TIPO LIKE '");
    groups.write = writeGroup;
    // writeGroup fills the same fields for "Gruppi" and "Gruppi (Articoli)", but newRow belongs to
    // the first alone. The second falls to the prefix entry below.
    t << kindLike(groups, {kindIs("Gruppi")}, [](ListKind &k) { k.newRow = true; });
    t << kindLike(groups, {kindBegins("Gruppi")});

    // The copy keeps the grid, the search box, the code field CODICE_MRC and the search on TIPO,
    // so tbCategoria has to offer both of these columns. A change to the groups above reaches the
    // contract categories too.
    ListKind contractCategories = groups;
    contractCategories.title = 1159;
    contractCategories.catalogue = kindText("CONTRATTI");
    contractCategories.statement = fixed("SELECT * FROM tbCategoria ORDER BY TIPO");
    contractCategories.write = writeContractCategory;
    t << kindLike(contractCategories, {kindIs("Categorie Contratti (Ricerche)")},
                  [](ListKind &k) { k.callerCode = kindText("606"); });
    t << kindLike(contractCategories, {kindIs("Categorie Contratti (Mandati)")},
                  [](ListKind &k) { k.callerCode = kindText("608"); });
    t << kindLike(contractCategories, {kindBegins("Categorie Contratti")});

    ListKind analyticCausals;
    analyticCausals.title = 1163;
    analyticCausals.catalogue = kindText("CONTAB");
    analyticCausals.statement = fixed("SELECT * FROM tbXCaus");
    analyticCausals.grid = grid(2, {listColumn(1, 1163, 3100)});
    analyticCausals.codeField = kindText("NUMERO");
    analyticCausals.search = kindText(causalSearch);
    t << kindLike(analyticCausals, {kindIs("Causali Analitiche")}, [](ListKind &k) {
        // Has the write function run also when the user left without a choice; writeCausal then
        // stores 0 and empties Text3.
        k.writesWhenLeft = true;
        k.write = writeCausal("CAUSANA");
    });
    t << kindLike(analyticCausals, {kindIs("Causali Analitiche+")}, [](ListKind &k) {
        // writesWhenLeft is not set for this kind, so the function has no branch for a missing
        // row.
        k.write = [](const ListChoice &w) {
            w.set("NUMCAUS", w.row("NUMERO"));
            w.set("CAUSALE", w.row("CAUSALE"));
            w.set("TIPOCAUS", w.row("TIPOCAUS"));
        };
    });
    t << kindLike(analyticCausals, {kindBegins("Causali Analitiche")});

    ListKind treasuryCausals;
    treasuryCausals.serves = {kindIs("Causali Tesoreria")};
    treasuryCausals.title = 916;
    treasuryCausals.catalogue = kindText("CONTAB");
    treasuryCausals.statement = fixed("SELECT * FROM tbTCaus");
    treasuryCausals.grid = grid(2, {listColumn(1, 916, 3100)});
    treasuryCausals.codeField = kindText("NUMERO");
    treasuryCausals.search = kindText(causalSearch);
    treasuryCausals.writesWhenLeft = true;
    treasuryCausals.write = writeCausal("CAUSTES");
    t << treasuryCausals;

    ListKind classifications;
    classifications.serves = {kindIs("Classificazioni")};
    classifications.title = 1139;
    classifications.catalogue = kindText("CONTAB");
    classifications.statement = fixed("SELECT * FROM tbTClas");
    classifications.newRow = true;
    classifications.grid = grid(3, {listColumn(1, 1139, 2300), listColumn(2, 995, 3200)});
    classifications.codeField = kindText("NUMERO");
    classifications.search = kindText("CLASSIF LIKE '");
    classifications.refuses = refusedClassification;
    classifications.write = [](const ListChoice &w) {
        // Two different numbers meet here: NUMERO is read from the caller's DatCaus, while the
        // NUMERO of the chosen row goes into NUMCLAS.
        w.set("NUMERO", w.dataField("DatCaus", "NUMERO"));
        w.set("NUMCLAS", w.row("NUMERO"));
        w.set("CLASSIF", w.row("CLASSIF"));
    };
    t << classifications;

    ListKind vatCodes;
    vatCodes.serves = {kindIs("Aliquote Iva")};
    vatCodes.title = 819;
    vatCodes.catalogue = kindText("VARIE");
    vatCodes.statement = fixed("SELECT CODICE_IVA, TIPO, PERC_IVA, PERC_IND FROM tbAlqIva ORDER BY CODICE_IVA");
    vatCodes.opensOnCallerVatCode = true;
    // Columns 1 to 3 have no field names and show TIPO, PERC_IVA and PERC_IND by their position in
    // the statement. Inserting a field there would shift them.
    vatCodes.grid = grid(
        4, {listColumn(1, 787, 3300), listColumn(2, 1167, 750, AlignCenter), listColumn(3, 1168, 750, AlignCenter)});
    vatCodes.codeField = kindText("CODICE_IVA");
    vatCodes.search = kindText("TIPO LIKE '");
    vatCodes.returnsFocus = false;
    vatCodes.write = [](const ListChoice &w) {
        // the rate goes into the caller's CODICE_IVA, the VAT code into ALIQCOD
        w.set("ALIQCOD", w.row("CODICE_IVA"));
        w.set("CODICE_IVA", w.row("PERC_IVA"));
        w.set("PERC_IND", w.row("PERC_IND"));
    };
    t << vatCodes;

    ListKind costCentres;
    // Exact on purpose of the order: longer names beginning with "Centri di Costo" pass by and
    // reach the search entry near the end of the table.
    costCentres.serves = {kindIs("Centri di Costo")};
    costCentres.title = 1041;
    costCentres.catalogue = kindText("CONTAB");
    costCentres.statement = fixed("SELECT * FROM tbXCdC");
    costCentres.grid = grid(2, {listColumn(1, 1041, 3100)});
    costCentres.codeField = kindText("NUMERO");
    costCentres.search = kindText("CENTRO LIKE '");
    costCentres.write = writeField("CODCENTROC", "NUMERO");
    t << costCentres;

    ListKind workCentres;
    workCentres.title = 1137;
    workCentres.catalogue = kindText("ARTICOLI");
    workCentres.statement = fixed("SELECT * FROM tbCC ORDER BY DESCRIZION");
    workCentres.grid = grid(3, {listColumn(1, 1137, 3100), listColumn(2, 1151, 800, AlignCenter)});
    workCentres.search = kindText("DESCRIZION LIKE '");
    t << kindLike(workCentres, {kindIs("Centri Lavoro (Produzione)")}, [](ListKind &k) {
        k.extraIsFieldSuffix = true;
        k.write = [](const ListChoice &w) {
            // `extra` completes the field name: "2" writes CODCENTROC2, an empty text CODCENTROC.
            // The code is stored as a whole number, and one that is null or not numeric becomes 0.
            w.set(QStringLiteral("CODCENTROC") + w.extra(), vb::CLng(w.row("CODICE").toDouble()));
        };
    });
    // This longer name also begins with "Centri Lavoro (Produzione)", so it has to come before the
    // prefix entry below, which writes nothing.
    t << kindLike(workCentres, {kindIs("Centri Lavoro (Produzione) (Rilev. Tempi)")}, [](ListKind &k) {
        k.write = [](const ListChoice &w) {
            w.set("CODICE_CC", w.row("CODICE"));
            w.set("DESCRIZ_CC", w.row("DESCRIZION"));
        };
    });
    t << kindLike(workCentres, {kindBegins("Centri Lavoro (Produzione)")});

    ListKind lots;
    lots.serves = {kindIs("N° Lotto")};
    lots.title = 1130;
    lots.catalogue = kindText("BOLLE");
    // The table name carries the session's AnnoTab: with "24" the list reads tbMovCar24. It is put
    // together on each request because the kind table is built once; fixed() would keep the value
    // of the first use.
    lots.statement = [](const ListStatementContext &) {
        return QStringLiteral("SELECT NUMERO, NUMEROBIS, DATA, FATTFORN, NOMIN_CF FROM tbMovCar") + GSession().AnnoTab +
               QStringLiteral(" ORDER BY NUMERO, NUMEROBIS");
    };
    lots.grid =
        grid(5, {listColumn(0, 1147), listColumn(1, 1169, 800), listColumn(2, 1101, 1000, AlignCenter, "", "0#-##-##"),
                 listColumn(3, 1130), listColumn(4, 1086, 2350)});
    lots.codeField = kindText("NUMERO");
    lots.search = kindText("FATTFORN LIKE '");
    lots.write = writeField("LOTTO", "FATTFORN");
    t << lots;

    ListKind mailTexts;
    mailTexts.serves = {kindIs("N° Descrizione (E-Mail)")};
    mailTexts.title = 1511;
    mailTexts.catalogue = kindText("XIMPOSTAZ");
    mailTexts.statement = fixed("SELECT SQZ, OGGETTO FROM tbMailLoc ORDER BY SQZ");
    mailTexts.grid = grid(2, {listColumn(1, 787, 3500)});
    // This list is not searched: the box is hidden and no search condition is set.
    mailTexts.grid.searchBox.hidden = true;
    mailTexts.codeField = kindText("SQZ");
    mailTexts.savedAtOnce = true;
    mailTexts.write = writeField("RIFDESSTD", "SQZ");
    t << mailTexts;

    ListKind callTypes;
    callTypes.serves = {kindIs("Tipo Chiamate")};
    callTypes.title = 1164;
    callTypes.catalogue = kindText("COMMESSE");
    callTypes.statement = fixed("SELECT * FROM tbTipoCh ORDER BY XXX");
    callTypes.grid = grid(2, {listColumn(1, 787, 3300)});
    callTypes.search = kindText("XXX LIKE '");
    callTypes.write = writeField("CODICE_TC", "CODICE");
    t << callTypes;

    // Takes over catalogue, grid and the search on XXX from the call types. It must stand before
    // the "Tipologie" prefix further down, which would otherwise match this kind and search
    // TIPANA.
    ListKind pickingTypes = callTypes;
    pickingTypes.serves = {kindIs("Tipologie Liste Prelievo")};
    pickingTypes.title = 1134;
    pickingTypes.statement = fixed("SELECT * FROM tbTipoLP ORDER BY XXX");
    pickingTypes.codeSearch = kindText("XXX LIKE '");
    pickingTypes.write = writeField("CODICE_TLP", "CODICE");
    t << pickingTypes;

    ListKind operators;
    operators.title = 1464;
    operators.catalogue = kindText("ARTICOLI");
    operators.statement = fixed("SELECT CODICE, NOMINATIVO FROM tbOperat ORDER BY NOMINATIVO");
    operators.grid = grid(2, {listColumn(1, 1086, 3300)});
    operators.search = kindText("NOMINATIVO LIKE '");
    t << kindLike(operators, {kindIs("Operatori (Rilev. Tempi)")}, [](ListKind &k) {
        k.write = [](const ListChoice &w) {
            w.set("CODICE_OPER", w.row("CODICE"));
            // The operator's name is cut to 15 characters: "Magazziniere esterno" is stored as
            // "Magazziniere es".
            w.set("OPERATORE", w.rowLeft("NOMINATIVO", 15));
        };
    });
    // For the other operator kinds the name alone is written, without the code.
    t << kindLike(operators, {kindBegins("Operatori")}, [](ListKind &k) {
        k.write = [](const ListChoice &w) { w.set("OPERATORE", w.rowLeft("NOMINATIVO", 15)); };
    });

    ListKind colours;
    colours.title = 1540;
    colours.catalogue = kindText("VARIE");
    colours.statement = fixed("SELECT * FROM tbColori WHERE DISATT = 0 ORDER BY XXX");
    colours.grid = grid(2, {listColumn(1, 787, 3300)});
    colours.write = [](const ListChoice &w) {
        // The suffix applies to both fields: "Colori Materiale-2" fills COLOR1 and COSTOCOL1, the
        // other colour kinds COLOR and COSTOCOL.
        const QString suffix = w.kind() == QLatin1String("Colori Materiale-2") ? QStringLiteral("1") : QString();
        w.set(QStringLiteral("COLOR") + suffix, w.row("XXX"));
        w.set(QStringLiteral("COSTOCOL") + suffix, w.row("COSTO"));
    };
    colours.search = kindText("XXX LIKE '");
    // Stands before the "Colori" prefix, which fits it too and would turn numberFindsCode on for
    // the material colours.
    t << kindLike(colours, {kindBegins("Colori Materiale")});
    t << kindLike(colours, {kindBegins("Colori")}, [](ListKind &k) { k.numberFindsCode = true; });

    ListKind plans;
    plans.serves = {kindIs("Piani Produttivi")};
    plans.title = 1578;
    plans.catalogue = kindText("PRODUZ");
    plans.statement = fixed("SELECT CODICE, DESCRIZION1 FROM tbPianoP ORDER BY CODICE");
    plans.grid = grid(2, {listColumn(1, 787, 3500)});
    plans.search = kindText("DESCRIZION1 LIKE '");
    plans.write = writeField("CODICE_OPER_PP", "CODICE");
    t << plans;

    ListKind rawMaterials;
    rawMaterials.title = 1393;
    rawMaterials.catalogue = kindText("ARTICOLI");
    // the list opens empty and is filled as the user types
    rawMaterials.statement = fixed("SELECT TOP(0) CODICE, CODMP, CODMP1, DESCRIZION FROM tbArticoli");
    // Caption 0 keeps the default message 1142 for column 0, while width 1755 and left alignment
    // replace 800 and centred. The three widths add up to 7690 twips, which fits the grid width of
    // 8325 inside the window's 9000.
    rawMaterials.grid = grid(3, {listColumn(0, 0, 1755, AlignLeft), listColumn(1, 1538, 1755, -1, "CODMP"),
                                 listColumn(2, 787, 4180, -1, "DESCRIZION")});
    rawMaterials.grid.windowWidth = 9000;
    rawMaterials.grid.gridWidth = 8325;
    rawMaterials.grid.searchBox.left = 690;
    rawMaterials.grid.searchBox.width = 1755;
    rawMaterials.grid.searchBox.mask = upperCaseMask(14);
    rawMaterials.searchRule = ListSearchRule::ReadAgain;
    // The field list repeats the one in the statement. Change both together, as the grid and the
    // write functions rely on the same fields after the list is read again. TOP(0) above returns
    // no rows but still describes its columns, which the layout needs.
    rawMaterials.largeList = {kindText("CODICE, CODMP, CODMP1, DESCRIZION"), kindText("tbArticoli"), kindText("CODICE"),
                              kindText("CODICE")};
    t << kindLike(rawMaterials, {kindIs("Codici Materia Prima")},
                  [](ListKind &k) { k.write = writeField("CODMP", "CODMP"); });
    // The second kind fills other fields of the caller, PARTNO from CODMP and MATERIALE from
    // CODMP1. CODMP1 is therefore read although the grid does not show it.
    t << kindLike(rawMaterials, {kindIs("Codici Materia Prima-2")}, [](ListKind &k) {
        k.savedAtOnce = true;
        k.write = [](const ListChoice &w) {
            w.set("PARTNO", w.row("CODMP"));
            w.set("MATERIALE", w.row("CODMP1"));
        };
    });
    t << kindLike(rawMaterials, {kindBegins("Codici Materia Prima")});

    ListKind towns;
    towns.serves = {kindIs("Selezionare un Comune")};
    towns.title = 1170;
    towns.catalogue = kindText("VARIE");
    // the list opens on its first names and is read again by the typed beginning of the name
    towns.statement = [](const ListStatementContext &) {
        // With FastExe the list opens without rows, otherwise with the first 22 names in
        // alphabetical order. The option is read on each request, not when the table is built.
        return QStringLiteral("SELECT ") +
               (GOptions().FastExe ? QStringLiteral("TOP(0) ") : QStringLiteral("TOP(22) ")) +
               QStringLiteral("CODICE, COMUNE, CAP, PROVINCIA FROM tbComuni ORDER BY COMUNE");
    };
    towns.grid = grid(4, {listColumn(1, 1170, 2500, -1, "COMUNE"), listColumn(2, 9690, 700, AlignCenter, "CAP"),
                          listColumn(3, 1144, 600, AlignCenter, "PROVINCIA")});
    towns.grid.searchBox.width = 2500;
    towns.grid.searchBox.maxLength = 50;
    towns.grid.searchBox.mask = upperCaseMask(50);
    towns.searchRule = ListSearchRule::ReadAgain;
    towns.largeList = {kindText("CODICE, COMUNE, CAP, PROVINCIA"), kindText("tbComuni"), kindText("COMUNE"),
                       kindText("COMUNE")};
    towns.extraIsFieldSuffix = true;
    towns.write = [](const ListChoice &w) {
        // the extra argument names the target's fields: postal code, municipality, province
        const QStringList fields = w.extra().split(u',');
        // The count is checked before the first field is set, so a wrong argument changes nothing.
        // "CAP,COMUNE,PROV" has three parts and passes; "CAP,COMUNE" has two and an empty text
        // one, and both raise the error. Blanks around a name are not removed.
        if (fields.size() != 3)
            throw ui::ControlError(errObjectNotSet, QStringLiteral("Three target fields expected: ") + w.extra());
        w.set(fields[0], w.row("CAP"));
        w.set(fields[1], w.row("COMUNE"));
        w.set(fields[2], w.row("PROVINCIA"));
    };
    t << towns;

    // ---- kinds that other openers open: the window searches them

    t << searched({kindIs("Zone"), kindIs("Categoria"), kindIs("Categoria (Agente)"), kindIs("Valute")}, "XXX LIKE '");
    t << searched({kindIs("Grafici: Gruppi Merceologici")}, "TIPO LIKE '");
    // A suffix match: whatever comes before "Marche" in the kind, the search goes by MARCA.
    t << searched({kindEnds("Marche")}, "MARCA LIKE '");
    // "Centri di Lavoro" here and "Centri Lavoro (Produzione)" above are different texts, so
    // neither prefix catches the kinds of the other.
    t << searched({kindIs("Ricerca Centri (Produzione)"), kindIs("Scheda Lavoro (Produzione)"),
                   kindIs("Qualità - Centri Lavoro"), kindBegins("Schede di Lavorazione"),
                   kindBegins("Centri di Lavoro")},
                  "DESCRIZION LIKE '");
    t << searched({kindIs("Centri (Produzione)")}, "DESCRIZ_CC LIKE '");
    t << searched({kindIs("Movimenti Produttivi (Produzione)"), kindIs("Ricerca Lanci (Produzione)"),
                   kindIs("Movimenti di Produzione (Produzione)")},
                  "DESCRLANC LIKE '");
    t << searched({kindIs("Piano Conti Analitico")}, "DESCR1 LIKE '");
    // Two conditions are prepared, one on the description and one on the account code; the code
    // condition alone leaves out account 999999.
    ListKind chart = searched({kindBegins("Piano dei Conti")}, "DESCR1 LIKE '");
    chart.queryTable = ListQueryTable::Accounts;
    chart.codeSearch = kindText(accountCodeSearch);
    // Added before the general chart entry, which begins with the same text and would otherwise
    // take this kind. The copy differs in this one flag.
    t << kindLike(chart, {kindIs("Piano dei Conti (PNota)")}, [](ListKind &k) { k.entryWindowChoosesColumn = true; });
    t << chart;
    // Here account 999999 is left out of the search by description as well as of the search by
    // code.
    ListKind subAccounts = searched({kindEnds("Elenco SottoConti")}, "CODCONTO <> '999999' AND DESCR1 LIKE '");
    subAccounts.queryTable = ListQueryTable::Accounts;
    subAccounts.codeSearch = kindText(accountCodeSearch);
    t << subAccounts;
    ListKind accountingCausals = searched({kindEnds("Causali Contabili")}, causalSearch);
    accountingCausals.queryTable = ListQueryTable::Causals;
    t << accountingCausals;
    t << searched({kindIs("Elenco Causali")}, causalSearch);
    // The plain kind "Centri di Costo" was already taken by its exact entry above, so this serves
    // the longer names. The same holds for "Classificazioni" two lines further down.
    t << searched({kindBegins("Centri di Costo")}, "CENTRO LIKE '");
    t << searched({kindIs("Elenco Beni")}, "NOTE LIKE '");
    t << searched({kindBegins("Classificazioni")}, "CLASSIF LIKE '");
    // searched gets an empty list of matches because kindLike sets the real one right after.
    t << kindLike(searched({}, "NOMINATIVO LIKE '"), {kindIs("Anagraf. Clienti (PNota)")},
                  [](ListKind &k) { k.queryTable = ListQueryTable::Customers; });
    t << kindLike(searched({}, "NOMINATIVO LIKE '"), {kindIs("Anagraf. Fornitori (PNota)")},
                  [](ListKind &k) { k.queryTable = ListQueryTable::Suppliers; });
    t << searched({kindIs("Risorse Tesoreria"), kindBegins("Ricerca Operatori")}, "NOMINATIVO LIKE '");
    t << searched({kindIs("Elenco Categorie")}, "CATEGORIA LIKE '");
    t << searched({kindIs("Qualità - Funzioni Aziendali")}, "SIGLA LIKE '");
    t << searched({kindIs("Qualità - Lista Prelievo")}, "CODICE1 LIKE '");
    // Names that begin with "Tipologie" get two conditions, TIPANA for `search` and XXX for
    // `codeSearch`. "Tipologie Liste Prelievo" does not come this far.
    t << kindLike(searched({kindBegins("Tipologie")}, "TIPANA LIKE '"), {kindBegins("Tipologie")},
                  [](ListKind &k) { k.codeSearch = kindText("XXX LIKE '"); });
    t << searched({kindIs("Risorse")}, "COGNOME LIKE '");
    t << searched({kindIs("Contratti-Chiamate")}, "RIFCONTR LIKE '");
    // The condition ends after the equals sign without a quote, so a complete SQL value has to be
    // appended, not the beginning of a name.
    t << searched({kindIs("Contratti Chiamate")}, "NUMERO_DOC = ");

    ListKind articles;
    articles.serves = {kindIs("Articoli di Magazzino")};
    articles.searchRule = ListSearchRule::Articles;
    t << articles;
    ListKind jobs;
    jobs.serves = {kindIs("Qualità - Commesse")};
    jobs.searchRule = ListSearchRule::ReadAgain;
    // The braces are plain text in this table, which does not replace them. Unlike the lots above,
    // the year is not joined to the table name here.
    jobs.largeList = {kindText("{StrAdo0}"), kindText("tbCom{Anno}"), kindText("DESCRIZIONE"), kindText("NUMERO_DOC"),
                      true};
    t << jobs;
    ListKind productionSheets;
    productionSheets.serves = {kindIs("Scheda Produzione")};
    productionSheets.searchRule = ListSearchRule::ReadAgain;
    productionSheets.largeList = {kindText("NUMERO_DOC, DATA, NUMERO, CODICE, DESCRIZION, LOTTO, CODICE_MAT, COLOR"),
                                  kindText("tbSdPrd"), kindText("CODICE"), kindText("CODICE, CODICE_CF, LOTTO")};
    t << productionSheets;

    ListKind otherTypes;
    // Last because it is the widest match: kinds that begin with "Tipologie" have been taken
    // above, so this serves those with the word further inside, and it sets codeSearch without a
    // search condition.
    otherTypes.serves = {kindContains("Tipologie")};
    otherTypes.codeSearch = kindText("XXX LIKE '");
    t << otherTypes;
    return t;
}

const QList<ListKind> &kindTable()
{
    // Built on the first call and constant afterwards, so references into it stay valid for the
    // rest of the run. Values of the session or the options must therefore be read inside an
    // entry's functions and not while building.
    static const QList<ListKind> t = buildTable();
    return t;
}

} // namespace

bool KindMatch::matches(const QString &kind) const
{
    // The comparisons are case-sensitive. An empty text in a mode other than the exact one would
    // match every kind and hide the entries after it.
    switch (mode) {
    case Prefix:
        return kind.startsWith(text);
    case Suffix:
        return kind.endsWith(text);
    case Contains:
        return kind.contains(text);
    default:
        return kind == text;
    }
}

KindMatch kindIs(const char *text)
{
    // Several kinds contain accented letters or signs ("Qualità - Commesse", "N° Lotto"), so the
    // literals are read as UTF-8 to equal the caller's text.
    return {QString::fromUtf8(text), KindMatch::Exact};
}
KindMatch kindBegins(const char *text)
{
    return {QString::fromUtf8(text), KindMatch::Prefix};
}
KindMatch kindEnds(const char *text)
{
    return {QString::fromUtf8(text), KindMatch::Suffix};
}
KindMatch kindContains(const char *text)
{
    return {QString::fromUtf8(text), KindMatch::Contains};
}

QString ListKind::titleOf(const QString &kind) const
{
    // A message number wins, then the kind itself if kindIsTitle is set, then titleText, which may
    // be empty.
    if (title != 0)
        return DizionMsg(title);
    return kindIsTitle ? kind : titleText;
}

QString ListKind::filePath() const
{
    // "CONTAB" gives PathDitta + "CONTAB.mdf"; "VARIE" or no catalogue gives PathAltro +
    // "VARIE.mdf". No separator is inserted, so both folder paths must already end with one.
    const bool shared = catalogue.isEmpty() || catalogue == QLatin1String("VARIE");
    return (shared ? GFolders().PathAltro : GCompanyFolder().PathDitta) +
           (catalogue.isEmpty() ? QStringLiteral("VARIE") : catalogue) + QStringLiteral(".mdf");
}

const ListKind &listKindOf(const QString &kind)
{
    // The first entry with a fitting match is returned, and later ones are not looked at.
    for (const ListKind &k : kindTable())
        for (const KindMatch &m : k.serves)
            if (m.matches(kind))
                return k;
    // An unknown kind gets an entry with default values instead of an error. It is static because
    // the function returns a reference.
    static const ListKind none;
    return none;
}

ListGridLayout listGridLayoutOf(const QString &kind)
{
    // Search box and widths are taken over with the copy, and the column list is rebuilt without
    // gaps, so that columns[i] has index i and applyListGridLayout can add them in order.
    const ListKind &k = listKindOf(kind);
    ListGridLayout layout = k.grid;
    layout.columns.clear();
    // column 0 shows the code, 800 wide, centred, captioned "code", unless the kind says otherwise
    for (int i = 0; i < layout.columnCount; ++i) {
        ListColumnLayout c;
        c.index = i;
        // An empty codeField is fine: applyListGridLayout then binds column 0 to the first field
        // of the statement.
        if (i == 0 && k.codeColumn) {
            c.field = k.codeField;
            c.caption = 1142;
            c.width = 800;
            c.alignment = AlignCenter;
        }
        layout.columns << c;
    }
    for (const ListColumnLayout &c : k.grid.columns) {
        // The index must lie between 0 and columnCount - 1, because this access does not lengthen
        // the list.
        ListColumnLayout &target = layout.columns[c.index];
        // Just the values that are set replace the defaults. As 0, -1 and empty text mean "not
        // set", an entry cannot use them to take the caption 1142 or the width 800 away from the
        // code column.
        if (!c.field.isEmpty())
            target.field = c.field;
        if (c.caption != 0)
            target.caption = c.caption;
        if (c.width != 0)
            target.width = c.width;
        if (c.alignment != -1)
            target.alignment = c.alignment;
        if (!c.format.isEmpty())
            target.format = c.format;
        // Copied without a test, since the freshly made column is visible and nothing can be lost.
        target.hidden = c.hidden;
    }
    return layout;
}

// ---- ListChoice

ListChoice::ListChoice(const QString &kind, QWidget *caller, const db::RecordsetPtr &target, db::Recordset *chosen,
                       const QString &extra)
    : kind_(kind), caller_(caller), target_(target), chosen_(chosen), extra_(extra)
{
}

QVariant ListChoice::row(const char *field) const
{
    // Without a chosen row the value is invalid instead of an error, so a write function that also
    // runs when the user left has to ask chosen() first.
    return chosen_ ? chosen_->value(QString::fromUtf8(field)) : QVariant();
}

QVariant ListChoice::rowLeft(const char *field, int n, bool trimmed) const
{
    const QVariant v = row(field);
    // A null is passed on as it is, so the target field becomes null and not an empty text.
    if (v.isNull())
        return v;
    // The text is cut first and trimmed afterwards: "ABC DEF" with n = 4 gives "ABC ", and "ABC"
    // when trimmed.
    const QString text = v.toString().left(n);
    return trimmed ? text.trimmed() : text;
}

void ListChoice::set(const QString &field, const QVariant &value) const
{
    // A missing or closed target raises an error that names the field instead of dropping the
    // value silently. Since the test comes before the assignment, the first set of a write
    // function already stops it. The value goes into the current row; saving is not done here.
    if (!target_ || target_->State() != db::adStateOpen)
        throw ui::ControlError(errObjectNotSet,
                               QStringLiteral("Object variable or With block variable not set: ") + field);
    (*target_)[field].setValue(value);
}

void ListChoice::text(const char *name, const QVariant &value) const
{
    // Sets a control of the caller by its name and does not need the target recordset.
    LookupCaller(caller_, QStringLiteral("00")).setText(QString::fromUtf8(name), value);
}

QVariant ListChoice::dataField(const char *dataControl, const char *field) const
{
    // Reads from the record the caller shows in the named data control, as with "DatArt" and
    // NUMERO, for values that the chosen row does not hold.
    return LookupCaller(caller_, QStringLiteral("00")).field(QString::fromUtf8(dataControl), QString::fromUtf8(field));
}
