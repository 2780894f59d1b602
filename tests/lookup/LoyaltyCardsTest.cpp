// The customers' loyalty cards: a new card, the points of a card, the validity of a card
// picked for a document and what the pick writes into the header, the deletion refused for
// a card on a receipt of the year, the read-only window, the range deletion and the prints.

#include "LookupFixture.h"
#include "core/GlobalFolders.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"

#include "core/Messages.h"
#include "core/windows/frmSeekX1.h"
#include "lookup/frmClientiTS.h"
#include "platform/report/PageList.h"
#include "printing/frmSqlXX.h"
#include "printing/frmSttpV.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>

namespace
{

// Cards and customers are read and written through this database and receipts through the next
// one, so the deletion test has to fill both.
const QString loyaltyClienti = QStringLiteral("DITTE\\DITTA001\\CLIENTI.mdf");
const QString loyaltyFatture = QStringLiteral("DITTE\\DITTA001\\FATTURE.mdf");

// Shared ground of the card tests. addCard seeds tbTess, open runs the window with the test's own
// actions in place of a modal loop, and cardField reads the table afterwards. The checks made
// after open therefore see what was stored, not what the window showed.
class LoyaltyCardsTest : public LookupTest
{
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        // A skip or a fatal failure inside the base SetUp only leaves that function, so it has to
        // be tested here before the database is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        openDemoWorkingDay();
        if (HasFatalFailure())
            return;
        // The years the tests work with; the deletion test puts one receipt in tbMovSC26 and one
        // in tbMovSC25 to match them.
        GSession().ElencoAnni = {QStringLiteral("2026"), QStringLiteral("2025")};
        // The new-card test expects this same text in the number box.
        GOptions().AutoCda = QStringLiteral("NUOVO");
        GFolders().CartellaStampe = QStringLiteral("D:\\CONDIVISA\\STAMPE\\");
        // The code is looked up by name instead of being fixed. With no such customer value(0) is
        // empty and toInt gives 0, which the assertion below turns into a fatal failure.
        customer = session(loyaltyClienti)
                       ->execute(QStringLiteral("SELECT CODICE FROM tbClienti WHERE NOMINATIVO = ?"),
                                 {QStringLiteral("MECCANICA LOMBARDA S.R.L.")})
                       .cells.value(0)
                       .toInt();
        ASSERT_GT(customer, 0);
    }
    void TearDown() override
    {
        // The runners are static and hold lambdas that capture locals of a finished test by
        // reference. Clearing them keeps a later test from calling into variables that are gone.
        ListDetailDialog::setModalRunner({});
        frmSqlXX::setModalRunner({});
        frmSeekX1::setModalRunner({});
        LookupTest::TearDown();
    }

