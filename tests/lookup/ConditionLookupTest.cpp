// The condition-field lookups: the kind tests in order, the caller-code rules (a later rule
// wins), every write-back row, the province filter kept as bound conditions, and a whole
// lookup opened on the installation's provinces.

#include "LookupFixture.h"

#include "core/Messages.h"
#include "lookup/SeekXXXSql.h"
#include "platform/widgets/CommandBar.h"

#include <QTableWidget>

namespace
{

// Drives the condition-field lookup from a kind text to the values left on the calling form. The
// text functions are checked first: takeRegistryKey strips a key from the kind, conditionListOf
// turns the kind into a list, and withWriteMarker decides whether a "+" is added.
// writeConditionChoice is then fed that marked kind with a hand-made row and a fake caller, and
// SeekXXXSql runs the whole path with a modal runner in place of the user. Each test body runs
// after DizionAC(1), and DizionAC(0) follows it.
class ConditionLookupTest : public LookupTest
{
protected:
    // The base SetUp can skip the test or fail fatally, and either one only returns from that
    // function. The flags are therefore tested here before DizionAC is called. The ASSERT on the
    // result 0 keeps the test body from running when the call does not succeed.
    void SetUp() override
    {
        LookupTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(DizionAC(1), 0);
    }
    // GoogleTest calls TearDown even when SetUp skipped or failed, so DizionAC(0) can run without
    // a successful DizionAC(1) before it. The base part is torn down last, the reverse of the
    // order in SetUp.
    void TearDown() override
    {
        DizionAC(0);
        LookupTest::TearDown();
    }
};

// A chosen row holding every field the write-back rows read.
db::RecordsetPtr chosenRow()
{
    // Names and values pair up by position, 17 of each, so a new field needs its value at the same
    // place. The numbers differ on purpose of telling fields apart: CODICE_MRC is 12, CODICE 7 and
    // NUMERO 5. The trailing spaces in NAZIONE and TIPO and the long NOMINATIVO and COGNOME show
    // which writes trim or cut their text.
    return listOf({QStringLiteral("XXX"), QStringLiteral("SIGLA"), QStringLiteral("NAZIONE"),
                   QStringLiteral("CODICE_MRC"), QStringLiteral("TIPO"), QStringLiteral("NOTE"),
                   QStringLiteral("CODICE"), QStringLiteral("TIPANA"), QStringLiteral("MEZZOTRASP"),
                   QStringLiteral("DESCRIZION"), QStringLiteral("NOMINATIVO"), QStringLiteral("CLASSIF"),
                   QStringLiteral("CAUSALE"), QStringLiteral("CODCONTO"), QStringLiteral("DESCR1"),
                   QStringLiteral("NUMERO"), QStringLiteral("COGNOME")},
                  {{QStringLiteral("NORD"), QStringLiteral("AQ"), QStringLiteral("FRANCIA  "), 12,
                    QStringLiteral("GR1 "), QStringLiteral("NOTA GRUPPO"), 7, QStringLiteral("TIPO A"),
                    QStringLiteral("FURGONE"), QStringLiteral("CENTRO TAGLIO"),
                    QStringLiteral("ROSSI MARIO DETTO IL LUNGO"), QStringLiteral("CLASSE X"), QStringLiteral("INCASSO"),
                    QStringLiteral("801001"), QStringLiteral("VENDITE"), 5, QStringLiteral("VERDI DI CASA NOSTRA")}});
}

} // namespace

