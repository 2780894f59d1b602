/*
 * Turns a folder into a workstation of an installation that already lives on a database server.
 * The options, the share and the server are checked first; folders, program, reports and settings
 * files follow, in that order. Whether a share was given decides the shape of the result: with
 * one, CONDIVISA is reached through a drive letter, without one it is built under the root.
 * Problems come back as text, and a database exception raised during the work is turned into such
 * text too.
 */
#include "install/WorkstationJoin.h"

#include "install/DemoMonitor.h"
#include "install/InstalledReports.h"
#include "install/ServerCheck.h"
#include "install/TextFile.h"

#include "platform/db/DbError.h"
#include "platform/db/PgAdminConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace
{

// Replaces the whole content of the file. False means that it could not be opened or that fewer
// bytes were taken than the UTF-8 text holds.
bool writeWholeText(const QString &path, const QString &text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate))
        return false;
    return f.write(text.toUtf8()) == text.toUtf8().size();
}

// The companies of the installation, by their folder names (DITTA001 …).
QStringList companyFolders(const QString &server)
{
    QStringList folders;
    db::PgAdminConnection connection(server);
    // The code is padded to three digits and a longer one is kept whole: 7 gives DITTA007, 1234
    // gives DITTA1234.
    for (const QVariantList &row :
         connection.query(QStringLiteral("SELECT CAST(codice AS text) FROM ditte.tbditte ORDER BY codice")))
        folders << QStringLiteral("DITTA") + row.value(0).toString().trimmed().rightJustified(3, u'0');
    // DITTA001 is put in front when no row names it, so the list is never empty.
    if (!folders.contains(QStringLiteral("DITTA001")))
        folders.prepend(QStringLiteral("DITTA001"));
    return folders;
}

// drivemap.ini with the line of `letter` set to `folder`, the other lines kept.
QString withDriveLine(const QString &text, QChar letter, const QString &folder)
{
    // Every line for the letter is dropped, in either case, and the new one goes last. With S and
    // /srv/office, "s=/old" and "T=/x" become "T=/x" and "S=/srv/office". Blank lines are lost.
    QStringList lines;
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts))
        if (!(line.size() >= 2 && line[1] == u'=' && line[0].toUpper() == letter.toUpper()))
            lines << line;
    lines << QString(letter) + u'=' + folder;
    return lines.join(u'\n') + u'\n';
}

} // namespace

