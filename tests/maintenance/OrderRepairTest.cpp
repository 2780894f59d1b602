// The order repair on the demonstration company: bad header and row dates of an order
// repaired at its first row, its header then sound for the next rows, missing causals given
// in the full run and kept in the minimum one.

#include "maintenance/engine/OrderRepair.h"

#include "MaintenanceFixture.h"
#include "core/Messages.h"
#include "platform/ui/TestPrompt.h"

namespace
{

class OrderRepairTest : public MaintenanceTest
{
protected:
    // A supplier order dated `date`, without delivery date or causal, with rows of the
    // delivery dates `rows`; returns its number.
    int plantOrder(const QString &date, const QStringList &rows)
    {
        run(QStringLiteral("MOVIMENT"),
            QStringLiteral("INSERT INTO tbMovOF (NUMERO, DATA, CODICE_CF, CODICE_CAUS) VALUES (9999, ?, 1, 0)"),
            {date});
        const int document =
            column(QStringLiteral("MOVIMENT"), QStringLiteral("SELECT MAX(NUMERO_DOC) FROM tbMovOF")).value(0).toInt();
        for (const QString &row : rows)
            run(QStringLiteral("MOVIMENT"),
                QStringLiteral("INSERT INTO tbMovvOF (NUMERO_DOC, CODICE, DATACONS) VALUES (?, 'X', ?)"),
                {document, row.isEmpty() ? QVariant() : QVariant(row)});
        return document;
    }
    QStringList order(int document)
    {
        QStringList out = column(QStringLiteral("MOVIMENT"),
                                 QStringLiteral("SELECT DATA + '/' + COALESCE(DATACONS, '-') + '/' + "
                                                "CAST(CODICE_CAUS AS NVARCHAR(5)) + '/' + COALESCE(DESC_CAUS, '-') "
                                                "FROM tbMovOF WHERE NUMERO_DOC = ?"),
                                 {document});
        out << column(QStringLiteral("MOVIMENT"),
                      QStringLiteral("SELECT COALESCE(DATACONS, '-') FROM tbMovvOF WHERE NUMERO_DOC = ? ORDER BY SQZ"),
                      {document});
        return out;
    }
    const QDate today_{2026, 12, 14};
};

TEST_F(OrderRepairTest, BadDatesTakeTheWorkingDateAndTheHeadersAndTheCausalIsGiven)
{
    const QString causal = DizionMsg(1018).toUpper();
    const struct {
        const char *date;
        QStringList rows;
        QStringList expected;
        bool noDate; // told in the error box, then repaired
    } cases[] = {
        // the 29th of February of a common year, a header repaired at its first row
        {"290223", {"", "0104", "120326"}, {"150326/150326/9/" + causal, "150326", "150326", "120326"}, true},
        // a leap year's is sound; a date 46 years back is not
        {"290224", {"300324"}, {"290224/290224/9/" + causal, "300324"}, false},
        {"010180", {"010180"}, {"150326/150326/9/" + causal, "150326"}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.date);
        const int document = plantOrder(QString::fromLatin1(c.date), c.rows);
        ui::TestPrompt prompt;
        if (c.noDate)
            prompt.answer(ui::vbOK);
        VerifDat(companyFolder(), false, today_);
        EXPECT_EQ(order(document), c.expected);
        if (c.noDate) {
            EXPECT_TRUE(prompt.log().value(0).text.contains(QStringLiteral("Sect. VerifDtOrd() [OF/") +
                                                            QString::number(document) + u']'));
        }
    }
}

TEST_F(OrderRepairTest, TheMinimumRunRepairsTheDatesAloneAndKeepsAZeroCausal)
{
    const int document = plantOrder(QStringLiteral("290223"), {QString()});
    const int sound = plantOrder(QStringLiteral("010326"), {QStringLiteral("020326")});
    run(QStringLiteral("MOVIMENT"), QStringLiteral("UPDATE tbMovOF SET DATACONS = '010326' WHERE NUMERO_DOC = ?"),
        {sound});
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK); // the 29th of February of 2023 is no date
    VerifDat(companyFolder(), true, today_);
    EXPECT_EQ(order(document), (QStringList{"150326/150326/0/-", "150326"}));
    EXPECT_EQ(order(sound), (QStringList{"010326/010326/0/-", "020326"}));
}

} // namespace
