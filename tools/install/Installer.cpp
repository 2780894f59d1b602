#include "install/Installer.h"

#include "install/DemoAnalyticMovements.h"
#include "install/DemoAnalytics.h"
#include "install/DemoArticleVariants.h"
#include "install/DemoArticles.h"
#include "install/DemoBankMovements.h"
#include "install/DemoBranches.h"
#include "install/DemoBudgets.h"
#include "install/DemoBusinessIntelligence.h"
#include "install/DemoCustomPrints.h"
#include "install/DemoDateOrder.h"
#include "install/DemoDocuments.h"
#include "install/DemoFiscalWarehouse.h"
#include "install/DemoForecast.h"
#include "install/DemoFulfilment.h"
#include "install/DemoInvoiceCompletion.h"
#include "install/DemoJobCards.h"
#include "install/DemoJobLaunches.h"
#include "install/DemoJobLists.h"
#include "install/DemoJobNumbers.h"
#include "install/DemoJobRowWindows.h"
#include "install/DemoJobTotals.h"
#include "install/DemoJobs.h"
#include "install/DemoLastSales.h"
#include "install/DemoLayoutBackgrounds.h"
#include "install/DemoMonitor.h"
#include "install/DemoOperatorPhotos.h"
#include "install/DemoPackagingLevy.h"
#include "install/DemoParties.h"
#include "install/DemoPayments.h"
#include "install/DemoPosting.h"
#include "install/DemoQuoteCommitment.h"
#include "install/DemoQuotes.h"
#include "install/DemoSpecialPriceLists.h"
#include "install/DemoTreasury.h"
#include "install/DemoTreasuryAnalyses.h"
#include "install/InstalledCatalogueUpgrade.h"
#include "install/InstalledReports.h"
#include "install/InstalledTemplates.h"
#include "install/InstalledWorkbooks.h"
#include "install/SchemaVersion.h"
#include "install/ServerCheck.h"
#include "install/ShippedLabelFormats.h"
#include "install/ShippedTexts.h"
#include "install/StoppedRestores.h"
#include "install/StoredTextForms.h"
#include "install/TextFile.h"

#include "articles/engine/Warehouses.h"
#include "core/DataAccess.h"
#include "core/Messages.h"
#include "core/StoredDateOrder.h"
#include "core/UserPasswords.h"
#include "platform/db/CatalogueAdmin.h"
#include "platform/db/CatalogueVersion.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/HostPaths.h"
#include "platform/db/Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTextStream>
#include <algorithm>

namespace
{

QString storedRoot(const InstallOptions &o)
{
    return o.dataDrive + QStringLiteral(":\\DODERI\\");
}

QString dataSourceOf(const InstallOptions &o)
{
    return o.server.isEmpty() ? QStringLiteral("(local)") : o.server;
}

QString catalogueConnectionString(const InstallOptions &o, const QString &storedFile)
{
    db::ConnectionString cs;
    cs.set(QStringLiteral("Data Source"), dataSourceOf(o));
    cs.set(QStringLiteral("Initial File Name"), storedFile);
    cs.set(QStringLiteral("Initial Catalog"), catalogueOfFile(storedFile));
    return cs.toString();
}

std::shared_ptr<db::Session> openCatalogue(const InstallOptions &o, const QString &storedFile)
{
    const db::SessionTarget target = db::targetOf(catalogueConnectionString(o, storedFile));
    db::createCatalogue(target);
    return db::openSession(target);
}

// A document table made before its number suffix became NOT NULL DEFAULT '' keeps Null for
// "no suffix": it takes '' before its unique index on (NUMERO, NUMEROBIS) is made, as a
// unique index counts Nulls as distinct and would let two documents share a number.
bool runDefinition(db::Session &session, const QString &definition)
{
    static const QRegularExpression numbered(
        QStringLiteral(R"(^\s*CREATE\s+UNIQUE\s+INDEX\s+\w+\s+ON\s+(\w+)\s*\([^)]*NUMEROBIS)"),
        QRegularExpression::CaseInsensitiveOption);
    if (const auto m = numbered.match(definition); m.hasMatch())
        session.execute(QStringLiteral("UPDATE ") + m.captured(1) +
                        QStringLiteral(" SET NUMEROBIS = '' WHERE NUMEROBIS IS NULL"));
    return db::createFromDefinition(session, definition);
}

// Runs the table definitions of schema/<base>.sql, per-year ones once per year. Per-warehouse
// ones wait for the catalogue's warehouses (createWarehouseTables).
// `created` counts the tables made (those already there are left as they are). A catalogue
// made by an earlier version (one that holds tables and another version than `version`) is
// upgraded instead, keeping its rows, and `changes` receives what the upgrade changed; a
// catalogue made now carries `version`.
void createTables(db::Session &session, const QString &script, const QList<int> &years, int version,
                  int *created = nullptr, QStringList *changes = nullptr)
{
    const int stamped = db::catalogueVersion(session);
    if (stamped != version && !session.tableNames().isEmpty()) {
        const QStringList made = upgradeInstalledCatalogue(session, script, years, version);
        if (created)
            *created += int(made.filter(QRegularExpression(QStringLiteral(": table \\w+ created$"))).size());
        if (changes)
            *changes << made;
        return;
    }
    static const QRegularExpression table(QStringLiteral(R"(^\s*CREATE\s+TABLE)"),
                                          QRegularExpression::CaseInsensitiveOption);
    const auto count = [&](const QString &definition, bool made) {
        if (made && created && table.match(definition).hasMatch())
            ++*created;
    };
    for (const QString &definition : db::splitScript(script)) {
        if (definition.contains(QLatin1String("{w}")))
            continue;
        if (definition.contains(QLatin1String("{yy}"))) {
            for (int year : years)
                count(definition,
                      runDefinition(session, QString(definition)
                                                 .replace(QStringLiteral("{yy}"),
                                                          QString::number(year % 100).rightJustified(2, u'0'))));
        } else {
            count(definition, runDefinition(session, definition));
        }
    }
    if (stamped != version)
        db::setCatalogueVersion(session, version);
}

bool rowExists(db::Session &s, const QString &sql, const QVariantList &params)
{
    return s.execute(sql, params).rowCount > 0;
}

// Messages from data/messages.tsv: number, Italian, English.
int seedMessages(db::Session &s, const QString &tsv)
{
    int added = 0;
    const QStringList lines = tsv.split(u'\n');
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList f = lines[i].split(u'\t');
        if (f.size() < 3 || f[0].trimmed().isEmpty())
            continue;
        const MessageRow row = messageRow(f[0].toInt());
        if (rowExists(s, QStringLiteral("SELECT NUMERO FROM ") + row.table + QStringLiteral(" WHERE NUMERO = ?"),
                      {row.key}))
            continue;
        s.execute(QStringLiteral("INSERT INTO ") + row.table +
                      QStringLiteral(" (NUMERO, STRINGA1, STRINGA2) VALUES (?, ?, ?)"),
                  {row.key, f[1], f[2].trimmed()});
        ++added;
    }
    return added;
}

