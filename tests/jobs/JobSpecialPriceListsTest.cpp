// The special price lists of a job ("L.S.") on the demonstration lists "LISTINO CARPENTERIA
// LEGGERA" and "LISTINO INTERVENTI MANUTENZIONE" and the demonstration job "DETTAGLIO RIGHE -
// TELAIO SU MISURA": the rows the user puts into the basket become free lines of the job when
// the window is confirmed, with their quantities, prices and VAT-inclusive total; a basket
// left from an earlier call is emptied first; the job's call type and destination choose the
// list and row at hand; a read-only job offers no basket; a company without lists and an
// empty basket are told so.

#include "JobsFixture.h"

#include "support/ModalRunner.h"

#include "jobs/frmListS.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/DataControl.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace
{

const QString listsJob = QStringLiteral("DETTAGLIO RIGHE - TELAIO SU MISURA");
const QString carpentry = QStringLiteral("LISTINO CARPENTERIA LEGGERA");
const QString maintenance = QStringLiteral("LISTINO INTERVENTI MANUTENZIONE");

} // namespace

class JobSpecialPriceListsTest : public JobsTest
{
protected:
    void SetUp() override
    {
        JobsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        job = scalar(commesse(), QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 WHERE DESCRIZIONE = ?"), {listsJob})
                  .toInt();
        ASSERT_GT(job, 0);
    }
    frmComm *openJob(bool editable)
    {
        frmComm *w = showProductionCard(job);
        if (w && editable)
            w->AbilitaModifica();
        return w;
    }
    static ui::Tool &tool(ui::CommandBar *bar, const char *name)
    {
        return bar->Bands(QStringLiteral("Principale")).Tools(QString::fromUtf8(name));
    }
    static QString current(ui::DataControl *data, const char *field)
    {
        const db::RecordsetPtr rs = data->Recordset();
        return rs && rs->hasCurrentRecord() ? rs->value(QString::fromLatin1(field)).toString().trimmed() : QString();
    }
    static int rows(ui::DataControl *data) { return data->Recordset()->RecordCount(); }
    // The free lines of the job with the codes the lists give.
    db::QueryResult freeLines()
    {
        return run(commesse(),
                   QStringLiteral("SELECT CODICE, TIPO, QUANTITA2, QUANTITA, QUANTITA1, PREZZ_ACQU, PREZZ_SCONT, "
                                  "PREZZ_VEND, PREZZ_IVATO, DESCRIZION, UNITA_MIS1, DATACONS FROM tbComm26 "
                                  "WHERE NUMERO_DOC = ? AND (CODICE LIKE 'MAN-%' OR CODICE LIKE 'CAR-%') "
                                  "ORDER BY CODICE"),
                   {job});
    }
    int job = 0;
};

TEST_F(JobSpecialPriceListsTest, TheChosenRowsBecomeFreeLinesOfTheJob)
{
    ui::TestPrompt prompt;
    // a basket left from an earlier call for this job is not taken
    run(commesse(),
        QStringLiteral("INSERT INTO tbMovv (NUMERO_DOC, CODICE, DESCRIZION, QUANTITA, PREZZ_ACQU, PREZZ_VEND) "
                       "VALUES (?, 'CAR-OLD', 'RIGA RIMASTA', 1, 5, 5)"),
        {job});
    frmComm *w = openJob(true);
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    ASSERT_TRUE(w->headerLocked());
    const int linesBefore = rows(w->DatMovv);
    bool ran = false;
    {
        ModalRunner<frmListS> runner([&](frmListS &l) {
            ran = true;
            EXPECT_EQ(l.windowTitle(), DizionMsg(1027));
            // the lists by title, the first at hand with its rows; the basket empty
            EXPECT_EQ(current(l.DatMov, "TITOLO"), carpentry);
            EXPECT_EQ(rows(l.DatMovv), 2);
            EXPECT_EQ(rows(l.DatCM), 0);
            EXPECT_TRUE(l.GridCM->isVisible());
            for (const char *name : {"Aggiungi", "Togli", "Svuota", "Conferma", "Ricerca"})
                EXPECT_TRUE(tool(l.ActiveBarPrc, name).Visible()) << name;
            for (const char *name : {"Nuovo", "Cancella", "Duplica"})
                EXPECT_FALSE(tool(l.ActiveBarPrc, name).Visible()) << name;
            // "Giù" goes to the maintenance list and shows its rows
            tool(l.ActiveBar31, "Giù").Click();
            ASSERT_EQ(current(l.DatMov, "TITOLO"), maintenance);
            ASSERT_EQ(rows(l.DatMovv), 3);
            const auto add = [&](const char *code) {
                moveTo(l.DatMovv, QStringLiteral("CODICE"), QString::fromLatin1(code));
                EXPECT_TRUE(l.LabelRiga->text().startsWith(QString::fromLatin1(code)))
                    << l.LabelRiga->text().toStdString();
                tool(l.ActiveBarPrc, "Aggiungi").Click();
            };
            add("MAN-ORA");
            add("MAN-KIT");
            ASSERT_EQ(rows(l.DatCM), 2);
            // "Togli" takes the basket row at hand out
            moveTo(l.DatCM, QStringLiteral("CODICE"), QStringLiteral("MAN-KIT"));
            tool(l.ActiveBarPrc, "Togli").Click();
            EXPECT_EQ(rows(l.DatCM), 1);
            add("MAN-USC");
            EXPECT_EQ(rows(l.DatCM), 2);
            tool(l.ActiveBarPrc, "Conferma").Click();
            EXPECT_FALSE(l.isVisible());
        });
        tool(w->ActiveBar21, "L.S.").Click();
    }
    ASSERT_TRUE(ran) << prompt.describe().toStdString();
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
    // the job's grid shows the two new lines at once
    EXPECT_EQ(rows(w->DatMovv), linesBefore + 2);
    // {code, quantity, unit price, row total}: every quantity the same, the unit total the base
    // price, the VAT-inclusive total at 22%, delivery on the working day
    struct Expected {
        const char *code;
        double quantity, price, total;
    };
    const Expected expected[] = {{"MAN-ORA", 4, 45.0, 180.0}, {"MAN-USC", 1, 60.0, 60.0}};
    const db::QueryResult r = freeLines();
    ASSERT_EQ(r.rowCount, 2);
    for (int i = 0; i < 2; ++i) {
        const Expected &e = expected[i];
        SCOPED_TRACE(e.code);
        const auto cell = [&](int c) { return r.cells[i * r.columns.size() + c]; };
        EXPECT_EQ(cell(0).toString().trimmed(), QLatin1String(e.code));
        EXPECT_EQ(cell(1).toString(), QStringLiteral("V"));
        for (int c : {2, 3, 4})
            EXPECT_DOUBLE_EQ(cell(c).toDouble(), e.quantity);
        EXPECT_DOUBLE_EQ(cell(5).toDouble(), e.price);
        EXPECT_DOUBLE_EQ(cell(6).toDouble(), e.price);
        EXPECT_DOUBLE_EQ(cell(7).toDouble(), e.total);
        EXPECT_NEAR(cell(8).toDouble(), e.total * 1.22, 0.005);
        EXPECT_FALSE(cell(9).toString().trimmed().isEmpty());
        EXPECT_EQ(cell(11).toString(), GSession().DataLavoro);
    }
}

TEST_F(JobSpecialPriceListsTest, TheJobsCallTypeAndDestinationChooseTheListAndRowOfAReadOnlyJob)
{
    ui::TestPrompt prompt;
    run(commesse(), QStringLiteral("INSERT INTO tbTipoCh (XXX) VALUES ('MANUTENZIONE PROGRAMMATA')"));
    const int type =
        scalar(commesse(), QStringLiteral("SELECT CODICE FROM tbTipoCh WHERE XXX = 'MANUTENZIONE PROGRAMMATA'"))
            .toInt();
    run(commesse(), QStringLiteral("UPDATE tbList SET CODICE_TC = ? WHERE TITOLO = ?"), {type, maintenance});
    run(commesse(), QStringLiteral("UPDATE tbCom26 SET CODICE_TC = ?, CODDES = 'LINEA-B' WHERE NUMERO_DOC = ?"),
        {type, job});
    frmComm *w = openJob(false);
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    bool ran = false;
    {
        ModalRunner<frmListS> runner([&](frmListS &l) {
            ran = true;
            EXPECT_EQ(current(l.DatMov, "TITOLO"), maintenance);
            EXPECT_EQ(current(l.DatMovv, "CODICE"), QStringLiteral("MAN-KIT"));
            EXPECT_TRUE(l.LabelRiga->text().startsWith(QStringLiteral("MAN-KIT")));
            // a read-only job offers no basket: only the way out
            for (const char *name : {"Aggiungi", "Togli", "Svuota", "Conferma"})
                EXPECT_FALSE(tool(l.ActiveBarPrc, name).Visible()) << name;
            EXPECT_TRUE(tool(l.ActiveBar31, "Uscita").Visible());
            tool(l.ActiveBar31, "Uscita").Click();
        });
        tool(w->ActiveBar21, "L.S.").Click();
    }
    ASSERT_TRUE(ran) << prompt.describe().toStdString();
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
    EXPECT_EQ(freeLines().rowCount, 0);
}

TEST_F(JobSpecialPriceListsTest, AnEmptyBasketAndACompanyWithoutListsAreToldSo)
{
    ui::TestPrompt prompt;
    frmComm *w = openJob(true);
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    // confirmed with nothing chosen: message 5, no line
    {
        ModalRunner<frmListS> runner([&](frmListS &l) { tool(l.ActiveBarPrc, "Conferma").Click(); });
        prompt.answer(ui::vbOK);
        tool(w->ActiveBar21, "L.S.").Click();
    }
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(5)});
    EXPECT_EQ(freeLines().rowCount, 0);
    prompt.clear();
    // without lists: message 28 naming the tool, and no window
    run(commesse(), QStringLiteral("DELETE FROM tbListt"));
    run(commesse(), QStringLiteral("DELETE FROM tbList"));
    bool shown = false;
    {
        ModalRunner<frmListS> runner([&](frmListS &) { shown = true; });
        prompt.answer(ui::vbOK);
        tool(w->ActiveBar21, "L.S.").Click();
    }
    EXPECT_FALSE(shown);
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(28) + QStringLiteral(" [") + DizionMsg(1027) + u']'});
}
