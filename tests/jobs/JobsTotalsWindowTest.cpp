// The totals window of a job ("Totali"): the document block by the job's figures (the offer in
// the offer's currency, the profit in company currency, the mark-up derived back), the
// preventive and day blocks, the offer typed by hand, the change mark, and a quote's window;
// on the demonstration company's jobs.

#include "JobsFixture.h"

#include "support/ModalRunner.h"
#include "support/UserTyping.h"

#include "core/Messages.h"
#include "jobs/engine/JobTotals.h"
#include "jobs/engine/JobTotalsSheet.h"
#include "jobs/frmComm0.h"
#include "platform/db/Connection.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace
{

// Types `text` into a box and leaves it, as the user does.
// The totals window's modal loop replaced for one test.
} // namespace

// Adds to the jobs fixture a way to work on one demonstration job at two levels: header() opens
// its stored record for the calculation functions, and cardOf() brings it up in the job window,
// from which the totals window is opened. Jobs are found by description, so no test depends on a
// fixed job number.
class JobsTotalsWindowTest : public JobsTest
{
protected:
    int jobNamed(const QString &description)
    {
        return scalar(commesse(), QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 WHERE DESCRIZIONE = ?"), {description})
            .toInt();
    }
    // The header of a demo job, open for changes that are never saved.
    db::RecordsetPtr header(int job)
    {
        // The connection lives in the fixture because the recordset is opened on it by reference,
        // and because the tests open the job's lines on the same one. A further call replaces it,
        // so finish with the earlier recordset first.
        connection_ = std::make_shared<db::Connection>();
        connection_->Open(commesse());
        auto rs = std::make_shared<db::Recordset>();
        // Keyset and optimistic locking make the record updatable, since the tests and the
        // functions under test set fields on it. Whoever does so has to call CancelUpdate.
        rs->Open(QStringLiteral("SELECT * FROM tbCom26 WHERE NUMERO_DOC = ?"), *connection_, db::adOpenKeyset,
                 db::adLockOptimistic, {job});
        return rs;
    }
    int preventiveRows(int job)
    {
        return scalar(commesse(), QStringLiteral("SELECT COUNT(*) FROM tbListaNote26 WHERE NUMERO_DOC = ?"), {job})
            .toInt();
    }
    // Both the job window's bars and the totals window's bar name their band "Principale", so one
    // look-up serves them all. The reference is to the bar's own tool, so Click() and Checked()
    // act on the live window.
    static ui::Tool &tool(ui::CommandBar *bar, const char *name)
    {
        return bar->Bands(QStringLiteral("Principale")).Tools(QLatin1String(name));
    }
    // Returns null when the jobs window does not open; callers assert on it and print the prompts
    // collected so far.
    frmComm *cardOf(int job)
    {
        frmComm *w = clickJobs();
        if (!w)
            return nullptr;
        // The record is chosen before the card tab is shown, so the card comes up on this job.
        moveTo(w->DatMov, QStringLiteral("NUMERO_DOC"), job);
        w->SSTab1->setCurrentIndex(1);
        return w;
    }
    // Null until header() has run, so a test that opens lines on *connection_ must call header()
    // first.
    std::shared_ptr<db::Connection> connection_;
};

// Runs jobDocumentBlock over a table of variations of one header. Part of the result is returned
// in the block, and part is written into the record itself: the offer (PREVENTIVO) and the mark-up
// (RICARICO).
TEST_F(JobsTotalsWindowTest, TheDocumentBlockByTheJobsFigures)
{
    const int job = jobNamed(QStringLiteral("OFFERTA FINALE - CARPENTERIA SU MISURA"));
    ASSERT_GT(job, 0);
    // `fields` holds only what differs from the base header, and `preventive` is false for a final
    // job. `offer` and `markup` are compared with the record after the call, the other figures
    // with the returned block.
    struct Case {
        const char *name;
        QVariantMap fields;
        bool preventive;
        double costs, inCurrency, offer, markup, profit, percent;
    };
    // TOTXXX 1000 (with 100 of expenses), TOTLXXX 500, RICARICO 10, SCONTO1 5, TOTIVA 330
    const QVariantMap base = {
        {"TOTXXX", 1000}, {"TOTLXXX", 500},  {"SPEDIZ", 100},  {"BOLLI", 0},     {"INCASSO", 0},    {"VARIE", 0},
        {"IMBALLO", 0},   {"COSTOMEDIO", 0}, {"COSTIVARI", 0}, {"RICARICO", 10}, {"SCONTO1", 5},    {"CAMBIO", 0},
        {"CALCOF", 1},    {"RICARSCON", 0},  {"QTAPROD", 0},   {"CALCQTA1", 0},  {"PREVENTIVO", 0}, {"TOTIVA", 330}};
    // Base case traced: costs 1000 + 500 = 1500, with the 10 % mark-up 1650, less the 5 % discount
    // 1567.50. The profit is 67.50, which is 4.5 % of the costs, not of the offer. With CALCOF 0
    // the offer already in the record is kept instead of being recomputed.
    const QList<Case> cases = {
        {"the final offer less the discount", {}, true, 1500, 1650, 1567.5, 10, 67.5, 4.5},
        // 1650 company units are 1815 dollars; the profit is the same in company currency
        {"a rate of 1.10", {{"CAMBIO", 1.1}}, true, 1500, 1815, 1724.25, 10, 67.5, 4.5},
        {"a rate of 1 changes nothing", {{"CAMBIO", 1}}, true, 1500, 1650, 1567.5, 10, 67.5, 4.5},
        // (900 + 500) x 3 + 100
        {"three to produce", {{"QTAPROD", 3}}, true, 4300, 4730, 4493.5, 10, 193.5, 4.5},
        {"three to produce, per unit", {{"QTAPROD", 3}, {"CALCQTA1", 1}}, true, 1500, 1650, 1567.5, 10, 67.5, 4.5},
        // "Consuntivo": neither multiplied nor written
        {"final values", {{"QTAPROD", 3}, {"PREVENTIVO", 2000}}, false, 1500, 1650, 2000, 10, 500, 100.0 / 3},
        // an offer typed above the computed one gives the mark-up back: 1980 on 1500 is 32 %
        {"the mark-up derived back", {{"CALCOF", 0}, {"PREVENTIVO", 1980}}, true, 1500, 1650, 1980, 32, 480, 32},
        {"the mark-up derived back in dollars",
         {{"CALCOF", 0}, {"PREVENTIVO", 2178}, {"CAMBIO", 1.1}},
         true,
         1500,
         1815,
         2178,
         32,
         480,
         32},
        {"no mark-up derived in discount mode",
         {{"CALCOF", 0}, {"PREVENTIVO", 1980}, {"RICARSCON", 1}},
         true,
         1500,
         1650,
         1980,
         10,
         480,
         32},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const db::RecordsetPtr rs = header(job);
        QVariantMap fields = base;
        // Inserting a map replaces the values of keys already there, so a case's fields win over
        // the base ones.
        fields.insert(c.fields);
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            (*rs)[it.key()].setValue(it.value());
        const JobDocumentBlock b = jobDocumentBlock(rs, c.preventive);
        EXPECT_DOUBLE_EQ(b.costs, c.costs);
        EXPECT_NEAR(b.inCurrency, c.inCurrency, 1e-9);
        // PREVENTIVO starts at 0 in the base, so 1567.50 here shows that the call wrote the offer
        // into the record.
        EXPECT_DOUBLE_EQ(rs->value(QStringLiteral("PREVENTIVO")).toDouble(), c.offer);
        EXPECT_DOUBLE_EQ(rs->value(QStringLiteral("RICARICO")).toDouble(), c.markup);
        EXPECT_NEAR(b.profit, c.profit, 1e-6);
        EXPECT_NEAR(b.profitPercent, c.percent, 1e-6);
        // The VAT is added to the offer as it stands, without applying the rate: in the 1.10 case
        // 1724.25 + 330 = 2054.25.
        EXPECT_DOUBLE_EQ(b.withVat, c.offer + 330);
        // Drops the pending changes before closing, so the demonstration job keeps its stored
        // figures and the next case starts from them.
        if (rs->EditMode() != db::adEditNone)
            rs->CancelUpdate();
        rs->Close();
    }
    // The discount that leads from the computed offer to the typed one: 90 on 100 is 10 %. With a
    // computed offer of 0 there is nothing to divide by and the result is 0.
    EXPECT_DOUBLE_EQ(jobDiscountForOffer(90, 100), 10);
    EXPECT_DOUBLE_EQ(jobDiscountForOffer(90, 0), 0);
}

// Recalculates three stored jobs and expects the figures they already had, so the demonstration
// data and CalcTot must be changed together.
TEST_F(JobsTotalsWindowTest, TheDemoJobsCarryTheTotalsTheirRecalculationGives)
{
    ui::TestPrompt prompt;
    for (const char *description : {"OFFERTA FINALE - CARPENTERIA SU MISURA", "FORNITURA ESTERA - TELAI IN DOLLARI",
                                    "CONSUNTIVO - MONTAGGIO IMPIANTO DUE GIORNI"}) {
        SCOPED_TRACE(description);
        const int job = jobNamed(QString::fromUtf8(description));
        ASSERT_GT(job, 0);
        // Comes before the lines are opened, because it sets the connection they use.
        const db::RecordsetPtr rs = header(job);
        auto lines = std::make_shared<db::Recordset>();
        lines->Open(QStringLiteral("SELECT * FROM tbComm26 WHERE NUMERO_DOC = ? ORDER BY SQZ"), *connection_,
                    db::adOpenKeyset, db::adLockOptimistic, {job});
        // The stored values are copied out first: CalcTot writes its results into the same fields
        // of the same record.
        QVariantList stored;
        const QStringList fields = {QStringLiteral("TOTXXX"), QStringLiteral("TOTLXXX"), QStringLiteral("TOTACQ"),
                                    QStringLiteral("TOTIVA"), QStringLiteral("TOTIND"),  QStringLiteral("PREVENTIVO")};
        for (const QString &field : fields)
            stored << rs->value(field);
        ASSERT_TRUE(CalcTot(rs, lines, QStringLiteral("3000")));
        for (int i = 0; i < fields.size(); ++i)
            EXPECT_NEAR(rs->value(fields[i]).toDouble(), stored[i].toDouble(), 1e-9) << fields[i].toStdString();
        if (rs->EditMode() != db::adEditNone)
            rs->CancelUpdate();
    }
    // A recalculation that raised any message box would have left its text here.
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();

    // a company without stamp-duty and expense settings still gets the totals of its lines
    run(companyCatalogue(QStringLiteral("CONTAB")), QStringLiteral("DELETE FROM tbVincoli"));
    const int job = jobNamed(QStringLiteral("OFFERTA FINALE - CARPENTERIA SU MISURA"));
    const db::RecordsetPtr rs = header(job);
    auto lines = std::make_shared<db::Recordset>();
    lines->Open(QStringLiteral("SELECT * FROM tbComm26 WHERE NUMERO_DOC = ? ORDER BY SQZ"), *connection_,
                db::adOpenKeyset, db::adLockOptimistic, {job});
    (*rs)[QStringLiteral("TOTLXXX")].setValue(0);
    (*rs)[QStringLiteral("TOTIVA")].setValue(0);
    // Both fields were set to 0 just before, so the figures expected below can only come from this
    // recalculation.
    ASSERT_TRUE(CalcTot(rs, lines, QStringLiteral("3000")));
    EXPECT_DOUBLE_EQ(rs->value(QStringLiteral("TOTLXXX")).toDouble(), 302.4);
    // 939.40 x 0.22 = 206.668, rounded to cents.
    EXPECT_DOUBLE_EQ(rs->value(QStringLiteral("TOTIVA")).toDouble(), 206.67); // 22 % of 637 + 302.4
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
    // No check of EditMode is needed here, as the fields set above have certainly left a change
    // pending.
    rs->CancelUpdate();
}

// A VAT rate an earlier version kept as "10,5" counts as 10.5 %, as one kept as "10.5" does: the
// final demo job's lines at that rate, its totals recomputed on its card ("Ricalcolo Mov.to",
// then the card left) and shown in its totals window.
TEST_F(JobsTotalsWindowTest, ARateKeptWithACommaCountsInTheVat)
{
    const int job = jobNamed(QStringLiteral("OFFERTA FINALE - CARPENTERIA SU MISURA"));
    ASSERT_GT(job, 0);
    // Both spellings go through the same steps and must give the same VAT to the cent.
    for (const char *rate : {"10,5", "10.5"}) {
        SCOPED_TRACE(rate);
        run(commesse(), QStringLiteral("UPDATE tbComm26 SET CODICE_IVA = ? WHERE NUMERO_DOC = ?"),
            {QLatin1String(rate), job});
        ui::TestPrompt prompt;
        frmComm *w = cardOf(job);
        ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
        // The card opens for reading only; the header must be locked for changes before a
        // recalculation can be asked for and saved.
        w->AbilitaModifica();
        ASSERT_TRUE(w->headerLocked()) << prompt.describe().toStdString();
        tool(w->ActiveBar22, "Ricalcolo Mov.to").Click();
        // Leaving the card tab carries out the recalculation ticked above. Coming back to it puts
        // the job on show again for "Totali".
        w->SSTab1->setCurrentIndex(0);
        w->SSTab1->setCurrentIndex(1);
        JobDocumentBlock shown;
        {
            // The runner must be in place before the click, as the click opens a modal window. The
            // figures are copied out because the window is only at hand inside the callback.
            ModalRunner<frmComm0> runner([&](frmComm0 &t) { shown = t.documentFigures(); });
            tool(w->ActiveBar21, "Totali").Click();
        }
        // 10.5 % of the job's taxable 989.40 (its lines and its expenses, which join their rate)
        EXPECT_DOUBLE_EQ(shown.vat, 103.89);
        // Read back through a query, so the VAT has reached the database and is not just on show
        // in the window.
        EXPECT_DOUBLE_EQ(
            scalar(commesse(), QStringLiteral("SELECT TOTIVA FROM tbCom26 WHERE NUMERO_DOC = ?"), {job}).toDouble(),
            103.89);
        EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
        // Closes the window so that the next rate starts from a newly opened card.
        w->Uscita();
    }
}

TEST_F(JobsTotalsWindowTest, ThePreventiveAndDayBlocksOfTheFinalDemoJob)
{
    const int job = jobNamed(QStringLiteral("CONSUNTIVO - MONTAGGIO IMPIANTO DUE GIORNI"));
    ASSERT_GT(job, 0);
    // the preventive figures: 340 + 520 + 40 against costs of 1000; 14 pieces at 180
    auto rowConnection = std::make_shared<db::Connection>();
    rowConnection->Open(commesse());
    auto row = std::make_shared<db::Recordset>();
    row->Open(QStringLiteral("SELECT * FROM tbListaNote26 WHERE NUMERO_DOC = ?"), *rowConnection, db::adOpenKeyset,
              db::adLockOptimistic, {job});
    ASSERT_FALSE(row->Eof());
    // The profit is measured against the preventive total, not the costs passed in: 14 x 180 =
    // 2520, less 900 is 1620, about 64.29 % of the turnover. The costs enter only the difference,
    // 900 - 1000 = -100.
    const JobPreventiveBlock p = jobPreventiveBlock(row, 1000);
    EXPECT_DOUBLE_EQ(p.total, 900);
    EXPECT_DOUBLE_EQ(p.difference, -100);
    EXPECT_DOUBLE_EQ(p.turnover, 2520);
    EXPECT_DOUBLE_EQ(p.profit, 1620);
    EXPECT_NEAR(p.profitPercent, 1620 * 100.0 / 2520, 1e-9);
    // a unit price without pieces gives no turnover
    (*row)[QStringLiteral("PEZZI")].setValue(QVariant());
    EXPECT_DOUBLE_EQ(jobPreventiveBlock(row, 1000).turnover, 0);
    if (row->EditMode() != db::adEditNone)
        row->CancelUpdate();
    // Without a row the preventive total counts as 0, so the difference is the whole cost,
    // negative.
    EXPECT_DOUBLE_EQ(jobPreventiveBlock(nullptr, 1000).difference, -1000);

    // the days: the first the staples at sale (40 x 8.45) and 320 of final processing cost, the
    // second 246 of processing; the pieces are those its processing lines turned out (6, then 8);
    // nothing is written
    const db::RecordsetPtr rs = header(job);
    auto lines = std::make_shared<db::Recordset>();
    lines->Open(QStringLiteral("SELECT * FROM tbComm26 WHERE NUMERO_DOC = ? ORDER BY SQZ"), *connection_,
                db::adOpenKeyset, db::adLockOptimistic, {job});
    const double totals = rs->value(QStringLiteral("TOTXXX")).toDouble();
    ui::TestPrompt prompt;
    // The last two arguments are optional: the document's expenses to add to the day's costs, and
    // the price per piece. This day has a price and no expenses: 6 x 180 = 1080, less 658 leaves
    // 422.
    const std::optional<JobDayBlock> first =
        jobDayBlock(rs, lines, QStringLiteral("100326"), false, QStringLiteral("3000"), std::nullopt, 180.0);
    ASSERT_TRUE(first.has_value());
    EXPECT_DOUBLE_EQ(first->materials, 338);
    EXPECT_DOUBLE_EQ(first->processing, 320);
    EXPECT_DOUBLE_EQ(first->costs, 658);
    EXPECT_DOUBLE_EQ(first->pieces, 6);
    EXPECT_DOUBLE_EQ(first->turnover, 6 * 180);
    EXPECT_DOUBLE_EQ(first->profit, 6 * 180 - 658);
    // The reverse of the first day: expenses of 25 and no price, so costs are 246 + 25 = 271. The
    // profit is checked against whatever turnover comes back, since no price is given here.
    const std::optional<JobDayBlock> second =
        jobDayBlock(rs, lines, QStringLiteral("110326"), false, QStringLiteral("3000"), 25.0, std::nullopt);
    ASSERT_TRUE(second.has_value());
    EXPECT_DOUBLE_EQ(second->materials, 0);
    EXPECT_DOUBLE_EQ(second->processing, 246);
    EXPECT_DOUBLE_EQ(second->costs, 271); // with the document's expenses
    EXPECT_DOUBLE_EQ(second->pieces, 8);
    EXPECT_DOUBLE_EQ(second->profit, second->turnover - 271);
    // No edit pending and the total unchanged: working out a day must leave the header alone.
    EXPECT_EQ(rs->EditMode(), db::adEditNone);
    EXPECT_DOUBLE_EQ(rs->value(QStringLiteral("TOTXXX")).toDouble(), totals);
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}

TEST_F(JobsTotalsWindowTest, TotaliOnTheDollarJobShowsFiguresThatAgreeAndCreatesThePreventiveRow)
{
    const int job = jobNamed(QStringLiteral("FORNITURA ESTERA - TELAI IN DOLLARI"));
    ASSERT_GT(job, 0);
    // The job must start without a preventive row, or the count of 1 after the window closes would
    // prove nothing.
    ASSERT_EQ(preventiveRows(job), 0);
    ui::TestPrompt prompt;
    frmComm *w = cardOf(job);
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();

    JobDocumentBlock shown;
    double offer = 0;
    // `editable` and `details` start opposite to what is expected, so a window that never opened
    // fails the checks.
    bool editable = true, details = false, consuntivo = false;
    QString frame;
    {
        ModalRunner<frmComm0> runner([&](frmComm0 &t) {
            shown = t.documentFigures();
            offer = t.DatMov->Recordset()->value(QStringLiteral("PREVENTIVO")).toDouble();
            editable = t.MaskEdBox3->isEnabled();
            EXPECT_TRUE(t.ActiveBar31->isEnabled());
            for (const char *name : {"Stampa", "Uscita", "Dettagli"})
                for (const QWidget *part : t.ActiveBar31->findChildren<QWidget *>(QLatin1String(name)))
                    EXPECT_TRUE(part->isEnabled()) << name;
            details = tool(t.ActiveBar31, "Dettagli").Visible();
            consuntivo = t.Opt2->isEnabled();
            frame = t.Frame1->title();
        });
        tool(w->ActiveBar21, "Totali").Click();
    }
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
    // the costs in euro, the offer in dollars at 1.10 per euro, the profit back in euro
    EXPECT_DOUBLE_EQ(shown.costs, 675 + 480);
    // 1155 euro x 1.1 = 1270.50 dollars, and the mark-up of 50 % makes 1905.75. Back in euro that
    // is 1732.50, so the profit is 577.50.
    EXPECT_DOUBLE_EQ(offer, 1905.75);
    EXPECT_NEAR(shown.inCurrency, 1155 * 1.1, 1e-9);
    EXPECT_NEAR(shown.profit, offer / 1.1 - shown.costs, 1e-9);
    EXPECT_NEAR(shown.profit, 577.5, 1e-9);
    EXPECT_NEAR(shown.profitPercent, 50, 1e-9);
    // the card read alone shows a read-only window; a job has the details
    EXPECT_FALSE(editable);
    EXPECT_FALSE(consuntivo);
    EXPECT_TRUE(details);
    EXPECT_TRUE(frame.contains(QString::number(job) + QStringLiteral(" - 05-03-26] "))) << frame.toStdString();
    EXPECT_EQ(preventiveRows(job), 1);
    // Opening the window just to look must not mark the job for recalculation.
    EXPECT_FALSE(tool(w->ActiveBar22, "Ricalcolo Mov.to").Checked());

    // a second opening finds the row
    {
        ModalRunner<frmComm0> runner([](frmComm0 &) {});
        tool(w->ActiveBar21, "Totali").Click();
    }
    EXPECT_EQ(preventiveRows(job), 1);
}

TEST_F(JobsTotalsWindowTest, AnOfferTypedGivesTheDiscountAndMarksTheJobForRecalculation)
{
    const int job = jobNamed(QStringLiteral("FORNITURA A LISTINO - SCONTI CLIENTE"));
    ASSERT_GT(job, 0);
    // discount mode, costs of 100, no offer computed
    run(commesse(),
        QStringLiteral("UPDATE tbCom26 SET TOTXXX = 100, TOTLXXX = 0, BOLLI = 0, INCASSO = 0, VARIE = 0, SPEDIZ = 0, "
                       "IMBALLO = 0, COSTOMEDIO = 0, COSTIVARI = 0, RICARICO = 0, CAMBIO = 0, CALCOF = 0, "
                       "PREVCONS = 0, QTAPROD = 0, PREVENTIVO = 0, SCONTO1 = NULL WHERE NUMERO_DOC = ?"),
        {job});
    ui::TestPrompt prompt;
    frmComm *w = cardOf(job);
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    w->AbilitaModifica();
    ASSERT_TRUE(w->headerLocked()) << prompt.describe().toStdString();
    // Checked unticked beforehand, so that the tick found after the window closes comes from the
    // typed offer.
    ASSERT_FALSE(tool(w->ActiveBar22, "Ricalcolo Mov.to").Checked());

    double computed = 0;
    QVariant discount;
    bool marked = false;
    {
        ModalRunner<frmComm0> runner([&](frmComm0 &t) {
            // Read before typing, as the figure the discount is worked out against: 90 on 100
            // gives 10 %.
            computed = t.documentFigures().inCurrency;
            typeAndLeave(t.MaskEdBox3, QStringLiteral("90"));
            discount = t.DatMov->Recordset()->value(QStringLiteral("SCONTO1"));
            marked = t.changed();
        });
        tool(w->ActiveBar21, "Totali").Click();
    }
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
    EXPECT_DOUBLE_EQ(computed, 100);
    EXPECT_DOUBLE_EQ(discount.toDouble(), 10);
    EXPECT_TRUE(marked);
    // The change noted inside the totals window is carried over to the job window, which will
    // recalculate because of it.
    EXPECT_TRUE(tool(w->ActiveBar22, "Ricalcolo Mov.to").Checked());
    EXPECT_DOUBLE_EQ(w->DatMov->Recordset()->value(QStringLiteral("PREVENTIVO")).toDouble(), 90);

    // "Consuntivo" in the window makes the job final and its lines no longer valued at cost
    {
        ModalRunner<frmComm0> runner([](frmComm0 &t) {
            t.Opt2->click();
            EXPECT_FALSE(t.Check1->isEnabled());
        });
        tool(w->ActiveBar21, "Totali").Click();
    }
    // PREVCONS was set to 0 at the start of the test, so the 1 comes from the click on
    // "Consuntivo".
    EXPECT_EQ(w->DatMov->Recordset()->value(QStringLiteral("PREVCONS")).toInt(), 1);
    EXPECT_EQ(w->DatMov->Recordset()->value(QStringLiteral("MATLAVCOST")).toInt(), 0);
}

TEST_F(JobsTotalsWindowTest, AQuotesWindowHasNoPreventiveOrDayBlockAndNoConsuntivo)
{
    run(commesse(), QStringLiteral("INSERT INTO tbPrv26 (NUMERO, DATA, DESCRIZIONE, TIPO_CAUS, CLFR_CAUS, TOTXXX, "
                                   "RICARICO, PREVENTIVO) VALUES (1, '020326', 'PREVENTIVO DI PROVA', 'P', 'P', 200, "
                                   "10, 0)"));
    // Picks up the key of the quote just inserted as the highest in the table.
    const int quote = scalar(commesse(), QStringLiteral("SELECT MAX(NUMERO_DOC) FROM tbPrv26")).toInt();
    ui::TestPrompt prompt;
    ASSERT_TRUE(ApriGestComm(QStringLiteral("P"), 1, QStringLiteral("Preventivi"), main.get(), QString(), QString()))
        << prompt.describe().toStdString();
    // Lets the events queued by the opening run before the window is looked up.
    QCoreApplication::processEvents();
    auto *w = qobject_cast<frmComm *>(GWindows().Finestre.item(QStringLiteral("Tremilauno")));
    ASSERT_NE(w, nullptr);
    // The steps of cardOf() done by hand, because that helper goes through the jobs window and not
    // the quotes one.
    moveTo(w->DatMov, QStringLiteral("NUMERO_DOC"), quote);
    w->SSTab1->setCurrentIndex(1);

    // Both start true, so the false expected below must have been read from the window.
    bool details = true, consuntivo = true;
    JobDocumentBlock shown;
    QString preventiveTotal;
    {
        ModalRunner<frmComm0> runner([&](frmComm0 &t) {
            details = tool(t.ActiveBar31, "Dettagli").Visible();
            consuntivo = t.Opt2->isEnabled();
            shown = t.documentFigures();
            preventiveTotal = t.Label5->text();
        });
        // Opens the totals by calling the job window's method directly instead of clicking
        // "Totali"; the runner above still takes the place of the modal loop.
        w->VisTotali(true);
    }
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
    EXPECT_FALSE(details);
    EXPECT_FALSE(consuntivo);
    EXPECT_TRUE(preventiveTotal.isEmpty());
    EXPECT_DOUBLE_EQ(shown.costs, 200);
    // 200 with the quote's mark-up of 10 % is 220; costs and computed offer work as for a job,
    // only the preventive and day parts are left out.
    EXPECT_DOUBLE_EQ(shown.computed, 220);
    EXPECT_EQ(preventiveRows(quote), 0);
    w->Uscita();
    // Events queued by closing the window run here, before the fixture is torn down.
    QCoreApplication::processEvents();
}
