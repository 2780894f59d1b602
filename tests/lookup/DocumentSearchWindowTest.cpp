// The document search by kind: orders and jobs handed to their callers, the newest 26 orders
// with the option Accesso, the job table of the year the opener passes, positioning by number.
#include "LookupFixture.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "lookup/SeekDoc.h"
#include "lookup/frmSeekFF.h"

namespace
{

// Each test opens the search with SeekDoc() and works on the window inside the observer. pick()
// confirms one row, after which the test reads the caller's text fields to see what was handed
// over.
class DocumentSearchWindowTest : public LookupTest
{
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GSession().AnnoTab = QStringLiteral("26");
        GSession().ElencoAnni = {QStringLiteral("2026"), QStringLiteral("2025")};
    }
    void TearDown() override
    {
        setSeekDocObserver({});
        LookupTest::TearDown();
    }
    // Opens the search and confirms the row where `field` holds `value`.
    void pick(const QString &kind, const QString &year, const QString &field, const QVariant &value)
    {
        // The assertions stop the lambda alone, so after a failed one nothing is confirmed and the
        // caller's fields keep their former text.
        setSeekDocObserver([&](frmSeekFF &w) {
            const db::RecordsetPtr list = w.DatSeekFF->Recordset();
            ASSERT_GT(list->RecordCount(), 0);
            list->MoveFirst();
            // The value goes into the criterion without quotes, so this suits numeric fields such
            // as NUMERO_DOC.
            list->Find(field + " = " + value.toString());
            ASSERT_FALSE(list->Eof());
            w.ConfermaFF();
        });
        SeekDoc(kind, 0, year);
    }
    // Counts from 0 through the orders with RUNDOC 0, lowest NUMERO_DOC first. The query runs
    // again on each call, so the expected numbers hold as long as picking an order leaves RUNDOC
    // alone.
    QVariant orderNumber(int row)
    {
        const db::QueryResult r =
            session("DITTE\\DITTA001\\MOVIMENT.mdf")
                ->execute("SELECT NUMERO_DOC FROM tbMovOC WHERE RUNDOC = 0 ORDER BY NUMERO_DOC", {});
        return r.cells.value(row);
    }
};

TEST_F(DocumentSearchWindowTest, OrdersFillTheRangeAndJobsComeFromTheYearPassed)
{
    FakeCaller range(QStringLiteral("Duemila"));
    QLineEdit *from = range.text("MaskEdBoxOC1");
    QLineEdit *to = range.text("MaskEdBoxOC2");
    // A start of 0 counts as not yet filled: the first pick replaces it, and the later ones leave
    // it as it is.
    from->setText("0");
    pick("PO", QString(), "NUMERO_DOC", orderNumber(0));
    pick("PO", QString(), "NUMERO_DOC", orderNumber(1));
    pick("PO", QString(), "NUMERO_DOC", orderNumber(2));
    EXPECT_EQ(from->text(), orderNumber(0).toString());
    EXPECT_EQ(to->text(), orderNumber(2).toString()); // the third pick moves the end of the range

    FakeCaller picker(QStringLiteral("Cento"));
    QLineEdit *job = picker.text("MaskEdBox19");
    QLineEdit *bis = picker.text("MaskEdBox18");
    // The job goes into the table of year 25 while AnnoTab is 26, so it is found only if the year
    // passed to SeekDoc() decides the table.
    execute("DITTE\\DITTA001\\COMMESSE.mdf",
            "INSERT INTO tbCom25 (NUMERO, NUMEROBIS, DESCRIZIONE, CODICE_CF, NOMIN_CF, RUNDOC) VALUES (44, 'A', "
            "'Impianto', 1, 'CLIENTE', 0)");
    // The insert gives no NUMERO_DOC, so the highest one is read back as the key of the new job.
    // That key is what MaskEdBox19 must show, not the NUMERO 44.
    const QVariant key =
        session("DITTE\\DITTA001\\COMMESSE.mdf")->execute("SELECT MAX(NUMERO_DOC) FROM tbCom25", {}).cells.value(0);
    pick("CM", "25", "NUMERO_DOC", key);
    EXPECT_EQ(job->text(), key.toString());
    EXPECT_EQ(bis->text(), "A");
}

TEST_F(DocumentSearchWindowTest, AccessoListsTheNewest26AndANumberNotFoundShowsMessage8)
{
    // Thirty orders, 5000 to 5029, are more than the 26 the list may show, so the limit takes
    // effect and 5029 must come first.
    for (int i = 0; i < 30; ++i)
        execute("DITTE\\DITTA001\\MOVIMENT.mdf",
                "INSERT INTO tbMovOC (NUMERO, DATA, CODICE_CF, NOMIN_CF, RUNDOC) VALUES (?, '010326', 9001, "
                "'ZZPROVA SRL', 0)",
                {5000 + i});
    GOptions().Accesso = true;
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK); // message 8
    setSeekDocObserver([&](frmSeekFF &w) {
        const db::RecordsetPtr list = w.DatSeekFF->Recordset();
        EXPECT_EQ(list->RecordCount(), 26);
        list->MoveFirst();
        EXPECT_EQ(list->value("NUMERO").toInt(), 5029); // newest first
        w.MaskEdBox12->setText("ZZPROVA");
        w.VerSql();
        // The recordset is asked for again because `list` was taken before VerSql() ran. All 30
        // inserted orders match the name, beyond the limit of 26.
        EXPECT_EQ(w.DatSeekFF->Recordset()->RecordCount(), 30); // a name lists every match
        w.MaskEdBox11->setText("999999");
        // The handler is called directly, as setting the text moves no focus. No order has the
        // number 999999, so message 8 appears and the list stands on its first row.
        w.MaskEdBox11_LostFocus();
        EXPECT_EQ(w.DatSeekFF->Recordset()->AbsolutePosition(), 1);
    });
    SeekDoc("CO", 0, QString());
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(8)});
}

} // namespace
