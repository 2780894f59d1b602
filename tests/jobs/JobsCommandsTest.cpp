// The job commands on the demonstration company: numbering of new jobs (also by two
// workstations at once), the copy into the same and another year, the deletion with what
// hangs on a job, refused by a launch of its year and undone whole by a row held elsewhere,
// and the main window's way through "Commesse": a new job, its copy, its deletion.

#include "JobsFixture.h"

#include "support/OtherWorkstation.h"
#include <QLineEdit>

#include "core/GlobalCompanyFolder.h"
#include "core/GlobalSession.h"
#include "core/RecordLocks.h"
#include "jobs/engine/JobDeletion.h"
#include "jobs/engine/JobDuplicate.h"
#include "jobs/engine/JobNumbering.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/TestPrompt.h"

#include <QTabWidget>

// Runs the job commands against the real tables, partly through the engine functions
// nextJobNumber, appendNumberedJob, duplicateJob and deleteJob, and partly through the toolbar of
// the jobs window. The engine tests open a connection of their own and pass it in, which lets them
// see whether a failed command left a transaction open. What a command did is judged by counting
// rows before and after. Launches live in the PRODUZ catalogue and jobs in another, so a deletion
// request names both sides.
class JobsCommandsTest : public JobsTest
{
protected:
    QString produz() const { return companyCatalogue(QStringLiteral("PRODUZ")); }
    // Table and condition become part of the statement, and only the values in params are bound,
    // in the order of the question marks in the condition.
    qlonglong count(const QString &table, const QString &condition, const QVariantList &params)
    {
        return scalar(commesse(),
                      QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") + condition, params)
            .toLongLong();
    }
    // The rows that hang on the job in each dependent table of year 26.
    QList<qlonglong> dependents(qlonglong job)
    {
        // The order is part of the contract: places 0 to 4 are the tables that a job deletion must
        // empty, 5 is the parts and 6 the notes, where rows may stay. The tests use these
        // positions.
        QList<qlonglong> n;
        for (const char *t : {"tbLista26", "tbCostiVari26", "tbComSosp26", "tbComm26", "tbCom26"})
            n << count(QString::fromLatin1(t), QStringLiteral("NUMERO_DOC = ?"), {job});
        // The parts table has no year in its name and refers to the job by RIFCOM, so it can hold
        // rows of several years under one job number.
        n << count(QStringLiteral("tbComXXParti"), QStringLiteral("RIFCOM = ?"), {job});
        n << count(QStringLiteral("tbListaNote26"), QStringLiteral("NUMERO_DOC = ?"), {job});
        return n;
    }
    // Builds the request for a job, or for a quote when the flag is set. The flag has to agree
    // with the table names and the owner key: tbCom26, tbComm26 and C26 for a job, tbPrv26,
    // tbPrvv26 and P26 for a quote.
    JobDeletionRequest deletion(qlonglong job, bool quote = false)
    {
        JobDeletionRequest r;
        r.headers = quote ? QStringLiteral("tbPrv26") : QStringLiteral("tbCom26");
        r.lines = quote ? QStringLiteral("tbPrvv26") : QStringLiteral("tbComm26");
        r.yy = QStringLiteral("26");
        r.ownerKey = quote ? QStringLiteral("P26") : QStringLiteral("C26");
        r.job = job;
        r.quote = quote;
        r.produz = produz();
        return r;
    }
    // The job that the working year's launch refers to.
    qlonglong launchedJob()
    {
        // The document date is text with the year in its last two characters, so the year of a
        // launch is found with RIGHT.
        return scalar(produz(), QStringLiteral("SELECT RIFCOMM FROM tbLancc WHERE RIGHT(DATADOC, 2) = '26'"))
            .toLongLong();
    }
    // A job of the working year with at least three lines and no launch of its year.
    qlonglong jobWithLines()
    {
        // The choice rests on the demo data, where NUMERO 3 has enough lines. The test that uses
        // it checks both the number and the count of lines before going on.
        return scalar(commesse(), QStringLiteral("SELECT MIN(NUMERO_DOC) FROM tbCom26 WHERE NUMERO = 3")).toLongLong();
    }
};

// Covers the choice of the next number and suffix on an empty table and on one with mixed
// suffixes, then the case of two connections writing at the same time. It works on a year table
// created for it, so the demo numbers stay as they are.
TEST_F(JobsCommandsTest, NewJobsFollowTheNewestHeaderOrTheDefaultSuffixAndTwoDesksNeverShareANumber)
{
    createJobYear(QStringLiteral("27"), {QStringLiteral("tbCom")});
    db::Connection c;
    c.Open(commesse());
    // an empty year table
    EXPECT_EQ(nextJobNumber(c, QStringLiteral("tbCom27"), QString(), true).numero, 1);
    // An empty table starts at 1 and takes the default suffix if one is given, otherwise an empty
    // one.
    EXPECT_EQ(nextJobNumber(c, QStringLiteral("tbCom27"), QString(), true).numeroBis, QString());
    EXPECT_EQ(nextJobNumber(c, QStringLiteral("tbCom27"), QStringLiteral("X"), true).numeroBis, QStringLiteral("X"));
    // headers 1 "A", 2 "", 3 "B": the newest, then the newest of the suffix, then an unused one
    for (const char *suffix : {"A", "", "B"})
        appendNumberedJob(c, QStringLiteral("tbCom27"), QString::fromLatin1(suffix), false,
                          {{QStringLiteral("DESCRIZIONE"), QStringLiteral(".....")}});
    // Without a default suffix the newest header decides both parts: 3 \"B\" leads to 4 \"B\".
    const JobNumber newest = nextJobNumber(c, QStringLiteral("tbCom27"), QString(), true);
    EXPECT_EQ(newest.numero, 4);
    EXPECT_EQ(newest.numeroBis, QStringLiteral("B"));
    // With a default suffix only the headers of that suffix count: the newest \"A\" is number 1,
    // so the next is 2, although 2 and 3 are in use under other suffixes.
    const JobNumber ofA = nextJobNumber(c, QStringLiteral("tbCom27"), QStringLiteral("A"), true);
    EXPECT_EQ(ofA.numero, 2);
    EXPECT_EQ(ofA.numeroBis, QStringLiteral("A"));
    // \"Z\" has no header yet, so the number continues from the newest of the whole table: 3 + 1 =
    // 4.
    EXPECT_EQ(nextJobNumber(c, QStringLiteral("tbCom27"), QStringLiteral("Z"), true).numero, 4);

    // another desk is writing the next job (4 "B") and has not committed yet
    db::Connection other;
    other.Open(commesse());
    other.BeginTrans();
    // This row stays uncommitted while the next call runs, so 4 \"B\" is taken but not yet final.
    other.Execute(QStringLiteral("INSERT INTO tbCom27 (NUMERO, NUMEROBIS, DESCRIZIONE) VALUES (4, 'B', 'ALTRA')"));
    // Runs on the same thread as the commit below, so it has to return while the other transaction
    // is still open. An append that waited for that commit would never get it.
    const NewJob mine = appendNumberedJob(c, QStringLiteral("tbCom27"), QString(), true, {});
    other.CommitTrans();
    EXPECT_EQ(mine.number.numeroBis, QStringLiteral("B"));
    // the number after the other desk's, neither its own nor one left unused
    EXPECT_EQ(mine.number.numero, 5);
    // The other desk's row is there exactly once, so the two numbers didn't collide.
    EXPECT_EQ(count(QStringLiteral("tbCom27"), QStringLiteral("NUMERO = 4 AND NUMEROBIS = 'B'"), {}), 1);
    // Both connections are closed before the table is dropped, because an open one could still
    // hold it.
    other.Close();
    c.Close();
    dropTable(QStringLiteral("tbCom27"));
}

// Copies a job with worn lines and checks that the copy starts fresh, in the same year and in
// another. A failure in the middle must leave the target tables as they were.
TEST_F(JobsCommandsTest, ADuplicateCopiesTheHeaderAndOpenLinesIntoEitherYearOrNothing)
{
    const qlonglong job = jobWithLines();
    ASSERT_GT(job, 0);
    // Sets values that the copy must not take over. QUANTITA2 is left alone because it is the
    // amount from which the copied lines are filled again.
    run(commesse(),
        QStringLiteral("UPDATE tbComm26 SET RUN = 1, QUANTITA = 0, QUANTITA1 = 7, CODICE_OPER = 3, "
                       "COSTOCNS = 9, TEMPOCNS = 2 WHERE NUMERO_DOC = ?"),
        {job});
    const qlonglong lines = count(QStringLiteral("tbComm26"), QStringLiteral("NUMERO_DOC = ?"), {job});
    ASSERT_GE(lines, 3);
    db::Connection c;
    c.Open(commesse());
    struct Case {
        const char *yy;
        bool withLines;
    };
    // The first case writes into the tables it reads from, the second into those of 2025, and the
    // third copies the header without lines.
    for (const Case &k : {Case{"26", true}, Case{"25", true}, Case{"25", false}}) {
        SCOPED_TRACE(std::string(k.yy) + (k.withLines ? " lines" : " header"));
        // The fields are filled by position: source header and lines, target header and lines, the
        // job, then whether the lines go along. Neighbouring strings and flags share a type, so a
        // swap would still compile.
        JobDuplicateRequest r{QStringLiteral("tbCom26"),
                              QStringLiteral("tbComm26"),
                              QStringLiteral("tbCom") + QLatin1String(k.yy),
                              QStringLiteral("tbComm") + QLatin1String(k.yy),
                              job,
                              k.withLines,
                              false,
                              QStringLiteral("150326"),
                              QStringLiteral("NO"),
                              QStringLiteral("ADMIN          "),
                              true};
        // Returns the NUMERO_DOC of the copy, which has to be looked up in the table of the target
        // year.
        const qlonglong copy = duplicateJob(c, r);
        const QString heads = QStringLiteral("tbCom") + QLatin1String(k.yy);
        const db::QueryResult h = run(commesse(),
                                      QStringLiteral("SELECT NUMERO, DATA, DATACONS, RUNDOC, EVASO, OPERATORE, "
                                                     "PREVENTIVO, CALCOF, DESCRIZIONE FROM ") +
                                          heads + QStringLiteral(" WHERE NUMERO_DOC = ?"),
                                      {copy});
        ASSERT_EQ(h.rowCount, 1);
        // The copy doesn't keep the number of its source: NUMERO is the copy's own key.
        EXPECT_EQ(h.cells[0].toLongLong(), copy);
        EXPECT_EQ(h.cells[1].toString(), QStringLiteral("150326"));
        // The delivery date is set to the date of the request as well and not carried over from
        // the source.
        EXPECT_EQ(h.cells[2].toString(), QStringLiteral("150326"));
        EXPECT_EQ(h.cells[3].toInt(), 0);
        EXPECT_EQ(h.cells[4].toString(), QStringLiteral("NO"));
        // The request passes the operator padded with blanks, and the header stores it trimmed.
        EXPECT_EQ(h.cells[5].toString(), QStringLiteral("ADMIN"));
        EXPECT_EQ(h.cells[6].toDouble(), 0);
        EXPECT_EQ(h.cells[7].toInt(), 1);
        EXPECT_EQ(h.cells[8],
                  scalar(commesse(), QStringLiteral("SELECT DESCRIZIONE FROM tbCom26 WHERE NUMERO_DOC = ?"), {job}));
        const db::QueryResult l = run(commesse(),
                                      QStringLiteral("SELECT QUANTITA, QUANTITA1, QUANTITA2, RUN, CODICE_OPER, "
                                                     "COSTOCNS, TEMPOCNS FROM tbComm") +
                                          QLatin1String(k.yy) + QStringLiteral(" WHERE NUMERO_DOC = ? ORDER BY SQZ"),
                                      {copy});
        // Without lines the copy must have none at all, so the expected count is 0 and the loop
        // below doesn't run.
        ASSERT_EQ(l.rowCount, k.withLines ? lines : 0);
        for (int i = 0; i < l.rowCount; ++i) {
            const QVariantList row = l.cells.mid(i * 7, 7);
            // The source has QUANTITA 0 and QUANTITA1 7. In the copy both equal QUANTITA2, so a
            // line ordered at 5 starts with 5 everywhere.
            EXPECT_EQ(row[0].toDouble(), row[2].toDouble());
            EXPECT_EQ(row[1].toDouble(), row[2].toDouble());
            // Columns 3 to 6 are RUN, CODICE_OPER, COSTOCNS and TEMPOCNS. They were set to 1, 3, 9
            // and 2 in the source and start at 0 in the copy.
            for (int c2 = 3; c2 < 7; ++c2)
                EXPECT_EQ(row[c2].toDouble(), 0) << c2;
        }
        // no side rows go with the copy
        EXPECT_EQ(count(QStringLiteral("tbComSosp") + QLatin1String(k.yy), QStringLiteral("NUMERO_DOC = ?"), {copy}),
                  0);
    }

    // a failure after the third line leaves nothing in the target year
    const qlonglong before = count(QStringLiteral("tbCom25"), QStringLiteral("1 = 1"), {});
    // Counted over the whole table, so a leftover row is found whatever job number it has.
    const qlonglong linesBefore = count(QStringLiteral("tbComm25"), QStringLiteral("1 = 1"), {});
    JobDuplicateRequest r{QStringLiteral("tbCom26"),
                          QStringLiteral("tbComm26"),
                          QStringLiteral("tbCom25"),
                          QStringLiteral("tbComm25"),
                          job,
                          true,
                          false,
                          QStringLiteral("150326"),
                          QStringLiteral("NO"),
                          QStringLiteral("ADMIN"),
                          false};
    // The callback is told the number of the line, and throwing there imitates a disk error when
    // the header and some lines have been handled already. The exception has to reach the caller.
    EXPECT_THROW(duplicateJob(c, r,
                              [](int line) {
                                  if (line == 3)
                                      throw db::DbException(db::adErrGeneralFailure, QStringLiteral("disk full"));
                              }),
                 db::DbException);
    // The failed copy must have ended its transaction, or the shared connection couldn't be used
    // for the next command.
    EXPECT_FALSE(c.inTransaction());
    EXPECT_EQ(count(QStringLiteral("tbCom25"), QStringLiteral("1 = 1"), {}), before);
    EXPECT_EQ(count(QStringLiteral("tbComm25"), QStringLiteral("1 = 1"), {}), linesBefore);
    c.Close();
}

// A deletion takes rows from several tables or from none. Some of these tables are shared with
// other years and with quotes, so the test also plants rows that carry the same number and have to
// stay.
TEST_F(JobsCommandsTest, ADeletionTakesTheJobWithWhatHangsOnItOrNothing)
{
    // the forecast's job carries instalments, a cost and a picking list; it gets parts of a line
    // of this year and of another, and a product note and an offer note
    const qlonglong job =
        scalar(commesse(), QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 WHERE NUMERO = 1")).toLongLong();
    ASSERT_GT(job, 0);
    // The parts need an existing line of the job to refer to, and the lowest SQZ gives one.
    const QVariant line =
        scalar(commesse(), QStringLiteral("SELECT MIN(SQZ) FROM tbComm26 WHERE NUMERO_DOC = ?"), {job});
    // The two rows differ in the year alone. Only that of 2026 belongs to the job being deleted.
    for (const char *year : {"2026", "2025"})
        run(commesse(),
            QStringLiteral(
                "INSERT INTO tbComXXParti (RIFCOM, RIFSQZ, ANNO, CODICE, QUANTITA) VALUES (?, ?, ?, 'P1', 1)"),
            {job, line, QString::fromLatin1(year)});
    run(commesse(), QStringLiteral("INSERT INTO tbListaNote26 (NUMERO_DOC, TIPO) VALUES (?, NULL)"), {job});
    run(commesse(), QStringLiteral("INSERT INTO tbListaNote26 (NUMERO_DOC, TIPO) VALUES (?, 'P')"), {job});
    // Read after the rows were added, so that an undone deletion can be compared with it as a
    // whole.
    const QList<qlonglong> before = dependents(job);
    // A table that was empty from the start would show 0 after the deletion without proving
    // anything.
    for (int i = 0; i < 5; ++i)
        ASSERT_GT(before[i], 0) << i;
    const qlonglong otherJobs = count(QStringLiteral("tbCom26"), QStringLiteral("NUMERO_DOC <> ?"), {job});
    // Notes with TIPO 'P' belong to the quote with the same number, so their count is kept apart
    // and has to be the same after the job is gone.
    const qlonglong offers =
        count(QStringLiteral("tbListaNote26"), QStringLiteral("NUMERO_DOC = ? AND TIPO = 'P'"), {job});

    db::Connection c;
    c.Open(commesse());
    {
        // an instalment held on another desk: the deletion fails whole and names the holder
        OtherWorkstation other(commesse());
        // One held row is enough to stop the deletion. The hold belongs to this block, because the
        // deletion after it needs the row free.
        ASSERT_EQ(other.hold(QStringLiteral("SELECT * FROM tbComSosp26 WHERE SQZ = ?"),
                             scalar(commesse(), QStringLiteral("SELECT MIN(SQZ) FROM tbComSosp26 WHERE NUMERO_DOC = ?"),
                                    {job})),
                  0);
        try {
            deleteJob(c, deletion(job));
            // Reached only if deleteJob returns normally, which would mean that it passed over the
            // held row.
            ADD_FAILURE() << "deleted while an instalment was held";
        } catch (const db::DbException &e) {
            // The error number tells a lock conflict from any other database failure, so the type
            // of the exception alone is not enough here.
            EXPECT_EQ(e.error().nativeError, db::nativeLockConflict);
        }
        EXPECT_FALSE(c.inTransaction());
        // The name of the holder is asked for on the embedded engine only. The rest of the check
        // applies to both engines.
        if (!onPostgres()) {
            const std::optional<db::LockHolder> holder = c.lockHolder();
            ASSERT_TRUE(holder.has_value());
            EXPECT_FALSE(holder->login.isEmpty());
        }
        EXPECT_EQ(dependents(job), before);
    }

    const JobDeletionResult done = deleteJob(c, deletion(job));
    EXPECT_TRUE(done.deleted);
    const QList<qlonglong> after = dependents(job);
    // The first five tables have to be empty for this job, whatever number of rows they had.
    EXPECT_EQ(after.mid(0, 5), (QList<qlonglong>{0, 0, 0, 0, 0}));
    EXPECT_EQ(after[5], 1);      // the part of the other year's line stays
    EXPECT_EQ(after[6], offers); // the offer notes of a quote of that number stay
    EXPECT_EQ(count(QStringLiteral("tbCom26"), QStringLiteral("NUMERO_DOC <> ?"), {job}), otherJobs);

    // a quote: only its lines, its header and its own notes
    run(commesse(), QStringLiteral("INSERT INTO tbPrv26 (NUMERO, NUMEROBIS, DESCRIZIONE) VALUES (1, '', 'OFFERTA')"));
    // The key is given by the database, so the quote just inserted is found as the highest one.
    const qlonglong quote = scalar(commesse(), QStringLiteral("SELECT MAX(NUMERO_DOC) FROM tbPrv26")).toLongLong();
    run(commesse(), QStringLiteral("INSERT INTO tbPrvv26 (NUMERO_DOC, TIPO, QUANTITA2) VALUES (?, 'V', 1)"), {quote});
    // Quotes and jobs are numbered separately and can have the same number. This cost stands for
    // one of a job with the quote's number, so it has to outlive the quote.
    run(commesse(), QStringLiteral("INSERT INTO tbCostiVari26 (NUMERO_DOC, DESCRIZION) VALUES (?, 'COSTO')"), {quote});
    // A job note is one whose TIPO is NULL or blank. RTRIM makes a padded blank equal to an empty
    // string.
    const QString jobNotes = QStringLiteral("NUMERO_DOC = ? AND (TIPO IS NULL OR RTRIM(TIPO) = '')");
    run(commesse(), QStringLiteral("INSERT INTO tbListaNote26 (NUMERO_DOC, TIPO) VALUES (?, NULL)"), {quote});
    // Counted before the 'P' note is added. After the deletion this count must be unchanged and
    // the 'P' notes must be gone.
    const qlonglong notes = count(QStringLiteral("tbListaNote26"), jobNotes, {quote});
    run(commesse(), QStringLiteral("INSERT INTO tbListaNote26 (NUMERO_DOC, TIPO) VALUES (?, 'P')"), {quote});
    EXPECT_TRUE(deleteJob(c, deletion(quote, true)).deleted);
    EXPECT_EQ(count(QStringLiteral("tbPrv26"), QStringLiteral("NUMERO_DOC = ?"), {quote}), 0);
    EXPECT_EQ(count(QStringLiteral("tbPrvv26"), QStringLiteral("NUMERO_DOC = ?"), {quote}), 0);
    EXPECT_EQ(count(QStringLiteral("tbCostiVari26"), QStringLiteral("NUMERO_DOC = ?"), {quote}), 1);
    EXPECT_EQ(count(QStringLiteral("tbListaNote26"), jobNotes, {quote}), notes);
    EXPECT_EQ(count(QStringLiteral("tbListaNote26"), QStringLiteral("NUMERO_DOC = ? AND TIPO = 'P'"), {quote}), 0);
    c.Close();
}

// A launch blocks the deletion only if it is of the job's own year. Job numbers repeat from year
// to year, so a launch of 2025 with the same number says nothing about a job of 2026.
TEST_F(JobsCommandsTest, ALaunchOfTheJobsYearRefusesItsDeletionAndOneOfAnotherYearDoesNot)
{
    const qlonglong held = launchedJob();
    ASSERT_GT(held, 0);
    const qlonglong free =
        scalar(produz(), QStringLiteral("SELECT RIFCOMM FROM tbLancc WHERE RIGHT(DATADOC, 2) = '25'")).toLongLong();
    ASSERT_GT(free, 0);
    db::Connection c;
    c.Open(commesse());
    const QList<qlonglong> before = dependents(held);
    // A refusal comes back as a result with deleted false and the code of the launch. Exceptions
    // are for failures such as a held row.
    const JobDeletionResult refused = deleteJob(c, deletion(held));
    EXPECT_FALSE(refused.deleted);
    EXPECT_EQ(refused.launch, scalar(produz(),
                                     QStringLiteral("SELECT CODLANC FROM tbLancc WHERE RIFCOMM = ? AND "
                                                    "RIGHT(DATADOC, 2) = '26'"),
                                     {held}));
    EXPECT_EQ(dependents(held), before);
    // A launch of 2025 refers to this number, yet the job of 2026 goes.
    EXPECT_TRUE(deleteJob(c, deletion(free)).deleted);
    EXPECT_EQ(count(QStringLiteral("tbCom26"), QStringLiteral("NUMERO_DOC = ?"), {free}), 0);
    c.Close();
}

// Follows the user through the toolbar: new job, copy into 2025, deletion of the copy, and a
// deletion that is refused. Each part works on the job or the year left by the part before.
TEST_F(JobsCommandsTest, FromCommesseAJobIsCreatedCopiedIntoTheYearBeforeAndTheCopyDeleted)
{
    ui::TestPrompt prompt;
    frmComm *w = clickJobs();
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    ui::Band &bar = w->ActiveBar22->Bands(QStringLiteral("Principale"));
    // a new job for the first demo customer
    const QVariant customer =
        scalar(companyCatalogue(QStringLiteral("CLIENTI")), QStringLiteral("SELECT MIN(CODICE) FROM tbClienti"));
    // The customer is set in the window before \"Nuova\" is clicked, and the new header takes its
    // code from there.
    w->RifCli->setText(customer.toString());
    // Has to be read before the click, since the new job is measured against it.
    const qlonglong newest = scalar(commesse(), QStringLiteral("SELECT MAX(NUMERO_DOC) FROM tbCom26")).toLongLong();
    bar.Tools(QStringLiteral("Nuova")).Click();
    ASSERT_EQ(w->SSTab1->currentIndex(), 1) << prompt.describe().toStdString();
    // A new job opens on the card already locked, without a call to AbilitaModifica.
    EXPECT_TRUE(w->headerLocked());
    const db::RecordsetPtr header = w->DatMov->Recordset();
    const qlonglong job = header->value(QStringLiteral("NUMERO_DOC")).toLongLong();
    EXPECT_GT(job, newest);
    w->SSTab1->setCurrentIndex(0);
    const db::QueryResult h = run(commesse(),
                                  QStringLiteral("SELECT NUMERO, DESCRIZIONE, TIPO_CAUS, CODICE_CF, RIFCOMM, DATA FROM "
                                                 "tbCom26 WHERE NUMERO_DOC = ?"),
                                  {job});
    ASSERT_EQ(h.rowCount, 1);
    // Compares NUMERO with the highest NUMERO_DOC, which works because the two run in step in the
    // demo year.
    EXPECT_EQ(h.cells[0].toLongLong(), newest + 1);
    EXPECT_EQ(h.cells[1].toString(), QStringLiteral("....."));
    EXPECT_EQ(h.cells[2].toString(), QStringLiteral("P"));
    EXPECT_EQ(h.cells[3].toString(), customer.toString());
    // The job refers to itself in RIFCOMM, so the value can only be filled once its own key is
    // known.
    EXPECT_EQ(h.cells[4].toLongLong(), job);
    EXPECT_EQ(h.cells[5].toString(), GSession().DataLavoro);

    // "Duplica" twice: into 2025, header only (the new job has no lines)
    moveTo(w->DatMov, QStringLiteral("NUMERO_DOC"), job);
    bar.Tools(QStringLiteral("Duplica")).Click();
    // The first click copies nothing. It shows the target year and closes the year of the list,
    // and the second click does the copying.
    ASSERT_TRUE(bar.Tools(QStringLiteral("Anno Dest.")).Visible());
    EXPECT_FALSE(bar.Tools(QStringLiteral("Anno")).Enabled());
    ui::Tool &target = bar.Tools(QStringLiteral("Anno Dest."));
    // The year is found by its text, so the test doesn't depend on how many years the list has or
    // on their order.
    for (int i = 0; i < target.CBListCount(); ++i)
        if (target.CBList(i) == QLatin1String("2025"))
            target.setCBListIndex(i);
    const qlonglong copies = count(QStringLiteral("tbCom25"), QStringLiteral("CODICE_CF = ?"), {customer});
    // One answer for each box of the second click, in order. Only the second question, message
    // 670, gets a No, and the last box is a plain confirmation.
    for (int a : {ui::vbYes, ui::vbNo, ui::vbYes, ui::vbYes, ui::vbOK})
        prompt.answer(a);
    bar.Tools(QStringLiteral("Duplica")).Click();
    ASSERT_EQ(prompt.texts().size(), 5) << prompt.describe().toStdString();
    EXPECT_EQ(prompt.texts()[0], DizionMsg(989));
    EXPECT_EQ(prompt.texts()[1], DizionMsg(670));
    // This question is put together from two messages with an empty line between them.
    EXPECT_EQ(prompt.texts()[2], DizionMsg(4) + QStringLiteral("\r\n\r\n") + DizionMsg(3));
    EXPECT_EQ(prompt.texts()[3], DizionMsg(663));
    EXPECT_EQ(prompt.texts()[4], DizionMsg(43));
    prompt.clear();
    // After the copy the toolbar is back as it was before the first click, ready for the next
    // command.
    EXPECT_FALSE(bar.Tools(QStringLiteral("Anno Dest.")).Visible());
    EXPECT_TRUE(bar.Tools(QStringLiteral("Anno")).Enabled());
    EXPECT_EQ(count(QStringLiteral("tbCom25"), QStringLiteral("CODICE_CF = ?"), {customer}), copies + 1);
    // The customer may have older jobs in 2025, so the highest key picks the one just made.
    const qlonglong copy =
        scalar(commesse(), QStringLiteral("SELECT MAX(NUMERO_DOC) FROM tbCom25 WHERE CODICE_CF = ?"), {customer})
            .toLongLong();

    // the copy deleted from the list of 2025
    ui::Tool &years = bar.Tools(QStringLiteral("Anno"));
    for (int i = 0; i < years.CBListCount(); ++i)
        if (years.CBList(i) == QLatin1String("2025"))
            years.setCBListIndex(i);
    // The handler is called directly after the index was set, so the list is on 2025 before the
    // copy is looked for.
    w->ActiveBar22_ComboSelChange(&years);
    moveTo(w->DatMov, QStringLiteral("NUMERO_DOC"), copy);
    prompt.answer(ui::vbYes);
    bar.Tools(QStringLiteral("Cancella")).Click();
    // A deletion that goes through asks one question and shows no further box.
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(985)}) << prompt.describe().toStdString();
    prompt.clear();
    EXPECT_EQ(count(QStringLiteral("tbCom25"), QStringLiteral("NUMERO_DOC = ?"), {copy}), 0);
    // The row has to leave the shown list as well as the table.
    EXPECT_FALSE(listed(*w).contains(int(copy)));

