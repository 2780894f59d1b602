// The journal support routines: withholding defaults into a record, whether an entry is
// already printed in a fiscal register, a journal row's side and amount, an account's name.
#include "PaymentFixture.h"
#include "core/GlobalSession.h"
#include "core/UserNames.h"

#include "accounting/engine/ElabRitenuta.h"
#include "accounting/engine/JournalSupport.h"

namespace
{

// Puts a few rows in the catalogues or builds small records in memory, calls one support routine
// and checks its result, its output arguments and the texts shown. The checks on entries and rows
// answer 0 when nothing stands in the way and -1 otherwise. VrfCntb also depends on the session's
// user and year, which its test changes midway, so the steps there must keep their order.
class JournalSupportTest : public PaymentTest
{
protected:
    void entry(int causal, const QString &number, const QString &supplierNumber, const QVariant &suffix,
               const char *printedFlag)
    {
        // A column name cannot be a bound value, so the flag's name is put into the text. With a
        // null `printedFlag` the entry gets STAMPATO = 0, that is, not printed.
        execute(
            companyFile("CONTABPN.mdf"),
            QStringLiteral("INSERT INTO tbPNota26 (NUMCAUS, NUMDOC, FATTFORN, NUMEROBIS, %1) VALUES (?, ?, ?, ?, ?)")
                .arg(QLatin1String(printedFlag ? printedFlag : "STAMPATO")),
            {causal, number, supplierNumber, suffix, printedFlag ? 1 : 0});
    }
};

TEST_F(JournalSupportTest, WithholdingDefaultsLeaveNullsAlone)
{
    // RITACC has a default and replaces the record's 0; INTEGRAT is Null in the configuration, so
    // the record's 4 must survive.
    execute(companyFile("ANNI.mdf"), "UPDATE tbConf SET RITACC = 20, INTEGRAT = NULL, RITIMP = 100");
    db::RecordsetPtr target = head({{"INTEGRAT", 4.0}, {"RITACC", 0.0}});
    ElabRitenuta(target, nullptr);
    EXPECT_EQ(target->value("RITACC").toDouble(), 20.0);
    EXPECT_EQ(target->value("RITIMP").toDouble(), 100.0);
    EXPECT_EQ(target->value("INTEGRAT").toDouble(), 4.0);
}

TEST_F(JournalSupportTest, PrintedEntries)
{
    // The purchase's supplier number and the sale's own number are both F1, but only the purchase
    // is printed: a search in the wrong column would give the wrong answer.
    entry(2, "0", "F1", QVariant(), "STAMPIVA");
    entry(1, "F1", "", QVariant(), nullptr);
    entry(1, "9", "", "B", "STAMPATO");
    db::RecordsetPtr holder;
    {
        // a purchase is found by the supplier's number
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        EXPECT_EQ(VrfCntb(holder, 2, "F1", QVariant()), -1);
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(107)});
    }
    // The sale F1 is not printed, and the printed purchase with the same text must not be taken
    // for it.
    EXPECT_EQ(VrfCntb(holder, 1, "F1", QVariant()), 0);
    {
        // no suffix: entries of any suffix
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        EXPECT_EQ(VrfCntb(holder, 1, "9", QString("  ")), -1);
    }
    // Entry 9 is printed with suffix B, so a given suffix C does not find it.
    EXPECT_EQ(VrfCntb(holder, 1, "9", QString("C")), 0);

    setSessionUser(QStringLiteral("SERVICE"));
    // The same purchase gave -1 above; for this user the printed flag does not block. ADMIN is set
    // again afterwards so that the last check is not let through in the same way.
    EXPECT_EQ(VrfCntb(holder, 2, "F1", QVariant()), 0);
    setSessionUser(QStringLiteral("ADMIN"));

    // a journal that cannot be read counts as printed
    GSession().AnnoTab = QStringLiteral("19");
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    EXPECT_EQ(VrfCntb(holder, 1, "9", QVariant()), -1);
    ASSERT_EQ(prompt.log().size(), 1);
    // The text names the routine, which tells a journal that failed to open from an entry found
    // printed (message 107).
    EXPECT_TRUE(prompt.log()[0].text.contains("Sect. VrfCntb() " + DizionMsg(845)));
}

TEST_F(JournalSupportTest, JournalRowSideAndAmount)
{
    const db::RecordsetPtr entryHead = db::Recordset::fromRows({{"NUMREG"}}, {{12}});
    entryHead->MoveFirst();
    auto row = [](const QVariant &side, const QVariant &debit, const QVariant &credit) {
        const db::RecordsetPtr r =
            db::Recordset::fromRows({{"DAREAVERE"}, {"IMPORTO"}, {"IMPORTO1"}}, {{side, debit, credit}});
        r->MoveFirst();
        return r;
    };
    QString text;
    // The credit is 0 and the debit Null, and the row passes: the side needs a value in its own
    // column, not an amount other than zero.
    EXPECT_EQ(VerifDareAvere(entryHead, row("A", QVariant(), 0.0), text), 0);
    EXPECT_EQ(VerifDareAvere(entryHead, row("D", 10.0, QVariant()), text), 0);
    EXPECT_EQ(text, "");
    EXPECT_EQ(VerifDareAvere(entryHead, row("D", QVariant(), 10.0), text), -1);
    EXPECT_EQ(text, DizionMsg(415) + "12)!");
    QString none;
    EXPECT_EQ(VerifDareAvere(entryHead, row(QVariant(), 1.0, 1.0), none), -1);
    // The argument also chooses how the error is told: an empty text receives the message, while
    // "*" has it shown in a box and is left unchanged.
    QString shown = "*";
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    EXPECT_EQ(VerifDareAvere(entryHead, row("A", 5.0, QVariant()), shown), -1);
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(415) + "12)!"});
    EXPECT_EQ(shown, "*");
}

TEST_F(JournalSupportTest, AccountDescription)
{
    db::RecordsetPtr holder;
    EXPECT_EQ(DescrConto(QVariant(), holder), "");
    EXPECT_EQ(DescrConto(QString("   "), holder), "");
    // The holder is still null: for an empty or blank account the routine returns before opening
    // anything.
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(DescrConto(QString("1010"), holder), "IMMOBILIZZAZIONI MATERIALI");
    EXPECT_EQ(DescrConto(QString("999999999"), holder), "");
}

} // namespace
