// The treasury causals and classifications: the deletion rules, a new record under its lock,
// the three kinds stored as list position + 1, the classifications allowed per causal.
#include "TreasuryFixture.h"
#include "core/GlobalOptions.h"

#include "core/windows/WindowImagePrint.h"
#include "lookup/frmSeekXXX.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "printing/frmSttpV.h"
#include "treasury/frmCausTes.h"
#include "treasury/frmClasTes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>

namespace
{

// Holds the two row checks and the typing step that the tests share. Both checks query the
// database through contab() rather than a window's recordset, so an assertion built on them proves
// what was stored, not just what the window shows.
class CausalsAndClassificationsTest : public TreasuryTest
{
protected:
    // NUMERO in tbTCauss is the number of the owning causal, so this counts that causal's
    // classification lines. It gives 0 both for a causal without lines and for one that does not
    // exist. The table differs from tbTCaus, the causals themselves, by one letter.
    int causalRows(int causal)
    {
        return scalar(contab(), QStringLiteral("SELECT COUNT(*) FROM tbTCauss WHERE NUMERO = ?"), {causal}).toInt();
    }
    // The table name is joined into the statement because a placeholder can bind only a value;
    // pass fixed table names only.
    bool exists(const QString &table, int number)
    {
        return scalar(contab(), QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE NUMERO = ?"),
                      {number})
                   .toInt() > 0;
    }
    // Types a text into a bound box and leaves it, as the user does.
    static void type(ui::MaskEdBox *box, const QString &text)
    {
        box->setFocus();
        box->setText(text);
        // The changed flag is raised by hand after setText, before focus leaves the box, so that
        // the box counts as edited when it is left.
        box->setDataChanged(true);
        box->clearFocus();
        QCoreApplication::processEvents();
    }
};

TEST_F(CausalsAndClassificationsTest, DeletionRules)
{
    // causal 10 is named by no accounting causal any more, 11 still is; classification 13 is
    // allowed by no causal any more, 1 still is
    run(contab(), QStringLiteral("UPDATE tbCaus SET CAUSTES = 0 WHERE CAUSTES = 10"));
    // Pointing accounting causal 5 at 11 makes the refusal for causal 11 independent of which
    // causals the starting data refers to.
    run(contab(), QStringLiteral("UPDATE tbCaus SET CAUSTES = 11 WHERE NUMERO = 5"));
    run(contab(), QStringLiteral("DELETE FROM tbTCauss WHERE NUMCLAS = 13"));
    // If causal 10 had no lines to begin with, the later check that they went with it would pass
    // without proving anything.
    ASSERT_GT(causalRows(10), 0);

    struct Case {
        const char *what;
        bool causal;
        int number;
        int refusal; // the message that refuses it, 0 when it is asked and deleted
    };
    // Going by the labels, being built-in stops causal 9 but not classification 13: a
    // classification is refused when a causal still allows it. Causals 9 and 11 share message 653.
    const Case cases[] = {
        {"built-in causal 9", true, 9, 653},
        {"causal 11 named by an accounting causal", true, 11, 653},
        {"causal 10 that no accounting causal names", true, 10, 0},
        {"classification 1 allowed by causal 1", false, 1, 47},
        {"built-in classification 13 that no causal allows", false, 13, 0},
    };
    auto *causals = open<frmCausTes>(QStringLiteral("Causali Tesoreria"));
    auto *classifications = open<frmClasTes>(QStringLiteral("Classificazioni"));
    ASSERT_NE(causals, nullptr);
    ASSERT_NE(classifications, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The texts are compared as a whole list below, so messages of the previous case must be
        // gone first.
        prompt->clear();
        ui::DataControl *list = c.causal ? causals->DatCaus : classifications->DatClas;
        moveTo(list, QStringLiteral("NUMERO = %1").arg(c.number));
        // The answer has to be queued before the deletion is called: OK closes a refusal, Yes
        // confirms the question.
        prompt->answer(c.refusal ? ui::vbOK : ui::vbYes);
        if (c.causal)
            causals->CancCausTes();
        else
            classifications->CancClasTes();
        // A refusal of 653 expects text 653, while 0 expects the confirmation, message 3.
        // Comparing with a one-element list also fails if a second message appears.
        EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(c.refusal ? c.refusal : 3)});
        const QString table = c.causal ? QStringLiteral("tbTCaus") : QStringLiteral("tbTClas");
        EXPECT_EQ(exists(table, c.number), c.refusal != 0);
        if (c.causal) {
            // For a refused causal this expects at least one line to remain, so causals 9 and 11
            // must have lines in the starting data.
            EXPECT_EQ(causalRows(c.number) > 0, c.refusal != 0) << "the causal's classification list";
        }
        if (c.refusal == 0) {
            // The window's own list must already have dropped the row, since the test does not
            // requery it.
            EXPECT_EQ(list->Recordset()->RecordCount(),
                      scalar(contab(), QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt());
        }
    }
    // without a current row: message 5 and nothing else
    prompt->clear();
    prompt->answer(ui::vbOK);
    causals->DatCaus->Recordset()->MoveLast();
    // Stepping past the last record leaves the recordset at its end, with no current row.
    causals->DatCaus->Recordset()->MoveNext();
    causals->CancCausTes();
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(5)});
}

