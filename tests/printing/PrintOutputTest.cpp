// The printer choice, the PDF runs and the printing of existing files, on the demonstration
// company's layouts with a recording printer standing for the system's printers.
#include "core/GlobalLocale.h"
#include "platform/db/HostPaths.h"
#include "platform/report/PdfPrinter.h"
#include "platform/report/RecordingPrinter.h"
#include "platform/shell/ProgramLauncher.h"
#include "platform/ui/TestPrompt.h"
#include "platform/vb/VbError.h"
#include "printing/FilePrint.h"
#include "printing/PdfRun.h"
#include "printing/PrinterChoice.h"
#include "support/DemoWindowFixture.h"
#include "support/PdfPages.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace
{

// Records the programs started instead of starting them.
class PrintOutputLauncher : public shell::ProgramLauncher
{
public:
    // Keeps the bare file name, so the checks do not depend on the folder where the program was
    // found. The fixed non-zero result lets the caller take the start as successful though no
    // process exists.
    qint64 start(const QString &program, const QStringList &arguments) override
    {
        started << (QStringList{QFileInfo(program).fileName()} + arguments);
        return 4242;
    }
    // Together with waitForEnd() this tells a caller that the program has already finished, so no
    // test waits.
    bool isRunning(qint64) override { return false; }
    bool waitForEnd(qint64, int) override { return true; }
    // One entry per start: the program's name first, then its arguments in order.
    QList<QStringList> started;
};

// Writes a host file with the given bytes, creating its folder.
void writePrintOutputFile(const QString &host, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(host).absolutePath());
    QFile f(host);
    // A failed assertion leaves only this helper, so the calling test records the failure but
    // carries on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The text of a PDF file, read with poppler's pdftotext.
QString printOutputPdfText(const QString &file)
{
    QProcess p;
    // The "-" sends the text to standard output. The program is found through PATH, so this cannot
    // be used once programOnPath() has narrowed it. If it is missing, the result is empty and the
    // caller's check fails.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The page size line of pdfinfo ("612 x 792 pts (letter)").
QString printOutputPageSize(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {file});
    p.waitForFinished(30000);
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Page size:\\s+([^\\n]+)"))
                                          .match(QString::fromUtf8(p.readAllStandardOutput()));
    // Without a matching line the capture is empty, which fails the caller's comparison.
    return m.captured(1).trimmed();
}

} // namespace

// Puts recording versions in place of the system's printers and the program launcher for the
// length of a test. Printer, PDF target, launcher and PATH belong to the whole process, so what a
// test changes in them has to be undone in TearDown. Tests start with "Ufficio" as the current
// printer and check which printer is current afterwards.
class PrintOutputTest : public DemoWindowTest
{
protected:
    void SetUp() override
    {
        DemoWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        printers = std::make_unique<report::RecordingPrinter>(
            QStringList{QStringLiteral("Ufficio"), QStringLiteral("Magazzino")});
        report::currentPrinter().setDeviceName(QStringLiteral("Ufficio"));
        // The call returns the launcher it replaces, which is kept so that TearDown can put it
        // back.
        previousLauncher = shell::setProgramLauncher(&launcher);
        previousPath = qgetenv("PATH");
    }
    void TearDown() override
    {
        qputenv("PATH", previousPath);
        // The recording launcher is a member and dies with the fixture, so the global pointer must
        // not keep pointing to it.
        shell::setProgramLauncher(previousLauncher);
        report::resetCurrentPrinter();
        // Clears a PDF target left by a run that a failed test did not finish, so that it does not
        // reach the next test.
        report::setPdfTarget(std::nullopt);
        printers.reset();
        DemoWindowTest::TearDown();
    }

