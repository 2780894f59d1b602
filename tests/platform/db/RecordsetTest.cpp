// The recordset: moving, positions, bookmarks, searching, filtering, sorting, clones and
// copies, and writing rows back through the table's key.
#include "DbTestBase.h"

#include "platform/db/FieldType.h"

namespace
{

using dbtest::expectDbError;

// Fixture for the recordset tests. Each test opens a recordset on the seeded table Articoli, whose
// rows in Id order carry the codes A001, a002 and B003, then compares what the recordset holds
// with what count(), scalar() or a second recordset read from the database. The mixed case of the
// codes lets the tests tell a comparison that regards case from one that does not.
class RecordsetTest : public dbtest::ArticlesTest
{
protected:
    // Opens by the connection string cs, not on the fixture's conn. Tests that need the recordset
    // inside conn's own transaction therefore call Open() with conn themselves. The default lock
    // lets the rows be edited; adLockReadOnly is passed to get the refusals.
    db::RecordsetPtr open(const QString &sql = QStringLiteral("SELECT * FROM Articoli ORDER BY Id"),
                          int lockType = db::adLockOptimistic)
    {
        auto rs = std::make_shared<db::Recordset>();
        rs->Open(sql, cs, db::adOpenKeyset, lockType);
        return rs;
    }
    static QString code(db::Recordset &rs) { return rs.value(QStringLiteral("Codice")).toString(); }
    // Walks the whole recordset in its present filter and sort order and leaves it at Eof, so a
    // caller that needs a current record must move again afterwards. On an empty view MoveFirst()
    // must not throw: the loop then ends at once and the list is empty.
    static QStringList codes(db::Recordset &rs)
    {
        QStringList out;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            out << code(rs);
        return out;
    }
};

// Positions count from 1, and the two ends are places of their own: one step beyond the last
// record is allowed and gives adPosEOF, a further step in the same direction is an error.
TEST_F(RecordsetTest, MovesPositionsAndEnds)
{
    auto rs = open();
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_FALSE(rs->Bof());
    EXPECT_TRUE(rs->hasCurrentRecord());
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    rs->MoveNext();
    rs->MoveNext();
    EXPECT_EQ(code(*rs), QStringLiteral("B003"));
    EXPECT_EQ(rs->AbsolutePosition(), 3);
    rs->MoveNext();
    EXPECT_TRUE(rs->Eof());
    EXPECT_FALSE(rs->hasCurrentRecord());
    EXPECT_EQ(rs->AbsolutePosition(), db::adPosEOF);
    expectDbError(db::adErrNoCurrentRecord, [&] { rs->MoveNext(); });
    expectDbError(db::adErrNoCurrentRecord, [&] { rs->value(QStringLiteral("Codice")); });
    // Stepping back from Eof lands on the last record, not on the one before it: the end counts as
    // one place after position 3.
    rs->MovePrevious();
    EXPECT_EQ(rs->AbsolutePosition(), 3);
    rs->MoveFirst();
    rs->MovePrevious();
    EXPECT_TRUE(rs->Bof());
    EXPECT_FALSE(rs->Eof());
    EXPECT_FALSE(rs->hasCurrentRecord());
    EXPECT_EQ(rs->AbsolutePosition(), db::adPosBOF);
    expectDbError(db::adErrNoCurrentRecord, [&] { rs->MovePrevious(); });
    rs->MoveLast();
    EXPECT_EQ(code(*rs), QStringLiteral("B003"));
    // From position 3 a move of -2 gives 3 - 2 = 1, the first record.
    rs->Move(-2);
    EXPECT_EQ(code(*rs), QStringLiteral("A001"));
    rs->setAbsolutePosition(2);
    EXPECT_EQ(code(*rs), QStringLiteral("a002"));
    // Position 4 of 3 records is refused as a bad argument; it is not taken as the end.
    expectDbError(db::adErrInvalidArgument, [&] { rs->setAbsolutePosition(4); });

    // With no rows both ends hold at once, unlike in the walk above, where Bof came with Eof
    // false.
    auto empty = open(QStringLiteral("SELECT * FROM Articoli WHERE Id < 0"));
    EXPECT_TRUE(empty->Eof());
    EXPECT_TRUE(empty->Bof());
    EXPECT_EQ(empty->RecordCount(), 0);
    EXPECT_FALSE(empty->hasCurrentRecord());
    // a record being added is the current one, even in an empty recordset
    empty->AddNew();
    EXPECT_TRUE(empty->hasCurrentRecord());
    empty->CancelUpdate();
    // Cancelling the new record leaves nothing to stand on, and the position is then adPosUnknown
    // rather than one of the two ends. Reading a value fails again, as it did not while the record
    // was being added.
    EXPECT_EQ(empty->AbsolutePosition(), db::adPosUnknown);
    expectDbError(db::adErrNoCurrentRecord, [&] { empty->value(QStringLiteral("Id")); });
    EXPECT_EQ(empty->fields().Count(), 8); // the columns are known without rows
}

// Fields are found by name without regard to case or by an index from 0. A lookup by indexOf()
// answers -1 for a missing name, while the operator, Item() and value() are the forms that hand
// back a field or a value.
TEST_F(RecordsetTest, FieldsByNameAndIndexWithTypeClasses)
{
    auto rs = open();
    EXPECT_EQ(rs->fields().Count(), 8);
    // Asked in lower case, the field still gives its name as the table declares it.
    EXPECT_EQ((*rs)[QStringLiteral("codice")].Name(), QStringLiteral("Codice"));
    // Index 1 is the second column, Codice, since Id is at 0. With 8 fields the last index is 7,
    // which is why index 8 is refused further down.
    EXPECT_EQ((*rs)[1].Value().toString(), QStringLiteral("A001"));
    EXPECT_TRUE(db::isNumericType((*rs)[QStringLiteral("Id")].Type()));
    EXPECT_TRUE(db::isNumericType((*rs)[QStringLiteral("Prezzo")].Type()));
    EXPECT_TRUE(db::isTextType((*rs)[QStringLiteral("Codice")].Type()));
    EXPECT_TRUE(db::isTextType((*rs)[QStringLiteral("Note")].Type()));
    EXPECT_TRUE(db::isDateType((*rs)[QStringLiteral("DataIns")].Type()));
    EXPECT_EQ((*rs)[QStringLiteral("Codice")].DefinedSize(), 20);
    EXPECT_EQ(rs->value(QStringLiteral("DataIns")).toDateTime(), QDateTime(QDate(2024, 1, 15), QTime(10, 30)));
    EXPECT_DOUBLE_EQ(rs->value(QStringLiteral("Prezzo")).toDouble(), 1.5);
    EXPECT_TRUE((*rs)[QStringLiteral("Note")].isNull());
    EXPECT_EQ(rs->fields().indexOf(QStringLiteral("Manca")), -1);
    expectDbError(db::adErrItemNotFound, [&] { (*rs)[QStringLiteral("Manca")]; });
    expectDbError(db::adErrItemNotFound, [&] { (*rs)[8]; }); // the hidden key column is not a field

    // Every spelling of every name, as text and as a Latin-1 literal, asked over and over on
    // one store (names remembered, forgotten for others and remembered in a table once many
    // were asked) finds its own column, and a missing one none.
    const QList<db::ColumnInfo> columns = rs->columns();
    // One round asks for 8 columns in 3 spellings by 3 calls, 72 lookups that succeed, and then
    // for a missing name in two forms. Three rounds put the same questions to a store that has
    // already answered them, so an answer remembered wrongly, a miss included, shows up in a later
    // round.
    for (int round = 0; round < 3; ++round) {
        for (int c = 0; c < columns.size(); ++c) {
            const QString &name = columns[c].name;
            for (const QString &spelling : {name, name.toLower(), name.toUpper()}) {
                // The bytes need a variable of their own: QLatin1String only points at them, and a
                // view made on a temporary would outlive its data. The column names are plain
                // ASCII, so nothing is lost in the conversion.
                const QByteArray latin = spelling.toLatin1();
                EXPECT_EQ(rs->fields().indexOf(spelling), c) << spelling.toStdString();
                EXPECT_EQ(rs->fields().indexOf(QLatin1String(latin)), c) << spelling.toStdString();
                EXPECT_EQ(rs->fields().Item(QLatin1String(latin)).Name(), name);
            }
        }
        EXPECT_EQ(rs->fields().indexOf(QLatin1String("MANCA")), -1);
        EXPECT_EQ(rs->fields().indexOf(QStringLiteral("manca")), -1);
    }
    expectDbError(db::adErrItemNotFound, [&] { rs->value(QLatin1String("Manca")); });
}

// A bookmark is a value that can be kept and given back later. It follows the record and not its
// position, which is why it still serves after the order changes.
TEST_F(RecordsetTest, Bookmarks)
{
    auto rs = open();
    rs->MoveNext();
    const QVariant mark = rs->Bookmark();
    rs->MoveLast();
    rs->setBookmark(mark);
    EXPECT_EQ(code(*rs), QStringLiteral("a002"));
    // a bookmark names the same record in a clone, and survives a sort
    auto clone = rs->Clone();
    clone->setBookmark(mark);
    EXPECT_EQ(code(*clone), QStringLiteral("a002"));
    rs->setSort(QStringLiteral("Prezzo DESC"));
    rs->setBookmark(mark);
    EXPECT_EQ(code(*rs), QStringLiteral("a002"));
    // By descending price the order is B003, a002, A001, so the marked record stands second here
    // as it did by Id. The code checked just before is what shows that the right record was found.
    EXPECT_EQ(rs->AbsolutePosition(), 2);
    rs->MoveLast();
    rs->MoveNext();
    // Past the last record there is nothing to mark, so asking for a bookmark is an error and not
    // an empty value.
    expectDbError(db::adErrNoCurrentRecord, [&] { rs->Bookmark(); });
}

// Find() takes the criterion, how many records to skip, the direction and the start. With no start
// given it begins at the current record, so most steps first move to a known place; a search that
// finds nothing ends at Eof going forward and at Bof going backward.
TEST_F(RecordsetTest, FindForwardBackwardAndNotFound)
{
    auto rs = open();
    rs->Find(QStringLiteral("Codice = 'B003'"));
    EXPECT_EQ(rs->AbsolutePosition(), 3);
    // the search starts at the current record
    rs->Find(QStringLiteral("Prezzo > 2"));
    EXPECT_EQ(code(*rs), QStringLiteral("B003"));
    rs->Find(QStringLiteral("Prezzo > 2"), 0, db::adSearchBackward);
    EXPECT_EQ(code(*rs), QStringLiteral("B003"));
    // Skipping one record leaves out B003, which matches and would be found again as in the step
    // before. The search then starts at a002, whose price 2.25 is above 2.
    rs->Find(QStringLiteral("Prezzo > 2"), 1, db::adSearchBackward);
    EXPECT_EQ(code(*rs), QStringLiteral("a002"));
    rs->MoveFirst();
    // The skip matters here: without regard to case 'a*' matches A001 too, so a search that
    // included the current record would stop there.
    rs->Find(QStringLiteral("Codice LIKE 'a*'"), 1);
    EXPECT_EQ(code(*rs), QStringLiteral("a002")); // LIKE does not regard case
    rs->MoveFirst();
    rs->Find(QStringLiteral("[Descr] = 'vite'"));
    EXPECT_EQ(code(*rs), QStringLiteral("A001"));
    // A date is written between # signs. The search goes on from A001, inserted on 15 January
    // 2024, passes a002 of 1 February and stops at B003, the one with an earlier date.
    rs->Find(QStringLiteral("DataIns < #1/1/2024#"));
    EXPECT_EQ(code(*rs), QStringLiteral("B003"));
    rs->MoveFirst();
    // Here = NULL finds the record whose field is null. In SQL the same comparison would match no
    // row.
    rs->Find(QStringLiteral("Descr = NULL"));
    EXPECT_EQ(code(*rs), QStringLiteral("B003"));
    rs->MoveFirst();
    rs->Find(QStringLiteral("Codice = 'Z999'"));
    EXPECT_TRUE(rs->Eof());
    rs->MoveLast();
    // The same missing code searched backward ends at the other side, so a caller has to test the
    // end that fits the direction it asked for.
    rs->Find(QStringLiteral("Codice = 'Z999'"), 0, db::adSearchBackward);
    EXPECT_TRUE(rs->Bof());
    rs->MoveFirst();
    // A doubled quote inside the text stands for one quote. No record has this description, so the
    // search must run to Eof; taking the second quote for the end of the text would make the
    // criterion malformed.
    rs->Find(QStringLiteral("Descr = 'l''ape'"));
    EXPECT_TRUE(rs->Eof());
    // from the first or last record, or from a bookmark
    rs->MoveLast();
    rs->Find(QStringLiteral("Qta > 0"), 0, db::adSearchForward, db::adBookmarkFirst);
    EXPECT_EQ(code(*rs), QStringLiteral("A001"));
    // The start given overrides the current record, which is A001. From the last record backward,
    // B003 has quantity 0 and fails, and a002 with 5 is the first match.
    rs->Find(QStringLiteral("Qta > 0"), 0, db::adSearchBackward, db::adBookmarkLast);
    EXPECT_EQ(code(*rs), QStringLiteral("a002"));
    // The mark is on a002, where the last search stopped, and not on the first record. Skipping
    // one from it gives B003, and Move(-1) from it gives A001, wherever the recordset stands at
    // that moment.
    const QVariant first = rs->Bookmark();
    rs->MoveFirst();
    rs->Find(QStringLiteral("Prezzo > 0"), 1, db::adSearchForward, first);
    EXPECT_EQ(code(*rs), QStringLiteral("B003"));
    rs->Move(-1, first);
    EXPECT_EQ(code(*rs), QStringLiteral("A001"));
    rs->Move(0, db::adBookmarkLast);
    EXPECT_EQ(code(*rs), QStringLiteral("B003"));
    rs->Move(1, db::adBookmarkFirst);
    EXPECT_EQ(code(*rs), QStringLiteral("a002"));
    // The two failures have different codes: a well-formed criterion on an unknown column is an
    // item not found, while a column name without operator and value is a bad argument.
    expectDbError(db::adErrItemNotFound, [&] { rs->Find(QStringLiteral("Manca = 1")); });
    expectDbError(db::adErrInvalidArgument, [&] { rs->Find(QStringLiteral("Codice")); });
}

// A filter and a sort are set separately and hold together; setting a new one replaces the former
// of the same kind. RecordCount() and the walk in codes() see just the rows that pass the filter.
TEST_F(RecordsetTest, FilterAndSort)
{
    auto rs = open();
    rs->setFilter(QStringLiteral("Prezzo > 2"));
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(codes(*rs), (QStringList{QStringLiteral("a002"), QStringLiteral("B003")}));
    rs->setFilter(QStringLiteral("Prezzo < 2 OR Codice = 'B003'"));
    EXPECT_EQ(codes(*rs), (QStringList{QStringLiteral("A001"), QStringLiteral("B003")}));
    // LIKE in a filter takes % as Find() took * above, and without regard to case 'A%' lets a002
    // through. The quantities 10 and 5 both satisfy the other half.
    rs->setFilter(QStringLiteral("Qta >= 5 AND Codice LIKE 'A%'"));
    EXPECT_EQ(codes(*rs), (QStringList{QStringLiteral("A001"), QStringLiteral("a002")}));
    rs->setFilter(QStringLiteral("Codice = 'Z'"));
    EXPECT_TRUE(rs->Eof() && rs->Bof());
    rs->setFilter(QString());
    EXPECT_EQ(rs->RecordCount(), 3);

    rs->setSort(QStringLiteral("Prezzo DESC"));
    EXPECT_EQ(codes(*rs), (QStringList{QStringLiteral("B003"), QStringLiteral("a002"), QStringLiteral("A001")}));
    // The sort of texts does not regard case either. By character codes 'a' comes after 'B', and a
    // descending sort would put a002 before B003.
    rs->setSort(QStringLiteral("Codice DESC"));
    EXPECT_EQ(codes(*rs), (QStringList{QStringLiteral("B003"), QStringLiteral("a002"), QStringLiteral("A001")}));
    rs->setSort(QStringLiteral("DataIns"));
    EXPECT_EQ(codes(*rs), (QStringList{QStringLiteral("B003"), QStringLiteral("A001"), QStringLiteral("a002")}));
    // The filter is laid over the sort by date still in force: B003, first in that order, has
    // quantity 0 and drops out.
    rs->setFilter(QStringLiteral("Qta > 0"));
    EXPECT_EQ(codes(*rs), (QStringList{QStringLiteral("A001"), QStringLiteral("a002")}));
    rs->setSort(QString());
    rs->setFilter(QString());
    // With sort and filter both lifted the rows are back in the order in which the statement
    // returned them.
    EXPECT_EQ(codes(*rs), (QStringList{QStringLiteral("A001"), QStringLiteral("a002"), QStringLiteral("B003")}));
    expectDbError(db::adErrItemNotFound, [&] { rs->setSort(QStringLiteral("Manca")); });
}

// The in-memory search of a list: LIKE reads characters whole, beyond the first plane too,
// without regard to case; a half character (a lone surrogate) matches nothing and is no error.
TEST_F(RecordsetTest, AFilterReadsCharactersWhole)
{
    // Row 2 gets a character beyond the first plane, stored as two UTF-16 units, and a capital
    // accented letter that a criterion below asks for in lower case. This comes before open(),
    // since a recordset holds the rows it has read.
    conn.Execute(QStringLiteral("UPDATE Articoli SET Descr = ? WHERE Id = 2"),
                 {QStringLiteral("Vite \U0001F600 inox \u00C8")});
    auto rs = open();
    // U+1F600 is the pair 0xD83D 0xDE00 in UTF-16. The last two criteria hold one half each: a
    // search by single units would find the first half inside row 2, while one by whole characters
    // gives an empty list.
    const struct {
        QString criteria;
        QStringList codes;
    } cases[] = {
        {QStringLiteral("Descr LIKE '*\U0001F600*'"), {QStringLiteral("a002")}},
        {QStringLiteral("Descr LIKE '%\U0001F600 INOX \u00E8'"), {QStringLiteral("a002")}},
        {QStringLiteral("Descr LIKE 'vite*'"), {QStringLiteral("A001"), QStringLiteral("a002")}},
        {QStringLiteral("Descr LIKE '*") + QChar(0xD83D) + QStringLiteral("*'"), {}},
        {QStringLiteral("Descr = '") + QChar(0xDE00) + u'\'', {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.criteria.toStdString());
        rs->setFilter(c.criteria);
        EXPECT_EQ(codes(*rs), c.codes);
    }
}

// A clone has its own position and its own pending edit, but both recordsets stand on the same
// rows: what one writes, adds or deletes is seen by the other without a Requery().
TEST_F(RecordsetTest, ClonesShareChanges)
{
    auto rs = open();
    auto clone = rs->Clone();
    clone->MoveLast();
    EXPECT_EQ(code(*rs), QStringLiteral("A001")); // positions are their own
    rs->fields().Item(QStringLiteral("Descr")).setValue(QStringLiteral("Vite M6"));
    rs->Update();
    clone->MoveFirst();
    EXPECT_EQ(clone->value(QStringLiteral("Descr")).toString(), QStringLiteral("Vite M6"));
    // a record written through the clone while the original edits it: the original's write
    // changes its own field and leaves the clone's as written, in the rows as in the table
    rs->fields().Item(QStringLiteral("Descr")).setValue(QStringLiteral("Vite M8"));
    // Both recordsets are on A001 with an edit pending, each on another field. The clone writes
    // first; if the original then wrote its whole row, it would put the old quantity 10 back over
    // the 7.
    clone->fields().Item(QStringLiteral("Qta")).setValue(7);
    clone->Update();
    rs->Update();
    for (db::Recordset *reader : {rs.get(), clone.get()}) {
        EXPECT_EQ(reader->value(QStringLiteral("Descr")).toString(), QStringLiteral("Vite M8"));
        EXPECT_EQ(reader->value(QStringLiteral("Qta")).toInt(), 7);
    }
    EXPECT_EQ(count(QStringLiteral("WHERE Codice = 'A001' AND Descr = 'Vite M8' AND Qta = 7")), 1);
    // a row deleted through the clone leaves the original too
    clone->MoveNext();
    clone->Delete();
    // The original had not moved and was not told of the deletion, yet its count falls from 3 to 2
    // and its walk skips a002.
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(codes(*rs), (QStringList{QStringLiteral("A001"), QStringLiteral("B003")}));
    // a row added through the original appears in the clone
    rs->AddNew();
    rs->fields().Item(QStringLiteral("Codice")).setValue(QStringLiteral("C004"));
    rs->Update();
    EXPECT_EQ(clone->RecordCount(), 3);
    EXPECT_EQ(codes(*clone), (QStringList{QStringLiteral("A001"), QStringLiteral("B003"), QStringLiteral("C004")}));
}

// The copy takes the rows that pass the filter at that moment, two of three, and has no base
// table. Its Update() and AddNew() therefore have nowhere to write and change the copy alone.
TEST_F(RecordsetTest, DetachedCopyKeepsTheRowsAsTheyWere)
{
    auto rs = open();
    rs->setFilter(QStringLiteral("Prezzo > 2"));
    auto copy = rs->detachedCopy();
    EXPECT_EQ(copy->RecordCount(), 2);
    EXPECT_EQ(copy->baseTable(), QString());
    rs->MoveFirst();
    rs->fields().Item(QStringLiteral("Codice")).setValue(QStringLiteral("X"));
    rs->Update();
    // The original has just renamed this same record in the table. The copy still shows the old
    // code, unlike a clone, which would show the new one.
    EXPECT_EQ(code(*copy), QStringLiteral("a002"));
    // changes to the copy stay in memory
    copy->fields().Item(QStringLiteral("Codice")).setValue(QStringLiteral("Y"));
    copy->Update();
    copy->AddNew();
    copy->fields().Item(QStringLiteral("Codice")).setValue(QStringLiteral("Z"));
    copy->Update();
    EXPECT_EQ(codes(*copy), (QStringList{QStringLiteral("Y"), QStringLiteral("B003"), QStringLiteral("Z")}));
    // The table must know nothing of the codes given in the copy, while the one written through
    // the original is there.
    EXPECT_EQ(count(QStringLiteral("WHERE Codice IN ('Y', 'Z')")), 0);
    EXPECT_EQ(count(QStringLiteral("WHERE Codice = 'X'")), 1);
}

// An open recordset keeps the rows it read, whatever other connections commit, until Requery()
// runs its statement again.
TEST_F(RecordsetTest, RequerySeesRowsOfOtherConnections)
{
    auto rs = open();
    rs->setFilter(QStringLiteral("Qta > 0"));
    db::Connection other;
    other.Open(cs);
    other.Execute(QStringLiteral("INSERT INTO Articoli (Codice, Qta) VALUES ('D005', 3)"));
    other.Execute(QStringLiteral("DELETE FROM Articoli WHERE Codice = 'A001'"));
    // The count is still that of A001 and a002, although A001 is gone from the table by now and
    // D005 has been added.
    EXPECT_EQ(rs->RecordCount(), 2);
    rs->Requery();
    EXPECT_EQ(rs->Filter(), QStringLiteral("Qta > 0"));
    // The filter outlives the Requery() and is applied to the fresh rows: a002 has 5 and D005 has
    // 3, while B003 with 0 stays out.
    EXPECT_EQ(codes(*rs), (QStringList{QStringLiteral("a002"), QStringLiteral("D005")}));
    EXPECT_EQ(rs->AbsolutePosition(), db::adPosEOF);
    // The walk in codes() left the recordset at its end; running the statement again puts it back
    // on the first record.
    rs->Requery();
    EXPECT_EQ(rs->AbsolutePosition(), 1);
}

// Values that the database makes itself, the identity and the column defaults, are unknown while
// the record is being added and must be in it once Update() returns, without a Requery().
TEST_F(RecordsetTest, AddNewReadsBackIdentityAndDefaults)
{
    auto rs = open();
    EXPECT_EQ((*rs)[QStringLiteral("Id")].Properties(QStringLiteral("ISAUTOINCREMENT")).toBool(), true);
    EXPECT_EQ((*rs)[QStringLiteral("Codice")].Properties(QStringLiteral("IsAutoIncrement")).toBool(), false);
    rs->AddNew();
    EXPECT_EQ(rs->EditMode(), db::adEditAdd);
    EXPECT_FALSE(rs->Eof());
    EXPECT_TRUE((*rs)[QStringLiteral("Id")].isNull());
    (*rs)[QStringLiteral("Codice")].setValue(QStringLiteral("C004"));
    (*rs)[QStringLiteral("DataIns")].setValue(QDateTime(QDate(2024, 3, 5), QTime(8, 0)));
    rs->Update();
    EXPECT_EQ(rs->EditMode(), db::adEditNone);
    // The identity follows the three seeded rows. Price and quantity were not set, so the 0 and
    // the 1 checked next are the table's defaults, read back from it.
    EXPECT_EQ(rs->value(QStringLiteral("Id")).toInt(), 4);
    EXPECT_DOUBLE_EQ(rs->value(QStringLiteral("Prezzo")).toDouble(), 0.0);
    EXPECT_EQ(rs->value(QStringLiteral("Qta")).toInt(), 1);
    EXPECT_EQ(rs->RecordCount(), 4);
    EXPECT_EQ(rs->AbsolutePosition(), 4);
    auto check = query(QStringLiteral("SELECT Codice, DataIns FROM Articoli WHERE Id = 4"));
    EXPECT_EQ(check->value(QStringLiteral("Codice")).toString(), QStringLiteral("C004"));
    EXPECT_EQ(check->value(QStringLiteral("DataIns")).toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(8, 0)));
    // the new row can be changed and deleted at once through its read-back key
    (*rs)[QStringLiteral("Descr")].setValue(QStringLiteral("Nuovo"));
    // This second write needs the key: had the Id stayed null in the record, the row just inserted
    // could not be found again, and neither could it be for the deletion that follows.
    rs->Update();
    EXPECT_EQ(count(QStringLiteral("WHERE Descr = 'Nuovo'")), 1);
    rs->Delete();
    EXPECT_EQ(count(), 3);
}

TEST_F(RecordsetTest, UpdateCancelAndDeleteExistingRows)
{
    auto rs = open();
    rs->MoveNext();
    (*rs)[QStringLiteral("Prezzo")].setValue(3.75);
    EXPECT_EQ(rs->EditMode(), db::adEditInProgress);
    // While an edit is pending the field keeps both values: value() would give the new one,
    // OriginalValue() the one read from the table.
    EXPECT_DOUBLE_EQ((*rs)[QStringLiteral("Prezzo")].OriginalValue().toDouble(), 2.25);
    rs->Update();
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT Prezzo FROM Articoli WHERE Codice = 'a002'")).toDouble(), 3.75);

    (*rs)[QStringLiteral("Descr")].setValue(QStringLiteral("annullato"));
    rs->CancelUpdate();
    // The two trailing spaces belong to the stored text; neither the reading nor the cancelling
    // may trim them.
    EXPECT_EQ(rs->value(QStringLiteral("Descr")).toString(), QStringLiteral("Bullone  "));

    // After the deletion the recordset stays at the place of the removed row: reading a value
    // there is an error, and MoveNext() goes to B003, the row that followed, without skipping it.
    rs->Delete();
    EXPECT_EQ(count(QStringLiteral("WHERE Codice = 'a002'")), 0);
    expectDbError(db::adErrNoCurrentRecord, [&] { rs->value(QStringLiteral("Codice")); });
    rs->MoveNext();
    EXPECT_EQ(code(*rs), QStringLiteral("B003"));
    EXPECT_EQ(rs->RecordCount(), 2);
    rs->MovePrevious();
    EXPECT_EQ(code(*rs), QStringLiteral("A001"));

    // a row deleted by someone else cannot be updated: reported, not lost silently
    conn.Execute(QStringLiteral("DELETE FROM Articoli WHERE Codice = 'A001'"));
    (*rs)[QStringLiteral("Qta")].setValue(1);
    expectDbError(db::adErrRowNotFound, [&] { rs->Update(); });
}

// After an update the record holds its row as stored, as a read of it would: each written
// column by the column's type, whatever the value it was given. The second time the values
// equal those held: written inside a transaction, nothing changes.
TEST_F(RecordsetTest, AnUpdatedRecordHoldsItsRowAsARead)
{
    // The lock type also selects the mode: pessimistic means inside a transaction here. Since the
    // first pass has written the same values to the same row, the second one updates a row that
    // already holds them.
    for (const int lockType : {db::adLockOptimistic, db::adLockPessimistic}) {
        SCOPED_TRACE(lockType);
        const bool inTransaction = lockType == db::adLockPessimistic;
        if (inTransaction)
            conn.BeginTrans();
        const QString row = QStringLiteral("SELECT * FROM Articoli WHERE Codice = 'B003'");
        auto rs = std::make_shared<db::Recordset>();
        rs->Open(row, conn, db::adOpenKeyset, lockType);
        (*rs)[QStringLiteral("Descr")].setValue(QStringLiteral("Rondella"));
        (*rs)[QStringLiteral("Prezzo")].setValue(4);
        (*rs)[QStringLiteral("Qta")].setValue(qint64(7));
        (*rs)[QStringLiteral("DataDoc")].setValue(QStringLiteral("050324"));
        (*rs)[QStringLiteral("DataIns")].setValue(QDateTime(QDate(2024, 3, 5), QTime(8, 15, 30)));
        (*rs)[QStringLiteral("Note")].setValue(QVariant());
        rs->Update();
        // A second recordset on the same connection reads the row afresh. It has to be the same
        // connection, because in the second pass the update is not yet committed.
        auto read = std::make_shared<db::Recordset>();
        read->Open(row, conn, db::adOpenStatic, db::adLockReadOnly);
        ASSERT_FALSE(read->Eof());
        for (const QString &name :
             {QStringLiteral("Id"), QStringLiteral("Codice"), QStringLiteral("Descr"), QStringLiteral("Prezzo"),
              QStringLiteral("Qta"), QStringLiteral("DataDoc"), QStringLiteral("DataIns"), QStringLiteral("Note")}) {
            SCOPED_TRACE(name.toStdString());
            const QVariant held = rs->value(name);
            const QVariant stored = read->value(name);
            // The type is compared apart from the value because QVariant counts an int 4 and a
            // double 4.0 as equal, so the value alone would not show a number left in the type it
            // was given in.
            EXPECT_EQ(held.typeId(), stored.typeId()) << held.typeName() << " / " << stored.typeName();
            EXPECT_EQ(held, stored);
        }
        EXPECT_EQ(rs->value(QStringLiteral("Qta")).toInt(), 7);
        if (inTransaction)
            conn.CommitTrans();
    }
}

// After an insert the record holds its new row as a read of it would, over the column kinds:
// each written value in its column's stored form (an int in a FLOAT column is a double, a
// whole double in an INT column an int, a text as written), each column left to the table as
// its default made it (constants, the time, a row version), whatever the record asks back of
// the engine. A table whose inserts a trigger of the engine changes is taken whole.
TEST_F(RecordsetTest, AnAddedRecordHoldsItsRowAsARead)
{
    engine().runDefinitions(
        QStringLiteral("DIZIONARI"),
        {QStringLiteral("CREATE TABLE Valori (Id INT IDENTITY(1,1) PRIMARY KEY, I INT DEFAULT 7, S SMALLINT DEFAULT "
                        "-1, B BIGINT DEFAULT 5, F FLOAT DEFAULT 0, R REAL DEFAULT 1.5, T NVARCHAR(4) DEFAULT 'M''a', "
                        "L NTEXT, N INT, DT DATETIME DEFAULT GETDATE(), DS NVARCHAR(8))"),
         QStringLiteral("CREATE TABLE Versioni (Id INT IDENTITY(1,1) PRIMARY KEY, X INT DEFAULT 0, F FLOAT DEFAULT "
                        "0, V ROWVERSION)")});
    using Values = QList<QPair<QString, QVariant>>;
    // The values are chosen against their columns: a double, a text or a bool where the column is
    // an integer, 2 to the 40th, which needs more than 32 bits, a text of exactly 4 characters
    // with trailing spaces for NVARCHAR(4), a number for a text column. An empty list inserts a
    // row made of defaults alone.
    const QList<QPair<QString, Values>> cases = {
        {QStringLiteral("Valori"), {}},
        {QStringLiteral("Valori"),
         {{QStringLiteral("I"), 2.0},
          {QStringLiteral("S"), true},
          {QStringLiteral("B"), qint64(1) << 40},
          {QStringLiteral("F"), 4},
          {QStringLiteral("R"), qint64(3)},
          {QStringLiteral("T"), QStringLiteral("ab  ")},
          {QStringLiteral("L"), QString(300, u'x')},
          {QStringLiteral("N"), QVariant()},
          {QStringLiteral("DS"), QString()}}},
        {QStringLiteral("Valori"),
         {{QStringLiteral("I"), QStringLiteral("12")},
          {QStringLiteral("F"), 0.1 + 0.2},
          {QStringLiteral("R"), -0.0},
          {QStringLiteral("T"), 42},
          {QStringLiteral("N"), qint64(-5)},
          {QStringLiteral("DT"), QDateTime(QDate(2024, 3, 5), QTime(8, 15, 30))},
          {QStringLiteral("DS"), QStringLiteral("àè€𝄞")}}},
        {QStringLiteral("Versioni"), {}},
        {QStringLiteral("Versioni"), {{QStringLiteral("X"), 3}, {QStringLiteral("F"), 2}}},
    };
    for (const bool inTransaction : {false, true}) {
        if (inTransaction)
            conn.BeginTrans();
        // All cases run in both modes against the same tables, so rows pile up. That does no harm,
        // as each insert gets an identity of its own and is read back by it.
        for (qsizetype i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(QStringLiteral("case %1 %2").arg(i).arg(inTransaction).toStdString());
            const QString &table = cases[i].first;
            auto rs = std::make_shared<db::Recordset>();
            // The condition matches no row, so the recordset brings the columns alone and the
            // added record is the one it holds.
            rs->Open(QStringLiteral("SELECT * FROM %1 WHERE Id < 0").arg(table), conn);
            rs->AddNew();
            for (const auto &[name, value] : cases[i].second)
                (*rs)[name].setValue(value);
            rs->Update();
            auto read = std::make_shared<db::Recordset>();
            // The row is looked for by the Id the record now holds, so a wrong or missing identity
            // already fails here, at the Eof check, before the columns are compared.
            read->Open(QStringLiteral("SELECT * FROM %1 WHERE Id = ?").arg(table), conn, db::adOpenStatic,
                       db::adLockReadOnly, {rs->value(QStringLiteral("Id"))});
            ASSERT_FALSE(read->Eof());
            ASSERT_EQ(rs->fields().Count(), read->fields().Count());
            for (int c = 0; c < read->fields().Count(); ++c) {
                const QString name = read->fields().Item(c).Name();
                SCOPED_TRACE(name.toStdString());
                const QVariant held = rs->value(name);
                const QVariant stored = read->value(name);
                EXPECT_EQ(held.typeId(), stored.typeId()) << held.typeName() << " / " << stored.typeName();
                EXPECT_EQ(held, stored);
            }
        }
        if (inTransaction)
            conn.CommitTrans();
    }
}

// Three states are told apart by their codes: no record to act on, a recordset opened for reading
// only, and one not opened at all.
TEST_F(RecordsetTest, NoCurrentRecordAndReadOnlyErrors)
{
    auto rs = open();
    rs->MoveLast();
    rs->MoveNext();
    expectDbError(db::adErrNoCurrentRecord, [&] { (*rs)[QStringLiteral("Descr")].setValue(QStringLiteral("x")); });
    expectDbError(db::adErrNoCurrentRecord, [&] { rs->Delete(); });
    expectDbError(db::adErrNoCurrentRecord, [&] { rs->Bookmark(); });

    auto ro = open(QStringLiteral("SELECT * FROM Articoli"), db::adLockReadOnly);
    // This recordset does stand on a record, so the refusal comes from the lock type. The count
    // below shows that none of the three attempts reached the table.
    expectDbError(db::adErrNotSupported, [&] { (*ro)[QStringLiteral("Descr")].setValue(QStringLiteral("x")); });
    expectDbError(db::adErrNotSupported, [&] { ro->AddNew(); });
    expectDbError(db::adErrNotSupported, [&] { ro->Delete(); });
    EXPECT_EQ(count(), 3);

    db::Recordset closed;
    expectDbError(db::adErrObjectClosed, [&] { closed.MoveFirst(); });
    EXPECT_EQ(closed.State(), db::adStateClosed);
    EXPECT_FALSE(closed.hasCurrentRecord()); // a closed recordset has none, and says so without an error
}

// A pending edit or a new record is written as if by Update() when the recordset moves or its
// filter changes. Whoever wants to drop it must call CancelUpdate() before moving.
TEST_F(RecordsetTest, MovingOffAnEditedRowSavesIt)
{
    auto rs = open();
    (*rs)[QStringLiteral("Descr")].setValue(QStringLiteral("Vite salvata"));
    rs->MoveNext();
    EXPECT_EQ(count(QStringLiteral("WHERE Descr = 'Vite salvata'")), 1);
    rs->AddNew();
    (*rs)[QStringLiteral("Codice")].setValue(QStringLiteral("E006"));
    rs->MoveFirst();
    EXPECT_EQ(count(QStringLiteral("WHERE Codice = 'E006'")), 1);
    EXPECT_EQ(rs->RecordCount(), 4);
    (*rs)[QStringLiteral("Qta")].setValue(77);
    // The quantity 77 exists just as a pending edit when the filter asks for it. It has to be
    // written first, so that both the filtered view and the table have the row.
    rs->setFilter(QStringLiteral("Qta = 77"));
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(count(QStringLiteral("WHERE Qta = 77")), 1);
}

TEST_F(RecordsetTest, StatementsThatAreNoSingleTableStillOpen)
{
    // aggregates, groups and joins are read, not written
    auto rs = open(QStringLiteral("SELECT COUNT(*) AS N, MAX(Prezzo) AS Massimo FROM Articoli WHERE Qta > 0"));
    // An empty baseTable() marks a result that comes from no single table. The rows counted are
    // A001 and a002, the two with a quantity above 0.
    EXPECT_EQ(rs->value(QStringLiteral("N")).toInt(), 2);
    EXPECT_DOUBLE_EQ(rs->value(QStringLiteral("Massimo")).toDouble(), 2.25);
    EXPECT_EQ(rs->baseTable(), QString());
    auto max = open(QStringLiteral("SELECT MAX(DataIns) AS Ultima FROM Articoli"));
    // The aggregate is a computed column, and its value must still come back as a date and time.
    EXPECT_EQ(max->value(QStringLiteral("Ultima")).toDateTime(), QDateTime(QDate(2024, 2, 1), QTime(0, 0)));
    auto grouped = open(QStringLiteral("SELECT Qta, COUNT(*) AS N FROM Articoli GROUP BY Qta ORDER BY Qta"));
    EXPECT_EQ(grouped->RecordCount(), 3);
    auto sum = open(QStringLiteral("SELECT SUM(Prezzo * Qta) AS Tot FROM Articoli"));
    // The sum is 1.5 × 10 + 2.25 × 5 = 15 + 11.25 = 26.25; B003 adds nothing, having quantity 0.
    EXPECT_DOUBLE_EQ(sum->value(QStringLiteral("Tot")).toDouble(), 26.25);
    // a list ordered by several keys, or by a date expression, is still the table's rows
    auto ordered = open(QStringLiteral("SELECT * FROM Articoli WHERE Qta > 0 ORDER BY Qta DESC, Prezzo, "
                                       "CONVERT(datetime, CONCAT('01/', '02/', '2024'), 103)"));
    EXPECT_EQ(ordered->baseTable(), QStringLiteral("Articoli"));
    auto crossed = open(QStringLiteral("SELECT Articoli.Qta FROM Articoli, Articoli AS B WHERE Articoli.Qta > 0"));
    EXPECT_EQ(crossed->baseTable(), QString());
}

TEST_F(RecordsetTest, ASingleTableSortedOnSeveralColumnsIsWrittenBack)
{
    // the commas of the sort and of the condition separate no tables: the new row is stored
    auto rs = open(QStringLiteral("SELECT Codice, Descr FROM Articoli WHERE Qta IN (0, 5, 10) ORDER BY Qta, Codice"));
    // The commas inside IN (...) and after ORDER BY must not be taken for a list of tables, or the
    // recordset would count as a join and lose its base table. The key is not among the selected
    // columns either, and the insert still works.
    EXPECT_EQ(rs->baseTable(), QStringLiteral("Articoli"));
    rs->AddNew();
    (*rs)[QStringLiteral("Codice")].setValue(QStringLiteral("E007"));
    rs->Update();
    EXPECT_EQ(count(QStringLiteral("WHERE Codice = 'E007'")), 1);
    // two tables after FROM stay read-only
    EXPECT_EQ(
        open(QStringLiteral("SELECT a.Codice FROM Articoli a, Articoli b WHERE a.Codice = b.Codice"))->baseTable(),
        QString());
}

TEST_F(RecordsetTest, LargeResultsKeepEveryValue)
{
    // enough rows and text to fill many blocks of the row store, with long texts among them
    const int rows = 1500;
    // Picks a note by the first rule that fits i, so the order of the tests counts: 280 divides by
    // 40 and by 7 and gets the long text. The value depends on i alone, which lets the reading
    // loop call it again for the expected value instead of keeping 1500 texts.
    const auto note = [](int i) {
        if (i % 97 == 0)
            return QVariant();
        if (i % 250 == 0)
            return QVariant(QString(20000 + i, QChar(u'a' + i % 26)));
        if (i % 40 == 0)
            return QVariant(QStringLiteral("nota è lunga ") + QString(9000, QChar(u'x')) + QString::number(i));
        // short texts: empty, 1 to 16 bytes, a character of two bytes at the end
        if (i % 7 == 0)
            return QVariant(i % 21 == 0 ? QString() : QString(i / 7 % 16 + 1, QChar(u'a' + i % 26)));
        // Between 11 and 14 letters and a final character of two bytes in UTF-8 make 13 to 16
        // bytes. The next two rules give 252 to 259 bytes and 4090 to 4101 characters.
        if (i % 11 == 0)
            return QVariant(QString(i / 11 % 4 + 11, QChar(u'z')) + QStringLiteral("è"));
        // and around the lengths whose size the store writes in more bytes, or keeps apart
        if (i % 13 == 0)
            return QVariant(QString(250 + i % 8, QChar(u'q')) + QStringLiteral("è"));
        if (i % 17 == 0)
            return QVariant(QString(4090 + i % 12, QChar(u'w')));
        return QVariant(QStringLiteral("nota %1 àèìòù").arg(i));
    };
    // Each row is one day later than the one before, so the order by date is also the order by i,
    // which the descending sort at the end relies on.
    const auto when = [](int i) { return QDateTime(QDate(2020, 1, 1).addDays(i), QTime(i % 24, i % 60, i % 59)); };
    conn.Execute(QStringLiteral("DELETE FROM Articoli"));
    conn.BeginTrans();
    // The number in the code is padded to five digits so that ORDER BY Codice, a sort of texts,
    // follows i: C00002 comes before C00010, while C10 would come before C2. From here position i
    // holds row i.
    for (int i = 1; i <= rows; ++i)
        conn.Execute(QStringLiteral("INSERT INTO Articoli (Codice, Prezzo, Qta, DataIns, Note) VALUES (?, ?, ?, ?, ?)"),
                     {QStringLiteral("C%1").arg(i, 5, 10, QLatin1Char('0')), i / 4.0, i, when(i), note(i)});
    conn.CommitTrans();

    auto rs = open(QStringLiteral("SELECT * FROM Articoli ORDER BY Codice"));
    ASSERT_EQ(rs->RecordCount(), rows);
    int i = 0;
    for (; !rs->Eof(); rs->MoveNext()) {
        ++i;
        ASSERT_EQ(code(*rs), QStringLiteral("C%1").arg(i, 5, 10, QLatin1Char('0')));
        ASSERT_EQ(rs->value(QStringLiteral("Qta")).toInt(), i);
        ASSERT_DOUBLE_EQ(rs->value(QStringLiteral("Prezzo")).toDouble(), i / 4.0);
        ASSERT_EQ(rs->value(QStringLiteral("DataIns")).toDateTime(), when(i)) << i;
        ASSERT_EQ(rs->value(QStringLiteral("Note")), note(i)) << i;
        ASSERT_TRUE(rs->value(QStringLiteral("Descr")).isNull());
    }
    // The loop ends at Eof, wherever that comes; this makes sure it came after the last row and
    // not earlier.
    EXPECT_EQ(i, rows);
    // a value written over a NULL, and a NULL over a value, read back as written
    rs->setAbsolutePosition(97);
    (*rs)[QStringLiteral("Note")].setValue(QStringLiteral("scritta"));
    rs->Update();
    // Row 97 had a null note, 97 being divisible by 97. Row 98 had 15 letters, from 98 / 7 % 16 +
    // 1, so this is the opposite change, on the neighbouring row.
    rs->setAbsolutePosition(98);
    (*rs)[QStringLiteral("Note")].setValue(QVariant());
    rs->Update();
    rs->setAbsolutePosition(97);
    EXPECT_EQ(rs->value(QStringLiteral("Note")), QVariant(QStringLiteral("scritta")));
    rs->MoveNext();
    EXPECT_TRUE(rs->value(QStringLiteral("Note")).isNull());
    // The other columns of a row whose note was replaced must not shift or change with it.
    EXPECT_EQ(rs->value(QStringLiteral("Qta")).toInt(), 98);
    // rows written back and sorted keep their values too
    rs->setAbsolutePosition(1000);
    (*rs)[QStringLiteral("Note")].setValue(QStringLiteral("cambiata"));
    rs->Update();
    rs->setSort(QStringLiteral("DataIns DESC"));
    // After the sort the recordset stands on the first record of the new order, so the search that
    // follows covers all the rows.
    EXPECT_EQ(code(*rs), QStringLiteral("C01500"));
    rs->Find(QStringLiteral("Note = 'CAMBIATA'"));
    EXPECT_EQ(code(*rs), QStringLiteral("C01000"));
    // In descending order row 1500 is first, so row 1000 stands at 1500 - 1000 + 1 = 501.
    EXPECT_EQ(rs->AbsolutePosition(), 501);
}

// A table without a primary key can be written too. Its second and third rows are equal in every
// column, so their values cannot tell them apart and each has to be found by the identity the
// engine gives the row.
TEST_F(RecordsetTest, TableWithoutKeyIsWrittenByRowIdentity)
{
    engine().runDefinitions(QStringLiteral("DIZIONARI"),
                            {QStringLiteral("CREATE TABLE Appunti (Testo NVARCHAR(20), Num INT)")});
    conn.Execute(QStringLiteral("INSERT INTO Appunti (Testo, Num) VALUES ('uno', 1), ('due', 2), ('due', 2)"));
    auto rs = open(QStringLiteral("SELECT * FROM Appunti ORDER BY Num"));
    // What identifies the row is not shown among the fields: just the two declared columns are
    // counted.
    EXPECT_EQ(rs->fields().Count(), 2);
    rs->MoveNext();
    (*rs)[QStringLiteral("Testo")].setValue(QStringLiteral("DUE"));
    rs->Update();
    (*rs)[QStringLiteral("Num")].setValue(20); // the row is still found after its first change
    rs->Update();
    // Exactly one row may have changed. A write that looked for the values 'due' and 2 would have
    // hit both equal rows.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Appunti WHERE Testo = 'DUE' AND Num = 20")).toInt(), 1);
    // The change of Num does not reorder the open recordset, so the next record is the other row
    // ('due', 2). Deleting it leaves 'uno' and the changed row.
    rs->MoveNext();
    rs->Delete();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Appunti")).toInt(), 2);
}

} // namespace
