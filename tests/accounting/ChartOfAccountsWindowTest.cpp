// The general chart of accounts: the level of an account, the split check on leaving the
// split, the split rows' tools, the search dialog, the bank link and the balance-sheet
// lookup writing back into the window.
#include "ChartFixture.h"
#include "core/GlobalWindows.h"

#include "accounting/frmCoPCC.h"
#include "accounting/frmSqlPC.h"
#include "core/RecordLocks.h"
#include "core/windows/DetailTabLock.h"
#include "core/windows/GridRoutines.h"
#include "lookup/SeekXXX.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "support/UserTyping.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

namespace
{

const QString splitAccount = QStringLiteral("559901");

TEST(ChartSplitTotal, OnlyZeroOrAHundredAfterRoundingToThePercentagesDecimals)
{
    const std::pair<double, bool> cases[] = {{0, true},      {100, true},    {60, false},     {99.6, false},
                                             {99.99, false}, {99.996, true}, {100.004, true}, {100.01, false},
                                             {0.004, true},  {0.01, false},  {150, false}};
    for (const auto &[total, accepted] : cases)
        EXPECT_EQ(frmCoPCC::splitTotalAccepted(total), accepted) << total;
}

class ChartOfAccountsWindow : public ChartWindowTest
{
protected:
    void SetUp() override
    {
        ChartWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        run(contab(),
            QStringLiteral("INSERT INTO tbPConti (CODCONTO, DESCR1, TIPOCONTO, CLASS, NUOVO) VALUES (?, "
                           "'CONTO DI PROVA', 1, NULL, 1)"),
            {splitAccount});
        run(contab(), QStringLiteral("INSERT INTO tbBil (CONTO, DESCR) VALUES ('B.II.9', 'ALTRI CREDITI')"));
    }
    void TearDown() override
    {
        frmSqlPC::setModalRunner({});
        if (w)
            w->Uscita();
        w.reset();
        ChartWindowTest::TearDown();
    }
    // The window as the opener of either band binds it.
    void open(bool analytic)
    {
        w = std::make_unique<frmCoPCC>();
        w->setTag(QStringLiteral("Piano dei Conti Contabile"));
        w->registerAs(QStringLiteral("Trecento"));
        w->StrAdo0 = CampiGrid(*w->GridPC) + QStringLiteral(", SQZ");
        bind(w->DatPC, QStringLiteral("SELECT ") + w->StrAdo0 +
                           QStringLiteral(" FROM tbPConti WHERE CODCONTO <> '999999' ORDER BY CODCONTO"));
        bind(w->DatBil, QStringLiteral("SELECT TOP(0) SSMA_TimeStamp FROM tbBil"));
        if (analytic) {
            bind(w->DatAna, QStringLiteral("SELECT TOP(0) SQZ FROM tbXPContiR ORDER BY SQZ"));
        } else {
            w->SSTab1->setTabVisible(2, false);
            w->DBCombo1->show();
            bind(w->DatBanche, QStringLiteral("SELECT RIFBANCA, NOMINATIVO FROM tbBanche ORDER BY RIFBANCA"),
                 ximpostaz());
        }
    }
    void split(const QList<double> &percentages)
    {
        run(contab(), QStringLiteral("DELETE FROM tbXPContiR WHERE CODCONTO = ?"), {splitAccount});
        for (double p : percentages)
            run(contab(),
                QStringLiteral("INSERT INTO tbXPContiR (CODCONTO, CODCONTO1, DESCR1, VALPERC) VALUES (?, '101001', "
                               "'MATERIE PRIME', ?)"),
                {splitAccount, p});
    }
    QVariant stored(const QString &field)
    {
        return scalar(contab(), QStringLiteral("SELECT ") + field + QStringLiteral(" FROM tbPConti WHERE CODCONTO = ?"),
                      {splitAccount});
    }
    void tab(int index) { w->SSTab1->setCurrentIndex(index); }

