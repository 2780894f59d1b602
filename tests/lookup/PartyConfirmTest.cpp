// The confirmation of the party search: the caller codes and their keys, the dispatch
// table (first match; texts, numbers and prefixes), the re-choice checks of a document
// that already has a party, the document header by groups of fields, destinations and
// carriers, the records and dialogs, and the common end. Callers are small fake windows
// registered under the real keys.

#include "LookupFixture.h"
#include "core/GlobalSession.h"
#include "core/UserNames.h"

#include "core/Messages.h"
#include "lookup/CallerKeys.h"
#include "lookup/PartyConfirm.h"
#include "lookup/SeekCF.h"
#include "lookup/frmSeekCF.h"
#include "platform/db/CatalogueAdmin.h"
#include "platform/widgets/DataGrid.h"

namespace
{

const QString confirmClienti = QStringLiteral("DITTE\\DITTA001\\CLIENTI.mdf");

// Every field a document header takes from the party, empty.
QStringList headerFields()
{
    QStringList fields;
    for (const char *f :
         {"CODICE_CF",   "NOMIN_CF",   "INDIRIZ_CF",  "LOCALIT_CF",  "PROVINC_CF",  "CAP_CF",      "PARTIVA_CF",
          "CF_CAUS",     "CODICE_CF1", "NOMIN_CF1",   "INDIRIZ_CF1", "LOCALIT_CF1", "PROVINC_CF1", "CAP_CF1",
          "PARTIVA_CF1", "ULTVEND",    "CODICE_AG",   "CODICE_AG1",  "FORZALIQ",    "SCONTO",      "SCONTO1",
          "FATTMAGG",    "FATMLT",     "PREZZ_LIST",  "RICARSCON",   "PREFATTURA",  "RESA",        "GARANZIA",
          "TRASPMEZZ",   "PORTO",      "VAR1",        "SPEDIZIONE",  "SPEDIZ",      "VETTORE1",    "VETTORE2",
          "VETTORE3",    "PERS_RIF",   "FAX",         "TELEFONO",    "ABI",         "CAB",         "BANCAINC",
          "LINGUART",    "ALIQCOD",    "ALIQIVA",     "PERC_IVA",    "PERC_IND",    "VALUTA",      "NUMDEC",
          "CAMBIO",      "CODICE_PAG", "TIPO",        "BOLLI",       "VARIE",       "INCASSO",     "PCPART",
          "RITENUTA",    "ESTERO",     "NAZIONE",     "ZONA",        "GESTPART",    "ANNOTAZ",     "CEE",
          "CODCAUSINT",  "CODCAUSRIT", "AUTOFATT",    "TIPODOC",     "SEDEAMM",     "CODICE_MRC",  "GRUPPO_MRC",
          "COSTOORA",    "COSTOTRASF", "OREMINFATT",  "TIPO_CAUS",   "TOTXXX",      "DATA",        "NUMERO",
          "RUNDOC",      "SOGGCONAI",  "ESENCONAI",   "INTEGRAT",    "RITACC",      "RITIMP",      "ENASARCO",
          "TIPOCAUSRIT", "NOMIN_CF2",  "INDIRIZ_CF2", "LOCALIT_CF2", "PROVINC_CF2", "CAP_CF2",     "PARTIVA_CF2"})
        fields << QString::fromLatin1(f);
    return fields;
}

// A record of these fields with the given values, the others empty.
db::RecordsetPtr recordOf(const QStringList &fields, const QVariantMap &values = {})
{
    QVariantList row;
    for (const QString &f : fields)
        row << values.value(f);
    return listOf(fields, {row});
}

// A document window: its header (DatMov), its rows (DatMovv) and its payment terms.
struct DocumentWindow {
    std::unique_ptr<FakeCaller> window;
    db::RecordsetPtr header;

