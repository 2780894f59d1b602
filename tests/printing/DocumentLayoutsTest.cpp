// The readers of the document layouts on the demonstration company's seeded layouts.
#include "printing/engine/DocumentLayouts.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "platform/db/HostPaths.h"
#include "support/InstallationFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace
{

// Fixture that keeps one connection on the demo company's XIMPOSTAZ catalogue, opened afresh for
// each test, so the readers see the seeded rows plus whatever a test inserts through layout() or
// its own SQL. Those inserts must come before the read that is to find them.
class DocumentLayoutsTest : public InstallationTest
{
protected:
    db::Connection ximpostaz;

    void SetUp() override
    {
        InstallationTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so without
        // this check the code below would go on without an installation.
        if (IsSkipped() || HasFatalFailure())
            return;
        openDemoWorkingDay();
        ximpostaz.Open(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("XIMPOSTAZ.mdf")));
    }

    // Adds a tbMConf row with fixed values for the columns the tests do not vary; NOTE becomes the
    // letter and number, such as F1. The inches land in POLLICI, from which pageLines() is
    // derived.
    void layout(short modd, const QString &letter, int corrispett, int inches)
    {
        ximpostaz.Execute(QStringLiteral("INSERT INTO tbMConf (MODD, CNT1, CORRISPETT, PRVW, NUMCOPIE, CNT2, POLLICI, "
                                         "NOTE) VALUES (?, ?, ?, 0, 2, -1, ?, ?)"),
                          {modd, letter, corrispett, inches, letter + QString::number(modd)});
    }
};

} // namespace

TEST_F(DocumentLayoutsTest, FamiliesLayoutsAndElementsOfTheSeeds)
{
    // The language column is set before the family is read, since the expected caption is the
    // English one.
    GLocale().LinguaCol = QStringLiteral("2");
    const LayoutFamily job = readLayoutFamily(ximpostaz, QStringLiteral("C"));
    EXPECT_EQ(job.TOTMOD, 1);
    EXPECT_EQ(job.caption, QStringLiteral("Job order"));
    // a family without its row still prints on one layout
    EXPECT_EQ(readLayoutFamily(ximpostaz, QStringLiteral("K")).TOTMOD, 1);

    for (const QString &letter : {QStringLiteral("C"), QStringLiteral("M"), QStringLiteral("U")}) {
        SCOPED_TRACE(letter.toStdString());
        const auto first = readDefaultLayout(ximpostaz, letter, false);
        // The result is dereferenced below, so a missing layout has to end the test here.
        ASSERT_TRUE(first);
        EXPECT_EQ(first->MODD, 1);
        EXPECT_TRUE(first->PRVW);
        const auto chosen = readChosenLayout(ximpostaz, letter, 1);
        ASSERT_TRUE(chosen);
        EXPECT_TRUE(chosen->CNT2); // no background picture is shipped
        EXPECT_EQ(chosen->pageLines(), 70);
        const QList<LayoutElement> elements = readLayoutElements(ximpostaz, letter, 1);
        ASSERT_FALSE(elements.isEmpty());
        // The comparison is strict, so elements that share a CNT0 are accepted in any order among
        // themselves.
        EXPECT_TRUE(std::is_sorted(elements.begin(), elements.end(),
                                   [](const LayoutElement &a, const LayoutElement &b) { return a.CNT0 < b.CNT0; }));
        EXPECT_TRUE(std::any_of(elements.begin(), elements.end(), [](const LayoutElement &e) {
            return e.CNT3 == QLatin1String("I") && e.CAMPO == QLatin1String("DESCRIZION");
        }));
    }
    // The family reader falls back to one layout for this letter, but no default layout is made up
    // for it.
    EXPECT_FALSE(readDefaultLayout(ximpostaz, QStringLiteral("K"), false));
    // Digits map onto consecutive letters: 0 gives A and 9 gives J.
    for (int digit = 0; digit <= 9; ++digit)
        EXPECT_EQ(readDigitLetter(ximpostaz, digit), QString(QChar(u'A' + digit)));
}

