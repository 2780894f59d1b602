// An office that installed an earlier version of the program (the demonstration installation
// as commit 38ddeb5's installer made it, tests/fixtures/earlier-installation) and worked in it
// updates the program and runs `zavro-install --upgrade`: every catalogue then holds the same
// tables, columns, defaults, indexes and triggers as a fresh installation of today, every row
// of the earlier installation and of its users is still there, and the program starts on it
// and fulfils a job into an invoice posted in the journal.
#include "ShellFixture.h"

#include "articles/engine/Warehouses.h"
#include "articles/frmSeekA.h"
#include "core/CatalogueVersions.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalConnections.h"
#include "core/GlobalOptions.h"
#include "core/GlobalReset.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "documents/headerdialogs/frmPrdPODP.h"
#include "install/DemoDateOrder.h"
#include "install/Installer.h"
#include "jobs/engine/JobFulfilment.h"
#include "platform/db/CatalogueShape.h"
#include "platform/db/CatalogueVersion.h"
#include "platform/db/HostPaths.h"
#include "platform/db/PgAdminConnection.h"
#include "platform/db/Session.h"
#include "platform/db/SqliteFile.h"
#include "platform/ui/TestPrompt.h"
#include "platform/vb/Dates.h"
#include "printing/frmSModST.h"
#include "shell/Login.h"
#include "shell/MdMainXJ.h"
#include "support/RowTexts.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>
#include <zlib.h>

namespace
{

QString fixture(const QString &name)
{
    return qEnvironmentVariable("ZAVRO_SOURCE_DIR") + QStringLiteral("/tests/fixtures/earlier-installation/") + name;
}

QByteArray gunzip(const QString &file)
{
    QByteArray out;
    gzFile in = gzopen(file.toLocal8Bit().constData(), "rb");
    if (!in)
        return out;
    char buffer[1 << 16];
    int n = 0;
    while ((n = gzread(in, buffer, sizeof buffer)) > 0)
        out.append(buffer, n);
    gzclose(in);
    return out;
}

QStringList cellTexts(const db::QueryResult &r)
{
    QStringList rows = rowTexts(r);
    rows.sort();
    return rows;
}

// The treasury analyses' work tables of the earlier form give way to the users' ones (an
// upgrade step of the installer): their rows are results, made again on demand.
bool analysisWorkTable(const QString &table)
{
    static const QStringList names = {QStringLiteral("tbtdisp"), QStringLiteral("tbtconsbud"),
                                      QStringLiteral("tbtriep"), QStringLiteral("tbtripart")};
    return names.contains(table.toLower());
}

// The tables of the message catalogue and the dictionary whose shipped texts an upgrade
// brings to today's.
bool dictionaryTextTable(const QString &table)
{
    static const QStringList names = {QStringLiteral("tbmessage"), QStringLiteral("tbmessagestmp"),
                                      QStringLiteral("tbmenu"),    QStringLiteral("tbtoolbar"),
                                      QStringLiteral("tbform"),    QStringLiteral("tbcontrolli"),
                                      QStringLiteral("tbmemo"),    QStringLiteral("tbziniz")};
    return names.contains(table.toLower());
}

class EarlierInstallationUpgradeTest : public ShellTest
{
protected:
    std::shared_ptr<db::Session> session(const QString &file) { return db::pooledSession(connectionStringFor(file)); }
    db::QueryResult sql(const QString &file, const QString &statement, const QVariantList &params = {})
    {
        return session(stored(file))->execute(statement, params);
    }
    QMap<QString, db::CatalogueShape> shapes()
    {
        QMap<QString, db::CatalogueShape> out;
        for (const QString &file : catalogueFiles())
            out.insert(file, db::catalogueShape(*session(file)));
        db::clearSessionPool();
        return out;
    }

