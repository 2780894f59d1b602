#include "maintenance/engine/OrphanCleanup.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalSession.h"
#include "core/RoutineBoundary.h"
#include "core/TableCatalogue.h"
#include "platform/db/CatalogueMaintenance.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"

#include <QCoreApplication>
#include <QSet>

namespace
{

// The tables of a catalogue, in lower case.
QSet<QString> orphanTables(const QString &connectionString)
{
    QSet<QString> names;
    for (const CatalogueTable &t : catalogueTables(*db::pooledSession(connectionString)))
        names.insert(t.name.toLower());
    return names;
}

// The delete of the rows of `child` whose `key` has no `masterKey` in `master`. The rows are
// picked by `rowKey` (the key itself when empty): a table that keeps rows of several kinds
// under one number (the attachments) picks them by their own row key, so that the extra
// condition on the kind holds for the rows deleted too, not only for the numbers looked for.
QString orphanDelete(const QString &child, const QString &key, const QString &master, const QString &masterKey,
                     const QString &extra = {}, const QString &rowKey = {})
{
    const QString picked = rowKey.isEmpty() ? key : rowKey;
    return QStringLiteral("DELETE FROM ") + child + QStringLiteral(" WHERE ") + child + u'.' + picked +
           QStringLiteral(" IN (SELECT ") + child + u'.' + picked + QStringLiteral(" FROM ") + master +
           QStringLiteral(" RIGHT JOIN ") + child + QStringLiteral(" ON ") + master + u'.' + masterKey +
           QStringLiteral(" = ") + child + u'.' + key + QStringLiteral(" WHERE ") + master + u'.' + masterKey +
           QStringLiteral(" IS NULL") + extra + u')';
}

struct Delete {
    QString child;
    QString key;
    QString master;
    QString masterKey;
    QString extra;
    QString label;  // the section text's table, when not the child's name
    QString rowKey; // the column the rows are deleted by, when not the key
};

class Cleanup
{
public:
    explicit Cleanup(std::function<void(const QString &)> show) : show_(std::move(show)) {}

    // Opens the catalogue (its failure ends the clean-up) and runs the deletes whose tables
    // it has, each reported on its own.
    void run(const QString &file, const QList<Delete> &deletes)
    {
        const QString connection = open(file);
        const QSet<QString> tables = orphanTables(connection);
        for (const Delete &d : deletes) {
            if (!tables.contains(d.child.toLower()) || !tables.contains(d.master.toLower()))
                continue; // a table this catalogue does not have yet
            section(file, d.label.isEmpty() ? d.child : d.label);
            QString label = QStringLiteral("VerifOrfani()");
            EsegueExcRst(connection, orphanDelete(d.child, d.key, d.master, d.masterKey, d.extra, d.rowKey), nullptr,
                         label);
            QCoreApplication::processEvents();
        }
    }

    QString open(const QString &file)
    {
        QString name = file;
        ConnectionPtr connection;
        db::RecordsetPtr none;
        if (ApriDBAdo(nullptr, nullptr, name, QString(), connection, none) != 0)
            throw Ended();
        return connection->ConnectionString;
    }

    void section(const QString &file, const QString &table)
    {
        if (show_)
            show_(u'[' + file + QStringLiteral(" - ") + table + u']');
    }

