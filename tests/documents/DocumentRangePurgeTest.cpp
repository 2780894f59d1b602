// "Scarica" over the demo company's customer orders (kind 6, tbMovOC with its rows tbMovvOC)
// through a stand-in list window registered "Sei": a missing first number, a processed and an
// unprocessed order, an order whose row another workstation holds, a failure after the rows
// of an order, and the kinds whose range cannot be formed.
#include "DocumentsFixture.h"

#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/RecordLocks.h"
#include "documents/DocumentPurge.h"
#include "documents/engine/DocumentRangePurge.h"
#include "platform/db/DbError.h"
#include "platform/widgets/DataControl.h"

#include <QWidget>

namespace document_range_purge_test
{

class DocumentRangePurgeTest : public DocumentsTest
{
protected:
    void SetUp() override
    {
        DocumentsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto *list = new ui::DataControl(&window);
        list->setObjectName(QStringLiteral("DatMov"));
        list->setConnectionString(connectionStringFor(companyFile(QStringLiteral("MOVIMENT.mdf"))));
        GWindows().Finestre.add(QStringLiteral("Sei"), &window);
        for (const QVariantList &r :
             rows(QStringLiteral("MOVIMENT.mdf"), QStringLiteral("SELECT NUMERO_DOC FROM tbMovOC ORDER BY NUMERO_DOC")))
            orders << r[0].toLongLong();
        ASSERT_GE(orders.size(), 3);
        // the first and third processed, the second not; two rows each
        for (int i = 0; i < 3; ++i) {
            session(QStringLiteral("MOVIMENT.mdf"))
                ->execute(QStringLiteral("UPDATE tbMovOC SET RUNDOC = ? WHERE NUMERO_DOC = ?"),
                          {i == 1 ? 0 : 1, orders[i]});
            for (int r = 0; r < 2; ++r)
                session(QStringLiteral("MOVIMENT.mdf"))
                    ->execute(QStringLiteral("INSERT INTO tbMovvOC (NUMERO_DOC, CODICE, QUANTITA2) VALUES (?, ?, 1)"),
                              {orders[i], QStringLiteral("ART-%1").arg(r)});
            linesBefore << lines(orders[i]);
        }
    }
    void TearDown() override
    {
        GWindows().Finestre.remove(QStringLiteral("Sei"));
        DocumentsTest::TearDown();
    }
    qlonglong headers(qlonglong order)
    {
        return rows(QStringLiteral("MOVIMENT.mdf"), QStringLiteral("SELECT COUNT(*) FROM tbMovOC WHERE NUMERO_DOC = ?"),
                    {order})[0][0]
            .toLongLong();
    }
    qlonglong lines(qlonglong order)
    {
        return rows(QStringLiteral("MOVIMENT.mdf"),
                    QStringLiteral("SELECT COUNT(*) FROM tbMovvOC WHERE NUMERO_DOC = ?"), {order})[0][0]
            .toLongLong();
    }
    QWidget window;
    QList<qlonglong> orders;
    QList<qlonglong> linesBefore; // of the first three orders, the demo's and the two added
};

TEST_F(DocumentRangePurgeTest, EachOrderGoesWholeOrStaysWholeAndTheRunGoesOn)
{
    // a first number that does not exist: message 8, nothing deleted
    {
        long first = long(orders.last() + 1);
        prompt->answer(ui::vbOK);
        EseScarr(6, first, long(orders.last() + 3), 0);
        EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(8)});
        prompt->clear();
    }
    // the third order's row held on another workstation
    auto other = std::make_shared<db::Connection>();
    other->Open(connectionStringFor(companyFile(QStringLiteral("MOVIMENT.mdf"))));
    db::RecordsetPtr held;
    short flag = 0;
    const QVariant heldRow =
        rows(QStringLiteral("MOVIMENT.mdf"), QStringLiteral("SELECT MIN(SQZ) FROM tbMovvOC WHERE NUMERO_DOC = ?"),
             {orders[2]})[0][0];
    ASSERT_EQ(BlockRdAdoXX(other, held, QStringLiteral("SELECT * FROM tbMovvOC WHERE SQZ = ?"), flag, {heldRow}), 0);

    long first = long(orders[0]);
    prompt->answer(ui::vbOK); // 256 for the unprocessed order
    prompt->answer(ui::vbOK); // the counts
    EseScarr(6, first, long(orders[2]), 0);
    ASSERT_EQ(prompt->texts().size(), 2) << prompt->describe().toStdString();
    EXPECT_EQ(prompt->texts()[0],
              DizionMsg(256) + QStringLiteral(" (") + QString::number(orders[1]) + QStringLiteral(")!"));
    EXPECT_TRUE(prompt->texts()[1].startsWith(DizionMsg(10801).arg(1).arg(1)));
    EXPECT_TRUE(prompt->texts()[1].endsWith(QString::number(orders[2])));
    prompt->clear();
    other->RollbackTrans();

    EXPECT_EQ(headers(orders[0]), 0);
    EXPECT_EQ(lines(orders[0]), 0);
    EXPECT_EQ(headers(orders[1]), 1);
    EXPECT_EQ(lines(orders[1]), linesBefore[1]);
    EXPECT_EQ(headers(orders[2]), 1);
    EXPECT_EQ(lines(orders[2]), linesBefore[2]);
    // no rows without their order anywhere
    EXPECT_EQ(rows(QStringLiteral("MOVIMENT.mdf"),
                   QStringLiteral("SELECT COUNT(*) FROM tbMovvOC WHERE NUMERO_DOC NOT IN (SELECT NUMERO_DOC FROM "
                                  "tbMovOC)"))[0][0]
                  .toLongLong(),
              0);

    // a failure after the rows of an order leaves the order whole
    const PurgeDocumentKind *kind = purgeDocumentKind(6);
    ASSERT_NE(kind, nullptr);
    db::Connection c;
    c.Open(connectionStringFor(companyFile(QStringLiteral("MOVIMENT.mdf"))));
    EXPECT_THROW(purgeDocument(c, *kind, orders[2],
                               [] { throw db::DbException(db::adErrGeneralFailure, QStringLiteral("disk full")); }),
                 db::DbException);
    EXPECT_FALSE(c.inTransaction());
    EXPECT_EQ(headers(orders[2]), 1);
    EXPECT_EQ(lines(orders[2]), linesBefore[2]);
    EXPECT_EQ(purgeDocument(c, *kind, orders[2]).outcome, PurgeOutcome::Deleted);
    EXPECT_EQ(lines(orders[2]), 0);
    c.Close();
}

TEST_F(DocumentRangePurgeTest, KindsWhoseRangeCannotBeFormedAreRefusedByName)
{
    for (short kind : {short(2), short(602)}) {
        long first = 1;
        prompt->answer(ui::vbOK);
        EseScarr(kind, first, 5, 0);
        EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(10802).arg(kind)});
        prompt->clear();
    }
}

} // namespace document_range_purge_test