// Fixes the row number, window tag and catalogue that conditionListOf gives for each kind. Several
// kinds share words, so the order of the tests inside that function decides the outcome:
// "Contratti" occurs in kinds that land on rows 1, 4, 9 and 20.
TEST_F(ConditionLookupTest, KindsAreRecognisedInTheirOrder)
{
    struct Case {
        const char *kind;
        int row;
        const char *tag;
        const char *catalogue;
    };
    // Some kinds get a tag of their own, as "Zona (Contratti)" becomes "Zone", while others keep
    // their full text, including a "+" already present. The last case is the unrecognised one:
    // "Colori Materiale" is row 10, but "Colori" alone gives row 0 with empty tag and catalogue.
    const Case cases[] = {
        {"Zona (Contratti)", 1, "Zone", "VARIE"},
        {"Province (Agenzia)", 2, "Province", "VARIE"},
        {"Nazioni", 3, "Nazioni", "VARIE"},
        {"Categorie Contratti (Ricerche)", 4, "Categoria", "VARIE"},
        {"Categoria (Agenti)", 4, "Categoria (Agente)", "VARIE"},
        {"Gruppi Merc.", 5, "Gruppi Merceologici", "VARIE"},
        {"Gruppi Merceologici (Articoli)", 5, "Gruppi Merceologici (Articoli)", "VARIE"},
        {"Grafici: Gruppi Merceologici", 5, "Grafici: Gruppi Merceologici", "VARIE"},
        {"Grafici: Marche", 6, "Grafici: Marche", "VARIE"},
        {"Valute", 7, "Valute", "VARIE"},
        {"Automezzi+", 8, "Automezzi+", "VARIE"},
        {"Tipologie Contratti (Ricerche)", 9, "Tipologie Contratti (Ricerche)", "VARIE"},
        {"Tipologie - Agenti+", 9, "Tipologie - Agenti+", "VARIE"},
        {"Colori Materiale", 10, "Colori Materiale", "VARIE"},
        {"Piano dei Conti (Finance)", 11, "Piano dei Conti (Finance)", "CONTAB"},
        {"Ricerca: Elenco SottoConti", 11, "Ricerca: Elenco SottoConti", "CONTAB"},
        {"Ricerca: Causali Contabili (F.E.)", 12, "Ricerca: Causali Contabili (F.E.)", "CONTAB"},
        {"Scheda Lavoro (Produzione)", 13, "Scheda Lavoro (Produzione)", "ARTICOLI"},
        {"Centri Lavoro (Produzione)", 14, "Centri Lavoro (Produzione)", "ARTICOLI"},
        {"Centri di Costo", 15, "Centri di Costo", "CONTAB"},
        {"Ricerca Operatori Scontrini", 16, "Ricerca Operatori Scontrini", "ARTICOLI"},
        {"Classificazioni+", 17, "Classificazioni+", "CONTAB"},
        {"Causali Tesoreria", 18, "Causali Tesoreria", "CONTAB"},
        {"Risorse", 19, "Risorse", "CONTRATTI"},
        {"Contratti-Chiamate", 20, "Contratti-Chiamate", "CONTRATTI"},
        {"Colori", 0, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        const ConditionList l = conditionListOf(QString::fromUtf8(c.kind));
        EXPECT_EQ(l.row, c.row);
        EXPECT_EQ(l.tag, QString::fromUtf8(c.tag));
        EXPECT_EQ(l.catalogue, QString::fromUtf8(c.catalogue));
    }
    // The caption is built from the same DizionMsg entries instead of fixed words, so a change to
    // the message texts does not break the check.
    EXPECT_EQ(conditionListOf(QStringLiteral("Categoria (Agenti)")).caption,
              DizionMsg(805) + QStringLiteral(" (") + DizionMsg(900) + u')');
    EXPECT_TRUE(conditionListOf(QStringLiteral("Piano dei Conti+")).statement.contains(QLatin1String("'41'")));
    EXPECT_TRUE(
        conditionListOf(QStringLiteral("Piano dei Conti+")).statement.endsWith(QLatin1String("ORDER BY DESCR1")));
    // The filter and the order clause are matched as one piece, so nothing may stand between them.
    EXPECT_TRUE(conditionListOf(QStringLiteral("Ricerca: Causali Contabili (F.E.)"))
                    .statement.contains(QLatin1String(" WHERE TIPO = 'V' ORDER BY Numero")));

    // takeRegistryKey changes its argument: "*Duecento *Gruppo" returns "Duecento" and leaves
    // "Gruppo", without asterisks or the space. It has to run before conditionListOf, which here
    // receives only the remaining kind.
    QString kind = QStringLiteral("*Duecento *Gruppo");
    EXPECT_EQ(takeRegistryKey(kind), QStringLiteral("Duecento"));
    EXPECT_EQ(kind, QStringLiteral("Gruppo"));
    EXPECT_EQ(conditionListOf(kind).tag, QStringLiteral("Gruppi Merceologici"));
}

// Checks two text rules that depend on who called: whether the kind gains a "+", and which code
// stands for the caller.
TEST_F(ConditionLookupTest, TheWriteMarkerAndTheCallerCodeRules)
{
    struct Marker {
        const char *kind;
        int row;
        const char *callerTag;
        const char *result;
    };
    // The row alone does not decide the marker: "Zone" and "Zona (Contratti)" are both row 1, yet
    // only the second gains a "+". For "Ricerca: Causali Contabili" the caller's tag decides. An
    // existing "+" does not stop another, so "Classificazioni+" becomes "Classificazioni++", a
    // distinct kind that writes to Text2 instead of Text7. Each element spells out Marker because
    // the loop cannot deduce a type from bare braces.
    for (const Marker &m :
         {Marker{"Province", 2, "", "Province+"}, Marker{"Zone", 1, "", "Zone"},
          Marker{"Zona (Contratti)", 1, "", "Zona (Contratti)+"},
          Marker{"Gruppi Merc.\\Giornale", 5, "", "Gruppi Merc.\\Giornale+"},
          Marker{"Classificazioni+", 17, "", "Classificazioni++"},
          Marker{"Ricerca: Causali Contabili", 12, "Giornale di Contabilità", "Ricerca: Causali Contabili+"},
          Marker{"Ricerca: Causali Contabili", 12, "", "Ricerca: Causali Contabili"},
          Marker{"Risorse", 19, "", "Risorse"}}) {
        EXPECT_EQ(withWriteMarker(QString::fromUtf8(m.kind), m.row, QString::fromUtf8(m.callerTag)),
                  QString::fromUtf8(m.result))
            << m.kind;
    }
    struct Rule {
        const char *callerTag;
        const char *kind;
        const char *key;
        const char *code;
    };
    // Codes are compared as texts, so "00" is a code of its own and the empty text of "Valute"
    // means that no code applies. The same kind can give different codes by caller, as "Grafici:
    // Marche" gives 1001 or 1003, and a longer kind can replace a shorter one's code: "Piano dei
    // Conti" gives 21, but with "(Ratei/Risconti)" it gives 310. A registry key comes back with an
    // asterisk in front.
    const Rule rules[] = {
        {"Anagrafica Fornitori", "Zone", "", "1"},
        {"Dati Trasporto", "Automezzi", "", "10"},
        {"tbXQualcosa", "Zone", "", "609"},
        {"", "Piano dei Conti", "", "21"},
        {"", "Piano dei Conti (Ratei/Risconti)", "", "310"},
        {"Fatt. /Spese mese", "Grafici: Marche", "", "1001"},
        {"Acquisto merci", "Grafici: Marche", "", "1003"},
        {"Anagrafica Clienti", "Centri di Lavoro (Rilevamento)", "", "3004"}, // the later rule wins
        {"", "Ricerca: Causali Contabili (F.E.)", "", "27"},
        {"", "Gruppi Merceologici", "Duecento", "*Duecento"},
        {"Anagrafica Clienti", "Province+", "", "00"},
        {"", "Zona Comm.le", "", "00"},
        {"", "Risorse", "", "00"},
        {"", "Valute", "", ""},
    };
    for (const Rule &r : rules) {
        SCOPED_TRACE(r.kind);
        EXPECT_EQ(
            conditionCallerCode(QString::fromUtf8(r.callerTag), QString::fromUtf8(r.kind), QString::fromUtf8(r.key)),
            QString::fromUtf8(r.code));
    }
}

// Each row of the write-back table writes its fields into the caller's named controls.
TEST_F(ConditionLookupTest, EachWriteBackRowWritesItsControls)
{
    struct Case {
        const char *kind;
        QList<QPair<const char *, const char *>> written; // control, text
    };
    // The exact kind text selects the controls, including the words in brackets and the number of
    // plus signs. NAZIONE is written trimmed, whereas TIPO keeps its trailing space in "GR1 ".
    // "Ricerca Operatori Scontrini+" cuts NOMINATIVO to 20 characters, giving "ROSSI MARIO DETTO
    // IL", while "Operatori (Commesse)+" writes it whole.
    const QList<Case> cases = {
        {"Zona (Contratti)+", {{"MaskEdBox24", "NORD"}}},
        {"Province+", {{"MaskEdBox6", "AQ"}}},
        {"Nazioni+", {{"Text6", "FRANCIA"}}},
        {"Categoria", {{"MaskEdBox23", "NORD"}}},
        {"Gruppi Merc.+", {{"MaskEdBox5", "12"}, {"MaskEdBox3", "GR1 "}}},
        {"Gruppi Merc.\\Giornale+", {{"Text2", "12"}, {"MaskEdBox6", "NOTA GRUPPO"}}},
        {"Marche+", {{"MaskEdBox6", "7"}}},
        {"Tipologie - Agenti+", {{"Text3", "7"}, {"MaskEdBox3", "TIPO A"}}},
        {"Tipologie (Fatturati)+", {{"MaskEdBox3", "TIPO A"}}},
        {"Tipologie (Documenti)+", {{"MaskEdBox6", "TIPO A"}}},
        {"Tipologie Contratti+", {{"MaskEdBox1", "TIPO A"}}},
        {"Colori Materiale+", {{"Text5", "NORD"}}},
        {"Automezzi+", {{"MaskEdBox9", "FURGONE"}}},
        {"Schede di Lavorazione+", {{"MaskEdBox1", "CENTRO TAGLIO"}}},
        {"Centri di Lavoro (Commesse)+", {{"MaskEdBox5", "7"}, {"MaskEdBox3", "CENTRO TAGLIO"}}},
        {"Centri di Lavoro (Contratti Ricerche)+", {{"MaskEdBox5", "7"}, {"MaskEdBox6", "CENTRO TAGLIO"}}},
        {"Ricerca Operatori Scontrini+", {{"MaskEdBox3", "ROSSI MARIO DETTO IL"}}},
        {"Operatori (Commesse)+", {{"Text3", "7"}, {"MaskEdBox4", "ROSSI MARIO DETTO IL LUNGO"}}},
        {"Classificazioni+", {{"Text7", "CLASSE X"}}},
        {"Classificazioni++", {{"Text2", "CLASSE X"}}},
        {"Causali Tesoreria+", {{"Text3", "INCASSO"}}},
        {"Piano dei Conti+", {{"Text1", "801001"}, {"MaskEdBox2", "VENDITE"}}},
        {"Centri di Costo+", {{"Text1", "5"}}},
    };
    const db::RecordsetPtr row = chosenRow();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        // A new caller for each case keeps a text written by an earlier kind from satisfying a
        // later check, since many kinds share control names such as MaskEdBox3.
        FakeCaller caller(QStringLiteral("Prova"));
        for (const auto &w : c.written)
            caller.text(QString::fromUtf8(w.first));
        // Check1 is ticked in each case, so the expected texts hold for the ticked state.
        caller.check(QStringLiteral("Check1"), true);
        writeConditionChoice(QString::fromUtf8(c.kind), &caller, row.get(), true);
        for (const auto &w : c.written)
            EXPECT_EQ(caller.textOf(QString::fromUtf8(w.first)), QString::fromUtf8(w.second)) << w.first;
    }

    // left without a choice: only the chart of accounts and the cost centres empty their fields
    FakeCaller caller(QStringLiteral("Prova"));
    // The controls start with different texts so that an emptied field can be told from one left
    // alone.
    caller.text(QStringLiteral("Text1"))->setText(QStringLiteral("X"));
    caller.text(QStringLiteral("MaskEdBox2"))->setText(QStringLiteral("Y"));
    caller.text(QStringLiteral("MaskEdBox9"))->setText(QStringLiteral("Z"));
    // With no choice there is no row, so these paths must not read any field from the null
    // pointer.
    writeConditionChoice(QStringLiteral("Automezzi+"), &caller, nullptr, false);
    EXPECT_EQ(caller.textOf(QStringLiteral("MaskEdBox9")), QStringLiteral("Z"));
    writeConditionChoice(QStringLiteral("Piano dei Conti+"), &caller, nullptr, false);
    EXPECT_EQ(caller.textOf(QStringLiteral("Text1")), QString());
    EXPECT_EQ(caller.textOf(QStringLiteral("MaskEdBox2")), QString());
    // The chart of accounts has just emptied Text1; without a new text the next check would pass
    // even if the cost centres did nothing.
    caller.text(QStringLiteral("Text1"))->setText(QStringLiteral("X"));
    writeConditionChoice(QStringLiteral("Centri di Costo+"), &caller, nullptr, false);
    EXPECT_EQ(caller.textOf(QStringLiteral("Text1")), QString());
}

