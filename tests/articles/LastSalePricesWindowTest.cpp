// The "Ultimi Prezzi di Vendita" window on the demo company's last sales: its search by code,
// dates and customer, the total of a price edit, the purges as one whole, and the picker's
// "Ultimi P. Vend." handing a chosen price back to the row.
#include "PickerFixture.h"

#include "articles/engine/LastSalePrices.h"
#include "articles/frmPrdUV.h"
#include "core/DataAccess.h"
#include "core/GlobalOptions.h"
#include "core/MainWindowLink.h"
#include "core/Messages.h"
#include "lookup/frmSeekCF.h"
#include "platform/db/Connection.h"
#include "platform/ui/ImageList.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace
{

class LastSalePricesWindowTest : public PickerTest
{
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        edilnord =
            scalar(companyCatalogue(QStringLiteral("CLIENTI")),
                   QStringLiteral("SELECT CODICE FROM tbClienti WHERE NOMINATIVO = 'EDILNORD COSTRUZIONI S.P.A.'"));
        ASSERT_FALSE(edilnord.isNull());
    }
    void TearDown() override
    {
        frmPrdUV::setModalRunner({});
        frmSeekCF::setModalRunner({});
        GOptions().QrySel = false;
        PickerTest::TearDown();
    }
    // The general window; `user` acts on it.
    void withWindow(const std::function<void(frmPrdUV &)> &user)
    {
        frmPrdUV::setModalRunner(user);
        frmPrdUV w;
        ElabArtMgUPV(w, 0, nullptr, true, 0);
        w.Unload();
    }
    // The codes and dates the list shows, in its order.
    static QStringList rows(frmPrdUV &w)
    {
        QStringList out;
        const db::RecordsetPtr copy = w.DatUV->Recordset()->Clone();
        for (copy->MoveFirst(); !copy->Eof(); copy->MoveNext())
            out << copy->value(QStringLiteral("CODICE")).toString() + u' ' +
                       copy->value(QStringLiteral("DATA")).toString();
        return out;
    }
    int stored() { return scalar(articoli(), QStringLiteral("SELECT COUNT(*) FROM tbUltVend")).toInt(); }

    QVariant edilnord;
};

