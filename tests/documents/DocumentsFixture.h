#pragma once
// What the document tests share: the demonstration company's working day (Italian, working
// date 15-03-26, year tables 26, the euro with two decimals, the default VAT code 22 %), the
// fiscal warehouse switched on as the demo company has it, a prompt that answers as each test
// tells it, and readers and connections on company 001's catalogues.
#include "core/DataAccess.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "platform/db/Connection.h"
#include "platform/db/Session.h"
#include "platform/ui/TestPrompt.h"
#include "support/InstallationFixture.h"

#include <memory>

class DocumentsTest : public InstallationTest
{
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        openDemoWorkingDay();
        prompt = std::make_unique<ui::TestPrompt>();
    }
    void TearDown() override
    {
        prompt.reset();
        InstallationTest::TearDown();
    }

    static QString companyFile(const QString &name) { return QStringLiteral("D:\\DODERI\\DITTE\\DITTA001\\") + name; }
    std::shared_ptr<db::Session> session(const QString &file)
    {
        return db::pooledSession(connectionStringFor(companyFile(file)));
    }
    // A connection of its own on a catalogue of company 001 (a workstation's).
    std::shared_ptr<db::Connection> connectionOn(const QString &file)
    {
        auto c = std::make_shared<db::Connection>();
        c->Open(connectionStringFor(companyFile(file)));
        return c;
    }
    QList<QVariantList> rows(const QString &file, const QString &sql, const QVariantList &params = {})
    {
        const db::QueryResult r = session(file)->execute(sql, params);
        QList<QVariantList> out;
        const int n = int(r.columns.size());
        for (int i = 0; i < r.rowCount; ++i)
            out << r.cells.mid(i * n, n);
        return out;
    }
    QVariant scalar(const QString &file, const QString &sql, const QVariantList &params = {})
    {
        const QList<QVariantList> r = rows(file, sql, params);
        return r.isEmpty() ? QVariant() : r.first().value(0);
    }
    void execute(const QString &file, const QString &sql, const QVariantList &params = {})
    {
        session(file)->execute(sql, params);
    }

    std::unique_ptr<ui::TestPrompt> prompt;
};
