// The payment-term engine on both engines: the split of an amount into instalments, the
// document slots, the questions, the purge by number, year and suffix, deductions, TOTIND,
// VAT kept out, withholding, open items of an entry and the unpaid flow, and the one
// transaction that keeps the old schedule whole when a write fails.
#include "PaymentFixture.h"

#include "core/RecordLocks.h"
#include "platform/db/Connection.h"

#include <stdexcept>

namespace
{

const QString calcPgAnni = companyFile("ANNI.mdf");

TEST_F(PaymentTest, SplitIntoInstalmentsAndSlots)
{
    struct Case {
        int instalments;
        bool vatFirst, vatAlone;
        QString kind;
        double amount, vat;
        QList<double> expected;
    };
    const QList<Case> cases = {
        {3, false, false, "10", 100, 0, {33.33, 33.33, 33.34}},
        {3, true, false, "10", 122, 22, {55.33, 33.33, 33.34}},
        {3, false, true, "10", 122, 22, {22, 50, 50}},
        {1, false, true, "10", 122, 22, {122}},
        {3, false, false, "14", 100, 0, {-33.33, -33.33, -33.34}},
        {7, false, false, "10", 70, 0, {10, 10, 10, 10, 10, 10, 10}},
    };
    int code = 900;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.size());
        term(++code, c.instalments, 2, 0, 2, 0, c.vatFirst, c.vatAlone);
        Document d;
        d.kind = c.kind;
        d.number = code;
        d.code = code;
        d.amount = c.amount;
        d.vat = c.vat;
        EXPECT_EQ(schedule(d), 0);
        EXPECT_EQ(amounts(instalments(QStringLiteral("tbSosp"), code)), c.expected);
        // the first five in the document's slots, the rest of the slots empty
        QVariantList expectedSlots;
        for (int i = 0; i < 5; ++i)
            expectedSlots << (i < c.expected.size() ? c.expected[i] : 0.0);
        EXPECT_EQ(slotAmounts(d.head), expectedSlots);
        for (int i = 0; i < std::min<int>(5, c.expected.size()); ++i)
            EXPECT_EQ(slotDates(d.head)[i], QDate(2026, 3 + i, 1).addMonths(1).addDays(-1).toString("dd/MM/yy"));
        for (int i = c.expected.size(); i < 5; ++i)
            EXPECT_EQ(slotDates(d.head)[i], QString());
    }
    // the credit note's letter, due dates kept as dates
    const QList<QVariantList> note =
        rows(calcPgAnni, "SELECT CNT, DATA_SCAD FROM tbSosp WHERE NUMERO = 905 ORDER BY NUMRATA");
    ASSERT_EQ(note.size(), 3);
    EXPECT_EQ(note[0][0].toString(), "N");
    EXPECT_EQ(note[2][1].toDateTime().date(), QDate(2026, 5, 31));
}

// Schedules are found by letter, number, the year of the document date and the suffix: a
// recalculation replaces only its own document's rows.
TEST_F(PaymentTest, RecalculationReplacesOnlyTheSameDocument)
{
    term(901, 2);
    Document lastYear;
    lastYear.number = 7;
    lastYear.date = QStringLiteral("10032025");
    lastYear.code = 901;
    lastYear.amount = 200;
    ASSERT_EQ(schedule(lastYear), 0);
    Document withSuffix = lastYear;
    withSuffix.date = QStringLiteral("100326");
    withSuffix.head = head({{"NUMEROBIS", "B"}});
    withSuffix.amount = 50;
    ASSERT_EQ(schedule(withSuffix), 0);
    Document thisYear = lastYear;
    thisYear.date = QStringLiteral("100326");
    thisYear.head = head();
    thisYear.amount = 300;
    ASSERT_EQ(schedule(thisYear), 0);
    thisYear.amount = 400;
    ASSERT_EQ(schedule(thisYear), 0);

    EXPECT_EQ(amounts(instalments("tbSosp", 7, " AND DATA = '10032025'")), (QList<double>{100, 100}));
    EXPECT_EQ(amounts(instalments("tbSosp", 7, " AND NUMEROBIS = 'B'")), (QList<double>{25, 25}));
    EXPECT_EQ(amounts(instalments("tbSosp", 7, " AND DATA = '100326' AND NUMEROBIS IS NULL")),
              (QList<double>{200, 200}));
}