    DocumentWindow(const QString &key, const QVariantMap &values = {}, int rows = 0)
        : window(std::make_unique<FakeCaller>(key)), header(recordOf(headerFields(), values))
    {
        window->data(QStringLiteral("DatMov"), header);
        QList<QVariantList> lines;
        for (int i = 0; i < rows; ++i)
            lines << QVariantList{i + 1};
        window->data(QStringLiteral("DatMovv"), listOf({QStringLiteral("NUMRIGA")}, lines));
        window->data(QStringLiteral("DatPagam"), nullptr)
            ->setConnectionString(connectionStringFor(QStringLiteral("D:\\DODERI\\ALTRO\\VARIE.mdf")));
    }
    QVariant operator[](const char *field) const { return header->value(QLatin1String(field)); }
};

// How the search window ended.
enum class Outcome { Unloaded, Stayed, Hidden, NotRun };

class PartyConfirmTest : public LookupTest
{
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GSession().ConfAnniOK = true;
        GSession().DataLavoro = QStringLiteral("150326");
        // the fixture's own terms 7 and 8 replace the seeded terms of the same codes
        execute(QStringLiteral("ALTRO\\VARIE.mdf"), QStringLiteral("DELETE FROM tbPagam WHERE CODICE_PAG IN (7, 8)"));
        execute(QStringLiteral("ALTRO\\VARIE.mdf"),
                QStringLiteral("INSERT INTO tbPagam (CODICE_PAG, XXX, TIPO, NUMERO_RATE, SPESE, TP) VALUES "
                               "(7, 'RI.BA. 30-60-90', 'RB', 3, 0, 1), (8, 'RIMESSA DIRETTA', 'RD', 1, 0, 0)"));
        // the customer of most cases: Italian, Intrastat flag, collection cost 2.00 per
        // instalment, cumulative bank receipts last charged in January 2026
        addParty(QStringLiteral("tbClienti"), {{"NOMINATIVO", "ROSSI COSTRUZIONI SRL"},
                                               {"INDIRIZZO", "VIA ROMA 1"},
                                               {"CAP", "20100"},
                                               {"LOCALITA", "MILANO"},
                                               {"PROVINCIA", "MI"},
                                               {"ISO", "IT"},
                                               {"CEE", 1},
                                               {"PART_IVA", " 01234567897 "},
                                               {"COD_FISC", "01234567897"},
                                               {"CODICE_PAG", 7},
                                               {"INCASSO", 2.0},
                                               {"VAR2", "0306912345"},
                                               {"VAR22", "0160012"},
                                               {"BANCAINC", 4},
                                               {"ALIQCOD", 22},
                                               {"ALIQIVA", "IVA 22%"},
                                               {"PERC_IVA", 22},
                                               {"VALUTA", "YEN GIAPPONESE"},
                                               {"RBCUMUL", 1},
                                               {"MESERIBA", "012026"},
                                               {"GESTPART", 1},
                                               {"CODICE_MRC", 3},
                                               {"GRUPPO_MRC", "EDIL"},
                                               {"TIPODOC", "TD01"}});
        addParty(QStringLiteral("tbClienti"), {{"NOMINATIVO", "BIANCHI SPA"},
                                               {"ISO", "IT"},
                                               {"PART_IVA", "01234567897"},
                                               {"COD_FISC", "01234567897"},
                                               {"GESTPART", 0},
                                               {"SOGGCONAI", 1},
                                               {"ESENCONAI", 50}});
        addParty(QStringLiteral("tbClienti"), {{"NOMINATIVO", "GIALLI SNC"},
                                               {"ISO", "IT"},
                                               {"PART_IVA", "01234567897"},
                                               {"COD_FISC", "01234567897"},
                                               {"NOMINATIVO1", "GIALLI DEPOSITO"},
                                               {"INDIRIZZO1", "VIA PO 2"},
                                               {"TIPOSEDE", "Filiale"}});
        addParty(QStringLiteral("tbClienti"), {{"NOMINATIVO", "VERDI SRL"},
                                               {"ISO", "IT"},
                                               {"PART_IVA", "01234567897"},
                                               {"COD_FISC", "01234567897"},
                                               {"GESTPART", 1},
                                               {"NOMINATIVO1", "VERDI AMMINISTRAZIONE"},
                                               {"INDIRIZZO1", "VIA AMM 3"},
                                               {"TIPOSEDE", "Sede Amministrativa"},
                                               {"SOSP_CF", 1}});
        addParty(QStringLiteral("tbFornitori"), {{"NOMINATIVO", "TRASPORTI VELOCI"},
                                                 {"INDIRIZZO", "VIA MARE 9"},
                                                 {"CAP", "16100"},
                                                 {"LOCALITA", "GENOVA"},
                                                 {"PROVINCIA", "GE"},
                                                 {"VETTORE", 1},
                                                 {"VETTSPFIS", 5.0},
                                                 {"PART_IVA", "09876543210"}});
    }
    void TearDown() override
    {
        frmSeekCF::setModalRunner({});
        LookupTest::TearDown();
    }

