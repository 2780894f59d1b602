// The row state window of the family's document windows (SettaStatoLav), through the window
// request a host calls, on a row of the demo company's invoice rows (the delivery note's number
// and date, caller "10") and on a customer order's row (the processing state, caller "6"): what
// each caller binds and lets be edited, the edit written into the host's row on the way out,
// and no window without a current row.
#include "DocumentsFixture.h"

#include "core/Messages.h"
#include "core/WindowRequests.h"
#include "documents/rowwindows/frmDetRigSL.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "support/UserTyping.h"

#include <QLabel>
#include <functional>

namespace
{

// A document window of the family: its rows and their grid.
struct RowStateHost {
    // Declared first because the two controls below take it as their parent when they are
    // initialised; as their parent it also deletes them.
    QWidget window;
    ui::DataControl *DatMovv = new ui::DataControl(&window);
    ui::DataGrid *GridMovv = new ui::DataGrid(&window);
    RowStateHost()
    {
        DatMovv->setObjectName(QStringLiteral("DatMovv"));
        GridMovv->setObjectName(QStringLiteral("GridMovv"));
        GridMovv->setDataSource(DatMovv);
    }
};

class RowStateWindowTest : public DocumentsTest
{
protected:
    void TearDown() override
    {
        // The runner is shared by all frmDetRigSL windows and outlives a test, while the lambdas
        // set here capture the test's locals by reference; it is emptied before those could be
        // used again.
        frmDetRigSL::setModalRunner({});
        DocumentsTest::TearDown();
    }
    // The host's rows on `statement`, standing on the first row.
    void bind(RowStateHost &host, const QString &file, const QString &statement, const QVariantList &params)
    {
        auto rs = std::make_shared<db::Recordset>();
        rs->Open(statement, connectionStringFor(companyFile(file)), db::adOpenKeyset, db::adLockOptimistic, params);
        host.DatMovv->setRecordset(rs);
        // The Tag follows the convention of the family's windows: "0" for no rows, "1" when the
        // control stands on one.
        host.DatMovv->setTag(rs->Eof() ? QStringLiteral("0") : QStringLiteral("1"));
    }
    static void open(RowStateHost &host, const QString &caller, bool editable)
    {
        const auto settaStatoLav =
            windowRequest<void(QWidget *, const QString &, ui::DataControl *, bool)>(QStringLiteral("SettaStatoLav"));
        // A failed assertion leaves only this helper, and the calling test goes on; its check on
        // whether the window was shown then fails too.
        ASSERT_TRUE(bool(settaStatoLav));
        settaStatoLav(&host.window, caller, host.DatMovv, editable);
    }
};

TEST_F(RowStateWindowTest, AnInvoiceRowTakesItsDeliveryNoteAndAnOrderRowItsState)
{
    // An invoice that exists in the headers table, so that the inserted row belongs to a real
    // document.
    const QVariant invoice =
        scalar(QStringLiteral("FATTURE.mdf"), QStringLiteral("SELECT MIN(NUMERO_DOC) FROM tbMovFV26"));
    ASSERT_FALSE(invoice.isNull());
    execute(QStringLiteral("FATTURE.mdf"),
            QStringLiteral(
                "INSERT INTO tbMovvFV26 (NUMERO_DOC, CODICE, QUANTITA, PREZZ_VEND) VALUES (?, 'VIT-M8X30', 3, 10)"),
            {invoice});
    // The highest SQZ of the invoice is taken as the row just inserted.
    const QVariant row = scalar(QStringLiteral("FATTURE.mdf"),
                                QStringLiteral("SELECT MAX(SQZ) FROM tbMovvFV26 WHERE NUMERO_DOC = ?"), {invoice});
    RowStateHost host;
    bind(host, QStringLiteral("FATTURE.mdf"), QStringLiteral("SELECT * FROM tbMovvFV26 WHERE SQZ = ?"), {row});
    // Counts the runs of the modal runner: the expectations inside the lambdas prove nothing
    // unless they were reached, so the count is checked after each opening.
    int shown = 0;
    // The runner takes the place of the modal loop: it receives the window already bound, acts as
    // the user and returns, which lets open() return.
    frmDetRigSL::setModalRunner([&](frmDetRigSL &w) {
        ++shown;
        EXPECT_EQ(w.windowTitle(), DizionMsg(1382));
        EXPECT_EQ(w.vrf->text(), QStringLiteral("10"));
        EXPECT_EQ(w.MaskEdBox6->DataField(), QStringLiteral("DDT_NUMDOC"));
        EXPECT_EQ(w.MaskEdBox7->DataField(), QStringLiteral("DDT_DATA"));
        EXPECT_TRUE(w.MaskEdBox6->isEnabled());
        EXPECT_TRUE(w.Label6->isEnabled());
        // Caller "10" works on the delivery note, so the state's label and field are both off.
        EXPECT_FALSE(w.Label8->isEnabled());
        EXPECT_FALSE(w.MaskEdBox8->isEnabled());
        typeAndLeave(w.MaskEdBox6, QStringLiteral("125/B"));
        typeAndLeave(w.MaskEdBox7, QStringLiteral("12-03-26"));
        w.ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Uscita")).Click();
    });
    open(host, QStringLiteral("10"), true);
    EXPECT_EQ(shown, 1);
    const QList<QVariantList> stored =
        rows(QStringLiteral("FATTURE.mdf"), QStringLiteral("SELECT DDT_NUMDOC, DDT_DATA FROM tbMovvFV26 WHERE SQZ = ?"),
             {row});
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0][0].toString().trimmed(), QStringLiteral("125/B"));
    // The date typed as 12-03-26 is stored without its separators.
    EXPECT_EQ(stored[0][1].toString().trimmed(), QStringLiteral("120326"));

    // a customer order's row, read-only: the state is shown and cannot be changed
    execute(QStringLiteral("MOVIMENT.mdf"),
            QStringLiteral("INSERT INTO tbMovvOC (NUMERO_DOC, CODICE, STATOLAV) VALUES (1, 'VIT-M8X30', 'IN CORSO')"));
    RowStateHost order;
    bind(order, QStringLiteral("MOVIMENT.mdf"), QStringLiteral("SELECT * FROM tbMovvOC WHERE STATOLAV = 'IN CORSO'"),
         {});
    frmDetRigSL::setModalRunner([&](frmDetRigSL &w) {
        ++shown;
        EXPECT_EQ(w.MaskEdBox8->DataField(), QStringLiteral("STATOLAV"));
        EXPECT_EQ(w.MaskEdBox8->text().trimmed(), QStringLiteral("IN CORSO"));
        // The label stays enabled because caller "6" does use the state; only the field is locked,
        // by `editable` being false.
        EXPECT_TRUE(w.Label8->isEnabled());
        EXPECT_FALSE(w.MaskEdBox8->isEnabled());
        // An empty DataField means that the delivery note's number is not bound for an order's
        // row.
        EXPECT_TRUE(w.MaskEdBox6->DataField().isEmpty());
        w.hide();
    });
    open(order, QStringLiteral("6"), false);
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(prompt->log().isEmpty()) << prompt->describe().toStdString();
}

