#include "install/Installer.h"

#include "core/DataAccess.h"
#include "platform/db/CatalogueAdmin.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/HostPaths.h"
#include "platform/db/Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QRegularExpression>
#include <QTextStream>

namespace {

QString readText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll());
}

QString storedRoot(const InstallOptions &o) { return o.dataDrive + QStringLiteral(":\\DODERI\\"); }

QString dataSourceOf(const InstallOptions &o) { return o.server.isEmpty() ? QStringLiteral("(local)") : o.server; }

std::shared_ptr<db::Session> openCatalogue(const InstallOptions &o, const QString &storedFile)
{
    db::ConnectionString cs;
    cs.set(QStringLiteral("Data Source"), dataSourceOf(o));
    cs.set(QStringLiteral("Initial File Name"), storedFile);
    cs.set(QStringLiteral("Initial Catalog"), catalogueOfFile(storedFile));
    const db::SessionTarget target = db::targetOf(cs.toString());
    db::createCatalogue(target);
    return db::openSession(target);
}

// Runs the table definitions of schema/<base>.sql, per-year ones once per year.
void createTables(db::Session &session, const QString &script, const QList<int> &years)
{
    for (const QString &definition : db::splitScript(script)) {
        if (definition.contains(QLatin1String("{yy}"))) {
            for (int year : years)
                db::createFromDefinition(session, QString(definition).replace(QStringLiteral("{yy}"),
                                                                             QString::number(year % 100).rightJustified(2, u'0')));
        } else {
            db::createFromDefinition(session, definition);
        }
    }
}

bool rowExists(db::Session &s, const QString &sql, const QVariantList &params)
{
    return s.execute(sql, params).rowCount > 0;
}

// Messages from data/messages.tsv: number, Italian, English.
void seedMessages(db::Session &s, const QString &tsv)
{
    const QStringList lines = tsv.split(u'\n');
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList f = lines[i].split(u'\t');
        if (f.size() < 3 || f[0].trimmed().isEmpty())
            continue;
        const int number = f[0].toInt();
        QString table = QStringLiteral("tbMessage");
        int key = number;
        if (number >= 20000) {
            table = QStringLiteral("tbMenu");
            key = number - 20000;
        } else if (number >= 10000) {
            table = QStringLiteral("tbMessageStmp");
            key = number - 10000;
        }
        if (rowExists(s, QStringLiteral("SELECT NUMERO FROM ") + table + QStringLiteral(" WHERE NUMERO = ?"), {key}))
            continue;
        s.execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (NUMERO, STRINGA1, STRINGA2) VALUES (?, ?, ?)"),
                  {key, f[1], f[2].trimmed()});
    }
}

} // namespace

QStringList sharedCatalogues()
{
    return {QStringLiteral("DITTE"), QStringLiteral("DIZIONARI"), QStringLiteral("VARIE"), QStringLiteral("DOCTRANSF")};
}

QStringList companyCatalogues()
{
    return {QStringLiteral("CONTAB"),  QStringLiteral("CONTABPN"), QStringLiteral("ANNI"),    QStringLiteral("XIMPOSTAZ"),
            QStringLiteral("ARTICOLI"), QStringLiteral("CLIENTI"),  QStringLiteral("MOVIMENT"), QStringLiteral("BOLLE"),
            QStringLiteral("FATTURE"),  QStringLiteral("COMMESSE"), QStringLiteral("PRODUZ"),  QStringLiteral("CONTRATTI")};
}

QString installationFileText(const InstallOptions &o)
{
    QStringList l;
    l << QStringLiteral("# Installation file: 15 counted lines; lines beginning with # are comments.")
      << QStringLiteral("# Passwords stay empty: the server engine takes its credentials from its own mechanisms.")
      << QSysInfo::machineHostName()              // 1 server computer
      << dataSourceOf(o)                         // 2 server
      << QStringLiteral("W")                     // 3 login kind
      << QString()                               // 4 login
      << QString()                               // 5 password
      << o.dataDrive                             // 6 data drive
      << o.dataDrive + QStringLiteral(":\\CONDIVISA") // 7 shared folder
      << QStringLiteral("IT103")                 // 8 locale and date style
      << QStringLiteral("15")                    // 9 connection time-out
      << QStringLiteral("30")                    // 10 command time-out
      << o.dataDrive + QStringLiteral(":\\CONDIVISA\\Documenti\\1") // 11-13 attachment folders
      << o.dataDrive + QStringLiteral(":\\CONDIVISA\\Documenti\\2")
      << o.dataDrive + QStringLiteral(":\\CONDIVISA\\Documenti\\3")
      << QString()                               // 14 report login
      << QString();                              // 15 report password
    return l.join(u'\n') + u'\n';
}

