// The kinds of activity a cost/revenue centre is offered, in the user's language: the centres'
// window lists the four kinds of the vocabulary (production, auxiliary, service, functional)
// on an Italian and on a US installation.

#include "ShellFixture.h"

#include "analytics/frmCdC.h"
#include "platform/ui/TestPrompt.h"
#include "shell/PrincTesor.h"

#include <QComboBox>

namespace
{

// The test parameter is the country code, and `installationCountry()` passes it on to the fixture
// that starts the program, so the one test body runs once as an Italian and once as a US
// installation.
class CentreActivityKindsTest : public StartedProgramTest, public ::testing::WithParamInterface<const char *>
{
protected:
    QString installationCountry() const override { return QString::fromLatin1(GetParam()); }
    bool us() const { return installationCountry() == QLatin1String("US"); }
};

// gtest appends this text to the test name, which then ends in `/IT` or `/US`. It accepts only
// letters, digits and underscores there, so a new parameter must keep to them.
std::string centreActivityCountry(const ::testing::TestParamInfo<const char *> &info)
{
    return info.param;
}

} // namespace

TEST_P(CentreActivityKindsTest, TheCentresWindowOffersTheKindsOfActivity)
{
    ui::TestPrompt prompt;
    // The same day in each country's order: 15 March 2026 is 031526 with the month first and
    // 150326 with the day first.
    PrincTesor *main = startAsAdmin(us() ? QStringLiteral("031526") : QStringLiteral("150326"));
    ASSERT_NE(main, nullptr) << prompt.describe().toStdString();
    auto *centres =
        click<frmCdC>(main, QStringLiteral("Zavro Contabilità Analitica"), QStringLiteral("Centri di Costo/Ricavo"));
    ASSERT_NE(centres, nullptr) << prompt.describe().toStdString();
    QStringList kinds;
    for (int i = 0; i < centres->Combo1->count(); ++i)
        kinds << centres->Combo1->itemText(i);
    const QStringList offered = us() ? QStringList{QStringLiteral("PRODUCTION"), QStringLiteral("AUXILIARY"),
                                                   QStringLiteral("SERVICE"), QStringLiteral("FUNCTIONAL")}
                                     : QStringList{QStringLiteral("PRODUZIONE"), QStringLiteral("AUSILIARIO"),
                                                   QStringLiteral("SERVIZIO"), QStringLiteral("FUNZIONALE")};
    // The lists are compared whole, so a missing, additional or reordered kind fails as well.
    EXPECT_EQ(kinds, offered);
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Countries, CentreActivityKindsTest, ::testing::Values("IT", "US"), centreActivityCountry);
