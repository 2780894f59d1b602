// The search-condition dialog of the document lists: the condition each control gives, with
// every typed value bound, dates compared as dates, and the party-type join marked in the
// caption.
#include "LookupFixture.h"
#include "core/GlobalLocale.h"
#include "core/Messages.h"
#include "core/windows/WindowFrame.h"
#include "lookup/frmSqlM.h"
#include "platform/widgets/DataCombo.h"
#include "support/UserTyping.h"

namespace
{

// Each test starts from a new frmSqlM on the FV26 tables, with nothing chosen in its combos. A
// test fills controls and lets Costruisci build the condition. The SQL text is then read from the
// window tag of ActiveBarPrc and the bound values from Parametri, in the order of the question
// marks, so text and values must come from the same build.
class ConditionsTest : public LookupTest
{
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be tested here. The dialog then stays null, which the reset in TearDown accepts.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Style 3 is SQL Server's dd/mm/yy; it is the last argument of each CONVERT in the
        // expected conditions.
        GLocale().StileDataSql = 3;
        GLocale().FmtDataSep = QStringLiteral("dd/mm/yy");
        dialog = std::make_unique<frmSqlM>();
        dialog->SpcTB = QStringLiteral("FV26");
        // Fixed entries make an index mean the same in each test. Qt selects the first entry when
        // items go into an empty combo, so without the reset to -1 a test that chooses nothing
        // would still send a choice.
        for (QComboBox *c : {dialog->Combo1, dialog->Combo2, dialog->Combo3, dialog->Combo5}) {
            c->clear();
            c->addItems({"0", "1", "2", ""});
            c->setCurrentIndex(-1);
        }
        dialog->Combo5->clear();
        dialog->Combo5->addItems({"C", "CN"});
        dialog->Combo5->setCurrentIndex(-1);
    }
    void TearDown() override
    {
        dialog.reset();
        LookupTest::TearDown();
    }
    // EXPECT is used because ASSERT cannot return from a function with a result. A refusal is
    // therefore recorded, and the caller goes on with whatever the tag holds.
    QString built()
    {
        EXPECT_TRUE(dialog->Costruisci());
        return windowTag(dialog->ActiveBarPrc);
    }

    std::unique_ptr<frmSqlM> dialog;
};

// Opens the subquery that finds documents through their rows. It is left unclosed: a case appends
// its row conditions, joined by AND, and the closing parenthesis.
const QString rowsIn = QStringLiteral("NUMERO_DOC IN (SELECT NUMERO_DOC FROM tbMovvFV26 WHERE ");

struct ConditionCase {
    const char *what;
    std::function<void(frmSqlM &)> fill;
    QString condition;
    // In the order of the question marks in the condition.
    QVariantList values;
};

