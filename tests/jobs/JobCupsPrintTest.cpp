// The print of a job on the system's print service. A private CUPS scheduler (its own folder
// and socket, started by the test) holds one queue whose device is a network printer reached
// through CUPS' AppSocket backend; the test stands for that printer, listening on a local port.
// In a second process, which sees the scheduler as the system's (the program looks its
// printers up from the environment it starts in), the jobs window prints the demonstration job
// through the print dialog at its defaults, on the system's default printer, and then prepares
// it for mail: the printer receives the job once, a PDF with the job's amounts; the mailed one
// goes to the mail queue (tbMail) and never to the printer. Without the scheduler (Debian
// cups-daemon, cups-client, cups: scripts/install-deps) the test fails, naming what is missing.
#include "JobsFixture.h"
#include "core/GlobalSession.h"
#include "platform/report/PdfPrinter.h"
#include "platform/report/Printer.h"
#include "platform/ui/TestPrompt.h"
#include "support/PdfPages.h"
#include "support/WindowPdfPrint.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <arpa/inet.h>
#include <atomic>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace
{

const QString cupsQueueName = QStringLiteral("ZavroProva");

QString cupsTool(const QString &name)
{
    return QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                                 QStringLiteral("/sbin"), QStringLiteral("/bin")});
}

// Runs a CUPS client tool on the scheduler's socket; its output, or why it failed.
bool runCupsTool(const QString &socket, const QString &tool, const QStringList &arguments, QString &output)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), socket);
    p.setProcessEnvironment(env);
    p.start(cupsTool(tool), arguments);
    if (!p.waitForFinished(30000)) {
        output = tool + QStringLiteral(" did not end");
        return false;
    }
    output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A CUPS scheduler of the test's own, in a folder of its own, reached through its socket.
class PrivateCupsScheduler
{
public:
    ~PrivateCupsScheduler()
    {
        if (daemon_.state() != QProcess::NotRunning) {
            daemon_.terminate();
            if (!daemon_.waitForFinished(10000))
                daemon_.kill();
        }
    }

    // Starts the scheduler; empty when it runs, else why it does not.
    QString start()
    {
        for (const char *tool : {"cupsd", "lpadmin", "lpstat"})
            if (cupsTool(QString::fromLatin1(tool)).isEmpty())
                return QStringLiteral("%1 is not installed (Debian cups-daemon, cups-client)").arg(tool);
        if (!QFileInfo::exists(QStringLiteral("/usr/lib/cups/backend/socket")))
            return QStringLiteral("CUPS' AppSocket backend is not installed (Debian cups)");
        if (!folder_.isValid())
            return QStringLiteral("no temporary folder");
        // the backend runs as the scheduler's own user: it reads the spooled jobs in here
        QFile::setPermissions(folder_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                                  QFileDevice::ReadOther | QFileDevice::ExeOther);
        const QString root = folder_.path();
        for (const char *sub : {"spool", "cache", "state", "log"})
            QDir(root).mkpath(QString::fromLatin1(sub));
        write(QStringLiteral("cupsd.conf"), QStringLiteral("Listen %1\nBrowsing Off\nWebInterface No\nLogLevel warn\n"
                                                           "DefaultAuthType None\n<Location />\nOrder allow,deny\n"
                                                           "Allow all\n</Location>\n<Policy default>\n<Limit All>\n"
                                                           "Order allow,deny\nAllow all\n</Limit>\n</Policy>\n")
                                                .arg(socket()));
        write(QStringLiteral("cups-files.conf"),
              QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\n"
                             "TempDir %1/spool\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                             "PageLog %1/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n")
                  .arg(root));
        daemon_.setProcessChannelMode(QProcess::MergedChannels);
        daemon_.start(cupsTool(QStringLiteral("cupsd")),
                      {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/cupsd.conf"),
                       QStringLiteral("-s"), root + QStringLiteral("/cups-files.conf")});
        if (!daemon_.waitForStarted(10000))
            return QStringLiteral("cupsd does not start: ") + daemon_.errorString();
        QString out;
        for (QDeadlineTimer deadline(30000); !deadline.hasExpired(); QThread::msleep(100)) {
            if (daemon_.state() == QProcess::NotRunning)
                return QStringLiteral("cupsd ended: ") + QString::fromUtf8(daemon_.readAll()) + log();
            if (runCupsTool(socket(), QStringLiteral("lpstat"), {QStringLiteral("-r")}, out) &&
                !out.contains(QLatin1String("not running")))
                return QString();
        }
        return QStringLiteral("cupsd does not answer: ") + out + log();
    }

