// The row windows of a job line, opened from the jobs window on the demonstration job
// "DETTAGLIO RIGHE - TELAIO SU MISURA": the detail edits the job's own lines recordset (its
// opening rules, recalculation and every way out), the dimension calculator, the bookings of
// the processing line, the variants and the back-order. A change made there marks the job for
// recalculation ("Ricalcolo Mov.to", tool 9 of ActiveBar22).

#include "JobsFixture.h"

#include "support/ModalRunner.h"
#include "support/OtherWorkstation.h"
#include "support/UserTyping.h"

#include "core/GlobalCurrency.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/windows/frmSeekX1.h"
#include "documents/rowwindows/CalcQtaLst.h"
#include "documents/rowwindows/frmDetRig.h"
#include "documents/rowwindows/frmDetRigBO.h"
#include "documents/rowwindows/frmDetRigLv.h"
#include "documents/rowwindows/frmDetRigVxx.h"
#include "platform/db/Connection.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>

#include <functional>

#include <gtest/gtest.h>

namespace
{

// The job is found by this description, on the card and in the SQL alike. The tests count on its
// lines: position 1 is an article, 2 a processing line and 3 a description row.
const QString rowJob = QStringLiteral("DETTAGLIO RIGHE - TELAIO SU MISURA");

// Types `text` into a box and leaves it, as the user does.
void rowKey(QWidget *w, int key)
{
    // sendEvent delivers the key at once, so the window has already reacted when this returns, and
    // the event can live on the stack. No key release follows.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

// Null or text that is no number reads as 0, so an expected 0 does not tell a zero from an empty
// field.
double rowNumber(const db::RecordsetPtr &rs, const char *field)
{
    return rs->value(QLatin1String(field)).toDouble();
}

} // namespace

// A test opens the job, moves to a line and opens a row window from the grid, a key or a tool,
// while a ModalRunner plays the user inside it. Results are checked in three places: the recordset
// shared with the job's grid, the recalculation mark, and the database through a separate query.
class JobRowWindowsTest : public JobsTest
{
protected:
    // The demo job on the card, editable (its header held) unless asked otherwise.
    frmComm *openJob(bool editable = true)
    {
        frmComm *w = clickJobs();
        // The callers assert on the null and print what the prompt has logged.
        if (!w)
            return nullptr;
        moveTo(w->DatMov, QStringLiteral("DESCRIZIONE"), rowJob);
        w->SSTab1->setCurrentIndex(1);
        // Takes the hold on the job's header. It comes after the move, so that the header held is
        // that of the job wanted.
        if (editable)
            w->AbilitaModifica();
        return w;
    }
    // Moves the current record of the job's lines, and that record is the one a row window opens
    // on.
    static void toLine(frmComm *w, int position) { moveTo(w->DatMovv, QStringLiteral("POSIZIONE"), position); }
    // The tool's checked state is the mark. Tests clear it before opening a window, so that a mark
    // found afterwards was set by that window.
    static ui::Tool &recompute(frmComm *w) { return w->ActiveBar22->Bands(QStringLiteral("Principale")).Tools(9); }
    // Reads with its own query, so it sees what has been written and not an edit still pending in
    // the window's recordset. The field's name is joined into the text because a name cannot be a
    // bound parameter, while the values are bound.
    QVariant stored(const char *field, int position)
    {
        return scalar(commesse(),
                      QStringLiteral("SELECT ") + QLatin1String(field) +
                          QStringLiteral(" FROM tbComm26 l INNER JOIN tbCom26 h ON h.NUMERO_DOC = l.NUMERO_DOC "
                                         "WHERE h.DESCRIZIONE = ? AND l.POSIZIONE = ?"),
                      {rowJob, position});
    }
    // The job's lines on a connection of the test, for the opening rules (never saved).
    db::RecordsetPtr ownLines()
    {
        // Kept in a member so that the connection is still there while the caller uses the
        // recordset opened on it. A second call replaces it.
        connection_ = std::make_shared<db::Connection>();
        connection_->Open(commesse());
        auto rs = std::make_shared<db::Recordset>();
        rs->Open(QStringLiteral("SELECT l.* FROM tbComm26 l INNER JOIN tbCom26 h ON h.NUMERO_DOC = l.NUMERO_DOC "
                                "WHERE h.DESCRIZIONE = ? ORDER BY l.POSIZIONE"),
                 *connection_, db::adOpenKeyset, db::adLockOptimistic, {rowJob});
        return rs;
    }
    std::shared_ptr<db::Connection> connection_;
};

TEST_F(JobRowWindowsTest, TheDetailEditsTheJobsOwnLine)
{
    ui::TestPrompt prompt;
    frmComm *w = openJob();
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    // Checked first, because the rest of the test types into a line of a job that has to be
    // editable.
    ASSERT_TRUE(w->headerLocked());
    toLine(w, 1);
    // Kept to compare with the recordset the window uses. Being the same object is what lets the
    // grid show an edit without reading again.
    const db::RecordsetPtr lines = w->DatMovv->Recordset();
    bool sameRows = false;
    {
        // The runner plays the window while the double click below is still being handled, so its
        // results are ready when the emit returns.
        ModalRunner<frmDetRig> runner([&](frmDetRig &d) {
            sameRows = d.DatMovv->Recordset() == lines;
            EXPECT_EQ(d.windowTitle(), DizionMsg(1382));
            // a typed unit price clears the discounts and becomes the purchase price
            typeAndLeave(d.box(QStringLiteral("PREZZ_SCONT")), QStringLiteral("30"));
            EXPECT_TRUE(d.changed());
            rowKey(&d, Qt::Key_Escape);
        });
        recompute(w).setChecked(false);
        // A discount is put on the line first. Without it the 0 expected afterwards would prove
        // nothing about clearing.
        lines->fields()[QStringLiteral("SCON_RICAR")].setValue(5.0);
        emit w->GridMovv->DblClick();
    }
    EXPECT_TRUE(sameRows);
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
    // the job's grid shows the edit without a re-read, and the job recomputes its totals
    EXPECT_DOUBLE_EQ(rowNumber(lines, "PREZZ_VEND"), 120);
    // The line holds four pieces: the typed 30 gives an amount of 120, and 22 percent VAT brings
    // that to 146.4.
    EXPECT_DOUBLE_EQ(rowNumber(lines, "PREZZ_ACQU"), 30);
    EXPECT_DOUBLE_EQ(rowNumber(lines, "SCON_RICAR"), 0);
    EXPECT_DOUBLE_EQ(rowNumber(lines, "PREZZ_IVATO"), 146.4);
    EXPECT_TRUE(recompute(w).Checked());
    // saved with the job
    w->SSTab1->setCurrentIndex(0);
    // Leaving the card for the list saves the job. Pending events are run before the database is
    // read.
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(stored("PREZZ_VEND", 1).toDouble(), 120);
    EXPECT_DOUBLE_EQ(stored("PREZZ_ACQU", 1).toDouble(), 30);
}

// The detail on an Italian and on a US installation.
class JobRowDetailByCountry : public JobRowWindowsTest, public ::testing::WithParamInterface<const char *>
{
protected:
    // The parameter changes just this answer; opening the job and moving to a line are inherited
    // as they are.
    QString installationCountry() const override { return QString::fromLatin1(GetParam()); }
};

// The VAT rate emptied and left: after the box that tells it is no number, it falls back to
// the company's default rate written as the installation writes numbers, and the job's line
// takes that rate and its VAT-inclusive total, and keeps them when the job is saved: the rate
// as the lines keep it whatever the installation's form.
TEST_P(JobRowDetailByCountry, AnEmptiedVatRateFallsBackToTheDefaultRateInTheCountrysForm)
{
    // The parameter is a plain character pointer, so it is wrapped to compare the text and not the
    // address.
    const bool us = QLatin1String(GetParam()) == QLatin1String("US");
    // the rate of the company's default VAT code, as the start-up loads it: one with decimals
    GCurrency().PercIvaDef = 7.5;
    ui::TestPrompt prompt;
    frmComm *w = openJob();
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    ASSERT_TRUE(w->headerLocked());
    toLine(w, 1);
    QString shown;
    {
        ModalRunner<frmDetRig> runner([&](frmDetRig &d) {
            // The answer is queued first, because the box comes up while the field is being left,
            // inside typeAndLeave.
            prompt.answer(ui::vbOK);
            typeAndLeave(d.box(QStringLiteral("CODICE_IVA")), QString());
            // Copied out, as the text is checked after the window has been left.
            shown = d.box(QStringLiteral("CODICE_IVA"))->text();
            rowKey(&d, Qt::Key_Escape);
        });
        emit w->GridMovv->DblClick();
    }
    // A rate with decimals is needed to tell the two forms apart: a whole rate would look the same
    // in both countries.
    EXPECT_EQ(shown, us ? QStringLiteral("7.5") : QStringLiteral("7,5"));
    // Exactly one message: falling back to the default rate must not raise another.
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(223)});
    const db::RecordsetPtr lines = w->DatMovv->Recordset();
    EXPECT_DOUBLE_EQ(rowNumber(lines, "CODICE_IVA"), 7.5);
    // The factor is 1 plus 7.5 percent, so 100 would become 107.5. The tolerance of a cent leaves
    // room for rounding of the amount.
    EXPECT_NEAR(rowNumber(lines, "PREZZ_IVATO"), rowNumber(lines, "PREZZ_VEND") * 1.075, 0.01);
    w->SSTab1->setCurrentIndex(0);
    QCoreApplication::processEvents();
    // the line keeps its rate as the engines that total and fulfil it read it
    EXPECT_EQ(stored("CODICE_IVA", 1).toString().trimmed(), QStringLiteral("7.5"));
}

