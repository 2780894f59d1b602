// The searches of the jobs window: the search conditions over the jobs (frmSqlComm) and the
// line filter of a job (frmSqlABC), each a condition with bound values in a fixed order; the
// statements run on the real tables; "Ricerca" on the list and on the card of the demo
// company's jobs, with the payment schedule written by "Scadenzario" and read by the forecast.

#include "JobsFixture.h"

#include "platform/vb/Dates.h"
#include "support/ModalRunner.h"

#include "core/Messages.h"
#include "core/windows/WindowFrame.h"
#include "jobs/engine/JobSchedule.h"
#include "jobs/engine/JobSearchConditions.h"
#include "jobs/frmCommSCD.h"
#include "jobs/frmSqlABC.h"
#include "jobs/frmSqlComm.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/MaskEdBox.h"
#include "treasury/engine/ImpFlus.h"

#include <QCheckBox>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace
{

// ElabSqlComm puts this condition first unless excludedToo is set. With excludedToo and no other
// field filled, the text is empty.
const QString escl = QStringLiteral("ESCL = 0");
// Tail of a prefix search. The bound value ends in %, and a % typed by the user is escaped with
// '!', so "50%" is bound as "50!%%": the first % is literal, the second is the wildcard.
const QString like = QStringLiteral(" LIKE ? ESCAPE '!'");

} // namespace