void insertSeedRows(db::Session &s, const QString &insert, qsizetype columnCount, const QStringList &lines);

// The messages and the dictionary rows of an installation made by an earlier version, brought to
// this version's texts (install/ShippedTexts.h).
QStringList upgradeDictionaryTexts(db::Session &dizionari, const QString &sourceDir)
{
    QStringList changes = upgradeShippedMessages(dizionari, sourceDir + QStringLiteral("/data/messages.tsv"),
                                                 sourceDir + QStringLiteral("/data/earlier/messages.tsv"));
    const QDir seeds(sourceDir + QStringLiteral("/data/seed/DIZIONARI"));
    for (const QString &name : seeds.entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name))
        changes << upgradeShippedRows(dizionari, seeds.filePath(name),
                                      sourceDir + QStringLiteral("/data/earlier/DIZIONARI/") + name);
    return changes;
}

// Seed rows of data/seed/<CATALOGUE>/<table>.tsv: a header of column names, then one row
// per line, tab separated; "\N" is a null. A table is seeded only while it is empty, so a
// second run adds nothing.
void seedTables(db::Session &s, const QString &catalogueDir)
{
    const QDir dir(catalogueDir);
    for (const QString &name : dir.entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name)) {
        const QString table = name.chopped(4);
        const QStringList lines = readTextFile(dir.filePath(name)).split(u'\n');
        if (lines.isEmpty() || rowExists(s, QStringLiteral("SELECT TOP(1) * FROM ") + table, {}))
            continue;
        const QStringList columns = lines.first().trimmed().split(u'\t');
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        insertSeedRows(s, insert, columns.size(), lines);
    }
}

// The rows of a seed file in one transaction: thousands of rows (the municipalities) go in
// at the database's speed, and a file is seeded whole or not at all.
void insertSeedRows(db::Session &s, const QString &insert, qsizetype columnCount, const QStringList &lines)
{
    s.begin();
    try {
        for (int i = 1; i < lines.size(); ++i) {
            QString line = lines[i];
            if (line.endsWith(u'\r'))
                line.chop(1);
            if (line.isEmpty())
                continue;
            const QStringList cells = line.split(u'\t');
            QVariantList values;
            for (int c = 0; c < columnCount; ++c) {
                const QString v = cells.value(c);
                values << (v == QLatin1String("\\N") ? QVariant() : QVariant(v));
            }
            s.execute(insert, values);
        }
        s.commit();
    } catch (...) {
        s.rollback();
        throw;
    }
}

// The seed rows of a catalogue: its reference data, and with the demo option also the
// invented business data of the demonstration company (data/demo), which a real company
// must not receive.
void seedCatalogue(db::Session &s, const InstallOptions &o, const QString &catalogue)
{
    seedTables(s, o.sourceDir + QStringLiteral("/data/seed/") + catalogue);
    if (o.demo)
        seedTables(s, o.sourceDir + QStringLiteral("/data/demo/") + catalogue);
}

// The users ADMIN and SERVICE of this program. A password given in the options is set,
// also on a user that is already there; otherwise a user created now, or found without a
// password, gets a random one when the caller asks for them (and is told it once), and
// stays without one (so that it cannot log in) when not.
// A US installation's users read its texts in English.
bool unitedStates(const InstallOptions &o)
{
    return o.country.compare(QLatin1String("US"), Qt::CaseInsensitive) == 0;
}

void setUpUsers(db::Session &s, const InstallOptions &o, QMap<QString, QString> *generated)
{
    const QList<QPair<QString, QString>> users = {{QStringLiteral("ADMIN"), o.adminPassword},
                                                  {QStringLiteral("SERVICE"), o.servicePassword}};
    for (const auto &[user, given] : users) {
        const db::QueryResult r =
            s.execute(QStringLiteral("SELECT PASSWORD FROM tbUtenti WHERE NOMINATIVO = ? AND SW = 3"), {user});
        const bool exists = r.rowCount > 0;
        const bool hasPassword = exists && !r.cells[0].toString().trimmed().isEmpty();
        QString password = given;
        if (password.trimmed().isEmpty() && !hasPassword && generated) {
            password = randomUserPassword();
            generated->insert(user, password);
        }
        QVariant hash;
        if (!password.trimmed().isEmpty()) {
            hash = hashUserPassword(password);
            if (hash.toString().isEmpty())
                throw db::DbException(db::adErrGeneralFailure, QStringLiteral("Cannot hash the password of ") + user);
        }
        if (!exists)
            s.execute(
                QStringLiteral("INSERT INTO tbUtenti (NOMINATIVO, PASSWORD, DIZIONARIO, STAMPE, SW, A1, A2, C1, C2, "
                               "C3, C4, C5, C6, C7, C8, C9, C10) VALUES (?, ?, ?, 'Default', 3, -1, -1, "
                               "-1, -1, -1, -1, -1, -1, -1, -1, -1, -1)"),
                {user, hash, unitedStates(o) ? QStringLiteral("English") : QStringLiteral("Default")});
        else if (!hash.isNull())
            s.execute(QStringLiteral("UPDATE tbUtenti SET PASSWORD = ? WHERE NOMINATIVO = ? AND SW = 3"), {hash, user});
    }
}

