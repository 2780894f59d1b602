// What writing an article into a document row adds: packages and weights summed into the
// header (by row quantity, or copied from another header) with their texts in the user's
// locale, the packaging levy of the row from the demonstration levy tables, the chosen
// variants, the price list's boxes; and the delivered quantities of a document's open rows
// flipped in one transaction.
#include "core/DataAccess.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "documents/engine/DocumentFieldCopies.h"
#include "documents/engine/RowStates.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Session.h"
#include "platform/ui/TestPrompt.h"
#include "support/InstallationFixture.h"

namespace row_calculations_test
{

using Values = QList<std::pair<QString, QVariant>>;

// The name is appended as it is, so callers give it with its extension.
QString companyFile(const QString &name)
{
    return QStringLiteral("D:\\DODERI\\DITTE\\DITTA001\\") + name;
}

// Runs the calculations on records that have the real tables' columns but are never saved, so
// field types and lengths are the true ones and the tables stay unchanged. Tests that need stored
// rows write them through session().
class RowCalculationsTest : public InstallationTest
{
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        // A return in the base SetUp leaves only that function, so a skip or a fatal failure there
        // has to be checked before the working day is opened.
        if (IsSkipped() || HasFatalFailure())
            return;
        openDemoWorkingDay();
        GCurrency().NumDec = 2;
        // ElabConai writes no levy while this is false. The levy test switches it off near its
        // end, so it is set again for each test.
        GSession().ConfAnniOK = true;
    }

    static std::shared_ptr<db::Session> session(const QString &file)
    {
        return db::pooledSession(connectionStringFor(companyFile(file)));
    }

    // A new record of a real table, filled with `values` and never saved.
    static db::RecordsetPtr newRecord(const QString &file, const QString &table, const Values &values)
    {
        auto rs = std::make_shared<db::Recordset>();
        // The condition is never true: the query brings the columns without reading a row. The
        // keyset cursor with optimistic locking is what lets AddNew work on it.
        rs->Open(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1 = 0"),
                 connectionStringFor(companyFile(file)), db::adOpenKeyset, db::adLockOptimistic);
        rs->AddNew();
        // Fields not listed keep what AddNew gives them, so a case names just those it depends on.
        for (const auto &[field, value] : values)
            (*rs)[field].setValue(value);
        return rs;
    }
    // The header table is tbMovFV26; the rows used further down are in tbMovvFV26, with a double
    // v.
    static db::RecordsetPtr invoiceHeader(const Values &values)
    {
        return newRecord(QStringLiteral("FATTURE.mdf"), QStringLiteral("tbMovFV26"), values);
    }
    static db::RecordsetPtr article(const Values &values)
    {
        return newRecord(QStringLiteral("ARTICOLI.mdf"), QStringLiteral("tbArticoli"), values);
    }
};