    void addParty(const QString &table, const QList<std::pair<const char *, QVariant>> &values)
    {
        QStringList columns, marks;
        QVariantList params;
        for (const auto &[column, value] : values) {
            columns << QLatin1String(column);
            marks << QStringLiteral("?");
            params << value;
        }
        execute(confirmClienti,
                QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
                    QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + u')',
                params);
    }
    QVariant partyField(const QString &table, const QString &name, const QString &field)
    {
        return session(confirmClienti)
            ->execute(QStringLiteral("SELECT ") + field + QStringLiteral(" FROM ") + table +
                          QStringLiteral(" WHERE NOMINATIVO = ?"),
                      {name})
            .cells.value(0);
    }
    int codeOf(const QString &table, const QString &name)
    {
        return partyField(table, name, QStringLiteral("CODICE")).toInt();
    }

    // Opens the party search of `kind` for `code`, stands on the party named `name` and
    // confirms it; `before` runs first (to tick "Altra Sede").
    Outcome confirm(const QString &kind, const QString &code, const QString &name,
                    const std::function<void(frmSeekCF &)> &before = {})
    {
        Outcome outcome = Outcome::NotRun;
        frmSeekCF::setModalRunner([&](frmSeekCF &w) {
            if (before)
                before(w);
            const db::RecordsetPtr rs = w.DatSeekCF->Recordset();
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
                if (rs->value(QStringLiteral("NOMINATIVO")).toString() == name)
                    break;
            EXPECT_FALSE(rs->Eof()) << name.toStdString();
            w.ConfermaCF();
            outcome = !w.loaded() ? Outcome::Unloaded : w.isVisible() ? Outcome::Stayed : Outcome::Hidden;
        });
        SeekCF(kind, code);
        return outcome;
    }
    static void tickAltraSede(frmSeekCF &w)
    {
        w.ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Altra Sede")).setChecked(true);
        w.ElabColSede();
    }
};

} // namespace

TEST(PartyCallerKeys, CodesAsNumbersTextsAndPrefixes)
{
    const std::pair<const char *, const char *> cases[] = {
        {"8", "Otto"},
        {"888", "Otto"},
        {"0888", "Otto"},
        {"5", "Cinque"},
        {"555", "Cinque"},
        {"0555", ""},
        {"4001", "Sei"},
        {"444", "Quattromila"},
        {"602", "Seicentodue"},
        {"6021", "Seicentodue"},
        {"6022", "Seicentodue"},
        {"6035", "Seicentotre"},
        {"6001", "Seicento"},
        {"1", "Duecentoqua"},
        {"55", "Duecentouno"},
        {"21", "Duecento"},
        {"*Zero", "Zero"},
        {"ABC", ""},
        {"12A", ""},
        {"", ""},
        {"60", "TrecentoDue"},
        {"12222", "Dodici"},
    };
    for (const auto &[code, key] : cases)
        EXPECT_EQ(partyCallerKeyOf(QString::fromLatin1(code)), QString::fromLatin1(key)) << code;
}

// The first matching row wins: "8" and "13" are headers, 888 and 1333 carriers; "555" is a
// destination by number; a code that is not a number matches no numeric row and raises
// nothing.
TEST(PartyDispatch, FirstMatchingRowByTextNumberOrPrefix)
{
    struct Case {
        const char *code, *kind;
        int order;
    };
    const Case cases[] = {
        {"1", "F", 1},          {"1", "C", 2},     {"1", "A", 45},     {"202", "C", 3},   {"8", "C", 9},
        {"888", "V", 34},       {"0888", "V", 34}, {"13", "C", 9},     {"1333", "V", 34}, {"5", "C", 9},
        {"555", "C", 31},       {"05", "C", 45},   {"602", "C", 9},    {"6021", "C", 10}, {"6035", "C", 10},
        {"6022", "V", 34},      {"1010", "C", 19}, {"12222", "F", 31}, {"0", "C", 44},    {"ABC", "C", 45},
        {"*Duecento", "C", 45}, {"3020", "F", 36}, {"2011", "C", 38},
    };
    for (const Case &c : cases)
        EXPECT_EQ(partyDispatchRow(QString::fromLatin1(c.code), QString::fromLatin1(c.kind)).order, c.order)
            << c.code << " " << c.kind;
}

