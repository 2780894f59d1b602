#pragma once
// A fresh installation in a temporary folder, on the engine the test run asks for
// (ZAVRO_TEST_ENGINE: sqlite or postgresql), with the globals reset and pointing at it.
// On the server engine each fixture gets a database of its own, dropped afterwards; when
// no test server is available (ZAVRO_TEST_PG unset) the test is skipped.

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class InstallationTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    bool onPostgres() const { return postgres_; }
    // The stored path of a file of the installation ("D:\DODERI\ALTRO\DIZIONARI.mdf").
    QString stored(const QString &relative) const { return QStringLiteral("D:\\DODERI\\") + relative; }
    QString hostRoot() const { return dir_->path(); }
    QString dataSource() const { return dataSource_; }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString database_;
    QString dataSource_;
    bool postgres_ = false;
};
