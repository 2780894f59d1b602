// The family's resets and the starting rows on the demonstration installation: the full
// reset leaves the built-in rows, the starting rows bring back ADMIN and SERVICE of every
// program with new passwords and the VAT periods of the two years; without the shared
// catalogues the reset leaves them alone; one program's reset clears its own catalogue.

#include "maintenance/engine/FamilyReset.h"
#include "maintenance/engine/StartingRows.h"

#include "MaintenanceFixture.h"
#include "core/CatalogueBackups.h"
#include "core/Messages.h"
#include "core/TableCatalogue.h"
#include "core/UserPasswords.h"
#include "platform/db/Connection.h"
#include "platform/db/HostPaths.h"
#include "platform/db/Recordset.h"
#include "platform/ui/TestPrompt.h"

#include <QDate>
#include <QFile>

namespace
{

// Calls the reset engine directly, with no window, and judges it only by the rows it leaves: a
// test first counts or inserts rows, runs ELabStatoIva, AzzeraDB, CaricDB or AzzeraDBxx, then
// reads the same tables back through the fixture's helpers. Counts taken beforehand serve two
// ends, as the expected value where rows must stay and as proof that a later zero means a
// deletion. CaricDB is checked after a full AzzeraDB in the same test, because its exact row lists
// hold only on emptied tables. The second argument of AzzeraDB decides whether the shared
// catalogues under ALTRO are cleared too.
class FamilyResetTest : public MaintenanceTest
{
};

TEST_F(FamilyResetTest, TheVatPeriodsOfAYearGoMonthByMonthAndRegisterByRegister)
{
    const QString anni = connectionStringFor(companyFolder() + QStringLiteral("ANNI.mdf"));
    // The text is the condition of a DELETE, so the registers it matches are the ones that go.
    // Nothing is put back between cases, so they must run from most registers to none: 5, then 3,
    // then 0.
    const struct {
        const char *kept; // the VAT registers the company keeps
        int registers;
    } cases[] = {{" WHERE REGIVA > 99", 5}, {" WHERE REGIVA > 3", 3}, {"", 0}};
    // Each case writes a year of its own, 2030 to 2032, so the counts filtered by ANNO never
    // include an earlier case's rows.
    short year = 2030;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kept);
        run(QStringLiteral("CONTAB"), QStringLiteral("DELETE FROM tbRegistri") + QString::fromLatin1(c.kept));
        ASSERT_TRUE(ELabStatoIva(anni, year));
        const QString of = QStringLiteral(" WHERE ANNO = ") + QString::number(year);
        // The monthly declarations and settlements and the single tbLiqIvaA row do not depend on
        // the registers: they are expected even when the company has none.
        EXPECT_EQ(count(QStringLiteral("ANNI"), QStringLiteral("tbDichIva"), of), 12);
        EXPECT_EQ(count(QStringLiteral("ANNI"), QStringLiteral("tbLiqIva"), of), 12);
        EXPECT_EQ(count(QStringLiteral("ANNI"), QStringLiteral("tbLiqIvaA"), of), 1);
        // One row for each month and register: 60 with five registers, 36 with three, none without
        // registers.
        EXPECT_EQ(count(QStringLiteral("ANNI"), QStringLiteral("tbStato"), of), 12 * c.registers);
        if (c.registers == 3) {
            // Four rows are enough to show the nesting: with three registers the fourth row by ID
            // is already month 2, register 1, so the registers turn inside the month.
            EXPECT_EQ(column(QStringLiteral("ANNI"),
                             QStringLiteral("SELECT CAST(MESE AS NVARCHAR(2)) + '/' + CAST(REGIVA AS NVARCHAR(2)) FROM "
                                            "tbStato") +
                                 of + QStringLiteral(" ORDER BY ID"))
                          .mid(0, 4),
                      (QStringList{"1/1", "1/2", "1/3", "2/1"}));
        }
        ++year;
    }
}