TEST_F(DocumentLayoutsTest, BatchInvoicesReadTheInvoiceLayoutsAndReceiptsChooseByTheirFlag)
{
    layout(1, QStringLiteral("F"), 0, 11);
    // Inserted out of print order on purpose. CNT0 decides first and INIZIO_COL second, so FATTURA
    // (1, column 2) precedes NUMERO (1, column 40), and DATA comes last although its column 30 is
    // smaller than 40.
    const QList<QVariantList> elements = {{2, QStringLiteral("E"), QStringLiteral("DATA"), 30},
                                          {1, QStringLiteral("E"), QStringLiteral("NUMERO"), 40},
                                          {1, QStringLiteral("T"), QStringLiteral("FATTURA"), 2}};
    for (const QVariantList &e : elements)
        ximpostaz.Execute(QStringLiteral("INSERT INTO tbModuli (MODD, CNT1, CNT0, CNT3, CAMPO, INIZIO_COL) VALUES "
                                         "(1, 'F', ?, ?, ?, ?)"),
                          e);
    // The test inserts rows under F alone, so a layout found for Z, with CNT1 still F, shows that
    // the letter was translated for the lookup.
    const auto batch = readDefaultLayout(ximpostaz, QStringLiteral("Z"), false);
    ASSERT_TRUE(batch);
    EXPECT_EQ(batch->CNT1, QStringLiteral("F"));
    // Six lines to the inch: 11 inches make 66 lines.
    EXPECT_EQ(readChosenLayout(ximpostaz, QStringLiteral("Z"), 1)->pageLines(), 66);
    QStringList fields;
    for (const LayoutElement &e : readLayoutElements(ximpostaz, QStringLiteral("Z"), 1))
        fields << e.CAMPO;
    EXPECT_EQ(fields, (QStringList{QStringLiteral("FATTURA"), QStringLiteral("NUMERO"), QStringLiteral("DATA")}));

    layout(1, QStringLiteral("R"), 0, 12);
    layout(2, QStringLiteral("R"), 1, 12);
    // Both R layouts exist, so the flag alone decides: true picks the row with CORRISPETT 1, false
    // the one with 0.
    EXPECT_EQ(readDefaultLayout(ximpostaz, QStringLiteral("R"), true)->MODD, 2);
    EXPECT_EQ(readDefaultLayout(ximpostaz, QStringLiteral("R"), false)->MODD, 1);

    // the non-conformity letter is a key like any other
    ximpostaz.Execute(QStringLiteral("INSERT INTO tbMConf1 (CNT1, TOTMOD, STRINGA1) VALUES (?, 3, ?)"),
                      {QStringLiteral("Ú"), QStringLiteral("Non conformità")});
    const LayoutFamily nc = readLayoutFamily(ximpostaz, QStringLiteral("Ú"));
    EXPECT_EQ(nc.TOTMOD, 3);
    EXPECT_EQ(nc.caption, QStringLiteral("Non conformità"));
}

TEST_F(DocumentLayoutsTest, TheBackgroundIsFoundInTheCountrysFolderWithoutRegardToCase)
{
    GFolders().CartellaCondivisa = QStringLiteral("D:\\CONDIVISA\\");
    EXPECT_EQ(layoutBackgroundFile(QStringLiteral("C")),
              QStringLiteral("D:\\CONDIVISA\\DITTA001\\MODULI\\MODCOMM.bmp"));
    // Z shares the invoice picture, just as it shares the invoice layouts.
    EXPECT_EQ(layoutBackgroundFile(QStringLiteral("Z")),
              QStringLiteral("D:\\CONDIVISA\\DITTA001\\MODULI\\MODFATT.bmp"));
    // A letter without a picture gives an empty path, which callers can test for.
    EXPECT_TRUE(layoutBackgroundFile(QStringLiteral("R")).isEmpty());
    // The country code becomes a suffix of the folder: MODULI turns into MODULI-US.
    GLocale().Iso = QStringLiteral("US");
    const QString us = layoutBackgroundFile(QStringLiteral("Ú"));
    EXPECT_EQ(us, QStringLiteral("D:\\CONDIVISA\\DITTA001\\MODULI-US\\MODNC.bmp"));
    // the company's folder of the shared folder, with the pictures' folder and file in other cases
    const QString company = db::hostPath(QStringLiteral("D:\\CONDIVISA\\DITTA001"));
    ASSERT_TRUE(QDir().mkpath(company + QStringLiteral("/Moduli-us")));
    QFile picture(company + QStringLiteral("/Moduli-us/modnc.BMP"));
    // Opening for writing creates an empty file, which is enough because the check below asks for
    // existence and not for a readable picture.
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.close();
    // The path says MODULI-US\MODNC.bmp and the disk holds Moduli-us/modnc.BMP, so the match rests
    // on hostPath resolving each name without regard to case.
    EXPECT_TRUE(QFileInfo::exists(db::hostPath(us)));
}
