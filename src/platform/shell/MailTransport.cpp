/*
 * Builds a mail as MIME text and hands it to an SMTP server through libcurl. CurlTransport::send
 * works out the address and port, has mimeMessage produce the whole text up front, and lets
 * libcurl pull it piece by piece through readUpload while the transfer runs in the background.
 * mailTransport picks the installed transport or the shared libcurl one, through a plain pointer
 * without a lock.
 */
#include "platform/shell/MailTransport.h"

#include "platform/shell/BackgroundWork.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>

#include <curl/curl.h>

namespace shell
{

namespace
{

// Printable ASCII (32 to 126) passes unchanged; a single character outside that range puts the
// whole text into one base64 word, so "é" becomes "=?UTF-8?B?w6k=?=".
QByteArray encodedWord(const QString &text)
{
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() < 32 || c.unicode() > 126)
            ascii = false;
    if (ascii)
        return text.toLatin1();
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

// One header value on one line: line breaks would start headers of their own.
QString singleLine(const QString &text)
{
    QString s = text;
    s.replace(QRegularExpression(QStringLiteral("[\\r\\n]+")), QStringLiteral(" "));
    return s;
}

// Cuts the base64 text into lines of at most 76 characters, the MIME limit: 57 bytes fill one line
// exactly, 58 give 80 characters and so a second line of 4. Empty data gives no line.
QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    for (qsizetype i = 0; i < b64.size(); i += 76)
        out += b64.mid(i, 76) + "\r\n";
    return out;
}

struct Upload {
    QByteArray data;
    qsizetype sent = 0;
};

// libcurl calls this until it returns 0, which ends the body. With 100 bytes to send and room for
// 64, the calls return 64, 36 and 0.
size_t readUpload(char *buffer, size_t size, size_t count, void *user)
{
    auto *upload = static_cast<Upload *>(user);
    const size_t room = size * count;
    const size_t left = size_t(upload->data.size() - upload->sent);
    const size_t n = std::min(room, left);
    memcpy(buffer, upload->data.constData() + upload->sent, n);
    upload->sent += qsizetype(n);
    return n;
}

class CurlTransport : public MailTransport
{
public:
    QString send(const SmtpAccount &account, const MailMessage &message) override
    {
        // The static local runs the global set-up once per process, on the first send; a failure
        // is remembered, so later sends fail too.
        static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (!initialised)
            return QStringLiteral("The mail library could not start.");
        if (message.to.isEmpty())
            return QStringLiteral("No recipient.");

        const QString security = account.security.trimmed().toLower();
        int port = account.port;
        if (port <= 0)
            port = security == QLatin1String("ssl") ? 465 : security == QLatin1String("none") ? 25 : 587;
        const QByteArray url = (security == QLatin1String("ssl") ? QByteArray("smtps://") : QByteArray("smtp://")) +
                               account.server.trimmed().toUtf8() + ':' + QByteArray::number(port);
        const QByteArray from = '<' + message.from.toUtf8() + '>';
        const QByteArray user = account.user.toUtf8();
        Upload upload{mimeMessage(message, QDateTime::currentDateTimeUtc(),
                                  QStringLiteral("%1.%2@zavro")
                                      .arg(QDateTime::currentMSecsSinceEpoch())
                                      .arg(QCoreApplication::applicationPid())),
                      0};
        QList<QByteArray> recipients;
        for (const QString &to : message.to)
            recipients << '<' + to.toUtf8() + '>';

        // The transfer runs on a thread of its own; window messages keep running meanwhile.
        CURLcode result = CURLE_OK;
        // Zeroed so that an empty text after a failure means libcurl gave no detail; the general
        // text for the result code is used then.
        char errorText[CURL_ERROR_SIZE] = {};
        // The lambda uses the locals above by reference, and result is read right after, so this
        // call must not return before the work has ended.
        runInBackground([&] {
            CURL *curl = curl_easy_init();
            curl_slist *rcpt = nullptr;
            for (const QByteArray &r : recipients)
                rcpt = curl_slist_append(rcpt, r.constData());
            curl_easy_setopt(curl, CURLOPT_URL, url.constData());
            curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
            curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(curl, CURLOPT_TIMEOUT, 120L);
            curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
            // The transfer fails if the server does not offer TLS, rather than going on in plain
            // text.
            if (security == QLatin1String("starttls"))
                curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
            if (!user.isEmpty()) {
                curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
                curl_easy_setopt(curl, CURLOPT_NETRC, long(CURL_NETRC_OPTIONAL));
            }
            curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
            curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
            curl_easy_setopt(curl, CURLOPT_READFUNCTION, readUpload);
            curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
            curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
            result = curl_easy_perform(curl);
            // libcurl does not copy the recipient list, so it is freed only after the transfer.
            curl_slist_free_all(rcpt);
            curl_easy_cleanup(curl);
        });
        if (result == CURLE_OK)
            return QString();
        const QString detail = QString::fromUtf8(errorText);
        return detail.isEmpty() ? QString::fromUtf8(curl_easy_strerror(result)) : detail;
    }
};

MailTransport *installedTransport = nullptr;

MailTransport &curlTransport()
{
    static CurlTransport transport;
    return transport;
}

} // namespace

QByteArray mimeMessage(const MailMessage &message, const QDateTime &date, const QString &messageId)
{
    QByteArray out;
    out += "From: " + singleLine(message.from).toUtf8() + "\r\n";
    out += "To: " + singleLine(message.to.join(QStringLiteral(", "))).toUtf8() + "\r\n";
    out += "Subject: " + encodedWord(singleLine(message.subject)) + "\r\n";
    // The C locale keeps day and month names English whatever the user's language; the fixed +0000
    // holds because the date is turned to UTC first.
    out += "Date: " + QLocale::c().toString(date.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss")).toLatin1() +
           " +0000\r\n";
    out += "Message-ID: <" + singleLine(messageId).toUtf8() + ">\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: text/html; charset=UTF-8\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "\r\n";
    out += base64Lines(message.htmlBody.toUtf8());
    return out;
}

QStringList mailAddresses(const QString &recipients)
{
    static const QRegularExpression address(
        QStringLiteral("^[^@\\s<>\"(),;:\\x00-\\x1f]+@[^@\\s<>\"(),;:\\x00-\\x1f]+$"));
    QStringList result;
    for (const QString &part : recipients.split(QRegularExpression(QStringLiteral("[;,]")))) {
        const QString a = part.trimmed();
        if (a.isEmpty())
            continue;
        if (!address.match(a).hasMatch())
            return {};
        result << a;
    }
    return result;
}

MailTransport &mailTransport()
{
    return installedTransport ? *installedTransport : curlTransport();
}

// The caller keeps ownership, and can hand the returned pointer back later to restore the earlier
// transport; nullptr brings libcurl back.
MailTransport *setMailTransport(MailTransport *transport)
{
    MailTransport *previous = installedTransport;
    installedTransport = transport;
    return previous;
}

} // namespace shell
