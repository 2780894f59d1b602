// The four total boxes of a document window brought up to date when one row's amount changes
// (CalcTotMov), on a sales invoice of the demonstration company: the row's old cost, amount
// and VAT go out and its new ones come in, through the document's discount and the volume
// discount above its threshold; the only row of a document leaves the taxable box at its new
// amount; a row left out of the document changes nothing; the document total is the VAT and
// taxable boxes rounded to the document's decimals.
#include "documents/engine/DocumentTotalBoxes.h"
#include "core/DataAccess.h"
#include "documents/DocumentsFixture.h"
#include "platform/db/Recordset.h"

#include <QStringList>

namespace document_total_boxes_test
{

using Fields = QList<std::pair<QString, QVariant>>;

class DocumentTotalBoxesTest : public DocumentsTest
{
protected:
    // A sales invoice of 2026 with `rows` rows of 50 at 22 % (4 pieces at a cost of 10) and
    // the header's `header` fields; its header and rows, the rows on their first.
    std::pair<db::RecordsetPtr, db::RecordsetPtr> invoice(const Fields &header, int rows, bool excluded = false)
    {
        QStringList columns = {QStringLiteral("NUMERO"), QStringLiteral("DATA"), QStringLiteral("CODICE_CF"),
                               QStringLiteral("TOTXXX1")};
        QVariantList values = {9100 + ++documents_, QStringLiteral("150326"), 1, 1000};
        for (const auto &[field, value] : header) {
            columns << field;
            values << value;
        }
        execute(QStringLiteral("FATTURE.mdf"),
                QStringLiteral("INSERT INTO tbMovFV26 (") + columns.join(u',') + QStringLiteral(") VALUES (") +
                    QStringList(columns.size(), QStringLiteral("?")).join(u',') + u')',
                values);
        const QVariant key =
            scalar(QStringLiteral("FATTURE.mdf"), QStringLiteral("SELECT MAX(NUMERO_DOC) FROM tbMovFV26"));
        for (int i = 0; i < rows; ++i)
            execute(
                QStringLiteral("FATTURE.mdf"),
                QStringLiteral("INSERT INTO tbMovvFV26 (NUMERO_DOC, NUMERO, TIPO, QUANTITA, PREZZ_ACQU, PREZZ_VEND, "
                               "CODICE_IVA, VALUTA, ESCL) VALUES (?, ?, 'A', 4, 10, 50, '22', 1, ?)"),
                {key, i + 1, excluded ? 1 : 0});
        const auto open = [&](const QString &statement) {
            auto rs = std::make_shared<db::Recordset>();
            rs->Open(statement, connectionStringFor(companyFile(QStringLiteral("FATTURE.mdf"))), db::adOpenKeyset,
                     db::adLockOptimistic, {key});
            return rs;
        };
        return {open(QStringLiteral("SELECT * FROM tbMovFV26 WHERE NUMERO_DOC = ?")),
                open(QStringLiteral("SELECT * FROM tbMovvFV26 WHERE NUMERO_DOC = ? ORDER BY NUMERO"))};
    }

    int documents_ = 0;
};

// The row's figures before the change: 4 pieces at a cost of 10, an amount of 50 at 22 %. Its
// grid after it (a job window's columns: the amount in 12, the cost in 6, the VAT in 13):
// 5 pieces at a cost of 12, an amount of 70 at 10 %. The boxes before: cost 600, taxable
// 1000, VAT 220, total 1220.
TEST_F(DocumentTotalBoxesTest, TheBoxesTakeTheRowsChangeThroughTheDocumentsDiscounts)
{
    constexpr int amountColumn = 12, priceColumn = 6, vatColumn = 13;
    const RowGridCells grid = [](int column) {
        switch (column) {
        case 5:
            return 5.0;
        case priceColumn:
            return 12.0;
        case amountColumn:
            return 70.0;
        case vatColumn:
            return 10.0;
        default:
            return 0.0;
        }
    };
    const struct {
        const char *name;
        Fields header;
        int rows;
        bool excluded;
        double cost, taxable, vat, total;
    } cases[] = {
        // 1000 - 50 + 70; 220 - 22 % of 50 + 10 % of 70
        {"no discount", {{QStringLiteral("NUMDEC"), 2}}, 2, false, 620, 1020, 216, 1236},
        // the amounts and the base less 10 %: 63 in, 45 out
        {"a document discount",
         {{QStringLiteral("NUMDEC"), 2}, {QStringLiteral("SCONTO1"), 10}},
         2,
         false,
         620,
         1018,
         216.4,
         1234.4},
        // the base 1000 above the threshold 800: 66.5 in, 47.5 out
        {"a volume discount",
         {{QStringLiteral("NUMDEC"), 2}, {QStringLiteral("SCONTO"), 5}, {QStringLiteral("FATTMAGG"), 800}},
         2,
         false,
         620,
         1019,
         216.2,
         1235.2},
        // the base below the threshold: no volume discount
        {"a volume discount not reached",
         {{QStringLiteral("NUMDEC"), 2}, {QStringLiteral("SCONTO"), 5}, {QStringLiteral("FATTMAGG"), 2000}},
         2,
         false,
         620,
         1020,
         216,
         1236},
        // the threshold tested on the base less the document discount (900 ≤ 950)
        {"a volume discount missed after the document discount",
         {{QStringLiteral("NUMDEC"), 2},
          {QStringLiteral("SCONTO1"), 10},
          {QStringLiteral("SCONTO"), 5},
          {QStringLiteral("FATTMAGG"), 950}},
         2,
         false,
         620,
         1018,
         216.4,
         1234.4},
        // both: 59.85 in, 42.75 out; the total of the rounded boxes, 216.58 and 1017.10
        {"both discounts",
         {{QStringLiteral("NUMDEC"), 2},
          {QStringLiteral("SCONTO1"), 10},
          {QStringLiteral("SCONTO"), 5},
          {QStringLiteral("FATTMAGG"), 800}},
         2,
         false,
         620,
         1017.1,
         216.58,
         1233.68},
        // a document without decimals: the boxes rounded to units in the total
        {"no decimals",
         {{QStringLiteral("NUMDEC"), 0},
          {QStringLiteral("SCONTO1"), 10},
          {QStringLiteral("SCONTO"), 5},
          {QStringLiteral("FATTMAGG"), 800}},
         2,
         false,
         620,
         1017.1,
         216.58,
         1234},
        // the only row: the taxable box becomes its new amount, its VAT the whole box's
        {"the only row", {{QStringLiteral("NUMDEC"), 2}}, 1, false, 620, 70, 7, 77},
        // a row left out of the document
        {"an excluded row", {{QStringLiteral("NUMDEC"), 2}}, 2, true, 600, 1000, 220, 1220},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto [header, rows] = invoice(c.header, c.rows, c.excluded);
        double cost = 600, taxable = 1000, vat = 220, total = 1220;
        CalcTotMov(amountColumn, priceColumn, vatColumn, 4, 10, 50, grid, *header, *rows, cost, taxable, vat, total);
        EXPECT_NEAR(cost, c.cost, 1e-9);
        EXPECT_NEAR(taxable, c.taxable, 1e-9);
        EXPECT_NEAR(vat, c.vat, 1e-9);
        EXPECT_NEAR(total, c.total, 1e-9);
    }
}

} // namespace document_total_boxes_test
