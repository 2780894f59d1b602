// The processing sheet of a job: hours from start and end times, the dates of a repetition,
// the processing lines written in one transaction (one per operator and period, classified
// from the work centre's analytic account), and the sheet opened by Shift+F2 on a demo job.
#include "JobsFixture.h"

#include "core/windows/FieldChecks.h"
#include "documents/rowwindows/frmDetRigLv.h"
#include "jobs/ProcessingTimes.h"
#include "jobs/engine/ProcessingLines.h"
#include "jobs/frmComm1.h"
#include "lookup/frmSeekXXX.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/MaskEdBox.h"
#include "support/LookupChoice.h"
#include "support/UserTyping.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>

namespace
{

// Runs a table of times through processingHours(). Hours are rounded to four decimals: 20 minutes
// are 0.3333, and 23 hours 59 minutes are 23.9833. The US form counts 1 to 12 with AM or PM, so
// 12:30 AM is half past midnight and 00:30 AM is refused. Without a fourth argument no minimum
// applies; with 1, the half hour from 08:00 to 08:30 becomes 1.
TEST(ProcessingHours, StartAndEndTimesGiveTheHoursOrAreRefused)
{
    // An empty "hours" has two meanings, told apart by "message": 223 is a refusal, while 0 means
    // that the end is missing and there is simply nothing to compute.
    const struct {
        const char *iso, *start, *end;
        std::optional<double> hours;
        int message;
    } cases[] = {
        {"IT", "08:30", "17:15", 8.75, 0},
        {"IT", "09:00", "09:20", 0.3333, 0},
        {"IT", "00:00", "23:59", 23.9833, 0},
        {"IT", "25:00", "26:00", std::nullopt, 223},
        {"IT", "08:00", "24:00", std::nullopt, 223},
        {"IT", "12:00", "12:60", std::nullopt, 223},
        {"IT", "17:00", "08:00", std::nullopt, 223}, // an end before the start
        {"IT", "08:30", "", std::nullopt, 0},        // only the start: no quantity
        {"IT", "08:30", "  :  ", std::nullopt, 0},
        {"US", "08:30", "05:15", std::nullopt, 223}, // both AM: the end is before the start
        {"US", "13:00", "02:00 PM", std::nullopt, 223},
        {"US", "12:30 AM", "01:30 AM", 1.0, 0},
        {"US", "11:00 AM", "01:30 PM", 2.5, 0},
        {"US", "00:30 AM", "01:30 AM", std::nullopt, 223},
    };
    for (const auto &c : cases) {
        // Names the case in a failure, since the loop reports the same source position for each of
        // them.
        SCOPED_TRACE(std::string(c.iso) + " " + c.start + " - " + c.end);
        const ProcessingHours h =
            processingHours(QString::fromLatin1(c.start), QString::fromLatin1(c.end), QString::fromLatin1(c.iso));
        EXPECT_EQ(h.message, c.message);
        // Fatal, because the next step dereferences both optionals; it ends the test, so later
        // cases are not run after such a failure.
        ASSERT_EQ(h.hours.has_value(), c.hours.has_value());
        if (c.hours) {
            EXPECT_DOUBLE_EQ(*h.hours, *c.hours);
        }
    }
    // a minimum applies to hours above 0
    EXPECT_DOUBLE_EQ(*processingHours(QStringLiteral("08:00"), QStringLiteral("08:30"), QStringLiteral("IT"), 1).hours,
                     1.0);
}

TEST(ProcessingDates, EachPeriodFromTheOneBefore)
{
    // With monthEnd even the first date moves, from 15 to 31 January. Without it, a day that the
    // next month lacks falls back to that month's last one, 31 January to 29 February 2024.
    // HalfYear steps by six months, Day crosses into the new year, and None gives the first date
    // alone whatever the number of periods, here 5.
    const struct {
        QDate first;
        ProcessingPeriod period;
        int periods;
        bool monthEnd;
        QList<QDate> dates;
    } cases[] = {
        {QDate(2024, 1, 15),
         ProcessingPeriod::Month,
         3,
         true,
         {QDate(2024, 1, 31), QDate(2024, 2, 29), QDate(2024, 3, 31)}},
        {QDate(2024, 1, 31), ProcessingPeriod::Month, 2, false, {QDate(2024, 1, 31), QDate(2024, 2, 29)}},
        {QDate(2026, 3, 15),
         ProcessingPeriod::Week,
         3,
         false,
         {QDate(2026, 3, 15), QDate(2026, 3, 22), QDate(2026, 3, 29)}},
        {QDate(2026, 3, 15), ProcessingPeriod::HalfYear, 2, false, {QDate(2026, 3, 15), QDate(2026, 9, 15)}},
        {QDate(2026, 12, 31), ProcessingPeriod::Day, 2, false, {QDate(2026, 12, 31), QDate(2027, 1, 1)}},
        {QDate(2026, 3, 15), ProcessingPeriod::None, 5, false, {QDate(2026, 3, 15)}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(processingDates(c.first, c.period, c.periods, c.monthEnd), c.dates)
            << c.first.toString().toStdString();
}

// Fixture for the tests that write processing lines to a demo job. Its helpers read the database
// directly, so a test can compare what is stored before and after an action.
class ProcessingLinesTest : public JobsTest
{
protected:
    // These hooks are static or global and some capture locals of a test by reference, so they are
    // emptied before the next test. The runner of frmDetRigLv is not among them: the test that
    // sets it has to clear it itself.
    void TearDown() override
    {
        setProcessingLineCheck({});
        frmComm1::setModalRunner({});
        frmSeekXXX::setModalRunner({});
        JobsTest::TearDown();
    }
    // The job with the lowest number. On an empty table MIN gives NULL, which becomes 0, so
    // callers assert a number above 0 first.
    int demoJob() { return scalar(commesse(), QStringLiteral("SELECT MIN(NUMERO_DOC) FROM tbCom26")).toInt(); }
    // The demo job may already have lines, so the tests compare this count before and after
    // instead of expecting a fixed one.
    int lineCount(int job, const QString &kind = QStringLiteral("L"))
    {
        return scalar(commesse(), QStringLiteral("SELECT COUNT(*) FROM tbComm26 WHERE NUMERO_DOC = ? AND TIPO = ?"),
                      {job, kind})
            .toInt();
    }
    // The demo's analytic account of the work centres and its classification.
    QVariantList account()
    {
        // The column order matters to the callers, which index the result: 0 is TIPOCONTO and 3 is
        // CODCENTROC.
        const db::QueryResult r =
            run(contab(), QStringLiteral("SELECT TIPOCONTO, TIPOCOSTO, SPECIFCOSTO, CODCENTROC FROM tbXPConti WHERE "
                                         "CODCONTO = '102001'"));
        // An account that is not found gives an empty list, so callers assert a size of 4 before
        // indexing.
        return r.rowCount > 0 ? r.cells.mid(0, 4) : QVariantList();
    }
};

// Two operators and three periods make six lines in one transaction; a failure on the fourth
// leaves none.
TEST_F(ProcessingLinesTest, EveryOperatorOfEveryPeriodInOneTransaction)
{
    const int job = demoJob();
    ASSERT_GT(job, 0);
    const int before = lineCount(job);
    ProcessingSheetValues sheet;
    sheet.date = QDate(2026, 3, 15);
    sheet.centre = 1;
    sheet.centreDescription = QStringLiteral("TAGLIO LAMIERA");
    sheet.typeSlot = 1;
    sheet.unit = QStringLiteral("ORE");
    sheet.quantity = 2;
    sheet.unitAmount = 65;
    sheet.analyticAccount = QStringLiteral("102001");
    sheet.period = ProcessingPeriod::Month;
    sheet.periods = 3;
    sheet.startTime = QStringLiteral("08:30");
    sheet.endTime = QStringLiteral("10:30");
    // With three monthly periods, two operators make 2 × 3 = 6 lines.
    sheet.operators = {1, 2};
    ProcessingJobHeader header;
    header.number = job;
    // The same connection serves the refused write and the good one, so the first must leave it
    // fit for a new transaction.
    db::Connection lines;
    lines.Open(commesse());

    // The check is called while the lines are being written. Throwing at 4 stops the work in the
    // second of three periods, when earlier lines are already in the transaction and have to be
    // undone with it.
    setProcessingLineCheck([](int line) {
        if (line == 4)
            throw db::DbException(db::adErrGeneralFailure, QStringLiteral("refused"));
    });
    EXPECT_THROW(writeProcessingLines(lines, QStringLiteral("tbComm26"), contab(), header, sheet), db::DbException);
    EXPECT_EQ(lineCount(job), before);
    // Without this the second write would be refused at the same line.
    setProcessingLineCheck({});

    writeProcessingLines(lines, QStringLiteral("tbComm26"), contab(), header, sheet);
    const db::QueryResult r = run(commesse(),
                                  QStringLiteral("SELECT CODICE_OPER, DATACONS, CODCONTO, TIPOCONTO, TIPOCOSTO, "
                                                 "SPECIFCOSTO, CODCENTROC, NOTE, PREZZ_ACQU FROM tbComm26 WHERE "
                                                 "NUMERO_DOC = ? AND TIPO = 'L' AND CODCENTRO = 1 ORDER BY SQZ"),
                                  {job});
    // Exactly six, so the demo job must have no processing lines of centre 1 before the test.
    ASSERT_EQ(r.rowCount, 6);
    const QVariantList classification = account();
    ASSERT_EQ(classification.size(), 4);
    const QStringList dates = {QStringLiteral("150326"), QStringLiteral("150426"), QStringLiteral("150526")};
    // The cells are one flat list of nine columns per row, so row i starts at i * 9. Operators
    // change fastest: for i = 3 the operator is 3 % 2 + 1 = 2 and the date is dates[1], 15 April.
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const QVariantList row = r.cells.mid(i * 9, 9);
        EXPECT_EQ(row[0].toInt(), i % 2 + 1);
        EXPECT_EQ(row[1].toString(), dates[i / 2]);
        EXPECT_EQ(row[2].toString().trimmed(), QStringLiteral("102001"));
        // Columns 3 to 6 of the query are in the same order as the columns of account(), which is
        // what lets one index serve both.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(row[3 + k].toInt(), classification[k].toInt());
        EXPECT_EQ(row[7].toString(), QStringLiteral("Dalle 08:30 alle 10:30"));
        EXPECT_DOUBLE_EQ(row[8].toDouble(), 65);
    }
}

// From "Commesse", Shift+F2 on a demo job opens the sheet; the demo centre with a blank slot
// between its types and a demo operator give a processing line classified by the demo chart.
TEST_F(ProcessingLinesTest, ShiftF2OnADemoJobWritesAClassifiedProcessingLine)
{
    const int job = demoJob();
    ASSERT_GT(job, 0);
    const int before = lineCount(job);
    ui::TestPrompt prompt;
    frmComm *w = clickJobs();
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    moveTo(w->DatMov, QStringLiteral("NUMERO_DOC"), job);
    w->SSTab1->setCurrentIndex(1);
    w->AbilitaModifica();
    ASSERT_TRUE(w->headerLocked());

    int operatorCode = 0;
    bool shown = false;
    frmComm1::setModalRunner([&](frmComm1 &sheet) {
        shown = true;
        EXPECT_TRUE(GWindows().Finestre.contains(QStringLiteral("Tremilaquatt")));
        // F3: the centres; the demo's PIEGATURA has its types in slots 1 and 3
        frmSeekXXX::setModalRunner([](frmSeekXXX &list) {
            // The lookup opens while F3 is being handled, so this runner has to be in place before
            // the key is sent. It stands on the wanted row and confirms it as a user would; a
            // search without a match ends at Eof.
            const db::RecordsetPtr rs = list.DatXXX->Recordset();
            rs->MoveFirst();
            rs->Find(QStringLiteral("DESCRIZION = 'PIEGATURA'"));
            ASSERT_FALSE(rs->Eof());
            list.ConfermaXXX();
        });
        QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
        // sendEvent handles the key before it returns and takes no ownership, so the event can
        // live on the stack and the sheet can be checked right after.
        QCoreApplication::sendEvent(&sheet, &f3);
        // The blank slot 2 is left out of the list, so positions and slots differ: position 1 is
        // slot 3, and the slot is what the line must store in NUMLAV.
        ASSERT_EQ(sheet.Combo1->count(), 2);
        EXPECT_EQ(sheet.Text8->text().trimmed(), QStringLiteral("102001"));
        sheet.Combo1->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, the signal of a user's pick; the handler is
        // called by hand, and the amount 55 checked below belongs to the chosen slot.
        sheet.Combo1_Click();
        EXPECT_EQ(sheet.chosenTypeSlot(), 3);
        EXPECT_DOUBLE_EQ(readTypedNumber(sheet.MaskEdBox4->text()).value_or(0), 55);
        EXPECT_TRUE(sheet.Check2->isChecked());
        // F4: an operator
        frmSeekXXX::setModalRunner([&](frmSeekXXX &list) {
            const db::RecordsetPtr rs = list.DatXXX->Recordset();
            rs->MoveFirst();
            // Kept outside the lambda, to be compared with CODICE_OPER of the stored line.
            operatorCode = rs->value(QStringLiteral("CODICE")).toInt();
            list.ConfermaXXX();
        });
        QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
        QCoreApplication::sendEvent(&sheet, &f4);
        ASSERT_EQ(sheet.FGridFA->rowCount(), 2);
        sheet.MaskEdBox2->setText(QStringLiteral("3"));
        // setText does not amount to typing and leaving the field, so the total is recomputed
        // explicitly before the confirmation.
        sheet.CalcTot();
        EXPECT_TRUE(sheet.Conferma());
    });
    QKeyEvent shiftF2(QEvent::KeyPress, Qt::Key_F2, Qt::ShiftModifier);
    QCoreApplication::sendEvent(w->GridMovv, &shiftF2);
    QCoreApplication::processEvents();
    // Fatal, since the checks inside the runner prove nothing if the sheet never opened.
    ASSERT_TRUE(shown);
    EXPECT_FALSE(GWindows().Finestre.contains(QStringLiteral("Tremilaquatt")));
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
    ASSERT_EQ(lineCount(job), before + 1);

    // The highest SQZ comes first, so cells 0 to 8 belong to the line just added, even if the job
    // had others.
    const db::QueryResult r =
        run(commesse(),
            QStringLiteral("SELECT NUMLAV, PREZZ_ACQU, QUANTITA, CODICE_OPER, CODCONTO, TIPOCONTO, "
                           "CODCENTROC, DESCRIZION, PCPART FROM tbComm26 WHERE NUMERO_DOC = ? AND "
                           "TIPO = 'L' ORDER BY SQZ DESC"),
            {job});
    ASSERT_GT(r.rowCount, 0);
    const QVariantList classification = account();
    ASSERT_EQ(classification.size(), 4);
    EXPECT_EQ(r.cells[0].toInt(), 3);
    EXPECT_DOUBLE_EQ(r.cells[1].toDouble(), 55);
    EXPECT_DOUBLE_EQ(r.cells[2].toDouble(), 3);
    EXPECT_EQ(r.cells[3].toInt(), operatorCode);
    EXPECT_EQ(r.cells[4].toString().trimmed(), QStringLiteral("102001"));
    EXPECT_EQ(r.cells[5].toInt(), classification[0].toInt());
    // the centre's own cost centre, PRODUZIONE of the demo
    EXPECT_EQ(r.cells[6], scalar(contab(), QStringLiteral("SELECT NUMERO FROM tbXCdC WHERE CENTRO = 'PRODUZIONE'")));
    EXPECT_EQ(r.cells[7].toString().trimmed(), QStringLiteral("PIEGATURA CNC"));
    EXPECT_EQ(r.cells[8].toString().trimmed(), QStringLiteral("801003"));

    // a double-click on the processing line the grid stands on opens the processing-row window
    // on that line; past the last line there is no line to open
    const db::RecordsetPtr lines = w->DatMovv->Recordset();
    ASSERT_FALSE(lines->Eof());
    ASSERT_EQ(lines->value(QStringLiteral("TIPO")).toString().trimmed(), QStringLiteral("L"));
    QVariant shownLine;
    // The line's SQZ is copied out while the row window is open, because the window is gone when
    // the double-click returns.
    frmDetRigLv::setModalRunner(
        [&shownLine](frmDetRigLv &row) { shownLine = row.DatMovv->Recordset()->value(QStringLiteral("SQZ")); });
    emit w->GridMovv->DblClick();
    frmDetRigLv::setModalRunner({});
    EXPECT_EQ(shownLine, lines->value(QStringLiteral("SQZ")));
    EXPECT_TRUE(prompt.texts().isEmpty());
    // MoveLast and then MoveNext leave the recordset at Eof, where the double-click answers with
    // message 5 instead of opening the window.
    lines->MoveLast();
    lines->MoveNext();
    prompt.answer(ui::vbOK);
    emit w->GridMovv->DblClick();
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(5)});
}

