// The file dialog's defaults, folder choice and refusal of long paths.

#include "core/FileDialog.h"
#include "core/GlobalFolders.h"
#include "core/GlobalReset.h"
#include "core/Messages.h"
#include "platform/db/HostPaths.h"
#include "platform/ui/TestPrompt.h"

#include <QDir>
#include <QTemporaryDir>

class FileDialogTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    void SetUp() override
    {
        // The globals outlive a test, so each test starts from a reset before it sets its own two
        // folders.
        resetGlobals();
        db::setInstallationRoot(dir.path());
        QDir(dir.path()).mkpath(QStringLiteral("CONDIVISA/Loghi"));
        QDir(dir.path()).mkpath(QStringLiteral("DODERI"));
        GFolders().CartellaCondivisa = QStringLiteral("D:\\CONDIVISA\\");
        GFolders().PathZavro = QStringLiteral("D:\\DODERI\\");
    }
    QString host(const QString &relative) const { return dir.filePath(relative); }
};

TEST_F(FileDialogTest, EmptyArgumentsTakeTheDefaults)
{
    ui::TestPrompt prompt;
    prompt.answerFile(host(QStringLiteral("CONDIVISA/Loghi/logo.bmp")));
    QString filter, title, start;
    EXPECT_EQ(DocApriFile(QStringLiteral("O"), filter, title, start), host(QStringLiteral("CONDIVISA/Loghi/logo.bmp")));
    // A single entry means that the dialog was shown and no message box came after it; the index 0
    // below depends on it.
    ASSERT_EQ(prompt.log().size(), 1);
    const ui::FileDialogRequest &r = prompt.log()[0].request;
    EXPECT_EQ(r.mode, ui::FileDialogMode::Open);
    EXPECT_EQ(r.title, QStringLiteral("Zavro: File"));
    EXPECT_EQ(r.filter, QStringLiteral("Bitmap (*.Bmp);;Tiff (*.Tif);;JPeg (*.Jpg);;... (*.*)"));
    // With the default filter the last entry is preselected; with a caller's filter it is the
    // first, as the next test shows.
    EXPECT_EQ(r.selectedFilter, QStringLiteral("... (*.*)"));
    EXPECT_EQ(r.startFolder, db::hostPath(QStringLiteral("D:\\CONDIVISA\\")));
    // The arguments hold the values used.
    EXPECT_EQ(filter, defaultPictureFilter());
    EXPECT_EQ(title, QStringLiteral("Zavro: File"));
    EXPECT_EQ(start, QStringLiteral("D:\\CONDIVISA\\"));
}

TEST_F(FileDialogTest, CallersValuesAndTheProgramFolderFallback)
{
    ui::TestPrompt prompt;
    // SetUp does not create this folder, so the start folder falls back to PathZavro.
    GFolders().CartellaCondivisa = QStringLiteral("D:\\MANCA\\");
    prompt.answerFile(QString()); // cancelled: empty, no message
    // Labels and patterns alternate between bars. A label that already shows its pattern stays as
    // it is, so "Testo (*.txt)" is kept, while "Tutti" with *.* becomes "Tutti (*.*)".
    QString filter = QStringLiteral("Testo (*.txt)|*.txt|Tutti|*.*"), title = QStringLiteral("Importa"), start;
    EXPECT_EQ(DocApriFile(QStringLiteral("S"), filter, title, start), QString());
    ASSERT_EQ(prompt.log().size(), 1);
    const ui::FileDialogRequest &r = prompt.log()[0].request;
    EXPECT_EQ(r.mode, ui::FileDialogMode::Save);
    EXPECT_EQ(r.title, QStringLiteral("Importa"));
    EXPECT_EQ(r.filter, QStringLiteral("Testo (*.txt);;Tutti (*.*)"));
    EXPECT_EQ(r.selectedFilter, QStringLiteral("Testo (*.txt)"));
    EXPECT_EQ(start, QStringLiteral("D:\\DODERI\\"));
    EXPECT_EQ(r.startFolder, db::hostPath(QStringLiteral("D:\\DODERI\\")));
}

