#pragma once
// What the journal tests share: the demonstration installation with the Italian locale, the
// euro with two decimals, user ADMIN working on 15-03-25, the message catalogue loaded and a
// prompt that answers as each test tells it; and readers of company 001's catalogues.
#include "core/DataAccess.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "platform/db/Session.h"
#include "platform/ui/TestPrompt.h"
#include "support/InstallationFixture.h"

#include <memory>

class JournalTest : public InstallationTest
{
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GLocale().Iso = QStringLiteral("IT");
        GLocale().Dizionario = QStringLiteral("Default");
        GLocale().StileDataSql = 3;
        GSession().AnnoTab = QStringLiteral("26");
        GSession().DataLavoro = QStringLiteral("150325");
        ASSERT_EQ(DizionAC(1), 0);
        loadDemoCompanyOptions();
        if (HasFatalFailure())
            return;
        prompt = std::make_unique<ui::TestPrompt>();
    }
    void TearDown() override
    {
        prompt.reset();
        InstallationTest::TearDown();
    }

    // The stored path of a catalogue of company 001 ("CONTABPN.mdf").
    static QString journalCompanyFile(const char *name)
    {
        return QStringLiteral("D:\\DODERI\\DITTE\\DITTA001\\") + QLatin1String(name);
    }
    // Company 001's journal opened as the postings' callers open it (ApriDBAdo), for a test
    // that hands the posting a connection of its own; null (and a failure) when it cannot open.
    static ConnectionPtr callerJournal()
    {
        ConnectionPtr journal;
        db::RecordsetPtr none;
        QString file = journalCompanyFile("CONTABPN.mdf");
        EXPECT_EQ(ApriDBAdo(nullptr, nullptr, file, QString(), journal, none), 0);
        return journal;
    }
    std::shared_ptr<db::Session> session(const char *file)
    {
        return db::pooledSession(connectionStringFor(journalCompanyFile(file)));
    }
    // The rows of a statement, one list of values per row.
    QList<QVariantList> rows(const char *file, const QString &sql, const QVariantList &params = {})
    {
        const db::QueryResult r = session(file)->execute(sql, params);
        QList<QVariantList> out;
        const int n = int(r.columns.size());
        for (int i = 0; i < r.rowCount; ++i)
            out << r.cells.mid(i * n, n);
        return out;
    }
    QVariant scalar(const char *file, const QString &sql, const QVariantList &params = {})
    {
        const QList<QVariantList> r = rows(file, sql, params);
        return r.isEmpty() ? QVariant() : r.first().value(0);
    }
    // Σ debit = Σ credit = DARE = AVERE of entry `numReg` of the 2025 journal.
    void expectBalanced(int numReg)
    {
        const QList<QVariantList> r = rows(
            "CONTABPN.mdf",
            QStringLiteral("SELECT DARE, AVERE, (SELECT SUM(IMPORTO) FROM tbPNotaa25 a WHERE a.NUMREG = p.NUMREG AND "
                           "DAREAVERE = 'D'), (SELECT SUM(IMPORTO1) FROM tbPNotaa25 a WHERE a.NUMREG = p.NUMREG AND "
                           "DAREAVERE = 'A') FROM tbPNota25 p WHERE NUMREG = ?"),
            {numReg});
        ASSERT_EQ(r.size(), 1);
        const double dare = r[0][0].toDouble();
        EXPECT_NEAR(r[0][1].toDouble(), dare, 1e-9);
        EXPECT_NEAR(r[0][2].toDouble(), dare, 1e-9);
        EXPECT_NEAR(r[0][3].toDouble(), dare, 1e-9);
    }

    std::unique_ptr<ui::TestPrompt> prompt;
};
