#pragma once
// Another process of the program that keeps a connection to a catalogue open until its input
// ends (or it is ended), as a second workstation does. The test starts its own executable
// running the test `childTest`, whose body is `if (!holdCatalogueWhenAsked()) GTEST_SKIP();`.

#include "platform/db/Connection.h"
#include "platform/db/HostPaths.h"

#include <QCoreApplication>
#include <QProcess>
#include <iostream>
#include <string>

class CatalogueHolder
{
public:
    // The child opens `connectionString` (the installation at `root`) and runs `statement` on it.
    CatalogueHolder(const QString &childTest, const QString &connectionString, const QString &root,
                    const QString &statement)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZAVRO_HOLDER_CS"), connectionString);
        env.insert(QStringLiteral("ZAVRO_HOLDER_ROOT"), root);
        env.insert(QStringLiteral("ZAVRO_HOLDER_SQL"), statement);
        child_.setProcessEnvironment(env);
        child_.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + childTest});
        QByteArray out;
        while (!out.contains("OPEN") && child_.waitForReadyRead(30000))
            out += child_.readAllStandardOutput();
        open_ = out.contains("OPEN");
        pid_ = child_.processId();
    }
    ~CatalogueHolder() { end(); }
    CatalogueHolder(const CatalogueHolder &) = delete;
    CatalogueHolder &operator=(const CatalogueHolder &) = delete;

    bool open() const { return open_; }
    qint64 pid() const { return pid_; }
    // The child closes its connection and ends.
    void end()
    {
        if (child_.state() == QProcess::NotRunning)
            return;
        child_.closeWriteChannel();
        if (!child_.waitForFinished(30000))
            child_.kill();
    }

private:
    QProcess child_;
    bool open_ = false;
    qint64 pid_ = 0;
};

// The child's side: false when this process was not started as a holder; else holds the
// catalogue until its input ends.
inline bool holdCatalogueWhenAsked()
{
    const QString cs = qEnvironmentVariable("ZAVRO_HOLDER_CS");
    if (cs.isEmpty())
        return false;
    db::setInstallationRoot(qEnvironmentVariable("ZAVRO_HOLDER_ROOT"));
    db::Connection c;
    c.Open(cs);
    c.Execute(qEnvironmentVariable("ZAVRO_HOLDER_SQL"));
    std::cout << "OPEN" << std::endl;
    std::string line;
    std::getline(std::cin, line);
    return true;
}
