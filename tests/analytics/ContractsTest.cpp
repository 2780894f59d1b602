// Analytic contracts: a new contract and its detail under the lock, the rows' typed cells,
// the generation of budget rows (dates, notes, periodicities, each contract's own
// "+ Fine mese", the mark "Run"), a generation that fails midway, the deletion of a contract
// and a contract held by another user.
#include "BudgetFixture.h"

#include "analytics/engine/ContractBudget.h"
#include "analytics/frmContratti.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>

namespace
{

class ContractsTest : public BudgetTest
{
protected:
    void TearDown() override
    {
        for (auto &window : windows)
            window.reset();
        BudgetTest::TearDown();
    }
    // A window as its opener binds it.
    frmContratti &open()
    {
        windows.push_back(std::make_unique<frmContratti>());
        frmContratti &w = *windows.back();
        w.DatMovv->setConnectionString(contab());
        bindList(w, w.DatMov, w.GridMov, QStringLiteral("tbXCont"), QStringLiteral("NUMERO"));
        return w;
    }
    // A contract with one row; its NUMERO.
    int addContract(const QString &date, int periodo, bool monthEnd, const QString &rowDate, bool marked = true)
    {
        run(contab(),
            QStringLiteral("INSERT INTO tbXCont (DATA, CONTRATTO, PERIODO, FINEMESE, RUN) VALUES (?, ?, ?, ?, ?)"),
            {date, QStringLiteral("CONTRATTO"), periodo, monthEnd ? 1 : 0, marked ? -1 : 0});
        const int number = scalar(contab(), QStringLiteral("SELECT MAX(NUMERO) FROM tbXCont")).toInt();
        run(contab(),
            QStringLiteral("INSERT INTO tbXContt (NUMERO, CODCONTO, DESCR1, TIPOCONTO, TIPOCOSTO, SPECIFCOSTO, "
                           "CODCENTROC, CENTRO, DATACONS, PREZZ_VEND, NOTE) VALUES (?, '201003', 'CONSULENZE', 1, 2, "
                           "4, 1, 'AMMINISTRAZIONE', ?, 850, 'CANONE')"),
            {number, rowDate});
        return number;
    }
    // The dates of the budget rows generated from a contract, in the order of their notes.
    QStringList datesOf(int number)
    {
        const db::QueryResult r =
            run(contab(), QStringLiteral("SELECT DATACONS, NOTE FROM tbXBudget WHERE NOTE LIKE ? ORDER BY NUMERO"),
                {QStringLiteral("N°%1/%").arg(number, 3, 10, QLatin1Char('0'))});
        QStringList dates;
        for (int i = 0; i < r.rowCount; ++i)
            dates << r.cells[i * 2].toString();
        return dates;
    }
    int marked(int number)
    {
        return scalar(contab(), QStringLiteral("SELECT RUN FROM tbXCont WHERE NUMERO = ?"), {number}).toInt();
    }
    // "Evasione" answered Yes; the texts of its boxes.
    QStringList generate(frmContratti &w)
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbYes).answer(ui::vbOK);
        w.ActiveBar22->click(QStringLiteral("Principale"), QStringLiteral("Evasione"));
        return prompt.texts();
    }

    std::vector<std::unique_ptr<frmContratti>> windows;
};

QStringList monthEnds(int year)
{
    QStringList l;
    for (int m = 1; m <= 12; ++m)
        l << QDate(year, m, 1).addMonths(1).addDays(-1).toString(QStringLiteral("ddMM")) + QString::number(year % 100);
    return l;
}

