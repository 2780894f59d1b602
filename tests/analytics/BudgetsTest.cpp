// Budgets: the selection of the criteria (period, accounts, centre, kind, the three orders),
// the rows entered with the pickers and typed cells, the combo "CR", the deletion of one row
// and of the listed rows, the months box and the print of the listed rows.
#include "BudgetFixture.h"
#include "core/GlobalOptions.h"

#include "analytics/frmBudget.h"
#include "core/RecordLocks.h"
#include "lookup/frmSeekXXX.h"
#include "platform/ui/TestPrompt.h"
#include "platform/vb/Format.h"
#include "platform/vb/Locale.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/MaskEdBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace
{

class BudgetsTest : public BudgetTest
{
protected:
    void SetUp() override
    {
        BudgetTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // the fixture: keys by name
        keys[QStringLiteral("jan")] = addBudget(QStringLiteral("101001"), 1, 1, QStringLiteral("150126"));
        keys[QStringLiteral("dec")] = addBudget(QStringLiteral("101002"), 1, 1, QStringLiteral("311225"));
        keys[QStringLiteral("feb")] = addBudget(QStringLiteral("201002"), 2, 1, QStringLiteral("010226"));
        keys[QStringLiteral("rev")] = addBudget(QStringLiteral("301001"), 3, 2, QStringLiteral("200126"));
        keys[QStringLiteral("mar")] = addBudget(QStringLiteral("301002"), 2, 2, QStringLiteral("150326"));
        keys[QStringLiteral("undated")] = addBudget(QStringLiteral("101001"), 2, 1, QString());
        open();
    }
    void TearDown() override
    {
        frmSeekXXX::setModalRunner({});
        GOptions().Accesso = false;
        w.reset();
        BudgetTest::TearDown();
    }
    // The window as its opener prepares it: the year's period, ordered by account.
    void open()
    {
        w = std::make_unique<frmBudget>();
        w->DatBud->setConnectionString(contab());
        w->MaskEdBox5->setText(QStringLiteral("010126"));
        w->MaskEdBox6->setText(QStringLiteral("311226"));
        w->MaskEdBox3->setText(QStringLiteral("12"));
        ui::Tool &combo = w->ActiveBar31->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("CR"));
        combo.CBAddItem(DizionMsg(917));
        combo.CBAddItem(DizionMsg(918));
        w->Esegui();
    }
    // The listed rows by their fixture names, in list order.
    QStringList listed()
    {
        QStringList names;
        const db::RecordsetPtr rs = w->DatBud->Recordset();
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            names << keys.key(rs->value(QStringLiteral("NUMERO")), QStringLiteral("?"));
        return names;
    }
    ui::Tool &costRevenue() { return w->ActiveBar31->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("CR")); }

    QHash<QString, QVariant> keys;
    std::unique_ptr<frmBudget> w;
};

