// Fetching the information file: only https addresses are fetched, and the local file is
// replaced whole or not at all, readable by the user alone. No test reaches the network.
#include "platform/shell/FileDownload.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

TEST(FileDownload, OnlyHttpsAddressesWithAHostAreFetched)
{
    const struct {
        const char *url;
        bool fetched;
    } cases[] = {
        {"https://info.example/Info_Center.dat", true},
        {" HTTPS://info.example/a?x=1 ", true},
        {"http://info.example/Info_Center.dat", false},
        {"file:///etc/passwd", false},
        {"ftp://info.example/a", false},
        {"https:///nohost", false},
        {"https://user:secret@info.example/a", false},
        {"C:\\DODERI\\ALTRO\\Info_Center.dat", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shell::downloadableAddress(QString::fromLatin1(c.url)), c.fetched) << c.url;
}

TEST(FileDownload, ARefusedAddressLeavesTheLocalFileAsItWas)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Info_Center.dat"));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("before");
    f.close();
    for (const char *url : {"http://127.0.0.1:9/Info_Center.dat", "file:///etc/hostname"}) {
        EXPECT_FALSE(shell::fileDownloader().download(QString::fromLatin1(url), target).isEmpty()) << url;
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("before"));
        f.close();
    }
}

TEST(FileDownload, TheFileIsReplacedWholeAndPrivate)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("TEMP/Info_Center.dat"));
    EXPECT_TRUE(shell::writeFileWhole("first", target).isEmpty());
    EXPECT_TRUE(shell::writeFileWhole("second version", target).isEmpty());
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("second version"));
    EXPECT_EQ(f.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    // nothing of the temporary files stays beside it
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("TEMP"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Info_Center.dat")});
    EXPECT_FALSE(shell::writeFileWhole("x", dir.filePath(QStringLiteral("TEMP/"))).isEmpty());
}

} // namespace
