// Attached documents: the names of local copies, the stored paths of rows, the deletion of a
// record's attachments with only the files the program made, opening through the file-type
// table or the desktop, bookmark filling and the choice of a product sheet's folder.
#include "documents/engine/AttachmentFiles.h"
#include "DocumentsFixture.h"
#include "core/GlobalFolders.h"
#include "core/Messages.h"
#include "documents/DocOffice.h"
#include "documents/engine/DocumentBookmarks.h"
#include "documents/engine/ProductSheets.h"
#include "install/InstalledTemplates.h"
#include "platform/db/HostPaths.h"
#include "platform/office/ZipArchive.h"
#include "platform/shell/DesktopServices.h"
#include "platform/shell/ProgramLauncher.h"
#include "support/OtherWorkstation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace
{

// Stands in for the program launcher: each start is kept as one list, the program first and its
// arguments after it, so a test can compare where one argument ends and the next begins. Nothing
// is run.
class AttachmentLauncher : public shell::ProgramLauncher
{
public:
    qint64 start(const QString &program, const QStringList &arguments) override
    {
        started << (QStringList{program} + arguments);
        return 77;
    }
    // No process stands behind the value start returns, so it is reported as not running, and a
    // wait for it reports the end at once.
    bool isRunning(qint64) override { return false; }
    bool waitForEnd(qint64, int) override { return true; }
    QList<QStringList> started;
};

// Stands in for the desktop: it keeps the local path of each address it is asked to open. An
// address that is not a file would be kept as an empty string, because toLocalFile gives nothing
// for it.
class AttachmentOpener : public shell::DesktopServices
{
public:
    bool openUrl(const QUrl &url) override
    {
        opened << url.toLocalFile();
        return true;
    }
    bool composeMail(const QUrl &) override { return false; }
    QStringList opened;
};

// Creates the missing parent folders first, since QFile does not create them. An existing file is
// truncated, and a short write returns false like a failed opening.
bool attachmentTouch(const QString &hostFile, const QByteArray &bytes = "x")
{
    QDir().mkpath(QFileInfo(hostFile).path());
    QFile f(hostFile);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A paragraph whose text is enclosed by one bookmark; the id ties the end mark to its start, so
// each bookmark of a document needs its own. Name and placeholder are set in one arg call, so a
// percent sign in the name is not taken for a marker. Neither is escaped: they must be valid XML
// text.
QString bookmarked(int id, const QString &name, const QString &placeholder)
{
    return QStringLiteral("<w:p><w:bookmarkStart w:id=\"%1\" w:name=\"%2\"/><w:r><w:t>%3</w:t></w:r>"
                          "<w:bookmarkEnd w:id=\"%1\"/></w:p>")
        .arg(id)
        .arg(name, placeholder);
}

// An OpenDocument text with the paragraphs given, as the program's own text exports package it.
QByteArray odfTextPackage(const QString &paragraphs)
{
    // The mimetype entry is added ahead of the content, the place OpenDocument packaging gives it.
    // The paragraphs go in as markup, so the caller escapes its own text.
    office::ZipArchive archive;
    archive.setData(QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text");
    archive.setData(QStringLiteral("content.xml"),
                    (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
                                    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                                    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
                                    "<office:text>") +
                     paragraphs + QStringLiteral("</office:text></office:body></office:document-content>"))
                        .toUtf8());
    return archive.toBytes();
}

} // namespace

// Puts the two doubles in place of the program launcher and the desktop, and sets the shared and
// attachment folders to paths on D:, which host() turns into paths on the test machine. Stored
// paths stay in Windows form throughout; only checks on the disk go through host().
class AttachmentFilesTest : public DocumentsTest
{
protected:
    void SetUp() override
    {
        DocumentsTest::SetUp();
        // The base class may skip or fail its set-up; a plain return would not stop this method,
        // so the state is asked for.
        if (IsSkipped() || HasFatalFailure())
            return;
        GFolders().CartellaCondivisa = QStringLiteral("D:\\CONDIVISA\\");
        GFolders().PathAllegati3 = QStringLiteral("D:\\CONDIVISA\\Documenti\\3");
        // Each setter returns the object it replaces, which TearDown needs to put back.
        launcherBefore = shell::setProgramLauncher(&launcher);
        openerBefore = shell::setDesktopServices(&opener);
    }
    void TearDown() override
    {
        // The doubles are members of the fixture and end with it, so the global pointers must
        // leave them before then.
        shell::setProgramLauncher(launcherBefore);
        shell::setDesktopServices(openerBefore);
        DocumentsTest::TearDown();
    }
    static QString host(const QString &stored) { return db::hostPath(stored); }
    int attachmentRows(const QString &ownerKind, int number)
    {
        return scalar(QStringLiteral("COMMESSE.mdf"),
                      QStringLiteral("SELECT COUNT(*) FROM tbDocc WHERE TIPOSQL = ? AND NUMERO_DOC = ?"),
                      {ownerKind, number})
            .toInt();
    }
    // Adds one attachment row: rete is the drive column, pathh the path column, and owned the mark
    // that the program made the file. SQZ is not given here; a test that needs it reads it back.
    void addRow(const QString &ownerKind, int number, const QString &rete, const QString &pathh, int owned)
    {
        execute(
            QStringLiteral("COMMESSE.mdf"),
            QStringLiteral("INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, RETE, PATHH, PROPRIO, CNC) VALUES (?, ?, ?, ?, "
                           "?, 'C')"),
            {ownerKind, number, rete, pathh, owned});
    }

    AttachmentLauncher launcher;
    AttachmentOpener opener;
    shell::ProgramLauncher *launcherBefore = nullptr;
    shell::DesktopServices *openerBefore = nullptr;
};

TEST_F(AttachmentFilesTest, LocalCopiesAreNamedByOwnerRecordAndSuffixAndStopAfterZ)
{
    // The copies below are made from the template, so its absence should show here and not as a
    // failed copy.
    ASSERT_TRUE(QFileInfo(host(QStringLiteral("D:\\DOCUMENTI\\MODELLO.DOCX"))).isFile());
    QString pathh;
    // The name is the owner code, the record number in four digits and then a suffix if the name
    // is taken: kind 3000 gives JO and 12 gives 0012, so the first copy has no suffix, the second
    // takes A and the third B.
    for (const char *expected :
         {"\\DOCUMENTI\\JO0012.DOCX", "\\DOCUMENTI\\JO0012A.DOCX", "\\DOCUMENTI\\JO0012B.DOCX"}) {
        ASSERT_EQ(makeAttachmentCopy(QStringLiteral("3000"), 12, AttachmentDocument, pathh), LocalCopy::Made);
        EXPECT_EQ(pathh, QString::fromLatin1(expected));
        // The path comes back without a drive, as the row stores it, so D: is put in front to find
        // the file.
        EXPECT_TRUE(QFileInfo(host(QStringLiteral("D:") + pathh)).isFile());
    }
    // the article picker's code gives no owner code; a workbook takes the workbook template
    ASSERT_EQ(makeAttachmentCopy(QStringLiteral("1"), 7, AttachmentSpreadsheet, pathh), LocalCopy::Made);
    EXPECT_EQ(pathh, QStringLiteral("\\DOCUMENTI\\0007.XLSX"));
    // Only the first four digits are kept, so long numbers that begin alike share a base name and
    // are told apart by the suffix alone.
    EXPECT_EQ(attachmentRecordDigits(123456), QStringLiteral("1234"));
    EXPECT_EQ(attachmentOwnerCode(QStringLiteral("3001")), QStringLiteral("PQ"));
    // Pictures have no template to copy, which is reported apart from a lack of free names.
    EXPECT_EQ(makeAttachmentCopy(QStringLiteral("3000"), 12, AttachmentPicture, pathh), LocalCopy::NoTemplate);

    // every name up to "Z" taken: no file is made
    for (char16_t c = u'C'; c <= u'Z'; ++c)
        ASSERT_TRUE(
            attachmentTouch(host(QStringLiteral("D:\\DOCUMENTI\\JO0012") + QChar(c) + QStringLiteral(".DOCX"))));
    // With the plain name, A and B from above and the 24 files from C to Z, all 27 names are
    // taken. The count is compared after the call, so a file made under some unexpected name would
    // show too.
    const int before = int(QDir(host(QStringLiteral("D:\\DOCUMENTI"))).entryList(QDir::Files).size());
    // Still holds the workbook's path from above; emptied so that the check after the refused call
    // sees only what that call writes.
    pathh.clear();
    EXPECT_EQ(makeAttachmentCopy(QStringLiteral("3000"), 12, AttachmentDocument, pathh), LocalCopy::NoFreeName);
    EXPECT_TRUE(pathh.isEmpty());
    EXPECT_EQ(QDir(host(QStringLiteral("D:\\DOCUMENTI"))).entryList(QDir::Files).size(), before);
}

TEST_F(AttachmentFilesTest, StoredPathsResolveThroughTheDriveMap)
{
    // A folder beside the one that serves as D:, so a path wrongly resolved through D: cannot give
    // the same result.
    const QString other = hostRoot() + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkpath(other + QStringLiteral("/Progetti")));
    // The mapping outlives the fixture's own state, so the last line of the test takes it back.
    // Only EXPECT checks stand between the two, because a failed ASSERT would return early and
    // leave E: mapped.
    db::mapDrive(u'E', other);
    struct Case {
        // Drive column, path column and the expected stored path. An empty drive column means D:,
        // unless the path carries a drive of its own, as F: does; a path of blanks gives an empty
        // result even with a drive.
        const char *rete, *pathh, *stored;
    } cases[] = {{"E:", "\\Progetti\\a.pdf", "E:\\Progetti\\a.pdf"},
                 {"", "\\Progetti\\a.pdf", "D:\\Progetti\\a.pdf"},
                 {"", "F:\\Altro\\b.pdf", "F:\\Altro\\b.pdf"},
                 {"E:", "   ", ""}};
    for (const Case &c : cases)
        EXPECT_EQ(attachmentStoredPath(QString::fromLatin1(c.rete), QString::fromLatin1(c.pathh)),
                  QString::fromLatin1(c.stored))
            << c.pathh;
    EXPECT_EQ(host(attachmentStoredPath(QStringLiteral("E:"), QStringLiteral("\\Progetti\\a.pdf"))),
              other + QStringLiteral("/Progetti/a.pdf"));
    // a file chosen on this machine is stored by its drive; the shared folder's drive first
    const AttachmentLink link = attachmentLink(other + QStringLiteral("/Progetti/a.pdf"));
    // The reverse of attachmentStoredPath: the host path is split into the mapped drive and the
    // path below it.
    EXPECT_EQ(link.rete, QStringLiteral("E:"));
    EXPECT_EQ(link.pathh, QStringLiteral("\\Progetti\\a.pdf"));
    const AttachmentLink shared = attachmentLink(hostRoot() + QStringLiteral("/CONDIVISA/Documenti/3/x.pdf"));
    EXPECT_EQ(shared.rete, QStringLiteral("D:"));
    EXPECT_EQ(shared.pathh, QStringLiteral("\\CONDIVISA\\Documenti\\3\\x.pdf"));
    db::mapDrive(u'E', QString());
}

