// Creates an installation in a folder:
//   zavro-install --root DIR [--server pg:dbname=NAME] [--years 2025,2026] [--source DIR] [--demo]
//                 [--country IT|US] [--passwords FILE|-] [--program FILE] [--upgrade]
//   zavro-install --root DIR --join --server pg:dbname=NAME --program FILE [--share DIR]
// A folder that already holds an installation is refused unless --upgrade is given: the
// upgrade installs the program, brings every catalogue made by an earlier version to today's
// tables (keeping its rows), adds the years and reference rows that are missing, prints what
// it changed, and writes no demonstration row again. With a server line the database is checked
// first (it answers, to the program's role, which may create schemas in it): nothing is made
// before. --join makes a further workstation of a server installation: program, pictures,
// installation file and the shared folder on the office's share (--share, mapped in
// drivemap.ini), and writes nothing into the database. --country US makes a US installation:
// English texts for its users, amounts 1,234.56, dates month first, also in the demonstration
// data.
// ADMIN and SERVICE get the passwords given in FILE (readable only by its owner) or on
// standard input ("-"), as lines "ADMIN=text" and "SERVICE=text"; when created without one
// they get a random password, printed once here.
#include "core/DataAccess.h"
#include "install/GivenPasswords.h"
#include "install/Installer.h"
#include "install/WorkstationJoin.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    // The installer shows no window, but the reports and demonstration pictures it lays out
    // measure texts with the fonts of a graphical application: one without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // however the run ends, the connections it opened end before the application
    struct ConnectionsEnd {
        ~ConnectionsEnd() { closeProgramConnections(); }
    } connectionsEnd;
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Creates an installation: folders, installation file and databases."));
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("root"), QStringLiteral("Folder that receives the DODERI tree."), QStringLiteral("dir")});
    parser.addOption({QStringLiteral("server"),
                      QStringLiteral("Server engine data source (pg:dbname=…); embedded engine when absent."),
                      QStringLiteral("source")});
    parser.addOption({QStringLiteral("years"), QStringLiteral("Years of the per-year tables, comma separated."),
                      QStringLiteral("list")});
    parser.addOption(
        {QStringLiteral("source"), QStringLiteral("Folder holding schema/ and data/."), QStringLiteral("dir")});
    parser.addOption({QStringLiteral("demo"), QStringLiteral("Also fill the demo company.")});
    parser.addOption({QStringLiteral("country"),
                      QStringLiteral("IT (the default) or US: a US installation reads and shows amounts as 1,234.56, "
                                     "stores and shows its dates month first and speaks English to its users."),
                      QStringLiteral("code"), QStringLiteral("IT")});
    parser.addOption({QStringLiteral("passwords"),
                      QStringLiteral("Passwords of ADMIN and SERVICE, lines USER=password, from a file only its "
                                     "owner may read, or from standard input (-)."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("program"), QStringLiteral("The program file, installed in the DODERI folder."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("upgrade"),
                      QStringLiteral("Complete an existing installation: the program, missing tables, years and "
                                     "reference rows; its data stay as they are.")});
    parser.addOption({QStringLiteral("join"),
                      QStringLiteral("Make this folder a further workstation of the installation on --server: "
                                     "program, installation file and shared folders; nothing is written into the "
                                     "database.")});
    parser.addOption({QStringLiteral("share"),
                      QStringLiteral("With --join: the office's shared folder as this workstation sees it (the folder "
                                     "holding CONDIVISA), mapped to its own letter in drivemap.ini."),
                      QStringLiteral("dir")});
    parser.process(app);

    InstallOptions o;
    o.root = parser.value(QStringLiteral("root"));
    if (o.root.isEmpty()) {
        std::fprintf(stderr, "--root is required\n");
        return 2;
    }
    o.server = parser.value(QStringLiteral("server"));
    o.demo = parser.isSet(QStringLiteral("demo"));
    o.country = parser.value(QStringLiteral("country")).trimmed().toUpper();
    o.upgrade = parser.isSet(QStringLiteral("upgrade"));
    if (parser.isSet(QStringLiteral("passwords"))) {
        QFile standardInput;
        if (!standardInput.open(stdin, QIODevice::ReadOnly)) {
            std::fprintf(stderr, "standard input cannot be read\n");
            return 2;
        }
        const QString problem = readGivenPasswords(parser.value(QStringLiteral("passwords")), standardInput,
                                                   o.adminPassword, o.servicePassword);
        if (!problem.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(problem));
            return 2;
        }
    }
    o.programFile = parser.value(QStringLiteral("program"));
    o.sourceDir = parser.isSet(QStringLiteral("source")) ? parser.value(QStringLiteral("source"))
                                                         : QStringLiteral(ZAVRO_SOURCE_DIR);
    for (const QString &y : parser.value(QStringLiteral("years")).split(u',', Qt::SkipEmptyParts))
        o.years << y.trimmed().toInt();
    QMap<QString, QString> generated;
    QStringList changes;
    if (parser.isSet(QStringLiteral("join"))) {
        const QString error = joinInstallation(o, parser.value(QStringLiteral("share")), &changes);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "Joining failed: %s\n", qPrintable(error));
            return 1;
        }
        for (const QString &change : std::as_const(changes))
            std::printf("%s\n", qPrintable(change));
        std::printf("Workstation ready in %s\n", qPrintable(QDir(o.root).absolutePath()));
        return 0;
    }
    const QString error = createInstallation(o, &generated, &changes);
    // what was changed before a failure too (each catalogue is upgraded whole or not at all)
    for (const QString &change : std::as_const(changes))
        std::printf("%s\n", qPrintable(change));
    if (!error.isEmpty()) {
        std::fflush(stdout);
        std::fprintf(stderr, "Installation failed: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("Installation ready in %s\n", qPrintable(QDir(o.root).absolutePath()));
    for (auto it = generated.cbegin(); it != generated.cend(); ++it)
        std::printf("Password of %s (shown only now): %s\n", qPrintable(it.key()), qPrintable(it.value()));
    return 0;
}