TEST_F(ConditionsTest, EachControlGivesItsCondition)
{
    const QList<ConditionCase> cases{
        {"nothing filled", [](frmSqlM &) {}, "", {}},
        {"state 0 with row state",
         [](frmSqlM &w) {
             // The dialog's tag changes what state 0 means: 6 adds RUN = 0 to the row subquery,
             // while 2 in the next case adds CNT = 1 on the header.
             setWindowTag(&w, "6");
             w.Combo1->setCurrentIndex(0);
         },
         "RUNDOC = 0 AND " + rowsIn + "ESCL = 0 AND RUN = 0)",
         {}},
        {"state 0 with counter",
         [](frmSqlM &w) {
             setWindowTag(&w, "2");
             w.Combo1->setCurrentIndex(0);
         },
         "RUNDOC = 0 AND CNT = 1 AND " + rowsIn + "ESCL = 0)",
         {}},
        {"state 1", [](frmSqlM &w) { w.Combo1->setCurrentIndex(1); }, "RUNDOC = 1", {}},
        {"state 2", [](frmSqlM &w) { w.Combo1->setCurrentIndex(2); }, "(RUNDOC = 0 OR RUNDOC = 1)", {}},
        {"C/CN marker C",
         [](frmSqlM &w) { w.Combo5->setCurrentIndex(0); },
         "(CNC = ? OR CNC IS NULL OR RTrim(CNC) = '')",
         {"C"}},
        {"C/CN marker CN", [](frmSqlM &w) { w.Combo5->setCurrentIndex(1); }, "(CNC = ?)", {"CN"}},
        {"exact article code", [](frmSqlM &w) { w.MaskEdBox5->setText("ABC<"); }, rowsIn + "CODICE = ?)", {"ABC"}},
        {"article code prefix, second code",
         [](frmSqlM &w) {
             // Without the closing "<" of the case before, the code is a prefix. The underscore is
             // a LIKE wildcard, so it is escaped with "!" and AB_C is bound as AB!_C%.
             w.MaskEdBox5->setText("AB_C");
             w.Check2->setChecked(true);
         },
         rowsIn + "CODICE1 LIKE ? ESCAPE '!')",
         {"AB!_C%"}},
        {"drawing code",
         [](frmSqlM &w) { w.MaskEdBox55->setText("D1"); },
         rowsIn + "CODDS LIKE ? ESCAPE '!')",
         {"D1%"}},
        {"document dates",
         [](frmSqlM &w) {
             // The dates are bound as typed; the engine converts both the column and the two
             // values.
             w.MaskEdBox2->setText("01/03/26");
             w.MaskEdBox4->setText("31/03/26");
         },
         "DATA IS NOT NULL AND CONVERT(datetime, DATA, 3) BETWEEN CONVERT(datetime, ?, 3) AND CONVERT(datetime, ?, 3)",
         {"01/03/26", "31/03/26"}},
        {"delivery dates of the rows",
         [](frmSqlM &w) {
             w.MaskEdBox2->setText("01/03/26");
             w.MaskEdBox4->setText("31/03/26");
             // With these two set, the same two date boxes search DATACONS in the rows instead of
             // DATA in the header.
             w.Opt7->setChecked(true);
             w.Check1->setChecked(true);
         },
         rowsIn + "DATACONS IS NOT NULL AND CONVERT(datetime, DATACONS, 3) BETWEEN CONVERT(datetime, ?, 3) AND "
                  "CONVERT(datetime, ?, 3))",
         {"01/03/26", "31/03/26"}},
        {"agents",
         [](frmSqlM &w) {
             // The agents' names do not reach the condition; the codes 12 and 13 beside them do.
             w.MaskEdBox8->setText("BIANCHI");
             w.Text2->setText("12");
             w.MaskEdBox19->setText("VERDI");
             w.Text22->setText("13");
         },
         "tbMovFV26.CODICE_AG = ? AND tbMovFV26.CODICE_AG1 = ?",
         {12, 13}},
        {"name",
         [](frmSqlM &w) { w.MaskEdBox3->setText("D'ANGELO 50%"); },
         "NOMIN_CF LIKE ? ESCAPE '!'",
         {"D'ANGELO 50!%%"}},
        {"header note", [](frmSqlM &w) { w.MaskEdBox1->setText("urgente"); }, "NOTE LIKE ? ESCAPE '!'", {"%urgente%"}},
        {"variants of the rows",
         [](frmSqlM &w) {
             // Opt11 turns MaskEdBox1 from the header note, as in the case before, into the row
             // variant VAR. Both variants share one subquery, so a single row must match both.
             w.Opt11->setChecked(true);
             w.MaskEdBox1->setText("ROSSO");
             w.MaskEdBox11->setText("XL");
         },
         rowsIn + "VAR LIKE ? ESCAPE '!' AND VAR1 LIKE ? ESCAPE '!')",
         {"%ROSSO%", "%XL%"}},
        {"row description",
         [](frmSqlM &w) { w.MaskEdBox12->setText("Viti"); },
         rowsIn + "DESCRIZION LIKE ? ESCAPE '!')",
         {"Viti%"}},
        {"offer reference of caller 4000",
         [](frmSqlM &w) {
             setWindowTag(&w, "4000");
             w.MaskEdBox7->setText("OF1");
         },
         "RIFOFFCLI IS NOT NULL AND RIFOFFCLI LIKE ? ESCAPE '!'",
         {"OF1%"}},
        {"missing MRN", [](frmSqlM &w) { w.Check4->setChecked(true); }, "(MRN IS NULL OR RTrim(MRN) = '')", {}},
        {"MRN",
         [](frmSqlM &w) { w.MaskEdBox13->setText("24IT"); },
         "MRN IS NOT NULL AND MRN LIKE ? ESCAPE '!'",
         {"24IT%"}},
        {"vehicle", [](frmSqlM &w) { w.MaskEdBox9->setText("AB123"); }, "MEZZOTRASP LIKE ? ESCAPE '!'", {"AB123%"}},
        {"row amount", [](frmSqlM &w) { w.MaskEdBox10->setText("1.234,50"); }, rowsIn + "Prezz_Vend = ?)", {1234.5}},
        {"foreign and EU",
         [](frmSqlM &w) {
             // Entry 0 is a choice too and gives CEE = 0; index -1 is what leaves a condition out.
             w.Combo2->setCurrentIndex(1);
             w.Combo3->setCurrentIndex(0);
         },
         "ESTERO = 1 AND CEE = 0",
         {}},
        {"state and name joined",
         [](frmSqlM &w) {
             w.Combo1->setCurrentIndex(1);
             w.MaskEdBox3->setText("ROSSI");
         },
         "RUNDOC = 1 AND NOMIN_CF LIKE ? ESCAPE '!'",
         {"ROSSI%"}},
    };
    for (const ConditionCase &c : cases) {
        // A new dialog for each case, so that texts, options and the tag of one case do not add
        // conditions to the next.
        dialog = std::make_unique<frmSqlM>();
        dialog->SpcTB = QStringLiteral("FV26");
        for (QComboBox *combo : {dialog->Combo1, dialog->Combo2, dialog->Combo3}) {
            combo->clear();
            combo->addItems({"0", "1", "2", ""});
            combo->setCurrentIndex(-1);
        }
        dialog->Combo5->clear();
        dialog->Combo5->addItems({"C", "CN"});
        dialog->Combo5->setCurrentIndex(-1);
        c.fill(*dialog);
        EXPECT_EQ(built(), c.condition) << c.what;
        QVariantList values;
        // Values other than doubles are compared as text, so an agent code matches whether it is
        // bound as 12 or "12". Doubles keep their type: an amount bound as the text "1234.5" would
        // fail.
        for (const QVariant &v : dialog->Parametri)
            values << (v.typeId() == QMetaType::Double ? v : QVariant(v.toString()));
        QVariantList expected;
        for (const QVariant &v : c.values)
            expected << (v.typeId() == QMetaType::Double ? v : QVariant(v.toString()));
        EXPECT_EQ(values, expected) << c.what;
    }
}