// Packages and weights into a header: by row with "Auto Colli/Peso", by another header's copy
// without it (-2) or always (-3); "-" takes off what "+" added.
TEST_F(RowCalculationsTest, PackagesAndWeightsFollowTheGatesAndTheirFormats)
{
    const QVariant none;
    struct Case {
        const char *name;
        // Goes into the header's COLLPES1, the "Auto Colli/Peso" gate: -1 is on and 0 is off.
        int automatic;
        Values article; // the row's article, or the source header for -2 and -3
        double quantity;
        // Compared as text, which tells an untouched count from a rewritten one: "2" is the
        // header's own, while 2 + 5 is written as "7,00".
        QString packages; // NUMCOLLI afterwards
        // Compared with the header's PESO and TARA. TARA on the header is the net weight, on the
        // article the tare: 5 pieces give 10 + 5 x (2 + 0.5) = 22.5 gross and 10 + 5 x 2 = 20 net.
        double gross, net;
    };
    const Values piece = {{QStringLiteral("PESONETTO"), 2}, {QStringLiteral("TARA"), 0.5}};
    // With a Null tare the gross weight comes from PESOLORDO: 10 + 5 x 3 = 25.
    const Values grossOnly = {
        {QStringLiteral("PESONETTO"), 2}, {QStringLiteral("TARA"), none}, {QStringLiteral("PESOLORDO"), 3}};
    // Another header's totals are added once, not multiplied: 2 + 3 packages, 10 + 20.5 gross and
    // 10 + 18 net.
    const Values source = {{QStringLiteral("NUMCOLLI"), QStringLiteral("3")},
                           {QStringLiteral("PESO"), 20.5},
                           {QStringLiteral("TARA"), 18}};
    // The count is a single space. The weights are still added, and the header's count keeps its
    // text "2".
    const Values blankSource = {{QStringLiteral("NUMCOLLI"), QStringLiteral(" ")},
                                {QStringLiteral("PESO"), 20.5},
                                {QStringLiteral("TARA"), 18}};
    const QList<Case> cases = {
        {"5 pieces of net 2 and tare 0.5", -1, piece, 5, QStringLiteral("7,00"), 22.5, 20},
        {"gross weight when the article has no tare", -1, grossOnly, 5, QStringLiteral("7,00"), 25, 20},
        {"no row without Auto Colli/Peso", 0, piece, 5, QStringLiteral("2"), 10, 10},
        {"a header copy waits for Auto Colli/Peso to be off", -1, source, -2, QStringLiteral("2"), 10, 10},
        {"... and is made then", 0, source, -2, QStringLiteral("5,00"), 30.5, 28},
        {"a full copy always", -1, source, -3, QStringLiteral("5,00"), 30.5, 28},
        {"a blank package count adds no packages", 0, blankSource, -3, QStringLiteral("2"), 30.5, 28},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const db::RecordsetPtr header = invoiceHeader({{QStringLiteral("COLLPES1"), c.automatic},
                                                       {QStringLiteral("NUMCOLLI"), QStringLiteral("2")},
                                                       {QStringLiteral("PESO"), 10},
                                                       {QStringLiteral("TARA"), 10}});
        // The codes -2 and -3 read NUMCOLLI, PESO and TARA of another header, so the source must
        // then come from the invoice table and not from the articles.
        const db::RecordsetPtr from = c.quantity > 0 ? article(c.article) : invoiceHeader(c.article);
        // Passed by reference and possibly changed by the call, hence a copy of the constant case.
        double quantity = c.quantity;
        EXPECT_EQ(AggiornaPesoTara(QStringLiteral("+"), *header, *from, quantity), 0);
        EXPECT_EQ(header->value(QStringLiteral("NUMCOLLI")).toString(), c.packages);
        EXPECT_DOUBLE_EQ(header->value(QStringLiteral("PESO")).toDouble(), c.gross);
        EXPECT_DOUBLE_EQ(header->value(QStringLiteral("TARA")).toDouble(), c.net);
        // After a header copy the quantity comes back as 1. The cases whose count stayed "2", the
        // copy not made and the blank count, are left out of this check.
        if (c.quantity < 0 && c.packages != QLatin1String("2")) {
            EXPECT_DOUBLE_EQ(quantity, 1);
        }
    }

    // "-" takes off what "+" added
    const db::RecordsetPtr header = invoiceHeader({{QStringLiteral("COLLPES1"), -1},
                                                   {QStringLiteral("NUMCOLLI"), QStringLiteral("2")},
                                                   {QStringLiteral("PESO"), 10},
                                                   {QStringLiteral("TARA"), 10}});
    const db::RecordsetPtr row = article(piece);
    double five = 5;
    AggiornaPesoTara(QStringLiteral("+"), *header, *row, five);
    AggiornaPesoTara(QStringLiteral("-"), *header, *row, five);
    // The number is back at 2 + 5 - 5 = 2, but it has been rewritten on the way, so the text is
    // "2,00" and no longer "2".
    EXPECT_EQ(header->value(QStringLiteral("NUMCOLLI")).toString(), QStringLiteral("2,00"));
    EXPECT_DOUBLE_EQ(header->value(QStringLiteral("PESO")).toDouble(), 10);
    EXPECT_DOUBLE_EQ(header->value(QStringLiteral("TARA")).toDouble(), 10);
}