// The checks of the confirmation keep the sheet open with their messages.
TEST_F(ProcessingLinesTest, TheSheetIsCheckedBeforeItIsConfirmed)
{
    // The sheet stands alone here, without a job or a window behind it. Three confirmations in a
    // row are refused for three different reasons, and the last one passes on the same sheet.
    frmComm1 sheet;
    ui::TestPrompt prompt;
    sheet.Text2->setText(QStringLiteral("0"));
    prompt.answer(ui::vbOK);
    EXPECT_FALSE(sheet.Conferma());
    sheet.Text2->setText(QStringLiteral("2"));
    sheet.Periodicita();
    sheet.MaskEdBox3->setText(QStringLiteral("0"));
    prompt.answer(ui::vbOK);
    EXPECT_FALSE(sheet.Conferma());
    // MaskEdBox3 is not set back by hand: this call has to leave a value in it that passes, or the
    // last confirmation could not succeed.
    sheet.Periodicita();
    sheet.MaskEdBox4->setText(QStringLiteral("0"));
    sheet.MaskEdBox2->setText(QStringLiteral("3"));
    prompt.answer(ui::vbNo);
    EXPECT_FALSE(sheet.Conferma());
    // The prompt is not cleared in between, so the list shows one message for each refusal, in
    // order.
    EXPECT_EQ(prompt.texts(), (QStringList{DizionMsg(676), DizionMsg(677), DizionMsg(248)}));
    // Typed with a point, while the total 3 × 12.5 = 37.5 is written with a comma.
    sheet.MaskEdBox4->setText(QStringLiteral("12.5"));
    sheet.CalcTot();
    EXPECT_EQ(sheet.Text1->text(), QStringLiteral("37,50"));
    EXPECT_TRUE(sheet.Conferma());
    EXPECT_TRUE(sheet.confirmed());
}

