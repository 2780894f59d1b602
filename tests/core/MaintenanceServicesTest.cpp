// The maintenance services the common routines use: making a company database available,
// and one statement under an exclusive table lock that refuses while another connection
// holds a lock on the table.

#include "core/MaintenanceServices.h"
#include "core/DataAccess.h"
#include "core/GlobalLocale.h"
#include "core/Messages.h"
#include "platform/db/CatalogueAdmin.h"
#include "platform/db/Session.h"
#include "platform/ui/TestPrompt.h"
#include "support/InstallationFixture.h"

namespace
{

class MaintenanceServicesTest : public InstallationTest
{
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GLocale().Iso = QStringLiteral("IT");
        ASSERT_EQ(DizionAC(1), 0);
        auto s = session();
        // the loyalty cards' table of the installation
        s->execute(QStringLiteral("INSERT INTO tbTess (NOMINATIVO) VALUES ('ROSSI')"));
        s->execute(QStringLiteral("INSERT INTO tbTess (NOMINATIVO) VALUES ('BIANCHI')"));
    }

    QString companyFolder() const { return stored(QStringLiteral("DITTE\\DITTA001\\")); }
    QString clientiFile() const { return companyFolder() + QStringLiteral("CLIENTI.mdf"); }
    std::shared_ptr<db::Session> session() { return db::pooledSession(connectionStringFor(clientiFile())); }

    QStringList names()
    {
        const db::QueryResult r = session()->execute(QStringLiteral("SELECT NOMINATIVO FROM tbTess ORDER BY SQZ"));
        QStringList out;
        for (const QVariant &v : r.cells)
            out << v.toString();
        return out;
    }

    int rename(const QString &newName, short exclusive = -1)
    {
        return BloccaTbDBs(QStringLiteral("CLIENTI"), companyFolder(), QStringLiteral("tbTess"), exclusive,
                           QStringLiteral("UPDATE tbTess SET NOMINATIVO = ? WHERE NOMINATIVO = ?"),
                           {newName, QStringLiteral("ROSSI")});
    }
};

} // namespace

TEST_F(MaintenanceServicesTest, CatalogueIsCheckedOrMadeAvailable)
{
    ConnectionPtr command;
    QString name = QStringLiteral("-CLIENTI");
    EXPECT_EQ(ConnettiDBs(name, companyFolder() + QStringLiteral("CLIENTI"), command, 0), 0);
    EXPECT_EQ(name, QStringLiteral("-CLIENTI+"));
    EXPECT_FALSE(command);

    name = QStringLiteral("-NUOVO");
    EXPECT_EQ(ConnettiDBs(name, companyFolder() + QStringLiteral("NUOVO"), command, 0), 0);
    EXPECT_EQ(name, QStringLiteral("-NUOVO"));

    name = QStringLiteral("*CLIENTI");
    ASSERT_EQ(ConnettiDBs(name, companyFolder() + QStringLiteral("CLIENTI"), command, 0), 0);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->catalogue(), QStringLiteral("CLIENTI"));
    EXPECT_EQ(command->session()->execute(QStringLiteral("SELECT COUNT(*) FROM tbTess")).cells[0].toInt(), 2);
}

TEST_F(MaintenanceServicesTest, MissingCatalogueOnEachEngine)
{
    ConnectionPtr command;
    QString name = QStringLiteral("*NUOVO");
    ui::TestPrompt prompt;
    if (onPostgres()) {
        // the server makes the catalogue available as an empty schema
        EXPECT_EQ(ConnettiDBs(name, companyFolder() + QStringLiteral("NUOVO"), command, 0), 0);
        ASSERT_TRUE(command);
        name = QStringLiteral("-NUOVO");
        EXPECT_EQ(ConnettiDBs(name, companyFolder() + QStringLiteral("NUOVO"), command, 0), 0);
        EXPECT_EQ(name, QStringLiteral("-NUOVO+"));
        return;
    }
    // the embedded engine has no file to attach: the error box, or silence when tolerant
    prompt.answer(ui::vbOK);
    EXPECT_EQ(ConnettiDBs(name, companyFolder() + QStringLiteral("NUOVO"), command, 0), -1);
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log()[0].text.endsWith(QStringLiteral("Sect. S10-ConnettiDBs() - *NUOVO")));
    EXPECT_EQ(ConnettiDBs(name, companyFolder() + QStringLiteral("NUOVO"), command, -1), -1);
    EXPECT_EQ(prompt.log().size(), 1);
    EXPECT_FALSE(command);
}

