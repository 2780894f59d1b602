// Backups of the program's catalogues and their restore, on both engines, on the
// demonstration installation: a round trip of every catalogue brings back every row, the
// table set and each next identity; a backup taken while another connection has a
// transaction with writes open restores to the committed rows; a damaged backup, or a
// restore that fails midway, leaves the catalogue as it was.

#include "core/CatalogueBackups.h"
#include "core/DataAccess.h"
#include "core/GlobalFolders.h"
#include "platform/db/CatalogueAdmin.h"
#include "platform/db/CatalogueMaintenance.h"
#include "platform/db/DbError.h"
#include "platform/db/HostPaths.h"
#include "platform/db/PgAdminConnection.h"
#include "platform/db/Session.h"
#include "support/InstallationFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <sqlite3.h>

namespace
{

// A catalogue as stored: its tables, each one's rows (as texts, sorted) and next identity.
struct CatalogueState {
    QStringList tables;
    // Keyed by the table's name in the program, not by the engine's name, and sorted because rows
    // are read without an ORDER BY.
    QMap<QString, QStringList> rows;
    // Tables without an identity column have no entry here.
    QMap<QString, qint64> nextIdentity;
    bool operator==(const CatalogueState &) const = default;
};

// Gives each value a text that differs when the stored value differs in a way the tests care
// about: a null is not an empty string, and bytes are written in hexadecimal so that unprintable
// ones count too.
QString cellText(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("<null>");
    // Seventeen significant digits are enough to tell any two doubles apart. 0.1 + 0.2 becomes
    // 0.30000000000000004, so a backup that rounded it to 0.3 would be noticed.
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 17);
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromLatin1(v.toByteArray().toHex());
    return v.toString();
}

class CatalogueBackupsTest : public InstallationTest
{
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        // A skip or a fatal failure inside the base SetUp returns only from that function, so it
        // has to be checked here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        GFolders().CartellaCondivisa = QStringLiteral("D:\\CONDIVISA\\");
    }

    std::shared_ptr<db::Session> sessionOf(const QString &catalogue)
    {
        return db::pooledSession(connectionStringFor(programCatalogueTarget(catalogue).storedFile));
    }

    // Reads the whole catalogue through the engine itself. Two states are equal only if the table
    // list, all the rows and the next identities agree, so tests take one before and one after an
    // operation and compare them.
    CatalogueState stateOf(const QString &catalogue)
    {
        CatalogueState state;
        auto s = sessionOf(catalogue);
        for (const db::CatalogueTable &t : s->tableNames()) {
            state.tables << t.name;
            const db::QueryResult r =
                s->executeNative(QStringLiteral("SELECT * FROM ") + s->quoteIdentifier(t.engineName));
            QStringList rows;
            // The cells form one flat list, row after row: with 3 columns, row 2 and column 1
            // (both from 0) are at 2 * 3 + 1 = 7.
            for (int i = 0; i < r.rowCount; ++i) {
                QStringList cells;
                for (int c = 0; c < r.columns.size(); ++c)
                    cells << cellText(r.cells[i * r.columns.size() + c]);
                rows << cells.join(u'|');
            }
            rows.sort();
            state.rows.insert(t.name, rows);
            for (const db::ColumnDeclaration &c : s->columnDeclarations(t.engineName))
                if (c.identity)
                    state.nextIdentity.insert(t.name, db::nextIdentity(*s, t.engineName));
        }
        return state;
    }

    QStringList demoCatalogues() { return db::installedCatalogues(programCatalogueTarget(QStringLiteral("DITTE"))); }

    QStringList cardNames()
    {
        // A single column is selected, so the flat cell list is already the list of names. The
        // order by SQZ lets tests compare names in the order they were inserted.
        const db::QueryResult r =
            sessionOf(QStringLiteral("CLIENTI"))->execute(QStringLiteral("SELECT NOMINATIVO FROM tbTess ORDER BY SQZ"));
        QStringList out;
        for (const QVariant &v : r.cells)
            out << v.toString();
        return out;
    }

    // Turns the program's path of the backup into one that QFile can open on the machine running
    // the tests.
    QString backupHostFile(const QString &catalogue) { return db::hostPath(backupFileOf(catalogue)); }
};

} // namespace

