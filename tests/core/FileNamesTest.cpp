// Splitting stored paths and finding a record's documents in folders.

#include "core/FileNames.h"
#include "core/GlobalReset.h"
#include "platform/db/HostPaths.h"
#include "platform/ui/TestPrompt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

TEST(SSTStrngPNE, SplitsFolderNameAndExtension)
{
    struct Case {
        QString path;
        QString folder, name, extension, nameWithExtension;
    };
    // Marks the last argument as untouched: without a backslash in the path, the function leaves
    // it alone and the path stays whole.
    const QString before = QStringLiteral("(before)");
    // The extension is put in capitals and starts at the last dot of the file name, so
    // "Fattura.1.2.pdf" splits into "Fattura.1.2" and ".PDF". The dot in "Cartella.old" belongs to
    // the folder and gives no extension.
    const Case cases[] = {
        {QStringLiteral("D:\\DODERI\\STAMPE\\Fattura.1.2.pdf"), QStringLiteral("D:\\DODERI\\STAMPE"),
         QStringLiteral("Fattura.1.2"), QStringLiteral(".PDF"), QStringLiteral("Fattura.1.2.PDF")},
        {QStringLiteral("D:\\DODERI\\LEGGIMI"), QStringLiteral("D:\\DODERI"), QStringLiteral("LEGGIMI"), QString(),
         QStringLiteral("LEGGIMI")},
        {QStringLiteral("D:\\Cartella.old\\file"), QStringLiteral("D:\\Cartella.old"), QStringLiteral("file"),
         QString(), QStringLiteral("file")},
        {QStringLiteral("Logo.bmp"), QStringLiteral("Logo.bmp"), QString(), QStringLiteral(".BMP"), before},
        {QStringLiteral("   "), QStringLiteral("   "), QString(), QString(), before},
        {QStringLiteral("C:\\.profile"), QStringLiteral("C:"), QString(), QStringLiteral(".PROFILE"),
         QStringLiteral(".PROFILE")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Name and extension start with other text, so an empty result proves that the function
        // cleared them.
        QString path = c.path, name = QStringLiteral("x"), extension = QStringLiteral("y"), full = before;
        SSTStrngPNE(path, name, extension, full);
        EXPECT_EQ(path, c.folder);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(extension, c.extension);
        EXPECT_EQ(full, c.nameWithExtension);
    }
}

class FolderListing : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    void SetUp() override
    {
        resetGlobals();
        db::setInstallationRoot(dir.path());
        QDir root(dir.path());
        root.mkpath(QStringLiteral("CONDIVISA/Documenti"));
        // Forty folders exceed the thirty a list holds, and making them in descending order keeps
        // creation order from passing for name order. The leading zero makes name order follow the
        // numbers.
        for (int i = 40; i >= 1; --i)
            root.mkpath(QStringLiteral("CONDIVISA/Documenti/ART%1").arg(i, 2, 10, QLatin1Char('0')));
        root.mkpath(QStringLiteral("CONDIVISA/Documenti/art99"));
        root.mkpath(QStringLiteral("CONDIVISA/Documenti/CLI01"));
        // "art01.pdf" differs from the prefix ART01 in case and must not be chosen for it.
        for (const char *file : {"ART01_scheda.doc", "ART01_scheda.pdf", "ART01_disegno.PDF", "ART02.pdf", "art01.pdf"})
            QFile(root.filePath(QStringLiteral("CONDIVISA/Documenti/") + QLatin1String(file)))
                .open(QIODevice::WriteOnly);
    }
};

TEST_F(FolderListing, SubFoldersByPrefixAtMostThirty)
{
    QStringList list;
    EXPECT_EQ(SSTStrngDir(list, QStringLiteral("D:\\CONDIVISA\\Documenti\\"), QStringLiteral("ART")), -1);
    ASSERT_EQ(list.size(), 30);
    EXPECT_EQ(list.first(), QStringLiteral("ART01"));
    EXPECT_EQ(list.last(), QStringLiteral("ART30"));
    EXPECT_FALSE(list.contains(QStringLiteral("art99"))); // the prefix regards case

    EXPECT_EQ(SSTStrngDir(list, QStringLiteral("D:\\CONDIVISA\\Documenti\\"), QStringLiteral("CLI")), -1);
    EXPECT_EQ(list.first(), QStringLiteral("CLI01"));
    // Unused places are filled with empty strings: CLI01 is followed by 29 of them, and no name
    // from the previous call remains.
    EXPECT_TRUE(list.at(1).isEmpty());
    // No match is still a success; 0 is kept for a folder that cannot be found.
    EXPECT_EQ(SSTStrngDir(list, QStringLiteral("D:\\CONDIVISA\\Documenti\\"), QStringLiteral("NONE")), -1);
    EXPECT_EQ(list, QStringList(30, QString()));

    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    EXPECT_EQ(SSTStrngDir(list, QStringLiteral("D:\\CONDIVISA\\Manca\\"), QString()), 0);
    // The list keeps its thirty places after a failure too.
    EXPECT_EQ(list, QStringList(30, QString()));
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log()[0].text.endsWith(QStringLiteral("Sect. SSTStrngDir() [D:\\CONDIVISA\\Manca\\]")));
}

TEST_F(FolderListing, PdfFileByPrefix)
{
    QString file = QStringLiteral("old");
    // The Word document is passed over; of the two PDF files the last in name order wins.
    EXPECT_EQ(SSTStrngFil(QStringLiteral("D:\\CONDIVISA\\Documenti\\"), QStringLiteral("ART01"), file), -1);
    EXPECT_EQ(file, QStringLiteral("D:\\CONDIVISA\\Documenti\\ART01_scheda.pdf"));
    // ART03 exists only as a sub-folder, which is no match for a file search; the path found
    // before is cleared.
    EXPECT_EQ(SSTStrngFil(QStringLiteral("D:\\CONDIVISA\\Documenti\\"), QStringLiteral("ART03"), file), 0);
    EXPECT_TRUE(file.isEmpty());

    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    // No match and a missing folder both return 0 here; the message is what tells them apart, and
    // it names folder and prefix joined.
    EXPECT_EQ(SSTStrngFil(QStringLiteral("D:\\NONE\\"), QStringLiteral("ART"), file), 0);
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log()[0].text.endsWith(QStringLiteral("Sect. SSTStrngFil() [D:\\NONE\\ART]")));
}
