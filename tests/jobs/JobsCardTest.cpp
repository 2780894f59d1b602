// The job card: read-only until a double-click locks the header, the lock against a second
// connection, the states of the card, the fulfilment box, the delivery date carried over to
// the lines, the customer search, the address dialog and the traffic light.

#include "JobsFixture.h"

#include "support/OtherWorkstation.h"
#include "support/UserTyping.h"

#include "core/RecordLocks.h"
#include "core/windows/AddressText.h"
#include "core/windows/TrafficLight.h"
#include "lookup/frmClientiSA.h"
#include "lookup/frmSeekCF.h"
#include "platform/db/Connection.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>

namespace
{

// Types `text` into a box and leaves it, as the user does.
} // namespace

// Checks the job card through the real window and the real tables. A test picks a demo job by its
// description, opens the card on tab 1, calls AbilitaModifica to take the header lock, changes
// something and goes back to tab 0, which writes and releases the job. Results are then read with
// header() and lines() straight from the database, so an edit that stayed in the window doesn't
// count as saved. Answers to message boxes have to be queued in the TestPrompt before the call
// that raises them, and OtherWorkstation plays the second user who holds a row.
class JobsCardTest : public JobsTest
{
protected:
    // Finds the job by its text so that no test depends on a fixed number. The query has no order,
    // so the description has to belong to one job only.
    int jobNamed(const QString &description)
    {
        return scalar(commesse(), QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 WHERE DESCRIZIONE = ?"), {description})
            .toInt();
    }
    // The window on the card of the job, read-only.
    frmComm *openCard(ui::TestPrompt &prompt, int job) { return showCard(prompt, job); }
    // The column name is joined into the statement because a bound parameter can stand for a value
    // but not for a column. A NULL field comes back as an empty string.
    QString header(int job, const char *field)
    {
        return scalar(commesse(),
                      QStringLiteral("SELECT ") + QLatin1String(field) +
                          QStringLiteral(" FROM tbCom26 WHERE NUMERO_DOC = ?"),
                      {job})
            .toString();
    }
    // SQZ, RUN, QUANTITA, QUANTITA2, DATACONS of the job's lines, in line order.
    QList<QVariantList> lines(int job)
    {
        QList<QVariantList> rows;
        const db::QueryResult r = run(commesse(),
                                      QStringLiteral("SELECT SQZ, RUN, QUANTITA, QUANTITA2, DATACONS FROM tbComm26 "
                                                     "WHERE NUMERO_DOC = ? ORDER BY SQZ"),
                                      {job});
        // The cells of all rows lie in one flat list, five to a row, so row 2 starts at cell 10.
        // The step and the length must change together with the columns of the SELECT, and the
        // tests address the columns by position: 0 is SQZ, 1 RUN, 2 QUANTITA, 3 QUANTITA2, 4
        // DATACONS.
        for (int i = 0; i < r.rowCount; ++i)
            rows << r.cells.mid(i * 5, 5);
        return rows;
    }
    static QString headerStatement() { return QStringLiteral("SELECT * FROM tbCom26 WHERE NUMERO_DOC = ?"); }
};

// Plays the conflict in both directions: first the card holds the job and the other workstation is
// turned away, then the other workstation holds it and the card stays read-only.
TEST_F(JobsCardTest, ASecondWorkstationIsRefusedWhileTheCardEditsTheJob)
{
    ui::TestPrompt prompt;
    const int job = jobNamed(QStringLiteral("CONSEGNA IN SETTIMANA - PANNELLI"));
    frmComm *w = openCard(prompt, job);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->headerLocked()); // reading the card never locks
    OtherWorkstation other(commesse());
    // hold() gives 0 when the row was obtained and -1 when it was refused. The row is given back
    // at once, since the card must be able to lock it in the next step.
    EXPECT_EQ(other.hold(headerStatement(), job), 0);
    other.release();