TEST_F(CatalogueBackupsTest, EveryDemoCatalogueComesBackAsItWasBackedUp)
{
    const QStringList catalogues = demoCatalogues();
    // A fixed count keeps the loops below from passing with a catalogue left out of the list.
    ASSERT_EQ(catalogues.size(), 16) << catalogues.join(u' ').toStdString();
    // values the round trip must keep: nulls, apostrophes, accents, long decimals, per-year tables,
    // a value date with separators (its key, made by the date rule, kept in the year table's month index)
    sessionOf(QStringLiteral("CLIENTI"))
        ->execute(QStringLiteral("INSERT INTO tbTess (NOMINATIVO, NUMTESS, PUNTITOT) VALUES (?, NULL, ?)"),
                  {QStringLiteral("D'Annunzio Niccolò – più €"), 1234567.8912345678});
    sessionOf(QStringLiteral("CONTABPN"))
        ->execute(
            QStringLiteral(
                "INSERT INTO tbTesor26 (NUMERO, DATA, DATAV, ENTRATA, DESCRIZION, NOTE) VALUES (?, ?, ?, ?, ?, NULL)"),
            {QStringLiteral("7"), QStringLiteral("150326"), QStringLiteral("16/3/26"), 0.1 + 0.2,
             QStringLiteral("l'ultima è così")});
    QMap<QString, CatalogueState> before;
    for (const QString &c : catalogues) {
        // The state is read after the special rows were inserted and just before the backup, so it
        // is exactly what the restore must bring back.
        before.insert(c, stateOf(c));
        backupProgramCatalogue(c);
        ASSERT_TRUE(QFileInfo(backupHostFile(c)).isFile()) << c.toStdString();
        // The temporary name must be gone once the backup has its final one.
        EXPECT_FALSE(QFileInfo::exists(backupHostFile(c) + QStringLiteral(".tmp"))) << c.toStdString();
    }

    // rows changed, deleted and added, in a per-year table too, and a table added
    sessionOf(QStringLiteral("CLIENTI"))->execute(QStringLiteral("UPDATE tbTess SET NOMINATIVO = 'CAMBIATO'"));
    // Besides adding a row, this moves the table's next identity on, which the restore must set
    // back.
    sessionOf(QStringLiteral("CLIENTI"))->execute(QStringLiteral("INSERT INTO tbTess (NOMINATIVO) VALUES ('NUOVO')"));
    sessionOf(QStringLiteral("CONTABPN"))->execute(QStringLiteral("DELETE FROM tbTesor26"));
    sessionOf(QStringLiteral("CONTAB"))->execute(QStringLiteral("UPDATE tbTConf SET RAGSOC = 'ALTRA'"));
    sessionOf(QStringLiteral("VARIE"))->execute(QStringLiteral("DELETE FROM tbComuni WHERE PROVINCIA = 'MI'"));
    // A table the backup does not know: restoring must remove it, not just refill the tables that
    // were saved.
    ASSERT_TRUE(db::createFromDefinition(*sessionOf(QStringLiteral("ANNI")),
                                         QStringLiteral("CREATE TABLE tbAggiunta (SQZ INT IDENTITY(1,1) PRIMARY KEY, "
                                                        "NOTE NVARCHAR(20))")));
    // Needed between creating the table directly and listing the tables again, so that the listing
    // does not rely on information gathered earlier.
    db::forgetTableInfo();
    // Shows that the changes really took place. Without this, the comparisons after the restore
    // could succeed even if it did nothing.
    ASSERT_NE(stateOf(QStringLiteral("CLIENTI")), before.value(QStringLiteral("CLIENTI")));
    ASSERT_NE(stateOf(QStringLiteral("ANNI")).tables, before.value(QStringLiteral("ANNI")).tables);

    // All catalogues are restored before the first comparison, so a restore that disturbed a
    // catalogue already restored would also be found.
    for (const QString &c : catalogues)
        restoreProgramCatalogue(c);
    for (const QString &c : catalogues) {
        const CatalogueState after = stateOf(c);
        // Lists, identities and rows are compared separately so that a failure names the
        // catalogue, and for rows the table. A surplus table shows up only in this list, as the
        // row loop follows the tables known before.
        EXPECT_EQ(after.tables, before.value(c).tables) << c.toStdString();
        EXPECT_EQ(after.nextIdentity, before.value(c).nextIdentity) << c.toStdString();
        for (auto it = before.value(c).rows.cbegin(); it != before.value(c).rows.cend(); ++it)
            EXPECT_TRUE(after.rows.value(it.key()) == it.value()) << c.toStdString() << "." << it.key().toStdString();
    }
    // the backup files stay for another restore
    EXPECT_TRUE(QFileInfo(backupHostFile(QStringLiteral("CLIENTI"))).isFile());
}

