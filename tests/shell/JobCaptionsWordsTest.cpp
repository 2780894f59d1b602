// The company's own captions of the jobs on the job's miscellaneous data ("Varie"), on an
// Italian and on a US installation: they name the labels they are given for whatever language
// the window reads, and a label without one reads the installation's language.

#include "ShellFixture.h"

#include "core/GlobalJobs.h"
#include "jobs/frmComm.h"
#include "jobs/frmCommVR.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "shell/PrincTesor.h"
#include "support/ModalRunner.h"

#include <QLabel>
#include <array>

namespace
{

class JobCaptionsWordsTest : public StartedProgramTest, public ::testing::WithParamInterface<const char *>
{
protected:
    QString installationCountry() const override { return QString::fromLatin1(GetParam()); }
    bool us() const { return installationCountry() == QLatin1String("US"); }
    void TearDown() override
    {
        GJobs().CaptCommesse.fill(QString());
        StartedProgramTest::TearDown();
    }
};

std::string jobCaptionsCountry(const ::testing::TestParamInfo<const char *> &info)
{
    return info.param;
}

} // namespace

TEST_P(JobCaptionsWordsTest, TheCompanysCaptionsNameTheirLabelsInEitherLanguage)
{
    ui::TestPrompt prompt;
    PrincTesor *main = startAsAdmin(us() ? QStringLiteral("031526") : QStringLiteral("150326"));
    ASSERT_NE(main, nullptr) << prompt.describe().toStdString();
    frmComm *jobs = click<frmComm>(main, QStringLiteral("zToolbarC"), QStringLiteral("Commesse"));
    ASSERT_NE(jobs, nullptr) << prompt.describe().toStdString();
    jobs->SSTab1->setCurrentIndex(1);
    QCoreApplication::processEvents();
    // the serial number, the call type and the ISO codes as the company calls them
    std::array<QString, 25> &captions = GJobs().CaptCommesse;
    captions[11] = QStringLiteral("SERIALE");
    captions[20] = QStringLiteral("INTERVENTO");
    captions[22] = QStringLiteral("NORMA");
    QStringList shown;
    {
        ModalRunner<frmCommVR> runner([&](frmCommVR &v) {
            for (const char *name : {"LabelMaskEdBox27", "LabelDBCombo5", "LabelMaskEdBox22", "LabelMaskEdBox28"}) {
                const auto *label = v.findChild<QLabel *>(QString::fromLatin1(name));
                shown << (label ? label->text() : QStringLiteral("(no ") + QString::fromLatin1(name) + u')');
            }
            v.hide();
        });
        jobs->ActiveBar23->click(QStringLiteral("Principale"), QStringLiteral("Varie"));
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("SERIALE"), QStringLiteral("INTERVENTO"), QStringLiteral("NORMA"),
                                  us() ? QStringLiteral("Manual") : QStringLiteral("Manuale")}));
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Countries, JobCaptionsWordsTest, ::testing::Values("IT", "US"), jobCaptionsCountry);
