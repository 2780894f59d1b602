// Stored paths mapped to this machine, catalogue files, and connection strings.
#include "platform/db/ConnectionString.h"
#include "platform/db/HostPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Each test gets its own temporary directory as the installation root. The root and the drive
// table are set through free functions of db and so outlive the fixture, which is why TearDown has
// to put both back before the next test.
class HostPaths : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here returns before the root is set, and the test body is then not run.
        ASSERT_TRUE(root.isValid());
        db::setInstallationRoot(root.path());
    }
    void TearDown() override
    {
        // E is the one letter the tests of this fixture map. An empty folder drops its mapping, so
        // the letter falls back to the installation root.
        db::mapDrive(u'E', QString());
        db::setInstallationRoot(QString());
    }
    // Creates an empty file under the root, with its parent folders. The section call drops the
    // last path component: "doderi/Altro/dizionari.MDF" needs the folder "doderi/Altro". A failed
    // open ends only this helper, not the test that called it.
    void touch(const QString &relative)
    {
        const QString path = root.path() + u'/' + relative;
        QDir().mkpath(path.section(u'/', 0, -2));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QTemporaryDir root;
};

TEST_F(HostPaths, DriveLettersMapToTheRootAndNamesIgnoreCase)
{
    // The case on disk differs from every spelling asked for below, so the expected path can only
    // come from looking at the real folder and file names.
    touch(QStringLiteral("doderi/Altro/dizionari.MDF"));
    const QString expected = root.path() + QStringLiteral("/doderi/Altro/dizionari.MDF");
    EXPECT_EQ(db::hostPath(QStringLiteral("D:\\DODERI\\ALTRO\\DIZIONARI.mdf")), expected);
    EXPECT_EQ(db::hostPath(QStringLiteral("c:\\Doderi\\altro\\Dizionari.mdf")), expected);
    // A letter without a mapping goes to the root like any other; forward slashes are accepted and
    // a doubled one counts as one.
    EXPECT_EQ(db::hostPath(QStringLiteral("Z:/DODERI//ALTRO/DIZIONARI.MDF")), expected);
    // what does not exist yet keeps the case it was written in
    EXPECT_EQ(db::hostPath(QStringLiteral("D:\\DODERI\\STAMPE\\Nuovo.pdf")),
              root.path() + QStringLiteral("/doderi/STAMPE/Nuovo.pdf"));
    EXPECT_EQ(db::hostPath(QStringLiteral("D:\\")), root.path());
    // a drive's root has no parent: ".." stays inside the folder the letter maps to
    EXPECT_EQ(db::hostPath(QStringLiteral("D:\\DODERI\\..\\..\\..\\etc\\passwd")),
              root.path() + QStringLiteral("/etc/passwd"));
    // STAMPE is not created in this test, so stepping into it and back out must work without the
    // folder existing.
    EXPECT_EQ(db::hostPath(QStringLiteral("D:\\DODERI\\.\\STAMPE\\..\\ALTRO\\dizionari.mdf")), expected);
    // paths without a drive letter keep their text
    EXPECT_EQ(db::hostPath(QStringLiteral("\\\\server\\share\\x.txt")), QStringLiteral("//server/share/x.txt"));
    EXPECT_EQ(db::hostPath(QStringLiteral("relativo\\file.txt")), QStringLiteral("relativo/file.txt"));
}

TEST_F(HostPaths, DriveMapNamesOtherFolders)
{
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    QFile map(root.path() + QStringLiteral("/drives.map"));
    ASSERT_TRUE(map.open(QIODevice::WriteOnly | QIODevice::Text));
    // A comment, a lower-case letter and a line without "=": the odd lines must not cost the
    // mapping of E.
    map.write(QStringLiteral("# drive map\ne=%1\nbad line\n").arg(other.path()).toUtf8());
    // Closing flushes the buffered text; loadDriveMap opens the file by name and could otherwise
    // find it empty.
    map.close();
    db::loadDriveMap(map.fileName());
    EXPECT_EQ(db::hostPath(QStringLiteral("E:\\Documenti\\a.doc")), other.path() + QStringLiteral("/Documenti/a.doc"));
    EXPECT_EQ(db::hostPath(QStringLiteral("D:\\Documenti\\a.doc")), root.path() + QStringLiteral("/Documenti/a.doc"));
    db::loadDriveMap(root.path() + QStringLiteral("/missing.map")); // nothing changes
    EXPECT_EQ(db::hostPath(QStringLiteral("e:\\x")), other.path() + QStringLiteral("/x"));
    db::mapDrive(u'e', QString());
    EXPECT_EQ(db::hostPath(QStringLiteral("E:\\x")), root.path() + QStringLiteral("/x"));
}

