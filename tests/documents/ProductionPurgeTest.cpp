// "Scarica" over the demo company's processing schemas (kind 401), production loads (402) and
// production launches (2003), through stand-in list windows registered under their keys: each
// document goes with its rows; a load not yet posted and a launch not closed are reported with
// 256 and kept; with "anche Impegni Produzione ..." their production commitments go too and
// the quantity in production of every article is rebuilt from the commitments that remain.
#include "DocumentsFixture.h"

#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "documents/DocumentPurge.h"
#include "documents/engine/DocumentRangePurge.h"
#include "platform/widgets/DataControl.h"

#include <QWidget>

namespace production_purge_test
{

class ProductionPurgeTest : public DocumentsTest
{
protected:
    void SetUp() override
    {
        DocumentsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const auto &[kind, file] :
             {std::pair<short, const char *>{401, "ARTICOLI.mdf"}, {402, "ARTICOLI.mdf"}, {2003, "PRODUZ.mdf"}}) {
            const PurgeDocumentKind *k = purgeDocumentKind(kind);
            ASSERT_NE(k, nullptr) << kind;
            auto *window = new QWidget;
            windows.emplace_back(window);
            auto *list = new ui::DataControl(window);
            list->setObjectName(k->dataControl);
            list->setConnectionString(connectionStringFor(companyFile(QString::fromLatin1(file))));
            GWindows().Finestre.add(k->callerKey, window);
            keys << k->callerKey;
        }
    }
    void TearDown() override
    {
        for (const QString &key : keys)
            GWindows().Finestre.remove(key);
        windows.clear();
        DocumentsTest::TearDown();
    }
    qlonglong count(const QString &file, const QString &sql, const QVariantList &params = {})
    {
        return rows(file, sql, params)[0][0].toLongLong();
    }
    // Articles whose quantity in production differs from the sum of their commitments.
    qlonglong productionMismatches()
    {
        return count(QStringLiteral("ARTICOLI.mdf"),
                     QStringLiteral("SELECT COUNT(*) FROM tbArt WHERE ABS(QTAPROD - ISNULL((SELECT SUM(QTAPROD) FROM "
                                    "tbImpProd WHERE tbImpProd.NUMERO = tbArt.NUMERO), 0)) > 0.0001"));
    }
    qlonglong commitments(const char *kind, int reference)
    {
        return count(QStringLiteral("ARTICOLI.mdf"),
                     QStringLiteral("SELECT COUNT(*) FROM tbImpProd WHERE TIPO = ? AND RIFLANCCAR = ?"),
                     {QString::fromLatin1(kind), reference});
    }
    std::vector<std::unique_ptr<QWidget>> windows;
    QStringList keys;
};

