// The routines that read the installation: weekday and month names from the vocabulary,
// the translation of a window at its initialisation, and a flex grid's bound condition
// run on the engine.

#include "core/CommonRoutines.h"
#include "core/DataAccess.h"
#include "core/GlobalLocale.h"
#include "core/Messages.h"
#include "core/windows/GridRoutines.h"
#include "platform/db/Session.h"
#include "platform/ui/TestPrompt.h"
#include "support/InstallationFixture.h"


#include <QLabel>
#include <QTableWidget>

namespace
{

class CommonRoutinesDb : public InstallationTest
{
protected:
    QString dictionaryConnection() const { return connectionStringFor(stored(QStringLiteral("ALTRO\\DIZIONARI.mdf"))); }
};

TEST_F(CommonRoutinesDb, MonthDayNameReadsTheVocabularyOutsideItaly)
{
    GLocale().Iso = QStringLiteral("US");
    GLocale().LinguaCol = QStringLiteral("2");
    EXPECT_EQ(MonthDayName(94, 1), "Sunday");
    EXPECT_EQ(MonthDayName(94, 7), "Saturday");
    EXPECT_EQ(MonthDayName(95, 3), "March");

    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    EXPECT_EQ(MonthDayName(95, 13), "");
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_EQ(prompt.log()[0].text, DizionMsg(631));
    EXPECT_EQ(prompt.log()[0].icon, ui::vbInformation);

    // The Italian column of the vocabulary, for a user of the Italian dictionary abroad.
    GLocale().LinguaCol = QStringLiteral("1");
    EXPECT_EQ(MonthDayName(95, 3), "Marzo");
    EXPECT_EQ(MonthDayName(94, 1), "Domenica");
}

TEST_F(CommonRoutinesDb, VerifUT1TranslatesTheWindow)
{
    db::pooledSession(dictionaryConnection())
        ->execute(QStringLiteral("INSERT INTO tbForm (SW, CATEGORIA, OBJJ, TOOLTIPTEXT, STRINGA1, STRINGA2) "
                                 "VALUES (0, 'frmProva', 'Label1', 0, 'Importo', 'Amount')"));
    GLocale().Iso = QStringLiteral("US");
    GLocale().Dizionario = QStringLiteral("English");
    GLocale().LinguaCol = QStringLiteral("2");
    ASSERT_EQ(DizionAC(1), 0);

    QWidget window;
    window.setObjectName(QStringLiteral("frmProva"));
    auto *label = new QLabel(QStringLiteral("Importo"), &window);
    label->setObjectName(QStringLiteral("Label1"));
    ui::TestPrompt prompt;
    EXPECT_EQ(VerifUT1(window, 2, 5, nullptr), -1);
    EXPECT_EQ(label->text(), "Amount");
    DizionAC(0);
}

TEST_F(CommonRoutinesDb, FlexGridConditionRunsWithBoundValues)
{
    // Months 3 and 12 of the vocabulary, but not the one whose English name is typed with
    // an apostrophe that would have ended a quoted text.
    QTableWidget grid(3, 1);
    grid.setItem(1, 0, new QTableWidgetItem(QStringLiteral("3")));
    grid.setItem(2, 0, new QTableWidgetItem(QStringLiteral("12")));
    QString condition = QStringLiteral("CATEGORIA = 95");
    QVariantList values;
    short negate = 0;
    QryMSFlexGrid(1, grid, negate, QStringLiteral("RIF1"), QString(), condition, values);

    QTableWidget names(3, 2);
    names.setItem(1, 0, new QTableWidgetItem(QStringLiteral("<>")));
    names.setItem(1, 1, new QTableWidgetItem(QStringLiteral("December")));
    names.setItem(2, 0, new QTableWidgetItem(QStringLiteral("<>")));
    names.setItem(2, 1, new QTableWidgetItem(QStringLiteral("x' OR 'a' = 'a")));
    QryMSFlexGrid(609, names, negate, QStringLiteral("STRINGA2"), QStringLiteral("'"), condition, values);
    ASSERT_EQ(condition, "CATEGORIA = 95 AND (RIF1 = ? OR RIF1 = ?) AND (STRINGA2 <> ? AND STRINGA2 <> ?)");

    const db::QueryResult r =
        db::pooledSession(dictionaryConnection())
            ->execute(QStringLiteral("SELECT STRINGA2 FROM tbControlli WHERE ") + condition, values);
    ASSERT_EQ(r.rowCount, 1);
    EXPECT_EQ(r.cells[0].toString(), "March");
}

} // namespace
