// The further administration routines, on both engines: copying a catalogue under another
// name through its backup file, dropping one after its backup.

#include "core/CatalogueBackups.h"
#include "core/DataAccess.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/MaintenanceServices.h"
#include "core/Messages.h"
#include "platform/db/CatalogueAdmin.h"
#include "platform/db/HostPaths.h"
#include "platform/db/Session.h"
#include "platform/ui/TestPrompt.h"
#include "support/InstallationFixture.h"

#include <QFileInfo>

namespace
{

class MaintenanceCopiesTest : public InstallationTest
{
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GLocale().Iso = QStringLiteral("IT");
        ASSERT_EQ(DizionAC(1), 0);
        GFolders().CartellaCondivisa = QStringLiteral("D:\\CONDIVISA\\");
        installCompany(2, QStringLiteral("SECONDA SRL"), {2026});
        cards(QStringLiteral("CLIENTI"))->execute(QStringLiteral("INSERT INTO tbTess (NOMINATIVO) VALUES ('ROSSI')"));
        cards(QStringLiteral("CLIENTI002"))
            ->execute(QStringLiteral("INSERT INTO tbTess (NOMINATIVO) VALUES ('ALTRA')"));
    }

    std::shared_ptr<db::Session> cards(const QString &catalogue)
    {
        return db::pooledSession(connectionStringFor(programCatalogueTarget(catalogue).storedFile));
    }

    QStringList names(const QString &catalogue)
    {
        const db::QueryResult r =
            cards(catalogue)->execute(QStringLiteral("SELECT NOMINATIVO FROM tbTess ORDER BY SQZ"));
        QStringList out;
        for (const QVariant &v : r.cells)
            out << v.toString();
        return out;
    }

    bool backupExists(const QString &catalogue) { return QFileInfo(db::hostPath(backupFileOf(catalogue))).isFile(); }
};

} // namespace

TEST_F(MaintenanceCopiesTest, ACatalogueIsCopiedUnderAnotherNameThroughItsBackup)
{
    ui::TestPrompt prompt;
    QString source = QStringLiteral("CLIENTI");
    short safety = -1;
    QString mode = QStringLiteral("*");
    // the backup alone: the file stays, the target is untouched
    EXPECT_EQ(CopiaDBs(source, QStringLiteral("CLIENTI002"), QString(), QString(), safety, mode), 0);
    EXPECT_TRUE(backupExists(QStringLiteral("CLIENTI")));
    EXPECT_EQ(names(QStringLiteral("CLIENTI002")), QStringList{QStringLiteral("ALTRA")});

    safety = -1;
    mode.clear();
    EXPECT_EQ(CopiaDBs(source, QStringLiteral("CLIENTI002"), stored(QStringLiteral("DITTE\\DITTA002\\")),
                       QStringLiteral("CLIENTI"), safety, mode),
              0);
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    EXPECT_EQ(mode, QStringLiteral("CLIENTI002"));
    EXPECT_EQ(safety, 0);
    EXPECT_EQ(names(QStringLiteral("CLIENTI002")), QStringList{QStringLiteral("ROSSI")});
    EXPECT_EQ(names(QStringLiteral("CLIENTI")), QStringList{QStringLiteral("ROSSI")});
    EXPECT_FALSE(backupExists(QStringLiteral("CLIENTI")));
    EXPECT_FALSE(backupExists(QStringLiteral("CLIENTI002")));
}

TEST_F(MaintenanceCopiesTest, ACopyIntoAnotherFolderOrFromAMissingCatalogueIsRefused)
{
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    QString source = QStringLiteral("CLIENTI003");
    short safety = 0;
    QString mode;
    EXPECT_EQ(CopiaDBs(source, QStringLiteral("CLIENTI002"), QString(), QString(), safety, mode), -1);
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(581) + QStringLiteral("\r\n[CLIENTI002]")});

    prompt.clear();
    prompt.answer(ui::vbOK);
    source = QStringLiteral("CLIENTI");
    mode.clear();
    EXPECT_EQ(
        CopiaDBs(source, QStringLiteral("CLIENTI002"), stored(QStringLiteral("ALTRO\\")), QString(), safety, mode), -1);
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log()[0].text.contains(QStringLiteral("cannot be placed in the folder")))
        << prompt.log()[0].text.toStdString();
    EXPECT_EQ(names(QStringLiteral("CLIENTI002")), QStringList{QStringLiteral("ALTRA")});
}

TEST_F(MaintenanceCopiesTest, ACatalogueIsDroppedAfterItsBackup)
{
    ui::TestPrompt prompt;
    QString cs;
    QString name = QStringLiteral("CLIENTI");
    short force = 0;
    const QString file = stored(QStringLiteral("DITTE\\DITTA002\\CLIENTI.mdf"));
    EXPECT_EQ(CancellaDBs(cs, name, file, force), 0);
    EXPECT_EQ(name, QStringLiteral("CLIENTI002"));
    EXPECT_FALSE(db::catalogueExists(programCatalogueTarget(QStringLiteral("CLIENTI002"))));
    EXPECT_TRUE(backupExists(QStringLiteral("CLIENTI002")));
    // a catalogue no longer there: nothing to drop
    name = QStringLiteral("CLIENTI");
    EXPECT_EQ(CancellaDBs(cs, name, file, force), -1);
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    // the backup brings it back
    restoreProgramCatalogue(QStringLiteral("CLIENTI002"));
    EXPECT_EQ(names(QStringLiteral("CLIENTI002")), QStringList{QStringLiteral("ALTRA")});
    EXPECT_EQ(names(QStringLiteral("CLIENTI")), QStringList{QStringLiteral("ROSSI")});
}