INSTANTIATE_TEST_SUITE_P(Countries, JobRowDetailByCountry, ::testing::Values("IT", "US"),
                         [](const ::testing::TestParamInfo<const char *> &country) {
                             // Names each instance after its country, so a failure reads IT or US
                             // and not a bare index.
                             return std::string(country.param);
                         });

TEST_F(JobRowWindowsTest, EveryWayOutReportsTheChange)
{
    ui::TestPrompt prompt;
    frmComm *w = openJob();
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    toLine(w, 1);
    // Each entry pairs a way of leaving the window with the name that a failure prints.
    const struct {
        const char *name;
        std::function<void(frmDetRig &)> leave;
    } ways[] = {
        {"Uscita",
         [](frmDetRig &d) {
             d.ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Uscita")).Click();
         }},
        {"the close box", [](frmDetRig &d) { d.close(); }},
        {"Esc", [](frmDetRig &d) { rowKey(&d, Qt::Key_Escape); }},
        {"F2", [](frmDetRig &d) { rowKey(&d, Qt::Key_F2); }},
    };
    // Starts at 5 and rises by one each round, so every round makes a real change. At a price of
    // 25 the amounts are 125, 150, 175 and 200.
    double quantity = 5;
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        // Cleared in each round; otherwise the mark of the previous way out would let the next one
        // pass.
        recompute(w).setChecked(false);
        bool hidden = false;
        {
            ModalRunner<frmDetRig> runner([&](frmDetRig &d) {
                typeAndLeave(d.box(QStringLiteral("QUANTITA")), QString::number(quantity));
                way.leave(d);
                // Read inside the runner, straight after leaving, while the window still exists.
                hidden = d.isHidden();
            });
            emit w->GridMovv->DblClick();
        }
        EXPECT_TRUE(hidden);
        EXPECT_TRUE(recompute(w).Checked());
        const db::RecordsetPtr lines = w->DatMovv->Recordset();
        EXPECT_DOUBLE_EQ(rowNumber(lines, "QUANTITA"), quantity);
        EXPECT_DOUBLE_EQ(rowNumber(lines, "PREZZ_VEND"), 25 * quantity);
        // nothing pending: the edit was written into the job's line
        EXPECT_EQ(lines->EditMode(), db::adEditNone);
        ++quantity;
    }
    // opened and left without a change, the job is not marked
    recompute(w).setChecked(false);
    {
        // The counterpart of the rounds above: the same key as one of them, but nothing typed,
        // must leave the mark off.
        ModalRunner<frmDetRig> runner([](frmDetRig &d) { rowKey(&d, Qt::Key_Escape); });
        emit w->GridMovv->DblClick();
    }
    EXPECT_FALSE(recompute(w).Checked());
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}

