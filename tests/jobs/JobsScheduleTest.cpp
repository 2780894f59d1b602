// The payment schedule of a job: "Calcola" splits the job's total (with its processing lines)
// by its payment term into instalments in company currency and in the job's currency, in one
// transaction that a held instalment or a failure rolls back whole; the schedule window's
// tools and cell rules; on the demonstration company's jobs and payment terms. A new job's
// lines typed on its card count in the split before the card is left, for an Italian and a
// US user alike, and a job with nothing to split keeps the schedule it had.

#include "JobsFixture.h"

#include "support/ModalRunner.h"
#include "support/UserTyping.h"

#include "core/Messages.h"
#include "core/RecordLocks.h"
#include "core/Rounding.h"
#include "documents/headerdialogs/frmPrdPODP.h"
#include "jobs/engine/JobLineCells.h"
#include "jobs/engine/JobSchedule.h"
#include "jobs/frmCommSCD.h"
#include "platform/db/Connection.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/DataControl.h"

#include <QSysInfo>

#include <gtest/gtest.h>

class JobsScheduleTest : public JobsTest
{
protected:
    // The demo job of the working year numbered `number`.
    int demoJob(int number)
    {
        return scalar(commesse(), QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 WHERE NUMERO = ?"), {number}).toInt();
    }
    db::RecordsetPtr open(const QString &sql, int job)
    {
        auto connection = std::make_shared<db::Connection>();
        connection->Open(commesse());
        auto rs = std::make_shared<db::Recordset>();
        rs->Open(sql, *connection, db::adOpenKeyset, db::adLockOptimistic, {job});
        if (rs->RecordCount() > 0)
            rs->MoveFirst();
        return rs;
    }
    db::RecordsetPtr header(int job) { return open(QStringLiteral("SELECT * FROM tbCom26 WHERE NUMERO_DOC = ?"), job); }
    db::RecordsetPtr schedule(int job)
    {
        return open(QStringLiteral("SELECT * FROM tbComSosp26 WHERE NUMERO_DOC = ? ORDER BY SQZ"), job);
    }
    // SQZ, NUMRATA, TOTXXX, TOTVALUTA, TOTSALDO, CNT, DATA_SCAD of the job's instalments.
    QList<QVariantList> instalments(int job)
    {
        const db::QueryResult r =
            run(commesse(),
                QStringLiteral("SELECT SQZ, NUMRATA, TOTXXX, TOTVALUTA, TOTSALDO, CNT, DATA_SCAD FROM tbComSosp26 "
                               "WHERE NUMERO_DOC = ? ORDER BY NUMRATA"),
                {job});
        QList<QVariantList> rows;
        for (int i = 0; i < r.rowCount; ++i)
            rows << r.cells.mid(i * 7, 7);
        return rows;
    }
    static double sum(const QList<QVariantList> &rows, int column)
    {
        double s = 0;
        for (const QVariantList &r : rows)
            s += r[column].toDouble();
        return ArrotDec(s, 2);
    }
};

TEST_F(JobsScheduleTest, AHundredInThreeInstalmentsOfThirtySixtyNinetyDays)
{
    const int job = demoJob(2);
    run(commesse(), QStringLiteral("UPDATE tbCom26 SET CODICE_PAG = 5, TOTIND = 100, CAMBIO = 1 WHERE NUMERO_DOC = ?"),
        {job});
    ASSERT_EQ(recomputeJobSchedule(schedule(job), header(job), QStringLiteral("26")), 0);
    const QList<QVariantList> rows = instalments(job);
    ASSERT_EQ(rows.size(), 3);
    const double expected[] = {33.33, 33.33, 33.34};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i][1].toInt(), i + 1);
        EXPECT_DOUBLE_EQ(rows[i][2].toDouble(), expected[i]);
        EXPECT_DOUBLE_EQ(rows[i][3].toDouble(), expected[i]);
        EXPECT_DOUBLE_EQ(rows[i][4].toDouble(), expected[i]);
        EXPECT_EQ(rows[i][5].toString(), QStringLiteral("V"));
        if (i > 0) {
            EXPECT_LT(rows[i - 1][6].toDateTime(), rows[i][6].toDateTime());
        }
    }
}