    w->AbilitaModifica();
    ASSERT_TRUE(w->headerLocked());
    EXPECT_EQ(w->SSTab1->tabText(1), GOptions().TestoScheda);
    prompt.answer(ui::vbOK);
    // The refused attempt raises its message box inside hold(), which is why the OK was queued
    // just before.
    EXPECT_EQ(other.hold(headerStatement(), job), -1);
    ASSERT_EQ(prompt.texts().size(), 1);
    for (const char *named : {"Database Name: ", "LoginName: ", "HostName: "})
        EXPECT_TRUE(prompt.texts().first().contains(QLatin1String(named))) << named;
    EXPECT_TRUE(prompt.texts().first().startsWith(DizionMsg(87)));
    // Empties the recorded texts, so that the count of one further down covers the second refusal
    // alone.
    prompt.clear();

    // leaving the card writes and releases the job
    w->SSTab1->setCurrentIndex(0);
    EXPECT_FALSE(w->headerLocked());
    // Writing the job must not move the list away from it, because the next switch to tab 1 opens
    // whatever row is current.
    EXPECT_EQ(w->DatMov->Recordset()->value(QStringLiteral("NUMERO_DOC")).toInt(), job);
    EXPECT_EQ(other.hold(headerStatement(), job), 0);

    // the other way round: the job held elsewhere keeps the card read-only
    w->SSTab1->setCurrentIndex(1);
    prompt.answer(ui::vbOK);
    w->AbilitaModifica();
    // AbilitaModifica reports the refusal with a single box and returns with the card unchanged:
    // no lock, the double-click caption, closed fields.
    EXPECT_EQ(prompt.texts().size(), 1);
    prompt.clear();
    EXPECT_FALSE(w->headerLocked());
    EXPECT_EQ(w->SSTab1->tabText(1), GOptions().TestoSchedaDblClick);
    EXPECT_FALSE(w->MaskEdBox6->isEnabled());
    other.release();
    // A refusal leaves nothing behind that blocks a retry: once the row is free, the same call on
    // the same card succeeds.
    w->AbilitaModifica();
    EXPECT_TRUE(w->headerLocked());
    EXPECT_TRUE(w->MaskEdBox6->isEnabled());
}