    // Puts a stand-in program of that name first on the search path (the launcher records its
    // start; nothing runs), or, with an empty name, leaves only an empty folder there.
    void programOnPath(const QString &name)
    {
        if (name.isEmpty()) {
            QDir().mkpath(bin.path() + QStringLiteral("/empty"));
            // PATH then holds an empty folder alone, so an office program installed on the machine
            // cannot be found either.
            qputenv("PATH", (bin.path() + QStringLiteral("/empty")).toUtf8());
            return;
        }
        writePrintOutputFile(bin.path() + u'/' + name, "#!/bin/sh\nexit 0\n");
        // The execute permission is needed, because a search for programs passes over files that
        // cannot be executed.
        QFile::setPermissions(bin.path() + u'/' + name, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Replaces PATH instead of adding to it, so a real program of another name cannot be
        // picked up.
        qputenv("PATH", bin.path().toUtf8());
    }

    // The rows of a layout (tbMConf) of the demonstration company.
    db::RecordsetPtr layoutRow(const QString &letter)
    {
        ConnectionPtr c;
        db::RecordsetPtr rs;
        QString file = GCompanyFolder().PathDitta + QStringLiteral("XIMPOSTAZ.mdf");
        // ASSERT cannot be used in a method that returns a value, so a failed open is only
        // recorded and rs is returned as it stands.
        EXPECT_EQ(ApriDBAdo(nullptr, nullptr, file,
                            QStringLiteral("SELECT MODD, CNT1, PRVW, TIPOSTAMP1, NUMCOPIE, SALTOPGMAN, NOTE, SQZ "
                                           "FROM tbMConf WHERE MODD = 1 AND CNT1 = ?"),
                            c, rs, {letter}),
                  0);
        return rs;
    }

    std::unique_ptr<report::RecordingPrinter> printers;
    PrintOutputLauncher launcher;
    shell::ProgramLauncher *previousLauncher = nullptr;
    QByteArray previousPath;
    // Holds the programs made by programOnPath(); the folder is removed with the fixture.
    QTemporaryDir bin;
};

TEST_F(PrintOutputTest, ThePreviewDriverListComesFromTheSharedFolderWithCommentsLeftOut)
{
    PreviewDrivers drivers;
    // With no DriverPreview.ini written yet, the built-in PDF printer takes the first place and
    // the next stays empty.
    DriverAnteprima(drivers);
    EXPECT_EQ(drivers[0], report::pdfPrinterName());
    EXPECT_TRUE(drivers[1].isEmpty());

    writePrintOutputFile(db::hostPath(GFolders().CartellaCondivisa + QStringLiteral("DriverPreview.ini")),
                         "# the preview drivers of the office\n  Zavro PDF  \nAnteprima Ufficio\n");
    // Reading again into the same list skips the "#" line, trims the blanks around "Zavro PDF" and
    // fills the places in file order, so the built-in default does not linger.
    DriverAnteprima(drivers);
    EXPECT_EQ(drivers[0], QStringLiteral("Zavro PDF"));
    EXPECT_EQ(drivers[1], QStringLiteral("Anteprima Ufficio"));
    EXPECT_TRUE(drivers[2].isEmpty());

    // the built-in PDF printer is found and left to the PDF run: the current printer stays
    ui::TestPrompt prompt;
    // -1 says that a preview driver was found.
    EXPECT_EQ(StampPredefAnt(drivers), -1);
    EXPECT_EQ(report::currentPrinter().DeviceName(), QStringLiteral("Ufficio"));
    EXPECT_TRUE(prompt.log().isEmpty());
}

TEST_F(PrintOutputTest, TheLayoutsPrinterBecomesCurrentAndABlankOneChangesNothing)
{
    ui::TestPrompt prompt;
    const auto xImpostaz = companyCatalogue(QStringLiteral("XIMPOSTAZ"));
    run(xImpostaz, QStringLiteral("UPDATE tbMConf SET TIPOSTAMP1 = ' ' WHERE MODD = 1 AND CNT1 = 'C'"));
    // With no name given, the printer is taken from the row's TIPOSTAMP1; here that is a single
    // blank, which counts as no choice.
    StampPredef(QString(), layoutRow(QStringLiteral("C")).get());
    EXPECT_EQ(report::currentPrinter().DeviceName(), QStringLiteral("Ufficio"));

    run(xImpostaz, QStringLiteral("UPDATE tbMConf SET TIPOSTAMP1 = 'Magazzino' WHERE MODD = 1 AND CNT1 = 'C'"));
    StampPredef(QString(), layoutRow(QStringLiteral("C")).get());
    EXPECT_EQ(report::currentPrinter().DeviceName(), QStringLiteral("Magazzino"));
    EXPECT_TRUE(prompt.log().isEmpty());

    // a printer that is not installed: the printer error's message, the printer stays
    prompt.answer(ui::vbOK);
    // A name given directly needs no layout row, so null is passed.
    StampPredef(QStringLiteral("Plotter"), nullptr);
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(217)});
    EXPECT_EQ(report::currentPrinter().DeviceName(), QStringLiteral("Magazzino"));

    // the printer list: message 1075 first in mode 2, the current printer selected in mode 1
    QComboBox list;
    StampPredefC(2, &list);
    // Message 1075, the two recorded printers and the PDF printer, which comes last at index 3.
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.itemText(0), DizionMsg(1075));
    EXPECT_EQ(list.itemText(3), report::pdfPrinterName());
    StampPredefC(1, &list);
    EXPECT_EQ(list.currentText(), QStringLiteral("Magazzino"));
    prompt.answer(ui::vbOK);
    // A name that is not in the list leaves nothing selected, instead of the former choice, and
    // reports message 217.
    StampDefinC(&list, QStringLiteral("Plotter"));
    EXPECT_EQ(list.currentIndex(), -1);
    EXPECT_EQ(prompt.texts().last(), DizionMsg(217));
}

