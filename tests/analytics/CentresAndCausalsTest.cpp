// Cost/revenue centres and analytic causals: new rows with the new-record text, their kind,
// the deletion guards and the lock of the detail.
#include "AnalyticFixture.h"

#include "analytics/frmCausAna.h"
#include "analytics/frmCdC.h"
#include "core/RecordLocks.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTabWidget>

namespace
{

// Each test gets its own frmCdC with its list bound to tbXCdC. Edits go through the window, and
// their result is read back from the table with scalar().
class CentresTest : public AnalyticTest
{
protected:
    void SetUp() override
    {
        AnalyticTest::SetUp();
        // A skip or fatal failure in the base SetUp only leaves that function, so it is tested
        // here before a window is built; w then stays null, which TearDown's reset() accepts.
        if (IsSkipped() || HasFatalFailure())
            return;
        w = std::make_unique<frmCdC>();
        bindList(*w, w->DatCdC, w->GridCdC, QStringLiteral("tbXCdC"), QStringLiteral("NUMERO"));
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the window goes while what the base fixture set up is still
        // there.
        w.reset();
        AnalyticTest::TearDown();
    }
    std::unique_ptr<frmCdC> w;
};

// A new centre has the new-record name and is notional until "Reale" is chosen.
TEST_F(CentresTest, ANewCentreIsNotionalUntilReal)
{
    w->ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Crea"));
    ASSERT_TRUE(w->rowLocked());
    EXPECT_EQ(w->SSTab1->currentIndex(), 1);
    EXPECT_EQ(w->MaskEdBox2->ClipText().trimmed(), QStringLiteral("NUOVO"));
    EXPECT_TRUE(w->Option2->isChecked()); // "Fittizio"
    // The key is taken while the new row is current, so the later checks find the stored row
    // without relying on the list's position.
    const QVariant number = w->DatCdC->Recordset()->value(QStringLiteral("NUMERO"));
    // Only the value 1 marks a real centre: here anything but 1 will do, while after the click on
    // Option1 it must be exactly 1.
    EXPECT_NE(scalar(contab(), QStringLiteral("SELECT TIPOCENTRO FROM tbXCdC WHERE NUMERO = ?"), {number}).toInt(), 1);

    w->Option1->click(); // "Reale"
    w->Combo1->setEditText(QStringLiteral("COLLAUDO"));
    // Going back to the list tab ends the edit: afterwards the row is unlocked, both changes are
    // in the table and the list still stands on the same centre.
    w->SSTab1->setCurrentIndex(0);
    EXPECT_FALSE(w->rowLocked());
    EXPECT_EQ(scalar(contab(), QStringLiteral("SELECT TIPOCENTRO FROM tbXCdC WHERE NUMERO = ?"), {number}).toInt(), 1);
    EXPECT_EQ(scalar(contab(), QStringLiteral("SELECT TIPOATTIV FROM tbXCdC WHERE NUMERO = ?"), {number}).toString(),
              QStringLiteral("COLLAUDO"));
    EXPECT_EQ(w->DatCdC->Recordset()->value(QStringLiteral("NUMERO")), number);
}

// A centre that an analytic account names as its default stays; one used only by split rows
// goes.
TEST_F(CentresTest, OnlyAnAccountsDefaultCentreIsKept)
{
    run(contab(), QStringLiteral("INSERT INTO tbXCdC (CENTRO, TIPOCENTRO) VALUES ('COLLAUDO', 1)"));
    // The insert leaves NUMERO out, so the key is read back by name before the split row can refer
    // to it.
    const QVariant added = scalar(contab(), QStringLiteral("SELECT NUMERO FROM tbXCdC WHERE CENTRO = 'COLLAUDO'"));
    run(contab(),
        QStringLiteral("INSERT INTO tbXPContiR (CODCONTO, CODCONTO1, CODCENTROC, VALPERC) "
                       "VALUES ('901002', '101001', ?, 100)"),
        {added});
    // The row was inserted by SQL, behind the recordset's back; without a requery moveTo could
    // miss it.
    w->DatCdC->Recordset()->Requery();
    {
        ui::TestPrompt prompt;
        // One answer is enough: the refusal, message 47, comes without a confirmation before it.
        prompt.answer(ui::vbOK);
        moveTo(w->DatCdC, QStringLiteral("CENTRO"), QStringLiteral("PRODUZIONE"));
        w->CancCdC();
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(47)});
    }
    ui::TestPrompt prompt;
    // The answers are used in order: the first CancCdC gets No and the row stays, the second gets
    // Yes and it goes. Both ask with message 3.
    prompt.answer(ui::vbNo).answer(ui::vbYes);
    moveTo(w->DatCdC, QStringLiteral("CENTRO"), QStringLiteral("COLLAUDO"));
    w->CancCdC();
    EXPECT_TRUE(scalar(contab(), QStringLiteral("SELECT NUMERO FROM tbXCdC WHERE NUMERO = ?"), {added}).isValid());
    w->CancCdC();
    EXPECT_FALSE(scalar(contab(), QStringLiteral("SELECT NUMERO FROM tbXCdC WHERE NUMERO = ?"), {added}).isValid());
    EXPECT_EQ(prompt.texts(), (QStringList{DizionMsg(3), DizionMsg(3)}));
}