    // the job a launch of 2026 refers to stays, with message 662
    for (int i = 0; i < years.CBListCount(); ++i)
        if (years.CBList(i) == QLatin1String("2026"))
            years.setCBListIndex(i);
    // Back to 2026, because the launch refers to a job of that year and the deletion works on the
    // year of the list.
    w->ActiveBar22_ComboSelChange(&years);
    const qlonglong held = launchedJob();
    moveTo(w->DatMov, QStringLiteral("NUMERO_DOC"), held);
    prompt.answer(ui::vbYes);
    // The Yes accepts the deletion, and only then does the launch turn it down with a second box,
    // which needs this OK.
    prompt.answer(ui::vbOK);
    bar.Tools(QStringLiteral("Cancella")).Click();
    ASSERT_EQ(prompt.texts().size(), 2) << prompt.describe().toStdString();
    EXPECT_TRUE(prompt.texts()[1].startsWith(DizionMsg(662)));
    // The text begins with message 662 and closes with a bracket, so a detail follows the message.
    // The test checks the frame and leaves the detail open.
    EXPECT_TRUE(prompt.texts()[1].endsWith(QStringLiteral(")!")));
    EXPECT_EQ(count(QStringLiteral("tbCom26"), QStringLiteral("NUMERO_DOC = ?"), {held}), 1);
}