    std::unique_ptr<frmCoPCC> w;
};

// By its code's length an account is a category, group, main account, account or
// sub-account; only sub-accounts have a split and a bank. The code is never edited.
TEST_F(ChartOfAccountsWindow, TheLevelOfAnAccountAndWhatItAllows)
{
    open(true);
    const db::RecordsetPtr list = w->DatPC->Recordset();
    for (list->MoveFirst(); !list->Eof(); list->MoveNext())
        EXPECT_NE(list->value(QStringLiteral("CODCONTO")).toString().trimmed(), QStringLiteral("999999"));
    const std::tuple<const char *, int, bool> cases[] = {
        {"10", 9960, false}, {"1010", 808, false}, {"101001", 809, true}};
    for (const auto &[code, message, split] : cases) {
        moveTo(w->DatPC, QStringLiteral("CODCONTO"), QString::fromLatin1(code));
        w->DatPC_MoveComplete();
        EXPECT_EQ(w->Label10->text(), DizionMsg(message)) << code;
        EXPECT_EQ(w->SSTab1->isTabEnabled(2), split) << code;
        EXPECT_EQ(w->DBCombo1->isEnabled(), split) << code;
    }
    EXPECT_EQ(DizionMsg(9960), QStringLiteral("Gruppo"));
    EXPECT_TRUE(w->MaskEdBox2->isReadOnly());
}

// Another workstation's account: the detail is refused naming the holder and the list stays
// on the account the user chose (the next click opens that one again, not the first); an
// account another workstation deleted since the list was read is no empty record to edit:
// the user is told and the list is read again without it.
TEST_F(ChartOfAccountsWindow, ARefusedOrDeletedAccountLeavesTheListOnTheChosenRow)
{
    open(false);
    ConnectionPtr other = std::make_shared<db::Connection>();
    other->Open(contab());
    db::RecordsetPtr lockedRow;
    short flag = 0;
    ASSERT_EQ(BlockRdAdoXX(other, lockedRow, QStringLiteral("SELECT * FROM tbPConti WHERE CODCONTO = ?"), flag,
                           {splitAccount}),
              0);
    moveTo(w->DatPC, QStringLiteral("CODCONTO"), splitAccount);
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        tab(1);
        EXPECT_EQ(w->SSTab1->currentIndex(), 0);
        EXPECT_FALSE(w->rowLocked());
        ASSERT_EQ(prompt.texts().size(), 1);
        EXPECT_TRUE(prompt.texts()[0].contains(QStringLiteral("LoginName: "))) << prompt.texts()[0].toStdString();
        EXPECT_EQ(w->DatPC->Recordset()->value(QStringLiteral("CODCONTO")).toString().trimmed(), splitAccount);
    }
    other->RollbackTrans();

    run(contab(), QStringLiteral("DELETE FROM tbPConti WHERE CODCONTO = ?"), {splitAccount});
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    tab(1);
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);
    EXPECT_FALSE(w->rowLocked());
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(DetailTabLock::msgRowNoLongerThere)});
    const db::RecordsetPtr list = w->DatPC->Recordset();
    for (list->MoveFirst(); !list->Eof(); list->MoveNext())
        EXPECT_NE(list->value(QStringLiteral("CODCONTO")).toString().trimmed(), splitAccount);
}