TEST_F(FamilyResetTest, TheFullResetKeepsTheBuiltInRowsAndTheStartingRowsBringBackTheUsersWithNewPasswords)
{
    // Kept for the comparison after the reset, which must leave this table alone although it
    // empties tbPNota26 in the same catalogue.
    const int treasury = count(QStringLiteral("CONTABPN"), QStringLiteral("tbTesor26"));
    ASSERT_GT(treasury, 0);
    ASSERT_GT(count(QStringLiteral("CONTABPN"), QStringLiteral("tbPNota26")), 0);
    ASSERT_GT(count(QStringLiteral("ARTICOLI"), QStringLiteral("tbSituaz2")), 0);
    ui::TestPrompt prompt;
    ASSERT_TRUE(AzzeraDB(companyFolder(), true, 1));
    EXPECT_EQ(count(QStringLiteral("ALTRO\\DITTE"), QStringLiteral("tbUtenti")), 0);
    EXPECT_EQ(count(QStringLiteral("CLIENTI"), QStringLiteral("tbClienti")), 0);
    EXPECT_EQ(count(QStringLiteral("MOVIMENT"), QStringLiteral("tbMovOF")), 0);
    EXPECT_EQ(column(QStringLiteral("ARTICOLI"), QStringLiteral("SELECT CODICE FROM tbDepositi")), QStringList{"1"});
    QStringList tables;
    // Names are folded to lower case so that the lookups below do not depend on how the catalogue
    // spells them. The reset must remove the table tbSituaz2 itself, not just its rows, while
    // tbSituaz stays.
    for (const CatalogueTable &t : catalogueTables(*session(QStringLiteral("ARTICOLI"))))
        tables << t.name.toLower();
    EXPECT_FALSE(tables.contains(QStringLiteral("tbsituaz2")));
    EXPECT_TRUE(tables.contains(QStringLiteral("tbsituaz")));
    // The built-in causals are those numbered up to 37. The second count is needed because a table
    // emptied entirely would also pass the first.
    EXPECT_EQ(count(QStringLiteral("CONTAB"), QStringLiteral("tbCaus"), QStringLiteral(" WHERE NUMERO > 37")), 0);
    EXPECT_GT(count(QStringLiteral("CONTAB"), QStringLiteral("tbCaus")), 0);
    EXPECT_EQ(count(QStringLiteral("CONTAB"), QStringLiteral("tbRitAcc")), 0);
    EXPECT_EQ(
        count(QStringLiteral("ALTRO\\VARIE"), QStringLiteral("tbPagam"), QStringLiteral(" WHERE CODICE_PAG > 14")), 0);
    // the journal goes; the treasury and analytic movements are this program's reset's
    EXPECT_EQ(count(QStringLiteral("CONTABPN"), QStringLiteral("tbPNota26")), 0);
    EXPECT_EQ(count(QStringLiteral("CONTABPN"), QStringLiteral("tbTesor26")), treasury);
    // The two years follow the computer's clock, not the demonstration working day: a run in 2026
    // expects 2025 and 2026.
    const int year = QDate::currentDate().year();
    EXPECT_EQ(column(QStringLiteral("ANNI"), QStringLiteral("SELECT ANNO FROM tbAnni ORDER BY ANNO")),
              (QStringList{QString::number(year - 1), QString::number(year)}));
    // Read after the reset, so the expected periods follow the registers it left: five of them
    // would give 60 rows for the year.
    const int registers = count(QStringLiteral("CONTAB"), QStringLiteral("tbRegistri"));
    EXPECT_EQ(count(QStringLiteral("ANNI"), QStringLiteral("tbStato"),
                    QStringLiteral(" WHERE ANNO = ") + QString::number(year)),
              12 * registers);
    EXPECT_TRUE(QFile::exists(db::hostPath(backupFileOf(catalogueNameIn(QStringLiteral("CLIENTI"), companyFolder())))));

    QMap<QString, QString> passwords;
    // The map is filled with the new passwords in the clear, one for each user name and not for
    // each program. QMap sorts its keys, so the order of the list below is certain.
    ASSERT_TRUE(CaricDB(companyFolder(), true, 1, &passwords));
    ASSERT_EQ(passwords.keys(), (QStringList{"ADMIN", "SERVICE"}));
    // The cells are one flat list, three to a row, so column c of row k is at k * 3 + c. The order
    // by NUMERO is what lets the loop derive the program and the name from the row's position.
    const db::QueryResult users = session(QStringLiteral("ALTRO\\DITTE"))
                                      ->execute(QStringLiteral("SELECT SW, NOMINATIVO, PASSWORD FROM tbUtenti ORDER BY "
                                                               "NUMERO"));
    ASSERT_EQ(users.rowCount, 10);
    for (int k = 0; k < users.rowCount; ++k) {
        const QString name = users.cells[k * 3 + 1].toString().trimmed();
        // Ten rows are two users for each SW from 0 to 4: row 5 gives SW 2 and, being odd,
        // SERVICE.
        EXPECT_EQ(users.cells[k * 3].toInt(), k / 2);
        EXPECT_EQ(name, k % 2 == 0 ? QStringLiteral("ADMIN") : QStringLiteral("SERVICE"));
        // never without a password, never the password in the clear
        EXPECT_TRUE(verifyUserPassword(users.cells[k * 3 + 2].toString(), passwords.value(name))) << name.toStdString();
        EXPECT_NE(users.cells[k * 3 + 2].toString(), passwords.value(name));
    }
    EXPECT_EQ(column(QStringLiteral("ALTRO\\DITTE"), QStringLiteral("SELECT CODICE FROM tbDitte")), QStringList{"1"});
    EXPECT_EQ(column(QStringLiteral("CONTAB"), QStringLiteral("SELECT CAUSALE FROM tbRitAcc")),
              QStringList{DizionMsg(1339).toUpper()});
    EXPECT_EQ(column(QStringLiteral("XIMPOSTAZ"), QStringLiteral("SELECT PRIMOREC FROM tbBanche")),
              (QStringList{"IB", "IB", "IB"}));
}

