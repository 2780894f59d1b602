// What a document header takes for its carrier and its warehouse: the three carrier lines from
// a party (each part only when the party has it) or copied from another document, and the
// warehouse selector with its entries and whether the document may change warehouse.
#include "DocumentsFixture.h"
#include "core/Messages.h"
#include "documents/engine/DocumentHeaderServices.h"
#include "documents/engine/WarehouseList.h"
#include "platform/widgets/CommandBar.h"

namespace header_selectors_test
{

// Builds an in-memory recordset of one row, the values matched to the columns by position. An
// empty list of values gives the columns with no row, which is how the cases below express a
// document that has no rows yet.
db::RecordsetPtr recordOf(const QStringList &columns, const QVariantList &values)
{
    QList<db::ColumnInfo> infos;
    for (const QString &c : columns)
        infos << db::ColumnInfo{c};
    // The values are wrapped in an outer list to make one row. Without the isEmpty() test an empty
    // list would be wrapped too and count as a row without cells.
    const db::RecordsetPtr rs =
        db::Recordset::fromRows(infos, values.isEmpty() ? QList<QVariantList>{} : QList<QVariantList>{values});
    if (rs->RecordCount() > 0)
        rs->MoveFirst();
    return rs;
}

using HeaderSelectorsTest = DocumentsTest;

TEST_F(HeaderSelectorsTest, TheCarrierLinesTakeWhatThePartyHas)
{
    // The labels come from the message catalogue, so the expected third lines follow its wording
    // rather than fixed words.
    const QString vat = DizionMsg(1121), phone = DizionMsg(1122), reg = DizionMsg(1123);
    const QStringList party = {QStringLiteral("NOMINATIVO"), QStringLiteral("INDIRIZZO"), QStringLiteral("CAP"),
                               QStringLiteral("LOCALITA"),   QStringLiteral("PROVINCIA"), QStringLiteral("PART_IVA"),
                               QStringLiteral("TELEFONO"),   QStringLiteral("ALBO")};
    // A Null field. Its part is left out together with its label or brackets: without a province
    // "20100 MILANO" has no "()" after it.
    const QVariant none;
    const QString longLine = QString(100, u'X');
    const struct {
        const char *name;
        QStringList columns;
        QVariantList values;
        // Appended to the name and address fields only: with "1" the party is read from
        // NOMINATIVO1 to PROVINCIA1, while PART_IVA, TELEFONO and ALBO keep their plain names.
        // "99" copies VETTORE1 to VETTORE3 of another document instead.
        QString suffix;
        // The first line may shorten the name to keep the address: of the 27 characters of the
        // full carrier's name the first 15, "AUTOTRASPORTI B", are expected, then two spaces and
        // the whole address.
        QStringList lines;
    } cases[] = {
        {"full carrier",
         party,
         {QStringLiteral("AUTOTRASPORTI BERICI S.R.L."), QStringLiteral("VIALE DELLA SCIENZA 18"),
          QStringLiteral("36100"), QStringLiteral("VICENZA"), QStringLiteral("VI"), QStringLiteral("03218740243"),
          QStringLiteral("0444 960210"), QStringLiteral("VI/2470381/X")},
         QString(),
         {QStringLiteral("AUTOTRASPORTI B  VIALE DELLA SCIENZA 18"), QStringLiteral("36100 VICENZA (VI)"),
          vat + QStringLiteral(" 03218740243  ") + phone + QStringLiteral(" 0444 960210  ") + reg +
              QStringLiteral(" VI/2470381/X")}},
        {"no address",
         party,
         {QStringLiteral("CORRIERE"), none, none, none, none, QStringLiteral("03218740243"), none, none},
         QString(),
         {QStringLiteral("CORRIERE"), QString(), vat + QStringLiteral(" 03218740243")}},
        {"no province",
         party,
         {QStringLiteral("CORRIERE"), QStringLiteral("VIA ROMA 1"), QStringLiteral("20100"), QStringLiteral("MILANO"),
          none, none, QStringLiteral("02 1234"), none},
         QString(),
         {QStringLiteral("CORRIERE  VIA ROMA 1"), QStringLiteral("20100 MILANO"), phone + QStringLiteral(" 02 1234")}},
        {"suffix 1",
         {QStringLiteral("NOMINATIVO1"), QStringLiteral("INDIRIZZO1"), QStringLiteral("CAP1"),
          QStringLiteral("LOCALITA1"), QStringLiteral("PROVINCIA1"), QStringLiteral("PART_IVA"),
          QStringLiteral("TELEFONO"), QStringLiteral("ALBO")},
         {QStringLiteral("SEDE"), QStringLiteral("VIA PO 2"), QStringLiteral("10100"), QStringLiteral("TORINO"),
          QStringLiteral("TO"), none, none, QStringLiteral("TO/1")},
         QStringLiteral("1"),
         {QStringLiteral("SEDE  VIA PO 2"), QStringLiteral("10100 TORINO (TO)"), reg + QStringLiteral(" TO/1")}},
        {"copy of another document, cut at 80",
         {QStringLiteral("VETTORE1"), QStringLiteral("VETTORE2"), QStringLiteral("VETTORE3")},
         {longLine, QStringLiteral("20100 MILANO (MI)"), none},
         QStringLiteral("99"),
         {longLine.left(80), QStringLiteral("20100 MILANO (MI)"), QString()}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The target starts with "old" in each line, so a line the party has nothing for must be
        // emptied, not skipped: "no address" expects an empty VETTORE2.
        const db::RecordsetPtr target =
            recordOf({QStringLiteral("VETTORE1"), QStringLiteral("VETTORE2"), QStringLiteral("VETTORE3")},
                     {QStringLiteral("old"), QStringLiteral("old"), QStringLiteral("old")});
        ElabVett(target, recordOf(c.columns, c.values), c.suffix);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(target->value(QStringLiteral("VETTORE%1").arg(i + 1)).toString(), c.lines[i]) << i + 1;
    }
    EXPECT_TRUE(prompt->texts().isEmpty());
}

// The demo company's three warehouses fill the list (" 3 " and the first 12 characters of its
// description); a document with rows keeps its warehouse, a new one may change it when the
// window allows it, and the list shows the header's warehouse.
TEST_F(HeaderSelectorsTest, TheWarehouseSelector)
{
    ui::CommandBar bar;
    bar.addBand(QStringLiteral("Principale"), ui::BandType::Toolbar)
        .addTool(QStringLiteral("Deposito"), ui::ComboBoxTool);
    // A reference to the bar's own tool, so the checks below see what GestDepp and GestDeppOnOff
    // do to it through the bar.
    ui::Tool &tool = bar.Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Deposito"));
    // The list has to be filled before GestDeppOnOff can select in it, so a failure here ends the
    // test.
    ASSERT_EQ(GestDepp(&bar), 0);
    ASSERT_EQ(tool.CBListCount(), 3);
    // Entries count from zero, so warehouse 3 is found at 2. "DEPOSITO EST" is exactly 12
    // characters long and shows whole.
    EXPECT_EQ(warehouseEntries().value(2), QStringLiteral(" 3 DEPOSITO EST"));

    const QStringList headerColumns = {QStringLiteral("DEPOSITO")};
    const QStringList rowColumns = {QStringLiteral("CODICE")};
    const struct {
        const char *name;
        db::RecordsetPtr header;
        db::RecordsetPtr rows;
        bool allowed;
        // Rows in the document lock the selector even when the change is allowed. With an empty
        // rows recordset the allowed flag decides, and with no rows recordset at all the selector
        // is enabled although the flag is false.
        bool enabled;
        // Unlike the entries, the list index equals the warehouse number: DEPOSITO 2 selects 2. A
        // Null warehouse or a missing header selects 0.
        int selected;
    } cases[] = {
        {"with rows", recordOf(headerColumns, {2}), recordOf(rowColumns, {QStringLiteral("A1")}), true, false, 2},
        {"new, allowed", recordOf(headerColumns, {1}), recordOf(rowColumns, {}), true, true, 1},
        {"new, not allowed", recordOf(headerColumns, {1}), recordOf(rowColumns, {}), false, false, 1},
        {"no rows given", recordOf(headerColumns, {QVariant()}), nullptr, false, true, 0},
        {"no header", nullptr, recordOf(rowColumns, {}), true, true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one bar, so each call must set both the enabled state and the index
        // afresh: the fourth case has to enable what the third disabled and bring the index from 1
        // back to 0. The recordsets stay owned by the table, and an empty pointer is passed on as
        // null.
        GestDeppOnOff(&bar, c.header.get(), c.rows.get(), c.allowed);
        EXPECT_EQ(tool.Enabled(), c.enabled);
        EXPECT_EQ(tool.CBListIndex(), c.selected);
    }
    EXPECT_TRUE(prompt->texts().isEmpty());
}

} // namespace header_selectors_test
