// The set-ups of the family's article master windows on the demonstration company: the master
// list ("Uno") with the company's article condition, one article alone, the main window's
// "Articoli" disabled while it is open; an article's card held under its lock while it is
// edited, and message 253 for a number that is none; its materials layout's lists; the price
// lists of one article, editable as the caller says; the group discounts of one customer.
#include "PickerFixture.h"

#include "articles/frmArticoli.h"
#include "articles/frmArticolo.h"
#include "articles/frmListGrp.h"
#include "articles/frmListP.h"
#include "core/GlobalCompanyFolder.h"
#include "core/MainWindowLink.h"
#include "core/Messages.h"
#include "lookup/LookupCaller.h"
#include "lookup/LookupWriteBack.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "support/UserTyping.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTabBar>

namespace
{

// Opens the article windows through their set-up functions and checks what each one has prepared.
// The master list is worked directly by its test; the other windows are checked inside a modal
// runner, which is handed the window in place of a user. The runner therefore has to be installed
// before the set-up is called, and a flag or counter set inside it shows afterwards that the
// window really came up. A TestPrompt collects the messages, and its log must stay empty until a
// message is due.
class ArticleMasterSetupsTest : public PickerTest
{
protected:
    // The runners belong to the window classes and not to one window, so one left installed would
    // reach the next test with references to locals that are gone.
    void TearDown() override
    {
        frmArticolo::setModalRunner({});
        frmListP::setModalRunner({});
        frmListGrp::setModalRunner({});
        PickerTest::TearDown();
    }
    // Counts over the same join as the count of the bills below, so that the two can be compared:
    // an article without a row in tbArt is in neither.
    int articles()
    {
        return scalar(articoli(), QStringLiteral("SELECT COUNT(*) FROM tbArticoli INNER JOIN tbArt ON "
                                                 "tbArticoli.NUMERO = tbArt.NUMERO"))
            .toInt();
    }
};

TEST_F(ArticleMasterSetupsTest, TheMasterListsTheArticlesOrOneAndHoldsTheMainToolWhileOpen)
{
    ui::TestPrompt prompt;
    // The test adds the band and the tool itself and keeps a reference, to follow the tool while
    // the master opens and closes.
    ui::Tool &tool = main->commandBar()
                         ->addBand(QStringLiteral("Mag-Ord"), ui::BandType::Toolbar)
                         .addTool(QStringLiteral("Articoli"));
    // the company's own condition on the articles
    run(companyCatalogue(QStringLiteral("CONTAB")), QStringLiteral("UPDATE tbTConf SET QRYINTEGRART = ?"),
        {QStringLiteral("WHERE DIST = 1")});
    const int bills = scalar(articoli(), QStringLiteral("SELECT COUNT(*) FROM tbArticoli INNER JOIN tbArt ON "
                                                        "tbArticoli.NUMERO = tbArt.NUMERO WHERE DIST = 1"))
                          .toInt();
    // The condition must keep some articles and leave out others; if it kept them all, a master
    // that ignored it would show the same count.
    ASSERT_GT(bills, 0);
    ASSERT_LT(bills, articles());
    auto *w = new frmArticoli;
    ASSERT_TRUE(SettaArticoli(QStringLiteral("A"), *w, QString(), main.get())) << prompt.describe().toStdString();
    // The window is registered under this name while it is open; the look-up below finds its
    // caller by it.
    EXPECT_EQ(GWindows().Finestre.item(QStringLiteral("Uno")), w);
    EXPECT_EQ(w->windowTitle(), DizionMsg(1393));
    EXPECT_EQ(w->DatArticol->Recordset()->RecordCount(), bills);
    EXPECT_FALSE(tool.Enabled());
    EXPECT_TRUE(w->GridArt->Tag().isEmpty());
    EXPECT_FALSE(w->ActiveBar23->Bands(QStringLiteral("Principale")).Tools(15).Enabled());
    // a goods group chosen for the article in the look-up goes into the master's record
    const db::RecordsetPtr group =
        db::Recordset::fromRows({{QStringLiteral("CODICE_MRC"), db::adInteger},
                                 {QStringLiteral("TIPO")},
                                 {QStringLiteral("PCPARTA")},
                                 {QStringLiteral("PCPARTV")},
                                 {QStringLiteral("NOFATMLT"), db::adInteger}},
                                {{4, QStringLiteral("BULLONI"), QStringLiteral("501000"), QVariant(), -1}});
    // The look-up's caller is the registered master window, so the chosen row is written into the
    // record that window stands on.
    const LookupCaller caller(GWindows().Finestre.item(QStringLiteral("Uno")), QStringLiteral("01"));
    writeChosenRow(QStringLiteral("Gruppi Merceologici (Articoli)"), group, caller);
    // The field takes the group's text from TIPO, BULLONI, and not its number 4.
    EXPECT_EQ(w->DatArticol->Recordset()->value(QStringLiteral("CODICE_MRC1")).toString(), QStringLiteral("BULLONI"));
    // The written group is still a pending change; it is dropped before the window closes, so the
    // article keeps its own.
    w->DatArticol->Recordset()->CancelUpdate();
    w->Uscita();
    // Runs what the closing left in the event queue before the tool and the registration are
    // looked at.
    QCoreApplication::processEvents();
    EXPECT_TRUE(tool.Enabled());
    EXPECT_EQ(GWindows().Finestre.item(QStringLiteral("Uno")), nullptr);

    // one article alone
    auto *one = new frmArticoli;
    // The company's condition DIST = 1 is still stored and this screw is not a bill of materials,
    // so finding it shows that an article asked for by its code is not held back by that
    // condition.
    ASSERT_TRUE(SettaArticoli(QStringLiteral("A"), *one, QStringLiteral("VIT-M8X30"), main.get()));
    ASSERT_EQ(one->DatArticol->Recordset()->RecordCount(), 1);
    EXPECT_EQ(one->DatArticol->Recordset()->value(QStringLiteral("CODICE")).toString(), QStringLiteral("VIT-M8X30"));
    one->Uscita();
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

TEST_F(ArticleMasterSetupsTest, AnArticlesCardIsHeldWhileItIsEditedAndAMissingOneIsSaid)
{
    ui::TestPrompt prompt;
    const QVariant screws =
        scalar(articoli(), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = 'VIT-M8X30'"));
    // Counts the runs of the card: 1 after the editable one, 2 after the read-only one, and still
    // 2 after the number that is no article.
    int shown = 0;
    frmArticolo::setModalRunner([&](frmArticolo &w) {
        ++shown;
        EXPECT_EQ(w.windowTitle(), DizionMsg(1584) + QStringLiteral(", ..."));
        EXPECT_GT(w.DatCateg->Recordset()->RecordCount(), 0);
        EXPECT_TRUE(w.box(QStringLiteral("DESCRIZION"))->isEnabled());
        // held: another workstation cannot take the article meanwhile
        db::Connection other;
        // A connection of its own with its own transaction is needed here, because a lock does not
        // stand in the way of the connection that holds it.
        other.Open(articoli());
        other.BeginTrans();
        db::Recordset held;
        // The pessimistic recordset asks for the row's lock as it opens, so the refusal is
        // expected from Open itself and not from a later change.
        EXPECT_THROW(held.Open(QStringLiteral("SELECT * FROM tbArticoli WHERE NUMERO = ?"), other, db::adOpenKeyset,
                               db::adLockPessimistic, {screws}),
                     db::DbException);
        other.RollbackTrans();
        // The note is typed into the card and the card is then left; the text is read back from
        // the database once the card is gone.
        typeAndLeave(w.box(QStringLiteral("NOTE")), QStringLiteral("CONTROLLATA"));
        w.leave();
    });
    {
        // The block ends the card's life before the checks that follow. The last argument, 1 here
        // and 0 further down, opens the card for editing or for reading only.
        frmArticolo card;
        ApriArticolo(card, nullptr, screws, 1);
    }
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(scalar(articoli(), QStringLiteral("SELECT NOTE FROM tbArticoli WHERE NUMERO = ?"), {screws}).toString(),
              QStringLiteral("CONTROLLATA"));
    // read-only: nothing can be changed, and nothing is held
    frmArticolo::setModalRunner([&](frmArticolo &w) {
        ++shown;
        EXPECT_FALSE(w.box(QStringLiteral("DESCRIZION"))->isEnabled());
        // The command bar stays enabled although the field above is not.
        EXPECT_TRUE(w.ActiveBar31->isEnabled());
        db::Connection other;
        other.Open(articoli());
        other.BeginTrans();
        db::Recordset held;
        // The same opening that was refused during the editing must now succeed, which shows that
        // the read-only card holds no lock.
        EXPECT_NO_THROW(held.Open(QStringLiteral("SELECT * FROM tbArticoli WHERE NUMERO = ?"), other, db::adOpenKeyset,
                                  db::adLockPessimistic, {screws}));
        held.Close();
        other.RollbackTrans();
    });
    {
        frmArticolo card;
        ApriArticolo(card, nullptr, screws, 0);
    }
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    // a number that is no article: message 253, no card
    prompt.answer(ui::vbOK);
    {
        frmArticolo card;
        // The runner of the read-only card is still installed and would count a card that came up;
        // the OK is queued beforehand because the message waits for it inside this call.
        ApriArticolo(card, nullptr, 999999, 1);
    }
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(253)});
}

TEST_F(ArticleMasterSetupsTest, TheMaterialsLayoutFillsItsListsAndNamesAnAssembly)
{
    ui::TestPrompt prompt;
    const QVariant kit =
        scalar(articoli(), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = 'KIT-STAFFA'"));
    bool shown = false;
    frmArticolo::setModalRunner([&](frmArticolo &w) {
        shown = true;
        EXPECT_EQ(w.windowTitle(), DizionMsg(1301));
        EXPECT_EQ(w.Check4->toolTip(), DizionMsg(1296));
        EXPECT_GT(w.DatMat->Recordset()->RecordCount(), 0);
        // Holds for both states of the data: the first entry is chosen if the list has any, and
        // otherwise the index is -1, Qt's value for no choice.
        EXPECT_EQ(w.Combo6->currentIndex(), w.Combo6->count() > 0 ? 0 : -1);
        EXPECT_FALSE(w.Check2->isEnabled());
    });
    frmArticolo card;
    ApriArticoloMat(card, nullptr, kit, 0);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

TEST_F(ArticleMasterSetupsTest, ThePriceListsOfAnArticleAndTheGroupDiscountsOfACustomer)
{
    ui::TestPrompt prompt;
    // an article with price lines of a customer
    const db::QueryResult priced =
        run(articoli(), QStringLiteral("SELECT NUMERO, COUNT(*) FROM tbListP GROUP BY NUMERO ORDER BY NUMERO"));
    // The cells are flat, so the first group gives cell 0, the article's number, and cell 1, the
    // count of its price lines; without any group there would be nothing to open.
    ASSERT_GT(priced.rowCount, 0);
    auto article = std::make_shared<db::Recordset>();
    article->Open(QStringLiteral("SELECT * FROM tbArticoli WHERE NUMERO = ?"), articoli(), db::adOpenKeyset,
                  db::adLockOptimistic, {priced.cells.value(0)});
    bool shown = false;
    frmListP::setModalRunner([&](frmListP &w) {
        shown = true;
        EXPECT_EQ(GWindows().Finestre.item(QStringLiteral("Duecento")), &w);
        EXPECT_EQ(w.windowTitle(), DizionMsg(1298));
        EXPECT_EQ(w.DatListP->Recordset()->RecordCount(), priced.cells.value(1).toInt());
        // The caller passed false as the last argument, so the list comes up with these two tools
        // disabled while tool 2 stays usable.
        EXPECT_FALSE(w.tool(0).Enabled());
        EXPECT_FALSE(w.tool(6).Enabled());
        EXPECT_TRUE(w.tool(2).Enabled());
        // frmListP: shown while it is worked, Escape puts it away
        EXPECT_TRUE(w.isVisible());
        pressEscape(w);
        EXPECT_FALSE(w.isVisible());
    });
    {
        frmListP w;
        SettaListP(0, w, article, false);
        // The window object still exists at this point, so the name was given up before its
        // destructor ran.
        EXPECT_EQ(GWindows().Finestre.item(QStringLiteral("Duecento")), nullptr);
    }
    EXPECT_TRUE(shown);
    // the list of every article, for the import
    frmListP::setModalRunner([&](frmListP &w) {
        EXPECT_EQ(w.tool(QStringLiteral("Clienti")).Caption(), QStringLiteral(" Import ... "));
        // The message is turned around its '!': what stands before it goes last, and the five
        // characters after it are dropped. By this rule "AB!12345CD" would give "CD AB".
        const QString text = DizionMsg(434);
        EXPECT_EQ(w.tool(QStringLiteral("Clienti")).ToolTipText(),
                  text.mid(text.indexOf(u'!') + 6) + u' ' + text.left(text.indexOf(u'!')));
        EXPECT_TRUE(w.tool(QStringLiteral("Gruppi")).Checked());
        // No article was given, so the window must show every line of tbListP and not those of one
        // article.
        EXPECT_EQ(w.DatListP->Recordset()->RecordCount(),
                  scalar(articoli(), QStringLiteral("SELECT COUNT(*) FROM tbListP")).toInt());
    });
    {
        frmListP w;
        SettaListP(1, w, nullptr, true);
    }

    // the group discounts of the customer that has some
    const db::QueryResult grouped = run(
        articoli(), QStringLiteral("SELECT CODICE_CF, COUNT(*) FROM tbListGrp GROUP BY CODICE_CF ORDER BY CODICE_CF"));
    ASSERT_GT(grouped.rowCount, 0);
    // The set-up takes the customer from a data control, so the test gives it one that stands on
    // the first customer with group discounts.
    ui::DataControl customers;
    auto customer = std::make_shared<db::Recordset>();
    customer->Open(QStringLiteral("SELECT CODICE, NOMINATIVO FROM tbClienti WHERE CODICE = ?"),
                   companyCatalogue(QStringLiteral("CLIENTI")), db::adOpenKeyset, db::adLockOptimistic,
                   {grouped.cells.value(0)});
    customers.setRecordset(customer);
    // The flag is still true from the price lists and has to be cleared to tell whether this
    // window comes up.
    shown = false;
    frmListGrp::setModalRunner([&](frmListGrp &w) {
        shown = true;
        EXPECT_EQ(w.windowTitle(), DizionMsg(1182));
        EXPECT_EQ(w.Text1->text(), grouped.cells.value(0).toString());
        EXPECT_EQ(w.DatSedi->Recordset()->RecordCount(), grouped.cells.value(1).toInt());
        EXPECT_FALSE(w.TabStrip1->isTabVisible(1));
        EXPECT_TRUE(w.tool(0).Enabled());
        EXPECT_EQ(w.tool(4).Caption(), QStringLiteral("Client Groups"));
        // Columns 4, 5 and 6 can be typed in; 0 to 3 and 7 are locked.
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(w.GridSedi->Columns(c).Locked(), c < 4 || c > 6) << c;
        // frmListGrp alike
        EXPECT_TRUE(w.isVisible());
        pressEscape(w);
        EXPECT_FALSE(w.isVisible());
    });
    {
        frmListGrp w;
        SettaListGrp(w, &customers);
    }
    EXPECT_TRUE(shown);
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

} // namespace
