// The costing of bills of materials on the demonstration company: the site panel QUADRO-EL is
// made by processing schema 1 and holds the fixing bracket KIT-STAFFA, itself a bill. The
// tests put a cabinet on top of them for a third level, and check the roll-up's order and
// prices, the weights per piece, the dates, lots and quantity modes of a component, the
// launch costings with their tolerance, and that a roll-up or costing that fails leaves every
// price as it was.
#include "production/engine/BomCosting.h"
#include "core/DataAccess.h"
#include "core/ProcessLog.h"
#include "core/Rounding.h"
#include "platform/db/Connection.h"
#include "platform/db/HostPaths.h"
#include "platform/ui/TestPrompt.h"
#include "support/DemoWindowFixture.h"

#include <QFile>

namespace
{

using production::BomCostingChoices;

class BomCostingTest : public DemoWindowTest
{
protected:
    void SetUp() override
    {
        DemoWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        connection = std::make_shared<db::Connection>();
        connection->Open(articoli());
    }
    void TearDown() override
    {
        if (connection)
            connection->Close();
        DemoWindowTest::TearDown();
    }
    QString articoli() const { return companyCatalogue(QStringLiteral("ARTICOLI")); }
    QVariant number(const QString &code)
    {
        return scalar(articoli(), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = ?"), {code});
    }
    double billPrice(const QString &code)
    {
        return scalar(articoli(), QStringLiteral("SELECT PREZZ_VEN1 FROM tbDist WHERE CODICE = ?"), {code}).toDouble();
    }
    double articlePrice(const QString &code)
    {
        return scalar(articoli(), QStringLiteral("SELECT PREZZ_VEN1 FROM tbArticoli WHERE CODICE = ?"), {code})
            .toDouble();
    }
    // A component row of bill `bill`.
    void component(const QString &bill, const QString &code, double quantity, int subBill)
    {
        run(articoli(),
            QStringLiteral("INSERT INTO tbDistt (NUMERO, NUMERO1, CODICE, QUANTITA, DIST) VALUES (?, ?, ?, ?, ?)"),
            {number(bill), number(code), code, quantity, subBill});
    }
    // A cabinet on top of the site panel: a third level, with the bracket used in two parents.
    void cabinet()
    {
        run(articoli(), QStringLiteral("INSERT INTO tbArticoli (CODICE, DESCRIZION, UNITA_MIS1, DIST) "
                                       "VALUES ('ARM-CANT', 'ARMADIO DI CANTIERE', 'PZ', 1)"));
        run(articoli(), QStringLiteral("INSERT INTO tbDist (NUMERO, CODICE, PREZZ_VEN1) VALUES (?, 'ARM-CANT', 999)"),
            {number(QStringLiteral("ARM-CANT"))});
        component(QStringLiteral("ARM-CANT"), QStringLiteral("QUADRO-EL"), 1, 1);
        component(QStringLiteral("ARM-CANT"), QStringLiteral("KIT-STAFFA"), 1, 1);
        component(QStringLiteral("ARM-CANT"), QStringLiteral("PAN-SAND40"), 2, 0);
    }
    QString log()
    {
        QFile file(db::hostPath(LogFile_Path()));
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    }

    std::shared_ptr<db::Connection> connection;
};

// The cabinet's roll-up lists the panel and the bracket below it, then the bracket again under
// the panel; it costs them from the last up (the bracket twice), prices the panel from the
// freshly costed bracket and its schema's two phases, leaves the cabinet itself to its caller,
// and weighs each bracket by its pieces.
TEST_F(BomCostingTest, TheRollUpCostsEverySubBillFromTheDeepestUp)
{
    cabinet();
    // four screws of 20 g each, net; the bracket in kilograms
    run(articoli(), QStringLiteral("UPDATE tbArticoli SET PESONETTO = 20, TARA = 5, UNITA_MISP = 'GR.' "
                                   "WHERE CODICE = 'VIT-M8X30'"));
    run(articoli(), QStringLiteral("UPDATE tbArticoli SET UNITA_MISP = 'KG.' WHERE CODICE IN ('KIT-STAFFA', "
                                   "'QUADRO-EL')"));
    ui::TestPrompt prompt;
    prompt.answer(ui::vbYes);
    QString fields;
    double price = 0;
    EXPECT_EQ(production::DistBaseCalcLiv(*connection, number(QStringLiteral("ARM-CANT")).toInt(), BomCostingChoices{},
                                          fields, price),
              -1);
    ASSERT_EQ(prompt.texts().size(), 1);
    EXPECT_EQ(prompt.texts()[0],
              DizionMsg(461) + QStringLiteral("\r\n\r\n[") + DizionMsg(876) + QStringLiteral("(3)]"));
    EXPECT_EQ(fields, production::bomCostingFields);

    // bracket: 4 × 0.06 + 4 × 0.02 + 4 × 0.01, no schema
    EXPECT_DOUBLE_EQ(billPrice(QStringLiteral("KIT-STAFFA")), 0.36);
    EXPECT_DOUBLE_EQ(articlePrice(QStringLiteral("KIT-STAFFA")), 0.36);
    EXPECT_NEAR(
        scalar(articoli(), QStringLiteral("SELECT PESONETTO FROM tbArticoli WHERE CODICE = 'KIT-STAFFA'")).toDouble(),
        0.08, 1e-9);
    EXPECT_NEAR(
        scalar(articoli(), QStringLiteral("SELECT PESOLORDO FROM tbArticoli WHERE CODICE = 'KIT-STAFFA'")).toDouble(),
        0.1, 1e-9);
    // panel: 2 × 6.50 + 10 × 0.85 + 2 × 0.36 = 22.22; phases (0.25 + 0.1) × 65 + (0.2 + 0.1) × 42
    const db::QueryResult panel = run(
        articoli(),
        QStringLiteral("SELECT PREZZ_VEN1, COST_MAT, COST_LAV, TOTORE, DATAU FROM tbDist WHERE CODICE = 'QUADRO-EL'"));
    EXPECT_NEAR(panel.cells.value(0).toDouble(), 57.57, 1e-9);
    EXPECT_NEAR(panel.cells.value(1).toDouble(), 22.22, 1e-9);
    EXPECT_NEAR(panel.cells.value(2).toDouble(), 35.35, 1e-9);
    EXPECT_NEAR(panel.cells.value(3).toDouble(), 0.65, 1e-9);
    EXPECT_EQ(panel.cells.value(4).toString(), GSession().DataLavoro);
    EXPECT_NEAR(price, 57.57, 1e-9);
    EXPECT_EQ(scalar(articoli(), QStringLiteral("SELECT DATAU FROM tbFas WHERE CODICE = 1")).toString(),
              GSession().DataLavoro);
    const db::QueryResult panelArticle =
        run(articoli(), QStringLiteral("SELECT PREZZ_LIST, PREZZ_ACQU, PREZZ_VEN1, SCONTO FROM tbArticoli "
                                       "WHERE CODICE = 'QUADRO-EL'"));
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(panelArticle.cells.value(c).toDouble(), 57.57, 1e-9) << c;
    EXPECT_EQ(panelArticle.cells.value(3).toDouble(), 0.0);
    // the starting bill is not costed by the roll-up
    EXPECT_EQ(billPrice(QStringLiteral("ARM-CANT")), 999.0);

    const QString text = log();
    EXPECT_TRUE(text.contains(QStringLiteral("  >QUADRO-EL  >KIT-STAFFA    >KIT-STAFFA"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("  ARM-CANT  QUADRO-EL  KIT-STAFFA  KIT-STAFFA"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(" >QUADRO-EL       ") + DizionMsg(1053) + QStringLiteral(": 57,57")))
        << text.toStdString();
}

// A bill that holds itself fills the list and stops with message 9; a sub-bill that cannot be
// costed (a component flagged as a bill that has none) stops the roll-up after the bracket was
// costed, and the bracket keeps its price: the roll-up is kept whole or not at all.
TEST_F(BomCostingTest, ARollUpThatStopsLeavesEveryPriceAsItWas)
{
    cabinet();
    component(QStringLiteral("KIT-STAFFA"), QStringLiteral("KIT-STAFFA"), 1, 1);
    const double before = billPrice(QStringLiteral("KIT-STAFFA"));
    QString fields;
    double price = 0;
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        EXPECT_EQ(production::DistBaseCalcLiv(*connection, number(QStringLiteral("ARM-CANT")).toInt(),
                                              BomCostingChoices{}, fields, price),
                  0);
        ASSERT_EQ(prompt.texts().size(), 1);
        EXPECT_EQ(prompt.texts()[0], DizionMsg(9) + QStringLiteral(" (") + DizionMsg(1468) + u')');
    }
    run(articoli(), QStringLiteral("DELETE FROM tbDistt WHERE NUMERO = ? AND NUMERO1 = ?"),
        {number(QStringLiteral("KIT-STAFFA")), number(QStringLiteral("KIT-STAFFA"))});

    run(articoli(), QStringLiteral("UPDATE tbDistt SET DIST = 1 WHERE CODICE = 'PAN-SAND40'"));
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbYes).answer(ui::vbOK);
        EXPECT_EQ(production::DistBaseCalcLiv(*connection, number(QStringLiteral("ARM-CANT")).toInt(),
                                              BomCostingChoices{}, fields, price),
                  0);
        ASSERT_EQ(prompt.texts().size(), 2);
        EXPECT_EQ(prompt.texts()[1], DizionMsg(253) + QStringLiteral(" [PAN-SAND40]"));
    }
    EXPECT_EQ(billPrice(QStringLiteral("KIT-STAFFA")), before);
    EXPECT_EQ(articlePrice(QStringLiteral("KIT-STAFFA")), 2.4);
    EXPECT_TRUE(scalar(articoli(), QStringLiteral("SELECT DATAU FROM tbDist WHERE CODICE = 'KIT-STAFFA'")).isNull());

