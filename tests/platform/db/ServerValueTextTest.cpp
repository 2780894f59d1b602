// Numbers as they travel to and from the server engine: a double is sent as the shortest text
// that reads back as itself (the same bytes the program has always sent), and the numbers the
// server writes are read back into the same values, in a statement's result and in a
// recordset's rows alike.
#include "DbTestBase.h"

#include "platform/db/PgSession.h"
#include "platform/db/RowData.h"
#include "platform/db/Session.h"
#include "platform/db/SqlTranslator.h"

#include <cmath>
#include <limits>
#include <random>

namespace
{

struct DoubleText {
    double value;
    const char *text;
};

// decimal or exponent form, whichever is shorter (the decimal on a tie), zeros past the
// shortest digits; one sign of zero
const DoubleText doubleTexts[] = {
    {0.0, "0"},
    {-0.0, "0"},
    {1.0, "1"},
    {-1.5, "-1.5"},
    {0.1, "0.1"},
    {123.45, "123.45"},
    {1234.5678, "1234.5678"},
    {0.001, "0.001"},
    {-0.001, "-0.001"},
    {0.0001, "1e-04"},
    {0.0005, "5e-04"},
    {0.00012345, "0.00012345"},
    {100000.0, "1e+05"},
    {100000.5, "100000.5"},
    {1600000.0, "1600000"},
    {96300000.0, "96300000"},
    {1e17, "1e+17"},
    {3256937983961036500000.0, "3256937983961036500000"},
    {7624241668674778112.0, "7624241668674778000"},
    {1e100, "1e+100"},
    {-1e-100, "-1e-100"},
    {1e-300, "1e-300"},
    {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
    {std::numeric_limits<double>::min(), "2.2250738585072014e-308"},
    {std::numeric_limits<double>::denorm_min(), "5e-324"},
    {std::numeric_limits<double>::infinity(), "inf"},
    {-std::numeric_limits<double>::infinity(), "-inf"},
    {std::numeric_limits<double>::quiet_NaN(), "nan"},
};

TEST(ServerValueText, ADoubleIsSentAsItsShortestText)
{
    for (const DoubleText &c : doubleTexts) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(db::pgValueText(QVariant(c.value)), QByteArray(c.text));
        EXPECT_EQ(db::pgValueText(QVariant(float(c.value))),
                  QByteArray::number(double(float(c.value)), 'g', QLocale::FloatingPointShortest));
        if (std::isfinite(c.value)) {
            EXPECT_EQ(std::strtod(c.text, nullptr), c.value);
        }
    }
    // any bit pattern: the bytes the general formatter gives
    std::mt19937_64 bits(45);
    for (int i = 0; i < 200000; ++i) {
        const quint64 b = bits();
        double v;
        memcpy(&v, &b, sizeof v);
        const double amount = double(qint64(b % 2000000000000) - 1000000000000) / 100.0;
        for (const double d : {v, amount, std::ldexp(amount, int(b % 120) - 60)}) {
            ASSERT_EQ(db::pgValueText(QVariant(d)), QByteArray::number(d, 'g', QLocale::FloatingPointShortest))
                << QByteArray::number(d, 'g', 17).constData();
        }
    }
}

class ServerValueTextTest : public dbtest::DbTest
{
};

TEST_F(ServerValueTextTest, BoundNumbersComeBackAsTheSameValues)
{
    const std::shared_ptr<db::Session> session = conn.session();
    QVariantList values;
    QStringList columns;
    for (const DoubleText &c : doubleTexts) {
        // a float column of either engine holds finite values only
        if (!std::isfinite(c.value))
            continue;
        values << QVariant(c.value);
        columns << QStringLiteral("CAST(? AS FLOAT)");
    }
    const qint64 integers[] = {0, -1, 2147483647, -2147483647 - 1, 9007199254740993LL, -1234567890123456789LL};
    for (const qint64 n : integers) {
        values << QVariant(qlonglong(n));
        columns << QStringLiteral("CAST(? AS BIGINT)");
    }
    const QString sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", "));
    const db::Translation t = db::translateSql(sql, session->engine(), session->catalogue(), session->columnKinds());
    const db::QueryResult cells = session->execute(t, values, sql);
    db::RowData rows;
    session->executeRows(t, values, sql, rows);
    ASSERT_EQ(cells.cells.size(), values.size());
    ASSERT_EQ(rows.rowCount(), 1);
    for (int i = 0; i < int(values.size()); ++i) {
        SCOPED_TRACE(values[i].toString().toStdString());
        for (const QVariant &v : {cells.cells[i], rows.value(0, i)}) {
            if (values[i].typeId() == QMetaType::Double) {
                EXPECT_EQ(v.toDouble(), values[i].toDouble());
            } else {
                EXPECT_EQ(v.toLongLong(), values[i].toLongLong());
            }
        }
    }
}

} // namespace
