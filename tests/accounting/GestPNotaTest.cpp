// The journal posting of a document: the entry's header and rows from the causal, the party
// sub-account, the amounts of collections, the protocol number, the removal by number and
// suffix, the one entry per day of takings, and the posting as one transaction.
#include "JournalFixture.h"
#include "accounting/frmCtFV.h"
#include "core/DataAccess.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "platform/db/Recordset.h"
#include "platform/db/Session.h"
#include "platform/ui/TestPrompt.h"

#include <QProcess>
#include <QThread>
#include <cstdio>
#include <stdexcept>

namespace
{

// The document header as the fulfilment hands it over.
struct Document {
    QString name = QStringLiteral("ROSSI COSTRUZIONI SRL");
    int foreign = 0;
    QString suffix{};
    QString fattForn{};
};

class GestPNotaTest : public JournalTest
{
protected:
    // The demonstration company posted into the last year; these tests post into 2025.
    const QString yy = QStringLiteral("25");

    int entries() { return scalar("CONTABPN.mdf", QStringLiteral("SELECT COUNT(*) FROM tbPNota25")).toInt(); }

    db::RecordsetPtr document(const Document &d = {})
    {
        const QList<db::ColumnInfo> columns = {{QStringLiteral("NOMIN_CF")},
                                               {QStringLiteral("NOMINATIVO")},
                                               {QStringLiteral("ESTERO"), db::adInteger},
                                               {QStringLiteral("GESTPART"), db::adInteger},
                                               {QStringLiteral("NUMEROBIS")},
                                               {QStringLiteral("FATTFORN")},
                                               {QStringLiteral("TIPODOC")},
                                               {QStringLiteral("NUMEROPROT"), db::adInteger}};
        return db::Recordset::fromRows(columns,
                                       {{d.name.left(20), d.name, d.foreign, -1, d.suffix,
                                         d.fattForn.isEmpty() ? QVariant() : QVariant(d.fattForn), QString(), 0}});
    }