// The package count is written "#,###.#0" in the user's locale and cut to 10 characters, and
// read back the same way.
TEST_F(RowCalculationsTest, ThePackageCountIsWrittenAndReadInTheUsersLocale)
{
    struct Case {
        QString iso;
        double packages;
        QString text;
        double readBack;
    };
    // The cut can lose digits: 123456789 would be "123.456.789,00", 14 characters long, and its
    // first 10, "123.456.78", read back as 12345678.
    const QList<Case> cases = {
        {QStringLiteral("IT"), 1234.5, QStringLiteral("1.234,50"), 1234.5},
        {QStringLiteral("US"), 1234.5, QStringLiteral("1,234.50"), 1234.5},
        {QStringLiteral("IT"), 123456789, QStringLiteral("123.456.78"), 12345678},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Set before both the writing and the reading, since the same dot separates thousands for
        // IT and decimals for US.
        GLocale().Iso = c.iso;
        // No NUMCOLLI is given, so the count written is the row quantity alone.
        const db::RecordsetPtr header = invoiceHeader({{QStringLiteral("COLLPES1"), -1}});
        const db::RecordsetPtr row = article({});
        double quantity = c.packages;
        AggiornaPesoTara(QStringLiteral("+"), *header, *row, quantity);
        EXPECT_EQ(header->value(QStringLiteral("NUMCOLLI")).toString(), c.text);
        EXPECT_DOUBLE_EQ(AggiornaPesoTara1(*header, QStringLiteral("NUMCOLLI"), 1), c.readBack);
        // The last argument is a factor on the value read: 1234.5 becomes 2469.
        EXPECT_DOUBLE_EQ(AggiornaPesoTara1(*header, QStringLiteral("NUMCOLLI"), 2), 2 * c.readBack);
    }
    // a text with other characters is read by its leading number
    GLocale().Iso = QStringLiteral("IT");
    const db::RecordsetPtr header = invoiceHeader({{QStringLiteral("NUMCOLLI"), QStringLiteral("12 colli")}});
    EXPECT_DOUBLE_EQ(AggiornaPesoTara1(*header, QStringLiteral("NUMCOLLI"), 1), 12);
}

