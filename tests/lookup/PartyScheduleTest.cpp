// The schedule window and the credit exposure: overdue means due strictly before the
// working date; the bars and the traffic light for credit line against exposure; the
// exposure summed from the company's documents.
#include "LookupFixture.h"
#include "accounting/engine/CalcTotFido.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/windows/WindowFrame.h"
#include "lookup/frmClientiSC.h"
#include "platform/ui/TestPrompt.h"

#include <QFrame>
#include <QTimer>

namespace
{

class PartyScheduleTest : public LookupTest
{
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GSession().DataLavoro = QStringLiteral("150626");
        GSession().AnnoTab = QStringLiteral("26");
        GOptions().GestSemaforo = -1;
    }
    // The window on a party with credit line `credit` (Null: none) and instalments (amount, due date).
    std::unique_ptr<frmClientiSC> schedule(const QVariant &credit, double unpaid,
                                           const QList<QPair<double, QDate>> &rows)
    {
        auto w = std::make_unique<frmClientiSC>();
        setWindowTag(w.get(), QStringLiteral("Clienti"));
        w->DatCF->setRecordset(listOf({"CODICE", "FIDO", "TOTINSOL", "NUMINSOL"}, {{9001, credit, unpaid, 0}}));
        QList<QVariantList> instalments;
        for (const auto &[amount, due] : rows)
            instalments << QVariantList{QString(), 1,      "010626", "RB",   QDateTime(due, QTime(0, 0)),
                                        QString(), amount, 1,        "EURO", amount};
        w->DatScad->setRecordset(listOf(
            {"CNT", "NUMERO", "DATA", "TIPO", "DATA_SCAD", "CONTROLLO", "TOTXXX", "NUMRATA", "VALUTA", "TOTVALUTA"},
            instalments));
        w->Form_Activate();
        return w;
    }
};

TEST_F(PartyScheduleTest, OverdueIsDueStrictlyBeforeTheWorkingDate)
{
    auto onTheDay = schedule(10000.0, 0, {{300, QDate(2026, 6, 15)}, {200, QDate(2026, 7, 1)}});
    EXPECT_EQ(onTheDay->Label4->text(), onTheDay->Text7->text());
    EXPECT_FALSE(onTheDay->Timer1->isActive());

    auto dayBefore = schedule(10000.0, 0, {{300, QDate(2026, 6, 14)}, {200, QDate(2026, 6, 15)}});
    EXPECT_EQ(dayBefore->Label4->text(), dayBefore->Text7->text() + QStringLiteral(" - ") + QStringLiteral("300,00"));
    EXPECT_TRUE(dayBefore->Timer1->isActive());
    EXPECT_EQ(dayBefore->Timer1->interval(), 1500);
    const bool hidden = dayBefore->Label4->isHidden();
    dayBefore->Timer1_Timer();
    EXPECT_NE(dayBefore->Label4->isHidden(), hidden);

    auto none = schedule(10000.0, 0, {});
    EXPECT_EQ(none->Text5->text(), none->Text7->text());
    EXPECT_FALSE(none->Timer1->isActive());
}

// The Part's examples: bars of 4000 twips in proportion, the light red only above a credit
// line, yellow for unpaid items, nothing without a credit line.
TEST_F(PartyScheduleTest, BarsAndTrafficLight)
{
    struct Case {
        QVariant credit;
        double unpaid, exposure;
        double creditBar, exposureBar;
        const char *light;
    };
    const QList<Case> cases = {
        {10000.0, 0, 2500, 4000, 1000, "SLGreen"}, {2500.0, 0, 10000, 1000, 4000, "SLRed"},
        {0.0, 0, 500, 0, 4000, "SLGreen"},         {10000.0, 120, 2500, 4000, 1000, "SLYellow"},
        {2500.0, 120, 10000, 1000, 4000, "SLRed"}, {QVariant(), 0, 10000, 0, 0, "SLGreen"},
    };
    for (const Case &c : cases) {
        auto w = schedule(c.credit, c.unpaid, {{c.exposure, QDate(2026, 9, 30)}});
        EXPECT_DOUBLE_EQ(w->barWidth(w->Shape2), c.creditBar) << c.credit.toString().toStdString();
        EXPECT_DOUBLE_EQ(w->barWidth(w->Shape3), c.exposureBar) << c.credit.toString().toStdString();
        EXPECT_EQ(w->lightKey(), QString::fromLatin1(c.light)) << c.credit.toString().toStdString();
        EXPECT_EQ(w->Text6->text().isEmpty(), c.credit.isNull());
    }
}