QStringList dayOfMonths(const QString &first, int day, int year, int fromMonth, int step, int count)
{
    QStringList l{first};
    for (int m = fromMonth; l.size() < count; m += step)
        l << QStringLiteral("%1%2%3").arg(day, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0')).arg(year % 100);
    return l;
}

// The notes of the generated rows.
TEST(ContractNotes, NumberDateAndPeriod)
{
    EXPECT_EQ(generationNote(7, QStringLiteral("150124"), 1), QStringLiteral("N°007/15-01-24  (1)"));
    EXPECT_EQ(generationNote(7, QStringLiteral("150124"), 12), QStringLiteral("N°007/15-01-24  (12)"));
    EXPECT_EQ(generationNote(1234, QStringLiteral("50124"), 2), QStringLiteral("N°123/05-01-24  (2)"));
}

// One run generates every marked contract, each by its own periodicity and its own
// "+ Fine mese": monthly from 31 January with and without it (each step from the date
// before), the example of a monthly contract dated 15-01-24, quarterly in four rows,
// semiannual over a year end, bimonthly, annual. A contract with an unknown periodicity
// generates nothing, keeps its mark and is named; an unmarked contract is left alone.
TEST_F(ContractsTest, OneRunGeneratesEachMarkedContractByItsOwnRules)
{
    const int monthly = addContract(QStringLiteral("310124"), 12, false, QStringLiteral("310124"));
    const int monthlyShort = addContract(QStringLiteral("310125"), 12, false, QStringLiteral("310125"));
    const int example = addContract(QStringLiteral("150124"), 12, true, QStringLiteral("310124"));
    const int quarterly = addContract(QStringLiteral("150324"), 3, false, QStringLiteral("150324"));
    const int semiannual = addContract(QStringLiteral("300824"), 2, false, QStringLiteral("300824"));
    const int bimonthly = addContract(QStringLiteral("150124"), 6, false, QStringLiteral("150124"));
    const int annual = addContract(QStringLiteral("100524"), 1, true, QStringLiteral("100524"));
    const int unknown = addContract(QStringLiteral("100524"), 4, false, QStringLiteral("100524"));
    const int unmarked = addContract(QStringLiteral("100524"), 12, false, QStringLiteral("100524"), false);
    frmContratti &w = open();

    const QStringList texts = generate(w);
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0], DizionMsg(678));
    EXPECT_EQ(texts[1], DizionMsg(43) + u'\n' + DizionMsg(10020) + u' ' + QString::number(unknown));

    QStringList leap{QStringLiteral("310124")};
    for (int m = 2; m <= 12; ++m)
        leap << QStringLiteral("29%1").arg(m, 2, 10, QLatin1Char('0')) + QStringLiteral("24");
    EXPECT_EQ(datesOf(monthly), leap) << datesOf(monthly).join(u',').toStdString();
    EXPECT_EQ(datesOf(monthlyShort), dayOfMonths(QStringLiteral("310125"), 28, 2025, 2, 1, 12));
    EXPECT_EQ(datesOf(example), monthEnds(2024));
    EXPECT_EQ(datesOf(quarterly), (QStringList{QStringLiteral("150324"), QStringLiteral("150624"),
                                               QStringLiteral("150924"), QStringLiteral("151224")}));
    EXPECT_EQ(datesOf(semiannual), (QStringList{QStringLiteral("300824"), QStringLiteral("280225")}));
    EXPECT_EQ(datesOf(bimonthly), dayOfMonths(QStringLiteral("150124"), 15, 2024, 3, 2, 6));
    EXPECT_EQ(datesOf(annual), QStringList{QStringLiteral("310524")});
    EXPECT_TRUE(datesOf(unknown).isEmpty());
    EXPECT_TRUE(datesOf(unmarked).isEmpty());

    // the example's rows: notes (1) to (12), origin "B", the row's account and amount
    const db::QueryResult rows =
        run(contab(),
            QStringLiteral("SELECT NOTE, XYZ, CODCONTO, PREZZ_VEND, CENTRO FROM tbXBudget WHERE NOTE LIKE ? "
                           "ORDER BY NUMERO"),
            {QStringLiteral("N°%1/%").arg(example, 3, 10, QLatin1Char('0'))});
    ASSERT_EQ(rows.rowCount, 12);
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(rows.cells[k * 5].toString(), generationNote(example, QStringLiteral("150124"), k + 1));
        EXPECT_EQ(rows.cells[k * 5 + 1].toString(), QStringLiteral("B"));
        EXPECT_EQ(rows.cells[k * 5 + 2].toString(), QStringLiteral("201003"));
        EXPECT_DOUBLE_EQ(rows.cells[k * 5 + 3].toDouble(), 850);
        EXPECT_EQ(rows.cells[k * 5 + 4].toString(), QStringLiteral("AMMINISTRAZIONE"));
    }
    for (int number : {monthly, monthlyShort, example, quarterly, semiannual, bimonthly, annual})
        EXPECT_EQ(marked(number), 0) << number;
    EXPECT_NE(marked(unknown), 0);
    // the list is back on the first generated contract
    EXPECT_EQ(w.DatMov->Recordset()->value(QStringLiteral("NUMERO")).toInt(), monthly);
}

