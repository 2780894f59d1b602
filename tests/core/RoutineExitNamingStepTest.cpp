// The exit of a routine whose section text names the step the body had reached.

#include "core/GlobalReset.h"
#include "core/RoutineBoundary.h"
#include "platform/db/DbError.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/TestPrompt.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace
{

// How the body finishes after it has moved on to its second step.
enum class NamingStepBody { Ends, RaisesRuntimeError, RaisesDataError };

struct NamingStepCase {
    const char *name;
    NamingStepBody body;
    QString box; // the text of the error box; empty: no box
    bool result;
};

} // namespace

// Follows one routine from its first step to the exit: the returned bool tells whether the body
// ended, and the box's last line must name the second step, which the body had reached when it
// threw.
TEST(RoutineExitNamingStep, TheBoxNamesTheStepReachedAndThePointerGoesBack)
{
    // The full box text is compared. The runtime error carries neither number nor source and gets
    // defaults, while the data error shows its own 3021 and "Layer".
    const NamingStepCase cases[] = {
        {"body ends", NamingStepBody::Ends, {}, true},
        {"runtime error in the second step", NamingStepBody::RaisesRuntimeError,
         QStringLiteral("Error No. 5\r\nSource: Zavro\r\nInvalid date\r\nSect. SeekSEDI() [Insert Data]"), false},
        {"data error keeps its number", NamingStepBody::RaisesDataError,
         QStringLiteral("Error No. 3021\r\nSource: Layer\r\nNo record\r\nSect. SeekSEDI() [Insert Data]"), false},
    };
    for (const NamingStepCase &c : cases) {
        SCOPED_TRACE(c.name);
        resetGlobals();
        ui::TestPrompt prompt;
        if (!c.box.isEmpty())
            prompt.answer(ui::vbOK);
        QString step = QStringLiteral("Open Form");
        int sectionsBuilt = 0;
        const auto section = [&] {
            ++sectionsBuilt;
            return QStringLiteral("Sect. SeekSEDI() [") + step + u']';
        };
        const bool result = atRoutineExitNamingStep(section, [&] {
            // Switched on inside the body so that the Default pointer expected afterwards shows
            // the exit put it back, also when the body threw.
            ui::setMousePointerHourglass();
            step = QStringLiteral("Insert Data");
            if (c.body == NamingStepBody::RaisesRuntimeError)
                throw std::runtime_error("Invalid date");
            if (c.body == NamingStepBody::RaisesDataError)
                throw db::DbException(3021, QStringLiteral("No record"), QStringLiteral("Layer"));
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(prompt.texts(), c.box.isEmpty() ? QStringList() : QStringList{c.box});
        // the section text is built only for the box
        EXPECT_EQ(sectionsBuilt, c.box.isEmpty() ? 0 : 1);
        EXPECT_EQ(ui::mousePointer(), ui::MousePointer::Default);
    }
}

// An int is not a std::exception, so it stands for a thrown value the exit does not answer: it
// reaches the caller unchanged, with no section text built and no box.
TEST(RoutineExitNamingStep, ErrorsOutsideTheProgramsOwnPassOn)
{
    resetGlobals();
    ui::TestPrompt prompt;
    bool sectionBuilt = false;
    const auto section = [&] {
        sectionBuilt = true;
        return QStringLiteral("Sect. X()");
    };
    EXPECT_THROW(atRoutineExitNamingStep(section, [] { throw 42; }), int);
    EXPECT_FALSE(sectionBuilt);
    EXPECT_TRUE(prompt.log().isEmpty());
}
