/*
 * Raises message, input, file, colour and font boxes through the free functions and lets a
 * scripted prompt answer in place of a user. While such a prompt object lives it is the current
 * service: it hands out queued answers in order and logs a record per box, so answers have to be
 * queued before the box is raised. The Qt service is tested directly with real message boxes,
 * which a zero-delay timer inspects and closes while the call is still blocked. The mouse pointer
 * setting, which a real box suspends and restores, is tested last.
 */
#include "platform/ui/Prompt.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/ScriptedPrompt.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/QtPromptService.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace ui;

TEST(Prompt, ScriptRecordsEachBoxAndAnswersInTurn)
{
    TestPrompt prompt;
    // Queue order must match the order of the three calls below. An answer left over would fail
    // the test when the TestPrompt goes out of scope.
    prompt.answer(vbYes).answerInput(QStringLiteral("typed")).answer(vbOK);

    EXPECT_EQ(MsgBox(QStringLiteral("Delete?"), vbYesNo + vbQuestion + vbDefaultButton2, QStringLiteral("Zavro")),
              vbYes);
    EXPECT_EQ(InputBox(QStringLiteral("Code"), QString(), QStringLiteral("A1")), QStringLiteral("typed"));
    EXPECT_EQ(MsgBox(QStringLiteral("[Error] 5 - x")), vbOK);

    // ASSERT stops the test here if a box is missing, because at() below must not be given an
    // index past the end.
    ASSERT_EQ(prompt.log().size(), 3);
    const PromptRecord &question = prompt.log().at(0);
    EXPECT_EQ(question.kind, PromptKind::MessageBox);
    EXPECT_EQ(question.title, QStringLiteral("Zavro"));
    EXPECT_EQ(question.buttons, vbYesNo + vbQuestion + vbDefaultButton2);
    // The record keeps the style sum as it was passed and also the icon part taken out of it; the
    // default button is a position counted from 1, so 2 is the No of Yes/No.
    EXPECT_EQ(question.icon, vbQuestion);
    EXPECT_EQ(msgBoxDefaultButton(question.buttons), 2);

    const PromptRecord &input = prompt.log().at(1);
    EXPECT_EQ(input.kind, PromptKind::InputBox);
    EXPECT_EQ(input.title, QStringLiteral("VORADOV")); // no title: the application's
    EXPECT_EQ(input.defaultText, QStringLiteral("A1"));

    const PromptRecord &error = prompt.log().at(2);
    EXPECT_EQ(error.title, QStringLiteral("VORADOV"));
    EXPECT_EQ(error.buttons, vbOKOnly);
    EXPECT_EQ(error.icon, 0);
    EXPECT_EQ(prompt.texts(), (QStringList{"Delete?", "Code", "[Error] 5 - x"}));
}

TEST(Prompt, UnexpectedBoxIsRecordedAndDismissed)
{
    QStringList reported;
    // Nothing is queued, so every box below is unexpected. The callback collects the messages
    // instead of failing the running test.
    ScriptedPrompt prompt([&](const QString &message) { reported << message; });

    struct Case {
        int style;
        int dismissed;
    };
    // The dismissing answer depends on the buttons: Cancel where the style has one, otherwise OK,
    // No or Abort.
    const Case cases[] = {
        {vbOKOnly, vbOK},          {vbOKCancel, vbCancel},        {vbYesNo + vbQuestion, vbNo},
        {vbYesNoCancel, vbCancel}, {vbAbortRetryIgnore, vbAbort}, {vbRetryCancel, vbCancel},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MsgBox(QStringLiteral("?"), c.style), c.dismissed) << "style " << c.style;
    EXPECT_EQ(InputBox(QStringLiteral("?")), QString());
    EXPECT_EQ(ChooseFile({}), QString());
    EXPECT_FALSE(ChooseColor().has_value());

    // Six message boxes plus one input, one file and one colour box make 9 reports.
    EXPECT_EQ(reported.size(), 9);
    EXPECT_EQ(prompt.failures(), reported);
    for (const PromptRecord &r : prompt.log())
        EXPECT_TRUE(r.unexpected);
}

