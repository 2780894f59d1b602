/*
 * Runs a coded-table lookup for a filter field: the kind text picks a list, the user chooses a
 * row, and the row goes into named controls of the calling window. `SeekXXXSql` drives the
 * sequence: strip the registry key, recognise the kind, open the list, lay out the grid, mark the
 * kind, set the caller code, show the window and write back. The row number found by
 * `conditionListOf` links the steps, as the marker, the grid and the set-up all switch on it. The
 * kind changes along the way, so steps that compare its bare text come before the marker is added,
 * and the caller code and write-back come after.
 */
#include "lookup/SeekXXXSql.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "core/windows/WindowFrame.h"
#include "lookup/LookupCaller.h"
#include "lookup/frmSeekXXX.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QTableWidget>
#include <memory>
#include <stdexcept>

namespace
{

using ui::AlignCenter;
using ui::AlignLeft;

// Decodes as UTF-8 so that literals with accented letters compare correctly with the kinds and
// tags.
QString seekText(const char *text)
{
    return QString::fromUtf8(text);
}

// The comparison is case-sensitive and also accepts the bare text itself, so "Province" and
// "Province (Agenzia)" both begin with "Province".
bool begins(const QString &kind, const char *text)
{
    return kind.startsWith(seekText(text));
}

bool ends(const QString &kind, const char *text)
{
    return kind.endsWith(seekText(text));
}

// One row of the recognition table: the kind test, then what it sets.
struct Recognition {
    // Receives the kind after the registry key is taken out but before `withWriteMarker` runs, so
    // a "+" seen here was passed in by the caller.
    std::function<bool(const QString &)> test;
    // Gives the window's tag, which may be coarser than the kind: "Zona (Contratti)" opens a
    // window tagged "Zone".
    std::function<QString(const QString &)> tag;
    // A message number, turned into text by `DizionMsg` on each recognition, so the static table
    // holds no translated text.
    int caption;
    // The database name without folder or extension; `SeekXXXSql` adds both, and takes the folder
    // from whether this is "VARIE".
    const char *catalogue;
    // Gets the kind because a suffix can change the filter or the order of the same list.
    std::function<QString(const QString &)> statement;
};

// For lists whose window tag is the kind itself, suffix included.
std::function<QString(const QString &)> same()
{
    return [](const QString &k) { return k; };
}
// Converts the literal once, when the table is built; the returned function ignores the kind.
std::function<QString(const QString &)> text(const char *t)
{
    const QString v = seekText(t);
    return [v](const QString &) { return v; };
}

// The position in this list is the row number, counted from 1, that `withWriteMarker`,
// `conditionGridOf` and `SeekXXXSql` switch on. Inserting or moving an entry shifts the later
// numbers, so those switches must change with it. The order also settles overlaps, because the
// first test that passes wins: a kind beginning with "Grupp" and ending with "Marche" is row 5,
// not row 6.
const QList<Recognition> &recognitionTable()
{
    static const QList<Recognition> rows = {
        {[](const QString &k) { return k == QLatin1String("Zone") || begins(k, "Zona"); }, text("Zone"), 1127, "VARIE",
         text("SELECT * FROM tbZone ORDER BY XXX")},
        {[](const QString &k) { return begins(k, "Province"); }, text("Province"), 1128, "VARIE",
         text("SELECT * FROM tbProvincie ORDER BY XXX")},
        {[](const QString &k) { return k == QLatin1String("Nazioni"); }, same(), 1129, "VARIE",
         text("SELECT CODICE, ISO, CEE, NAZIONE FROM tbNazioni ORDER BY NAZIONE")},
        {[](const QString &k) { return begins(k, "Categori"); },
         [](const QString &k) { return ends(k, "(Agenti)") ? seekText("Categoria (Agente)") : seekText("Categoria"); },
         805, "VARIE", text("SELECT * FROM tbSettori ORDER BY XXX")},
        {[](const QString &k) { return begins(k, "Grupp") || k == QLatin1String("Grafici: Gruppi Merceologici"); },
         [](const QString &k) {
             // Only these kinds keep their own text as the tag; "Gruppi Merc." and the other group
             // kinds share the general one.
             return k == QLatin1String("Gruppi Merceologici (Articoli)") || begins(k, "Graf")
                        ? k
                        : seekText("Gruppi Merceologici");
         },
         1131, "VARIE", text("SELECT * FROM tbGrpMrc ORDER BY TIPO")},
        {[](const QString &k) { return ends(k, "Marche"); }, same(), 1132, "VARIE",
         text("SELECT * FROM tbMarche ORDER BY MARCA")},
        {[](const QString &k) { return k == QLatin1String("Valute"); }, same(), 1124, "VARIE",
         text("SELECT * FROM tbValute")},
        {[](const QString &k) { return begins(k, "Automezzi"); }, same(), 1133, "VARIE", text("SELECT * FROM tbAuto")},
        {[](const QString &k) { return begins(k, "Tipologie"); }, same(), 1134, "VARIE",
         text("SELECT * FROM tbTipologie ORDER BY TIPANA")},
        {[](const QString &k) { return k == QLatin1String("Colori Materiale"); }, same(), 1540, "VARIE",
         text("SELECT * FROM tbColori WHERE DISATT = 0 ORDER BY XXX")},
        {[](const QString &k) {
             return begins(k, "Piano dei Conti") || k == QLatin1String("Ricerca: Elenco SottoConti");
         },
         same(), 1126, "CONTAB",
         [](const QString &k) {
             // Both forms list six-character accounts other than 999999. A kind ending in "+"
             // narrows them to codes starting with 41 or 42, sorted by description; otherwise
             // accounts with a blank description are dropped and the order is by code. Each half
             // ends the open "AND" and brings its own ORDER BY.
             return seekText("SELECT CODCONTO, DESCR1, DESCR2 FROM tbPConti WHERE CODCONTO <> '999999' AND "
                             "Len(RTrim(CODCONTO)) = 6 AND ") +
                    (ends(k, "+")
                         ? seekText("(SubString(CODCONTO, 1, 2) = '41' OR SubString(CODCONTO, 1, 2) = '42') ORDER "
                                    "BY DESCR1")
                         : seekText("RTrim(DESCR1) <> '' ORDER BY CODCONTO"));
         }},
        {[](const QString &k) { return begins(k, "Ricerca: Causali Contabili"); }, same(), 1135, "CONTAB",
         [](const QString &k) {
             // The suffix "(F.E.)" keeps only the rows of type V. The leading blanks in the pieces
             // matter, since they separate the table name from WHERE and ORDER BY.
             return seekText("SELECT NUMERO, CAUSALE, NOTE FROM tbCaus") +
                    (ends(k, "(F.E.)") ? seekText(" WHERE TIPO = 'V'") : QString()) + seekText(" ORDER BY Numero");
         }},
        {[](const QString &k) {
             return begins(k, "Schede di Lavorazione") || k == QLatin1String("Scheda Lavoro (Produzione)");
         },
         same(), 1136, "ARTICOLI", text("SELECT * FROM tbFas")},
        {[](const QString &k) { return begins(k, "Centri di Lavoro") || begins(k, "Centri Lavoro"); }, same(), 1137,
         "ARTICOLI", text("SELECT * FROM tbCC ORDER BY DESCRIZION")},
        {[](const QString &k) { return k == QLatin1String("Centri di Costo"); }, same(), 1041, "CONTAB",
         text("SELECT * FROM tbXCdC")},
        {[](const QString &k) { return begins(k, "Operatori") || begins(k, "Ricerca Operatori"); }, same(), 1138,
         "ARTICOLI", text("SELECT * FROM tbOperat ORDER BY Nominativo")},
        {[](const QString &k) { return begins(k, "Classificazioni"); }, same(), 1139, "CONTAB",
         text("SELECT * FROM tbTClas")},
        {[](const QString &k) { return k == QLatin1String("Causali Tesoreria"); }, same(), 916, "CONTAB",
         text("SELECT * FROM tbTCaus")},
        {[](const QString &k) { return k == QLatin1String("Risorse"); }, same(), 1141, "CONTRATTI",
         text("SELECT NUMERO, COGNOME, NOME FROM tbAgPers ORDER BY COGNOME, NOME")},
        {[](const QString &k) { return k == QLatin1String("Contratti-Chiamate"); }, same(), 1003, "CONTRATTI",
         text("SELECT NUMERO_DOC, RIFCONTR, DATA, NOMIN_CF FROM tbContratti ORDER BY NUMERO_DOC")},
    };
    return rows;
}

// The caller-code rules, in order; a later rule that applies replaces an earlier one.
struct SeekCodeRule {
    // Sees both the caller's tag and the kind; by the time it runs the kind may already carry the
    // "+" marker.
    std::function<bool(const QString &callerTag, const QString &kind)> applies;
    const char *code;
};

std::function<bool(const QString &, const QString &)> callerTagIs(const char *t)
{
    const QString v = seekText(t);
    return [v](const QString &tag, const QString &) { return tag == v; };
}
std::function<bool(const QString &, const QString &)> kindIsText(const char *t)
{
    const QString v = seekText(t);
    return [v](const QString &, const QString &kind) { return kind == v; };
}
// Combines a test on the tag with a kind that begins with "Grafici:", so the chart codes do not
// reach other lookups opened from the same window.
std::function<bool(const QString &, const QString &)> chartAnd(std::function<bool(const QString &)> tagTest)
{
    return [tagTest](const QString &tag, const QString &kind) { return begins(kind, "Grafici:") && tagTest(tag); };
}

// The rules on the tag alone come first and those on the kind follow, so a specific kind overrides
// the general code of its window. With the tag "Area Commerciale" and the kind "Centri di Lavoro",
// the code is first "10" and ends as "25". A new rule must be placed with this in mind.
const QList<SeekCodeRule> &codeRules()
{
    static const QList<SeekCodeRule> rules = {
        {callerTagIs("Articoli di magazzino"), "01"},
        {callerTagIs("Anagrafica Clienti"), "0"},
        {callerTagIs("Anagrafica Fornitori"), "1"},
        {callerTagIs("Anagrafica Vettori"), "3"},
        {callerTagIs("Anagrafiche Agenti"), "2"},
        {callerTagIs("Contratti Cliente"), "600"},
        {callerTagIs("Area Commerciale"), "10"},
        {[](const QString &tag, const QString &) { return tag.left(3) == QLatin1String("tbX"); }, "609"},
        {callerTagIs("Area Commerciale (Varie)"), "610"},
        {[](const QString &tag, const QString &) {
             return tag == QLatin1String("Clienti") || tag == QLatin1String("Fornitori") ||
                    tag == QLatin1String("Dati Trasporto");
         },
         "10"},
        {kindIsText("Piano dei Conti"), "21"},
        {[](const QString &, const QString &kind) {
             // The length 27 is exactly that of the compared text, so this is a prefix test;
             // changing the text means changing the number too.
             return kind.left(27) == QLatin1String("Piano dei Conti (Ratei/Risc");
         },
         "310"},
        {kindIsText("Piano dei Conti (Finance)"), "7010"},
        {chartAnd([](const QString &t) { return t == QLatin1String("Fatt. /Spese mese"); }), "1001"},
        {chartAnd([](const QString &t) { return begins(t, "Vendita m"); }), "1002"},
        {chartAnd([](const QString &t) { return begins(t, "Acquisto "); }), "1003"},
        {chartAnd([](const QString &t) { return t == QLatin1String("Fatturato Articolo"); }), "1004"},
        {chartAnd([](const QString &t) { return t == QLatin1String("Fatturato Articolo per Cliente"); }), "1005"},
        {kindIsText("Schede di Lavorazione"), "24"},
        {kindIsText("Centri di Lavoro"), "25"},
        {kindIsText("Centri di Lavoro (Contratti)"), "601"},
        {kindIsText("Contratti-Chiamate"), "604"},
        {kindIsText("Tipologie Contratti (Condizioni)"), "603"},
        {kindIsText("Tipologie Contratti (Ricerche)"), "606"},
        {kindIsText("Tipologie Tickets"), "801"},
        {kindIsText("Tipologie Tickets (KQ)"), "601"},
        {kindIsText("Tipologie Tickets (Calls)"), "604"},
        {kindIsText("Operatori Scontrini"), "60"},
        {kindIsText("Operatori (Produzione)"), "2006"},
        {kindIsText("Operatori - Badge, Barcode"), "2007"},
        {kindIsText("Centri di Lavoro (Produzione)"), "2003"},
        {[](const QString &, const QString &kind) {
             return kind == QLatin1String("Centri Lavoro (Produzione)") ||
                    kind == QLatin1String("Scheda Lavoro (Produzione)");
         },
         "2005"},
        {kindIsText("Centri di Lavoro (Rilevamento)"), "3004"},
        {[](const QString &, const QString &kind) { return begins(kind, "Ricerca: Causali Contabili"); }, "27"},
        {kindIsText("Ricerca: Elenco SottoConti"), "28"},
    };
    return rules;
}

// A row added to a condition grid of the caller: the cells of a Tab-separated text.
void addGridRow(const LookupCaller &caller, const char *grid, const QString &row)
{
    auto *table = qobject_cast<QTableWidget *>(&caller.control(seekText(grid)));
    // A control of another type stops the write with an error instead of losing the condition
    // silently.
    if (!table)
        throw std::runtime_error(std::string("The caller has no condition grid ") + grid);
    // Empty parts are kept, so a blank value still fills its own column and the cells after it do
    // not move left.
    const QStringList cells = row.split(u'\t');
    const int r = table->rowCount();
    table->setRowCount(r + 1);
    // Columns are only added, never removed, so a wider grid keeps its layout; without this, cells
    // beyond the last column would have no place.
    if (table->columnCount() < cells.size())
        table->setColumnCount(int(cells.size()));
    // The table takes ownership of each new item.
    for (int c = 0; c < cells.size(); ++c)
        table->setItem(r, c, new QTableWidgetItem(cells[c]));
}

// "<>" when the first tool of the first band of the caller's bar is pressed, otherwise "=".
QString conditionOperator(const LookupCaller &caller, const char *bar)
{
    ui::CommandBar &b = caller.commandBar(seekText(bar));
    // The counts are tested before the indexes are used, so a bar without bands or tools gives "="
    // and nothing is read out of range.
    const bool excluded = b.BandCount() > 0 && b.Bands(0).ToolCount() > 0 && b.Bands(0).Tools(0).Checked();
    return excluded ? QStringLiteral("<>") : QStringLiteral("=");
}

// "Province (Agenzia)+": one more province in the readable list (Text8) and in the bound
// filter (Text13 with its values); the column follows Combo5, which is then locked.
void appendProvince(const LookupCaller &caller, const QVariant &sigla)
{
    QWidget &filter = caller.control(QStringLiteral("Text13"));
    QString list = caller.text(QStringLiteral("Text8")).trimmed();
    QString condition = caller.text(QStringLiteral("Text13")).trimmed();
    // A control that has no such property yet gives an empty list, which suits the first province.
    QVariantList values = filter.property("BoundValues").toList();
    // `Text8` alone decides whether joining words are needed; the first province is added without
    // them.
    if (!list.isEmpty()) {
        list += QStringLiteral(" + ");
        condition += QStringLiteral(" Or ");
    }
    const QString code = sigla.toString().trimmed();
    list += code;
    QComboBox &combo = caller.comboBox(QStringLiteral("Combo5"));
    // Any index other than 0, including no selection, takes the second column.
    condition += combo.currentIndex() == 0 ? QStringLiteral("ProvRes = ?") : QStringLiteral("ProvDom = ?");
    values << code;
    caller.setText(QStringLiteral("Text8"), list);
    caller.setText(QStringLiteral("Text13"), condition);
    filter.setProperty("BoundValues", values);
    // Parts already written name a column, so a later change of the combo would mix two columns in
    // one condition.
    combo.setEnabled(false);
}

} // namespace

