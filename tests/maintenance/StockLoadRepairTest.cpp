// The stock-load repair on the demonstration company: lots of one supplier at one price
// merged into the newest, other prices kept, the weighted average with the merge, dead lots
// gone with their reservation rows, and the article totals equal to the lots that remain,
// each lot counted once.

#include "maintenance/engine/StockLoadRepair.h"

#include "MaintenanceFixture.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/TestPrompt.h"

#include <QDate>

namespace
{

struct PlantedLot {
    double price;
    double quantity, ordered, committed;
};

class StockLoadRepairTest : public MaintenanceTest
{
protected:
    void SetUp() override
    {
        MaintenanceTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        article_ = column(QStringLiteral("ARTICOLI"), QStringLiteral("SELECT MIN(NUMERO) FROM tbArt")).value(0).toInt();
        ASSERT_GT(article_, 0);
    }

    // Lots of the demo article in the first warehouse under a variant of their own, newest
    // first, each with a reservation row; returns their SQZ.
    QList<int> plant(const QList<PlantedLot> &lots)
    {
        QList<int> sqz;
        QDate day(2026, 3, 10);
        for (const PlantedLot &l : lots) {
            run(QStringLiteral("ARTICOLI"),
                QStringLiteral("INSERT INTO tbSituaz (NUMERO, CODICE_CF, PREZZ_ACQU, VALUTA, VAR, QUANTITA, ORDINATO, "
                               "IMPEGNATO, DATA) VALUES (?, 7, ?, 2, 'PROVA', ?, ?, ?, ?)"),
                {article_, l.price, l.quantity, l.ordered, l.committed, day});
            day = day.addDays(-1);
            sqz << column(QStringLiteral("ARTICOLI"), QStringLiteral("SELECT MAX(SQZ) FROM tbSituaz")).value(0).toInt();
            run(QStringLiteral("ARTICOLI"),
                QStringLiteral("INSERT INTO tbSituaz0 (RIFMAG, NUMERO, SQZ, TIPO, QUANTITA) VALUES ('', ?, ?, 'F', 1)"),
                {article_, sqz.back()});
        }
        return sqz;
    }

    // The planted lots left: "SQZ quantity price currency", newest first.
    QStringList lots()
    {
        const db::QueryResult r = session(QStringLiteral("ARTICOLI"))
                                      ->execute(QStringLiteral("SELECT SQZ, QUANTITA, PREZZ_ACQU, VALUTA FROM tbSituaz "
                                                               "WHERE NUMERO = ? AND VAR = 'PROVA' ORDER BY DATA DESC"),
                                                {article_});
        QStringList out;
        for (int k = 0; k < r.rowCount; ++k)
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(r.cells[k * 4].toInt())
                       .arg(r.cells[k * 4 + 1].toDouble())
                       .arg(r.cells[k * 4 + 2].toDouble(), 0, 'f', 2)
                       .arg(r.cells[k * 4 + 3].toInt());
        return out;
    }

