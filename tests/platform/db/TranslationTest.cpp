// The statements of the original dialect, run for real on the engine under test: every
// construct of the translation list gives the answer the original server gave, and a
// construct outside the list fails with a statement error that names it.
#include "DbTestBase.h"

#include "platform/db/FieldType.h"

namespace
{

using dbtest::expectDbError;

using Translation = dbtest::ArticlesTest;

// The results rest on the order of the prices in the fixture's three articles: A001 is the
// cheapest, a002 costs between 2 and 5, B003 is the dearest. Changing those prices changes the
// answers here.
TEST_F(Translation, TopLimitsRowsAlsoInSubqueriesAndWithBoundLimit)
{
    EXPECT_EQ(query(QStringLiteral("SELECT TOP 2 * FROM Articoli ORDER BY Id"))->RecordCount(), 2);
    // Parentheses without a space, with a space, and a closing semicolon are all taken. The limit
    // has to act after the ordering, or the dearest article would not be the one returned.
    EXPECT_EQ(column(QStringLiteral("SELECT TOP(1) Codice FROM Articoli ORDER BY Prezzo DESC")),
              QVariantList{QStringLiteral("B003")});
    EXPECT_EQ(column(QStringLiteral("SELECT TOP (2) Id FROM Articoli ORDER BY Id DESC;")), (QVariantList{3, 2}));
    // the limit of the inner SELECT stays inside its parentheses
    EXPECT_EQ(count(QStringLiteral("WHERE Id IN (SELECT TOP 2 Id FROM Articoli ORDER BY Id DESC)")), 2);
    // The inner limit ends at the closing parenthesis although an outer ORDER BY follows it. The
    // cheapest article is A001, so the comparison gets exactly one Id.
    EXPECT_EQ(column(QStringLiteral("SELECT Codice FROM Articoli WHERE Id = (SELECT TOP 1 Id FROM Articoli ORDER BY "
                                    "Prezzo) ORDER BY Id")),
              QVariantList{QStringLiteral("A001")});
    // a bound limit before a bound condition: each value goes to its own placeholder
    EXPECT_EQ(column(QStringLiteral("SELECT TOP (?) Id FROM Articoli WHERE Prezzo > ? ORDER BY Id"), {2, 2.0}),
              (QVariantList{2, 3}));
    // Without parentheses the limit can still be a placeholder. At least two articles cost less
    // than 100, so it is the limit of 1 that leaves Id 1 alone.
    EXPECT_EQ(column(QStringLiteral("SELECT TOP ? Id FROM Articoli WHERE Prezzo < ? ORDER BY Id"), {1, 100.0}),
              QVariantList{1});
    // an updatable recordset (key columns added to the select list) keeps its limit
    db::Recordset rs;
    // The bound condition removes B003, which has the highest Id, so the first row in descending
    // order is Id 2. Its code is stored in lower case and comes back that way.
    rs.Open(QStringLiteral("SELECT TOP 1 * FROM Articoli WHERE Codice <> ? ORDER BY Id DESC"), cs, db::adOpenKeyset,
            db::adLockOptimistic, {QStringLiteral("B003")});
    EXPECT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.value(QStringLiteral("Codice")).toString(), QStringLiteral("a002"));
}

TEST_F(Translation, TableHintsAreRemoved)
{
    // The text given to count() follows the table name, so a hint may stand there alone or before
    // a WHERE, with or without a space after WITH.
    EXPECT_EQ(count(QStringLiteral("WITH (NOLOCK)")), 3);
    EXPECT_EQ(count(QStringLiteral("WITH(NOLOCK) WHERE Prezzo > 2")), 2);
    // Here an alias stands between table and hint, and the parentheses hold two hints. The alias
    // must survive the removal, because the condition uses it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Articoli a WITH (NOLOCK, ROWLOCK) WHERE a.Qta > 0")).toInt(),
              2);
    // a write that skips held rows: with no row held, it writes them all
    EXPECT_EQ(conn.Execute(QStringLiteral("UPDATE Articoli WITH (READPAST) SET Qta = Qta WHERE Prezzo > 100")), 0);
    // The articles under 5 are A001 and a002. A001 had a quantity of 10, so after the update it is
    // the one row with 11, which the next line counts.
    EXPECT_EQ(conn.Execute(QStringLiteral("UPDATE Articoli WITH (TABLOCKX) SET Qta = Qta + 1 WHERE Prezzo < 5")), 2);
    EXPECT_EQ(count(QStringLiteral("WHERE Qta = 11")), 1);
}