// The levy of a row: kilograms per unit from the article's weight unit, less the party's
// exemption for the material or the header's, times the demo levy per tonne (paper 65, wood 9,
// plastic 790 euro a tonne).
TEST_F(RowCalculationsTest, TheLevyOfARowIsWeighedInKilogramsLessTheExemption)
{
    // TOP(0) brings no rows: the recordset is open on ANNI.mdf but holds none of the levies the
    // cases expect. The same one is passed to each call.
    auto levies = std::make_shared<db::Recordset>();
    levies->Open(QStringLiteral("SELECT TOP(0) CODMAT FROM tbCnMateriali"),
                 connectionStringFor(companyFile(QStringLiteral("ANNI.mdf"))), db::adOpenStatic, db::adLockReadOnly);
    struct Case {
        const char *name;
        QString unit;
        double netWeight;
        // Material 3 is the paper, 4 the wood and 5 the plastic of the levies per tonne above.
        int material;
        int party;
        // A percentage, used when the party has no exemption of its own for the material: 100
        // leaves nothing to pay for party 1, but party 2 keeps its half.
        double headerExemption;
        double quantity;
        // Both are what remains after the exemption. For party 2: 2.4 kg x 10 = 24 kg, half of it
        // exempt leaves 12 kg, and 12 x 790 / 1000 = 9.48. The levy is rounded to cents: 3.5 x 65
        // / 1000 = 0.2275 gives 0.23.
        double kilos, levy;
    };
    const QList<Case> cases = {
        // 350 g a box: 0.35 kg x 10 = 3.5 kg x 65 / 1000
        {"a box weighed in grams", QStringLiteral("GR."), 350, 3, 1, 0, 10, 3.5, 0.23},
        // 0.25 quintals a pallet: 25 kg x 4 = 100 kg x 9 / 1000
        {"a pallet weighed in quintals", QStringLiteral("Q.LI"), 0.25, 4, 1, 0, 4, 100, 0.9},
        // the demo customer 2 is exempt for half of its plastic
        {"the party's exemption for the material", QStringLiteral("KG."), 2.4, 5, 2, 0, 10, 12, 9.48},
        {"... before the header's", QStringLiteral("KG."), 2.4, 5, 2, 100, 10, 12, 9.48},
        {"the header's exemption otherwise", QStringLiteral("KG."), 2.4, 5, 1, 100, 10, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const db::RecordsetPtr a = article({{QStringLiteral("CODICE"), QStringLiteral("IMB-TEST")},
                                            {QStringLiteral("SOGGCONAI"), 1},
                                            {QStringLiteral("CODMATCONAI"), c.material},
                                            {QStringLiteral("UNITA_MISP"), c.unit},
                                            {QStringLiteral("PESONETTO"), c.netWeight}});
        const db::RecordsetPtr header = invoiceHeader({{QStringLiteral("SOGGCONAI"), 1},
                                                       {QStringLiteral("CODICE_CF"), c.party},
                                                       {QStringLiteral("ESENCONAI"), c.headerExemption}});
        const db::RecordsetPtr row = newRecord(QStringLiteral("FATTURE.mdf"), QStringLiteral("tbMovvFV26"),
                                               {{QStringLiteral("QUANTITA"), c.quantity}});
        // Reads QUANTITA from the row and writes its results back into the same unsaved row.
        ElabConai(levies, *a, *header, *row);
        EXPECT_DOUBLE_EQ(row->value(QStringLiteral("QUANTITACONAI")).toDouble(), c.kilos);
        EXPECT_DOUBLE_EQ(row->value(QStringLiteral("PREZZ_CONAI")).toDouble(), c.levy);
        // the material's levy per tonne, as the demo's table has it
        const double perTonne = c.material == 3 ? 65 : c.material == 4 ? 9 : 790;
        // The levy per tonne is written in full whatever the exemption: it is 790 even where the
        // kilograms and the levy come to 0.
        EXPECT_DOUBLE_EQ(row->value(QStringLiteral("CONTRIBCONAI")).toDouble(), perTonne);
    }

    // no levy without the year's options, nor for an article weighed in grams without a weight
    // (told with the catalogue's messages)
    const Values subject = {{QStringLiteral("CODICE"), QStringLiteral("IMB-ZERO")},
                            {QStringLiteral("SOGGCONAI"), 1},
                            {QStringLiteral("CODMATCONAI"), 3},
                            {QStringLiteral("UNITA_MISP"), QStringLiteral("GR.")},
                            {QStringLiteral("PESONETTO"), 0}};
    const db::RecordsetPtr header = invoiceHeader({{QStringLiteral("SOGGCONAI"), 1}, {QStringLiteral("CODICE_CF"), 1}});
    {
        // The 7 marks the field as untouched: had a levy of zero been written, it would read 0.
        const db::RecordsetPtr row = newRecord(QStringLiteral("FATTURE.mdf"), QStringLiteral("tbMovvFV26"),
                                               {{QStringLiteral("QUANTITA"), 1}, {QStringLiteral("PREZZ_CONAI"), 7}});
        // The prompt lives in this block only and has one answer ready, for the single message
        // about the missing weight.
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        ElabConai(levies, *article(subject), *header, *row);
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(629) + QStringLiteral(" (") + DizionMsg(1099) +
                                              QStringLiteral("/CONAI: IMB-ZERO)")});
        EXPECT_DOUBLE_EQ(row->value(QStringLiteral("PREZZ_CONAI")).toDouble(), 7);
    }
    // From here only the year's options are missing, and the call must return without touching the
    // row.
    GSession().ConfAnniOK = false;
    const db::RecordsetPtr row = newRecord(QStringLiteral("FATTURE.mdf"), QStringLiteral("tbMovvFV26"),
                                           {{QStringLiteral("QUANTITA"), 1}, {QStringLiteral("PREZZ_CONAI"), 7}});
    Values weighed = subject;
    // PESONETTO has to stay the last entry of the list above, because the weight is replaced by
    // position. With 350 g the missing weight can no longer be what stops the levy.
    weighed.last().second = 350;
    ElabConai(levies, *article(weighed), *header, *row);
    EXPECT_DOUBLE_EQ(row->value(QStringLiteral("PREZZ_CONAI")).toDouble(), 7);
}