TEST(Prompt, AnswerOfAnotherKindOrButtonIsAFailure)
{
    ScriptedPrompt prompt;
    prompt.answerInput(QStringLiteral("x"));
    // An answer of the wrong kind is not consumed: the box is dismissed with Cancel as if nothing
    // were queued, and one failure is noted.
    EXPECT_EQ(MsgBox(QStringLiteral("Continue?"), vbOKCancel), vbCancel);
    ASSERT_EQ(prompt.failures().size(), 1);
    EXPECT_TRUE(prompt.failures().first().contains(QStringLiteral("input box")));
    EXPECT_EQ(prompt.pendingAnswers(), 1); // still there for the input box the test meant

    EXPECT_EQ(InputBox(QStringLiteral("Name")), QStringLiteral("x"));
    prompt.answer(vbYes);
    MsgBox(QStringLiteral("Saved"), vbOKOnly); // a Yes for an OK-only box
    // The count is cumulative: the kind mismatch above was the first failure, the Yes that an
    // OK-only box cannot give is the second.
    EXPECT_EQ(prompt.failures().size(), 2);
}

TEST(Prompt, TestPromptFailsTheTestOnUnexpectedOrUnusedAnswers)
{
    EXPECT_NONFATAL_FAILURE(
        {
            TestPrompt prompt;
            MsgBox(QStringLiteral("Nobody expects this"));
        },
        "unexpected message box");
    // No box is raised here, so the failure comes from the destructor. The inner braces end the
    // prompt's life while the macro is still collecting failures.
    EXPECT_NONFATAL_FAILURE(
        {
            TestPrompt prompt;
            prompt.answer(vbYes);
        },
        "1 queued answer(s) not used");
}

TEST(Prompt, InstallersNestAndRestore)
{
    EXPECT_NE(dynamic_cast<QtPromptService *>(&promptService()), nullptr);
    {
        // Each scripted prompt replaces the current service on construction and puts the previous
        // one back on destruction, so lifetimes have to nest like these blocks.
        ScriptedPrompt outer;
        {
            ScriptedPrompt inner;
            inner.answer(vbOK);
            MsgBox(QStringLiteral("inner"));
            EXPECT_EQ(inner.log().size(), 1);
        }
        outer.answer(vbOK);
        MsgBox(QStringLiteral("outer"));
        // Only its own box is listed, which shows that the inner box never reached the outer
        // prompt.
        EXPECT_EQ(outer.texts(), QStringList{"outer"});
    }
    EXPECT_NE(dynamic_cast<QtPromptService *>(&promptService()), nullptr);
}

TEST(Prompt, FileDialogRequestIsRecordedWithItsDefaults)
{
    TestPrompt prompt;
    // The second answer, an empty path, is what a cancelled dialog returns.
    prompt.answerFile(QStringLiteral("/data/logo.bmp")).answerFile(QString());
    FileDialogRequest request;
    request.startFolder = QStringLiteral("/data");
    request.filter = QStringLiteral("Bitmap (*.Bmp);;... (*.*)");
    request.selectedFilter = QStringLiteral("... (*.*)");
    EXPECT_EQ(ChooseFile(request), QStringLiteral("/data/logo.bmp"));
    request.mode = FileDialogMode::Folder;
    EXPECT_EQ(ChooseFile(request), QString());

    ASSERT_EQ(prompt.log().size(), 2);
    // The request was switched to Folder after the first call, so the mode is set back to Open for
    // the comparison. The first record must still hold Open, and the title that was left out must
    // have been filled in.
    FileDialogRequest expected = request;
    expected.mode = FileDialogMode::Open;
    expected.title = QStringLiteral("VORADOV");
    EXPECT_EQ(prompt.log().at(0).request, expected);
    EXPECT_EQ(prompt.log().at(1).request.mode, FileDialogMode::Folder);
}