TEST_F(Translation, OtherCataloguesByThreePartAndTwoDotNames)
{
    // The second catalogue has its own table, and no table of that name is created in the first.
    // An unqualified MovCon therefore works only on a connection opened on CONTAB002.
    engine().createCatalogue(QStringLiteral("CONTAB002"),
                             {QStringLiteral("CREATE TABLE MovCon (NumReg INT PRIMARY KEY, CodArt NVARCHAR(20), "
                                             "Importo FLOAT)")});
    db::Connection other;
    // This connection stays open to the end of the test: it fills the table now and later reads it
    // back without any catalogue prefix.
    other.Open(engine().connectionString(QStringLiteral("CONTAB002")));
    other.Execute(QStringLiteral("INSERT INTO MovCon (NumReg, CodArt, Importo) VALUES (1, 'A001', 100), (2, 'A001', "
                                 "50.5), (3, 'B003', 7)"));

    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CONTAB002.dbo.MovCon")).toInt(), 3);
    // The catalogue name is matched whatever its case, and the two dots stand for the default
    // schema. The two rows of A001 give 100 + 50.5 = 150.5.
    EXPECT_EQ(scalar(QStringLiteral("SELECT SUM(Importo) FROM contab002..MovCon WHERE CodArt = 'A001'")).toDouble(),
              150.5);
    // a join across the two catalogues, with the own catalogue written out too
    EXPECT_EQ(column(QStringLiteral("SELECT a.Descr FROM DIZIONARI.dbo.Articoli a INNER JOIN CONTAB002.dbo.MovCon m "
                                    "ON m.CodArt = a.Codice WHERE m.NumReg = 2")),
              QVariantList{QStringLiteral("Vite")});
    // writing into the other catalogue through this connection
    EXPECT_EQ(conn.Execute(QStringLiteral("UPDATE CONTAB002.dbo.MovCon SET Importo = 8 WHERE NumReg = 3")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Importo FROM CONTAB002..MovCon WHERE NumReg = 3")).toDouble(), 8.0);
    // rows added there by name and column list, kept or undone with this connection's transaction
    conn.BeginTrans();
    // One insert binds its values and the next has them written out, with a bracketed table name
    // and no Importo. Each reports one row, and the rollback must take both away, leaving the
    // three rows from the start.
    EXPECT_EQ(
        conn.Execute(QStringLiteral("INSERT INTO CONTAB002.dbo.MovCon (NumReg, CodArt, Importo) VALUES (?, ?, ?)"),
                     {4, QStringLiteral("C004"), 1.5}),
        1);
    EXPECT_EQ(conn.Execute(QStringLiteral("INSERT INTO contab002..[MovCon] (NumReg, CodArt) VALUES (5, 'C005')")), 1);
    conn.RollbackTrans();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CONTAB002.dbo.MovCon")).toInt(), 3);
    conn.BeginTrans();
    conn.Execute(QStringLiteral("INSERT INTO CONTAB002.dbo.MovCon (NumReg, CodArt, Importo) VALUES (4, 'C004', 1.5)"));
    conn.CommitTrans();
    EXPECT_EQ(scalar(QStringLiteral("SELECT Importo FROM CONTAB002..MovCon WHERE NumReg = 4")).toDouble(), 1.5);
    // Row 4 was committed, so it has to be deleted by hand: the count at the end of the test
    // expects three rows again.
    conn.Execute(QStringLiteral("DELETE FROM CONTAB002.dbo.MovCon WHERE NumReg = 4"));
    // a recordset on the other catalogue's table is updatable from here
    db::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM CONTAB002.dbo.MovCon WHERE NumReg = 1"), conn);
    ASSERT_FALSE(rs.Eof());
    // The new value is only set on the current row here. Update() writes it, and for that the
    // recordset must know that its table lives in the other catalogue.
    rs[QStringLiteral("Importo")].setValue(99.0);
    rs.Update();
    auto check = std::make_shared<db::Recordset>();
    // The check reads through the other connection under the plain table name, so it does not
    // depend on the translation of catalogue names that it is meant to confirm.
    check->Open(QStringLiteral("SELECT Importo FROM MovCon WHERE NumReg = 1"), other, db::adOpenStatic,
                db::adLockReadOnly);
    EXPECT_EQ(check->value(QStringLiteral("Importo")).toDouble(), 99.0);
    // both catalogues written in one transaction go back together
    conn.BeginTrans();
    // Both deletes have no condition and empty their tables. A rollback that reached only the
    // connection's own catalogue would bring back the articles and leave MovCon with no rows.
    conn.Execute(QStringLiteral("DELETE FROM Articoli"));
    conn.Execute(QStringLiteral("DELETE FROM CONTAB002.dbo.MovCon"));
    conn.RollbackTrans();
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CONTAB002.dbo.MovCon")).toInt(), 3);
}

TEST_F(Translation, BracketNamesAndNationalTexts)
{
    EXPECT_EQ(scalar(QStringLiteral("SELECT [Codice] FROM [Articoli] WHERE [Id] = 1")).toString(),
              QStringLiteral("A001"));
    EXPECT_EQ(count(QStringLiteral("WHERE Descr = N'Vite'")), 1);
    // The doubled quote inside a national text is one quote of the value, and the N prefix is no
    // part of it. The alias holds a space, so it needs its brackets.
    EXPECT_EQ(scalar(QStringLiteral("SELECT N'L''ape' AS [Nome Lungo]")).toString(), QStringLiteral("L'ape"));
    // a column alias keeps the case it was written in
    auto rs = query(QStringLiteral("SELECT Codice AS CodArt, [Descr] AS [Descrizione Breve] FROM Articoli"));
    // PostgreSQL folds names without quotes to lower case, so a plain alias such as CodArt keeps
    // its capitals only if the translation quotes it.
    EXPECT_EQ(rs->fields().Item(0).Name(), QStringLiteral("CodArt"));
    EXPECT_EQ(rs->fields().Item(1).Name(), QStringLiteral("Descrizione Breve"));
    // columns of SELECT * come back as declared
    EXPECT_EQ(query(QStringLiteral("SELECT * FROM Articoli"))->fields().Item(5).Name(), QStringLiteral("DataDoc"));
}

TEST_F(Translation, TextFunctions)
{
    // The type of the expected value picks the comparison: a whole number is compared as an int,
    // anything else as text. A new case must therefore give its expected value in the right type.
    const struct {
        const char *sql;
        QVariant expected;
    } cases[] = {
        {"SELECT ISNULL(Descr, 'n/d') FROM Articoli WHERE Id = 3", QStringLiteral("n/d")},
        {"SELECT ISNULL(Descr, 'n/d') FROM Articoli WHERE Id = 1", QStringLiteral("Vite")},
        {"SELECT LEN(Descr) FROM Articoli WHERE Id = 2", 7}, // "Bullone  ": trailing blanks ignored
        {"SELECT LEN('  ab  ')", 4},                         // leading blanks count
        {"SELECT LEN('')", 0},
        {"SELECT SUBSTRING('ABCDEF', 2, 3)", QStringLiteral("BCD")},
        {"SELECT SUBSTRING(Codice, 1, 1) FROM Articoli WHERE Id = 3", QStringLiteral("B")},
        {"SELECT RTRIM(Descr) FROM Articoli WHERE Id = 2", QStringLiteral("Bullone")},
        {"SELECT LTRIM('  ab  ')", QStringLiteral("ab  ")},
        {"SELECT LTRIM(RTRIM('  ab  '))", QStringLiteral("ab")},
        {"SELECT CONCAT('a', NULL, 'b')", QStringLiteral("ab")},
        {"SELECT CONCAT(Codice, '-', Descr) FROM Articoli WHERE Id = 3", QStringLiteral("B003-")},
        {"SELECT CONCAT(Codice, '/', Qta) FROM Articoli WHERE Id = 1", QStringLiteral("A001/10")},
    };
    for (const auto &c : cases) {
        // Whole numbers go through toInt(), so it does not matter in which integer type an engine
        // returns a length.
        const QVariant v = scalar(QString::fromUtf8(c.sql));
        if (c.expected.typeId() == QMetaType::Int)
            EXPECT_EQ(v.toInt(), c.expected.toInt()) << c.sql;
        else
            EXPECT_EQ(v.toString(), c.expected.toString()) << c.sql;
    }
}

TEST_F(Translation, GetDateIsTheCurrentDateTime)
{
    auto rs = query(QStringLiteral("SELECT GETDATE() AS Adesso"));
    // The column must be typed as a date and not merely hold a text that looks like one. SQLite
    // has no date type of its own, so this does not come by itself.
    EXPECT_TRUE(db::isDateType(rs->fields().Item(0).Type())) << rs->fields().Item(0).Type();
    const QDateTime now = rs->value(QStringLiteral("Adesso")).toDateTime();
    ASSERT_TRUE(now.isValid());
    // the server's local time: within a day of this machine's clock, whatever the zones
    EXPECT_LT(qAbs(now.secsTo(QDateTime::currentDateTime())), 26 * 3600);
    EXPECT_EQ(count(QStringLiteral("WHERE DataIns < GETDATE()")), 3);
    // The condition looks at no column, so it is true for all three rows or for none.
    EXPECT_EQ(count(QStringLiteral("WHERE YEAR(GETDATE()) >= 2024")), 3);
}

TEST_F(Translation, ConvertDateTextsByStyle)
{
    // stored texts ddmmyy compared as dates, not as texts
    EXPECT_EQ(column(QStringLiteral("SELECT Codice FROM Articoli WHERE CONVERT(datetime, DataDoc, 3) >= "
                                    "CONVERT(datetime, '01/01/2024', 103) ORDER BY CONVERT(datetime, DataDoc, 3)")),
              (QVariantList{QStringLiteral("A001"), QStringLiteral("a002")}));
    // Each end of the range is written in another style: 112 is yyyymmdd, 101 is mm/dd/yyyy. The
    // article dated 1 February 2024 falls outside, and the one dated 31 December 2023 is in
    // because BETWEEN includes its ends.
    EXPECT_EQ(count(QStringLiteral("WHERE CONVERT(datetime, DataDoc, 3) BETWEEN CONVERT(datetime, '20231231', 112) "
                                   "AND CONVERT(datetime, '01/15/2024', 101)")),
              2);
    // a date text against a real date column
    EXPECT_EQ(count(QStringLiteral("WHERE DataIns >= CONVERT(datetime, ?, 103)"), {QStringLiteral("01/02/2024")}), 1);
    // two-digit years: 49 is 2049, 50 is 1950
    EXPECT_EQ(scalar(QStringLiteral("SELECT YEAR(CONVERT(datetime, '01/01/49', 3))")).toInt(), 2049);
    // Style 3 also accepts six digits without separators, the form in which DataDoc is stored.
    EXPECT_EQ(scalar(QStringLiteral("SELECT YEAR(CONVERT(datetime, '010150', 3))")).toInt(), 1950);
    // the converted value is a date
    auto rs = query(QStringLiteral("SELECT CONVERT(datetime, DataDoc, 3) AS D FROM Articoli WHERE Id = 2"));
    EXPECT_TRUE(db::isDateType(rs->fields().Item(0).Type())) << rs->fields().Item(0).Type();
    // A date without a time becomes midnight of that day, so the whole QDateTime can be compared.
    EXPECT_EQ(rs->value(QStringLiteral("D")).toDateTime(), QDateTime(QDate(2024, 2, 1), QTime(0, 0)));
    // a text that is no date is an error, as on the original server
    expectDbError(db::adErrStatement, [&] { scalar(QStringLiteral("SELECT CONVERT(datetime, '31/02/2024', 103)")); });
}

TEST_F(Translation, MonthAndYear)
{
    // The functions take a date column as well as the result of a CONVERT, so translated
    // constructs can be nested.
    auto rs =
        query(QStringLiteral("SELECT MONTH(DataIns) AS M, YEAR(DataIns) AS Y, MONTH(CONVERT(datetime, DataDoc, 3)) "
                             "AS MD FROM Articoli WHERE Id = 3"));
    EXPECT_EQ(rs->value(QStringLiteral("M")).toInt(), 12);
    EXPECT_EQ(rs->value(QStringLiteral("Y")).toInt(), 2023);
    EXPECT_EQ(rs->value(QStringLiteral("MD")).toInt(), 12);
    EXPECT_EQ(count(QStringLiteral("WHERE YEAR(DataIns) = ? AND MONTH(DataIns) = ?"), {2024, 2}), 1);
}

TEST_F(Translation, SetLockTimeoutIsAccepted)
{
    // On SQL Server 0 means no waiting, -1 waiting without limit, and other values are
    // milliseconds. The test asks that each form is accepted, in capitals or not, and that the
    // connection still writes afterwards; it does not measure a wait.
    EXPECT_NO_THROW(conn.Execute(QStringLiteral("SET LOCK_TIMEOUT 0")));
    EXPECT_NO_THROW(conn.Execute(QStringLiteral("SET LOCK_TIMEOUT -1")));
    EXPECT_NO_THROW(conn.Execute(QStringLiteral("set lock_timeout 5000")));
    EXPECT_EQ(conn.Execute(QStringLiteral("UPDATE Articoli SET Qta = 0 WHERE Id = 1")), 1);
}

TEST_F(Translation, SysTablesListsTheCatalogueTables)
{
    // The table is created during the test, so the list must show the catalogue as it is now.
    engine().runDefinitions(QStringLiteral("DIZIONARI"),
                            {QStringLiteral("CREATE TABLE MovMag24 (Id INT PRIMARY KEY)")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sys.tables WHERE name = 'Articoli'")).toInt(), 1);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM sys.tables WHERE name = ?"), {QStringLiteral("MovMag24")}).toInt(),
        1);
    // A name that is not there gives a count of zero and no error, so programs can ask whether a
    // table exists.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sys.tables WHERE name = 'MovMag25'")).toInt(), 0);
    EXPECT_EQ(column(QStringLiteral("SELECT name FROM sys.tables WHERE name LIKE 'Mov%'")),
              QVariantList{QStringLiteral("MovMag24")});
    // The column can be written with its full sys.tables prefix in the select list and in the
    // condition. The pattern is in lower case, yet the name comes back as declared.
    EXPECT_EQ(column(QStringLiteral("SELECT sys.tables.name FROM sys.tables WHERE sys.tables.name LIKE 'art%'")),
              QVariantList{QStringLiteral("Articoli")});
}

TEST_F(Translation, LikeDoesNotRegardCase)
{
    EXPECT_EQ(count(QStringLiteral("WHERE Codice LIKE 'a%'")), 2);
    EXPECT_EQ(count(QStringLiteral("WHERE Descr LIKE '%VITE%'")), 1);
    // The underscore stands for exactly one character, so the bound pattern matches A001 and a002.
    EXPECT_EQ(count(QStringLiteral("WHERE Codice LIKE ?"), {QStringLiteral("A00_")}), 2);
    // The negated form must ignore case too. If it did not, a002 would be counted beside B003 and
    // the answer would be 2.
    EXPECT_EQ(count(QStringLiteral("WHERE Codice NOT LIKE 'A%'")), 1);
    // accented letters too
    conn.Execute(QStringLiteral("INSERT INTO Articoli (Codice, Descr) VALUES ('C004', ?)"),
                 {QStringLiteral("Perché è già così")});
    EXPECT_EQ(count(QStringLiteral("WHERE Descr LIKE ?"), {QStringLiteral("PERCHÉ È%")}), 1);
    EXPECT_EQ(count(QStringLiteral("WHERE Descr LIKE '%GIÀ COSÌ'")), 1);
}

TEST_F(Translation, ConstructsOutsideTheListAreRefusedByName)
{
    // Each statement is paired with the words its error must contain. The last one matters because
    // SQLite and PostgreSQL both know the || operator: passed on unchanged, it would run instead
    // of being refused.
    const struct {
        const char *sql;
        const char *named;
    } cases[] = {
        {"SELECT DATEADD(day, 1, DataIns) FROM Articoli", "DATEADD"},
        {"SELECT DATEDIFF(day, DataIns, GETDATE()) FROM Articoli", "DATEDIFF"},
        {"SELECT CONVERT(varchar(10), DataIns, 103) FROM Articoli", "CONVERT(varchar"},
        {"EXEC AggiornaSaldi 2024", "EXEC"},
        {"SELECT TOP 10 PERCENT * FROM Articoli", "PERCENT"},
        {"SELECT TOP 1 WITH TIES * FROM Articoli ORDER BY Prezzo", "WITH"},
        {"SELECT * FROM Articoli WITH (FASTFIRSTROW)", "FASTFIRSTROW"},
        {"SELECT name FROM sys.columns", "sys.columns"},
        {"SELECT * FROM sys.objects", "sys.objects"},
        {"SELECT @@IDENTITY", "@@IDENTITY"},
        {"SELECT CHARINDEX('a', Codice) FROM Articoli", "CHARINDEX"},
        {"SET NOCOUNT ON", "SET NOCOUNT"},
        {"SELECT Codice || Descr FROM Articoli", "||"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        const QString description = expectDbError(db::adErrStatement, [&] { conn.Execute(QString::fromUtf8(c.sql)); });
        EXPECT_TRUE(description.contains(QString::fromUtf8(c.named), Qt::CaseInsensitive)) << description.toStdString();
        // Exactly one error is held although earlier rounds failed on the same connection, so
        // errors do not pile up from one statement to the next. The assertion stops the test
        // before Item(0) is read from an empty list.
        ASSERT_EQ(conn.errors().Count(), 1);
        EXPECT_EQ(conn.errors().Item(0).number, db::adErrStatement);
        // through a recordset as well
        expectDbError(db::adErrStatement, [&] { query(QString::fromUtf8(c.sql)); });
    }
    // nothing was changed by the refused statements
    EXPECT_EQ(count(), 3);
}

} // namespace
