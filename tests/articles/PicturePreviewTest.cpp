// The picture window as the login's showcase tiles use it: a preview that closes itself.
#include "support/InstallationFixture.h"

#include "articles/frmSeekImg.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/Messages.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace
{

// Runs VisImgArt on a command bar tile and checks the picture window it opens. The fixture builds
// a bar with one tile, whose tag is the target to open and whose tooltip goes to the picture.
// VisImgArt returns only after the window has closed, so what should happen meanwhile is arranged
// before the call: whenShown polls for the window and acts on it, and TestPrompt holds the answers
// to message boxes.
class PicturePreviewTest : public InstallationTest
{
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so this one
        // has to stop by itself.
        if (IsSkipped() || HasFatalFailure())
            return;
        GFolders().PathImmagini = QStringLiteral("D:\\DODERI\\IMMAGINI\\");
        GLocale().Iso = QStringLiteral("IT");
        bar.addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
        tile = &bar.Bands(QStringLiteral("Principale"))
                    .addTool(QStringLiteral("Tool0"), ui::ButtonTool, QStringLiteral("IconaV01p"));
        tile->setTag(QStringLiteral("https://www.example.com/zavro"));
        tile->setToolTipText(QStringLiteral("Gestionale"));
    }
    void TearDown() override
    {
        // The opener outlives the test that set it, and AClickOpensTheTarget's lambda refers to a
        // local list that is gone by now.
        setTileTargetOpener({});
        InstallationTest::TearDown();
    }

    // Runs `action` on the preview once it shows.
    static void whenShown(std::function<void(frmSeekImg &)> action)
    {
        auto *timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [timer, action] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *preview = qobject_cast<frmSeekImg *>(w); preview && preview->isVisible()) {
                    // Stopped before the action runs, so that a later tick cannot run it twice.
                    // deleteLater, not delete, because the lambda now running belongs to this
                    // timer's connection.
                    timer->stop();
                    timer->deleteLater();
                    action(*preview);
                    return;
                }
        });
        // The ticks need a running event loop, so the action comes while VisImgArt is waiting, not
        // here.
        timer->start(5);
    }

    ui::CommandBar bar;
    ui::Tool *tile = nullptr;
};

TEST_F(PicturePreviewTest, ShowsTheTilesPictureAndClosesItself)
{
    ui::TestPrompt prompt;
    bool seen = false;
    whenShown([&](frmSeekImg &p) {
        seen = true;
        EXPECT_FALSE(p.Picture1->pixmap().isNull());
        EXPECT_EQ(p.Picture1->toolTip(), QStringLiteral("Gestionale"));
        EXPECT_EQ(p.Text1->text(), QStringLiteral("https://www.example.com/zavro"));
        EXPECT_EQ(p.windowTitle(), DizionMsg(1428));
        ui::Band &tools = p.ActiveBar21->Bands(QStringLiteral("Principale"));
        EXPECT_FALSE(tools.Tools(QStringLiteral("Salva")).Enabled());
        EXPECT_TRUE(tools.Tools(QStringLiteral("Uscita")).Enabled());
    });
    QElapsedTimer clock;
    clock.start();
    VisImgArt(new frmSeekImg, tile, 2, false);
    EXPECT_TRUE(seen);
    // Three ticks make 1800 ms; the bound is 300 ms lower so that slightly early ticks still pass.
    EXPECT_GE(clock.elapsed(), 1500); // three ticks of 600 ms
    EXPECT_TRUE(prompt.log().isEmpty());
}

TEST_F(PicturePreviewTest, AClickOpensTheTarget)
{
    QStringList opened;
    setTileTargetOpener([&](const QString &target) {
        opened << target;
        return true;
    });
    QString tag;
    whenShown([&](frmSeekImg &p) {
        p.Picture1_Click();
        tag = p.Tag();
        // The click has stopped the timer that would close the window, so the test must close it
        // with reject() or VisImgArt would keep waiting.
        EXPECT_FALSE(p.Timer1->isActive());
        p.reject();
    });
    VisImgArt(new frmSeekImg, tile, 2, false);
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://www.example.com/zavro")});
    EXPECT_EQ(tag, QStringLiteral("Accesso"));
}

TEST_F(PicturePreviewTest, AMissingPictureIsNamed)
{
    // The file name comes from the caption and the country: "Nessuna", "-", "US" and ".Jpg" under
    // PathImmagini, as the expected message shows.
    tile->setCaption(QStringLiteral("Nessuna"));
    GLocale().Iso = QStringLiteral("US");
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    VisImgArt(new frmSeekImg, tile, 2, false);
    EXPECT_EQ(prompt.texts(),
              QStringList{DizionMsg(32) + QStringLiteral("\r\n\r\n[ Path -> D:\\DODERI\\IMMAGINI\\Nessuna-US.Jpg ]")});
}

} // namespace
