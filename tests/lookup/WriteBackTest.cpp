// The write-back of a chosen code: the caller codes and their registry keys, each field
// table of the lookup window (into named boxes, into the current record of named data
// controls, under a lock, into a new record), the work-centre lines, the entry's causal and
// the failures (unknown code, caller not open, a control the caller lacks).

#include "LookupFixture.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalSession.h"

#include "core/Messages.h"
#include "core/RecordLocks.h"
#include "lookup/CallerKeys.h"
#include "lookup/LookupWriteBack.h"
#include "platform/ui/TestPrompt.h"

#include <QComboBox>

namespace
{

// A named value: a control's text or a field of a data control's current record.
struct Expected {
    // Split at its first dot by valueIn: "DatCF.ZONA" gives the data control DatCF and the field
    // ZONA, while a name without a dot, such as "MaskEdBox3", is read as a control's text.
    const char *target; // "MaskEdBox3" or "DatCF.ZONA"
    // Compared after toString() on both sides, so 7 matches a box holding "7", and a null value
    // and an empty text count as equal.
    QVariant value;
};

// The tests follow one order: open a FakeCaller under the registry key of the caller code, give it
// the controls the write-back will look for, confirm a row, then read the caller or the database.
// The caller has to exist before the confirmation, because the write happens inside it.
class WriteBackTest : public LookupTest
{
protected:
    // Confirms the one row of a list of `kind` for `code`.
    void confirm(const QString &kind, const QString &code, const QStringList &columns, const QVariantList &row)
    {
        // A fresh window for each confirmation; replacing the pointer destroys the previous one,
        // so a later window->loaded() speaks of this confirmation and not of an earlier one.
        window = std::make_unique<frmSeekXXX>();
        // The list holds a single row, so the row confirmed below does not depend on any
        // positioning by the test.
        showList(kind, listOf(columns, {row}), code);
        // The write-back runs inside this call, message boxes included. Answers a case needs must
        // therefore be queued in its TestPrompt beforehand, and the caller can be checked as soon
        // as confirm returns.
        window->ConfermaXXX();
    }

    // The value of "Control" (its text) or "DataControl.FIELD" in the caller.
    static QVariant valueIn(FakeCaller &caller, const QString &target)
    {
        // For "DatCF.ZONA" dot is 5: left(5) is "DatCF" and mid(6) is "ZONA".
        const qsizetype dot = target.indexOf(u'.');
        if (dot < 0)
            return caller.textOf(target);
        // The data control is found by its object name among the caller's children, so the name in
        // the table must match the one given to caller.data().
        auto *data = caller.findChild<ui::DataControl *>(target.left(dot));
        // A missing control or recordset gives a marker text instead of an empty value. An empty
        // value would equal an expected empty field, and a check that a field stayed untouched
        // would pass without there being a field.
        if (!data || !data->Recordset())
            return QStringLiteral("<no data control>");
        return data->Recordset()->value(target.mid(dot + 1));
    }
};

// A caller data control on a detached record with these fields, all empty.
db::RecordsetPtr emptyRecord(const QStringList &fields)
{
    // One null per field, so a later non-empty value can only have come from a write.
    QVariantList values;
    for (qsizetype i = 0; i < fields.size(); ++i)
        values << QVariant();
    // One row and not none: the write-back fills fields of a current record, and an empty list
    // would have none to offer.
    return listOf(fields, {values});
}

} // namespace

// Codes are compared as text, not as numbers: "0" and "01" name different keys, while "00" and
// "010" name none, although 010 read as a number would be 10. Several codes may share a window, as
// 10, 27, 606 and 7010 do. This is a plain TEST because the lookup needs neither the fixture's
// databases nor a window.
TEST(CallerKeys, CodesNameTheirKeysAndTheStarFormNamesItself)
{
    // The key's spelling matters to the letter, since callers are registered under the same text:
    // the FakeCaller of the entry tests is opened as "Trecentoott", the key of 308. An empty key
    // stands for a code the table does not know.
    const std::pair<const char *, const char *> cases[] = {
        {"01", "Uno"},
        {"0", "Cinquanta"},
        {"3", "Cinquanttre"},
        {"10", "Duecento"},
        {"27", "Duecento"},
        {"7010", "Duecento"},
        {"606", "Duecento"},
        {"20", "Trecento"},
        {"21", "Trecentouno"},
        {"310", "Trecentodie"},
        {"25", "Quattrocuno"},
        {"308", "Trecentoott"},
        {"604", "Seicentoqua"},
        {"1004", "Millequattro"},
        {"2004", "Duemilaquatt"},
        {"3004", "Tremilaquatt"},
        {"*Settemila", "Settemila"},
        {"00", ""},
        {"010", ""},
        {"999", ""},
        {"", ""},
    };
    // QString treats a null and an empty string as equal, so the rows with "" accept either from
    // callerKeyOf.
    for (const auto &[code, key] : cases)
        EXPECT_EQ(callerKeyOf(QString::fromUtf8(code)), QString::fromUtf8(key)) << code;
}

