// An installation made by an earlier installer, upgraded: the demonstration jobs it numbered
// apart from their documents (the forecast's job 9105 first, the others one below their document
// number) take their documents' numbers, as the program's own jobs carry them, while the jobs the
// office made and a job it renumbered keep theirs; the 3 × 8 label sheet it shipped without room
// for a printer's margins takes today's format, unless the office changed it.
#include "support/InstallationFixture.h"

#include "core/DataAccess.h"
#include "install/Installer.h"
#include "platform/db/Session.h"

#include <QStringList>

namespace
{

class ShippedRowsUpgradeTest : public InstallationTest
{
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        openDemoWorkingDay();
    }
    db::QueryResult sql(const QString &file, const QString &statement, const QVariantList &params = {})
    {
        return db::pooledSession(connectionStringFor(stored(file)))->execute(statement, params);
    }
    db::QueryResult jobs(const QString &statement, const QVariantList &params = {})
    {
        return sql(QStringLiteral("DITTE\\DITTA001\\COMMESSE.mdf"), statement, params);
    }
    db::QueryResult sheets(const QString &statement, const QVariantList &params = {})
    {
        return sql(QStringLiteral("DITTE\\DITTA001\\XIMPOSTAZ.mdf"), statement, params);
    }

    // The demonstration's jobs as the earlier installer numbered them, and an office's job made
    // since with the program's numbering; the 3 × 8 sheet as it shipped then.
    void asTheEarlierInstallerLeftIt()
    {
        const int last = jobs(QStringLiteral("SELECT MAX(NUMERO_DOC) FROM tbCom26")).cells.value(0).toInt();
        ASSERT_EQ(last, 40);
        jobs(QStringLiteral("UPDATE tbCom26 SET NUMERO = 9105 WHERE NUMERO_DOC = 1"));
        jobs(QStringLiteral("UPDATE tbComSosp26 SET NUMERO = 9105 WHERE NUMERO_DOC = 1"));
        for (int document = 2; document <= last; ++document)
            jobs(QStringLiteral("UPDATE tbCom26 SET NUMERO = ? WHERE NUMERO_DOC = ?"), {document - 1, document});
        jobs(QStringLiteral("INSERT INTO tbCom26 (NUMERO, NUMEROBIS, DATA, DESCRIZIONE, RUNDOC) VALUES (41, '', "
                            "'160326', 'LAVORO DELL''UFFICIO', 0)"));
        sheets(QStringLiteral("UPDATE tbEtCarta SET DESCRCONF = 'A4 3 x 8 (70 x 37 mm)', ALTETIC = 1.4567, "
                              "LARGETIC = 2.7559, NCOL = 3, NRIG = 8, MARGSIN = NULL, MARGSUP = 0.0197 "
                              "WHERE TIPOCONF = 1"));
        db::clearSessionPool();
    }
    QStringList upgrade()
    {
        InstallOptions o;
        o.root = hostRoot();
        o.server = onPostgres() ? dataSource() : QString();
        o.years = {2025, 2026};
        o.upgrade = true;
        o.sourceDir = qEnvironmentVariable("ZAVRO_SOURCE_DIR");
        QStringList changes;
        const QString failed = createInstallation(o, nullptr, &changes);
        EXPECT_EQ(failed, QString()) << changes.join(u'\n').toStdString();
        db::clearSessionPool();
        return changes;
    }
    // "NUMERO_DOC:NUMERO" of every job of the year, in document order.
    QStringList jobNumbers()
    {
        const db::QueryResult r = jobs(QStringLiteral("SELECT NUMERO_DOC, NUMERO FROM tbCom26 ORDER BY NUMERO_DOC"));
        QStringList out;
        for (int i = 0; i < r.rowCount; ++i)
            out << r.cells[i * 2].toString() + u':' + r.cells[i * 2 + 1].toString();
        return out;
    }
    QStringList sheetOne()
    {
        const db::QueryResult r = sheets(QStringLiteral("SELECT DESCRCONF, ALTETIC, NCOL, NRIG, MARGSIN, MARGSUP FROM "
                                                        "tbEtCarta WHERE TIPOCONF = 1"));
        QStringList out;
        for (const QVariant &v : r.cells)
            out << (v.isNull() ? QStringLiteral("<null>") : v.toString().trimmed());
        return out;
    }
};

} // namespace

