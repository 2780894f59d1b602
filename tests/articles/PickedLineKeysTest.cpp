// Two workstations picking articles into one demo job at the same time: each pick goes on with
// the line it wrote itself (its levy, weights and fiscal mirror are written onto that line), never
// with the line another workstation added a moment later.
#include "PickerFixture.h"

#include "articles/engine/JobLineFromPick.h"
#include "platform/db/Connection.h"

#include <QProcess>
#include <cstdio>
#include <iostream>
#include <string>

namespace
{

constexpr int picksEach = 400;

// Picks `count` lines of article `article` into job `job`, each in a transaction of its own as
// the picker's OK runs it, each with its own reference (`tag` and its number); the number of
// picks whose line, as the pick gave it back, holds another reference.
int picksOnAnotherLine(long job, long article, const QString &tag, int count)
{
    db::Connection articoli;
    articoli.Open(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf")));
    const QString lines = jobLinesTableName(QStringLiteral("tbComm26"));
    int wrong = 0;
    for (int i = 0; i < count; ++i) {
        JobLinePick pick;
        pick.caller = QStringLiteral("3000");
        pick.linesTable = QStringLiteral("tbComm26");
        pick.document = job;
        pick.headerDate = QStringLiteral("150326");
        pick.reference = tag + QString::number(i);
        StockPostingRow row;
        row.quantity = 1;
        // an engine transaction, as the picker's posting runs it
        articoli.BeginEngineTrans();
        const qlonglong line = writeJobLine(articoli, article, pick, row);
        articoli.CommitTrans();
        const db::QueryResult written =
            articoli.session()->execute(QStringLiteral("SELECT CODICE1 FROM %1 WHERE SQZ = ?").arg(lines), {line});
        if (written.cells.value(0).toString().trimmed() != pick.reference)
            ++wrong;
    }
    return wrong;
}

class PickedLineKeysTest : public PickerTest
{
};

} // namespace

// The second workstation of the test below: its picks, once the first says go.
TEST_F(PickedLineKeysTest, WorkstationPicksIntoTheJob)
{
    std::fputs("READY\n", stdout);
    std::fflush(stdout);
    std::string go;
    std::getline(std::cin, go);
    const int wrong =
        picksOnAnotherLine(qEnvironmentVariable("ZAVRO_PICK_JOB").toLong(),
                           qEnvironmentVariable("ZAVRO_PICK_ARTICLE").toLong(), QStringLiteral("B"), picksEach);
    std::printf("WRONG %d\n", wrong);
    std::fflush(stdout);
}

TEST_F(PickedLineKeysTest, TwoWorkstationsPickingIntoOneJobEachKeepTheirOwnLines)
{
    const QString commesse = companyCatalogue(QStringLiteral("COMMESSE"));
    // a job of its own, without a production launch, for the two workstations
    run(commesse, QStringLiteral("INSERT INTO tbCom26 (NUMERO, DATA, DESCRIZIONE, TIPO_CAUS, RUN, RUNDOC) VALUES "
                                 "(9901, '150326', 'PRELIEVI DA DUE POSTAZIONI', 'P', 0, 0)"));
    const long job = scalar(commesse, QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 WHERE NUMERO = 9901")).toInt();
    const long screws =
        scalar(articoli(), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = 'VIT-M8X30'")).toInt();
    ASSERT_GT(job, 0);
    ASSERT_GT(screws, 0);

    QObject owner;
    QProcessEnvironment env;
    env.insert(QStringLiteral("ZAVRO_PICK_JOB"), QString::number(job));
    env.insert(QStringLiteral("ZAVRO_PICK_ARTICLE"), QString::number(screws));
    QProcess &child = *startWorkstation(QStringLiteral("PickedLineKeysTest.WorkstationPicksIntoTheJob"), env, &owner);
    QByteArray out;
    while (!out.contains("READY") && child.waitForReadyRead(60000))
        out += child.readAllStandardOutput();
    ASSERT_TRUE(out.contains("READY")) << out.toStdString();
    child.write("GO\n");
    child.closeWriteChannel();
    const int wrong = picksOnAnotherLine(job, screws, QStringLiteral("A"), picksEach);
    // a child that ended before the picks here did is not waited for
    ASSERT_TRUE(child.state() == QProcess::NotRunning || child.waitForFinished(300000));
    out += child.readAllStandardOutput();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();

    EXPECT_EQ(wrong, 0);
    const qsizetype at = out.indexOf("WRONG ");
    ASSERT_GE(at, 0) << out.toStdString();
    EXPECT_EQ(out.mid(at + 6).trimmed().split('\n').value(0).toInt(), 0) << out.toStdString();
    // every pick wrote its one line
    EXPECT_EQ(scalar(commesse, QStringLiteral("SELECT COUNT(DISTINCT CODICE1) FROM tbComm26 WHERE NUMERO_DOC = ?"),
                     {qlonglong(job)})
                  .toInt(),
              2 * picksEach);
}
