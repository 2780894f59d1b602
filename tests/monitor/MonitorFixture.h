#pragma once
// The task monitor on the demonstration company: the working day 15-03-26, the stand-in main
// window, the option TTasks with tips, a downloader that never reaches the network (it hands
// over the file the test gives it, or fails), and helpers to read and write the task store.

#include "core/GlobalOptions.h"
#include "core/TaskMonitor.h"
#include "core/windows/WindowFrame.h"
#include "monitor/engine/TaskStore.h"
#include "platform/db/Connection.h"
#include "platform/db/HostPaths.h"
#include "platform/shell/DesktopServices.h"
#include "platform/shell/FileDownload.h"
#include "platform/ui/TestPrompt.h"
#include "support/DemoWindowFixture.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStringList>

// Hands over a prepared file instead of downloading; records the addresses asked for.
class FeedDownloader : public shell::FileDownloader
{
public:
    QString download(const QString &url, const QString &targetFile) override
    {
        requested << url;
        if (!failure.isEmpty())
            return failure;
        return shell::writeFileWhole(content, targetFile);
    }
    QByteArray content;
    QString failure;
    QStringList requested;
};

// Records what the desktop would open.
class RecordingDesktop : public shell::DesktopServices
{
public:
    bool openUrl(const QUrl &url) override
    {
        opened << url.toString();
        return true;
    }
    bool composeMail(const QUrl &) override { return true; }
    QStringList opened;
};

class MonitorTest : public DemoWindowTest
{
protected:
    void SetUp() override
    {
        DemoWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GOptions().TTasks = 2;
        GSession().NumUtente = userNumber(QStringLiteral("ADMIN"));
        GFolders().PathImmagini = QStringLiteral("D:\\DODERI\\IMMAGINI\\");
        previousDownloader_ = shell::setFileDownloader(&downloader);
        previousDesktop_ = shell::setDesktopServices(&desktop);
        prompt = std::make_unique<ui::TestPrompt>();
    }
    void TearDown() override
    {
        if (main)
            for (QMdiSubWindow *sub : main->clientArea()->subWindowList()) {
                setWindowTag(sub->widget(), QStringLiteral("END"));
                delete sub;
            }
        GWindows().Finestre.remove(QStringLiteral("ZeroZero"));
        prompt.reset();
        shell::setFileDownloader(previousDownloader_);
        shell::setDesktopServices(previousDesktop_);
        DemoWindowTest::TearDown();
    }

    QString ditte() const { return tasksConnectionString(); }
    QString company(const QString &catalogue) const { return companyCatalogue(catalogue); }

    // A user of this program; its number.
    int addUser(const QString &name)
    {
        run(ditte(), QStringLiteral("INSERT INTO tbUtenti (NOMINATIVO, SW) VALUES (?, 3)"), {name});
        return userNumber(name);
    }
    int userNumber(const QString &name)
    {
        return scalar(ditte(), QStringLiteral("SELECT NUMERO FROM tbUtenti WHERE NOMINATIVO = ? AND SW = 3"), {name})
            .toInt();
    }
    // The session's user.
    void logIn(const QString &name)
    {
        GSession().Utente = name.leftJustified(15);
        GSession().NumUtente = userNumber(name);
    }

    // The scope of a monitor of this program for the session's user, on a fixed day.
    static TaskScope scopeOn(const QDate &today, int program = ProgramXJ)
    {
        TaskScope scope = taskScopeOf(program);
        scope.today = today;
        return scope;
    }

    void add(const TaskRow &row)
    {
        db::Connection c;
        c.Open(ditte());
        addTask(c, row);
    }
    // The descriptions of the rows under a condition, in the order they were written.
    QStringList descriptions(const QString &condition = QStringLiteral("1 = 1"), const QVariantList &params = {})
    {
        const db::QueryResult r =
            run(ditte(),
                QStringLiteral("SELECT DESCRIZION FROM tbTasks WHERE ") + condition + QStringLiteral(" ORDER BY SQZ"),
                params);
        QStringList list;
        for (const QVariant &v : r.cells)
            list << v.toString();
        return list;
    }
    int count(const QString &condition = QStringLiteral("1 = 1"), const QVariantList &params = {})
    {
        return scalar(ditte(), QStringLiteral("SELECT COUNT(*) FROM tbTasks WHERE ") + condition, params).toInt();
    }
    // The listed rows a statement of the list gives.
    QStringList listed(const TaskStatement &list, const QString &connection = QString())
    {
        db::Connection c;
        c.Open(connection.isEmpty() ? ditte() : connection);
        QStringList names;
        for (db::RecordsetPtr rs = c.OpenRecordset(list.sql, list.params); !rs->Eof(); rs->MoveNext())
            names << rs->value(QStringLiteral("DESCRIZION")).toString();
        return names;
    }

    // The alarm settings of the company.
    void setAlarms(int on, int days, int ahead, const QStringList &switches)
    {
        QString sql = QStringLiteral("UPDATE tbAllarm SET ONOFF = ?, RITARDO = ?, PIUMENO = ?");
        for (const char *s : {"SCADFIS", "SCADPERS", "ORDCLI", "ORDFOR", "SCADVEND", "SCADACQ", "SALVDAT"})
            sql += QStringLiteral(", %1 = %2").arg(QLatin1String(s)).arg(switches.contains(QLatin1String(s)) ? 1 : 0);
        run(company(QStringLiteral("XIMPOSTAZ")), sql, {on, days, ahead});
    }

    // The host path of a file of the shared TEMP folder.
    static QString tempFile(const QString &name)
    {
        return db::hostPath(QStringLiteral("D:\\CONDIVISA\\TEMP\\") + name);
    }
    static void writeFile(const QString &path, const QStringList &lines)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(lines.join(u'\n').toUtf8());
    }
    // A feed: three free lines, the version line, then the records.
    static QStringList feed(const QStringList &records, const QString &version = QStringLiteral("1.0"))
    {
        return QStringList{QStringLiteral("Zavro information"), QStringLiteral("---"), QString(), version} + records;
    }

    FeedDownloader downloader;
    RecordingDesktop desktop;
    std::unique_ptr<ui::TestPrompt> prompt;

private:
    shell::FileDownloader *previousDownloader_ = nullptr;
    shell::DesktopServices *previousDesktop_ = nullptr;
};