TEST_F(PaymentTest, MissingTermDeletesTheScheduleAndClearsTheSlots)
{
    term(901, 2);
    Document d;
    d.number = 8;
    d.code = 901;
    d.amount = 100;
    ASSERT_EQ(schedule(d), 0);
    ASSERT_EQ(instalments("tbSosp", 8).size(), 2);

    d.code = 4711;
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    EXPECT_EQ(schedule(d), 0);
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(208)});
    EXPECT_EQ(d.code, 0);
    EXPECT_TRUE(instalments("tbSosp", 8).isEmpty());
    EXPECT_EQ(slotAmounts(d.head), (QVariantList{0.0, 0.0, 0.0, 0.0, 0.0}));
    EXPECT_EQ(slotDates(d.head), (QStringList{"", "", "", "", ""}));
}

TEST_F(PaymentTest, QuestionsBeforeARecalculation)
{
    term(901, 2);
    // no schedule yet: 209; No clears the slots and writes nothing
    Document d;
    d.number = 9;
    d.code = 901;
    d.amount = 100;
    d.noQuestions = 0;
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbNo);
        EXPECT_EQ(schedule(d), -1);
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(209)});
    }
    EXPECT_TRUE(instalments("tbSosp", 9).isEmpty());
    EXPECT_EQ(slotAmounts(d.head), (QVariantList{0.0, 0.0, 0.0, 0.0, 0.0}));
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbYes);
        EXPECT_EQ(schedule(d), 0);
    }
    ASSERT_EQ(instalments("tbSosp", 9).size(), 2);

    // a settled first instalment: 210; No puts the previous term back and keeps the schedule
    execute(calcPgAnni, "UPDATE tbSosp SET CONTROLLO = '*' WHERE NUMERO = 9 AND NUMRATA = 1");
    term(902, 3);
    d.code = 902;
    d.previousCode = 901;
    d.previousType = QStringLiteral("RB");
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbNo);
        EXPECT_EQ(schedule(d), -1);
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(210)});
    }
    EXPECT_EQ(d.head->value("CODICE_PAG").toInt(), 901);
    EXPECT_EQ(d.head->value("TIPO").toString(), "RB");
    EXPECT_EQ(instalments("tbSosp", 9).size(), 2);

    // with no questions nothing is asked
    d.noQuestions = -1;
    ui::TestPrompt silent;
    EXPECT_EQ(schedule(d), 0);
    EXPECT_EQ(instalments("tbSosp", 9).size(), 3);
}

TEST_F(PaymentTest, DeductionsExchangeRateAndTotInd)
{
    term(901, 1);
    // advance, discount, deposit and free goods deducted before the split
    Document d;
    d.number = 10;
    d.code = 901;
    d.amount = 1000;
    d.head = head({{"ACCONTO", 100.0}, {"ABBUONO", 0.5}, {"CAPARRA", 50.0}, {"TOTOMAG", 9.5}});
    ASSERT_EQ(schedule(d), 0);
    EXPECT_EQ(amounts(instalments("tbSosp", 10)), (QList<double>{840}));
    EXPECT_DOUBLE_EQ(d.amount, 840);

    // a TOTIND figure replaces the total; 0 or Null leaves it
    for (const QVariant &figure : {QVariant(600.0), QVariant(0.0), QVariant()}) {
        Document t;
        t.number = 11;
        t.code = 901;
        t.amount = 1220;
        t.vat = 220;
        t.totInd = figure;
        ASSERT_EQ(schedule(t), 0);
        EXPECT_EQ(amounts(instalments("tbSosp", 11)),
                  QList<double>{figure.toDouble() != 0 ? figure.toDouble() : 1220.0});
    }
}