    // The installation of this test replaced by the earlier version's: its catalogue files,
    // or its server database's schemas and shared objects.
    void installEarlierVersion()
    {
        db::clearSessionPool();
        db::forgetTableInfo();
        if (!onPostgres()) {
            const QString dump = QString::fromUtf8(gunzip(fixture(QStringLiteral("sqlite.sql.gz"))));
            ASSERT_FALSE(dump.isEmpty());
            const QStringList parts = dump.split(QStringLiteral("-- file "), Qt::SkipEmptyParts);
            ASSERT_EQ(parts.size(), 16);
            for (const QString &part : parts) {
                const qsizetype end = part.indexOf(u'\n');
                const QString file = hostRoot() + u'/' + part.left(end).trimmed();
                for (const QString &suffix :
                     {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral(".locks")})
                    QFile::remove(file + suffix);
                db::SqliteFile f(file, file, db::SqliteFile::Mode::Create);
                f.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
                f.exec(part.mid(end + 1));
            }
            return;
        }
        {
            db::PgAdminConnection server(dataSource());
            for (const QVariantList &schema :
                 server.query(QStringLiteral("SELECT nspname FROM pg_namespace WHERE nspname NOT LIKE 'pg\\_%' AND "
                                             "nspname <> 'information_schema'")))
                server.exec(
                    QStringLiteral("DROP SCHEMA %1 CASCADE").arg(db::quotedPostgresName(schema.value(0).toString())));
            server.exec(QStringLiteral("CREATE SCHEMA public"));
        }
        QTemporaryFile script;
        ASSERT_TRUE(script.open());
        script.write(gunzip(fixture(QStringLiteral("postgresql.sql.gz"))));
        script.close();
        QProcess psql;
        psql.start(QStringLiteral("psql"),
                   {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                    QStringLiteral("-d"), dataSource().mid(dataSource().indexOf(u'=') + 1), QStringLiteral("-f"),
                    script.fileName()});
        ASSERT_TRUE(psql.waitForFinished(120000));
        ASSERT_EQ(psql.exitCode(), 0) << psql.readAllStandardError().toStdString();
    }

    // Every row of every table of the earlier installation, by table, over the columns that
    // keep their type and Null rule in today's tables. A date text stands for its date, which
    // the upgrade keeps whatever length of the column's one form it writes it in.
    QMap<QString, QStringList> rowsOver(const QMap<QString, db::CatalogueShape> &earlier,
                                        const QMap<QString, db::CatalogueShape> &today)
    {
        QMap<QString, QStringList> all;
        for (auto it = earlier.cbegin(); it != earlier.cend(); ++it) {
            const auto s = session(it.key());
            for (const db::TableShape &t : it.value().tables) {
                const db::TableShape *now = today.value(it.key()).table(t.name);
                if (!now || analysisWorkTable(t.name))
                    continue;
                QStringList dateColumns;
                for (const db::ColumnDeclaration &c : s->columnDeclarations(t.name))
                    if (isDateTextColumn(c))
                        dateColumns << c.name.toUpper();
                // the texts of the messages and dictionary rows are brought to today's (asserted
                // apart); their rows stay
                const bool shippedTexts =
                    it.key().endsWith(QLatin1String("DIZIONARI.mdf")) && dictionaryTextTable(t.name);
                QStringList columns;
                QList<bool> dates, rates;
                for (const db::ColumnShape &c : t.columns)
                    if (const db::ColumnShape *n = now->column(c.name);
                        n && n->type == c.type && n->notNull == c.notNull &&
                        !(shippedTexts && c.name.startsWith(QLatin1String("STRINGA"), Qt::CaseInsensitive))) {
                        columns << s->quoteIdentifier(c.name);
                        dates << dateColumns.contains(c.name.toUpper());
                        rates << (c.name.compare(QLatin1String("CODICE_IVA"), Qt::CaseInsensitive) == 0);
                    }
                db::QueryResult r =
                    s->executeNative(QStringLiteral("SELECT %1 FROM %2")
                                         .arg(columns.join(QStringLiteral(", ")), s->quoteIdentifier(t.name)));
                // a date text stands for its date, a rate kept as text for its number: the forms
                // the upgrade writes them in keep both
                for (qsizetype i = 0; i < r.cells.size(); ++i)
                    if (r.cells[i].isNull()) {
                        continue;
                    } else if (dates.value(i % columns.size())) {
                        if (const auto date = vb::dateFromStoredText(r.cells[i].toString().trimmed()))
                            r.cells[i] = date->toString(Qt::ISODate);
                    } else if (rates.value(i % columns.size()) && r.cells[i].typeId() == QMetaType::QString) {
                        r.cells[i] = r.cells[i].toString().replace(u',', u'.');
                    }
                all.insert(it.key() + u'/' + t.name.toLower(), cellTexts(r));
            }
        }
        db::clearSessionPool();
        return all;
    }

