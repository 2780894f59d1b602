// A purchase plan of the demonstration company priced from its articles' supplier lists and
// grouped into future orders; the number texts of orders and order rows.
#include "production/engine/SupplierOrderPlanning.h"
#include "core/Messages.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultCell.h"
#include "platform/ui/TestPrompt.h"
#include "production/engine/planning/SupplierOrders.h"
#include "support/DemoWindowFixture.h"

namespace
{

// Checks how the rows of a purchase plan are priced, grouped by supplier and turned into supplier
// orders, working on the demonstration company's databases. The helpers write rows of plan 7 to
// tbOrdForn and reopen them as a recordset. PianiffOF1 walks that recordset, writes prices and
// section numbers to the rows and fills the groups of a PlanningWindow, and PianiffOF2 makes
// orders from those groups, so the grouping must run first. Results are mostly read back with
// fresh queries, so they show what reached the tables. The last test needs no plan and checks only
// how order and row numbers are written as text.
class SupplierOrderPlanningTest : public DemoWindowTest
{
protected:
    QString catalogueOf(const char *name) const { return companyCatalogue(QLatin1String(name)); }
    QVariant article(const QString &code)
    {
        return scalar(catalogueOf("ARTICOLI"), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = ?"),
                      {code});
    }
    QVariant supplier(const QString &name)
    {
        return scalar(catalogueOf("CLIENTI"), QStringLiteral("SELECT CODICE FROM tbFornitori WHERE NOMINATIVO = ?"),
                      {name});
    }
    // Adds a plan row of plan 7; its SQZ.
    QVariant addRow(const QString &code, double quantity, const QVariant &party, const QString &delivery,
                    double ownPrice = 0)
    {
        // PREZZ_ACQU takes the unit price and PREZZ_VEND the row total, so a price of 2 for 5
        // pieces stores 10. With the default price of 0 the row has no price of its own and is
        // left for the supplier list to fill.
        run(catalogueOf("MOVIMENT"),
            QStringLiteral("INSERT INTO tbOrdForn (CODPIAN, ELAB, CODICE, NUMERO, QUANTITA, VALUTA, PREZZ_ACQU, "
                           "PREZZ_VEND, CODICE_CF, DATACONS) VALUES (7, 0, ?, ?, ?, 1, ?, ?, ?, ?)"),
            {code, article(code), quantity, ownPrice, ownPrice * quantity, party, delivery});
        // The highest SQZ is taken as the row just inserted, so no other insert into tbOrdForn may
        // come between the two statements.
        return scalar(catalogueOf("MOVIMENT"), QStringLiteral("SELECT MAX(SQZ) FROM tbOrdForn"));
    }
    // The caller owns the connection and declares it before the recordset, so that it is destroyed
    // after it. The order by SQZ matters because grouping joins neighbouring rows: another order
    // would give other sections.
    db::RecordsetPtr planRows(db::Connection &c)
    {
        c.Open(catalogueOf("MOVIMENT"));
        return c.OpenRecordset(QStringLiteral("SELECT * FROM tbOrdForn WHERE CODPIAN = 7 ORDER BY SQZ"));
    }
    // The rows of a statement, each as its list of values.
    QList<QVariantList> rows(const QString &catalogue, const QString &sql)
    {
        const db::QueryResult r = run(catalogue, sql);
        QList<QVariantList> out;
        for (int i = 0; i < r.rowCount; ++i) {
            QVariantList row;
            for (int j = 0; j < r.columns.size(); ++j)
                row << db::cell(r, i, j);
            out << row;
        }
        return out;
    }
    // The column list is pasted into the statement, and the order by SQZ makes result i the i-th
    // row added by the test.
    QList<QVariantList> rowsNow(const QString &columns)
    {
        return rows(catalogueOf("MOVIMENT"), QStringLiteral("SELECT ") + columns +
                                                 QStringLiteral(" FROM tbOrdForn WHERE CODPIAN = 7 ORDER BY SQZ"));
    }
};

TEST_F(SupplierOrderPlanningTest, RowsArePricedFromTheSupplierListAndGroupedIntoConsecutiveRuns)
{
    const QVariant electrical = supplier(QStringLiteral("ELETTROFORNITURE ADRIATICHE S.R.L."));
    const QVariant steel = supplier(QStringLiteral("ACCIAIERIE VALBRENTA S.P.A."));
    ASSERT_TRUE(electrical.isValid() && steel.isValid());
    // the second switch row serves one customer order, whose customer has its own notes
    const QList<QVariantList> order =
        rows(catalogueOf("MOVIMENT"), QStringLiteral("SELECT TOP(1) NUMERO_DOC, CODICE_CF FROM tbMovOC ORDER BY "
                                                     "NUMERO_DOC"));
    ASSERT_EQ(order.size(), 1);
    // Two note entries for the same article and supplier differ only in CODICE_CFC: one has 0, the
    // other the customer of the order read above. The served row must pick the second, which shows
    // that the customer takes part in the lookup.
    run(catalogueOf("ARTICOLI"),
        QStringLiteral("INSERT INTO tbArtForn (NUMERO, CODICE_CF, CODICE_CFC, NOTE1, NOTE2) VALUES (?, ?, 0, "
                       "'ANY', 'ANY2'), (?, ?, ?, 'OWN', 'OWN2')"),
        {article(QStringLiteral("INT-BIP16")), electrical, article(QStringLiteral("INT-BIP16")), electrical,
         order[0][1]});

    addRow(QStringLiteral("INT-BIP16"), 10, electrical, QStringLiteral("01032026"));
    const QVariant served = addRow(QStringLiteral("INT-BIP16"), 5, electrical, QStringLiteral("01032026"), 2);
    // This trace ties the plan row to a customer order through RIFORD. It is the only path from
    // the row to a customer, as the row itself names just the supplier.
    run(catalogueOf("MOVIMENT"), QStringLiteral("INSERT INTO tbTracc1 (SQZ, CODPIAN, RIFORD) VALUES (?, 7, ?)"),
        {served, order[0][0]});
    addRow(QStringLiteral("VIT-M8X30"), 100, steel, QStringLiteral("02032026"));
    addRow(QStringLiteral("DAD-M8"), 100, steel, QStringLiteral("07032026")); // five days after: a new order
    addRow(QStringLiteral("CAV-FG7-3G25"), 20, electrical, QStringLiteral("07032026"));

    db::Connection c;
    const db::RecordsetPtr plan = planRows(c);
    production::PlanningWindow window;
    ASSERT_TRUE(production::PianiffOF1(2, 1, false, window, nullptr, *plan));

    const QList<QVariantList> priced = rowsNow(QStringLiteral("PREZZ_ACQU, SCON_RICAR, PREZZ_VEND, NOTE1, NOTE2, SEZ"));
    ASSERT_EQ(priced.size(), 5);
    // list 2 of the switch: 7.65 less 20 %, ten pieces
    EXPECT_DOUBLE_EQ(priced[0][0].toDouble(), 7.65);
    EXPECT_DOUBLE_EQ(priced[0][1].toDouble(), 20);
    // 7.65 less 20 % is 6.12, times 10 pieces is 61.2. The comparison has a tolerance because the
    // product is not exact in binary floating point.
    EXPECT_NEAR(priced[0][2].toDouble(), 61.2, 1e-9);
    // The first row has no trace to a customer order, and its note stays empty although an 'ANY'
    // entry exists for the article and supplier.
    EXPECT_EQ(priced[0][3].toString(), QString());
    // the same article again keeps its own price and takes the notes for its customer
    EXPECT_DOUBLE_EQ(priced[1][0].toDouble(), 2);
    EXPECT_DOUBLE_EQ(priced[1][2].toDouble(), 10);
    EXPECT_EQ(priced[1][3].toString(), QStringLiteral("OWN"));
    EXPECT_EQ(priced[1][4].toString(), QStringLiteral("OWN2"));
    QList<int> sections;
    for (const QVariantList &r : priced)
        sections << r[5].toInt();
    // Only neighbouring rows share a section. The last row has the same supplier as the first two
    // but gets 4 instead of joining 1, because the steel rows lie between them.
    EXPECT_EQ(sections, (QList<int>{1, 1, 2, 3, 4}));
    ASSERT_EQ(window.groups.size(), 4);
    EXPECT_EQ(window.groups[0].supplier, electrical.toLongLong());
    EXPECT_EQ(window.groups[0].supplierName, QStringLiteral("ELETTROFORNITURE ADRIATICHE S.R.L."));
    EXPECT_EQ(window.groups[3].section, 4);

    // dates ignored: the two steel rows go together; the supplier runs still part
    db::Connection s;
    s.Open(catalogueOf("MOVIMENT"));
    // The settings come from a SELECT of constants, so the test controls them without changing a
    // stored table.
    const db::RecordsetPtr settings =
        s.OpenRecordset(QStringLiteral("SELECT 1 AS UNICOLANC, 3 AS RAGGRUP, 0 AS RAGGCODP"));
    // The same recordset and window are used again, so this call also shows that a plan already
    // grouped can be grouped anew, with its old SEZ values replaced.
    ASSERT_TRUE(production::PianiffOF1(0, 0, false, window, settings.get(), *plan));
    sections.clear();
    for (const QVariantList &r : rowsNow(QStringLiteral("SEZ")))
        sections << r[0].toInt();
    EXPECT_EQ(sections, (QList<int>{1, 1, 2, 2, 3}));
}

TEST_F(SupplierOrderPlanningTest, EachGroupBecomesASupplierOrderWithItsRows)
{
    const QVariant electrical = supplier(QStringLiteral("ELETTROFORNITURE ADRIATICHE S.R.L."));
    const QVariant steel = supplier(QStringLiteral("ACCIAIERIE VALBRENTA S.P.A."));
    addRow(QStringLiteral("INT-BIP16"), 10, electrical, QStringLiteral("01032026"));
    const QVariant screws = addRow(QStringLiteral("VIT-M8X30"), 100, steel, QStringLiteral("02032026"));
    addRow(QStringLiteral("DAD-M8"), 200, steel, QStringLiteral("03032026"));
    // the screws serve two customer orders
    run(catalogueOf("MOVIMENT"),
        QStringLiteral(
            "INSERT INTO tbTracc1 (SQZ, CODPIAN, RIFORD, QUANTITA) VALUES (?, 7, 9101, 60), (?, 7, 9102, 40)"),
        {screws, screws});
    db::Connection c;
    const db::RecordsetPtr plan = planRows(c);
    production::PlanningWindow window;
    ASSERT_TRUE(production::PianiffOF1(1, 0, false, window, nullptr, *plan));
    ASSERT_EQ(window.groups.size(), 2);

    production::PlanOrderOptions options;
    options.plan = 7;
    options.date = QStringLiteral("150326");
    const auto ordered = [&](const QString &code) {
        return scalar(catalogueOf("ARTICOLI"), QStringLiteral("SELECT ORDINATO FROM tbArt WHERE NUMERO = ?"),
                      {article(code)})
            .toDouble();
    };
    // Read before the orders are made, so the later check measures the increase of 100 and does
    // not depend on what the demonstration data already had on order.
    const double screwsOrdered = ordered(QStringLiteral("VIT-M8X30"));
    QList<qlonglong> orders;
    ui::TestPrompt prompt; // each order's new lots are told after its commit
    // Two groups give two orders and so two messages; one answer is queued for each.
    prompt.answer(ui::vbOK).answer(ui::vbOK);
    ASSERT_TRUE(production::PianiffOF2(window, options, &orders)) << prompt.describe().toStdString();
    EXPECT_EQ(prompt.texts(), (QStringList{DizionMsg(251), DizionMsg(251)}));
    ASSERT_EQ(orders.size(), 2);
    // the screws are on order from the steel supplier
    EXPECT_DOUBLE_EQ(ordered(QStringLiteral("VIT-M8X30")), screwsOrdered + 100);
    const QList<QVariantList> heads =
        rows(catalogueOf("MOVIMENT"), QStringLiteral("SELECT CODICE_CF, NOMIN_CF, NOTE, TIPO_CAUS, CODICE_CAUS, "
                                                     "DATACONS FROM tbMovOF WHERE NUMERO_DOC IN (%1, %2) ORDER BY "
                                                     "NUMERO_DOC")
                                          .arg(orders[0])
                                          .arg(orders[1]));
    ASSERT_EQ(heads.size(), 2);
    // The heads are sorted by document number, so finding the electrical supplier first shows that
    // numbers rise in the order of the groups. The later checks rely on orders[1] being the steel
    // order.
    EXPECT_EQ(heads[0][0].toLongLong(), electrical.toLongLong());
    EXPECT_EQ(heads[0][1].toString().trimmed(), QStringLiteral("ELETTROFORNITURE ADRIATICHE S.R.L."));
    EXPECT_EQ(heads[0][2].toString(), DizionMsg(1081));
    EXPECT_EQ(heads[0][3].toString(), QStringLiteral("X"));
    EXPECT_EQ(heads[0][4].toInt(), -1);
    EXPECT_EQ(heads[0][5].toString(), QStringLiteral("01032026")); // the first plan row's delivery date
    EXPECT_EQ(heads[1][0].toLongLong(), steel.toLongLong());
    // the steel order holds the screws and the nuts
    const QList<QVariantList> lines =
        rows(catalogueOf("MOVIMENT"),
             QStringLiteral("SELECT CODICE, QUANTITA FROM tbMovvOF WHERE NUMERO_DOC = %1 AND CODICE <> '' ORDER BY SQZ")
                 .arg(orders[1]));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0][0].toString().trimmed(), QStringLiteral("VIT-M8X30"));
    EXPECT_DOUBLE_EQ(lines[0][1].toDouble(), 100);
    EXPECT_EQ(lines[1][0].toString().trimmed(), QStringLiteral("DAD-M8"));
    // every planned row is marked ordered, and the screws' customer orders follow their order row
    for (const QVariantList &r : rowsNow(QStringLiteral("ELAB")))
        EXPECT_EQ(r[0].toInt(), 1);
    // The join goes through the order row's SQZ, not the plan row's, so it finds the traces only
    // if they were carried over to the new row. The quantities 60 and 40 add up to the 100 screws
    // of that row.
    const QList<QVariantList> traces = rows(
        catalogueOf("MOVIMENT"),
        QStringLiteral("SELECT t.RIFORD, t.QUANTITA, v.CODICE FROM tbTraccOrdOF t JOIN tbMovvOF v ON v.SQZ = t.SQZ "
                       "WHERE v.NUMERO_DOC IN (%1, %2) ORDER BY t.SQZT")
            .arg(orders[0])
            .arg(orders[1]));
    ASSERT_EQ(traces.size(), 2);
    EXPECT_EQ(traces[0][0].toInt(), 9101);
    EXPECT_DOUBLE_EQ(traces[0][1].toDouble(), 60);
    EXPECT_EQ(traces[0][2].toString().trimmed(), QStringLiteral("VIT-M8X30"));
    EXPECT_EQ(traces[1][0].toInt(), 9102);

    // nothing grouped: message 145
    production::PlanningWindow empty;
    // Clears the two earlier messages, so the next check sees only the one from the empty window.
    prompt.clear();
    prompt.answer(ui::vbOK);
    EXPECT_FALSE(production::PianiffOF2(empty, options));
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(145)});
}

