// Bound check boxes, emptying a field, the window registry, weekday and month names and
// the list of the company's years.
#include "core/CommonRoutines.h"
#include "core/ErrorBox.h"
#include "core/GlobalLocale.h"
#include "core/GlobalReset.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/WindowRegistry.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ControlError.h"
#include "platform/ui/TestPrompt.h"
#include "platform/vb/VbError.h"


#include <QCheckBox>
#include <gtest/gtest.h>

namespace
{

// Checks the small shared routines against in-memory data: check boxes bound to a field, emptying
// a field, finding windows by name, error numbers, Italian day and month names and the list of
// years. The recordsets come from parties() and years(), so a result depends on where the test has
// left the cursor. Answers to questions are queued on a TestPrompt before the call, and its log is
// read afterwards. Locale, session and window registry are process-wide state, which is why the
// globals are reset both before and after a test.
class CommonRoutines : public ::testing::Test
{
protected:
    void SetUp() override { resetGlobals(); }
    void TearDown() override { resetGlobals(); }
};

// The first row has all four fields filled and the second only CODICE, so one MoveNext takes a
// test from set values to Null ones, for a boolean, a text and a number.
db::RecordsetPtr parties()
{
    return db::Recordset::fromRows({db::ColumnInfo{QStringLiteral("CODICE"), db::adVarWChar, 10},
                                    db::ColumnInfo{QStringLiteral("ATTIVO"), db::adBoolean},
                                    db::ColumnInfo{QStringLiteral("NOTE"), db::adVarWChar, 50},
                                    db::ColumnInfo{QStringLiteral("FIDO"), db::adDouble}},
                                   {{QStringLiteral("C001"), true, QStringLiteral("buon cliente"), 1500.0},
                                    {QStringLiteral("C002"), QVariant(), QVariant(), QVariant()}});
}

TEST_F(CommonRoutines, InsCheckBoxShowsTheField)
{
    auto rs = parties();
    QCheckBox box;
    // Starts disabled so that both outcomes can be seen: an enable value of 0 must not touch the
    // state, while -1 must enable the box.
    box.setEnabled(false);
    EXPECT_EQ(InsCheckBox(box, QStringLiteral("ATTIVO"), 0, *rs), 0);
    EXPECT_TRUE(box.isChecked());
    EXPECT_FALSE(box.isEnabled()); // an enable value of 0 leaves the box as it is
    rs->MoveNext();
    EXPECT_EQ(InsCheckBox(box, QStringLiteral("ATTIVO"), -1, *rs), 0);
    EXPECT_FALSE(box.isChecked()); // Null counts as false
    EXPECT_TRUE(box.isEnabled());

    rs->MoveNext();
    ASSERT_TRUE(rs->Eof());
    // The Null row has just cleared the box, so it is ticked again here; otherwise a wrong write
    // at the end of the set would leave no trace.
    box.setChecked(true);
    EXPECT_EQ(InsCheckBox(box, QStringLiteral("ATTIVO"), 0, *rs), 0); // no record: nothing
    EXPECT_TRUE(box.isChecked());

    // Goes back to a real record, because past the last one the routine returns 0 and the missing
    // field would not be told apart from that case.
    rs->MoveFirst();
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    EXPECT_EQ(InsCheckBox(box, QStringLiteral("MANCANTE"), 0, *rs), -1);
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log()[0].text.endsWith("Sect. InsCheckBox()"));
}

TEST_F(CommonRoutines, VrfCheckBoxAsksBeforeAChange)
{
    auto rs = parties();
    QCheckBox box;
    box.setChecked(true);
    ui::TestPrompt prompt;
    EXPECT_EQ(VrfCheckBox(box, QStringLiteral("ATTIVO"), 77, *rs), 0); // agrees: no question

    // The field holds true, so an unticked box now differs from it and the question is asked. Yes
    // accepts the change: the result is -1 and the box stays unticked.
    box.setChecked(false);
    prompt.answer(ui::vbYes);
    EXPECT_EQ(VrfCheckBox(box, QStringLiteral("ATTIVO"), 77, *rs), -1);
    EXPECT_FALSE(box.isChecked());

    // The box is still unticked after the Yes, so the same difference raises the question again.
    // No returns 0 and restores the tick from the field.
    prompt.answer(ui::vbNo);
    EXPECT_EQ(VrfCheckBox(box, QStringLiteral("ATTIVO"), 77, *rs), 0);
    EXPECT_TRUE(box.isChecked()); // put back

    // Three calls but two entries: the first call, where box and field agreed, asked nothing.
    ASSERT_EQ(prompt.log().size(), 2);
    EXPECT_EQ(prompt.log()[0].text, DizionMsg(77));
    EXPECT_EQ(prompt.log()[0].buttons, ui::vbQuestion | ui::vbYesNo);
    EXPECT_EQ(prompt.log()[0].title, "Zavro");

    rs->MoveLast();
    rs->MoveNext();
    box.setChecked(false);
    EXPECT_EQ(VrfCheckBox(box, QStringLiteral("ATTIVO"), 77, *rs), 0); // no record
}

