// The mail message as it travels, recipient addresses, and the SMTP transport against a
// small server on the loopback address.

#include "platform/shell/MailTransport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

TEST(MailMessage, HeadersAndBody)
{
    shell::MailMessage m;
    m.from = QStringLiteral("contab@example.it");
    m.to = {QStringLiteral("rossi@example.it"), QStringLiteral("bianchi@example.it")};
    m.subject = QStringLiteral("Fattura n° 12\r\nBcc: altri@example.it");
    m.htmlBody = QStringLiteral("<p>Città</p>");
    const QByteArray mime =
        mimeMessage(m, QDateTime(QDate(2026, 3, 5), QTime(9, 7, 3), Qt::UTC), QStringLiteral("1.2@zavro"));
    const QList<QByteArray> lines = mime.split('\n');
    EXPECT_EQ(lines[0], "From: contab@example.it\r");
    EXPECT_EQ(lines[1], "To: rossi@example.it, bianchi@example.it\r");
    // The subject stays one header line, encoded because it is not plain ASCII.
    EXPECT_EQ(lines[2], "Subject: =?UTF-8?B?" +
                            QStringLiteral("Fattura n° 12 Bcc: altri@example.it").toUtf8().toBase64() + "?=\r");
    EXPECT_EQ(lines[3], "Date: Thu, 05 Mar 2026 09:07:03 +0000\r");
    EXPECT_EQ(lines[4], "Message-ID: <1.2@zavro>\r");
    EXPECT_TRUE(
        mime.contains("\r\nContent-Type: text/html; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
                      QStringLiteral("<p>Città</p>").toUtf8().toBase64() + "\r\n"));
    EXPECT_FALSE(mime.contains("\nBcc:"));
}

TEST(MailMessage, RecipientAddresses)
{
    EXPECT_EQ(shell::mailAddresses(QStringLiteral(" a@b.it ; c@d.it,e@f.it; ")),
              (QStringList{QStringLiteral("a@b.it"), QStringLiteral("c@d.it"), QStringLiteral("e@f.it")}));
    for (const QString &bad : {QStringLiteral("a@b.it\r\nBcc: x@y.it"), QStringLiteral("nome cognome@b.it"),
                               QStringLiteral("senza-chiocciola"), QStringLiteral("a@b@c.it"),
                               QStringLiteral("<a@b.it>"), QStringLiteral("a@b.it\x01")})
        EXPECT_TRUE(shell::mailAddresses(bad).isEmpty()) << bad.toStdString();
    EXPECT_TRUE(shell::mailAddresses(QStringLiteral(" ; ")).isEmpty());
}

namespace
{

// A small SMTP server on the loopback address that accepts one connection on a thread of its
// own and records the conversation. Reads time out, so a broken client cannot hang the test.
class SmtpServer
{
public:
    QByteArray received;
    QByteArray data;
    bool rejectRecipient = false;
    quint16 port = 0;

    SmtpServer()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(listener_, 1);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~SmtpServer()
    {
        if (thread_.joinable())
            thread_.join();
        ::close(listener_);
    }
    void start()
    {
        thread_ = std::thread([this] { serve(); });
    }
    void finish()
    {
        if (thread_.joinable())
            thread_.join();
    }

private:
    int listener_ = -1;
    std::thread thread_;

    void serve()
    {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0)
            return;
        const int s = ::accept(listener_, nullptr, nullptr);
        timeval timeout{10, 0};
        ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        auto say = [s](const char *text) { (void)!::write(s, text, strlen(text)); };
        say("220 test ESMTP\r\n");
        QByteArray buffer;
        bool inData = false;
        for (;;) {
            qsizetype end;
            while ((end = buffer.indexOf("\r\n")) < 0) {
                char chunk[1024];
                const ssize_t n = ::read(s, chunk, sizeof chunk);
                if (n <= 0) {
                    ::close(s);
                    return;
                }
                buffer.append(chunk, n);
            }
            const QByteArray line = buffer.left(end);
            buffer.remove(0, end + 2);
            if (inData) {
                if (line == ".") {
                    inData = false;
                    say("250 queued\r\n");
                } else {
                    data += line + "\r\n";
                }
                continue;
            }
            received += line + "\n";
            const QByteArray verb = line.left(4).toUpper();
            if (verb == "EHLO" || verb == "HELO")
                say("250 test\r\n");
            else if (verb == "MAIL")
                say("250 ok\r\n");
            else if (verb == "RCPT")
                say(rejectRecipient ? "550 no such user\r\n" : "250 ok\r\n");
            else if (verb == "DATA") {
                inData = true;
                say("354 go on\r\n");
            } else if (verb == "QUIT") {
                say("221 bye\r\n");
                ::close(s);
                return;
            } else
                say("500 unknown\r\n");
        }
    }
};

shell::MailMessage sample()
{
    shell::MailMessage m;
    m.from = QStringLiteral("contab@example.it");
    m.to = {QStringLiteral("rossi@example.it")};
    m.subject = QStringLiteral("Estratto conto");
    m.htmlBody = QStringLiteral("<html><body>Saldo</body></html>");
    return m;
}

} // namespace

TEST(SmtpTransport, SendsToTheServerOfTheAccount)
{
    SmtpServer smtp;
    smtp.start();
    shell::SmtpAccount account;
    account.server = QStringLiteral("127.0.0.1");
    account.port = smtp.port;
    account.security = QStringLiteral("none");
    EXPECT_EQ(shell::mailTransport().send(account, sample()), QString());
    smtp.finish();
    EXPECT_TRUE(smtp.received.contains("MAIL FROM:<contab@example.it>"));
    EXPECT_TRUE(smtp.received.contains("RCPT TO:<rossi@example.it>"));
    EXPECT_TRUE(smtp.data.startsWith("From: contab@example.it\r\nTo: rossi@example.it\r\nSubject: Estratto conto\r\n"));
    EXPECT_TRUE(smtp.data.contains(QByteArray("<html><body>Saldo</body></html>").toBase64()));
}

TEST(SmtpTransport, ReportsARefusal)
{
    SmtpServer smtp;
    smtp.rejectRecipient = true;
    smtp.start();
    shell::SmtpAccount account;
    account.server = QStringLiteral("127.0.0.1");
    account.port = smtp.port;
    account.security = QStringLiteral("none");
    EXPECT_FALSE(shell::mailTransport().send(account, sample()).isEmpty());
    smtp.finish();
    EXPECT_TRUE(smtp.data.isEmpty());
}