TEST_F(MaintenanceServicesTest, NothingHappensWithoutAnActiveConnection)
{
    DizionAC(0);
    GLocale().Iso = QStringLiteral("US");
    ConnectionPtr command;
    QString name = QStringLiteral("*CLIENTI");
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    EXPECT_EQ(ConnettiDBs(name, companyFolder() + QStringLiteral("CLIENTI"), command, 0), -1);
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("Operation denied: no active connection!")});
    EXPECT_FALSE(command);
}

TEST_F(MaintenanceServicesTest, StatementRunsAndCommitsUnderTheTableLock)
{
    ui::TestPrompt prompt;
    EXPECT_EQ(rename(QStringLiteral("ROSSI & C.")), 0);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("ROSSI & C."), QStringLiteral("BIANCHI")}));
    EXPECT_EQ(BloccaTbDBs(QStringLiteral("CLIENTI"), companyFolder(), QStringLiteral("tbTess"), 0,
                          QStringLiteral("DELETE FROM tbTess WHERE NOMINATIVO = ?"), {QStringLiteral("BIANCHI")}),
              0);
    EXPECT_EQ(names(), QStringList{QStringLiteral("ROSSI & C.")});
}

TEST_F(MaintenanceServicesTest, AnotherConnectionsLockRefusesWithMessage136)
{
    auto holder = db::openSession(db::targetOf(connectionStringFor(clientiFile())));
    holder->begin();
    holder->execute(QStringLiteral("UPDATE tbTess SET NOMINATIVO = 'VERDI' WHERE NOMINATIVO = 'BIANCHI'"));

    ui::TestPrompt prompt;
    for (const short exclusive : {short(-1), short(0)}) {
        prompt.clear();
        prompt.answer(ui::vbOK);
        EXPECT_EQ(rename(QStringLiteral("NERI"), exclusive), -1) << exclusive;
        ASSERT_EQ(prompt.log().size(), 1);
        EXPECT_EQ(prompt.log()[0].text, DizionMsg(136) + QStringLiteral("\r\n\r\n[CLIENTI - tbTess]"));
        EXPECT_EQ(prompt.log()[0].icon, ui::vbInformation);
    }
    holder->rollback();
    holder.reset();
    EXPECT_EQ(names(), (QStringList{QStringLiteral("ROSSI"), QStringLiteral("BIANCHI")}));

    prompt.clear();
    EXPECT_EQ(rename(QStringLiteral("NERI")), 0);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("NERI"), QStringLiteral("BIANCHI")}));
}

TEST_F(MaintenanceServicesTest, FailedStatementRollsBackWithItsStep)
{
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    EXPECT_EQ(BloccaTbDBs(QStringLiteral("CLIENTI"), companyFolder(), QStringLiteral("tbTess"), -1,
                          QStringLiteral("UPDATE tbTess SET NESSUNA = 1"), {}),
              -1);
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log()[0].text.endsWith(
        QStringLiteral("Sect. S10-BloccaTbDBs() - Running statement ...\r\n[CLIENTI.tbTess]")))
        << prompt.log()[0].text.toStdString();
    // the table is free again afterwards
    prompt.clear();
    EXPECT_EQ(rename(QStringLiteral("NERI")), 0);
    EXPECT_EQ(names().first(), QStringLiteral("NERI"));
}