// The pictures the program shows (background, login logos, showcase previews), copied into
// the installation's picture folder where they are missing.
QStringList copyPictures(const QString &from, const QString &to)
{
    QStringList copied;
    const QDir dir(from);
    for (const QString &name : dir.entryList(QDir::Files))
        if (!name.endsWith(QLatin1String(".md")) && !QFileInfo::exists(to + u'/' + name) &&
            QFile::copy(dir.filePath(name), to + u'/' + name))
            copied << to + u'/' + name;
    return copied;
}

// The program itself goes into the DODERI folder, where its start-up looks for it: written when
// it is missing or another than the one given, and said so.
QString installProgram(const QString &programFile, const QString &doderi)
{
    if (programFile.isEmpty() || !QFileInfo::exists(programFile))
        return {};
    const QString target = doderi + QStringLiteral("/VoradOV.Exe");
    if (QFileInfo(programFile).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
        return {};
    const bool there = QFileInfo::exists(target);
    if (there && QFileInfo(target).size() == QFileInfo(programFile).size()) {
        QFile a(programFile), b(target);
        if (a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && a.readAll() == b.readAll())
            return {};
    }
    QFile::remove(target);
    QFile::copy(programFile, target);
    QFile::setPermissions(target, QFile::permissions(programFile));
    return (there ? QStringLiteral("Program replaced: %1") : QStringLiteral("Program installed: %1"))
        .arg(QDir(doderi).absoluteFilePath(QStringLiteral("VoradOV.Exe")));
}

// Every catalogue of the company folder DITTA<code> with its tables, seed rows and years.
// The treasury analyses' work tables hold each user's last result (NUMEROUT): one made before
// that holds only a result of the whole company, and gives way to the new form.
void dropAnalysisTablesWithoutUser(db::Session &contab, QStringList *changes)
{
    for (const char *table : {"tbTDisp", "tbTConsBud", "tbTRiep", "tbTRipart"}) {
        const QList<db::ColumnDeclaration> columns = contab.columnDeclarations(QString::fromLatin1(table));
        if (columns.isEmpty())
            continue;
        if (std::none_of(columns.begin(), columns.end(), [](const db::ColumnDeclaration &c) {
                return c.name.compare(QLatin1String("NUMEROUT"), Qt::CaseInsensitive) == 0;
            })) {
            db::dropTable(contab, QString::fromLatin1(table));
            if (changes)
                *changes << QStringLiteral("%1: table %2 dropped: it held results of the whole company, made "
                                           "again per user on demand")
                                .arg(contab.catalogue(), QString::fromLatin1(table));
        }
    }
}

void createCompanyCatalogues(const InstallOptions &o, const QString &code, int *createdTables = nullptr,
                             QStringList *changes = nullptr)
{
    const QString schemaDir = o.sourceDir + QStringLiteral("/schema/");
    for (const QString &cat : companyCatalogues()) {
        const QString stored =
            storedRoot(o) + QStringLiteral("DITTE\\DITTA") + code + u'\\' + cat + QStringLiteral(".mdf");
        auto s = openCatalogue(o, stored);
        QString script = readTextFile(schemaDir + cat + QStringLiteral(".sql"));
        // the bank movements list of a US installation reads its value dates month first
        // (style 1): the index keeps them in the form the list reads
        if (unitedStates(o))
            script.replace(QStringLiteral("Substring(DATAV, 5, 4)), 3)"),
                           QStringLiteral("Substring(DATAV, 5, 4)), 1)"));
        if (cat == QLatin1String("CONTAB"))
            dropAnalysisTablesWithoutUser(*s, changes);
        createTables(*s, script, o.years, declaredSchemaVersion(o.sourceDir).number, createdTables, changes);
        seedCatalogue(*s, o, cat);
        createWarehouseTables(*s, script);
        if (cat == QLatin1String("ANNI"))
            for (int year : o.years)
                if (!rowExists(*s, QStringLiteral("SELECT ANNO FROM tbAnni WHERE ANNO = ?"), {QString::number(year)}))
                    s->execute(QStringLiteral("INSERT INTO tbAnni (ANNO, VALUTACOD, VALUTAPRDF) VALUES (?, 6, 'EURO')"),
                               {QString::number(year)});
    }
}

// The demonstration company's customers and suppliers with their open items and documents.
void installDemoParties(const InstallOptions &o)
{
    const QString company = storedRoot(o) + QStringLiteral("DITTE\\DITTA001\\");
    auto clienti = openCatalogue(o, company + QStringLiteral("CLIENTI.mdf"));
    auto anni = openCatalogue(o, company + QStringLiteral("ANNI.mdf"));
    auto bolle = openCatalogue(o, company + QStringLiteral("BOLLE.mdf"));
    auto moviment = openCatalogue(o, company + QStringLiteral("MOVIMENT.mdf"));
    auto varie = openCatalogue(o, storedRoot(o) + QStringLiteral("ALTRO\\VARIE.mdf"));
    seedDemoParties({clienti.get(), anni.get(), bolle.get(), moviment.get(), varie.get()},
                    o.sourceDir + QStringLiteral("/data/demo/parties/municipalities.tsv"), o.years);
    seedDemoPayments(*clienti);
    seedDemoDocuments(
        [&](const QString &catalogue) { return openCatalogue(o, company + catalogue + QStringLiteral(".mdf")); },
        o.years);
}

} // namespace