TEST_F(JobRowWindowsTest, TheDetailOpensByTheCallersRules)
{
    ui::TestPrompt prompt;
    GSession().ConfAnniOK = true;
    // The test's own recordset, so the cases can alter the first row without going through the
    // jobs window.
    const db::RecordsetPtr rs = ownLines();
    ASSERT_FALSE(rs->Eof());
    ui::DataControl rows;
    rows.setRecordset(rs);

    // no current row: message 5, nothing opens
    int opened = 0;
    ModalRunner<frmDetRig> counter([&opened](frmDetRig &) { ++opened; });
    // The tag tells whether there is a current row. With "0" the window is refused even though the
    // recordset does have rows.
    rows.setTag(QStringLiteral("0"));
    {
        frmDetRig d;
        QString caller = QStringLiteral("3000");
        // Passed as a variable because the call can change it: the cases below compare its value
        // afterwards with the one expected.
        bool editable = true;
        prompt.answer(ui::vbOK);
        EXPECT_FALSE(SettaDetRig(d, nullptr, caller, nullptr, &rows, editable));
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(5)});
        // The runner counts openings, which shows that the refusal came before the window was
        // shown.
        EXPECT_EQ(opened, 0);
        prompt.clear();
    }
    rows.setTag(QStringLiteral("1"));

    // One opening of the detail: the caller's code and the country, the values put on the row
    // beforehand, the checks run inside the window, and the editable flag expected back.
    struct Case {
        const char *name;
        const char *caller;
        QString iso;
        QVariantMap fields;
        std::function<void(frmDetRig &)> check;
        bool editableAfter;
    };
    const QList<Case> cases = {
        {"a fulfilled order row is read-only, its levy editable",
         "5",
         QStringLiteral("IT"),
         {{"RUN", 1}},
         [](frmDetRig &d) {
             EXPECT_FALSE(d.box(QStringLiteral("QUANTITA"))->isEnabled());
             EXPECT_FALSE(d.box(QStringLiteral("PREZZ_SCONT"))->isEnabled());
             EXPECT_FALSE(d.CheckOmag->isEnabled());
             // A fulfilled row locks quantity, price and gift box, but the levy boxes must stay
             // open to input.
             for (ui::MaskEdBox *b : d.conaiBoxes())
                 EXPECT_TRUE(b->isEnabled()) << b->DataField().toStdString();
         },
         false},
        {"a job line is editable, with its internal supply and sent flags",
         "3000",
         QStringLiteral("IT"),
         {},
         [](frmDetRig &d) {
             EXPECT_TRUE(d.box(QStringLiteral("QUANTITA"))->isEnabled());
             EXPECT_EQ(d.box(QStringLiteral("DATACONS"))->DataField(), QStringLiteral("DATACONS"));
             EXPECT_EQ(d.CheckCarico->text(), DizionMsg(1514));
             EXPECT_FALSE(d.CheckSendd->isHidden());
             EXPECT_FALSE(d.CheckNoProv->isEnabled());
             EXPECT_TRUE(d.RightBlock->isHidden()); // a job opens compact
         },
         true},
        {"no margin percentage at a price of 0",
         "3000",
         QStringLiteral("IT"),
         {{"PREZZ_SCONT", 0.0}, {"PREZZ_ORIG", 10.0}},
         [](frmDetRig &d) {
             EXPECT_TRUE(d.TextMarginePerc->text().isEmpty());
             // The margin is the price less the original price: 0 less 10 gives -10,00. A
             // percentage would need a division by the price of 0, so its box stays empty.
             EXPECT_EQ(d.TextMargine->text(), QStringLiteral("-10,00"));
         },
         true},
        {"a margin and its percentage",
         "3000",
         QStringLiteral("IT"),
         {{"PREZZ_SCONT", 25.0}, {"PREZZ_ORIG", 20.0}},
         [](frmDetRig &d) {
             EXPECT_EQ(d.TextMargine->text(), QStringLiteral("5,00"));
             // The percentage is taken on the price and not on the cost: 25 less 20 is 5, and 5 of
             // 25 is 20 percent. On the cost it would be 25.
             EXPECT_EQ(d.TextMarginePerc->text(), QStringLiteral("20,00"));
         },
         true},
        {"a US company opens compact without the levy",
         "10",
         QStringLiteral("US"),
         {},
         [](frmDetRig &d) {
             EXPECT_TRUE(d.RightBlock->isHidden());
             EXPECT_TRUE(d.FrameConai->isHidden());
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A setting of the whole program, changed for each case and put back to Italy after the
        // loop.
        GLocale().Iso = c.iso;
        // Goes back to the same row for each case, so the values set next are the only difference.
        rs->MoveFirst();
        for (auto it = c.fields.cbegin(); it != c.fields.cend(); ++it)
            rs->fields()[it.key()].setValue(it.value());
        frmDetRig d;
        // Takes the place of the counting runner, so the case's checks run while the window is
        // open.
        frmDetRig::setModalRunner(c.check);
        QString caller = QString::fromLatin1(c.caller);
        bool editable = true;
        SettaDetRig(d, nullptr, caller, nullptr, &rows, editable);
        EXPECT_EQ(editable, c.editableAfter);
        // Drops the values put on the row, so that the next case starts from the stored ones and
        // nothing reaches the database.
        rs->CancelUpdate();
    }
    GLocale().Iso = QStringLiteral("IT");
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}

TEST_F(JobRowWindowsTest, TheCalculatorWorksOutQuantityAndPrice)
{
    ui::TestPrompt prompt;
    // One calculation on quantity 10 and price 25. A side of -1 sends the result to the quantity
    // and 1 to the price; the values are what the user types, and the operator is an index in the
    // combo, 2 to multiply and 3 to divide.
    struct Case {
        const char *name;
        short noFatMlt;
        int side;
        QStringList values;
        int firstOperator;
        QString quantityAfter, priceAfter;
    };
    // Normally the quantity takes part: 10 by 2 by 3 is 60, and a third value of 2 makes 120. In
    // table mode it is replaced, so 2 by 3 gives 6. On the price side 1,5 by 3 gives 4,5 and the
    // quantity stays 10.
    const QList<Case> cases = {
        {"2 x 3 on quantity 10", 0, -1, {"2", "3", ""}, 2, "60", "25"},
        {"a third value multiplies again", 0, -1, {"2", "3", "2"}, 2, "120", "25"},
        {"a third value of 0 is ignored", 0, -1, {"2", "3", "0"}, 2, "60", "25"},
        {"a division by 0 changes nothing", 0, -1, {"2", "0", ""}, 3, "10", "25"},
        {"two values only", 3, -1, {"2", "3", "5"}, 2, "60", "25"},
        {"table mode replaces the quantity", 5, -1, {"2", "3", ""}, 2, "6", "25"},
        {"the price side takes the result", 0, 1, {"1,5", "3", ""}, 2, "10", "4,5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GOptions().NoFatMlt = c.noFatMlt;
        QScrollBar arrow(Qt::Horizontal);
        // Three positions, with 0 at rest between the two sides.
        arrow.setRange(-1, 1);
        ui::MaskEdBox quantity, price;
        quantity.setText(QStringLiteral("10"));
        price.setText(QStringLiteral("25"));
        frmSeekX1::setModalRunner([&c](frmSeekX1 &dialog) {
            dialog.MaskEdBox1->setText(c.values[0]);
            dialog.MaskEdBox2->setText(c.values[1]);
            dialog.MaskEdBox3->setText(c.values[2]);
            // The operator is chosen just where the dialog offers it and the mode is 0 or 1. In
            // modes 3 and 5 the one already selected is kept.
            if (dialog.Combo7->isEnabled() && c.noFatMlt <= 1)
                dialog.Combo7->setCurrentIndex(c.firstOperator);
        });
        // Blocked so that setting the side sends no change signal. The calculation is then started
        // once, by the direct call.
        arrow.blockSignals(true);
        arrow.setValue(c.side);
        arrow.blockSignals(false);
        CalcQtaLst(&arrow, &quantity, &price, nullptr, nullptr);
        frmSeekX1::setModalRunner({});
        EXPECT_EQ(quantity.text(), c.quantityAfter);
        EXPECT_EQ(price.text(), c.priceAfter);
        // The arrow must come back to rest and be enabled, or the next press on the same side
        // would not be a change.
        EXPECT_EQ(arrow.value(), 0);
        EXPECT_TRUE(arrow.isEnabled());
    }
    // Put back because the option is global and would otherwise follow into later tests.
    GOptions().NoFatMlt = 0;
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}

TEST_F(JobRowWindowsTest, TheProcessingLineBooksAgainstItsPlan)
{
    ui::TestPrompt prompt;
    EXPECT_EQ(DizionMsg(856), QStringLiteral("T I M E"));
    frmComm *w = openJob();
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    toLine(w, 2);
    const db::RecordsetPtr lines = w->DatMovv->Recordset();
    // a planned time far above the shown plan of 8 hours: the warning weighs the plan shown
    lines->fields()[QStringLiteral("QUANTITA1")].setValue(100.0);
    // Written before the window opens, so the line has no edit pending when booking starts.
    lines->Update();
    recompute(w).setChecked(false);
    bool processingLeft = false;
    {
        ModalRunner<frmDetRigLv> runner([&](frmDetRigLv &d) {
            // One booking as the user makes it: the amount, plus or minus, then the button. The
            // meaning of the amount, hours or money, depends on the window's current mode.
            const auto book = [&](const char *value, bool add) {
                d.MaskValore->setText(QString::fromLatin1(value));
                (add ? d.OptPiu : d.OptMeno)->setChecked(true);
                d.CmdBook->click();
            };
            // A failed ASSERT leaves just this callback. The flag for having left then stays false
            // and fails the test after the block.
            ASSERT_TRUE(d.timeMode());
            EXPECT_EQ(d.TextPrev->text(), QStringLiteral("8,00"));
            book("2", true);
            EXPECT_DOUBLE_EQ(rowNumber(lines, "TEMPOCNS"), 2);
            // Two hours cost 60, so the line's rate is 30 an hour.
            EXPECT_DOUBLE_EQ(rowNumber(lines, "COSTOCNS"), 60);
            EXPECT_EQ(lines->value(QStringLiteral("STATO")).toInt(), 1);
            EXPECT_TRUE(d.booked());
            // beyond the 8 hours shown: asked, "no" books nothing
            prompt.answer(ui::vbNo);
            book("7", true);
            // Two hours booked and seven more make nine, above the eight shown. Weighed against
            // the 100 written to the line there would be no question.
            EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(687)});
            EXPECT_DOUBLE_EQ(rowNumber(lines, "TEMPOCNS"), 2);
            // taking off more than was booked leaves 0
            book("5", false);
            // Two less five stops at 0 and does not become -3, and the cost follows it to 0.
            EXPECT_DOUBLE_EQ(rowNumber(lines, "TEMPOCNS"), 0);
            EXPECT_DOUBLE_EQ(rowNumber(lines, "COSTOCNS"), 0);
            // cost mode: the amount changes the cost once
            d.LabelMode_DblClick();
            EXPECT_FALSE(d.timeMode());
            // The plan is now shown as money: eight hours at 30 are 240.
            EXPECT_EQ(d.TextPrev->text(), QStringLiteral("240,00"));
            book("45", true);
            EXPECT_DOUBLE_EQ(rowNumber(lines, "COSTOCNS"), 45);
            // In cost mode the hours stay as they were, at 0 here.
            EXPECT_DOUBLE_EQ(rowNumber(lines, "TEMPOCNS"), 0);
            // a value of 0 is refused
            prompt.answer(ui::vbOK);
            book("0", true);
            // Looks at the last message, since the question about exceeding the plan is still in
            // the list.
            EXPECT_EQ(prompt.texts().last(), DizionMsg(353));
            // "END" finishes the line and locks booking
            prompt.answer(ui::vbYes);
            d.CheckEnd->setChecked(true);
            book("5", true);
            // Booking with the end box checked still counts its amount: 45 plus 5 gives the 50
            // read from the database further down.
            EXPECT_EQ(lines->value(QStringLiteral("STATO")).toInt(), 2);
            EXPECT_FALSE(d.CmdBook->isEnabled());
            // frmDetRigLv leaves on Escape with the line written
            rowKey(&d, Qt::Key_Escape);
            processingLeft = d.isHidden();
        });
        emit w->GridMovv->DblClick();
    }
    EXPECT_TRUE(processingLeft);
    EXPECT_TRUE(recompute(w).Checked());
    w->SSTab1->setCurrentIndex(0);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(stored("COSTOCNS", 2).toDouble(), 50);
    EXPECT_EQ(stored("STATO", 2).toInt(), 2);

    // a quote's processing line shows no actual and cannot book
    const db::RecordsetPtr own = ownLines();
    own->MoveFirst();
    own->MoveNext();
    ui::DataControl rows;
    rows.setRecordset(own);
    rows.setTag(QStringLiteral("2"));
    frmDetRigLv d;
    // Both start as true, the opposite of what is expected, so a window that never opened would
    // fail the checks.
    bool canBook = true, actualShown = true;
    frmDetRigLv::setModalRunner([&](frmDetRigLv &lv) {
        canBook = lv.CmdBook->isEnabled();
        actualShown = !lv.MaskCons->isHidden();
    });
    // The result is false because nothing was booked in the window.
    EXPECT_FALSE(showProcessingRow(d, nullptr, QStringLiteral("3001"), &rows, true));
    frmDetRigLv::setModalRunner({});
    EXPECT_FALSE(canBook);
    EXPECT_FALSE(actualShown);
}