// Walks one job through read-only, editable, ticked, fulfilled and cleared, and compares the same
// set of controls after each step. The steps build on each other, so their order can't be changed.
TEST_F(JobsCardTest, TheCardGoesFromReadOnlyToEditableToFulfilledAndBack)
{
    ui::TestPrompt prompt;
    const int job = jobNamed(QStringLiteral("CONSEGNE A FINE APRILE - PORTONI"));
    frmComm *w = openCard(prompt, job);
    ASSERT_NE(w, nullptr);
    // One expected picture of the card. The check box, the customer button and the lock have flags
    // of their own because they part from the ordinary fields: a fulfilled job in edit has fields
    // false, check true, customer false and locked true.
    struct State {
        const char *step;
        QString caption;
        bool fields, check, customer, locked;
    };
    const auto expectState = [w](const State &s) {
        // The expectations sit in one shared lambda, so a failure would point to the same line for
        // each state. The trace adds the name of the step.
        SCOPED_TRACE(s.step);
        EXPECT_EQ(w->SSTab1->tabText(1), s.caption);
        EXPECT_EQ(w->MaskEdBox6->isEnabled(), s.fields);
        EXPECT_EQ(w->MaskEdBox92->isEnabled(), s.fields);
        EXPECT_EQ(w->Combo3->isEnabled(), s.fields);
        EXPECT_EQ(w->Command6->isEnabled(), s.fields);
        EXPECT_EQ(w->CheckEvs->isEnabled(), s.check);
        EXPECT_EQ(w->Command3->isEnabled(), s.customer);
        EXPECT_EQ(w->headerLocked(), s.locked);
        // The customer text box stays enabled in each state, also when everything around it is
        // closed.
        EXPECT_TRUE(w->TextNom->isEnabled());
    };
    const QString readOnly = GOptions().TestoSchedaDblClick, editable = GOptions().TestoScheda;
    expectState({"read-only", readOnly, false, false, false, false});
    w->AbilitaModifica();
    expectState({"editable", editable, true, true, true, true});

    // ticking "Evaso": the fields close, the lock stays until the card is left
    prompt.answer(ui::vbYes);
    w->CheckEvs->click();
    // Closed fields don't mean a released job here: the caption is back to read-only while the
    // header is still locked, and only leaving the card lets it go.
    expectState({"ticked", readOnly, false, false, false, true});
    w->SSTab1->setCurrentIndex(0);
    EXPECT_FALSE(w->headerLocked());
    // Fulfilment is kept in two columns, RUNDOC as 1 or 0 and EVASO as SI or NO, and both have to
    // change together.
    EXPECT_EQ(header(job, "RUNDOC"), QStringLiteral("1"));
    EXPECT_EQ(header(job, "EVASO"), QStringLiteral("SI"));

    // a fulfilled job: the double-click opens its check box only
    w->SSTab1->setCurrentIndex(1);
    EXPECT_TRUE(w->CheckEvs->isChecked());
    expectState({"fulfilled, read-only", readOnly, false, false, false, false});
    w->AbilitaModifica();
    expectState({"fulfilled", editable, false, true, false, true});
    // clearing it reopens the lines when asked
    run(commesse(), QStringLiteral("UPDATE tbComm26 SET RUN = 1, QUANTITA = 0 WHERE NUMERO_DOC = ?"), {job});
    prompt.answer(ui::vbYes);
    // Clearing the tick asks two questions in a row, so two answers are queued. The lines were set
    // to RUN 1 and QUANTITA 0 just before, to give the reopening something to undo.
    prompt.answer(ui::vbYes);
    w->CheckEvs->click();
    expectState({"cleared", editable, true, true, true, true});
    w->SSTab1->setCurrentIndex(0);
    EXPECT_EQ(header(job, "RUNDOC"), QStringLiteral("0"));
    EXPECT_EQ(header(job, "EVASO"), QStringLiteral("NO"));
    // Reopening puts RUN back to 0 and refills the residual from the ordered amount: a line with
    // QUANTITA 0 and QUANTITA2 5 ends with 5 in both.
    for (const QVariantList &line : lines(job)) {
        EXPECT_EQ(line[1].toInt(), 0);
        EXPECT_EQ(line[2].toDouble(), line[3].toDouble());
    }
}

// Ticking closes the fields but keeps the lock, so each way of leaving has to write the tick and
// free the row. The same job goes through all four ways.
TEST_F(JobsCardTest, TheLockOfATickedJobIsWrittenAndReleasedOnEveryWayOut)
{
    const int job = jobNamed(QStringLiteral("CONSEGNE A FINE APRILE - PORTONI"));
    enum Way { Tab, Escape, CloseWindow, ProgramEnd };
    for (Way way : {Tab, Escape, CloseWindow, ProgramEnd}) {
        SCOPED_TRACE(int(way));
        // The round before left the job fulfilled, and the card would then open in its fulfilled
        // state. Resetting the header gives each round the same start.
        run(commesse(), QStringLiteral("UPDATE tbCom26 SET RUNDOC = 0, EVASO = 'NO' WHERE NUMERO_DOC = ?"), {job});
        ui::TestPrompt prompt;
        frmComm *w = openCard(prompt, job);
        ASSERT_NE(w, nullptr);
        w->AbilitaModifica();
        prompt.answer(ui::vbYes);
        w->CheckEvs->click();
        ASSERT_TRUE(w->headerLocked());
        switch (way) {
        case Tab:
            w->SSTab1->setCurrentIndex(0);
            break;
        case Escape: {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            // The key goes to the grid of the lines and not to the window, so the test also covers
            // the path from a child widget to the card.
            QCoreApplication::sendEvent(w->GridMovv, &esc);
            break;
        }
        case CloseWindow:
            // This is the fixture's own helper for closing a window, while the next case calls the
            // widget's close() directly, as happens when the program ends.
            close(w);
            break;
        case ProgramEnd:
            // the program's end closes every window
            w->close();
            break;
        }
        // Lets posted events run before the tables are read. From here on w is not used, because
        // two of the ways close the window it points to.
        QCoreApplication::processEvents();
        EXPECT_EQ(header(job, "RUNDOC"), QStringLiteral("1"));
        OtherWorkstation other(commesse());
        // Asking for the row from outside proves the release even when there is no card left to
        // ask for headerLocked().
        EXPECT_EQ(other.hold(headerStatement(), job), 0);
        // Leaving by the tab or by Escape can keep the window open, and the next round must open
        // its own.
        if (jobsWindow())
            close(jobsWindow());
    }
}