// An EU supplier's invoice schedules the amount without VAT; so does a self-invoiced purchase.
TEST_F(PaymentTest, EuSupplierVatIsNotScheduled)
{
    term(901, 1);
    Document d;
    d.kind = QStringLiteral("11");
    d.number = 12;
    d.party = supplier;
    d.code = 901;
    d.amount = 1220;
    d.vat = 220;
    d.head = head({{"ESTERO", -1}, {"CEE", -1}, {"FATTFORN", "F-77"}});
    ASSERT_EQ(schedule(d), 0);
    EXPECT_EQ(amounts(instalments("tbSospA", 12)), (QList<double>{1000}));
    EXPECT_EQ(single(calcPgAnni, "SELECT FATTFORN FROM tbSospA WHERE NUMERO = 12").toString(), "F-77");

    Document domestic = d;
    domestic.number = 13;
    domestic.amount = 1220;
    domestic.head = head({{"ESTERO", -1}, {"CEE", 0}});
    ASSERT_EQ(schedule(domestic), 0);
    EXPECT_EQ(amounts(instalments("tbSospA", 13)), (QList<double>{1220}));
}

// 1000 + 220 VAT with 20 % withholding on the whole taxable amount: 1020 whether or not the
// TOTIND figure is given (the base is the amount without VAT, the VAT is added once).
TEST_F(PaymentTest, WithholdingOnTheTaxableAmount)
{
    execute(companyFile("CLIENTI.mdf"), "UPDATE tbClienti SET RITENUTA = -1 WHERE CODICE = 1");
    term(901, 1);
    for (const QVariant &figure : {QVariant(1000.0), QVariant()}) {
        Document d;
        d.number = 14;
        d.code = 901;
        d.amount = 1220;
        d.vat = 220;
        d.totInd = figure;
        d.head = head({{"RITACC", 20.0}, {"RITIMP", 100.0}});
        ASSERT_EQ(schedule(d), 0);
        EXPECT_EQ(amounts(instalments("tbSosp", 14)), (QList<double>{1020})) << figure.isNull();
        EXPECT_DOUBLE_EQ(d.amount, 1020);
        EXPECT_EQ(single(calcPgAnni, "SELECT RITENUTA FROM tbSosp WHERE NUMERO = 14").toInt(), 1);
    }
    // a credit note never withholds
    Document note;
    note.kind = QStringLiteral("14");
    note.number = 15;
    note.code = 901;
    note.amount = 1220;
    note.vat = 220;
    note.head = head({{"RITACC", 20.0}, {"RITIMP", 100.0}});
    ASSERT_EQ(schedule(note), 0);
    EXPECT_EQ(amounts(instalments("tbSosp", 15)), (QList<double>{-1220}));
}

// A party with no row: the schedule is still written, without exclusions, extra days or flags.
TEST_F(PaymentTest, MissingPartyAndThePartysExclusions)
{
    term(901, 2, 2, 0, 2);
    execute(companyFile("CLIENTI.mdf"),
            "UPDATE tbClienti SET MESIESCL1 = 8, GGSCAD1 = 10, GGPIU = 5, ESTERO = -1 WHERE CODICE = 1");
    Document d;
    d.number = 16;
    d.date = QStringLiteral("03082026");
    d.code = 901;
    d.amount = 100;
    ASSERT_EQ(schedule(d), 0);
    QList<QVariantList> r = instalments("tbSosp", 16);
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0][2].toDateTime().date(), QDate(2026, 9, 15));
    EXPECT_EQ(r[1][2].toDateTime().date(), QDate(2026, 10, 5));
    EXPECT_EQ(single(calcPgAnni, "SELECT ESTERO FROM tbSosp WHERE NUMERO = 16").toInt(), 1);

    Document nobody = d;
    nobody.number = 17;
    nobody.party = 987654;
    ASSERT_EQ(schedule(nobody), 0);
    r = instalments("tbSosp", 17);
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0][2].toDateTime().date(), QDate(2026, 8, 31));
    EXPECT_EQ(single(calcPgAnni, "SELECT ESTERO FROM tbSosp WHERE NUMERO = 17").toInt(), 0);
    EXPECT_EQ(single(calcPgAnni, "SELECT BANCAINC FROM tbSosp WHERE NUMERO = 17"), QVariant());
}

TEST_F(PaymentTest, DateTextsOfEveryStoredForm)
{
    term(901, 1, 1, 30, std::nullopt);
    for (const QString &text : {QStringLiteral("15032026"), QStringLiteral("150326"), QStringLiteral("50326")}) {
        Document d;
        d.number = 18;
        d.date = text;
        d.code = 901;
        d.amount = 10;
        ASSERT_EQ(schedule(d), 0);
        EXPECT_EQ(slotDates(d.head)[0], text == "50326" ? "04/04/26" : "14/04/26") << text.toStdString();
    }
    // a text that is no date changes nothing
    Document bad;
    bad.number = 18;
    bad.date = QStringLiteral("31022026");
    bad.code = 901;
    bad.amount = 10;
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    EXPECT_EQ(schedule(bad), -1);
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(9910)});
    EXPECT_EQ(instalments("tbSosp", 18).size(), 1);
}