// A sub-account's split totals 0 or 100: at 60 or 99.6 the window goes back to the split
// with message 654 whichever tab the user asks for; at 0 or 100 the list comes back.
TEST_F(ChartOfAccountsWindow, TheSplitMustTotalZeroOrAHundred)
{
    open(true);
    struct Case {
        QList<double> rows;
        bool accepted;
        const char *shown;
    };
    const Case cases[] = {{{60}, false, "60"},
                          {{50, 49.6}, false, "99,6"},
                          {{}, true, "0"},
                          {{70, 30}, true, "100"},
                          {{33.33, 33.33, 33.34}, true, "100"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        split(c.rows);
        moveTo(w->DatPC, QStringLiteral("CODCONTO"), splitAccount);
        ui::TestPrompt prompt;
        if (!c.accepted)
            prompt.answer(ui::vbOK).answer(ui::vbOK);
        tab(1);
        EXPECT_TRUE(w->rowLocked());
        EXPECT_EQ(w->Text1->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(w->SSTab1->currentIndex(), c.accepted ? 1 : 2);
        tab(0);
        if (c.accepted) {
            EXPECT_EQ(w->SSTab1->currentIndex(), 0);
            EXPECT_FALSE(w->rowLocked());
            EXPECT_TRUE(prompt.texts().isEmpty());
            continue;
        }
        EXPECT_EQ(w->SSTab1->currentIndex(), 2);
        EXPECT_TRUE(w->rowLocked());
        EXPECT_EQ(prompt.texts(), QStringList(2, DizionMsg(654)));
        // put right, the split lets the list come back
        split({100});
        tab(0);
        EXPECT_EQ(w->SSTab1->currentIndex(), 0);
        EXPECT_FALSE(w->rowLocked());
    }
}

// "PdC Analitico" adds a row for the chosen analytic account at 100 per cent with its
// default centre, "Cancella" deletes it after the question; an edited percentage is stored
// and totalled.
TEST_F(ChartOfAccountsWindow, SplitRowsFromTheAnalyticChart)
{
    open(true);
    split({});
    moveTo(w->DatPC, QStringLiteral("CODCONTO"), splitAccount);
    tab(2);
    ASSERT_TRUE(w->rowLocked());
    nextLookup(QStringLiteral("CODCONTO = '101001'"));
    w->ActiveBarPP->click(QStringLiteral("Principale"), QStringLiteral("PdC Analitico"));
    const db::QueryResult row =
        run(contab(),
            QStringLiteral("SELECT CODCONTO1, DESCR1, VALPERC, CENTRO, CODCENTROC FROM tbXPContiR WHERE CODCONTO = ?"),
            {splitAccount});
    ASSERT_EQ(row.rowCount, 1);
    EXPECT_EQ(row.cells[0].toString().trimmed(), QStringLiteral("101001"));
    EXPECT_EQ(row.cells[1].toString(), QStringLiteral("MATERIE PRIME"));
    EXPECT_EQ(row.cells[2].toDouble(), 100);
    EXPECT_EQ(row.cells[3].toString().trimmed(), QStringLiteral("PRODUZIONE"));
    EXPECT_EQ(row.cells[4], scalar(contab(), QStringLiteral("SELECT NUMERO FROM tbXCdC WHERE CENTRO = 'PRODUZIONE'")));
    EXPECT_EQ(w->Text1->text(), QStringLiteral("100"));

    // the percentage typed in the grid is stored and the total follows
    w->DatAna->Recordset()->MoveFirst();
    ASSERT_TRUE(w->GridAna->commitCellText(0, 4, QStringLiteral("40")));
    w->CalcTot(true);
    EXPECT_EQ(scalar(contab(), QStringLiteral("SELECT VALPERC FROM tbXPContiR WHERE CODCONTO = ?"), {splitAccount})
                  .toDouble(),
              40);
    EXPECT_EQ(w->Text1->text(), QStringLiteral("40"));

    ui::TestPrompt prompt;
    prompt.answer(ui::vbYes);
    w->ActiveBarPP->click(QStringLiteral("Principale"), QStringLiteral("Cancella"));
    EXPECT_EQ(
        scalar(contab(), QStringLiteral("SELECT COUNT(*) FROM tbXPContiR WHERE CODCONTO = ?"), {splitAccount}).toInt(),
        0);
    prompt.answer(ui::vbOK);
    w->ActiveBarPP->click(QStringLiteral("Principale"), QStringLiteral("Cancella"));
    EXPECT_EQ(prompt.texts(), (QStringList{DizionMsg(3), DizionMsg(5)}));
    tab(0);
    EXPECT_FALSE(w->rowLocked());
}

// The search dialog: the added sub-accounts in code order; with no level chosen every
// account but the placeholder, by description.
TEST_F(ChartOfAccountsWindow, TheSearchDialogFiltersAndOrdersTheList)
{
    open(true);
    const auto search = [this](bool added, bool byDescription) {
        frmSqlPC::setModalRunner([added, byDescription](frmSqlPC &dialog) {
            EXPECT_FALSE(dialog.analyticChart());
            if (added)
                dialog.Option7->setChecked(true);
            dialog.Option10->setChecked(byDescription);
            dialog.ActiveBarPrc->click(QStringLiteral("Principale"), QStringLiteral("Run"));
        });
        w->ActiveBar22->click(QStringLiteral("Principale"), QStringLiteral("Ricerca"));
        EXPECT_FALSE(GWindows().Finestre.contains(QStringLiteral("Duecento")));
        QStringList codes;
        const db::RecordsetPtr rs = w->DatPC->Recordset();
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            codes << rs->value(QStringLiteral("CODCONTO")).toString().trimmed();
        return codes;
    };
    EXPECT_EQ(search(true, false), QStringList{splitAccount});
    const QStringList all = search(false, true);
    EXPECT_FALSE(all.contains(QStringLiteral("999999")));
    EXPECT_EQ(all.size(),
              scalar(contab(), QStringLiteral("SELECT COUNT(*) FROM tbPConti WHERE CODCONTO <> '999999'")).toInt());
    const db::QueryResult first =
        run(contab(), QStringLiteral("SELECT CODCONTO FROM tbPConti WHERE CODCONTO <> '999999' ORDER BY DESCR1, "
                                     "DESCR2, DESCR3, DESCR4"));
    EXPECT_EQ(all.first(), first.cells.value(0).toString().trimmed());
}

// From the treasury band a sub-account takes one of the company's banks; a double-click and
// Yes clears the link.
TEST_F(ChartOfAccountsWindow, TheBankLinkOfASubAccount)
{
    open(false);
    moveTo(w->DatPC, QStringLiteral("CODCONTO"), splitAccount);
    tab(1);
    ASSERT_TRUE(w->rowLocked());
    ASSERT_GE(w->DBCombo1->count(), 2);
    const QVariant first = scalar(ximpostaz(), QStringLiteral("SELECT RIFBANCA FROM tbBanche ORDER BY RIFBANCA"));
    w->DBCombo1->choose(0);
    tab(0);
    EXPECT_EQ(stored(QStringLiteral("RIFBANCA")).toInt(), first.toInt());
    EXPECT_GT(first.toInt(), 0);

    moveTo(w->DatPC, QStringLiteral("CODCONTO"), splitAccount);
    tab(1);
    EXPECT_EQ(w->DBCombo1->BoundText().trimmed(), first.toString());
    ui::TestPrompt prompt;
    prompt.answer(ui::vbYes);
    emit w->DBCombo1->DblClick();
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(230)});
    tab(0);
    EXPECT_EQ(stored(QStringLiteral("RIFBANCA")).toInt(), 0);
}