// Kinds whose row goes into named boxes of the caller, and kinds whose row goes into fields
// of the current record of a named data control, chosen by the caller code where the table
// says so.
TEST_F(WriteBackTest, FieldTablesWriteIntoBoxesAndRecords)
{
    // One choice per case: the row confirmed, the caller code that decides where it goes, and the
    // places to check. The same kind appears with several codes where the target depends on the
    // code: "Zone" goes to MaskEdBox23 for 2, to MaskEdBox3 for 10 and to DatCF.ZONA for 1.
    struct Case {
        const char *kind;
        // Used twice: callerKeyOf turns it into the key under which the caller is opened, and the
        // lookup window gets it as its caller code. The two must agree or the write-back finds no
        // caller.
        const char *code;
        // Columns and row run in parallel: the value at an index belongs to the column name at the
        // same index.
        QStringList columns;
        QVariantList row;
        QList<Expected> expected;
        // The default lets a case leave this list out. It is filled where a neighbouring code or
        // kind writes more or elsewhere: "Gruppi Merceologici" with 0 copies PCPART, with 609 it
        // must not.
        QList<Expected> untouched = {}; // targets that must keep their empty value
    };
    const QString xxx = QStringLiteral("XXX");
    // Some rows also fix how a value changes on its way. " 401000 " arrives as "401000", and
    // "BIANCHI GIUSEPPE E FIGLI SRL" is cut to its first 20 characters, "BIANCHI GIUSEPPE E F".
    // "Centri di Lavoro (Contratti)" sets LAVORAZ to 1 although the list has no such column. A
    // null PCPARTV must read as empty.
    const QList<Case> cases{
        {"Zone",
         "2",
         {xxx},
         {QStringLiteral("NORD")},
         {{"MaskEdBox23", QStringLiteral("NORD")}},
         {{"MaskEdBox3", QString()}}},
        {"Zone", "10", {xxx}, {QStringLiteral("SUD")}, {{"MaskEdBox3", QStringLiteral("SUD")}}},
        {"Zone",
         "1",
         {xxx},
         {QStringLiteral("EST")},
         {{"DatCF.ZONA", QStringLiteral("EST")}},
         {{"MaskEdBox3", QString()}}},
        {"Categorie Contratti (Ricerche)",
         "606",
         {QStringLiteral("TIPO")},
         {QStringLiteral("RICERCA")},
         {{"Text6", QStringLiteral("RICERCA")}}},
        {"Categoria",
         "0",
         {QStringLiteral("CODICE"), xxx},
         {7, QStringLiteral("EDILIZIA")},
         {{"DatCF.CODICE_CAT", 7}, {"DatCF.SETTORE", QStringLiteral("EDILIZIA")}}},
        {"Categoria",
         "10",
         {QStringLiteral("CODICE"), xxx},
         {7, QStringLiteral("EDILIZIA")},
         {{"MaskEdBox4", QStringLiteral("EDILIZIA")}}},
        {"Gruppi Merceologici",
         "0",
         {QStringLiteral("CODICE_MRC"), QStringLiteral("TIPO"), QStringLiteral("PCPART")},
         {12, QStringLiteral("FERRAMENTA"), QStringLiteral(" 401000 ")},
         {{"DatCF.CODICE_MRC", 12},
          {"DatCF.GRUPPO_MRC", QStringLiteral("FERRAMENTA")},
          {"DatCF.PCPART", QStringLiteral("401000")}}},
        {"Gruppi Merceologici",
         "609",
         {QStringLiteral("CODICE_MRC"), QStringLiteral("TIPO"), QStringLiteral("PCPART")},
         {12, QStringLiteral("FERRAMENTA"), QStringLiteral("401000")},
         {{"DatF.CODICE_MRC", 12}, {"DatF.GRUPPO_MRC", QStringLiteral("FERRAMENTA")}},
         {{"DatF.PCPART", QVariant()}}},
        {"Gruppi Merceologici",
         "*Duemilasei",
         {QStringLiteral("CODICE_MRC"), QStringLiteral("TIPO"), QStringLiteral("PCPART")},
         {3, QStringLiteral("VITI"), QVariant()},
         {{"DatMov.CODICE_MRC", 3}, {"DatMov.GRUPPO_MRC", QStringLiteral("VITI")}},
         {{"DatMov.PCPART", QVariant()}}},
        {"Gruppi Merceologici",
         "10",
         {QStringLiteral("CODICE_MRC"), QStringLiteral("TIPO")},
         {3, QStringLiteral("VITI")},
         {{"MaskEdBox6", QStringLiteral("VITI")}}},
        {"Gruppi Merceologici (Articoli)",
         "01",
         {QStringLiteral("CODICE_MRC"), QStringLiteral("TIPO"), QStringLiteral("PCPARTA"), QStringLiteral("PCPARTV"),
          QStringLiteral("NOFATMLT")},
         {4, QStringLiteral("BULLONI"), QStringLiteral("501000"), QVariant(), -1},
         {{"DatArticol.CODICE_MRC", 4},
          {"DatArticol.CODICE_MRC1", QStringLiteral("BULLONI")},
          {"DatArticol.PCPARTA", QStringLiteral("501000")},
          {"DatArticol.PCPARTV", QString()},
          {"DatArticol.NOFATMLT", -1}}},
        {"Automezzi",
         "*Duemilasei",
         {QStringLiteral("MEZZOTRASP")},
         {QStringLiteral("FURGONE")},
         {{"DatMov.MEZZOTRASP", QStringLiteral("FURGONE")}}},
        {"Tipologie",
         "600",
         {QStringLiteral("TIPANA"), xxx},
         {QStringLiteral("T1"), QStringLiteral("NOTE T1")},
         {{"DatMov.TIPANA", QStringLiteral("T1")}, {"DatMov.TIPANANOTE", QStringLiteral("NOTE T1")}}},
        {"Tipologie Tickets",
         "801",
         {QStringLiteral("TIPANA"), xxx},
         {QStringLiteral("T2"), QStringLiteral("X")},
         {{"DatMov.TIPOLOG", QStringLiteral("T2")}}},
        {"Tipologie Contratti",
         "604",
         {QStringLiteral("TIPANA"), xxx},
         {QStringLiteral("T3"), QStringLiteral("X")},
         {{"DatCh.TIPOLOG", QStringLiteral("T3")}}},
        {"Tipologie Contratti",
         "10",
         {QStringLiteral("TIPANA"), xxx},
         {QStringLiteral("T4"), QStringLiteral("X")},
         {{"MaskEdBox9", QStringLiteral("T4")}},
         {{"Text27", QString()}}},
        {"Tipologie Contratti",
         "3",
         {QStringLiteral("TIPANA"), QStringLiteral("CODICE"), xxx},
         {QStringLiteral("T5"), 55, QStringLiteral("CONTRATTO")},
         {{"Text27", QStringLiteral("T5")}, {"DatCF.TIPANACOD", 55}, {"MaskEdBox11", QStringLiteral("CONTRATTO")}}},
        {"Tipologie Contratti",
         "610",
         {QStringLiteral("TIPANA"), xxx},
         {QStringLiteral("T6"), QStringLiteral("X")},
         {{"Text27", QStringLiteral("T6")}},
         {{"MaskEdBox11", QString()}}},
        {"Tipologie Contratti",
         "2",
         {QStringLiteral("TIPANA"), xxx},
         {QStringLiteral("T7"), QStringLiteral("X")},
         {{"Text27", QStringLiteral("T7")}},
         {{"MaskEdBox11", QString()}}},
        {"Contratti-Chiamate", "10", {QStringLiteral("NUMERO_DOC")}, {42}, {{"Text3", QStringLiteral("42")}}},
        {"Grafici: Gruppi Merceologici",
         "*Ottomila",
         {QStringLiteral("CODICE_MRC"), QStringLiteral("TIPO")},
         {5, QStringLiteral("DADI")},
         {{"Text6", QStringLiteral("5")}, {"Text5", QStringLiteral("DADI")}}},
        {"Grafici: Marche",
         "*Ottomila",
         {QStringLiteral("CODICE")},
         {QStringLiteral("ACME")},
         {{"Text4", QStringLiteral("ACME")}}},
        {"Nazioni - Ricerca",
         "10",
         {QStringLiteral("NAZIONE"), QStringLiteral("ISO")},
         {QStringLiteral("FRANCIA"), QStringLiteral("FR")},
         {{"MaskEdBox2", QStringLiteral("FRANCIA")}}},
        {"Nazioni (Mandati)",
         "608",
         {QStringLiteral("NAZIONE")},
         {QStringLiteral("SPAGNA")},
         {{"MaskEdBox2", QStringLiteral("SPAGNA")}}},
        {"Agenti",
         "10",
         {QStringLiteral("CODICE_AG"), QStringLiteral("NOMINATIVO")},
         {9, QStringLiteral("ROSSI MARIO")},
         {{"MaskEdBox11", QStringLiteral("9")}, {"MaskEdBox1", QStringLiteral("ROSSI MARIO")}}},
        {"Agenti Area",
         "609",
         {QStringLiteral("CODICE_AG"), QStringLiteral("NOMINATIVO")},
         {9, QStringLiteral("BIANCHI GIUSEPPE E FIGLI SRL")},
         {{"DatF.CODICE_AG", 9}, {"DatF.REFERENTE", QStringLiteral("BIANCHI GIUSEPPE E F")}}},
        {"Agenti Area-1",
         "609",
         {QStringLiteral("CODICE_AG"), QStringLiteral("NOMINATIVO")},
         {8, QStringLiteral("VERDI")},
         {{"DatF.CODICE_AG1", 8}, {"DatF.REFERENTE1", QStringLiteral("VERDI")}},
         {{"DatF.CODICE_AG", QVariant()}}},
        {"Valute", "10", {xxx}, {QStringLiteral("DOLLARO USA")}, {{"MaskEdBox5", QStringLiteral("DOLLARO USA")}}},
        {"Schede di Lavorazione",
         "*Ottomila",
         {QStringLiteral("CODICE"), QStringLiteral("DESCRIZION"), QStringLiteral("COSTFISS")},
         {3, QStringLiteral("TORNITURA"), 12.5},
         {{"DatDist.CODSCH", 3}, {"DatDist.DESSCH", QStringLiteral("TORNITURA")}, {"DatDist.COSTFISS", 12.5}}},
        {"Piano dei Conti (Ratei/Risc.)",
         "*Ottomila",
         {QStringLiteral("CODCONTO")},
         {QStringLiteral("120500")},
         {{"MaskEdBox5", QStringLiteral("120500")}},
         {{"MaskEdBox10", QString()}}},
        {"Piano dei Conti (Ratei/Risconti)",
         "*Ottomila",
         {QStringLiteral("CODCONTO")},
         {QStringLiteral("120600")},
         {{"MaskEdBox10", QStringLiteral("120600")}},
         {{"MaskEdBox5", QString()}}},
        {"Ricerca: Causali Contabili (Data)",
         "*Ottomila",
         {QStringLiteral("CAUSALE")},
         {QStringLiteral("GIROCONTO")},
         {{"MaskEdBox3", QStringLiteral("GIROCONTO")}}},
        {"Ricerca: Elenco SottoConti",
         "*Ottomila",
         {QStringLiteral("CODCONTO")},
         {QStringLiteral("401000")},
         {{"MaskEdBox5", QStringLiteral("401000")}}},
        {"Centri di Lavoro (Contratti)",
         "*Ottomila",
         {QStringLiteral("CODICE"), QStringLiteral("DESCRIZION"), QStringLiteral("UNITA_MIS1")},
         {4, QStringLiteral("SALDATURA"), QStringLiteral("ORE")},
         {{"DatMov.CODICE", 4},
          {"DatMov.DESCRIZION", QStringLiteral("SALDATURA")},
          {"DatMov.UNITA_MIS1", QStringLiteral("ORE")},
          {"DatMov.LAVORAZ", 1}}},
        {"Movimenti di Produzione (Produzione)",
         "3004",
         {QStringLiteral("CODLANC"), QStringLiteral("DESCRLANC")},
         {17, QStringLiteral("LANCIO 17")},
         {{"Text10", QStringLiteral("17")}, {"Text9", QStringLiteral("LANCIO 17")}}},
        {"Operatori Scontrini",
         "*Ottomila",
         {QStringLiteral("NOMINATIVO")},
         {QStringLiteral("NERI ANNA MARIA LUCIA ROSA")},
         {{"MaskEdBox8", QStringLiteral("NERI ANNA MARIA LUCI")}}},
        {"Operatori - Badge, Barcode",
         "*Ottomila",
         {QStringLiteral("CODICE"), QStringLiteral("NOMINATIVO")},
         {6, QStringLiteral("GIALLI")},
         {{"Text6", QStringLiteral("6")}, {"Text7", QStringLiteral("GIALLI")}}},
        {"Centri Lavoro (Produzione)",
         "*Ottomila",
         {QStringLiteral("CODICE"), QStringLiteral("DESCRIZION")},
         {2, QStringLiteral("FRESA")},
         {{"Text5", QStringLiteral("2")}, {"Text3", QStringLiteral("FRESA")}}},
        {"Scheda Lavoro (Produzione)",
         "*Ottomila",
         {QStringLiteral("CODICE"), QStringLiteral("DESCRIZION")},
         {5, QStringLiteral("SCHEDA")},
         {{"Text4", QStringLiteral("5")}, {"Text2", QStringLiteral("SCHEDA")}}},
    };
    // Caller, records and window are built anew for each case, so nothing written by one case can
    // satisfy the checks of the next.
    for (const Case &c : cases) {
        // Adds kind and caller code to any failure message below, since the cases share the same
        // assertion lines.
        SCOPED_TRACE(std::string(c.kind) + " / " + c.code);
        const QString code = QString::fromUtf8(c.code);
        // Opened under the key the code leads to; a star code such as "*Ottomila" gives the key
        // "Ottomila" directly. The caller goes out of scope at the end of the pass, before the
        // next case opens its own.
        FakeCaller caller(callerKeyOf(code));
        // the caller has every control and data control the lines of the case name
        QHash<QString, QStringList> recordFields;
        // The untouched targets are created too. The write-back could then reach them if it chose
        // wrongly, and their emptiness says something.
        for (const QList<Expected> &list : {c.expected, c.untouched}) {
            for (const Expected &e : list) {
                const QString target = QString::fromUtf8(e.target);
                const qsizetype dot = target.indexOf(u'.');
                // Names without a dot become masked boxes whatever their prefix, so "Text6" is one
                // here as well. For names with a dot the fields are first gathered per data
                // control: "Categoria" with code 0 yields DatCF with CODICE_CAT and SETTORE.
                if (dot < 0)
                    caller.masked(target);
                else
                    recordFields[target.left(dot)] << target.mid(dot + 1);
            }
        }
        // A data control gets its record once all its fields are known, because the fields of one
        // case have to sit in the same current record.
        for (auto it = recordFields.cbegin(); it != recordFields.cend(); ++it)
            caller.data(it.key(), emptyRecord(it.value()));

        confirm(QString::fromUtf8(c.kind), code, c.columns, c.row);
        // Comparing texts lets the table give numbers for fields and strings for boxes: 12.5 is
        // checked as "12.5" and -1 as "-1".
        for (const Expected &e : c.expected)
            EXPECT_EQ(valueIn(caller, QString::fromUtf8(e.target)).toString(), e.value.toString()) << e.target;
        // The empty string expected for a box and the null expected for a field both become ""
        // here.
        for (const Expected &e : c.untouched)
            EXPECT_EQ(valueIn(caller, QString::fromUtf8(e.target)).toString(), e.value.toString()) << e.target;
        // After a successful write the window unloads itself; the kinds that hide instead are
        // checked in a test of their own.
        EXPECT_FALSE(window->loaded());
    }
}