    // Inserts a card for the fixture's customer and returns its SQZ. `from` fills both DATA and
    // DATADAL, an empty `until` leaves the card without an end, and dates are six digits, day
    // first: 150326 is 15 March 2026.
    int addCard(const QString &number, const QString &from, const QString &until, double previous = 0, double total = 0,
                double used = 0)
    {
        execute(loyaltyClienti,
                QStringLiteral("INSERT INTO tbTess (CODICE, NOMINATIVO, NUMTESS, DATA, DATADAL, DATAAL, TOTPUNTIPR, "
                               "TOTPUNTI, TOTPUNTIUT) VALUES (?, 'MECCANICA LOMBARDA S.R.L.', ?, ?, ?, ?, ?, ?, ?)"),
                {customer, number, from, from, until, previous, total, used});
        // The highest SQZ is the row just inserted only as long as SQZ grows with the inserts and
        // nothing else writes to the table in between.
        return session(loyaltyClienti)->execute(QStringLiteral("SELECT MAX(SQZ) FROM tbTess")).cells.value(0).toInt();
    }
    // Reads one column of one card from the table. The text "<no card>" sets a deleted row apart
    // from a row whose column is null; read as a number it would give 0.
    QVariant cardField(int sqz, const QString &field)
    {
        // A column name cannot be bound as a parameter, so it is joined into the statement; pass
        // fixed names only.
        const db::QueryResult r =
            session(loyaltyClienti)
                ->execute(QStringLiteral("SELECT ") + field + QStringLiteral(" FROM tbTess WHERE SQZ = ?"), {sqz});
        return r.rowCount > 0 ? r.cells.value(0) : QVariant(QStringLiteral("<no card>"));
    }
    db::RecordsetPtr customerRecord() const
    {
        return listOf({QStringLiteral("CODICE"), QStringLiteral("NOMINATIVO")},
                      {{customer, QStringLiteral("MECCANICA LOMBARDA S.R.L.")}});
    }
    // Opens the cards as SettaTessere does and lets `user` act in the window.
    void open(int mode, const db::RecordsetPtr &record, bool editable, const std::function<void(frmClientiTS &)> &user)
    {
        // Cleared at each call, so a window that never opens leaves it false even when an earlier
        // call in the same test had shown one.
        shown = false;
        // Capturing by reference is enough here, because the runner is called while SettaTessere
        // is still running inside this function.
        ListDetailDialog::setModalRunner([&](ListDetailDialog &d) {
            shown = true;
            // The window has to be registered under this key while it runs and gone from the list
            // once open ends, however the test closed it.
            EXPECT_EQ(GWindows().Finestre.item(QStringLiteral("Duecentotre")), &d);
            // The runner receives the base type and the cast is not checked, so it holds only
            // while the dialog shown is the cards window.
            user(static_cast<frmClientiTS &>(d));
        });
        frmClientiTS cards;
        SettaTessere(cards, mode, record, editable);
        EXPECT_FALSE(cards.loaded());
        EXPECT_EQ(GWindows().Finestre.item(QStringLiteral("Duecentotre")), nullptr);
    }
    // Puts the window's cursor on the card with this SQZ, since the window's commands act on the
    // current row.
    static void moveTo(const frmClientiTS &w, int sqz)
    {
        const db::RecordsetPtr rs = w.DatMov->Recordset();
        rs->MoveFirst();
        while (!rs->Eof() && rs->value(QStringLiteral("SQZ")).toInt() != sqz)
            rs->MoveNext();
        // A fatal assertion leaves only moveTo: the calling test goes on with the cursor past the
        // last row.
        ASSERT_FALSE(rs->Eof()) << sqz;
    }

    int customer = 0;
    bool shown = false;
};