// The balance-sheet-item lookup (caller code "20") writes the classification that Text2
// names into the locked account, without the error box.
TEST_F(ChartOfAccountsWindow, TheBalanceSheetLookupWritesIntoTheWindow)
{
    open(true);
    split({});
    moveTo(w->DatPC, QStringLiteral("CODCONTO"), splitAccount);
    tab(1);
    ASSERT_TRUE(w->rowLocked());
    ui::TestPrompt prompt; // no box expected
    w->Text2->setText(QStringLiteral("10"));
    nextLookup(QStringLiteral("CONTO = 'B.II.9'"));
    SeekXXX(QStringLiteral("Voci di Bilancio"), w.get(), w->DatPC->Recordset(), QString());
    EXPECT_EQ(w->MaskEdBox10->text(), QStringLiteral("ALTRI CREDITI"));
    tab(0);
    EXPECT_EQ(stored(QStringLiteral("CLASS")).toString().trimmed(), QStringLiteral("B.II.9"));
    // shown again from the stored classification
    tab(1);
    EXPECT_EQ(w->MaskEdBox10->text(), QStringLiteral("ALTRI CREDITI"));
    EXPECT_EQ(w->Label9->text(), DizionMsg(926));
    tab(0);
}

// The chart on an Italian and on a US installation.
class ChartOfAccountsWindowByCountry : public ChartOfAccountsWindow, public ::testing::WithParamInterface<const char *>
{
protected:
    QString installationCountry() const override { return QString::fromLatin1(GetParam()); }
};

