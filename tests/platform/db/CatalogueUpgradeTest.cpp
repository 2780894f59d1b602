// A catalogue made from an earlier version of its definitions is brought to today's: the
// same tables, columns, defaults, indexes and triggers as a catalogue made fresh from today's
// definitions, every row kept with its identity, row version and values (a value the new
// column cannot hold replaced and told), in one transaction, refused whole when it would lose
// a column, and marked with its version.
#include "DbTestBase.h"

#include "platform/db/CatalogueAdmin.h"
#include "platform/db/CatalogueShape.h"
#include "platform/db/CatalogueUpgrade.h"
#include "platform/db/CatalogueVersion.h"
#include "support/RowTexts.h"

namespace
{

// A document table as an earlier version made it: its number suffix could be Null, its
// currency was a name, its note shorter, an index on the note.
const QStringList earlierDefinitions = {
    QStringLiteral("CREATE TABLE tbDoc (NUMERO_DOC INT IDENTITY(1,1) PRIMARY KEY, NUMERO INT, NUMEROBIS NVARCHAR(10), "
                   "NOTE NVARCHAR(20), VALUTA NVARCHAR(15), SSMA_TimeStamp ROWVERSION)"),
    QStringLiteral("CREATE INDEX ixDocNote ON tbDoc (NOTE)"),
    QStringLiteral("CREATE TABLE tbRighe (NUMERO_DOC INT NOT NULL, QUANTITA FLOAT DEFAULT 0)")};

// Today's: a date in the middle, the suffix never Null, the currency an exchange rate, a
// longer note, a unique number, a new table; the rows read by the document's number.
const QStringList todaysDefinitions = {
    QStringLiteral("CREATE TABLE tbDoc (NUMERO_DOC INT IDENTITY(1,1) PRIMARY KEY, NUMERO INT, DATA NVARCHAR(8), "
                   "NUMEROBIS NVARCHAR(10) NOT NULL DEFAULT '', NOTE NVARCHAR(30), VALUTA FLOAT DEFAULT 1, "
                   "SSMA_TimeStamp ROWVERSION)"),
    QStringLiteral("CREATE UNIQUE INDEX ixDocNumber ON tbDoc (NUMERO, NUMEROBIS)"),
    QStringLiteral("CREATE TABLE tbRighe (NUMERO_DOC INT NOT NULL, QUANTITA FLOAT DEFAULT 0, PREZZO FLOAT DEFAULT 0)"),
    QStringLiteral("CREATE INDEX ixRigheDocument ON tbRighe (NUMERO_DOC)"),
    QStringLiteral("CREATE TABLE tbNuova (CODICE INT IDENTITY(1,1) PRIMARY KEY, DESCR NVARCHAR(40))")};

class CatalogueUpgradeTest : public testsupport::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        if (IsSkipped())
            return;
        engine().createCatalogue(QStringLiteral("CONTAB"), earlierDefinitions);
        run(QStringLiteral("INSERT INTO tbDoc (NUMERO, NUMEROBIS, NOTE, VALUTA) VALUES (1, NULL, 'prima', 'EURO')"));
        run(QStringLiteral("INSERT INTO tbDoc (NUMERO, NUMEROBIS, NOTE, VALUTA) VALUES (2, 'B', 'seconda', ' 2 ')"));
        run(QStringLiteral("INSERT INTO tbDoc (NUMERO, NUMEROBIS, NOTE, VALUTA) VALUES (3, NULL, 'terza', NULL)"));
        run(QStringLiteral("DELETE FROM tbDoc WHERE NUMERO = 3")); // its number is never given again
        run(QStringLiteral("UPDATE tbDoc SET NOTE = 'prima vista' WHERE NUMERO = 1"));
        run(QStringLiteral("INSERT INTO tbRighe (NUMERO_DOC, QUANTITA) VALUES (1, 4.5)"));
        db::setCatalogueVersion(*session(), 3);
    }

    std::shared_ptr<db::Session> session()
    {
        return db::pooledSession(engine().connectionString(QStringLiteral("CONTAB")));
    }
    db::QueryResult run(const QString &sql) { return session()->execute(sql); }

    // Every row of a table, one text per row.
    QStringList rows(const QString &sql) { return rowTexts(run(sql)); }

    // The shape of a catalogue made fresh from today's definitions.
    db::CatalogueShape freshShape()
    {
        engine().createCatalogue(QStringLiteral("ANNI"), todaysDefinitions);
        return db::catalogueShape(*db::pooledSession(engine().connectionString(QStringLiteral("ANNI"))));
    }
};