// Fake callers under the real keys: what each code writes, and what it leaves alone.
TEST_F(PartyConfirmTest, DispatchWritesTheCallerOfTheCode)
{
    // "8": the header of document window 8; 888: the carrier of the same window
    DocumentWindow eight(QStringLiteral("Otto"), {{"DATA", "15032026"}, {"SPEDIZ", 10.0}});
    ASSERT_EQ(confirm("C", "8", "BIANCHI SPA"), Outcome::Unloaded);
    EXPECT_EQ(eight["NOMIN_CF"].toString(), QStringLiteral("BIANCHI SPA"));
    ASSERT_EQ(confirm("V", "888", "TRASPORTI VELOCI"), Outcome::Unloaded);
    EXPECT_EQ(eight["NOMIN_CF"].toString(), QStringLiteral("BIANCHI SPA"));
    EXPECT_EQ(eight["VETTORE1"].toString(), QStringLiteral("TRASPORTI VELOC  VIA MARE 9"));
    EXPECT_EQ(eight["VETTORE2"].toString(), QStringLiteral("16100 GENOVA (GE)"));
    eight.window.reset();

    // "5" is the header of window 5, "555" its destination
    DocumentWindow five(QStringLiteral("Cinque"), {{"DATA", "15032026"}});
    ASSERT_EQ(confirm("C", "555", "ROSSI COSTRUZIONI SRL"), Outcome::Unloaded);
    EXPECT_EQ(five["NOMIN_CF1"].toString(), QStringLiteral("ROSSI COSTRUZIONI SRL"));
    EXPECT_EQ(five["CODICE_CF1"].toInt(), codeOf("tbClienti", "ROSSI COSTRUZIONI SRL"));
    EXPECT_EQ(five["PARTIVA_CF1"].toString(), QStringLiteral("01234567897"));
    EXPECT_TRUE(five["NOMIN_CF"].isNull());
    five.window.reset();

    // "602…": 602 is a header, 6021 the shared filler into CODICE_CFF / NOMIN_CFF
    {
        FakeCaller filler(QStringLiteral("Seicentodue"));
        filler.data(QStringLiteral("DatMov"),
                    recordOf({QStringLiteral("CODICE_CFF"), QStringLiteral("NOMIN_CFF"), QStringLiteral("NOMIN_CF")}));
        ASSERT_EQ(confirm("C", "6021", "BIANCHI SPA"), Outcome::Unloaded);
        const db::RecordsetPtr rs = filler.findChild<ui::DataControl *>(QStringLiteral("DatMov"))->Recordset();
        EXPECT_EQ(rs->value(QStringLiteral("NOMIN_CFF")).toString(), QStringLiteral("BIANCHI SPA"));
        EXPECT_EQ(rs->value(QStringLiteral("CODICE_CFF")).toInt(), codeOf("tbClienti", "BIANCHI SPA"));
        EXPECT_TRUE(rs->value(QStringLiteral("NOMIN_CF")).isNull());
    }
    // "603…" by prefix: supplier kind for 603 into the RF2 pair
    {
        FakeCaller prefixed(QStringLiteral("Seicentotre"));
        prefixed.data(QStringLiteral("DatMov"),
                      recordOf({QStringLiteral("CODICE_CFRF2"), QStringLiteral("NOMIN_CFRF2")}));
        ASSERT_EQ(confirm("F", "603", "TRASPORTI VELOCI"), Outcome::Unloaded);
        EXPECT_EQ(prefixed.findChild<ui::DataControl *>(QStringLiteral("DatMov"))
                      ->Recordset()
                      ->value(QStringLiteral("NOMIN_CFRF2"))
                      .toString(),
                  QStringLiteral("TRASPORTI VELOCI"));
    }
    // a condition dialog: code and name into its boxes
    {
        FakeCaller dialog(QStringLiteral("Duecento"));
        dialog.text(QStringLiteral("Text3"));
        dialog.masked(QStringLiteral("MaskEdBox3"));
        ASSERT_EQ(confirm("C", "44", "BIANCHI SPA"), Outcome::Unloaded);
        EXPECT_EQ(dialog.textOf(QStringLiteral("Text3")), QString::number(codeOf("tbClienti", "BIANCHI SPA")));
        EXPECT_EQ(dialog.findChild<ui::MaskEdBox *>(QStringLiteral("MaskEdBox3"))->text(),
                  QStringLiteral("BIANCHI SPA"));
        // a caller named by its key ("*Duecento") is no number: no numeric rule matches,
        // nothing is written and the window closes without an error
        dialog.findChild<QLineEdit *>(QStringLiteral("Text3"))->clear();
        EXPECT_EQ(confirm("C", "*Duecento", "BIANCHI SPA"), Outcome::Unloaded);
        EXPECT_EQ(dialog.textOf(QStringLiteral("Text3")), QString());
    }
    // code "0": hidden, nothing written
    EXPECT_EQ(confirm("C", "0", "BIANCHI SPA"), Outcome::Hidden);
}

