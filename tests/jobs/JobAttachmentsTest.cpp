// The job card's "Allegati" on the demonstration company: a product sheet of the sheet tree
// linked, a document made from the template, filled from the job's header, opened and
// deleted, an OpenDocument text linked and filled the same way, the product sheets of the
// job's articles attached, and the job's attachments deleted as the job's deletion does,
// keeping the linked sheets.
#include "JobsFixture.h"
#include "core/GlobalFolders.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "documents/engine/AttachmentFiles.h"
#include "documents/engine/DocumentBookmarks.h"
#include "documents/frmGestDocc.h"
#include "platform/db/HostPaths.h"
#include "platform/office/ZipArchive.h"
#include "platform/shell/DesktopServices.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/DataControl.h"
#include "support/OpenDocumentText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace
{

// Stands in for the desktop, so that "Apre" starts no program. It notes the local path of each
// file and reports success; mail is refused.
class JobAttachmentOpener : public shell::DesktopServices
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

} // namespace

// Puts the recording opener in place for each test and gives back the former desktop services
// afterwards. The attachments window is driven through its modal runner.
class JobAttachmentsTest : public JobsTest
{
protected:
    void SetUp() override
    {
        JobsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GFolders().PathAllegati3 = QStringLiteral("D:\\CONDIVISA\\Documenti\\3");
        // The call returns the services in use until now; they are kept for TearDown.
        before = shell::setDesktopServices(&opener);
    }
    void TearDown() override
    {
        // The runner captures local variables of the test by reference and must not outlive them.
        frmGestDocc::setModalRunner({});
        shell::setDesktopServices(before);
        JobsTest::TearDown();
    }
    // Reads the rows from the table itself, in SQZ order, so the result does not depend on what
    // the window shows.
    QList<QVariantList> attachments(int job)
    {
        const db::QueryResult r = run(
            commesse(),
            QStringLiteral("SELECT RETE, PATHH, PROPRIO, RIFSP FROM tbDocc WHERE TIPOSQL = 'C26' AND NUMERO_DOC = ? "
                           "ORDER BY SQZ"),
            {job});
        QList<QVariantList> out;
        // The cells form one flat list with four to a row: the third row starts at cell 8.
        for (int i = 0; i < r.rowCount; ++i)
            out << r.cells.mid(i * 4, 4);
        return out;
    }

    JobAttachmentOpener opener;
    shell::DesktopServices *before = nullptr;
};

