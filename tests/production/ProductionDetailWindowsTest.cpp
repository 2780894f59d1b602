// The production detail windows on the demonstration company: the order-row detail with the
// bill of the bracket kit, the planning detail of a plan row and the production lookups.
#include "core/Messages.h"
#include "lookup/frmSeekXXX.h"
#include "platform/db/Connection.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "production/ProductionLookups.h"
#include "production/frmDetPnf.h"
#include "production/frmScadOrd1.h"
#include "support/DemoWindowFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTreeWidget>

namespace
{

// Drives the modal production windows without a user. Each test gives a window class a modal
// runner, a callback that reads or works the window while it is up, and then calls the function
// that opens it. What the callback saw goes into locals captured by reference, which are checked
// once the opening call has returned. Message boxes are met by ui::TestPrompt, whose answers are
// queued before the box can appear. The rows the windows need are inserted into the company's
// catalogues or made by a SELECT of constants.
class ProductionDetailWindowsTest : public DemoWindowTest
{
protected:
    // The runners are set on the window classes, so they outlive the test body, while their
    // lambdas hold references to its locals. Setting an empty function keeps a later test from
    // calling into a stack frame that is gone.
    void TearDown() override
    {
        frmScadOrd1::setModalRunner({});
        frmDetPnf::setModalRunner({});
        frmSeekXXX::setModalRunner({});
        DemoWindowTest::TearDown();
    }
    QString catalogueOf(const char *name) const { return companyCatalogue(QLatin1String(name)); }
};

// The checks on the grid run inside the runner, since the bill's recordset belongs to the open
// window; only plain strings are carried out of it.
TEST_F(ProductionDetailWindowsTest, TheRowDetailListsTheBillAndAsksBeforeAVariantIsWritten)
{
    db::Connection c;
    c.Open(catalogueOf("ARTICOLI"));
    // a job line of the bracket kit
    const db::RecordsetPtr row = c.OpenRecordset(QStringLiteral(
        "SELECT NUMERO, 0 AS NUMERO_DOC, '' AS NOMIN_CF, 0 AS CODICE_CF, CODICE, DESCRIZION, UNITA_MIS1, "
        "'010326' AS DATACONS, '' AS VAR, '' AS VAR1, '' AS CODDS, '' AS CODDSSP, '' AS CODDSVR, 12 AS RIFORDCLI, "
        "3 AS CODLANC, 5 AS QUANTITA, '010326' AS DATADOC FROM tbArticoli WHERE CODICE = 'KIT-STAFFA'"));
    ASSERT_TRUE(row->hasCurrentRecord());
    QStringList codes, seen;
    frmScadOrd1::setModalRunner([&](frmScadOrd1 &w) {
        const db::RecordsetPtr items = w.DatDistt->Recordset();
        for (items->MoveFirst(); !items->Eof(); items->MoveNext())
            codes << items->value(QStringLiteral("CODICE")).toString().trimmed();
        // The loop has left the recordset at Eof. The reads of VAR below need a current row, and
        // it has to be the one the grid shows as row 0.
        items->MoveFirst();
        // The hidden state is kept as text, "1" for hidden, so that it can sit in the same list as
        // the captions.
        seen << w.windowTitle() << w.Text1->text() << w.Text2->text() << QString::number(w.Label14->isHidden());
        ui::TestPrompt prompt;
        // Answers are used up in order: No refuses the first commit and VAR stays empty, Yes lets
        // the second through and "xl" is stored as "XL".
        prompt.answer(ui::vbNo).answer(ui::vbYes);
        EXPECT_FALSE(w.GridDistt->commitCellText(0, 5, QStringLiteral("xl")));
        EXPECT_EQ(items->value(QStringLiteral("VAR")).toString(), QString());
        EXPECT_TRUE(w.GridDistt->commitCellText(0, 5, QStringLiteral("xl")));
        EXPECT_EQ(items->value(QStringLiteral("VAR")).toString(), QStringLiteral("XL"));
        EXPECT_EQ(prompt.texts(), (QStringList{DizionMsg(3), DizionMsg(3)}));
        // Drops the pending change of VAR, so the window closes with no edit waiting on the row.
        items->CancelUpdate();
    });
    ui::TestPrompt unexpected; // every box the window shows on its own fails the test
    frmScadOrd1 window;
    // No caller's lines are given (nullptr), which is why Label14 is expected hidden; the next
    // test passes them and expects it shown.
    DetDistComm(window, row, nullptr, QStringLiteral("0"), true);
    EXPECT_EQ(codes, (QStringList{QStringLiteral("VIT-M8X30"), QStringLiteral("DAD-M8"), QStringLiteral("ROS-M8")}));
    // 12 and 3 are the constants RIFORDCLI and CODLANC of the query above, shown in Text1 and
    // Text2.
    EXPECT_EQ(seen, (QStringList{DizionMsg(1382), QStringLiteral("12"), QStringLiteral("3"), QStringLiteral("1")}));
}

// A production row (the caller's lines given, "Stato Lav." shown): the row's date and
// quantity to deliver in their boxes, the unit price, the delivered quantity and their product
// in the installation's number form (Italian: 18.132,2500), from a demo customer order's row.
TEST_F(ProductionDetailWindowsTest, AProductionRowShowsItsFiguresInTheInstallationsNumberForm)
{
    const QString moviment = catalogueOf("MOVIMENT");
    // The dearest row is taken, and SQZ breaks a tie in price, so the choice is the same on every
    // run.
    const QVariant sqz =
        scalar(moviment, QStringLiteral("SELECT TOP(1) SQZ FROM tbMovvOC ORDER BY PREZZ_SCONT DESC, SQZ"));
    ASSERT_FALSE(sqz.isNull());
    // part of the row delivered
    run(moviment,
        QStringLiteral("UPDATE tbMovvOC SET QUANTITA = 2000, QUANTITA1 = 1250.5, QUANTITA2 = 749.5 WHERE SQZ = ?"),
        {sqz});
    const double price =
        scalar(moviment, QStringLiteral("SELECT PREZZ_SCONT FROM tbMovvOC WHERE SQZ = ?"), {sqz}).toDouble();
    ASSERT_GT(price, 1);
    const QString date = scalar(moviment, QStringLiteral("SELECT DATA FROM tbMovvOC WHERE SQZ = ?"), {sqz}).toString();

    db::Connection c;
    c.Open(moviment);
    // The whole order is opened, not just the chosen row, because the recordset also serves as the
    // caller's list of lines.
    const db::RecordsetPtr rows = c.OpenRecordset(
        QStringLiteral("SELECT * FROM tbMovvOC WHERE NUMERO_DOC = (SELECT NUMERO_DOC FROM tbMovvOC WHERE SQZ = ?) "
                       "ORDER BY SQZ"),
        {sqz});
    // The header does all the work: it stops on the chosen row. Eof is tested before the value is
    // read, as there is no current row past the end.
    for (rows->MoveFirst(); !rows->Eof() && rows->value(QStringLiteral("SQZ")) != sqz; rows->MoveNext()) {
    }
    ASSERT_FALSE(rows->Eof());
    ui::DataControl lines;
    lines.setRecordset(rows);

    QStringList shown;
    bool productionRow = false, editable = false;
    frmScadOrd1::setModalRunner([&](frmScadOrd1 &w) {
        productionRow = !w.Label14->isHidden() && !w.LabelPrice->isHidden();
        editable = w.MaskEdBox7->isEnabled() && w.DBCombo2->isEnabled();
        shown << w.LabelPrice->text() << w.LabelDelivered->text() << w.LabelTotal->text() << w.MaskEdBox7->text()
              << w.MaskEdBox2->text();
    });
    ui::TestPrompt unexpected;
    frmScadOrd1 window;
    DetDistComm(window, rows, &lines, QStringLiteral("0"), true);
    EXPECT_TRUE(productionRow);
    EXPECT_TRUE(editable);
    // The locale is named outright, so the expected text does not depend on the machine's
    // settings. Price and product carry four decimals, the quantities two.
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    // The product is the price times the delivered 1250.5, not times the ordered 2000.
    EXPECT_EQ(shown, (QStringList{italian.toString(price, 'f', 4), QStringLiteral("1.250,50"),
                                  italian.toString(price * 1250.5, 'f', 4), QStringLiteral("749,50"), date}));
}

TEST_F(ProductionDetailWindowsTest, ThePlanningDetailListsTheOrdersOfAPlanRowUntilOneIsMissing)
{
    const QVariant supplier = scalar(catalogueOf("CLIENTI"), QStringLiteral("SELECT MIN(CODICE) FROM tbFornitori"));
    run(catalogueOf("MOVIMENT"),
        QStringLiteral("INSERT INTO tbOrdForn (CODPIAN, CODICE, DESCRIZION, UNITA_MIS1, QUANTITA, CODICE_CF) "
                       "VALUES (9, 'VIT-M8X30', 'VITE TE ZINCATA M8X30', 'PZ', 250, ?)"),
        {supplier});
    // The insert leaves SQZ to the database, so the new row is found as the highest one. This
    // needs numbers that grow and no other insert in between.
    const QVariant sqz = scalar(catalogueOf("MOVIMENT"), QStringLiteral("SELECT MAX(SQZ) FROM tbOrdForn"));
    const db::QueryResult order = run(catalogueOf("MOVIMENT"), QStringLiteral("SELECT TOP(1) NUMERO_DOC, DATA, "
                                                                              "CODICE_CF, NOMIN_CF FROM tbMovOC "
                                                                              "ORDER BY NUMERO_DOC"));
    ASSERT_EQ(order.rowCount, 1);
    // Three links in this order: 150 on a real order, 100 on 999999, which must not exist, and 20
    // on the real order again. The third shows that the listing stops at the missing order instead
    // of skipping it.
    run(catalogueOf("MOVIMENT"),
        QStringLiteral("INSERT INTO tbTracc1 (SQZ, CODPIAN, RIFORD, QUANTITA) VALUES (?, 9, ?, 150), (?, 9, 999999, "
                       "100), (?, 9, ?, 20)"),
        {sqz, order.cells.value(0), sqz, sqz, order.cells.value(0)});
    db::Connection m, p;
    m.Open(catalogueOf("MOVIMENT"));
    p.Open(catalogueOf("CLIENTI"));
    const db::RecordsetPtr planning = m.OpenRecordset(QStringLiteral("SELECT * FROM tbOrdForn WHERE SQZ = ?"), {sqz});
    const db::RecordsetPtr party =
        p.OpenRecordset(QStringLiteral("SELECT NOMINATIVO FROM tbFornitori WHERE CODICE = ?"), {supplier});
    QStringList texts;
    QString caption;
    frmDetPnf::setModalRunner([&](frmDetPnf &w) {
        caption = w.windowTitle();
        QTreeWidgetItem *root = w.node(QStringLiteral("A"));
        texts << root->text(0);
        for (int i = 0; i < root->childCount(); ++i)
            texts << root->child(i)->text(0);
    });
    ui::TestPrompt prompt;
    // Answers the one box expected here, the message about the missing order.
    prompt.answer(ui::vbOK);
    frmDetPnf window;
    DettPianif(window, *planning, party.get(), QStringLiteral("tbTracc1"));
    EXPECT_EQ(caption, DizionMsg(1440) + QStringLiteral(" (") + DizionMsg(1191) + u')');
    ASSERT_EQ(texts.size(), 2); // the row, then one order before the missing one
    EXPECT_EQ(texts[0], QStringLiteral("VIT-M8X30 VITE TE ZINCATA M8X30 PZ 250"));
    const QString name = party->value(QStringLiteral("NOMINATIVO")).toString().left(20);
    // The line is checked from both ends, leaving out what stands in between. It starts with the
    // supplier's code set right in four places, the name cut to twenty characters, the linked
    // quantity 150 and the order number set right in six.
    EXPECT_TRUE(texts[1].startsWith(supplier.toString().rightJustified(4) + u' ' + name + QStringLiteral(" -") +
                                    DizionMsg(1314) + QStringLiteral("     150  ") + DizionMsg(1443) + u' ' +
                                    order.cells.value(0).toString().rightJustified(6)))
        << texts[1].toStdString();
    EXPECT_TRUE(texts[1].endsWith(order.cells.value(3).toString().left(20))) << texts[1].toStdString();
    // The missing order's number is quoted in brackets on a second line of the message.
    EXPECT_EQ(prompt.texts(),
              QStringList{DizionMsg(8) + QStringLiteral("\n[ ") + DizionMsg(1015) + QStringLiteral(" 999999 ]")});
}

TEST_F(ProductionDetailWindowsTest, TheProductionLookupsListAndWriteTheConfirmedRow)
{
    // a launch's phases: one closed (state 2), shown only for a quality launch
    run(catalogueOf("PRODUZ"),
        QStringLiteral("INSERT INTO tbLancf (CODLANC, CODICE_CC, DESCRIZ_CC, UNITA_MIS1, NUMLAV_CC, RIFDIST, "
                       "CODSCHED, STATO) VALUES (77, 1, 'TAGLIO', 'H', 1, 5, 1, 0), (77, 3, 'MONTAGGIO', 'H', 2, 5, "
                       "1, 2)"));
    db::Connection c;
    c.Open(catalogueOf("PRODUZ"));
    // A bare widget plays the calling window. The lookup is handed nothing else, so the object
    // names given below are its way to the data control and the box.
    QWidget target;
    auto *datP = new ui::DataControl(&target);
    datP->setObjectName(QStringLiteral("DatP"));
    auto *box = new QLineEdit(&target);
    box->setObjectName(QStringLiteral("MaskEdBox1"));
    int listed = 0;
    // Counts the listed rows before confirming, then confirms the row that is current on opening.
    frmSeekXXX::setModalRunner([&](frmSeekXXX &w) {
        listed = int(w.DatXXX->Recordset()->RecordCount());
        w.ConfermaXXX();
    });
    for (const char *type : {"Produzione", "Qualità"}) {
        // The target row is made of constants, and each pass opens a fresh one, so values written
        // by the first pass cannot satisfy the checks of the second.
        datP->setRecordset(c.OpenRecordset(QStringLiteral("SELECT 77 AS CODLANC, ? AS TIPO, 0 AS CODICE_CC, '' AS "
                                                          "DESCRIZ_CC, 0 AS NUMLAV_CC, 0 AS RIFDIST, 0 AS CODSCHED, "
                                                          "'' AS UNITA_MIS1"),
                                           {QString::fromUtf8(type)}));
        frmSeekXXX lookup;
        ElabXXXRT(lookup, QStringLiteral("Centri (Produzione)"), &target);
        EXPECT_EQ(listed, QByteArray(type) == "Qualità" ? 2 : 1) << type;
        // TAGLIO is expected in both passes: the closed MONTAGGIO phase adds a row for the quality
        // launch but does not become the current one.
        EXPECT_EQ(datP->Recordset()->value(QStringLiteral("DESCRIZ_CC")).toString(), QStringLiteral("TAGLIO"));
        EXPECT_EQ(datP->Recordset()->value(QStringLiteral("RIFDIST")).toInt(), 5);
        EXPECT_FALSE(lookup.loaded());
    }
    // a work centre's name into the search box, cut to twenty characters
    frmSeekXXX lookup;
    // The runner set above is still in place, so this lookup too is confirmed on its first row,
    // which the query below works out separately.
    ElabXXXRT(lookup, QStringLiteral("Ricerca Centri (Produzione)"), &target);
    const QString first =
        scalar(catalogueOf("ARTICOLI"), QStringLiteral("SELECT TOP(1) DESCRIZION FROM tbCC ORDER BY DESCRIZION"))
            .toString();
    EXPECT_EQ(box->text(), first.left(20));
}

} // namespace