// "Voci di Bilancio" writes the classification that the chart of accounts is filling, and
// "*Trecento" reaches the same window as "20".
TEST_F(WriteBackTest, BalanceSheetItemIntoTheChartOfAccounts)
{
    // "20" goes through the code table and "*Trecento" names the key itself, so both passes must
    // find the caller opened below and give the same result.
    for (const char *code : {"20", "*Trecento"}) {
        SCOPED_TRACE(code);
        FakeCaller chart(QStringLiteral("Trecento"));
        // With 9 in Text2 the expected targets are RICLASS3 and MaskEdBox9. CLASS and MaskEdBox10
        // are offered as well, to show that the neighbouring classification stays as it was.
        chart.text(QStringLiteral("Text2"))->setText(QStringLiteral("9"));
        chart.masked(QStringLiteral("MaskEdBox9"));
        chart.masked(QStringLiteral("MaskEdBox10"));
        chart.data(QStringLiteral("DatPC"), emptyRecord({QStringLiteral("CLASS"), QStringLiteral("RICLASS1"),
                                                         QStringLiteral("RICLASS2"), QStringLiteral("RICLASS3")}));
        // The blanks around B.II.1 are deliberate: the code has to reach the record trimmed.
        confirm(QStringLiteral("Voci di Bilancio"), QString::fromUtf8(code),
                {QStringLiteral("CODICE"), QStringLiteral("CONTO"), QStringLiteral("DESCR")},
                {1, QStringLiteral(" B.II.1 "), QStringLiteral("CREDITI VERSO CLIENTI")});
        EXPECT_EQ(valueIn(chart, QStringLiteral("DatPC.RICLASS3")).toString(), QStringLiteral("B.II.1"));
        EXPECT_EQ(chart.textOf(QStringLiteral("MaskEdBox9")), QStringLiteral("CREDITI VERSO CLIENTI"));
        // isNull is stricter than the text comparison used elsewhere: even an empty string written
        // into CLASS would fail here.
        EXPECT_TRUE(valueIn(chart, QStringLiteral("DatPC.CLASS")).isNull());
        EXPECT_EQ(chart.textOf(QStringLiteral("MaskEdBox10")), QString());
    }
}