QString joinInstallation(const InstallOptions &options, const QString &share, QStringList *changes)
{
    // The caller may pass no list, so changes are recorded through this check for null.
    const auto tell = [&](const QString &change) {
        if (changes)
            *changes << change;
    };
    if (options.server.isEmpty())
        return QStringLiteral("--join needs --server with the office's server line (pg:dbname=NAME …): a workstation "
                              "joins an installation on a database server. Nothing was created.");
    if (options.programFile.isEmpty() || !QFileInfo(options.programFile).isFile())
        return QStringLiteral("--join needs --program with the program file to install. Nothing was created.");
    // Made absolute because this path is stored in drivemap.ini, where a relative one would depend
    // on the folder the installer was started from.
    const QString shareDir = share.isEmpty() ? QString() : QDir(share).absolutePath();
    if (!shareDir.isEmpty() && !QFileInfo(shareDir + QStringLiteral("/CONDIVISA/STAMPE")).isDir())
        return QStringLiteral("%1 is not the office's share: it holds no CONDIVISA folder with its reports (STAMPE). "
                              "Nothing was created.")
            .arg(shareDir);
    const ServerCheck server = checkServer(options.server);
    if (!server.problem.isEmpty())
        return server.problem;
    if (!server.holdsInstallation)
        return QStringLiteral("The database holds no installation yet: the first workstation installs it "
                              "(zavro-install --root DIR --server \"…\" without --join). Nothing was created.");

    const QString root = QDir(options.root).absolutePath();
    // A copy, because the drive letter is set here and not by the caller; the later steps must use
    // `o`, not `options`.
    InstallOptions o = options;
    if (!shareDir.isEmpty())
        o.sharedDrive = QString(QChar(officeShareDrive));
    try {
        QStringList folders = {QStringLiteral("DODERI/ALTRO"), QStringLiteral("DODERI/IMMAGINI"),
                               QStringLiteral("DODERI/CONDIVISA/TEMP")};
        // The companies are read before the first folder is made, so a failing query leaves the
        // root untouched.
        const QStringList companies = companyFolders(o.server);
        for (const QString &company : companies)
            folders << QStringLiteral("DODERI/DITTE/") + company;
        if (shareDir.isEmpty()) {
            folders << QStringLiteral("CONDIVISA/STAMPE") << QStringLiteral("CONDIVISA/TEMP")
                    << QStringLiteral("CONDIVISA/MAIL") << QStringLiteral("CONDIVISA/Documenti/1")
                    << QStringLiteral("CONDIVISA/Documenti/2") << QStringLiteral("CONDIVISA/Documenti/3");
            for (const QString &company : companies)
                folders << QStringLiteral("CONDIVISA/") + company;
        }
        // mkpath also succeeds for a folder that exists, so joining the same root again passes
        // through here.
        for (const QString &d : std::as_const(folders))
            if (!QDir().mkpath(root + u'/' + d))
                return QStringLiteral("Cannot create the folder %1/%2").arg(root, d);

        // The returned text is only recorded as a change; whether the join goes on is decided by
        // the program file being present afterwards.
        if (const QString program = installProgramFiles(o, root); !program.isEmpty())
            tell(program);
        if (!QFileInfo::exists(root + QStringLiteral("/DODERI/VoradOV.Exe")))
            return QStringLiteral("Cannot install the program into %1/DODERI").arg(root);
        // Reports are laid out only for a local CONDIVISA; a share has already been checked to
        // hold its STAMPE folder.
        if (shareDir.isEmpty()) {
            QStringList reports;
            if (const QString failed = installReports(o.sourceDir + QStringLiteral("/data/reports"),
                                                      o.sourceDir + QStringLiteral("/data/messages.tsv"),
                                                      root + QStringLiteral("/CONDIVISA"), &reports);
                !failed.isEmpty())
                return failed;
            for (const QString &report : std::as_const(reports))
                tell(report);
        }
        // An existing Monitor.ini is left as it is.
        if (!QFileInfo::exists(root + QStringLiteral("/DODERI/ALTRO/Monitor.ini")))
            writeMonitorSettings(root + QStringLiteral("/DODERI/ALTRO"));

        // The installation file: written whole the first time; afterwards its server line
        // and its shared folders are brought to what was asked, the rest as the office set it.
        const QString ini = root + QStringLiteral("/DODERI/ALTRO/Zavro.ini");
        const QString wanted = installationFileText(o);
        if (!QFileInfo::exists(ini)) {
            if (!writeWholeText(ini, wanted))
                return QStringLiteral("Cannot write %1").arg(ini);
            tell(QStringLiteral("Installation file written: %1").arg(ini));
        } else {
            const QString text = readTextFile(ini);
            QStringList lines = text.split(u'\n');
            const QStringList target = wanted.split(u'\n');
            // Positions are counted without the # lines in both texts, so comments added to the
            // installed file do not shift them. Blank lines do count. With "# note", "A", "B", the
            // line "B" is number 2 and is compared with counted[1].
            QStringList counted;
            for (const QString &line : target)
                if (!line.startsWith(u'#'))
                    counted << line;
            int n = 0;
            for (QString &line : lines) {
                if (line.startsWith(u'#'))
                    continue;
                ++n;
                // 2 the server, 7 the shared folder, 11-13 the attachments' folders
                if ((n == 2 || n == 7 || (n >= 11 && n <= 13)) && line.trimmed() != counted.value(n - 1)) {
                    // Recorded before the assignment, since the message needs the old text.
                    tell(QStringLiteral("Line %1 of %2: \"%3\" became \"%4\"")
                             .arg(QString::number(n), ini, line.trimmed(), counted.value(n - 1)));
                    line = counted.value(n - 1);
                }
            }
            // Splitting and joining on the same character gives back an untouched text exactly, so
            // the file is rewritten only when a line was replaced.
            if (lines.join(u'\n') != text && !writeWholeText(ini, lines.join(u'\n')))
                return QStringLiteral("Cannot write %1").arg(ini);
        }

        // The office's share under its letter, beside the program.
        if (!shareDir.isEmpty()) {
            const QString mapFile = root + QStringLiteral("/DODERI/drivemap.ini");
            // A missing file reads as empty, and the result is then the single line for the share.
            const QString before = readTextFile(mapFile);
            const QString after = withDriveLine(before, QChar(officeShareDrive), shareDir);
            if (after != before) {
                if (!writeWholeText(mapFile, after))
                    return QStringLiteral("Cannot write %1").arg(mapFile);
                tell(QStringLiteral("%1: %2: is %3").arg(mapFile, QString(QChar(officeShareDrive)), shareDir));
            }
        }
        return {};
    } catch (const db::DbException &e) {
        return e.error().description;
    }
}
