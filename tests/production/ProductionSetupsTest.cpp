// The set-ups of the family's production windows on the demonstration company: a bill's card
// held under the caller's form lock while it is edited, and let go with the edit written; the
// production sheets of one article or of all, with the main window's "Schede Produzione" held
// while they are open.
#include "core/DataAccess.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"
#include "production/frmDist.h"
#include "production/frmSdPrd.h"
#include "support/DemoWindowFixture.h"
#include "support/UserTyping.h"

#include <QCoreApplication>
#include <QTabWidget>

namespace
{

// Opens the bill's card and the production sheets through their set-up functions and checks what
// is held while they are open and what is released afterwards. The card is modal, so a runner
// works it, and its lock is probed from a second connection both during the run and after it. The
// sheets window is not run that way: the test opens it, reads its state directly and closes it
// with Uscita. Row counts are taken before the test's own inserts, so the expectations do not
// depend on what the demonstration data holds.
class ProductionSetupsTest : public DemoWindowTest
{
protected:
    // Only frmDist is given a runner in these tests, and its lambda refers to locals of the test,
    // so it must not survive it.
    void TearDown() override
    {
        frmDist::setModalRunner({});
        DemoWindowTest::TearDown();
    }
    QString articoli() const { return companyCatalogue(QStringLiteral("ARTICOLI")); }
    QString produz() const { return companyCatalogue(QStringLiteral("PRODUZ")); }
    // Whether another workstation can take the bill's row now.
    bool billFree(const QVariant &number)
    {
        // The probe needs a connection and a transaction of its own, as a lock does not stop the
        // session that holds it. Any database error counts as "not free", so a broken query would
        // also read as a held bill.
        db::Connection other;
        other.Open(articoli());
        other.BeginTrans();
        bool free = true;
        try {
            db::Recordset held;
            // A pessimistic open asks for the row's lock; if another connection has it, the open
            // throws.
            held.Open(QStringLiteral("SELECT * FROM tbDist WHERE NUMERO = ?"), other, db::adOpenKeyset,
                      db::adLockPessimistic, {number});
        } catch (const db::DbException &) {
            free = false;
        }
        // Ends the transaction in both cases, so the probe leaves no lock of its own on the bill.
        other.RollbackTrans();
        return free;
    }
};

TEST_F(ProductionSetupsTest, ABillsCardIsHeldWhileItIsEditedAndLetGoWithTheEdit)
{
    ui::TestPrompt prompt;
    const QVariant guard = scalar(articoli(), QStringLiteral("SELECT NUMERO FROM tbDist WHERE CODICE = 'CARTER-PR'"));
    ASSERT_FALSE(guard.isNull());
    ui::DataControl bills;
    bills.setConnectionString(articoli());
    bills.setRecordSource(QStringLiteral("SELECT * FROM tbDist ORDER BY NUMERO"));
    bills.Refresh();
    // The card opens on the list's current row, so the list must stand on the bill first.
    moveTo(&bills, QStringLiteral("NUMERO"), guard);
    QTabWidget tabs;
    tabs.addTab(new QWidget, QStringLiteral("Elenco"));
    tabs.addTab(new QWidget, QStringLiteral("Scheda"));
    ConnectionPtr connection;
    QString lockText;
    short lockFlag = 0;
    int shown = 0;
    frmDist::setModalRunner([&](frmDist &w) {
        ++shown;
        EXPECT_EQ(w.windowTitle(), DizionMsg(1378));
        EXPECT_EQ(w.MaskCodice->text().trimmed(), QStringLiteral("CARTER-PR"));
        EXPECT_TRUE(w.MaskEdBox13->isEnabled());
        EXPECT_TRUE(w.MaskEdBox7->isReadOnly());
        // Runs while the card is up, the only moment when the lock can be seen from outside.
        EXPECT_FALSE(billFree(guard));
        // Typed with the decimal comma; the column is read back below as 12.5.
        typeAndLeave(w.MaskEdBox13, QStringLiteral("12,5"));
        w.leave();
    });
    {
        frmDist w;
        // The connection, lock text and flag belong to the caller and are passed again in the
        // second call. The flag must be back at 0 once the card has closed.
        SettaFormDist(w, connection, lockText, lockFlag, QVariant(), 0, &tabs, &bills, true);
    }
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(lockFlag, 0);
    EXPECT_TRUE(billFree(guard));
    EXPECT_DOUBLE_EQ(
        scalar(articoli(), QStringLiteral("SELECT COSTFISS FROM tbDist WHERE NUMERO = ?"), {guard}).toDouble(), 12.5);
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    // past the list's end there is no bill: message 4
    bills.Recordset()->MoveLast();
    // One step beyond the last row leaves the list without a current bill.
    bills.Recordset()->MoveNext();
    prompt.answer(ui::vbOK);
    {
        frmDist w;
        SettaFormDist(w, connection, lockText, lockFlag, QVariant(), 1, &tabs, &bills, true);
    }
    // Still 1 from the first call: the message came instead of the card.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(4)});
}

TEST_F(ProductionSetupsTest, TheSheetsOfOneArticleOrOfAllHoldTheMainTool)
{
    ui::TestPrompt prompt;
    // The tool is added by hand and must exist before the set-up runs, since the set-up is
    // expected to disable it.
    ui::Tool &mainTool =
        main->commandBar()
            ->addBand(QStringLiteral("Analisi"), ui::BandType::Toolbar)
            .addTool(QStringLiteral("Schede Produzione"), ui::ButtonTool, QStringLiteral("Schede di Produzione"));
    const QVariant kit =
        scalar(articoli(), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = 'KIT-STAFFA'"));
    const QVariant guard =
        scalar(articoli(), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = 'CARTER-PR'"));
    // Both counts come before the inserts. Two of the three new sheets are the kit's, hence
    // kitSheets + 2 for one article and sheets + 3 for all.
    const int sheets = scalar(produz(), QStringLiteral("SELECT COUNT(*) FROM tbSdPrd")).toInt();
    const int kitSheets =
        scalar(produz(), QStringLiteral("SELECT COUNT(*) FROM tbSdPrd WHERE NUMERO = ?"), {kit}).toInt();
    for (const auto &[article, code, lot] :
         {std::tuple{kit, "KIT-STAFFA", 10}, std::tuple{kit, "KIT-STAFFA", 50}, std::tuple{guard, "CARTER-PR", 20}})
        run(produz(),
            QStringLiteral("INSERT INTO tbSdPrd (NUMERO, CODICE, DESCRIZION, CODICE_CF, CONFIRM, LOTTO, DATA) "
                           "VALUES (?, ?, ?, 7, 1, ?, '150326')"),
            {article, QString::fromLatin1(code), QString::fromLatin1(code), lot});
    // the work rows of the sheet the list shows last
    const QVariant last = scalar(produz(), QStringLiteral("SELECT NUMERO_DOC FROM tbSdPrd ORDER BY CODICE DESC, "
                                                          "CODICE_CF DESC, CONFIRM, LOTTO DESC, DATA DESC"));
    // Two work rows on that one sheet, which the list of every sheet must show when it opens.
    for (const char *centre : {"TAGLIO LAMIERA", "PIEGATURA"})
        run(produz(),
            QStringLiteral("INSERT INTO tbSdPrdd (NUMERO_DOC, CODICE_CC, DESCRIZ_CC, QUANT_CC, COSTUNIT_CC) "
                           "VALUES (?, 1, ?, 0.25, 65)"),
            {last, QString::fromLatin1(centre)});

    auto *w = new frmSdPrd;
    ASSERT_TRUE(SettaFormSdPrd(*w, kit, QVariant(), QVariant(), true, main.get())) << prompt.describe().toStdString();
    EXPECT_EQ(GWindows().Finestre.item(QStringLiteral("Duemilaventi")), w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Schede di Produzione"));
    EXPECT_FALSE(mainTool.Enabled());
    EXPECT_EQ(w->DatMov->Recordset()->RecordCount(), kitSheets + 2);
    EXPECT_EQ(w->DatArticol->Recordset()->RecordCount(), 1);
    EXPECT_EQ(w->RifArt, kit);
    EXPECT_TRUE(w->OnOffMain);
    // With one article given, the search box is locked and tool 0 is shown; the opening for all
    // sheets below expects the reverse of both.
    EXPECT_FALSE(w->tool(6).Enabled());
    EXPECT_FALSE(w->MaskRic0->isEnabled());
    EXPECT_TRUE(w->tool(0).Visible());
    w->Uscita();
    // Lets events posted by the closing run before the main tool is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(mainTool.Enabled());

    // every sheet: the last one current with its work rows
    auto *all = new frmSdPrd;
    // A null article asks for the sheets of all articles.
    ASSERT_TRUE(SettaFormSdPrd(*all, QVariant(), QVariant(), QVariant(), false, main.get()));
    EXPECT_EQ(all->DatMov->Recordset()->RecordCount(), sheets + 3);
    // The current row must be the last in the list's sort order, which is why its number was read
    // with each sort direction turned round.
    EXPECT_EQ(all->DatMov->Recordset()->value(QStringLiteral("NUMERO_DOC")), last);
    EXPECT_EQ(all->DatMovv->Recordset()->RecordCount(), 2);
    EXPECT_TRUE(all->tool(11).Visible());
    EXPECT_FALSE(all->tool(0).Visible());
    EXPECT_FALSE(all->tool(5).Visible());
    EXPECT_TRUE(all->MaskRic0->isEnabled());
    all->Uscita();
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

} // namespace