TEST_F(JobRowWindowsTest, TheVariantsOfTheLines)
{
    ui::TestPrompt prompt;
    frmComm *w = openJob();
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    toLine(w, 1);
    const db::RecordsetPtr lines = w->DatMovv->Recordset();
    recompute(w).setChecked(false);
    {
        ModalRunner<frmDetRigVxx> runner([&](frmDetRigVxx &d) {
            // The variants edit the job's own recordset, as the detail does, so a change shows in
            // the grid at once.
            EXPECT_EQ(d.DatMovv->Recordset(), lines);
            const QStringList names = {"LUNGHEZZA", "LARGHEZZA", "SPESSORE", "...", "...", "...", "...", "...", "..."};
            // The grid's variant columns count from 1 and the list of names from 0.
            for (int n = 1; n <= 9; ++n)
                EXPECT_EQ(d.GridMovv->Columns(n).Caption(), names[n - 1]) << n;
            const int row = d.GridMovv->Row();
            // "abc" is no number: the old value stays
            EXPECT_FALSE(d.GridMovv->commitCellText(row, 1, QStringLiteral("abc")));
            // The refused text must leave 1200 in the line and the window unchanged. A number in
            // column 2 is then taken into VX2.
            EXPECT_DOUBLE_EQ(rowNumber(lines, "VX1"), 1200);
            EXPECT_FALSE(d.changed());
            EXPECT_TRUE(d.GridMovv->commitCellText(row, 2, QStringLiteral("750")));
            EXPECT_DOUBLE_EQ(rowNumber(lines, "VX2"), 750);
            EXPECT_TRUE(d.changed());
            rowKey(&d, Qt::Key_Escape);
        });
        // F9 opens the variants from the jobs window, and the runner has finished when the call
        // returns.
        EXPECT_TRUE(w->Form_KeyDown(Qt::Key_F9, Qt::NoModifier));
    }
    EXPECT_TRUE(recompute(w).Checked());
    w->SSTab1->setCurrentIndex(0);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(stored("VX2", 1).toDouble(), 750);

    // a fulfilled job opens read-only
    const db::RecordsetPtr own = ownLines();
    ui::DataControl rows, header;
    rows.setRecordset(own);
    rows.setTag(QStringLiteral("1"));
    connection_ = own->ActiveConnection();
    auto head = std::make_shared<db::Recordset>();
    head->Open(QStringLiteral("SELECT * FROM tbCom26 WHERE DESCRIZIONE = ?"), *own->ActiveConnection(),
               db::adOpenKeyset, db::adLockOptimistic, {rowJob});
    // Marks the header as fulfilled in memory only. The change is cancelled after the window
    // closes, so the stored job stays open.
    head->fields()[QStringLiteral("RUNDOC")].setValue(1);
    header.setRecordset(head);
    frmDetRigVxx d;
    // This and the editable flag start as true, so the false expected from each must come from
    // opening the window on a fulfilled job.
    bool updatable = true;
    frmDetRigVxx::setModalRunner([&](frmDetRigVxx &v) { updatable = v.GridMovv->AllowUpdate(); });
    bool editable = true;
    SettaDetRigVxx(d, nullptr, QStringLiteral("3000"), &header, &rows, editable);
    frmDetRigVxx::setModalRunner({});
    head->CancelUpdate();
    EXPECT_FALSE(editable);
    EXPECT_FALSE(updatable);
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}

