// The compression of every catalogue: the whole run on the demonstration installation, its
// scratch tables dropped; a shared catalogue that cannot be compressed stops it before any
// company catalogue.

#include "maintenance/engine/CatalogueCompression.h"

#include "MaintenanceFixture.h"
#include "core/CatalogueBackups.h"
#include "core/Messages.h"
#include "platform/db/CatalogueAdmin.h"
#include "platform/ui/TestPrompt.h"

#include <map>

namespace
{

class CatalogueCompressionTest : public MaintenanceTest
{
protected:
    bool scratchTable()
    {
        return column(QStringLiteral("CONTAB"), QStringLiteral("SELECT Name FROM Sys.Tables"))
            .contains(QStringLiteral("tbTemp"), Qt::CaseInsensitive);
    }
    // The rows of every table of the catalogues the demo fills most, table by table, but
    // the scratch table.
    std::map<QString, int> rowCounts()
    {
        std::map<QString, int> counts;
        for (const char *base : {"CONTAB", "CONTABPN", "FATTURE", "COMMESSE", "ARTICOLI", "CLIENTI", "ALTRO\\VARIE"})
            for (const QString &table : column(QLatin1String(base), QStringLiteral("SELECT Name FROM Sys.Tables")))
                if (table.compare(QLatin1String("tbTemp"), Qt::CaseInsensitive) != 0)
                    counts[QLatin1String(base) + u'.' + table] = count(QLatin1String(base), table);
        return counts;
    }
};

TEST_F(CatalogueCompressionTest, EveryCatalogueIsCompressedAndTheScratchTablesGo)
{
    ASSERT_TRUE(
        db::createFromDefinition(*session(QStringLiteral("CONTAB")), QStringLiteral("CREATE TABLE tbTemp (A INT)")));
    const std::map<QString, int> before = rowCounts();
    ASSERT_GT(before.at(QStringLiteral("FATTURE.tbMovFV26")), 0);
    ui::TestPrompt prompt;
    EXPECT_TRUE(ComprsDB(companyFolder(), false, 0, 0));
    EXPECT_FALSE(scratchTable());
    EXPECT_TRUE(ComprsDBxx(companyFolder(), 3, 0, 2));
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    // compressed, every table keeps each of its rows
    EXPECT_EQ(rowCounts(), before);
}

TEST_F(CatalogueCompressionTest, ASharedCatalogueThatFailsStopsTheRunBeforeTheCompanys)
{
    ASSERT_TRUE(
        db::createFromDefinition(*session(QStringLiteral("CONTAB")), QStringLiteral("CREATE TABLE tbTemp (A INT)")));
    db::dropCatalogue(programCatalogueTarget(QStringLiteral("DOCTRANSF")));
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    EXPECT_FALSE(ComprsDB(companyFolder(), false, 0, 0));
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log()[0].text.contains(QStringLiteral("DOCTRANSF"))) << prompt.log()[0].text.toStdString();
    EXPECT_TRUE(scratchTable());
}

} // namespace