TEST_F(FileDialogTest, FolderModeConfirmsTheThreeDots)
{
    const QString folder = host(QStringLiteral("CONDIVISA/Loghi"));
    struct Case {
        QString answer;
        QString result;
    };
    // A folder counts when it is answered alone or followed by "/...", and the result ends with a
    // slash. A file inside it, bare dots, or dots joined to the folder's name without a slash give
    // an empty result.
    const Case cases[] = {
        {folder + QStringLiteral("/..."), folder + u'/'},
        {folder, folder + u'/'}, // the desktop's folder dialog answers with the folder itself
        {folder + QStringLiteral("/logo.bmp"), QString()},
        {QStringLiteral("..."), QString()},
        {folder + QStringLiteral("..."), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        // A new prompt for each case keeps its log to one request, so index 0 belongs to this
        // case.
        ui::TestPrompt prompt;
        prompt.answerFile(c.answer);
        QString filter, title, start = QStringLiteral("D:\\CONDIVISA\\Loghi\\");
        EXPECT_EQ(DocApriFile(QStringLiteral("D"), filter, title, start), c.result);
        EXPECT_EQ(prompt.log()[0].request.mode, ui::FileDialogMode::Folder);
        // A rejected answer is silent: no message box follows it.
        EXPECT_EQ(prompt.log().size(), 1);
    }
}

TEST_F(FileDialogTest, PathsOf256CharactersAreRefused)
{
    const QString base = QStringLiteral("/tmp/");
    // The base has 5 characters, so 250 letters make 255, the longest path tested as accepted, and
    // 251 make 256, which is refused.
    const QString path255 = base + QString(255 - base.size(), u'a');
    const QString path256 = base + QString(256 - base.size(), u'a');
    ui::TestPrompt prompt;
    QString filter, title, start;
    prompt.answerFile(path255);
    EXPECT_EQ(DocApriFile(QStringLiteral("O"), filter, title, start), path255);
    // The box appears inside the call, so its answer must be queued beforehand, after the file's.
    prompt.answerFile(path256).answer(ui::vbOK);
    EXPECT_EQ(DocApriFile(QStringLiteral("O"), filter, title, start), QString());
    // Two dialogs and one box: the refusal message is the entry at index 2.
    ASSERT_EQ(prompt.log().size(), 3);
    EXPECT_EQ(prompt.log()[2].text, DizionMsg(587));
    EXPECT_EQ(prompt.log()[2].buttons, ui::vbInformation);
    EXPECT_EQ(prompt.log()[2].title, QStringLiteral("Zavro"));
}

// A caller that must tell a refused path from no file learns how the dialog ended.
TEST_F(FileDialogTest, HowTheDialogEndedIsTold)
{
    const QString base = QStringLiteral("/tmp/");
    struct Case {
        QString mode, answer;
        FileChoiceEnd end;
        bool refusedBox;
    };
    // Bare dots in folder mode end as Cancelled, just like an empty answer; the path of 256
    // characters ends as Refused and brings a box.
    const Case cases[] = {
        {QStringLiteral("O"), base + QStringLiteral("disegno.dwg"), FileChoiceEnd::Chosen, false},
        {QStringLiteral("O"), QString(), FileChoiceEnd::Cancelled, false},
        {QStringLiteral("D"), QStringLiteral("..."), FileChoiceEnd::Cancelled, false},
        {QStringLiteral("O"), base + QString(256 - base.size(), u'a'), FileChoiceEnd::Refused, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        ui::TestPrompt prompt;
        prompt.answerFile(c.answer);
        if (c.refusedBox)
            prompt.answer(ui::vbOK);
        QString filter, title, start;
        const FileChoice choice = askForFile(c.mode, filter, title, start);
        EXPECT_EQ(int(choice.end), int(c.end));
        // The path is empty for Cancelled and Refused alike, so only the end value tells them
        // apart.
        EXPECT_EQ(choice.path, c.end == FileChoiceEnd::Chosen ? c.answer : QString());
    }
}