// The accounting-entry kinds: a party becomes the ten-character account "30"/"70", the
// foreign digit and the code zero-filled to seven digits; with the caller's Option3 the
// account code goes into MaskEdBox3 (its Tag the description) or MaskEdBox6.
TEST_F(WriteBackTest, EntryAccountsAndThePartyAccountCode)
{
    // The first argument picks "30" (true) or "70" (false), the second the foreign digit. "30",
    // "0" and "0001234" make 3000001234.
    EXPECT_EQ(partyAccountCode(true, false, QStringLiteral("1234")), QStringLiteral("3000001234"));
    // The blanks are removed before the zeros are added; counted as characters they would leave
    // too few zeros and a wrong account: "70", "1", "0001234".
    EXPECT_EQ(partyAccountCode(false, true, QStringLiteral(" 1234 ")), QStringLiteral("7010001234"));
    // A code of seven digits leaves no room for zeros and fills the account exactly to ten
    // characters.
    EXPECT_EQ(partyAccountCode(true, true, QStringLiteral("7654321")), QStringLiteral("3017654321"));

    struct Case {
        const char *kind;
        // The state of the caller's Option1, set to agree with the kind: true for the customer
        // kinds, false for the supplier kinds.
        bool option1;
        // The value of the list's ESTERO column. It may arrive as true, as -1 or as null; any of
        // the first two gives the digit 1, null counts as not foreign and gives 0.
        QVariant foreign;
        const char *account;
    };
    const Case cases[] = {
        {"Anagraf. Clienti (PNota)", true, false, "3000001234"},
        {"Anagraf. Fornitori (PNota)", false, true, "7010001234"},
        {"Anagraf. Fornitori (PNota)", false, -1, "7010001234"},
        {"Anagraf. Clienti (PNota)", true, QVariant(), "3000001234"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        FakeCaller entry(QStringLiteral("Trecentoott"));
        // Option3 is off here, which sends the account into Text1 and the party's name into
        // MaskEdBox3. The blocks further down turn it on and the same MaskEdBox3 receives an
        // account instead.
        entry.option(QStringLiteral("Option3"), false);
        entry.option(QStringLiteral("Option1"), c.option1);
        entry.text(QStringLiteral("Text1"));
        entry.masked(QStringLiteral("MaskEdBox3"));
        // The code is passed as a number, as a database column would deliver it, so the padding to
        // seven digits has to work from 1234 without any zeros in front.
        confirm(QString::fromUtf8(c.kind), QStringLiteral("308"),
                {QStringLiteral("CODICE"), QStringLiteral("NOMINATIVO"), QStringLiteral("ESTERO")},
                {1234, QStringLiteral("ALFA SRL"), c.foreign});
        EXPECT_EQ(entry.textOf(QStringLiteral("Text1")), QString::fromUtf8(c.account));
        EXPECT_EQ(entry.textOf(QStringLiteral("MaskEdBox3")), QStringLiteral("ALFA SRL"));
    }

    const QStringList accountColumns{QStringLiteral("CODCONTO"), QStringLiteral("DESCR1")};
    const QVariantList account{QStringLiteral("401000"), QStringLiteral("MERCI C/VENDITE")};
    {
        // The braces end this caller's life before the next block opens another one under the same
        // key, so the two are never open together.
        FakeCaller entry(QStringLiteral("Trecentoott"));
        entry.option(QStringLiteral("Option3"), true);
        // With Option3 on, Option8 decides the box: off means MaskEdBox3, on means MaskEdBox6.
        entry.option(QStringLiteral("Option8"), false);
        // The 100 is there to be kept: a write into the wrong box would replace it.
        entry.masked(QStringLiteral("MaskEdBox6"))->setText(QStringLiteral("100"));
        // The pointer is kept because the Tag is checked too, and textOf gives the text alone.
        ui::MaskEdBox *box3 = entry.masked(QStringLiteral("MaskEdBox3"));
        confirm(QStringLiteral("Piano dei Conti (PNota)"), QStringLiteral("308"), accountColumns, account);
        EXPECT_EQ(box3->text(), QStringLiteral("401000"));
        EXPECT_EQ(box3->Tag(), QStringLiteral("MERCI C/VENDITE"));
        EXPECT_EQ(entry.textOf(QStringLiteral("MaskEdBox6")), QStringLiteral("100"));
    }
    {
        FakeCaller entry(QStringLiteral("Trecentoott"));
        entry.option(QStringLiteral("Option3"), true);
        entry.option(QStringLiteral("Option8"), true);
        // The same 100 as above, but now it must give way: a filled box is overwritten by the
        // chosen account, not spared.
        entry.masked(QStringLiteral("MaskEdBox6"))->setText(QStringLiteral("100"));
        entry.masked(QStringLiteral("MaskEdBox3"));
        confirm(QStringLiteral("Piano dei Conti (PNota)"), QStringLiteral("308"), accountColumns, account);
        EXPECT_EQ(entry.textOf(QStringLiteral("MaskEdBox6")), QStringLiteral("401000"));
        EXPECT_EQ(entry.textOf(QStringLiteral("MaskEdBox3")), QString());
    }
}

// Writes that go through the caller's database records: an account into the locked line of
// a causal, a sub-account into a locked entry line (the window hides), the agent's category
// and a work centre as new records, saved at once.
TEST_F(WriteBackTest, LockedAndNewRecordsAreWrittenInTheDatabase)
{
    // Collects the message boxes of the whole test. It is emptied after the one expected message,
    // so the check at the end covers the work-centre block.
    ui::TestPrompt prompt;
    const QString contab = QStringLiteral("DITTE\\DITTA001\\CONTAB.mdf");
    // The account 999999 and PROFESS 0 are starting values that both differ from the expected
    // result, so an update that skipped either column would show.
    execute(contab,
            QStringLiteral("INSERT INTO tbCauss (NUMERO, CODCONTO, DAREAVERE, PROFESS) VALUES (90, '999999', 'D', 0)"));
    {
        FakeCaller causals(QStringLiteral("Trecentouno"));
        // Check6 is on, and the line's PROFESS is expected to go from 0 to 1 together with the new
        // account.
        causals.check(QStringLiteral("Check6"), true);
        // Created without a recordset; ApriDBAdo below attaches one read from the database. A
        // detached list would not do, because the write has to take a lock and reach the table.
        auto *lines = causals.data(QStringLiteral("DatCauss"), nullptr);
        QString file = stored(contab);
        ConnectionPtr connection;
        db::RecordsetPtr rs;
        // 0 is success. The condition on NUMERO leaves the inserted line as the row to be locked
        // and written.
        ASSERT_EQ(
            ApriDBAdo(&causals, lines, file, QStringLiteral("SELECT * FROM tbCauss WHERE NUMERO = 90"), connection, rs),
            0);
        confirm(QStringLiteral("Piano dei Conti"), QStringLiteral("21"), {QStringLiteral("CODCONTO")},
                {QStringLiteral("401000")});
        EXPECT_EQ(causals.property("LockFlag").toInt(), -1); // the caller holds the line until it saves
        // SBlockDBAdo wants the flag as a variable of its own; it starts at -1, the value just
        // found in the caller's LockFlag for a held line.
        short flag = -1;
        // The test plays the caller's part and gives the line back before the table is read
        // through session(contab).
        ASSERT_EQ(SBlockDBAdo(rs, 0, flag), 0);
        // The result is read with a separate statement, so it shows what reached the table and not
        // merely what the caller's recordset holds.
        const db::QueryResult r =
            session(contab)->execute(QStringLiteral("SELECT CODCONTO, PROFESS FROM tbCauss WHERE NUMERO = 90"));
        EXPECT_EQ(r.cells.value(0).toString(), QStringLiteral("401000"));
        EXPECT_EQ(r.cells.value(1).toInt(), 1);
    }

    // A table with just the columns this write needs, and an identity key so that rows can be
    // added without choosing one.
    createTable(contab,
                QStringLiteral("CREATE TABLE tbRigheTest (SQZ INT IDENTITY(1,1) PRIMARY KEY, NUMCONTO NVARCHAR(6), "
                               "DESCR1 NVARCHAR(50), DESCR2 NVARCHAR(50))"));
    execute(contab, QStringLiteral("INSERT INTO tbRigheTest (NUMCONTO) VALUES ('999999')"));
    {
        // "Trecentodue" is the key behind the code 23 confirmed below.
        FakeCaller entry(QStringLiteral("Trecentodue"));
        auto *lines = entry.data(QStringLiteral("DatPNN"), nullptr);
        QString file = stored(contab);
        ConnectionPtr connection;
        db::RecordsetPtr rs;
        ASSERT_EQ(ApriDBAdo(&entry, lines, file, QStringLiteral("SELECT * FROM tbRigheTest"), connection, rs), 0);
        confirm(QStringLiteral("Elenco SottoConti"), QStringLiteral("23"),
                {QStringLiteral("CODCONTO"), QStringLiteral("DESCR1"), QStringLiteral("DESCR2")},
                {QStringLiteral("180100"), QStringLiteral("IVA"), QStringLiteral("SU ACQUISTI")});
        EXPECT_TRUE(window->loaded()); // hidden: its opener unloads it
        // The flag comes back from the caller's property this time, converted to short because
        // SBlockDBAdo takes that type. The -1 shows that the line was still locked after the
        // write.
        short flag = short(entry.property("LockFlag").toInt());
        EXPECT_EQ(flag, -1);
        ASSERT_EQ(SBlockDBAdo(rs, 0, flag), 0);
        const db::QueryResult r =
            session(contab)->execute(QStringLiteral("SELECT NUMCONTO, DESCR1, DESCR2 FROM tbRigheTest"));
        // cells is one flat list of values, so comparing it whole also proves that the line was
        // changed in place: a second row would make the list longer. The list's CODCONTO lands in
        // NUMCONTO.
        EXPECT_EQ(r.cells,
                  (QVariantList{QStringLiteral("180100"), QStringLiteral("IVA"), QStringLiteral("SU ACQUISTI")}));
    }

    const QString clienti = QStringLiteral("DITTE\\DITTA001\\CLIENTI.mdf");
    createTable(clienti, QStringLiteral("CREATE TABLE tbAgCatTest (SQZ INT IDENTITY(1,1) PRIMARY KEY, CODICE_AG INT, "
                                        "CODICE_CAT INT, XXX NVARCHAR(30))"));
    {
        FakeCaller agents(QStringLiteral("Duecento"));
        // The new record takes its agent from here: 31 is the code of the agent the caller stands
        // on, and the chosen row knows nothing of it.
        agents.data(QStringLiteral("DatAgenti"), listOf({QStringLiteral("CODICE_AG")}, {{31}}));
        auto *categories = agents.data(QStringLiteral("DatCat"), nullptr);
        QString file = stored(clienti);
        ConnectionPtr connection;
        db::RecordsetPtr rs;
        ASSERT_EQ(ApriDBAdo(&agents, categories, file, QStringLiteral("SELECT * FROM tbAgCatTest"), connection, rs), 0);
        confirm(QStringLiteral("Categoria (Agente)"), QStringLiteral("10"),
                {QStringLiteral("CODICE"), QStringLiteral("XXX")}, {4, QStringLiteral("ALIMENTARI")});
        // 31 comes from the caller, 4 and ALIMENTARI from the list, where they are called CODICE
        // and XXX. The row is already in the table, without any save by the caller.
        EXPECT_EQ(session(clienti)->execute(QStringLiteral("SELECT CODICE_AG, CODICE_CAT, XXX FROM tbAgCatTest")).cells,
                  (QVariantList{31, 4, QStringLiteral("ALIMENTARI")}));
        // The caller's own recordset has to know the new row as well, not just the table.
        EXPECT_EQ(categories->Recordset()->RecordCount(), 1);
        // the same category again: message 159, nothing added
        prompt.answer(ui::vbOK);
        // Same caller and same open recordset as before, so the agent already has category 4 when
        // this choice arrives.
        confirm(QStringLiteral("Categoria (Agente)"), QStringLiteral("10"),
                {QStringLiteral("CODICE"), QStringLiteral("XXX")}, {4, QStringLiteral("ALIMENTARI")});
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(159)});
        // Counted in the database, since a row added there without the recordset knowing would
        // otherwise go unnoticed.
        EXPECT_EQ(session(clienti)->execute(QStringLiteral("SELECT COUNT(*) FROM tbAgCatTest")).cells.value(0).toInt(),
                  1);
    }
    // Drops message 159, or the check for an empty log at the end of the test would fail on it.
    prompt.clear();

    const QString articles = QStringLiteral("DITTE\\DITTA001\\ARTICOLI.mdf");
    // DESCRIZ_CC holds 20 characters, fewer than the description chosen below, so an uncut text
    // would not fit the column.
    createTable(articles,
                QStringLiteral("CREATE TABLE tbFassTest (SQZ INT IDENTITY(1,1) PRIMARY KEY, CODICE INT, CODICE_CC INT, "
                               "DESCRIZ_CC NVARCHAR(20), UNITA_MIS1 NVARCHAR(10), NUMLAV_CC FLOAT, "
                               "COSTUNIT_CC FLOAT)"));
    {
        FakeCaller sheets(QStringLiteral("Quattrocento"));
        // CODICE means two things in this write: 77 is the sheet the caller stands on, while the
        // list's CODICE, 5, is the work centre and goes into CODICE_CC.
        sheets.data(QStringLiteral("DatFas"), listOf({QStringLiteral("CODICE")}, {{77}}));
        auto *phases = sheets.data(QStringLiteral("DatFass"), nullptr);
        QString file = stored(articles);
        ConnectionPtr connection;
        db::RecordsetPtr rs;
        ASSERT_EQ(ApriDBAdo(&sheets, phases, file, QStringLiteral("SELECT * FROM tbFassTest"), connection, rs), 0);
        confirm(QStringLiteral("Centri di Lavoro"), QStringLiteral("24"),
                {QStringLiteral("CODICE"), QStringLiteral("DESCRIZION"), QStringLiteral("UNITA_MIS1"),
                 QStringLiteral("COSTOL1")},
                {5, QStringLiteral("CENTRO DI LAVORO A CONTROLLO NUMERICO"), QStringLiteral("ORE"), 42.5});
        // The description is cut to 20 characters, "CENTRO DI LAVORO A C". NUMLAV_CC starts at 1
        // although the list has no column for it, and COSTOL1 becomes the unit cost 42.5.
        EXPECT_EQ(
            session(articles)
                ->execute(QStringLiteral("SELECT CODICE, CODICE_CC, DESCRIZ_CC, UNITA_MIS1, NUMLAV_CC, COSTUNIT_CC "
                                         "FROM tbFassTest"))
                .cells,
            (QVariantList{77, 5, QStringLiteral("CENTRO DI LAVORO A C"), QStringLiteral("ORE"), 1.0, 42.5}));
        // No message may have appeared during the insert; if one did, describe() prints it with
        // the failure.
        EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    }
}