// Two cards with limits: an empty list has no job to show, and a job without customer can't be
// edited until one is chosen.
TEST_F(JobsCardTest, AnEmptyListStaysOnTheListAndAJobWithoutCustomerOffersOnlyTheCustomer)
{
    ui::TestPrompt prompt;
    const int job = jobNamed(QStringLiteral("COMMESSA DA ASSEGNARE"));
    frmComm *w = clickJobs();
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    prompt.answer(ui::vbOK); // nothing found
    // A filter text that matches no job empties the list. The box that reports this was answered
    // in advance.
    w->MaskEdBox20->setText(QStringLiteral("NESSUNA COMMESSA HA QUESTO NOME"));
    prompt.clear();
    w->SSTab1->setCurrentIndex(1);
    // The switch to the card is taken back, since there is no current row to load.
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);
    // The list has to be full again, or moveTo() would not find the job without customer.
    w->MaskEdBox20->clear();

    // the customer through the real party search
    const QVariant customer = scalar(companyCatalogue(QStringLiteral("CLIENTI")),
                                     QStringLiteral("SELECT MIN(CODICE) FROM tbClienti WHERE CODICE > (SELECT "
                                                    "MIN(CODICE) FROM tbClienti)"));
    moveTo(w->DatMov, QStringLiteral("NUMERO_DOC"), job);
    w->SSTab1->setCurrentIndex(1);
    // Without a customer the fields, the fulfilment box and the toolbar of the card are closed,
    // and the customer button is the only one of these controls that is open.
    EXPECT_FALSE(w->MaskEdBox6->isEnabled());
    EXPECT_FALSE(w->CheckEvs->isEnabled());
    EXPECT_TRUE(w->Command3->isEnabled());
    EXPECT_FALSE(w->ActiveBar21->isEnabled());
    // The runner takes the place of the modal loop: it gets the search dialog, moves to the wanted
    // customer and confirms. It captures local variables by reference and is stored statically, so
    // it has to be reset before this test ends.
    frmSeekCF::setModalRunner([&](frmSeekCF &search) {
        moveTo(search.DatSeekCF, QStringLiteral("CODICE"), customer);
        search.ConfermaCF();
    });
    QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    // sendEvent delivers at once and doesn't take ownership, so one event on the stack can serve
    // for both key presses.
    QCoreApplication::sendEvent(w->Text2, &f3);
    QCoreApplication::sendEvent(w->Text2, &f3);
    frmSeekCF::setModalRunner({});
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
    // Choosing the customer takes the lock and opens the card by itself. AbilitaModifica is not
    // called in this test.
    EXPECT_TRUE(w->headerLocked());
    EXPECT_TRUE(w->MaskEdBox6->isEnabled());
    EXPECT_EQ(w->SSTab1->tabText(1), GOptions().TestoScheda);
    EXPECT_FALSE(w->TextNom->toPlainText().trimmed().isEmpty());
    w->SSTab1->setCurrentIndex(0);
    // The search supplies the code and the card stores the name with it, so both columns are
    // filled once the card is left.
    EXPECT_EQ(header(job, "CODICE_CF"), customer.toString());
    EXPECT_FALSE(header(job, "NOMIN_CF").isEmpty());
}