// A variant typed while another workstation holds the line: the database refuses it, each
// time in one box naming the holder, and leaving the window keeps it open with the typed
// value; once the line is free, leaving writes it and closes.
TEST_F(JobRowWindowsTest, TheVariantsStayOpenWithTheTypedValueWhileTheLineIsRefused)
{
    ui::TestPrompt prompt;
    frmComm *w = openJob();
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    toLine(w, 1);
    const db::RecordsetPtr lines = w->DatMovv->Recordset();
    // The key of the line, so that the other workstation takes hold of exactly the row being
    // edited.
    const QVariant line = lines->value(QStringLiteral("SQZ"));
    const double before = stored("VX2", 1).toDouble();
    // If the line already held 640, neither the refusal nor the later write could be told from the
    // starting state.
    ASSERT_NE(before, 640);
    recompute(w).setChecked(false);
    // The checks sit inside the callback, so without this flag a window that never opened would
    // pass in silence.
    bool ran = false;
    {
        ModalRunner<frmDetRigVxx> runner([&](frmDetRigVxx &d) {
            ran = true;
            // Started once the window is open, so the hold affects the writing of the value and
            // not the opening.
            OtherWorkstation other(commesse());
            ASSERT_EQ(other.hold(QStringLiteral("SELECT * FROM tbComm26 WHERE SQZ = ?"), line), 0);
            // the cell, then Escape: each refusal is told once, by the box that names the
            // holder, and the window stays with the typed value
            prompt.answer(ui::vbOK).answer(ui::vbOK);
            // The grid takes the value even though the database refuses the row. That is why it
            // can stay on screen and be written later.
            EXPECT_TRUE(d.GridMovv->commitCellText(d.GridMovv->Row(), 2, QStringLiteral("640")));
            EXPECT_EQ(prompt.log().size(), 1) << prompt.describe().toStdString();
            rowKey(&d, Qt::Key_Escape);
            ASSERT_EQ(prompt.texts().size(), 2) << prompt.describe().toStdString();
            for (const QString &told : prompt.texts()) {
                EXPECT_TRUE(told.startsWith(DizionMsg(87) + QStringLiteral("\r\n") + DizionMsg(136)))
                    << told.toStdString();
                EXPECT_TRUE(told.contains(QStringLiteral("LoginName: "))) << told.toStdString();
            }
            EXPECT_TRUE(d.isVisible());
            // The two views differ on purpose: the shared recordset keeps the typed 640, while a
            // separate query still finds the old value.
            EXPECT_DOUBLE_EQ(rowNumber(lines, "VX2"), 640);
            EXPECT_DOUBLE_EQ(stored("VX2", 1).toDouble(), before);
            other.release();
            // Empties the log, so the check below covers just the second Escape.
            prompt.clear();
            rowKey(&d, Qt::Key_Escape);
            EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
            EXPECT_FALSE(d.isVisible());
        });
        EXPECT_TRUE(w->Form_KeyDown(Qt::Key_F9, Qt::NoModifier));
    }
    EXPECT_TRUE(ran);
    EXPECT_DOUBLE_EQ(stored("VX2", 1).toDouble(), 640);
}