    // A day of the office's work in the earlier version: a customer, a job with its rows, a
    // bank movement, and the company's options set to post documents into the journal.
    void workInTheEarlierVersion()
    {
        sql(QStringLiteral("DITTE\\DITTA001\\CLIENTI.mdf"),
            QStringLiteral("INSERT INTO tbClienti (NOMINATIVO, INDIRIZZO, CAP, LOCALITA, PROVINCIA, PART_IVA) VALUES "
                           "('OFFICINA ROSSI SNC', 'VIA DEI MILLE 7', '20100', 'MILANO', 'MI', '01234567897')"));
        const QVariant customer =
            sql(QStringLiteral("DITTE\\DITTA001\\CLIENTI.mdf"), QStringLiteral("SELECT MAX(CODICE) FROM tbClienti"))
                .cells.value(0);
        const QString commesse = QStringLiteral("DITTE\\DITTA001\\COMMESSE.mdf");
        sql(commesse,
            QStringLiteral("INSERT INTO tbCom26 (NUMERO, DATA, DESCRIZIONE, CODICE_CF, NOMIN_CF, LOCALIT_CF, "
                           "ALIQCOD, PERC_IVA, RUNDOC, TIPO_CAUS, CLFR_CAUS, CODICE_PAG) VALUES (900, '020326', "
                           "'REVISIONE IMPIANTO', ?, 'OFFICINA ROSSI SNC', 'MILANO', 22, 22, 0, 'P', 'C', 1)"),
            {customer});
        job = sql(commesse, QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 WHERE NUMERO = 900")).cells.value(0);
        // each row as the job window keeps it: the net price and the row's amount
        for (const auto &[position, text, quantity, price] : {std::tuple{1, "REVISIONE QUADRO ELETTRICO", 2.0, 150.0},
                                                              std::tuple{2, "SOSTITUZIONE INTERRUTTORI", 4.0, 35.5}})
            sql(commesse,
                QStringLiteral("INSERT INTO tbComm26 (NUMERO_DOC, POSIZIONE, TIPO, DESCRIZION, UNITA_MIS1, QUANTITA, "
                               "QUANTITA1, PREZZ_SCONT, PREZZ_VEND, ALIQCOD, CODICE_IVA, PERC_IVA, ESCL, RUN, RUNDOC) "
                               "VALUES (?, ?, 'A', ?, 'NR', ?, ?, ?, ?, 22, 22, 22, 0, 0, 0)"),
                {job, position, QString::fromLatin1(text), quantity, quantity, price, quantity * price});
        sql(QStringLiteral("DITTE\\DITTA001\\CONTABPN.mdf"),
            QStringLiteral("INSERT INTO tbTesor26 (NUMERO, DATA, DATAV, ENTRATA, NOTE) VALUES ('UT-1', '020326', "
                           "'020326', 1250.4, 'BONIFICO ROSSI')"));
        // texts the upgrade leaves in a column of six digits: no date, and a year six digits
        // cannot hold
        sql(QStringLiteral("DITTE\\DITTA001\\CONTABPN.mdf"),
            QStringLiteral("INSERT INTO tbTesor26 (NUMERO, DATA, DATAV, ENTRATA) VALUES ('UT-2', '31022026', "
                           "'31022026', 10), ('UT-3', '01011926', '01011926', 20)"));
        // an entry as the earlier version's fulfilment posted it, dated in six digits
        sql(QStringLiteral("DITTE\\DITTA001\\CONTABPN.mdf"),
            QStringLiteral("INSERT INTO tbPNota26 (DATAREG, DATADOC, NUMCAUS, NOTE) VALUES ('020326', '010326', 5, "
                           "'GIROCONTO UFFICIO')"));
        // the office's own wording of two messages: the English of one, the Italian of another
        sql(QStringLiteral("ALTRO\\DIZIONARI.mdf"),
            QStringLiteral("UPDATE tbMessage SET STRINGA2 = 'Print a picture of this window?' WHERE NUMERO = 118"));
        sql(QStringLiteral("ALTRO\\DIZIONARI.mdf"),
            QStringLiteral("UPDATE tbMessage SET STRINGA1 = 'Partita IVA già in archivio: la teniamo?' WHERE NUMERO = "
                           "156"));
        // two sort orders of the analyses, as a version between that one and today's shipped them,
        // one worded by the office
        sql(QStringLiteral("ALTRO\\DIZIONARI.mdf"),
            QStringLiteral("INSERT INTO tbControlli (CATEGORIA, NUMERO, RIF1, STRINGA1, STRINGA2) VALUES (200, 3, 2, "
                           "'Centro Costo + Causale', 'Cost centre + Causal'), (200, 6, 5, 'Causale', 'By our "
                           "causal')"));
        // the office's own English for a window text the earlier version did not ship yet
        sql(QStringLiteral("ALTRO\\DIZIONARI.mdf"),
            QStringLiteral("INSERT INTO tbForm (NUMERO, SW, CATEGORIA, OBJJ, TOOLTIPTEXT, RIF2, RIF3, STRINGA1, "
                           "STRINGA2) VALUES (0, 3, 'frmCausTes', 'ActiveBar21', 0, 'Principale', "
                           "'Classificazioni', 'Classificazioni', 'Our classes')"));
        // the window texts of the login, as a version between that one and today's shipped them
        // before it shipped those of the article picker, the commercial conditions and the print
        // dialog
        sql(QStringLiteral("ALTRO\\DIZIONARI.mdf"),
            QStringLiteral("INSERT INTO tbForm (SW, CATEGORIA, OBJJ, TOOLTIPTEXT, STRINGA1, STRINGA2) VALUES (0, "
                           "'Login', 'Label1', 0, 'Utente', 'User')"));
        // a job line's VAT rate as the earlier version's notes wrote it
        sql(commesse,
            QStringLiteral("UPDATE tbComm26 SET CODICE_IVA = '10,5' WHERE SQZ = (SELECT MIN(SQZ) FROM "
                           "tbComm26 WHERE NUMERO_DOC <> ?)"),
            {job});
        sql(QStringLiteral("DITTE\\DITTA001\\ANNI.mdf"), QStringLiteral("UPDATE tbConf SET PNOTA = -1"));
        sql(QStringLiteral("DITTE\\DITTA001\\ANNI.mdf"), QStringLiteral("UPDATE tbConf1 SET DIMCOD = 18"));
        db::clearSessionPool();
    }

    InstallOptions upgradeOptions() const
    {
        InstallOptions o;
        o.root = hostRoot();
        o.server = onPostgres() ? dataSource() : QString();
        o.years = {2025, 2026};
        o.upgrade = true;
        o.sourceDir = qEnvironmentVariable("ZAVRO_SOURCE_DIR");
        return o;
    }

    QVariant job;
};

TEST_F(EarlierInstallationUpgradeTest, TheUpgradedInstallationIsTodaysWithEveryRowAndTheRoadRunsOnIt)
{
    const QMap<QString, db::CatalogueShape> fresh = shapes();
    installEarlierVersion();
    ASSERT_FALSE(HasFatalFailure());
    workInTheEarlierVersion();
    const QMap<QString, db::CatalogueShape> earlier = shapes();
    ASSERT_EQ(earlier.keys(), fresh.keys());
    const QMap<QString, QStringList> before = rowsOver(earlier, fresh);

    // the program of today will not start on it, and says which upgrade to run
    EXPECT_TRUE(catalogueVersionProblem().contains(QStringLiteral("--upgrade")))
        << catalogueVersionProblem().toStdString();

    QStringList changes;
    const QString failed = createInstallation(upgradeOptions(), nullptr, &changes);
    ASSERT_EQ(failed, QString()) << changes.join(u'\n').toStdString();
    db::clearSessionPool();
    db::forgetTableInfo();

    // every catalogue as a fresh one, marked with this version; the stock tables are those
    // of the installation's own warehouses (the fresh one's demonstration has more)
    const QMap<QString, db::CatalogueShape> upgraded = shapes();
    QStringList warehouses;
    for (const QVariant &code :
         sql(QStringLiteral("DITTE\\DITTA001\\ARTICOLI.mdf"), QStringLiteral("SELECT CODICE FROM tbDepositi")).cells)
        warehouses << warehouseSuffix(code.toString());
    EXPECT_FALSE(warehouses.isEmpty());
    for (const QString &file : catalogueFiles()) {
        SCOPED_TRACE(file.toStdString());
        db::CatalogueShape expected = fresh.value(file);
        static const QRegularExpression stock(QStringLiteral("^tb(?:Art|Situaz)([1-9]\\d*)$"),
                                              QRegularExpression::CaseInsensitiveOption);
        const auto otherWarehouse = [&](const QString &table) {
            const auto m = stock.match(table);
            return m.hasMatch() && !warehouses.contains(m.captured(1));
        };
        expected.tables.removeIf([&](const db::TableShape &t) { return otherWarehouse(t.name); });
        expected.indexes.removeIf([&](const db::ObjectShape &i) { return otherWarehouse(i.table); });
        EXPECT_EQ(db::shapeDifferences(upgraded.value(file), expected), QStringList());
        EXPECT_EQ(db::catalogueVersion(*session(file)), programCatalogueVersion());
    }
    EXPECT_EQ(catalogueVersionProblem(), QString());

    // every row as it was, the users' own included; the demonstration's job, which the earlier
    // installer numbered 9105 beside its document number 1, takes its document's number, and so
    // do its instalments (the office's own job 900 keeps its number)
    QMap<QString, QStringList> expectedRows = before;
    // the job's row (NUMERO_DOC, NUMERO, …) and its instalments' (SQZ, NUMERO_DOC, NUMERO, …)
    static const QRegularExpression demoJobRow(QStringLiteral("^(1\\|)9105\\|")),
        demoInstalmentRow(QStringLiteral("^(\\d+\\|1\\|)9105\\|"));
    for (auto it = expectedRows.begin(); it != expectedRows.end(); ++it) {
        const bool jobs = it.key().endsWith(QLatin1String("/tbcom26"));
        if (!jobs && !it.key().endsWith(QLatin1String("/tbcomsosp26")))
            continue;
        for (QString &row : it.value())
            if (const QRegularExpressionMatch m = (jobs ? demoJobRow : demoInstalmentRow).match(row); m.hasMatch())
                row = m.captured(1) + QStringLiteral("1|") + row.mid(m.capturedEnd());
    }
    const QMap<QString, QStringList> after = rowsOver(earlier, upgraded);
    for (auto it = expectedRows.cbegin(); it != expectedRows.cend(); ++it) {
        QStringList missing = it.value();
        for (const QString &row : after.value(it.key()))
            missing.removeOne(row);
        EXPECT_EQ(missing, QStringList()) << it.key().toStdString();
    }
    const QString told = changes.join(u'\n');
    EXPECT_TRUE(told.contains(QStringLiteral("COMMESSE: tbCom26: the demonstration's job 1 takes its document's number "
                                             "(it was numbered 9105)")))
        << told.toStdString();
    EXPECT_EQ(sql(QStringLiteral("DITTE\\DITTA001\\COMMESSE.mdf"),
                  QStringLiteral("SELECT NUMERO FROM tbCom26 WHERE NUMERO_DOC = ?"), {job})
                  .cells.value(0)
                  .toInt(),
              900);
    EXPECT_TRUE(told.contains(QStringLiteral("COMMESSE: version 0 → ") + QString::number(programCatalogueVersion())))
        << told.toStdString();
    // the earlier demonstration's two invoices numbered 2 (the second one's suffix '' where the
    // first had none) are told apart under today's unique number, and the change says so
    EXPECT_TRUE(told.contains(QStringLiteral("document 69 had the number 2 of an earlier document: it takes the "
                                             "suffix '#69'")))
        << told.toStdString();
    EXPECT_EQ(cellTexts(sql(QStringLiteral("DITTE\\DITTA001\\FATTURE.mdf"),
                            QStringLiteral("SELECT NUMERO_DOC, NUMEROBIS FROM tbMovFV26 WHERE NUMERO = 2"))),
              (QStringList{QStringLiteral("2|"), QStringLiteral("69|#69")}));

    // the date texts of the columns that keep one form: the journal's in eight digits, the
    // movements' and the invoices' in six; what is no date, or a year six digits cannot hold,
    // stays as it was
    const QString contabpn = QStringLiteral("DITTE\\DITTA001\\CONTABPN.mdf");
    EXPECT_EQ(cellTexts(sql(contabpn, QStringLiteral("SELECT DATAREG, DATADOC FROM tbPNota26 WHERE NOTE = "
                                                     "'GIROCONTO UFFICIO'"))),
              QStringList{QStringLiteral("02032026|01032026")});
    EXPECT_EQ(cellTexts(sql(contabpn, QStringLiteral("SELECT NUMERO, DATA, DATAV FROM tbTesor26 WHERE NUMERO LIKE "
                                                     "'UT-%'"))),
              (QStringList{QStringLiteral("UT-1|020326|020326"), QStringLiteral("UT-2|31022026|31022026"),
                           QStringLiteral("UT-3|01011926|01011926")}));
    EXPECT_EQ(cellTexts(sql(contabpn, QStringLiteral("SELECT DATA, DATAV FROM tbTesor26 WHERE NUMREG > 0"))).value(0),
              QStringLiteral("100326|100326"));
    EXPECT_EQ(cellTexts(sql(QStringLiteral("DITTE\\DITTA001\\FATTURE.mdf"),
                            QStringLiteral("SELECT DATA, DATAREG FROM tbMovFV26 WHERE NUMERO_DOC = 69"))),
              QStringList{QStringLiteral("200326|200326")});
    EXPECT_EQ(cellTexts(sql(QStringLiteral("DITTE\\DITTA001\\COMMESSE.mdf"),
                            QStringLiteral("SELECT CODICE_IVA FROM tbComm26 WHERE CODICE_IVA LIKE '10_5'"))),
              QStringList{QStringLiteral("10.5")});
    EXPECT_TRUE(told.contains(QStringLiteral("CONTABPN: tbTesor26.DATA: ")) &&
                told.contains(QStringLiteral("date texts written in 6 digits")))
        << told.toStdString();

    // the messages and the vocabulary this version ships: a text the earlier version shipped is
    // today's, the office's own stays, in each language on its own
    const QString dizionari = QStringLiteral("ALTRO\\DIZIONARI.mdf");
    const auto message = [&](int number) {
        return cellTexts(sql(dizionari, QStringLiteral("SELECT STRINGA1, STRINGA2 FROM tbMessage WHERE NUMERO = ?"),
                             {number}))
            .value(0);
    };
    EXPECT_EQ(message(232), QStringLiteral("Unità di rete non disponibile, ritento la connessione?|Network unit not "
                                           "available: try to connect again?"));
    EXPECT_EQ(message(118), QStringLiteral("Stampo l'immagine della finestra?|Print a picture of this window?"));
    EXPECT_EQ(message(156),
              QStringLiteral("Partita IVA già in archivio: la teniamo?|VAT number already on file: keep it?"));
    EXPECT_TRUE(told.contains(QStringLiteral("Messages whose texts the office changed, kept: 2")))
        << told.toStdString();

    // the program starts on it as ADMIN, with the company's options as the office set them;
    // ADMIN reads the English texts
    run(ditte(), QStringLiteral("UPDATE tbUtenti SET DIZIONARIO = 'English' WHERE NOMINATIVO = 'ADMIN'"));
    setPassword(QStringLiteral("ADMIN"), QStringLiteral("segreto-lungo"));
    db::clearSessionPool();
    resetGlobals();
    GSession().DataLavoro = QStringLiteral("150326");
    ui::TestPrompt prompt;
    {
        LoginScript script(
            [](Login &login) { typeLogin(login, QStringLiteral("ADMIN"), QStringLiteral("segreto-lungo")); });
        Main();
        EXPECT_TRUE(script.ran());
    }
    ASSERT_TRUE(GWindows().Finestre.item(QStringLiteral("Zero"))) << prompt.describe().toStdString();
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    EXPECT_TRUE(GOptions().PNota);
    EXPECT_EQ(GOptions().DimCod, 18);
    EXPECT_EQ(DizionMsg(232), QStringLiteral("Network unit not available: try to connect again?"));
    EXPECT_EQ(DizionMsg(118), QStringLiteral("Print a picture of this window?"));
    // the analyses' sort orders: the rows the earlier version lacked added, a shipped wording
    // brought to today's, the office's kept
    QComboBox sortOrders;
    DizionCmbBx(200, 1, &sortOrders, -1);
    EXPECT_EQ(sortOrders.count(), 6);
    EXPECT_EQ(sortOrders.itemText(2), QStringLiteral("Cost centre + Transaction type"));
    EXPECT_EQ(sortOrders.itemText(5), QStringLiteral("By our causal"));
    // every window text this version ships is in the catalogue, the one the office worded as the
    // office worded it
    {
        QStringList missing;
        QSet<QString> stored;
        const db::QueryResult rows =
            sql(dizionari, QStringLiteral("SELECT NUMERO, SW, CATEGORIA, ORD, OBJJ, TOOLTIPTEXT, RIF1, RIF2, RIF3, "
                                          "STRINGA1, STRINGA2 FROM tbForm"));
        // each row's cells trimmed, as the windows read them
        const auto trimmedRow = [](const QString &row) {
            QStringList cells = row.split(u'|');
            for (QString &cell : cells)
                cell = cell.trimmed();
            return cells.join(u'|');
        };
        for (const QString &row : rowTexts(rows))
            stored.insert(trimmedRow(row));
        QFile shipped(qEnvironmentVariable("ZAVRO_SOURCE_DIR") + QStringLiteral("/data/seed/DIZIONARI/tbForm.tsv"));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines = QString::fromUtf8(shipped.readAll()).split(u'\n', Qt::SkipEmptyParts);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            QStringList cells = lines[i].split(u'\t');
            for (QString &cell : cells)
                if (cell == QLatin1String("\\N"))
                    cell = QStringLiteral("<null>");
            const QString row = trimmedRow(cells.join(u'|'));
            if (!stored.contains(row) && !row.contains(QLatin1String("|Classificazioni|Classificazioni|")))
                missing << row;
        }
        EXPECT_EQ(missing, QStringList());
        EXPECT_EQ(cellTexts(sql(dizionari, QStringLiteral("SELECT STRINGA2 FROM tbForm WHERE CATEGORIA = 'frmCausTes' "
                                                          "AND RIF3 = 'Classificazioni' AND TOOLTIPTEXT = 0"))),
                  QStringList{QStringLiteral("Our classes")});
    }
    // the window texts the earlier version lacked: the article picker, the commercial conditions
    // and the print dialog read English
    {
        frmSeekA picker;
        EXPECT_EQ(picker.Label13->text(), QStringLiteral("Totals incl. VAT"));
        frmPrdPODP conditions;
        EXPECT_EQ(conditions.Option2->text(), QStringLiteral("Discount"));
        frmSModST print;
        EXPECT_EQ(print.Option1->text(), QStringLiteral("Portrait"));
    }