// "Causali Contabili" fills the entry's head from the chosen causal; choosing the causal
// the entry already has shows message 356 and keeps the window open for another choice.
TEST_F(WriteBackTest, AccountingCausalIntoTheEntryHead)
{
    ui::TestPrompt prompt;
    // The user name is padded with blanks to 15 characters, and the entry must receive it trimmed,
    // as the check on OPERATORE below shows.
    GSession().Utente = QStringLiteral("MARIO").leftJustified(15);
    // The entry's currency comes from this global state and not from the causal, so it has to be
    // set before the confirmation.
    GCurrency().ValutaDes = QStringLiteral("EURO");
    GCurrency().NumDec = 2;
    const QString contab = QStringLiteral("DITTE\\DITTA001\\CONTAB.mdf");
    createTable(contab, QStringLiteral(
                            "CREATE TABLE tbTestaTest (NUMREG INT IDENTITY(1,1) PRIMARY KEY, OPERATORE NVARCHAR(15), "
                            "VALUTA NVARCHAR(15), CAMBIO FLOAT, NUMDEC SMALLINT, NUMCAUS INT, CAUSALE NVARCHAR(30), "
                            "NOTE NVARCHAR(30), REGIVA INT, REGIVACEE INT, IVASOSP SMALLINT, IVA74TER SMALLINT, "
                            "CONTSEMPL SMALLINT, SOGGETTO SMALLINT, NUMDOC FLOAT, FATTFORN NVARCHAR(20), "
                            "DATAREG NVARCHAR(8), DATAREGCMP NVARCHAR(8), GESTPART SMALLINT, NOAPRCHIUD SMALLINT, "
                            "GESTRIT SMALLINT, NOPAGFATT SMALLINT, TIPOPAG0 SMALLINT, NUMDOC0 SMALLINT, "
                            "NUMPROT0 SMALLINT, AUTONUM SMALLINT, NOTACRED SMALLINT, RETTIFICA SMALLINT, "
                            "INSOLUTO SMALLINT, CAUSANA INT, CAUSTES INT)"));
    // NUMCAUS 0 makes causal 1 a new choice the first time. DATAREG is filled because the write
    // copies it within the head, into DATAREGCMP.
    execute(contab, QStringLiteral("INSERT INTO tbTestaTest (NUMCAUS, DATAREG) VALUES (0, '150326')"));

    FakeCaller entry(QStringLiteral("Trecentodie"));
    auto *head = entry.data(QStringLiteral("DatPN"), nullptr);
    QString file = stored(contab);
    ConnectionPtr connection;
    db::RecordsetPtr rs;
    ASSERT_EQ(ApriDBAdo(&entry, head, file, QStringLiteral("SELECT * FROM tbTestaTest"), connection, rs), 0);

    // the list: the built-in sale invoice causal, as the causal lists read it
    window = std::make_unique<frmSeekXXX>();
    // The row is read from tbCaus with all its columns instead of being made up by the test,
    // because this write draws on many of them.
    ASSERT_TRUE(openList(QStringLiteral("Causali Contabili"), contab,
                         QStringLiteral("SELECT * FROM tbCaus WHERE NUMERO = 1"), QStringLiteral("310")));
    window->ConfermaXXX();
    EXPECT_FALSE(window->loaded());
    // From here on the values are read through rs, the recordset the caller's DatPN works on.
    // NUMCAUS 1 is also what makes the second confirmation below a repeated choice.
    EXPECT_EQ(rs->value(QStringLiteral("NUMCAUS")).toInt(), 1);
    EXPECT_EQ(rs->value(QStringLiteral("OPERATORE")).toString(), QStringLiteral("MARIO"));
    EXPECT_EQ(rs->value(QStringLiteral("VALUTA")).toString(), QStringLiteral("EURO"));
    EXPECT_EQ(rs->value(QStringLiteral("CAUSALE")).toString(), QStringLiteral("FATTURA DI VENDITA"));
    EXPECT_EQ(rs->value(QStringLiteral("REGIVA")).toInt(), 1);
    // Taken from the head's own DATAREG, not from the causal.
    EXPECT_EQ(rs->value(QStringLiteral("DATAREGCMP")).toString(), QStringLiteral("150326"));
    EXPECT_EQ(rs->value(QStringLiteral("GESTPART")).toInt(), 1);
    // The flags are checked with their sign: NUMPROT0 arrives as -1 while GESTPART arrives as 1,
    // so turning every flag into a plain 0 or 1 would break this.
    EXPECT_EQ(rs->value(QStringLiteral("NUMPROT0")).toInt(), -1);
    EXPECT_EQ(rs->value(QStringLiteral("CAUSANA")).toInt(), 1);

    // The first window has unloaded, so the second choice needs a new one with the list opened
    // again.
    window = std::make_unique<frmSeekXXX>();
    ASSERT_TRUE(openList(QStringLiteral("Causali Contabili"), contab,
                         QStringLiteral("SELECT * FROM tbCaus WHERE NUMERO = 1"), QStringLiteral("310")));
    // Queued before the confirmation, which shows its message while it runs.
    prompt.answer(ui::vbOK);
    window->ConfermaXXX();
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(356)});
    // Staying loaded is the difference from the first choice, after which the window was gone.
    EXPECT_TRUE(window->loaded());
}

