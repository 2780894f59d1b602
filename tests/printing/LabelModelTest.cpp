// The label model: the labels' places on a sheet, and what a document label type's file and
// rows table say of its documents, on the seeded formats and types.
#include "printing/engine/LabelModel.h"
#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "support/InstallationFixture.h"

namespace
{

// Checks the geometry of a label sheet and the lookup that turns a document label type's file and
// table into a source to read. The first test fills a LabelPaper from a seeded tbEtCarta row and
// measures labelOrigin, whose rows and columns count from 1 and whose results are in twips, 1440
// to the inch. The second feeds labelDocumentSource pairs built on the company's folder, then
// pairs it must refuse with an empty result.
class LabelModelTest : public InstallationTest
{
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        openDemoWorkingDay();
    }
};

} // namespace

TEST_F(LabelModelTest, LabelsFillTheSeededSheetsFromTheirMargins)
{
    db::Connection ximpostaz;
    ximpostaz.Open(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("XIMPOSTAZ.mdf")));
    const db::RecordsetPtr rs =
        ximpostaz.OpenRecordset(QStringLiteral("SELECT * FROM tbEtCarta WHERE TIPOCONF = ?"), {2});
    ASSERT_FALSE(rs->Eof());
    LabelPaper paper;
    paper.ALTETIC = rs->value(QStringLiteral("ALTETIC")).toDouble();
    paper.LARGETIC = rs->value(QStringLiteral("LARGETIC")).toDouble();
    paper.NCOL = rs->value(QStringLiteral("NCOL")).toInt();
    paper.NRIG = rs->value(QStringLiteral("NRIG")).toInt();
    paper.MARGSIN = rs->value(QStringLiteral("MARGSIN")).toDouble();
    paper.MARGSUP = rs->value(QStringLiteral("MARGSUP")).toDouble();
    ASSERT_TRUE(paper.usable());
    // 63.5 x 38.1 mm are 2.5 x 1.5 inches: 3600 x 2160 twips
    const QPointF first = labelOrigin(paper, 1, 1);
    // The difference between two places cancels the margin, so this measures the label width
    // alone: columns 1 and 3 are two widths apart, 7200 twips.
    EXPECT_NEAR(labelOrigin(paper, 1, 3).x() - first.x(), 2 * 3600, 1e-6);
    EXPECT_NEAR(labelOrigin(paper, 7, 1).y() - first.y(), 6 * 2160, 1e-6);
    EXPECT_NEAR(first.x(), paper.MARGSIN * 1440, 1e-6);
    // a margin that is null or negative is none
    paper.MARGSIN = -0.5;
    paper.MARGSUP = 0;
    // One width and one height from the corner. Had the margin of -0.5 inch been used, x would be
    // 3600 - 720 = 2880.
    EXPECT_EQ(labelOrigin(paper, 2, 2), QPointF(3600, 2160));
    paper.NCOL = 0;
    EXPECT_FALSE(paper.usable());
    EXPECT_EQ(ximpostaz.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM tbEtBC"))->fields()[0].Value().toInt(), 1);
}

TEST_F(LabelModelTest, DocumentSourcesByFileAndTable)
{
    GFolders().UnitaDati = QStringLiteral("D");
    const QString company = GCompanyFolder().PathDitta; // "D:\DODERI\DITTE\DITTA001\"
    ASSERT_TRUE(company.startsWith(QLatin1String("D:\\")));
    // Drops "D:" and keeps the leading backslash, so the drive must come from UnitaDati.
    const QString withoutDrive = company.mid(2);
    struct Case {
        QString file;
        const char *table, *header;
        bool numeroDoc, transport;
    };
    // File and table decide together: tbMovvRC is keyed by NUMERO_DOC in MOVIMENT but not in
    // FATTURE. The lower-case fatture.mdf shows that the case of the file name does not matter.
    const Case cases[] = {
        {company + QStringLiteral("MOVIMENT.MDF"), "tbMovvRC", "tbMovRC", true, false},
        {company + QStringLiteral("FATTURE.MDF"), "tbMovvRC", "tbMovRC", false, false},
        {withoutDrive + QStringLiteral("COMMESSE.MDF"), "tbComm26", "tbCom26", true, false},
        {company + QStringLiteral("fatture.mdf"), "tbMovvFA26", "tbMovFA26", false, true},
        {company + QStringLiteral("BOLLE.MDF"), "tbMovvDD", "tbMovDD", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.file + u' ' + QString::fromLatin1(c.table)).toStdString());
        const auto s = labelDocumentSource(c.file, QString::fromLatin1(c.table));
        // Fatal, because the result is dereferenced just below.
        ASSERT_TRUE(s);
        EXPECT_TRUE(s->file.startsWith(QLatin1String("D:\\")));
        EXPECT_EQ(s->headerTable, QString::fromLatin1(c.header));
        EXPECT_EQ(s->keyedByNumeroDoc, c.numeroDoc);
        EXPECT_EQ(s->transportData, c.transport);
    }
    // never a file outside the company's folder, nor a statement for a table
    EXPECT_FALSE(labelDocumentSource(QStringLiteral("D:\\ALTRO\\COMMESSE.MDF"), QStringLiteral("tbComm26")));
    // The path begins with the company's folder but climbs out to a sibling, so comparing the
    // beginning of the text would not be enough.
    EXPECT_FALSE(
        labelDocumentSource(company + QStringLiteral("..\\DITTA002\\COMMESSE.MDF"), QStringLiteral("tbComm26")));
    // The file is one accepted above, so the refusal comes from the table name.
    EXPECT_FALSE(labelDocumentSource(company + QStringLiteral("COMMESSE.MDF"), QStringLiteral("tbComm26; DROP")));
}