// Covers two separate steps: the chosen variants split into VAR and VAR1, then the price and the
// three discounts picked from an article for a given list.
TEST_F(RowCalculationsTest, VariantsAndPriceListsFillTheRowAndTheBoxes)
{
    const QVariant none;
    const db::RecordsetPtr row =
        newRecord(QStringLiteral("FATTURE.mdf"), QStringLiteral("tbMovvFV26"),
                  {{QStringLiteral("VAR"), QStringLiteral("OLD")}, {QStringLiteral("VAR1"), QStringLiteral("OLD1")}});
    // This text does not count as a choice, so VAR keeps "OLD".
    Command2ElabVar(QStringLiteral("Variants"), *row);
    EXPECT_EQ(row->value(QStringLiteral("VAR")).toString(), QStringLiteral("OLD"));
    Command2ElabVar(QStringLiteral("ROSSO"), *row);
    EXPECT_EQ(row->value(QStringLiteral("VAR")).toString(), QStringLiteral("ROSSO"));
    // A choice without a plus sign replaces VAR alone; "BLU+XL" below is split at the plus and
    // fills both fields.
    EXPECT_EQ(row->value(QStringLiteral("VAR1")).toString(), QStringLiteral("OLD1"));
    Command2ElabVar(QStringLiteral("BLU+XL"), *row);
    EXPECT_EQ(row->value(QStringLiteral("VAR")).toString(), QStringLiteral("BLU"));
    EXPECT_EQ(row->value(QStringLiteral("VAR1")).toString(), QStringLiteral("XL"));

    // Each list has its own fields. List 1 reads PREZZ_LIST, SCONTO, SCONTO200 and SCONTO204; list
    // 3 reads PREZZ_LIS3, SCONTO3, SCONTO202 and SCONTO206. List 0 takes PREZZ_VEN1 and shows zero
    // discounts although SCONTO200 holds 5.
    const db::RecordsetPtr prices = article({{QStringLiteral("PREZZ_VEN1"), 10},
                                             {QStringLiteral("PREZZ_LIST"), 12},
                                             {QStringLiteral("SCONTO"), none},
                                             {QStringLiteral("SCONTO200"), 5},
                                             {QStringLiteral("SCONTO204"), none},
                                             {QStringLiteral("PREZZ_LIS3"), 15},
                                             {QStringLiteral("SCONTO3"), 2},
                                             {QStringLiteral("SCONTO202"), 3},
                                             {QStringLiteral("SCONTO206"), none}});
    struct Case {
        int list;
        // In the order price, first, second and third discount. A Null third discount becomes 0,
        // unlike the first one of list 1.
        QVariantList boxes;
    };
    const QList<Case> cases = {
        {0, {10, 0, 0, 0}},
        {1, {12, none, 5, 0}}, // list 1 copies a Null first discount as it is
        {3, {15, 2, 3, 0}},
    };
    for (const Case &c : cases) {
        const PriceListBoxes b = GestScont(*prices, c.list);
        const QVariantList got = {b.price, b.discount1, b.discount2, b.discount3};
        for (int i = 0; i < 4; ++i) {
            // Compared apart from the number, because a Null converts to 0 and the next check
            // alone would take the two for equal.
            EXPECT_EQ(got[i].isNull(), c.boxes[i].isNull()) << c.list << " box " << i;
            EXPECT_DOUBLE_EQ(got[i].toDouble(), c.boxes[i].toDouble()) << c.list << " box " << i;
        }
    }
}

// The delivered quantity of every open row flipped between all and none, fulfilled rows left
// alone; a row held by another workstation leaves every row as it was.
class InversionTest : public RowCalculationsTest
{
protected:
    void SetUp() override
    {
        RowCalculationsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Quantity, delivered quantity and RUN of three rows: one open and fully delivered, one
        // open with nothing delivered, one fulfilled (-1) with 1 of 2 delivered. The insert gives
        // no SQZ, yet the tests read by it and expect the rows in this order.
        for (const auto &[quantity, delivered, done] : {std::tuple{4.0, 4.0, 0}, {3.0, 0.0, 0}, {2.0, 1.0, -1}})
            session(QStringLiteral("COMMESSE.mdf"))
                ->execute(QStringLiteral("INSERT INTO tbComm26 (NUMERO_DOC, TIPO, QUANTITA, QUANTITA1, QUANTITA2, RUN) "
                                         "VALUES (?, 'A', ?, ?, NULL, ?)"),
                          {job, quantity, delivered, done});
    }

