/*
 * Checks how a data control links a recordset to its listeners: binding and navigation raise
 * MoveComplete, errors go to a handler or a message box, and Refresh() opens the record source.
 * The navigation tests use the detached recordset of the fixture, while the refresh test writes a
 * small SQLite file first. Reasons are gathered in a list and cleared between steps, so each
 * comparison covers one step.
 */
#include "platform/widgets/DataControl.h"
#include "DataFixture.h"
#include "platform/ui/TestPrompt.h"

#include <QAbstractButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace ui;

TEST(DataControl, BindingAndNavigationRaiseMoveComplete)
{
    DataControl data;
    QList<int> reasons;
    QObject::connect(&data, &DataControl::MoveComplete, [&](int reason) { reasons << reason; });
    auto rs = uitest::articles();
    // Binding alone raises one move, so listeners learn of the first record without a navigation.
    data.setRecordset(rs);
    EXPECT_EQ(data.Recordset(), rs);
    EXPECT_EQ(reasons, QList<int>{db::adRsnMove});

    reasons.clear();
    data.navigationButton(DataControl::LastButton)->click();
    EXPECT_EQ(rs->AbsolutePosition(), 3);
    // Past the last record the control comes back to it.
    data.navigationButton(DataControl::NextButton)->click();
    EXPECT_EQ(rs->AbsolutePosition(), 3);
    data.navigationButton(DataControl::FirstButton)->click();
    data.navigationButton(DataControl::PreviousButton)->click();
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    // The two overruns show as pairs. Next on record 3 moves past the end and then back with a
    // MoveLast; Previous on record 1 moves before the start and then back with a MoveFirst. Four
    // clicks thus give six reasons.
    EXPECT_EQ(reasons, (QList<int>{db::adRsnMoveLast, db::adRsnMoveNext, db::adRsnMoveLast, db::adRsnMoveFirst,
                                   db::adRsnMovePrevious, db::adRsnMoveFirst}));

    // Moves of a recordset no longer bound reach nobody.
    data.setRecordset(uitest::articles());
    // Binding the replacement raised a move of its own, which has to go before the old recordset
    // is moved.
    reasons.clear();
    rs->MoveNext();
    EXPECT_TRUE(reasons.isEmpty());

    data.setCaption(QStringLiteral("    Record 1 / 3"));
    data.setTag(QStringLiteral("1"));
    EXPECT_EQ(data.Caption(), QStringLiteral("    Record 1 / 3"));
    EXPECT_EQ(data.Tag(), QStringLiteral("1"));
}

TEST(DataControl, ErrorsAreShownUnless383OrTakenOver)
{
    TestPrompt prompt;
    prompt.answer(vbOK);
    DataControl data;
    // Error 383 is dropped without a box, so the log holds one entry after two reports.
    data.reportError(383, QStringLiteral("ignored"));
    data.reportError(db::adErrNoCurrentRecord, QStringLiteral("No current record."));
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_EQ(prompt.log().at(0).text, QStringLiteral("[Error] 3021 - No current record."));
    EXPECT_EQ(prompt.log().at(0).buttons, vbOKOnly);
    EXPECT_EQ(prompt.log().at(0).title, QStringLiteral("VORADOV"));

    QList<long> handled;
    // The flag is a reference, so the handler's answer gets back to reportError() before it
    // decides on the box. The log stays at one entry.
    QObject::connect(&data, &DataControl::Error, [&](long number, const QString &, bool &cancelDisplay) {
        handled << number;
        cancelDisplay = true;
    });
    data.reportError(-2147217900, QStringLiteral("taken over"));
    EXPECT_EQ(handled, QList<long>{-2147217900});
    EXPECT_EQ(prompt.log().size(), 1);
}

TEST(DataControl, RefreshOpensTheRecordSourceOrRaises)
{
    // Declared before the control and therefore destroyed after it, so the file is removed once
    // the control is gone.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("PROVA.mdf"));
    sqlite3 *handle = nullptr;
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &handle), SQLITE_OK);
    sqlite3_exec(handle,
                 "CREATE TABLE tbX (CODICE TEXT PRIMARY KEY, DESCR TEXT); INSERT INTO tbX VALUES ('A', 'a');"
                 "INSERT INTO tbX VALUES ('B', 'b');",
                 nullptr, nullptr, nullptr);
    // Closed before the control opens the same file through its connection string.
    sqlite3_close(handle);

    DataControl data;
    QList<int> reasons;
    QObject::connect(&data, &DataControl::MoveComplete, [&](int reason) { reasons << reason; });
    data.setConnectionString(QStringLiteral("Provider=SQLNCLI10.1;Initial Catalog=PROVA;Initial File Name=") + file);
    data.setRecordSource(QStringLiteral("SELECT CODICE, DESCR FROM tbX ORDER BY CODICE"));
    data.Refresh();
    ASSERT_NE(data.Recordset(), nullptr);
    EXPECT_EQ(data.Recordset()->RecordCount(), 2);
    EXPECT_EQ(data.Recordset()->value(QStringLiteral("CODICE")).toString(), QStringLiteral("A"));
    // Only the last reason is fixed here, which leaves room for earlier moves while the recordset
    // opens.
    EXPECT_EQ(reasons.last(), db::adRsnMove);

    // A failing statement leaves the bound recordset in place.
    const db::RecordsetPtr before = data.Recordset();
    data.setRecordSource(QStringLiteral("SELECT * FROM tbMissing"));
    EXPECT_THROW(data.Refresh(), db::DbException);
    EXPECT_EQ(data.Recordset(), before);
    // An empty record source raises as well and is not taken as a request to unbind.
    data.setRecordSource(QString());
    EXPECT_THROW(data.Refresh(), db::DbException);
}
