// Opening pages and documents, and preparing or sending mail.

#include "core/OutsideLinks.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/Messages.h"
#include "core/ScreenFixture.h"
#include "platform/db/HostPaths.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/TestPrompt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>

namespace
{

// An installation root with the shared folder of company 001 and a few documents.
struct Tree {
    // The directory and its content are removed when the struct goes, so a test must keep its Tree
    // alive as long as it uses the paths.
    QTemporaryDir dir;
    Tree()
    {
        // Makes this directory the root for the Windows paths of the program, so that
        // "D:\\DODERI\\MANUALI" leads to DODERI/MANUALI inside it.
        db::setInstallationRoot(dir.path());
        QDir(dir.path()).mkpath(QStringLiteral("CONDIVISA/DITTA001"));
        QDir(dir.path()).mkpath(QStringLiteral("DODERI/MANUALI"));
        write(QStringLiteral("DODERI/MANUALI/Tesoreria.pdf"), "%PDF");
        write(QStringLiteral("DODERI/MANUALI/script.sh"), "#!/bin/sh\n");
        // The owner's execute permission makes this a runnable file, one of the kinds that
        // BrowserInternet has to refuse. The .desktop file gets no such permission and must be
        // refused all the same.
        QFile::setPermissions(dir.filePath(QStringLiteral("DODERI/MANUALI/script.sh")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        write(QStringLiteral("DODERI/MANUALI/app.desktop"), "[Desktop Entry]\n");
        GFolders().CartellaCondivisa = QStringLiteral("D:\\CONDIVISA\\");
        GCompanyFolder().PathDitta = QStringLiteral("D:\\DODERI\\DITTE\\DITTA001\\");
    }
    // The folder of the file must already exist, since opening a file for writing does not create
    // it; the constructor makes the folders in use before it writes.
    void write(const QString &relative, const QByteArray &content)
    {
        QFile f(dir.filePath(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
};

} // namespace

// Adds nothing to ScreenTest; it only gives these tests a suite name of their own.
class OutsideLinksTest : public ScreenTest
{
};

TEST_F(OutsideLinksTest, BrowserOpensWebAddressesAndDocumentsOnly)
{
    // Built before the table of cases, because the expected file addresses contain the path of its
    // temporary directory.
    Tree tree;
    FakeDesktop desktop;
    struct Case {
        QString target;
        QString opened; // empty: refused with message 9611
    };
    const Case cases[] = {
        {QStringLiteral("https://www.example.it/manuale"), QStringLiteral("https://www.example.it/manuale")},
        {QStringLiteral("  HTTP://example.it  "), QStringLiteral("http://example.it")},
        {QStringLiteral("www.example.it"), QStringLiteral("http://www.example.it")},
        {QStringLiteral("D:\\DODERI\\MANUALI\\Tesoreria.pdf"),
         QUrl::fromLocalFile(tree.dir.filePath(QStringLiteral("DODERI/MANUALI/Tesoreria.pdf"))).toString()},
        {QStringLiteral("d:\\doderi\\manuali\\TESORERIA.PDF"),
         QUrl::fromLocalFile(tree.dir.filePath(QStringLiteral("DODERI/MANUALI/Tesoreria.pdf"))).toString()},
        {QStringLiteral("ftp://example.it/file"), QString()},
        {QStringLiteral("javascript:alert(1)"), QString()},
        {QStringLiteral("http:///no-host"), QString()},
        {QStringLiteral("D:\\DODERI\\MANUALI\\Manca.pdf"), QString()},
        {QStringLiteral("D:\\DODERI\\MANUALI\\script.sh"), QString()},
        {QStringLiteral("D:\\DODERI\\MANUALI\\app.desktop"), QString()},
        {QStringLiteral("D:\\DODERI\\MANUALI"), QString()},
        {QStringLiteral("calc.exe"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        // A new prompt for each case keeps its log at no more than one box, while desktop is
        // shared and has to be cleared by hand.
        ui::TestPrompt prompt;
        desktop.opened.clear();
        if (c.opened.isEmpty())
            prompt.answer(ui::vbOK);
        const int result = BrowserInternet(c.target);
        if (c.opened.isEmpty()) {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(desktop.opened.isEmpty());
            ASSERT_EQ(prompt.log().size(), 1);
            // The box repeats the target as the caller wrote it, only trimmed of blanks.
            EXPECT_EQ(prompt.log()[0].text, DizionMsg(9611) + QStringLiteral("\r\n\r\n[") + c.target.trimmed() + u']');
            EXPECT_EQ(prompt.log()[0].icon, ui::vbInformation);
            EXPECT_EQ(prompt.log()[0].title, QStringLiteral("Zavro"));
        } else {
            // Results above 32 mean success, as with the Windows ShellExecute function.
            EXPECT_GT(result, 32);
            ASSERT_EQ(desktop.opened.size(), 1);
            EXPECT_EQ(desktop.opened[0].toString(), c.opened);
        }
    }
}

TEST_F(OutsideLinksTest, BrowserBlankTextAndOpenerFailure)
{
    FakeDesktop desktop;
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    EXPECT_EQ(BrowserInternet(QStringLiteral("   ")), 0);
    ASSERT_EQ(prompt.log().size(), 1);
    // A blank target has a message of its own, 45, instead of the refusal 9611 with the target in
    // brackets.
    EXPECT_EQ(prompt.log()[0].text, DizionMsg(45));
    EXPECT_EQ(prompt.log()[0].buttons, ui::vbInformation);

    desktop.succeed = false; // returned, not reported
    EXPECT_EQ(BrowserInternet(QStringLiteral("https://example.it")), ShellNoAssociation);
    // Still the one box of the blank target: a failure of the opener reaches the caller only as
    // the returned code.
    EXPECT_EQ(prompt.log().size(), 1);
}

TEST_F(OutsideLinksTest, MailIsShownUnlessSubjectAndBodyAreBothGiven)
{
    Tree tree; // no Mail.ini: no SMTP server
    FakeDesktop desktop;
    FakeMailTransport transport;
    ui::TestPrompt prompt;

    // The first message has no subject. The second has both subject and body, but without a server
    // it too is shown in the mail program instead of being sent.
    Email(QStringLiteral(" rossi@example.it "), QString(), QStringLiteral("<b>Buongiorno</b> & grazie"));
    Email(QStringLiteral("rossi@example.it; bianchi@example.it"), QStringLiteral("Preventivo n. 5 & C."),
          QStringLiteral("Testo"));
    EXPECT_TRUE(transport.messages.isEmpty());
    ASSERT_EQ(desktop.mails.size(), 2);
    EXPECT_EQ(desktop.mails[0].scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(desktop.mails[0].path(), QStringLiteral("rossi@example.it"));
    const QUrlQuery first(desktop.mails[0]);
    EXPECT_FALSE(first.hasQueryItem(QStringLiteral("subject")));
    // The tags are removed for the plain text of a mailto address, while the "&" must survive as
    // part of the body and not split the query.
    EXPECT_EQ(first.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), QStringLiteral("Buongiorno & grazie"));
    const QUrlQuery second(desktop.mails[1]);
    // Recipients are written with a semicolon and a blank, but the mailto address separates them
    // with a comma alone.
    EXPECT_EQ(desktop.mails[1].path(), QStringLiteral("rossi@example.it,bianchi@example.it"));
    EXPECT_EQ(second.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QStringLiteral("Preventivo n. 5 & C."));
    EXPECT_TRUE(prompt.log().isEmpty());
    EXPECT_FALSE(ui::isMousePointerHourglass());
}

TEST_F(OutsideLinksTest, MailIsSentThroughTheCompanySmtpServer)
{
    Tree tree;
    // The file lies in the shared folder of the company, and its port differs from the standard
    // SMTP ports, so 2525 can only come from here.
    tree.write(QStringLiteral("CONDIVISA/DITTA001/Mail.ini"),
               "[Smtp]\nServer=smtp.example.it\nPort=2525\nSecurity=none\nUser=contab\nSender=contab@example.it\n");
    FakeDesktop desktop;
    FakeMailTransport transport;
    ui::TestPrompt prompt;
    Email(QStringLiteral("rossi@example.it"), QStringLiteral("Estratto conto"), QStringLiteral("<p>Allegato</p>"));
    ASSERT_EQ(transport.messages.size(), 1);
    EXPECT_EQ(transport.accounts[0].server, QStringLiteral("smtp.example.it"));
    EXPECT_EQ(transport.accounts[0].port, 2525);
    EXPECT_EQ(transport.accounts[0].security, QStringLiteral("none"));
    EXPECT_EQ(transport.messages[0].from, QStringLiteral("contab@example.it"));
    EXPECT_EQ(transport.messages[0].to, QStringList{QStringLiteral("rossi@example.it")});
    EXPECT_EQ(transport.messages[0].subject, QStringLiteral("Estratto conto"));
    // The fragment given by the caller is wrapped in a complete HTML page and keeps its tags,
    // unlike the text of a shown message.
    EXPECT_EQ(transport.messages[0].htmlBody, QStringLiteral("<html><head></head><body><p>Allegato</p></body></html>"));
    EXPECT_TRUE(desktop.mails.isEmpty());

    // Without a subject the message is shown, not sent.
    Email(QStringLiteral("rossi@example.it"), QStringLiteral(" "), QStringLiteral("<p>Allegato</p>"));
    // The count is still 1 from the first call: a subject made of blanks counts as missing, even
    // with a server configured.
    EXPECT_EQ(transport.messages.size(), 1);
    EXPECT_EQ(desktop.mails.size(), 1);

    // A failure of the server comes in the error box with the step and the recipient.
    transport.failure = QStringLiteral("Login denied");
    prompt.answer(ui::vbOK);
    Email(QStringLiteral("rossi@example.it"), QStringLiteral("Estratto conto"), QStringLiteral("x"));
    // The prompt has been in use since the start of the test, so a single entry also proves that
    // the two calls before raised no box.
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log()[0].text.contains(QStringLiteral("Login denied")));
    EXPECT_TRUE(
        prompt.log()[0].text.endsWith(QStringLiteral("Sect. Email() - Processing email ... (rossi@example.it)")));
}

TEST_F(OutsideLinksTest, MailRecipientMissingOrMalformed)
{
    Tree tree;
    FakeDesktop desktop;
    FakeMailTransport transport;
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    Email(QStringLiteral("  "), QStringLiteral("Oggetto"), QStringLiteral("Testo"));
    ASSERT_EQ(prompt.log().size(), 1);
    // A blank recipient stops the call with message 226, although subject and text are present.
    EXPECT_EQ(prompt.log()[0].text, DizionMsg(226));
    EXPECT_EQ(prompt.log()[0].buttons, ui::vbInformation);

    // A recipient that carries a header of its own is not a recipient.
    prompt.answer(ui::vbOK);
    // The line break would begin a new header line in the message. The whole recipient is
    // rejected; the valid address before the break is not used on its own.
    Email(QStringLiteral("rossi@example.it\r\nBcc: altri@example.it"), QStringLiteral("Oggetto"),
          QStringLiteral("Testo"));
    ASSERT_EQ(prompt.log().size(), 2);
    // The step named in the box is the preparation of the parameters, so the call ended before the
    // "Processing email" step of a server failure.
    EXPECT_TRUE(prompt.log()[1].text.contains(QStringLiteral("Sect. Email() - Parameters definition ...")));
    // Both ways out are checked, since neither the mail program nor the server may receive
    // anything.
    EXPECT_TRUE(desktop.mails.isEmpty());
    EXPECT_TRUE(transport.messages.isEmpty());
}