// A credit line typed into the window is measured against the exposure when the box is left.
TEST_F(PartyScheduleTest, ATypedCreditLineIsMeasuredAtOnce)
{
    auto w = schedule(10000.0, 0, {{2500, QDate(2026, 9, 30)}});
    EXPECT_EQ(w->Text6->text(), QStringLiteral("7.500,00"));
    w->MaskEdBox35->setText(QStringLiteral("2000"));
    w->MaskEdBox35->setModified(true);
    w->MaskEdBox35_LostFocus();
    EXPECT_EQ(w->Text6->text(), QStringLiteral("-500,00"));
    EXPECT_DOUBLE_EQ(w->barWidth(w->Shape2), 4000.0 / 2500 * 2000);
    EXPECT_DOUBLE_EQ(w->barWidth(w->Shape3), 4000);
}

// The exposure of a party from its instalments, transport documents not invoiced, open
// orders and suspended movements; "Calcola" shows the three totals without the instalments
// counted twice. Amounts with thousands are summed as numbers.
TEST_F(PartyScheduleTest, CreditExposureFromTheCompanyDocuments)
{
    const QString company = QStringLiteral("DITTE\\DITTA001\\");
    for (double amount : {1100.0, -20.0})
        execute(company + "ANNI.mdf", "INSERT INTO tbSosp (CODICE_CF, TOTXXX, DATA_SCAD) VALUES (9001, ?, ?)",
                {amount, QDateTime(QDate(2026, 9, 30), QTime(0, 0))});
    execute(company + "BOLLE.mdf", "INSERT INTO tbMov26 (CODICE_CF, TOTXXX, RUNDOC) VALUES (9001, 1050, 0)");
    execute(company + "BOLLE.mdf", "INSERT INTO tbMov26 (CODICE_CF, TOTXXX, RUNDOC) VALUES (9001, 999, 1)");
    execute(company + "MOVIMENT.mdf", "INSERT INTO tbMovOC (CODICE_CF, TOTXXX, RUNDOC) VALUES (9001, 30, 0)");
    execute(
        company + "MOVIMENT.mdf",
        "INSERT INTO tbMov26 (CODICE_CF, TOTXXX, RUNDOC, CNT, Tipo_Caus, ClFr_Caus) VALUES (9001, 5, 0, 1, 'X', 'C')");
    execute(
        company + "MOVIMENT.mdf",
        "INSERT INTO tbMov26 (CODICE_CF, TOTXXX, RUNDOC, CNT, Tipo_Caus, ClFr_Caus) VALUES (9001, 7, 0, 1, 'X', 'F')");

    int mode = 1;
    double transport = 0, orders = 0, movements = 0;
    EXPECT_DOUBLE_EQ(CalcTotFido(mode, 9001, transport, orders, movements), 2165);
    EXPECT_DOUBLE_EQ(transport, 1050);
    EXPECT_DOUBLE_EQ(orders, 30);
    EXPECT_DOUBLE_EQ(movements, 5);
    mode = -1;
    transport = orders = movements = 0;
    EXPECT_DOUBLE_EQ(CalcTotFido(mode, 9001, transport, orders, movements), 1085);
    EXPECT_EQ(mode, 1);

    auto w = schedule(5000.0, 0, {{1100, QDate(2026, 9, 30)}, {-20, QDate(2026, 9, 30)}});
    w->ActiveBar31_ToolClick(&w->ActiveBar31->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Calcola")));
    EXPECT_EQ(w->Text1->text(), QStringLiteral("1.050,00"));
    EXPECT_EQ(w->Text5->text(), QStringLiteral("2.165,00"));
    EXPECT_EQ(w->Text6->text(), QStringLiteral("2.835,00"));
    EXPECT_DOUBLE_EQ(w->barWidth(w->Shape3), 4000.0 / 5000 * 2165);
}

// Settled instalments are no longer owed and an amount not filled in counts nothing; a
// source that cannot be read is told and leaves the exposure incomplete, and the schedule
// window then shows no traffic light rather than a green one.
TEST_F(PartyScheduleTest, CreditExposureLeavesOutSettledItemsAndTellsAnIncompleteSum)
{
    const QString company = QStringLiteral("DITTE\\DITTA001\\");
    const struct {
        QVariant amount;
        QVariant controllo;
    } instalments[] = {
        {100.0, QVariant()}, {-20.0, QStringLiteral(" ")}, {500.0, QStringLiteral("*")}, {QVariant(), QVariant()}};
    for (const auto &i : instalments)
        execute(company + "ANNI.mdf",
                "INSERT INTO tbSosp (CODICE_CF, TOTXXX, CONTROLLO, DATA_SCAD) VALUES (9002, ?, ?, ?)",
                {i.amount, i.controllo, QDateTime(QDate(2026, 9, 30), QTime(0, 0))});
    execute(company + "BOLLE.mdf", "INSERT INTO tbMov26 (CODICE_CF, TOTXXX, RUNDOC) VALUES (9002, 50, 0)");
    execute(company + "BOLLE.mdf", "INSERT INTO tbMov26 (CODICE_CF, TOTXXX, RUNDOC) VALUES (9002, NULL, 0)");
    execute(company + "MOVIMENT.mdf", "INSERT INTO tbMovOC (CODICE_CF, TOTXXX, RUNDOC) VALUES (9002, 30, 0)");

    int mode = 1;
    double transport = 0, orders = 0, movements = 0;
    bool complete = false;
    EXPECT_DOUBLE_EQ(CalcTotFido(mode, 9002, transport, orders, movements, &complete), 160);
    EXPECT_TRUE(complete);
    EXPECT_DOUBLE_EQ(transport, 50);
    EXPECT_DOUBLE_EQ(orders, 30);
    EXPECT_DOUBLE_EQ(movements, 0);

    // the orders cannot be read: told, and the sum says it is incomplete
    execute(company + "MOVIMENT.mdf", "DROP TABLE tbMovOC");
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    mode = 1;
    transport = orders = movements = 0;
    EXPECT_DOUBLE_EQ(CalcTotFido(mode, 9002, transport, orders, movements, &complete), 80);
    EXPECT_FALSE(complete);
    EXPECT_EQ(prompt.log().size(), 1);

    prompt.answer(ui::vbOK);
    auto w = schedule(5000.0, 0, {{80, QDate(2026, 9, 30)}});
    EXPECT_EQ(w->lightKey(), QStringLiteral("SLGreen"));
    w->DatCF->setRecordset(listOf({"CODICE", "FIDO", "TOTINSOL", "NUMINSOL"}, {{9002, 5000.0, 0, 0}}));
    w->ActiveBar31_ToolClick(&w->ActiveBar31->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Calcola")));
    EXPECT_TRUE(w->lightKey().isEmpty());
}

// The demo customer with a credit line and the most open items: its exposure is what its
// own rows add up to, settled instalments and invoiced or fulfilled documents left out.
TEST_F(PartyScheduleTest, TheDemoCustomersExposureCountsItsOpenItemsOnly)
{
    const QString company = QStringLiteral("DITTE\\DITTA001\\");
    const auto sum = [&](const QString &file, const QString &sql, int party) {
        const db::QueryResult r = session(company + file)->execute(sql, {party});
        double total = 0;
        for (int i = 0; i < r.rowCount; ++i)
            total += r.cells.at(i).toDouble();
        return total;
    };
    const db::QueryResult parties = session(QStringLiteral("DITTE\\DITTA001\\CLIENTI.mdf"))
                                        ->execute(QStringLiteral("SELECT CODICE FROM tbClienti WHERE FIDO > 0"));
    ASSERT_GT(parties.rowCount, 0);
    int party = 0;
    int most = -1;
    for (int i = 0; i < parties.rowCount; ++i) {
        const int code = parties.cells.at(i).toInt();
        const int items = session(company + "ANNI.mdf")
                              ->execute(QStringLiteral("SELECT CODICE_CF FROM tbSosp WHERE CODICE_CF = ?"), {code})
                              .rowCount;
        if (items > most) {
            most = items;
            party = code;
        }
    }
    double open = 0;
    const db::QueryResult instalments = session(company + "ANNI.mdf")
                                            ->execute(QStringLiteral("SELECT TOTXXX, CONTROLLO FROM tbSosp WHERE "
                                                                     "CODICE_CF = ?"),
                                                      {party});
    for (int i = 0; i < instalments.rowCount; ++i)
        if (instalments.cells.at(i * 2 + 1).toString().trimmed() != QLatin1String("*"))
            open += instalments.cells.at(i * 2).toDouble();
    const double transport =
        sum("BOLLE.mdf", QStringLiteral("SELECT TOTXXX FROM tbMov26 WHERE RUNDOC = 0 AND CODICE_CF = ?"), party);
    const double orders =
        sum("MOVIMENT.mdf", QStringLiteral("SELECT TOTXXX FROM tbMovOC WHERE RUNDOC = 0 AND CODICE_CF = ?"), party);
    int mode = 1;
    double t = 0, o = 0, m = 0;
    bool complete = false;
    const double exposure = CalcTotFido(mode, party, t, o, m, &complete);
    EXPECT_TRUE(complete);
    EXPECT_NEAR(t, transport, 0.005);
    EXPECT_NEAR(o, orders, 0.005);
    EXPECT_NEAR(exposure, open + transport + orders + m, 0.005);
}

} // namespace