QString createInstallation(const InstallOptions &o)
{
    try {
        db::setInstallationRoot(o.root);
        const QString root = QDir(o.root).absolutePath();
        for (const QString &d : {QStringLiteral("DODERI/ALTRO"), QStringLiteral("DODERI/DITTE/DITTA001"),
                                 QStringLiteral("DODERI/IMMAGINI"), QStringLiteral("DODERI/CONDIVISA/TEMP"),
                                 QStringLiteral("CONDIVISA/STAMPE"), QStringLiteral("CONDIVISA/TEMP"),
                                 QStringLiteral("CONDIVISA/MAIL"), QStringLiteral("CONDIVISA/Documenti/1"),
                                 QStringLiteral("CONDIVISA/Documenti/2"), QStringLiteral("CONDIVISA/Documenti/3"),
                                 QStringLiteral("CONDIVISA/DITTA001")})
            if (!QDir().mkpath(root + u'/' + d))
                return QStringLiteral("Cannot create the folder %1/%2").arg(root, d);

        const QString ini = root + QStringLiteral("/DODERI/ALTRO/Zavro.ini");
        if (!QFileInfo::exists(ini)) {
            QFile f(ini);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
                return QStringLiteral("Cannot write %1").arg(ini);
            f.write(installationFileText(o).toUtf8());
        }

        const QString schemaDir = o.sourceDir + QStringLiteral("/schema/");
        for (const QString &cat : sharedCatalogues()) {
            const QString stored = storedRoot(o) + QStringLiteral("ALTRO\\") + cat + QStringLiteral(".mdf");
            auto s = openCatalogue(o, stored);
            createTables(*s, readText(schemaDir + cat + QStringLiteral(".sql")), o.years);
            if (cat == QLatin1String("DIZIONARI"))
                seedMessages(*s, readText(o.sourceDir + QStringLiteral("/data/messages.tsv")));
            if (cat == QLatin1String("DITTE")) {
                if (!rowExists(*s, QStringLiteral("SELECT CODICE FROM tbDitte WHERE CODICE = ?"), {QStringLiteral("001")}))
                    s->execute(QStringLiteral("INSERT INTO tbDitte (CODICE, RAGSOC, RETE) VALUES (?, ?, ?)"),
                               {QStringLiteral("001"), QStringLiteral("DITTA DIMOSTRATIVA S.R.L."), QString()});
                for (const QString &user : {QStringLiteral("ADMIN"), QStringLiteral("SERVICE")})
                    if (!rowExists(*s, QStringLiteral("SELECT UTENTE FROM tbUtenti WHERE UTENTE = ? AND SW = 3"), {user}))
                        s->execute(QStringLiteral("INSERT INTO tbUtenti (UTENTE, PASSWORD, SW, C1, C2, C3, C4, C5, C6, C7) "
                                                  "VALUES (?, '', 3, -1, -1, -1, -1, -1, -1, -1)"),
                                   {user});
            }
        }
        for (const QString &cat : companyCatalogues()) {
            const QString stored = storedRoot(o) + QStringLiteral("DITTE\\DITTA001\\") + cat + QStringLiteral(".mdf");
            auto s = openCatalogue(o, stored);
            createTables(*s, readText(schemaDir + cat + QStringLiteral(".sql")), o.years);
            if (cat == QLatin1String("CONTAB") && !rowExists(*s, QStringLiteral("SELECT ID FROM tbTConf"), {}))
                s->execute(QStringLiteral("INSERT INTO tbTConf (RAGSOC, RETETEMP) VALUES (?, 3)"),
                           {QStringLiteral("DITTA DIMOSTRATIVA S.R.L.")});
            if (cat == QLatin1String("ANNI"))
                for (int year : o.years)
                    if (!rowExists(*s, QStringLiteral("SELECT ANNO FROM tbAnni WHERE ANNO = ?"), {QString::number(year)}))
                        s->execute(QStringLiteral("INSERT INTO tbAnni (ANNO) VALUES (?)"), {QString::number(year)});
        }
        db::clearSessionPool();
        return {};
    } catch (const db::DbException &e) {
        db::clearSessionPool();
        return e.error().description;
    }
}
