// Zavro-CRM.ini, the program drive and the installation's users and passwords.
#include "ShellFixture.h"

#include "core/DataAccess.h"
#include "core/GlobalOptions.h"
#include "core/UserPasswords.h"
#include "install/Installer.h"
#include "platform/db/HostPaths.h"
#include "platform/db/Session.h"
#include "shell/MdMainXJ.h"

#include <QDir>
#include <QFile>

namespace
{

// Exercises the loading of the file-type table, the mapping of a host folder back to a drive
// letter, and the passwords written by an installation run. The tests work on the host folder and
// database that the fixture prepares. The table test looks at the result through the lists in
// GOptions(), while the password test reads the stored values back from the database after each
// run.
class FileTypeTableTest : public ShellTest
{
};

TEST_F(FileTypeTableTest, EntriesKeysValuesAndNotes)
{
    const QString stored = QStringLiteral("C:\\DoderI\\Altro\\Zavro-CRM.ini");
    // With no file there yet, loading reports false and leaves the key list empty.
    EXPECT_FALSE(loadFileTypeTable(stored));
    EXPECT_TRUE(GOptions().CrmChiavi.isEmpty());

    QFile file(db::hostPath(stored));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
    // The key ends at a colon or at blanks and is upper-cased, so "pdf:" becomes PDF. Text after
    // "--" goes to the note, and the "#" line makes no entry.
    QByteArray text = "# programs by file type\n"
                      "pdf: lettore.exe -- [print(\"%1\")]\n"
                      "DOC  scrittore.exe\n";
    // Adds keys X10 to X29, making 22 entries with the two above. Index 14 is the thirteenth of
    // these, i = 12, hence X22 and prog12.exe.
    for (int i = 0; i < 20; ++i)
        text += QByteArray("X") + QByteArray::number(10 + i) + "  prog" + QByteArray::number(i) + ".exe\n";
    file.write(text);
    file.close();

    ASSERT_TRUE(loadFileTypeTable(stored));
    ASSERT_EQ(GOptions().CrmChiavi.size(), 15);
    EXPECT_EQ(GOptions().CrmChiavi[0], QStringLiteral("PDF"));
    EXPECT_EQ(GOptions().CrmValori[0], QStringLiteral("lettore.exe ")); // the blank before "--" stays
    EXPECT_EQ(GOptions().CrmNote[0], QStringLiteral(" [print(\"%1\")]"));
    EXPECT_EQ(GOptions().CrmChiavi[1], QStringLiteral("DOC"));
    EXPECT_EQ(GOptions().CrmValori[1], QStringLiteral("scrittore.exe"));
    EXPECT_TRUE(GOptions().CrmNote[1].isEmpty());
    EXPECT_EQ(GOptions().CrmChiavi[14], QStringLiteral("X22")); // fifteen entries, the rest left out
    EXPECT_EQ(GOptions().CrmValori[14], QStringLiteral("prog12.exe"));
}

TEST_F(FileTypeTableTest, ProgramDriveOfTheCurrentFolder)
{
    EXPECT_EQ(driveOfHostFolder(QStringLiteral("E:\\DODERI")), QStringLiteral("E"));
    EXPECT_EQ(driveOfHostFolder(hostRoot() + QStringLiteral("/DODERI")), QStringLiteral("C")); // every drive maps here
    EXPECT_EQ(driveOfHostFolder(QStringLiteral("/elsewhere/entirely")), QStringLiteral("C"));
    QDir().mkpath(hostRoot() + QStringLiteral("/drive-f/DODERI"));
    db::mapDrive(u'F', hostRoot() + QStringLiteral("/drive-f"));
    // This folder also lies under hostRoot(), which gave C above, so the more specific mapping
    // must win.
    EXPECT_EQ(driveOfHostFolder(hostRoot() + QStringLiteral("/drive-f/DODERI")), QStringLiteral("F"));
    db::mapDrive(u'F', QString());
}

TEST_F(FileTypeTableTest, InstallationSetsOrGeneratesThePasswordsOnce)
{
    auto stored = [&](const QString &user) {
        const db::QueryResult r =
            db::pooledSession(connectionStringFor(ditte()))
                ->execute(QStringLiteral("SELECT PASSWORD FROM tbUtenti WHERE NOMINATIVO = ? AND SW = 3"), {user});
        // A missing row and an empty password both come back as an empty string.
        return r.rowCount ? r.cells[0].toString() : QString();
    };
    // The fixture's installation asked for no passwords: nobody can log in yet.
    EXPECT_TRUE(stored(QStringLiteral("ADMIN")).isEmpty());

    InstallOptions o;
    o.root = hostRoot();
    o.server = dataSource();
    o.years = {2025, 2026};
    o.sourceDir = qEnvironmentVariable("ZAVRO_SOURCE_DIR");
    o.servicePassword = QStringLiteral("assistenza");
    o.upgrade = true; // the fixture's installation is there already
    QMap<QString, QString> generated;
    ASSERT_EQ(createInstallation(o, &generated), QString());
    // Only ADMIN is reported, because the SERVICE password was supplied in the options.
    ASSERT_EQ(generated.keys(), QStringList{QStringLiteral("ADMIN")});
    const QString admin = generated.value(QStringLiteral("ADMIN"));
    EXPECT_EQ(admin.size(), 12);
    EXPECT_TRUE(verifyUserPassword(stored(QStringLiteral("ADMIN")), admin));
    // Given as "assistenza", it must still match in capitals with a trailing blank.
    EXPECT_TRUE(verifyUserPassword(stored(QStringLiteral("SERVICE")), QStringLiteral("ASSISTENZA ")));
    EXPECT_FALSE(stored(QStringLiteral("SERVICE")).contains(QStringLiteral("ASSISTENZA"), Qt::CaseInsensitive));

    // A second run leaves the passwords as they are and tells none.
    generated.clear();
    o.servicePassword.clear();
    ASSERT_EQ(createInstallation(o, &generated), QString());
    EXPECT_TRUE(generated.isEmpty());
    EXPECT_TRUE(verifyUserPassword(stored(QStringLiteral("ADMIN")), admin));
}

} // namespace