    QString socket() const { return folder_.path() + QStringLiteral("/cups.sock"); }
    QString log() const
    {
        QFile f(folder_.path() + QStringLiteral("/log/error_log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    void write(const QString &name, const QString &text)
    {
        QFile f(folder_.path() + u'/' + name);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(text.toUtf8());
    }

    QTemporaryDir folder_;
    QProcess daemon_;
};

// The network printer the queue's device names: a local port that keeps what each connection
// sends until it closes, read on a thread of its own.
class PrinterPort
{
public:
    PrinterPort()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            ::listen(listener_, 4) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        reader_ = std::thread([this] { serve(); });
    }
    ~PrinterPort()
    {
        stop_ = true;
        if (reader_.joinable())
            reader_.join();
        if (listener_ >= 0)
            ::close(listener_);
    }
    int port() const { return port_; }
    // The jobs received whole (their connections closed).
    QList<QByteArray> jobs() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return jobs_;
    }

private:
    void serve()
    {
        while (!stop_) {
            pollfd waiting{listener_, POLLIN, 0};
            if (::poll(&waiting, 1, 100) <= 0)
                continue;
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0)
                continue;
            QByteArray job;
            char buffer[65536];
            for (ssize_t n; (n = ::read(connection, buffer, sizeof buffer)) > 0;)
                job.append(buffer, qsizetype(n));
            ::close(connection);
            std::lock_guard<std::mutex> lock(mutex_);
            jobs_ << job;
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread reader_;
    mutable std::mutex mutex_;
    QList<QByteArray> jobs_;
};

} // namespace

// The second process of the test below: on the system whose scheduler CUPS_SERVER names, the
// jobs window prints the demonstration job on the default printer and prepares it for mail.
class JobCupsPrintChild : public JobsTest
{
};

TEST_F(JobCupsPrintChild, PrintsTheDemoJobOnTheDefaultPrinterAndPreparesItForMail)
{
    if (qEnvironmentVariable("ZAVRO_CUPS_QUEUE").isEmpty())
        GTEST_SKIP() << "run by JobCupsQueue.AJobReachesThePrinterOnceAndAMailedOneOnlyTheMailQueue";
    const QString queue = qEnvironmentVariable("ZAVRO_CUPS_QUEUE");
    // the program's printers are the system's
    ASSERT_TRUE(QPrinterInfo::availablePrinterNames().contains(queue))
        << QPrinterInfo::availablePrinterNames().join(u',').toStdString();
    EXPECT_EQ(report::currentPrinter().DeviceName(), queue);
    GSession().NumUtente = 7;
    ui::TestPrompt prompt;
    const int job = scalar(commesse(), QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 WHERE NUMERO = 1")).toInt();
    frmComm *w = clickJobs();
    ASSERT_TRUE(w) << prompt.describe().toStdString();
    moveTo(w->DatMov, QStringLiteral("NUMERO_DOC"), job);
    w->SSTab1->setCurrentIndex(1);
    ui::Tool &print = w->ActiveBar22->Bands(0).Tools(QStringLiteral("Stampa"));
    const auto chooseDocument = [](frmSqlXX &d) {
        d.Opt4->click();
        d.ActiveBar21_ToolClick(&d.tool(QStringLiteral("Stampa")));
    };

    // the print dialog at its defaults: the system's default printer, "Stampa"
    frmSqlXX::setModalRunner(chooseDocument);
    QString device;
    frmSModST::setModalRunner([&](frmSModST &d) {
        device = d.Combo2->currentText();
        d.clickTool(QStringLiteral("Stampa"));
    });
    print.Click();
    QCoreApplication::processEvents();
    EXPECT_EQ(device, queue);
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();

    // prepared for mail to the customer's first address: a PDF and its queue row, no print
    PrintedPdfOpener opener;
    shell::DesktopServices *previous = shell::setDesktopServices(&opener);
    frmSModST::setModalRunner([](frmSModST &d) {
        EXPECT_TRUE(d.tool(QStringLiteral("E-mail")).Checked());
        d.clickTool(QStringLiteral("Anteprima"));
    });
    print.Click();
    QCoreApplication::processEvents();
    shell::setDesktopServices(previous);
    frmSqlXX::setModalRunner({});
    frmSModST::setModalRunner({});
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    const db::QueryResult queued =
        run(companyCatalogue(QStringLiteral("XIMPOSTAZ")), QStringLiteral("SELECT EMAIL, NOMIN_CF FROM tbMail"));
    ASSERT_EQ(queued.rowCount, 1);
    EXPECT_EQ(queued.cells[0].toString().trimmed(), QStringLiteral("acquisti@edilnord.example"));
    const QString mailed = db::hostPath(GFolders().CartellaCondivisa + QStringLiteral("TEMP\\APPOGGIO7.PDF"));
    EXPECT_TRUE(pdfText(mailed).contains(QStringLiteral("12.200,00"))) << mailed.toStdString();
    // the printer is the system's again
    EXPECT_EQ(report::currentPrinter().DeviceName(), queue);
}

TEST(JobCupsQueue, AJobReachesThePrinterOnceAndAMailedOneOnlyTheMailQueue)
{
    PrivateCupsScheduler cups;
    const QString why = cups.start();
    ASSERT_TRUE(why.isEmpty()) << "no CUPS scheduler for the test printer: " << why.toStdString();

    PrinterPort printer;
    ASSERT_GT(printer.port(), 0) << "no local port for the test printer";
    QString out;
    ASSERT_TRUE(runCupsTool(cups.socket(), QStringLiteral("lpadmin"),
                            {QStringLiteral("-p"), cupsQueueName, QStringLiteral("-E"), QStringLiteral("-v"),
                             QStringLiteral("socket://127.0.0.1:%1").arg(printer.port()), QStringLiteral("-m"),
                             QStringLiteral("raw")},
                            out))
        << out.toStdString();
    ASSERT_TRUE(runCupsTool(cups.socket(), QStringLiteral("lpadmin"), {QStringLiteral("-d"), cupsQueueName}, out))
        << out.toStdString();

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), cups.socket());
    env.insert(QStringLiteral("ZAVRO_CUPS_QUEUE"), cupsQueueName);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=JobCupsPrintChild.PrintsTheDemoJobOnTheDefaultPrinterAndPreparesItForMail")});
    QByteArray childOutput;
    for (QDeadlineTimer deadline(300000); child.state() != QProcess::NotRunning && !deadline.hasExpired();) {
        child.waitForFinished(100);
        childOutput += child.readAll();
    }
    childOutput += child.readAll();
    ASSERT_EQ(child.state(), QProcess::NotRunning) << childOutput.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << childOutput.toStdString();
    EXPECT_FALSE(childOutput.contains("[  SKIPPED ]")) << childOutput.toStdString();

    // the queue holds the one job printed, which the printer receives whole
    ASSERT_TRUE(runCupsTool(cups.socket(), QStringLiteral("lpstat"),
                            {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), cupsQueueName}, out))
        << out.toStdString();
    EXPECT_EQ(out.count(cupsQueueName + u'-'), 1) << out.toStdString();
    QList<QByteArray> received;
    for (QDeadlineTimer deadline(120000); received.isEmpty() && !deadline.hasExpired(); QThread::msleep(50))
        received = printer.jobs();
    ASSERT_EQ(received.size(), 1) << cups.log().toStdString();
    ASSERT_TRUE(received.first().startsWith("%PDF")) << received.first().left(200).toStdString();
    QTemporaryDir dir;
    QFile pdf(dir.filePath(QStringLiteral("printed.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write(received.first());
    pdf.close();
    const QString text = pdfText(pdf.fileName());
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("COMMESSA\\s+1 +03/04/2026")))) << text.toStdString();
    for (const char *expected : {"10.000,00", "2.200,00", "12.200,00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}