    // answering No to the question costs nothing
    run(articoli(), QStringLiteral("UPDATE tbDistt SET DIST = 0 WHERE CODICE = 'PAN-SAND40'"));
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbNo);
        EXPECT_EQ(production::DistBaseCalcLiv(*connection, number(QStringLiteral("ARM-CANT")).toInt(),
                                              BomCostingChoices{}, fields, price),
                  0);
    }
    EXPECT_EQ(billPrice(QStringLiteral("KIT-STAFFA")), before);
}

// One bracket costed alone: the dates a component is valid for, the prices of free lots, scrap
// and dimensions.
TEST_F(BomCostingTest, AComponentCountsByItsDatesLotsAndQuantityModes)
{
    const QVariant kit = number(QStringLiteral("KIT-STAFFA"));
    run(articoli(), QStringLiteral("UPDATE tbDistt SET DATA2 = '010126' WHERE NUMERO = ? AND CODICE = 'DAD-M8'"),
        {kit});
    run(articoli(), QStringLiteral("UPDATE tbDistt SET DATA1 = '010427' WHERE NUMERO = ? AND CODICE = 'ROS-M8'"),
        {kit});
    run(articoli(),
        QStringLiteral("UPDATE tbDistt SET QUANTITA_SCARTO = 1, AA = 2, BB = 0, CC = 0.5, PESOLORDO = 0 "
                       "WHERE NUMERO = ? AND CODICE = 'VIT-M8X30'"),
        {kit});
    struct Case {
        const char *name;
        BomCostingChoices choices;
        double total;
    };
    const QList<Case> cases = {
        // no date given: every component, at its base price
        {"no dates", {}, 0.36},
        // the nuts ended on 1 January, the washers start next year
        {"dates", {.checkDate = QStringLiteral("150326")}, 0.24},
        // free lots of the screws: 0.058 (900 free) and 0.060 (800 free) average 0.059, at the
        // company's price decimals; the washers have no lot in the branch warehouse: base price
        {"lots", {.lotPrices = 1}, 4 * ArrotDec(0.059, int(GOptions().NumDecPrz)) + 4 * 0.02 + 4 * 0.01},
        {"branch lots", {.lotPrices = 1, .warehouseSuffix = QStringLiteral("2")}, 0.36},
        // scrap: 4 − 1 screws; dimensions: × 2 × 0.5, zero factors left out
        {"scrap", {.scrapMode = 1}, 3 * 0.06 + 0.08 + 0.04},
        {"scrap and dimensions", {.scrapMode = 1, .dimensionMode = 1}, 3 * 0.06 + 0.08 + 0.04},
        {"dimensions", {.dimensionMode = 1}, 0.36},
    };
    for (const Case &c : cases) {
        short lock = 1;
        QString fields;
        double total = 0;
        EXPECT_EQ(production::DistBaseCalc(*connection, -1, QStringLiteral("KIT-STAFFA"), 0, lock, c.choices, 5, fields,
                                           1, 0, total),
                  -1)
            << c.name;
        EXPECT_NEAR(total, c.total, 1e-9) << c.name;
        EXPECT_NEAR(billPrice(QStringLiteral("KIT-STAFFA")), c.total, 1e-9) << c.name;
        EXPECT_EQ(lock, 0) << c.name;
    }

    // a code without article or without bill is told and changes nothing
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK).answer(ui::vbOK);
    short lock = 0;
    QString fields;
    double total = 0;
    EXPECT_EQ(
        production::DistBaseCalc(*connection, -1, QStringLiteral("NON-ESISTE"), 0, lock, {}, 5, fields, 1, 0, total),
        0);
    EXPECT_EQ(
        production::DistBaseCalc(*connection, -1, QStringLiteral("VIT-M8X30"), 0, lock, {}, 5, fields, 1, 0, total), 0);
    EXPECT_EQ(prompt.texts(), (QStringList{DizionMsg(463) + QStringLiteral(" [NON-ESISTE]"),
                                           DizionMsg(253) + QStringLiteral(" [VIT-M8X30]")}));
}