// A second run generates a contract again only once its "Run" is ticked again; without any
// mark the run says so and writes nothing; an empty list has nothing to run.
TEST_F(ContractsTest, ASecondRunNeedsTheMarkAgain)
{
    frmContratti &empty = open();
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        empty.EseccBud();
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(4)});
    }
    const int annual = addContract(QStringLiteral("100524"), 1, false, QStringLiteral("100524"));
    frmContratti &w = open();
    generate(w);
    EXPECT_EQ(datesOf(annual).size(), 1);
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        w.EseccBud();
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(657)});
    }
    EXPECT_EQ(datesOf(annual).size(), 1);
    moveTo(w.DatMov, QStringLiteral("NUMERO"), annual);
    w.GridMov_ButtonClick(0);
    EXPECT_NE(marked(annual), 0);
    generate(w);
    EXPECT_EQ(datesOf(annual).size(), 2);
    EXPECT_EQ(marked(annual), 0);
}

// A write that fails on the fifth row of a contract leaves none of its rows and keeps its
// mark; the next contract is generated all the same.
TEST_F(ContractsTest, AFailedAppendLeavesNoRowAndKeepsTheMark)
{
    const int failing = addContract(QStringLiteral("310124"), 12, true, QStringLiteral("310124"));
    const int next = addContract(QStringLiteral("100524"), 1, false, QStringLiteral("100524"));
    int contracts = 0;
    const BudgetRowsWriter failOnFifth = [&contracts](db::Connection &c, const QList<QVariantList> &rows) {
        if (++contracts == 1) {
            insertBudgetRows(c, rows.first(4)); // the first four rows are written, the fifth fails
            throw std::runtime_error("disk full");
        }
        insertBudgetRows(c, rows);
    };
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK); // the error box
    const ContractRun result = generateMarkedContracts(contab(), 0, failOnFifth);
    EXPECT_EQ(prompt.texts().size(), 1);
    EXPECT_EQ(result.failed, QList<int>{failing});
    EXPECT_EQ(result.generated, QList<int>{next});
    EXPECT_TRUE(datesOf(failing).isEmpty());
    EXPECT_NE(marked(failing), 0);
    EXPECT_EQ(datesOf(next).size(), 1);
}

