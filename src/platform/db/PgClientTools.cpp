/*
 * Finds a matching set of PostgreSQL's client programs on the workstation and runs one of them as
 * a child process. pgClientTools() goes through the candidates installedTools() lists, settles on
 * the first whose three programs report the same major version, and keeps that result for as long
 * as the process lives; only the comparison with the server's version is made anew on each call.
 * runPgClient() shares no state with it: the caller hands it the program's path. Failures to find,
 * start or finish a program reach the caller as a DbException.
 */
#include "platform/db/PgClientTools.h"

#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>

namespace db
{

namespace
{

const QString toolSource = QStringLiteral("Zavro Data Layer");

// The major version a client program reports ("pg_dump (PostgreSQL) 15.18 …" → 15); 0 when
// it does not run.
int versionOf(const QString &program)
{
    QProcess p;
    p.start(program, {QStringLiteral("--version")});
    // A program that is missing, hangs for 30 seconds, crashes or reports an error counts as
    // version 0, so pgClientTools() passes over its set.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return 0;
    static const QRegularExpression re(QStringLiteral("\\(PostgreSQL\\)\\s+(\\d+)"));
    const auto m = re.match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The sets of programs installed: one folder per major version, newest first, then the ones
// on the search path.
QList<PgClientTools> installedTools()
{
    QList<PgClientTools> out;
    QList<QPair<int, QString>> folders;
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    for (const QString &v : versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const int major = v.toInt(&ok);
        // Only folder names that are whole numbers count: of "9.6", "15" and "16", "9.6" is left
        // out and 16 is tried before 15.
        if (ok)
            folders.append({major, versions.filePath(v) + QStringLiteral("/bin/")});
    }
    std::sort(folders.begin(), folders.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (const auto &[major, bin] : std::as_const(folders)) {
        PgClientTools t{bin + QStringLiteral("pg_dump"), bin + QStringLiteral("pg_restore"),
                        bin + QStringLiteral("psql"), 0};
        if (QFileInfo(t.dump).isExecutable() && QFileInfo(t.restore).isExecutable() && QFileInfo(t.psql).isExecutable())
            out << t;
    }
    // The three may come from different installations here; pgClientTools() compares their
    // versions before it takes them.
    PgClientTools onPath{QStandardPaths::findExecutable(QStringLiteral("pg_dump")),
                         QStandardPaths::findExecutable(QStringLiteral("pg_restore")),
                         QStandardPaths::findExecutable(QStringLiteral("psql")), 0};
    if (!onPath.dump.isEmpty() && !onPath.restore.isEmpty() && !onPath.psql.isEmpty())
        out << onPath;
    return out;
}

} // namespace

PgClientTools pgClientTools(int serverMajor)
{
    static QMutex mutex;
    static bool known = false;
    static PgClientTools found;
    QMutexLocker lock(&mutex);
    // The programs are asked for their versions only until one search is complete; the lock makes
    // a second thread wait for that result. Finding none is remembered too.
    if (!known) {
        for (PgClientTools t : installedTools()) {
            t.major = versionOf(t.dump);
            if (t.major > 0 && versionOf(t.restore) == t.major && versionOf(t.psql) == t.major) {
                found = t;
                break;
            }
        }
        known = true;
    }
    if (found.major == 0)
        throw DbException(adErrGeneralFailure,
                          QStringLiteral("The database server's client programs (pg_dump, pg_restore, psql) are not "
                                         "installed on this workstation."),
                          toolSource, QStringLiteral("08001"));
    // Programs newer than the server are accepted, older ones refused: version 16 serves a server
    // of 15, but version 15 does not serve one of 16.
    if (found.major < serverMajor)
        throw DbException(adErrGeneralFailure,
                          QStringLiteral("The database server's client programs are of version %1, older than the "
                                         "server's version %2: they cannot back up or restore its databases.")
                              .arg(found.major)
                              .arg(serverMajor),
                          toolSource, QStringLiteral("08001"));
    return found;
}

QByteArray runPgClient(const QString &program, const QStringList &arguments, const QString &dataSource,
                       const QString &login)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A password inherited from this process's own environment would otherwise reach the child
    // when credential() gives none.
    env.remove(QStringLiteral("PGPASSWORD"));
    const QString password = credential(dataSource, login);
    if (!password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), password);
    p.setProcessEnvironment(env);
    p.setProgram(program);
    p.setArguments(arguments);
    p.start();
    // a backup or a restore lasts as long as the catalogue's size asks
    const bool started = p.waitForStarted(30000);
    if (started)
        p.waitForFinished(-1);
    const QString name = QFileInfo(program).fileName();
    if (!started || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        QString why = QString::fromUtf8(p.readAllStandardError()).trimmed();
        // With no error text from the program itself, one that started is told by its exit code,
        // one that did not by Qt's error text.
        if (why.isEmpty())
            why = started ? QStringLiteral("exit code %1").arg(p.exitCode()) : p.errorString();
        throw DbException(adErrGeneralFailure, name + QStringLiteral(": ") + why.left(2000), toolSource,
                          QStringLiteral("08S01"));
    }
    return p.readAllStandardOutput();
}

} // namespace db