    int article_ = 0;
};

TEST_F(StockLoadRepairTest, LotsOfOnePriceMergeIntoTheNewestAndOtherPricesStay)
{
    const struct {
        const char *name;
        QList<PlantedLot> planted;
        bool weighted;
        QList<int> left;      // positions of the planted lots that remain
        QStringList expected; // "quantity price currency" of each, newest first
    } cases[] = {
        {"same price", {{10, 5, 0, 0}, {10, 3, 0, 0}}, false, {0}, {"8 10.00 2"}},
        {"other price", {{10, 5, 0, 0}, {12, 3, 0, 0}}, false, {0, 1}, {"5 10.00 2", "3 12.00 2"}},
        {"newest without price", {{0, 5, 0, 0}, {12, 3, 0, 0}}, false, {0}, {"8 12.00 2"}},
        {"weighted average", {{0, 5, 0, 0}, {12, 3, 0, 0}}, true, {0}, {"8 4.50 1"}},
        {"dead lot", {{10, 0, -2, 0}}, false, {}, {}},
        {"another price between",
         {{10, 5, 0, 0}, {12, 2, 0, 0}, {10, 3, 0, 0}},
         false,
         {0, 1},
         {"8 10.00 2", "2 12.00 2"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        run(QStringLiteral("ARTICOLI"), QStringLiteral("DELETE FROM tbSituaz WHERE VAR = 'PROVA'"));
        const QList<int> sqz = plant(c.planted);
        ui::TestPrompt prompt;
        ASSERT_TRUE(VerifCarichiMag(companyFolder(), true, c.weighted));
        QStringList expected;
        for (qsizetype k = 0; k < c.left.size(); ++k)
            expected << QString::number(sqz[c.left[k]]) + u' ' + c.expected[k];
        EXPECT_EQ(lots(), expected);
        // the lots merged or deleted took their reservation rows with them
        for (qsizetype k = 0; k < sqz.size(); ++k)
            EXPECT_EQ(count(QStringLiteral("ARTICOLI"), QStringLiteral("tbSituaz0"),
                            QStringLiteral(" WHERE RIFMAG = '' AND SQZ = ") + QString::number(sqz[k])),
                      c.left.contains(int(k)) ? 1 : 0);
    }
}

TEST_F(StockLoadRepairTest, TheTotalsAreTheLotsThatRemainEachCountedOnce)
{
    // the newest lot, one at another price between it and an older one of its price
    plant({{10, 5, 1, 0}, {12, 2, 0, 1}, {10, 3, 0, 0}});
    ui::TestPrompt prompt;
    ASSERT_TRUE(VerifCarichiMag(companyFolder(), true, false));
    for (const QString &w : {QString(), QStringLiteral("2")}) {
        SCOPED_TRACE(w.toStdString());
        const QString sums =
            QStringLiteral("SELECT a.NUMERO FROM tbArt%1 a WHERE ABS(a.QUANTITA - (SELECT "
                           "COALESCE(SUM(s.QUANTITA), 0) FROM tbSituaz%1 s WHERE s.NUMERO = a.NUMERO)) "
                           "> 0.0001 OR ABS(a.ORDINATO - (SELECT COALESCE(SUM(s.ORDINATO), 0) FROM "
                           "tbSituaz%1 s WHERE s.NUMERO = a.NUMERO)) > 0.0001 OR ABS(a.IMPEGNATO - "
                           "(SELECT COALESCE(SUM(s.IMPEGNATO), 0) FROM tbSituaz%1 s WHERE s.NUMERO = "
                           "a.NUMERO)) > 0.0001")
                .arg(w);
        EXPECT_EQ(column(QStringLiteral("ARTICOLI"), sums), QStringList());
    }
    EXPECT_EQ(lots().size(), 2);
}

TEST_F(StockLoadRepairTest, ALotAnotherWorkstationHoldsEndsTheRepairAndLeavesItsArticleAsItWas)
{
    const QList<int> sqz = plant({{10, 5, 0, 0}, {10, 3, 0, 0}});
    const QStringList before = lots();
    db::Connection other;
    other.Open(connectionStringFor(companyFolder() + QStringLiteral("ARTICOLI.mdf")));
    other.BeginTrans();
    db::Recordset held;
    held.Open(QStringLiteral("SELECT * FROM tbSituaz WHERE SQZ = ") + QString::number(sqz[1]), other, db::adOpenKeyset,
              db::adLockPessimistic);
    ASSERT_FALSE(held.Eof());
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    EXPECT_FALSE(VerifCarichiMag(companyFolder(), true, false));
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log()[0].text.contains(QStringLiteral("Looping on Warehouse (1/") + QString::number(article_)))
        << prompt.log()[0].text.toStdString();
    held.Close();
    other.RollbackTrans();
    other.Close();
    EXPECT_EQ(lots(), before);
}

} // namespace