// The purge and the rows are one transaction: a failing write on the third instalment, or a
// row held by another workstation, leaves the old schedule whole.
TEST_F(PaymentTest, AFailedRecalculationKeepsTheOldSchedule)
{
    term(901, 2);
    term(902, 4);
    Document d;
    d.number = 19;
    d.code = 901;
    d.amount = 100;
    ASSERT_EQ(schedule(d), 0);

    d.code = 902;
    d.amount = 400;
    CalcPgOptions failing;
    failing.beforeInstalment = [](int i) {
        if (i == 3)
            throw std::runtime_error("disk full");
    };
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        EXPECT_EQ(schedule(d, failing), -1);
        ASSERT_EQ(prompt.log().size(), 1);
        EXPECT_TRUE(prompt.log()[0].text.contains("Sect. CalcPg() - Creating Scheduled Payments ..."));
    }
    EXPECT_EQ(amounts(instalments("tbSosp", 19)), (QList<double>{50, 50}));

    // another workstation holds the first instalment: the lock box, nothing changed
    ConnectionPtr other;
    db::RecordsetPtr none;
    QString file = calcPgAnni;
    ASSERT_EQ(ApriDBAdo(nullptr, nullptr, file, QString(), other, none), 0);
    db::RecordsetPtr held;
    short lockFlag = 0;
    ASSERT_EQ(BlockRdAdoXX(other, held, "SELECT * FROM tbSosp WHERE NUMERO = 19 AND NUMRATA = 1", lockFlag), 0);
    ASSERT_NE(lockFlag, 0);
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        EXPECT_EQ(schedule(d), -1);
        ASSERT_EQ(prompt.log().size(), 1);
        EXPECT_TRUE(prompt.log()[0].text.startsWith(DizionMsg(87))) << prompt.log()[0].text.toStdString();
    }
    other->RollbackTrans();
    EXPECT_EQ(amounts(instalments("tbSosp", 19)), (QList<double>{50, 50}));
    ASSERT_EQ(schedule(d), 0);
    EXPECT_EQ(amounts(instalments("tbSosp", 19)), (QList<double>{100, 100, 100, 100}));
}

// A job's instalments go into the job schedule rows the caller holds, with the job's number.
TEST_F(PaymentTest, JobInstalments)
{
    term(901, 2);
    auto jobRows = std::make_shared<db::Recordset>();
    jobRows->Open("SELECT * FROM tbComSosp26 WHERE NUMERO_DOC = 5", connectionStringFor(companyFile("COMMESSE.mdf")));
    QList<db::ColumnInfo> columns{{"NUMERO_DOC"}, {"CAMBIO"}, {"VALUTA"}, {"BANCAINC"}};
    db::RecordsetPtr job = db::Recordset::fromRows(columns, {{5, 1.0, "EURO", 2}});
    job->MoveFirst();
    QString kind = "3000", date = "150326", name = "CLIENTE", type;
    qint32 number = 0, party = customer, code = 901, second = 0;
    double amount = 244, vat = 44, causal = 0;
    QVariant totInd, protocol = 0;
    short noQuestions = -1, unpaid = 0, purchase = 0;
    db::RecordsetPtr target = jobRows;
    ASSERT_EQ(CalcPg(kind, number, date, party, name, code, second, type, amount, vat, totInd, target, job, causal,
                     protocol, noQuestions, unpaid, purchase),
              0);
    const QList<QVariantList> r =
        rows(companyFile("COMMESSE.mdf"), "SELECT NUMRATA, TOTXXX, TOTSALDO, CNT, BANCAINC FROM tbComSosp26 WHERE "
                                          "NUMERO_DOC = 5 ORDER BY NUMRATA");
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0], (QVariantList{1, 122.0, 122.0, "V", 2}));
    EXPECT_EQ(r[1][1].toDouble(), 122.0);
}

} // namespace
