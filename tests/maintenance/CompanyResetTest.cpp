// This program's reset of a company on the demonstration installation: the built-in rows of
// the treasury and analytic set-up stay, the movements go, the journal stays; a failure
// anywhere leaves every catalogue as it was.

#include "maintenance/engine/CompanyReset.h"

#include "MaintenanceFixture.h"
#include "core/CatalogueBackups.h"
#include "core/Messages.h"
#include "platform/db/Connection.h"
#include "platform/db/HostPaths.h"
#include "platform/db/Recordset.h"
#include "platform/ui/TestPrompt.h"

#include <QFile>
#include <QHash>

namespace
{

class CompanyResetTest : public MaintenanceTest
{
protected:
    void SetUp() override
    {
        MaintenanceTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // a clerk of this program, a saved search, a new analytic account under a cost centre,
        // an account tied to a bank and a causal to a treasury causal
        run(QStringLiteral("ALTRO\\DITTE"),
            QStringLiteral("INSERT INTO tbUtenti (NOMINATIVO, PASSWORD, SW) VALUES ('ROSSI', '', 3)"));
        run(QStringLiteral("CONTAB"), QStringLiteral("INSERT INTO tbTSeek (RICERCA) VALUES ('BANCA DI PROVA')"));
        run(QStringLiteral("CONTAB"),
            QStringLiteral("UPDATE tbXPConti SET NUOVO = 1 WHERE SQZ = (SELECT MAX(SQZ) FROM tbXPConti)"));
        run(QStringLiteral("CONTAB"), QStringLiteral("UPDATE tbXPConti SET CODCENTROC = 1"));
        run(QStringLiteral("CONTAB"), QStringLiteral("UPDATE tbPConti SET RIFBANCA = 1"));
        run(QStringLiteral("CONTAB"), QStringLiteral("UPDATE tbCaus SET CAUSTES = 2"));
    }