// The work centres of production: a new processing line of the launch, taking the
// reference line when the caller's toolbar asks for one (message 357 without a usable one),
// the phase's cost and the launch's time; and the time-recording data with the processing
// types in Combo1 and the customer's discount in the Tag of Text2.
TEST_F(WriteBackTest, WorkCentresOfProductionAndTimeRecording)
{
    ui::TestPrompt prompt;
    const QString produz = QStringLiteral("DITTE\\DITTA001\\PRODUZ.mdf");
    // The three tables hang together by number: launch 8 with a total time of 2, a phase 93 with a
    // cost of 100, and a line that points to the phase through RIFDIST 93. The write has to update
    // all three, so the starting totals are chosen to be easy to follow.
    createTable(produz, QStringLiteral("CREATE TABLE tbLancTest (CODLANC INT PRIMARY KEY, TEMPOTOT FLOAT)"));
    createTable(produz,
                QStringLiteral("CREATE TABLE tbLancfTest (ID INT IDENTITY(1,1) PRIMARY KEY, CODLANC INT, "
                               "CODICE NVARCHAR(30), CODICE_CC INT, DESCRIZ_CC NVARCHAR(20), UNITA_MIS1 NVARCHAR(10), "
                               "NUMLAV_CC FLOAT, COSTUNIT_CC FLOAT, COSTTOT_CC FLOAT, TEMPUNIT_CC FLOAT, "
                               "TEMPTOT_CC FLOAT, RIFDIST INT, CODSCHED INT, FI SMALLINT)"));
    execute(produz, QStringLiteral("INSERT INTO tbLancTest (CODLANC, TEMPOTOT) VALUES (8, 2)"));
    execute(produz, QStringLiteral("INSERT INTO tbLancc (SQZ, CODLANC, COSTO) VALUES (93, 8, 100)"));
    // This becomes the line with ID 1, the reference whose article, phase and sheet number the new
    // line is to take over.
    execute(produz, QStringLiteral("INSERT INTO tbLancfTest (CODLANC, CODICE, CODICE_CC, RIFDIST, CODSCHED) "
                                   "VALUES (8, 'ART-1', 1, 93, 44)"));

    FakeCaller lines(QStringLiteral("Tremilaquatt"));
    // The bar is a child of the caller, which therefore deletes it and lets it be found by its
    // object name.
    auto *bar = new ui::CommandBar(&lines);
    bar->setObjectName(QStringLiteral("ActiveBar22"));
    bar->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar).addTool(QStringLiteral("Riferimento"));
    // The checked tool is how the caller asks for a reference line.
    bar->Bands(0).Tools(0).setChecked(true);
    // connection and rs are local to the lambda; the data control keeps the recordset that the
    // test uses later. EXPECT_EQ stands here because the ASSERT macros return without a value,
    // which a lambda returning a pointer does not allow.
    auto bind = [&](const QString &name, const QString &statement) {
        auto *data = lines.data(name, nullptr);
        QString file = stored(produz);
        ConnectionPtr connection;
        db::RecordsetPtr rs;
        EXPECT_EQ(ApriDBAdo(&lines, data, file, statement, connection, rs), 0);
        return data;
    };
    ui::DataControl *launch = bind(QStringLiteral("DatLP"), QStringLiteral("SELECT * FROM tbLancTest"));
    // Ordered by ID so that the reference line comes first, which the MoveFirst further down
    // relies on.
    ui::DataControl *lineData = bind(QStringLiteral("DatLPF"), QStringLiteral("SELECT * FROM tbLancfTest ORDER BY ID"));
    ui::DataControl *phases = bind(QStringLiteral("DatLPP"), QStringLiteral("SELECT * FROM tbLancc ORDER BY SQZ"));
    const QStringList centre{QStringLiteral("CODICE"), QStringLiteral("DESCRIZION"), QStringLiteral("UNITA_MIS1"),
                             QStringLiteral("COSTOL1")};
    const QVariantList row{6, QStringLiteral("VERNICIATURA"), QStringLiteral("ORE"), 25.0};

    // the reference line is not usable while the counter stands at 0
    lineData->setTag(QStringLiteral("0"));
    prompt.answer(ui::vbOK);
    // Refused although the recordset does hold a line: the Tag is what counts as the line counter,
    // and it says 0.
    confirm(QStringLiteral("Centri di Lavoro (Produzione)"), QStringLiteral("3004"), centre, row);
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(357)});
    // The refusal comes before anything is added, so the reference line is still alone.
    EXPECT_EQ(lineData->Recordset()->RecordCount(), 1);

    // Puts the reference line back as the current record; the new line copies from the record the
    // control stands on.
    lineData->Recordset()->MoveFirst();
    lineData->setTag(QStringLiteral("1"));
    confirm(QStringLiteral("Centri di Lavoro (Produzione)"), QStringLiteral("3004"), centre, row);
    // ID 2 is the next identity value after the reference line. A row inserted by the refused
    // attempt would have used that number up.
    const db::QueryResult added = session(produz)->execute(
        QStringLiteral("SELECT CODLANC, CODICE, CODICE_CC, DESCRIZ_CC, COSTTOT_CC, TEMPTOT_CC, RIFDIST, CODSCHED, FI "
                       "FROM tbLancfTest WHERE ID = 2"));
    // ART-1, 93 and 44 repeat the reference line; 6, VERNICIATURA and the cost come from the
    // chosen centre. One unit at 25 gives the total cost 25, and the time starts at 1.
    EXPECT_EQ(added.cells,
              (QVariantList{8, QStringLiteral("ART-1"), 6, QStringLiteral("VERNICIATURA"), 25.0, 1.0, 93, 44, 1}));
    // The phase grows by the new line's cost: 100 + 25 = 125.
    EXPECT_EQ(
        session(produz)->execute(QStringLiteral("SELECT COSTO FROM tbLancc WHERE SQZ = 93")).cells.value(0).toDouble(),
        125.0);
    // The launch grows by the new line's time: 2 + 1 = 3.
    EXPECT_EQ(session(produz)->execute(QStringLiteral("SELECT TEMPOTOT FROM tbLancTest")).cells.value(0).toDouble(),
              3.0);
    // The caller's controls have to follow the database: the phases stand on the one that was
    // changed, and the launch shows the new total without being opened again.
    EXPECT_EQ(phases->Recordset()->value(QStringLiteral("SQZ")).toInt(), 93);
    EXPECT_EQ(launch->Recordset()->value(QStringLiteral("TEMPOTOT")).toDouble(), 3.0);

    // time recording
    const QString articles = QStringLiteral("DITTE\\DITTA001\\ARTICOLI.mdf");
    // The discount belongs to a pair of work centre and customer. Customer 12 is the one DatMov
    // shows below; the centre's code 6 is provisional and is replaced once the real one is known.
    execute(articles, QStringLiteral("INSERT INTO tbCCSc (CODICE, CODICE_CF, SCON_RICAR) VALUES (6, 12, -5)"));
    FakeCaller recording(QStringLiteral("Duecento"));
    for (const char *name : {"Text2", "Text5", "Text6", "Text7", "Text8", "Text12"})
        recording.text(QString::fromUtf8(name));
    for (const char *name : {"MaskEdBox4", "MaskEdBox5", "MaskEdBox7"})
        recording.masked(QString::fromUtf8(name));
    QComboBox *types = recording.combo(QStringLiteral("Combo1"));
    // An old entry and a disabled list, so the checks can tell that the write empties, refills and
    // enables Combo1.
    types->addItem(QStringLiteral("OLD"));
    types->setEnabled(false);
    recording.data(QStringLiteral("DatMov"), listOf({QStringLiteral("CODICE_CF")}, {{12}}));
    // The processing types cover the awkward values: ' B ' has to lose its blanks, while '  ',
    // NULL and the columns not named here must not produce an entry.
    execute(articles,
            QStringLiteral("INSERT INTO tbCC (DESCRIZION, UNITA_MIS1, COSTOL1, TIPP, TIPOLAV1, TIPOLAV2, TIPOLAV3, "
                           "TIPOLAV5, TIPOLAV7, TIPOLAV9, TIPOLAV10) VALUES ('SALDATRICE', 'ORE', 30, 2, 'A', ' B ', "
                           "'  ', 'C', 'D', 'E', NULL)"));
    // The table assigns the code, so it is read back as the highest one, right after the insert.
    const int code = session(articles)->execute(QStringLiteral("SELECT MAX(CODICE) FROM tbCC")).cells.value(0).toInt();
    // Ties the discount row to the centre just created; without the right code the search for
    // customer 12 would find nothing and the Tag could not become -5.
    execute(articles, QStringLiteral("UPDATE tbCCSc SET CODICE = ?"), {code});
    window = std::make_unique<frmSeekXXX>();
    ASSERT_TRUE(openList(QStringLiteral("Centri di Lavoro (Rilevamento)"), articles,
                         QStringLiteral("SELECT * FROM tbCC WHERE CODICE = %1").arg(code), QStringLiteral("10")));
    window->ConfermaXXX();
    EXPECT_EQ(recording.textOf(QStringLiteral("Text2")), QString::number(code));
    // The centre spreads over several boxes: the description goes into MaskEdBox5, COSTOL1 into
    // MaskEdBox4 and TIPP into Text5, while Text12 is set to 0.
    EXPECT_EQ(recording.textOf(QStringLiteral("MaskEdBox5")), QStringLiteral("SALDATRICE"));
    EXPECT_EQ(recording.textOf(QStringLiteral("MaskEdBox4")), QStringLiteral("30"));
    EXPECT_EQ(recording.textOf(QStringLiteral("Text5")), QStringLiteral("2"));
    EXPECT_EQ(recording.textOf(QStringLiteral("Text12")), QStringLiteral("0"));
    EXPECT_TRUE(types->isEnabled());
    QStringList items;
    for (int i = 0; i < types->count(); ++i)
        items << types->itemText(i);
    // The order of the columns is kept, and OLD is gone.
    EXPECT_EQ(items, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                                  QStringLiteral("E")}));
    // The first type is selected at once.
    EXPECT_EQ(types->currentIndex(), 0);
    // Text2 is an ordinary line edit, so its Tag is a dynamic property, unlike the Tag() of a
    // masked box. The sign of the discount is kept.
    EXPECT_EQ(recording.findChild<QLineEdit *>(QStringLiteral("Text2"))->property("Tag").toString(),
              QStringLiteral("-5"));
    // The log was not cleared on the way: its one entry is message 357 from the refused reference
    // line, so neither of the later writes showed anything.
    EXPECT_TRUE(prompt.log().size() == 1) << prompt.describe().toStdString();
}