// Clearing the tick touches the header and all lines, and one line held elsewhere must stop the
// whole change. The comparison with the rows from before shows whether any part went through.
TEST_F(JobsCardTest, ReopeningTheLinesIsRefusedWholeWhenALineIsHeldElsewhere)
{
    ui::TestPrompt prompt;
    const int job = jobNamed(QStringLiteral("CONSEGNE A FINE APRILE - PORTONI"));
    run(commesse(), QStringLiteral("UPDATE tbCom26 SET RUNDOC = 1, EVASO = 'SI' WHERE NUMERO_DOC = ?"), {job});
    run(commesse(), QStringLiteral("UPDATE tbComm26 SET RUN = 1, QUANTITA = 0 WHERE NUMERO_DOC = ?"), {job});
    // Taken after the two updates, so it describes the fulfilled job with closed lines.
    const QList<QVariantList> before = lines(job);
    // With a single line a partial reopening could not be told from none. At least one line
    // besides the held one is needed.
    ASSERT_GE(before.size(), 2);
    OtherWorkstation other(commesse());
    ASSERT_EQ(other.hold(QStringLiteral("SELECT * FROM tbComm26 WHERE SQZ = ?"), before.last()[0]), 0);

    frmComm *w = openCard(prompt, job);
    ASSERT_NE(w, nullptr);
    w->AbilitaModifica();
    prompt.answer(ui::vbYes);
    prompt.answer(ui::vbYes);
    prompt.answer(ui::vbOK); // the lock box
    w->CheckEvs->click();
    // Two questions and then the lock box. Fewer texts would mean that the reopening was never
    // tried.
    ASSERT_EQ(prompt.texts().size(), 3);
    // the embedded engine's registry names the holder of a row an update meets; the server
    // engine tells only that the row is held
    if (!onPostgres()) {
        EXPECT_TRUE(prompt.texts().last().contains(QLatin1String("LoginName: ")));
    }
    prompt.clear();
    // The failed change sets the box back to ticked, so leaving the card afterwards writes the job
    // as still fulfilled.
    EXPECT_TRUE(w->CheckEvs->isChecked());
    w->SSTab1->setCurrentIndex(0);
    other.release();
    EXPECT_EQ(header(job, "RUNDOC"), QStringLiteral("1"));
    EXPECT_EQ(header(job, "EVASO"), QStringLiteral("SI"));
    EXPECT_EQ(lines(job), before);
}

// The new date goes to the header and to the lines with RUN 0 as one change. Both outcomes run on
// the same job, once with a line held elsewhere and once with all lines free.
TEST_F(JobsCardTest, ANewDateMovesTheDeliveryOfTheHeaderAndTheOpenLinesOrOfNothing)
{
    const int job = jobNamed(QStringLiteral("CONSEGNA SCADUTA - LINEA VERNICIATURA"));
    const QList<QVariantList> before = lines(job);
    const QString headerBefore = header(job, "DATACONS");
    ASSERT_GE(before.size(), 3);
    // The held round has to come first: it leaves the data as they were, so both rounds can
    // compare with the same rows. The other way round, the first pass would already have moved the
    // dates.
    for (bool lineHeld : {true, false}) {
        SCOPED_TRACE(lineHeld);
        ui::TestPrompt prompt;
        OtherWorkstation other(commesse());
        if (lineHeld) {
            // The second line in SQZ order is held, so there are free lines on both sides of it
            // that a partial update could have changed.
            ASSERT_EQ(other.hold(QStringLiteral("SELECT * FROM tbComm26 WHERE SQZ = ?"), before[1][0]), 0);
        }
        frmComm *w = openCard(prompt, job);
        ASSERT_NE(w, nullptr);
        w->AbilitaModifica();
        prompt.answer(ui::vbYes);
        if (lineHeld)
            prompt.answer(ui::vbOK);
        // Six digits in the order day, month, year: 20/04/26. The change is taken up when the box
        // is left, not while typing, so the answers must be queued before this call.
        typeAndLeave(w->MaskEdBox92, QStringLiteral("200426"));
        // The question about the delivery comes up in both rounds, and the lock box follows it
        // only when the line is held.
        EXPECT_EQ(prompt.texts().size(), lineHeld ? 2 : 1) << prompt.describe().toStdString();
        EXPECT_EQ(prompt.texts().first(), DizionMsg(71));
        prompt.clear();
        w->SSTab1->setCurrentIndex(0);
        other.release();
        if (lineHeld) {
            // After the refusal the card is still left in the normal way, and even that must not
            // write the new delivery date to the header.
            EXPECT_EQ(lines(job), before);
            EXPECT_EQ(header(job, "DATACONS"), headerBefore);
        } else {
            EXPECT_EQ(header(job, "DATA"), QStringLiteral("200426"));
            EXPECT_EQ(header(job, "DATACONS"), QStringLiteral("200426"));
            const QList<QVariantList> after = lines(job);
            ASSERT_EQ(after.size(), before.size());
            // A line with RUN 0 takes 200426, and a line with RUN 1 keeps the delivery it had. The
            // state is read from the rows of before, which is why both lists must have the same
            // length and order.
            for (int i = 0; i < after.size(); ++i)
                EXPECT_EQ(after[i][4].toString(),
                          before[i][1].toInt() == 0 ? QStringLiteral("200426") : before[i][4].toString())
                    << i;
        }
        // The next round opens the card again with a new TestPrompt, so the window of this one has
        // to go first.
        close(w);
    }
}

