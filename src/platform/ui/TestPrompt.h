#pragma once
// The scripted prompt service for GoogleTest tests (include it from test code only):
//
//     ui::TestPrompt prompt;          // installed until the end of the scope
//     prompt.answer(ui::vbYes);
//     ...run the window or routine...
//     EXPECT_EQ(prompt.texts(), QStringList{"..."});
//
// Every unexpected box (none queued, or an answer of another kind) is a test failure, and
// so is an answer still queued when the object goes (a box the test expected and the code
// did not show). A test that queues spare answers on purpose calls clear() first.

#include "platform/ui/ScriptedPrompt.h"

#include <gtest/gtest.h>

namespace ui
{

class TestPrompt : public ScriptedPrompt
{
public:
    TestPrompt() : ScriptedPrompt([](const QString &message) { ADD_FAILURE() << message.toStdString(); }) {}
    ~TestPrompt() override
    {
        if (pendingAnswers() > 0)
            ADD_FAILURE() << pendingAnswers() << " queued answer(s) not used; boxes shown:\n"
                          << describe().toStdString();
    }
};

} // namespace ui
