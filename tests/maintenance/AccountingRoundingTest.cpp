// The rounding of the working year's journal and VAT register to the currency's decimals, on
// both engines, with the ties of the program's own rounding; a held row refuses it whole.

#include "maintenance/engine/AccountingRounding.h"

#include "MaintenanceFixture.h"
#include "core/Rounding.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/TestPrompt.h"

namespace
{

// Plants marked journal lines in a year's table, runs VerifManCont() and reads the lines back to
// see which amounts changed. One test plants the same amounts in two years and expects only year
// 26 to be rounded. The other holds rows from a second connection and expects a refusal that
// leaves the amounts as planted.
class AccountingRoundingTest : public MaintenanceTest
{
protected:
    // The journal lines written with these amounts into the year's table, by entry number.
    void plant(const QString &yy, const QList<double> &amounts)
    {
        for (const double a : amounts)
            run(QStringLiteral("CONTABPN"),
                QStringLiteral("INSERT INTO tbPNotaa") + yy +
                    QStringLiteral(" (NUMREG, NUMCONTO, IMPORTO, IMPORTO1) VALUES (9999, 'ROUND', ?, ?)"),
                {a, a});
    }
    // Entry 9999 picks out the planted lines, and the order by SQZ lets the tests compare the
    // result with the planted list position by position.
    QList<double> planted(const QString &yy, const char *column = "IMPORTO")
    {
        QList<double> out;
        for (const QString &v :
             this->column(QStringLiteral("CONTABPN"), QStringLiteral("SELECT ") + QString::fromLatin1(column) +
                                                          QStringLiteral(" FROM tbPNotaa") + yy +
                                                          QStringLiteral(" WHERE NUMREG = 9999 ORDER BY SQZ")))
            out << v.toDouble();
        return out;
    }
};

TEST_F(AccountingRoundingTest, TheWorkingYearIsRoundedAsTheProgramRoundsAndOtherYearsStay)
{
    // 0.125 and -0.125 are exact ties in binary and must move away from zero, to 0.13 and -0.13.
    // 2.675 is stored slightly below the tie, yet 2.68 is expected.
    const QList<double> amounts{2.675, -0.125, 0.125, 1.23456, 10.0};
    plant(QStringLiteral("26"), amounts);
    plant(QStringLiteral("25"), amounts);
    ui::TestPrompt prompt;
    ASSERT_TRUE(VerifManCont());
    QList<double> expected;
    for (const double a : amounts)
        expected << ArrotDec(a, 2);
    // Literal values pin ArrotDec itself; without them a change in its tie rule would shift both
    // sides of the later comparisons unnoticed.
    EXPECT_EQ(expected, (QList<double>{2.68, -0.13, 0.13, 1.23, 10.0}));
    EXPECT_EQ(planted(QStringLiteral("26")), expected);
    EXPECT_EQ(planted(QStringLiteral("26"), "IMPORTO1"), expected);
    EXPECT_EQ(planted(QStringLiteral("25")), amounts);
}

TEST_F(AccountingRoundingTest, ARowAnotherWorkstationHoldsRefusesTheWholeRounding)
{
    plant(QStringLiteral("26"), {2.675, 1.23456});
    db::Connection other;
    other.Open(connectionStringFor(companyFolder() + QStringLiteral("CONTABPN.mdf")));
    // The pessimistic lock has to live inside an open transaction to still be held when
    // VerifManCont() runs.
    other.BeginTrans();
    db::Recordset held;
    held.Open(QStringLiteral("SELECT * FROM tbPNotaa26 WHERE NUMREG = 9999"), other, db::adOpenKeyset,
              db::adLockPessimistic);
    ASSERT_FALSE(held.Eof());
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    EXPECT_FALSE(VerifManCont());
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log()[0].text.contains(QStringLiteral("Sect. VerifManCont()")));
    held.Close();
    other.RollbackTrans();
    // 1.23456 would have become 1.23, so finding it intact shows that no partial rounding was
    // kept.
    EXPECT_EQ(planted(QStringLiteral("26")), (QList<double>{2.675, 1.23456}));
}

} // namespace