TEST_F(CatalogueUpgradeTest, AnEarlierCatalogueBecomesTodaysWithEveryRowKept)
{
    const QStringList versions = rows(QStringLiteral("SELECT NUMERO, SSMA_TimeStamp FROM tbDoc ORDER BY NUMERO"));
    const QStringList changes = db::upgradeCatalogue(*session(), todaysDefinitions, 4);
    db::clearSessionPool();
    const QString told = changes.join(u'\n');

    EXPECT_EQ(db::shapeDifferences(db::catalogueShape(*session()), freshShape()), QStringList());
    EXPECT_EQ(db::catalogueVersion(*session()), 4);
    // the rows as they were, the note whole, the suffix '' for none, the currency a rate (the
    // name it could not keep became the default, and the change says so)
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMERO_DOC, NUMERO, DATA, NUMEROBIS, NOTE, VALUTA FROM tbDoc ORDER BY "
                                  "NUMERO")),
              (QStringList{QStringLiteral("1|1|<null>||prima vista|1"), QStringLiteral("2|2|<null>|B|seconda|2")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMERO, SSMA_TimeStamp FROM tbDoc ORDER BY NUMERO")), versions);
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMERO_DOC, QUANTITA, PREZZO FROM tbRighe")),
              QStringList{QStringLiteral("1|4.5|0")});
    EXPECT_TRUE(told.contains(QStringLiteral("'EURO' (1)"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("NUMEROBIS: 1 Nulls became"), Qt::CaseInsensitive)) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("index ixDocNote of tbDoc dropped"), Qt::CaseInsensitive))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("version 3 → 4"))) << told.toStdString();

    // a new document takes the number after the deleted one; a write changes its row version
    run(QStringLiteral("INSERT INTO tbDoc (NUMERO) VALUES (4)"));
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMERO_DOC FROM tbDoc WHERE NUMERO = 4")), QStringList{QStringLiteral("4")});
    run(QStringLiteral("UPDATE tbDoc SET NOTE = 'ancora' WHERE NUMERO = 2"));
    EXPECT_NE(rows(QStringLiteral("SELECT NUMERO, SSMA_TimeStamp FROM tbDoc WHERE NUMERO = 2")).value(0),
              versions.value(1));
    // the new unique number holds
    EXPECT_THROW(run(QStringLiteral("INSERT INTO tbDoc (NUMERO, NUMEROBIS) VALUES (2, 'B')")), db::DbException);

    // a second run finds nothing to do
    EXPECT_EQ(db::upgradeCatalogue(*session(), todaysDefinitions, 4), QStringList());
}

TEST_F(CatalogueUpgradeTest, WhatWouldLoseDataOrFailHalfwayChangesNothing)
{
    const db::CatalogueShape before = db::catalogueShape(*session());
    const QStringList rowsBefore = rows(QStringLiteral("SELECT * FROM tbDoc ORDER BY NUMERO"));
    struct Case {
        const char *what;
        QStringList definitions;
        int version;
        const char *told;
    };
    QStringList withoutNote = todaysDefinitions;
    withoutNote[0].replace(QStringLiteral("NOTE NVARCHAR(30), "), QString());
    // two documents numbered alike: the new unique index fails after the tables changed
    QStringList unique = todaysDefinitions;
    unique[1] = QStringLiteral("CREATE UNIQUE INDEX ixDocNumber ON tbRighe (NUMERO_DOC)");
    run(QStringLiteral("INSERT INTO tbRighe (NUMERO_DOC, QUANTITA) VALUES (1, 2)"));
    const QStringList lines = rows(QStringLiteral("SELECT * FROM tbRighe ORDER BY QUANTITA"));
    const Case cases[] = {
        {"a column no longer declared", withoutNote, 4, "NOTE"},
        {"an index the rows refuse", unique, 4, ""},
        {"an older version than the catalogue's", todaysDefinitions, 2, "newer"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            db::upgradeCatalogue(*session(), c.definitions, c.version);
            ADD_FAILURE() << "the upgrade went through";
        } catch (const db::DbException &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String(c.told), Qt::CaseInsensitive)) << e.what();
        }
        db::clearSessionPool();
        db::forgetTableInfo();
        EXPECT_EQ(db::shapeDifferences(db::catalogueShape(*session()), before), QStringList());
        EXPECT_EQ(rows(QStringLiteral("SELECT * FROM tbDoc ORDER BY NUMERO")), rowsBefore);
        EXPECT_EQ(rows(QStringLiteral("SELECT * FROM tbRighe ORDER BY QUANTITA")), lines);
        EXPECT_EQ(db::catalogueVersion(*session()), 3);
    }
}

} // namespace