// The sheet on an Italian and on a US installation.
class ProcessingSheetByCountry : public ProcessingLinesTest, public ::testing::WithParamInterface<const char *>
{
protected:
    // The country is the test's parameter, so the body of a TEST_P runs once for each value given
    // to INSTANTIATE_TEST_SUITE_P below.
    QString installationCountry() const override { return QString::fromLatin1(GetParam()); }
};

// The unit amount and the quantity typed key by key as the country writes them: the sheet's
// total is written in the same form, and the processing line stores what was typed.
TEST_P(ProcessingSheetByCountry, TheTotalIsWrittenAsTheInstallationWritesNumbers)
{
    const bool us = QLatin1String(GetParam()) == QLatin1String("US");
    const int job = demoJob();
    ASSERT_GT(job, 0);
    const int before = lineCount(job);
    ui::TestPrompt prompt;
    frmComm *w = editableCard(prompt, job);
    ASSERT_NE(w, nullptr);
    QString total;
    frmComm1::setModalRunner([&](frmComm1 &sheet) {
        // The choice must be ready before the click, because the lookup opens inside it. The
        // runner is cleared right after, so that no later lookup picks the same row.
        chooseInNextLookup(QStringLiteral("DESCRIZION = 'PIEGATURA'"));
        sheet.Command4->click();
        frmSeekXXX::setModalRunner({});
        // Here the keys are typed and the field is left, so the total has to follow without a call
        // to CalcTot().
        keyInAndLeave(sheet.MaskEdBox4, us ? QStringLiteral("12.50") : QStringLiteral("12,50"));
        keyInAndLeave(sheet.MaskEdBox2, QStringLiteral("100"));
        // Copied because the sheet no longer exists when the total is checked.
        total = sheet.Text1->text();
        EXPECT_TRUE(sheet.Conferma());
    });
    QKeyEvent shiftF2(QEvent::KeyPress, Qt::Key_F2, Qt::ShiftModifier);
    QCoreApplication::sendEvent(w->GridMovv, &shiftF2);
    QCoreApplication::processEvents();
    // 12.5 × 100 = 1250 is above a thousand, so both the grouping mark and the decimal mark are
    // seen, and the two countries swap them.
    EXPECT_EQ(total, us ? QStringLiteral("1,250.00") : QStringLiteral("1.250,00"));
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
    ASSERT_EQ(lineCount(job), before + 1);
    const db::QueryResult r = run(commesse(),
                                  QStringLiteral("SELECT QUANTITA, PREZZ_ACQU FROM tbComm26 WHERE NUMERO_DOC = ? AND "
                                                 "TIPO = 'L' ORDER BY SQZ DESC"),
                                  {job});
    ASSERT_GT(r.rowCount, 0);
    EXPECT_DOUBLE_EQ(r.cells[0].toDouble(), 100);
    // Both spellings store the same number; a decimal mark taken for a grouping mark would give
    // 1250 instead.
    EXPECT_DOUBLE_EQ(r.cells[1].toDouble(), 12.5);
}

INSTANTIATE_TEST_SUITE_P(Countries, ProcessingSheetByCountry, ::testing::Values("IT", "US"),
                         [](const ::testing::TestParamInfo<const char *> &country) {
                             // Ends the test names with IT or US. GoogleTest accepts letters,
                             // digits and underscores here, so a new value must keep to them.
                             return std::string(country.param);
                         });

} // namespace
