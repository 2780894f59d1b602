// The company's captions of the jobs window and the years the window offers.

#include "JobsFixture.h"

#include "core/GlobalFolders.h"
#include "jobs/engine/JobCaptions.h"
#include "platform/db/HostPaths.h"
#include "platform/ui/TestPrompt.h"

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>

// An entry is chosen by the position of its line, not by the key before "--", whose text plays no
// part. The caption is what follows the first "--", so "NUM--A--B" gives "A--B", and "Offerta
// cliente lunga" is cut to "Offerta clie".
TEST(JobCaptions, CountedLinesGiveTheEntriesCutTo12Characters)
{
    struct Case {
        const char *text;
        QStringList entries; // from entry 0; the rest are empty
    };
    const Case cases[] = {
        {"NUM--Commessa\nDAT--Data ord.\nOFF--Offerta cliente lunga\n", {"Commessa", "Data ord.", "Offerta clie"}},
        // comment lines are skipped and not counted, wherever they are
        {"# didascalie\nNUM--N.\n# seconda\nDAT--Quando\n", {"N.", "Quando"}},
        // the first line without "--" ends the reading, an empty caption leaves its entry empty
        {"NUM--N.\nsenza trattini\nDAT--Data", {"N."}},
        {"NUM--\nDAT--Il giorno", {"", "Il giorno"}},
        {"NUM--A--B\r\nDAT--C\r\n", {"A--B", "C"}},
        {"", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const JobCaptionList captions = jobCaptionsOf(QString::fromUtf8(c.text));
        // Walks the whole list, not just the expected entries, so a caption landing in a later
        // entry is caught too.
        for (size_t i = 0; i < captions.size(); ++i)
            EXPECT_EQ(captions[i], i < size_t(c.entries.size()) ? c.entries[qsizetype(i)] : QString()) << i;
    }
    // no more than 25 entries
    QString many;
    // Thirty lines, T0 to T29, overrun the list: its last entry, 24, must hold T24, and the five
    // lines after it must change nothing.
    for (int i = 0; i < 30; ++i)
        many += QStringLiteral("K%1--T%1\n").arg(i);
    EXPECT_EQ(jobCaptionsOf(many)[24], QStringLiteral("T24"));
    // The file lies in the shared folder, under the last folder name of the company's path
    // (DITTA002), with the country code added to its name.
    EXPECT_EQ(jobCaptionsFile(QStringLiteral("D:\\CONDIVISA\\"), QStringLiteral("D:\\DODERI\\DITTE\\DITTA002\\"),
                              QStringLiteral("US")),
              QStringLiteral("D:\\CONDIVISA\\DITTA002\\CommesseConfig-US.ini"));
}

namespace
{

// The company's folder must exist already, as opening a file does not create it. A failed ASSERT
// only leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
void writeCaptionsFile(const QString &name, const QByteArray &text)
{
    QFile file(db::hostPath(QStringLiteral("D:\\CONDIVISA\\DITTA001\\")) + u'/' + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

} // namespace

TEST_F(JobsTest, TheCompanysCaptionsFileRenamesTheListAndTheCard)
{
    ASSERT_NO_FATAL_FAILURE(
        writeCaptionsFile(QStringLiteral("CommesseConfig.ini"),
                          "# didascalie delle commesse\nNUM--Ordine\nDAT--Del\nOFF--Rif. offerta cliente\nSTA--Fase\n"
                          "DES--Lavoro\nXXX--Riservata\nORD--Ordine cli\nCOD--Elenco\n# fine\nMAT--Matricola\n"));
    ASSERT_NO_FATAL_FAILURE(
        writeCaptionsFile(QStringLiteral("CommesseConfig-US.ini"), "NUM--Job no.\nDAT--Date\nOFF--Your offer\n"));
    ui::TestPrompt prompt;
    {
        // Captions are read while the window is being built, so the files come first and each case
        // builds a new window in its own block.
        frmComm w;
        EXPECT_EQ(w.Label9->text(), QStringLiteral("Ordine"));
        EXPECT_EQ(w.GridMov->Columns(0).Caption(), QStringLiteral("Ordine"));
        EXPECT_EQ(w.Label15->text(), QStringLiteral("Del"));
        EXPECT_EQ(w.GridMov->Columns(1).Caption(), QStringLiteral("Del"));
        // "Rif. offerta cliente" is cut after 12 characters.
        EXPECT_EQ(w.Label16->text(), QStringLiteral("Rif. offerta"));
        EXPECT_EQ(w.Label40->text(), QStringLiteral("Fase"));
        EXPECT_EQ(w.GridMov->Columns(2).Caption(), QStringLiteral("Fase"));
        EXPECT_EQ(w.Label7->text(), QStringLiteral("Lavoro"));
        EXPECT_EQ(w.GridMov->Columns(4).Caption(), QStringLiteral("Lavoro"));
        EXPECT_EQ(w.Label4->text(), QStringLiteral("Ordine cli"));
        EXPECT_EQ(w.Label10->text(), QStringLiteral("Elenco"));
        EXPECT_EQ(w.GridMov->Columns(3).Caption(), QStringLiteral("Codice")); // not renamed
        EXPECT_EQ(GJobs().CaptCommesse[5], QStringLiteral("Riservata"));
        // MAT is the ninth caption line, hence entry 8: the "# fine" line before it is not
        // counted.
        EXPECT_EQ(GJobs().CaptCommesse[8], QStringLiteral("Matricola"));
    }
    // users outside Italy read the "-US" file
    GLocale().Iso = QStringLiteral("US");
    // The working date is text in the order of the country, so it changes together with Iso:
    // 031526 and 150326 are the same 15 March 2026.
    GSession().DataLavoro = QStringLiteral("031526");
    {
        frmComm w;
        EXPECT_EQ(w.Label9->text(), QStringLiteral("Job no."));
        EXPECT_EQ(w.Label16->text(), QStringLiteral("Your offer"));
        // The "-US" file has three lines, so entry 3 is empty and the label keeps its design
        // caption instead of "Fase" from the window before.
        EXPECT_EQ(w.Label40->text(), QStringLiteral("STATO"));
        EXPECT_EQ(GJobs().CaptCommesse[3], QString());
    }
    // without a file the design captions stay, and no caption of another file stays behind
    GLocale().Iso = QStringLiteral("IT");
    GSession().DataLavoro = QStringLiteral("150326");
    // Only the plain file goes; the "-US" one is still there and must not be used for IT.
    QFile::remove(db::hostPath(QStringLiteral("D:\\CONDIVISA\\DITTA001\\CommesseConfig.ini")));
    {
        frmComm w;
        EXPECT_EQ(w.Label9->text(), QStringLiteral("Numero/Bis"));
        EXPECT_EQ(w.GridMov->Columns(0).Caption(), QStringLiteral("Num."));
        // CaptCommesse outlives the windows, so it has to be emptied even when there is no file to
        // read.
        EXPECT_EQ(GJobs().CaptCommesse[0], QString());
    }
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

TEST_F(JobsTest, ACaptionsFileThatLeadsOutOfTheSharedFolderIsNotRead)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    QFile outside(elsewhere.path() + QStringLiteral("/captions.ini"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("NUM--Fuori\n");
    // Closing writes the text out, so the link leads to a complete captions file and only its
    // place can be the reason for not reading it.
    outside.close();
    // The link bears the expected name inside the company's folder, while its target lies outside
    // the shared one.
    ASSERT_TRUE(QFile::link(outside.fileName(), db::hostPath(QStringLiteral("D:\\CONDIVISA\\DITTA001\\")) +
                                                    QStringLiteral("/CommesseConfig.ini")));
    ui::TestPrompt prompt;
    frmComm w;
    // The file is passed over without a message: design caption, empty entry, nothing in the
    // prompt log.
    EXPECT_EQ(w.Label9->text(), QStringLiteral("Numero/Bis"));
    EXPECT_EQ(GJobs().CaptCommesse[0], QString());
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

// The years are those of the jobs' lines tables, "tbComm" and two digits: the ten newest.
TEST_F(JobsTest, TheYearListOffersTheTenNewestYearsOfJobs)
{
    // Without year 26 the newest is 25, whose table the fixture must already hold. With 15 to 24
    // created here there are eleven years, one more than the list offers, so 2015 drops out.
    dropTable(QStringLiteral("tbComm26"));
    for (int year = 15; year <= 24; ++year)
        ASSERT_NO_FATAL_FAILURE(createJobYear(QString::number(year), {QStringLiteral("tbComm")}));
    // not a year's table
    ASSERT_TRUE(
        db::createFromDefinition(*db::pooledSession(commesse()), QStringLiteral("CREATE TABLE tbCommX (NUMERO INT)")));
    // The tables are in place before the window is built, because the lists are checked just as it
    // first fills them.
    ui::TestPrompt prompt;
    frmComm w;
    ui::Band &band = w.ActiveBar22->Bands(QStringLiteral("Principale"));
    QStringList years, targets;
    for (int i = 0; i < band.Tools(QStringLiteral("Anno")).CBListCount(); ++i)
        years << band.Tools(QStringLiteral("Anno")).CBList(i);
    for (int i = 0; i < band.Tools(QStringLiteral("Anno Dest.")).CBListCount(); ++i)
        targets << band.Tools(QStringLiteral("Anno Dest.")).CBList(i);
    QStringList expected;
    for (int year = 2025; year >= 2016; --year)
        expected << QString::number(year);
    EXPECT_EQ(years, expected); // tbComSosp26 and tbCommX are no year
    EXPECT_EQ(targets, expected);
    // The newest year found is the one chosen at the start.
    EXPECT_EQ(band.Tools(QStringLiteral("Anno")).Text(), QStringLiteral("2025"));
    // The target years are filled in even while their tool is hidden.
    EXPECT_FALSE(band.Tools(QStringLiteral("Anno Dest.")).Visible());
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}