    struct Ended {
    }; // a catalogue that could not be opened: ApriDBAdo has said so

private:
    std::function<void(const QString &)> show_;
};

void articles(Cleanup &c, const QString &folder)
{
    const QString file = folder + QStringLiteral("ARTICOLI.mdf");
    const QString a = QStringLiteral("tbArticoli");
    const QString n = QStringLiteral("NUMERO");
    QList<Delete> deletes;
    for (const char *child : {"tbCodAlt", "tbCodici"})
        deletes << Delete{QString::fromLatin1(child), n, a, n, {}, {}, {}};
    // an attachment is deleted by its own row, of its own kind: an article and a supplier price
    // of the same number each keep theirs
    const QString attachment = QStringLiteral("SQZ");
    deletes << Delete{QStringLiteral("tbDocc"),
                      QStringLiteral("NUMERO_DOC"),
                      a,
                      n,
                      QStringLiteral(" AND tbDocc.TIPOSQL = 'A'"),
                      {},
                      attachment};
    for (const char *child : {"tbArtForn", "tbLingArt", "tbListP", "tbVarianti", "tbImpProd"})
        deletes << Delete{QString::fromLatin1(child), n, a, n, {}, {}, {}};
    deletes << Delete{QStringLiteral("tbDocc"),
                      QStringLiteral("NUMERO_DOC"),
                      QStringLiteral("tbArtForn"),
                      n,
                      QStringLiteral(" AND tbDocc.TIPOSQL = 'F'"),
                      QStringLiteral("tbDocc/F"),
                      attachment};
    c.run(file, deletes);

    // the stock tables of every warehouse
    const QString connection = c.open(file);
    c.section(file, QStringLiteral("Warehouse(s)"));
    QStringList warehouses;
    db::Recordset list;
    list.Open(QStringLiteral("SELECT CODICE FROM tbDepositi"), connection, db::adOpenForwardOnly, db::adLockReadOnly);
    for (; !list.Eof(); list.MoveNext()) {
        const QString code = list.fields()[0].Value().toString().trimmed();
        warehouses << (code == QLatin1String("1") ? QString() : code);
    }
    list.Close();
    QList<Delete> stock;
    for (const QString &w : std::as_const(warehouses))
        for (const char *table : {"tbArt", "tbSituaz"})
            stock << Delete{QString::fromLatin1(table) + w, n, a, n, {}, {}, {}};
    c.run(file, stock);
}

void parties(Cleanup &c, const QString &folder)
{
    const QString file = folder + QStringLiteral("CLIENTI.mdf");
    const QString code = QStringLiteral("CODICE");
    c.run(file, {{QStringLiteral("tbSediC"), code, QStringLiteral("tbClienti"), code, {}, {}, {}},
                 // a customer's addresses belong to it by CODICE, as every reader and the
                 // addresses' window take them
                 {QStringLiteral("tbEmailC"), code, QStringLiteral("tbClienti"), code, {}, {}, {}},
                 {QStringLiteral("tbSediF"), code, QStringLiteral("tbFornitori"), code, {}, {}, {}},
                 {QStringLiteral("tbEmailF"), code, QStringLiteral("tbFornitori"), code, {}, {}, {}}});

    // the last sale prices of vanished customers, across the article and party catalogues
    const QString connection = c.open(file);
    const QString articoli = catalogueOfFile(folder + QStringLiteral("ARTICOLI.mdf"));
    const QString clienti = catalogueOfFile(file);
    const QString prices = articoli + QStringLiteral(".dbo.tbUltVend");
    const QString customers = clienti + QStringLiteral(".dbo.tbClienti");
    if (!orphanTables(c.open(folder + QStringLiteral("ARTICOLI.mdf"))).contains(QStringLiteral("tbultvend")))
        return;
    c.section(file, QStringLiteral("tbUltVend"));
    QString label = QStringLiteral("VerifOrfani()");
    EsegueExcRst(connection,
                 QStringLiteral("DELETE FROM ") + prices + QStringLiteral(" WHERE ") + prices +
                     QStringLiteral(".CODICE_CF IN (SELECT tbUltVend.CODICE_CF FROM ") + customers +
                     QStringLiteral(" RIGHT JOIN ") + prices + QStringLiteral(" ON ") + customers +
                     QStringLiteral(".CODICE = ") + prices + QStringLiteral(".CODICE_CF WHERE ") + customers +
                     QStringLiteral(".CODICE IS NULL)"),
                 nullptr, label);
}

void documents(Cleanup &c, const QString &folder)
{
    const QString doc = QStringLiteral("NUMERO_DOC");
    QList<Delete> deletes;
    for (const QString &s :
         {GSession().AnnoTab, QStringLiteral("OC"), QStringLiteral("OF"), QStringLiteral("PR"), QStringLiteral("RC")})
        deletes << Delete{QStringLiteral("tbMovv") + s, doc, QStringLiteral("tbMov") + s, doc, {}, {}, {}};
    c.run(folder + QStringLiteral("MOVIMENT.mdf"), deletes);
}

// The task monitor's list emptied and numbered from 1 again; skipped when DITTE cannot open.
void tasks()
{
    QString file = QStringLiteral("SLT") + GFolders().PathAltro + QStringLiteral("DITTE.mdf");
    ConnectionPtr connection;
    db::RecordsetPtr none;
    if (ApriDBAdo(nullptr, nullptr, file, QString(), connection, none) != 0)
        return;
    if (!orphanTables(connection->ConnectionString).contains(QStringLiteral("tbtasks")))
        return;
    QString label;
    EsegueExcRst(connection->ConnectionString, QStringLiteral("DELETE FROM tbTasks"), nullptr, label);
    atRoutineBoundary(QStringLiteral("Sect. EsegueExcRst()"), [&] {
        db::reseedIdentities(db::targetOf(connection->ConnectionString), db::IdentityReseed::EmptyTables);
    });
}

} // namespace

bool VerifOrfani(const QString &scope, const std::function<void(const QString &)> &showSection)
{
    bool whole = true;
    const bool sound = atRoutineExit(QStringLiteral("Sect. VerifOrfani()"), [&] {
        QString only;
        if (!scope.trimmed().isEmpty()) {
            const qsizetype at = scope.indexOf(QLatin1String(".MDF"), 0, Qt::CaseInsensitive);
            if (at < 0)
                throw db::DbException(db::adErrGeneralFailure,
                                      QStringLiteral("The name \"%1\" names no database file.").arg(scope.trimmed()));
            only = scope.left(at).trimmed().toUpper();
        }
        const auto runs = [&](const char *section) { return only.isEmpty() || only == QLatin1String(section); };
        const QString folder = GCompanyFolder().PathDitta;
        Cleanup cleanup(showSection);
        try {
            if (runs("ARTICOLI"))
                articles(cleanup, folder);
            if (runs("CLIENTI"))
                parties(cleanup, folder);
            if (runs("MOVIMENT"))
                documents(cleanup, folder);
        } catch (const Cleanup::Ended &) {
            whole = false;
            return;
        }
        if (runs("DITTE"))
            tasks();
    });
    return sound && whole;
}
