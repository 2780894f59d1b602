// The analytic chart of accounts: codes of new accounts, cost classes, deletion
// guards, the search dialog and the print, on the demonstration company's chart.
#include "AnalyticFixture.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/UserNames.h"

#include "accounting/frmSqlPC.h"
#include "analytics/AnalyticAccountCodes.h"
#include "analytics/frmCoPCA.h"
#include "platform/report/PageList.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/MaskEdBox.h"
#include "printing/frmSttpV.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace
{

TEST(AnalyticAccountCodes, TypedCodesUnderTheirParent)
{
    // The parent code loses its trailing blanks and is filled up with X to six characters: "0102
    // " becomes 0102 and then 0102XX.
    EXPECT_EQ(proposedAccountCode(QStringLiteral("01")), QStringLiteral("01XXXX"));
    EXPECT_EQ(proposedAccountCode(QStringLiteral("0102  ")), QStringLiteral("0102XX"));

    const QStringList existing = {QStringLiteral("01"), QStringLiteral("0102"), QStringLiteral("010201")};
    // The check for a taken code is passed in as a function, so the rules run here on a plain
    // list, without a database.
    const auto used = [&](const QString &code) { return existing.contains(code); };
    struct Case {
        const char *parent, *typed;
        // 0 accepts the code; any other value is the number of the message that refuses it, as the
        // window tests below see through DizionMsg.
        int refusal;
    };
    // A two-digit code counts as a category and may lie outside the parent, so "02" passes under
    // "0102". A longer one must begin with the parent's code, or 223 results. Only a well-formed
    // code is then looked up: "010201" under "0102" fits but exists, hence 358.
    const Case cases[] = {
        {"01", "0103", 0},       // a group under its category
        {"01", "0203", 223},     // outside its parent
        {"0102", "02", 0},       // a new category
        {"0102", "01", 358},     // a category, but taken
        {"0102", "010202", 0},   // a detail account under its group
        {"0102", "010201", 358}, // taken
        {"0102", "0103", 223},   // a group outside the parent group
        {"01", "01", 358},       // the parent itself
        {"01", "01XXXX", 223},   // the placeholder is no code
        {"01", "", 223},         {"01", "01A3", 223},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.parent) + " / " + c.typed);
        EXPECT_EQ(typedAccountCodeRefusal(QString::fromLatin1(c.parent), QString::fromLatin1(c.typed), used),
                  c.refusal);
    }
}

