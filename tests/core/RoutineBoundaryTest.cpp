// The routine boundaries that answer only some errors, or pass some over in silence: which
// errors end in the box, what the routine returns, and the section the box shows.

#include "core/RoutineBoundary.h"
#include "core/GlobalReset.h"
#include "platform/db/DbError.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/TestPrompt.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace
{

// What the body under test raises. The enumerators are also cast to int for the trace text, so
// their order decides the numbers shown when a row fails.
enum class BoundaryError { Nothing, DataError, OwnError, OtherError };

// Turns a table value into a real throw. Nothing returns normally, so the calling body goes on to
// its own return value. The three throws have different C++ types, and a boundary picks the errors
// it answers by type.
void raiseBoundaryError(BoundaryError raised)
{
    switch (raised) {
    case BoundaryError::Nothing:
        return;
    case BoundaryError::DataError:
        throw db::DbException(db::adErrStatement, QStringLiteral("Invalid object name 'tbX'."));
    case BoundaryError::OwnError:
        throw PendingError{53, QStringLiteral("VORADOV"), QStringLiteral("File not found")};
    case BoundaryError::OtherError:
        throw std::runtime_error("broken");
    }
}

// The errors a boundary answers.
enum class BoundaryAnswers { DataErrors, OwnErrors, OwnAndOtherErrors };

// The answered error types are template arguments, so a table row cannot pass them at run time;
// this switch picks the matching instantiation. Each one gets -1 as the result to return after an
// answered error, which the body's 7 can't be mistaken for.
int runBoundaryCatching(BoundaryAnswers answers, const std::function<QString()> &section,
                        const std::function<int()> &body)
{
    switch (answers) {
    case BoundaryAnswers::DataErrors:
        return atRoutineBoundaryCatching<db::DbException>(section, -1, body);
    case BoundaryAnswers::OwnErrors:
        return atRoutineBoundaryCatching<PendingError>(section, -1, body);
    case BoundaryAnswers::OwnAndOtherErrors:
        return atRoutineBoundaryCatching<PendingError, std::exception>(section, -1, body);
    }
    // Reached only with a value outside the enumerators. 0 is neither the body's 7 nor the
    // boundary's -1, so a row that got here would not pass as either outcome.
    return 0;
}

} // namespace

// Runs each pairing in the table through one boundary and checks three things together: the
// returned value, the number of boxes, and whether the section text was built.
TEST(RoutineBoundaryCatching, AnswersOnlyItsErrorsWithTheSectionTheBodyReached)
{
    // Result means the body's value comes back, Box means the error is shown and -1 returned,
    // PassesOn means the exception leaves the boundary for the caller.
    enum class Ends { Result, Box, PassesOn };
    struct Case {
        BoundaryAnswers answers;
        BoundaryError raised;
        Ends ends;
        QString boxStart; // the box's first line
    };
    // The number in the first line depends on what was thrown: a data error and a PendingError
    // keep their own, while a plain std::runtime_error has none and is shown as 5.
    const QString dataError = QStringLiteral("Error No. -2147217900");
    const QString ownError = QStringLiteral("Error No. 53");
    const QString otherError = QStringLiteral("Error No. 5");
    // The same error can end differently by row: DataError gives a box under DataErrors, leaves
    // under OwnErrors, and gives a box again under OwnAndOtherErrors, where std::exception is in
    // the list.
    const Case cases[] = {
        {BoundaryAnswers::DataErrors, BoundaryError::Nothing, Ends::Result, {}},
        {BoundaryAnswers::DataErrors, BoundaryError::DataError, Ends::Box, dataError},
        {BoundaryAnswers::DataErrors, BoundaryError::OwnError, Ends::PassesOn, {}},
        {BoundaryAnswers::DataErrors, BoundaryError::OtherError, Ends::PassesOn, {}},
        {BoundaryAnswers::OwnErrors, BoundaryError::OwnError, Ends::Box, ownError},
        {BoundaryAnswers::OwnErrors, BoundaryError::DataError, Ends::PassesOn, {}},
        {BoundaryAnswers::OwnErrors, BoundaryError::OtherError, Ends::PassesOn, {}},
        {BoundaryAnswers::OwnAndOtherErrors, BoundaryError::Nothing, Ends::Result, {}},
        {BoundaryAnswers::OwnAndOtherErrors, BoundaryError::OwnError, Ends::Box, ownError},
        {BoundaryAnswers::OwnAndOtherErrors, BoundaryError::DataError, Ends::Box, dataError},
        {BoundaryAnswers::OwnAndOtherErrors, BoundaryError::OtherError, Ends::Box, otherError},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.answers) << '/' << int(c.raised));
        resetGlobals();
        ui::TestPrompt prompt;
        // An answer is queued only for rows that expect a box; the log checks below confirm that
        // the other rows showed none.
        if (c.ends == Ends::Box)
            prompt.answer(ui::vbOK);
        QString step = QStringLiteral("opening");
        int sectionsBuilt = 0;
        // Captures step by reference, so the text reflects its value when the boundary calls this,
        // not when the lambda was made.
        const auto section = [&] {
            ++sectionsBuilt;
            return QStringLiteral("Sect. Routine() - ") + step;
        };
        const auto body = [&] {
            // The step changes before the throw. A boundary that built the section text ahead of
            // the body would show "opening" and fail the check on the box's last line.
            step = QStringLiteral("reading");
            raiseBoundaryError(c.raised);
            return 7;
        };
        // There is no return value to compare when the exception leaves, so the row ends here
        // after checking that no box was shown on the way out.
        if (c.ends == Ends::PassesOn) {
            EXPECT_ANY_THROW(runBoundaryCatching(c.answers, section, body));
            EXPECT_TRUE(prompt.log().isEmpty());
            continue;
        }
        const int result = runBoundaryCatching(c.answers, section, body);
        if (c.ends == Ends::Result) {
            EXPECT_EQ(result, 7);
            EXPECT_TRUE(prompt.log().isEmpty());
            // A body that ends normally must not cost a call of the section function.
            EXPECT_EQ(sectionsBuilt, 0);
            continue;
        }
        EXPECT_EQ(result, -1);
        ASSERT_EQ(prompt.log().size(), 1);
        // The line break is part of the comparison because "Error No. 5" is also the start of
        // "Error No. 53"; without it the wrong number could pass.
        EXPECT_TRUE(prompt.log()[0].text.startsWith(c.boxStart + QStringLiteral("\r\n")))
            << prompt.log()[0].text.toStdString();
        EXPECT_TRUE(prompt.log()[0].text.endsWith(QStringLiteral("\r\nSect. Routine() - reading")));
    }
}