TEST_F(PartyConfirmTest, EmptyListOrMissingCallerKeepsTheWindowOpen)
{
    ui::TestPrompt prompt;
    // no window registered for the job code: the error box, the window stays
    prompt.answer(ui::vbOK);
    EXPECT_EQ(confirm("C", "3000", "BIANCHI SPA"), Outcome::Stayed);
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log().at(0).text.contains(QStringLiteral("3000"))) << prompt.describe().toStdString();

    // an empty list: message 5
    prompt.clear();
    prompt.answer(ui::vbOK);
    Outcome outcome = Outcome::NotRun;
    frmSeekCF::setModalRunner([&](frmSeekCF &w) {
        w.DatSeekCF->Recordset()->MoveLast();
        w.DatSeekCF->Recordset()->MoveNext();
        w.ConfermaCF();
        outcome = w.loaded() ? Outcome::Stayed : Outcome::Unloaded;
    });
    SeekCF(QStringLiteral("C"), QStringLiteral("44"));
    EXPECT_EQ(outcome, Outcome::Stayed);
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(5)});
}

// Payment, bank, VAT, currency, Intrastat, collection cost and brand of an invoice (code
// 10) on the fixture customer.
TEST_F(PartyConfirmTest, HeaderTakesEachGroupOfFields)
{
    DocumentWindow invoice(QStringLiteral("Dieci"), {{"DATA", "15032026"}});
    ASSERT_EQ(confirm("C", "10", "ROSSI COSTRUZIONI SRL"), Outcome::Unloaded);
    struct Expect {
        const char *field;
        QVariant value;
    };
    const QList<Expect> expected = {
        // party
        {"CODICE_CF", codeOf("tbClienti", "ROSSI COSTRUZIONI SRL")},
        {"NOMIN_CF", "ROSSI COSTRUZIONI SRL"},
        {"LOCALIT_CF", "MILANO"},
        {"PARTIVA_CF", "01234567897"},
        // payment
        {"CODICE_PAG", 7},
        {"TIPO", "RB"},
        // bank
        {"ABI", "03069"},
        {"CAB", "01600"},
        {"BANCAINC", 4},
        // VAT
        {"ALIQCOD", 22},
        {"ALIQIVA", "IVA 22%"},
        {"PERC_IVA", 22},
        // currency: the yen has no decimals and no exchange rate of its own
        {"VALUTA", "YEN GIAPPONESE"},
        {"NUMDEC", 0},
        {"CAMBIO", 1},
        // Intrastat: an Italian party with the flag
        {"CEE", true},
        {"CODCAUSINT", 1},
        // collection cost: 3 instalments × 2.00
        {"INCASSO", 6.0},
        {"GESTPART", true},
        {"CODICE_MRC", 3},
        {"TIPODOC", "TD01"},
        {"SEDEAMM", 0},
    };
    for (const Expect &e : expected) {
        if (e.value.typeId() == QMetaType::Bool)
            EXPECT_EQ(partyFlag(invoice[e.field]), e.value.toBool()) << e.field;
        else
            EXPECT_EQ(invoice[e.field].toString(), e.value.toString()) << e.field;
    }
    EXPECT_TRUE(invoice["NOMIN_CF1"].toString().isEmpty());
    invoice.window.reset();

    // a customer without a VAT code or a currency of its own leaves the document's, the
    // company's defaults
    DocumentWindow other(
        QStringLiteral("Dieci"),
        {{"DATA", "15032026"}, {"ALIQCOD", 22}, {"ALIQIVA", "IVA 22%"}, {"PERC_IVA", 22}, {"VALUTA", "EURO"}});
    ASSERT_EQ(confirm("C", "10", "BIANCHI SPA"), Outcome::Unloaded);
    EXPECT_EQ(other["VALUTA"].toString(), QStringLiteral("EURO"));
    EXPECT_EQ(other["ALIQCOD"].toInt(), 22);
    EXPECT_EQ(other["ALIQIVA"].toString(), QStringLiteral("IVA 22%"));
    EXPECT_DOUBLE_EQ(other["PERC_IVA"].toDouble(), 22);
}