// Follows a card through both tabs: Nuovo creates the row, locks it and goes to tab 1, the number
// is typed there, and the return to tab 0 releases the lock. The table is read only after the
// window has closed.
TEST_F(LoyaltyCardsTest, ANewCardStartsOnTheWorkingDateWithThePlaceholderNumberToTypeOver)
{
    int created = 0;
    open(0, customerRecord(), true, [&](frmClientiTS &w) {
        w.ActiveBar31->click(QStringLiteral("Principale"), QStringLiteral("Nuovo"));
        // Inside the lambda a fatal assertion ends the lambda, not the test, so the checks after
        // open still run.
        ASSERT_TRUE(w.rowLocked());
        EXPECT_EQ(w.SSTab1->currentIndex(), 1);
        const db::RecordsetPtr card = w.DatMov->Recordset();
        // Kept outside the lambda because the recordset is gone when the stored row is checked.
        created = card->value(QStringLiteral("SQZ")).toInt();
        EXPECT_EQ(card->value(QStringLiteral("DATA")).toString(), QStringLiteral("150326"));
        EXPECT_EQ(card->value(QStringLiteral("DATADAL")).toString(), QStringLiteral("150326"));
        EXPECT_TRUE(card->value(QStringLiteral("DATAAL")).toString().isEmpty());
        EXPECT_EQ(w.MaskEdBox1->Text(), QStringLiteral("NUOVO"));
        // The whole placeholder is selected, so the first key typed replaces it.
        EXPECT_EQ(w.MaskEdBox1->selectedText(), QStringLiteral("NUOVO"));
        EXPECT_TRUE(w.MaskEdBox1->isEnabled());
        type(w.MaskEdBox1, QStringLiteral("T-0001"));
        w.SSTab1->setCurrentIndex(0);
        EXPECT_FALSE(w.rowLocked());
        // a card whose number is given keeps it
        moveTo(w, created);
        // The number is now T-0001 and no longer the placeholder, which is why the box comes up
        // disabled this time.
        w.SSTab1->setCurrentIndex(1);
        EXPECT_FALSE(w.MaskEdBox1->isEnabled());
        w.SSTab1->setCurrentIndex(0);
        w.Unload();
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(cardField(created, QStringLiteral("NUMTESS")).toString(), QStringLiteral("T-0001"));
    EXPECT_EQ(cardField(created, QStringLiteral("CODICE")).toInt(), customer);
}

// The card has 10 points from before, 100 in total and 50 used, so 10 + 100 - 50 = 60 are
// available. Typing 120 as used goes beyond even the 110 of the whole card: message 223 appears
// and the box returns to 50.
TEST_F(LoyaltyCardsTest, AvailablePointsAndUsedPointsAboveThem)
{
    const int card = addCard(QStringLiteral("T-PUNTI"), QStringLiteral("010126"), QString(), 10, 100, 50);
    open(0, customerRecord(), true, [&](frmClientiTS &w) {
        moveTo(w, card);
        w.SSTab1->setCurrentIndex(1);
        ASSERT_TRUE(w.rowLocked());
        EXPECT_EQ(w.Text3->text(), QStringLiteral("60"));
        ui::TestPrompt prompt;
        // Answers are queued before the code that asks, in the order of the questions.
        prompt.answer(ui::vbOK);
        w.MaskEdBox5->setText(QStringLiteral("120"));
        // The handler is called directly after the text is set, and the single entry in the prompt
        // list shows that the message comes once.
        w.MaskEdBox5_Change();
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(223)});
        EXPECT_EQ(w.MaskEdBox5->Text(), QStringLiteral("50"));
        w.SSTab1->setCurrentIndex(0);
        w.Unload();
    });
    EXPECT_EQ(cardField(card, QStringLiteral("TOTPUNTIUT")).toDouble(), 50.0);
}

// The working date is 150326. A start on 160326 is one day too late and an end on 140326 one day
// too early, while a start or an end on 150326 itself passes: both limits are included.
TEST_F(LoyaltyCardsTest, APickedCardMustBeValidOnTheWorkingDate)
{
    struct Case {
        const char *from;
        const char *until;
        bool valid;
    };
    for (const Case c : {Case{"160326", "", false}, Case{"010126", "140326", false}, Case{"150326", "", true},
                         Case{"010126", "150326", true}}) {
        // Without this the cards of the earlier cases would still be listed and could be the one
        // picked.
        execute(loyaltyClienti, QStringLiteral("DELETE FROM tbTess"));
        addCard(QStringLiteral("T-VALID"), QString::fromUtf8(c.from), QString::fromUtf8(c.until));
        const db::RecordsetPtr header =
            listOf({QStringLiteral("CODICE_CF"), QStringLiteral("NOMIN_CF"), QStringLiteral("NUMTESS")},
                   {{customer, QStringLiteral("MECCANICA LOMBARDA S.R.L."), QString()}});
        ui::TestPrompt prompt;
        // Only a refused card brings up a message, so an answer is queued just for those cases.
        if (!c.valid)
            prompt.answer(ui::vbOK);
        open(1, header, true, [&](frmClientiTS &w) {
            EXPECT_EQ(w.Tag(), frmClientiTS::pickTag);
            EXPECT_FALSE(w.SSTab1->isTabVisible(1));
            // In pick mode this takes the current card instead of adding one. A valid card closes
            // the window; a refused one leaves it open, so the test has to reject it.
            w.NuovaTessera();
            EXPECT_EQ(w.isVisible(), !c.valid);
            if (w.isVisible())
                w.reject();
        });
        EXPECT_EQ(prompt.texts().contains(DizionMsg(991)), !c.valid) << c.from << "-" << c.until;
        // The header gets the number only from a valid card; after a refusal it stays empty.
        EXPECT_EQ(header->value(QStringLiteral("NUMTESS")).toString(), c.valid ? QStringLiteral("T-VALID") : QString())
            << c.from << "-" << c.until;
    }
}