// For "*Duecento*Gruppo" the second star is at index 9, so the key is the 8 characters "Duecento"
// and the kind becomes "Gruppo". Without a first or second star the result is empty and the kind
// stays as it was. "**Gruppo" also gives an empty key, but its two stars are removed.
QString takeRegistryKey(QString &kind)
{
    if (!kind.startsWith(u'*'))
        return QString();
    const int second = kind.indexOf(u'*', 1);
    if (second < 0)
        return QString();
    const QString key = kind.mid(1, second - 1).trimmed();
    kind = kind.mid(second + 1);
    return key;
}

// Takes the first table entry whose test passes and resolves its texts for this kind. The kind
// must still be without the marker added by the set-up, because several tests and statements
// depend on its exact ending.
ConditionList conditionListOf(const QString &kind)
{
    const QList<Recognition> &rows = recognitionTable();
    for (int i = 0; i < rows.size(); ++i) {
        const Recognition &r = rows[i];
        if (!r.test(kind))
            continue;
        ConditionList l;
        // Counted from 1, so that 0 stays free to mean that no entry matched.
        l.row = i + 1;
        l.tag = r.tag(kind);
        l.caption = DizionMsg(r.caption);
        // The agents' variant shares the table entry of the plain categories, so its second word
        // is added here in brackets.
        if (l.row == 4 && ends(kind, "(Agenti)"))
            l.caption = DizionMsg(805) + QStringLiteral(" (") + DizionMsg(900) + u')';
        l.catalogue = seekText(r.catalogue);
        l.statement = r.statement(kind);
        return l;
    }
    return ConditionList();
}

