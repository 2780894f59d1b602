// The date range of the "Ultimi Prezzi di Vendita" window typed as the installation's users
// write dates, on an Italian and a US installation: 13 to 31 January 2026 keeps the
// demonstration's two sales of 25 January.
#include "PickerFixture.h"

#include "articles/frmPrdUV.h"
#include "core/GlobalOptions.h"
#include "platform/widgets/DataControl.h"
#include "support/UserTyping.h"

namespace
{

struct SaleRangeCountry {
    const char *code;
    const char *from, *to; // 13 and 31 January 2026, as the box shows them
    const char *shown;     // the sales of 25 January, as the list shows their date
};

void PrintTo(const SaleRangeCountry &country, std::ostream *out)
{
    *out << country.code;
}

class LastSalesDateRangeTest : public PickerTest, public ::testing::WithParamInterface<SaleRangeCountry>
{
protected:
    QString installationCountry() const override { return QString::fromLatin1(GetParam().code); }
    void TearDown() override
    {
        frmPrdUV::setModalRunner({});
        GOptions().QrySel = false;
        PickerTest::TearDown();
    }
};

TEST_P(LastSalesDateRangeTest, TheRangeIsReadInTheInstallationsOrder)
{
    const SaleRangeCountry &c = GetParam();
    ui::TestPrompt prompt;
    GOptions().QrySel = true;
    QStringList listed;
    frmPrdUV::setModalRunner([&](frmPrdUV &w) {
        typeAndLeave(w.MaskEdBox1, QString::fromLatin1(c.from));
        typeAndLeave(w.MaskEdBox2, QString::fromLatin1(c.to));
        const db::RecordsetPtr copy = w.DatUV->Recordset()->Clone();
        for (copy->MoveFirst(); !copy->Eof(); copy->MoveNext())
            listed << copy->value(QStringLiteral("CODICE")).toString() + u' ' +
                          copy->value(QStringLiteral("DATA")).toString();
    });
    frmPrdUV w;
    ElabArtMgUPV(w, 0, nullptr, true, 0);
    w.Unload();
    const QString day = QString::fromLatin1(c.shown);
    EXPECT_EQ(listed, (QStringList{"TRA-BOSCH18 " + day, "VIT-M8X30 " + day}));
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Countries, LastSalesDateRangeTest,
                         ::testing::Values(SaleRangeCountry{"IT", "13-01-26", "31-01-26", "25-01-26"},
                                           SaleRangeCountry{"US", "01-13-26", "01-31-26", "01-25-26"}),
                         [](const ::testing::TestParamInfo<SaleRangeCountry> &country) {
                             return std::string(country.param.code);
                         });

} // namespace
