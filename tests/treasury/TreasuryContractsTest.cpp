// The treasury contracts: the competence dates of every rhythm (leap and common years, end
// of month), the generation from the window with its locks and its refusals, a contract
// failing midway, and the detail tab's lock and options.
#include "TreasuryFixture.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"

#include "core/RecordLocks.h"
#include "platform/db/Session.h"
#include "platform/widgets/DataGrid.h"
#include "treasury/engine/ContractMovements.h"
#include "treasury/frmTesMovC.h"

#include "support/OtherWorkstation.h"
#include "support/UserTyping.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace
{

// Formatting as text lets a failed comparison print both lists readably. The year has two digits,
// so 28-02-27 stands for 2027.
QStringList texts(const QList<QDate> &dates)
{
    QStringList t;
    for (const QDate &d : dates)
        t << d.toString(QStringLiteral("dd-MM-yy"));
    return t;
}

// Each date steps on from the one before it, after that one was clamped to its month. From 31
// January 2024 monthly gives 29-02-24 and then 29-03-24: the 31 is lost for good once February has
// cut it. With end of month every date is pushed to the last day instead, so 28-02-26 is followed
// by 31-03-26.
TEST(ContractDates, EveryRhythmFromThePreviousClampedDate)
{
    // One row of the table: the arguments of contractDates and the dates it must return, in order.
    struct Case {
        // Printed when the row fails, since the loop gives no other hint of which case it was.
        const char *what;
        QDate first;
        // How many dates a year holds, which also fixes the step: 12 is one month, 6 two, 4 three,
        // 2 six and 1 the whole year. The last two rows show that a number outside these five
        // gives an empty list, not an approximate rhythm.
        int periods;
        // Applies to the first date too: the half-yearly row starts on 10 February 2026, yet its
        // first date is 28-02-26 and its second 31-08-26.
        bool endOfMonth;
        QStringList expected;
    };
    const Case cases[] = {
        {"monthly from 31 January, leap year",
         QDate(2024, 1, 31),
         12,
         false,
         {"31-01-24", "29-02-24", "29-03-24", "29-04-24", "29-05-24", "29-06-24", "29-07-24", "29-08-24", "29-09-24",
          "29-10-24", "29-11-24", "29-12-24"}},
        {"monthly from 31 January, common year",
         QDate(2026, 1, 31),
         12,
         false,
         {"31-01-26", "28-02-26", "28-03-26", "28-04-26", "28-05-26", "28-06-26", "28-07-26", "28-08-26", "28-09-26",
          "28-10-26", "28-11-26", "28-12-26"}},
        {"monthly with end of month",
         QDate(2026, 1, 31),
         12,
         true,
         {"31-01-26", "28-02-26", "31-03-26", "30-04-26", "31-05-26", "30-06-26", "31-07-26", "31-08-26", "30-09-26",
          "31-10-26", "30-11-26", "31-12-26"}},
        {"quarterly from 15 March", QDate(2026, 3, 15), 4, false, {"15-03-26", "15-06-26", "15-09-26", "15-12-26"}},
        {"bimonthly from 31 August into the next year",
         QDate(2026, 8, 31),
         6,
         false,
         {"31-08-26", "31-10-26", "31-12-26", "28-02-27", "28-04-27", "28-06-27"}},
        {"half-yearly, end of month", QDate(2026, 2, 10), 2, true, {"28-02-26", "31-08-26"}},
        {"yearly", QDate(2026, 5, 20), 1, false, {"20-05-26"}},
        {"a period that is none of the five", QDate(2026, 5, 20), 5, false, {}},
        {"no period", QDate(2026, 5, 20), 0, false, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(texts(contractDates(c.first, c.periods, c.endOfMonth)), c.expected) << c.what;
    // The number is padded to three digits, so 7 becomes 007. The date is the six-digit text split
    // by dashes, and the last argument is the position of the movement in the series.
    EXPECT_EQ(contractNote(7, QStringLiteral("150326"), 1), QStringLiteral("N°007/15-03-26  (1)"));
    // The two edge cases of the note: a number longer than three digits keeps its first three
    // (1234 gives 123), and a date text that lost its leading zero gets it back (50326 reads as
    // 05-03-26).
    EXPECT_EQ(contractNote(1234, QStringLiteral("50326"), 12), QStringLiteral("N°123/05-03-26  (12)"));
}

// Contracts live in one database (contab) and the movements made from them in another (contabpn),
// so the helpers read and seed each side on its own connection. A contract is followed by its RUN
// flag, its movements by the contract number at the head of their note.
class TreasuryContractsTest : public TreasuryTest
{
protected:
    void SetUp() override
    {
        TreasuryTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it has
        // to be tested here before the databases are touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The contracts are seeded, and the movements compared, with dates as six digits such as
        // 310126, so the format is fixed here.
        GLocale().FmtData = QStringLiteral("ddmmyy");
        // Both tables start empty: the tests count rows and read numbers back on the assumption
        // that only their own rows are there.
        run(contab(), QStringLiteral("DELETE FROM tbTCont"));
        run(contabpn(), QStringLiteral("DELETE FROM tbTesor26"));
    }
    QString contabpn() const { return stored(QStringLiteral("DITTE\\DITTA001\\CONTABPN.mdf")); }

    // A contract; its number.
    int contract(const QString &date, int periods, bool endOfMonth, int run, const QString &description)
    {
        // The parameter named run hides the fixture's method, hence this->. A true end of month is
        // stored as -1. What is not passed in is the same for every contract: an outgoing 1500 on
        // one bank, with causal 4.
        this->run(contab(),
                  QStringLiteral("INSERT INTO tbTCont (DATA, PERIODO, FINEMESE, RUN, DAREAVERE, USCITA, BANCA, CC, "
                                 "NUMCAUS, CAUSALE, DESCRIZION, VALUTA, CAMBIO, NUMDEC) VALUES (?, ?, ?, ?, 'U', 1500, "
                                 "'BANCA DI PROVA', '000123', 4, 'PAGAMENTI', ?, 'EURO', 1, 2)"),
                  {date, periods, endOfMonth ? -1 : 0, run, description});
        // The number is assigned by the insert and read back as the highest one, which holds as
        // long as nothing else inserts contracts meanwhile.
        return scalar(contab(), QStringLiteral("SELECT MAX(NUMERO) FROM tbTCont")).toInt();
    }
    // RUN is 1 while the contract still waits to be generated and 0 once it is inactive.
    int runOf(int number)
    {
        return scalar(contab(), QStringLiteral("SELECT RUN FROM tbTCont WHERE NUMERO = ?"), {number}).toInt();
    }
    // The movements of one contract, one line each, with the fields joined by a bar in the order
    // of the SELECT. The tests cut them by position: 0 is DATA, 1 DATAV, 2 NOTE. Contract 7 is
    // looked up as N°007%, so the padding must match the one contractNote writes.
    QStringList movementsOf(int number)
    {
        const db::QueryResult r =
            db::pooledSession(connectionStringFor(contabpn()))
                ->execute(QStringLiteral("SELECT DATA, DATAV, NOTE, USCITA, BANCA, NUMCAUS, DESCRIZION, IMPFLUS FROM "
                                         "tbTesor26 WHERE NOTE LIKE ? ORDER BY NUMERO_DOC"),
                          {QStringLiteral("N°") + QString::number(number).rightJustified(3, u'0') + u'%'});
        QStringList lines;
        const int w = int(r.columns.size());
        for (int i = 0; i < r.rowCount; ++i) {
            QStringList f;
            // The cells come as one flat list, row after row, so column c of row i is at i * w +
            // c.
            for (int c = 0; c < w; ++c)
                f << r.cells[i * w + c].toString();
            lines << f.join(u'|');
        }
        return lines;
    }
    // The movements' table refuses the n-th movement of every contract (a failing write).
    void refuseMovement(int n)
    {
        auto s = db::pooledSession(connectionStringFor(contabpn()));
        // For n = 7 the pattern is '%(7)': it matches a note that ends in (7), and not (17),
        // because the opening bracket is part of it. The quotes are included because the text goes
        // straight into the trigger's definition, where no parameter can be bound.
        const QString pattern = QStringLiteral("'%(") + QString::number(n) + QStringLiteral(")'");
        if (onPostgres()) {
            // the text columns' collation ignores case, which the server's LIKE does not take:
            // the note is matched byte by byte
            const QString schema = s->catalogue().toLower();
            // PostgreSQL wants the trigger's body as a function, created before the trigger that
            // calls it. RETURN NEW lets the other rows through; without it a BEFORE trigger would
            // not insert them.
            s->executeNative(
                QStringLiteral("CREATE FUNCTION ") + schema +
                QStringLiteral(".refuse_movement() RETURNS trigger AS $$ BEGIN IF NEW.note COLLATE \"C\" LIKE ") +
                pattern +
                QStringLiteral(" THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE "
                               "plpgsql"));
            s->executeNative(QStringLiteral("CREATE TRIGGER refuse_movement BEFORE INSERT ON ") + schema +
                             QStringLiteral(".tbtesor26 FOR EACH ROW EXECUTE FUNCTION ") + schema +
                             QStringLiteral(".refuse_movement()"));
        } else {
            // SQLite takes condition and body in the trigger itself. ABORT undoes only the failing
            // statement and leaves the transaction open, so the movements inserted before it go
            // away only if the caller rolls back.
            s->executeNative(QStringLiteral("CREATE TRIGGER refuse_movement BEFORE INSERT ON tbTesor26 WHEN NEW.NOTE "
                                            "LIKE ") +
                             pattern + QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        }
    }
};

TEST_F(TreasuryContractsTest, EseccGeneratesUnderLockAndNamesWhatItLeaves)
{
    // One contract for each outcome: two that generate, one with a period that gives no dates, one
    // inactive and one locked by somebody else.
    const int rent = contract(QStringLiteral("310126"), 12, false, 1, QStringLiteral("AFFITTO UFFICIO"));
    const int lease = contract(QStringLiteral("150326"), 4, true, 1, QStringLiteral("LEASING AUTO"));
    const int odd = contract(QStringLiteral("010326"), 5, false, 1, QStringLiteral("PERIODO ERRATO"));
    const int off = contract(QStringLiteral("010326"), 1, false, 0, QStringLiteral("NON ATTIVO"));
    const int held = contract(QStringLiteral("010326"), 1, false, 1, QStringLiteral("IN USO"));

    // another user holds one contract
    ConnectionPtr other = std::make_shared<db::Connection>();
    other->Open(connectionStringFor(contab()));
    db::RecordsetPtr lockedRow;
    short flag = 0;
    // A result of 0 means the lock was obtained. It belongs to the other connection, and it must
    // be in place before Esecc runs.
    ASSERT_EQ(BlockRdAdoXX(other, lockedRow, QStringLiteral("SELECT * FROM tbTCont WHERE NUMERO = ?"), flag, {held}),
              0);

    auto *w = open<frmTesMovC>(QStringLiteral("Contratti"));
    ASSERT_NE(w, nullptr);
    // The answers are queued before the call, in the order in which the boxes will appear.
    prompt->answer(ui::vbYes); // 658
    prompt->answer(ui::vbOK);  // the end message
    w->Esecc();
    // Only the question and the end message: the contracts left out are listed in the latter and
    // open no box of their own.
    ASSERT_EQ(prompt->log().size(), 2);
    EXPECT_EQ(prompt->log()[0].text, DizionMsg(658));
    const QString end = prompt->log()[1].text;
    EXPECT_TRUE(end.startsWith(DizionMsg(43))) << end.toStdString();
    // The locked contract is listed by its padded number, right under the heading 10000.
    EXPECT_TRUE(end.contains(DizionMsg(10000) + QStringLiteral("\nN°") + QString::number(held).rightJustified(3, u'0')))
        << end.toStdString();
    // The contract with period 5 falls under a heading of its own, 10001, and is recognised by its
    // description.
    EXPECT_TRUE(end.contains(DizionMsg(10001))) << end.toStdString();
    EXPECT_TRUE(end.contains(QStringLiteral("PERIODO ERRATO"))) << end.toStdString();
    // Frees the row. The movements are checked after this, but the generation has already passed
    // the contract by.
    other->RollbackTrans();

    const QStringList rentRows = movementsOf(rent);
    ASSERT_EQ(rentRows.size(), 12);
    const QString n = QString::number(rent).rightJustified(3, u'0');
    // DATA is the same 150326 that the session works with, while DATAV carries the competence
    // date, here the contract's own start.
    EXPECT_EQ(rentRows[0],
              QStringLiteral("150326|310126|N°%1/31-01-26  (1)|1500|BANCA DI PROVA|4|AFFITTO UFFICIO|0").arg(n));
    // The note keeps the start date 31-01-26 in every movement and only the number in brackets
    // moves on; the due date has become 28 February.
    EXPECT_EQ(rentRows[1].section(u'|', 1, 2), QStringLiteral("280226|N°%1/31-01-26  (2)").arg(n));
    // Still the 28th in December, because the day was cut in February and each date starts from
    // the previous one.
    EXPECT_EQ(rentRows[11].section(u'|', 1, 1), QStringLiteral("281226"));
    const QStringList leaseRows = movementsOf(lease);
    ASSERT_EQ(leaseRows.size(), 4);
    // Starting on 15 March with end of month, the quarters fall on 31 March, 30 June, 30 September
    // and 31 December.
    EXPECT_EQ(leaseRows[0].section(u'|', 1, 1), QStringLiteral("310326"));
    EXPECT_EQ(leaseRows[3].section(u'|', 1, 1), QStringLiteral("311226"));
    EXPECT_TRUE(movementsOf(odd).isEmpty());
    EXPECT_TRUE(movementsOf(off).isEmpty());
    EXPECT_TRUE(movementsOf(held).isEmpty());
    // Only the contracts that were generated are switched off. The refused and the locked one keep
    // RUN 1, so a later run can take them up.
    EXPECT_EQ(runOf(rent), 0);
    EXPECT_EQ(runOf(lease), 0);
    EXPECT_EQ(runOf(odd), 1);
    EXPECT_EQ(runOf(held), 1);

    // nothing active any more but the two left: with those off, message 657 and nothing more
    run(contab(), QStringLiteral("UPDATE tbTCont SET RUN = 0"));
    prompt->answer(ui::vbOK);
    w->Esecc();
    // The log still holds the two boxes of the first run, so the new one is read from its end.
    EXPECT_EQ(prompt->log().last().text, DizionMsg(657));
    close(w);
}

TEST_F(TreasuryContractsTest, AContractFailingMidwayWritesNothingAndStaysActive)
{
    const int monthly = contract(QStringLiteral("010126"), 12, false, 1, QStringLiteral("CANONE"));
    const int yearly = contract(QStringLiteral("010126"), 1, false, 1, QStringLiteral("ASSICURAZIONE"));
    // Six movements of the monthly contract go in before the seventh is refused, so there is
    // something to undo. The yearly contract has only a movement (1) and never meets the trigger.
    refuseMovement(7);
    // Called without the window: the outcome comes back in the result and no box has to be
    // answered.
    const ContractRunResult result = generateContractMovements();
    EXPECT_TRUE(movementsOf(monthly).isEmpty());
    EXPECT_EQ(runOf(monthly), 1);
    EXPECT_EQ(result.failed.size(), 1);
    EXPECT_TRUE(result.failed.value(0).contains(QStringLiteral("CANONE")));
    // the next contract follows
    EXPECT_EQ(movementsOf(yearly).size(), 1);
    EXPECT_EQ(runOf(yearly), 0);
    // Counts contracts brought to the end, so the failed one is not in it.
    EXPECT_EQ(result.generated, 1);
}

// The movements and the contract's RUN 0 are one transaction: a contract that cannot be made
// inactive keeps none of its movements; a run that was cut off after writing some movements
// does not write them twice.
TEST_F(TreasuryContractsTest, AContractAndItsMovementsAreGeneratedTogetherAndNeverTwice)
{
    const int monthly = contract(QStringLiteral("010126"), 12, false, 1, QStringLiteral("CANONE"));
    // the contracts' table refuses to make the contract inactive
    auto s = db::pooledSession(connectionStringFor(contab()));
    // The refusal is on updates only, so all twelve movements can be written and the failure comes
    // at the last step, when RUN should become 0.
    if (onPostgres()) {
        const QString schema = s->catalogue().toLower();
        s->executeNative(QStringLiteral("CREATE FUNCTION ") + schema +
                         QStringLiteral(".refuse_close() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ "
                                        "LANGUAGE plpgsql"));
        s->executeNative(QStringLiteral("CREATE TRIGGER refuse_close BEFORE UPDATE ON ") + schema +
                         QStringLiteral(".tbtcont FOR EACH ROW EXECUTE FUNCTION ") + schema +
                         QStringLiteral(".refuse_close()"));
    } else {
        s->executeNative(QStringLiteral(
            "CREATE TRIGGER refuse_close BEFORE UPDATE ON tbTCont BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    ContractRunResult result = generateContractMovements();
    EXPECT_EQ(result.failed.size(), 1);
    EXPECT_TRUE(movementsOf(monthly).isEmpty());
    EXPECT_EQ(runOf(monthly), 1);
    // The same contract must now be able to close, so that the second run differs from the first
    // only in the missing obstacle.
    s->executeNative(onPostgres() ? QStringLiteral("DROP TRIGGER refuse_close ON ") + s->catalogue().toLower() +
                                        QStringLiteral(".tbtcont")
                                  : QStringLiteral("DROP TRIGGER refuse_close"));

    // the first two movements of an earlier run that was cut off before the contract closed
    const QString n = QString::number(monthly).rightJustified(3, u'0');
    // Note and due date are exactly those a run would write for positions 1 and 2, so that the
    // generator can recognise them as already made.
    for (const auto &[k, due] : {std::pair{1, "010126"}, std::pair{2, "010226"}})
        run(contabpn(),
            QStringLiteral("INSERT INTO tbTesor26 (DATA, DATAV, NOTE, DAREAVERE, USCITA) VALUES ('150326', ?, ?, 'U', "
                           "1500)"),
            {QLatin1String(due), QStringLiteral("N°%1/01-01-26  (%2)").arg(n).arg(k)});
    result = generateContractMovements();
    EXPECT_EQ(result.generated, 1);
    // Twelve dates less the two already present. The contract itself still counts once in
    // generated.
    EXPECT_EQ(result.movements, 10);
    const QStringList rows = movementsOf(monthly);
    ASSERT_EQ(rows.size(), 12);
    // Twelve rows alone could hide one position written twice and another missing, so each is
    // looked for by itself. The bar after the bracket ties the match to the end of the note.
    for (int k = 1; k <= 12; ++k)
        EXPECT_EQ(rows.filter(QStringLiteral("  (%1)|").arg(k)).size(), 1) << k;
    EXPECT_EQ(runOf(monthly), 0);
}

TEST_F(TreasuryContractsTest, DetailTabLocksTheContractAndTheOptionsEditIt)
{
    const int number = contract(QStringLiteral("150326"), 4, false, 0, QStringLiteral("LEASING"));
    auto *w = open<frmTesMovC>(QStringLiteral("Contratti"));
    ASSERT_NE(w, nullptr);
    // The window's buttons and its detail tab act on the current row, so the contract is made
    // current first.
    moveTo(w->DatMov, QStringLiteral("NUMERO = ") + QString::number(number));
    // the "Run" column flips the contract on
    w->GridMov_ButtonClick(0);
    EXPECT_EQ(runOf(number), 1);

    // Opening the detail tab is what takes the lock, and going back to the first tab saves and
    // releases it.
    w->SSTab1->setCurrentIndex(1);
    ASSERT_TRUE(w->contractLocked());
    // The options are filled from the row: PERIODO 4 selects the quarterly one and DAREAVERE U the
    // outgoing one.
    EXPECT_TRUE(w->Option3->isChecked()); // "Trimestrale"
    EXPECT_TRUE(w->Option2->isChecked()); // "Uscita"
    // a second user cannot take it meanwhile
    ConnectionPtr other = std::make_shared<db::Connection>();
    other->Open(connectionStringFor(contab()));
    db::RecordsetPtr row;
    short flag = 0;
    // The refused lock shows a box of its own, so its answer has to be queued before the attempt,
    // which then returns -1.
    prompt->answer(ui::vbOK); // the lock box
    EXPECT_EQ(BlockRdAdoXX(other, row, QStringLiteral("SELECT * FROM tbTCont WHERE NUMERO = ?"), flag, {number}), -1);

    w->Option1->click(); // "Entrata": the amount moves across
    w->Option5->click(); // "Mensile"
    w->Check1->click();  // "+ Fine mese"
    // The choice is prepared before the click on Command1, which opens the lookup.
    chooseInLookup(QStringLiteral("NUMERO = 1"));
    w->Command1->click();
    w->SSTab1->setCurrentIndex(0);
    EXPECT_FALSE(w->contractLocked());
    const db::QueryResult r = db::pooledSession(connectionStringFor(contab()))
                                  ->execute(QStringLiteral("SELECT DAREAVERE, ENTRATA, USCITA, PERIODO, FINEMESE, "
                                                           "NUMCAUS FROM tbTCont WHERE NUMERO = ?"),
                                            {number});
    ASSERT_EQ(r.rowCount, 1);
    // The direction has changed from U to E and the 1500 has gone from USCITA to ENTRATA.
    EXPECT_EQ(r.cells[0].toString(), QStringLiteral("E"));
    EXPECT_EQ(r.cells[1].toDouble(), 1500.0);
    // An emptied amount may be stored as null or as zero; both mean nothing is left on this side.
    EXPECT_TRUE(r.cells[2].isNull() || r.cells[2].toDouble() == 0.0);
    EXPECT_EQ(r.cells[3].toInt(), 12);
    // A set flag is any value other than zero; the seeding above uses -1 for it.
    EXPECT_NE(r.cells[4].toInt(), 0);
    EXPECT_EQ(r.cells[5].toInt(), 1);
    close(w);
}

// The contract's pickers are the bank movements window's: the causal brings its note, the
// classification chosen among the causal's lines brings its rates from the classifications
// and the bank's cost of its kind, and every movement generated copies them.
TEST_F(TreasuryContractsTest, ThePickersWriteWhatTheMovementsWindowWrites)
{
    const int number = contract(QStringLiteral("310126"), 1, false, 1, QStringLiteral("ANTICIPO"));
    run(contab(), QStringLiteral("UPDATE tbTCaus SET NOTE = 'NOTA DEL CONTRATTO' WHERE NUMERO = 1"));
    const QVariantList bounced =
        rows(contab(), QStringLiteral("SELECT NUMERO, CALCTAS, CALCVAL FROM tbTClas WHERE CLASSIF = 'RI.BA. INSOLUTA'"))
            .value(0);
    // With no such classification value(0) gives an empty list, so the test stops here and does
    // not index into it.
    ASSERT_EQ(bounced.size(), 3);
    // The rates 2 and 3, and the cost 2.5 below, are set to distinct values so that each can be
    // told apart when it turns up in the contract and then in the movement.
    run(contab(), QStringLiteral("UPDATE tbTClas SET CALCTAS = 2, CALCVAL = 3 WHERE NUMERO = ?"), {bounced[0]});
    const QString firstBank =
        scalar(ximpostaz(), QStringLiteral("SELECT NOMINATIVO FROM tbBanche WHERE RIFBANCA = 1")).toString();
    run(ximpostaz(), QStringLiteral("UPDATE tbBanche SET CSTRBRESP = 2.5 WHERE RIFBANCA = 1"));

    auto *w = open<frmTesMovC>(QStringLiteral("Contratti"));
    ASSERT_NE(w, nullptr);
    moveTo(w->DatMov, QStringLiteral("NUMERO = %1").arg(number));
    w->SSTab1->setCurrentIndex(1);
    ASSERT_TRUE(w->contractLocked());
    // The order of the picks matters: the classification is chosen among the lines of the causal
    // and takes its cost from the bank, so both must be there before it.
    chooseInLookup(QStringLiteral("NOMINATIVO = '") + firstBank + u'\'');
    w->Command2->click();
    chooseInLookup(QStringLiteral("NUMERO = 1"));
    w->Command1->click();
    chooseInLookup(QStringLiteral("NUMCLAS = %1").arg(bounced[0].toInt()));
    w->Command3->click();
    w->SSTab1->setCurrentIndex(0);
    EXPECT_FALSE(w->contractLocked());
    const QVariantList stored =
        rows(contab(),
             QStringLiteral("SELECT BANCA, NUMCAUS, NOTE, CLASSIF, CALCTAS, CALCVAL, COSTI FROM tbTCont "
                            "WHERE NUMERO = ?"),
             {number})
            .value(0);
    ASSERT_EQ(stored.size(), 7);
    // The contract's bank is compared with the first 30 characters of the name, trimmed on both
    // sides.
    EXPECT_EQ(stored[0].toString().trimmed(), firstBank.left(30).trimmed());
    EXPECT_EQ(stored[1].toInt(), 1);
    EXPECT_EQ(stored[2].toString(), QStringLiteral("NOTA DEL CONTRATTO"));
    EXPECT_EQ(stored[3].toString(), QStringLiteral("RI.BA. INSOLUTA"));
    EXPECT_EQ(stored[4].toInt(), 2);
    EXPECT_EQ(stored[5].toInt(), 3);
    EXPECT_DOUBLE_EQ(stored[6].toDouble(), 2.5);
    close(w);

    // the movement generated copies them
    generateContractMovements();
    // The contract has one period a year, so this first row is its only movement.
    const QVariantList movement =
        rows(contabpn(), QStringLiteral("SELECT CLASSIF, CALCTAS, CALCVAL, COSTI FROM tbTesor26 WHERE NOTE LIKE ?"),
             {QStringLiteral("N°") + QString::number(number).rightJustified(3, u'0') + u'%'})
            .value(0);
    ASSERT_EQ(movement.size(), 4);
    EXPECT_EQ(movement[0].toString(), QStringLiteral("RI.BA. INSOLUTA"));
    EXPECT_EQ(movement[1].toInt(), 2);
    EXPECT_EQ(movement[2].toInt(), 3);
    EXPECT_DOUBLE_EQ(movement[3].toDouble(), 2.5);
}

TEST_F(TreasuryContractsTest, ANewContractIsYearlyAndInactive)
{
    auto *w = open<frmTesMovC>(QStringLiteral("Contratti"));
    ASSERT_NE(w, nullptr);
    // Crea leaves the new contract open and locked on the detail tab, without a separate step to
    // get there.
    w->Crea();
    ASSERT_TRUE(w->contractLocked());
    EXPECT_TRUE(w->Option7->isChecked()); // "Annuale"
    w->SSTab1->setCurrentIndex(0);
    const db::QueryResult r =
        db::pooledSession(connectionStringFor(contab()))
            ->execute(QStringLiteral("SELECT RUN, PERIODO, DATA, DAREAVERE, CAMBIO FROM tbTCont"));
    // The query has no condition: the table was emptied in SetUp, so the single row is the one
    // just created.
    ASSERT_EQ(r.rowCount, 1);
    EXPECT_EQ(r.cells[0].toInt(), 0);
    EXPECT_EQ(r.cells[1].toInt(), 1);
    // The contract starts on the session's working date, stored in the same text form.
    EXPECT_EQ(r.cells[2].toString(), GSession().DataLavoro);
    EXPECT_EQ(r.cells[3].toString(), QStringLiteral("U"));
    EXPECT_EQ(r.cells[4].toDouble(), 1.0);
    close(w);
}

// A contract whose save the database refuses (a description another contract already has,
// under a unique index): one box with the database's reason, the card stays held on its detail
// tab with what was typed and nothing is written; corrected, it is written and released.
TEST_F(TreasuryContractsTest, ARefusedSaveKeepsTheCardAsTypedAndWritesNothing)
{
    contract(QStringLiteral("310126"), 12, false, 0, QStringLiteral("AFFITTO UFFICIO"));
    const int number = contract(QStringLiteral("150326"), 4, false, 0, QStringLiteral("LEASING"));
    auto s = db::pooledSession(connectionStringFor(contab()));
    // Created once both contracts are in with different descriptions; from here on the database
    // itself refuses a second equal one.
    s->executeNative(onPostgres() ? QStringLiteral("CREATE UNIQUE INDEX uxTContDescr ON ") + s->catalogue().toLower() +
                                        QStringLiteral(".tbtcont (descrizion)")
                                  : QStringLiteral("CREATE UNIQUE INDEX uxTContDescr ON tbTCont (DESCRIZION)"));
    // Reads the database anew at each call, so it shows what is stored and not what the card
    // displays.
    const auto description = [&] {
        return scalar(contab(), QStringLiteral("SELECT DESCRIZION FROM tbTCont WHERE NUMERO = ?"), {number}).toString();
    };

    auto *w = open<frmTesMovC>(QStringLiteral("Contratti"));
    ASSERT_NE(w, nullptr);
    moveTo(w->DatMov, QStringLiteral("NUMERO = ") + QString::number(number));
    w->SSTab1->setCurrentIndex(1);
    ASSERT_TRUE(w->contractLocked());
    typeAndLeave(w->Text1, QStringLiteral("AFFITTO UFFICIO"));
    // A second change that the index has nothing against: if it reached the table, the refused
    // save would have been written in part.
    typeAndLeave(w->MaskEdBox7, QStringLiteral("NOTA BATTUTA"));

    prompt->answer(ui::vbOK);
    w->SSTab1->setCurrentIndex(0);
    ASSERT_EQ(prompt->log().size(), 1) << prompt->describe().toStdString();
    EXPECT_TRUE(prompt->log()[0].text.startsWith(DizionMsg(227))) << prompt->log()[0].text.toStdString();
    // The tab asked for was the first, but the refused save brings the window back to the detail.
    EXPECT_EQ(w->SSTab1->currentIndex(), 1);
    EXPECT_TRUE(w->contractLocked());
    EXPECT_EQ(w->Text1->text().trimmed(), QStringLiteral("AFFITTO UFFICIO"));
    EXPECT_EQ(w->MaskEdBox7->text().trimmed(), QStringLiteral("NOTA BATTUTA"));
    EXPECT_EQ(description(), QStringLiteral("LEASING"));
    EXPECT_TRUE(
        scalar(contab(), QStringLiteral("SELECT NOTE FROM tbTCont WHERE NUMERO = ?"), {number}).toString().isEmpty());
    // still held for this card
    OtherWorkstation other(connectionStringFor(contab()));
    prompt->answer(ui::vbOK);
    EXPECT_EQ(other.hold(QStringLiteral("SELECT * FROM tbTCont WHERE NUMERO = ?"), number), -1);
    // Empties the log, so that the check after the second save sees only boxes raised from here
    // on.
    prompt->clear();

    // Only the description is typed again. The note saved further down is therefore the one kept
    // from the refused attempt.
    typeAndLeave(w->Text1, QStringLiteral("LEASING FURGONE"));
    w->SSTab1->setCurrentIndex(0);
    EXPECT_TRUE(prompt->log().isEmpty()) << prompt->describe().toStdString();
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);
    EXPECT_FALSE(w->contractLocked());
    EXPECT_EQ(description(), QStringLiteral("LEASING FURGONE"));
    EXPECT_EQ(scalar(contab(), QStringLiteral("SELECT NOTE FROM tbTCont WHERE NUMERO = ?"), {number}).toString(),
              QStringLiteral("NOTA BATTUTA"));
    // The same attempt that gave -1 above now obtains the row, which proves the lock is gone in
    // the database too and not just in the window's own state.
    EXPECT_EQ(other.hold(QStringLiteral("SELECT * FROM tbTCont WHERE NUMERO = ?"), number), 0);
    other.release();
    close(w);
}

} // namespace
