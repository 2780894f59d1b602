// A document's rows, and every row a parent's number names, are read through an index on that
// number: the time to read a document stays the same however many documents the year holds.
// Every table of every catalogue that carries a document's number (NUMERO_DOC) other than as
// its own key is read so, and so are the rows the routines read by a parent's number.
#include "support/InstallationFixture.h"

#include "core/DataAccess.h"
#include "install/Installer.h"
#include "platform/db/CatalogueShape.h"
#include "platform/db/Session.h"

#include <QRegularExpression>

namespace
{

class DocumentNumberIndexTest : public InstallationTest
{
protected:
    // How the engine reads the rows of `table` that `condition` names: its plan's text.
    QString plan(db::Session &session, const QString &table, const QString &condition)
    {
        const QString select = QStringLiteral("SELECT * FROM %1 WHERE %2").arg(table, condition);
        db::QueryResult r;
        if (onPostgres()) {
            // the tables are small: the planner is told to take an index wherever there is one
            session.executeNative(QStringLiteral("SET enable_seqscan = off"));
            r = session.executeNative(QStringLiteral("EXPLAIN ") + select);
            session.executeNative(QStringLiteral("RESET enable_seqscan"));
        } else {
            r = session.executeNative(QStringLiteral("EXPLAIN QUERY PLAN ") + select);
        }
        QStringList lines;
        for (const QVariant &cell : r.cells)
            lines << cell.toString();
        return lines.join(u'\n');
    }
    bool scans(const QString &plan) const
    {
        return onPostgres() ? plan.contains(QLatin1String("Seq Scan"))
                            : plan.contains(QRegularExpression(QStringLiteral("\\bSCAN\\b")));
    }
};

TEST_F(DocumentNumberIndexTest, ReadsByADocumentsOrAParentsNumberGoThroughAnIndex)
{
    struct Read {
        QString catalogue;
        QString table;
        QString condition;
    };
    // the rows read by their parent's number
    QList<Read> reads = {
        {QStringLiteral("ANNI"), QStringLiteral("tbPartite"), QStringLiteral("NUMDOC = '7'")},
        {QStringLiteral("CONTAB"), QStringLiteral("tbCaus"), QStringLiteral("NUMERO = 7")},
        {QStringLiteral("CONTAB"), QStringLiteral("tbCauss"), QStringLiteral("NUMERO = 7")},
        {QStringLiteral("CONTAB"), QStringLiteral("tbTCauss"), QStringLiteral("NUMERO = 7")},
        {QStringLiteral("CONTAB"), QStringLiteral("tbXContt"), QStringLiteral("NUMERO = 7")},
        {QStringLiteral("XIMPOSTAZ"), QStringLiteral("tbStampp"), QStringLiteral("NUMERO = 7")},
        {QStringLiteral("CONTABPN"), QStringLiteral("tbPNotaa26"), QStringLiteral("NUMREG = 7")},
        {QStringLiteral("CONTABPN"), QStringLiteral("tbRegIva26"), QStringLiteral("NUMREG = 7")},
    };
    // every table that carries a document's number other than as its key
    QStringList files;
    for (const QString &c : sharedCatalogues())
        files << QStringLiteral("ALTRO\\") + c;
    for (const QString &c : companyCatalogues())
        files << QStringLiteral("DITTE\\DITTA001\\") + c;
    for (const QString &file : std::as_const(files)) {
        const db::CatalogueShape shape =
            db::catalogueShape(*db::pooledSession(connectionStringFor(stored(file + QStringLiteral(".mdf")))));
        for (const db::TableShape &t : shape.tables) {
            const db::ColumnShape *number = t.column(QStringLiteral("NUMERO_DOC"));
            if (!number || number->identity)
                continue;
            // an attachment is read by its owner's kind and number
            reads << Read{file, t.name,
                          t.column(QStringLiteral("TIPOSQL")) ? QStringLiteral("TIPOSQL = 'A' AND NUMERO_DOC = 7")
                                                              : QStringLiteral("NUMERO_DOC = 7")};
        }
    }
    ASSERT_GT(reads.size(), 30);
    for (const Read &read : std::as_const(reads)) {
        const QString file =
            read.catalogue.contains(u'\\') ? read.catalogue : QStringLiteral("DITTE\\DITTA001\\") + read.catalogue;
        const auto session = db::pooledSession(connectionStringFor(stored(file + QStringLiteral(".mdf"))));
        const QString how = plan(*session, read.table, read.condition);
        EXPECT_FALSE(scans(how)) << read.table.toStdString() << " WHERE " << read.condition.toStdString() << ":\n"
                                 << how.toStdString();
    }
}

} // namespace
