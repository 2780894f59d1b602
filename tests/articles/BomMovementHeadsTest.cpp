// The picker's head of a produced article's stock movements (EsegueDistMv) on the demonstration
// company's movements of 2026: the next number after the head the recordset stands on, the
// fiscal warehouse's reference on a load, the batch reference and the note otherwise, the line
// in the running window's progress text.
#include "PickerFixture.h"

#include "core/GlobalCurrency.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "platform/db/Connection.h"

#include <QPlainTextEdit>

namespace
{

class BomMovementHeadsTest : public PickerTest
{
protected:
    QString moviment() const { return companyCatalogue(QStringLiteral("MOVIMENT")); }
};

TEST_F(BomMovementHeadsTest, AHeadTakesTheNextNumberAndTheReferencesOfItsCausal)
{
    ui::TestPrompt prompt;
    auto connection = std::make_shared<db::Connection>();
    connection->Open(moviment());
    auto heads = std::make_shared<db::Recordset>();
    heads->Open(QStringLiteral("SELECT * FROM tbMov26 WHERE NUMERO_DOC = 0"), *connection, db::adOpenKeyset,
                db::adLockOptimistic);
    ASSERT_EQ(heads->RecordCount(), 0);
    QWidget running;
    auto *log = new QPlainTextEdit(&running);
    log->setObjectName(QStringLiteral("RichTextBox1"));
    frmSeekA picker;
    // a load with the fiscal warehouse: number 1, the fiscal reference
    GOptions().FiscMg = true;
    EXPECT_FALSE(picker.EsegueDistMv(12, QStringLiteral("CARICO DA PRODUZIONE"), QStringLiteral("150326"), heads, 2,
                                     QString(), QStringLiteral("57"), QStringLiteral("PL"), &running));
    EXPECT_EQ(heads->value(QStringLiteral("NUMERO")).toInt(), 1);
    EXPECT_EQ(heads->value(QStringLiteral("FATTFORN")).toString(), QStringLiteral("80-57"));
    EXPECT_EQ(heads->value(QStringLiteral("FISCMG")).toInt(), 1);
    EXPECT_EQ(heads->value(QStringLiteral("NOTE")).toString(), QStringLiteral("FW-DOC. PL"));
    EXPECT_EQ(heads->value(QStringLiteral("TIPO_CAUS")).toString(), QStringLiteral("C"));
    EXPECT_EQ(heads->value(QStringLiteral("DEPOSITO")).toInt(), 2);
    // the company's default VAT code, as the login loads it: code 1 of the demo's VAT table
    EXPECT_EQ(heads->value(QStringLiteral("ALIQCOD")).toString(), QStringLiteral("1"));
    EXPECT_EQ(log->toPlainText(), QStringLiteral("\n  Warehouse Mov.: CARICO DA PRODUZIONE"));
    // the heads recordset left on a head numbered 7: the next is 8; an order's unload with a
    // batch: the document and the batch as references, the planning note
    (*heads)[QStringLiteral("NUMERO")].setValue(7);
    heads->Update();
    GOptions().FiscMg = false;
    EXPECT_FALSE(picker.EsegueDistMv(100, QStringLiteral("SCARICO ORDINE"), QStringLiteral("150326"), heads, 0,
                                     QStringLiteral("L5"), QStringLiteral("58"), QString(), nullptr));
    EXPECT_EQ(heads->value(QStringLiteral("NUMERO")).toInt(), 8);
    EXPECT_EQ(heads->value(QStringLiteral("FATTFORN")).toString(), QStringLiteral("58"));
    EXPECT_EQ(heads->value(QStringLiteral("RIFERIM")).toString(), DizionMsg(1130) + QStringLiteral("L5"));
    EXPECT_EQ(heads->value(QStringLiteral("NOTE")).toString(), DizionMsg(1081));
    EXPECT_EQ(heads->value(QStringLiteral("CLFR_CAUS")).toString(), QStringLiteral("X"));
    EXPECT_EQ(heads->value(QStringLiteral("DEPOSITO")).toInt(), 0);
    EXPECT_EQ(scalar(moviment(), QStringLiteral("SELECT COUNT(*) FROM tbMov26 WHERE NUMERO IN (7, 8) AND "
                                                "CODICE_CAUS IN (12, 100)"))
                  .toInt(),
              2);
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

} // namespace