// From the main window's "Contabile": the split's total is written as the installation writes
// numbers, and an account the database refuses to write stays on its card, held, with what
// was typed and nothing written, also not by the list's grid; typed again as the database
// takes it, the account is written and the list comes back.
TEST_P(ChartOfAccountsWindowByCountry, TheSplitTotalInTheCountrysFormAndARefusedAccountStaysOnItsCard)
{
    const bool us = QLatin1String(GetParam()) == QLatin1String("US");
    refuseRowsWith(QStringLiteral("tbPConti"), QStringLiteral("DESCR1"), QStringLiteral("CONTO RIFIUTATO"));
    split({50, 49.6});
    ui::TestPrompt prompt;
    auto *c = openTool<frmCoPCC>(QStringLiteral("Piani dei Conti + Causali"), QStringLiteral("Contabile"));
    ASSERT_NE(c, nullptr) << prompt.describe().toStdString();
    moveTo(c->DatPC, QStringLiteral("CODCONTO"), splitAccount);
    prompt.answer(ui::vbOK);
    c->SSTab1->setCurrentIndex(1);
    ASSERT_TRUE(c->rowLocked()) << prompt.describe().toStdString();
    EXPECT_EQ(c->SSTab1->currentIndex(), 2);
    EXPECT_EQ(c->Text1->text(), us ? QStringLiteral("99.6") : QStringLiteral("99,6"));
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(654)});
    prompt.clear();
    split({100});
    c->SSTab1->setCurrentIndex(1);
    EXPECT_EQ(c->Text1->text(), QStringLiteral("100"));

    typeAndLeave(c->MaskEdBox3, QStringLiteral("CONTO RIFIUTATO"));
    prompt.answer(ui::vbOK);
    c->SSTab1->setCurrentIndex(0);
    ASSERT_EQ(prompt.log().size(), 1) << prompt.describe().toStdString();
    EXPECT_TRUE(prompt.log()[0].text.startsWith(DizionMsg(227))) << prompt.log()[0].text.toStdString();
    EXPECT_EQ(c->SSTab1->currentIndex(), 1);
    EXPECT_TRUE(c->rowLocked());
    EXPECT_EQ(c->MaskEdBox3->text(), QStringLiteral("CONTO RIFIUTATO"));
    EXPECT_EQ(stored(QStringLiteral("DESCR1")).toString(), QStringLiteral("CONTO DI PROVA"));
    prompt.clear();

    typeAndLeave(c->MaskEdBox3, QStringLiteral("CONTO RIVISTO"));
    c->SSTab1->setCurrentIndex(0);
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    EXPECT_EQ(c->SSTab1->currentIndex(), 0);
    EXPECT_FALSE(c->rowLocked());
    EXPECT_EQ(stored(QStringLiteral("DESCR1")).toString(), QStringLiteral("CONTO RIVISTO"));
    closeWindow(c);
}

INSTANTIATE_TEST_SUITE_P(Countries, ChartOfAccountsWindowByCountry, ::testing::Values("IT", "US"),
                         [](const ::testing::TestParamInfo<const char *> &country) {
                             return std::string(country.param);
                         });

} // namespace