// With no fallback value and a body that returns nothing, the boundary returns a bool: true when
// the body ended, false when an answered error stopped it. Here the section is a fixed text
// instead of a function.
TEST(RoutineBoundaryCatching, WithoutResultTellsWhetherTheBodyEnded)
{
    resetGlobals();
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    EXPECT_TRUE(atRoutineBoundaryCatching<db::DbException>(QStringLiteral("Sect. A()"), [] {}));
    EXPECT_FALSE(atRoutineBoundaryCatching<db::DbException>(QStringLiteral("Sect. A()"),
                                                            [] { raiseBoundaryError(BoundaryError::DataError); }));
    // Both calls share one prompt, so a single entry shows that the first call, which ended
    // normally, added no box.
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log()[0].text.endsWith(QStringLiteral("\r\nSect. A()")));
}

// Here a predicate, not the error's type, decides about the box. Passing over an error silences
// only the box: the result is still -1, so the caller can tell that the body did not finish.
TEST(RoutineBoundaryPassingOver, PassedOverErrorsEndWithoutTheBox)
{
    struct Case {
        BoundaryError raised;
        bool tolerated; // what the routine's rule says of the error
        int result;
        bool box;
    };
    const Case cases[] = {
        {BoundaryError::Nothing, true, 7, false},     {BoundaryError::DataError, true, -1, false},
        {BoundaryError::DataError, false, -1, true},  {BoundaryError::OtherError, false, -1, true},
        {BoundaryError::OtherError, true, -1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.raised) << '/' << c.tolerated);
        resetGlobals();
        ui::TestPrompt prompt;
        if (c.box)
            prompt.answer(ui::vbOK);
        long seen = 0;
        // The predicate receives a PendingError even when the body threw another type, so the
        // boundary converts the error before asking. The number is kept aside to check that
        // conversion.
        const auto passedOver = [&](const PendingError &error) {
            seen = error.Number;
            return c.tolerated;
        };
        QString step = QStringLiteral("opening");
        const int result =
            atRoutineBoundaryPassingOver([&] { return QStringLiteral("Sect. B() - ") + step; }, -1, passedOver,
                                         [&] {
                                             step = QStringLiteral("writing");
                                             raiseBoundaryError(c.raised);
                                             return 7;
                                         });
        EXPECT_EQ(result, c.result);
        ASSERT_EQ(prompt.log().size(), c.box ? 1 : 0);
        // Only this error's number is checked; seen stays 0 in the row where nothing is raised.
        if (c.raised == BoundaryError::DataError) {
            EXPECT_EQ(seen, db::adErrStatement);
        }
        if (c.box) {
            EXPECT_TRUE(prompt.log()[0].text.endsWith(QStringLiteral("\r\nSect. B() - writing")));
        }
    }
    // Without a result: whether the body ended.
    resetGlobals();
    ui::TestPrompt prompt;
    // The error is passed over, yet the answer is false, and no answer was queued because no box
    // may appear.
    EXPECT_FALSE(atRoutineBoundaryPassingOver(
        QStringLiteral("Sect. C()"), [](const PendingError &) { return true; },
        [] { raiseBoundaryError(BoundaryError::OtherError); }));
    EXPECT_TRUE(prompt.log().isEmpty());
}
