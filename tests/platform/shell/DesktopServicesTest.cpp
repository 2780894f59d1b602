// The desktop's opener as the program meets it: an address that no program can show is
// answered false (so that the user is told), one that opens is answered true, and the
// address reaches the opener whole, as one argument.

#include "platform/shell/DesktopServices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// An opener of the desktop, found first on the PATH while the object lives, that notes the
// address it was given and ends with the exit code.
class FakeOpener
{
public:
    explicit FakeOpener(int exitCode) : path_(qgetenv("PATH"))
    {
        QFile script(dir_.filePath(QStringLiteral("xdg-open")));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit %2\n")
                         .arg(dir_.filePath(QStringLiteral("given")))
                         .arg(exitCode)
                         .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QDir::toNativeSeparators(dir_.path()).toUtf8() + ':' + path_);
    }
    ~FakeOpener() { qputenv("PATH", path_); }
    QString given() const
    {
        QFile f(dir_.filePath(QStringLiteral("given")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    QTemporaryDir dir_;
    QByteArray path_;
};

TEST(DesktopServices, TheOpenersFailureReachesTheProgram)
{
    shell::setDesktopServices(nullptr);
    const QUrl page(QStringLiteral("https://example.invalid/manuale?pagina=1&x=a b;c"));
    {
        FakeOpener noBrowser(3);
        EXPECT_FALSE(shell::desktopServices().openUrl(page));
        EXPECT_EQ(noBrowser.given(), page.toString(QUrl::FullyEncoded));
    }
    {
        FakeOpener browser(0);
        EXPECT_TRUE(shell::desktopServices().openUrl(page));
        EXPECT_EQ(browser.given(), page.toString(QUrl::FullyEncoded));
    }
}

} // namespace