TEST_F(JobsScheduleTest, TheDollarJobSchedulesGoodsProcessingAndVatAndItsCurrency)
{
    const int job = demoJob(5);
    const db::RecordsetPtr h = header(job);
    ASSERT_DOUBLE_EQ(h->value(QStringLiteral("CAMBIO")).toDouble(), 1.1);
    const double goods = h->value(QStringLiteral("TOTXXX")).toDouble();
    const double processing = h->value(QStringLiteral("TOTLXXX")).toDouble();
    const double vat = h->value(QStringLiteral("TOTIVA")).toDouble();
    const double total = h->value(QStringLiteral("TOTIND")).toDouble();
    // the demo job carries the total its totals give, processing lines included
    ASSERT_GT(processing, 0);
    EXPECT_DOUBLE_EQ(total, ArrotDec(goods + processing + vat, 2));
    run(commesse(), QStringLiteral("UPDATE tbCom26 SET CODICE_PAG = 5 WHERE NUMERO_DOC = ?"), {job});
    ASSERT_EQ(recomputeJobSchedule(schedule(job), header(job), QStringLiteral("26")), 0);
    const QList<QVariantList> rows = instalments(job);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_DOUBLE_EQ(sum(rows, 2), total);
    EXPECT_DOUBLE_EQ(sum(rows, 3), ArrotDec(total * 1.1, 2));
}

TEST_F(JobsScheduleTest, AHeldInstalmentOrAFailingOneKeepsTheOldScheduleWhole)
{
    const int job = demoJob(2);
    run(commesse(), QStringLiteral("UPDATE tbCom26 SET CODICE_PAG = 5, TOTIND = 100, CAMBIO = 1 WHERE NUMERO_DOC = ?"),
        {job});
    ASSERT_EQ(recomputeJobSchedule(schedule(job), header(job), QStringLiteral("26")), 0);
    const QList<QVariantList> before = instalments(job);
    ASSERT_EQ(before.size(), 3);
    run(commesse(), QStringLiteral("UPDATE tbCom26 SET TOTIND = 300 WHERE NUMERO_DOC = ?"), {job});

    {
        // another workstation holds the second instalment: the lock box names it
        const QString me = GSession().Utente;
        GSession().Utente = QStringLiteral("SERVICE").leftJustified(15);
        ConnectionPtr other = std::make_shared<db::Connection>();
        other->Open(commesse());
        GSession().Utente = me;
        db::RecordsetPtr held;
        short flag = 0;
        ASSERT_EQ(
            BlockRdAdoXX(other, held, QStringLiteral("SELECT * FROM tbComSosp26 WHERE SQZ = ?"), flag, {before[1][0]}),
            0);
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        EXPECT_EQ(recomputeJobSchedule(schedule(job), header(job), QStringLiteral("26")), -1);
        ASSERT_FALSE(prompt.texts().isEmpty());
        EXPECT_TRUE(prompt.texts().last().contains(DizionMsg(136))) << prompt.describe().toStdString();
        EXPECT_TRUE(prompt.texts().last().contains(QStringLiteral("LoginName: SERVICE")))
            << prompt.describe().toStdString();
        other->RollbackTrans();
    }
    EXPECT_EQ(instalments(job), before);

    {
        // the third instalment fails: nothing of the new schedule stays
        CalcPgOptions options;
        options.beforeInstalment = [](int instalment) {
            if (instalment == 3)
                throw std::runtime_error("third instalment refused");
        };
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        EXPECT_EQ(recomputeJobSchedule(schedule(job), header(job), QStringLiteral("26"), options), -1);
        EXPECT_TRUE(prompt.texts().last().contains(QStringLiteral("third instalment refused")))
            << prompt.describe().toStdString();
    }
    EXPECT_EQ(instalments(job), before);
}

TEST_F(JobsScheduleTest, TypedAmountsFollowTheRateAndTheAdvance)
{
    // 1000 at a rate of 1.1: 1100 in currency, advance and allowance cleared, 1100 due;
    // then an advance of 200 leaves 900
    const JobInstalmentAmounts a = instalmentAmountTyped(1000, 1.1, 2);
    EXPECT_DOUBLE_EQ(a.currency, 1100);
    EXPECT_DOUBLE_EQ(a.advance, 0);
    EXPECT_DOUBLE_EQ(a.allowance, 0);
    EXPECT_DOUBLE_EQ(a.balance, 1100);
    EXPECT_DOUBLE_EQ(instalmentBalance(a.currency, 200, 0), 900);
    // the currency amount keeps the currency's decimals, and a rate of 0 counts as 1
    EXPECT_DOUBLE_EQ(instalmentAmountTyped(33.333, 1.23456, 2).currency, 41.15);
    EXPECT_DOUBLE_EQ(instalmentAmountTyped(12.5, 0, 2).currency, 12.5);
}

