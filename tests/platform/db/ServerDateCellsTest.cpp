// Dates and timestamps as the server engine sends them: every form it writes is read into the
// same local date-time, by a statement's result and by a recordset's rows alike.
#include "DbTestBase.h"

#include "platform/db/RowData.h"
#include "platform/db/Session.h"
#include "platform/db/SqlTranslator.h"

namespace
{

struct ServerDateCase {
    const char *expression; // in the server's own dialect
    QDateTime expected;     // invalid: NULL
};

QDateTime serverDateAt(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0)
{
    return QDateTime(QDate(y, m, d), QTime(hh, mm, ss));
}

const ServerDateCase serverDateCases[] = {
    {"CAST('2024-02-29' AS date)", serverDateAt(2024, 2, 29)},
    {"CAST('2024-02-29 13:45:07' AS timestamp)", serverDateAt(2024, 2, 29, 13, 45, 7)},
    // a fraction of a second is not kept: values are read to the second
    {"CAST('2024-02-29 13:45:07.987654' AS timestamp)", serverDateAt(2024, 2, 29, 13, 45, 7)},
    {"CAST('2024-02-29 13:45:07.5' AS timestamp)", serverDateAt(2024, 2, 29, 13, 45, 7)},
    // with an offset: the wall-clock time of the session's zone (+05 below)
    {"CAST('2024-02-29 13:45:07+05' AS timestamptz)", serverDateAt(2024, 2, 29, 13, 45, 7)},
    {"CAST('2024-02-29 08:45:07.25+00' AS timestamptz)", serverDateAt(2024, 2, 29, 13, 45, 7)},
    {"CAST('1999-12-31 23:59:59' AS timestamp)", serverDateAt(1999, 12, 31, 23, 59, 59)},
    {"CAST('2000-01-01' AS date)", serverDateAt(2000, 1, 1)},
    {"CAST('0001-01-01' AS date)", serverDateAt(1, 1, 1)},
    {"CAST('0999-03-01 00:00:01' AS timestamp)", serverDateAt(999, 3, 1, 0, 0, 1)},
    {"CAST('9999-12-31 23:59:59' AS timestamp)", serverDateAt(9999, 12, 31, 23, 59, 59)},
    {"CAST(NULL AS timestamp)", QDateTime()},
    {"CAST(NULL AS date)", QDateTime()},
};

class ServerDateCellsTest : public dbtest::DbTest
{
};

TEST_F(ServerDateCellsTest, EveryFormTheServerWritesReadsAsTheSameLocalDateTime)
{
    if (!engine().isPostgres())
        GTEST_SKIP() << "the server's own forms of dates";
    const std::shared_ptr<db::Session> session = conn.session();
    session->executeNative(QStringLiteral("SET TIME ZONE INTERVAL '+05:00' HOUR TO MINUTE"));
    QStringList columns;
    for (const ServerDateCase &c : serverDateCases)
        columns << QString::fromLatin1(c.expression);
    const QString sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", "));

    const db::QueryResult cells = session->executeNative(sql);
    db::Translation t;
    t.sql = sql;
    db::RowData rows;
    session->executeRows(t, {}, sql, rows);
    ASSERT_EQ(cells.cells.size(), qsizetype(std::size(serverDateCases)));
    ASSERT_EQ(rows.rowCount(), 1);

    for (int i = 0; i < int(std::size(serverDateCases)); ++i) {
        const ServerDateCase &c = serverDateCases[i];
        SCOPED_TRACE(c.expression);
        const QVariant fromCells = cells.cells[i];
        const QVariant fromRows = rows.value(0, i);
        if (!c.expected.isValid()) {
            EXPECT_TRUE(fromCells.isNull());
            EXPECT_TRUE(rows.isNull(0, i));
            continue;
        }
        for (const QVariant &v : {fromCells, fromRows}) {
            EXPECT_EQ(v.typeId(), QMetaType::QDateTime);
            EXPECT_EQ(v.toDateTime(), c.expected);
            EXPECT_EQ(v.toDateTime().timeSpec(), Qt::LocalTime);
            EXPECT_EQ(v.toDateTime().date(), c.expected.date());
            EXPECT_EQ(v.toDateTime().time(), c.expected.time());
        }
    }
}

} // namespace