// Cumulative bank receipts: a month already charged takes no collection cost; the month
// reaches the party master only when the document that charges it is written.
TEST_F(PartyConfirmTest, CumulativeReceiptsAndTheMonthOfTheCharge)
{
    const QString name = QStringLiteral("ROSSI COSTRUZIONI SRL");
    {
        DocumentWindow january(QStringLiteral("Dieci"), {{"DATA", "20012026"}});
        ASSERT_EQ(confirm("C", "10", name), Outcome::Unloaded);
        EXPECT_EQ(january["INCASSO"].toDouble(), 0.0);
        EXPECT_FALSE(writePendingCollectionMonth(january.window.get()));
    }
    DocumentWindow march(QStringLiteral("Dieci"), {{"DATA", "15032026"}});
    ASSERT_EQ(confirm("C", "10", name), Outcome::Unloaded);
    EXPECT_EQ(march["INCASSO"].toDouble(), 6.0);
    // confirming does not touch the master; writing the document does
    EXPECT_EQ(partyField("tbClienti", name, "MESERIBA").toString(), QStringLiteral("012026"));
    EXPECT_TRUE(writePendingCollectionMonth(march.window.get()));
    EXPECT_EQ(partyField("tbClienti", name, "MESERIBA").toString(), QStringLiteral("032026"));
    // a document left without writing charges nothing
    execute(confirmClienti, QStringLiteral("UPDATE tbClienti SET MESERIBA = '012026' WHERE NOMINATIVO = ?"), {name});
    ASSERT_EQ(confirm("C", "10", name), Outcome::Unloaded);
    dropPendingCollectionMonth(march.window.get());
    EXPECT_FALSE(writePendingCollectionMonth(march.window.get()));
    EXPECT_EQ(partyField("tbClienti", name, "MESERIBA").toString(), QStringLiteral("012026"));
}

// The alternative site: question 202 for a job; the administrative office of an invoice
// without a question; a second party (12222) under the suffix "2" without a code.
TEST_F(PartyConfirmTest, AlternativeSiteAdministrativeOfficeAndSecondParty)
{
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbYes);
        DocumentWindow job(QStringLiteral("Tremila"), {{"DATA", "15032026"}, {"NOMIN_CF1", "VECCHIA DEST"}});
        ASSERT_EQ(confirm("C", "3000", "GIALLI SNC"), Outcome::Unloaded);
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(202)});
        EXPECT_EQ(job["NOMIN_CF"].toString(), QStringLiteral("GIALLI SNC"));
        EXPECT_EQ(job["NOMIN_CF1"].toString(), QStringLiteral("GIALLI DEPOSITO"));
        EXPECT_EQ(job["INDIRIZ_CF1"].toString(), QStringLiteral("VIA PO 2"));
        EXPECT_EQ(job["CODICE_CF1"].toInt(), 0);
        EXPECT_EQ(job["SEDEAMM"].toInt(), 0);
    }
    {
        // "Altra Sede" checked: the header takes the alternative site, nothing is asked
        DocumentWindow job(QStringLiteral("Tremila"), {{"DATA", "15032026"}});
        ASSERT_EQ(confirm("C", "3000", "GIALLI SNC", tickAltraSede), Outcome::Unloaded);
        EXPECT_EQ(job["NOMIN_CF"].toString(), QStringLiteral("GIALLI DEPOSITO"));
    }
    {
        // a suspended party: message 203; an invoice refuses it, a quote takes it
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK).answer(ui::vbOK);
        DocumentWindow invoice(QStringLiteral("Dieci"), {{"DATA", "15032026"}});
        EXPECT_EQ(confirm("C", "10", "VERDI SRL"), Outcome::Stayed);
        EXPECT_TRUE(invoice["NOMIN_CF"].isNull());
        DocumentWindow quote(QStringLiteral("Cinque"), {{"DATA", "15032026"}});
        // (the quote is no invoice: its administrative office is asked about, answered No)
        prompt.answer(ui::vbNo);
        EXPECT_EQ(confirm("C", "5", "VERDI SRL"), Outcome::Unloaded);
        EXPECT_EQ(quote["NOMIN_CF"].toString(), QStringLiteral("VERDI SRL"));
        EXPECT_EQ(quote["SEDEAMM"].toInt(), -1);
        EXPECT_EQ(prompt.texts(), (QStringList{DizionMsg(203), DizionMsg(203), DizionMsg(202)}));
    }
    {
        DocumentWindow transport(QStringLiteral("Dodici"), {{"DATA", "15032026"}});
        ASSERT_EQ(confirm("F", "12222", "TRASPORTI VELOCI"), Outcome::Unloaded);
        EXPECT_EQ(transport["NOMIN_CF2"].toString(), QStringLiteral("TRASPORTI VELOCI"));
        EXPECT_EQ(transport["LOCALIT_CF2"].toString(), QStringLiteral("GENOVA"));
        EXPECT_TRUE(transport["CODICE_CF1"].isNull());
    }
}