TEST_F(PrintOutputTest, APdfRunWritesTheNextPrintIntoTheFileAndPutsThePrinterBack)
{
    ui::TestPrompt prompt;
    // without a run nothing happens
    std::unique_ptr<PdfRun> run;
    // "Magazzino" is offered as the printer to go back to, but without a run it is not applied.
    DownDriverPDF(run, QStringLiteral("Magazzino"), -1, nullptr);
    EXPECT_EQ(report::currentPrinter().DeviceName(), QStringLiteral("Ufficio"));

    // the PDF printer prints only in a run
    report::Printer &printer = report::currentPrinter();
    printer.setDeviceName(report::pdfPrinterName());
    // With no run there is no file to print into, so Print() throws instead of losing the page.
    EXPECT_THROW(printer.Print(QStringLiteral("X")), vb::VbError);
    printer.setDeviceName(QStringLiteral("Ufficio"));

    // a run of three pages, on A4 here and on Letter for "US"
    const QList<std::pair<QString, QString>> papers = {{QStringLiteral("IT"), QStringLiteral("595")},
                                                       {QStringLiteral("US"), QStringLiteral("612 x 792")}};
    for (const auto &[iso, size] : papers) {
        GLocale().Iso = iso;
        QString previous;
        // Starting a run fills run, stores the former printer in previous and makes the PDF
        // printer current; -1 tells the caller to go on.
        ASSERT_EQ(ElabPrvwXX(report::pdfPrinterName(), GFolders().CartellaCondivisa + QStringLiteral("TEMP"),
                             QStringLiteral("TREPAGINE") + iso, run, 0, previous),
                  -1);
        ASSERT_TRUE(run);
        EXPECT_EQ(previous, QStringLiteral("Ufficio"));
        EXPECT_EQ(printer.DeviceName(), report::pdfPrinterName());
        printer.Print(QStringLiteral("PAGINA UNO"));
        printer.NewPage();
        printer.Print(QStringLiteral("PAGINA DUE"));
        printer.NewPage();
        printer.Print(QStringLiteral("PAGINA TRE"));
        // the document is still open: the end of the run ends it
        const QString file = run->hostFile;
        DownDriverPDF(run, previous, 0, nullptr);
        EXPECT_FALSE(run);
        EXPECT_EQ(printer.DeviceName(), QStringLiteral("Ufficio"));
        // Two page breaks make three pages, and the last counts although the document was never
        // ended by hand.
        EXPECT_EQ(pdfPageCount(file), 3);
        const QString text = printOutputPdfText(file);
        EXPECT_TRUE(text.contains(QStringLiteral("PAGINA UNO")) && text.contains(QStringLiteral("PAGINA TRE")))
            << text.toStdString();
        EXPECT_TRUE(printOutputPageSize(file).startsWith(size)) << printOutputPageSize(file).toStdString();
        // No partial file may stay beside the finished one.
        EXPECT_FALSE(QFile::exists(file + QStringLiteral(".part")));
    }
    EXPECT_TRUE(prompt.log().isEmpty());
}

