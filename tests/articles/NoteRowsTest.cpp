// The picker's note rows (NoteDist) into a job's rows, and the articles the row import
// creates (NewArt), on the demo company's articles and a job of the working year.
#include "PickerFixture.h"

#include "articles/engine/NewArticles.h"
#include "core/GlobalCurrency.h"
#include "platform/db/Connection.h"
#include "platform/widgets/CommandBar.h"

#include <QTextEdit>

namespace
{

// Fixture for both tests: SetUp adds a job header to tbCom26 and opens its header and rows as the
// recordsets a calling window would hand to the picker. The tests call the picker, then read the
// tables back with separate queries, so they check what was stored and not what the recordsets
// hold.
class NoteRowsTest : public PickerTest
{
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it is
        // tested again here before any database is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The unit the NewArt test later expects in UNITA_MIS1.
        GOptions().UmArt = QStringLiteral("PZ");
        // DATA and DATACONS differ on purpose: the date in a written row shows which header field
        // it came from, 300426 for caller 3000 and 150326 for caller 5.
        run(commesse(),
            QStringLiteral("INSERT INTO tbCom26 (NUMERO, DATA, DATACONS) VALUES (9001, '150326', '300426')"));
        // Rows hang on NUMERO_DOC, not on the 9001 inserted above, so the key is read back.
        job = scalar(commesse(), QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 WHERE NUMERO = 9001")).toLongLong();
        caller.DatMov = std::make_shared<db::Recordset>();
        caller.DatMov->Open(QStringLiteral("SELECT * FROM tbCom26 WHERE NUMERO_DOC = ?"), commesse(), db::adOpenKeyset,
                            db::adLockOptimistic, {qlonglong(job)});
        caller.DatMovv = std::make_shared<db::Recordset>();
        caller.DatMovv->Open(QStringLiteral("SELECT * FROM tbComm26 WHERE NUMERO_DOC = ? ORDER BY SQZ"), commesse(),
                             db::adOpenKeyset, db::adLockOptimistic, {qlonglong(job)});
    }
    QString commesse() const { return companyCatalogue(QStringLiteral("COMMESSE")); }

    // The job's rows: "description|TIPO|DATACONS".
    QStringList jobRows()
    {
        // ALIQCOD is selected too and becomes the fourth part of each string.
        const db::QueryResult r = run(commesse(),
                                      QStringLiteral("SELECT DESCRIZION, TIPO, DATACONS, ALIQCOD FROM tbComm26 "
                                                     "WHERE NUMERO_DOC = ? ORDER BY SQZ"),
                                      {qlonglong(job)});
        QStringList out;
        // The cells are one flat list, four to a row: row 1 has its TIPO at 1 * 4 + 1 = 5. A
        // column added to the SELECT changes the factor in all four places.
        for (int i = 0; i < r.rowCount; ++i)
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(r.cells[i * 4].toString(), r.cells[i * 4 + 1].toString(), r.cells[i * 4 + 2].toString(),
                            r.cells[i * 4 + 3].toString());
        return out;
    }

