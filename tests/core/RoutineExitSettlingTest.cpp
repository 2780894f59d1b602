// The exits of routines that put their window in order before the error box, and of routines
// whose body may return before the exit.

#include "core/GlobalReset.h"
#include "core/RoutineBoundary.h"
#include "platform/db/DbError.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/TestPrompt.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace
{

// Settling always goes through the exit; OrEarlyReturn lets the body's bool decide whether the
// exit steps run.
enum class SettlingExit { Settling, OrEarlyReturn };
enum class SettlingBody { Ends, ReturnsEarly, RaisesRuntimeError, RaisesDataError };

// One row: the exit and body to combine, then the expected outcome. A true result does not imply
// settling, since an early return also gives true.
struct SettlingExitCase {
    const char *name;
    SettlingExit exit;
    SettlingBody body;
    QString section;
    bool settles;
    QString box; // the text of the error box; empty: no box
    bool result;
    ui::MousePointer pointerAfter;
};

// Runs the body the case names inside the exit the case names, with the hourglass on;
// `boxesWhenSettling` is how many boxes had been shown when the settling ran (-1: it did not).
bool runSettlingExit(const SettlingExitCase &c, int &boxesWhenSettling, const ui::TestPrompt &prompt)
{
    boxesWhenSettling = -1;
    // Records the size of the prompt's log instead of a plain flag, so one number tells both
    // whether the settling ran and whether it came before the box: 0 is before, 1 would be after.
    const auto settle = [&] { boxesWhenSettling = int(prompt.log().size()); };
    const auto work = [&c] {
        ui::setMousePointerHourglass();
        if (c.body == SettlingBody::RaisesRuntimeError)
            throw std::runtime_error("Invalid date");
        if (c.body == SettlingBody::RaisesDataError)
            throw db::DbException(3021, QStringLiteral("No record"), QStringLiteral("Layer"));
        // True means go on to the exit, false means the body returned early and the exit steps are
        // skipped.
        return c.body != SettlingBody::ReturnsEarly;
    };
    // The wrapping lambda drops the bool of work, as this exit takes a body without a result.
    // ReturnsEarly would therefore act like Ends here, and the table has no such row.
    if (c.exit == SettlingExit::Settling)
        return atRoutineExitSettling(c.section, settle, [&] { work(); });
    return atRoutineExitOrEarlyReturn(c.section, settle, work);
}

} // namespace

// Checks the order of settling and box, and that an early return skips settling and pointer reset
// alike: its row expects true, -1 for the settling and the hourglass still on.
TEST(RoutineExitSettling, SettlesBeforeTheBoxAndLeavesEarlyWithoutEither)
{
    const QString section = QStringLiteral("Sect. EseScarr()");
    const QString runtimeBox = QStringLiteral("Error No. 5\r\nSource: Zavro\r\nInvalid date\r\nSect. EseScarr()");
    const QString dataBox = QStringLiteral("Error No. 3021\r\nSource: Layer\r\nNo record\r\nSect. EseScarr()");
    const auto arrow = ui::MousePointer::Default;
    const auto hourglass = ui::MousePointer::Hourglass;
    // With an empty section text the box ends after the message, without a trailing line break.
    // Errors under OrEarlyReturn expect the same settling, box and pointer as under Settling.
    const SettlingExitCase cases[] = {
        {"settling, body ends", SettlingExit::Settling, SettlingBody::Ends, section, true, {}, true, arrow},
        {"settling, runtime error", SettlingExit::Settling, SettlingBody::RaisesRuntimeError, section, true, runtimeBox,
         false, arrow},
        {"settling, data error keeps its number", SettlingExit::Settling, SettlingBody::RaisesDataError, section, true,
         dataBox, false, arrow},
        {"settling, no section text", SettlingExit::Settling, SettlingBody::RaisesDataError, QString(), true,
         QStringLiteral("Error No. 3021\r\nSource: Layer\r\nNo record"), false, arrow},
        {"early return possible, body goes on to the exit",
         SettlingExit::OrEarlyReturn,
         SettlingBody::Ends,
         section,
         true,
         {},
         true,
         arrow},
        {"early return possible, body returns early",
         SettlingExit::OrEarlyReturn,
         SettlingBody::ReturnsEarly,
         section,
         false,
         {},
         true,
         hourglass},
        {"early return possible, runtime error", SettlingExit::OrEarlyReturn, SettlingBody::RaisesRuntimeError, section,
         true, runtimeBox, false, arrow},
        {"early return possible, data error", SettlingExit::OrEarlyReturn, SettlingBody::RaisesDataError, section, true,
         dataBox, false, arrow},
    };
    for (const SettlingExitCase &c : cases) {
        SCOPED_TRACE(c.name);
        resetGlobals();
        // The pointer is shared state and the early-return row leaves the hourglass on, so each
        // row starts from the arrow.
        ui::setMousePointerDefault();
        ui::TestPrompt prompt;
        if (!c.box.isEmpty())
            prompt.answer(ui::vbOK);
        int boxesWhenSettling = -1;
        EXPECT_EQ(runSettlingExit(c, boxesWhenSettling, prompt), c.result);
        // the window is put in order before the box shows, never after
        EXPECT_EQ(boxesWhenSettling, c.settles ? 0 : -1);
        EXPECT_EQ(prompt.texts(), c.box.isEmpty() ? QStringList() : QStringList{c.box});
        EXPECT_EQ(ui::mousePointer(), c.pointerAfter);
    }
    // Leaves the arrow for whatever test runs next, whichever row came last.
    ui::setMousePointerDefault();
}

// A thrown int skips the whole exit, settling included, so the window stays as the body left it
// and the caller has to deal with the value.
TEST(RoutineExitSettling, OtherThrownValuesPassOnUnsettled)
{
    resetGlobals();
    ui::TestPrompt prompt;
    bool settled = false;
    const auto settle = [&] { settled = true; };
    EXPECT_THROW(atRoutineExitSettling(QStringLiteral("Sect. X()"), settle, [] { throw 42; }), int);
    // The return type is spelled out because a lambda that only throws would deduce void, while
    // bodies for this exit return a bool.
    EXPECT_THROW(atRoutineExitOrEarlyReturn(QStringLiteral("Sect. X()"), settle, []() -> bool { throw 42; }), int);
    EXPECT_FALSE(settled);
    EXPECT_TRUE(prompt.log().isEmpty());
}

// The overload without a settling step keeps the same results: an early return counts as success,
// an error gives the box and false.
TEST(RoutineExitSettling, EarlyReturnWithoutSettlingRunsTheSameExit)
{
    resetGlobals();
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    EXPECT_TRUE(atRoutineExitOrEarlyReturn(QStringLiteral("Sect. X()"), [] { return false; }));
    EXPECT_FALSE(atRoutineExitOrEarlyReturn(QStringLiteral("Sect. X()"), []() -> bool {
        throw db::DbException(3021, QStringLiteral("No record"), QStringLiteral("Layer"));
    }));
    // The list holds exactly one text, so the early return before it showed no box and left the
    // queued answer for the error.
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("Error No. 3021\r\nSource: Layer\r\nNo record\r\nSect. X()")});
}