    // the road: the user's job fulfilled into a sale invoice, posted in the journal. The
    // earlier demonstration's chart booked sales on 411001, a class the journal posting takes
    // for banks; as the office does in the chart and causal windows, its sales causal names a
    // revenue account (class 8) first.
    const QString contab = QStringLiteral("DITTE\\DITTA001\\CONTAB.mdf");
    sql(contab, QStringLiteral("INSERT INTO tbPConti (CODCONTO, DESCR1) VALUES ('80', 'RICAVI DELLE VENDITE E DELLE "
                               "PRESTAZIONI')"));
    sql(contab, QStringLiteral("INSERT INTO tbPConti (CODCONTO, DESCR1) VALUES ('801001', 'VENDITE DI MERCI')"));
    sql(contab, QStringLiteral("UPDATE tbCauss SET CODCONTO = '801001' WHERE NUMERO = 1 AND CODCONTO = '411001'"));
    sql(contab, QStringLiteral("UPDATE tbVincoli SET GENVEN = '801001'"));
    JobFulfilmentRequest r;
    r.job = job;
    r.header.target = FulfilmentTarget::SaleInvoice;
    r.header.documentDate = QStringLiteral("30-12-26");
    r.header.registrationDate = QStringLiteral("30-12-26");
    r.sourceTag = QStringLiteral("Gestione Commesse Analitiche");
    r.carryRows = true;
    r.seenRows = storedJobRows(false, job);
    const JobFulfilmentResult result = runJobFulfilment(r);
    ASSERT_TRUE(result.done) << prompt.describe().toStdString();
    const db::QueryResult invoice =
        sql(QStringLiteral("DITTE\\DITTA001\\FATTURE.mdf"),
            QStringLiteral("SELECT NUMERO_DOC, TOTXXX, TOTIVA FROM tbMovFV26 WHERE NUMERO = ?"), {result.number});
    ASSERT_EQ(invoice.rowCount, 1);
    EXPECT_NEAR(invoice.cells.value(1).toDouble(), 442.0, 0.001); // 2 × 150.00 + 4 × 35.50
    EXPECT_NEAR(invoice.cells.value(2).toDouble(), 97.24, 0.001);
    EXPECT_EQ(sql(QStringLiteral("DITTE\\DITTA001\\FATTURE.mdf"),
                  QStringLiteral("SELECT COUNT(*) FROM tbMovvFV26 WHERE NUMERO_DOC = ?"), {invoice.cells.value(0)})
                  .cells.value(0)
                  .toInt(),
              2);
    const db::QueryResult entry =
        sql(QStringLiteral("DITTE\\DITTA001\\CONTABPN.mdf"),
            QStringLiteral("SELECT NUMREG, DARE FROM tbPNota26 WHERE RTRIM(NUMDOC) = ? AND NUMCAUS = 1"),
            {QString::number(result.number)});
    ASSERT_EQ(entry.rowCount, 1) << prompt.describe().toStdString();
    EXPECT_NEAR(entry.cells.value(1).toDouble(), 539.24, 0.001);
    EXPECT_DOUBLE_EQ(sql(QStringLiteral("DITTE\\DITTA001\\CONTABPN.mdf"),
                         QStringLiteral("SELECT SUM(IMPONIBILE) FROM tbRegIva26 WHERE NUMREG = ?"),
                         {entry.cells.value(0)})
                         .cells.value(0)
                         .toDouble(),
                     442.0);
}

} // namespace
