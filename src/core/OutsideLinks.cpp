/*
 * Opens web addresses and documents on the desktop, sends or drafts mails, and asks before the
 * program is left. BrowserInternet hands the desktop only what openableTarget accepts, and an
 * empty QUrl is the sign of refusal between them. Email reads the account through
 * companyMailAccount at each call; an account without a server, or a blank subject or body, leads
 * to the desktop's mail program instead of SMTP. Errors thrown while a mail is prepared are
 * gathered in one PendingError, which goes to MsgErrore together with the step reached.
 */
#include "core/OutsideLinks.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "platform/db/HostPaths.h"
#include "platform/shell/DesktopServices.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTextDocumentFragment>

namespace
{

// An error raised inside Email, shown in the error box with the step of the moment.
struct MailError : std::exception {
    // Carries number, source and text unchanged to the catch in Email, which reads this field and
    // not what().
    PendingError error;
    explicit MailError(PendingError e) : error(std::move(e)) {}
    const char *what() const noexcept override { return "mail error"; }
};

bool isWebAddress(const QUrl &url)
{
    // The host is required as well, since a URL can be valid with a scheme and no host.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

// A document the desktop may open: an existing file that is not a program (an executable
// file or a desktop launcher would be run, not shown).
bool isDocument(const QString &hostFile)
{
    const QFileInfo info(hostFile);
    return info.isFile() && !info.isExecutable() &&
           info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) != 0;
}

} // namespace

QUrl openableTarget(const QString &target)
{
    const QString text = target.trimmed();
    if (text.isEmpty())
        return QUrl();
    // An address: a scheme of two letters or more (a drive letter and its colon are a path).
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (scheme.match(text).hasMatch()) {
        // StrictMode rejects malformed text, such as an address with a space in it, where the
        // tolerant mode would repair it.
        const QUrl url(text, QUrl::StrictMode);
        if (isWebAddress(url))
            return url;
        if (url.isLocalFile() && isDocument(url.toLocalFile()))
            return url;
        // Text with a scheme never falls through to the path test: "mailto:" or "ftp:" ends here.
        // "C:\a.pdf" has one letter before the colon, does not match, and goes on to hostPath.
        return QUrl();
    }
    if (text.startsWith(QLatin1String("www."), Qt::CaseInsensitive)) {
        const QUrl url(QStringLiteral("http://") + text, QUrl::StrictMode);
        return isWebAddress(url) ? url : QUrl();
    }
    const QString file = db::hostPath(text);
    // The path is made absolute because the URL must not depend on the current directory.
    return isDocument(file) ? QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()) : QUrl();
}

int BrowserInternet(const QString &target)
{
    return atRoutineBoundary(QStringLiteral("Sect. BrowserInternet()") + crlf + crlf + u'[' + target + u']', 0, [&] {
        // A blank target gets its own message; a refused one is shown in brackets below. Both give
        // 0, which differs from the desktop's failure to open, reported as ShellNoAssociation.
        if (target.trimmed().isEmpty()) {
            ui::MsgBox(DizionMsg(45), ui::vbInformation, zavroTitle);
            return 0;
        }
        const QUrl url = openableTarget(target);
        if (!url.isValid() || url.isEmpty()) {
            ui::MsgBox(DizionMsg(9611) + crlf + crlf + u'[' + target.trimmed() + u']', ui::vbInformation, zavroTitle);
            return 0;
        }
        const int result = shell::desktopServices().openUrl(url) ? ShellOpened : ShellNoAssociation;
        AttesaRnd(4, 0);
        return result;
    });
}

shell::SmtpAccount companyMailAccount()
{
    shell::SmtpAccount account;
    QString company = GCompanyFolder().PathDitta;
    while (company.endsWith(u'\\') || company.endsWith(u'/'))
        company.chop(1);
    // Keeps the last folder name: "X:\Dati\Ditta1\" loses its final separator, the last one left
    // is at 7, and mid(8) gives "Ditta1". Without a separator lastIndexOf gives -1 and the whole
    // text stays.
    company = company.mid(std::max(company.lastIndexOf(u'\\'), company.lastIndexOf(u'/')) + 1);
    if (GFolders().CartellaCondivisa.trimmed().isEmpty() || company.isEmpty())
        return account;
    QString folder = GFolders().CartellaCondivisa;
    if (!folder.endsWith(u'\\'))
        folder += u'\\';
    const QString file = db::hostPath(folder + company + QStringLiteral("\\Mail.ini"));
    // The account returned here has no server set, which sends Email to the desktop's mail
    // program.
    if (!QFileInfo(file).isFile())
        return account;
    QSettings ini(file, QSettings::IniFormat);
    account.server = ini.value(QStringLiteral("Smtp/Server")).toString().trimmed();
    // A missing or non-numeric port gives 0.
    account.port = ini.value(QStringLiteral("Smtp/Port"), 0).toInt();
    // The default applies only when the key is absent; a key present but empty stays empty.
    account.security =
        ini.value(QStringLiteral("Smtp/Security"), QStringLiteral("starttls")).toString().trimmed().toLower();
    account.user = ini.value(QStringLiteral("Smtp/User")).toString().trimmed();
    account.sender = ini.value(QStringLiteral("Smtp/Sender")).toString().trimmed();
    return account;
}