// The row amount is read as the user writes numbers: in the United States "12.50" is twelve
// and a half, not 1250; a text that is no number is refused with the number check's message.
TEST_F(ConditionsTest, TheRowAmountIsReadInTheUsersLocale)
{
    // Under IT the dot groups thousands in "1.234,50" but is the decimal point in "12.50".
    const struct {
        const char *iso;
        const char *typed;
        double amount;
    } cases[] = {{"IT", "1.234,50", 1234.5},
                 {"IT", "12,50", 12.5},
                 {"IT", "12.50", 12.5},
                 {"US", "12.50", 12.5},
                 {"US", "1,234.50", 1234.5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.iso) + " " + c.typed);
        GLocale().Iso = QString::fromLatin1(c.iso);
        dialog->MaskEdBox10->setText(QString::fromLatin1(c.typed));
        built();
        // Stops before the index below when nothing was bound. A size of 1 in each round also
        // shows that a build starts a new list of values.
        ASSERT_EQ(dialog->Parametri.size(), 1);
        EXPECT_EQ(dialog->Parametri[0].toDouble(), c.amount);
    }
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    dialog->MaskEdBox10->setText(QStringLiteral("12,5x"));
    // Called directly, since built() would record the expected refusal as a failure.
    EXPECT_FALSE(dialog->Costruisci());
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(223)});
}

TEST_F(ConditionsTest, PartyTypeJoinsThePartyTableAndMarksTheCaption)
{
    // The value 1 selects the suppliers' table, named with its database because the documents are
    // in another one. The type and the Check7 flag each give a parenthesised join of their own.
    dialog->Text1->setText("1"); // suppliers
    dialog->MaskEdBox6->setText("PA");
    dialog->Check7->setChecked(true);
    const QString party = QStringLiteral("CLIENTI.dbo.tbFornitori");
    EXPECT_EQ(built(), "(CODICE_CF = " + party + ".CODICE AND " + party + ".TIPANA = ?) AND (CODICE_CF = " + party +
                           ".CODICE AND " + party + ".PERS_FIS0 = 1)");
    EXPECT_EQ(dialog->Parametri, QVariantList{"PA"});
    EXPECT_EQ(dialog->windowTitle(), "***, " + party);
    // a caption already marked stays as it is
    dialog->Text1->clear();
    // The type and the flag are still set, but the second build neither adds a second mark nor
    // removes the first.
    built();
    EXPECT_EQ(dialog->windowTitle(), "***, " + party);
}

TEST_F(ConditionsTest, AReversedDateRangeIsRefused)
{
    dialog->MaskEdBox2->setText("31/03/26");
    dialog->MaskEdBox4->setText("01/03/26");
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    EXPECT_FALSE(dialog->Costruisci());
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(268)});
}