// A row another user holds keeps the window on its list.
TEST_F(CentresTest, AHeldCentreKeepsTheList)
{
    // A second connection plays the other user, since the window has to meet a lock that is not
    // its own.
    auto other = std::make_shared<db::Connection>();
    other->Open(contab());
    db::RecordsetPtr held;
    short flag = 0;
    // 0 means the lock was obtained. It is an ASSERT because the rest proves nothing unless row 3
    // is really held, which lasts until the rollback at the end.
    ASSERT_EQ(BlockRdAdoXX(other, held, QStringLiteral("SELECT * FROM tbXCdC WHERE NUMERO = ?"), flag, {3}), 0);
    moveTo(w->DatCdC, QStringLiteral("NUMERO"), 3);
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        // Opening the detail is what tries to lock the row; when that fails, the window asks once
        // and returns to tab 0 with "Crea" still enabled.
        w->SSTab1->setCurrentIndex(1);
        EXPECT_EQ(prompt.texts().size(), 1); // the holder is named
    }
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);
    EXPECT_FALSE(w->rowLocked());
    EXPECT_TRUE(w->ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Crea")).Enabled());
    other->RollbackTrans();
}

class CausalsTest : public AnalyticTest
{
protected:
    void SetUp() override
    {
        AnalyticTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        w = std::make_unique<frmCausAna>();
        bindList(*w, w->DatCaus, w->GridCaus, QStringLiteral("tbXCaus"), QStringLiteral("NUMERO"));
    }
    void TearDown() override
    {
        w.reset();
        AnalyticTest::TearDown();
    }
    bool exists(int number)
    {
        // An invalid variant means that no row matched, so this tells a deleted causal from a
        // stored one by the table, not by the list.
        return scalar(contab(), QStringLiteral("SELECT NUMERO FROM tbXCaus WHERE NUMERO = ?"), {number}).isValid();
    }
    std::unique_ptr<frmCausAna> w;
};

TEST_F(CausalsTest, ANewCausalIsIncomeWithTheNewRecordName)
{
    w->CreaCausAna();
    ASSERT_TRUE(w->rowLocked());
    EXPECT_TRUE(w->Option1->isChecked()); // "Entrata"
    EXPECT_EQ(w->MaskEdBox2->ClipText().trimmed(), QStringLiteral("NUOVO"));
    const QVariant number = w->DatCaus->Recordset()->value(QStringLiteral("NUMERO"));
    w->Option2->click(); // "Uscita"
    w->Check13->click(); // "Disattiva"
    // Leaving the detail stores the row; the initial "Entrata" must have given way to 'U', and the
    // tick must be stored as 1.
    w->SSTab1->setCurrentIndex(0);
    EXPECT_EQ(scalar(contab(), QStringLiteral("SELECT TIPOCAUS FROM tbXCaus WHERE NUMERO = ?"), {number}).toString(),
              QStringLiteral("U"));
    EXPECT_EQ(scalar(contab(), QStringLiteral("SELECT DISATT FROM tbXCaus WHERE NUMERO = ?"), {number}).toInt(), 1);
}

// The built-in causals 1 to 8 and a causal an accounting causal names stay; causal 9, named
// by none, goes.
TEST_F(CausalsTest, BuiltInAndUsedCausalsAreKept)
{
    run(contab(), QStringLiteral("INSERT INTO tbXCaus (CAUSALE, TIPOCAUS) VALUES ('USATA', 'U')"));
    const QVariant used = scalar(contab(), QStringLiteral("SELECT NUMERO FROM tbXCaus WHERE CAUSALE = 'USATA'"));
    // Above 9 the new causal is clear of the built-in range and of causal 9, so only the reference
    // set in tbCaus can explain why it is kept.
    ASSERT_GT(used.toInt(), 9);
    run(contab(), QStringLiteral("UPDATE tbCaus SET CAUSANA = ? WHERE NUMERO = 5"), {used});
    w->DatCaus->Recordset()->Requery();
    // 8 is the upper end of the built-in range. Both reasons for refusal give the same message,
    // 653, with no confirmation first.
    for (const int number : {8, used.toInt()}) {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        moveTo(w->DatCaus, QStringLiteral("NUMERO"), number);
        w->ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Cancella"));
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(653)}) << number;
        EXPECT_TRUE(exists(number));
    }
    ui::TestPrompt prompt;
    prompt.answer(ui::vbYes);
    // 9 is the first number past the built-in range, so this also pins where the protection ends.
    moveTo(w->DatCaus, QStringLiteral("NUMERO"), 9);
    w->CancCausAna();
    EXPECT_FALSE(exists(9));
}

} // namespace