// A new contract is annual, unmarked and dated on the working day; the detail holds it,
// its options and "+ Fine mese" are saved on returning to the list, and a row typed with an
// empty date takes the contract's date and a note of ten characters.
TEST_F(ContractsTest, ANewContractIsEditedOnTheDetail)
{
    frmContratti &w = open();
    w.ActiveBar22->click(QStringLiteral("Principale"), QStringLiteral("Crea"));
    ASSERT_TRUE(w.rowLocked());
    EXPECT_EQ(w.SSTab1->currentIndex(), 1);
    EXPECT_TRUE(w.Option1->isChecked());
    EXPECT_FALSE(w.ActiveBar22->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Evasione")).Enabled());
    const int number = w.DatMov->Recordset()->value(QStringLiteral("NUMERO")).toInt();
    const auto header = [&](const char *field) {
        return scalar(contab(), QStringLiteral("SELECT %1 FROM tbXCont WHERE NUMERO = ?").arg(QLatin1String(field)),
                      {number});
    };
    EXPECT_EQ(header("DATA").toString(), QStringLiteral("150326"));
    EXPECT_EQ(header("CONTRATTO").toString(), QStringLiteral("NUOVO"));
    EXPECT_EQ(header("PERIODO").toInt(), 1);
    EXPECT_EQ(header("RUN").toInt(), 0);

    w.Option3->click(); // "Trimestrale"
    w.Check1->click();
    // a row without a date of competence
    run(contab(),
        QStringLiteral("INSERT INTO tbXContt (NUMERO, CODCONTO, DESCR1, TIPOCONTO) VALUES (?, '201003', "
                       "'CONSULENZE', 1)"),
        {number});
    w.DatMovv->Recordset()->Requery();
    w.DatMovv->Recordset()->MoveFirst();
    EXPECT_EQ(w.Label2->text(), DizionMsg(917));
    EXPECT_TRUE(typeInto(w.GridMovv, 6, QStringLiteral("CANONE MENSILE")));
    const auto row = [&](const char *field) {
        return scalar(contab(), QStringLiteral("SELECT %1 FROM tbXContt WHERE NUMERO = ?").arg(QLatin1String(field)),
                      {number});
    };
    EXPECT_EQ(row("NOTE").toString(), QStringLiteral("CANONE MEN"));
    EXPECT_EQ(row("DATACONS").toString(), QStringLiteral("150326"));

    w.SSTab1->setCurrentIndex(0);
    EXPECT_FALSE(w.rowLocked());
    EXPECT_EQ(header("PERIODO").toInt(), 3);
    EXPECT_EQ(header("FINEMESE").toInt(), 1);
    EXPECT_TRUE(w.ActiveBar22->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Evasione")).Enabled());
}

// Deleting a contract takes its rows and its header together.
TEST_F(ContractsTest, DeletingAContractTakesItsRows)
{
    const int kept = addContract(QStringLiteral("100524"), 1, false, QStringLiteral("100524"));
    const int deleted = addContract(QStringLiteral("100524"), 12, false, QStringLiteral("100524"));
    frmContratti &w = open();
    moveTo(w.DatMov, QStringLiteral("NUMERO"), deleted);
    ui::TestPrompt prompt;
    prompt.answer(ui::vbNo).answer(ui::vbYes);
    w.CancContratto();
    EXPECT_EQ(scalar(contab(), QStringLiteral("SELECT COUNT(*) FROM tbXCont")).toInt(), 2);
    w.CancContratto();
    EXPECT_EQ(scalar(contab(), QStringLiteral("SELECT COUNT(*) FROM tbXContt WHERE NUMERO = ?"), {deleted}).toInt(), 0);
    EXPECT_FALSE(scalar(contab(), QStringLiteral("SELECT NUMERO FROM tbXCont WHERE NUMERO = ?"), {deleted}).isValid());
    EXPECT_EQ(scalar(contab(), QStringLiteral("SELECT COUNT(*) FROM tbXContt WHERE NUMERO = ?"), {kept}).toInt(), 1);
    EXPECT_EQ(w.DatMov->Recordset()->RecordCount(), 1);
}

// A contract one user holds on the detail is refused to another (the holder named): on
// the detail, by a deletion, which deletes nothing, and by a run, which writes none of its
// rows and keeps its mark.
TEST_F(ContractsTest, AHeldContractIsRefusedToAnotherUser)
{
    const int number = addContract(QStringLiteral("100524"), 12, false, QStringLiteral("100524"));
    frmContratti &holder = open();
    frmContratti &other = open();
    ASSERT_NO_FATAL_FAILURE(holdDetailAndRefuseAnother(holder, other, number));
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbYes).answer(ui::vbOK);
        moveTo(other.DatMov, QStringLiteral("NUMERO"), number);
        other.CancContratto();
        EXPECT_EQ(prompt.texts().size(), 2);
    }
    EXPECT_EQ(scalar(contab(), QStringLiteral("SELECT COUNT(*) FROM tbXContt WHERE NUMERO = ?"), {number}).toInt(), 1);
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbYes).answer(ui::vbOK).answer(ui::vbOK);
        other.EseccBud();
        ASSERT_EQ(prompt.texts().size(), 3);
        EXPECT_TRUE(prompt.texts()[1].startsWith(DizionMsg(87)));
    }
    EXPECT_TRUE(datesOf(number).isEmpty());
    EXPECT_NE(marked(number), 0);

    holder.SSTab1->setCurrentIndex(0);
    EXPECT_FALSE(holder.rowLocked());
}

// "Stampa" on the list prints the contracts with their rows.
TEST_F(ContractsTest, ThePrintListsTheContractsRows)
{
    addContract(QStringLiteral("100524"), 1, false, QStringLiteral("100524"));
    frmContratti &w = open();
    w.ActiveBar22->click(QStringLiteral("Principale"), QStringLiteral("Stampa"));
    const QStringList texts = shownReportTexts();
    EXPECT_EQ(texts.value(0), QStringLiteral("Contratti Analitici"));
    EXPECT_TRUE(texts.contains(QStringLiteral("CONSULENZE")));
    // each contract heads its rows with its number and description
    EXPECT_FALSE(texts.filter(QRegularExpression(QStringLiteral("^Contratto: \\d+ - CONTRATTO$"))).isEmpty());
}

} // namespace
