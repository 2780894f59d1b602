#pragma once
// Sending a mail through an SMTP server. The account names the server, its port, the
// connection security and the login; the password is never part of the account: it comes
// from the user's own ~/.netrc (readable by the user alone), as the mail library reads it.
// Tests install a transport of their own (setMailTransport) or run the real one against a
// server on the loopback address.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace shell
{

struct SmtpAccount {
    QString server;                                // host name; empty: no server set up
    int port = 0;                                  // 0: the usual port of the security
    QString security = QStringLiteral("starttls"); // "starttls", "ssl" or "none"
    QString user;                                  // login, empty for none
    QString sender;                                // the From address
};

struct MailMessage {
    QString from;
    QStringList to;
    QString subject;
    QString htmlBody;
};

// The message as it travels: headers (the subject in RFC 2047 form) and the body in base64,
// lines ended by CR LF.
QByteArray mimeMessage(const MailMessage &message, const QDateTime &date, const QString &messageId);

// The addresses of a recipient text ("a@b.it; c@d.it", also with commas); each must be a
// plain address (one "@", no blanks or control characters). Empty when any is not.
QStringList mailAddresses(const QString &recipients);

class MailTransport
{
public:
    virtual ~MailTransport() = default;
    // Sends the message; an empty text on success, else what went wrong.
    virtual QString send(const SmtpAccount &account, const MailMessage &message) = 0;
};

MailTransport &mailTransport();
MailTransport *setMailTransport(MailTransport *transport);

} // namespace shell
