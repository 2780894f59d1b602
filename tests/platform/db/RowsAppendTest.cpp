// Many rows written into one table at once (Connection::appendRows): every value reads back
// as a statement would have written it, in the order given; a failing row leaves nothing
// after the caller's rollback and the connection goes on; other statements may run on the
// connection while rows are being added. A few rows and thousands (more than one
// statement takes, the server engine copying them) are both tried.
#include "DbTestBase.h"

#include <QThread>

namespace
{

using dbtest::DbTest;

using RowsAppendTest = DbTest;

const QStringList articleColumns = {QStringLiteral("Codice"), QStringLiteral("Descr"),   QStringLiteral("Prezzo"),
                                    QStringLiteral("Qta"),    QStringLiteral("DataDoc"), QStringLiteral("DataIns"),
                                    QStringLiteral("Note")};

// Texts the server engine's copy must carry as they are: its field and row separators, its
// escape character, its Null marker, quotes and letters beyond ASCII.
const QString texts[] = {
    QStringLiteral("a\tb"),        QStringLiteral("riga 1\nriga 2"),
    QStringLiteral("fine\r"),      QStringLiteral("C:\\DODERI\\"),
    QStringLiteral("\\N"),         QStringLiteral("L'ape \"regina\""),
    QStringLiteral("Perché 10 €"), QString(""),
    QStringLiteral("  spazi  "),
};

QVariantList articleRow(int i)
{
    const QString text = texts[i % std::size(texts)];
    return {QStringLiteral("R%1").arg(i, 5, 10, QLatin1Char('0')),
            i % 10 == 0 ? QVariant() : QVariant(text),
            i % 7 == 0 ? QVariant() : QVariant(0.1 + 0.2 + i),
            i,
            QStringLiteral("150326"),
            QDateTime(QDate(2026, 3, 15), QTime(8, 30, i % 60)),
            i % 3 == 0 ? QVariant(text + text) : QVariant()};
}

TEST_F(RowsAppendTest, RowsReadBackAsGivenAndInOrder)
{
    for (const int rows : {5, 3000}) {
        conn.BeginTrans();
        const std::unique_ptr<db::RowsAppend> append = conn.appendRows(QStringLiteral("Articoli"), articleColumns);
        for (int i = 1; i <= rows; ++i)
            append->add(articleRow(i));
        append->finish();
        conn.CommitTrans();

        auto rs = query(QStringLiteral("SELECT Codice, Descr, Prezzo, Qta, DataDoc, DataIns, Note FROM Articoli "
                                       "ORDER BY Id"));
        int i = 0;
        for (; !rs->Eof(); rs->MoveNext()) {
            const QVariantList expected = articleRow(++i);
            for (int c = 0; c < articleColumns.size(); ++c) {
                const QVariant read = rs->fields().Item(c).Value();
                const QVariant &want = expected[c];
                EXPECT_EQ(read.isNull(), want.isNull())
                    << rows << " rows, row " << i << ' ' << articleColumns[c].toStdString();
                if (read.isNull() || want.isNull())
                    continue;
                if (want.typeId() == QMetaType::Double)
                    EXPECT_DOUBLE_EQ(read.toDouble(), want.toDouble()) << rows << " rows, row " << i;
                else if (want.typeId() == QMetaType::QDateTime)
                    EXPECT_EQ(read.toDateTime(), want.toDateTime()) << rows << " rows, row " << i;
                else
                    EXPECT_EQ(read.toString(), want.toString())
                        << rows << " rows, row " << i << ' ' << articleColumns[c].toStdString();
            }
            if (HasFailure())
                break;
        }
        EXPECT_EQ(i, rows);
        conn.Execute(QStringLiteral("DELETE FROM Articoli"));
    }
}

TEST_F(RowsAppendTest, AFailingRowLeavesNothingAfterTheRollback)
{
    enum class Fault { TextTooLong, DuplicateCode, CallerFails, NulCharacter };
    const struct {
        int rows;
        int faultyRow;
        Fault fault;
        long number; // the error the append reports; 0 for the caller's own failure
    } cases[] = {
        {5, 3, Fault::TextTooLong, db::adErrStatement},
        {3000, 2500, Fault::TextTooLong, db::adErrStatement},
        {3000, 1200, Fault::DuplicateCode, db::adErrIntegrity},
        {3000, 2000, Fault::CallerFails, 0},
        {5, 4, Fault::CallerFails, 0},
        {3000, 1500, Fault::NulCharacter, db::adErrStatement},
    };
    for (const auto &k : cases) {
        const std::string label = std::to_string(k.rows) + " rows, fault " + std::to_string(int(k.fault)) + " at row " +
                                  std::to_string(k.faultyRow);
        conn.BeginTrans();
        conn.Execute(QStringLiteral("INSERT INTO Articoli (Codice) VALUES ('PRIMA')"));
        long number = -1;
        try {
            const std::unique_ptr<db::RowsAppend> append = conn.appendRows(QStringLiteral("Articoli"), articleColumns);
            for (int i = 1; i <= k.rows; ++i) {
                QVariantList row = articleRow(i);
                if (i == k.faultyRow && k.fault == Fault::TextTooLong)
                    row[1] = QString(61, u'x');
                if (i == k.faultyRow && k.fault == Fault::DuplicateCode)
                    row[0] = articleRow(1)[0];
                if (i == k.faultyRow && k.fault == Fault::NulCharacter)
                    row[1] = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
                if (i == k.faultyRow && k.fault == Fault::CallerFails)
                    throw std::runtime_error("the caller's own failure");
                append->add(row);
            }
            append->finish();
        } catch (const db::DbException &e) {
            number = e.number();
            EXPECT_GT(conn.errors().Count(), 0) << label;
        } catch (const std::runtime_error &) {
            number = 0;
        }
        EXPECT_EQ(number, k.number) << label;
        conn.RollbackTrans();
        EXPECT_EQ(count(), 0) << label;
        // the connection goes on
        conn.Execute(QStringLiteral("INSERT INTO Articoli (Codice) VALUES ('DOPO')"));
        EXPECT_EQ(count(), 1) << label;
        conn.Execute(QStringLiteral("DELETE FROM Articoli"));
    }
}

TEST_F(RowsAppendTest, StatementsRunOnTheConnectionBetweenRows)
{
    conn.BeginTrans();
    const std::unique_ptr<db::RowsAppend> append = conn.appendRows(QStringLiteral("Articoli"), articleColumns);
    for (int i = 1; i <= 3000; ++i) {
        append->add(articleRow(i));
        if (i % 1000 == 0) {
            // a read and a write of the same transaction in the middle of the rows
            const db::RecordsetPtr rs = conn.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM Articoli"));
            EXPECT_LE(rs->fields().Item(0).Value().toInt(), i + i / 1000 - 1);
            conn.Execute(QStringLiteral("INSERT INTO Articoli (Codice) VALUES (?)"), {QStringLiteral("M%1").arg(i)});
        }
    }
    append->finish();
    conn.CommitTrans();
    // every row once: none lost, none written twice
    EXPECT_EQ(count(), 3003);
    EXPECT_EQ(count(QStringLiteral("WHERE Codice LIKE 'R%'")), 3000);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT Codice) FROM Articoli")).toInt(), 3003);
}

TEST_F(RowsAppendTest, RowsMadeSlowerThanTheCommandTimeOutAreWritten)
{
    // the rows are added for longer than one command may run: the append is not one command
    conn.CommandTimeout = 1;
    conn.BeginTrans();
    const std::unique_ptr<db::RowsAppend> append = conn.appendRows(QStringLiteral("Articoli"), articleColumns);
    for (int i = 1; i <= 3000; ++i) {
        append->add(articleRow(i));
        if (i == 2000)
            QThread::msleep(1500);
    }
    append->finish();
    conn.CommitTrans();
    EXPECT_EQ(count(), 3000);
    if (engine().isPostgres()) {
        // the session's commands have their time-out again
        const db::QueryResult shown = conn.session()->executeNative(QStringLiteral("SHOW statement_timeout"));
        EXPECT_EQ(shown.cells.value(0).toString(), QStringLiteral("1s"));
    }
}

} // namespace
