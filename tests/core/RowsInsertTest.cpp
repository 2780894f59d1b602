// Many rows written in few statements: a posting of hundreds of rows writes every row, in the
// caller's transaction, on both engines (the server engine's client library refuses the
// description of a statement that takes more than about 7,500 values).
#include "core/RowsInsert.h"
#include "support/EngineFixture.h"

#include "platform/db/Recordset.h"

namespace
{

class RowsInsertTest : public testsupport::EngineFixture
{
};

TEST_F(RowsInsertTest, WritesEveryRowInTheCallersTransaction)
{
    const QString cs = engine().createCatalogue(
        QStringLiteral("CONTABPN"),
        {QStringLiteral("CREATE TABLE tbRows (Id INT PRIMARY KEY, C1 INT, C2 INT, C3 INT, C4 INT, C5 NVARCHAR(10), "
                        "C6 NVARCHAR(10), C7 FLOAT, C8 INT)")});
    const QStringList columns = {QStringLiteral("Id"), QStringLiteral("C1"), QStringLiteral("C2"),
                                 QStringLiteral("C3"), QStringLiteral("C4"), QStringLiteral("C5"),
                                 QStringLiteral("C6"), QStringLiteral("C7"), QStringLiteral("C8")};
    struct Case {
        int rows;
        bool commit;
        int expected;
    };
    // 1,000 rows of nine columns: 9,000 values, more than one statement of the server engine takes
    const Case cases[] = {{0, true, 0}, {3, true, 3}, {1000, true, 1000}, {1000, false, 0}};
    db::Connection c;
    c.Open(cs);
    for (const Case &k : cases) {
        QList<QVariantList> rows;
        for (int i = 1; i <= k.rows; ++i)
            rows << QVariantList{i, i, 2, 3, 4, QStringLiteral("a"), QString(), 1.5, QVariant()};
        c.BeginTrans();
        insertRows(c, QStringLiteral("tbRows"), columns, rows);
        if (k.commit)
            c.CommitTrans();
        else
            c.RollbackTrans();
        const db::RecordsetPtr count = c.OpenRecordset(QStringLiteral("SELECT COUNT(*), SUM(Id) FROM tbRows"));
        EXPECT_EQ(count->fields().Item(0).Value().toInt(), k.expected) << k.rows << " rows";
        EXPECT_EQ(count->fields().Item(1).Value().toLongLong(), qlonglong(k.expected) * (k.expected + 1) / 2)
            << k.rows << " rows";
        c.Execute(QStringLiteral("DELETE FROM tbRows"));
    }
    c.Close();
}

} // namespace