TEST_F(JobsCardTest, TheDestinationIsEditedInTheAddressDialogAndTheOverdueJobShowsRed)
{
    ui::TestPrompt prompt;
    const int job = jobNamed(QStringLiteral("CONSEGNA SCADUTA - LINEA VERNICIATURA"));
    // the company's look-ahead, as the company's options read it
    GOptions().GestSemaforo =
        short(scalar(companyCatalogue(QStringLiteral("ANNI")), QStringLiteral("SELECT SEMAFORO FROM tbConf1")).toInt());
    // The light is coloured when the card opens, so the option has to be in place before
    // openCard().
    ASSERT_EQ(GOptions().GestSemaforo, 7);
    frmComm *w = openCard(prompt, job);
    ASSERT_NE(w, nullptr);
    // The colour is read from a dynamic property of the widget by the name of its picture, and the
    // tooltip carries the matching message.
    EXPECT_EQ(w->Stoplight->property("zavroLight").toString(), QStringLiteral("SLRed"));
    EXPECT_EQ(w->Stoplight->toolTip(), DizionMsg(1600));
    EXPECT_TRUE(w->TextNom1->toPlainText().startsWith(QLatin1String("DEPOSITO LOGISTICO EST\nVIA DEI TRASPORTI 12")));

    w->AbilitaModifica();
    // The dialog is modal, so the test acts from inside the runner: it types the street and
    // unloads the dialog, and control then returns to ElabTextNom.
    frmClientiSA::setModalRunner([](frmClientiSA &dialog) {
        EXPECT_TRUE(dialog.MaskEdBox17->isEnabled());
        typeAndLeave(dialog.MaskEdBox17, QStringLiteral("VIA DELLE INDUSTRIE 40"));
        dialog.Unload();
    });
    // The \"1\" goes with TextNom1 and with the columns ending in 1, such as INDIRIZ_CF1. The card
    // must be in edit before this call for the dialog's street box to be open.
    w->ElabTextNom(QStringLiteral("1"), w->TextNom1);
    frmClientiSA::setModalRunner({});
    // The line breaks on both sides show that the street is a whole line between others, not a
    // piece of the old text.
    EXPECT_TRUE(w->TextNom1->toPlainText().contains(QLatin1String("\nVIA DELLE INDUSTRIE 40\n")));
    w->SSTab1->setCurrentIndex(0);
    EXPECT_EQ(w->DatMov->Recordset()->value(QStringLiteral("NUMERO_DOC")).toInt(), job);
    EXPECT_EQ(header(job, "INDIRIZ_CF1"), QStringLiteral("VIA DELLE INDUSTRIE 40"));
    // entering the card again reads the written destination
    w->SSTab1->setCurrentIndex(1);
    EXPECT_TRUE(w->TextNom1->toPlainText().contains(QLatin1String("\nVIA DELLE INDUSTRIE 40\n")));
}