TEST_F(AttachmentFilesTest, DeletingARecordsAttachmentsRemovesOnlyTheFilesTheProgramMade)
{
    // a local copy, a link from the shared drive's root, a link elsewhere, and a row marked as
    // the program's own whose path lies outside the documents folder
    GFolders().CartellaCondivisa = QStringLiteral("D:\\");
    QString copy;
    // The copy is named by kind 3000 while the rows below carry the owner kind C26; the deletion
    // finds the file by the path in the row, not by its name.
    ASSERT_EQ(makeAttachmentCopy(QStringLiteral("3000"), 40, AttachmentDocument, copy), LocalCopy::Made);
    const QString sheet = host(QStringLiteral("D:\\CONDIVISA\\Documenti\\3\\SCHEDE\\VIT-M8X30.pdf"));
    // The sheet comes with the demo company and is not made here; it must exist beforehand, or its
    // survival at the end would prove nothing.
    ASSERT_TRUE(QFileInfo(sheet).isFile());
    const AttachmentLink rootLink =
        attachmentLink(QStringLiteral("D:\\CONDIVISA\\Documenti\\3\\SCHEDE\\VIT-M8X30.pdf"));
    EXPECT_TRUE(rootLink.rete.isEmpty()); // the shared folder is the drive's root
    const QString foreign = host(QStringLiteral("D:\\CONDIVISA\\STAMPE\\keep.pdf"));
    ASSERT_TRUE(attachmentTouch(foreign));
    addRow(QStringLiteral("C26"), 40, QString(), copy, 1);
    addRow(QStringLiteral("C26"), 40, rootLink.rete, rootLink.pathh, 0);
    // The ownership mark alone does not permit a deletion: this file is marked as the program's
    // own, but it lies in STAMPE, not in the documents folder, and must stay.
    addRow(QStringLiteral("C26"), 40, QStringLiteral("D:"), QStringLiteral("\\CONDIVISA\\STAMPE\\keep.pdf"), 1);
    addRow(QStringLiteral("C26"), 41, QString(), copy, 1); // another job keeps its rows

    // Returns 0 when the deletion has run. All three rows of record 40 go, whatever becomes of
    // their files.
    EXPECT_EQ(DocCmdCancC(QString(), companyFile(QStringLiteral("COMMESSE.mdf")), QStringLiteral("tbDocc"),
                          QStringLiteral("C26"), 40, QString()),
              0);
    EXPECT_EQ(attachmentRows(QStringLiteral("C26"), 40), 0);
    EXPECT_EQ(attachmentRows(QStringLiteral("C26"), 41), 1);
    EXPECT_FALSE(QFileInfo(host(QStringLiteral("D:") + copy)).exists());
    EXPECT_TRUE(QFileInfo(sheet).isFile());
    EXPECT_TRUE(QFileInfo(foreign).isFile());

    // no record number, with or without an owner kind: refused, nothing of the kind deleted
    for (const QString &kind : {QStringLiteral("C26"), QString()}) {
        // The refusal shows a message, so its answer is set before each call, and the log is
        // emptied so that one round's text is not counted in the next.
        prompt->clear();
        prompt->answer(ui::vbOK);
        EXPECT_EQ(DocCmdCancC(QString(), companyFile(QStringLiteral("COMMESSE.mdf")), QStringLiteral("tbDocc"), kind, 0,
                              QString()),
                  -1);
        EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(10902)});
        // Row 41 is of the same kind as the one asked for: if a missing number merely dropped out
        // of the condition, this row would be deleted as well.
        EXPECT_EQ(attachmentRows(QStringLiteral("C26"), 41), 1);
    }
}