TEST_F(CatalogueBackupsTest, ABackupTakenDuringAnotherTransactionRestoresTheCommittedRows)
{
    auto s = sessionOf(QStringLiteral("CLIENTI"));
    s->execute(QStringLiteral("INSERT INTO tbTess (NOMINATIVO) VALUES ('ROSSI')"));
    s->execute(QStringLiteral("INSERT INTO tbTess (NOMINATIVO) VALUES ('BIANCHI')"));
    // Lets go of the session before the writer opens its own, so the test itself holds nothing on
    // the catalogue.
    s.reset();
    const CatalogueState committed = stateOf(QStringLiteral("CLIENTI"));

    // another connection's transaction has changed, added and deleted rows, and is still open
    auto writer = db::openSession(programCatalogueTarget(QStringLiteral("CLIENTI")));
    writer->begin();
    writer->execute(QStringLiteral("UPDATE tbTess SET NOMINATIVO = 'VERDI' WHERE NOMINATIVO = 'ROSSI'"));
    writer->execute(QStringLiteral("DELETE FROM tbTess WHERE NOMINATIVO = 'BIANCHI'"));
    writer->execute(QStringLiteral("INSERT INTO tbTess (NOMINATIVO) VALUES ('NERI')"));
    // Runs while the writer's transaction is open. It must finish without waiting for the commit
    // below, which comes later in this same thread, and must leave out the three pending changes.
    backupProgramCatalogue(QStringLiteral("CLIENTI"));
    writer->commit();
    writer.reset();
    // Confirms that the writer's changes were committed after the backup: ROSSI was renamed in
    // place, BIANCHI deleted and NERI added. The restore therefore has something to undo.
    ASSERT_EQ(cardNames(), (QStringList{QStringLiteral("VERDI"), QStringLiteral("NERI")}));

    restoreProgramCatalogue(QStringLiteral("CLIENTI"));
    EXPECT_EQ(cardNames(), (QStringList{QStringLiteral("ROSSI"), QStringLiteral("BIANCHI")}));
    // every row as committed; an identity the open transaction took stays taken, as the
    // engines' identities are never given back
    const CatalogueState restored = stateOf(QStringLiteral("CLIENTI"));
    EXPECT_EQ(restored.tables, committed.tables);
    EXPECT_TRUE(restored.rows == committed.rows);
    // the catalogue takes writes again, with no transaction of the backup left behind
    sessionOf(QStringLiteral("CLIENTI"))
        ->execute(QStringLiteral("UPDATE tbTess SET NOMINATIVO = 'GIALLI' WHERE NOMINATIVO = 'ROSSI'"));
    EXPECT_EQ(cardNames(), (QStringList{QStringLiteral("GIALLI"), QStringLiteral("BIANCHI")}));
}

TEST_F(CatalogueBackupsTest, ADamagedOrForeignBackupIsRefusedAndChangesNothing)
{
    sessionOf(QStringLiteral("CLIENTI"))->execute(QStringLiteral("INSERT INTO tbTess (NOMINATIVO) VALUES ('ROSSI')"));
    backupProgramCatalogue(QStringLiteral("CLIENTI"));
    backupProgramCatalogue(QStringLiteral("ANNI"));
    // The catalogue now differs from its backup, ROSSI there and DOPO here, so even a restore that
    // only partly went through would change the state compared below.
    sessionOf(QStringLiteral("CLIENTI"))->execute(QStringLiteral("UPDATE tbTess SET NOMINATIVO = 'DOPO'"));
    const CatalogueState now = stateOf(QStringLiteral("CLIENTI"));
    const QString file = backupHostFile(QStringLiteral("CLIENTI"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The intact bytes are kept in memory because the loop overwrites the backup file itself with
    // each damaged form.
    const QByteArray whole = f.readAll();
    f.close();

    struct Case {
        const char *what;
        QByteArray bytes;
    };
    // Only the middle third is altered. The XOR mask is not zero, so every byte there changes,
    // while the size, the beginning and the end stay those of a real backup.
    QByteArray scrambled = whole;
    for (qsizetype i = scrambled.size() / 3; i < scrambled.size() * 2 / 3; ++i)
        scrambled[i] = char(scrambled[i] ^ 0x5A);
    QFile annis(backupHostFile(QStringLiteral("ANNI")));
    ASSERT_TRUE(annis.open(QIODevice::ReadOnly));
    // The last case is an undamaged backup, but of ANNI: being readable is not enough, it must
    // also belong to the catalogue being restored.
    for (const Case &c : {Case{"cut in half", whole.left(whole.size() / 2)}, Case{"scrambled", scrambled},
                          Case{"no database", QByteArray(8192, 'x')}, Case{"another catalogue's", annis.readAll()}}) {
        SCOPED_TRACE(c.what);
        // Truncating matters because the cases differ in length; otherwise the tail of a longer
        // one would remain after a shorter one.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        EXPECT_THROW(restoreProgramCatalogue(QStringLiteral("CLIENTI")), db::DbException);
        // Checked after each case, so a change is reported with the kind of damage that caused it.
        EXPECT_EQ(stateOf(QStringLiteral("CLIENTI")), now);
        // A refused restore must also remove its working copy next to the backup.
        EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".restore.tmp")));
    }
}

