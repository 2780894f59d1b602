// The attachments of a demonstration job's rows behind their labels: a picture on a page of
// its own, and, with front and back printing, a PDF turned into a picture in the run's own
// folder (the shared TEMP folder, other users' pictures with it, stays untouched).
#include "platform/db/Connection.h"
#include "platform/db/HostPaths.h"
#include "platform/report/RecordingPrinter.h"
#include "platform/ui/TestPrompt.h"
#include "printing/LabelRowAttachments.h"
#include "printing/engine/LabelRun.h"
#include "support/DemoWindowFixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

namespace
{
class LabelAttachmentsTest : public DemoWindowTest
{
protected:
    // A file of the shared folder (stored path) made on the host.
    static QString sharedFile(const QString &name)
    {
        const QString stored = QStringLiteral("D:\\CONDIVISA\\ALLEGATI\\") + name;
        QDir().mkpath(QFileInfo(db::hostPath(stored)).absolutePath());
        return stored;
    }
};
} // namespace

TEST_F(LabelAttachmentsTest, APictureFollowsItsLabelAndAPdfIsConvertedInTheRunsOwnFolder)
{
    ui::TestPrompt prompt;
    report::RecordingPrinter recording;
    const QString commesse = companyCatalogue(QStringLiteral("COMMESSE"));
    const QString picture = sharedFile(QStringLiteral("foto.JPG"));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(db::hostPath(picture), "JPG"));
    const QString pdf = sharedFile(QStringLiteral("scheda.PDF"));
    {
        QPdfWriter writer(db::hostPath(pdf));
        QPainter p(&writer);
        p.drawText(100, 100, QStringLiteral("Scheda"));
    }
    // another user's converted picture in the shared TEMP folder
    const QString othersPicture = db::hostPath(QStringLiteral("D:\\CONDIVISA\\TEMP\\ALTRUI.JPG"));
    QDir().mkpath(QFileInfo(othersPicture).absolutePath());
    ASSERT_TRUE(image.save(othersPicture, "JPG"));

    run(commesse, QStringLiteral("INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, RIFSP, PATHH) VALUES ('C26', 900, 5, ?)"),
        {picture});
    run(commesse, QStringLiteral("INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, RIFSP, PATHH) VALUES ('C26', 900, 6, ?)"),
        {pdf});
    db::Connection document;
    document.Open(commesse);
    LabelRecord withPicture;
    withPicture.record.insert(QStringLiteral("CODICE"), QStringLiteral("A1"));
    withPicture.record.insert(QStringLiteral("RIFSP"), 5);
    LabelRecord withPdf = withPicture;
    withPdf.record.insert(QStringLiteral("RIFSP"), 6);
    LabelRecord without = withPicture;
    without.record.insert(QStringLiteral("RIFSP"), 7);
    const auto step = [](const QString &) {};

    report::Printer &printer = report::currentPrinter();
    {
        LabelRowAttachments attachments(document, QStringLiteral("tbComm26"), 900, false, {});
        ASSERT_TRUE(attachments.prepare(step));
        printer.Print(QStringLiteral("label"));
        EXPECT_TRUE(attachments.printAfter(withPicture, step));
        EXPECT_TRUE(attachments.printAfter(without, step));
        printer.EndDoc();
        ASSERT_EQ(recording.outputs.size(), 2);
        EXPECT_TRUE(recording.outputs[1].isPicture);
        EXPECT_EQ(recording.outputs[1].page, 2); // a page of its own, over the whole page
        EXPECT_EQ(recording.outputs[1].area.topLeft(), QPointF(0, 0));
    }
    recording.outputs.clear();
    {
        LabelRowAttachments attachments(document, QStringLiteral("tbComm26"), 900, true, {});
        ASSERT_TRUE(attachments.prepare(step));
        printer.Print(QStringLiteral("label"));
        printer.NewPage();
        EXPECT_TRUE(attachments.printAfter(withPdf, step));
        printer.EndDoc();
        ASSERT_EQ(recording.outputs.size(), 2);
        EXPECT_TRUE(recording.outputs[1].isPicture);
    }
    EXPECT_TRUE(QFileInfo::exists(othersPicture));
    EXPECT_EQ(QDir(QFileInfo(othersPicture).absolutePath()).entryList({QStringLiteral("*.JPG")}, QDir::Files),
              QStringList{QStringLiteral("ALTRUI.JPG")});
    EXPECT_TRUE(prompt.failures().isEmpty()) << prompt.describe().toStdString();
}