TEST_F(AttachmentFilesTest, ARowAnotherWorkstationHoldsStaysWithItsFile)
{
    QString first;
    QString second;
    // Both copies are for record 42, so the second takes the suffix A and each row names a file of
    // its own.
    ASSERT_EQ(makeAttachmentCopy(QStringLiteral("3000"), 42, AttachmentDocument, first), LocalCopy::Made);
    ASSERT_EQ(makeAttachmentCopy(QStringLiteral("3000"), 42, AttachmentDocument, second), LocalCopy::Made);
    addRow(QStringLiteral("C26"), 42, QString(), first, 1);
    addRow(QStringLiteral("C26"), 42, QString(), second, 1);
    // The second path occurs in one row only, so it leads to that row's key, and the hold below
    // touches no other row.
    const QVariant held =
        scalar(QStringLiteral("COMMESSE.mdf"), QStringLiteral("SELECT SQZ FROM tbDocc WHERE PATHH = ?"), {second});
    // A workstation with its own connection, so its lock stands against the deletion as another
    // user's would.
    OtherWorkstation other(connectionStringFor(companyFile(QStringLiteral("COMMESSE.mdf"))));
    ASSERT_EQ(other.hold(QStringLiteral("SELECT * FROM tbDocc WHERE SQZ = ?"), held), 0);

    // The result is 0 although a row stays behind: the return value does not tell the caller that
    // something was held.
    EXPECT_EQ(DocCmdCancC(QString(), companyFile(QStringLiteral("COMMESSE.mdf")), QStringLiteral("tbDocc"),
                          QStringLiteral("C26"), 42, QString()),
              0);
    // Released before the rows are counted, so that the counting does not meet the lock.
    other.release();
    // the free row and its file went; the held row stays, and the file it names with it
    EXPECT_EQ(attachmentRows(QStringLiteral("C26"), 42), 1);
    EXPECT_FALSE(QFileInfo(host(QStringLiteral("D:") + first)).exists());
    EXPECT_TRUE(QFileInfo(host(QStringLiteral("D:") + second)).isFile());
    // The held row is passed over silently: no message may appear, and if one does, the failure
    // prints it.
    EXPECT_TRUE(prompt->log().isEmpty()) << prompt->describe().toStdString();
}