TEST_F(PrintOutputTest, PageOneOfAPdfBecomesAPictureAndAMissingPictureStopsTheCaller)
{
    ui::TestPrompt prompt;
    const QString folder = GFolders().CartellaCondivisa + QStringLiteral("ALLEGATI");
    std::unique_ptr<PdfRun> run;
    QString previous;
    // This first run produces the PDF that the second call, in mode 2, turns into a picture.
    ASSERT_EQ(ElabPrvwXX(report::pdfPrinterName(), folder, QStringLiteral("SCHEDA"), run, 0, previous), -1);
    report::currentPrinter().Print(QStringLiteral("SCHEDA ARTICOLO"));
    DownDriverPDF(run, previous, 0, nullptr);

    ASSERT_EQ(ElabPrvwXX(report::pdfPrinterName(), folder, QStringLiteral("SCHEDA"), run, 2, previous), -1);
    // The picture takes the PDF's name but goes into TEMP under the shared folder, not beside the
    // PDF.
    const QImage picture(db::hostPath(GFolders().CartellaCondivisa + QStringLiteral("TEMP\\SCHEDA.JPG")));
    EXPECT_FALSE(picture.isNull());
    EXPECT_GT(picture.height(), picture.width()); // an A4 page, upright
    EXPECT_TRUE(prompt.log().isEmpty());

    // no PDF, so no picture: the caller must not go on
    prompt.answer(ui::vbOK);
    // 0 is the sign to stop; the message names the picture that was expected, so the user can see
    // which document is meant.
    EXPECT_EQ(ElabPrvwXX(report::pdfPrinterName(), folder, QStringLiteral("MANCANTE"), run, 2, previous), 0);
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log()[0].text.startsWith(DizionMsg(581))) << prompt.log()[0].text.toStdString();
    EXPECT_TRUE(prompt.log()[0].text.contains(QStringLiteral("TEMP\\MANCANTE.JPG")));

    // a folder the PDF printer cannot write into: message 1064, no run
    writePrintOutputFile(db::hostPath(GFolders().CartellaCondivisa + QStringLiteral("OCCUPATO")), "file");
    prompt.answer(ui::vbOK);
    // A plain file stands where the folder should be, so writing below it fails whatever rights
    // the user running the test has.
    EXPECT_EQ(ElabPrvwXX(report::pdfPrinterName(), GFolders().CartellaCondivisa + QStringLiteral("OCCUPATO"),
                         QStringLiteral("X"), run, 0, previous),
              0);
    // A run that fails to start leaves nothing to undo: no run object, and the former printer
    // current.
    EXPECT_FALSE(run);
    EXPECT_EQ(prompt.texts().last(), DizionMsg(1064) + QStringLiteral(" [ElabPrvwXX()]"));
    EXPECT_EQ(report::currentPrinter().DeviceName(), QStringLiteral("Ufficio"));
}

