// An edit transaction's rollback puts back every row exactly as it was, whatever its values
// hold: whole numbers at both ends of their range, reals, texts beyond ASCII, long texts,
// blobs with any byte, empty values and NULLs; on the embedded engine also from the undo
// log a connection gone left, in the form an earlier program wrote it.

#include "DbTestBase.h"

#include "platform/db/HostPaths.h"
#include "platform/db/RowLocks.h"
#include "platform/db/Session.h"

#include <QDataStream>
#include <QIODevice>
#include <limits>
#include <sqlite3.h>

namespace
{

const QString valuesDefinition =
    QStringLiteral("CREATE TABLE Valori (Id INT IDENTITY(1,1) PRIMARY KEY, Codice NVARCHAR(10) NOT NULL, "
                   "Intero BIGINT, Reale FLOAT, Testo NVARCHAR(60), Lungo NTEXT, Dati VARBINARY(MAX), "
                   "Quando DATETIME)");

// The value kinds, one row each.
QList<QVariantList> valueRows()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    return {
        {std::numeric_limits<qint64>::max(), 0.1, QStringLiteral("àèìòù € “virgolette” 漢字 😀"),
         QString(5000, QChar(u'ñ')), bytes, QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59))},
        {std::numeric_limits<qint64>::min(), -1.0e300, QString(), QStringLiteral(""), QByteArray(1, '\0'),
         QDateTime(QDate(1900, 1, 1), QTime(0, 0))},
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        {qint64(0), 3.141592653589793, QStringLiteral("  spazi  "), QStringLiteral("a\nb\tc"),
         QByteArray("\xff\xfe\x00\x01", 4), QVariant()},
    };
}

class UndoLogTest : public dbtest::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        engine().runDefinitions(QStringLiteral("DIZIONARI"), {valuesDefinition});
        // more rows than the lock registry claims one by one: the table is then held whole
        const QList<QVariantList> kinds = valueRows();
        conn.BeginTrans();
        for (int i = 0; i < 2 * db::rowClaimsBeforeTableClaim; ++i)
            conn.Execute(QStringLiteral("INSERT INTO Valori (Codice, Intero, Reale, Testo, Lungo, Dati, Quando) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                         QVariantList{QStringLiteral("V%1").arg(i)} + kinds[i % kinds.size()]);
        conn.CommitTrans();
    }

    // Every row, each value with its kind, as the catalogue's connection reads them.
    QStringList rows()
    {
        QStringList out;
        auto rs = std::make_shared<db::Recordset>();
        rs->Open(QStringLiteral("SELECT * FROM Valori ORDER BY Id"), conn, db::adOpenStatic, db::adLockReadOnly);
        for (; !rs->Eof(); rs->MoveNext()) {
            QString row;
            for (int i = 0; i < rs->fields().Count(); ++i) {
                const QVariant v = rs->fields().Item(i).Value();
                row += QStringLiteral("%1:%2|")
                           .arg(QString::fromLatin1(v.typeName()),
                                v.isNull()                                ? QStringLiteral("NULL")
                                : v.typeId() == QMetaType::QByteArray     ? QString::fromLatin1(v.toByteArray().toHex())
                                : v.typeId() == QMetaType::Double         ? QString::number(v.toDouble(), 'g', 17)
                                                                          : v.toString());
            }
            out << row;
        }
        return out;
    }

    // The changes of the transaction: every value of every row changed, some rows deleted,
    // one inserted, one row changed twice.
    void changeEverything(db::Connection &c)
    {
        c.Execute(QStringLiteral("UPDATE Valori SET Intero = 7, Reale = 2.5, Testo = 'nuovo', Lungo = NULL, "
                                 "Dati = NULL, Quando = NULL, Codice = 'X'"));
        c.Execute(QStringLiteral("UPDATE Valori SET Testo = 'di nuovo' WHERE Id = 3"));
        c.Execute(QStringLiteral("DELETE FROM Valori WHERE Id % 3 = 0"));
        c.Execute(QStringLiteral("INSERT INTO Valori (Codice, Testo) VALUES ('NUOVO', 'è')"));
    }
};

TEST_F(UndoLogTest, RollbackPutsBackEveryKindOfValue)
{
    const QStringList before = rows();
    ASSERT_EQ(before.size(), 2 * db::rowClaimsBeforeTableClaim);
    // the rows one statement each (claimed one by one), then all at once (the table held whole)
    for (const bool rowByRow : {true, false}) {
        SCOPED_TRACE(rowByRow ? "row by row" : "all at once");
        conn.BeginTrans();
        if (rowByRow) {
            for (int id = 1; id <= 8; ++id)
                conn.Execute(QStringLiteral("UPDATE Valori SET Intero = NULL, Testo = 'x', Dati = ? WHERE Id = ?"),
                             {QByteArray("z"), id});
            conn.Execute(QStringLiteral("DELETE FROM Valori WHERE Id = 2"));
        } else {
            changeEverything(conn);
        }
        EXPECT_NE(rows(), before);
        conn.RollbackTrans();
        EXPECT_EQ(rows(), before);
    }
}