TEST(ChartSearchConditions, LevelsOfTheGeneralAndTheAnalyticChart)
{
    using L = frmSqlPC::Level;
    struct Case {
        L level;
        const char *general, *analytic;
    };
    // An empty condition means that the level does not filter. Analytic codes have only the
    // lengths 2, 4 and 6, so Capoconto and Conto have no analytic condition, and the same level
    // can mean another length: Gruppo is 2 in the general chart and 4 in the analytic one.
    const Case cases[] = {
        {L::None, "", ""},
        {L::Normale, "", ""},
        {L::Categoria, "Len(RTrim(CODCONTO)) = 1", "Len(RTrim(CODCONTO)) = 2"},
        {L::Gruppo, "Len(RTrim(CODCONTO)) = 2", "Len(RTrim(CODCONTO)) = 4"},
        {L::Capoconto, "Len(RTrim(CODCONTO)) = 3", ""},
        {L::Conto, "Len(RTrim(CODCONTO)) = 4", ""},
        {L::Sottoconto, "Len(RTrim(CODCONTO)) = 6", "Len(RTrim(CODCONTO)) = 6"},
        {L::SottocontiAggiunti, "NUOVO = 1", "NUOVO = 1"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(frmSqlPC::levelCondition(c.level, false), QString::fromLatin1(c.general));
        EXPECT_EQ(frmSqlPC::levelCondition(c.level, true), QString::fromLatin1(c.analytic));
    }
}

// Each test drives its own frmCoPCA on tbXPConti. The helpers keep two views apart: stored() reads
// the table, listedCodes() reads the rows the window currently shows.
class ChartOfAccountsTest : public AnalyticTest
{
protected:
    void SetUp() override
    {
        AnalyticTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        w = std::make_unique<frmCoPCA>();
        bindList(*w, w->DatPCA, w->GridPCA, QStringLiteral("tbXPConti"), QStringLiteral("CODCONTO"),
                 QStringLiteral(", SQZ"));
    }
    void TearDown() override
    {
        // The runner is static state of frmSqlPC and would outlive the test; clearing it keeps one
        // test's lambda from driving a dialog in the next.
        frmSqlPC::setModalRunner({});
        w.reset();
        AnalyticTest::TearDown();
    }
    QVariant stored(const QString &field, const QString &code)
    {
        // A column name cannot be a query parameter, so the field is joined into the text and must
        // come from the test itself; the code is bound. The result is invalid when no such account
        // exists.
        return scalar(contab(),
                      QStringLiteral("SELECT ") + field + QStringLiteral(" FROM tbXPConti WHERE CODCONTO = ?"), {code});
    }
    void typeCode(const QString &code)
    {
        w->MaskEdBox2->setText(code);
        // The changed flag is set by hand, as if a person had typed. Validation is a separate
        // step: tests call MaskEdBox2_Validate, or leave it out on purpose.
        w->MaskEdBox2->setDataChanged(true);
    }
    bool toolEnabled(const QString &name)
    {
        return w->ActiveBar21->Bands(QStringLiteral("Principale")).Tools(name).Enabled();
    }
    void search(frmSqlPC::Level level)
    {
        // The runner has to be in place before the click on "Ricerca", because the dialog is
        // opened and answered within that click.
        frmSqlPC::setModalRunner([level](frmSqlPC &dialog) {
            EXPECT_TRUE(dialog.analyticChart());
            EXPECT_FALSE(dialog.Option4->isEnabled()); // "Capoconto"
            EXPECT_FALSE(dialog.Option5->isEnabled()); // "Conto"
            EXPECT_FALSE(dialog.Frame1->isEnabled());  // no sort choice
            // Only two levels are told apart: Normale takes Option1 and every other value takes
            // Option7, the choice for added accounts. Another level would need its own branch.
            QRadioButton *option = level == frmSqlPC::Level::Normale ? dialog.Option1 : dialog.Option7;
            option->setChecked(true);
            dialog.ActiveBarPrc->click(QStringLiteral("Principale"), QStringLiteral("Run"));
        });
        w->ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Ricerca"));
        EXPECT_FALSE(GWindows().Finestre.contains(QStringLiteral("Duecento")));
    }
    QStringList listedCodes()
    {
        QStringList codes;
        const db::RecordsetPtr rs = w->DatPCA->Recordset();
        // This walks the window's own recordset, so it sees the filter in force, and it ends past
        // the last row. A caller that needs a current account must move again.
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            codes << rs->value(QStringLiteral("CODCONTO")).toString().trimmed();
        return codes;
    }

    std::unique_ptr<frmCoPCA> w;
};

// A person creates a detail account under a group, finds it with the search dialog and
// prints the chart.
TEST_F(ChartOfAccountsTest, ANewAccountUnderAGroupIsFoundAndPrinted)
{
    ui::TestPrompt prompt;
    moveTo(w->DatPCA, QStringLiteral("CODCONTO"), QStringLiteral("1020"));
    w->ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Crea"));
    ASSERT_EQ(w->SSTab1->currentIndex(), 1);
    ASSERT_TRUE(w->rowLocked());
    // The new row is already in the recordset under a placeholder, the parent 1020 filled up to
    // 1020XX, and the code box is open for the real code.
    EXPECT_EQ(w->DatPCA->Recordset()->value(QStringLiteral("CODCONTO")).toString(), QStringLiteral("1020XX"));
    EXPECT_TRUE(w->MaskEdBox2->isEnabled());
    EXPECT_EQ(w->Text5->text(), QStringLiteral("1020"));
    // No second account can be started while one is open in the detail, yet printing stays
    // possible.
    EXPECT_FALSE(toolEnabled(QStringLiteral("Crea")));
    EXPECT_TRUE(toolEnabled(QStringLiteral("Stampa")));

    typeCode(QStringLiteral("102004"));
    bool cancel = false;
    // The handler is called directly, and cancel reports its verdict: true would refuse the code.
    // 102004 begins with 1020 and is free, so it passes.
    w->MaskEdBox2_Validate(cancel);
    EXPECT_FALSE(cancel);
    // The tab change writes the account; the lock is released and the list stands on the new code.
    w->SSTab1->setCurrentIndex(0);
    ASSERT_EQ(w->SSTab1->currentIndex(), 0);
    EXPECT_FALSE(w->rowLocked());
    EXPECT_TRUE(toolEnabled(QStringLiteral("Crea")));
    EXPECT_EQ(w->DatPCA->Recordset()->value(QStringLiteral("CODCONTO")).toString().trimmed(), QStringLiteral("102004"));
    // the parent's description and classification, marked as added here
    EXPECT_EQ(stored(QStringLiteral("DESCR1"), QStringLiteral("102004")).toString().trimmed(),
              QStringLiteral("LAVORO"));
    EXPECT_EQ(stored(QStringLiteral("TIPOCONTO"), QStringLiteral("102004")).toInt(), 1);
    EXPECT_EQ(stored(QStringLiteral("TIPOCOSTO"), QStringLiteral("102004")).toInt(), 1);
    EXPECT_EQ(stored(QStringLiteral("SPECIFCOSTO"), QStringLiteral("102004")).toInt(), 1);
    // This flag is what the search for added accounts filters on, with the condition NUOVO = 1.
    EXPECT_EQ(stored(QStringLiteral("NUOVO"), QStringLiteral("102004")).toInt(), 1);

    // "Sottoconti aggiunti" lists it alone; "Crea" and "Cancella" wait for "Normale"
    search(frmSqlPC::Level::SottocontiAggiunti);
    EXPECT_EQ(listedCodes(), QStringList{QStringLiteral("102004")});
    EXPECT_TRUE(w->Check2->isChecked());
    EXPECT_FALSE(toolEnabled(QStringLiteral("Crea")));
    EXPECT_FALSE(toolEnabled(QStringLiteral("Cancella")));
    search(frmSqlPC::Level::Normale);
    // More rows than the single added account show that the filter is gone; the exact size of the
    // chart does not matter.
    EXPECT_GT(listedCodes().size(), 30);
    EXPECT_TRUE(toolEnabled(QStringLiteral("Crea")));

    w->ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Stampa"));
    QStringList texts;
    // The print command hands back no viewer, so it is looked up by type among the top-level
    // windows. Hidden ones are passed over, and the one found is unloaded after its texts are
    // collected.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *viewer = qobject_cast<frmSttpV *>(top); viewer && viewer->isVisible()) {
            for (const report::Page &page : viewer->pages().pages)
                for (const report::PageItem &item : page.items)
                    texts << item.text;
            viewer->unload();
        }
    // value(0) yields an empty string if no viewer was found, so the test fails here instead of
    // reading past the list.
    EXPECT_EQ(texts.value(0), QStringLiteral("Piano dei Conti Analitico"));
    EXPECT_TRUE(texts.contains(QStringLiteral("102004")));
    EXPECT_TRUE(texts.contains(QStringLiteral("MATERIE PRIME")));
}