TEST_F(JobRowWindowsTest, TheBackOrderShowsTheSupplierOrder)
{
    ui::TestPrompt prompt;
    // Opened without taking the header, since this test reads the line and changes nothing.
    frmComm *w = openJob(false);
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    const QVariant order = stored("RIFOF", 1);
    ASSERT_GT(order.toInt(), 0);
    // The expected name is looked up through the order number in the line, in the catalogue that
    // holds the supplier orders, so it follows the data.
    const QString supplier = scalar(companyCatalogue(QStringLiteral("MOVIMENT")),
                                    QStringLiteral("SELECT NOMIN_CF FROM tbMovOF WHERE NUMERO_DOC = ?"), {order})
                                 .toString()
                                 .trimmed();
    ASSERT_FALSE(supplier.isEmpty());
    ui::Tool &backOrder = w->ActiveBarPP->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Back-Order"));
    // frmDetRigBO is left by Escape and by F2 alike
    struct Case {
        // The line to open, whether the supplier's text must appear, whether the label of a
        // description row must be visible, and the key used to leave.
        int position;
        bool shows;
        bool descriptionRow;
        Qt::Key way;
    };
    for (const Case c : {Case{1, true, false, Qt::Key_Escape}, Case{3, false, true, Qt::Key_F2}}) {
        SCOPED_TRACE(c.position);
        toLine(w, c.position);
        QString text;
        bool descriptionRow = false, registered = false, fieldsEnabled = true, left = false;
        {
            ModalRunner<frmDetRigBO> runner([&](frmDetRigBO &d) {
                text = d.TextFornitore->toPlainText();
                descriptionRow = !d.LabelDescrRow->isHidden();
                // The window must be found under its registered name while it is open. After the
                // loop the same name must give nothing, so leaving has to take it out again.
                registered = GWindows().Finestre.item(QStringLiteral("Tremilaventi")) == &d;
                fieldsEnabled = d.box(QStringLiteral("RIFOF"))->isEnabled();
                rowKey(&d, c.way);
                left = d.isHidden();
            });
            backOrder.Click();
        }
        EXPECT_TRUE(left);
        EXPECT_EQ(text.contains(supplier), c.shows) << text.toStdString();
        // For a description row the box must be quite empty, which says more than the supplier's
        // name being absent.
        if (!c.shows) {
            EXPECT_TRUE(text.isEmpty());
        }
        EXPECT_EQ(descriptionRow, c.descriptionRow);
        EXPECT_TRUE(registered);
        EXPECT_TRUE(fieldsEnabled); // the job is not fulfilled
    }
    EXPECT_EQ(GWindows().Finestre.item(QStringLiteral("Tremilaventi")), nullptr);
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}