TEST_F(ShippedRowsUpgradeTest, TheDemonstrationsJobsTakeTheirDocumentsNumbersAndItsSheetRoomForMargins)
{
    asTheEarlierInstallerLeftIt();
    ASSERT_FALSE(HasFatalFailure());
    const QStringList told = upgrade();

    QStringList expected;
    for (int document = 1; document <= 41; ++document)
        expected << QStringLiteral("%1:%1").arg(document);
    EXPECT_EQ(jobNumbers(), expected);
    EXPECT_EQ(jobs(QStringLiteral("SELECT DISTINCT NUMERO FROM tbComSosp26 WHERE NUMERO_DOC = 1")).cells,
              QVariantList{1});
    EXPECT_TRUE(told.contains(QStringLiteral("COMMESSE: tbCom26: the demonstration's job 1 takes its document's "
                                             "number (it was numbered 9105)")))
        << told.join(u'\n').toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("COMMESSE: tbCom26: the demonstration's job 40 takes its document's "
                                             "number (it was numbered 39)")))
        << told.join(u'\n').toStdString();
    EXPECT_EQ(told.filter(QStringLiteral("the demonstration's job")).size(), 40);

    EXPECT_EQ(sheetOne(),
              (QStringList{QStringLiteral("A4 3 x 8 (70 x 35 mm)"), QStringLiteral("1.378"), QStringLiteral("3"),
                           QStringLiteral("8"), QStringLiteral("0"), QStringLiteral("0.1575")}));
    EXPECT_EQ(told.filter(QStringLiteral("label format 1")).size(), 1) << told.join(u'\n').toStdString();

    // a second upgrade finds nothing more to change
    const QStringList again = upgrade();
    EXPECT_TRUE(again.filter(QStringLiteral("the demonstration's job")).isEmpty()) << again.join(u'\n').toStdString();
    EXPECT_TRUE(again.filter(QStringLiteral("label format")).isEmpty()) << again.join(u'\n').toStdString();
}

TEST_F(ShippedRowsUpgradeTest, AJobTheOfficeRenumberedAndASheetItChangedKeepTheirs)
{
    asTheEarlierInstallerLeftIt();
    ASSERT_FALSE(HasFatalFailure());
    // the office gave job 20 a number of its own, and its sheet a top margin
    jobs(QStringLiteral("UPDATE tbCom26 SET NUMERO = 500 WHERE NUMERO_DOC = 20"));
    sheets(QStringLiteral("UPDATE tbEtCarta SET MARGSUP = 0.2 WHERE TIPOCONF = 1"));
    db::clearSessionPool();
    const QStringList told = upgrade();

    // the demonstration's jobs before it take their documents' numbers; from it on, where the
    // upgrade can no longer tell the demonstration's from the office's, every job keeps its own
    QStringList expected;
    for (int document = 1; document <= 41; ++document)
        expected << QStringLiteral("%1:%2").arg(document).arg(document < 20    ? document
                                                              : document == 20 ? 500
                                                              : document == 41 ? 41
                                                                               : document - 1);
    EXPECT_EQ(jobNumbers(), expected);
    EXPECT_EQ(told.filter(QStringLiteral("the demonstration's job")).size(), 19);
    EXPECT_EQ(sheetOne(),
              (QStringList{QStringLiteral("A4 3 x 8 (70 x 37 mm)"), QStringLiteral("1.4567"), QStringLiteral("3"),
                           QStringLiteral("8"), QStringLiteral("<null>"), QStringLiteral("0.2")}));
    EXPECT_TRUE(told.filter(QStringLiteral("label format")).isEmpty()) << told.join(u'\n').toStdString();
}