// The condition grids collect one row per choice, included ("=") or excluded ("<>") by the
// first tool of the caller's bar; "Risorse" names the chosen resource on the caller's tool.
TEST_F(ConditionLookupTest, ConditionGridRowsAndTheResourceTool)
{
    const db::RecordsetPtr row = chosenRow();
    FakeCaller caller(QStringLiteral("Prova"));
    // The grids and bars are found by object name among the caller's children, and as Qt children
    // they are deleted together with the caller.
    auto *types = new QTableWidget(&caller);
    types->setObjectName(QStringLiteral("FGridFA"));
    auto *groups = new QTableWidget(&caller);
    groups->setObjectName(QStringLiteral("FGridFB"));
    auto *bar22 = new ui::CommandBar(&caller);
    bar22->setObjectName(QStringLiteral("ActiveBar22"));
    bar22->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar).addTool(QStringLiteral("Escludi"));
    auto *bar23 = new ui::CommandBar(&caller);
    bar23->setObjectName(QStringLiteral("ActiveBar23"));
    bar23->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar).addTool(QStringLiteral("Escludi"));
    auto *bar31 = new ui::CommandBar(&caller);
    bar31->setObjectName(QStringLiteral("ActiveBar31"));
    bar31->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar).addTool(QStringLiteral("RifRisorsa"));

    writeConditionChoice(QStringLiteral("Tipologie (Area Commerciale)+"), &caller, row.get(), true);
    // Ticking the first tool between two identical choices turns the second row from "=" into "<>"
    // and leaves the row already collected unchanged.
    bar22->Bands(0).Tools(0).setChecked(true);
    writeConditionChoice(QStringLiteral("Tipologie (Area Commerciale)+"), &caller, row.get(), true);
    writeConditionChoice(QStringLiteral("Ricerca: Causali Contabili+"), &caller, row.get(), true);
    // item() returns null for a cell that does not exist, so the row count must be asserted before
    // the texts are read.
    ASSERT_EQ(types->rowCount(), 3);
    EXPECT_EQ(types->item(0, 0)->text(), QStringLiteral("="));
    EXPECT_EQ(types->item(0, 1)->text(), QStringLiteral("TIPO A"));
    EXPECT_EQ(types->item(0, 2)->text(), QStringLiteral("NORD"));
    EXPECT_EQ(types->item(1, 0)->text(), QStringLiteral("<>"));
    // Causals go into the same grid but carry no operator: column 0 holds NUMERO and column 1
    // CAUSALE, even though the exclusion tool is still ticked.
    EXPECT_EQ(types->item(2, 0)->text(), QStringLiteral("5"));
    EXPECT_EQ(types->item(2, 1)->text(), QStringLiteral("INCASSO"));

    writeConditionChoice(QStringLiteral("Gruppi (Area Commerciale)+"), &caller, row.get(), true);
    ASSERT_EQ(groups->rowCount(), 1);
    // The tool on ActiveBar22 is still ticked at this point, yet the row reads "=", so the groups
    // do not follow that bar.
    EXPECT_EQ(groups->item(0, 0)->text(), QStringLiteral("="));
    // The grid receives TIPO trimmed, unlike the MaskEdBox3 of "Gruppi Merc.+", which keeps the
    // trailing space.
    EXPECT_EQ(groups->item(0, 1)->text(), QStringLiteral("GR1"));
    EXPECT_EQ(groups->item(0, 2)->text(), QStringLiteral("NOTA GRUPPO"));

    // "Risorse" writes without a "+", in line with withWriteMarker, which adds none to it. COGNOME
    // is cut to 15 characters for the caption, so "VERDI DI CASA NOSTRA" ends after its first N.
    writeConditionChoice(QStringLiteral("Risorse"), &caller, row.get(), true);
    const ui::Tool &tool = bar31->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("RifRisorsa"));
    EXPECT_EQ(tool.Caption(), QStringLiteral("VERDI DI CASA N"));
}

