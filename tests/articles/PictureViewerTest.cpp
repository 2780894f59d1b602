// The picture window for articles and records: the demo drill's picture, storing, replacing
// and deleting pictures in the company's picture folder, and the function keys.
#include "PickerFixture.h"

#include "articles/frmSeekImg.h"
#include "platform/db/HostPaths.h"
#include "platform/widgets/CommandBar.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace
{

// Runs VisImgArt on rows of tbArticoli and compares three things afterwards: the IMMAGINE column,
// the files in the company's picture folder and the log of message boxes. The column holds only a
// suffix, and the file is named by the article's code followed by it, so column and folder have to
// change together. A modal runner takes the place of the user while the window is open, and the
// answers to its boxes are queued in TestPrompt before the call.
class PictureViewerTest : public PickerTest
{
protected:
    void TearDown() override
    {
        // The runner is static and would otherwise be run by the next test that opens a picture
        // window.
        frmSeekImg::setModalRunner({});
        PickerTest::TearDown();
    }
    db::RecordsetPtr article(const QString &code)
    {
        // A keyset cursor with optimistic locking lets the row be updated through the recordset,
        // which edit mode needs. Each call opens a new one, so the window starts from the IMMAGINE
        // now in the table.
        auto rs = std::make_shared<db::Recordset>();
        rs->Open(QStringLiteral("SELECT * FROM tbArticoli WHERE CODICE = ?"), articoli(), db::adOpenKeyset,
                 db::adLockOptimistic, {code});
        return rs;
    }
    QString stored(const QString &code)
    {
        // Read with a query of its own, not from the window's recordset, so it shows what has
        // really reached the table.
        return scalar(articoli(), QStringLiteral("SELECT IMMAGINE FROM tbArticoli WHERE CODICE = ?"), {code})
            .toString();
    }
    // File checks need the host's form of the path, while the message texts carry
    // companyPictureFolder() unconverted.
    QString folder() const { return db::hostPath(companyPictureFolder()); }
    // A picture file outside the company's folder.
    QString pictureFile(const QString &name)
    {
        const QString path = QDir(db::hostPath(GFolders().CartellaCondivisa)).filePath(name);
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        // The format is given explicitly, so the content is JPEG whatever the name's suffix.
        // EXPECT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(image.save(path, "JPG"));
        return path;
    }
    static void press(frmSeekImg &w, int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        // sendEvent delivers at once: the key's handler, with the boxes it shows, has finished
        // when this returns.
        QCoreApplication::sendEvent(&w, &event);
    }
};

TEST_F(PictureViewerTest, ShowsTheArticlesPictureAndKeepsAMissingOnesReference)
{
    ui::TestPrompt prompt;
    ASSERT_EQ(stored(QStringLiteral("TRA-BOSCH18")), QStringLiteral(".JPG"));
    frmSeekImg::setModalRunner([](frmSeekImg &w) {
        EXPECT_FALSE(w.Picture1->pixmap().isNull());
        EXPECT_EQ(w.windowTitle(), DizionMsg(1428));
    });
    VisImgArt(new frmSeekImg, article(QStringLiteral("TRA-BOSCH18")), 1, false);

    // the file gone: message 32 with its path, read-only or in edit mode, the reference kept
    ASSERT_TRUE(QFile::remove(QDir(folder()).filePath(QStringLiteral("TRA-BOSCH18.JPG"))));
    frmSeekImg::setModalRunner([](frmSeekImg &w) { EXPECT_TRUE(w.Picture1->pixmap().isNull()); });
    for (const bool edit : {false, true}) {
        // One answer for each pass, which makes the two log entries counted below; entry 1 is the
        // box of the edit pass.
        prompt.answer(ui::vbOK);
        VisImgArt(new frmSeekImg, article(QStringLiteral("TRA-BOSCH18")), 1, edit);
        EXPECT_EQ(stored(QStringLiteral("TRA-BOSCH18")), QStringLiteral(".JPG"));
    }
    ASSERT_EQ(prompt.log().size(), 2);
    EXPECT_EQ(prompt.log()[1].text, DizionMsg(32) + QStringLiteral("\r\n\r\n[ Path -> ") + companyPictureFolder() +
                                        QStringLiteral("TRA-BOSCH18.JPG ]"));
}

TEST_F(PictureViewerTest, StoresTheChosenFileUnderTheCodeWithItsRealSuffix)
{
    ui::TestPrompt prompt;
    struct Case {
        const char *file, *stored, *copy;
    };
    // The order matters: the second pass replaces the picture stored by the first, leaving ".JPEG"
    // as the reference that the deletion below starts from.
    for (const Case &c :
         {Case{"scelta.jpg", ".JPG", "VIT-M8X30.JPG"}, Case{"scelta.jpeg", ".JPEG", "VIT-M8X30.JPEG"}}) {
        SCOPED_TRACE(c.file);
        const QString source = pictureFile(QString::fromLatin1(c.file));
        // Drops the log of the previous pass, so that the last entry read below belongs to this
        // one.
        prompt.clear();
        // closing after a file was chosen asks whether to store it
        prompt.answerFile(source).answer(ui::vbYes);
        frmSeekImg::setModalRunner([](frmSeekImg &w) {
            w.ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Apre File"));
            EXPECT_TRUE(w.Check1->isChecked());
            EXPECT_FALSE(w.Picture1->pixmap().isNull());
            press(w, Qt::Key_Escape);
        });
        VisImgArt(new frmSeekImg, article(QStringLiteral("VIT-M8X30")), 1, true);
        EXPECT_EQ(stored(QStringLiteral("VIT-M8X30")), QString::fromLatin1(c.stored));
        EXPECT_TRUE(QFile::exists(QDir(folder()).filePath(QString::fromLatin1(c.copy))));
        ASSERT_FALSE(prompt.log().isEmpty());
        EXPECT_EQ(prompt.log().last().text, DizionMsg(3));
    }

    // deleting removes the file and the reference; with nothing stored, 329
    prompt.clear();
    // Yes confirms the deletion of the first F5; OK closes message 329, which the second F5 gives
    // in the same window.
    prompt.answer(ui::vbYes).answer(ui::vbOK);
    frmSeekImg::setModalRunner([](frmSeekImg &w) {
        press(w, Qt::Key_F5);
        EXPECT_TRUE(w.Picture1->pixmap().isNull());
        press(w, Qt::Key_F5);
    });
    VisImgArt(new frmSeekImg, article(QStringLiteral("VIT-M8X30")), 1, true);
    // A NULL column reads as an empty text too, so either form of a cleared reference passes.
    EXPECT_EQ(stored(QStringLiteral("VIT-M8X30")), QString());
    EXPECT_FALSE(QFile::exists(QDir(folder()).filePath(QStringLiteral("VIT-M8X30.JPEG"))));
    ASSERT_EQ(prompt.log().size(), 2);
    EXPECT_EQ(prompt.log()[1].text, DizionMsg(329));
}

TEST_F(PictureViewerTest, FunctionKeysFollowTheFileToolsAndNamesStayInThePictureFolder)
{
    ui::TestPrompt prompt;
    // tools disabled (the picker's read-only call): F3, F4, F5, F8 do nothing
    frmSeekImg::setModalRunner([](frmSeekImg &w) {
        // No answer is queued, and the log must stay empty: a key that got through to its tool
        // would show there.
        for (const int key : {Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F8})
            press(w, key);
        press(w, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    });
    VisImgArt(new frmSeekImg, article(QStringLiteral("TRA-BOSCH18")), 1, false);
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();

    struct Case {
        const char *code, *suffix, *name;
    };
    // Code and suffix are joined as they are and upper-cased, with no dot added: "VIT" and "JPEG"
    // give "VITJPEG". A slash, backslash or colon in the code, a slash in the suffix, or an empty
    // code gives an empty name, so no path can lead out of the folder.
    for (const Case &c :
         {Case{"vit-m8", ".jpg", "VIT-M8.JPG"}, Case{"VIT", "JPEG", "VITJPEG"}, Case{"../ALTRO", ".JPG", ""},
          Case{"A\\B", ".JPG", ""}, Case{"C:X", ".JPG", ""}, Case{"VIT", "./X", ""}, Case{"", ".JPG", ""}})
        EXPECT_EQ(articlePictureName(QString::fromLatin1(c.code), QString::fromLatin1(c.suffix)),
                  QString::fromLatin1(c.name))
            << c.code;
}

} // namespace