    // Opened for writing, since InvertiQta changes the rows through it. Each call gets a new
    // recordset, so it starts from the stored quantities.
    static db::RecordsetPtr lines(int number)
    {
        auto rs = std::make_shared<db::Recordset>();
        rs->Open(QStringLiteral("SELECT * FROM tbComm26 WHERE NUMERO_DOC = ? ORDER BY SQZ"),
                 connectionStringFor(companyFile(QStringLiteral("COMMESSE.mdf"))), db::adOpenKeyset,
                 db::adLockOptimistic, {number});
        return rs;
    }
    // Reads through the session instead of a recordset in use, so it returns what the database
    // holds.
    QList<QVariantList> stored()
    {
        const db::QueryResult r =
            session(QStringLiteral("COMMESSE.mdf"))
                ->execute(QStringLiteral("SELECT QUANTITA1, QUANTITA2 FROM tbComm26 WHERE NUMERO_DOC = ? ORDER BY SQZ"),
                          {job});
        QList<QVariantList> out;
        // The cells are one flat list with two per row: row 1 has QUANTITA1 at 2 and QUANTITA2 at
        // 3. A Null becomes the text "Null", so it can't pass for a quantity of 0.
        for (int i = 0; i < r.rowCount; ++i)
            out << QVariantList{r.cells[i * 2].toDouble(), r.cells[i * 2 + 1].isNull()
                                                               ? QVariant(QStringLiteral("Null"))
                                                               : QVariant(r.cells[i * 2 + 1].toDouble())};
        return out;
    }

    // The number after it must have no rows either, as it serves as the document without rows.
    static constexpr int job = 990001;
};

TEST_F(InversionTest, OpenRowsFlipTogetherAndFulfilledRowsStay)
{
    // Must match the text that stored() puts in place of a Null.
    const QVariant none(QStringLiteral("Null"));
    // the first row is delivered: every open row becomes none, QUANTITA2 filled when Null
    EXPECT_TRUE(InvertiQta(0, lines(job)));
    // The first row's state decides for all the open ones: the second had 0 delivered and stays at
    // 0 instead of flipping to 3. QUANTITA2 takes the row's quantity, 4 and 3, and the fulfilled
    // row keeps its 1 and its Null.
    EXPECT_EQ(stored(), (QList<QVariantList>{{0.0, 4.0}, {0.0, 3.0}, {1.0, none}}));
    // then all
    EXPECT_TRUE(InvertiQta(0, lines(job)));
    // The first row now has 0, so the open rows are filled to their quantities, 4 and 3.
    EXPECT_EQ(stored(), (QList<QVariantList>{{4.0, 4.0}, {3.0, 3.0}, {1.0, none}}));
    // a document without rows
    EXPECT_TRUE(InvertiQta(0, lines(job + 1)));
}

TEST_F(InversionTest, ARowHeldElsewhereLeavesEveryRowAsItWas)
{
    const QList<QVariantList> before = stored();
    db::Connection other;
    // A connection of its own plays the other workstation; its transaction keeps the row locked
    // until RollbackTrans below.
    other.Open(connectionStringFor(companyFile(QStringLiteral("COMMESSE.mdf"))));
    other.BeginTrans();
    // the second row is held: the first one is written before the refusal comes
    const QVariant second =
        session(QStringLiteral("COMMESSE.mdf"))
            ->execute(QStringLiteral("SELECT SQZ FROM tbComm26 WHERE NUMERO_DOC = ? ORDER BY SQZ"), {job})
            .cells.value(1);
    const db::RecordsetPtr held = std::make_shared<db::Recordset>();
    held->Open(QStringLiteral("SELECT * FROM tbComm26 WHERE SQZ = ?"), other, db::adOpenKeyset, db::adLockPessimistic,
               {second});
    // Without a row found here nothing would be held, and the inversion would have no reason to be
    // refused.
    ASSERT_FALSE(held->Eof());

    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    // Kept in a variable because the same recordset is examined again after the refusal.
    const db::RecordsetPtr rows = lines(job);
    // The first row, already written with 0 delivered, has to be undone together with the rest.
    EXPECT_FALSE(InvertiQta(0, rows));
    ASSERT_EQ(prompt.texts().size(), 1);
    EXPECT_TRUE(prompt.texts().first().startsWith(DizionMsg(87))) << prompt.texts().first().toStdString();
    // Releases the lock before stored() reads, which could otherwise wait on the held row.
    other.RollbackTrans();
    EXPECT_EQ(stored(), before);
    // the window's rows show what is stored
    rows->MoveFirst();
    // The recordset must show the stored 4 again, not the 0 written before the refusal.
    EXPECT_DOUBLE_EQ(rows->value(QStringLiteral("QUANTITA1")).toDouble(), 4);
}

} // namespace row_calculations_test