// Escape, F2 and the close box each leave the window with the typed delivery note written.
TEST_F(RowStateWindowTest, EscapeF2AndTheCloseBoxEachWriteTheTypedDeliveryNote)
{
    const QVariant invoice =
        scalar(QStringLiteral("FATTURE.mdf"), QStringLiteral("SELECT MIN(NUMERO_DOC) FROM tbMovFV26"));
    ASSERT_FALSE(invoice.isNull());
    const QVariant row = scalar(QStringLiteral("FATTURE.mdf"),
                                QStringLiteral("SELECT MIN(SQZ) FROM tbMovvFV26 WHERE NUMERO_DOC = ?"), {invoice});
    ASSERT_FALSE(row.isNull());
    // Each way of leaving types its own number into the same row. If F2 wrote nothing, the row
    // would still hold 201/E from the pass before and not 202/F.
    const QList<std::pair<QString, std::function<void(frmDetRigSL &)>>> ways = {
        {QStringLiteral("201/E"), [](frmDetRigSL &w) { pressEscape(w); }},
        {QStringLiteral("202/F"), [](frmDetRigSL &w) { pressKey(w, Qt::Key_F2); }},
        {QStringLiteral("203/C"), [](frmDetRigSL &w) { w.close(); }},
    };
    for (const auto &[number, leave] : ways) {
        SCOPED_TRACE(number.toStdString());
        RowStateHost host;
        bind(host, QStringLiteral("FATTURE.mdf"), QStringLiteral("SELECT * FROM tbMovvFV26 WHERE SQZ = ?"), {row});
        bool hidden = false;
        frmDetRigSL::setModalRunner([&](frmDetRigSL &w) {
            typeAndLeave(w.MaskEdBox6, number);
            leave(w);
            // Read inside the runner, right after the key or the close, so it shows that the
            // action itself took the window off the screen.
            hidden = !w.isVisible();
        });
        open(host, QStringLiteral("10"), true);
        EXPECT_TRUE(hidden);
        EXPECT_EQ(scalar(QStringLiteral("FATTURE.mdf"),
                         QStringLiteral("SELECT DDT_NUMDOC FROM tbMovvFV26 WHERE SQZ = ?"), {row})
                      .toString()
                      .trimmed(),
                  number);
    }
    EXPECT_TRUE(prompt->log().isEmpty()) << prompt->describe().toStdString();
}

TEST_F(RowStateWindowTest, WithoutACurrentRowNothingOpens)
{
    RowStateHost host;
    // No row has SQZ -1, so the recordset is at its end and bind() sets the Tag to "0".
    bind(host, QStringLiteral("FATTURE.mdf"), QStringLiteral("SELECT * FROM tbMovvFV26 WHERE SQZ = -1"), {});
    bool shown = false;
    frmDetRigSL::setModalRunner([&](frmDetRigSL &) { shown = true; });
    // The request answers with message 5 in place of the window, and that message needs its OK.
    prompt->answer(ui::vbOK);
    open(host, QStringLiteral("10"), true);
    EXPECT_FALSE(shown);
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(5)});
}

} // namespace
