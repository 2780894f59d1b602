// The check of stored six-character dates: one date by the calendar and the 20-year window,
// and one date column of a table walked to its first malformed date, named by its key.

#include "maintenance/engine/DateFieldCheck.h"

#include "MaintenanceFixture.h"
#include "core/GlobalLocale.h"
#include "core/Messages.h"
#include "platform/ui/TestPrompt.h"

namespace
{

class DateFieldCheckTest : public MaintenanceTest
{
};

TEST_F(DateFieldCheckTest, OneDateByTheCalendarAndTheWindowOfTwentyYears)
{
    const QDate today(2026, 12, 14);
    const struct {
        const char *date;
        bool invalid;
        bool errorBox; // no date at all
    } cases[] = {
        {"290224", false, false}, {"290223", true, true},  {"280223", false, false},
        {"311226", false, false}, {"010180", true, false}, {"010146", false, false},
        {"010147", true, false},  {"011326", true, true},  {"31-12-", true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.date);
        ui::TestPrompt prompt;
        if (c.invalid)
            prompt.answer(ui::vbOK);
        EXPECT_EQ(VerifDtOrd(true, QString::fromLatin1(c.date), QStringLiteral("Ref.7"), today), c.invalid);
        if (c.invalid) {
            ASSERT_EQ(prompt.log().size(), 1);
            EXPECT_TRUE(prompt.log()[0].text.contains(QStringLiteral("Sect. VerifDtOrd() [Ref.7]")));
        }
    }
    // the US order reads the month first
    GLocale().Iso = QStringLiteral("US");
    ui::TestPrompt prompt;
    EXPECT_FALSE(VerifDtOrd(true, QStringLiteral("022924"), QStringLiteral("Ref.1"), today));
}

TEST_F(DateFieldCheckTest, AColumnIsWalkedToItsFirstMalformedDate)
{
    const QDate today(2026, 12, 14);
    // three orders of the year's table: the second holds the 31st of February
    for (const char *date : {"150326", "310226", "290226"})
        run(QStringLiteral("MOVIMENT"), QStringLiteral("INSERT INTO tbMovOC (NUMERO, DATA) VALUES (1, ?)"),
            {QString::fromLatin1(date)});
    const QStringList numbers =
        column(QStringLiteral("MOVIMENT"), QStringLiteral("SELECT NUMERO_DOC FROM tbMovOC ORDER BY NUMERO_DOC"));
    ASSERT_GE(numbers.size(), 3);
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        EXPECT_EQ(VerifCampoData(QStringLiteral("MOVIMENT.mdf-tbMovOC-data"), today), numbers[numbers.size() - 2]);
        ASSERT_EQ(prompt.log().size(), 1);
        EXPECT_TRUE(prompt.log()[0].text.contains(QStringLiteral("[Ref.") + numbers[numbers.size() - 2] + u']'));
    }
    // what cannot be read as file-table-column, and names that are not the catalogue's
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK).answer(ui::vbOK);
        EXPECT_TRUE(VerifCampoData(QStringLiteral("MOVIMENT.mdf-tbMovOC"), today).isEmpty());
        EXPECT_TRUE(VerifCampoData(QStringLiteral("MOVIMENT.mdf-tbMovOC- "), today).isEmpty());
        EXPECT_EQ(prompt.texts(), (QStringList{DizionMsg(99), DizionMsg(99)}));
    }
    for (const char *named : {"MOVIMENT.mdf-tbMovOC-DATA FROM tbMovOC; DROP TABLE tbMovOC; --",
                              "MOVIMENT.mdf-tbMovOC WHERE 1=1-DATA", "MOVIMENT.mdf-tbNessuna-DATA"}) {
        SCOPED_TRACE(named);
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        EXPECT_TRUE(VerifCampoData(QString::fromLatin1(named), today).isEmpty());
        ASSERT_EQ(prompt.log().size(), 1);
        EXPECT_TRUE(prompt.log()[0].text.contains(QStringLiteral("Sect. VerifCampoData()")));
    }
    EXPECT_EQ(count(QStringLiteral("MOVIMENT"), QStringLiteral("tbMovOC")), numbers.size());
}

} // namespace