    // Posts through a fresh posting host; the result of GestPNota.
    int post(short mode, qint32 number, short causal, double total, const db::RecordsetPtr &doc,
             const QVariant &abbuono = 0, qint32 party = 1, const GestPNotaOptions &options = {},
             double *totalOut = nullptr, const QString &date = QStringLiteral("15032025"))
    {
        frmCtFV host;
        short c = causal;
        double t = total;
        const int result = host.GestPNota(mode, number, date, date, c, party, 0, t, abbuono, QString(), QString(),
                                          false, doc, yy, options);
        if (totalOut)
            *totalOut = t;
        return result;
    }
    // The options that hand the posting the caller's `journal`, its transaction begun.
    static GestPNotaOptions inCallerTransaction(const ConnectionPtr &journal)
    {
        journal->BeginTrans();
        GestPNotaOptions options;
        options.journal = journal;
        return options;
    }
    // The rows of the latest entry: account, side, amount of its side, PROFESS.
    QList<QVariantList> latestRows()
    {
        return rows("CONTABPN.mdf",
                    QStringLiteral("SELECT NUMCONTO, DAREAVERE, CASE WHEN DAREAVERE = 'D' THEN IMPORTO ELSE IMPORTO1 "
                                   "END, PROFESS FROM tbPNotaa25 WHERE NUMREG = (SELECT MAX(NUMREG) FROM tbPNota25) "
                                   "ORDER BY SQZ"));
    }
    // Σ debit, Σ credit and DARE of the latest entry agree.
    void expectBalanced()
    {
        const QList<QVariantList> r = rows(
            "CONTABPN.mdf",
            QStringLiteral("SELECT DARE, AVERE, (SELECT SUM(IMPORTO) FROM tbPNotaa25 a WHERE a.NUMREG = p.NUMREG AND "
                           "DAREAVERE = 'D'), (SELECT SUM(IMPORTO1) FROM tbPNotaa25 a WHERE a.NUMREG = p.NUMREG AND "
                           "DAREAVERE = 'A') FROM tbPNota25 p WHERE NUMREG = (SELECT MAX(NUMREG) FROM tbPNota25)"));
        ASSERT_EQ(r.size(), 1);
        const double dare = r[0][0].toDouble();
        EXPECT_DOUBLE_EQ(r[0][1].toDouble(), dare);
        EXPECT_DOUBLE_EQ(r[0][2].toDouble(), dare);
        EXPECT_DOUBLE_EQ(r[0][3].toDouble(), dare);
    }
};

TEST_F(GestPNotaTest, SalesInvoiceStoresEveryCausalLineAtZeroWithTheFirstProtocol)
{
    // the demonstration's causal 1: the ordinary lines, then the professional's variant
    const db::RecordsetPtr doc = document({.suffix = QStringLiteral("A")});
    ASSERT_EQ(post(0, 7, 1, 1220, doc), 0);
    const QList<QVariantList> r = latestRows();
    ASSERT_EQ(r.size(), 7);
    EXPECT_EQ(r[0][0].toString(), QStringLiteral("300"));
    EXPECT_EQ(r[0][3].toInt(), 0);
    EXPECT_EQ(r[6][0].toString(), QStringLiteral("341"));
    EXPECT_EQ(r[6][3].toInt(), 1);
    for (const QVariantList &row : r)
        EXPECT_DOUBLE_EQ(row[2].toDouble(), 0) << row[0].toString().toStdString();
    const QList<QVariantList> head = rows(
        "CONTABPN.mdf",
        QStringLiteral("SELECT NUMCAUS, NUMDOC, DATADOC, NUMEROBIS, NUMPROT, REGIVA, CNTRLFATT, DARE FROM tbPNota25"));
    ASSERT_EQ(head.size(), 1);
    EXPECT_EQ(head[0][0].toInt(), 1);
    EXPECT_EQ(head[0][1].toString(), QStringLiteral("7"));
    EXPECT_EQ(head[0][2].toString(), QStringLiteral("15032025"));
    EXPECT_EQ(head[0][3].toString(), QStringLiteral("A"));
    EXPECT_EQ(head[0][4].toInt(), 1);
    EXPECT_EQ(head[0][5].toString().trimmed(), QStringLiteral("1"));
    EXPECT_EQ(head[0][6].toInt(), 1);
    EXPECT_EQ(doc->value(QStringLiteral("NUMEROPROT")).toInt(), 1);
    expectBalanced();
}

// A causal number written twice: the first row (by SQZ) is the causal, its lines are posted
// once each.
TEST_F(GestPNotaTest, ARepeatedCausalNumberPostsItsFirstRowsLinesOnce)
{
    const QString name =
        scalar("CONTAB.mdf", QStringLiteral("SELECT CAUSALE FROM tbCaus WHERE NUMERO = 1")).toString().trimmed();
    session("CONTAB.mdf")
        ->execute(QStringLiteral("INSERT INTO tbCaus (NUMERO, CAUSALE, REGIVA) VALUES (1, 'COPIA', 2)"));
    const db::RecordsetPtr doc = document();
    ASSERT_EQ(post(0, 7, 1, 1220, doc), 0);
    EXPECT_EQ(latestRows().size(), 7);
    const QList<QVariantList> head =
        rows("CONTABPN.mdf", QStringLiteral("SELECT CAUSALE, REGIVA, NUMPROT FROM tbPNota25"));
    ASSERT_EQ(head.size(), 1);
    EXPECT_EQ(head[0][0].toString().trimmed(), name);
    EXPECT_EQ(head[0][1].toString().trimmed(), QStringLiteral("1"));
    EXPECT_EQ(head[0][2].toInt(), 1);
}

TEST_F(GestPNotaTest, ProtocolFollowsTheHighestNumberOfTheRegister)
{
    // an older entry with 25, the latest with 17: the next is 26, not 18
    for (int protocol : {25, 17})
        session("CONTABPN.mdf")
            ->execute(QStringLiteral("INSERT INTO tbPNota25 (NUMCAUS, REGIVA, NUMPROT) VALUES (1, '1', ?)"),
                      {protocol});
    session("CONTABPN.mdf")
        ->execute(QStringLiteral("INSERT INTO tbPNota25 (NUMCAUS, REGIVA, NUMPROT) VALUES (2, '2', 90)"));
    const db::RecordsetPtr doc = document();
    ASSERT_EQ(post(0, 8, 1, 0, doc), 0);
    EXPECT_EQ(doc->value(QStringLiteral("NUMEROPROT")).toInt(), 26);
    EXPECT_EQ(scalar("CONTABPN.mdf", QStringLiteral("SELECT NUMPROT FROM tbPNota25 WHERE NUMDOC = '8'")).toInt(), 26);
}

TEST_F(GestPNotaTest, EntriesPostedInOneTransactionOfTheCallerTakeConsecutiveProtocols)
{
    // the second entry counts the first, which only the caller's transaction sees yet
    const ConnectionPtr journal = callerJournal();
    ASSERT_TRUE(journal);
    const GestPNotaOptions inside = inCallerTransaction(journal);
    const db::RecordsetPtr first = document();
    const db::RecordsetPtr second = document();
    ASSERT_EQ(post(0, 8, 1, 0, first, 0, 1, inside), 0);
    ASSERT_EQ(post(0, 9, 1, 0, second, 0, 1, inside), 0);
    journal->CommitTrans();
    EXPECT_EQ(first->value(QStringLiteral("NUMEROPROT")).toInt(), 1);
    EXPECT_EQ(second->value(QStringLiteral("NUMEROPROT")).toInt(), 2);
    // and a posting of its own afterwards follows them
    const db::RecordsetPtr third = document();
    ASSERT_EQ(post(0, 10, 1, 0, third), 0);
    EXPECT_EQ(third->value(QStringLiteral("NUMEROPROT")).toInt(), 3);
}

TEST_F(GestPNotaTest, CollectionsAndPaymentsCarryTheirAmounts)
{
    struct Case {
        const char *name;
        short causal;
        int foreign;
        double total;
        double abbuono;
        QList<QVariantList> expected; // account, side, amount
    };
    const Case cases[] = {
        {"collection with a rounding discount",
         3,
         0,
         100,
         -2.5,
         {{QStringLiteral("3000000001"), QStringLiteral("A"), 100.0},
          {QStringLiteral("410001"), QStringLiteral("D"), 97.5},
          {QStringLiteral("951003"), QStringLiteral("D"), 2.5}}},
        {"collection from a foreign customer",
         3,
         -1,
         50,
         0,
         {{QStringLiteral("3010000012"), QStringLiteral("A"), 50.0},
          {QStringLiteral("410001"), QStringLiteral("D"), 50.0}}},
        {"payment with a discount in the supplier's favour",
         4,
         0,
         200,
         1.5,
         {{QStringLiteral("7000000012"), QStringLiteral("D"), 201.5},
          {QStringLiteral("410001"), QStringLiteral("A"), 200.0},
          {QStringLiteral("821003"), QStringLiteral("A"), 1.5}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qint32 party = c.foreign || c.causal == 4 ? 12 : 1;
        // the bank movement each one gives is read, not shown
        GestPNotaOptions options;
        options.showWindows = false;
        ASSERT_EQ(post(0, 0, c.causal, c.total, document({.foreign = c.foreign}), c.abbuono, party, options), 0);
        const QList<QVariantList> r = latestRows();
        ASSERT_EQ(r.size(), c.expected.size());
        for (int i = 0; i < r.size(); ++i) {
            EXPECT_EQ(r[i][0].toString(), c.expected[i][0].toString());
            EXPECT_EQ(r[i][1].toString(), c.expected[i][1].toString());
            EXPECT_DOUBLE_EQ(r[i][2].toDouble(), c.expected[i][2].toDouble());
        }
        expectBalanced();
        // the row on the bank's account gives its movement, on the bank that account names
        const QVariant bank = scalar("CONTAB.mdf", QStringLiteral("SELECT RIFBANCA FROM tbPConti WHERE CODCONTO = "
                                                                  "'410001'"));
        const QString bankName =
            scalar("XIMPOSTAZ.mdf", QStringLiteral("SELECT NOMINATIVO FROM tbBanche WHERE RIFBANCA = ?"), {bank})
                .toString();
        ASSERT_FALSE(bankName.isEmpty());
        const QList<QVariantList> movements =
            rows("CONTABPN.mdf", QStringLiteral("SELECT NUMCONTO, BANCA FROM tbTesor25 WHERE NUMREG = (SELECT "
                                                "MAX(NUMREG) FROM tbPNota25)"));
        ASSERT_EQ(movements.size(), 1);
        EXPECT_EQ(movements[0][0].toString().trimmed(), QStringLiteral("410001"));
        EXPECT_EQ(movements[0][1].toString().trimmed(), bankName.left(30).trimmed());
    }
}

// A causal whose VAT register is missing refuses the posting with message 10 and writes nothing.
TEST_F(GestPNotaTest, ACausalOfAMissingRegisterPostsNothing)
{
    session("CONTAB.mdf")->execute(QStringLiteral("UPDATE tbCaus SET REGIVA = 99 WHERE NUMERO = 1"));
    prompt->answer(ui::vbOK);
    EXPECT_EQ(post(0, 5, 1, 0, document()), -1);
    EXPECT_EQ(prompt->texts().last(), DizionMsg(10));
    EXPECT_EQ(entries(), 0);
}

TEST_F(GestPNotaTest, RemovalTakesOnlyTheEntryOfTheDocumentsSuffix)
{
    ASSERT_EQ(post(0, 5, 1, 0, document({.suffix = QStringLiteral("A")})), 0);
    ASSERT_EQ(post(0, 5, 1, 0, document({.suffix = QStringLiteral("B")})), 0);
    ASSERT_EQ(post(1, 5, 1, 0, document({.suffix = QStringLiteral("B")})), 0);
    EXPECT_EQ(rows("CONTABPN.mdf", QStringLiteral("SELECT NUMEROBIS FROM tbPNota25")),
              (QList<QVariantList>{{QStringLiteral("A")}}));
    EXPECT_EQ(scalar("CONTABPN.mdf", QStringLiteral("SELECT COUNT(*) FROM tbPNotaa25 WHERE NUMREG NOT IN (SELECT "
                                                    "NUMREG FROM tbPNota25)"))
                  .toInt(),
              0);
    // a document without entry
    prompt->answer(ui::vbOK);
    EXPECT_EQ(post(1, 6, 1, 0, document()), -1);
    EXPECT_EQ(prompt->texts().last(), DizionMsg(101));
}

TEST_F(GestPNotaTest, TakingsArePostedOncePerDay)
{
    double total = 0;
    ASSERT_EQ(post(0, 0, 9, 300, document(), 0, 0, {}, &total), 0);
    EXPECT_DOUBLE_EQ(total, 300);
    const int numReg = scalar("CONTABPN.mdf", QStringLiteral("SELECT MAX(NUMREG) FROM tbPNota25")).toInt();
    prompt->answer(ui::vbOK);
    ASSERT_EQ(post(0, 0, 9, 300, document(), 0, 0, {}, &total), 0);
    EXPECT_DOUBLE_EQ(total, 0);
    EXPECT_EQ(entries(), 1);
    EXPECT_TRUE(prompt->texts().last().startsWith(DizionMsg(100)));
    EXPECT_TRUE(
        prompt->texts().last().endsWith(QStringLiteral("[") + DizionMsg(1015) + u' ' + QString::number(numReg) + u']'));
    // fiscal receipts only while their posting is switched on
    ASSERT_EQ(post(0, 0, 34, 0, document(), 0, 0, {}, &total), 0);
    EXPECT_DOUBLE_EQ(total, 1);
    EXPECT_EQ(entries(), 1);
}

TEST_F(GestPNotaTest, AFailureAfterTheRowsLeavesNothing)
{
    GestPNotaOptions options;
    options.afterRows = [] { throw std::runtime_error("injected"); };
    prompt->answer(ui::vbOK);
    EXPECT_EQ(post(0, 0, 3, 100, document(), -2.5, 1, options), -1);
    EXPECT_EQ(prompt->texts().size(), 1);
    EXPECT_EQ(entries(), 0);
    EXPECT_EQ(scalar("CONTABPN.mdf", QStringLiteral("SELECT COUNT(*) FROM tbPNotaa25")).toInt(), 0);

    // in the caller's transaction the commit and the rollback are the caller's
    const ConnectionPtr journal = callerJournal();
    ASSERT_TRUE(journal);
    const GestPNotaOptions inside = inCallerTransaction(journal);
    ASSERT_EQ(post(0, 9, 1, 0, document(), 0, 1, inside), 0);
    EXPECT_TRUE(journal->inTransaction());
    journal->RollbackTrans();
    EXPECT_EQ(entries(), 0);
}

TEST_F(GestPNotaTest, TwoConnectionsNeverShareAProtocolNumber)
{
    QString file = journalCompanyFile("CONTABPN.mdf");
    auto first = std::make_shared<db::Connection>();
    first->Open(connectionStringFor(file));
    first->BeginTrans();
    GestPNotaOptions held;
    held.journal = first;
    const db::RecordsetPtr firstDoc = document();
    ASSERT_EQ(post(0, 1, 1, 0, firstDoc, 0, 1, held), 0);

    // the second workstation posts while the first has not committed
    auto second = std::make_shared<db::Connection>();
    second->Open(connectionStringFor(file));
    GestPNotaOptions other;
    other.journal = second;
    prompt->clear();
    for (int i = 0; i < 2; ++i)
        prompt->answer(ui::vbOK);
    const db::RecordsetPtr secondDoc = document();
    const int result = post(0, 2, 1, 0, secondDoc, 0, 1, other);
    first->CommitTrans();
    prompt->clear();

    const QList<QVariantList> protocols =
        rows("CONTABPN.mdf", QStringLiteral("SELECT NUMPROT FROM tbPNota25 WHERE NUMPROT > 0 ORDER BY NUMPROT"));
    // the register's numbering is held by the first workstation until it commits: the second
    // is refused, and its entry is not there at all
    EXPECT_NE(result, 0);
    EXPECT_EQ(protocols, (QList<QVariantList>{{1}}));
    EXPECT_EQ(entries(), 1);
    first->Close();
    second->Close();
}

// Another workstation's posting, in a transaction that waits on nobody (a fulfilment's), takes
// the register's first protocol number, says HELD and commits a moment later.
TEST_F(GestPNotaTest, WorkstationHoldsAProtocolNumberForAMoment)
{
    const ConnectionPtr journal = callerJournal();
    ASSERT_TRUE(journal);
    journal->BeginEngineTrans();
    GestPNotaOptions held;
    held.journal = journal;
    ASSERT_EQ(post(0, 1, 1, 0, document(), 0, 1, held), 0) << prompt->describe().toStdString();
    std::fputs("HELD\n", stdout);
    std::fflush(stdout);
    QThread::msleep(1500);
    journal->CommitTrans();
}

// While another workstation's posting holds the register's numbering, a posting waits for it
// and, once that one has committed, takes the next protocol number: two entries, protocols 1
// and 2, neither refused.
TEST_F(GestPNotaTest, APostingWaitsForTheNumberingAnotherHoldsAndTakesTheNextProtocol)
{
    QObject owner;
    QProcess *other =
        startWorkstation(QStringLiteral("GestPNotaTest.WorkstationHoldsAProtocolNumberForAMoment"), {}, &owner);
    QByteArray out;
    while (!out.contains("HELD") && other->waitForReadyRead(60000))
        out += other->readAllStandardOutput();
    ASSERT_TRUE(out.contains("HELD")) << out.toStdString();
    // posted while the other has not committed
    const int result = post(0, 2, 1, 0, document(), 0, 1);
    ASSERT_TRUE(other->waitForFinished(60000));
    EXPECT_EQ(other->exitCode(), 0) << other->readAllStandardOutput().toStdString();
    EXPECT_EQ(result, 0) << prompt->describe().toStdString();
    // the other's document 1 with protocol 1, this one's document 2 with protocol 2
    QStringList protocols;
    for (const QVariantList &r :
         rows("CONTABPN.mdf", QStringLiteral("SELECT NUMDOC, NUMPROT FROM tbPNota25 ORDER BY NUMREG")))
        protocols << r[0].toString().trimmed() + QStringLiteral(":") + r[1].toString();
    EXPECT_EQ(protocols, (QStringList{QStringLiteral("1:1"), QStringLiteral("2:2")}));
}

} // namespace
