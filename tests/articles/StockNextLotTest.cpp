// A sale marked up on the lot's price that spreads over two lots: each lot's row is priced
// from that lot, on the demonstration company's screws, on both engines.
#include "PickerFixture.h"

#include "articles/engine/StockPosting.h"
#include "core/DataAccess.h"
#include "core/GlobalSession.h"
#include "platform/db/Connection.h"

namespace
{

class StockNextLotTest : public PickerTest
{
};

TEST_F(StockNextLotTest, EachLotOfAMarkedUpSaleGivesItsRowItsOwnPrice)
{
    ui::TestPrompt prompt;
    GOptions().VarSet = 0;
    GOptions().LstVndSpp = false;
    // The user name is padded with blanks to 15 characters, and it must be in the session before
    // the connection is opened.
    GSession().Utente = QStringLiteral("ALICE").leftJustified(15);
    const long screws =
        scalar(articoli(), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = 'VIT-M8X30'")).toInt();
    run(articoli(), QStringLiteral("DELETE FROM tbSituaz0 WHERE NUMERO = ?"), {qlonglong(screws)});
    run(articoli(), QStringLiteral("DELETE FROM tbSituaz WHERE NUMERO = ?"), {qlonglong(screws)});
    // Neither lot has anything committed, so the 4 pieces at 2 and the 8 at 3 are all free. The
    // first lot must hold fewer than the 6 pieces sold below, otherwise the sale would never reach
    // the second lot's price.
    for (const auto &[price, quantity] : {std::pair{2.0, 4.0}, std::pair{3.0, 8.0}})
        run(articoli(),
            QStringLiteral("INSERT INTO tbSituaz (NUMERO, CODICE_CF, PREZZ_ACQU, VALUTA, UNITA_MIS1, QUANTITA, "
                           "ORDINATO, IMPEGNATO) VALUES (?, 0, ?, 1, 'PZ', ?, 0, 0)"),
            {qlonglong(screws), price, quantity});
    ConnectionPtr connection;
    db::RecordsetPtr none;
    QString file = GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
    ASSERT_EQ(ApriDBAdo(nullptr, nullptr, file, QString(), connection, none), 0);

    StockPostingInput in;
    in.caller = QStringLiteral("3000");
    in.article = screws;
    in.tipoCaus = QStringLiteral("S");
    in.clfrCaus = QStringLiteral("C");
    in.document = 41;
    in.movementDate = QDate(2026, 3, 15);
    in.quantity = 6;
    // In this mode discount1 raises the price of the lot instead of lowering a list price.
    in.ricarScon = false;
    in.discount1 = 50; // the mark-up on the lot's price
    in.listPrice = 2;
    in.netPrice = 3;
    QStringList rows;
    StockPostingResult result;
    ASSERT_EQ(
        EsegueMg(
            *connection, in,
            [&](const StockPostingRow &row) { rows << QStringLiteral("%1 at %2").arg(row.quantity).arg(row.netPrice); },
            result),
        0);
    // The first lot gives its 4 pieces at 2 x 1.5 = 3, and the remaining 6 - 4 = 2 come from the
    // second at 3 x 1.5 = 4.5. The net price passed in is also 3, so a second row "2 at 3" would
    // mean the first price was carried over.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("4 at 3"), QStringLiteral("2 at 4.5")}));
}

} // namespace