TEST_F(CommonRoutines, CancCampoRsEmptiesOnYes)
{
    auto rs = parties();
    ui::TestPrompt prompt;
    // Answers are used up in call order: No for the first attempt on NOTE, Yes for the second, Yes
    // for FIDO.
    prompt.answer(ui::vbNo).answer(ui::vbYes).answer(ui::vbYes);
    CancCampoRs(QStringLiteral("NOTE"), *rs);
    EXPECT_EQ(rs->value(QStringLiteral("NOTE")), QVariant(QStringLiteral("buon cliente")));
    CancCampoRs(QStringLiteral("NOTE"), *rs);
    EXPECT_EQ(rs->value(QStringLiteral("NOTE")), QVariant(QString()));
    CancCampoRs(QStringLiteral("FIDO"), *rs);
    EXPECT_EQ(rs->value(QStringLiteral("FIDO")).toDouble(), 0.0);
    // Stores the two emptied fields before the cursor leaves the row.
    rs->Update();

    rs->MoveNext(); // Null fields: a text field becomes empty text, a number 0
    prompt.answer(ui::vbYes).answer(ui::vbYes);
    CancCampoRs(QStringLiteral("NOTE"), *rs);
    CancCampoRs(QStringLiteral("FIDO"), *rs);
    EXPECT_EQ(rs->value(QStringLiteral("NOTE")), QVariant(QString()));
    EXPECT_EQ(rs->value(QStringLiteral("FIDO")).toDouble(), 0.0);
    // A Null also converts to 0.0, so the line above cannot tell the two apart; this one proves
    // that a real zero was written.
    EXPECT_FALSE(rs->value(QStringLiteral("FIDO")).isNull());
    // Three questions on the first row and two on the second, all with the same message whatever
    // the field.
    EXPECT_EQ(prompt.texts(), QStringList(5, DizionMsg(230)));
    EXPECT_EQ(prompt.log()[0].buttons, ui::vbQuestion | ui::vbYesNo);

    prompt.answer(ui::vbYes);
    EXPECT_THROW(CancCampoRs(QStringLiteral("MANCANTE"), *rs), std::exception); // errors reach the caller
}

TEST_F(CommonRoutines, WindowRegistryAndInsiemeFF)
{
    QWidget frame;
    frame.setObjectName(QStringLiteral("fMain"));
    auto movements = std::make_unique<QWidget>();
    movements->setObjectName(QStringLiteral("frmTesMov"));
    WindowRegistry &reg = GWindows().Finestre;
    reg.add(QStringLiteral("Zero"), &frame);
    reg.add(QStringLiteral("Settemila"), movements.get());
    EXPECT_TRUE(reg.contains(QStringLiteral("settemila")));
    EXPECT_EQ(reg.item(QStringLiteral("Zero")), &frame);
    // The search goes by the window's object name, not by its registry key: this window is
    // registered as Settemila and found as frmTesMov.
    EXPECT_EQ(InsiemeFF(QStringLiteral("frmTesMov")), -1);
    EXPECT_EQ(InsiemeFF(QStringLiteral("frmTesCau")), 0);

    // A key still present is an error, and the registry keeps what it had.
    try {
        // Keys ignore case, so this collides with Settemila. A different window is passed on
        // purpose: had the entry been replaced, the lookup after the catch would return frame.
        reg.add(QStringLiteral("SETTEMILA"), &frame);
        FAIL() << "duplicate key accepted";
    } catch (const ui::ControlError &e) {
        // The cast hands the error over as a plain std::exception, as a general handler would see
        // it; the specific number must still be recovered.
        const PendingError err = PendingError::from(static_cast<const std::exception &>(e));
        EXPECT_EQ(err.Number, WindowRegistry::errKeyInUse);
        EXPECT_EQ(err.Description, e.description());
    }
    EXPECT_EQ(reg.item(QStringLiteral("Settemila")), movements.get());

    // A window that has gone is no longer found by name.
    movements.reset();
    EXPECT_EQ(InsiemeFF(QStringLiteral("frmTesMov")), 0);
    // The entry outlives its window: the name search no longer finds it, yet the key stays taken
    // until it is removed. The second remove returns false because nothing is left under that key.
    EXPECT_TRUE(reg.remove(QStringLiteral("Settemila")));
    EXPECT_FALSE(reg.remove(QStringLiteral("Settemila")));
    EXPECT_EQ(reg.count(), 1);
}

