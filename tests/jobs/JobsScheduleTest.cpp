// The payment schedule of a job: "Calcola" splits the job's total (with its processing lines)
// by its payment term into instalments in company currency and in the job's currency, in one
// transaction that a held instalment or a failure rolls back whole; the schedule window's
// tools and cell rules; on the demonstration company's jobs and payment terms.

#include "JobsFixture.h"

#include "support/ModalRunner.h"

#include "core/Messages.h"
#include "core/RecordLocks.h"
#include "core/Rounding.h"
#include "jobs/engine/JobSchedule.h"
#include "jobs/frmCommSCD.h"
#include "platform/db/Connection.h"
#include "platform/ui/TestPrompt.h"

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