// What a statement binds is what is stored: the bytes of a blob as they are, a NUL or a byte
// that is no character included.
TEST_F(UndoLogTest, EveryValueIsStoredAsBound)
{
    const QList<QVariantList> kinds = valueRows();
    auto rs = std::make_shared<db::Recordset>();
    rs->Open(QStringLiteral("SELECT Intero, Reale, Testo, Lungo, Dati FROM Valori ORDER BY Id"), conn,
             db::adOpenStatic, db::adLockReadOnly);
    for (int row = 0; row < kinds.size(); ++row, rs->MoveNext()) {
        ASSERT_FALSE(rs->Eof());
        for (int col = 0; col < 5; ++col) {
            SCOPED_TRACE(QStringLiteral("row %1, column %2").arg(row).arg(col).toStdString());
            const QVariant stored = rs->fields().Item(col).Value();
            const QVariant &bound = kinds[row][col];
            if (!bound.isValid()) {
                EXPECT_TRUE(stored.isNull());
            } else if (bound.typeId() == QMetaType::QByteArray) {
                EXPECT_EQ(stored.toByteArray().toHex().toStdString(), bound.toByteArray().toHex().toStdString());
            } else if (bound.typeId() == QMetaType::Double) {
                EXPECT_EQ(stored.toDouble(), bound.toDouble());
            } else {
                EXPECT_EQ(stored.toString(), bound.toString());
            }
        }
    }
}

// An undo log in the form an earlier program kept it (a Qt data stream of each statement's
// changes), left by a connection that died before the upgrade: the next connection puts its
// rows back before anyone reads them.
TEST_F(UndoLogTest, AnEarlierProgramsUndoLogIsPutBack)
{
    if (engine().isPostgres())
        GTEST_SKIP() << "the server undoes a dead connection's transaction itself";
    const QStringList before = rows();
    conn.Close();
    db::clearSessionPool();
    const QByteArray file = db::hostPath(engine().storedFile(QStringLiteral("DIZIONARI"))).toUtf8();
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.constData(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    const auto exec = [&](const char *sql) {
        EXPECT_EQ(sqlite3_exec(raw, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
    };
    // the rows before, as the earlier program read them
    QList<QVariantList> old;
    for (const int id : {1, 2}) {
        sqlite3_stmt *read = nullptr;
        sqlite3_prepare_v2(raw, "SELECT * FROM Valori WHERE rowid = ?", -1, &read, nullptr);
        sqlite3_bind_int(read, 1, id);
        EXPECT_EQ(sqlite3_step(read), SQLITE_ROW);
        QVariantList values;
        for (int i = 0; i < sqlite3_column_count(read); ++i) {
            switch (sqlite3_column_type(read, i)) {
            case SQLITE_INTEGER:
                values << QVariant(qlonglong(sqlite3_column_int64(read, i)));
                break;
            case SQLITE_FLOAT:
                values << QVariant(sqlite3_column_double(read, i));
                break;
            case SQLITE_TEXT:
                values << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(read, i)),
                                            sqlite3_column_bytes(read, i));
                break;
            case SQLITE_BLOB:
                values << QByteArray(static_cast<const char *>(sqlite3_column_blob(read, i)),
                                     sqlite3_column_bytes(read, i));
                break;
            default:
                values << QVariant();
            }
        }
        sqlite3_finalize(read);
        old << values;
    }
    // its changes and their undo rows, committed together; its connection is gone
    QByteArray packed;
    {
        QDataStream s(&packed, QIODevice::WriteOnly);
        s.setVersion(QDataStream::Qt_6_0);
        s << qint32(3);
        s << QStringLiteral("Valori") << qint32(SQLITE_UPDATE) << qint64(1) << qint64(1) << old[0];
        s << QStringLiteral("Valori") << qint32(SQLITE_DELETE) << qint64(2) << qint64(0) << old[1];
        s << QStringLiteral("Valori") << qint32(SQLITE_INSERT) << qint64(0) << qint64(1000) << QVariantList();
    }
    exec("BEGIN IMMEDIATE");
    exec("UPDATE Valori SET Intero = 1, Reale = NULL, Testo = 'cambiato', Dati = x'00' WHERE rowid = 1");
    exec("DELETE FROM Valori WHERE rowid = 2");
    exec("INSERT INTO Valori (rowid, Codice) VALUES (1000, 'NUOVO')");
    exec("CREATE TABLE IF NOT EXISTS zundo (owner BIGINT NOT NULL, seq INTEGER NOT NULL, changes BLOB NOT NULL)");
    sqlite3_stmt *undo = nullptr;
    sqlite3_prepare_v2(raw, "INSERT INTO zundo (owner, seq, changes) VALUES (4242424243, 1, ?)", -1, &undo, nullptr);
    sqlite3_bind_blob(undo, 1, packed.constData(), int(packed.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(undo), SQLITE_DONE);
    sqlite3_finalize(undo);
    exec("COMMIT");
    sqlite3_close_v2(raw);

    conn.Open(cs);
    EXPECT_EQ(rows(), before);
    // and the undo rows are gone
    ASSERT_EQ(sqlite3_open_v2(file.constData(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *left = nullptr;
    sqlite3_prepare_v2(raw, "SELECT COUNT(*) FROM zundo", -1, &left, nullptr);
    EXPECT_EQ(sqlite3_step(left), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(left, 0), 0);
    sqlite3_finalize(left);
    sqlite3_close_v2(raw);
}

} // namespace