// Failures: a caller code outside the table, a caller that is not open (the keys of the
// family's other programs), and a control the caller lacks end in the error box; nothing
// is written, or what was written before the missing control stays; the window unloads.
TEST_F(WriteBackTest, FailuresEndInTheErrorBoxAndUnload)
{
    ui::TestPrompt prompt;
    const QStringList columns{QStringLiteral("CODICE_AG"), QStringLiteral("NOMINATIVO")};
    const QVariantList row{9, QStringLiteral("ROSSI")};

    // The codes fail in different ways: 999 is not in the table at all, 0 has the key "Cinquanta"
    // but no such caller is open, and "*Nessuna" names a key directly that nobody has registered.
    for (const char *code : {"999", "0", "2007", "*Nessuna"}) {
        SCOPED_TRACE(code);
        // A caller that is open, but under another key. It owns the box that "Agenti" fills for
        // code 10, so a write that fell back on whatever window is open would show in it.
        FakeCaller other(QStringLiteral("Duecento"));
        ui::MaskEdBox *box = other.masked(QStringLiteral("MaskEdBox11"));
        // The log is kept across the passes and each one expects exactly one message, so it starts
        // empty every time.
        prompt.clear();
        prompt.answer(ui::vbOK);
        confirm(QStringLiteral("Agenti"), QString::fromUtf8(code), columns, row);
        // ASSERT, because the text checks below only make sense once there is an entry to look at.
        ASSERT_EQ(prompt.log().size(), 1);
        EXPECT_TRUE(prompt.log().value(0).text.contains(DizionMsg(154) + QStringLiteral(" 5")))
            << prompt.describe().toStdString();
        // The message has to carry the caller code, so that whoever reads it can tell which opener
        // was meant.
        EXPECT_TRUE(prompt.log().value(0).text.contains(QString::fromUtf8(code))) << prompt.describe().toStdString();
        EXPECT_EQ(box->text(), QString());
        EXPECT_FALSE(window->loaded());
    }

    // Has MaskEdBox11 but lacks MaskEdBox1, the second box "Agenti" writes for code 10. The write
    // fails halfway and does not undo its first half.
    FakeCaller companion(QStringLiteral("Duecento"));
    ui::MaskEdBox *code = companion.masked(QStringLiteral("MaskEdBox11"));
    prompt.clear();
    prompt.answer(ui::vbOK);
    confirm(QStringLiteral("Agenti"), QStringLiteral("10"), columns, row);
    EXPECT_EQ(code->text(), QStringLiteral("9")); // written before the missing MaskEdBox1
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log().value(0).text.contains(QLatin1String("MaskEdBox1"))) << prompt.describe().toStdString();
    EXPECT_FALSE(window->loaded());

    // a kind without a line writes nothing and unloads
    prompt.clear();
    // No answer is queued, since a kind without a line is not an error and must stay silent, even
    // though no caller is open under the key of code 10 by a new FakeCaller.
    confirm(QStringLiteral("Aliquote Iva"), QStringLiteral("10"), {QStringLiteral("CODICE_IVA")}, {22});
    EXPECT_TRUE(prompt.log().isEmpty());
    EXPECT_FALSE(window->loaded());
    // The table can be asked beforehand whether a kind writes anything. The full name counts:
    // "Tipologie Tickets (Call)" has a line, and the similar "Tipologie Liste Prelievo" has none.
    EXPECT_FALSE(hasWriteBackLine(QStringLiteral("Aliquote Iva")));
    EXPECT_TRUE(hasWriteBackLine(QStringLiteral("Tipologie Tickets (Call)")));
    EXPECT_FALSE(hasWriteBackLine(QStringLiteral("Tipologie Liste Prelievo")));
}