TEST_F(AttachmentFilesTest, DocumentsOpenWithTheirConfiguredProgramOrTheDesktopAndArchivesNot)
{
    // Keys and command lines are parallel lists matched by index, and must have their size before
    // single entries are assigned.
    GOptions().CrmChiavi = QStringList(15, QString());
    GOptions().CrmValori = QStringList(15, QString());
    GOptions().CrmChiavi[0] = QStringLiteral("PDF");
    // The quotes keep the blank inside the program's path; what follows is split into separate
    // arguments.
    GOptions().CrmValori[0] = QStringLiteral("\"/opt/pdf viewer/view\" --page 1");
    GOptions().CrmChiavi[1] = QStringLiteral("XLS");
    GOptions().CrmValori[1] = QStringLiteral("/opt/calc");
    // Blanks, quotes and a semicolon in the name show that the path reaches the program as one
    // argument and is not read as a command line.
    const QString pdf = QStringLiteral("D:\\DOCUMENTI\\a \"quoted\" name; rm -rf x.pdf");
    const QString workbook = QStringLiteral("D:\\DOCUMENTI\\MODELLO.XLSX");
    const QString archive = QStringLiteral("D:\\DOCUMENTI\\pack.zip");
    ASSERT_TRUE(attachmentTouch(host(pdf)));
    ASSERT_TRUE(attachmentTouch(host(archive)));

    DocOffice(pdf);
    ASSERT_EQ(launcher.started.size(), 1);
    // The configured arguments come first and the document last, as a host path. The extension pdf
    // matches the key PDF, so case does not count.
    EXPECT_EQ(launcher.started.first(), (QStringList{QStringLiteral("/opt/pdf viewer/view"), QStringLiteral("--page"),
                                                     QStringLiteral("1"), host(pdf)}));
    // four letters never match a three-letter key: the desktop opens the workbook
    DocOffice(workbook);
    EXPECT_EQ(launcher.started.size(), 1);
    EXPECT_EQ(opener.opened, QStringList{host(workbook)});

    prompt->answer(ui::vbOK);
    DocOffice(archive);
    ASSERT_EQ(prompt->texts().size(), 1);
    // Only the start is compared, because the message may go on after the dictionary text.
    EXPECT_TRUE(prompt->texts().first().startsWith(DizionMsg(60)));
    // Both counts are unchanged from the workbook, so the archive went neither to a program nor to
    // the desktop.
    EXPECT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(launcher.started.size(), 1);
}