TEST_F(JobsScheduleTest, TheScheduleWindowFromTheJobsCard)
{
    const int job = demoJob(2);
    run(commesse(),
        QStringLiteral("UPDATE tbCom26 SET CODICE_PAG = 5, TOTIND = 100, CAMBIO = 1.1 WHERE NUMERO_DOC = ?"), {job});
    ui::TestPrompt prompt;
    frmComm *w = clickJobs();
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    moveTo(w->DatMov, QStringLiteral("NUMERO_DOC"), job);
    w->SSTab1->setCurrentIndex(1);
    ui::Tool &scheduleTool = w->ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Scadenzario"));

    // read alone, the card shows the schedule without its tools
    {
        bool toolsShown = true, updates = true;
        ModalRunner<frmCommSCD> runner([&](frmCommSCD &s) {
            toolsShown = s.ActiveBar31->Bands(QStringLiteral("Principale")).Tools(4).Visible();
            updates = s.GridSosp->AllowUpdate();
        });
        scheduleTool.Click();
        EXPECT_FALSE(toolsShown);
        EXPECT_FALSE(updates);
    }
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();

    w->AbilitaModifica();
    ASSERT_TRUE(w->headerLocked()) << prompt.describe().toStdString();
    {
        ModalRunner<frmCommSCD> runner([&](frmCommSCD &s) {
            ui::Band &band = s.ActiveBar31->Bands(QStringLiteral("Principale"));
            EXPECT_EQ(s.windowTitle(), DizionMsg(1436));
            EXPECT_TRUE(s.GridSosp->Columns(7).Caption().startsWith(DizionMsg(1053) + QStringLiteral(" (")));
            // "Calcola": the three instalments, then saved
            prompt.answer(ui::vbOK);
            band.Tools(QStringLiteral("Calcola")).Click();
            EXPECT_EQ(prompt.texts().last(), DizionMsg(43));
            EXPECT_EQ(s.DatSosp->Recordset()->RecordCount(), 3);
            // again: the question, answered No, changes nothing
            prompt.answer(ui::vbNo);
            band.Tools(QStringLiteral("Calcola")).Click();
            EXPECT_EQ(prompt.texts().last(), DizionMsg(702));

            // a typed amount of the first instalment
            const db::RecordsetPtr rs = s.DatSosp->Recordset();
            rs->MoveFirst();
            ASSERT_TRUE(s.GridSosp->commitCellText(s.GridSosp->Row(), commSCDColumn::amount, QStringLiteral("1000")));
            EXPECT_DOUBLE_EQ(rs->value(QStringLiteral("TOTVALUTA")).toDouble(), 1100);
            EXPECT_DOUBLE_EQ(rs->value(QStringLiteral("TOTSALDO")).toDouble(), 1100);
            ASSERT_TRUE(s.GridSosp->commitCellText(s.GridSosp->Row(), commSCDColumn::advance, QStringLiteral("200")));
            EXPECT_DOUBLE_EQ(rs->value(QStringLiteral("TOTSALDO")).toDouble(), 900);
            // a cleared date takes the job's delivery date
            ASSERT_TRUE(s.GridSosp->commitCellText(s.GridSosp->Row(), commSCDColumn::date, QString()));
            EXPECT_EQ(rs->value(QStringLiteral("DATA")).toString(),
                      w->DatMov->Recordset()->value(QStringLiteral("DATACONS")).toString().trimmed());
            // the kind button: V → A, and R → V
            prompt.answer(ui::vbYes);
            s.GridSosp->buttonClicked(commSCDColumn::kind);
            EXPECT_EQ(rs->value(QStringLiteral("CNT")).toString(), QStringLiteral("A"));
            (*rs)[QStringLiteral("CNT")].setValue(QStringLiteral("R"));
            rs->Update();
            prompt.answer(ui::vbYes);
            s.GridSosp->buttonClicked(commSCDColumn::kind);
            EXPECT_EQ(rs->value(QStringLiteral("CNT")).toString(), QStringLiteral("V"));
            s.GridSosp->writePendingEdit();

            // "Nuovo": an instalment from the job; "Cancella" takes it away again
            band.Tools(QStringLiteral("Nuovo")).Click();
            EXPECT_EQ(rs->RecordCount(), 4);
            EXPECT_EQ(rs->value(QStringLiteral("NUMRATA")).toInt(), 1);
            EXPECT_DOUBLE_EQ(rs->value(QStringLiteral("CAMBIO")).toDouble(), 1.1);
            prompt.answer(ui::vbYes);
            band.Tools(QStringLiteral("Cancella")).Click();
            EXPECT_EQ(s.DatSosp->Recordset()->RecordCount(), 3);
        });
        scheduleTool.Click();
    }
    const QList<QVariantList> rows = instalments(job);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_DOUBLE_EQ(rows[0][2].toDouble(), 1000);
    EXPECT_DOUBLE_EQ(rows[0][4].toDouble(), 900);
    // the currency split of 110: 36.67 each, the last the rest
    EXPECT_DOUBLE_EQ(rows[1][3].toDouble(), 36.67);
    EXPECT_DOUBLE_EQ(rows[2][3].toDouble(), 36.66);

    // without a payment term: message 208 and nothing changes
    w->DatMov->Recordset()->fields()[QStringLiteral("CODICE_PAG")].setValue(0);
    {
        ModalRunner<frmCommSCD> runner([&](frmCommSCD &s) {
            prompt.answer(ui::vbOK);
            s.ActiveBar31->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Calcola")).Click();
            EXPECT_EQ(prompt.texts().last(), DizionMsg(208));
        });
        scheduleTool.Click();
    }
    EXPECT_EQ(instalments(job), rows);
}