TEST_F(PartyConfirmTest, InvoiceWritesItsAdministrativeOfficeWithoutAsking)
{
    execute(confirmClienti, QStringLiteral("UPDATE tbClienti SET SOSP_CF = 0 WHERE NOMINATIVO = 'VERDI SRL'"));
    DocumentWindow invoice(QStringLiteral("Dieci"), {{"DATA", "15032026"}});
    ASSERT_EQ(confirm("C", "10", "VERDI SRL"), Outcome::Unloaded);
    EXPECT_EQ(invoice["SEDEAMM"].toInt(), -1);
    EXPECT_EQ(invoice["NOMIN_CF"].toString(), QStringLiteral("VERDI SRL"));
    EXPECT_EQ(invoice["NOMIN_CF1"].toString(), QStringLiteral("VERDI AMMINISTRAZIONE"));
    EXPECT_EQ(invoice["INDIRIZ_CF1"].toString(), QStringLiteral("VIA AMM 3"));
}

// The carrier's cost is added to the shipping cost, once: 10 + 5 gives 15, and confirming the
// same carrier again adds nothing; on a header that names no carrier it is added again, the
// percentage of the document total with the fixed part.
TEST_F(PartyConfirmTest, CarrierCostIsAddedOnce)
{
    DocumentWindow transport(QStringLiteral("Otto"), {{"SPEDIZ", 10.0}, {"TOTXXX", 200.0}});
    ASSERT_EQ(confirm("V", "888", "TRASPORTI VELOCI"), Outcome::Unloaded);
    EXPECT_EQ(transport["SPEDIZ"].toDouble(), 15.0);
    ASSERT_EQ(confirm("V", "888", "TRASPORTI VELOCI"), Outcome::Unloaded);
    EXPECT_EQ(transport["SPEDIZ"].toDouble(), 15.0);
    execute(confirmClienti,
            QStringLiteral("UPDATE tbFornitori SET VETTSPPER = 2.5 WHERE NOMINATIVO = 'TRASPORTI VELOCI'"));
    (*transport.header)[QStringLiteral("VETTORE1")].setValue(QString()); // the header names no carrier
    ASSERT_EQ(confirm("V", "888", "TRASPORTI VELOCI"), Outcome::Unloaded);
    EXPECT_EQ(transport["SPEDIZ"].toDouble(), 25.0);
}

// A document that already has a party and rows: question 197, then the differences that
// refuse the change; the SERVICE user skips the checks; a paid open item refuses (88).
TEST_F(PartyConfirmTest, RechoiceChecksOfADocumentWithAParty)
{
    const int rossi = codeOf("tbClienti", "ROSSI COSTRUZIONI SRL");
    const int bianchi = codeOf("tbClienti", "BIANCHI SPA");
    {
        // a party of another VAT code is told of (1007), one without a code of its own is not:
        // it leaves the document's
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK).answer(ui::vbYes).answer(ui::vbOK);
        DocumentWindow invoice(QStringLiteral("Dieci"),
                               {{"DATA", "15032026"}, {"CODICE_CF", bianchi}, {"GESTPART", 0}, {"ALIQCOD", 10}}, 2);
        EXPECT_EQ(confirm("C", "10", "ROSSI COSTRUZIONI SRL"), Outcome::Stayed);
        EXPECT_EQ(prompt.texts(), (QStringList{DizionMsg(1007) + u'!', DizionMsg(197), DizionMsg(199)}));
        EXPECT_EQ(invoice["CODICE_CF"].toInt(), bianchi);
    }
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbYes).answer(ui::vbOK);
        DocumentWindow invoice(QStringLiteral("Dieci"),
                               {{"DATA", "15032026"}, {"CODICE_CF", rossi}, {"GESTPART", 1}, {"ALIQCOD", 22}}, 2);
        EXPECT_EQ(confirm("C", "10", "BIANCHI SPA"), Outcome::Stayed);
        EXPECT_EQ(prompt.texts(), (QStringList{DizionMsg(197), DizionMsg(199)}));
        EXPECT_EQ(invoice["CODICE_CF"].toInt(), rossi);
    }
    {
        setSessionUser(QStringLiteral("SERVICE"));
        DocumentWindow invoice(QStringLiteral("Dieci"),
                               {{"DATA", "15032026"}, {"CODICE_CF", rossi}, {"GESTPART", 1}, {"ALIQCOD", 22}}, 2);
        EXPECT_EQ(confirm("C", "10", "BIANCHI SPA"), Outcome::Unloaded);
        EXPECT_EQ(invoice["NOMIN_CF"].toString(), QStringLiteral("BIANCHI SPA"));
        setSessionUser(QStringLiteral("ADMIN"));
    }
    {
        // an invoice without rows takes the party at once
        DocumentWindow invoice(QStringLiteral("Dieci"), {{"DATA", "15032026"}, {"CODICE_CF", rossi}});
        EXPECT_EQ(confirm("C", "10", "BIANCHI SPA"), Outcome::Unloaded);
        EXPECT_EQ(invoice["NOMIN_CF"].toString(), QStringLiteral("BIANCHI SPA"));
    }
    {
        // code 14 whose open item is paid
        const QString anni = QStringLiteral("DITTE\\DITTA001\\ANNI.mdf");
        try {
            session(anni)->execute(QStringLiteral("SELECT TOP(0) PAGATO FROM tbPartite"));
        } catch (const std::exception &) {
            createTable(anni, QStringLiteral("CREATE TABLE tbPartite (SQZ INT IDENTITY(1,1) PRIMARY KEY, NUMDOC INT, "
                                             "DATADOC NVARCHAR(8), SOGGETTO SMALLINT DEFAULT 0, NUMCAUS FLOAT, "
                                             "PAGATO SMALLINT DEFAULT 0, LIQUID SMALLINT DEFAULT 0)"));
        }
        execute(anni,
                QStringLiteral("INSERT INTO tbPartite (NUMDOC, DATADOC, SOGGETTO, NUMCAUS, PAGATO, LIQUID) VALUES "
                               "(41, '15032026', 0, 7, 1, 0)"));
        ui::TestPrompt prompt;
        prompt.answer(ui::vbYes).answer(ui::vbOK);
        DocumentWindow creditNote(QStringLiteral("Quattordici"),
                                  {{"DATA", "15032026"}, {"NUMERO", 41}, {"CODICE_CF", rossi}, {"GESTPART", 0}}, 1);
        EXPECT_EQ(confirm("C", "14", "BIANCHI SPA"), Outcome::Stayed);
        EXPECT_EQ(prompt.texts(), (QStringList{DizionMsg(197), DizionMsg(88)}));
        EXPECT_EQ(creditNote["CODICE_CF"].toInt(), rossi);
    }
}