class JobsSearchTest : public JobsTest
{
protected:
    // The tests name a job by NUMERO, while the lines, the payment schedule and the list know it
    // by NUMERO_DOC, so the number has to be translated first.
    int demoJob(int number)
    {
        return scalar(commesse(), QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 WHERE NUMERO = ?"), {number}).toInt();
    }
    // The statement runs on the real table of the engine.
    void runsOn(const QString &table, const JobCondition &c)
    {
        // An empty condition must leave out WHERE as well, since WHERE with nothing after it is a
        // syntax error. This happens with excludedToo alone and with an unfilled line filter.
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + table +
                            (c.text.isEmpty() ? QString() : QStringLiteral(" WHERE ") + c.text);
        // The count itself is not looked at. The statement runs to prove that the columns exist
        // and that the placeholders and bound values agree in number, which comparing texts alone
        // cannot show. A failure does not stop the remaining cases.
        EXPECT_NO_THROW(run(commesse(), sql, c.values)) << sql.toStdString();
    }
};

// The placeholders are positional: the nth value goes to the nth question mark. A condition moved
// without its value would still be valid SQL but would search the wrong column, so text and values
// are both compared in full.
TEST_F(JobsSearchTest, TheJobConditionsInTheirOrderWithTheirValues)
{
    using F = JobSearchFields;
    // Each case states just what it changes in a default-built set of fields; whatever it leaves
    // alone must add nothing to the text.
    struct Case {
        const char *name;
        std::function<void(F &)> fill;
        QString text;
        QVariantList values;
    };
    // Article, description, variant, note and operator are columns of the lines, so these searches
    // pick jobs through a subquery on the line table. The parenthesis opened here is closed by the
    // text of each case that uses it.
    const QString lines = QStringLiteral("NUMERO_DOC IN (SELECT NUMERO_DOC FROM tbComm26 WHERE ");
    // Delivery dates are stored as text. Null and blank ones are excluded, and style 103 reads the
    // others as day/month/year, so that the range compares dates and not strings.
    const QString delivery = QStringLiteral("DATACONS IS NOT NULL AND RTrim(DATACONS) <> '' AND CONVERT(datetime, "
                                            "DATACONS, 103) BETWEEN ? AND ?");
    // The typed dates are day, month and two-digit year: "010426" becomes 1 April 2026. BETWEEN
    // includes both ends, so jobs of 1 and 30 April are found.
    const QDate first(2026, 4, 1), last(2026, 4, 30);
    const Case cases[] = {
        {"nothing filled", [](F &) {}, escl, {}},
        {"excluded too, nothing else", [](F &f) { f.excludedToo = true; }, QString(), {}},
        {"a name with an apostrophe",
         [](F &f) { f.customerName = QStringLiteral("L'ARTIGIANA SRL"); },
         escl + QStringLiteral(" AND NOMIN_CF") + like,
         {QStringLiteral("L'ARTIGIANA SRL%")}},
        {"code 0 with a name: the destination's name",
         [](F &f) {
             // Code "0" counts as no code, so the search falls back to the name. The destination
             // flag then moves it from NOMIN_CF to NOMIN_CF1.
             f.customerCode = QStringLiteral("0");
             f.customerName = QStringLiteral("ROSSI");
             f.destination = true;
         },
         escl + QStringLiteral(" AND NOMIN_CF1") + like,
         {QStringLiteral("ROSSI%")}},
        {"a customer code overrides name and destination",
         [](F &f) {
             // With a code other than 0, the name and the destination flag add neither text nor
             // values: 5 is the single bound value.
             f.customerCode = QStringLiteral("5");
             f.customerName = QStringLiteral("ROSSI");
             f.destination = true;
         },
         escl + QStringLiteral(" AND CODICE_CF = ?"),
         {5}},
        {"an article code with a wildcard is taken as typed",
         [](F &f) { f.articleCode = QStringLiteral("50%"); },
         escl + QStringLiteral(" AND ") + lines + QStringLiteral("CODICE") + like + u')',
         {QStringLiteral("50!%%")}},
        {"the second variant with the variant",
         [](F &f) {
             // Both variants stand in one subquery, so they must match on the same line. Two
             // separate subqueries would also find a job with ROSSO on one line and XL on another.
             f.lineText = QStringLiteral("ROSSO");
             f.lineTextKind = F::LineText::Variant;
             f.secondVariant = QStringLiteral("XL");
         },
         escl + QStringLiteral(" AND ") + lines + QStringLiteral("VAR") + like + QStringLiteral(" AND VAR1") + like +
             u')',
         {QStringLiteral("ROSSO%"), QStringLiteral("XL%")}},
        {"the second variant ignored with the note",
         [](F &f) {
             // The second variant counts just beside the first. With the text searched in NOTE, no
             // VAR1 condition and no value for it may appear.
             f.lineText = QStringLiteral("URGENTE");
             f.lineTextKind = F::LineText::Note;
             f.secondVariant = QStringLiteral("XL");
         },
         escl + QStringLiteral(" AND ") + lines + QStringLiteral("NOTE") + like + u')',
         {QStringLiteral("URGENTE%")}},
        {"an operator's name without a code", [](F &f) { f.operatorName = QStringLiteral("BIANCHI"); }, escl, {}},
        {"a from-date without a to-date", [](F &f) { f.from = QStringLiteral("010426"); }, escl, {}},
        {"the delivery dates",
         [](F &f) {
             // The job search needs both ends of the range: the case above, with a from-date
             // alone, adds no condition. The line filter further down treats a lone from-date
             // differently.
             f.from = QStringLiteral("010426");
             f.to = QStringLiteral("300426");
         },
         escl + QStringLiteral(" AND ") + delivery,
         {first, last}},
        {"the payment due dates of the schedule's year",
         [](F &f) {
             // Due dates belong to the instalments, so the jobs are picked through the schedule
             // table. DATA_SCAD is compared directly, without the blank check and conversion that
             // the text dates need.
             f.from = QStringLiteral("010426");
             f.to = QStringLiteral("300426");
             f.dateKind = F::DateKind::PaymentDue;
         },
         escl +
             QStringLiteral(" AND NUMERO_DOC IN (SELECT NUMERO_DOC FROM tbComSosp26 WHERE DATA_SCAD BETWEEN ? AND ?)"),
         {first, last}},
        {"every field in the fixed order",
         [](F &f) {
             // Fills the fields together to pin down the whole order. Codes, references and the
             // state are compared with =, while names, descriptions and similar texts get the
             // prefix search.
             f.state = QStringLiteral("NO");
             // The blanks around the value are dropped before binding: " C " arrives as "C". A
             // leading blank left in place would miss the stored "C", because this column is
             // compared with = and not by prefix.
             f.cnc = QStringLiteral(" C ");
             f.goodsGroup = 3;
             f.callType = 2;
             f.productCode = QStringLiteral("PRD");
             f.productDescription = QStringLiteral("TELAIO");
             f.orderReference = QStringLiteral("ORD-1");
             f.offerReference = QStringLiteral("OFF-1");
             f.articleCode = QStringLiteral("LAM");
             f.lineText = QStringLiteral("LAMIERA");
             f.schema1 = QStringLiteral("S1");
             f.schema2 = QStringLiteral("S2");
             f.listCode = QStringLiteral("L26");
             f.manual = QStringLiteral("M");
             f.iso1 = QStringLiteral("I1");
             f.iso2 = QStringLiteral("I2");
             f.iso3 = QStringLiteral("I3");
             f.customerName = QStringLiteral("ROSSI");
             // The operator's code is searched on the lines, through the subquery, and bound as
             // the number 7. The name beside it adds nothing, just as the name alone does in the
             // case above.
             f.operatorCode = QStringLiteral("7");
             f.operatorName = QStringLiteral("BIANCHI");
             f.from = QStringLiteral("010426");
             f.to = QStringLiteral("300426");
             // This kind moves the range from DATACONS to DATAINIZLAV, with the same null and
             // blank checks and the same conversion.
             f.dateKind = F::DateKind::Start;
             f.serial = QStringLiteral("MTR");
             f.country = QStringLiteral("ITALIA");
             f.zone = QStringLiteral("NORD");
             f.place = QStringLiteral("MILANO");
             f.province = QStringLiteral("MI");
             // The agents' names leave no trace in the expected text: the two agent conditions
             // come from the codes, bound as 12 and 13.
             f.agentName = QStringLiteral("VERDI");
             f.agentCode = QStringLiteral("12");
             f.secondAgentName = QStringLiteral("NERI");
             f.secondAgentCode = QStringLiteral("13");
         },
         escl + QStringLiteral(" AND EVASO = ? AND CNC = ? AND CODICE_MRC = ? AND CODICE_TC = ? AND CODPROD") + like +
             QStringLiteral(" AND DESPROD") + like + QStringLiteral(" AND RIFORD = ? AND RIFNSOFF = ? AND ") + lines +
             QStringLiteral("CODICE") + like + QStringLiteral(") AND ") + lines + QStringLiteral("DESCRIZION") + like +
             QStringLiteral(") AND SCHEMA1") + like + QStringLiteral(" AND SCHEMA2") + like +
             QStringLiteral(" AND CODDES") + like + QStringLiteral(" AND MANUALE") + like +
             QStringLiteral(" AND ISO1") + like + QStringLiteral(" AND ISO2") + like + QStringLiteral(" AND ISO3") +
             like + QStringLiteral(" AND NOMIN_CF") + like + QStringLiteral(" AND ") + lines +
             QStringLiteral("CODICE_OPER = ?) AND DATAINIZLAV IS NOT NULL AND RTrim(DATAINIZLAV) <> '' AND "
                            "CONVERT(datetime, DATAINIZLAV, 103) BETWEEN ? AND ? AND MATRICOLA") +
             like + QStringLiteral(" AND NAZIONE") + like + QStringLiteral(" AND ZONA") + like +
             QStringLiteral(" AND LOCALIT_CF") + like + QStringLiteral(" AND PROVINC_CF") + like +
             QStringLiteral(" AND CODICE_AG = ? AND CODICE_AG1 = ?"),
         {QStringLiteral("NO"),
          QStringLiteral("C"),
          3,
          2,
          QStringLiteral("PRD%"),
          QStringLiteral("TELAIO%"),
          QStringLiteral("ORD-1"),
          QStringLiteral("OFF-1"),
          QStringLiteral("LAM%"),
          QStringLiteral("LAMIERA%"),
          QStringLiteral("S1%"),
          QStringLiteral("S2%"),
          QStringLiteral("L26%"),
          QStringLiteral("M%"),
          QStringLiteral("I1%"),
          QStringLiteral("I2%"),
          QStringLiteral("I3%"),
          QStringLiteral("ROSSI%"),
          7,
          first,
          last,
          QStringLiteral("MTR%"),
          QStringLiteral("ITALIA%"),
          QStringLiteral("NORD%"),
          QStringLiteral("MILANO%"),
          QStringLiteral("MI%"),
          12,
          13}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // New fields for each case, so that no value filled by an earlier one reaches the next.
        F fields;
        c.fill(fields);
        // The table name given here goes into the subqueries on the lines, and 103 is the style
        // used by CONVERT in the date conditions.
        const JobCondition built = ElabSqlComm(fields, QStringLiteral("tbComm26"), 103);
        EXPECT_EQ(built.text, c.text) << built.text.toStdString();
        EXPECT_EQ(built.values, c.values);
        runsOn(QStringLiteral("tbCom26"), built);
    }
}

// The line filter is built in two steps: ElabSqlABC for the typed fields, then addInvoicedState
// for the choice on invoicing. The cases check the joined result.
TEST_F(JobsSearchTest, TheLineConditionsInTheirOrderWithTheirValues)
{
    using F = JobLineFilterFields;
    struct Case {
        const char *name;
        std::function<void(F &)> fill;
        // 0 adds nothing, 1 asks for invoiced lines and 2 for those not invoiced. The column has
        // the opposite sense, so 1 becomes NOFATT = 0 and 2 becomes NOFATT = 1.
        int invoiced;
        QString text;
        QVariantList values;
    };
    const QString delivery = QStringLiteral("DATACONS IS NOT NULL AND RTrim(DATACONS) <> '' AND CONVERT(datetime, "
                                            "DATACONS, 103) BETWEEN ? AND ?");
    // A from-date alone is bound as both ends: "100226" gives 10 February 2026 twice, a range of
    // one day. A to-date alone adds no condition.
    const QDate day(2026, 2, 10);
    const Case cases[] = {
        {"nothing filled", [](F &) {}, 0, QString(), {}},
        {"nothing filled, not invoiced", [](F &) {}, 2, QStringLiteral("NOFATT = 1"), {}},
        {"a description",
         [](F &f) { f.description = QStringLiteral("VITE M8"); },
         0,
         QStringLiteral("DESCRIZION") + like,
         {QStringLiteral("VITE M8%")}},
        {"a description of invoiced lines",
         [](F &f) { f.description = QStringLiteral("VITE"); },
         1,
         QStringLiteral("DESCRIZION") + like + QStringLiteral(" AND NOFATT = 0"),
         {QStringLiteral("VITE%")}},
        {"a from-date alone: one day", [](F &f) { f.from = QStringLiteral("100226"); }, 0, delivery, {day, day}},
        {"a to-date without a from-date", [](F &f) { f.to = QStringLiteral("100226"); }, 0, QString(), {}},
        {"a code with a wildcard and a note",
         [](F &f) {
             // The wildcard typed in the code is escaped, while the apostrophe in the note stays
             // as it is: a bound value is never part of the SQL text, so it needs no doubling.
             f.code = QStringLiteral("50%");
             f.note = QStringLiteral("L'ALTRO");
         },
         0,
         QStringLiteral("CODICE") + like + QStringLiteral(" AND NOTE") + like,
         {QStringLiteral("50!%%"), QStringLiteral("L'ALTRO%")}},
        {"every field in the fixed order",
         [](F &f) {
             // The date range stands between the unit and the variants and takes two values, so
             // ten conditions bind eleven values. The position is compared with = and bound
             // without a wildcard.
             f.code = QStringLiteral("A");
             f.parentCode = QStringLiteral("B");
             f.drawingCode = QStringLiteral("C");
             f.description = QStringLiteral("D");
             f.unit = QStringLiteral("KG");
             f.from = QStringLiteral("100226");
             f.to = QStringLiteral("100226");
             f.variant1 = QStringLiteral("V1");
             f.variant2 = QStringLiteral("V2");
             f.note = QStringLiteral("N");
             f.position = QStringLiteral("3");
         },
         0,
         QStringLiteral("CODICE") + like + QStringLiteral(" AND CODICE1") + like + QStringLiteral(" AND CODDS") + like +
             QStringLiteral(" AND DESCRIZION") + like + QStringLiteral(" AND UNITA_MIS1") + like +
             QStringLiteral(" AND ") + delivery + QStringLiteral(" AND VAR") + like + QStringLiteral(" AND VAR1") +
             like + QStringLiteral(" AND NOTE") + like + QStringLiteral(" AND POSIZIONE = ?"),
         {QStringLiteral("A%"), QStringLiteral("B%"), QStringLiteral("C%"), QStringLiteral("D%"), QStringLiteral("KG%"),
          day, day, QStringLiteral("V1%"), QStringLiteral("V2%"), QStringLiteral("N%"), QStringLiteral("3")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        F fields;
        c.fill(fields);
        JobCondition built = ElabSqlABC(fields, 103);
        // Extends the condition in place and has to cope with an empty one: alone it gives "NOFATT
        // = 1", after a description it gives " AND NOFATT = 0". A leading AND would break the
        // statement.
        addInvoicedState(built, c.invoiced);
        EXPECT_EQ(built.text, c.text) << built.text.toStdString();
        EXPECT_EQ(built.values, c.values);
        runsOn(QStringLiteral("tbComm26"), built);
    }
}

// Counts the same jobs in two ways, by reading the stored texts here and by letting the database
// convert them, so a day and month swapped in the search would show.
TEST_F(JobsSearchTest, TheDeliveryDatesSelectTheDemoJobsOfTheRange)
{
    // the demo jobs delivered in February, counted by the stored texts read as dates
    int expected = 0;
    // ESCL = 0 repeats the condition the search adds by default; without it, excluded jobs would
    // be counted on this side alone.
    const db::QueryResult r = run(commesse(), QStringLiteral("SELECT DATACONS FROM tbCom26 WHERE ESCL = 0"));
    // The query returns one column, so the cell index is the row index. A text that gives no date
    // is left out, as the search leaves out null and blank ones.
    for (int i = 0; i < r.rowCount; ++i)
        if (const auto d = vb::dateFromStoredText(r.cells[i].toString()); d && d->year() == 2026 && d->month() == 2)
            ++expected;
    // Without a February job both counts could be 0 and the comparison would prove nothing.
    ASSERT_GT(expected, 0);
    JobSearchFields f;
    f.from = QStringLiteral("010226");
    f.to = QStringLiteral("280226");
    const JobCondition c = ElabSqlComm(f, QStringLiteral("tbComm26"), 103);
    EXPECT_EQ(scalar(commesse(), QStringLiteral("SELECT COUNT(*) FROM tbCom26 WHERE ") + c.text, c.values).toInt(),
              expected);
}

TEST_F(JobsSearchTest, FlagFiltersTheLinesAndUntickedMovesToTheFirstMatch)
{
    ui::TestPrompt prompt;
    frmComm *w = clickJobs();
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    const int job = demoJob(3);
    moveTo(w->DatMov, QStringLiteral("NUMERO_DOC"), job);
    w->SSTab1->setCurrentIndex(1);
    // More than two lines are required so that narrowing to one, and later coming back to all, is
    // a visible change.
    const int all = w->DatMovv->Recordset()->RecordCount();
    ASSERT_GT(all, 2);
    ui::Tool &search = w->ActiveBar22->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Ricerca"));
    {
        // The runner has to exist before Click, because its steps act on the dialog which that
        // click opens.
        ModalRunner<frmSqlABC> runner([](frmSqlABC &d) {
            EXPECT_TRUE(d.filtering());
            EXPECT_TRUE(d.MaskEdBox9->isEnabled());
            d.MaskEdBox2->setText(QStringLiteral("TRASPORTO"));
            d.ElabSqlABC();
        });
        search.Click();
    }
    // One line of the job has a description starting with TRASPORTO, and the grid's recordset now
    // holds that line alone.
    EXPECT_EQ(w->DatMovv->Recordset()->RecordCount(), 1);
    EXPECT_EQ(w->DatMovv->Recordset()->value(QStringLiteral("TIPO")).toString(), QStringLiteral("V"));

    // An empty condition brings all the lines back. Without it, the next search would start from
    // the single filtered line.
    w->ElabVis(QString());
    ASSERT_EQ(w->DatMovv->Recordset()->RecordCount(), all);
    // Starts from the first line, so that the row checked after the search does not depend on
    // where the filter left the recordset.
    w->DatMovv->Recordset()->MoveFirst();
    {
        ModalRunner<frmSqlABC> runner([](frmSqlABC &d) {
            d.MaskEdBox2->setText(QStringLiteral("X"));
            // Unticking also empties what was typed, so the "X" is gone and the search text must
            // be entered again afterwards. It disables MaskEdBox7 too.
            d.Flag_Click();
            EXPECT_FALSE(d.filtering());
            EXPECT_TRUE(d.MaskEdBox2->text().isEmpty());
            EXPECT_FALSE(d.MaskEdBox7->isEnabled());
            d.MaskEdBox2->setText(QStringLiteral("TRASPORTO"));
            d.ElabSqlABC();
        });
        search.Click();
    }
    // With filtering off, the search keeps all the lines and just moves the current record, which
    // is why the row is checked as well as the count.
    EXPECT_EQ(w->DatMovv->Recordset()->RecordCount(), all);
    EXPECT_TRUE(w->DatMovv->Recordset()
                    ->value(QStringLiteral("DESCRIZION"))
                    .toString()
                    .startsWith(QStringLiteral("TRASPORTO")));

    // "Not Exec." alone: the lines not invoiced
    {
        ModalRunner<frmSqlABC> runner([](frmSqlABC &d) {
            d.Option2->setChecked(true);
            d.ElabSqlABC();
        });
        search.Click();
    }
    // This job has no line marked as not invoiced, so the list empties. It also shows that the new
    // dialog filters again, although the one before had been switched off.
    EXPECT_EQ(w->DatMovv->Recordset()->RecordCount(), 0);
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}

// Follows one job through three steps that depend on each other: the schedule is written from the
// card, the forecast reads the instalments, and the search by due date finds the job through them.
TEST_F(JobsSearchTest, ScheduleForecastAndPaymentDueSearchOnTheDemoJobs)
{
    // the job of early March with 30/60/90 days: its first instalment falls due next month
    const int job = demoJob(30);
    // The three instalments expected below rest on this payment code, so a change in the demo data
    // stops the test here and not at a puzzling count.
    ASSERT_EQ(scalar(commesse(), QStringLiteral("SELECT CODICE_PAG FROM tbCom26 WHERE NUMERO_DOC = ?"), {job}).toInt(),
              5);
    ui::TestPrompt prompt;
    frmComm *w = clickJobs();
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    moveTo(w->DatMov, QStringLiteral("NUMERO_DOC"), job);
    w->SSTab1->setCurrentIndex(1);
    // The card opens read-only. The header lock is checked before the schedule is calculated, so
    // that a refused edit is not mistaken for a fault in the schedule.
    w->AbilitaModifica();
    ASSERT_TRUE(w->headerLocked()) << prompt.describe().toStdString();
    {
        ModalRunner<frmCommSCD> runner([&](frmCommSCD &s) {
            // The answer is queued before the click because the message comes up while "Calcola"
            // is still running.
            prompt.answer(ui::vbOK);
            s.ActiveBar31->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Calcola")).Click();
        });
        w->ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Scadenzario")).Click();
    }
    const double total =
        scalar(commesse(), QStringLiteral("SELECT TOTIND FROM tbCom26 WHERE NUMERO_DOC = ?"), {job}).toDouble();
    // The cells come as one flat list, two to a row. Ordered by NUMRATA, cells[1] is therefore the
    // due date of the first instalment.
    const db::QueryResult rows =
        run(commesse(),
            QStringLiteral("SELECT TOTSALDO, DATA_SCAD FROM tbComSosp26 WHERE NUMERO_DOC = ? ORDER BY NUMRATA"), {job});
    ASSERT_EQ(rows.rowCount, 3);
    const QDate firstDue = rows.cells[1].toDate();
    // The search further down asks for April 2026 and relies on this instalment to find the job.
    EXPECT_EQ(firstDue.month(), 4);
    // Going back to the list leaves the card, which saves the job and releases its header before
    // the forecast and the search run.
    w->SSTab1->setCurrentIndex(0);

    // the forecast of the jobs' instalments
    ForecastRequest request;
    request.year = QStringLiteral("26");
    // The customer and supplier schedules are switched off and the jobs limited to their
    // instalments, so the forecast is built from the rows just written.
    request.sources.customerSchedule = request.sources.supplierSchedule = false;
    request.sources.jobs = request.sources.jobInstalmentsOnly = true;
    rebuildForecast(request);
    const QString contabpn = companyCatalogue(QStringLiteral("CONTABPN"));
    EXPECT_EQ(scalar(contabpn, QStringLiteral("SELECT COUNT(*) FROM tbTesor26 WHERE IMPFLUS = 1 AND NUMDOC = ?"), {job})
                  .toInt(),
              3);
    // The instalments must add up to the job's total. The tolerance is half a cent, so a cent lost
    // in dividing by three would fail.
    EXPECT_NEAR(
        scalar(contabpn, QStringLiteral("SELECT SUM(ENTRATA) FROM tbTesor26 WHERE IMPFLUS = 1 AND NUMDOC = ?"), {job})
            .toDouble(),
        total, 0.005);

    // "Ricerca" with the payment due dates of next month
    {
        ModalRunner<frmSqlComm> runner([](frmSqlComm &d) {
            EXPECT_EQ(d.windowTitle(), DizionMsg(1220));
            EXPECT_EQ(d.TBComm->text(), QStringLiteral("tbComm26"));
            // In this dialog Option2 selects the payment due dates; in the line filter the control
            // of the same name selects the lines not invoiced.
            d.Option2->setChecked(true);
            d.MaskEdBox3->setText(QStringLiteral("010426"));
            d.MaskEdBox4->setText(QStringLiteral("300426"));
            d.ElabSqlComm();
        });
        w->ActiveBar22->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Ricerca")).Click();
    }
    // Checked before the loop, which would pass without testing anything if the list were empty.
    EXPECT_TRUE(listed(*w).contains(job));
    // Each job listed is checked against the schedule table itself, so a job without an instalment
    // in April would be caught.
    for (int number : listed(*w))
        EXPECT_GT(scalar(commesse(),
                         QStringLiteral("SELECT COUNT(*) FROM tbComSosp26 WHERE NUMERO_DOC = ? AND DATA_SCAD >= ? AND "
                                        "DATA_SCAD <= ?"),
                         {number, QDate(2026, 4, 1), QDate(2026, 4, 30)})
                      .toInt(),
                  0);
    EXPECT_TRUE(
        w->ActiveBar22->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Ricalcolo Mov.to")).Visible());

    // cancelled: the list stays as it was
    const QList<int> before = listed(*w);
    {
        // Unload closes the dialog without running ElabSqlComm, so no new condition may reach the
        // list.
        ModalRunner<frmSqlComm> runner([](frmSqlComm &d) { d.Unload(); });
        w->ActiveBar22->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Ricerca")).Click();
    }
    EXPECT_EQ(listed(*w), before);
    // The one message of the whole test is the confirmation from calculating the schedule; neither
    // the search nor the cancelled dialog may add another.
    EXPECT_TRUE(prompt.texts().size() == 1 && prompt.texts().first() == DizionMsg(43))
        << prompt.describe().toStdString();
}