// The back-order window (frmDetRigBO) and the processing line's window (frmDetRigLv) leave as
// the variants do: while another workstation holds the line, the change the database refuses is
// told and the window stays open with it; once the line is free, leaving writes it and closes.
TEST_F(JobRowWindowsTest, TheBackOrderAndProcessingWindowsStayOpenWithTheChangeWhileTheLineIsRefused)
{
    ui::TestPrompt prompt;
    frmComm *w = openJob();
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    // Cleared once for both windows, so the mark checked at the end shows that at least one of
    // them set it.
    recompute(w).setChecked(false);
    const db::RecordsetPtr lines = w->DatMovv->Recordset();

    // Holds the shown line elsewhere, runs the change, leaves twice: refused, then written.
    int windowsLeft = 0;
    // Runs the same course for either window. The caller passes the change to make and a test of
    // whether the database has it, which must be false while the line is held and true after the
    // second Escape.
    const auto leaveWhileHeld = [&](QDialog &d, const std::function<void()> &change,
                                    const std::function<bool()> &changeStored) {
        OtherWorkstation other(commesse());
        // Holds the row that is current now, so the caller must have moved to its line before
        // opening the window. A result of 0 means the hold was taken.
        ASSERT_EQ(
            other.hold(QStringLiteral("SELECT * FROM tbComm26 WHERE SQZ = ?"), lines->value(QStringLiteral("SQZ"))), 0);
        // Four answers are queued because the number of boxes is not fixed here. It is enough that
        // the refusal was told at least once.
        for (int i = 0; i < 4; ++i)
            prompt.answer(ui::vbOK);
        change();
        rowKey(&d, Qt::Key_Escape);
        EXPECT_FALSE(prompt.log().isEmpty()) << "the refusal is told";
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(changeStored());
        other.release();
        // Empties the log, so that leaving with the line free can be shown to raise no message.
        prompt.clear();
        rowKey(&d, Qt::Key_Escape);
        EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
        EXPECT_FALSE(d.isVisible());
        EXPECT_TRUE(changeStored());
        // A failed ASSERT leaves this helper and not the test, so the count is the proof that both
        // windows went through to the end.
        ++windowsLeft;
    };

    // the back-order's note, typed into its box
    toLine(w, 1);
    {
        ModalRunner<frmDetRigBO> runner([&](frmDetRigBO &d) {
            leaveWhileHeld(
                d,
                [&] {
                    ui::MaskEdBox *note = d.box(QStringLiteral("NOTE"));
                    d.activateWindow();
                    // The keys must go through the focused box as they would for a user, so the
                    // focus is set, events are run, and the result is asserted before typing.
                    note->setFocus(Qt::MouseFocusReason);
                    QCoreApplication::processEvents();
                    ASSERT_EQ(QApplication::focusWidget(), note);
                    // Puts the cursor at the end without selecting, so the typed words are added
                    // to the note and do not replace it.
                    note->end(false);
                    typeKeys(note, QStringLiteral(" RITIRO IN SEDE"));
                },
                [&] { return stored("NOTE", 1).toString().trimmed().endsWith(QStringLiteral("RITIRO IN SEDE")); });
        });
        w->ActiveBarPP->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Back-Order")).Click();
    }

    // two hours booked on the processing line
    toLine(w, 2);
    // The stored cost before the booking. Two hours at 30 must raise it by 60, whatever it was.
    const double costBefore = stored("COSTOCNS", 2).toDouble();
    {
        ModalRunner<frmDetRigLv> runner([&](frmDetRigLv &d) {
            leaveWhileHeld(
                d,
                [&] {
                    d.MaskValore->setText(QStringLiteral("2"));
                    d.OptPiu->setChecked(true);
                    d.CmdBook->click();
                },
                [&] { return stored("COSTOCNS", 2).toDouble() == costBefore + 60; });
        });
        emit w->GridMovv->DblClick();
    }
    EXPECT_EQ(windowsLeft, 2);
    EXPECT_TRUE(recompute(w).Checked());
}