// The marker makes `conditionCallerCode` return "00" and lets `writeConditionChoice` match its
// kinds. Rows not listed here, such as 8, 11 and 13, write only if the caller passed the "+"
// itself. Calling this twice would add a second "+" for the rows that append without a condition.
QString withWriteMarker(const QString &kind, int row, const QString &callerTag)
{
    bool append = false;
    switch (row) {
    case 1:
        append = kind == QLatin1String("Zona (Contratti)");
        break;
    case 5:
        // The first 12 characters cover both "Gruppi Merc." and its longer forms, which are told
        // apart again when the row is written.
        append = kind.left(12) == QLatin1String("Gruppi Merc.") || kind == QLatin1String("Gruppi (Area Commerciale)");
        break;
    case 6:
        append = kind == QLatin1String("Marche");
        break;
    case 2:
    case 3:
    case 10:
    case 15:
    case 17:
    case 18:
        // These rows are marked whatever the suffix. "Classificazioni" becomes "Classificazioni+"
        // and fills `Text7`, while a kind passed as "Classificazioni+" becomes "Classificazioni++"
        // and fills `Text2`.
        append = true;
        break;
    case 9:
        append = kind == QLatin1String("Tipologie (Fatturati)") || kind == QLatin1String("Tipologie (Documenti)") ||
                 kind == QLatin1String("Tipologie (Area Commerciale)");
        break;
    case 12:
        // Here the calling window decides, not the kind: the same list opened from elsewhere keeps
        // its own caller code.
        append = callerTag == QString::fromUtf8("Giornale di Contabilità");
        break;
    case 14:
        append = kind == QLatin1String("Centri di Lavoro (Commesse)") ||
                 kind == QLatin1String("Centri di Lavoro (Contratti Ricerche)") ||
                 kind == QLatin1String("Centri di Lavoro (S.P.)");
        break;
    case 16:
        append = kind == QLatin1String("Operatori (Commesse)") || kind == QLatin1String("Ricerca Operatori Scontrini");
        break;
    default:
        break;
    }
    return append ? kind + u'+' : kind;
}

