// A document's totals recomputed from its rows on the demonstration company's levy limits
// (stamp duty at VAT code 7, 0 %; expenses at code 1, 22 %): the per-rate taxable and VAT with
// their roundings, document and volume discounts, stamp duty and expenses in their slots, the
// cost modes and the per-day final account, refusals that write nothing; and the demo
// invoices' stored totals reproduced.
#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/Rounding.h"
#include "documents/engine/DocumentTotals.h"
#include "platform/db/Recordset.h"
#include "platform/db/Session.h"
#include "platform/ui/TestPrompt.h"
#include "support/InstallationFixture.h"

#include <QStringList>
#include <cmath>

namespace document_totals_test
{

using Fields = QList<std::pair<QString, QVariant>>;

// The pooled session and the recordsets both open this one database, so rows inserted by SQL are
// the ones CalcTotMov1 reads, and the totals it saves can be read back by SQL.
const QString invoices = QStringLiteral("D:\\DODERI\\DITTE\\DITTA001\\FATTURE.mdf");

// Documents are written with plain SQL, recomputed through recordsets opened afterwards, and their
// totals queried again from the table. The checks on stored totals therefore see what reached the
// database, not what the header recordset holds in memory.
class DocumentTotalsRecomputeTest : public InstallationTest
{
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        // A skip or a fatal failure in the base SetUp ends that function alone. Without this test
        // the lines below would go on to use an installation that is not there.
        if (IsSkipped() || HasFatalFailure())
            return;
        openDemoWorkingDay();
        // The expected figures in the totals cases are worked out to two decimals, and the levy
        // cases depend on ConfAnniOK, so both globals start from a known value whatever ran
        // before.
        GCurrency().NumDec = 2;
        GSession().ConfAnniOK = false;
    }

    static db::Session &fatture() { return *db::pooledSession(connectionStringFor(invoices)); }

    // A sales invoice of 2026 with its rows (kind "A" unless a row says otherwise); its key.
    QVariant addDocument(const Fields &header, const QList<Fields> &rows)
    {
        // These five columns are in each document. Header fields are appended without looking for
        // duplicates, unlike row fields below, so a caller must not pass one of the five again:
        // the INSERT would name a column twice and be refused.
        QStringList columns = {QStringLiteral("NUMERO"), QStringLiteral("DATA"), QStringLiteral("CODICE_CF"),
                               QStringLiteral("NUMDEC"), QStringLiteral("CAMBIO")};
        QVariantList values = {++number_, QStringLiteral("150326"), 1, 2, 1};
        for (const auto &[field, value] : header) {
            columns << field;
            values << value;
        }
        // One placeholder is written for each column, so five columns give "?,?,?,?,?". Columns
        // and values must grow together and in the same order, because values are bound by
        // position.
        fatture().execute(QStringLiteral("INSERT INTO tbMovFV26 (") + columns.join(u',') +
                              QStringLiteral(") VALUES (") +
                              QStringList(columns.size(), QStringLiteral("?")).join(u',') + u')',
                          values);
        // The key is taken back as the highest one in the table. That is the new document as long
        // as keys grow and nothing else inserts between the two statements.
        const QVariant key =
            fatture().execute(QStringLiteral("SELECT MAX(NUMERO_DOC) FROM tbMovFV26"), {}).cells.value(0);
        int line = 0;
        for (const Fields &row : rows) {
            QStringList rowColumns = {QStringLiteral("NUMERO_DOC"), QStringLiteral("NUMERO"), QStringLiteral("TIPO")};
            // Rows are numbered from 1 in list order, and rowsOf sorts on NUMERO, so the recompute
            // meets them in the order the test wrote them. This decides which rate comes first, as
            // the FORZALIQ cases need.
            QVariantList rowValues = {key, ++line, QStringLiteral("A")};
            for (const auto &[field, value] : row) {
                // A field already in the list has its value replaced instead of being named twice,
                // so the last value given wins. TIPO "L" overrides the default "A", and a QUANTITA
                // of 4 passed as an extra to goods() overrides its 1.
                const qsizetype at = rowColumns.indexOf(field);
                if (at >= 0) {
                    rowValues[at] = value;
                    continue;
                }
                rowColumns << field;
                rowValues << value;
            }
            fatture().execute(QStringLiteral("INSERT INTO tbMovvFV26 (") + rowColumns.join(u',') +
                                  QStringLiteral(") VALUES (") +
                                  QStringList(rowColumns.size(), QStringLiteral("?")).join(u',') + u')',
                              rowValues);
        }
        return key;
    }

