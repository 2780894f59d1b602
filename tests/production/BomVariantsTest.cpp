// The variants of the bracket's components from the stock lots of the demonstration company:
// the gloves (added to the bracket here) have lots in two warehouses with sizes and colours,
// the screws, nuts and washers have lots without variants.
#include "production/engine/BomVariants.h"
#include "platform/db/Connection.h"
#include "platform/ui/TestPrompt.h"
#include "support/DemoWindowFixture.h"

namespace
{

// The test changes tbDistt through the engine's calls and reads it back with variants(), from the
// table and not from the recordset it handed over.
class BomVariantsTest : public DemoWindowTest
{
protected:
    QString articoli() const { return companyCatalogue(QStringLiteral("ARTICOLI")); }
    QVariant number(const QString &code)
    {
        return scalar(articoli(), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = ?"), {code});
    }
    // One text per component as CODICE:VAR/VAR1, in the order of SQZ. The cells lie flat, three to
    // a row, so row i starts at i * 3. A null and an empty variant read alike: "VIT-M8X30:/".
    QStringList variants()
    {
        const db::QueryResult r = run(articoli(),
                                      QStringLiteral("SELECT CODICE, VAR, VAR1 FROM tbDistt WHERE "
                                                     "NUMERO = ? ORDER BY SQZ"),
                                      {number(QStringLiteral("KIT-STAFFA"))});
        QStringList out;
        for (int i = 0; i < r.rowCount; ++i)
            out << r.cells[i * 3].toString() + u':' + r.cells[i * 3 + 1].toString() + u'/' +
                       r.cells[i * 3 + 2].toString();
        return out;
    }
};

TEST_F(BomVariantsTest, ComponentsTakeTheirOldestLotsVariantsAndLoseThem)
{
    // The gloves are the one component here whose lots carry variants, so the three rows before
    // them must stay blank through every step.
    run(articoli(),
        QStringLiteral("INSERT INTO tbDistt (NUMERO, NUMERO1, CODICE, QUANTITA) VALUES (?, ?, "
                       "'GUA-NITRILE', 1)"),
        {number(QStringLiteral("KIT-STAFFA")), number(QStringLiteral("GUA-NITRILE"))});
    db::Connection c;
    c.Open(articoli());
    // the caller's current item: no lot asked
    db::RecordsetPtr items = c.OpenRecordset(QStringLiteral("SELECT SQZ, NUMERO1, CODICE, VAR, VAR1 FROM tbDistt "
                                                            "WHERE NUMERO = ? ORDER BY SQZ"),
                                             {number(QStringLiteral("KIT-STAFFA"))});
    const QStringList none = {QStringLiteral("VIT-M8X30:/"), QStringLiteral("DAD-M8:/"), QStringLiteral("ROS-M8:/")};
    {
        ui::TestPrompt prompt;
        // One answer for each of the three calls below, in their order.
        prompt.answer(ui::vbNo).answer(ui::vbYes).answer(ui::vbYes);
        production::CaricaVarianti(0, 0, *items, nullptr); // No: nothing
        EXPECT_EQ(variants(), none + QStringList{QStringLiteral("GUA-NITRILE:/")});
        // There is no bill number to go by here, only the recordset. It stands on its first row,
        // the screws, yet the gloves further down are filled too.
        production::CaricaVarianti(0, 0, *items, nullptr);
        EXPECT_EQ(variants(), none + QStringList{QStringLiteral("GUA-NITRILE:M/BLU")});
        // the branch warehouse's oldest lot
        production::CaricaVarianti(number(QStringLiteral("KIT-STAFFA")).toInt(), 2, *items, nullptr);
        // A second load replaces what the first one wrote: M/BLU gives way to L/NERO.
        EXPECT_EQ(variants(), none + QStringList{QStringLiteral("GUA-NITRILE:L/NERO")});
        EXPECT_EQ(prompt.texts().value(0), DizionMsg(982));
    }
    {
        // a lot asked by the current item: the gloves in XL, the screws have none
        db::RecordsetPtr asked = c.OpenRecordset(QStringLiteral("SELECT SQZ, NUMERO1, CODICE, VAR, VAR1, 'XL' AS "
                                                                "LOTTO FROM tbDistt WHERE NUMERO = ? ORDER BY SQZ"),
                                                 {number(QStringLiteral("KIT-STAFFA"))});
        ui::TestPrompt prompt;
        // Yes to the question, then OK to the message about the screws.
        prompt.answer(ui::vbYes).answer(ui::vbOK);
        production::CaricaVarianti(number(QStringLiteral("KIT-STAFFA")).toInt(), 0, *asked, nullptr);
        EXPECT_EQ(variants(), none + QStringList{QStringLiteral("GUA-NITRILE:XL/NERO")});
        // The question gains a second text in brackets when a lot is asked. The message names only
        // the screws, the item the recordset stands on, and does not keep the gloves from taking
        // their XL lot.
        EXPECT_EQ(prompt.texts(), (QStringList{DizionMsg(982) + QStringLiteral("\r\n\r\n[") + DizionMsg(980) + u']',
                                               DizionMsg(1107) + QStringLiteral("\r\n\r\n[VIT-M8X30]")}));
    }
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbYes);
        // The last argument is the caption that the question repeats in brackets.
        production::ScaricaVarianti(number(QStringLiteral("KIT-STAFFA")).toInt(), *items, QStringLiteral("Azzera"));
        EXPECT_EQ(prompt.texts().value(0), DizionMsg(3) + QStringLiteral("\r\n[Azzera]"));
    }
    // Clearing empties both VAR and VAR1, which brings the row back to its state before the first
    // load.
    EXPECT_EQ(variants(), none + QStringList{QStringLiteral("GUA-NITRILE:/")});
    // Closed only here because items, opened on this connection, is used up to the last call.
    c.Close();
}

} // namespace
