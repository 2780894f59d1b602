// A job's final offer and the sums over the listed jobs, one row per case: the discount
// written only below the computed offer, the quantity to produce per unit or in all, the
// offer's currency (CAMBIO: units of the offer's currency per unit of company currency) and
// the closing text in the catalogue's words; "Calcola" on the list and on the card of the
// demonstration company's jobs.

#include "JobsFixture.h"

#include "support/OtherWorkstation.h"

#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/RecordLocks.h"
#include "core/Rounding.h"
#include "core/UserNames.h"
#include "jobs/engine/JobTotals.h"
#include "platform/db/Connection.h"
#include "platform/ui/TestPrompt.h"

#include <QTabWidget>

#include <QList>
#include <QMap>
#include <QSet>
#include <gtest/gtest.h>
#include <optional>

namespace
{

// TOTXXX 1000, TOTLXXX 500, expenses and costs 100 in all, RICARICO 10, SCONTO1 5
JobOfferFigures totalsOfferFixture()
{
    JobOfferFigures f;
    f.materials = 1000;
    f.processing = 500;
    f.expenses = 100;
    f.markup = 10;
    f.discount = 5;
    return f;
}

struct TotalsOfferCase {
    const char *name;
    void (*change)(JobOfferFigures &);
    double computed;               // before the discount, in the offer's currency
    std::optional<double> written; // PREVENTIVO written; none: kept
};

} // namespace

TEST(JobsTotals, TheFinalOfferByTheJobsFigures)
{
    const QList<TotalsOfferCase> cases = {
        {"discount on the computed offer", [](JobOfferFigures &) {}, 1650, 1567.5},
        {"a higher stored offer is kept", [](JobOfferFigures &f) { f.offer = 2000; }, 1650, std::nullopt},
        {"a lower stored offer is replaced", [](JobOfferFigures &f) { f.offer = 1000; }, 1650, 1567.5},
        {"no discount, no offer written", [](JobOfferFigures &f) { f.discount.reset(); }, 1650, std::nullopt},
        {"discount 0 writes the computed offer", [](JobOfferFigures &f) { f.discount = 0; }, 1650, 1650},
        // (1500 - 100) x 3 + 100 = 4300, + 10 % = 4730
        {"quantity 3 multiplies", [](JobOfferFigures &f) { f.quantity = 3; }, 4730, 4493.5},
        {"quantity 3 per unit does not",
         [](JobOfferFigures &f) {
             f.quantity = 3;
             f.perUnit = true;
         },
         1650, 1567.5},
        // 1650 company units are 1815 units of the offer's currency, less 5 %
        {"rate 1.10 converts into the offer's currency", [](JobOfferFigures &f) { f.rate = 1.10; }, 1815, 1724.25},
        {"rate 1 changes nothing", [](JobOfferFigures &f) { f.rate = 1; }, 1650, 1567.5},
        {"a final job gets no offer", [](JobOfferFigures &f) { f.final = true; }, 1650, std::nullopt},
        {"no lines: nothing to offer",
         [](JobOfferFigures &f) {
             f = JobOfferFigures{};
             f.discount = 5;
         },
         0, std::nullopt},
    };
    for (const TotalsOfferCase &c : cases) {
        SCOPED_TRACE(c.name);
        JobOfferFigures f = totalsOfferFixture();
        c.change(f);
        EXPECT_NEAR(jobComputedOffer(f), c.computed, 1e-9);
        const std::optional<double> written = jobFinalOffer(f, 2);
        ASSERT_EQ(written.has_value(), c.written.has_value());
        if (written) {
            EXPECT_DOUBLE_EQ(*written, *c.written);
        }
    }
}