// A new job typed on the card as a user does, on an Italian and on a US installation.
class JobsScheduleByCountry : public JobsScheduleTest, public ::testing::WithParamInterface<const char *>
{
protected:
    QString installationCountry() const override { return QString::fromLatin1(GetParam()); }
    bool us() const { return installationCountry() == QLatin1String("US"); }

    // The jobs window on the card of a new job of the first demo customer, held for editing,
    // its payment term chosen in its commercial conditions: 30/60/90 days, three instalments;
    // nullptr (a failure added) when it is not.
    frmComm *newJobOfThreeInstalments(ui::TestPrompt &prompt)
    {
        const QVariant customer =
            scalar(companyCatalogue(QStringLiteral("CLIENTI")), QStringLiteral("SELECT MIN(CODICE) FROM tbClienti"));
        frmComm *w = clickJobs();
        if (!w) {
            ADD_FAILURE() << prompt.describe().toStdString();
            return nullptr;
        }
        w->RifCli->setText(customer.toString());
        w->ActiveBar22->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Nuova")).Click();
        if (w->SSTab1->currentIndex() != 1 || !w->headerLocked()) {
            ADD_FAILURE() << "the new job is not on its card for editing: " << prompt.describe().toStdString();
            return nullptr;
        }
        bool chosen = false;
        {
            ModalRunner<frmPrdPODP> runner([&](frmPrdPODP &d) {
                const db::RecordsetPtr terms = d.DatPagam->Recordset();
                int row = 0;
                for (terms->MoveFirst(); !terms->Eof(); terms->MoveNext(), ++row)
                    if (terms->value(QStringLiteral("NUMERO_RATE")).toInt() == 3)
                        break;
                if (terms->Eof())
                    return;
                prompt.answer(ui::vbOK); // the notice of the new payment type
                d.DBCombo2->choose(row);
                chosen = true;
                pressEscape(d);
            });
            w->ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Scadenz.")).Click();
        }
        if (!chosen || w->DatMov->Recordset()->value(QStringLiteral("CODICE_PAG")).toInt() == 0) {
            ADD_FAILURE() << "no payment term of three instalments was chosen: " << prompt.describe().toStdString();
            return nullptr;
        }
        prompt.clear();
        return w;
    }
    // The amounts the schedule's grid shows in its company-currency column, row by row.
    static QStringList shownAmounts(frmCommSCD &s)
    {
        QStringList shown;
        QAbstractItemModel *model = s.GridSosp->model();
        for (int row = 0; row < model->rowCount(); ++row)
            shown << s.GridSosp->Columns(commSCDColumn::amount)
                         .textOf(model->data(model->index(row, commSCDColumn::amount)));
        return shown;
    }
    static ui::Tool &scheduleTool(frmComm *w)
    {
        return w->ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Scadenzario"));
    }
    static ui::Tool &calcola(frmCommSCD &s)
    {
        return s.ActiveBar31->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Calcola"));
    }
};

INSTANTIATE_TEST_SUITE_P(Countries, JobsScheduleByCountry, ::testing::Values("IT", "US"),
                         [](const ::testing::TestParamInfo<const char *> &country) {
                             return std::string(country.param);
                         });