TEST_F(FamilyResetTest, WithoutTheSharedCataloguesTheResetLeavesThemAndTheAccountsButEmptiesTheWithholdingCodes)
{
    const QStringList users = column(QStringLiteral("ALTRO\\DITTE"), QStringLiteral("SELECT NOMINATIVO FROM tbUtenti"));
    // The causals and accounts are in CONTAB, a catalogue of the company, yet they stay along with
    // the shared ones. Of the CONTAB tables checked here only tbRitAcc is emptied.
    const int causals = count(QStringLiteral("CONTAB"), QStringLiteral("tbCaus"));
    const int accounts = count(QStringLiteral("CONTAB"), QStringLiteral("tbPConti"));
    const int terms = count(QStringLiteral("ALTRO\\VARIE"), QStringLiteral("tbPagam"));
    ASSERT_GT(count(QStringLiteral("CONTAB"), QStringLiteral("tbRitAcc")), 0);
    ui::TestPrompt prompt;
    ASSERT_TRUE(AzzeraDB(companyFolder(), false, 1));
    EXPECT_EQ(column(QStringLiteral("ALTRO\\DITTE"), QStringLiteral("SELECT NOMINATIVO FROM tbUtenti")), users);
    EXPECT_EQ(count(QStringLiteral("CONTAB"), QStringLiteral("tbCaus")), causals);
    EXPECT_EQ(count(QStringLiteral("CONTAB"), QStringLiteral("tbPConti")), accounts);
    EXPECT_EQ(count(QStringLiteral("ALTRO\\VARIE"), QStringLiteral("tbPagam")), terms);
    EXPECT_EQ(count(QStringLiteral("CONTAB"), QStringLiteral("tbRitAcc")), 0);
}