// Builds column 0 first, then lets the row add its own columns and search-box sizes. The kind must
// not carry the added marker yet, as some field names are chosen by comparing the whole text.
ListGridLayout conditionGridOf(int row, const QString &kind)
{
    ListGridLayout g;
    const bool threeColumns = row == 3 || row == 13 || row == 16 || row == 20;
    const bool twoColumns = QList<int>{5, 6, 7, 2, 8, 9, 12, 14, 11, 18, 19}.contains(row) || begins(kind, "Grafici:");
    // Counts column 0 plus the row's own columns, so row 3 gives 4. For a recognised row it must
    // agree with the columns appended in the switch below.
    g.columnCount = 1 + (threeColumns ? 3 : twoColumns ? 2 : 1);
    g.searchBox.left = 1420;
    // column 0: the code
    QString code = QStringLiteral("CODICE");
    // These tables key their rows on another field than `CODICE`; the field must be one that the
    // row's statement returns.
    if (kind == QLatin1String("Causali Tesoreria") || kind == QLatin1String("Centri di Costo") || row == 12 ||
        row == 17 || row == 19)
        code = QStringLiteral("NUMERO");
    if (kind == QLatin1String("Contratti-Chiamate"))
        code = QStringLiteral("NUMERO_DOC");
    if (row == 5)
        code = QStringLiteral("CODICE_MRC");
    if (row == 11)
        g.columns << listColumn(0, 1084, 900, -1, "CODCONTO");
    else
        g.columns << listColumn(0, 1142, 800, AlignCenter, code.toUtf8().constData());
    // Keeps length, mask and width in step for the search box; rows that do not call it keep the
    // layout's defaults for what they do not set.
    auto mask = [&g](int n, double width) {
        g.searchBox.maxLength = n;
        g.searchBox.mask = upperCaseMask(n);
        g.searchBox.width = width;
    };
    switch (row) {
    case 1:
        g.columns << listColumn(1, 1127, 3100, -1, "XXX");
        mask(30, 3100);
        break;
    case 4:
        g.columns << listColumn(1, 805, 3100, -1, "XXX");
        mask(30, 3100);
        break;
    case 5:
        g.columns << listColumn(1, 1143, 800, AlignCenter, "TIPO") << listColumn(2, 995, 3400, -1, "NOTE");
        g.searchBox.left = 1580;
        mask(4, 800);
        break;
    case 6:
        g.columns << listColumn(1, 1143, 800, AlignCenter, "CODICE_MARC")
                  << listColumn(2, 1132, 3400, AlignLeft, "MARCA");
        break;
    case 2:
        g.columns << listColumn(1, 1128, 2540) << listColumn(2, 1144, 760, AlignCenter);
        break;
    case 3:
        g.columns << listColumn(1, 1145, 600, AlignCenter, "ISO") << listColumn(2, 934, 600, -1, "CEE", "Yes/No")
                  << listColumn(3, 1129, 2900, -1, "NAZIONE");
        break;
    case 7:
        g.columns << listColumn(1, 1144, 700, AlignCenter, "SIGLA") << listColumn(2, 1124, 3100, -1, "XXX");
        mask(30, 3100);
        break;
    case 8:
        g.columns << listColumn(1, 1146, 1500, -1, "MEZZOTRASP") << listColumn(2, 813, 1900);
        break;
    case 9:
        g.columns << listColumn(1, 1134, 1300, -1, "TIPANA") << listColumn(2, 995, 5400, -1, "XXX");
        // The box ends at 1530 + 1110 = 2640, which leaves 110 before the second search box that
        // `SeekXXXSql` places at 2750.
        g.searchBox.left = 1530;
        g.searchBox.width = 1110;
        g.windowWidth = 8650;
        g.gridWidth = 8650 - 675;
        break;
    case 10:
        g.columns << listColumn(1, 1540, 3100, -1, "XXX");
        break;
    case 11:
        g.columns << listColumn(1, 808, 3300) << listColumn(2, 0, 3300);
        g.searchBox.left = 1560;
        break;
    case 12:
        // Column 0 was already added with the general heading, so only its caption is replaced.
        g.columns[0].caption = 1147;
        g.columns << listColumn(1, 1085, 3300, AlignLeft) << listColumn(2, 995, 3300, AlignLeft, "NOTE");
        break;
    case 13:
        g.columns << listColumn(1, 1148, 3900) << listColumn(2, 1149, 1200, AlignCenter, "", "0#-##-##")
                  << listColumn(3, 1150, 1200, AlignCenter, "", "0#-##-##");
        break;
    case 14:
        g.columns << listColumn(1, 1137, 3270) << listColumn(2, 1151, 700, AlignCenter);
        break;
    case 15:
        g.columns << listColumn(1, 1041, 3100);
        break;
    case 16:
        g.columns << listColumn(1, 1086, 3800) << listColumn(2, 1152) << listColumn(3, 1153);
        break;
    case 17:
        g.columns << listColumn(1, 1139, 3150);
        break;
    case 18:
        g.columns << listColumn(1, 916, 2900) << listColumn(2, 995, 3200);
        break;
    case 19:
        g.columns << listColumn(1, 1157, 2500, -1, "COGNOME") << listColumn(2, 1158, 2500, AlignLeft, "NOME");
        break;
    case 20:
        g.columns << listColumn(1, 1532, 1700, -1, "RIFCONTR")
                  << listColumn(2, 1101, 1200, AlignCenter, "DATA", "0#-##-##")
                  << listColumn(3, 791, 2700, -1, "NOMIN_CF");
        mask(15, 1580);
        break;
    default:
        break;
    }
    return g;
}