// The steps build on each other: the row counts and the current row after each click are the
// starting point of the next one. What is left when the window closes is then compared with
// tbDocc.
TEST_F(JobAttachmentsTest, AJobsDocumentsAreLinkedMadeFilledOpenedAndDeletedKeepingTheLinkedSheets)
{
    ui::TestPrompt prompt;
    // an open job with article lines
    const int job =
        scalar(commesse(), QStringLiteral("SELECT MIN(c.NUMERO_DOC) FROM tbCom26 c WHERE c.RUNDOC = 0 AND "
                                          "EXISTS (SELECT 1 FROM tbComm26 l WHERE l.NUMERO_DOC = c.NUMERO_DOC "
                                          "AND l.NUMERO > 0)"))
            .toInt();
    ASSERT_GT(job, 0);
    // Lines with NUMERO above 0 refer to an article; their count is the number of product sheets
    // expected at the end.
    const int articleLines =
        scalar(commesse(), QStringLiteral("SELECT COUNT(*) FROM tbComm26 WHERE NUMERO_DOC = ? AND NUMERO > 0"), {job})
            .toInt();
    ASSERT_GT(articleLines, 0);
    frmComm *w = clickJobs();
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    moveTo(w->DatMov, QStringLiteral("NUMERO_DOC"), job);
    w->SSTab1->setCurrentIndex(1);
    w->AbilitaModifica();
    // The attachments are worked on with the job's header held for editing, so the test stops here
    // if the lock was not obtained.
    ASSERT_TRUE(w->headerLocked());
    const QString customer = w->DatMov->Recordset()->value(QStringLiteral("CODICE_CF")).toString();
    const QString sheet = db::hostPath(QStringLiteral("D:\\CONDIVISA\\Documenti\\3\\SCHEDE\\VIT-M8X30.pdf"));
    // The sheet must exist beforehand, or its survival at the end would prove nothing.
    ASSERT_TRUE(QFileInfo(sheet).isFile());

    QString copy;
    // The checks inside the runner count only if the window was really opened; this flag shows it.
    bool ran = false;
    // Runs in place of the window's modal loop. An ASSERT in here leaves only this lambda, and the
    // test goes on after the click that opened the window.
    frmGestDocc::setModalRunner([&](frmGestDocc &d) {
        ran = true;
        ui::Band &band = d.ActiveBarDocc->Bands(QStringLiteral("Principale"));
        EXPECT_EQ(d.windowTitle(), DizionMsg(1439));
        EXPECT_FALSE(band.Tools(QStringLiteral("Nuovo")).Enabled());
        EXPECT_TRUE(band.Tools(QStringLiteral("Allega Doc.")).Enabled());
        EXPECT_TRUE(band.Tools(QStringLiteral("Compila SP")).Enabled());

        // a product sheet of the tree, linked
        prompt.answerFile(sheet);
        band.Tools(QStringLiteral("Allega Doc.")).Click();
        // a document from the template: "Documento" enables "Nuovo"
        band.Tools(QStringLiteral("Tipo Doc.")).chooseItem(AttachmentDocument);
        // The type chosen switches the two buttons over: a document can be made but no longer
        // linked, the reverse of the state at opening.
        EXPECT_TRUE(band.Tools(QStringLiteral("Nuovo")).Enabled());
        EXPECT_FALSE(band.Tools(QStringLiteral("Allega Doc.")).Enabled());
        prompt.answer(ui::vbYes);
        band.Tools(QStringLiteral("Nuovo")).Click();
        const db::RecordsetPtr rows = d.DatDocc->Recordset();
        ASSERT_EQ(rows->RecordCount(), 2) << prompt.describe().toStdString();
        copy = rows->value(QStringLiteral("PATHH")).toString();
        // The path is stored without its drive, and the name is built from "JO" and the job's
        // number as digits.
        EXPECT_EQ(copy, QStringLiteral("\\DOCUMENTI\\JO") + attachmentRecordDigits(job) + QStringLiteral(".DOCX"));

        // filled from the job's header, then opened
        prompt.answer(ui::vbYes);
        band.Tools(QStringLiteral("Compila Dati")).Click();
        // The drive is put back in front before the path is turned into one of the host.
        QFile filled(db::hostPath(QStringLiteral("D:") + copy));
        ASSERT_TRUE(filled.open(QIODevice::ReadOnly));
        const QByteArray bytes = filled.readAll();
        const DocumentBookmarks document(bytes);
        // Filling puts the value in place of the bookmark, so the bookmark itself must be gone.
        EXPECT_FALSE(document.exists(QStringLiteral("CODICE_CF"))) << prompt.describe().toStdString();
        const QString xml =
            QString::fromUtf8(office::ZipArchive::fromBytes(bytes).data(QStringLiteral("word/document.xml")));
        // The code must be the whole text of its run, from the tag's end to the closing tag; a
        // code inside longer text would not match.
        EXPECT_TRUE(xml.contains(u'>' + customer.trimmed() + QStringLiteral("</w:t>"))) << customer.toStdString();
        band.Tools(QStringLiteral("Apre")).Click();
        EXPECT_EQ(opener.opened, QStringList{filled.fileName()});

        // the copy deleted with its row
        prompt.answer(ui::vbYes);
        band.Tools(QStringLiteral("Elimina")).Click();
        EXPECT_EQ(d.DatDocc->Recordset()->RecordCount(), 1);
        // This copy was made by the program, so deleting the row deletes the file too. The linked
        // files further down behave differently.
        EXPECT_FALSE(QFileInfo::exists(filled.fileName()));

        // an OpenDocument text linked, then filled the same way by the attachments window
        // (frmGestDocc): its bookmark takes the customer's code
        const QString text = db::hostPath(QStringLiteral("D:\\CONDIVISA\\Documenti\\OFFERTA.odt"));
        {
            // The inner block closes the file at its end, so its content is on disk before the
            // window links and fills it.
            QDir().mkpath(QFileInfo(text).path());
            QFile made(text);
            ASSERT_TRUE(made.open(QIODevice::WriteOnly));
            made.write(
                odfTextPackage(QStringLiteral("<text:p>Cliente: <text:bookmark-start text:name=\"CODICE_CF\"/>"
                                              "xxxxxxxxxx<text:bookmark-end text:name=\"CODICE_CF\"/></text:p>")));
        }
        // Back to a type that allows linking, since "Allega Doc." was disabled for documents.
        band.Tools(QStringLiteral("Tipo Doc.")).chooseItem(AttachmentOther);
        prompt.answerFile(text);
        band.Tools(QStringLiteral("Allega Doc.")).Click();
        ASSERT_EQ(d.DatDocc->Recordset()->RecordCount(), 2) << prompt.describe().toStdString();
        EXPECT_EQ(d.DatDocc->Recordset()->value(QStringLiteral("PATHH")).toString(),
                  QStringLiteral("\\CONDIVISA\\Documenti\\OFFERTA.odt"));
        prompt.answer(ui::vbYes);
        band.Tools(QStringLiteral("Compila Dati")).Click();
        QFile filledText(text);
        ASSERT_TRUE(filledText.open(QIODevice::ReadOnly));
        // The ten x's between the two bookmark marks give way to the code, while "Cliente: " in
        // front of them stays.
        EXPECT_EQ(odfTextParagraphs(filledText.readAll()),
                  QStringList{QStringLiteral("Cliente: ") + customer.trimmed()})
            << prompt.describe().toStdString();

        // "Stampa" asks first, about the chosen document or, with "Sommatoria", about all of them
        prompt.answer(ui::vbNo);
        band.Tools(QStringLiteral("Stampa")).Click();
        // Switches "Sommatoria" on for the second print; the click after that print switches it
        // off again. Both questions are answered "no", so nothing is printed.
        band.Tools(QStringLiteral("Sommatoria")).Click();
        prompt.answer(ui::vbNo);
        band.Tools(QStringLiteral("Stampa")).Click();
        band.Tools(QStringLiteral("Sommatoria")).Click();
        EXPECT_EQ(prompt.texts().mid(prompt.texts().size() - 2), (QStringList{DizionMsg(58), DizionMsg(59)}));

        // the sheets of the job's articles: the list is not empty, go on
        prompt.answer(ui::vbYes).answer(ui::vbYes).answer(ui::vbOK);
        band.Tools(QStringLiteral("Compila SP")).Click();
        EXPECT_EQ(prompt.texts().last(), DizionMsg(96) + QString::number(articleLines) + u'!');
        d.close();
    });
    w->ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Allegati")).Click();
    ASSERT_TRUE(ran);
    // The attachments window must have taken itself off the list of open windows when it closed.
    EXPECT_FALSE(GWindows().Finestre.contains(QStringLiteral("Duecento")));

    const QList<QVariantList> rows = attachments(job);
    // The linked sheet and the OpenDocument text, then one row for each article line.
    ASSERT_EQ(rows.size(), 2 + articleLines);
    // The drive is kept in RETE and the rest of the path in PATHH.
    EXPECT_EQ(rows.first().value(0).toString(), QStringLiteral("D:"));
    EXPECT_EQ(rows.first().value(1).toString(), QStringLiteral("\\CONDIVISA\\Documenti\\3\\SCHEDE\\VIT-M8X30.pdf"));
    EXPECT_EQ(rows.value(1).value(1).toString(), QStringLiteral("\\CONDIVISA\\Documenti\\OFFERTA.odt"));
    for (const QVariantList &row : rows)
        EXPECT_EQ(row.value(2).toInt(), 0); // links are never the program's own

    // the job's attachments go as the job's deletion removes them: the sheets stay
    EXPECT_EQ(DocCmdCancC(QString(), GCompanyFolder().PathDitta + QStringLiteral("COMMESSE.mdf"),
                          QStringLiteral("tbDocc"), QStringLiteral("C26"), job, QString()),
              0);
    // The rows are gone but the sheet remains on disk, as PROPRIO was 0 for all of them.
    EXPECT_TRUE(attachments(job).isEmpty());
    EXPECT_TRUE(QFileInfo(sheet).isFile());
    close(w);
}