void createWarehouseTables(db::Session &session, const QString &script)
{
    QStringList definitions;
    for (const QString &definition : db::splitScript(script))
        if (definition.contains(QLatin1String("{w}")))
            definitions << definition;
    if (definitions.isEmpty())
        return;
    const db::QueryResult warehouses = session.execute(QStringLiteral("SELECT CODICE FROM tbDepositi ORDER BY CODICE"));
    for (const QVariant &code : warehouses.cells) {
        const QString suffix = warehouseSuffix(code.toString());
        for (const QString &definition : definitions)
            db::createFromDefinition(session, QString(definition).replace(QStringLiteral("{w}"), suffix));
    }
}

QStringList sharedCatalogues()
{
    return {QStringLiteral("DITTE"), QStringLiteral("DIZIONARI"), QStringLiteral("VARIE"), QStringLiteral("DOCTRANSF")};
}

QStringList companyCatalogues()
{
    return {QStringLiteral("CONTAB"),    QStringLiteral("CONTABPN"), QStringLiteral("ANNI"),
            QStringLiteral("XIMPOSTAZ"), QStringLiteral("ARTICOLI"), QStringLiteral("CLIENTI"),
            QStringLiteral("MOVIMENT"),  QStringLiteral("BOLLE"),    QStringLiteral("FATTURE"),
            QStringLiteral("COMMESSE"),  QStringLiteral("PRODUZ"),   QStringLiteral("CONTRATTI")};
}

QString createCompany(const InstallOptions &o, int code, const QString &name)
{
    if (code < 2 || code > 999)
        return QStringLiteral("Company code %1 is outside 2 to 999").arg(code);
    try {
        db::setInstallationRoot(o.root);
        const QString root = QDir(o.root).absolutePath();
        const QString folder = QStringLiteral("DITTA") + QString::number(code).rightJustified(3, u'0');
        for (const QString &d : {QStringLiteral("DODERI/DITTE/") + folder, QStringLiteral("CONDIVISA/") + folder})
            if (!QDir().mkpath(root + u'/' + d))
                return QStringLiteral("Cannot create the folder %1/%2").arg(root, d);
        createCompanyCatalogues(o, folder.right(3));
        auto ditte = openCatalogue(o, storedRoot(o) + QStringLiteral("ALTRO\\DITTE.mdf"));
        if (!rowExists(*ditte, QStringLiteral("SELECT CODICE FROM tbDitte WHERE CODICE = ?"), {code})) {
            ditte->execute(QStringLiteral("INSERT INTO tbDitte (CODICE, TIPO, RAGSOC) VALUES (?, ?, ?)"),
                           {code, name, name});
            // The seeds name the demonstration company: a new company's header takes its own name.
            auto header =
                openCatalogue(o, storedRoot(o) + QStringLiteral("DITTE\\") + folder + QStringLiteral("\\CONTAB.mdf"));
            header->execute(QStringLiteral("UPDATE tbTConf SET RAGSOC = ?, NOMINATIVO = ?"), {name, name});
            auto options =
                openCatalogue(o, storedRoot(o) + QStringLiteral("DITTE\\") + folder + QStringLiteral("\\ANNI.mdf"));
            options->execute(QStringLiteral("UPDATE tbConf SET NOMINATIVO = ?, INDIRIZZO = NULL, CAP = NULL, "
                                            "LOCALITA = NULL, PROVINCIA = NULL, PART_IVA = NULL"),
                             {name});
        }
        db::clearSessionPool();
        return {};
    } catch (const db::DbException &e) {
        db::clearSessionPool();
        return e.error().description;
    }
}

QString installationFileText(const InstallOptions &o)
{
    // the shared folder and the attachments' folders on the office's share when it has a
    // letter of its own (a workstation that joins an installation)
    const QString shared = o.sharedDrive.isEmpty() ? o.dataDrive : o.sharedDrive;
    QStringList l;
    l << QStringLiteral("# Installation file: 15 counted lines; lines beginning with # are comments.")
      << QStringLiteral("# Passwords stay empty: the server engine takes its credentials from its own mechanisms.")
      << QSysInfo::machineHostName()                                           // 1 server computer
      << dataSourceOf(o)                                                       // 2 server
      << QStringLiteral("W")                                                   // 3 login kind
      << QString()                                                             // 4 login
      << QString()                                                             // 5 password
      << o.dataDrive                                                           // 6 data drive
      << shared + QStringLiteral(":\\CONDIVISA")                               // 7 shared folder
      << (unitedStates(o) ? QStringLiteral("US101") : QStringLiteral("IT103")) // 8 locale and date style
      << QStringLiteral("15")                                                  // 9 connection time-out
      << QStringLiteral("30")                                                  // 10 command time-out
      << shared + QStringLiteral(":\\CONDIVISA\\Documenti\\1")                 // 11-13 attachment folders
      << shared + QStringLiteral(":\\CONDIVISA\\Documenti\\2") << shared + QStringLiteral(":\\CONDIVISA\\Documenti\\3")
      << QString()  // 14 report login
      << QString(); // 15 report password
    return l.join(u'\n') + u'\n';
}