TEST_F(PrintOutputTest, AttachedWordDocumentsPrintThroughTheOfficeProgramAndOthersArePassedOver)
{
    ui::TestPrompt prompt;
    // The data drive completes paths that have no RETE: "\ALLEGATI\OFFERTA.DOC" becomes
    // "D:\ALLEGATI\OFFERTA.DOC". The third row brings its own "D:\" instead.
    GFolders().UnitaDati = QStringLiteral("D");
    for (const QString &name :
         {QStringLiteral("OFFERTA.DOC"), QStringLiteral("LISTINO.XLS"), QStringLiteral("lettera.doc")})
        writePrintOutputFile(db::hostPath(QStringLiteral("D:\\ALLEGATI\\") + name), "documento");
    // One row has a blank after its path, one is no Word document and one has its extension in
    // lower case; the first and the last have to be printed.
    const auto attachments =
        db::Recordset::fromRows({{QStringLiteral("PATHH")}, {QStringLiteral("RETE")}},
                                {{QStringLiteral("\\ALLEGATI\\OFFERTA.DOC "), QString()},
                                 {QStringLiteral("\\ALLEGATI\\LISTINO.XLS"), QString()},
                                 {QStringLiteral("ALLEGATI\\lettera.doc"), QStringLiteral("D:\\")}});

    programOnPath(QStringLiteral("soffice"));
    // Starting on the last row shows that printing all the attachments begins from the first one,
    // wherever the recordset stands.
    attachments->MoveLast();
    DocStmpFile(attachments, -1);
    ASSERT_EQ(launcher.started.size(), 2);
    EXPECT_EQ(launcher.started[0],
              (QStringList{QStringLiteral("soffice"), QStringLiteral("--headless"), QStringLiteral("--pt"),
                           QStringLiteral("Ufficio"), db::hostPath(QStringLiteral("D:\\ALLEGATI\\OFFERTA.DOC"))}));
    EXPECT_EQ(launcher.started[1].last(), db::hostPath(QStringLiteral("D:\\ALLEGATI\\lettera.doc")));
    // The recordset is back on its first row, so the second call below names OFFERTA.DOC.
    EXPECT_EQ(attachments->AbsolutePosition(), 1);
    EXPECT_TRUE(prompt.log().isEmpty());

    // no office program: the file is named
    launcher.started.clear();
    programOnPath(QString());
    prompt.answer(ui::vbOK);
    DocStmpFile(attachments, 0);
    EXPECT_TRUE(launcher.started.isEmpty());
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(131) + QStringLiteral("\r\n\r\n[D:\\ALLEGATI\\OFFERTA.DOC]")});
}

TEST_F(PrintOutputTest, PdfFilesGoToThePrintCommandAndOtherFilesAreRefused)
{
    ui::TestPrompt prompt;
    programOnPath(QStringLiteral("lp"));
    const QString pdf = QStringLiteral("D:\\CONDIVISA\\MAIL\\FTVE1.PDF");
    const QString other = QStringLiteral("D:\\CONDIVISA\\MAIL\\FTVE2.PDF");
    writePrintOutputFile(db::hostPath(pdf), "%PDF-1.4\n%%EOF\n");
    // The name ends in .PDF but the content does not begin like a PDF, so it is the content that
    // decides.
    writePrintOutputFile(db::hostPath(other), "#!/bin/sh\n");

    EXPECT_EQ(PrintPDFs({pdf}), -1);
    ASSERT_EQ(launcher.started.size(), 1);
    // The "--" ends the options, so a file name beginning with a dash would not be read as one.
    EXPECT_EQ(launcher.started[0], (QStringList{QStringLiteral("lp"), QStringLiteral("-d"), QStringLiteral("Ufficio"),
                                                QStringLiteral("--"), db::hostPath(pdf)}));

    prompt.answer(ui::vbOK).answer(ui::vbOK);
    // The good file comes first in the list, yet the count of starts below stays at 1 from the
    // earlier call: one refused file keeps the whole list from printing.
    EXPECT_EQ(PrintPDFs({pdf, other}), 0);
    EXPECT_EQ(PrintPDFs({QStringLiteral("D:\\CONDIVISA\\MAIL\\NESSUNO.PDF")}), 0);
    EXPECT_EQ(launcher.started.size(), 1);
    ASSERT_EQ(prompt.log().size(), 2);
    EXPECT_TRUE(prompt.log()[0].text.startsWith(DizionMsg(60)));
    EXPECT_EQ(prompt.log()[1].text,
              DizionMsg(560) + QStringLiteral("! (PrintPDFs)\r\n\r\n[D:\\CONDIVISA\\MAIL\\NESSUNO.PDF]"));
}