TEST(CatalogueFile, SharedAndCompanyCatalogues)
{
    // The catalogue in use supplies the folders before DODERI, so E:/Dati is kept. Three final
    // digits pick the company: CONTAB002 gives DITTE\DITTA002\CONTAB.mdf. CONTAB without digits
    // gives DITTA001, even when asked from DITTA002.
    const struct {
        const char *catalogue;
        const char *from;
        const char *file;
    } cases[] = {
        {"DIZIONARI", "D:\\DODERI\\DITTE\\DITTA002\\CONTAB.mdf", "D:\\DODERI\\ALTRO\\DIZIONARI.mdf"},
        {"ditte", "D:\\DODERI\\ALTRO\\DIZIONARI.mdf", "D:\\DODERI\\ALTRO\\DITTE.mdf"},
        {"VARIE", "E:/Dati/DODERI/ALTRO/DITTE.mdf", "E:\\Dati\\DODERI\\ALTRO\\VARIE.mdf"},
        {"CONTAB002", "D:\\DODERI\\ALTRO\\DIZIONARI.mdf", "D:\\DODERI\\DITTE\\DITTA002\\CONTAB.mdf"},
        {"MAGAZ123", "D:\\DODERI\\ALTRO\\DIZIONARI.mdf", "D:\\DODERI\\DITTE\\DITTA123\\MAGAZ.mdf"},
        {"CONTAB", "D:\\DODERI\\DITTE\\DITTA002\\CONTAB.mdf", "D:\\DODERI\\DITTE\\DITTA001\\CONTAB.mdf"},
        {"CONTAB003", "D:\\doderi\\ditte\\ditta002\\contab.mdf", "D:\\DODERI\\DITTE\\DITTA003\\CONTAB.mdf"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(db::catalogueFile(QString::fromUtf8(c.catalogue), QString::fromUtf8(c.from)).toStdString(),
                  std::string(c.file))
            << c.catalogue << " from " << c.from;
}

TEST(ConnectionStringText, ParseAndBuildRoundTrip)
{
    // Blanks around keys and bare values are dropped, while quotes of either kind protect a
    // semicolon inside the value; a doubled quote stands for one.
    const auto cs = db::ConnectionString::parse(
        QStringLiteral(" Provider=Zavro.1 ; data source = (local);Initial File Name=\"D:\\A;B\\X.mdf\";"
                       "Application Name='Mario''s PC';Empty=;Quoted=\"say \"\"hi\"\"\""));
    EXPECT_EQ(cs.value(QStringLiteral("Data Source")), QStringLiteral("(local)"));
    EXPECT_EQ(cs.value(QStringLiteral("PROVIDER")), QStringLiteral("Zavro.1"));
    EXPECT_EQ(cs.value(QStringLiteral("Initial File Name")), QStringLiteral("D:\\A;B\\X.mdf"));
    EXPECT_EQ(cs.value(QStringLiteral("application name")), QStringLiteral("Mario's PC"));
    // A null and an empty QString compare equal, so only contains() tells a key with no value from
    // an absent one.
    EXPECT_TRUE(cs.contains(QStringLiteral("Empty")));
    EXPECT_EQ(cs.value(QStringLiteral("Empty")), QString());
    EXPECT_EQ(cs.value(QStringLiteral("Quoted")), QStringLiteral("say \"hi\""));
    EXPECT_FALSE(cs.contains(QStringLiteral("Password")));

    const auto again = db::ConnectionString::parse(cs.toString());
    for (const char *key : {"Provider", "Data Source", "Initial File Name", "Application Name", "Empty", "Quoted"})
        EXPECT_EQ(again.value(QString::fromUtf8(key)), cs.value(QString::fromUtf8(key))) << key;
    // Equal text, not just equal values, shows that writing out a parsed string is stable.
    EXPECT_EQ(again.toString(), cs.toString());

    db::ConnectionString built;
    built.set(QStringLiteral("Data Source"), QStringLiteral("pg:host=/tmp port=5432 dbname=x"));
    built.set(QStringLiteral("Initial Catalog"), QStringLiteral("DIZIONARI"));
    built.set(QStringLiteral("User ID"), QStringLiteral(" spazio "));
    // The new value replaces the first in place: the key keeps its position and its original
    // spelling, as the text below shows.
    built.set(QStringLiteral("data source"), QStringLiteral("(local)")); // same key, any case
    EXPECT_EQ(db::ConnectionString::parse(built.toString()).value(QStringLiteral("User ID")),
              QStringLiteral(" spazio "));
    // Only the value with outer blanks is quoted, since parsing would trim them from a bare one.
    EXPECT_EQ(built.toString(), QStringLiteral("Data Source=(local);Initial Catalog=DIZIONARI;User ID=\" spazio \""));
    built.remove(QStringLiteral("USER ID"));
    EXPECT_EQ(built.toString(), QStringLiteral("Data Source=(local);Initial Catalog=DIZIONARI"));
}

} // namespace
