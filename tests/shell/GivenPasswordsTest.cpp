// The passwords given to the installation tool: read from standard input or from a file
// that only its owner may read, never taken from a file that others can read.
#include "install/GivenPasswords.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Runs readGivenPasswords over a table of sources, some accepted and some refused. An empty
// returned text means acceptance, and the two passwords come back through the last arguments.
TEST(GivenPasswordsTest, ReadFromAnOwnersFileOrStandardInputOnly)
{
    QTemporaryDir dir;
    // Permissions are set after the content is written and closed. EXPECT is used because ASSERT
    // cannot return from a lambda that yields a value.
    const auto file = [&dir](const char *name, const QByteArray &content, QFileDevice::Permissions permissions) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        EXPECT_TRUE(f.setPermissions(permissions));
        return path;
    };
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Covers a comment, a blank line, a lower-case name and a value containing "=": the split is
    // at the first one, giving "seconda=2".
    const QByteArray both = "# chosen at the installation\nADMIN=Prima Password\n\nservice=seconda=2\n";
    struct Case {
        const char *name;
        QString source;
        QByteArray input;
        bool accepted;
        QString admin, service;
    };
    // The file() calls run while this array is built, so the files exist before the loop. The
    // refused files hold the same content as the accepted one and differ in a single permission.
    const Case cases[] = {
        {"owner's file",
         file("own", both, owner),
         {},
         true,
         QStringLiteral("Prima Password"),
         QStringLiteral("seconda=2")},
        {"standard input", QStringLiteral("-"), "SERVICE=solo\r\n", true, QString(), QStringLiteral("solo")},
        {"readable by others", file("others", both, owner | QFileDevice::ReadOther), {}, false, {}, {}},
        {"readable by the group", file("group", both, owner | QFileDevice::ReadGroup), {}, false, {}, {}},
        {"missing file", dir.filePath(QStringLiteral("none")), {}, false, {}, {}},
        {"line without =", QStringLiteral("-"), "ADMIN secret\n", false, {}, {}},
        {"another user", QStringLiteral("-"), "MARIO=secret\n", false, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // QBuffer needs a modifiable array, and the case is const.
        QByteArray input = c.input;
        QBuffer standardInput(&input);
        standardInput.open(QIODevice::ReadOnly);
        QString admin, service;
        const QString problem = readGivenPasswords(c.source, standardInput, admin, service);
        EXPECT_EQ(problem.isEmpty(), c.accepted) << problem.toStdString();
        // After a refusal the contents of admin and service are left unchecked.
        if (c.accepted) {
            EXPECT_EQ(admin, c.admin);
            EXPECT_EQ(service, c.service);
        }
    }
}

} // namespace