TEST_F(AttachmentFilesTest, BookmarksTakeTheHeaderValuesCutToTheirLengthPastAnUnmatchedOne)
{
    // Each placeholder sets the room for its value: ten characters for CODICE_CF and data, five
    // for NOMIN_CF. The bookmark data is in lower case while its column is DATA, so names match
    // without regard to case.
    DocumentBookmarks document(
        documentPackage(bookmarked(0, QStringLiteral("NESSUNA_COLONNA"), QStringLiteral("resta")) +
                        bookmarked(1, QStringLiteral("CODICE_CF"), QStringLiteral("0123456789")) +
                        bookmarked(2, QStringLiteral("data"), QStringLiteral("0123456789")) +
                        bookmarked(3, QStringLiteral("NOMIN_CF"), QStringLiteral("xxxxx")) +
                        bookmarked(4, QStringLiteral("NOTE"), QStringLiteral("nulla"))));
    const QHash<QString, QVariant> header{{QStringLiteral("CODICE_CF"), 4711},
                                          {QStringLiteral("DATA"), QStringLiteral("010224")},
                                          {QStringLiteral("NOMIN_CF"), QStringLiteral("  ROSSI & FIGLI  ")},
                                          {QStringLiteral("NOTE"), QVariant()}};
    EXPECT_EQ(document.length(QStringLiteral("CODICE_CF")), 10);
    // NUMERO_DOC has no bookmark in this document and comes first, so the fill must go on past it.
    const int filled =
        fillDocumentBookmarks(document,
                              {QStringLiteral("NUMERO_DOC"), QStringLiteral("CODICE_CF"), QStringLiteral("DATA"),
                               QStringLiteral("NOMIN_CF"), QStringLiteral("NOTE")},
                              [&](const QString &column) { return header.value(column); });
    // Counts the columns that found a bookmark, not the values written: the Null NOTE is among the
    // four, NUMERO_DOC is not.
    EXPECT_EQ(filled, 4);
    // filled bookmarks are gone; the unmatched one and the Null one keep their text
    EXPECT_EQ(document.names(), (QStringList{QStringLiteral("NESSUNA_COLONNA"), QStringLiteral("NOTE")}));
    EXPECT_EQ(document.text(QStringLiteral("NESSUNA_COLONNA")), QStringLiteral("resta"));

    // The saved bytes are opened again, so the checks cover what is written to the package and not
    // only the state in memory.
    const office::ZipArchive package = office::ZipArchive::fromBytes(document.toBytes());
    ASSERT_TRUE(package.contains(QStringLiteral("[Content_Types].xml")));
    QXmlStreamReader xml(package.data(QStringLiteral("word/document.xml")));
    QStringList texts;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("t"))
            texts << xml.readElementText();
    // The loop also ends on malformed XML, so an error must be ruled out before the texts
    // collected so far mean anything.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // The six digits 010224 become 01-02-24. The name is trimmed before it is cut to five
    // characters; cut first, it would begin with its two blanks and give only ROS.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("resta"), QStringLiteral("4711"), QStringLiteral("01-02-24"),
                                  QStringLiteral("ROSSI"), QStringLiteral("nulla")}));
}