TEST_F(SupplierOrderPlanningTest, AGroupOfAnUnknownSupplierStopsTheGrouping)
{
    // 987654 stands for a supplier code absent from tbFornitori; the message must name both the
    // article and this code.
    addRow(QStringLiteral("VIT-M8X30"), 100, 987654, QStringLiteral("02032026"));
    db::Connection c;
    const db::RecordsetPtr plan = planRows(c);
    production::PlanningWindow window;
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    EXPECT_FALSE(production::PianiffOF1(0, 0, false, window, nullptr, *plan));
    // value(0) gives an empty string when no message was shown, so the check then fails cleanly
    // instead of reading past the list.
    EXPECT_EQ(prompt.texts().value(0),
              DizionMsg(193) + QStringLiteral(" [") + DizionMsg(1099) + QStringLiteral(": VIT-M8X30/987654]"));
    // A failed grouping leaves no group behind from which an order could be made.
    EXPECT_TRUE(window.groups.isEmpty());
}

TEST_F(SupplierOrderPlanningTest, OrderAndRowNumberTexts)
{
    db::Connection c;
    c.Open(catalogueOf("MOVIMENT"));
    const db::RecordsetPtr header = c.OpenRecordset(QStringLiteral("SELECT 42 AS NUMERO_DOC, '17' AS NUMERO"));
    const db::RecordsetPtr row = c.OpenRecordset(QStringLiteral("SELECT 305 AS SQZ"));
    // In mode 0 the text is 42 padded to 00042, the year's last two digits 26, 305 padded to
    // 000305, and an underscore. Mode -1 drops the year and the underscore, mode 1 puts an
    // underscore and six dots in place of the row number, and mode 2 stops after the year.
    const struct {
        int mode;
        const char *expected;
    } cases[] = {{0, "0004226000305_"}, {-1, "00042000305"}, {1, "0004226_......"}, {2, "0004226"}};
    for (const auto &k : cases)
        EXPECT_EQ(production::OrderNo(*header, row.get(), QStringLiteral("2026"), k.mode), QLatin1String(k.expected))
            << k.mode;
    // Without a row, mode 0 gives just the order part, the same text as mode 2.
    EXPECT_EQ(production::OrderNo(*header, nullptr, QStringLiteral("2026"), 0), QStringLiteral("0004226"));

    // The padded text is written back into the recordset's NUMERO field: 17 under six zeros
    // becomes 000017. The two calls below therefore start from six characters, not from 17.
    production::ElabFrmNm(QStringLiteral("000000"), *header);
    EXPECT_EQ(header->value(QStringLiteral("NUMERO")).toString(), QStringLiteral("000017"));
    production::ElabFrmNm(QStringLiteral("#0"), *header);  // not a zero format: left
    production::ElabFrmNm(QStringLiteral("000"), *header); // shorter than the number: left
    EXPECT_EQ(header->value(QStringLiteral("NUMERO")).toString(), QStringLiteral("000017"));
}

} // namespace