TEST_F(CommonRoutines, PendingErrorKeepsTheNumberOfRuntimeErrors)
{
    const PendingError mismatch = PendingError::from(static_cast<const std::exception &>(vb::VbError::typeMismatch()));
    EXPECT_EQ(mismatch.Number, 13);
    EXPECT_EQ(mismatch.Source, "Zavro");
    EXPECT_EQ(mismatch.Description, "Type mismatch");
    // A standard exception carries no number of its own, so it gets 5, with the text of what() as
    // description.
    const PendingError other = PendingError::from(std::runtime_error("boom"));
    EXPECT_EQ(other.Number, 5);
    EXPECT_EQ(other.Description, "boom");
}

TEST_F(CommonRoutines, MonthDayNameInItalian)
{
    GLocale().Iso = QStringLiteral("IT");
    EXPECT_EQ(MonthDayName(94, 1), "domenica");
    EXPECT_EQ(MonthDayName(94, 7), "sabato");
    EXPECT_EQ(MonthDayName(95, 3), "Marzo");
    EXPECT_EQ(MonthDayName(95, 12), "Dicembre");
    // 10 is neither the weekday list (94) nor the month list (95), and gives an empty text. Month
    // 13 below is also empty, but there the box is shown as well.
    EXPECT_EQ(MonthDayName(10, 3), "");

    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    EXPECT_EQ(MonthDayName(95, 13), "");
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log()[0].text.endsWith("Sect. MonthDayName()"));
}

// Rows run from the oldest year to the newest. With first greater than last the loop adds none and
// the column remains, which is how years(1, 0) makes an empty set.
db::RecordsetPtr years(int first, int last)
{
    QList<QVariantList> rows;
    for (int y = first; y <= last; ++y)
        rows << QVariantList{y};
    return db::Recordset::fromRows({db::ColumnInfo{QStringLiteral("ANNO"), db::adInteger}}, rows);
}

TEST_F(CommonRoutines, EserciziAziendaListsTheTenNewestYears)
{
    auto rs = years(2015, 2026);
    rs->Move(3); // on 2018
    // With 0 the list starts from the newest year wherever the cursor stands: ten of the twelve
    // years, 2026 down to 2017, so 2015 and 2016 drop out.
    EserciziAzienda(*rs, 0);
    const std::array<QString, 10> newest = {"2026", "2025", "2024", "2023", "2022",
                                            "2021", "2020", "2019", "2018", "2017"};
    EXPECT_EQ(GSession().ElencoAnni, newest);
    EXPECT_EQ(rs->value(QStringLiteral("ANNO")), QVariant(2018)); // put back

    // From the current record, and empty entries after the oldest year.
    EserciziAzienda(*rs, -1);
    const std::array<QString, 10> fromCurrent = {"2018", "2017", "2016", "2015", "", "", "", "", "", ""};
    EXPECT_EQ(GSession().ElencoAnni, fromCurrent);
    EXPECT_EQ(rs->value(QStringLiteral("ANNO")), QVariant(2018));

    auto none = years(1, 0);
    EserciziAzienda(*none, 0);
    EXPECT_EQ(GSession().ElencoAnni, (std::array<QString, 10>{}));

    // A cursor already past the last record is a position to be restored too: the years are listed
    // and the set is at its end again afterwards.
    auto atEnd = years(2025, 2026);
    atEnd->MoveLast();
    atEnd->MoveNext();
    EserciziAzienda(*atEnd, 0);
    EXPECT_EQ(GSession().ElencoAnni[0], "2026");
    EXPECT_EQ(GSession().ElencoAnni[1], "2025");
    EXPECT_TRUE(atEnd->Eof());
}

} // namespace