// The dates of the documents compare as dates on the engine: March 2026 holds the documents
// of 01-03-26 and 31-03-26, not those of 15-02-26 or 01-04-26 (as texts, "150226" lies between
// "010326" and "310326").
TEST_F(ConditionsTest, DatesCompareAsDatesOnTheEngine)
{
    const QString fatture = QStringLiteral("DITTE\\DITTA001\\FATTURE.mdf");
    // Numbers above 9000 keep these rows apart from the demonstration's. Compared as texts, 9004
    // would also get in, since "010426" lies between "010326" and "310326".
    for (const auto &[number, date] :
         QList<QPair<int, QString>>{{9001, "010326"}, {9002, "150226"}, {9003, "310326"}, {9004, "010426"}})
        execute(fatture, "INSERT INTO tbMovFV26 (NUMERO, DATA) VALUES (?, ?)", {number, date});
    dialog->MaskEdBox2->setText("01/03/26");
    dialog->MaskEdBox4->setText("31/03/26");
    const QString condition = built();
    const db::QueryResult r = session(fatture)->execute(
        "SELECT NUMERO FROM tbMovFV26 WHERE NUMERO > 9000 AND " + condition + " ORDER BY NUMERO", dialog->Parametri);
    // Guards the two indexes below; with one column selected, cell i is row i.
    ASSERT_EQ(r.rowCount, 2);
    EXPECT_EQ(r.cells[0].toInt(), 9001);
    EXPECT_EQ(r.cells[1].toInt(), 9003);
}

// The dates of the search conditions typed as the installation's users write them, with the
// installation file read as the program reads it: on the demonstration's sale invoices, 10 to
// 20 February 2026 holds those of the 11th, 14th, 17th and 20th; a range typed backwards is
// refused.
struct SearchCountry {
    const char *code;
    // Typed without separators, so only the installation's order tells day from month: "021026" is
    // 10 February month first, but 2 October day first.
    const char *from, *to; // 10 and 20 February 2026, as typed
};

// GoogleTest finds this by the parameter's type, so it must stay in the same namespace; without it
// a failure would print the struct's bytes.
void PrintTo(const SearchCountry &country, std::ostream *out)
{
    *out << country.code;
}

class SearchDatesTest : public LookupTest, public ::testing::WithParamInterface<SearchCountry>
{
protected:
    QString installationCountry() const override { return QString::fromLatin1(GetParam().code); }
    void SetUp() override
    {
        LookupTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Here the date settings come from the installation file, not from values set by hand as
        // in ConditionsTest.
        readInstallationFile();
    }
};

TEST_P(SearchDatesTest, TypedDatesAreReadInTheInstallationsOrder)
{
    const SearchCountry &c = GetParam();
    frmSqlM dialog;
    dialog.SpcTB = QStringLiteral("FV26");
    dialog.Opt13->setChecked(true); // the documents' dates
    typeAndLeave(dialog.MaskEdBox2, QString::fromLatin1(c.from));
    typeAndLeave(dialog.MaskEdBox4, QString::fromLatin1(c.to));
    ASSERT_TRUE(dialog.Costruisci()) << unexpectedBoxes->describe().toStdString();
    const QString condition = windowTag(dialog.ActiveBarPrc);
    // Makes sure the dates reached the condition before the query runs; an empty one would leave
    // WHERE without an expression.
    ASSERT_TRUE(condition.contains("BETWEEN")) << condition.toStdString();
    const db::QueryResult r =
        session(QStringLiteral("DITTE\\DITTA001\\FATTURE.mdf"))
            ->execute("SELECT NUMERO FROM tbMovFV26 WHERE " + condition + " ORDER BY NUMERO", dialog.Parametri);
    QList<int> numbers;
    for (const QVariant &n : r.cells)
        numbers << n.toInt();
    // Both countries must find the same invoices. BETWEEN includes its ends, so those of the 20th
    // belong to the result.
    EXPECT_EQ(numbers, (QList<int>{4, 5, 6, 7, 13, 14, 15, 16}));

    // The same dialog with the two dates exchanged, 20 February to 10 February.
    typeAndLeave(dialog.MaskEdBox2, QString::fromLatin1(c.to));
    typeAndLeave(dialog.MaskEdBox4, QString::fromLatin1(c.from));
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    EXPECT_FALSE(dialog.Costruisci());
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(268)});
}

INSTANTIATE_TEST_SUITE_P(Countries, SearchDatesTest,
                         ::testing::Values(SearchCountry{"IT", "100226", "200226"},
                                           SearchCountry{"US", "021026", "022026"}),
                         [](const ::testing::TestParamInfo<SearchCountry> &country) {
                             // The code becomes the end of the test's name, so it must be unique
                             // and made of letters, digits or underscores.
                             return std::string(country.param.code);
                         });

} // namespace
