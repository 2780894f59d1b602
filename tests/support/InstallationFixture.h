#pragma once
// A fresh installation in a temporary folder, on the engine the test run asks for
// (ZAVRO_TEST_ENGINE: sqlite or postgresql), with the globals reset and pointing at it.
// On the server engine each fixture gets a database of its own, dropped afterwards; when
// no test server is available (ZAVRO_TEST_PG unset) the test is skipped.

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class InstallationTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    bool onPostgres() const { return postgres_; }
    // The stored path of a file of the installation ("D:\DODERI\ALTRO\DIZIONARI.mdf").
    QString stored(const QString &relative) const { return QStringLiteral("D:\\DODERI\\") + relative; }
    QString hostRoot() const { return dir_->path(); }
    QString dataSource() const { return dataSource_; }
    // Adds company `code` (folder DITTAnnn, every company catalogue, the given years and its
    // tbDitte row named `name`, reference data without the demonstration company's parties)
    // to this test's installation; fails the test when it cannot.
    void installCompany(int code, const QString &name, const QList<int> &years);
    // The demonstration company's working day: the message catalogue open, the Italian locale,
    // the working date 15-03-26, unless `yearTables` is empty the year tables it names, and
    // the company's options as the login loads them.
    // Fails the test when the catalogue cannot be opened.
    void openDemoWorkingDay(const QString &yearTables = QStringLiteral("26"));
    // The demonstration company's options and its working year's currency and VAT, loaded as
    // the login loads them (openDemoWorkingDay does it).
    void loadDemoCompanyOptions();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString database_;
    QString dataSource_;
    bool postgres_ = false;
};

// Drops the template installation's server database that the tests of this process copied;
// the test entry point calls it once every test has run.
void dropTemplateInstallation();