// The placeholder code is checked again when the account is written: the detail keeps it,
// and a window closed on it does not keep the account.
TEST_F(ChartOfAccountsTest, ThePlaceholderCodeIsNeverStored)
{
    moveTo(w->DatPCA, QStringLiteral("CODCONTO"), QStringLiteral("10"));
    w->CreaXPConti();
    ASSERT_TRUE(w->rowLocked());
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        // Changing the tab without validating leaves 10XXXX as the code. The write makes its own
        // check, refuses with 223 and returns to the detail, with the row still locked for
        // correction.
        w->SSTab1->setCurrentIndex(0); // the code box was never left
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(223)});
    }
    EXPECT_EQ(w->SSTab1->currentIndex(), 1);
    EXPECT_TRUE(w->rowLocked());
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        // Closing the window does not send the user back to the code: it reports 9890 and drops
        // the account.
        w->Uscita();
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(9890)});
    }
    // Two counts, because the account must be gone altogether, neither kept under the placeholder
    // nor saved as an added account under some other code.
    EXPECT_EQ(scalar(contab(), QStringLiteral("SELECT COUNT(*) FROM tbXPConti WHERE CODCONTO LIKE '%X%'")).toInt(), 0);
    EXPECT_EQ(scalar(contab(), QStringLiteral("SELECT COUNT(*) FROM tbXPConti WHERE NUOVO = 1")).toInt(), 0);
}