TEST_F(ProductionPurgeTest, SchemasLoadsAndLaunchesGoWithTheirRowsAndCommitments)
{
    const QString articles = QStringLiteral("ARTICOLI.mdf");
    const QString production = QStringLiteral("PRODUZ.mdf");

    // processing schemas, always, with their phases
    const QList<QVariantList> schemas = rows(articles, QStringLiteral("SELECT MIN(CODICE), MAX(CODICE) FROM tbFas"));
    ASSERT_GT(count(articles, QStringLiteral("SELECT COUNT(*) FROM tbFass")), 0);
    long first = long(schemas[0][0].toLongLong());
    prompt->answer(ui::vbOK);
    EseScarr(401, first, long(schemas[0][1].toLongLong()), 0);
    EXPECT_EQ(prompt->texts().size(), 1) << prompt->describe().toStdString();
    EXPECT_EQ(count(articles, QStringLiteral("SELECT COUNT(*) FROM tbFas")), 0);
    EXPECT_EQ(count(articles, QStringLiteral("SELECT COUNT(*) FROM tbFass")), 0);
    prompt->clear();

    // the demo's production load 15 is not posted yet: 256 with its number, kept whole
    ASSERT_EQ(count(articles, QStringLiteral("SELECT COUNT(*) FROM tbCarP WHERE CODICE = 15 AND RUNDOC = 0")), 1);
    const qlonglong loadCommitments = commitments("C", 15);
    const qlonglong launchCommitments = commitments("L", 14);
    const qlonglong loadLines = count(articles, QStringLiteral("SELECT COUNT(*) FROM tbCarPP WHERE CODICE = 15"));
    ASSERT_GT(loadCommitments, 0);
    ASSERT_GT(launchCommitments, 0);
    first = 15;
    prompt->answer(ui::vbOK).answer(ui::vbOK);
    EseScarr(402, first, 15, 1);
    ASSERT_GE(prompt->texts().size(), 1);
    EXPECT_EQ(prompt->texts()[0], DizionMsg(256) + QStringLiteral(" (15)!"));
    EXPECT_EQ(count(articles, QStringLiteral("SELECT COUNT(*) FROM tbCarP WHERE CODICE = 15")), 1);
    EXPECT_EQ(count(articles, QStringLiteral("SELECT COUNT(*) FROM tbCarPP WHERE CODICE = 15")), loadLines);
    EXPECT_EQ(commitments("C", 15), loadCommitments);
    prompt->clear();

    // posted: it goes with its lines and, with the box, its commitments; the quantities in
    // production follow the commitments that remain
    session(articles)->execute(QStringLiteral("UPDATE tbCarP SET RUNDOC = 1 WHERE CODICE = 15"));
    session(articles)->execute(QStringLiteral("UPDATE tbArt SET QTAPROD = QTAPROD + 1000"));
    ASSERT_GT(productionMismatches(), 0);
    first = 15;
    prompt->answer(ui::vbOK);
    EseScarr(402, first, 15, 1);
    EXPECT_TRUE(prompt->texts().value(0).startsWith(DizionMsg(10801).arg(1).arg(0)))
        << prompt->describe().toStdString();
    EXPECT_EQ(count(articles, QStringLiteral("SELECT COUNT(*) FROM tbCarP WHERE CODICE = 15")), 0);
    EXPECT_EQ(count(articles, QStringLiteral("SELECT COUNT(*) FROM tbCarPP WHERE CODICE = 15")), 0);
    EXPECT_EQ(commitments("C", 15), 0);
    EXPECT_EQ(commitments("L", 14), launchCommitments) << "a launch's commitment is not the load's";
    EXPECT_EQ(productionMismatches(), 0);
    prompt->clear();

    // launches 14 to 16: 14 is not closed (256), 15 is a gap, 16 goes with its components;
    // without the box the commitments and quantities stay as they are
    ASSERT_EQ(count(production, QStringLiteral("SELECT COUNT(*) FROM tbLanc WHERE CODLANC = 15")), 0);
    ASSERT_GT(count(production, QStringLiteral("SELECT COUNT(*) FROM tbLancc WHERE CODLANC = 16")), 0);
    session(articles)->execute(QStringLiteral("UPDATE tbArt SET QTAPROD = QTAPROD + 1000"));
    first = 14;
    prompt->answer(ui::vbOK).answer(ui::vbOK);
    EseScarr(2003, first, 16, 0);
    ASSERT_EQ(prompt->texts().size(), 2) << prompt->describe().toStdString();
    EXPECT_EQ(prompt->texts()[0], DizionMsg(256) + QStringLiteral(" (14)!"));
    EXPECT_TRUE(prompt->texts()[1].startsWith(DizionMsg(10801).arg(1).arg(0)));
    EXPECT_EQ(count(production, QStringLiteral("SELECT COUNT(*) FROM tbLanc WHERE CODLANC = 16")), 0);
    EXPECT_EQ(count(production, QStringLiteral("SELECT COUNT(*) FROM tbLancc WHERE CODLANC = 16")), 0);
    EXPECT_EQ(count(production, QStringLiteral("SELECT COUNT(*) FROM tbLanc WHERE CODLANC = 14")), 1);
    EXPECT_GT(productionMismatches(), 0);
    prompt->clear();

    // closed and its components loaded: it goes with its commitments, the quantities rebuilt
    session(production)->execute(QStringLiteral("UPDATE tbLanc SET CARCOMP = 1 WHERE CODLANC = 14"));
    first = 14;
    prompt->answer(ui::vbOK);
    EseScarr(2003, first, 14, 1);
    EXPECT_EQ(count(production, QStringLiteral("SELECT COUNT(*) FROM tbLanc WHERE CODLANC = 14")), 0);
    EXPECT_EQ(count(production, QStringLiteral("SELECT COUNT(*) FROM tbLancc WHERE CODLANC = 14")), 0);
    EXPECT_EQ(commitments("L", 14), 0);
    EXPECT_EQ(productionMismatches(), 0);
}

// Kinds whose tables this system does not have still answer that the tool is not available.
TEST_F(ProductionPurgeTest, KindsWithoutTablesAreNotAvailable)
{
    for (short kind : {short(403), short(4000)}) {
        long first = 1;
        prompt->answer(ui::vbOK);
        EseScarr(kind, first, 5, 0);
        EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(483)}) << kind;
        prompt->clear();
    }
}

} // namespace production_purge_test