// A causal and its classification lines go together, in the causal's lock: a line that
// another user holds refuses the deletion, names the holder and leaves the causal whole.
TEST_F(CausalsAndClassificationsTest, ACausalGoesWithItsLinesOrNotAtAll)
{
    run(contab(), QStringLiteral("INSERT INTO tbTCaus (CAUSALE, DISATT) VALUES ('INCASSI DIVERSI', 0)"));
    // The insert leaves NUMERO to the database; reading it back with MAX relies on the new causal
    // getting the highest number.
    const int number = scalar(contab(), QStringLiteral("SELECT MAX(NUMERO) FROM tbTCaus")).toInt();
    for (int classification : {1, 2})
        run(contab(),
            QStringLiteral("INSERT INTO tbTCauss (NUMERO, NUMCLAS, CLASSIF) SELECT ?, NUMERO, CLASSIF FROM tbTClas "
                           "WHERE NUMERO = ?"),
            {number, classification});
    auto *causals = open<frmCausTes>(QStringLiteral("Causali Tesoreria"));
    ASSERT_NE(causals, nullptr);
    causals->DatCaus->Recordset()->Requery();

    // The holder needs its own connection, because a transaction is not blocked by its own locks.
    db::Connection other;
    other.Open(connectionStringFor(contab()));
    other.BeginTrans();
    // Setting CLASSIF to itself changes no data but keeps the row locked until the transaction
    // ends. Only one of the two lines is held, so a deletion working line by line could remove the
    // other before failing.
    other.Execute(QStringLiteral("UPDATE tbTCauss SET CLASSIF = CLASSIF WHERE NUMERO = ? AND NUMCLAS = 2"), {number});
    moveTo(causals->DatCaus, QStringLiteral("NUMERO = %1").arg(number));
    prompt->clear();
    prompt->answer(ui::vbYes);
    // Answers are used in order: Yes to the question, then OK to the refusal.
    prompt->answer(ui::vbOK);
    causals->CancCausTes();
    ASSERT_EQ(prompt->texts().size(), 2);
    EXPECT_EQ(prompt->texts()[0], DizionMsg(3));
    // Only the start is compared, because the holder's name follows the fixed text.
    EXPECT_TRUE(prompt->texts()[1].startsWith(DizionMsg(87))) << prompt->texts()[1].toStdString();
    EXPECT_TRUE(exists(QStringLiteral("tbTCaus"), number));
    // A count of 1 here would mean that the free line was deleted and not restored.
    EXPECT_EQ(causalRows(number), 2);
    other.RollbackTrans();
    other.Close();

    // once nobody holds its lines, the causal goes with both
    moveTo(causals->DatCaus, QStringLiteral("NUMERO = %1").arg(number));
    prompt->clear();
    prompt->answer(ui::vbYes);
    causals->CancCausTes();
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(3)});
    EXPECT_FALSE(exists(QStringLiteral("tbTCaus"), number));
    EXPECT_EQ(causalRows(number), 0);
}