TEST_F(ChartOfAccountsTest, ACodeOutsideItsParentOrTakenIsRefused)
{
    moveTo(w->DatPCA, QStringLiteral("CODCONTO"), QStringLiteral("2010"));
    w->CreaXPConti();
    ASSERT_TRUE(w->rowLocked());
    // 201101 does not begin with 2010, so it gets 223; 201001 does, but is already in the chart,
    // so it gets 358. A refusal leaves the new row open, which lets the next code be tried on it.
    for (const auto &[code, message] : {std::pair{"201101", 223}, std::pair{"201001", 358}}) {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        typeCode(QString::fromLatin1(code));
        bool cancel = false;
        w->MaskEdBox2_Validate(cancel);
        EXPECT_TRUE(cancel);
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(message)});
    }
    // a new category is accepted
    typeCode(QStringLiteral("40"));
    // 40 has two digits and so is a category of its own: it is accepted although the new account
    // was started under 2010.
    bool cancel = false;
    w->MaskEdBox2_Validate(cancel);
    EXPECT_FALSE(cancel);
    w->SSTab1->setCurrentIndex(0);
    EXPECT_EQ(stored(QStringLiteral("NUOVO"), QStringLiteral("40")).toInt(), 1);
}

TEST_F(ChartOfAccountsTest, CreaNeedsAnAccountThatTakesChildren)
{
    ui::TestPrompt prompt;
    // One answer for each refusal, in order: 159 because the six-digit 101001 is at the lowest
    // level, then 5 because the chart is empty.
    prompt.answer(ui::vbOK).answer(ui::vbOK);
    moveTo(w->DatPCA, QStringLiteral("CODCONTO"), QStringLiteral("101001"));
    w->CreaXPConti();
    // The split rows name accounts by code, so they are removed before the accounts.
    run(contab(), QStringLiteral("DELETE FROM tbXPContiR"));
    run(contab(), QStringLiteral("DELETE FROM tbXPConti"));
    w->DatPCA->Recordset()->Requery();
    w->CreaXPConti();
    EXPECT_EQ(prompt.texts(), (QStringList{DizionMsg(159), DizionMsg(5)}));
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);
}

// Option → (SPECIFCOSTO, TIPOCOSTO), "Diretto" after "Costo Industriale", and "Ricavo",
// which keeps the cost classification it hides.
TEST_F(ChartOfAccountsTest, CostClassesSetTheKindOfCost)
{
    ui::TestPrompt prompt;
    moveTo(w->DatPCA, QStringLiteral("CODCONTO"), QStringLiteral("101002"));
    w->SSTab1->setCurrentIndex(1);
    ASSERT_TRUE(w->rowLocked());
    EXPECT_TRUE(w->Option1->isChecked());
    EXPECT_TRUE(w->Option5->isChecked());
    // The code can be typed only while an account is new; for an existing one the box is locked.
    EXPECT_FALSE(w->MaskEdBox2->isEnabled());
    const QList<QRadioButton *> options = {w->Option5, w->Option6, w->Option7, w->Option8, w->Option9};
    // Each pair is SPECIFCOSTO, then TIPOCOSTO, in the order of the options above. Only the first
    // class sets TIPOCOSTO to 1; the other four set 2.
    const int expected[][2] = {{1, 1}, {2, 2}, {3, 2}, {4, 2}, {5, 2}};
    const db::RecordsetPtr rs = w->DatPCA->Recordset();
    for (int i = 0; i < 5; ++i) {
        options[i]->click();
        // The recordset is read straight after the click, before any return to the list: the
        // options write to the current record at once.
        EXPECT_EQ(rs->value(QStringLiteral("SPECIFCOSTO")).toInt(), expected[i][0]) << i;
        EXPECT_EQ(rs->value(QStringLiteral("TIPOCOSTO")).toInt(), expected[i][1]) << i;
        EXPECT_EQ(w->Text4->text(), DizionMsg(costClasses()[i].message));
    }
    w->Option7->click(); // "Costo Industriale"
    // Option7 alone gives (3, 2). "Diretto" then changes only TIPOCOSTO, giving (3, 1), a pair
    // that no cost class sets by itself, and the class stays selected.
    w->Option3->click(); // "Diretto"
    EXPECT_EQ(rs->value(QStringLiteral("SPECIFCOSTO")).toInt(), 3);
    EXPECT_EQ(rs->value(QStringLiteral("TIPOCOSTO")).toInt(), 1);
    EXPECT_TRUE(w->Option7->isChecked());

    // "Ricavo" disables the cost frames and empties the description, but the record keeps (3, 1)
    // beside the new TIPOCONTO 2, as the table shows after the return to the list.
    w->Option2->click(); // "Ricavo"
    EXPECT_FALSE(w->Frame2->isEnabled());
    EXPECT_FALSE(w->Frame3->isEnabled());
    EXPECT_TRUE(w->Text4->text().isEmpty());
    w->SSTab1->setCurrentIndex(0);
    EXPECT_EQ(stored(QStringLiteral("TIPOCONTO"), QStringLiteral("101002")).toInt(), 2);
    EXPECT_EQ(stored(QStringLiteral("SPECIFCOSTO"), QStringLiteral("101002")).toInt(), 3);
    EXPECT_EQ(stored(QStringLiteral("TIPOCOSTO"), QStringLiteral("101002")).toInt(), 1);
}