// Three levels, each replacing the one before: the rules, then the registry key, then "00" for
// kinds written back here. "*Duecento*Gruppo" gives "*Duecento", but a key in front of "Gruppi
// Merc." is overridden, since that kind is marked by then.
QString conditionCallerCode(const QString &callerTag, const QString &kind, const QString &registryKey)
{
    QString code;
    for (const SeekCodeRule &r : codeRules())
        if (r.applies(callerTag, kind))
            code = seekText(r.code);
    if (!registryKey.isEmpty())
        code = QStringLiteral("*") + registryKey;
    if (ends(kind, "Comm.le") || ends(kind, "+") || kind == QLatin1String("Risorse"))
        code = QStringLiteral("00");
    return code;
}

// Expects the kind as marked by `withWriteMarker`. The tests are independent, not one chain, so a
// new kind must not match an older prefix test by accident. Tests by prefix, such as "Zona" or
// "Tipologie", also match unmarked kinds, which a caller tagged "CRM" can send here.
void writeConditionChoice(const QString &kind, QWidget *caller, db::Recordset *chosen, bool confirmed)
{
    const LookupCaller c(caller, QStringLiteral("00"));
    const auto row = [chosen](const char *field) {
        // Without a recordset each field reads as an empty value.
        return chosen ? chosen->value(QString::fromUtf8(field)) : QVariant();
    };
    const auto set = [&c](const char *control, const QVariant &value) { c.setText(QString::fromUtf8(control), value); };
    // the two kinds that empty their fields also when the user left
    if (kind == QLatin1String("Piano dei Conti+")) {
        set("Text1", QString());
        set("MaskEdBox2", QString());
        if (confirmed) {
            set("Text1", row("CODCONTO"));
            set("MaskEdBox2", row("DESCR1"));
        }
        return;
    }
    if (kind == QLatin1String("Centri di Costo+")) {
        set("Text1", QString());
        if (confirmed)
            set("Text1", row("NUMERO"));
        return;
    }
    if (!confirmed || !chosen)
        return;
    if (begins(kind, "Zona"))
        set("MaskEdBox24", row("XXX"));
    if (kind == QLatin1String("Province+"))
        set("MaskEdBox6", row("SIGLA"));
    if (kind == QLatin1String("Province (Agenzia)+"))
        appendProvince(c, row("SIGLA"));
    if (kind == QLatin1String("Nazioni+"))
        set("Text6", row("NAZIONE").toString().trimmed());
    if (begins(kind, "Categoria"))
        set("MaskEdBox23", row("XXX"));
    if (kind == QLatin1String("Gruppi Merc.+")) {
        set("MaskEdBox5", row("CODICE_MRC"));
        set("MaskEdBox3", row("TIPO"));
        auto *check = qobject_cast<QCheckBox *>(&c.control(QStringLiteral("Check1")));
        // Choosing a group clears the check box, but a disabled one keeps its state.
        if (check && check->isEnabled())
            check->setChecked(false);
    }
    if (kind == QString::fromUtf8("Gruppi Merc.\\Giornale+")) {
        set("Text2", row("CODICE_MRC"));
        set("MaskEdBox6", row("NOTE"));
    }
    if (kind == QLatin1String("Marche+"))
        set("MaskEdBox6", row("CODICE"));
    if (begins(kind, "Tipologie")) {
        // The exact kinds come first; any other kind beginning with "Tipologie" falls to the last
        // branch, which writes only the type code.
        if (kind == QLatin1String("Tipologie - Agenti+")) {
            set("Text3", row("CODICE"));
            set("MaskEdBox3", row("TIPANA"));
        } else if (kind == QLatin1String("Tipologie (Fatturati)+")) {
            set("MaskEdBox3", row("TIPANA"));
        } else if (kind == QLatin1String("Tipologie (Documenti)+")) {
            set("MaskEdBox6", row("TIPANA"));
        } else if (kind == QLatin1String("Tipologie (Area Commerciale)+")) {
            // The cells are operator, code and description, in that order; with the tool pressed,
            // the row starts with "<>" and so excludes the type.
            addGridRow(c, "FGridFA",
                       conditionOperator(c, "ActiveBar22") + u'\t' + row("TIPANA").toString().trimmed() + u'\t' +
                           row("XXX").toString());
        } else {
            set("MaskEdBox1", row("TIPANA"));
        }
    }
    if (kind == QLatin1String("Colori Materiale+"))
        set("Text5", row("XXX"));
    if (kind == QLatin1String("Automezzi+"))
        set("MaskEdBox9", row("MEZZOTRASP"));
    if (kind == QLatin1String("Ricerca: Causali Contabili+"))
        addGridRow(c, "FGridFA", row("NUMERO").toString().trimmed() + u'\t' + row("CAUSALE").toString());
    if (kind == QLatin1String("Gruppi (Area Commerciale)+"))
        addGridRow(c, "FGridFB",
                   conditionOperator(c, "ActiveBar23") + u'\t' + row("TIPO").toString().trimmed() + u'\t' +
                       row("NOTE").toString());
    if (kind == QLatin1String("Schede di Lavorazione+"))
        set("MaskEdBox1", row("DESCRIZION"));
    if (begins(kind, "Centri di Lavoro")) {
        set("MaskEdBox5", row("CODICE"));
        // The endings tell the kinds apart: "(Commesse)+" ends in "se)+" and fills `MaskEdBox3`,
        // while "(Contratti Ricerche)+" ends in "he)+" and fills `MaskEdBox6`. The code goes to
        // `MaskEdBox5` for both.
        if (ends(kind, "(S.P.)+") || ends(kind, "se)+"))
            set("MaskEdBox3", row("DESCRIZION"));
        if (ends(kind, "he)+"))
            set("MaskEdBox6", row("DESCRIZION"));
    }
    if (kind == QLatin1String("Ricerca Operatori Scontrini+"))
        set("MaskEdBox3", row("NOMINATIVO").toString().left(20));
    if (kind == QLatin1String("Operatori (Commesse)+")) {
        set("Text3", row("CODICE"));
        set("MaskEdBox4", row("NOMINATIVO"));
    }
    if (kind == QLatin1String("Classificazioni+"))
        set("Text7", row("CLASSIF"));
    if (kind == QLatin1String("Classificazioni++"))
        set("Text2", row("CLASSIF"));
    if (kind == QLatin1String("Causali Tesoreria+"))
        set("Text3", row("CAUSALE"));
    if (kind == QLatin1String("Risorse")) {
        ui::CommandBar &bar = c.commandBar(QStringLiteral("ActiveBar31"));
        ui::Tool &tool = bar.Bands(QStringLiteral("Principale")).Tools(QStringLiteral("RifRisorsa"));
        // a button tool shows its text as its caption: the number first, the name on top
        tool.setText(row("NUMERO").toString());
        // Trimming follows the cut to 15 characters, so a cut just after a blank leaves no blank
        // at the end.
        tool.setCaption(row("COGNOME").toString().left(15).trimmed());
        // The new caption can have another width, so the bar is laid out again.
        bar.RecalcLayout();
    }
}

