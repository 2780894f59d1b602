// The next number of a document from its last record (gaps, suffix series, order documents
// restarting with the year), and two workstations writing the next invoice at once.
#include "documents/engine/DocumentNumbering.h"
#include "DocumentsFixture.h"
#include "core/GlobalLocale.h"
#include "core/Messages.h"
#include "platform/db/DbError.h"

namespace document_numbering_test
{

class DocumentNumberingTest : public DocumentsTest
{
protected:
    // RifRec00 on the credit notes of 2026, which the test fills with `numbers` (with suffixes).
    long nextOf(const QList<std::pair<int, QString>> &numbers, int gapSearch, int suffixFilter, QString &extra)
    {
        execute(QStringLiteral("FATTURE.mdf"), QStringLiteral("DELETE FROM tbMovNA26"));
        for (const auto &[n, bis] : numbers)
            execute(QStringLiteral("FATTURE.mdf"),
                    QStringLiteral("INSERT INTO tbMovNA26 (NUMERO, NUMEROBIS, DATA) VALUES (?, ?, '010326')"),
                    {n, bis});
        QString key = QStringLiteral("NUMERO");
        int packages = 0;
        QVariant date;
        return RifRec00(connectionStringFor(companyFile(QStringLiteral("FATTURE.mdf"))), QStringLiteral("tbMovNA26"),
                        key, extra, packages, date, gapSearch, suffixFilter);
    }
};

TEST_F(DocumentNumberingTest, TheNextNumberFollowsTheLastRecord)
{
    const struct {
        const char *name;
        QList<std::pair<int, QString>> numbers;
        int gaps;
        int suffixes;
        QString defaultSuffix;
        long expected;
        QString extra;
    } cases[] = {
        {"empty table", {}, 0, 0, {}, 1, {}},
        {"last 41", {{40, {}}, {41, {}}}, 0, 0, {}, 42, {}},
        {"gap below 9", {{10, {}}, {9, {}}, {7, {}}, {6, {}}}, -1, 0, {}, 8, {}},
        {"no gap", {{10, {}}, {9, {}}, {8, {}}}, -1, 0, {}, 11, {}},
        {"series without a match",
         {{5, {}}, {9, QStringLiteral("B")}},
         0,
         -1,
         QStringLiteral("A"),
         10,
         QStringLiteral("B")},
        {"series of no suffix", {{5, {}}, {9, QStringLiteral("B")}}, 0, -1, QString(), 6, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        GOptions().NumeroBis = c.defaultSuffix;
        QString extra = QStringLiteral("NUMEROBIS");
        EXPECT_EQ(nextOf(c.numbers, c.gaps, c.suffixes, extra), c.expected);
        EXPECT_EQ(extra, c.extra);
    }
}

// An order document numbers from its text NUMERO, not from its internal key, and starts again
// at 1 when its last document is dated in an earlier year.
TEST_F(DocumentNumberingTest, AnOrderDocumentRestartsWithTheYear)
{
    for (const auto &[date, expected] : {std::pair{QStringLiteral("010326"), 126L}, {QStringLiteral("301225"), 1L}}) {
        execute(QStringLiteral("MOVIMENT.mdf"), QStringLiteral("DELETE FROM tbMovOC"));
        execute(QStringLiteral("MOVIMENT.mdf"), QStringLiteral("INSERT INTO tbMovOC (NUMERO, DATA) VALUES (125, ?)"),
                {date});
        QString key = QStringLiteral("NUMERO_DOC");
        QString extra;
        int packages = 0;
        QVariant asked = QStringLiteral("?");
        EXPECT_EQ(RifRec00(connectionStringFor(companyFile(QStringLiteral("MOVIMENT.mdf"))), QStringLiteral("tbMovOC"),
                           key, extra, packages, asked, 0, 0),
                  expected);
        EXPECT_EQ(asked.toString(), date.left(2) + u'-' + date.mid(2, 2) + u'-' + date.mid(4, 2));
    }
}

// Two workstations write the next invoice at once. The table's numbers are taken one
// transaction at a time: while the second holds the numbering (it read its number and is
// writing), the first, whose transaction a user holds, is refused as by a held record and
// writes nothing; once the second has committed, the first's retry takes the next number.
// Two invoices, two numbers, none taken twice.
TEST_F(DocumentNumberingTest, TwoWorkstationsGetTwoNumbers)
{
    const long last =
        scalar(QStringLiteral("FATTURE.mdf"), QStringLiteral("SELECT MAX(NUMERO) FROM tbMovFV26 WHERE NUMEROBIS = ''"))
            .toLongLong();
    const auto first = connectionOn(QStringLiteral("FATTURE.mdf"));
    const auto second = connectionOn(QStringLiteral("FATTURE.mdf"));
    const auto insert = [](db::Connection &c, long number) {
        c.Execute(QStringLiteral("INSERT INTO tbMovFV26 (NUMERO, DATA, CODICE_CF) VALUES (?, '150326', 3)"),
                  {qlonglong(number)});
    };
    first->BeginTrans();
    second->BeginTrans();
    std::optional<long> a, b;
    bool refusedAsHeld = false;
    b = writeNumberedDocument(*second, QStringLiteral("tbMovFV26"), QString(), [&](long number) {
        // the first workstation asks for a number between the second's reading and writing
        try {
            a = writeNumberedDocument(*first, QStringLiteral("tbMovFV26"), QString(),
                                      [&](long n) { insert(*first, n); });
        } catch (const db::DbException &e) {
            refusedAsHeld = e.error().nativeError == db::nativeLockConflict;
        }
        insert(*second, number);
    });
    EXPECT_FALSE(a);
    EXPECT_TRUE(refusedAsHeld);
    first->RollbackTrans();
    second->CommitTrans();
    ASSERT_TRUE(b);
    EXPECT_EQ(*b, last + 1);
    // the first workstation tries again
    prompt->clear();
    first->BeginTrans();
    a = writeNumberedDocument(*first, QStringLiteral("tbMovFV26"), QString(), [&](long n) { insert(*first, n); });
    first->CommitTrans();
    ASSERT_TRUE(a);
    EXPECT_EQ(*a, last + 2);
    EXPECT_TRUE(prompt->texts().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("FATTURE.mdf"),
                     QStringLiteral("SELECT COUNT(*) FROM tbMovFV26 WHERE NUMERO IN (?, ?)"),
                     {qlonglong(last + 1), qlonglong(last + 2)})
                  .toInt(),
              2);

    // a number refused twice is told and nothing is written: the caller rolls back
    const auto third = connectionOn(QStringLiteral("FATTURE.mdf"));
    third->BeginTrans();
    prompt->answer(ui::vbOK);
    const std::optional<long> refused =
        writeNumberedDocument(*third, QStringLiteral("tbMovFV26"), QString(), [&](long) { insert(*third, last + 1); });
    third->RollbackTrans();
    EXPECT_FALSE(refused);
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(9561)});
}

} // namespace document_numbering_test