    // What the reset changes, as one text per table.
    QStringList state()
    {
        QStringList out;
        for (const char *t :
             {"tbTCaus", "tbTCauss", "tbTClas", "tbTSeek", "tbXCaus", "tbXPConti", "tbTConf", "tbTImpFlus", "tbTCont"})
            out << QString::fromLatin1(t) + u'=' +
                       QString::number(count(QStringLiteral("CONTAB"), QString::fromLatin1(t)));
        for (const char *t : {"tbTesor26", "tbTesorAnt26", "tbMov26", "tbMovv26", "tbPNota26", "tbPNotaa26"})
            out << QString::fromLatin1(t) + u'=' +
                       QString::number(count(QStringLiteral("CONTABPN"), QString::fromLatin1(t)));
        out << column(QStringLiteral("ALTRO\\DITTE"),
                      QStringLiteral("SELECT NOMINATIVO FROM tbUtenti WHERE SW = 3 ORDER BY NOMINATIVO"))
                   .join(u',');
        out << column(QStringLiteral("CONTAB"), QStringLiteral("SELECT RIFRIVEND FROM tbTConf")).join(u',');
        return out;
    }
};

TEST_F(CompanyResetTest, TheSetUpGoesBackToItsBuiltInRowsAndTheJournalStays)
{
    const int journal = count(QStringLiteral("CONTABPN"), QStringLiteral("tbPNotaa26"));
    const int impFlus = count(QStringLiteral("CONTAB"), QStringLiteral("tbTImpFlus"));
    const int analytic = count(QStringLiteral("CONTAB"), QStringLiteral("tbXPConti"));
    ASSERT_GT(journal, 0);
    ASSERT_GT(count(QStringLiteral("CONTABPN"), QStringLiteral("tbTesor26")), 0);
    ASSERT_GT(count(QStringLiteral("CONTABPN"), QStringLiteral("tbMov26")), 0);
    // the seed brings treasury causals 1 to 11 and analytic causals 1 to 9: the built-in ones
    // are 1 to 9 and 1 to 8, and the reset keeps those alone
    ASSERT_EQ(count(QStringLiteral("CONTAB"), QStringLiteral("tbTCaus"), QStringLiteral(" WHERE NUMERO > 9")), 2);
    ASSERT_EQ(count(QStringLiteral("CONTAB"), QStringLiteral("tbXCaus"), QStringLiteral(" WHERE NUMERO > 8")), 1);

    // the user's own backups of the three catalogues, taken before the reset
    QHash<QString, QByteArray> userBackups;
    for (const char *catalogue : {"CONTAB", "CONTABPN", "DITTE"}) {
        const QString name = QString::fromLatin1(catalogue);
        backupProgramCatalogue(name);
        QFile file(db::hostPath(backupFileOf(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << catalogue;
        userBackups.insert(name, file.readAll());
    }
    run(QStringLiteral("CONTAB"), QStringLiteral("INSERT INTO tbTSeek (RICERCA) VALUES ('DOPO LA COPIA')"));

    ui::TestPrompt prompt;
    ASSERT_TRUE(AzzeraDBXJ(companyFolder(), 1, 1));

    const auto numbers = [&](const char *table) {
        return column(QStringLiteral("CONTAB"), QStringLiteral("SELECT DISTINCT NUMERO FROM ") +
                                                    QString::fromLatin1(table) + QStringLiteral(" ORDER BY NUMERO"));
    };
    QStringList upTo9, upTo35, upTo8;
    for (int k = 1; k <= 35; ++k)
        (k <= 8 ? upTo8 : upTo35) << QString::number(k);
    upTo35 = upTo8 + upTo35;
    upTo9 = upTo35.mid(0, 9);
    EXPECT_EQ(numbers("tbTCaus"), upTo9);
    EXPECT_EQ(numbers("tbTCauss"), upTo9);
    EXPECT_EQ(numbers("tbTClas"), upTo35);
    EXPECT_EQ(numbers("tbXCaus"), upTo8);
    EXPECT_EQ(numbers("tbTSeek"), QStringList{QStringLiteral("1")});
    EXPECT_EQ(count(QStringLiteral("CONTAB"), QStringLiteral("tbXPConti")), analytic - 1);
    EXPECT_EQ(count(QStringLiteral("CONTAB"), QStringLiteral("tbXPConti"), QStringLiteral(" WHERE CODCENTROC <> 0")),
              0);
    EXPECT_EQ(count(QStringLiteral("CONTAB"), QStringLiteral("tbPConti"), QStringLiteral(" WHERE RIFBANCA <> 0")), 0);
    EXPECT_EQ(count(QStringLiteral("CONTAB"), QStringLiteral("tbCaus"), QStringLiteral(" WHERE CAUSTES <> 0")), 0);
    EXPECT_EQ(count(QStringLiteral("CONTAB"), QStringLiteral("tbTImpFlus")), impFlus);
    EXPECT_EQ(column(QStringLiteral("CONTAB"), QStringLiteral("SELECT RIFRIVEND FROM tbTConf")),
              QStringList{QStringLiteral("By  Zavrotech, LLC")});
    // every treasury and analytic movement table of every year is empty; the journal is not
    for (const QString &table : column(QStringLiteral("CONTABPN"), QStringLiteral("SELECT Name FROM Sys.Tables"))) {
        if (table.startsWith(QLatin1String("tbTesor"), Qt::CaseInsensitive) ||
            table.startsWith(QLatin1String("tbMov"), Qt::CaseInsensitive)) {
            EXPECT_EQ(count(QStringLiteral("CONTABPN"), table), 0) << table.toStdString();
        }
    }
    EXPECT_EQ(count(QStringLiteral("CONTABPN"), QStringLiteral("tbPNotaa26")), journal);
    EXPECT_EQ(column(QStringLiteral("ALTRO\\DITTE"),
                     QStringLiteral("SELECT NOMINATIVO FROM tbUtenti WHERE SW = 3 ORDER BY NOMINATIVO")),
              (QStringList{QStringLiteral("ADMIN"), QStringLiteral("SERVICE")}));
    // the copies taken before it, under names of their own; the user's backups are untouched
    for (const char *catalogue : {"CONTAB", "CONTABPN", "DITTE"}) {
        const QString name = QString::fromLatin1(catalogue);
        EXPECT_TRUE(QFile::exists(db::hostPath(resetCopyFileOf(name)))) << catalogue;
        QFile file(db::hostPath(backupFileOf(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << catalogue;
        EXPECT_TRUE(file.readAll() == userBackups.value(name)) << catalogue << " backup was overwritten";
    }
    EXPECT_EQ(resetCopyFileOf(QStringLiteral("CONTAB")), QStringLiteral("D:\\CONDIVISA\\TEMP\\AZZERA-CONTAB.bak"));
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

// A statement refused half-way, and a row another workstation holds: the reset says so in its
// box and every catalogue keeps what it had.
TEST_F(CompanyResetTest, AFailureAnywhereLeavesEveryCatalogueAsItWas)
{
    const QStringList before = state();
    {
        // the last delete of the run, on the movements' catalogue, refused
        auto s = session(QStringLiteral("CONTABPN"));
        if (onPostgres()) {
            const QString schema = s->catalogue().toLower();
            s->executeNative(QStringLiteral("CREATE FUNCTION ") + schema +
                             QStringLiteral(".refuse_delete() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; "
                                            "END $$ LANGUAGE plpgsql"));
            s->executeNative(QStringLiteral("CREATE TRIGGER refuse_delete BEFORE DELETE ON ") + schema +
                             QStringLiteral(".tbtesor26 FOR EACH ROW EXECUTE FUNCTION ") + schema +
                             QStringLiteral(".refuse_delete()"));
        } else {
            s->executeNative(QStringLiteral("CREATE TRIGGER refuse_delete BEFORE DELETE ON tbTesor26 BEGIN SELECT "
                                            "RAISE(ABORT, 'refused'); END"));
        }
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        EXPECT_FALSE(AzzeraDBXJ(companyFolder(), 1, 1));
        ASSERT_EQ(prompt.log().size(), 1);
        EXPECT_TRUE(prompt.log()[0].text.contains(QStringLiteral("Sect. AzzeraDBXJ()")))
            << prompt.log()[0].text.toStdString();
        EXPECT_EQ(state(), before);
        if (onPostgres())
            s->executeNative(QStringLiteral("DROP TRIGGER refuse_delete ON ") + s->catalogue().toLower() +
                             QStringLiteral(".tbtesor26"));
        else
            s->executeNative(QStringLiteral("DROP TRIGGER refuse_delete"));
    }
    {
        // another workstation holds a treasury causal
        db::Connection other;
        other.Open(connectionStringFor(companyFolder() + QStringLiteral("CONTAB.mdf")));
        other.BeginTrans();
        db::Recordset held;
        held.Open(QStringLiteral("SELECT * FROM tbTCaus WHERE NUMERO = 11"), other, db::adOpenKeyset,
                  db::adLockPessimistic);
        ASSERT_FALSE(held.Eof());
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        EXPECT_FALSE(AzzeraDBXJ(companyFolder(), 1, 1));
        ASSERT_EQ(prompt.log().size(), 1);
        EXPECT_TRUE(prompt.log()[0].text.contains(QStringLiteral("Sect. AzzeraDBXJ()")));
        held.Close();
        other.RollbackTrans();
        EXPECT_EQ(state(), before);
    }
}

} // namespace
