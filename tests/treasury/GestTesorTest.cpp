// The treasury posting engine: the bank rows of a journal entry become bank movements,
// rebuilt at each posting and deleted with the entry; the window shows a single movement.
// Entries are written straight into the 2025 journal; account 410001 lies on bank 1 and
// treasury causal 1 begins with the classification "INCASSO RI.BA.".
#include "TreasuryFixture.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"

#include "core/Rounding.h"
#include "treasury/engine/GestTesor.h"
#include "treasury/frmTesMov.h"

namespace
{

// One journal row as add() writes it to tbPNotaa25. With side "D" the amount goes into IMPORTO and
// IMPORTO1 stays NULL; with another side it is the reverse, so the 40 of bankOut lands in
// IMPORTO1. An empty note is stored as NULL.
struct Row {
    QString account;
    QString side;
    double amount;
    QString note;
};

// A journal header with its rows, filled so that a test names just the fields it is about.
// Designated initializers must follow the declaration order, so moving a field can stop the
// add({...}) calls from compiling. dare is written to both DARE and AVERE, whatever the rows add
// up to.
struct Entry {
    QVariant causTes = 1;
    double dare = 100;
    int numCaus = 3;
    QVariant numDoc = QStringLiteral("123");
    QVariant fattForn{};
    QString dataDoc = QStringLiteral("15032024");
    QList<Row> rows{};
};

// The usual course is add() to write an entry, post() to run the engine on it and movements() to
// read the outcome. closeShown() belongs after a posting that may open the window: left
// registered, it would be mistaken for the result of the next posting.
class GestTesorTest : public TreasuryTest
{
protected:
    void SetUp() override
    {
        TreasuryTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GSession().Utente = QStringLiteral("ADMIN");
        GCurrency().NumDec = 2;
        GLocale().StileDataSql = 3;
        // The cost expectations read bank 1, so the link between that bank and account 410001 is
        // checked here; a fatal failure in SetUp() keeps the test body from running.
        ASSERT_EQ(scalar(contab(), QStringLiteral("SELECT RIFBANCA FROM tbPConti WHERE CODCONTO = '410001'")).toInt(),
                  1);
    }

    QString contabpn() const { return stored(QStringLiteral("DITTE\\DITTA001\\CONTABPN.mdf")); }

