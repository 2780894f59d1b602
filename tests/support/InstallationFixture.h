#pragma once
// A fresh installation in a temporary folder, on the engine the test run asks for
// (ZAVRO_TEST_ENGINE: sqlite or postgresql), with the globals reset and pointing at it.
// On the server engine each fixture gets a database of its own, dropped afterwards; when
// no test server is available (ZAVRO_TEST_PG unset) the test is skipped.
//
// Where users meet, a test runs other workstations: processes of the same test executable
// (startWorkstation) running a test whose name begins with "Workstation", which joins the
// starting test's installation instead of making one (its fixture sets the globals as for a
// fresh one). Run on its own, such a test is skipped.

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class InstallationTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The country of the installation the test gets ("IT", or "US": made with the installer's
    // US option); a fixture of a US installation overrides it.
    virtual QString installationCountry() const { return QStringLiteral("IT"); }

    bool onPostgres() const { return postgres_; }
    // The stored path of a file of the installation ("D:\DODERI\ALTRO\DIZIONARI.mdf").
    QString stored(const QString &relative) const { return QStringLiteral("D:\\DODERI\\") + relative; }
    QString hostRoot() const { return root_; }
    // The stored path of every catalogue file of the installation: the shared ones, then the
    // first company's.
    QStringList catalogueFiles() const;
    QString dataSource() const { return dataSource_; }
    // Adds company `code` (folder DITTAnnn, every company catalogue, the given years and its
    // tbDitte row named `name`, reference data without the demonstration company's parties)
    // to this test's installation; fails the test when it cannot.
    void installCompany(int code, const QString &name, const QList<int> &years);
    // The demonstration company's working day: the message catalogue open, the installation
    // country's locale, the working date 15 March 2026 in the country's order ("150326",
    // "031526" for "US"), unless `yearTables` is empty the year tables it names, and the
    // company's options as the login loads them.
    // Fails the test when the catalogue cannot be opened.
    void openDemoWorkingDay(const QString &yearTables = QStringLiteral("26"));
    // The installation file read as the program reads it at start-up: line 8's country gives
    // the order of the stored dates, the server's date style, the pattern of separated dates
    // and the user's dictionary. Fails the test when the file is refused.
    void readInstallationFile();
    // The demonstration company's options and its working year's currency and VAT, loaded as
    // the login loads them (openDemoWorkingDay does it).
    void loadDemoCompanyOptions();
    // Another workstation on this test's installation: this executable running the test
    // `test` ("Suite.WorkstationPosts") with `environment` added to this process's own.
    QProcess *startWorkstation(const QString &test, const QProcessEnvironment &environment, QObject *parent) const;
    // This test is another workstation of an installation a test started it on.
    bool joined() const { return joined_; }

private:
    // The globals of user ADMIN on this test's installation, as a workstation starts.
    void setInstallationGlobals();

    std::unique_ptr<QTemporaryDir> dir_;
    QString root_;
    QString database_;
    QString dataSource_;
    bool postgres_ = false;
    bool joined_ = false;
};

// Drops the template installations' server databases that the tests of this process copied;
// the test entry point calls it once every test has run.
void dropTemplateInstallation();