TEST_F(CausalsAndClassificationsTest, ANewCausalIsOpenedLockedAndTheListComesBackOnIt)
{
    auto *w = open<frmCausTes>(QStringLiteral("Causali Tesoreria"));
    ASSERT_NE(w, nullptr);
    ui::Band &tools = w->ActiveBar21->Bands(QStringLiteral("Principale"));
    EXPECT_FALSE(tools.Tools(QStringLiteral("Classificazioni")).Enabled());
    const int before = w->DatCaus->Recordset()->RecordCount();

    w->Crea();
    EXPECT_EQ(w->SSTab1->currentIndex(), 1);
    EXPECT_TRUE(w->lockHeld());
    EXPECT_FALSE(tools.Tools(QStringLiteral("Crea")).Enabled());
    EXPECT_TRUE(tools.Tools(QStringLiteral("Cancella riga")).Enabled());
    // The number is kept so that, back on the list, the test can tell that the same record is
    // current and not merely that one was added.
    const int number = w->DatCaus->Recordset()->value(QStringLiteral("NUMERO")).toInt();
    EXPECT_GT(number, 11);
    EXPECT_EQ(w->DatCaus->Recordset()->value(QStringLiteral("CAUSALE")).toString(), GOptions().AutoCda);

    // the description is typed in capitals, the flag ticked; both are written on leaving
    type(w->MaskEdBox2, QStringLiteral("commissioni pos"));
    w->Check1->click();
    // Returning to the first tab ends the edit: it releases the lock and enables Crea again.
    w->SSTab1->setCurrentIndex(0);
    EXPECT_FALSE(w->lockHeld());
    EXPECT_TRUE(tools.Tools(QStringLiteral("Crea")).Enabled());
    EXPECT_EQ(w->DatCaus->Recordset()->RecordCount(), before + 1);
    EXPECT_EQ(w->DatCaus->Recordset()->value(QStringLiteral("NUMERO")).toInt(), number);
    EXPECT_EQ(
        scalar(contab(), QStringLiteral("SELECT CAUSALE FROM tbTCaus WHERE NUMERO = ?"), {number}).toString().trimmed(),
        QStringLiteral("COMMISSIONI POS"));
    EXPECT_EQ(scalar(contab(), QStringLiteral("SELECT DISATT FROM tbTCaus WHERE NUMERO = ?"), {number}).toInt(), 1);
    EXPECT_TRUE(prompt->log().isEmpty()) << prompt->describe().toStdString();
}