TEST_F(ChartOfAccountsTest, ACategoryTakesNoCentre)
{
    ui::TestPrompt prompt;
    moveTo(w->DatPCA, QStringLiteral("CODCONTO"), QStringLiteral("10"));
    w->SSTab1->setCurrentIndex(1);
    EXPECT_FALSE(w->Command1->isEnabled());
    // The move to the next account is made from the list, so that opening the detail again sets
    // the button for the new row: off for the two-digit 10, on for 101001.
    w->SSTab1->setCurrentIndex(0);
    moveTo(w->DatPCA, QStringLiteral("CODCONTO"), QStringLiteral("101001"));
    w->SSTab1->setCurrentIndex(1);
    EXPECT_TRUE(w->Command1->isEnabled());
    EXPECT_EQ(w->Text2->text(), QStringLiteral("PRODUZIONE"));
}

// An account used by a split row, by an analytic line of the working year, or as a parent
// stays; one used only by lines of another year goes.
TEST_F(ChartOfAccountsTest, DeletionGuards)
{
    run(contabpn(), QStringLiteral("INSERT INTO tbMovv26 (NUMERO, CODCONTO) VALUES (12, '102003')"));
    run(contabpn(), QStringLiteral("INSERT INTO tbMovv25 (NUMERO, CODCONTO) VALUES (7, '101003')"));
    struct Case {
        const char *code;
        QString message; // empty: deleted after the confirmation
        // True when the deletion asks first. The split row and the working-year line are found
        // before that question, the children only after it.
        bool confirmed;
    };
    const Case cases[] = {
        {"101001", DizionMsg(679) + QStringLiteral(" 901002)!"), false},
        {"102003", DizionMsg(680) + QStringLiteral("12)!"), false},
        {"1010", DizionMsg(87), true}, // it has children, known after the confirmation
        {"101003", QString(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        ui::TestPrompt prompt;
        // The answers are queued in the order of the prompts: for 1010 Yes to the confirmation,
        // then OK to message 87; for 101001 a single OK.
        if (c.confirmed)
            prompt.answer(ui::vbYes);
        if (!c.message.isEmpty())
            prompt.answer(ui::vbOK);
        moveTo(w->DatPCA, QStringLiteral("CODCONTO"), QString::fromLatin1(c.code));
        w->ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Cancella"));
        if (!c.message.isEmpty()) {
            // Only the last text is compared, because 1010 shows its confirmation before the
            // refusal.
            EXPECT_EQ(prompt.texts().last(), c.message);
        }
        // The account must still be there exactly when a refusal was expected, so one line covers
        // both outcomes.
        EXPECT_EQ(stored(QStringLiteral("CODCONTO"), QString::fromLatin1(c.code)).isValid(), !c.message.isEmpty());
    }
    // a one-character code goes only for the SERVICE user
    run(contab(), QStringLiteral("INSERT INTO tbXPConti (CODCONTO, DESCR1) VALUES ('9', 'PROVA')"));
    w->DatPCA->Recordset()->Requery();
    moveTo(w->DatPCA, QStringLiteral("CODCONTO"), QStringLiteral("9"));
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        w->CancXPConti();
        // The refusal uses the same message as for an account with children, but here it is the
        // only prompt: no confirmation comes before it.
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(87)});
    }
    // Only the user changes between the two attempts. The list still stands on 9, so the second
    // call meets the same account, asks for confirmation and deletes it.
    setSessionUser(QStringLiteral("SERVICE"));
    ui::TestPrompt prompt;
    prompt.answer(ui::vbYes);
    w->CancXPConti();
    EXPECT_FALSE(stored(QStringLiteral("CODCONTO"), QStringLiteral("9")).isValid());
}

} // namespace