// The criteria of the frame: the period always (across a year end too), the accounts only
// when both boxes are filled, the centre only above 0, the kind, the three orders and, with
// `Accesso`, every key descending.
TEST_F(BudgetsTest, TheCriteriaSelectTheRows)
{
    struct Case {
        const char *what;
        const char *from, *to, *accountFrom, *accountTo, *centre;
        int kind; // 1 "Costo", 2 "Ricavo", 3 "Entrambi"
        int order;
        bool accesso;
        QStringList expected;
    };
    const auto L = [](std::initializer_list<const char *> names) {
        QStringList l;
        for (const char *n : names)
            l << QString::fromLatin1(n);
        return l;
    };
    const Case cases[] = {
        {"the year by account", "010126", "311226", "", "", "", 3, 0, false, L({"jan", "feb", "rev", "mar"})},
        {"one account box only", "010126", "311226", "200000", "", "", 3, 0, false, L({"jan", "feb", "rev", "mar"})},
        {"an account range", "010126", "311226", "200000", "301001", "", 3, 0, false, L({"feb", "rev"})},
        {"centre 2", "010126", "311226", "", "", "2", 3, 0, false, L({"feb", "mar"})},
        {"centre 0", "010126", "311226", "", "", "0", 3, 0, false, L({"jan", "feb", "rev", "mar"})},
        {"a centre that is no number", "010126", "311226", "", "", "ab", 3, 0, false, L({"jan", "feb", "rev", "mar"})},
        {"costs", "010126", "311226", "", "", "", 1, 0, false, L({"jan", "feb"})},
        {"revenues", "010126", "311226", "", "", "", 2, 0, false, L({"rev", "mar"})},
        {"across the year end, by date", "011225", "310126", "", "", "", 3, 2, false, L({"dec", "jan", "rev"})},
        {"by centre", "010126", "311226", "", "", "", 3, 1, false, L({"jan", "feb", "mar", "rev"})},
        {"by date, descending", "010126", "311226", "", "", "", 3, 2, true, L({"mar", "feb", "rev", "jan"})},
        {"by account, descending", "010126", "311226", "", "", "", 3, 0, true, L({"mar", "rev", "feb", "jan"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GOptions().Accesso = c.accesso;
        w->MaskEdBox5->setText(QString::fromLatin1(c.from));
        w->MaskEdBox6->setText(QString::fromLatin1(c.to));
        w->MaskEdBox1->setText(QString::fromLatin1(c.accountFrom));
        w->MaskEdBox2->setText(QString::fromLatin1(c.accountTo));
        w->Text1->setText(QString::fromLatin1(c.centre));
        (c.kind == 1 ? w->Option1 : c.kind == 2 ? w->Option2 : w->Option3)->setChecked(true);
        w->Combo2->setCurrentIndex(c.order);
        w->ActiveBar31->click(QStringLiteral("Principale"), QStringLiteral("Esegui"));
        EXPECT_EQ(listed(), c.expected);
    }
}

// A person enters a row with the pickers: the account fills a new row (or the blank one),
// its default centre comes with it, the kind is set with the combo, and the typed cells
// follow their rules.
TEST_F(BudgetsTest, ARowIsEnteredWithThePickersAndTypedCells)
{
    ui::TestPrompt prompt;
    w->ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Crea"));
    const db::RecordsetPtr rs = w->DatBud->Recordset();
    ASSERT_EQ(rs->RecordCount(), 5);
    EXPECT_EQ(rs->value(QStringLiteral("DATACONS")).toString(), QStringLiteral("150326"));
    EXPECT_EQ(rs->value(QStringLiteral("TIPOCONTO")).toInt(), 0);
    EXPECT_TRUE(rs->value(QStringLiteral("XYZ")).isNull()); // rows entered here carry no origin

    // the blank new row takes the account
    frmSeekXXX::setModalRunner([](frmSeekXXX &s) {
        const db::RecordsetPtr chosen = s.DatXXX->Recordset();
        chosen->MoveFirst();
        chosen->Find(QStringLiteral("CODCONTO = '103002'"));
        s.ConfermaXXX();
    });
    w->ActiveBar31->click(QStringLiteral("Principale"), QStringLiteral("PdC Analitico"));
    EXPECT_EQ(rs->RecordCount(), 5);
    EXPECT_EQ(rs->value(QStringLiteral("CODCONTO")).toString(), QStringLiteral("103002"));
    EXPECT_EQ(rs->value(QStringLiteral("DESCR1")).toString(), QStringLiteral("MANUTENZIONE IMPIANTI"));
    EXPECT_EQ(rs->value(QStringLiteral("CENTRO")).toString(), QStringLiteral("MANUTENZIONE"));
    EXPECT_EQ(rs->value(QStringLiteral("TIPOCONTO")).toInt(), 1);
    EXPECT_EQ(costRevenue().CBListIndex(), 0);
    EXPECT_TRUE(costRevenue().Enabled());
    // a described row: the next account goes into a new row
    w->ActiveBar31->click(QStringLiteral("Principale"), QStringLiteral("PdC Analitico"));
    EXPECT_EQ(rs->RecordCount(), 6);

    // the combo "CR": entry 1 is revenue
    costRevenue().chooseItem(1);
    const QVariant added = rs->value(QStringLiteral("NUMERO"));
    EXPECT_EQ(scalar(contab(), QStringLiteral("SELECT TIPOCONTO FROM tbXBudget WHERE NUMERO = ?"), {added}).toInt(), 2);

    // typed cells: the note is cut at 20, letters are no amount, a date must be one, an
    // empty date becomes the working date
    EXPECT_TRUE(typeInto(w->GridBud, 6, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY")));
    EXPECT_TRUE(typeInto(w->GridBud, 5, QStringLiteral("1250,5")));
    prompt.answer(ui::vbOK).answer(ui::vbOK).answer(ui::vbOK);
    EXPECT_FALSE(typeInto(w->GridBud, 5, QStringLiteral("mille")));
    typeInto(w->GridBud, 4, QStringLiteral("310226"));
    typeInto(w->GridBud, 4, QStringLiteral("320226"));
    EXPECT_EQ(prompt.texts(), (QStringList{DizionMsg(223), DizionMsg(222), DizionMsg(222)}));
    const auto stored = [&](const char *field) {
        return scalar(contab(), QStringLiteral("SELECT %1 FROM tbXBudget WHERE NUMERO = ?").arg(QLatin1String(field)),
                      {added});
    };
    EXPECT_EQ(stored("NOTE").toString(), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    EXPECT_DOUBLE_EQ(stored("PREZZ_VEND").toDouble(), 1250.5);
    EXPECT_EQ(stored("DATACONS").toString(), QStringLiteral("150326")); // both refused
    EXPECT_TRUE(typeInto(w->GridBud, 4, QStringLiteral("28-02-26")));
    EXPECT_EQ(stored("DATACONS").toString(), QStringLiteral("280226"));
    EXPECT_TRUE(typeInto(w->GridBud, 4, QString()));
    EXPECT_EQ(stored("DATACONS").toString(), QStringLiteral("150326"));
}

// With no row the list's commands say so and the combo "CR" stays disabled.
TEST_F(BudgetsTest, AnEmptyListRefusesTheRowCommands)
{
    w->MaskEdBox5->setText(QStringLiteral("010120"));
    w->MaskEdBox6->setText(QStringLiteral("311220"));
    w->Esegui();
    ASSERT_TRUE(listed().isEmpty());
    EXPECT_FALSE(costRevenue().Enabled());
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK).answer(ui::vbOK).answer(ui::vbOK);
    w->ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Cancella"));
    w->ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Scarica"));
    w->ActiveBar31->click(QStringLiteral("Principale"), QStringLiteral("Centri"));
    EXPECT_EQ(prompt.texts(), (QStringList{DizionMsg(5), DizionMsg(4), DizionMsg(229)}));
    EXPECT_EQ(budgetCount(), 6);
}

// "Cancella" deletes the current row after the question; "Scarica" deletes exactly the
// listed rows, by their keys, and nothing else.
TEST_F(BudgetsTest, DeletesTakeTheCurrentOrTheListedRows)
{
    ui::TestPrompt prompt;
    prompt.answer(ui::vbNo).answer(ui::vbYes);
    w->CancVoceBudget(); // the last listed row: "mar"
    EXPECT_EQ(budgetCount(), 6);
    w->CancVoceBudget();
    EXPECT_EQ(budgetCount(QStringLiteral("NUMERO = ?"), {keys[QStringLiteral("mar")]}), 0);
    EXPECT_EQ(budgetCount(), 5);

    w->Option1->setChecked(true); // costs: "jan" and "feb"
    w->Esegui();
    ASSERT_EQ(listed(), (QStringList{QStringLiteral("jan"), QStringLiteral("feb")}));
    prompt.answer(ui::vbNo).answer(ui::vbYes);
    w->CancBudget();
    EXPECT_EQ(budgetCount(), 5);
    w->CancBudget();
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(budgetCount(), 3); // "dec", "rev" and the undated row stay
    EXPECT_EQ(budgetCount(QStringLiteral("CODCONTO = 'X'")), 0);
    EXPECT_EQ(prompt.texts(), (QStringList{DizionMsg(3), DizionMsg(3), DizionMsg(529), DizionMsg(529)}));
}

// A listed row held by another user stops "Scarica" midway: no listed row is deleted and
// the holder is named.
TEST_F(BudgetsTest, AScaricaStoppedMidwayDeletesNothing)
{
    auto other = std::make_shared<db::Connection>();
    other->Open(contab());
    db::RecordsetPtr held;
    short flag = 0;
    ASSERT_EQ(BlockRdAdoXX(other, held, QStringLiteral("SELECT * FROM tbXBudget WHERE NUMERO = ?"), flag,
                           {keys[QStringLiteral("rev")]}),
              0);
    ui::TestPrompt prompt;
    prompt.answer(ui::vbYes).answer(ui::vbOK);
    w->CancBudget();
    ASSERT_EQ(prompt.texts().size(), 2);
    EXPECT_TRUE(prompt.texts()[1].startsWith(DizionMsg(87)));
    EXPECT_EQ(budgetCount(), 6);
    EXPECT_EQ(listed().size(), 4);
    other->RollbackTrans();
}

// "Mesi" takes 1 to 12: 0 becomes 12 silently, 13 is refused with message 276.
TEST_F(BudgetsTest, TheMonthsBoxTakesOneToTwelve)
{
    const struct {
        const char *typed;
        const char *kept;
        bool told;
    } cases[] = {{"5", "5", false}, {"0", "12", false}, {"13", "12", true}, {"12", "12", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        ui::TestPrompt prompt;
        if (c.told)
            prompt.answer(ui::vbOK);
        w->MaskEdBox3->setText(QString::fromLatin1(c.typed));
        bool cancel = false;
        w->MaskEdBox3_Validate(cancel);
        EXPECT_EQ(w->MaskEdBox3->ClipText().trimmed(), QString::fromLatin1(c.kept));
        EXPECT_EQ(prompt.texts(), c.told ? QStringList{DizionMsg(276) + QStringLiteral(" (1-12)!")} : QStringList());
    }
}

// "Stampa" prints the rows of the list as it is selected.
TEST_F(BudgetsTest, ThePrintShowsTheListedRows)
{
    w->Option2->setChecked(true);
    w->Esegui();
    w->ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Stampa"));
    const QStringList texts = shownReportTexts();
    EXPECT_EQ(texts.value(0), QStringLiteral("Budget Analitico"));
    EXPECT_TRUE(texts.contains(QStringLiteral("301001")));
    EXPECT_TRUE(texts.contains(QStringLiteral("301002")));
    EXPECT_FALSE(texts.contains(QStringLiteral("101001")));
}

// Costs and revenues are totalled apart: a budget's print never adds the one to the other.
TEST_F(BudgetsTest, ThePrintTotalsCostsAndRevenuesApart)
{
    run(contab(), QStringLiteral("UPDATE tbXBudget SET PREZZ_VEND = 250 WHERE NUMERO = ?"),
        {keys[QStringLiteral("rev")]});
    w->Esegui();
    double costs = 0;
    double revenues = 0;
    const db::RecordsetPtr rs = w->DatBud->Recordset();
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const QVariant number = rs->value(QStringLiteral("NUMERO"));
        const bool revenue =
            scalar(contab(), QStringLiteral("SELECT TIPOCONTO FROM tbXBudget WHERE NUMERO = ?"), {number}).toInt() == 2;
        (revenue ? revenues : costs) +=
            scalar(contab(), QStringLiteral("SELECT PREZZ_VEND FROM tbXBudget WHERE NUMERO = ?"), {number}).toDouble();
    }
    ASSERT_GT(costs, 0);
    ASSERT_GT(revenues, 0);
    w->ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Stampa"));
    const QStringList texts = shownReportTexts();
    const vb::Locale italian = vb::Locale::forIso(QStringLiteral("IT"));
    const auto amount = [&](double value) { return vb::Format(value, QStringLiteral("#,##0.00"), italian); };
    EXPECT_TRUE(texts.contains(QStringLiteral("Costi")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Ricavi")));
    EXPECT_TRUE(texts.contains(amount(costs))) << amount(costs).toStdString();
    EXPECT_TRUE(texts.contains(amount(revenues))) << amount(revenues).toStdString();
    EXPECT_FALSE(texts.contains(amount(costs + revenues)));
}

} // namespace