// Customer code 0 in the header means no customer yet, so the pick has to bring the customer's
// code and name along with the card number.
TEST_F(LoyaltyCardsTest, APickForAHeaderWithoutCustomerCopiesTheCardsCustomer)
{
    addCard(QStringLiteral("T-COPIA"), QStringLiteral("010126"), QString());
    const db::RecordsetPtr header =
        listOf({QStringLiteral("CODICE_CF"), QStringLiteral("NOMIN_CF"), QStringLiteral("NUMTESS"),
                QStringLiteral("PREZZ_LIST"), QStringLiteral("RICARSCON"), QStringLiteral("SCONTOVAL")},
               {{0, QString(), QString(), QVariant(), QVariant(), QVariant()}});
    open(1, header, true, [&](frmClientiTS &w) {
        // without a customer every card is offered, and the search boxes stay
        EXPECT_FALSE(w.MaskEdBox9->isHidden());
        // The tool that adds a card in mode 0 picks one here. Nothing unloads the window
        // afterwards: open's final checks show that the pick closed it.
        w.ActiveBar31->click(QStringLiteral("Principale"), QStringLiteral("Nuovo"));
    });
    EXPECT_EQ(header->value(QStringLiteral("CODICE_CF")).toInt(), customer);
    EXPECT_EQ(header->value(QStringLiteral("NOMIN_CF")).toString(), QStringLiteral("MECCANICA LOMBARDA S.R.L."));
    EXPECT_EQ(header->value(QStringLiteral("NUMTESS")).toString(), QStringLiteral("T-COPIA"));

    // no card at all: the window does not open and the header stays
    execute(loyaltyClienti, QStringLiteral("DELETE FROM tbTess"));
    const db::RecordsetPtr empty = listOf({QStringLiteral("CODICE_CF"), QStringLiteral("NUMTESS")}, {{0, QString()}});
    // The lambda does nothing because it must not be reached; `shown` staying false is the proof.
    open(1, empty, true, [](frmClientiTS &) {});
    EXPECT_FALSE(shown);
    EXPECT_TRUE(empty->value(QStringLiteral("NUMTESS")).toString().isEmpty());
}

// A card that a receipt of any year refers to stays: the working year's and an earlier one's.
TEST_F(LoyaltyCardsTest, ACardOnAReceiptOfAnyYearIsNotDeleted)
{
    // the till receipts of both years, on the real tables
    execute(loyaltyFatture,
            QStringLiteral("INSERT INTO tbMovSC26 (NUMERO, CODICE_CF, NUMTESS) VALUES (1, ?, 'T-USATA')"), {customer});
    // The last two digits of the year end the table name, so this receipt belongs to 2025.
    execute(loyaltyFatture,
            QStringLiteral("INSERT INTO tbMovSC25 (NUMERO, CODICE_CF, NUMTESS) VALUES (1, ?, 'T-ANNO-PRIMA')"),
            {customer});
    const int used = addCard(QStringLiteral("T-USATA"), QStringLiteral("010126"), QString());
    const int usedBefore = addCard(QStringLiteral("T-ANNO-PRIMA"), QStringLiteral("010125"), QString());
    const int free = addCard(QStringLiteral("T-LIBERA"), QStringLiteral("010126"), QString());
    ui::TestPrompt prompt;
    // Each deletion first asks message 3, answered Yes. The two cards on receipts then get message
    // 47, answered OK, and the free card gets nothing more: five answers for three cards.
    prompt.answer(ui::vbYes).answer(ui::vbOK).answer(ui::vbYes).answer(ui::vbOK).answer(ui::vbYes);
    open(0, customerRecord(), true, [&](frmClientiTS &w) {
        for (int card : {used, usedBefore, free}) {
            // Positioned again for each card, because a deletion changes the rows under the
            // cursor.
            moveTo(w, card);
            w.ActiveBar31->click(QStringLiteral("Principale"), QStringLiteral("Cancella"));
        }
        EXPECT_EQ(w.DatMov->Recordset()->RecordCount(), 2);
        w.Unload();
    });
    EXPECT_EQ(prompt.texts(), (QStringList{DizionMsg(3), DizionMsg(47), DizionMsg(3), DizionMsg(47), DizionMsg(3)}));
    EXPECT_EQ(cardField(used, QStringLiteral("NUMTESS")).toString(), QStringLiteral("T-USATA"));
    EXPECT_EQ(cardField(usedBefore, QStringLiteral("NUMTESS")).toString(), QStringLiteral("T-ANNO-PRIMA"));
    EXPECT_EQ(cardField(free, QStringLiteral("NUMTESS")).toString(), QStringLiteral("<no card>"));
}