TEST_F(FamilyResetTest, OneProgramsResetTakesItsUsersAndWritesANewProductionPlan)
{
    // Three users tell the rule apart: ROSSI goes as an ordinary user of program 1, ADMIN of the
    // same program stays, and BIANCHI stays because his SW is 2.
    run(QStringLiteral("ALTRO\\DITTE"),
        QStringLiteral("INSERT INTO tbUtenti (NOMINATIVO, PASSWORD, SW) VALUES ('ROSSI', '', 1)"));
    run(QStringLiteral("ALTRO\\DITTE"),
        QStringLiteral("INSERT INTO tbUtenti (NOMINATIVO, PASSWORD, SW) VALUES ('ADMIN', '', 1)"));
    run(QStringLiteral("ALTRO\\DITTE"),
        QStringLiteral("INSERT INTO tbUtenti (NOMINATIVO, PASSWORD, SW) VALUES ('BIANCHI', '', 2)"));
    run(QStringLiteral("PRODUZ"), QStringLiteral("INSERT INTO tbPianoP (DESCRIZION1) VALUES ('OLD')"));
    ui::TestPrompt prompt;
    ASSERT_TRUE(AzzeraDBxx(companyFolder(), 1, 1, 1, QStringLiteral("PRODUZ")));
    EXPECT_EQ(column(QStringLiteral("ALTRO\\DITTE"),
                     QStringLiteral("SELECT NOMINATIVO FROM tbUtenti WHERE SW IN (1, 2) ORDER BY NOMINATIVO")),
              (QStringList{"ADMIN", "BIANCHI"}));
    // The old plan is replaced by a single new one. The date in its description is fixed, so it
    // comes from the demonstration working day and not from the clock.
    EXPECT_EQ(column(QStringLiteral("PRODUZ"), QStringLiteral("SELECT DESCRIZION1 FROM tbPianoP")),
              QStringList{QStringLiteral("MRP 15-03-26  ") + DizionMsg(952) + u'1'});
    // code 11 leaves the users and the plans alone
    ASSERT_TRUE(AzzeraDBxx(companyFolder(), 1, 1, 11, QStringLiteral("PRODUZ")));
    EXPECT_EQ(count(QStringLiteral("PRODUZ"), QStringLiteral("tbPianoP")), 1);
    EXPECT_EQ(count(QStringLiteral("ALTRO\\DITTE"), QStringLiteral("tbUtenti"), QStringLiteral(" WHERE SW = 2")), 1);
}

TEST_F(FamilyResetTest, ARowAnotherWorkstationHoldsEndsTheFullResetWithItsCatalogueAndTheLaterOnesAsTheyWere)
{
    const int parties = count(QStringLiteral("CLIENTI"), QStringLiteral("tbClienti"));
    const int lots = count(QStringLiteral("ARTICOLI"), QStringLiteral("tbSituaz"));
    // With more than one card there are others besides the held one, so an unchanged count at the
    // end also shows that none of those was lost.
    ASSERT_GT(parties, 1);
    db::Connection other;
    other.Open(connectionStringFor(companyFolder() + QStringLiteral("CLIENTI.mdf")));
    other.BeginTrans();
    db::Recordset held;
    // The pessimistic recordset stays open, inside the other connection's transaction, while the
    // reset runs. The check of Eof makes sure that a card was really found to hold.
    held.Open(QStringLiteral("SELECT * FROM tbClienti WHERE CODICE = (SELECT MAX(CODICE) FROM tbClienti)"), other,
              db::adOpenKeyset, db::adLockPessimistic);
    ASSERT_FALSE(held.Eof());
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    EXPECT_FALSE(AzzeraDB(companyFolder(), false, 1));
    ASSERT_EQ(prompt.log().size(), 1);
    // The error box names the catalogue at which the reset stopped, which ties the failure to the
    // held card and not to some other cause.
    EXPECT_TRUE(prompt.log()[0].text.contains(QStringLiteral("Sect. AzzeraDB() - CLIENTI.mdf ...")))
        << prompt.log()[0].text.toStdString();
    // The other workstation changed nothing, so its rollback only lets go of the card and cannot
    // itself restore the rows counted below.
    held.Close();
    other.RollbackTrans();
    other.Close();
    EXPECT_EQ(count(QStringLiteral("CLIENTI"), QStringLiteral("tbClienti")), parties);
    EXPECT_EQ(count(QStringLiteral("ARTICOLI"), QStringLiteral("tbSituaz")), lots);
}

} // namespace