TEST_F(CausalsAndClassificationsTest, AClassificationIsAllowedOnceAndItsRowCanBeRemoved)
{
    auto *w = open<frmCausTes>(QStringLiteral("Causali Tesoreria"));
    ASSERT_NE(w, nullptr);
    moveTo(w->DatCaus, QStringLiteral("NUMERO = 4"));
    w->SSTab1->setCurrentIndex(1);
    ASSERT_TRUE(w->lockHeld());
    const int listed = w->DatCauss->Recordset()->RecordCount();
    ASSERT_EQ(listed, causalRows(4));

    auto choose = [](int classification) {
        // The runner takes the user's place in the modal lookup, choosing a row and confirming it.
        // It captures the number by value because it runs after choose() has returned. A failed
        // ASSERT inside leaves only the runner, without confirming.
        frmSeekXXX::setModalRunner([classification](frmSeekXXX &lookup) {
            db::RecordsetPtr rs = lookup.DatXXX->Recordset();
            // Find searches onward from the current row, so the search starts at the first.
            rs->MoveFirst();
            rs->Find(QStringLiteral("NUMERO = %1").arg(classification));
            ASSERT_FALSE(rs->Eof());
            lookup.ConfermaXXX();
        });
    };
    choose(30);
    w->Classificazioni();
    EXPECT_EQ(causalRows(4), listed + 1);
    EXPECT_EQ(w->DatCauss->Recordset()->value(QStringLiteral("NUMCLAS")).toInt(), 30);
    EXPECT_EQ(w->DatCauss->Recordset()->value(QStringLiteral("CLASSIF")).toString().trimmed(),
              QStringLiteral("VERSAMENTO CONTANTI"));

    prompt->answer(ui::vbOK);
    choose(30);
    w->Classificazioni();
    // The prompt was not cleared after the first addition, so this also shows that adding 30 the
    // first time raised no message.
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(159)});
    EXPECT_EQ(causalRows(4), listed + 1);

    // "Cancella riga" on the row just added, after message 3
    prompt->clear();
    prompt->answer(ui::vbYes);
    moveTo(w->DatCauss, QStringLiteral("NUMCLAS = 30"));
    w->CancellaRiga();
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(3)});
    EXPECT_EQ(causalRows(4), listed);
    // The runner is static and would otherwise stay installed for later tests.
    frmSeekXXX::setModalRunner({});
    w->SSTab1->setCurrentIndex(0);
    EXPECT_FALSE(w->lockHeld());
}

TEST_F(CausalsAndClassificationsTest, KindsAreStoredAsListPositionPlusOneAndShownAgain)
{
    run(contab(), QStringLiteral("UPDATE tbTClas SET CALCTAS = 1, CALCVAL = 0, CALCSPE = 0 WHERE NUMERO = 2"));
    auto *w = open<frmClasTes>(QStringLiteral("Classificazioni"));
    ASSERT_NE(w, nullptr);
    moveTo(w->DatClas, QStringLiteral("NUMERO = 2"));
    w->SSTab1->setCurrentIndex(1);
    ASSERT_TRUE(w->lockHeld());
    // The stored kind 1 is shown at position 1 - 1 = 0; a stored 0 gives -1, which is no selection
    // in a combo box.
    EXPECT_EQ(w->Combo1->currentIndex(), 0);
    EXPECT_EQ(w->Combo2->currentIndex(), -1) << "a kind of 0 shows no entry";
    EXPECT_EQ(w->Combo3->currentIndex(), -1);

    // choosing the entry already stored writes nothing
    w->Combo1->setCurrentIndex(0);
    // The handler is called directly and learns from the combo passed to it which kind was chosen.
    w->Combo123(w->Combo1);
    EXPECT_EQ(w->DatClas->Recordset()->EditMode(), db::adEditNone);

    w->Combo2->setCurrentIndex(w->Combo2->findText(QStringLiteral("Valuta R.B.")));
    w->Combo123(w->Combo2);
    w->Combo3->setCurrentIndex(w->Combo3->findText(QStringLiteral("Sw banking")));
    w->Combo123(w->Combo3);
    w->SSTab1->setCurrentIndex(0);
    EXPECT_FALSE(w->lockHeld());
    // "Valuta R.B." is at position 2, so 3 is stored; "Sw banking" below is at position 15, stored
    // as 16.
    EXPECT_EQ(scalar(contab(), QStringLiteral("SELECT CALCVAL FROM tbTClas WHERE NUMERO = 2")).toInt(), 3);
    EXPECT_EQ(scalar(contab(), QStringLiteral("SELECT CALCSPE FROM tbTClas WHERE NUMERO = 2")).toInt(), 16);

    moveTo(w->DatClas, QStringLiteral("NUMERO = 2"));
    w->SSTab1->setCurrentIndex(1);
    EXPECT_EQ(w->Combo2->currentText(), QStringLiteral("Valuta R.B."));
    EXPECT_EQ(w->Combo3->currentText(), QStringLiteral("Sw banking"));
    EXPECT_TRUE(prompt->log().isEmpty()) << prompt->describe().toStdString();

    // the movements find a classification by its description: another's is refused
    prompt->answer(ui::vbOK);
    w->MaskEdBox2->setText(QStringLiteral("bolli c/c"));
    w->MaskEdBox2->setDataChanged(true);
    bool cancel = false;
    w->MaskEdBox2_Validate(cancel);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(159)});
    w->MaskEdBox2->setText(QStringLiteral("incasso bonifico sepa"));
    // The flag still holds true from the refusal, so it is reset before the second validation.
    cancel = false;
    w->MaskEdBox2_Validate(cancel);
    EXPECT_FALSE(cancel);
    w->SSTab1->setCurrentIndex(0);
}

