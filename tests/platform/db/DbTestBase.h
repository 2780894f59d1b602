#pragma once
// Shared set-up of the data-layer tests: a DIZIONARI catalogue with an article table and
// a few rows, an open Connection on it, and helpers that read results.

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "support/EngineFixture.h"

#include <QDateTime>
#include <QVariant>
#include <gtest/gtest.h>
#include <ostream>

namespace dbtest
{

// An article table: an identity key, texts, amounts, a date stored as text
// (ddmmyy) and a real date.
inline const QString articoliDefinition =
    QStringLiteral("CREATE TABLE Articoli (Id INT IDENTITY(1,1) PRIMARY KEY, Codice NVARCHAR(20) NOT NULL, "
                   "Descr NVARCHAR(60), Prezzo FLOAT DEFAULT 0, Qta INT DEFAULT 1, DataDoc NVARCHAR(8), "
                   "DataIns DATETIME, Note NTEXT);"
                   "CREATE UNIQUE INDEX Articoli_Codice ON Articoli (Codice)");

// Expects `statement` to throw DbException with `number`; returns its description.
template <typename F> QString expectDbError(long number, F &&statement)
{
    try {
        statement();
    } catch (const db::DbException &e) {
        EXPECT_EQ(e.number(), number) << e.what();
        return e.error().description;
    }
    ADD_FAILURE() << "no DbException thrown (expected " << number << ")";
    return {};
}

class DbTest : public testsupport::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        if (IsSkipped())
            return;
        cs = engine().createCatalogue(QStringLiteral("DIZIONARI"), {articoliDefinition});
        conn.Open(cs);
    }
    void TearDown() override
    {
        conn.Close();
        EngineFixture::TearDown();
    }

    // Three articles: ids 1..3.
    void seedArticles()
    {
        const QString insert = QStringLiteral(
            "INSERT INTO Articoli (Codice, Descr, Prezzo, Qta, DataDoc, DataIns) VALUES (?, ?, ?, ?, ?, ?)");
        conn.Execute(insert, {QStringLiteral("A001"), QStringLiteral("Vite"), 1.5, 10, QStringLiteral("150124"),
                              QDateTime(QDate(2024, 1, 15), QTime(10, 30))});
        conn.Execute(insert, {QStringLiteral("a002"), QStringLiteral("Bullone  "), 2.25, 5, QStringLiteral("010224"),
                              QDateTime(QDate(2024, 2, 1), QTime(0, 0))});
        conn.Execute(insert, {QStringLiteral("B003"), QVariant(), 10.0, 0, QStringLiteral("311223"),
                              QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59))});
    }

    // A read-only recordset of a statement, opened on the catalogue's connection string.
    db::RecordsetPtr query(const QString &sql, const QVariantList &params = {})
    {
        auto rs = std::make_shared<db::Recordset>();
        rs->Open(sql, cs, db::adOpenStatic, db::adLockReadOnly, params);
        return rs;
    }
    // The first field of the first row.
    QVariant scalar(const QString &sql, const QVariantList &params = {})
    {
        auto rs = query(sql, params);
        if (rs->Eof()) {
            ADD_FAILURE() << "no rows: " << sql.toStdString();
            return {};
        }
        return rs->fields().Item(0).Value();
    }
    int count(const QString &where = QString(), const QVariantList &params = {})
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM Articoli") + (where.isEmpty() ? QString() : u' ' + where),
                      params)
            .toInt();
    }
    // The values of one column over all rows.
    QVariantList column(const QString &sql, const QVariantList &params = {})
    {
        QVariantList out;
        auto rs = query(sql, params);
        for (; !rs->Eof(); rs->MoveNext())
            out << rs->fields().Item(0).Value();
        return out;
    }

    QString cs;
    db::Connection conn;
};

// The catalogue with its three articles in place.
class ArticlesTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        seedArticles();
    }
};

} // namespace dbtest
