// The error box with and without the message catalogue.

#include "core/ErrorBox.h"
#include "core/DataAccess.h"
#include "core/GlobalConnections.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalReset.h"
#include "core/Messages.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/TestPrompt.h"
#include "platform/vb/VbError.h"
#include "support/InstallationFixture.h"

#include <functional>

// Pending errors are given to the error box and the text it shows is compared. MsgErrore takes a
// location text to append and MsgErrore0 does not; both return -1 when they had an error to show
// and 0 when there was none. The plain tests reset the globals, so the message catalogue counts as
// closed. The fixture's tests open DIZIONARI.mdf into the global connection and set the open flag
// and the language column, after which the heading names the user and known failures are told in
// the catalogue's words.
TEST(ErrorBox, NoPendingErrorShowsNothingAndRestoresThePointer)
{
    resetGlobals();
    ui::TestPrompt prompt;
    // The pointer starts as an hourglass so that finding the default one afterwards proves that it
    // was reset.
    ui::setMousePointerHourglass();
    // A default PendingError stands for no error; the location text alone must not bring up a box.
    EXPECT_EQ(MsgErrore(PendingError{}, QStringLiteral("Sect. X()")), 0);
    EXPECT_EQ(MsgErrore0(PendingError{}), 0);
    EXPECT_EQ(ui::mousePointer(), ui::MousePointer::Default);
    EXPECT_TRUE(prompt.log().isEmpty());
}

TEST(ErrorBox, CatalogueClosedShowsTheFixedHeading)
{
    resetGlobals();
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK).answer(ui::vbOK);
    EXPECT_EQ(MsgErrore(PendingError{-2147217900, QStringLiteral("Engine"), QStringLiteral("Bad statement")},
                        QStringLiteral("Sect. QueryDB2() - SELECT 1")),
              -1);
    EXPECT_EQ(MsgErrore0(PendingError{3021, QStringLiteral("Layer"), QStringLiteral("No record")}), -1);
    ASSERT_EQ(prompt.log().size(), 2);
    // Number, source, description and location each take a line, and a negative number keeps its
    // sign.
    EXPECT_EQ(prompt.log()[0].text, QStringLiteral("Error No. -2147217900\r\nSource: Engine\r\nBad statement\r\n"
                                                   "Sect. QueryDB2() - SELECT 1"));
    EXPECT_EQ(prompt.log()[1].text,
              QStringLiteral("Error No. 3021\r\nSource: Layer\r\nNo record")); // no empty line added
    EXPECT_EQ(prompt.log()[0].title, QStringLiteral("VORADOV"));
    EXPECT_EQ(prompt.log()[0].buttons, ui::vbOKOnly);
}

class ErrorBoxWithCatalogue : public InstallationTest
{
};

TEST_F(ErrorBoxWithCatalogue, CatalogueOpenNamesTheUser)
{
    ui::TestPrompt prompt;
    db::RecordsetPtr rs;
    QString file = GFolders().PathAltro + QStringLiteral("DIZIONARI.mdf");
    // The connection is opened straight into the global variable because the message lookup reads
    // it from there. The flag and the language column have to be set as well before catalogue
    // texts are used.
    ASSERT_EQ(ApriDBAdo(nullptr, nullptr, file, QString(), GConnections().ConnDizion, rs), 0);
    GLocale().DizionAperto = true;
    GLocale().LinguaCol = QStringLiteral("2");
    prompt.answer(ui::vbOK);
    EXPECT_EQ(MsgErrore(PendingError{3021, QStringLiteral("Layer"), QStringLiteral("No record")}, QString()), -1);
    ASSERT_EQ(prompt.log().size(), 1);
    // With an empty location the text ends after the description, with no line break left over.
    EXPECT_EQ(prompt.log()[0].text, QStringLiteral("Error No. 3021 (User ADMIN)\r\nSource: Layer\r\nNo record"));
    // An unknown number gives a text that starts with '>' instead of an error. The next test uses
    // that sign to recognise a missing entry.
    EXPECT_EQ(DizionMsg(9998), QStringLiteral(">Messagge not found - Ref.9998<"));
}

// What the engines and the printer say in English reaches the user in the catalogue's words:
// a key already there, a text longer than its column (both engines refuse them, each in its
// own terms) and a printer that cannot print, with the printer it names.
TEST_F(ErrorBoxWithCatalogue, DataAndPrinterErrorsAreToldInTheUsersLanguage)
{
    db::RecordsetPtr rs;
    QString file = GFolders().PathAltro + QStringLiteral("DIZIONARI.mdf");
    ASSERT_EQ(ApriDBAdo(nullptr, nullptr, file, QString(), GConnections().ConnDizion, rs), 0);
    GLocale().DizionAperto = true;
    GLocale().LinguaCol = QStringLiteral("1");
    // Raises a real failure and converts it the way a handler would. If nothing is thrown, the
    // failure is recorded and an empty error returned, for which MsgErrore gives 0.
    const auto failureOf = [](const std::function<void()> &fault) -> PendingError {
        try {
            fault();
        } catch (const std::exception &e) {
            return PendingError::from(e);
        }
        ADD_FAILURE() << "the fault raised no error";
        return {};
    };
    struct Case {
        const char *what;
        std::function<void()> fault;
        QString told;
        const char *engineWords;
    };
    // The expected texts are looked up while this table is built, so the catalogue must already be
    // open. The first case relies on number 43 being in tbMessage.
    const Case cases[] = {
        {"a key already there",
         [] { GConnections().ConnDizion->Execute(QStringLiteral("INSERT INTO tbMessage (NUMERO) VALUES (43)")); },
         DizionMsg(11204), "nique"},
        {"a text longer than its column",
         [] {
             GConnections().ConnDizion->Execute(
                 QStringLiteral("INSERT INTO tbMessage (NUMERO, CATEGORIA) VALUES (99990, '%1')")
                     .arg(QString(51, u'x')));
         },
         DizionMsg(11202), "truncated"},
        {"a printer that cannot print",
         [] {
             // The printer's name is taken from between the quotes of this message and put in
             // brackets after the catalogue text.
             throw vb::VbError(482,
                               QStringLiteral("Printer error: the printer 'Plotter del magazzino' is not installed"));
         },
         DizionMsg(11211) + QStringLiteral(" [Plotter del magazzino]"), "Printer error"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        EXPECT_EQ(MsgErrore(failureOf(c.fault), QStringLiteral("Sect. X()")), -1);
        ASSERT_EQ(prompt.log().size(), 1);
        const QString text = prompt.log()[0].text;
        // The location must follow the translated text directly, so nothing of the engine's
        // wording can stand between them.
        EXPECT_TRUE(text.contains(c.told + QStringLiteral("\r\nSect. X()"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String(c.engineWords), Qt::CaseInsensitive)) << text.toStdString();
    }
    // Were the entry missing, the placeholder would be on both sides of the printer comparison and
    // it would still pass; this check rules that out.
    EXPECT_FALSE(DizionMsg(11211).startsWith(u'>'));
}