void Email(const QString &recipient, const QString &subject, const QString &htmlBody)
{
    if (!ui::isMousePointerHourglass())
        ui::setMousePointerHourglass();
    // Moved on before each stage, so that the error box can name the stage that failed.
    QString step = QStringLiteral("Starting ...");
    PendingError pending;
    if (recipient.trimmed().isEmpty()) {
        ui::MsgBox(DizionMsg(226), ui::vbInformation, zavroTitle);
        ui::setMousePointerDefault();
        return;
    }
    try {
        step = QStringLiteral("Logon & Sync session ...");
        const shell::SmtpAccount account = companyMailAccount();

        step = QStringLiteral("Message definition ...");
        QString body;
        // Stays empty for a blank text, which the mailto branch relies on to leave the body out.
        if (!htmlBody.trimmed().isEmpty())
            body = QStringLiteral("<html><head></head><body>") + htmlBody + QStringLiteral("</body></html>");

        step = QStringLiteral("Parameters definition ...");
        const QStringList to = shell::mailAddresses(recipient.trimmed());
        if (to.isEmpty())
            throw MailError(PendingError{5, zavroTitle, QStringLiteral("Invalid recipient address")});

        step = QStringLiteral("Processing email ...");
        // Direct sending needs both subject and text, because the user gets no chance to complete
        // the message.
        const bool send = !subject.trimmed().isEmpty() && !htmlBody.trimmed().isEmpty();
        if (send && !account.server.isEmpty()) {
            shell::MailMessage message;
            message.from = account.sender.isEmpty() ? account.user : account.sender;
            message.to = to;
            message.subject = subject;
            message.htmlBody = body;
            // The transport reports failure as a text; an empty one means success.
            const QString failure = shell::mailTransport().send(account, message);
            if (!failure.isEmpty())
                throw MailError(PendingError{-2147467259, QStringLiteral("SMTP"), failure});
        } else {
            // The desktop's mail program opens the message; the user completes and sends it.
            QUrl mailto;
            mailto.setScheme(QStringLiteral("mailto"));
            mailto.setPath(to.join(u','));
            QStringList query;
            // Encoding keeps "&" from ending the field: "A & B" becomes "A%20%26%20B". The result
            // is pure ASCII, so fromLatin1 loses nothing.
            if (!subject.trimmed().isEmpty())
                query << QStringLiteral("subject=") + QString::fromLatin1(QUrl::toPercentEncoding(subject));
            // A mailto body is plain text, so the HTML is flattened first.
            if (!body.isEmpty())
                query << QStringLiteral("body=") + QString::fromLatin1(QUrl::toPercentEncoding(
                                                       QTextDocumentFragment::fromHtml(body).toPlainText()));
            if (!query.isEmpty())
                mailto.setQuery(query.join(u'&'));
            if (!shell::desktopServices().composeMail(mailto))
                throw MailError(
                    PendingError{429, zavroTitle, QStringLiteral("The desktop's mail program could not be started")});
        }
    } catch (const MailError &e) {
        // This catch must precede the one for std::exception, the base class, or the number and
        // source would be lost.
        pending = e.error;
    } catch (const std::exception &e) {
        pending = PendingError::from(e);
    }
    AttesaRnd(4, 0);
    // Reached after success too, with `pending` still as default-constructed.
    MsgErrore(pending, QStringLiteral("Sect. Email() - ") + step + QStringLiteral(" (") + recipient + u')');
}

short UscitaProgramma(const QString &callerTag)
{
    QString question;
    // The "END" question is fixed in the code and needs no catalogue lookup; other callers get
    // message 129.
    if (callerTag == QLatin1String("END"))
        question = GLocale().Iso == QLatin1String("IT") ? QStringLiteral("Uscita dal programma?")
                                                        : QStringLiteral("Exit to the program?");
    else
        question = DizionMsg(129);
    // Anything but OK counts as staying: 0 to stay, -1 to leave.
    if (ui::MsgBox(question, ui::vbQuestion | ui::vbOKCancel, zavroTitle) != ui::vbOK)
        return 0;
    AttesaRnd(2, 0);
    return -1;
}