namespace
{
// The counted line `n` of an installation file (comment lines do not count), trimmed.
QString installationFileLine(const QString &iniText, int n)
{
    int counted = 0;
    for (const QString &line : iniText.split(u'\n')) {
        if (line.startsWith(u'#'))
            continue;
        if (++counted == n)
            return line.trimmed();
    }
    return {};
}
} // namespace

QString installationCountry(const QString &iniText)
{
    const QString country = installationFileLine(iniText, 8).left(2).toUpper();
    return country.isEmpty() ? QStringLiteral("IT") : country;
}

QString installationServerLine(const QString &iniText)
{
    return installationFileLine(iniText, 2);
}

QString withInstallationServerLine(const QString &iniText, const QString &server)
{
    QStringList lines = iniText.split(u'\n');
    int counted = 0;
    for (QString &line : lines) {
        if (line.startsWith(u'#'))
            continue;
        if (++counted == 2) {
            line = server;
            break;
        }
    }
    return lines.join(u'\n');
}

QString createInstallation(const InstallOptions &options, QMap<QString, QString> *generatedPasswords,
                           QStringList *changes)
{
    const auto tell = [&](const QString &change) {
        if (changes)
            *changes << change;
    };
    const QString root = QDir(options.root).absolutePath();
    const QString ini = root + QStringLiteral("/DODERI/ALTRO/Zavro.ini");
    const bool fileThere = QFileInfo::exists(ini);
    InstallOptions o = options;
    // An installation keeps its engine: completed without a server line, a server
    // installation stays on its server.
    const QString storedServer = fileThere ? installationServerLine(readTextFile(ini)) : QString();
    if (o.server.isEmpty() && storedServer.startsWith(QLatin1String("pg:"), Qt::CaseInsensitive))
        o.server = storedServer;
    // The server answers, to the program's role, before anything is made.
    if (!unitedStates(o) && o.country.compare(QLatin1String("IT"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("Unknown country \"%1\": an installation is \"IT\" or \"US\". Nothing was created.")
            .arg(o.country);
    // An installation keeps its country, which the date texts it stores follow.
    if (fileThere) {
        const QString stored = installationCountry(readTextFile(ini));
        if (stored.compare(o.country, Qt::CaseInsensitive) != 0 && options.upgrade &&
            options.country != QLatin1String("IT"))
            tell(QStringLiteral("The installation stays \"%1\": its country is not changed.").arg(stored));
        o.country = stored;
    }
    const ServerCheck server = checkServer(o.server);
    if (!server.problem.isEmpty())
        return server.problem;
    const bool existing = fileThere || server.holdsInstallation;
    if (existing && !options.upgrade) {
        if (!fileThere)
            return QStringLiteral("The database already holds an installation, left as it is: --upgrade completes "
                                  "it and keeps its rows; a further workstation joins it with --join. Nothing was "
                                  "created.");
        return QStringLiteral("%1 already holds an installation, left as it is (an upgrade adds what it lacks)")
            .arg(root);
    }
    // An upgrade keeps the users' data: the demonstration rows were written when the
    // installation was made, and writing them again would add them twice or put back what
    // the users changed.
    if (existing && o.demo)
        tell(QStringLiteral("The demonstration data are written only when an installation is made: not written "
                            "again."));
    if (existing)
        o.demo = false;
    int createdTables = 0;
    const int version = declaredSchemaVersion(o.sourceDir).number;
    try {
        db::setInstallationRoot(o.root);
        // a restore of several catalogues that stopped halfway is finished or undone before any
        // catalogue is opened, as the program does when it starts
        if (fileThere)
            if (const QString stopped =
                    settleStoppedRestoresOf(installationFileLine(readTextFile(ini), 7),
                                            o.sourceDir + QStringLiteral("/data/messages.tsv"), changes);
                !stopped.isEmpty())
                return stopped;
        // catalogues a newer program made or upgraded are left to that program's installer
        if (existing)
            if (const QString newer = newerCatalogues(
                    db::targetOf(catalogueConnectionString(o, storedRoot(o) + QStringLiteral("ALTRO\\DITTE.mdf"))),
                    version);
                !newer.isEmpty())
                return newer;
        for (const QString &d :
             {QStringLiteral("DODERI/ALTRO"), QStringLiteral("DODERI/DITTE/DITTA001"),
              QStringLiteral("DODERI/IMMAGINI"), QStringLiteral("DODERI/CONDIVISA/TEMP"),
              QStringLiteral("CONDIVISA/STAMPE"), QStringLiteral("CONDIVISA/TEMP"), QStringLiteral("CONDIVISA/MAIL"),
              QStringLiteral("CONDIVISA/Documenti/1"), QStringLiteral("CONDIVISA/Documenti/2"),
              QStringLiteral("CONDIVISA/Documenti/3"), QStringLiteral("CONDIVISA/DITTA001")})
            if (!QDir().mkpath(root + u'/' + d))
                return QStringLiteral("Cannot create the folder %1/%2").arg(root, d);

        // an upgrade names each file it writes (those it lacked), a new installation them all at once
        QStringList files =
            copyPictures(o.sourceDir + QStringLiteral("/data/images"), root + QStringLiteral("/DODERI/IMMAGINI"));
        if (const QString program = installProgram(o.programFile, root + QStringLiteral("/DODERI")); !program.isEmpty())
            tell(program);
        QStringList reports;
        if (const QString failed = installReports(o.sourceDir + QStringLiteral("/data/reports"),
                                                  o.sourceDir + QStringLiteral("/data/messages.tsv"),
                                                  root + QStringLiteral("/CONDIVISA"), &reports);
            !failed.isEmpty())
            return failed;
        // a new installation's reports in one line; an upgrade names each file it wrote
        if (existing)
            for (const QString &report : std::as_const(reports))
                tell(report);
        else
            tell(QStringLiteral("Reports written: %1 in %2/CONDIVISA/STAMPE and STAMPE-US")
                     .arg(reports.size())
                     .arg(root));

        if (const QString failed = installBiWorkbooks(o.sourceDir + QStringLiteral("/data/seed/DITTE/tbBI.tsv"),
                                                      root + QStringLiteral("/CONDIVISA"), &files);
            !failed.isEmpty())
            return failed;
        // the attached documents' templates, in the documents folder on the shared folder's drive
        if (const QString failed = installDocumentTemplates(root + QStringLiteral("/DOCUMENTI"), &files);
            !failed.isEmpty())
            return failed;
        if (writeMonitorSettings(root + QStringLiteral("/DODERI/ALTRO")))
            files << root + QStringLiteral("/DODERI/ALTRO/Monitor.ini");
        if (existing)
            for (const QString &file : std::as_const(files))
                tell(QStringLiteral("File written: %1").arg(file));
        if (!QFileInfo::exists(ini)) {
            QFile f(ini);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
                return QStringLiteral("Cannot write %1").arg(ini);
            f.write(installationFileText(o).toUtf8());
            tell(QStringLiteral("Installation file written: %1").arg(ini));
        } else if (storedServer != dataSourceOf(o)) {
            // a corrected server line replaces the one the file holds; the rest stays
            QFile f(ini);
            const QString text = readTextFile(ini);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate))
                return QStringLiteral("Cannot write %1").arg(ini);
            f.write(withInstallationServerLine(text, dataSourceOf(o)).toUtf8());
            tell(QStringLiteral("Server line of %1: \"%2\" became \"%3\"").arg(ini, storedServer, dataSourceOf(o)));
        }

        const QString schemaDir = o.sourceDir + QStringLiteral("/schema/");
        for (const QString &cat : sharedCatalogues()) {
            const QString stored = storedRoot(o) + QStringLiteral("ALTRO\\") + cat + QStringLiteral(".mdf");
            auto s = openCatalogue(o, stored);
            createTables(*s, readTextFile(schemaDir + cat + QStringLiteral(".sql")), o.years, version, &createdTables,
                         changes);
            seedCatalogue(*s, o, cat);
            if (cat == QLatin1String("DIZIONARI")) {
                if (const int added =
                        seedMessages(*s, readTextFile(o.sourceDir + QStringLiteral("/data/messages.tsv")));
                    added > 0 && existing)
                    tell(QStringLiteral("Messages added: %1").arg(added));
                // the texts an earlier version shipped become today's; the office's stay
                if (existing)
                    for (const QString &change : upgradeDictionaryTexts(*s, o.sourceDir))
                        tell(change);
            }
            if (cat == QLatin1String("DITTE")) {
                setUpUsers(*s, o, generatedPasswords);
                const QString order = unitedStates(o) ? QStringLiteral("mmddyy") : QStringLiteral("ddmmyy");
                if (storedDateOrder(*s).isEmpty())
                    tell(QStringLiteral("Order of the stored dates recorded: %1").arg(order));
                recordStoredDateOrder(*s, order);
            }
        }
        createCompanyCatalogues(o, QStringLiteral("001"), &createdTables, changes);
        // the texts an earlier version stored in another form than their column keeps
        if (existing)
            for (const QString &cat : companyCatalogues()) {
                const auto catalogue = openCatalogue(o, storedRoot(o) + QStringLiteral("DITTE\\DITTA001\\") + cat +
                                                            QStringLiteral(".mdf"));
                for (const QString &change :
                     convertStoredDateForms(*catalogue, cat, unitedStates(o)) + convertStoredRateTexts(*catalogue, cat))
                    tell(change);
            }
        tell(QStringLiteral("Tables created: %1").arg(createdTables));
        // the label formats an earlier installation shipped otherwise, where the office kept them
        if (existing)
            for (const QString &change : reviseShippedLabelFormats(
                     *openCatalogue(o, storedRoot(o) + QStringLiteral("DITTE\\DITTA001\\XIMPOSTAZ.mdf")),
                     o.sourceDir + QStringLiteral("/data/seed/XIMPOSTAZ/tbEtCarta.tsv")))
                tell(change);
        if (o.demo)
            tell(QStringLiteral("Demonstration company filled"));
        if (o.demo)
            installDemoParties(o);
        if (o.demo)
            seedDemoAnalytics(*openCatalogue(o, storedRoot(o) + QStringLiteral("DITTE\\DITTA001\\CONTAB.mdf")),
                              o.sourceDir + QStringLiteral("/data/demo/analytics"));
        if (o.demo) {
            const QString company = storedRoot(o) + QStringLiteral("DITTE\\DITTA001\\");
            seedDemoArticles(*openCatalogue(o, company + QStringLiteral("ARTICOLI.mdf")),
                             *openCatalogue(o, company + QStringLiteral("CLIENTI.mdf")),
                             *openCatalogue(o, storedRoot(o) + QStringLiteral("ALTRO\\VARIE.mdf")),
                             o.sourceDir + QStringLiteral("/data/demo/articles"),
                             readTextFile(schemaDir + QStringLiteral("ARTICOLI.sql")));
            seedDemoArticleVariants(*openCatalogue(o, company + QStringLiteral("ARTICOLI.mdf")),
                                    o.sourceDir + QStringLiteral("/data/demo/articles"),
                                    root + QStringLiteral("/CONDIVISA/DITTA001/IMMAGINI"));
            seedDemoLayoutBackgrounds(*openCatalogue(o, company + QStringLiteral("XIMPOSTAZ.mdf")),
                                      root + QStringLiteral("/CONDIVISA/DITTA001/MODULI"));
            seedDemoOperatorPhotos(*openCatalogue(o, company + QStringLiteral("ARTICOLI.mdf")),
                                   root + QStringLiteral("/CONDIVISA/DITTA001/IMMAGINI"),
                                   o.dataDrive + QStringLiteral(":\\CONDIVISA\\DITTA001\\IMMAGINI\\"));
            seedDemoLastSales(*openCatalogue(o, company + QStringLiteral("ARTICOLI.mdf")),
                              *openCatalogue(o, company + QStringLiteral("CLIENTI.mdf")),
                              o.sourceDir + QStringLiteral("/data/demo/articles"));
            seedDemoFiscalWarehouse(*openCatalogue(o, company + QStringLiteral("ANNI.mdf")),
                                    *openCatalogue(o, company + QStringLiteral("ARTICOLI.mdf")),
                                    *openCatalogue(o, company + QStringLiteral("BOLLE.mdf")),
                                    *openCatalogue(o, company + QStringLiteral("CLIENTI.mdf")),
                                    readTextFile(schemaDir + QStringLiteral("ARTICOLI.sql")), o.years);
        }
        if (o.demo)
            seedDemoPackagingLevy(*openCatalogue(o, storedRoot(o) + QStringLiteral("DITTE\\DITTA001\\ARTICOLI.mdf")),
                                  *openCatalogue(o, storedRoot(o) + QStringLiteral("DITTE\\DITTA001\\CLIENTI.mdf")));
        if (o.demo)
            seedDemoBranches(*openCatalogue(o, storedRoot(o) + QStringLiteral("ALTRO\\DIZIONARI.mdf")),
                             o.sourceDir + QStringLiteral("/data/demo/branches"));
        if (o.demo)
            seedDemoBudgets(*openCatalogue(o, storedRoot(o) + QStringLiteral("DITTE\\DITTA001\\CONTAB.mdf")),
                            o.sourceDir + QStringLiteral("/data/demo/budgets"), o.years);
        if (o.demo)
            seedDemoTreasury(*openCatalogue(o, storedRoot(o) + QStringLiteral("DITTE\\DITTA001\\XIMPOSTAZ.mdf")),
                             *openCatalogue(o, storedRoot(o) + QStringLiteral("DITTE\\DITTA001\\CONTAB.mdf")));
        if (o.demo)
            seedDemoBankMovements(*openCatalogue(o, storedRoot(o) + QStringLiteral("DITTE\\DITTA001\\CONTABPN.mdf")),
                                  *openCatalogue(o, storedRoot(o) + QStringLiteral("DITTE\\DITTA001\\XIMPOSTAZ.mdf")),
                                  *openCatalogue(o, storedRoot(o) + QStringLiteral("DITTE\\DITTA001\\CONTAB.mdf")),
                                  o.years);
        if (o.demo)
            seedDemoTreasuryAnalyses(
                *openCatalogue(o, storedRoot(o) + QStringLiteral("DITTE\\DITTA001\\CONTABPN.mdf")),
                *openCatalogue(o, storedRoot(o) + QStringLiteral("DITTE\\DITTA001\\XIMPOSTAZ.mdf")),
                *openCatalogue(o, storedRoot(o) + QStringLiteral("DITTE\\DITTA001\\CONTAB.mdf")),
                *openCatalogue(o, storedRoot(o) + QStringLiteral("DITTE\\DITTA001\\CLIENTI.mdf")), o.years);
        if (o.demo)
            seedDemoPostings(*openCatalogue(o, storedRoot(o) + QStringLiteral("DITTE\\DITTA001\\CONTAB.mdf")),
                             dataSourceOf(o), o.dataDrive, o.years.isEmpty() ? 0 : o.years.last());
        if (o.demo)
            seedDemoAnalyticMovements(dataSourceOf(o), o.dataDrive, o.years.isEmpty() ? 0 : o.years.last());
        if (o.demo)
            seedDemoInvoiceCompletion(dataSourceOf(o), o.dataDrive, o.years.isEmpty() ? 0 : o.years.last());
        if (o.demo)
            seedDemoOpenItems(*openCatalogue(o, storedRoot(o) + QStringLiteral("DITTE\\DITTA001\\ANNI.mdf")),
                              *openCatalogue(o, storedRoot(o) + QStringLiteral("DITTE\\DITTA001\\CLIENTI.mdf")),
                              o.years.isEmpty() ? 0 : o.years.last());
        if (o.demo)
            seedDemoMonitor(*openCatalogue(o, storedRoot(o) + QStringLiteral("DITTE\\DITTA001\\ANNI.mdf")));
        if (o.demo)
            seedDemoForecast([&](const QString &file) { return openCatalogue(o, storedRoot(o) + file); }, o.years);
        if (o.demo && !o.years.isEmpty())
            seedDemoQuoteCommitment([&](const QString &file) { return openCatalogue(o, storedRoot(o) + file); },
                                    o.years.last());
        if (o.demo)
            seedDemoJobs([&](const QString &file) { return openCatalogue(o, storedRoot(o) + file); }, o.years);
        if (o.demo) {
            // a product sheet for each article the demonstration jobs use
            const db::QueryResult r =
                openCatalogue(o, storedRoot(o) + QStringLiteral("DITTE\\DITTA001\\ARTICOLI.mdf"))
                    ->execute(QStringLiteral("SELECT TOP(6) CODICE FROM tbArticoli ORDER BY NUMERO"));
            QStringList codes;
            for (int i = 0; i < r.rowCount; ++i)
                codes << r.cells.at(i).toString().trimmed();
            if (const QString failed =
                    installDemoProductSheets(root + QStringLiteral("/CONDIVISA/Documenti/3/SCHEDE"), codes);
                !failed.isEmpty())
                return failed;
        }
        if (o.demo)
            seedDemoJobCards([&](const QString &file) { return openCatalogue(o, storedRoot(o) + file); }, o.years);
        if (o.demo)
            seedDemoJobLists(*openCatalogue(o, storedRoot(o) + QStringLiteral("DITTE\\DITTA001\\COMMESSE.mdf")));
        if (o.demo)
            seedDemoSpecialPriceLists(
                *openCatalogue(o, storedRoot(o) + QStringLiteral("DITTE\\DITTA001\\COMMESSE.mdf")));
        if (o.demo)
            seedDemoFulfilment(*openCatalogue(o, storedRoot(o) + QStringLiteral("DITTE\\DITTA001\\CLIENTI.mdf")),
                               root + QStringLiteral("/CONDIVISA/DITTA001"), o.years.isEmpty() ? 0 : o.years.last());
        if (o.demo)
            seedDemoJobTotals([&](const QString &file) { return openCatalogue(o, storedRoot(o) + file); }, o.years);
        if (o.demo)
            seedDemoJobLaunches([&](const QString &file) { return openCatalogue(o, storedRoot(o) + file); }, o.years);
        if (o.demo)
            seedDemoQuotes([&](const QString &file) { return openCatalogue(o, storedRoot(o) + file); }, o.years);
        if (o.demo)
            seedDemoBusinessIntelligence([&](const QString &file) { return openCatalogue(o, storedRoot(o) + file); },
                                         o.years);
        if (o.demo)
            seedDemoJobRowWindows([&](const QString &file) { return openCatalogue(o, storedRoot(o) + file); }, o.years);
        if (o.demo) {
            // the demonstration jobs and quotes without a number suffix keep '' as every document
            // under the unique number index does (what an upgrade would otherwise change)
            auto commesse = openCatalogue(o, storedRoot(o) + QStringLiteral("DITTE\\DITTA001\\COMMESSE.mdf"));
            for (int year : o.years)
                for (const char *table : {"tbCom", "tbPrv"})
                    commesse->execute(QStringLiteral("UPDATE ") + QString::fromLatin1(table) +
                                      QString::number(year % 100).rightJustified(2, u'0') +
                                      QStringLiteral(" SET NUMEROBIS = '' WHERE NUMEROBIS IS NULL"));
            // each job numbered as its document, as the program numbers its own (their dates
            // still day first: a US installation turns them below)
            numberDemoJobsAsTheirDocuments(
                *commesse, *openCatalogue(o, storedRoot(o) + QStringLiteral("DITTE\\DITTA001\\CLIENTI.mdf")), o.years,
                false);
        }
        // an installation made before the demonstration's jobs carried one number: its shipped
        // jobs take their documents' numbers (the office's own jobs keep theirs)
        if (existing)
            for (const QString &change : numberDemoJobsAsTheirDocuments(
                     *openCatalogue(o, storedRoot(o) + QStringLiteral("DITTE\\DITTA001\\COMMESSE.mdf")),
                     *openCatalogue(o, storedRoot(o) + QStringLiteral("DITTE\\DITTA001\\CLIENTI.mdf")), o.years,
                     unitedStates(o)))
                tell(change);
        if (o.demo)
            seedDemoAnalyticYear(*openCatalogue(o, storedRoot(o) + QStringLiteral("DITTE\\DITTA001\\CONTABPN.mdf")),
                                 *openCatalogue(o, storedRoot(o) + QStringLiteral("DITTE\\DITTA001\\CONTAB.mdf")),
                                 *openCatalogue(o, storedRoot(o) + QStringLiteral("DITTE\\DITTA001\\COMMESSE.mdf")),
                                 o.sourceDir + QStringLiteral("/data/demo/analytics"), o.years);
        // a US installation stores its dates month first: the demonstration rows' too
        if (o.demo && unitedStates(o)) {
            for (const QString &cat : sharedCatalogues())
                storeDemoDatesMonthFirst(
                    *openCatalogue(o, storedRoot(o) + QStringLiteral("ALTRO\\") + cat + QStringLiteral(".mdf")));
            for (const QString &cat : companyCatalogues())
                storeDemoDatesMonthFirst(*openCatalogue(o, storedRoot(o) + QStringLiteral("DITTE\\DITTA001\\") + cat +
                                                               QStringLiteral(".mdf")));
            // and writes its numbers as a US user does
            storeDemoDataSheetPricesUsForm(
                *openCatalogue(o, storedRoot(o) + QStringLiteral("DITTE\\DITTA001\\ARTICOLI.mdf")));
        }
        // a US installation's demonstration custom prints title their reports in English; an
        // upgrade writes the titles an earlier version left in Italian (the office's stay)
        if (unitedStates(o) && (o.demo || existing))
            for (const QString &change : translateDemoCustomPrintTitles(
                     *openCatalogue(o, storedRoot(o) + QStringLiteral("DITTE\\DITTA001\\XIMPOSTAZ.mdf")),
                     readCatalogueTexts(o.sourceDir + QStringLiteral("/data/messages.tsv"))))
                if (existing)
                    tell(change);
        db::refreshPlannerStatistics(*openCatalogue(o, storedRoot(o) + QStringLiteral("ALTRO\\DITTE.mdf")));
        db::clearSessionPool();
        return {};
    } catch (const db::DbException &e) {
        db::clearSessionPool();
        return e.error().description;
    }
}

QString installProgramFiles(const InstallOptions &o, const QString &root)
{
    copyPictures(o.sourceDir + QStringLiteral("/data/images"), root + QStringLiteral("/DODERI/IMMAGINI"));
    return installProgram(o.programFile, root + QStringLiteral("/DODERI"));
}