TEST_F(AttachmentFilesTest, ProductSheetsAreFoundByGroupFolderAndCode)
{
    // Folders of one group in ascending order, each name the upper end of its range: AB1500 lies
    // above AB1000 and goes to AB2000, while AB2000 itself still belongs there. AB3500 is past the
    // end and takes the last folder, AB3000. The empty entry at the end must not be chosen.
    const QStringList folders{QStringLiteral("AB1000"), QStringLiteral("AB2000"), QStringLiteral("AB3000"), QString()};
    struct Case {
        const char *code, *folder;
    } cases[] = {{"AB1500", "AB2000"}, {"AB0500", "AB1000"}, {"AB2000", "AB2000"}, {"AB3500", "AB3000"}};
    for (const Case &c : cases) {
        // Reset for each code, so a true value can only come from the call.
        bool found = false;
        EXPECT_EQ(productSheetFolder(folders, QString::fromLatin1(c.code), 2, found), QString::fromLatin1(c.folder))
            << c.code;
        EXPECT_TRUE(found);
    }
    bool found = false;
    EXPECT_EQ(productSheetFolder({QStringLiteral("AB1000")}, QStringLiteral("AB9999"), 2, found),
              QStringLiteral("AB1000"));

    // The root ends at the double hyphen; then come the group length, the marker mode and the
    // marker, parted by single hyphens. 03 is read as 3, and the marker loses its trailing blank.
    const ProductSheetSetting setting = productSheetSetting(QStringLiteral("D:\\Schede--03-2-Art. "));
    EXPECT_EQ(setting.root, QStringLiteral("D:\\Schede"));
    EXPECT_EQ(setting.groupLength, 3);
    EXPECT_EQ(setting.markerMode, 2);
    EXPECT_EQ(setting.marker, QStringLiteral("Art."));
    // A setting with only a root is valid and leaves the group length at 0.
    EXPECT_EQ(productSheetSetting(QStringLiteral("D:\\Schede")).groupLength, 0);
    const QVariant none;
    // The third and fourth values joined, D12 and -A, win over the article code X1 and the
    // description.
    EXPECT_EQ(productSheetCode(QStringLiteral("X1"), QStringLiteral("Vite"), QStringLiteral("D12"),
                               QStringLiteral("-A"), none, setting),
              QStringLiteral("D12-A"));
    // Without them the code is taken from the description after the marker, up to the slash: Art.
    // 1234/B gives 1234.
    EXPECT_EQ(productSheetCode(QStringLiteral("X1"), QStringLiteral("Vite Art. 1234/B"), none, none, none, setting),
              QStringLiteral("1234"));
    // The same description with a setting that has no marker: the article code is used, without
    // its blanks.
    EXPECT_EQ(productSheetCode(QStringLiteral(" X1 "), QStringLiteral("Vite Art. 1234/B"), none, none, none,
                               productSheetSetting(QStringLiteral("D:\\Schede"))),
              QStringLiteral("X1"));
}