    static db::RecordsetPtr open(const QString &statement, const QVariant &key)
    {
        auto rs = std::make_shared<db::Recordset>();
        // The optimistic lock makes the recordset updatable, which recompute needs to save the
        // header it passed to CalcTotMov1.
        rs->Open(statement, connectionStringFor(invoices), db::adOpenKeyset, db::adLockOptimistic, {key});
        return rs;
    }
    static db::RecordsetPtr headerOf(const QVariant &key, const QString &table = QStringLiteral("tbMovFV26"))
    {
        return open(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE NUMERO_DOC = ?"), key);
    }
    static db::RecordsetPtr rowsOf(const QVariant &key, const QString &table = QStringLiteral("tbMovvFV26"))
    {
        return open(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE NUMERO_DOC = ? ORDER BY NUMERO"),
                    key);
    }

    // These carry values both ways. Before the call, first holds the calculation mode and second a
    // further switch; afterwards all three hold results. A used set must not be passed in again as
    // input, so each recompute starts from a new one.
    struct Accumulators {
        double first = 0, second = 0, third = 0;
    };

    // CalcTotMov1 on the stored document with the header's own stamp duty and expenses; the
    // header is saved when the totals were written.
    static bool recompute(const QVariant &key, Accumulators &a, const QString &caller,
                          const QString &dayFilter = QString(), const QString &table = QStringLiteral("FV26"))
    {
        const db::RecordsetPtr header = headerOf(key, QStringLiteral("tbMov") + table);
        const db::RecordsetPtr rows = rowsOf(key, QStringLiteral("tbMovv") + table);
        // Stamp duty and expenses are separate arguments of CalcTotMov1. Reading them from the
        // header here means a test sets them simply as header fields, such as BOLLI or SPEDIZ.
        const auto v = [&](const char *field) { return header->value(QLatin1String(field)); };
        const bool done = CalcTotMov1(header, rows, a.first, a.second, a.third, v("BOLLI"), v("INCASSO"), v("VARIE"),
                                      v("SPEDIZ"), v("IMBALLO"), caller, dayFilter);
        // The update runs whatever CalcTotMov1 returned. If a refused document had fields changed
        // in the recordset before the refusal, they would be saved here and the comparison with
        // the earlier totals would fail.
        header->Update();
        return done;
    }

    QVariantList stored(const QVariant &key, const QStringList &fields)
    {
        const db::QueryResult r = fatture().execute(QStringLiteral("SELECT ") + fields.join(u',') +
                                                        QStringLiteral(" FROM tbMovFV26 WHERE NUMERO_DOC = ?"),
                                                    {key});
        // Anything but exactly one matching row gives an empty list, so a caller that indexes the
        // result should check its size first.
        return r.rowCount == 1 ? r.cells : QVariantList();
    }

private:
    // Incremented before use, so the first document is number 901. googletest builds a new fixture
    // object for each test, and the count starts again with it.
    int number_ = 900;
};

// The order matters: the first four are compared by position with the four totals of a case, the
// others are found by name. A field listed in a case's `more` must also appear here, or its lookup
// gives index -1.
const QStringList totalFields = {QStringLiteral("TOTXXX"),   QStringLiteral("TOTIVA"),      QStringLiteral("TOTIND"),
                                 QStringLiteral("TOTXXX1"),  QStringLiteral("TOTACQ"),      QStringLiteral("TOTLXXX"),
                                 QStringLiteral("TOTCONAI"), QStringLiteral("TOTIVACONAI"), QStringLiteral("NUMCOLLI")};

Fields goods(double amount, int code, double rate, const Fields &more = {})
{
    // The extras go after the defaults, and addDocument lets the later value win, so a caller can
    // override the quantity of 1 without leaving it out.
    Fields f = {{QStringLiteral("PREZZ_VEND"), amount},
                {QStringLiteral("ALIQCOD"), code},
                {QStringLiteral("CODICE_IVA"), rate},
                {QStringLiteral("QUANTITA"), 1}};
    return f + more;
}

// Each case is stored as an invoice of its own, recomputed, read back and recomputed once more, so
// no case starts from totals left by another.
TEST_F(DocumentTotalsRecomputeTest, TotalsFollowTheRowsRatesDiscountsStampDutyAndExpenses)
{
    struct Case {
        const char *name;
        // The header decides where stamp duty and expenses go. With SPEDIZ 10, SCONTO1 10 and 100
        // of goods at code 2 (10 %), the goods fall to 90 and give 9 of VAT, while the shipping
        // stays whole at code 1 (22 %) and gives 2.2: 11.2 in all. With FORZALIQ and rows of 100
        // at code 7 and 50 at code 2, the 10 passes over code 7 and joins the 50: 60 at 10 % gives
        // 6.
        Fields header;
        QList<Fields> rows;
        // `mode` goes in as the first accumulator and `second` as the second. Mode -2 with
        // MATLAVCOST takes costs instead of sale amounts: 2 pieces at 30 give 60 of goods and the
        // "L" row 20, kept apart in TOTLXXX; VAT is 22 % of 80, or 17.6, and the total 60 + 20 +
        // 17.6 = 97.6. Mode -3 multiplies goods by QTAPROD but not processing: 10 × 3 + 7 = 37,
        // with VAT 8.14; CALCQTA1 drops the factor and gives 17.
        double mode = 0, second = 0;
        // The caller changes what counts. For rows of 4 pieces, 3 pieces at amount zero and 7
        // excluded, "10" counts 4 packages and "12" counts 4 + 3 = 7. "3000" adds COSTOMEDIO 10
        // and COSTIVARI 5 as expenses: 15 at 22 % is 3.3, on top of the goods' 10 of VAT.
        QString caller = QStringLiteral("10");
        // Copied to GSession().ConfAnniOK before the recompute. With it set and `second` at -1, a
        // levy of 5 goes to TOTCONAI and its VAT of 1.1 to both TOTIVACONAI and TOTIVA (22 + 1.1 =
        // 23.1). The levy itself stays out of TOTXXX and TOTIND, which is 100 + 23.1.
        bool conf = false;
        // TOTXXX, TOTIVA, TOTIND, TOTXXX1, then any further field checked
        double totxxx, totiva, totind, totxxx1;
        Fields more = {};
    };
    // Flags are written as -1, the numeric value of True in Visual Basic and ADO.
    const QVariant on = -1;
    // TOTXXX is the taxable after discounts, TOTXXX1 the same sum before them. With SCONTO1 10,
    // goods of 100 at code 1, goods of 10 at code 7 and stamp duty of 2, TOTXXX is 90 + 10 + 2 =
    // 102 and TOTXXX1 112: the discount reaches neither the stamp duty nor the row at its code.
    // VAT is rounded rate by rate: 26.75 at 10 % is 2.675, kept as 2.68, and with the 22 of the
    // other rate gives 24.68.
    const QList<Case> cases = {
        {"two rates, each VAT rounded on its own (2.675 up)",
         {},
         {goods(100, 1, 22), goods(26.75, 2, 10)},
         0,
         0,
         QStringLiteral("10"),
         false,
         126.75,
         24.68,
         151.43,
         126.75},
        {"zero and excluded rows are left out of an invoice",
         {{QStringLiteral("COLLPES1"), on}},
         {goods(100, 1, 22, {{QStringLiteral("QUANTITA"), 4}}), goods(0, 2, 10, {{QStringLiteral("QUANTITA"), 3}}),
          goods(50, 1, 22, {{QStringLiteral("ESCL"), on}, {QStringLiteral("QUANTITA"), 7}})},
         0,
         0,
         QStringLiteral("10"),
         false,
         100,
         22,
         122,
         100,
         {{QStringLiteral("NUMCOLLI"), QStringLiteral("4")}}},
        {"a transport document counts its zero rows, never the excluded ones",
         {{QStringLiteral("COLLPES1"), on}},
         {goods(100, 1, 22, {{QStringLiteral("QUANTITA"), 4}}), goods(0, 2, 10, {{QStringLiteral("QUANTITA"), 3}}),
          goods(50, 1, 22, {{QStringLiteral("ESCL"), on}, {QStringLiteral("QUANTITA"), 7}})},
         0,
         0,
         QStringLiteral("12"),
         false,
         100,
         22,
         122,
         100,
         {{QStringLiteral("NUMCOLLI"), QStringLiteral("7")}}},
        {"a job counts its average and sundry costs as expenses at the expense code",
         {{QStringLiteral("ALIQCOD"), 2}, {QStringLiteral("COSTOMEDIO"), 10}, {QStringLiteral("COSTIVARI"), 5}},
         {goods(100, 2, 10)},
         0,
         0,
         QStringLiteral("3000"),
         false,
         115,
         13.3,
         128.3,
         115},
        {"an invoice does not",
         {{QStringLiteral("ALIQCOD"), 2}, {QStringLiteral("COSTOMEDIO"), 10}, {QStringLiteral("COSTIVARI"), 5}},
         {goods(100, 2, 10)},
         0,
         0,
         QStringLiteral("10"),
         false,
         100,
         10,
         110,
         100},
        {"stamp duty joins its rate without discounts",
         {{QStringLiteral("BOLLI"), 2}},
         {goods(100, 1, 22), goods(10, 7, 0)},
         0,
         0,
         QStringLiteral("10"),
         false,
         112,
         22,
         134,
         112},
        {"with a document discount it takes a slot of its own, never discounted",
         {{QStringLiteral("BOLLI"), 2}, {QStringLiteral("SCONTO1"), 10}},
         {goods(100, 1, 22), goods(10, 7, 0)},
         0,
         0,
         QStringLiteral("10"),
         false,
         102,
         19.8,
         121.8,
         112},
        {"expenses of the document's own code join it after its discount",
         {{QStringLiteral("ALIQCOD"), 1}, {QStringLiteral("SPEDIZ"), 10}, {QStringLiteral("SCONTO1"), 10}},
         {goods(100, 1, 22)},
         0,
         0,
         QStringLiteral("10"),
         false,
         100,
         22,
         122,
         110},
        {"expenses of another code take a slot of their own",
         {{QStringLiteral("ALIQCOD"), 2}, {QStringLiteral("SPEDIZ"), 10}, {QStringLiteral("SCONTO1"), 10}},
         {goods(100, 2, 10)},
         0,
         0,
         QStringLiteral("10"),
         false,
         100,
         11.2,
         111.2,
         110},
        {"FORZALIQ puts them in the first rate that is not the stamp duty's",
         {{QStringLiteral("FORZALIQ"), on}, {QStringLiteral("ALIQCOD"), 1}, {QStringLiteral("SPEDIZ"), 10}},
         {goods(100, 7, 0), goods(50, 2, 10)},
         0,
         0,
         QStringLiteral("10"),
         false,
         160,
         6,
         166,
         160},
        {"FORZALIQ with every row at the stamp duty's code: a rate at the expense code",
         {{QStringLiteral("FORZALIQ"), on}, {QStringLiteral("ALIQCOD"), 1}, {QStringLiteral("SPEDIZ"), 10}},
         {goods(100, 7, 0)},
         0,
         0,
         QStringLiteral("10"),
         false,
         110,
         2.2,
         112.2,
         110},
        {"the volume discount above its threshold",
         {{QStringLiteral("SCONTO"), 5}, {QStringLiteral("FATTMAGG"), 50}},
         {goods(100, 1, 22)},
         0,
         0,
         QStringLiteral("10"),
         false,
         95,
         20.9,
         115.9,
         100},
        {"not below it, nor with a threshold of 0",
         {{QStringLiteral("SCONTO"), 5}, {QStringLiteral("FATTMAGG"), 0}},
         {goods(100, 1, 22)},
         0,
         0,
         QStringLiteral("10"),
         false,
         100,
         22,
         122,
         100},
        {"withholding tax: the document total without VAT",
         {{QStringLiteral("RITENUTA"), on}},
         {goods(100, 1, 22)},
         0,
         0,
         QStringLiteral("10"),
         false,
         100,
         22,
         100,
         100},
        {"fulfilled rows left out in mode -1",
         {},
         {goods(100, 1, 22), goods(50, 1, 22, {{QStringLiteral("RUN"), on}})},
         -1,
         0,
         QStringLiteral("10"),
         false,
         100,
         22,
         122,
         100},
        {"cost mode at cost counts fulfilled rows and splits processing rows, undiscounted",
         {{QStringLiteral("MATLAVCOST"), on}, {QStringLiteral("SCONTO1"), 10}},
         {goods(100, 1, 22,
                {{QStringLiteral("QUANTITA"), 2}, {QStringLiteral("VALUTA"), 1}, {QStringLiteral("PREZZ_ACQU"), 30}}),
          goods(50, 1, 22,
                {{QStringLiteral("TIPO"), QStringLiteral("L")},
                 {QStringLiteral("VALUTA"), 1},
                 {QStringLiteral("PREZZ_ACQU"), 20},
                 {QStringLiteral("RUN"), on}})},
         -2,
         0,
         QStringLiteral("3000"),
         false,
         60,
         17.6,
         97.6,
         80,
         {{QStringLiteral("TOTLXXX"), 20}, {QStringLiteral("TOTACQ"), 80}}},
        {"final-account mode: processing rows at their cost, goods times the quantity to produce",
         {{QStringLiteral("QTAPROD"), 3}},
         {goods(10, 1, 22, {{QStringLiteral("VALUTA"), 1}, {QStringLiteral("PREZZ_ACQU"), 4}}),
          goods(50, 1, 22, {{QStringLiteral("TIPO"), QStringLiteral("L")}, {QStringLiteral("COSTOCNS"), 7}})},
         -3,
         0,
         QStringLiteral("3000"),
         false,
         30,
         8.14,
         45.14,
         37,
         {{QStringLiteral("TOTLXXX"), 7}, {QStringLiteral("TOTACQ"), 37}}},
        {"... or for one unit with CALCQTA1",
         {{QStringLiteral("QTAPROD"), 3}, {QStringLiteral("CALCQTA1"), on}},
         {goods(10, 1, 22),
          goods(50, 1, 22, {{QStringLiteral("TIPO"), QStringLiteral("L")}, {QStringLiteral("COSTOCNS"), 7}})},
         -3,
         0,
         QStringLiteral("3000"),
         false,
         10,
         3.74,
         20.74,
         17},
        {"packaging levies and their VAT",
         {},
         {goods(100, 1, 22, {{QStringLiteral("PREZZ_CONAI"), 5}})},
         0,
         -1,
         QStringLiteral("10"),
         true,
         100,
         23.1,
         123.1,
         100,
         {{QStringLiteral("TOTCONAI"), 5}, {QStringLiteral("TOTIVACONAI"), 1.1}}},
        {"no levy totals unless the year's options are loaded",
         {},
         {goods(100, 1, 22, {{QStringLiteral("PREZZ_CONAI"), 5}})},
         0,
         -1,
         QStringLiteral("10"),
         false,
         100,
         22,
         122,
         100,
         {{QStringLiteral("TOTCONAI"), 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set for each case, because the session is global and the value would otherwise carry
        // over from the case before.
        GSession().ConfAnniOK = c.conf;
        const QVariant key = addDocument(c.header, c.rows);
        Accumulators a{c.mode, c.second, 0};
        ASSERT_TRUE(recompute(key, a, c.caller));
        const QVariantList first = stored(key, totalFields);
        // The checks below index into this list, so a document that could not be read back must
        // end the test here.
        ASSERT_EQ(first.size(), totalFields.size());
        EXPECT_DOUBLE_EQ(first[0].toDouble(), c.totxxx);
        EXPECT_DOUBLE_EQ(first[1].toDouble(), c.totiva);
        EXPECT_DOUBLE_EQ(first[2].toDouble(), c.totind);
        EXPECT_DOUBLE_EQ(first[3].toDouble(), c.totxxx1);
        for (const auto &[field, value] : c.more) {
            const QVariant got = first[totalFields.indexOf(field)];
            // An expected value given as text is compared as text, others as numbers. In the
            // numeric comparison a Null field reads as 0, so an expected 0 accepts either.
            if (value.typeId() == QMetaType::QString)
                EXPECT_EQ(got.toString(), value.toString()) << field.toStdString();
            else
                EXPECT_DOUBLE_EQ(got.toDouble(), value.toDouble()) << field.toStdString();
        }
        // the accumulators hand back the purchase cost, the taxable and the VAT
        EXPECT_DOUBLE_EQ(ArrotDec(a.second), c.totxxx);
        // Both sides are brought to the working decimals first, so the check does not depend on
        // whether the accumulators come back already rounded.
        EXPECT_DOUBLE_EQ(ArrotDec(a.third), c.totiva);
        // a second recompute, on the totals the first one stored, gives the same header
        Accumulators again{c.mode, c.second, 0};
        // This would catch a recompute that adds to the stored totals or discounts them again. It
        // needs a fresh set of accumulators, since the first call replaced the mode in `a` with a
        // result.
        ASSERT_TRUE(recompute(key, again, c.caller));
        EXPECT_EQ(stored(key, totalFields), first);
    }
}

// The rows decide how many rates a document has: beyond nine (a tenth code, or stamp duty
// needing a slot of its own when nine are taken) the totals are refused with a message and
// the header keeps what it had; without rows it keeps it silently.
TEST_F(DocumentTotalsRecomputeTest, ARefusedOrEmptyDocumentKeepsItsTotals)
{
    // Figures the rows cannot produce: ten rows of 10 make a taxable of 100, not 999. An
    // overwritten total is therefore sure to show.
    const Fields previous = {
        {QStringLiteral("TOTXXX"), 999}, {QStringLiteral("TOTIVA"), 99}, {QStringLiteral("TOTIND"), 1098}};
    QList<Fields> tenCodes, nineCodes;
    // Rates are counted by code and not by percentage: codes 1 to 4 share 22 % and still take four
    // places. Code 7 is left out on purpose, so stamp duty finds no rate to join and needs a place
    // of its own.
    for (int code : {1, 2, 3, 4, 5, 6, 8, 9, 10, 11})
        tenCodes << goods(10, code, code <= 4 ? 22 : 0);
    // Codes 1 to 6 and 8 to 10. Code 1 is among them, yet expenses on a document whose ALIQCOD is
    // 2 still ask for a separate place, the tenth, and are refused.
    nineCodes = tenCodes.mid(0, 9);
    struct Case {
        const char *name;
        Fields header;
        QList<Fields> rows;
        bool refused;
    };
    const QList<Case> cases = {
        {"a tenth VAT code", previous, tenCodes, true},
        {"stamp duty beyond nine rates", previous + Fields{{QStringLiteral("BOLLI"), 2}}, nineCodes, true},
        {"expenses beyond nine rates", previous + Fields{{QStringLiteral("ALIQCOD"), 2}, {QStringLiteral("SPEDIZ"), 5}},
         nineCodes, true},
        {"no rows", previous, {}, false},
    };
    const QStringList fields = {QStringLiteral("TOTXXX"), QStringLiteral("TOTIVA"), QStringLiteral("TOTIND"),
                                QStringLiteral("TOTXXX1")};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QVariant key = addDocument(c.header, c.rows);
        const QVariantList before = stored(key, fields);
        ui::TestPrompt prompt;
        // An answer is queued just for the cases that should show a message. The empty document
        // must show none, which the comparison of texts() below confirms.
        if (c.refused)
            prompt.answer(ui::vbOK);
        Accumulators a;
        // A document without rows also returns true, although nothing was written. The result
        // tells a refusal from a normal end, not whether the totals changed.
        EXPECT_EQ(recompute(key, a, QStringLiteral("10")), !c.refused);
        EXPECT_EQ(stored(key, fields), before);
        EXPECT_EQ(prompt.texts(), c.refused ? QStringList{DizionMsg(10144)} : QStringList{});
    }
}

// The per-day final account of a job: the rows delivered that day or without a date, three
// results handed back and nothing written.
TEST_F(DocumentTotalsRecomputeTest, ThePerDayFinalAccountWritesNothing)
{
    const QString qta = QStringLiteral("QTAARTLAV");
    // TOTXXX starts at 1, which no sum of these rows gives, so a write by the per-day calculation
    // would be seen at the end. The row of the 16th is there to be filtered out: it would add 200
    // to the goods and 9 to the quantity.
    const QVariant key =
        addDocument({{QStringLiteral("TOTXXX"), 1}},
                    {goods(100, 1, 22, {{QStringLiteral("DATACONS"), QStringLiteral("150326")}, {qta, 4}}),
                     goods(200, 1, 22, {{QStringLiteral("DATACONS"), QStringLiteral("160326")}, {qta, 9}}),
                     goods(50, 1, 22, {{QStringLiteral("TIPO"), QStringLiteral("L")}, {qta, 1}})});
    // mode -2 counts the processing row at its amount; mode -3 at its final-account cost,
    // which it has not (left out)
    for (double mode : {-2.0, -3.0}) {
        // With a day filter the results mean something else than in the other tests: goods,
        // processing and the QTAARTLAV quantity. In mode -2 they are 100, 50 and 4 + 1 = 5. In
        // mode -3 the processing row drops out of both its amount and its quantity, leaving 100, 0
        // and 4.
        Accumulators a{mode, -1, 0};
        ASSERT_TRUE(recompute(key, a, QString(), QStringLiteral("150326")));
        EXPECT_DOUBLE_EQ(a.first, 100) << mode;
        EXPECT_DOUBLE_EQ(a.second, mode == -3 ? 0 : 50) << mode;
        EXPECT_DOUBLE_EQ(a.third, mode == -3 ? 4 : 5) << mode;
    }
    EXPECT_DOUBLE_EQ(stored(key, {QStringLiteral("TOTXXX")}).value(0).toDouble(), 1);
}

// Every demonstration invoice (sales and accompanying, both years) recomputed gives the totals
// the installation stored; one given stamp duty and shipping puts them at codes 7 and 1.
TEST_F(DocumentTotalsRecomputeTest, TheDemoInvoicesKeepTheirStoredTotals)
{
    int checked = 0;
    for (const QString &kind : {QStringLiteral("FV"), QStringLiteral("AC")}) {
        for (const QString &yy : {QStringLiteral("25"), QStringLiteral("26")}) {
            // The stored totals are read before the loop below recomputes and saves the same
            // documents; read afterwards, they would be compared with themselves.
            const db::QueryResult r = fatture().execute(
                QStringLiteral("SELECT NUMERO_DOC, TOTXXX, TOTIVA, TOTIND FROM tbMov") + kind + yy, {});
            for (int i = 0; i < r.rowCount; ++i) {
                // Cells lie in one flat list, four to a row: document 2 has its key at 8 and its
                // totals at 9 to 11. Adding a column to the SELECT means changing this factor here
                // and in the comparison.
                const QVariant key = r.cells[i * 4];
                Accumulators a;
                ASSERT_TRUE(recompute(key, a, QStringLiteral("10"), QString(), kind + yy));
                const db::QueryResult now =
                    fatture().execute(QStringLiteral("SELECT TOTXXX, TOTIVA, TOTIND FROM tbMov") + kind + yy +
                                          QStringLiteral(" WHERE NUMERO_DOC = ?"),
                                      {key});
                for (int f = 0; f < 3; ++f)
                    EXPECT_DOUBLE_EQ(now.cells[f].toDouble(), r.cells[i * 4 + 1 + f].toDouble())
                        << kind.toStdString() << yy.toStdString() << " " << key.toInt() << " field " << f;
                ++checked;
            }
        }
    }
    // Without a minimum count, empty tables would let the loops pass with nothing compared.
    EXPECT_GT(checked, 8);

    const QVariant key = fatture().execute(QStringLiteral("SELECT MIN(NUMERO_DOC) FROM tbMovFV26"), {}).cells.value(0);
    // Taken before the stamp duty and shipping are added, and after the loop has confirmed that a
    // recompute leaves this total as it was.
    const double goodsTotal = stored(key, {QStringLiteral("TOTXXX")}).value(0).toDouble();
    fatture().execute(QStringLiteral("UPDATE tbMovFV26 SET BOLLI = 2, SPEDIZ = 10 WHERE NUMERO_DOC = ?"), {key});
    Accumulators a;
    ASSERT_TRUE(recompute(key, a, QStringLiteral("10")));
    const QVariantList totals = stored(
        key, {QStringLiteral("TOTXXX"), QStringLiteral("TOTIVA"), QStringLiteral("TOTIND"), QStringLiteral("TOTXXX1")});
    // the shipping joins the goods' rate 1 (22 %), the stamp duty its own rate 7 (0 %)
    EXPECT_DOUBLE_EQ(totals[0].toDouble(), ArrotDec(goodsTotal + 12));
    // Applying 22 % to the whole goods total requires an invoice with all its goods at that rate
    // and no discount. Goods of 100 would give a taxable of 112, VAT of 24.2 on 110 and a total of
    // 136.2; the stamp duty of 2 bears no VAT.
    EXPECT_DOUBLE_EQ(totals[1].toDouble(), ArrotDec((goodsTotal + 10) * 22 / 100));
    EXPECT_DOUBLE_EQ(totals[2].toDouble(), ArrotDec(totals[0].toDouble() + totals[1].toDouble()));
    EXPECT_DOUBLE_EQ(totals[3].toDouble(), ArrotDec(goodsTotal + 12));
}

// A row's sale price from its purchase or list price, by the pricing option (factor on the
// price, on the row total, or scaled) and by piece or by row total.
TEST_F(DocumentTotalsRecomputeTest, ARowsSalePriceFollowsThePricingOptions)
{
    GOptions().NumDecPrz = 2;
    struct Case {
        const char *name;
        // The same row is priced each way, with a purchase price of 10, SCON_RICAR 20 and 3
        // pieces. Option 0 gives a net price of 12, an amount of 36, 43.92 with VAT and a margin
        // of 36 - 30 = 6. Option 1 applies the factor 1.5 to the price: 18 each, 54 in all. Option
        // 4 applies it to the row without the quantity, so the amount is 18 and the margin 18 - 30
        // = -12.
        int pricing;
        // `listPrice` turns SCON_RICAR from a markup into the first of three successive discounts:
        // 10 becomes 8, then 7.2 with SCONTO1 and 6.48 with SCONTO2, for an amount of 19.44. With
        // SCONTO2 Null the price stops at 7.2 and the amount is 21.6.
        bool byRow, listPrice;
        int mode;
        double purchase;
        QVariant secondDiscount;
        // PREZZ_VEND, PREZZ_SCONT, PREZZ_IVATO, PREZZ_SCRC (Null: left as it was)
        QVariant amount, net, gross, margin;
    };
    // A Null expectation stands for a field the calculation does not write. The amount needs a
    // number even then, because the row is given a PREZZ_VEND of 99 beforehand and must still have
    // it.
    const QVariant untouched;
    const QList<Case> cases = {
        {"cost plus markup, times the quantity", 0, false, false, 0, 10, {}, 36, 12, 43.92, 6},
        {"factor on the price", 1, false, false, 0, 10, {}, 54, 18, 65.88, 24},
        {"factor on the row: no quantity", 4, false, false, 0, 10, {}, 18, 18, 21.96, -12},
        {"scaled by the factor", 6, false, false, 0, 10, {}, 54, 18, 65.88, 24},
        {"by row total: the net price divided back", 0, true, false, 0, 10, {}, 36, 12, 43.92, 6},
        {"by row total with the factor on the row", 4, true, false, 0, 10, {}, 18, 12, 21.96, -12},
        {"list price less three discounts", 0, false, true, 0, 10, 10, 19.44, 6.48, 23.72, -10.56},
        {"... a Null discount is skipped", 0, false, true, 0, 10, {}, 21.6, 7.2, 26.35, -8.4},
        {"no list price: the row is left alone", 0, false, true, 0, 0, {}, 99, untouched, untouched, untouched},
        {"... except for a bill-of-materials row", 0, false, true, 2, 0, {}, 0, 0, 0, 0},
        {"mode 1: the amount alone", 0, false, false, 1, 10, {}, 36, untouched, untouched, untouched},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both options are global, so each case sets them again, including those that need the
        // plain values.
        GOptions().NoFatMlt = short(c.pricing);
        GOptions().GestDC = c.byRow;
        // Key -1 is used to get the row table's columns without a document. AddNew then starts a
        // row that lives in the recordset alone.
        const db::RecordsetPtr row = rowsOf(-1);
        row->AddNew();
        const auto set = [&](const char *field, const QVariant &v) { (*row)[QLatin1String(field)].setValue(v); };
        set("PREZZ_ACQU", c.purchase);
        set("VALUTA", 1);
        set("SCON_RICAR", 20);
        set("SCONTO1", 10);
        set("SCONTO2", c.secondDiscount);
        set("FATMLT1", 1.5);
        set("CODICE_IVA", 22);
        set("PREZZ_VEND", 99);
        CalcTotMovRR(c.mode, row, 3, c.listPrice);
        const char *fields[] = {"PREZZ_VEND", "PREZZ_SCONT", "PREZZ_IVATO", "PREZZ_SCRC"};
        const QVariant expected[] = {c.amount, c.net, c.gross, c.margin};
        for (int i = 0; i < 4; ++i) {
            const QVariant got = row->value(QLatin1String(fields[i]));
            // A field left alone on a new row may read as Null or as 0, and both count as not
            // written.
            if (expected[i].isNull())
                EXPECT_TRUE(got.isNull() || got.toDouble() == 0) << fields[i];
            else
                EXPECT_DOUBLE_EQ(got.toDouble(), expected[i].toDouble()) << fields[i];
        }
        // Drops the pending row, so the test leaves no row without a document in the table.
        row->CancelUpdate();
    }
}

} // namespace document_totals_test