    long job = 0;
    CallerRows caller;
};

TEST_F(NoteRowsTest, WritesTheNoteOrTheBillsTextAsRows)
{
    ui::TestPrompt prompt;
    // 72 characters with an apostrophe; the first 50 end exactly after "completa".
    const QString longNote = QStringLiteral("Staffa d'acciaio zincata a caldo, fornita completa di viteria e tasselli");
    run(articoli(), QStringLiteral("UPDATE tbArticoli SET NOTE = ? WHERE CODICE = 'KIT-STAFFA'"), {longNote});
    // The fourth of the five lines is empty, so three rows are expected and the fifth line must
    // not appear.
    run(articoli(), QStringLiteral("UPDATE tbDist SET STRINGA1 = ? WHERE CODICE = 'KIT-STAFFA'"),
        {QStringLiteral("Staffa d'acciaio\nCompleta di viteria M8\nMontaggio a parete\n\nRiga dopo la fine")});
    withPicker(QStringLiteral("3000"), QString(), [&](frmSeekA &w) {
        moveToCode(w, QStringLiteral("KIT-STAFFA"));
        // "Note" pressed: the note cut to 50, one row
        w.toolById(13).setChecked(true);
        ASSERT_EQ(w.NoteDist(caller, false, QStringLiteral("3000")), 0);
        EXPECT_EQ(jobRows(), QStringList{longNote.left(50) + QStringLiteral("|V|300426|1")});
        run(commesse(), QStringLiteral("DELETE FROM tbComm26 WHERE NUMERO_DOC = ?"), {qlonglong(job)});
        // The DELETE did not go through DatMovv, so the recordset is read again before the next
        // NoteDist call; otherwise its keyset would still refer to the deleted row.
        caller.DatMovv->Requery();

        // the bill's text up to its first empty line, apostrophes kept
        w.toolById(13).setChecked(false);
        // With tool 13 released, the entry chosen in tool 19 selects the text: index 0 gives the
        // STRINGA1 set above.
        w.toolById(19).setCBListIndex(0);
        ASSERT_EQ(w.NoteDist(caller, false, QStringLiteral("3000")), 0);
        EXPECT_EQ(jobRows(), (QStringList{QStringLiteral("Staffa d'acciaio|V|300426|1"),
                                          QStringLiteral("Completa di viteria M8|V|300426|1"),
                                          QStringLiteral("Montaggio a parete|V|300426|1")}));
        run(commesse(), QStringLiteral("DELETE FROM tbComm26 WHERE NUMERO_DOC = ?"), {qlonglong(job)});
        caller.DatMovv->Requery();

        // the second language reads the second text
        ASSERT_GE(w.toolById(19).CBListCount(), 2);
        w.toolById(19).setCBListIndex(1);
        // The picker was opened for 3000, yet the caller passed here decides the row: for "5" TIPO
        // is empty and the date is the header's DATA.
        ASSERT_EQ(w.NoteDist(caller, false, QStringLiteral("5")), 0);
        const QStringList english = jobRows();
        ASSERT_EQ(english.size(), 2);
        EXPECT_EQ(english[0], QStringLiteral("Assembled fixing bracket||150326|1")) << "caller 5: the header's date";

        // a blank note writes nothing
        run(commesse(), QStringLiteral("DELETE FROM tbComm26 WHERE NUMERO_DOC = ?"), {qlonglong(job)});
        caller.DatMovv->Requery();
        moveToCode(w, QStringLiteral("VIT-M8X40"));
        w.toolById(13).setChecked(true);
        // Having nothing to write is still a success, so the result is 0 here as well.
        ASSERT_EQ(w.NoteDist(caller, false, QStringLiteral("3000")), 0);
        EXPECT_TRUE(jobRows().isEmpty());
    });
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

TEST_F(NoteRowsTest, NewArtCreatesTheArticleInEveryWarehouseAsOneWhole)
{
    ui::TestPrompt prompt;
    db::Connection articles;
    articles.Open(articoli());
    const QStringList warehouses{QStringLiteral("1"), QStringLiteral("2")};
    // Counts go through the catalogue's connection string, not through the connection given to
    // NewArt.
    const auto count = [&](const QString &sql, const QVariantList &params) {
        return scalar(articoli(), sql, params).toInt();
    };
    withPicker(QStringLiteral("40000"), QString(), [&](frmSeekA &w) {
        // A variable, not a literal, because NewArt can write the code back, as the empty one
        // further down shows.
        QString code = QStringLiteral("ABC");
        EXPECT_TRUE(w.NewArt(0, code, QStringLiteral("ARTICOLO IMPORTATO"), false, QStringLiteral("D-1"),
                             QStringLiteral("B"), articles, warehouses, false));
        const db::QueryResult a =
            run(articoli(), QStringLiteral("SELECT NUMERO, UNITA_MIS1, CODICE_IVA, PERC_IVA, VALUTA_TIP, CODDS, "
                                           "REVV, QUANT_RIOR FROM tbArticoli WHERE CODICE = 'ABC'"));
        ASSERT_EQ(a.rowCount, 1);
        EXPECT_EQ(a.cells[1].toString(), QStringLiteral("PZ"));
        EXPECT_EQ(a.cells[2].toInt(), 1);
        EXPECT_DOUBLE_EQ(a.cells[3].toDouble(), 22);
        EXPECT_EQ(a.cells[4].toString(), QStringLiteral("EURO"));
        EXPECT_EQ(a.cells[5].toString(), QStringLiteral("D-1"));
        EXPECT_EQ(a.cells[6].toString(), QStringLiteral("B"));
        EXPECT_DOUBLE_EQ(a.cells[7].toDouble(), 1);
        // NUMERO from the new article links it to its row in each warehouse table.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbArt WHERE NUMERO = ?"), {a.cells[0]}), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbArt2 WHERE NUMERO = ?"), {a.cells[0]}), 1);
        // found again: mode 0 refuses, mode 1 accepts, the simulation writes nothing
        EXPECT_FALSE(w.NewArt(0, code, QString(), false, QString(), QString(), articles, warehouses, false));
        EXPECT_TRUE(w.NewArt(1, code, QString(), false, QString(), QString(), articles, warehouses, false));
        QString simulated = QStringLiteral("XYZ");
        // The last argument turns on the simulation, which reports success as a real run would.
        EXPECT_TRUE(w.NewArt(0, simulated, QString(), false, QString(), QString(), articles, warehouses, true));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbArticoli WHERE CODICE = ?"), {simulated}), 0);

        // a generated code, refused at the question: nothing is created
        const int before = count(QStringLiteral("SELECT COUNT(*) FROM tbArticoli"), {});
        QString generated;
        prompt.answer(ui::vbNo);
        EXPECT_FALSE(w.NewArt(0, generated, QString(), false, QString(), QString(), articles, warehouses, false));
        // The code is handed back even though the creation was refused.
        EXPECT_TRUE(generated.startsWith(QStringLiteral("NUOVO")));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbArticoli"), {}), before);

        // a warehouse whose row cannot be written: no article is left behind
        QString failing = QStringLiteral("DEF");
        prompt.answer(ui::vbOK);
        // "1" can be written and "9" cannot, so work already done for the article has to be
        // undone.
        EXPECT_FALSE(w.NewArt(0, failing, QString(), false, QString(), QString(), articles,
                              {QStringLiteral("1"), QStringLiteral("9")}, false));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbArticoli WHERE CODICE = 'DEF'"), {}), 0);
        // A leftover tbArt row would have no article to be found by; unequal totals reveal it.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbArt"), {}),
                  count(QStringLiteral("SELECT COUNT(*) FROM tbArticoli"), {}));
    });
    // One question and one error box, in that order; the mode 0 refusal of an existing code
    // therefore shows none. The size is asserted first because both entries are indexed below.
    ASSERT_EQ(prompt.log().size(), 2);
    EXPECT_EQ(prompt.log()[0].text, DizionMsg(3));
    EXPECT_TRUE(prompt.log()[1].text.contains(QStringLiteral("NewArt"))) << prompt.log()[1].text.toStdString();
}

} // namespace