// The same fill on an OpenDocument text: a bookmark spanning a styled run keeps its run, the
// value cut to the placeholder; a point bookmark takes nothing and goes.
TEST_F(AttachmentFilesTest, AnOpenDocumentTextsBookmarksAreFilledTheSameWay)
{
    DocumentBookmarks document(odfTextPackage(
        QStringLiteral("<text:p>Cliente: <text:bookmark-start text:name=\"CODICE_CF\"/>01234<text:span "
                       "text:style-name=\"T1\">56789</text:span><text:bookmark-end text:name=\"CODICE_CF\"/></text:p>"
                       "<text:p><text:bookmark-start text:name=\"NOMIN_CF\"/>xxxxx<text:bookmark-end "
                       "text:name=\"NOMIN_CF\"/></text:p>"
                       "<text:p>Data <text:bookmark text:name=\"DATA\"/>fine</text:p>")));
    EXPECT_EQ(document.names(),
              (QStringList{QStringLiteral("CODICE_CF"), QStringLiteral("NOMIN_CF"), QStringLiteral("DATA")}));
    // The placeholder is counted across the run boundary: five characters before the span and five
    // inside it.
    EXPECT_EQ(document.length(QStringLiteral("CODICE_CF")), 10);
    EXPECT_EQ(document.length(QStringLiteral("DATA")), 0);
    const QHash<QString, QVariant> header{{QStringLiteral("CODICE_CF"), 4711},
                                          {QStringLiteral("NOMIN_CF"), QStringLiteral("ROSSI & FIGLI")},
                                          {QStringLiteral("DATA"), QStringLiteral("010224")}};
    // The point bookmark counts as filled although it has no room for a value.
    EXPECT_EQ(fillDocumentBookmarks(document,
                                    {QStringLiteral("CODICE_CF"), QStringLiteral("NOMIN_CF"), QStringLiteral("DATA")},
                                    [&](const QString &column) { return header.value(column); }),
              3);
    EXPECT_TRUE(document.names().isEmpty());
    const office::ZipArchive package = office::ZipArchive::fromBytes(document.toBytes());
    QXmlStreamReader xml(package.data(QStringLiteral("content.xml")));
    // Text is gathered by paragraph with its child elements, because the span may remain inside;
    // readElementText would otherwise report an error at the first child.
    QStringList paragraphs;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("p"))
            paragraphs << xml.readElementText(QXmlStreamReader::IncludeChildElements);
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // Both halves of the first placeholder are replaced, with no digits left in the span, and the
    // text around the point bookmark is unchanged.
    EXPECT_EQ(paragraphs,
              (QStringList{QStringLiteral("Cliente: 4711"), QStringLiteral("ROSSI"), QStringLiteral("Data fine")}));
}