TEST(JobsTotals, TheListsSumsAreInCompanyCurrency)
{
    JobListSums sums;
    for (double offer : {100.0, 200.0, 300.0}) {
        JobSumFigures job;
        job.offer = offer;
        job.final = true; // cost = TOTLXXX + TOTXXX + COSTOMEDIO + COSTIVARI
        job.materials = 20;
        job.processing = 20;
        job.averageCost = 6;
        job.sundryCosts = 4;
        sums.add(job);
    }
    EXPECT_DOUBLE_EQ(sums.offers, 600);
    EXPECT_DOUBLE_EQ(sums.costs, 150);
    const QString text = jobListSumsText(sums);
    EXPECT_TRUE(text.startsWith(DizionMsg(667) + QStringLiteral("\r\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("(1) 600   (2) 150   (3) 450"))) << text.toStdString();

    // an offer of 1,100 in a currency at 1.10 is 1,000 of company currency; a preventive job
    // in mark-up mode costs its purchases times the quantity to produce
    JobListSums foreign;
    JobSumFigures job;
    job.offer = 1100;
    job.rate = 1.10;
    job.materials = 999; // not counted: the purchases are
    job.purchases = 200;
    job.quantity = 2;
    job.sundryCosts = 50;
    foreign.add(job);
    EXPECT_NEAR(foreign.offers, 1000, 1e-9);
    EXPECT_DOUBLE_EQ(foreign.costs, 450);
    // in discount mode the line totals are the cost
    JobListSums discount;
    job.discountMode = true;
    discount.add(job);
    EXPECT_DOUBLE_EQ(discount.costs, 999 * 2 + 50);
}

class JobsTotalsTest : public JobsTest
{
protected:
    void setJobs(const QString &assignments, const QVariantList &params = {}, const QString &where = QString())
    {
        run(commesse(), QStringLiteral("UPDATE tbCom26 SET ") + assignments + where, params);
    }
    int jobNamed(const QString &description)
    {
        return scalar(commesse(), QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 WHERE DESCRIZIONE = ?"), {description})
            .toInt();
    }
    static ui::Tool &tool(ui::CommandBar *bar, const char *name)
    {
        return bar->Bands(QStringLiteral("Principale")).Tools(QLatin1String(name));
    }
};

TEST_F(JobsTotalsTest, CalcolaSumsTheListedJobsInCompanyCurrency)
{
    // every job final without costs and offer, then two offers: 1,100 in a currency at 1.10
    // and 500 in company currency with 100 of materials
    setJobs(QStringLiteral("PREVCONS = 1, PREVENTIVO = 0, CAMBIO = 0, TOTXXX = 0, TOTLXXX = 0, COSTOMEDIO = 0, "
                           "COSTIVARI = 0"));
    const QList<int> jobs = jobNumbers(QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 ORDER BY NUMERO_DOC"));
    ASSERT_GE(jobs.size(), 2);
    setJobs(QStringLiteral("PREVENTIVO = 1100, CAMBIO = 1.1"), {jobs[0]}, QStringLiteral(" WHERE NUMERO_DOC = ?"));
    setJobs(QStringLiteral("PREVENTIVO = 500, TOTXXX = 100"), {jobs[1]}, QStringLiteral(" WHERE NUMERO_DOC = ?"));

    ui::TestPrompt prompt;
    frmComm *w = clickJobs();
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    ASSERT_GE(listed(*w).size(), 2);
    prompt.answer(ui::vbOK);
    tool(w->ActiveBar22, "Calcola").Click();
    ASSERT_EQ(prompt.texts().size(), 1) << prompt.describe().toStdString();
    EXPECT_EQ(prompt.texts().first(), DizionMsg(667) + QStringLiteral("\r\n(1) 1.500   (2) 100   (3) 1.400"));
}

TEST_F(JobsTotalsTest, CalcolaOnTheCardWritesTheFinalOfferInTheOffersCurrency)
{
    const int job = jobNamed(QStringLiteral("CONSEGNA SCADUTA - LINEA VERNICIATURA"));
    ASSERT_GT(job, 0);
    setJobs(QStringLiteral("CALCOF = 1, PREVCONS = 0, CALCQTA1 = 0, QTAPROD = 0, RICARICO = 10, SCONTO1 = 5, "
                           "PREVENTIVO = 0, CAMBIO = 1.1, BOLLI = 0, INCASSO = 0, VARIE = 0, SPEDIZ = 0, "
                           "IMBALLO = 0, COSTOMEDIO = 0, COSTIVARI = 0, TOTXXX = 0, TOTLXXX = 0"),
            {job}, QStringLiteral(" WHERE NUMERO_DOC = ?"));

    ui::TestPrompt prompt;
    frmComm *w = clickJobs();
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    moveTo(w->DatMov, QStringLiteral("NUMERO_DOC"), job);
    w->SSTab1->setCurrentIndex(1);
    // a read-only card is not recomputed
    tool(w->ActiveBar21, "Calcola").Click();
    EXPECT_DOUBLE_EQ(w->DatMov->Recordset()->value(QStringLiteral("TOTXXX")).toDouble(), 0);
    w->AbilitaModifica();
    ASSERT_TRUE(w->headerLocked()) << prompt.describe().toStdString();
    tool(w->ActiveBar22, "Ricalcolo Mov.to").setChecked(true);

    tool(w->ActiveBar21, "Calcola").Click();
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
    EXPECT_FALSE(tool(w->ActiveBar22, "Ricalcolo Mov.to").Checked());
    const db::RecordsetPtr header = w->DatMov->Recordset();
    const double t =
        header->value(QStringLiteral("TOTXXX")).toDouble() + header->value(QStringLiteral("TOTLXXX")).toDouble();
    // the totals came from the job's lines, every line the delivery does not exclude
    EXPECT_NEAR(t,
                scalar(commesse(),
                       QStringLiteral("SELECT SUM(PREZZ_VEND) FROM tbComm26 WHERE NUMERO_DOC = ? AND ESCL = 0"), {job})
                    .toDouble(),
                0.005);
    ASSERT_GT(t, 0);
    const double offer = ArrotDec((t + t * 0.10) * 1.1 * 0.95);
    EXPECT_DOUBLE_EQ(header->value(QStringLiteral("PREVENTIVO")).toDouble(), offer);

    // leaving the card saves the job with its offer
    w->SSTab1->setCurrentIndex(0);
    EXPECT_FALSE(w->headerLocked());
    EXPECT_DOUBLE_EQ(
        scalar(commesse(), QStringLiteral("SELECT PREVENTIVO FROM tbCom26 WHERE NUMERO_DOC = ?"), {job}).toDouble(),
        offer);
}

// Totals left pending ("Ricalcolo Mov.to" checked, as every change of a line leaves it) are
// recomputed and saved when the user leaves the card, and when he closes the window on it.
TEST_F(JobsTotalsTest, PendingTotalsAreRecomputedWhenTheCardIsLeftOrTheWindowClosed)
{
    const int job = jobNamed(QStringLiteral("CONSEGNA SCADUTA - LINEA VERNICIATURA"));
    ASSERT_GT(job, 0);
    // what the lines add up to: every line the delivery does not exclude, goods and processing
    const QString lineSums = QStringLiteral("SELECT SUM(PREZZ_VEND) FROM tbComm26 WHERE NUMERO_DOC = ? AND ESCL = 0");
    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "closing the window" : "leaving the card");
        setJobs(QStringLiteral("PREVCONS = 0, TOTXXX = 0, TOTLXXX = 0, TOTIVA = 0"), {job},
                QStringLiteral(" WHERE NUMERO_DOC = ?"));
        ui::TestPrompt prompt;
        frmComm *w = editableCard(prompt, job);
        ASSERT_NE(w, nullptr);
        tool(w->ActiveBar22, "Ricalcolo Mov.to").setChecked(true);
        if (closing)
            close(w);
        else
            w->SSTab1->setCurrentIndex(0);
        QCoreApplication::processEvents();
        EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
        const double goods = scalar(commesse(), lineSums, {job}).toDouble();
        ASSERT_GT(goods, 0);
        const db::QueryResult totals =
            run(commesse(), QStringLiteral("SELECT TOTXXX + TOTLXXX, TOTIVA FROM tbCom26 WHERE NUMERO_DOC = ?"), {job});
        EXPECT_NEAR(totals.cells.value(0).toDouble(), goods, 0.005);
        EXPECT_NEAR(totals.cells.value(1).toDouble(), ArrotDec(goods * 0.22), 0.011); // every line at 22 %
        if (!closing)
            close(w);
    }
}

TEST_F(JobsTotalsTest, TheRecomputeLeavesAJobHeldElsewhereAndWritesTheOthers)
{
    // each line is priced on its quantity to fulfil, which the demo's lines carry as the program
    // writes them: every line keeps the total the demo gives it, and so does a line whose total
    // was typed (no purchase price)
    const auto lineTotals = [&] {
        QMap<qlonglong, std::pair<int, double>> found; // by SQZ: the job and the line's total
        for (const QVariantList &r : rowsOf(commesse(), QStringLiteral("SELECT SQZ, NUMERO_DOC, PREZZ_VEND FROM "
                                                                       "tbComm26")))
            found.insert(r[0].toLongLong(), {r[1].toInt(), r[2].toDouble()});
        return found;
    };
    const auto jobTotals = [&](int job) {
        const QVariantList r =
            rowsOf(commesse(), QStringLiteral("SELECT TOTXXX, TOTLXXX FROM tbCom26 WHERE NUMERO_DOC = ?"), {job})
                .value(0);
        return std::pair{r.value(0).toDouble(), r.value(1).toDouble()};
    };
    const QList<int> jobs = jobNumbers(QStringLiteral(
        "SELECT NUMERO_DOC FROM tbCom26 WHERE NUMERO_DOC IN (SELECT NUMERO_DOC FROM tbComm26) ORDER BY NUMERO_DOC"));
    ASSERT_GE(jobs.size(), 3);
    const QMap<qlonglong, std::pair<int, double>> demoLines = lineTotals();
    QMap<int, std::pair<double, double>> demoJobs;
    for (const int job : jobs)
        demoJobs.insert(job, jobTotals(job));
    // a total typed on the free line of the last job, in place of the demo's
    const qlonglong typed = scalar(commesse(),
                                   QStringLiteral("SELECT MAX(SQZ) FROM tbComm26 WHERE NUMERO_DOC = ? "
                                                  "AND TIPO = 'V' AND ESCL = 0"),
                                   {jobs.last()})
                                .toLongLong();
    ASSERT_GT(typed, 0);
    run(commesse(), QStringLiteral("UPDATE tbComm26 SET PREZZ_ACQU = 0, PREZZ_VEND = 321.5 WHERE SQZ = ?"), {typed});
    // every job's totals marked with a figure no recompute gives
    setJobs(QStringLiteral("TOTXXX = -1, TOTLXXX = -1"));

    // a second workstation holds the first job
    OtherWorkstation other(commesse());
    ASSERT_EQ(other.hold(QStringLiteral("SELECT * FROM tbCom26 WHERE NUMERO_DOC = ?"), jobs[0]), 0);

    ui::TestPrompt prompt;
    frmComm *w = clickJobs();
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    setSessionUser(QStringLiteral("SERVICE"));
    prompt.answer(ui::vbYes).answer(ui::vbYes).answer(ui::vbYes).answer(ui::vbOK);
    tool(w->ActiveBar22, "Calcola").Click();
    setSessionUser(QStringLiteral("ADMIN"));
    other.release();

    ASSERT_EQ(prompt.texts().size(), 4) << prompt.describe().toStdString();
    EXPECT_EQ(prompt.texts()[0], DizionMsg(702));
    EXPECT_EQ(prompt.texts()[1], DizionMsg(35));
    EXPECT_EQ(prompt.texts()[2], DizionMsg(531));
    EXPECT_TRUE(prompt.texts()[3].endsWith(DizionMsg(136) + QStringLiteral(" ") + QString::number(jobs[0])))
        << prompt.texts()[3].toStdString();
    EXPECT_EQ(jobTotals(jobs[0]), std::pair(-1.0, -1.0));
    const QMap<qlonglong, std::pair<int, double>> after = lineTotals();
    ASSERT_EQ(after.keys(), demoLines.keys());
    for (auto it = demoLines.cbegin(); it != demoLines.cend(); ++it)
        EXPECT_NEAR(after[it.key()].second, it.key() == typed ? 321.5 : it->second, 0.005)
            << "line " << it.key() << " of job " << it->first;
    // every other job written with the demo's totals again; the last one's by the typed total
    for (int i = 1; i < jobs.size(); ++i) {
        const auto [materials, processing] = jobTotals(jobs[i]);
        const auto [demoMaterials, demoProcessing] = demoJobs[jobs[i]];
        const double typedChange = jobs[i] == jobs.last() ? 321.5 - demoLines[typed].second : 0;
        EXPECT_NEAR(materials + processing, demoMaterials + demoProcessing + typedChange, 0.005) << jobs[i];
        if (typedChange == 0) {
            EXPECT_NEAR(materials, demoMaterials, 0.005) << jobs[i];
            EXPECT_NEAR(processing, demoProcessing, 0.005) << jobs[i];
        }
    }
}

TEST_F(JobsTotalsTest, CalcolaPrezziAcqRefreshesTheArticleLinesAllOrNone)
{
    const int job = jobNamed(QStringLiteral("CONSEGNA SCADUTA - LINEA VERNICIATURA"));
    ASSERT_GT(job, 0);
    // every line gets a base price no article has, the article lines a priced article
    const QVariant article = scalar(companyCatalogue(QStringLiteral("ARTICOLI")),
                                    QStringLiteral("SELECT MIN(NUMERO) FROM tbArticoli WHERE PREZZ_VEN1 > 0"));
    ASSERT_FALSE(article.isNull());
    run(commesse(), QStringLiteral("UPDATE tbComm26 SET PREZZ_ACQU = 0.123 WHERE NUMERO_DOC = ?"), {job});
    run(commesse(), QStringLiteral("UPDATE tbComm26 SET NUMERO = ? WHERE NUMERO_DOC = ? AND TIPO = 'A'"),
        {article, job});
    const QList<int> articleLines =
        jobNumbers(QStringLiteral("SELECT SQZ FROM tbComm26 WHERE NUMERO_DOC = ? AND TIPO = 'A' ORDER BY SQZ"), {job});
    ASSERT_GE(articleLines.size(), 2);
    const auto lines = [&] {
        const db::QueryResult r = run(commesse(),
                                      QStringLiteral("SELECT SQZ, TIPO, PREZZ_ACQU, PREZZ_VEND, PREZZ_SCONT, "
                                                     "PREZZ_IVATO, PREZZ_SCRC FROM tbComm26 WHERE NUMERO_DOC = ? "
                                                     "ORDER BY SQZ"),
                                      {job});
        return r.cells;
    };
    const QVariantList before = lines();

    ui::TestPrompt prompt;
    frmComm *w = editableCard(prompt, job);
    ASSERT_NE(w, nullptr);

    // the last article line held by a second workstation: no line changes
    {
        OtherWorkstation other(commesse());
        ASSERT_EQ(other.hold(QStringLiteral("SELECT * FROM tbComm26 WHERE SQZ = ?"), articleLines.last()), 0);
        prompt.answer(ui::vbYes).answer(ui::vbYes).answer(ui::vbOK);
        tool(w->ActiveBar21, "Calcola Prezzi Acq.").Click();
        other.release();
        ASSERT_EQ(prompt.texts().size(), 3) << prompt.describe().toStdString();
        EXPECT_NE(prompt.texts()[2], DizionMsg(43));
        EXPECT_EQ(lines(), before);
        prompt.clear();
    }

    // free and processing lines keep their price; the article lines take their article's
    prompt.answer(ui::vbYes).answer(ui::vbYes).answer(ui::vbOK);
    tool(w->ActiveBar21, "Calcola Prezzi Acq.").Click();
    ASSERT_EQ(prompt.texts().size(), 3) << prompt.describe().toStdString();
    EXPECT_EQ(prompt.texts()[2], DizionMsg(43));
    prompt.clear();
    EXPECT_TRUE(tool(w->ActiveBar22, "Ricalcolo Mov.to").Checked());
    const QVariantList after = lines();
    const double articlePrice = scalar(companyCatalogue(QStringLiteral("ARTICOLI")),
                                       QStringLiteral("SELECT PREZZ_VEN1 FROM tbArticoli WHERE NUMERO = ?"), {article})
                                    .toDouble();
    for (int i = 0; i < after.size(); i += 7) {
        const QString kind = after[i + 1].toString().trimmed();
        SCOPED_TRACE(after[i].toInt());
        if (kind == QLatin1String("A")) {
            EXPECT_DOUBLE_EQ(after[i + 2].toDouble(), articlePrice);
            // the line's total is its quantity to fulfil at its new net price
            const double quantity =
                scalar(commesse(), QStringLiteral("SELECT QUANTITA1 FROM tbComm26 WHERE SQZ = ?"), {after[i]})
                    .toDouble();
            EXPECT_NEAR(after[i + 3].toDouble(), ArrotDec(after[i + 4].toDouble() * quantity), 0.005);
        } else {
            EXPECT_DOUBLE_EQ(after[i + 2].toDouble(), 0.123);
        }
    }

    // a second run changes nothing
    prompt.answer(ui::vbYes).answer(ui::vbYes).answer(ui::vbOK);
    tool(w->ActiveBar21, "Calcola Prezzi Acq.").Click();
    EXPECT_EQ(lines(), after);
}