// The common end copies the packaging levy of a subject party into the header: for code
// 36 only when the causal type is "S".
TEST_F(PartyConfirmTest, CommonEndCopiesThePackagingLevy)
{
    for (const char *type : {"V", "S"}) {
        DocumentWindow invoice(QStringLiteral("Trentasei"), {{"DATA", "15032026"}, {"TIPO_CAUS", type}});
        ASSERT_EQ(confirm("C", "36", "BIANCHI SPA"), Outcome::Unloaded) << type;
        const bool copied = QLatin1String(type) == QLatin1String("S");
        EXPECT_EQ(partyFlag(invoice["SOGGCONAI"]), copied) << type;
        EXPECT_EQ(invoice["ESENCONAI"].toDouble(), copied ? 50.0 : 0.0) << type;
    }
}

// Records and lists: a party list grid refuses a party twice; the account of a party;
// a supplier order row is written, then the search hides.
TEST_F(PartyConfirmTest, ListsRecordsAndRows)
{
    const int transport = codeOf("tbFornitori", "TRASPORTI VELOCI");
    {
        FakeCaller entry(QStringLiteral("TrecentoDue"));
        entry.data(QStringLiteral("DatPNN"),
                   recordOf({QStringLiteral("NUMCONTO"), QStringLiteral("DESCR1"), QStringLiteral("DESCR2")}));
        ASSERT_EQ(confirm("F", "61", "TRASPORTI VELOCI"), Outcome::Unloaded);
        EXPECT_EQ(entry.findChild<ui::DataControl *>(QStringLiteral("DatPNN"))
                      ->Recordset()
                      ->value(QStringLiteral("NUMCONTO"))
                      .toString(),
                  QStringLiteral("700") + QString::number(transport).rightJustified(7, u'0'));
    }
    {
        FakeCaller row(QStringLiteral("Tremilaventi"));
        row.data(QStringLiteral("DatMovv"), recordOf({QStringLiteral("CODICE_CF")}));
        EXPECT_EQ(confirm("F", "3020", "TRASPORTI VELOCI"), Outcome::Hidden);
        EXPECT_EQ(row.findChild<ui::DataControl *>(QStringLiteral("DatMovv"))
                      ->Recordset()
                      ->value(QStringLiteral("CODICE_CF"))
                      .toInt(),
                  transport);
    }
}