TEST_F(CausalsAndClassificationsTest, TheSearchBoxPositionsTheListWhileTypingOrWhenLeftWithRicTab)
{
    auto *w = open<frmClasTes>(QStringLiteral("Classificazioni"));
    ASSERT_NE(w, nullptr);
    w->MaskEdBox11->setText(QStringLiteral("BOLLI ANN"));
    w->searchTyped();
    EXPECT_EQ(w->DatClas->Recordset()->value(QStringLiteral("NUMERO")).toInt(), 20);

    GOptions().RicTab = true;
    // Starting from the first row, number 1, makes it visible whether typing alone moved the list.
    w->DatClas->Recordset()->MoveFirst();
    w->MaskEdBox11->setText(QStringLiteral("STIPENDI"));
    w->searchTyped();
    EXPECT_EQ(w->DatClas->Recordset()->value(QStringLiteral("NUMERO")).toInt(), 1) << "not before leaving";
    w->searchLeft();
    EXPECT_EQ(w->DatClas->Recordset()->value(QStringLiteral("NUMERO")).toInt(), 15);
}

TEST_F(CausalsAndClassificationsTest, StampaPrintsTheListsReportOrTheDetailsImage)
{
    auto *w = open<frmClasTes>(QStringLiteral("Classificazioni"));
    ASSERT_NE(w, nullptr);
    w->ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Stampa"));
    // Windows closed earlier may still await deferred deletion; flushing it keeps them out of the
    // top-level widgets searched next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<frmSttpV *> viewers;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *v = qobject_cast<frmSttpV *>(top); v && v->isVisible())
            viewers << v;
    ASSERT_EQ(viewers.size(), 1);
    QStringList texts;
    for (const report::Page &page : viewers[0]->pages().pages)
        for (const report::PageItem &item : page.items)
            if (item.kind == report::PageItem::Text)
                texts << item.text;
    EXPECT_EQ(texts.value(0), QStringLiteral("Classificazioni Tesoreria"));
    EXPECT_TRUE(texts.contains(QStringLiteral("RATA MUTUO")));
    viewers[0]->unload();

    int printed = 0;
    // The replacement counts images instead of printing them. It refers to the local counter, so
    // the previous printer must be put back before the test ends.
    const WindowImagePrinter previous = setWindowImagePrinter([&printed](const QImage &image) {
        EXPECT_FALSE(image.isNull());
        ++printed;
    });
    moveTo(w->DatClas, QStringLiteral("NUMERO = 5"));
    // The tab in front decides what Stampa does: the list opened a report viewer, the details ask
    // message 118 and print the window's image.
    w->SSTab1->setCurrentIndex(1);
    prompt->answer(ui::vbYes);
    w->ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Stampa"));
    setWindowImagePrinter(previous);
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(118)});
    EXPECT_EQ(printed, 1);
    w->SSTab1->setCurrentIndex(0);
}

} // namespace