// "Province (Agenzia)" chosen twice builds the readable list and the filter, one bound
// comparison per province joined with " Or "; the combo that chose the column is locked
// after the first choice. Run through the whole lookup on the installation's provinces.
TEST_F(ConditionLookupTest, ProvinceFilterAccumulatesBoundConditionsAndLocksTheColumn)
{
    // Index 0 of the combo must compare ProvRes and index 1 ProvDom. Each pass needs its own
    // caller, because the first choice locks the combo and the texts accumulate.
    for (const int column : {0, 1}) {
        SCOPED_TRACE(column);
        FakeCaller caller(QStringLiteral("Prova"));
        caller.text(QStringLiteral("Text8"));
        QWidget *filter = caller.text(QStringLiteral("Text13"));
        QComboBox *combo = caller.combo(QStringLiteral("Combo5"));
        combo->addItems({QStringLiteral("Residenza"), QStringLiteral("Domicilio")});
        combo->setCurrentIndex(column);
        for (const char *sigla : {"AQ", "RM"}) {
            QString seen;
            // The runner plays the user: it finds the province and confirms it. It is set again
            // for each province because it captures the variables of that pass. The ASSERT leaves
            // only the lambda, which is enough to keep ConfermaXXX from confirming when the
            // province was not found.
            frmSeekXXX::setModalRunner([&](frmSeekXXX &w) {
                seen = w.Tag();
                const db::RecordsetPtr rs = w.DatXXX->Recordset();
                rs->MoveFirst();
                rs->Find(QStringLiteral("SIGLA = '") + QString::fromUtf8(sigla) + u'\'');
                ASSERT_FALSE(rs->Eof());
                w.ConfermaXXX();
            });
            // SeekXXXSql adds the "+" to the variable it is given, so each pass starts from the
            // unmarked kind. The window's tag is the shorter "Province", taken from the list
            // rather than from the kind.
            QString kind = QStringLiteral("Province (Agenzia)");
            SeekXXXSql(kind, &caller);
            EXPECT_EQ(seen, QStringLiteral("Province"));
            EXPECT_EQ(kind, QStringLiteral("Province (Agenzia)+"));
            EXPECT_FALSE(combo->isEnabled());
        }
        // For column 0, choosing AQ and then RM gives "ProvRes = ? Or ProvRes = ?" with the values
        // AQ and RM in the BoundValues property. Both must grow together and in the same order,
        // since each value belongs to the placeholder at its position.
        const QString compared = column == 0 ? QStringLiteral("ProvRes = ?") : QStringLiteral("ProvDom = ?");
        EXPECT_EQ(caller.textOf(QStringLiteral("Text8")), QStringLiteral("AQ + RM"));
        EXPECT_EQ(caller.textOf(QStringLiteral("Text13")), compared + QStringLiteral(" Or ") + compared);
        // The extra parentheses keep the preprocessor from splitting the macro's argument at the
        // comma inside the braces.
        EXPECT_EQ(filter->property("BoundValues").toList(), (QVariantList{QStringLiteral("AQ"), QStringLiteral("RM")}));
    }

    // a province code holding a quote stays a value: the filter text never holds it
    FakeCaller caller(QStringLiteral("Prova"));
    caller.text(QStringLiteral("Text8"));
    caller.text(QStringLiteral("Text13"));
    // Qt makes the first item added to an empty combo the current one, so the column is ProvRes
    // without setting an index.
    caller.combo(QStringLiteral("Combo5"))->addItem(QStringLiteral("Residenza"));
    // One field is enough here, because this kind takes its value from SIGLA.
    const db::RecordsetPtr hostile = listOf({QStringLiteral("SIGLA")}, {{QStringLiteral("X' OR 1=1 --")}});
    writeConditionChoice(QStringLiteral("Province (Agenzia)+"), &caller, hostile.get(), true);
    EXPECT_EQ(caller.textOf(QStringLiteral("Text13")), QStringLiteral("ProvRes = ?"));
}

// A kind that no test recognises shows nothing and writes nothing.
TEST_F(ConditionLookupTest, AnUnknownKindShowsNothing)
{
    // Counts the windows opened. The runner unloads any window that does appear, so the failure
    // shows up as a count other than 0.
    int shown = 0;
    frmSeekXXX::setModalRunner([&](frmSeekXXX &w) {
        ++shown;
        w.Unload();
    });
    ui::TestPrompt prompt;
    // The OK answer is prepared before the lookup, so that a message raised on the way has its
    // reply ready.
    prompt.answer(ui::vbOK);
    FakeCaller caller(QStringLiteral("Prova"));
    QString kind = QStringLiteral("Scadenze");
    SeekXXXSql(kind, &caller);
    EXPECT_EQ(shown, 0);
}
