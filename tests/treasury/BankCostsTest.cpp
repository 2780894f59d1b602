// The bank costs of the classifications' cost kinds, the vocabulary order they depend on, and
// the demonstration company's bank coordinates.
#include "TreasuryFixture.h"
#include "core/GlobalCompanyFolder.h"

#include "install/DemoTreasury.h"
#include "treasury/engine/BankCostKinds.h"

namespace
{

// These tests work on the cost functions and the stored tables without opening a window; the class
// adds nothing to the treasury fixture but a group name.
class BankCostsTest : public TreasuryTest
{
};

TEST_F(BankCostsTest, ElabCostBankTakesTheCodesColumnAndNothingForOtherCodes)
{
    // The non-zero costs all differ, so each result tells which column was read: 31.5 for code 1,
    // 2.5 for code 9 and 16.75 for code 16.
    run(ximpostaz(), QStringLiteral("UPDATE tbBanche SET CSTFINEAN = 31.5, CSTRBRESP = 2.5, CSTSW = 16.75, CSTMENS = 0 "
                                    "WHERE RIFBANCA = 2"));
    QString file = GCompanyFolder().PathDitta + QStringLiteral("XIMPOSTAZ.mdf");
    ConnectionPtr connection;
    db::RecordsetPtr bank;
    ASSERT_EQ(ApriDBAdo(nullptr, nullptr, file, QStringLiteral("SELECT * FROM tbBanche WHERE RIFBANCA = 2"), connection,
                        bank),
              0);
    // Valid codes run from 1 to 16. The values 0, 17 and -1 lie outside and must cost nothing; 4
    // lies inside and is expected to give the 0 of its column.
    const struct {
        int code;
        double cost;
    } cases[] = {{0, 0}, {1, 31.5}, {9, 2.5}, {16, 16.75}, {17, 0}, {-1, 0}, {4, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_DOUBLE_EQ(ElabCostBank(bank, c.code), c.cost);
    }
    // The recordset holds one account, so one step passes its end. Code 1, which gave 31.5 above,
    // must now give 0.
    bank->MoveNext(); // no current row: no cost
    EXPECT_DOUBLE_EQ(ElabCostBank(bank, 1), 0);
    closeIfOpen(connection);
    // Unknown codes and a missing row must be answered by a cost of 0 alone, with no message.
    EXPECT_TRUE(prompt->log().isEmpty()) << prompt->describe().toStdString();
}

TEST_F(BankCostsTest, TheCostKindsVocabularyKeepsTheOrderOfTheCodes)
{
    // code n is entry n of category 217, and its column is the bank's cost of that label
    const QStringList labels = {QStringLiteral("Fine anno"),       QStringLiteral("Trimestr."),
                                QStringLiteral("Min. Trim."),      QStringLiteral("Mensile"),
                                QStringLiteral("Invio Estr.C/C"),  QStringLiteral("Bolli per C/C"),
                                QStringLiteral("Bolli annuali"),   QStringLiteral("R.B."),
                                QStringLiteral("R.B. respinta"),   QStringLiteral("Operazione"),
                                QStringLiteral("Operaz. Portaf."), QStringLiteral("Bonifico"),
                                QStringLiteral("Bonifico telem."), QStringLiteral("Carnet assegni"),
                                QStringLiteral("Assicurazione"),   QStringLiteral("Sw banking")};
    // Sorted by NUMERO, row i is code i + 1: row 0 is "Fine anno" for code 1 and row 8 "R.B.
    // respinta" for code 9.
    const db::QueryResult r =
        db::pooledSession(connectionStringFor(stored(QStringLiteral("ALTRO\\DIZIONARI.mdf"))))
            ->execute(QStringLiteral("SELECT STRINGA1 FROM tbControlli WHERE CATEGORIA = 217 ORDER BY NUMERO"));
    QStringList vocabulary;
    for (int i = 0; i < r.rowCount; ++i)
        vocabulary << r.cells[i * r.columns.size()].toString();
    EXPECT_EQ(vocabulary, labels);
    // One column for each of the sixteen labels. An entry added or moved on one side alone would
    // price the codes after it with a neighbour's column.
    EXPECT_EQ(bankCostColumns().size(), 16);
    EXPECT_EQ(bankCostColumn(9), QStringLiteral("CSTRBRESP"));
    EXPECT_EQ(bankCostColumn(10), QStringLiteral("CSTOPERORD"));
    EXPECT_EQ(bankCostColumn(11), QStringLiteral("CSTOPERABF"));
}

TEST_F(BankCostsTest, TheDemoAccountsCarryValidCoordinatesAndCostConditions)
{
    // the worked example of the Italian coordinates
    EXPECT_EQ(italianIban(QStringLiteral("05428"), QStringLiteral("11101"), QStringLiteral("000000123456")),
              QStringLiteral("IT60X0542811101000000123456"));
    // The same coordinates with 61 in place of 60: one changed check digit must be enough to
    // refuse the IBAN.
    EXPECT_FALSE(ibanCheckDigitsValid(QStringLiteral("IT61X0542811101000000123456")));

    const db::QueryResult r = db::pooledSession(connectionStringFor(ximpostaz()))
                                  ->execute(QStringLiteral("SELECT ABI, CAB, CC, CIN, DESCCONTR, CSTRB, CSTBONIF "
                                                           "FROM tbBanche ORDER BY RIFBANCA"));
    // Without this count an empty table would pass, as the loop below would check nothing.
    ASSERT_EQ(r.rowCount, 3);
    // The cells lie in one flat list, row after row, so column k of row i is at i * n + k in the
    // order of the SELECT: with 7 columns the CIN of the second row is cell 10.
    const int n = int(r.columns.size());
    for (int i = 0; i < r.rowCount; ++i) {
        const QString abi = r.cells[i * n].toString(), cab = r.cells[i * n + 1].toString(),
                      cc = r.cells[i * n + 2].toString();
        SCOPED_TRACE(abi.toStdString());
        EXPECT_EQ(r.cells[i * n + 3].toString(), QString(italianCheckCharacter(abi, cab, cc)));
        const QString iban = r.cells[i * n + 4].toString();
        EXPECT_TRUE(ibanCheckDigitsValid(iban)) << iban.toStdString();
        // Skips the country's two letters, the two check digits and the check letter; what is left
        // must be bank, branch and account joined without gaps.
        EXPECT_EQ(iban.mid(5), abi + cab + cc);
        EXPECT_GT(r.cells[i * n + 5].toDouble(), 0) << "a bank receipt costs something";
        EXPECT_GT(r.cells[i * n + 6].toDouble(), 0) << "a transfer costs something";
    }
}

} // namespace