    int add(const Entry &e)
    {
        auto s = db::pooledSession(connectionStringFor(contabpn()));
        s->execute(
            QStringLiteral("INSERT INTO tbPNota25 (DATAREG, NUMCAUS, CAUSTES, DARE, AVERE, CODICE_CF, NOMINATIVO, "
                           "NUMDOC, DATADOC, FATTFORN, CAMBIO, VALUTA, NUMDEC) VALUES ('20032024', ?, ?, ?, ?, 7, "
                           "'VERDI SPA', ?, ?, ?, 1, 'EURO', 2)"),
            {e.numCaus, e.causTes, e.dare, e.dare, e.numDoc, e.dataDoc, e.fattForn});
        // The number given to the header is taken as the highest NUMREG, which holds as long as
        // nothing else inserts an entry between the two statements. The rows need it as their link
        // to the header.
        const int numReg = s->execute(QStringLiteral("SELECT MAX(NUMREG) FROM tbPNota25")).cells[0].toInt();
        for (const Row &r : e.rows)
            s->execute(QStringLiteral("INSERT INTO tbPNotaa25 (NUMREG, NUMCONTO, DAREAVERE, IMPORTO, IMPORTO1, NOTE) "
                                      "VALUES (?, ?, ?, ?, ?, ?)"),
                       {numReg, r.account, r.side, r.side == QLatin1String("D") ? QVariant(r.amount) : QVariant(),
                        r.side == QLatin1String("D") ? QVariant() : QVariant(r.amount),
                        r.note.isEmpty() ? QVariant() : QVariant(r.note)});
        return numReg;
    }
    // Runs the engine as a caller without open rows does, with a default-constructed rows
    // recordset. The header is read again at each call, so a test can change tbPNota25 between two
    // postings and the second sees it. The tests expect 0 for a completed run and -1 for a refused
    // one; mode 0 posts and mode 1 un-posts.
    int post(short mode, int numReg)
    {
        db::Connection journal;
        journal.Open(connectionStringFor(contabpn()));
        const db::RecordsetPtr header =
            journal.OpenRecordset(QStringLiteral("SELECT * FROM tbPNota25 WHERE NUMREG = ?"), {numReg});
        db::RecordsetPtr rows;
        QString year = QStringLiteral("25");
        const int result = GestTesor(mode, journal, header, rows, 0, -1, year);
        journal.Close();
        return result;
    }
    // The entry's movements: DAREAVERE, ENTRATA, USCITA, TOTSALDO, CLASSIF, COSTI, DESCRIZION, NUMDOC.
    QList<QVariantList> movements(int numReg)
    {
        const db::QueryResult r =
            db::pooledSession(connectionStringFor(contabpn()))
                ->execute(QStringLiteral("SELECT DAREAVERE, ENTRATA, USCITA, TOTSALDO, CLASSIF, "
                                         "COSTI, DESCRIZION, NUMDOC FROM tbTesor25 WHERE NUMREG = "
                                         "? ORDER BY NUMERO_DOC"),
                          {numReg});
        QList<QVariantList> out;
        // The cells of all rows come in one flat list, so with eight columns row 1 starts at cell
        // 8. A column added to the SELECT changes both eights, and goes last to keep the tests'
        // indexes valid.
        for (int i = 0; i < r.rowCount; ++i)
            out << r.cells.mid(i * 8, 8);
        return out;
    }
    // Null also when the key holds a widget of another class, because qobject_cast fails on it.
    frmTesMov *shownWindow()
    {
        return qobject_cast<frmTesMov *>(GWindows().Finestre.item(QStringLiteral("Settemila")));
    }
    void closeShown()
    {
        if (frmTesMov *w = shownWindow())
            close(w);
    }
    // The column name is joined into the text because a parameter can replace a value but not a
    // name. Reading the cost from tbBanche keeps the expectations free of the amounts set on bank
    // 1.
    double bankCost(const char *field)
    {
        return scalar(ximpostaz(),
                      QStringLiteral("SELECT %1 FROM tbBanche WHERE RIFBANCA = 1").arg(QLatin1String(field)))
            .toDouble();
    }
};

// The engine is expected to make movements of the two rows on 410001 and to pass over the party
// row. bankIn and bankOut together do not balance, 100 against 40, and such an entry is posted all
// the same.
const Row bankIn{QStringLiteral("410001"), QStringLiteral("D"), 100, {}};
const Row bankOut{QStringLiteral("410001"), QStringLiteral("A"), 40, {}};
const Row party{QStringLiteral("3000000007"), QStringLiteral("A"), 100, {}};

TEST_F(GestTesorTest, BankRowsBecomeMovementsAndASingleOneIsShown)
{
    struct Case {
        const char *name;
        QList<Row> rows;
        int movements;
        bool shown;
    };
    // The number of movements decides whether the window opens: expected for exactly one, not for
    // two or none. The last case has a debit on 420001 to show that the side alone does not make a
    // movement.
    const Case cases[] = {
        {"one bank row", {party, bankIn}, 1, true},
        {"two bank rows", {party, bankIn, bankOut}, 2, false},
        {"no bank row", {party, {QStringLiteral("420001"), QStringLiteral("D"), 100, {}}}, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int numReg = add({.rows = c.rows});
        ASSERT_EQ(post(0, numReg), 0);
        EXPECT_EQ(movements(numReg).size(), c.movements);
        EXPECT_EQ(shownWindow() != nullptr, c.shown);
        if (frmTesMov *w = shownWindow()) {
            EXPECT_EQ(w->Tag(), QStringLiteral("Tesoreria"));
            EXPECT_EQ(w->DatMov->Recordset()->RecordCount(), 1);
        }
        // Without this the window of the first case would still be found in the second, where none
        // is expected.
        closeShown();
    }
    EXPECT_TRUE(prompt->texts().isEmpty());

    // debit → "E" on ENTRATA, credit → "U" on USCITA, TOTSALDO the same amount
    const int numReg = add({.rows = {bankIn, bankOut}});
    ASSERT_EQ(post(0, numReg), 0);
    // The movements follow the order of the rows, so index 0 is the debit of 100 and index 1 the
    // credit of 40. The column of the opposite side must be NULL, not 0.
    const QList<QVariantList> m = movements(numReg);
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m[0][0].toString(), QStringLiteral("E"));
    EXPECT_DOUBLE_EQ(m[0][1].toDouble(), 100);
    EXPECT_TRUE(m[0][2].isNull());
    EXPECT_DOUBLE_EQ(m[0][3].toDouble(), 100);
    EXPECT_EQ(m[1][0].toString(), QStringLiteral("U"));
    EXPECT_TRUE(m[1][1].isNull());
    EXPECT_DOUBLE_EQ(m[1][2].toDouble(), 40);
    EXPECT_DOUBLE_EQ(m[1][3].toDouble(), 40);
    EXPECT_EQ(m[0][4].toString(), QStringLiteral("INCASSO RI.BA."));
    EXPECT_DOUBLE_EQ(m[0][5].toDouble(), bankCost("CSTRB"));
}

TEST_F(GestTesorTest, EntriesWithoutTreasuryCausalOrDebitTotal)
{
    // without causal: nothing is touched, even on un-posting
    for (const QVariant &none : {QVariant(), QVariant(0)}) {
        const int numReg = add({.causTes = none, .rows = {bankIn}});
        // One movement and one advance are put in by hand. The advance is the sharper check: a
        // rebuild could replace the movement with one from the bank row and leave the count at 1,
        // but the advance would be gone.
        run(contabpn(), QStringLiteral("INSERT INTO tbTesor25 (NUMREG, ENTRATA) VALUES (?, 5)"), {numReg});
        run(contabpn(), QStringLiteral("INSERT INTO tbTesorAnt25 (NUMREG, SQZ, IMPORTO) VALUES (?, 1, 5)"), {numReg});
        for (short mode : {0, 1})
            ASSERT_EQ(post(mode, numReg), 0);
        EXPECT_EQ(movements(numReg).size(), 1);
        EXPECT_EQ(
            scalar(contabpn(), QStringLiteral("SELECT COUNT(*) FROM tbTesorAnt25 WHERE NUMREG = ?"), {numReg}).toInt(),
            1);
    }
    // DARE 0: the movements and advances go, nothing is written
    const int numReg = add({.rows = {bankIn}});
    ASSERT_EQ(post(0, numReg), 0);
    // The first posting opened the window for its single movement; it is closed so that the last
    // check speaks of the second posting alone.
    closeShown();
    run(contabpn(), QStringLiteral("INSERT INTO tbTesorAnt25 (NUMREG, SQZ, IMPORTO) VALUES (?, 1, 5)"), {numReg});
    run(contabpn(), QStringLiteral("UPDATE tbPNota25 SET DARE = 0 WHERE NUMREG = ?"), {numReg});
    ASSERT_EQ(post(0, numReg), 0);
    EXPECT_TRUE(movements(numReg).isEmpty());
    EXPECT_EQ(
        scalar(contabpn(), QStringLiteral("SELECT COUNT(*) FROM tbTesorAnt25 WHERE NUMREG = ?"), {numReg}).toInt(), 0);
    EXPECT_EQ(shownWindow(), nullptr);
}

TEST_F(GestTesorTest, RepostingKeepsTheClassificationOrTheBlockedMovements)
{
    const int numReg = add({.rows = {bankIn, bankOut}});
    ASSERT_EQ(post(0, numReg), 0);
    // The text differs from the classification causal 1 begins with, so a rebuild that took it
    // from the causal again would fail here.
    run(contabpn(), QStringLiteral("UPDATE tbTesor25 SET CLASSIF = 'INCASSO BONIFICO' WHERE NUMREG = ?"), {numReg});
    ASSERT_EQ(post(0, numReg), 0);
    for (const QVariantList &m : movements(numReg))
        EXPECT_EQ(m[4].toString(), QStringLiteral("INCASSO BONIFICO"));

    // blocked: left as it is, and shown
    run(contabpn(), QStringLiteral("UPDATE tbTesor25 SET BLOC = 1, ENTRATA = 1 WHERE NUMREG = ?"), {numReg});
    // ENTRATA was set to 1 as a mark, since a rebuild would bring the debit back to 100. The
    // window is expected here with two movements, whereas after an ordinary posting two movements
    // leave it closed.
    ASSERT_EQ(post(0, numReg), 0);
    const QList<QVariantList> m = movements(numReg);
    ASSERT_EQ(m.size(), 2);
    EXPECT_DOUBLE_EQ(m[0][1].toDouble(), 1);
    EXPECT_NE(shownWindow(), nullptr);
    closeShown();

    // un-posting deletes them
    ASSERT_EQ(post(1, numReg), 0);
    // BLOC does not hold back un-posting: the movements are still blocked when they are deleted.
    EXPECT_TRUE(movements(numReg).isEmpty());
}

TEST_F(GestTesorTest, DescriptionCostAndDocumentNumber)
{
    struct Case {
        const char *name;
        Entry entry;
        int calcSpe;
        const char *costField; // null: 0
        QString description;
        QVariant numDoc;
    };
    // In the first case eight digits print as 15-03-2024 and the note follows a dash. The second
    // has journal causal 2 and document number 0, so the number comes from FATTFORN, and six
    // digits print as 15-03-24. In the third, number 0 leaves the trimmed note alone. CALCSPE 9
    // takes the cost from CSTRBRESP and 0 gives no cost.
    const Case cases[] = {
        {"number and eight-digit date",
         {.rows = {{QStringLiteral("410001"), QStringLiteral("D"), 100, QStringLiteral("Bonifico")}}},
         9,
         "CSTRBRESP",
         DizionMsg(1015) + QStringLiteral(" 123 ") + DizionMsg(942) + QStringLiteral(" 15-03-2024 - Bonifico"),
         123.0},
        {"purchase: the supplier's number",
         {.numCaus = 2,
          .numDoc = QStringLiteral("0"),
          .fattForn = QStringLiteral("77"),
          .dataDoc = QStringLiteral("150324"),
          .rows = {bankIn}},
         0,
         nullptr,
         DizionMsg(1015) + QStringLiteral(" 77 ") + DizionMsg(942) + QStringLiteral(" 15-03-24"),
         77.0},
        {"number 0: no document text",
         {.numDoc = QStringLiteral("0"),
          .rows = {{QStringLiteral("410001"), QStringLiteral("D"), 100, QStringLiteral("  Giroconto ")}}},
         0,
         nullptr,
         QStringLiteral("Giroconto"),
         0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The setting belongs to the classification, not to the entry, and stays in the table, so
        // every case writes its own before posting.
        run(contab(), QStringLiteral("UPDATE tbTClas SET CALCSPE = ? WHERE CLASSIF = 'INCASSO RI.BA.'"), {c.calcSpe});
        const int numReg = add(c.entry);
        ASSERT_EQ(post(0, numReg), 0);
        closeShown();
        const QList<QVariantList> m = movements(numReg);
        ASSERT_EQ(m.size(), 1);
        EXPECT_EQ(m[0][6].toString(), c.description);
        EXPECT_DOUBLE_EQ(m[0][5].toDouble(), c.costField ? bankCost(c.costField) : 0.0);
        EXPECT_DOUBLE_EQ(m[0][7].toDouble(), c.numDoc.toDouble());
    }
}

TEST_F(GestTesorTest, ARefusedRebuildKeepsTheOldMovements)
{
    const int numReg = add({.rows = {bankIn, bankOut}});
    ASSERT_EQ(post(0, numReg), 0);
    ASSERT_EQ(movements(numReg).size(), 2);

    // a movement held by another workstation: the holder is named, nothing changes
    {
        // An uncommitted update on a second connection keeps the movements locked while the engine
        // tries to replace them. They are counted after the rollback, when the lock is gone.
        db::Connection other;
        other.Open(connectionStringFor(contabpn()));
        other.BeginTrans();
        other.Execute(QStringLiteral("UPDATE tbTesor25 SET NOTE = 'in uso' WHERE NUMREG = ?"), {numReg});
        prompt->answer(ui::vbOK);
        EXPECT_EQ(post(0, numReg), -1);
        EXPECT_TRUE(prompt->texts().last().startsWith(DizionMsg(87)));
        other.RollbackTrans();
        other.Close();
    }
    EXPECT_EQ(movements(numReg).size(), 2);

    // a bank account that is missing: message 409, the rebuild is rolled back
    run(contab(), QStringLiteral("UPDATE tbPConti SET RIFBANCA = 99 WHERE CODCONTO = '410003'"));
    // The entry now has two rows on a valid bank and a third on bank 99. The failure may thus come
    // after work on the good rows, which is why the rollback matters.
    run(contabpn(),
        QStringLiteral("INSERT INTO tbPNotaa25 (NUMREG, NUMCONTO, DAREAVERE, IMPORTO) VALUES (?, '410003', 'D', 9)"),
        {numReg});
    // The count alone could not tell the old movements from two rebuilt ones; the note marks the
    // old ones.
    run(contabpn(), QStringLiteral("UPDATE tbTesor25 SET NOTE = 'prima' WHERE NUMREG = ?"), {numReg});
    prompt->answer(ui::vbOK);
    EXPECT_EQ(post(0, numReg), -1);
    EXPECT_EQ(prompt->texts().last(), DizionMsg(409) + QStringLiteral("99)!"));
    const QList<QVariantList> kept = movements(numReg);
    EXPECT_EQ(kept.size(), 2);
    EXPECT_EQ(scalar(contabpn(), QStringLiteral("SELECT COUNT(*) FROM tbTesor25 WHERE NUMREG = ? AND NOTE = 'prima'"),
                     {numReg})
                  .toInt(),
              2);

    // a treasury causal that is missing: message 408
    const int other = add({.causTes = 999, .rows = {bankIn}});
    prompt->answer(ui::vbOK);
    EXPECT_EQ(post(0, other), -1);
    EXPECT_EQ(prompt->texts().last(), DizionMsg(408) + QStringLiteral("999)!"));
}

// A treasury causal that is missing, or has no classification line, refuses only an entry
// with a row on a bank account: any other entry is posted without a word.
TEST_F(GestTesorTest, ATreasuryCausalGapRefusesOnlyEntriesWithBankRows)
{
    run(contab(), QStringLiteral("INSERT INTO tbTCaus (CAUSALE, DISATT) VALUES ('SENZA CLASSIFICAZIONI', 0)"));
    const int withoutLines = scalar(contab(), QStringLiteral("SELECT MAX(NUMERO) FROM tbTCaus")).toInt();
    const Row cash{QStringLiteral("420001"), QStringLiteral("D"), 100, {}};
    struct Case {
        const char *name;
        QVariant causTes;
        QList<Row> rows;
        int result;
    };
    // Both gaps are tried with and without a bank row. With one, they lead to the same message
    // 408, which ends in the causal's number, such as "999)!".
    const Case cases[] = {
        {"a missing causal, no bank row", 999, {party, cash}, 0},
        {"a causal without lines, no bank row", withoutLines, {party, cash}, 0},
        {"a missing causal and a bank row", 999, {party, bankIn}, -1},
        {"a causal without lines and a bank row", withoutLines, {party, bankIn}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int numReg = add({.causTes = c.causTes, .rows = c.rows});
        // Texts gathered in earlier cases would break the check for silence, so the prompt starts
        // empty each time. An answer is prepared just for the refusals.
        prompt->clear();
        if (c.result != 0)
            prompt->answer(ui::vbOK);
        EXPECT_EQ(post(0, numReg), c.result);
        EXPECT_TRUE(movements(numReg).isEmpty());
        if (c.result == 0) {
            EXPECT_TRUE(prompt->texts().isEmpty());
        } else {
            ASSERT_FALSE(prompt->texts().isEmpty());
            EXPECT_EQ(prompt->texts().last(), DizionMsg(408) + c.causTes.toString() + QStringLiteral(")!"));
        }
    }
}

// Mode 11 rebuilds, shows the movements and leaves the rows on the row that was current.
TEST_F(GestTesorTest, ARebuildInMode11KeepsTheCurrentRow)
{
    const int numReg = add({.rows = {party, bankIn, bankOut}});
    db::Connection journal;
    journal.Open(connectionStringFor(contabpn()));
    const db::RecordsetPtr header =
        journal.OpenRecordset(QStringLiteral("SELECT * FROM tbPNota25 WHERE NUMREG = ?"), {numReg});
    // Here the caller has its rows open and hands them over, which post() does not do. Sorting by
    // SQZ is meant to make the third row the last one added, bankOut.
    db::RecordsetPtr rows =
        journal.OpenRecordset(QStringLiteral("SELECT * FROM tbPNotaa25 WHERE NUMREG = ? ORDER BY SQZ"), {numReg});
    rows->MoveFirst();
    rows->MoveNext();
    rows->MoveNext(); // the credit row on the bank
    const QVariant current = rows->value(QStringLiteral("SQZ"));
    QString year = QStringLiteral("25");
    ASSERT_EQ(GestTesor(11, journal, header, rows, 0, -1, year), 0);
    // Checked before reading, because a pass over the rows that stopped at their end would leave
    // no current record.
    ASSERT_TRUE(rows->hasCurrentRecord());
    EXPECT_EQ(rows->value(QStringLiteral("SQZ")), current);
    EXPECT_EQ(movements(numReg).size(), 2);
    journal.Close();
    closeShown();
}

TEST_F(GestTesorTest, WithTheBankMovementsWindowOpenTheMovementsAreWrittenAndNothingIsShown)
{
    // A plain widget under the key is enough to make the window count as open. The entry posted
    // has a single bank row, the case that would otherwise show the movement.
    QWidget open;
    GWindows().Finestre.add(QStringLiteral("Settemila"), &open);
    const int numReg = add({.rows = {bankIn}});
    ASSERT_EQ(post(0, numReg), 0);
    EXPECT_EQ(movements(numReg).size(), 1);
    EXPECT_EQ(GWindows().Finestre.item(QStringLiteral("Settemila")), &open);
    EXPECT_TRUE(prompt->texts().isEmpty());
    // The widget is a local variable, so its entry must leave the global list before the test ends
    // and destroys it.
    GWindows().Finestre.remove(QStringLiteral("Settemila"));
}

} // namespace

namespace
{

// The demonstration company's collection, posted by the installation through the journal
// posting, is among the bank movements the user opens.
TEST_F(GestTesorTest, TheDemonstrationCollectionIsAmongTheBankMovements)
{
    auto *w = open<frmTesMov>(QStringLiteral("Movimenti Tesoreria"));
    ASSERT_NE(w, nullptr);
    db::RecordsetPtr list = w->DatMov->Recordset();
    // the collection posted from the journal, not a movement entered by hand
    for (list->MoveFirst(); !list->Eof(); list->MoveNext())
        if (list->value(QStringLiteral("CAUSALE")).toString() == QLatin1String("INCASSI DA CLIENTI") &&
            list->value(QStringLiteral("NUMREG")).toInt() > 0)
            break;
    // The loop stops on the first match and leaves the list there. At Eof no row matched and the
    // reads below would have no record.
    ASSERT_FALSE(list->Eof());
    EXPECT_DOUBLE_EQ(list->value(QStringLiteral("ENTRATA")).toDouble(), 1220);
    // The movement keeps at most 30 characters of the bank's name, so the full name is cut before
    // comparing.
    EXPECT_EQ(
        list->value(QStringLiteral("BANCA")).toString(),
        scalar(ximpostaz(), QStringLiteral("SELECT NOMINATIVO FROM tbBanche WHERE RIFBANCA = 1")).toString().left(30));
    close(w);
}

} // namespace