TEST_F(CatalogueBackupsTest, ARestoreThatFailsMidwayLeavesTheCatalogueAsItWas)
{
    sessionOf(QStringLiteral("CLIENTI"))->execute(QStringLiteral("INSERT INTO tbTess (NOMINATIVO) VALUES ('ROSSI')"));
    backupProgramCatalogue(QStringLiteral("CLIENTI"));
    sessionOf(QStringLiteral("CLIENTI"))->execute(QStringLiteral("UPDATE tbTess SET NOMINATIVO = 'DOPO'"));
    const CatalogueState now = stateOf(QStringLiteral("CLIENTI"));

    // once the backup is checked, the catalogue cannot be written: another connection of the
    // engine holds it (a write lock of the file; a table's lock on the server)
    const db::SessionTarget target = programCatalogueTarget(QStringLiteral("CLIENTI"));
    if (onPostgres()) {
        db::PgAdminConnection other(dataSource());
        other.exec(QStringLiteral("BEGIN"));
        // ACCESS SHARE is the weakest table lock, the one a plain SELECT takes. It conflicts only
        // with ACCESS EXCLUSIVE, which dropping or renaming a table needs, so reading the
        // catalogue still works.
        other.exec(QStringLiteral("LOCK TABLE clienti.tbtess IN ACCESS SHARE MODE"));
        EXPECT_THROW(restoreProgramCatalogue(QStringLiteral("CLIENTI")), db::DbException);
        other.exec(QStringLiteral("ROLLBACK"));
    } else {
        // Opened through the SQLite library itself, outside the program's sessions, so the
        // conflict is met in the engine. The last test covers a transaction of the program's own
        // sessions.
        sqlite3 *other = nullptr;
        ASSERT_EQ(sqlite3_open(db::hostPath(target.storedFile).toUtf8().constData(), &other), SQLITE_OK);
        // IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first
        // write and block nothing yet.
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_THROW(restoreProgramCatalogue(QStringLiteral("CLIENTI")), db::DbException);
        // The lock must be released before the restore at the end of the test, which is expected
        // to succeed.
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }
    EXPECT_EQ(stateOf(QStringLiteral("CLIENTI")), now);
    if (onPostgres()) {
        // no schema set aside is left behind
        db::PgAdminConnection server(dataSource());
        // In LIKE an underscore stands for any one character, so this finds every schema whose
        // name ends in zrestore after at least one other character.
        EXPECT_TRUE(
            server.query(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname LIKE '%_zrestore'")).isEmpty());
    }
    // once free, the same backup restores
    restoreProgramCatalogue(QStringLiteral("CLIENTI"));
    // ROSSI is the name at the time of the backup, so DOPO was replaced and the failed attempt did
    // not spoil the backup file.
    EXPECT_EQ(cardNames(), QStringList{QStringLiteral("ROSSI")});
}

TEST_F(CatalogueBackupsTest, ARestoreWaitsForNoTransactionOfTheLockLayer)
{
    if (onPostgres())
        GTEST_SKIP() << "the server's transactions meet the restore's own locks (the test above)";
    sessionOf(QStringLiteral("CLIENTI"))->execute(QStringLiteral("INSERT INTO tbTess (NOMINATIVO) VALUES ('ROSSI')"));
    backupProgramCatalogue(QStringLiteral("CLIENTI"));
    // The open transaction belongs to a session of the program's own database layer, unlike the
    // raw connection of the test above.
    auto editor = db::openSession(programCatalogueTarget(QStringLiteral("CLIENTI")));
    editor->begin();
    editor->execute(QStringLiteral("UPDATE tbTess SET NOMINATIVO = 'IN CORSO'"));
    // Written as try and catch because the error's content is checked too. If nothing is thrown,
    // ADD_FAILURE records it and the clean-up below still runs.
    try {
        restoreProgramCatalogue(QStringLiteral("CLIENTI"));
        ADD_FAILURE() << "the restore went on under an open transaction";
    } catch (const db::DbException &e) {
        // The error must be the lock conflict and not some other database failure, and its
        // description must name the catalogue concerned.
        EXPECT_EQ(e.error().nativeError, db::nativeLockConflict) << e.what();
        EXPECT_TRUE(e.error().description.contains(QStringLiteral("CLIENTI"))) << e.what();
    }
    // Undoes IN CORSO before the names are read. The row is then ROSSI as committed, which shows
    // that the refused restore did not disturb the editor's transaction or the table.
    editor->rollback();
    editor.reset();
    EXPECT_EQ(cardNames(), QStringList{QStringLiteral("ROSSI")});
}