// A launch costing: the actual phases of the launch priced per piece; outside the tolerance the
// bill and its article keep their prices, inside it both take the new total; mode 2 rebuilds
// the schema's phases from the launch. A processing type chosen for a phase takes the centre's
// cost of that type.
TEST_F(BomCostingTest, ALaunchCostingKeepsItsToleranceAndRebuildsTheSchema)
{
    const QString produz = companyCatalogue(QStringLiteral("PRODUZ"));
    run(produz, QStringLiteral("INSERT INTO tbLancf (CODLANC, CODICE, CODICE_CC, DESCRIZ_CC, NUMLAV_CC, UNITA_MIS1, "
                               "COSTUNIT_CC, QUANT_SETUP, TEMPUNIT_CC, COSTOCNS, TEMPOCNS) VALUES (7, 'QUADRO-EL', 3, "
                               "'SALDATURA', 1, 'ORE', 42, 0.5, 0.4, 300, 8)"));
    // materials: 2 × 6.50 + 10 × 0.85 + 2 brackets at their article's price
    run(articoli(), QStringLiteral("UPDATE tbDist SET PREZZ_VEN1 = 40 WHERE CODICE = 'QUADRO-EL'"));
    const double materials = 2 * 6.5 + 10 * 0.85 + 2 * articlePrice(QStringLiteral("KIT-STAFFA"));
    short lock = 1;
    QString fields;
    double total = 0;
    // 10 pieces: 300 / 10 = 30 of processing; total far above 40 + 10 %: kept as it was
    EXPECT_EQ(
        production::DistBaseCalc(*connection, -1, QStringLiteral("QUADRO-EL"), 7, lock, {}, 1, fields, 10, 10, total),
        -1);
    EXPECT_NEAR(total, materials + 30, 1e-9);
    EXPECT_EQ(billPrice(QStringLiteral("QUADRO-EL")), 40.0);
    EXPECT_EQ(articlePrice(QStringLiteral("QUADRO-EL")), 145.0);
    EXPECT_EQ(scalar(articoli(), QStringLiteral("SELECT DATAU FROM tbDist WHERE CODICE = 'QUADRO-EL'")).toString(),
              GSession().DataLavoro);
    // inside a tolerance of 200 %: both take the total; mode 2 makes the launch the schema
    EXPECT_EQ(
        production::DistBaseCalc(*connection, -1, QStringLiteral("QUADRO-EL"), 7, lock, {}, 2, fields, 10, 200, total),
        -1);
    EXPECT_NEAR(billPrice(QStringLiteral("QUADRO-EL")), materials + 30, 1e-9);
    EXPECT_NEAR(articlePrice(QStringLiteral("QUADRO-EL")), materials + 30, 1e-9);
    const db::QueryResult phases = run(articoli(), QStringLiteral("SELECT CODICE_CC, COSTUNIT_CC, QUANT_CC, "
                                                                  "QUANT_SETUP FROM tbFass WHERE CODICE = 1"));
    ASSERT_EQ(phases.rowCount, 1);
    EXPECT_EQ(phases.cells.value(0).toInt(), 3);
    EXPECT_DOUBLE_EQ(phases.cells.value(1).toDouble(), 30.0);
    EXPECT_DOUBLE_EQ(phases.cells.value(2).toDouble(), 0.8);
    EXPECT_DOUBLE_EQ(phases.cells.value(3).toDouble(), 0.5);

    // the third processing type of the welding centre (PUNTATURA, 35 an hour)
    db::RecordsetPtr phase = connection->OpenRecordset(QStringLiteral("SELECT * FROM tbFass WHERE CODICE = 1"));
    int chosen = 2;
    production::ElabLavCentro(chosen, *phase);
    EXPECT_EQ(chosen, -1);
    const db::QueryResult typed =
        run(articoli(), QStringLiteral("SELECT NUMLAV_CC, COSTUNIT_CC FROM tbFass WHERE CODICE = 1"));
    EXPECT_EQ(typed.cells.value(0).toInt(), 3);
    EXPECT_DOUBLE_EQ(typed.cells.value(1).toDouble(), 35.0);
}

} // namespace