// Needs no window and no database, because addressBoxText builds its text from the values alone.
TEST(JobsAddressText, TheAddressBoxCutsItsLinesAndLeavesOutWhatIsNull)
{
    // An empty QVariant stands for a NULL column.
    const QVariant none;
    struct Case {
        const char *what;
        QVariant name, address, postcode, place, province;
        QString expected;
    };
    // Parts are trimmed before they are joined, so \"20100 \" and \" MILANO\" give one blank
    // between them. The brackets come only with a province, and a missing street leaves no empty
    // line. The name is cut to 37 characters, which here ends on the blank after CARPENTERIE, and
    // its line break stays although nothing follows.
    const Case cases[] = {
        {"full", QStringLiteral("ROSSI SRL"), QStringLiteral("VIA ROMA 1"), QStringLiteral("20100 "),
         QStringLiteral(" MILANO"), QStringLiteral("MI"), QStringLiteral("ROSSI SRL\nVIA ROMA 1\n20100 MILANO (MI)")},
        {"no province", QStringLiteral("ROSSI SRL"), QStringLiteral("VIA ROMA 1"), QStringLiteral("20100"),
         QStringLiteral("MILANO"), none, QStringLiteral("ROSSI SRL\nVIA ROMA 1\n20100 MILANO")},
        {"no address", QStringLiteral("ROSSI SRL"), none, QStringLiteral("20100"), QStringLiteral("MILANO"),
         QStringLiteral("MI"), QStringLiteral("ROSSI SRL\n20100 MILANO (MI)")},
        {"long name", QStringLiteral("COSTRUZIONI MECCANICHE E CARPENTERIE RIUNITE SPA"), none, none, none, none,
         QStringLiteral("COSTRUZIONI MECCANICHE E CARPENTERIE \n")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(addressBoxText(c.name, c.address, c.postcode, c.place, c.province, 37), c.expected) << c.what;
}

// Calls trafficLightOf directly with a fixed working day and its own rows, so neither the clock
// nor the demo data decide the colour. The last part checks the window function with the option
// off.
TEST_F(JobsCardTest, TheTrafficLightColoursByTheEarliestOpenLine)
{
    // lines of a job number no demo job has, on the real lines table
    const int job = 990001;
    // An empty due date is stored as NULL, while one made of blanks is stored as it is. Both must
    // count as no date.
    struct Line {
        QString due;
        double residual;
        int excluded;
    };
    // A tip of 0 means that the light has no message to show, which goes with green.
    struct Case {
        const char *what;
        QList<Line> lines;
        QString picture;
        int tip;
    };
    // working day 15/03/26, seven days ahead: up to 22/03/26
    const QList<Case> cases = {
        {"no line", {}, QStringLiteral("SLGreen"), 0},
        {"all later", {{"230326", 1, 0}, {"30042026", 2, 0}}, QStringLiteral("SLGreen"), 0},
        {"within the week", {{"220326", 1, 0}, {"30042026", 2, 0}}, QStringLiteral("SLYellow"), 1599},
        {"eight characters, today", {{"15032026", 1, 0}}, QStringLiteral("SLYellow"), 1599},
        {"overdue wins", {{"200326", 1, 0}, {"14032026", 1, 0}}, QStringLiteral("SLRed"), 1600},
        {"ignored lines", {{"100326", 1, 1}, {"100326", 0, 0}, {"", 1, 0}, {"  ", 1, 0}}, QStringLiteral("SLGreen"), 0},
    };
    // With seven days ahead, 22/03 is still yellow and 23/03 is green. The working day itself is
    // yellow, and 14/03, one day earlier, is red even when another line is only near its date. The
    // 10/03 lines would be red too, but one is excluded and the other has no residual.
    const QDate working(2026, 3, 15);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one job number, so the lines of the case before have to go first.
        run(commesse(), QStringLiteral("DELETE FROM tbComm26 WHERE NUMERO_DOC = ?"), {job});
        for (const Line &l : c.lines)
            run(commesse(),
                QStringLiteral("INSERT INTO tbComm26 (NUMERO_DOC, TIPO, QUANTITA, ESCL, DATACONS) VALUES (?, 'A', ?, "
                               "?, ?)"),
                {job, l.residual, l.excluded, l.due.isEmpty() ? QVariant() : QVariant(l.due)});
        // The last argument sets how the date text is read: 103 takes the day first, as in
        // 15032026, and 101 the month first.
        const TrafficLight light =
            trafficLightOf(commesse(), QStringLiteral("3000"), QStringLiteral("tbComm26"), job, working, 7, 103);
        EXPECT_EQ(light.picture, c.picture);
        EXPECT_EQ(light.tipMessage, c.tip);
    }
    // month first ("US"): 03/14/26 is overdue, 03/20/2026 due within the week
    run(commesse(), QStringLiteral("DELETE FROM tbComm26 WHERE NUMERO_DOC = ?"), {job});
    // As day and month 0320 would have no valid month, so yellow is reached only if the month is
    // read first: 20 March is five days after the working day.
    run(commesse(), QStringLiteral("INSERT INTO tbComm26 (NUMERO_DOC, QUANTITA, ESCL, DATACONS) VALUES (?, 1, 0, ?)"),
        {job, QStringLiteral("03202026")});
    EXPECT_EQ(
        trafficLightOf(commesse(), QStringLiteral("3000"), QStringLiteral("tbComm26"), job, working, 7, 101).picture,
        QStringLiteral("SLYellow"));
    // Added beside the first line and not in its place. 14 March lies before the working day, so
    // the earlier line turns the result from yellow to red.
    run(commesse(), QStringLiteral("INSERT INTO tbComm26 (NUMERO_DOC, QUANTITA, ESCL, DATACONS) VALUES (?, 1, 0, ?)"),
        {job, QStringLiteral("031426")});
    EXPECT_EQ(
        trafficLightOf(commesse(), QStringLiteral("3000"), QStringLiteral("tbComm26"), job, working, 7, 101).picture,
        QStringLiteral("SLRed"));

    // with the option off the light is not touched
    GOptions().GestSemaforo = 0;
    QLabel light;
    light.setToolTip(QStringLiteral("as it was"));
    // Hidden explicitly, because isHidden() reports the widget's own state and doesn't depend on a
    // visible parent. The tooltip and this state would show any touch by the call below.
    light.hide();
    EXPECT_FALSE(Semaforo_Mngmt(QStringLiteral("3000"), &light, QStringLiteral("tbComm26"), job, nullptr));
    EXPECT_EQ(light.toolTip(), QStringLiteral("as it was"));
    EXPECT_TRUE(light.isHidden());
    // The rows sit in the shared lines table under a number with no header, so they are removed at
    // the end.
    run(commesse(), QStringLiteral("DELETE FROM tbComm26 WHERE NUMERO_DOC = ?"), {job});
}

// The notes carried over by the fulfilment: shown with the job, read-only until the job is held,
// typed while it is held and written with the job when the card is left.
TEST_F(JobsCardTest, TheTransferableNotesAreEditedWithTheJob)
{
    ui::TestPrompt prompt;
    const int job = jobNamed(QStringLiteral("CONSEGNE A FINE APRILE - PORTONI"));
    run(commesse(), QStringLiteral("UPDATE tbCom26 SET ANNOTAZ = ? WHERE NUMERO_DOC = ?"),
        {QStringLiteral("Consegna al piano terra"), job});
    // The note was written to the table before the card opens, because the text is loaded with the
    // job.
    frmComm *w = openCard(prompt, job);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->RichTextBox1->toPlainText(), QStringLiteral("Consegna al piano terra"));
    EXPECT_TRUE(w->RichTextBox1->isReadOnly());
    w->AbilitaModifica();
    // The test must stop here if the box is still closed: setPlainText works on a read-only box
    // too, so the next lines alone would not prove that a user can type.
    ASSERT_FALSE(w->RichTextBox1->isReadOnly());
    w->RichTextBox1->setPlainText(QStringLiteral("Consegna al piano terra\nChiamare prima"));
    w->SSTab1->setCurrentIndex(0);
    // The box separates lines with \\n, and the column receives \\r\\n.
    EXPECT_EQ(header(job, "ANNOTAZ"), QStringLiteral("Consegna al piano terra\r\nChiamare prima"));
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}