// Opened without a customer record, the window lists the cards of all customers. Not being
// editable turns off the tools and MaskEdBox6 but leaves the search box in use.
TEST_F(LoyaltyCardsTest, AReadOnlyWindowKeepsItsSearchAndRefusesChanges)
{
    addCard(QStringLiteral("T-AAA"), QStringLiteral("010126"), QString());
    addCard(QStringLiteral("T-BBB"), QStringLiteral("010126"), QString());
    open(0, nullptr, false, [&](frmClientiTS &w) {
        ui::Band &band = w.ActiveBar31->Bands(QStringLiteral("Principale"));
        for (const char *tool : {"Nuovo", "Cancella", "Scarica"})
            EXPECT_FALSE(band.Tools(QString::fromUtf8(tool)).Enabled()) << tool;
        EXPECT_TRUE(w.OnOff);
        EXPECT_TRUE(w.MaskEdBox9->isEnabled());
        EXPECT_FALSE(w.MaskEdBox6->isEnabled());
        EXPECT_EQ(w.DatMov->Recordset()->RecordCount(), 2);
        // the search: contains, with the typed wildcard matching itself
        w.MaskEdBox9->setText(QStringLiteral("BB"));
        // BB occurs inside T-BBB and not in T-AAA, so one card remains.
        w.ElabMask913(w.MaskEdBox9);
        ASSERT_EQ(w.DatMov->Recordset()->RecordCount(), 1);
        EXPECT_EQ(w.DatMov->Recordset()->value(QStringLiteral("NUMTESS")).toString(), QStringLiteral("T-BBB"));
        // The underscore stands for any one character in SQL LIKE. Taken that way T_ would find
        // both cards; no row at all shows that it is matched as itself.
        w.MaskEdBox9->setText(QStringLiteral("T_"));
        w.ElabMask913(w.MaskEdBox9);
        EXPECT_EQ(w.DatMov->Recordset()->RecordCount(), 0);
        w.Unload();
    });
}