TEST(Prompt, CommonDialogFilterBecomesQtEntries)
{
    // The old filter is a run of description|pattern pairs. The pattern is appended in brackets
    // unless the description already shows it, semicolons become spaces, and a last description
    // without a pattern is dropped: "Pictures|*.bmp;*.jpg" gives "Pictures (*.bmp *.jpg)".
    const struct {
        const char *old;
        QStringList qt;
    } cases[] = {
        {"Bitmap (*.Bmp)|*.Bmp|Tiff (*.Tif)|*.Tif|... (*.*)|*.*", {"Bitmap (*.Bmp)", "Tiff (*.Tif)", "... (*.*)"}},
        {"DataBase|*.mdf", {"DataBase (*.mdf)"}},
        {"Pictures|*.bmp;*.jpg", {"Pictures (*.bmp *.jpg)"}},
        {"Report (*.rpt)|*.rpt|dangling", {"Report (*.rpt)"}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(qtFileFilters(QString::fromUtf8(c.old)), c.qt) << c.old;
}

TEST(Prompt, ColourAndFontDialogsAnswerAValueOrNothing)
{
    TestPrompt prompt;
    // std::nullopt plays the user cancelling the dialog, which is different from any colour.
    prompt.answerColor(QColor(Qt::red)).answerColor(std::nullopt).answerFont(QFont(QStringLiteral("Serif"), 12));
    EXPECT_EQ(ChooseColor(QColor(Qt::white)), QColor(Qt::red));
    EXPECT_FALSE(ChooseColor().has_value());
    const auto font = ChooseFont(QFont(), QStringLiteral("Zavro"));
    ASSERT_TRUE(font.has_value());
    EXPECT_EQ(font->pointSize(), 12);
    EXPECT_EQ(prompt.log().at(2).title, QStringLiteral("Zavro"));
}

namespace
{
// Runs `inspect` on the message box once it is open, then closes it with `button`.
void whenBoxOpens(std::function<void(QMessageBox *)> inspect, QMessageBox::StandardButton button)
{
    // The timer fires only once an event loop runs, here the one inside the modal box. So this has
    // to be called before messageBox(), which blocks until the box is closed. Both arguments are
    // captured by value because the function has returned by then.
    QTimer::singleShot(0, [inspect, button] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        inspect(box);
        if (button == QMessageBox::NoButton)
            box->reject(); // the Esc key
        else
            box->button(button)->click();
    });
}
} // namespace

TEST(Prompt, QtBoxShowsTheStyleAndMapsTheChosenButton)
{
    QtPromptService service;
    // The hourglass is set first so that the test can see it give way to the arrow while the box
    // is open.
    setMousePointerHourglass();
    bool pointerWasArrow = false;
    whenBoxOpens(
        [&](QMessageBox *box) {
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Zavro"));
            EXPECT_EQ(box->text(), QStringLiteral("<b>Delete</b>?"));
            // Plain text keeps the tags in the message visible as typed instead of turning them
            // into bold.
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            EXPECT_EQ(box->icon(), QMessageBox::Question);
            EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
            pointerWasArrow = !isMousePointerHourglass();
        },
        QMessageBox::Cancel);
    EXPECT_EQ(service.messageBox(QStringLiteral("<b>Delete</b>?"), vbYesNoCancel + vbQuestion + vbDefaultButton2,
                                 QStringLiteral("Zavro")),
              vbCancel);
    EXPECT_TRUE(pointerWasArrow);
    EXPECT_TRUE(isMousePointerHourglass()); // the caller's hourglass comes back
    // The pointer belongs to the whole application, so it is reset before other boxes and tests
    // run.
    setMousePointerDefault();

    const struct {
        int style;
        QMessageBox::StandardButton click;
        int answer;
    } cases[] = {
        {vbOKOnly, QMessageBox::Ok, vbOK},
        {vbOKCancel, QMessageBox::NoButton, vbCancel},
        {vbAbortRetryIgnore + vbCritical, QMessageBox::Ignore, vbIgnore},
        {vbRetryCancel + vbExclamation, QMessageBox::Retry, vbRetry},
        {vbYesNo + vbInformation, QMessageBox::Yes, vbYes},
    };
    for (const auto &c : cases) {
        // The timer is single-shot, so each box needs its own. The NoButton case closes by Esc and
        // must come back as vbCancel.
        whenBoxOpens([](QMessageBox *) {}, c.click);
        EXPECT_EQ(service.messageBox(QStringLiteral("?"), c.style, QStringLiteral("VORADOV")), c.answer)
            << "style " << c.style;
    }
}

TEST(MousePointer, IsOneSettingNotAStack)
{
    setMousePointerDefault();
    EXPECT_EQ(mousePointer(), MousePointer::Default);
    setMousePointerHourglass();
    setMousePointerHourglass();
    EXPECT_EQ(mousePointer(), MousePointer::Hourglass);
    setMousePointerDefault();
    EXPECT_EQ(mousePointer(), MousePointer::Default);
    // Qt keeps override cursors on a stack. Had the second hourglass been pushed as well, one
    // reset would leave a cursor behind and this would not be null.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