TEST_F(LastSalePricesWindowTest, SearchesByCodeDatesAndCustomer)
{
    ui::TestPrompt prompt;
    GOptions().QrySel = true;
    withWindow([&](frmPrdUV &w) {
        EXPECT_EQ(w.windowTitle(), DizionMsg(1467));
        EXPECT_EQ(rows(w).size(), 5);
        w.MaskEdBox52->setText(QStringLiteral("VIT"));
        w.VerSql();
        EXPECT_EQ(rows(w), (QStringList{"VIT-M8X30 18-02-26", "VIT-M8X30 25-01-26"}));
        w.MaskEdBox52->setText(QString());
        // a to-date alone filters nothing; a range selects the sales within it
        w.MaskEdBox2->setText(QStringLiteral("31-01-26"));
        w.VerSql();
        EXPECT_EQ(rows(w).size(), 5);
        w.MaskEdBox1->setText(QStringLiteral("13-01-26"));
        w.VerSql();
        EXPECT_EQ(rows(w), (QStringList{"TRA-BOSCH18 25-01-26", "VIT-M8X30 25-01-26"}));
        w.MaskEdBox1->setText(QString());
        w.MaskEdBox2->setText(QString());
        // a customer chosen in the search filters the list; a search closed without a new
        // choice removes the filter
        frmSeekCF::setModalRunner([&](frmSeekCF &search) {
            moveTo(search.DatSeekCF, QStringLiteral("CODICE"), edilnord);
            search.ConfermaCF();
        });
        w.tool(QStringLiteral("Ins. Nomin.")).Click();
        EXPECT_EQ(w.Text2->text(), edilnord.toString());
        EXPECT_EQ(w.tool(QStringLiteral("Nomin. Cli.")).Caption(), QStringLiteral("EDILNORD COSTRUZIONI S.P.A."));
        EXPECT_EQ(rows(w).size(), 2);
        frmSeekCF::setModalRunner([](frmSeekCF &search) { search.hide(); });
        w.tool(QStringLiteral("Ins. Nomin.")).Click();
        EXPECT_TRUE(w.Text2->text().isEmpty());
        EXPECT_EQ(rows(w).size(), 5);
    });
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

// A corrected list price or discount recomputes "Totale" from the row's exchange rate and
// kind; the row is written to tbUltVend at once.
TEST_F(LastSalePricesWindowTest, APriceEditRecomputesTheTotal)
{
    ui::TestPrompt prompt;
    withWindow([&](frmPrdUV &w) {
        moveTo(w.DatUV, QStringLiteral("CODICE"), QStringLiteral("TRA-BOSCH18"));
        const qlonglong key = w.DatUV->Recordset()->value(QStringLiteral("SQZ")).toLongLong();
        const int row = w.GridUV->Row();
        ASSERT_TRUE(w.GridUV->commitCellText(row, 3, QStringLiteral("100")));
        ASSERT_TRUE(w.GridUV->commitCellText(row, 4, QStringLiteral("10")));
        EXPECT_DOUBLE_EQ(w.DatUV->Recordset()->value(QStringLiteral("PREZZ_VEND")).toDouble(), 90);
        ASSERT_TRUE(w.GridUV->commitCellText(row, 4, QString()));
        EXPECT_DOUBLE_EQ(w.DatUV->Recordset()->value(QStringLiteral("SCON_RICAR")).toDouble(), 0);
        EXPECT_DOUBLE_EQ(w.DatUV->Recordset()->value(QStringLiteral("PREZZ_VEND")).toDouble(), 100);
        // the code column is not edited
        EXPECT_FALSE(w.GridUV->commitCellText(row, 0, QStringLiteral("XX")));
        EXPECT_DOUBLE_EQ(
            scalar(articoli(), QStringLiteral("SELECT PREZZ_LIST FROM tbUltVend WHERE SQZ = ?"), {key}).toDouble(),
            100);
        EXPECT_DOUBLE_EQ(
            scalar(articoli(), QStringLiteral("SELECT PREZZ_VEND FROM tbUltVend WHERE SQZ = ?"), {key}).toDouble(),
            100);
    });
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

// "Scarica" deletes every listed row as one whole: a row another user holds fails it, names
// the holder and leaves every row; free, every row of the list goes and the others stay.
TEST_F(LastSalePricesWindowTest, ThePurgeOfTheListIsOneWhole)
{
    const int before = stored();
    withWindow([&](frmPrdUV &w) {
        w.Text2->setText(edilnord.toString());
        GOptions().QrySel = true;
        w.VerSql();
        ASSERT_EQ(rows(w).size(), 2);
        const QVariant heldKey = w.DatUV->Recordset()->value(QStringLiteral("SQZ"));
        {
            db::Connection other;
            other.Open(articoli());
            other.BeginTrans();
            db::Recordset held;
            held.Open(QStringLiteral("SELECT * FROM tbUltVend WHERE SQZ = ?"), other, db::adOpenKeyset,
                      db::adLockPessimistic, {heldKey});
            ui::TestPrompt prompt;
            prompt.answer(ui::vbYes).answer(ui::vbYes).answer(ui::vbOK);
            w.tool(QStringLiteral("Scarica")).Click();
            EXPECT_EQ(stored(), before);
            ASSERT_EQ(prompt.texts().size(), 3) << prompt.describe().toStdString();
            EXPECT_EQ(prompt.texts()[0], DizionMsg(529));
            EXPECT_EQ(prompt.texts()[1], DizionMsg(531));
            EXPECT_TRUE(prompt.texts()[2].contains(QStringLiteral("Sect. ScaricaUltVend()")))
                << prompt.describe().toStdString();
            held.Close();
            other.RollbackTrans();
        }
        ui::TestPrompt prompt;
        prompt.answer(ui::vbYes).answer(ui::vbYes).answer(ui::vbOK);
        w.tool(QStringLiteral("Scarica")).Click();
        EXPECT_EQ(prompt.texts().value(2), DizionMsg(43));
        EXPECT_EQ(stored(), before - 2);
        EXPECT_TRUE(rows(w).isEmpty());
        // an empty list asks nothing
        prompt.answer(ui::vbOK);
        w.tool(QStringLiteral("Scarica")).Click();
        EXPECT_EQ(prompt.texts().value(3), DizionMsg(4));
    });
}

// "Cancella" removes the current row after asking; "Scarica Corrisp." keeps, of equal prices
// of a customer and article, the newest, with its price as stored.
TEST_F(LastSalePricesWindowTest, DeletingARowAndPurgingRepeatedPrices)
{
    db::Connection connection;
    connection.Open(articoli());
    LastSale repeat;
    repeat.article =
        scalar(articoli(), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = 'VIT-M8X30'")).toLongLong();
    repeat.customer = edilnord.toLongLong();
    repeat.listPrice = 0.12;
    repeat.finalPrice = 0.1141;
    repeat.date = QStringLiteral("02-03-26");
    {
        ui::TestPrompt quiet;
        ASSERT_EQ(ElabUltPVend(connection, 2, repeat), 0);
    }
    const int before = stored();
    withWindow([&](frmPrdUV &w) {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbYes).answer(ui::vbOK);
        w.tool(QStringLiteral("Scarica Corrisp.")).Click();
        EXPECT_EQ(prompt.texts().value(1), DizionMsg(43));
        EXPECT_EQ(stored(), before - 1);
        EXPECT_DOUBLE_EQ(scalar(articoli(),
                                QStringLiteral("SELECT PREZZ_VEND FROM tbUltVend WHERE CODICE_CF = ? AND NUMERO = ?"),
                                {edilnord, repeat.article})
                             .toDouble(),
                         0.1141);
        EXPECT_EQ(rows(w).size(), before - 1);
        moveTo(w.DatUV, QStringLiteral("CODICE"), QStringLiteral("TRA-BOSCH18"));
        prompt.answer(ui::vbNo);
        w.tool(QStringLiteral("Cancella")).Click();
        EXPECT_EQ(stored(), before - 1);
        prompt.answer(ui::vbYes);
        w.tool(QStringLiteral("Cancella")).Click();
        EXPECT_EQ(stored(), before - 2);
        EXPECT_EQ(rows(w).size(), before - 2);
    });
}

// From the picker, for its customer and article: a double-click on a row hands its price and
// discount to the picker's row (the hand-back, frmSeekALastSales), in the installation's number
// form; "Uscita" hands nothing.
TEST_F(LastSalePricesWindowTest, ThePickerTakesAChosenPriceBack)
{
    ui::TestPrompt prompt;
    withPicker(QStringLiteral("5"), QString(), [&](frmSeekA &picker) {
        picker.vrf7->setText(edilnord.toString());
        moveToCode(picker, QStringLiteral("TRA-BOSCH18"));
        frmPrdUV::setModalRunner([](frmPrdUV &w) {
            EXPECT_EQ(w.Tag, QStringLiteral("Ultimi Prezzi di Vendita (Articoli)"));
            EXPECT_EQ(rows(w), QStringList{"TRA-BOSCH18 25-01-26"});
            EXPECT_FALSE(w.tool(QStringLiteral("Scarica")).Visible());
            w.tool(QStringLiteral("Uscita")).Click();
        });
        picker.toolById(11).Click();
        EXPECT_NE(picker.MaskEdBox3->text(), QStringLiteral("5"));
        frmPrdUV::setModalRunner([](frmPrdUV &w) { emit w.GridUV->DblClick(); });
        // a sale is taken over onto a row with its quantity
        picker.MaskEdBox1->setText(QStringLiteral("1"));
        picker.toolById(11).Click();
        EXPECT_EQ(picker.MaskEdBox2->text(), QStringLiteral("149,00"));
        EXPECT_EQ(picker.MaskEdBox3->text(), QStringLiteral("5"));
    });
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

// Every text the window shows its user: its labels, the tooltips of its controls, the
// headings of its grid's visible columns and their cells.
QStringList lastSaleWindowTexts(frmPrdUV &w)
{
    QStringList out;
    for (QWidget *c : w.findChildren<QWidget *>()) {
        if (!c->isVisibleTo(&w))
            continue;
        if (auto *label = qobject_cast<QLabel *>(c))
            out << label->text();
        if (!c->toolTip().isEmpty())
            out << c->toolTip();
    }
    const QAbstractItemModel *model = w.GridUV->model();
    for (int c = 0; c < model->columnCount(); ++c) {
        if (w.GridUV->isColumnHidden(c))
            continue;
        out << model->headerData(c, Qt::Horizontal).toString();
        for (int r = 0; r < model->rowCount(); ++r)
            out << w.GridUV->Columns(c).textOf(model->index(r, c).data());
    }
    return out;
}

// From the picker, "Ultimi P. Vend." on a customer's article: the panel under the list shows the
// chosen sale's customer, payment and document and the headings of its discount mode; the
// purchase price (column 15, "Acquisto") is shown to a user who may see purchase prices and to
// no one else, anywhere in the window; "Cancella" picks the row: "Nuovo" beside its picture.
TEST_F(LastSalePricesWindowTest, ThePanelShowsTheSaleAndThePurchasePriceOnlyToWhoMaySeeIt)
{
    ui::TestPrompt prompt;
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "NoPrezAcq on" : "NoPrezAcq off");
        GOptions().NoPrezAcq = hidden;
        bool shown = false;
        withPicker(QStringLiteral("5"), QString(), [&](frmSeekA &picker) {
            picker.vrf7->setText(edilnord.toString());
            picker.RicarScon = true;
            moveToCode(picker, QStringLiteral("TRA-BOSCH18"));
            picker.MaskEdBox1->setText(QStringLiteral("1"));
            frmPrdUV::setModalRunner([&](frmPrdUV &w) {
                shown = true;
                ASSERT_EQ(rows(w), QStringList{"TRA-BOSCH18 25-01-26"});
                EXPECT_EQ(w.Label1->text(), QStringLiteral("EDILNORD COSTRUZIONI S.P.A."));
                EXPECT_EQ(w.Label2->text(), QStringLiteral("37121 VIALE EUROPA 88 VERONA (VR)"));
                EXPECT_EQ(w.Label3->text(), QStringLiteral(" - 045 800200"));
                EXPECT_EQ(w.Label4->text(), DizionMsg(1015) + QStringLiteral(" DDT  ") + DizionMsg(952) +
                                                QStringLiteral(" 7 - 25-01-26 (ADMIN)"));
                EXPECT_EQ(w.Label5->text(), QString());
                EXPECT_EQ(w.Label6->text(), QStringLiteral("RD"));
                EXPECT_EQ(w.GridUV->Columns(3).Caption(), DizionMsg(1114));
                EXPECT_EQ(w.GridUV->Columns(4).Caption(), DizionMsg(1115));
                EXPECT_FALSE(w.GridUV->isColumnHidden(5));
                EXPECT_EQ(w.GridUV->isColumnHidden(15), hidden);
                const QStringList texts = lastSaleWindowTexts(w);
                EXPECT_EQ(texts.contains(QStringLiteral("87,50")), !hidden) << texts.join(u'|').toStdString();
                EXPECT_EQ(texts.contains(QStringLiteral("Acquisto")), !hidden);
                // the choosing tool
                ui::Tool &pick = w.tool(QStringLiteral("Cancella"));
                EXPECT_TRUE(pick.Visible());
                EXPECT_EQ(pick.Caption(), DizionMsg(953));
                EXPECT_EQ(pick.ToolTipText(), QString());
                EXPECT_EQ(pick.Style(), int(ui::ToolStyleIconText));
                auto *button = qobject_cast<QToolButton *>(pick.displayWidget());
                ASSERT_NE(button, nullptr);
                EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
                EXPECT_EQ(pick.Picture().pixmap(16, 16).toImage(),
                          QIcon(main->imageLists().bySelector(0)->ListImages(QStringLiteral("Select")).Picture)
                              .pixmap(16, 16)
                              .toImage());
                w.tool(QStringLiteral("Uscita")).Click();
            });
            picker.toolById(11).Click();
        });
        EXPECT_TRUE(shown);
    }
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

// A customer's sale priced in mark-up mode, from a picker in mark-up mode: the headings of the
// base price and mark-up, no second or third discount and no purchase price; the factor columns
// by the factor mode: the first for every mode, the second and third unless the mode keeps one.
TEST_F(LastSalePricesWindowTest, MarkUpSalesAndTheFactorModeChooseTheColumns)
{
    db::Connection connection;
    connection.Open(articoli());
    LastSale markUp;
    markUp.article =
        scalar(articoli(), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = 'VIT-M8X30'")).toLongLong();
    markUp.customer = edilnord.toLongLong();
    markUp.listPrice = 0.058;
    markUp.firstDiscountOrMarkup = 100;
    markUp.finalPrice = 0.116;
    markUp.purchasePrice = 0.058;
    markUp.discountRow = false;
    markUp.date = QStringLiteral("02-03-26");
    markUp.documentKind = QStringLiteral("Fattura");
    markUp.documentNumber = 21;
    markUp.user = QStringLiteral("ADMIN");
    {
        ui::TestPrompt quiet;
        ASSERT_EQ(ElabUltPVend(connection, 2, markUp), 0);
    }
    struct FactorCase {
        int mode;
        bool first, secondAndThird, firstLocked;
    };
    const FactorCase cases[] = {
        {0, false, false, false}, {1, true, false, false}, {2, true, true, true},
        {3, true, true, true},    {4, true, false, true},  {6, true, false, true},
    };
    ui::TestPrompt prompt;
    for (const FactorCase &c : cases) {
        SCOPED_TRACE(c.mode);
        GOptions().NoFatMlt = c.mode;
        bool shown = false;
        withPicker(QStringLiteral("5"), QString(), [&](frmSeekA &picker) {
            picker.vrf7->setText(edilnord.toString());
            picker.RicarScon = false;
            moveToCode(picker, QStringLiteral("VIT-M8X30"));
            frmPrdUV::setModalRunner([&](frmPrdUV &w) {
                shown = true;
                ASSERT_EQ(rows(w), QStringList{"VIT-M8X30 02-03-26"});
                EXPECT_EQ(w.Label4->text(), DizionMsg(1015) + QStringLiteral(" Fattura  ") + DizionMsg(952) +
                                                QStringLiteral(" 21 - 02-03-26 (ADMIN)"));
                EXPECT_EQ(w.GridUV->Columns(3).Caption(), DizionMsg(1116));
                EXPECT_EQ(w.GridUV->Columns(4).Caption(), DizionMsg(1117));
                for (int hiddenColumn : {5, 6, 15})
                    EXPECT_TRUE(w.GridUV->isColumnHidden(hiddenColumn)) << hiddenColumn;
                EXPECT_EQ(!w.GridUV->isColumnHidden(7), c.first);
                EXPECT_EQ(!w.GridUV->isColumnHidden(8), c.secondAndThird);
                EXPECT_EQ(!w.GridUV->isColumnHidden(9), c.secondAndThird);
                EXPECT_EQ(w.GridUV->Columns(7).Locked(), c.firstLocked);
                // no quantity in the picker: nothing to pick
                EXPECT_FALSE(w.tool(QStringLiteral("Cancella")).Visible());
                w.tool(QStringLiteral("Uscita")).Click();
            });
            picker.toolById(11).Click();
        });
        EXPECT_TRUE(shown);
    }
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

TEST_F(LastSalePricesWindowTest, AnArticleSheetListsTheArticlesSalesToEveryCustomerWithoutPicking)
{
    ui::TestPrompt prompt;
    // the article's data sheet of the family: its DatArticol on the article
    QWidget sheet;
    auto *article = new ui::DataControl(&sheet);
    article->setObjectName(QStringLiteral("DatArticol"));
    article->setConnectionString(articoli());
    article->setRecordSource(QStringLiteral("SELECT NUMERO, CODICE FROM tbArticoli WHERE CODICE = 'TRA-BOSCH18'"));
    article->Refresh();
    ASSERT_FALSE(article->Recordset()->Eof());
    const int sales =
        scalar(articoli(), QStringLiteral("SELECT COUNT(*) FROM tbUltVend WHERE NUMERO = ? AND RICARSCON = 1"),
               {article->Recordset()->value(QStringLiteral("NUMERO"))})
            .toInt();
    ASSERT_GT(sales, 0);
    bool shown = false;
    frmPrdUV::setModalRunner([&](frmPrdUV &w) {
        shown = true;
        EXPECT_EQ(w.Tag, QStringLiteral("Ultimi Prezzi di Vendita (Magazzino)"));
        EXPECT_EQ(w.DatUV->Recordset()->RecordCount(), sales);
        // a data sheet picks nothing
        EXPECT_FALSE(w.tool(QStringLiteral("Cancella")).Visible());
        w.hide();
    });
    frmPrdUV w;
    ElabArtMgUPV(w, 98, &sheet, true, 0);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(w.loaded());
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

} // namespace