// The range runs over SQZ, not over NUMTESS. The cards are added in order, so the span from T-1 to
// T-3 includes T-2 and leaves T-4 out.
TEST_F(LoyaltyCardsTest, ScaricaDeletesTheCardsOfARangeOfNumbers)
{
    const int first = addCard(QStringLiteral("T-1"), QStringLiteral("010126"), QString());
    addCard(QStringLiteral("T-2"), QStringLiteral("010126"), QString());
    const int third = addCard(QStringLiteral("T-3"), QStringLiteral("010126"), QString());
    const int kept = addCard(QStringLiteral("T-4"), QStringLiteral("010126"), QString());
    // Prepares the next range dialog rather than opening it. The limits are captured by value
    // because the runner is called after this lambda has returned.
    const auto range = [](long from, long to) {
        frmSeekX1::setModalRunner([from, to](frmSeekX1 &d) {
            EXPECT_EQ(d.vrf->text(), QStringLiteral("2"));
            EXPECT_EQ(d.windowTitle(), DizionMsg(845));
            d.MaskEdBox1->setText(QString::number(from));
            d.MaskEdBox2->setText(QString::number(to));
            d.Conferma();
        });
    };
    ui::TestPrompt prompt;
    // Each of the two runs ends in one message: 8 for the range that is refused, 43 for the one
    // carried out.
    prompt.answer(ui::vbOK).answer(ui::vbOK);
    open(0, customerRecord(), true, [&](frmClientiTS &w) {
        // a range whose first number is no card: message 8, nothing deleted
        range(kept + 10, kept + 12);
        w.ActiveBar31->click(QStringLiteral("Principale"), QStringLiteral("Scarica"));
        EXPECT_EQ(w.DatMov->Recordset()->RecordCount(), 4);
        // Replaces the runner of the first attempt; of the four cards three go and one stays.
        range(first, third);
        w.ActiveBar31->click(QStringLiteral("Principale"), QStringLiteral("Scarica"));
        EXPECT_EQ(w.DatMov->Recordset()->RecordCount(), 1);
        w.Unload();
    });
    EXPECT_EQ(prompt.texts(), (QStringList{DizionMsg(8), DizionMsg(43)}));
    EXPECT_EQ(cardField(kept, QStringLiteral("NUMTESS")).toString(), QStringLiteral("T-4"));
    EXPECT_EQ(cardField(first, QStringLiteral("NUMTESS")).toString(), QStringLiteral("<no card>"));
}

// Runs the print choice twice, once for each option, and compares the texts on the viewer's pages.
// The points are looked for only in the second print, where 100 is the card's TOTPUNTI as seeded.
TEST_F(LoyaltyCardsTest, TheTwoPrintsRunOnTheCardsListed)
{
    addCard(QStringLiteral("T-STAMPA"), QStringLiteral("010126"), QString(), 10, 100, 50);
    struct Case {
        int option;
        const char *title;
        const char *points; // a text of the points print, or none
    };
    for (const Case c : {Case{1, "Tessere Clienti", nullptr}, Case{2, "Situazione Punti Clienti", "100"}}) {
        frmSqlXX::setModalRunner([&](frmSqlXX &d) {
            EXPECT_EQ(d.Tag(), QStringLiteral("Stampe Tessere"));
            EXPECT_EQ(d.Opt2->text(), QStringLiteral("Situazione Punti Clienti"));
            EXPECT_FALSE(d.Opt3->isEnabled());
            d.option(c.option)->setChecked(true);
            d.ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Stampa"));
        });
        QStringList texts;
        // the viewer is shown modally: its pages are read and it is closed
        QTimer reader;
        reader.setInterval(10);
        // The print call does not return while the viewer is open, so the pages have to be read
        // from a timer that fires in the viewer's own event loop. It must be started before the
        // window opens.
        QObject::connect(&reader, &QTimer::timeout, [&texts, &reader] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *v = qobject_cast<frmSttpV *>(top); v && v->isVisible()) {
                    for (const report::Page &page : v->pages().pages)
                        for (const report::PageItem &item : page.items)
                            if (item.kind == report::PageItem::Text)
                                texts << item.text;
                    // Stopped before the viewer is closed, so that the pages are not read a second
                    // time.
                    reader.stop();
                    v->unload();
                }
        });
        reader.start();
        open(0, customerRecord(), true, [](frmClientiTS &w) {
            w.ActiveBar31->click(QStringLiteral("Principale"), QStringLiteral("Stampa"));
            w.Unload();
        });
        // If no viewer appeared the list is empty and value(0) gives an empty text: the check
        // fails instead of reading out of range.
        EXPECT_EQ(texts.value(0), QString::fromUtf8(c.title));
        EXPECT_TRUE(texts.contains(QStringLiteral("T-STAMPA"))) << texts.join(u'|').toStdString();
        if (c.points) {
            EXPECT_TRUE(texts.contains(QString::fromUtf8(c.points))) << texts.join(u'|').toStdString();
        }
    }
}

} // namespace