void SeekXXXSql(QString &kind, QWidget *caller)
{
    ui::setMousePointerHourglass();
    // The modal window runs its own event loop, during which the caller can be destroyed; the
    // guarded pointer then turns null instead of dangling.
    QPointer<QWidget> callerWindow(caller);
    // Created outside the guarded block so that the clean-up after it can still reach the window.
    auto window = std::make_unique<frmSeekXXX>();
    atRoutineExit(QString(), [&] {
        // Must come first: a leading "*Duecento*" would defeat the tests on how a kind begins.
        const QString key = takeRegistryKey(kind);
        const ConditionList list = conditionListOf(kind);
        const QString callerTag = callerWindow ? windowTag(callerWindow) : QString();
        window->setTag(list.row != 0 ? list.tag : kind);
        if (list.row != 0)
            window->setCaption(list.caption);
        // "VARIE" is read from the shared folder and the others from the company's, so "CONTAB"
        // becomes the company path followed by "CONTAB.mdf".
        const bool shared = list.catalogue.isEmpty() || list.catalogue == QLatin1String("VARIE");
        QString file = (shared ? GFolders().PathAltro : GCompanyFolder().PathDitta) +
                       (list.catalogue.isEmpty() ? QStringLiteral("VARIE") : list.catalogue) + QStringLiteral(".mdf");
        // a kind no test recognises keeps the default order alone: the open fails
        const QString statement = list.row != 0 ? list.statement : QStringLiteral(" ORDER BY XXX");
        ConnectionPtr connection;
        db::RecordsetPtr rows;
        // Zero means the list opened. On any other result no window is shown and nothing is
        // written, and the kind has lost its key without gaining a marker.
        if (ApriDBAdo(window.get(), window->DatXXX, file, statement, connection, rows) == 0) {
            window->DatXXX->setConnectionString(connection->ConnectionString);
            window->DatXXX->setRecordSource(statement);
            applyListGridLayout(*window, conditionGridOf(list.row, kind));
            // Only these two lists search on a second field, so the second box is shown just for
            // them.
            if (list.row == 9 || list.row == 11) {
                window->MaskEdBox2->show();
                if (list.row == 9) {
                    setControlLeft(window->MaskEdBox2, 2750);
                    setControlWidth(window->MaskEdBox2, 5650);
                    window->MaskEdBox2->setMaxLength(50);
                    window->MaskEdBox2->setMask(QStringLiteral(">") + QString(50, u'&'));
                    QWidget::setTabOrder(window->MaskEdBox1, window->MaskEdBox2);
                } else {
                    setControlWidth(window->MaskEdBox2, 850);
                    // Six digit places, the length of the account codes that row 11 selects.
                    window->MaskEdBox2->setMask(QStringLiteral("######"));
                }
            }
            // Tested before the marker is added, since "(F.E.)+" would no longer end in "(F.E.)".
            if (list.row == 12 && ends(kind, "(F.E.)"))
                window->MaskEdBox1->setEnabled(false);
            if (list.row == 13) {
                window->Frame1->show();
                window->Check1->hide();
            }
            // Must precede the caller code, which looks for the final "+"; the caller of this
            // function sees the changed kind too.
            kind = withWriteMarker(kind, list.row, callerTag);
            const QString code = conditionCallerCode(callerTag, kind, key);
            if (!code.isEmpty())
                window->vrf->setText(code);

            ui::setMousePointerDefault();
            window->showModal();
            ui::setMousePointerHourglass();

            // The window must still be loaded and still hold "00"; a window closed in the meantime
            // counts as left without a choice.
            const bool confirmed = window->loaded() && window->vrf->text() == QLatin1String("00");
            const bool writes =
                callerTag.trimmed() == QLatin1String("CRM") || ends(kind, "+") || kind == QLatin1String("Risorse");
            // These two kinds go on to the write-back even without a choice, so that it can clear
            // their fields.
            const bool emptiesWhenLeft =
                kind == QLatin1String("Piano dei Conti+") || kind == QLatin1String("Centri di Costo+");
            if (writes && (confirmed || emptiesWhenLeft)) {
                // Taken while the window is still open, because the chosen row is the current one
                // of its data control.
                const db::RecordsetPtr chosen = confirmed ? window->DatXXX->Recordset() : nullptr;
                writeConditionChoice(kind, callerWindow, chosen.get(), confirmed);
            }
        }
    });
    // Closing and destroying the window comes before the caller is activated, so the focus returns
    // to the caller last.
    if (window->loaded())
        window->Unload();
    window.reset();
    if (callerWindow) {
        callerWindow->activateWindow();
        callerWindow->setFocus();
    }
}