// Two lines typed on a new job, 10 x 100.00 and 4 x 138.50: 1,554.00 and its VAT at 22 %,
// 1,895.88 in all. "Calcola" of the schedule, before the card was ever left, splits that
// total into three instalments of 631.96, the figures leaving the card gives.
TEST_P(JobsScheduleByCountry, CalcolaOnANewJobSplitsTheTotalOfTheLinesJustTyped)
{
    ui::TestPrompt prompt;
    frmComm *w = newJobOfThreeInstalments(prompt);
    ASSERT_NE(w, nullptr);
    const int job = w->DatMov->Recordset()->value(QStringLiteral("NUMERO_DOC")).toInt();
    const QString point = us() ? QStringLiteral(".") : QStringLiteral(",");
    const struct {
        int row, column;
        QString text;
    } typed[] = {{0, jobLineCell::description, QStringLiteral("STAFFE ZINCATE")},
                 {0, jobLineCell::ordered, QStringLiteral("10")},
                 {0, jobLineCell::purchase, QStringLiteral("100")},
                 {1, jobLineCell::description, QStringLiteral("PIASTRE FORATE")},
                 {1, jobLineCell::ordered, QStringLiteral("4")},
                 {1, jobLineCell::purchase, QStringLiteral("138") + point + QStringLiteral("50")}};
    for (const auto &t : typed) {
        typeIntoCell(w->GridMovv, t.row, t.column, t.text);
        ASSERT_FALSE(HasFatalFailure());
    }
    ASSERT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();

    QStringList told, shown;
    {
        ModalRunner<frmCommSCD> runner([&](frmCommSCD &s) {
            prompt.answer(ui::vbOK);
            calcola(s).Click();
            told = prompt.texts();
            shown = shownAmounts(s);
        });
        scheduleTool(w).Click();
    }
    EXPECT_EQ(told, QStringList{DizionMsg(43)}) << prompt.describe().toStdString();
    const QString share = us() ? QStringLiteral("631.96") : QStringLiteral("631,96");
    EXPECT_EQ(shown, (QStringList{share, share, share}));
    EXPECT_DOUBLE_EQ(sum(instalments(job), 2), 1895.88);

    // the card left: the job's total the schedule was split from is the one it keeps
    w->SSTab1->setCurrentIndex(0);
    EXPECT_DOUBLE_EQ(
        ArrotDec(scalar(commesse(), QStringLiteral("SELECT TOTXXX + TOTIVA FROM tbCom26 WHERE NUMERO_DOC = ?"), {job})
                     .toDouble(),
                 2),
        1895.88);
}

// A new job without lines has nothing to split: "Calcola" says so and the instalment typed
// by hand stays as it was.
TEST_P(JobsScheduleByCountry, CalcolaOnAJobWithoutLinesKeepsTheScheduleItHad)
{
    ui::TestPrompt prompt;
    frmComm *w = newJobOfThreeInstalments(prompt);
    ASSERT_NE(w, nullptr);
    const int job = w->DatMov->Recordset()->value(QStringLiteral("NUMERO_DOC")).toInt();

    QStringList toldEmpty, shownEmpty, told, shown;
    {
        ModalRunner<frmCommSCD> runner([&](frmCommSCD &s) {
            prompt.answer(ui::vbOK);
            calcola(s).Click();
            toldEmpty = prompt.texts();
            shownEmpty = shownAmounts(s);
            s.ActiveBar31->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Nuovo")).Click();
            ASSERT_TRUE(s.GridSosp->commitCellText(s.GridSosp->Row(), commSCDColumn::amount, QStringLiteral("250")));
            ASSERT_TRUE(s.GridSosp->writePendingEdit());
            prompt.clear();
            prompt.answer(ui::vbYes);
            prompt.answer(ui::vbOK);
            calcola(s).Click();
            told = prompt.texts();
            shown = shownAmounts(s);
        });
        scheduleTool(w).Click();
    }
    EXPECT_EQ(toldEmpty, QStringList{DizionMsg(12461)});
    EXPECT_EQ(shownEmpty, QStringList());
    EXPECT_EQ(told, (QStringList{DizionMsg(702), DizionMsg(12461)})) << prompt.describe().toStdString();
    EXPECT_EQ(shown, QStringList{us() ? QStringLiteral("250.00") : QStringLiteral("250,00")});
    const QList<QVariantList> rows = instalments(job);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_DOUBLE_EQ(rows[0][2].toDouble(), 250);
}
