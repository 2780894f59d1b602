// Bills of materials into a job's lines, on the demonstration company's articles and jobs:
// the materials of a picked article (MaterDist), the bill posted to stock component by
// component (EsegueDist), the fields a picked article gives its line, the picker's OK with
// "Materiali" and "Conto Lav." (all or nothing), and its write-back into the work sheet.
#include "PickerFixture.h"

#include "articles/engine/BomExplosion.h"
#include "articles/engine/BomMaterialRows.h"
#include "articles/engine/JobLineFromPick.h"
#include "articles/engine/PickedRowEffects.h"
#include "core/DataAccess.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/windows/MainCommands.h"
#include "jobs/JobsOpeners.h"
#include "jobs/frmComm.h"
#include "jobs/frmComm1.h"
#include "platform/db/Connection.h"
#include "platform/db/Session.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

namespace
{

// A job window as the picker reaches it: its header DatMov and lines DatMovv on the demo
// job's own tables, and the boxes of the work sheet that caller 3004 writes into.
struct BomCallerStandIn {
    // Declared first, so it is constructed before the two controls that take it as parent. They
    // and the boxes made by box() are plain heap objects that the window deletes with itself, so
    // nothing here needs a destructor.
    QWidget window;
    ui::DataControl *DatMov = new ui::DataControl(&window);
    ui::DataControl *DatMovv = new ui::DataControl(&window);
    BomCallerStandIn()
    {
        // GWindows().Finestre is given only a pointer to the plain window, so the object names are
        // what tell one control from another. A renamed control would no longer be found under the
        // name the caller's form uses.
        DatMov->setObjectName(QStringLiteral("DatMov"));
        DatMovv->setObjectName(QStringLiteral("DatMovv"));
    }
    // Adds one named box to the window, which owns it; the returned pointer is only for filling it
    // in. Leaving a name out is how a test builds a sheet with a missing box.
    ui::MaskEdBox *box(const char *name)
    {
        auto *b = new ui::MaskEdBox(&window);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    }
    // Reads a box back by name. The lookup result is used at once, so ask only for names already
    // made with box().
    QString text(const char *name) const
    {
        return window.findChild<ui::MaskEdBox *>(QString::fromLatin1(name))->text();
    }
};

// Fixture for tests that write into one job of the demonstration company. SetUp finds the job's
// document number and notes the highest line SQZ in `mark`; newLines() then shows what was added
// above that mark. A test with several steps takes the mark again before each step, so that
// earlier lines do not show up in the later comparison.
class BomRowsTest : public PickerTest
{
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it has
        // to be asked for here. Without this the code below would query a company that was not
        // prepared.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The options are process-wide and outlive a test, so the ones these tests depend on are
        // put to known values here. An option that is not in this list has to be restored by the
        // test that changes it.
        GOptions().VarSet = 0;
        GOptions().NoFatMlt = 0;
        GOptions().GestDC = false;
        GOptions().OrdCD = 0;
        GOptions().MagOpen = false;
        // Pads the name with blanks to fifteen characters, "ALICE" plus ten blanks.
        GSession().Utente = QStringLiteral("ALICE").leftJustified(15);
        db::RecordsetPtr none;
        QString file = GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
        // Opens the articles database into `connection`, the connection the tests hand to
        // MaterDist, EsegueDist and writeJobLine. The lines those functions write are in the jobs
        // catalogue all the same, and the tests read them back from there.
        ASSERT_EQ(ApriDBAdo(nullptr, nullptr, file, QString(), connection, none), 0);
        // The document number is looked up from the job's own number, 2, because the lines are
        // tied to their header by NUMERO_DOC and not by NUMERO.
        job = scalar(commesse(),
                     QStringLiteral("SELECT NUMERO_DOC FROM ") + lines("tbCom") + QStringLiteral(" WHERE NUMERO = 2"))
                  .toInt();
        // SQZ grows with each inserted line, so everything above this value was added afterwards.
        // On an empty table MAX gives Null, which turns into 0, and then every line counts as new.
        mark = scalar(commesse(), QStringLiteral("SELECT MAX(SQZ) FROM ") + lines("tbComm")).toLongLong();
    }
    void TearDown() override
    {
        GWindows().Finestre.remove(QStringLiteral("Tremila"));
        GWindows().Finestre.remove(QStringLiteral("Tremilaquatt"));
        connection.reset();
        PickerTest::TearDown();
    }

    QString commesse() const { return companyCatalogue(QStringLiteral("COMMESSE")); }
    // The job tables carry the year's suffix: with an AnnoTab of "26", "tbComm" becomes tbComm26.
    // The result is joined into SQL as it is, so pass only literal table names.
    static QString lines(const char *base) { return QString::fromLatin1(base) + GSession().AnnoTab; }
    // Tests name articles by code and get the number here, so they do not depend on how the
    // demonstration company numbers its articles.
    long article(const char *code)
    {
        return scalar(articoli(), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = ?"),
                      {QString::fromLatin1(code)})
            .toInt();
    }
    // The values are given in the order the struct declares its fields: caller, lines table,
    // document and delivery date, with the last one left blank. The date is day, month and
    // two-digit year, and comes back unchanged in the line's DATACONS.
    BomRowsTarget target(const char *caller = "3000") const
    {
        return {QString::fromLatin1(caller), lines("tbComm"), job, QStringLiteral("150126"), QString()};
    }
    // The job's lines added since the test began: "code/quantity/kind/run".
    QStringList newLines()
    {
        // Cells come back as one flat list, four to a row, hence the i * 4 below. Codes are
        // trimmed because a column may pad them. A component of 7.5 pieces marked fulfilled reads
        // "INT-BIP16/7.5/A/1".
        const db::QueryResult r = run(commesse(),
                                      QStringLiteral("SELECT CODICE, QUANTITA, TIPO, RUN FROM ") + lines("tbComm") +
                                          QStringLiteral(" WHERE SQZ > ? ORDER BY SQZ"),
                                      {mark});
        QStringList out;
        for (int i = 0; i < r.rowCount; ++i)
            out << QStringLiteral("%1/%2/%3/%4")
                       .arg(r.cells[i * 4].toString().trimmed())
                       .arg(r.cells[i * 4 + 1].toDouble())
                       .arg(r.cells[i * 4 + 2].toString())
                       .arg(r.cells[i * 4 + 3].toInt());
        return out;
    }
    // The lots of an article, "on hand" each, in SQZ order.
    QStringList lotsOf(long number)
    {
        // Quantities are returned as short text, so 5.0 reads "5" and an overdrawn lot reads
        // "-10". An article without lots gives an empty list.
        const db::QueryResult r =
            run(articoli(), QStringLiteral("SELECT QUANTITA FROM tbSituaz WHERE NUMERO = ? ORDER BY SQZ"),
                {qlonglong(number)});
        QStringList out;
        for (int i = 0; i < r.rowCount; ++i)
            out << QString::number(r.cells[i].toDouble());
        return out;
    }
    // Replaces an article's lots by the given ones, inserted in list order so that SQZ follows
    // that order, which is the order an unload draws on them. It writes only the lot tables and
    // not tbArt, so the total there need not equal the sum of the lots; tests compare onHand()
    // before and after instead.
    void setLots(long number, const QList<double> &quantities)
    {
        // Both lot tables are emptied, so that rows left by an earlier case cannot mix with the
        // new ones.
        run(articoli(), QStringLiteral("DELETE FROM tbSituaz0 WHERE NUMERO = ?"), {qlonglong(number)});
        run(articoli(), QStringLiteral("DELETE FROM tbSituaz WHERE NUMERO = ?"), {qlonglong(number)});
        // Lots are stored at the article's own purchase price and with no supplier, so the lots of
        // a case differ in quantity alone.
        const double price = scalar(articoli(), QStringLiteral("SELECT PREZZ_ACQU FROM tbArticoli WHERE NUMERO = ?"),
                                    {qlonglong(number)})
                                 .toDouble();
        for (double q : quantities)
            run(articoli(),
                QStringLiteral("INSERT INTO tbSituaz (NUMERO, CODICE_CF, PREZZ_ACQU, VALUTA, UNITA_MIS1, QUANTITA, "
                               "ORDINATO, IMPEGNATO) VALUES (?, 0, ?, 1, 'PZ', ?, 0, 0)"),
                {qlonglong(number), price, q});
    }
    // The article's total from tbArt, kept apart from the lots in tbSituaz. Checking both shows
    // whether a posting that is split over several lots lowers the total by the whole quantity
    // just once.
    double onHand(long number)
    {
        return scalar(articoli(), QStringLiteral("SELECT QUANTITA FROM tbArt WHERE NUMERO = ?"), {qlonglong(number)})
            .toDouble();
    }
    // Only `keep` stays valid in the bill of `bill`, at `perParent` each.
    void onlyComponent(long bill, const char *keep, double perParent)
    {
        // Filling DATA2 takes the other components out of the explosion without deleting them. The
        // date of the kept component is not cleared, so `keep` must be valid already.
        run(articoli(), QStringLiteral("UPDATE tbDistt SET DATA2 = '01012026' WHERE NUMERO = ? AND CODICE <> ?"),
            {qlonglong(bill), QString::fromLatin1(keep)});
        run(articoli(), QStringLiteral("UPDATE tbDistt SET QUANTITA = ? WHERE NUMERO = ? AND CODICE = ?"),
            {perParent, qlonglong(bill), QString::fromLatin1(keep)});
    }
    // Every table the explosion and the picker's OK may touch, as text.
    QString everything()
    {
        QString out;
        for (const auto &[catalogue, sql] :
             {std::pair{articoli(), QStringLiteral("SELECT NUMERO, QUANTITA, ORDINATO, IMPEGNATO FROM tbSituaz "
                                                   "ORDER BY SQZ")},
              std::pair{articoli(), QStringLiteral("SELECT NUMERO, QUANTITA, IMPEGNATO, QTAPROD FROM tbArt ORDER BY "
                                                   "NUMERO")},
              std::pair{articoli(), QStringLiteral("SELECT NUMERO, QUANTITA FROM tbSituaz0 ORDER BY SQZ")},
              std::pair{articoli(), QStringLiteral("SELECT NUMERO, QTAPROD FROM tbImpProd ORDER BY SQZ")},
              std::pair{articoli(), QStringLiteral("SELECT NUMERO, PREZZ_VEND FROM tbUltVend ORDER BY NUMERO")},
              std::pair{commesse(), QStringLiteral("SELECT SQZ, CODICE, QUANTITA FROM ") + lines("tbComm") +
                                        QStringLiteral(" ORDER BY SQZ")}}) {
            const db::QueryResult r = run(catalogue, sql);
            for (const QVariant &v : r.cells)
                out += v.toString() + u'|';
            out += u'\n';
        }
        return out;
    }
    // The job lines table refuses a line of `code` (a failing write).
    void refuseLine(const QString &code)
    {
        // A trigger makes the insert fail inside the database, after earlier rows of the same
        // transaction went through, which is the case the all-or-nothing tests need. `code` is
        // joined into the SQL, so it must be a literal without quotes. The trigger stays until it
        // is dropped, and its fixed name allows one refused code at a time.
        auto s = db::pooledSession(commesse());
        if (onPostgres()) {
            // PostgreSQL folds unquoted names to lower case, so the schema and the table are
            // written that way here.
            const QString schema = s->catalogue().toLower();
            // PostgreSQL wants the trigger's body as a separate function, created before the
            // trigger that names it. COLLATE "C" compares the code byte by byte, whatever
            // collation the column has. The exception fails the whole transaction, and no further
            // statement is accepted until it is rolled back.
            s->executeNative(QStringLiteral("CREATE FUNCTION ") + schema +
                             QStringLiteral(".refuse_line() RETURNS trigger AS $$ BEGIN IF NEW.codice COLLATE \"C\" = "
                                            "'") +
                             code +
                             QStringLiteral("' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE "
                                            "plpgsql"));
            s->executeNative(QStringLiteral("CREATE TRIGGER refuse_line BEFORE INSERT ON ") + schema + u'.' +
                             lines("tbComm").toLower() + QStringLiteral(" FOR EACH ROW EXECUTE FUNCTION ") + schema +
                             QStringLiteral(".refuse_line()"));
        } else {
            // SQLite holds condition and body in the one statement. RAISE(ABORT) undoes the
            // failing insert but leaves the transaction and its earlier rows in place, so undoing
            // those is up to the code that began it.
            s->executeNative(QStringLiteral("CREATE TRIGGER refuse_line BEFORE INSERT ON ") + lines("tbComm") +
                             QStringLiteral(" WHEN NEW.CODICE = '") + code +
                             QStringLiteral("' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        }
    }
    // The stand-in on demo job 1 and its lines, registered under `key`.
    void bindJob(BomCallerStandIn &caller, const QString &key)
    {
        // The header is the document found in SetUp. Both recordsets are opened for editing, since
        // OK may change the header or fill a line through them. Database changes the recordsets
        // should start from must be made before this call.
        auto header = std::make_shared<db::Recordset>();
        header->Open(QStringLiteral("SELECT * FROM ") + lines("tbCom") + QStringLiteral(" WHERE NUMERO_DOC = ?"),
                     commesse(), db::adOpenKeyset, db::adLockOptimistic, {qlonglong(job)});
        // Being in a helper, this ends only the helper: the caller goes on with a window that was
        // not registered.
        ASSERT_FALSE(header->Eof());
        caller.DatMov->setRecordset(header);
        auto rows = std::make_shared<db::Recordset>();
        rows->Open(QStringLiteral("SELECT * FROM ") + lines("tbComm") +
                       QStringLiteral(" WHERE NUMERO_DOC = ? ORDER BY SQZ"),
                   commesse(), db::adOpenKeyset, db::adLockOptimistic, {qlonglong(job)});
        caller.DatMovv->setRecordset(rows);
        // The registry gets a bare address, so `caller` has to outlive each picker opened under
        // this key, and the key has to be removed afterwards.
        GWindows().Finestre.add(key, &caller.window);
    }

    // Opened by SetUp on the articles database and released in TearDown before the base fixture
    // cleans up.
    ConnectionPtr connection;
    // NUMERO_DOC of the job whose NUMERO is 2, the link between tbCom and its lines in tbComm.
    long job = 0;
    // Highest line SQZ before the step under test; newLines() reports what is above it.
    qlonglong mark = 0;
};

// The materials follow the parent's quantity, valid components only, as job lines of an
// article marked fulfilled; an article without a bill adds nothing; a table that is not a
// job's lines is refused.
TEST_F(BomRowsTest, MaterDistWritesTheValidComponentsTimesTheParentQuantity)
{
    const long panel = article("QUADRO-EL");
    // A fractional quantity shows that the product is not rounded: 2.5 a panel times 3 panels must
    // give 7.5.
    run(articoli(), QStringLiteral("UPDATE tbDistt SET QUANTITA = 2.5 WHERE NUMERO = ? AND CODICE = 'INT-BIP16'"),
        {qlonglong(panel)});
    // The end date takes the bracket kit out of the bill, so two of the panel's three components
    // are left.
    run(articoli(), QStringLiteral("UPDATE tbDistt SET DATA2 = '01012026' WHERE NUMERO = ? AND CODICE = 'KIT-STAFFA'"),
        {qlonglong(panel)});
    // The caller owns the transaction: MaterDist writes on the connection it is given, and the
    // test begins and commits around both calls.
    connection->BeginTrans();
    // The result is the number of lines written. The screw has no bill, which is no error and
    // gives 0.
    EXPECT_EQ(MaterDist(*connection, QStringLiteral("QUADRO-EL"), 3, target()), 2);
    EXPECT_EQ(MaterDist(*connection, QStringLiteral("VIT-M8X30"), 3, target()), 0);
    connection->CommitTrans();
    // The cable's 30 comes from 10 a panel times 3. The closing 1 is RUN, the fulfilled mark of
    // materials listed by MaterDist; lines posted by EsegueDist carry 0 in the tests below.
    EXPECT_EQ(newLines(), (QStringList{QStringLiteral("INT-BIP16/7.5/A/1"), QStringLiteral("CAV-FG7-3G25/30/A/1")}));
    EXPECT_EQ(scalar(commesse(),
                     QStringLiteral("SELECT DATACONS FROM ") + lines("tbComm") +
                         QStringLiteral(" WHERE SQZ > ? ORDER BY SQZ"),
                     {mark})
                  .toString(),
              QStringLiteral("150126"));
    // The table name becomes part of the SQL text and cannot be passed as a parameter, so a name
    // with anything after it has to end in an exception. The call comes after the commit, so the
    // exception leaves no transaction open.
    BomRowsTarget wrong = target();
    wrong.linesTable = QStringLiteral("tbComm26 WHERE 1=1; --");
    EXPECT_THROW(MaterDist(*connection, QStringLiteral("QUADRO-EL"), 1, wrong), std::invalid_argument);
}

// The bill posted by an unload: portions from the lots in their order, one line each, the
// article's total once; a new lot when there is none; an assembly gives its components; a
// shortage asks 249 ("No" leaves every table as it was); a missing component is told and
// skipped; mode 10 writes the produced article's line and moves no stock.
TEST_F(BomRowsTest, EsegueDistUnloadsInPortionsAndAsksBeforeGoingBelowZero)
{
    const long kit = article("KIT-STAFFA"), screws = article("VIT-M8X30"), panel = article("QUADRO-EL");
    // The kit is reduced to ten screws, so one kit always asks for 10 and the lots alone decide
    // how each case goes.
    onlyComponent(kit, "VIT-M8X30", 10);
    // The same input serves the later blocks, which change only the reference and the quantity.
    // Here the reference is the article's number as text; mode 10 further down takes the code
    // instead.
    BomExplosionInput in;
    in.causal = QStringLiteral("S");
    in.quantity = 1;
    in.reference = QString::number(kit);
    in.target = target();
    // `rows` are the quantities of the lines written, in order, and `lotsAfter` what is left in
    // tbSituaz. `result` is 0 when the bill is posted and -1 when the user declines.
    struct Case {
        const char *name;
        QList<double> lots;
        QList<int> answers;
        int result;
        QStringList rows;
        QStringList lotsAfter;
    };
    // Ten screws are needed. From 4, 3 and 8 the first two lots are used up and disappear, and the
    // third gives 3 and keeps 5. With 4 and 3 there are 3 missing: after "Yes" the last lot gives
    // its own 3 and the missing 3 in one line of 6, and ends at -3. With no lot at all a new one
    // goes to -10 without a question.
    const Case cases[] = {
        {"lots of 4, 3 and 8: lines of 4, 3 and 3", {4, 3, 8}, {}, 0, {"4", "3", "3"}, {"5"}},
        {"no lot: one is made at the article's price and takes it all", {}, {}, 0, {"10"}, {"-10"}},
        {"4 and 3 do not cover 10: yes takes the rest below zero", {4, 3}, {ui::vbYes}, 0, {"4", "6"}, {"-3"}},
        {"4 and 3 do not cover 10: no keeps everything", {4, 3}, {ui::vbNo}, -1, {}, {"4", "3"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui::TestPrompt prompt;
        // Answers are queued before the call, because the question comes up while EsegueDist is
        // running.
        for (int a : c.answers)
            prompt.answer(a);
        setLots(screws, c.lots);
        // Taken again for each case, or the lines of the case before would be counted too.
        mark = scalar(commesse(), QStringLiteral("SELECT MAX(SQZ) FROM ") + lines("tbComm")).toLongLong();
        const double before = onHand(screws);
        // Starts at a value no count can have, so the refused case, which expects 0, also proves
        // that the counter is set.
        int written = -1;
        EXPECT_EQ(EsegueDist(*connection, in, &written), c.result);
        QStringList rows;
        // Keeps just the quantity, the second part of "code/quantity/kind/run".
        for (const QString &l : newLines())
            rows << l.section(u'/', 1, 1);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(written, int(c.rows.size()));
        EXPECT_EQ(lotsOf(screws), c.lotsAfter);
        // The total falls by 10 once, whether the unload took one line or three, and stays put
        // after "No".
        EXPECT_DOUBLE_EQ(onHand(screws), c.result == 0 ? before - 10 : before);
        if (!c.answers.isEmpty()) {
            EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(249)});
        }
    }

    // the panel's assembly (the kit, twice a panel) unloads its own components in its place
    {
        ui::TestPrompt prompt;
        setLots(screws, {100});
        // The panel now holds only the kit, twice, and the kit still holds only ten screws from
        // the start of the test. Four panels therefore need 4 x 2 x 10 = 80 screws, which leaves
        // 20 of the lot of 100.
        onlyComponent(panel, "KIT-STAFFA", 2);
        // With ASSIEME set the kit is not unloaded itself: its own components take its place, and
        // no line of the kit is written.
        run(articoli(), QStringLiteral("UPDATE tbDistt SET ASSIEME = 1 WHERE NUMERO = ? AND CODICE = 'KIT-STAFFA'"),
            {qlonglong(panel)});
        mark = scalar(commesse(), QStringLiteral("SELECT MAX(SQZ) FROM ") + lines("tbComm")).toLongLong();
        in.reference = QString::number(panel);
        in.quantity = 4;
        // The count of lines written is optional and is left out here.
        EXPECT_EQ(EsegueDist(*connection, in), 0);
        EXPECT_EQ(newLines(), QStringList{QStringLiteral("VIT-M8X30/80/A/0")});
        EXPECT_EQ(lotsOf(screws), QStringList{QStringLiteral("20")});
    }

    // a component the warehouse does not know: 253 with its code, the others still go
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        // The nut's row gets a code that no article has. Its DATA2 must be cleared too, because
        // onlyComponent() had ended it and an ended component would be passed over without a
        // message.
        run(articoli(),
            QStringLiteral("UPDATE tbDistt SET CODICE = 'NON-ESISTE', DATA2 = NULL WHERE NUMERO = ? AND "
                           "CODICE = 'DAD-M8'"),
            {qlonglong(kit)});
        setLots(screws, {100});
        mark = scalar(commesse(), QStringLiteral("SELECT MAX(SQZ) FROM ") + lines("tbComm")).toLongLong();
        in.reference = QString::number(kit);
        in.quantity = 1;
        // A missing component does not fail the posting: the result is still 0 and the ten screws
        // of the same bill are unloaded.
        EXPECT_EQ(EsegueDist(*connection, in), 0);
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(253) + QStringLiteral(" [NON-ESISTE]")});
        EXPECT_EQ(newLines(), QStringList{QStringLiteral("VIT-M8X30/10/A/0")});
    }

    // mode 10: the produced article's one line, of no supplier, and no stock moved
    {
        ui::TestPrompt prompt;
        // Taken before the call, to be compared table by table afterwards.
        const QString before = everything();
        mark = scalar(commesse(), QStringLiteral("SELECT MAX(SQZ) FROM ") + lines("tbComm")).toLongLong();
        // A copy, so that mode 10 does not alter the shared input. The article is named by its
        // code here.
        BomExplosionInput produced = in;
        produced.mode = 10;
        produced.causal = QStringLiteral("C");
        produced.reference = QStringLiteral("KIT-STAFFA");
        produced.quantity = 6;
        EXPECT_EQ(EsegueDist(*connection, produced), 0);
        EXPECT_EQ(newLines(), QStringList{QStringLiteral("KIT-STAFFA/6/A/0")});
        EXPECT_EQ(scalar(commesse(),
                         QStringLiteral("SELECT CODICE_CF FROM ") + lines("tbComm") + QStringLiteral(" WHERE SQZ > ?"),
                         {mark})
                      .toInt(),
                  0);
        // Compares the first four tables of everything(): lots, totals, tbSituaz0 and production
        // commitments. The job's lines are left out because one was just added.
        EXPECT_EQ(everything().section(u'\n', 0, 3), before.section(u'\n', 0, 3));
    }
}

// What a picked article gives its line besides prices: nomenclature, not invoiceable, the
// guarantee as its note, the list of the price label, packages in packs, the typed factor.
TEST_F(BomRowsTest, TheLineTakesTheArticlesRowFields)
{
    const long screws = article("VIT-M8X30");
    // The blanks around the guarantee show that it is trimmed on its way into the note. QTAPL is
    // the size of a pack: 30 pieces in packs of 12 make 2.5 packages.
    run(articoli(),
        QStringLiteral("UPDATE tbArticoli SET NOMENCL = '73181558', NOFATT = 1, GARANZIA = ' due anni ', QTAPL = 12, "
                       "PESONETTO = 0 WHERE NUMERO = ?"),
        {qlonglong(screws)});
    // Needed for the count in packs that COLLPES is checked for below.
    GOptions().ColPesCnf = 1;
    // The label fields and the factor go in; the list number, packages, factor and net price are
    // what the line must hold.
    struct Case {
        const char *name;
        short noFatMlt;
        QString label2, label2Tag, factorBox;
        int list;
        double collpes, factor, net;
    };
    // The list number is read from the bracket at the start of the label, so it has to work for
    // "3°", "2nd" and "10th" alike; taking a single digit would make the tenth list the first. The
    // tag "Lis.Cli." outranks the label, giving 99 although the label says 1. With a typed factor
    // of 2 the price of 10 becomes 20.
    const Case cases[] = {
        {"third list, 30 in packs of 12", 0, QStringLiteral("(3°) Listino"), QString(), QString(), 3, 2.5, 0, 10},
        {"the customer's own list", 0, QStringLiteral("(1°) Listino"), QStringLiteral("Lis.Cli."), QString(), 99, 2.5,
         0, 10},
        {"a typed factor multiplies the price", 1, QStringLiteral("(1°)"), QString(), QStringLiteral("2"), 1, 2.5, 2,
         20},
        // the label a US user reads names the list in English
        {"the second list, in English", 0, QStringLiteral("(2nd) List price"), QString(), QString(), 2, 2.5, 0, 10},
        {"the tenth list, in English", 0, QStringLiteral("(10th) Base price"), QString(), QString(), 10, 2.5, 0, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GOptions().NoFatMlt = c.noFatMlt;
        JobLinePick pick;
        pick.caller = QStringLiteral("3000");
        pick.linesTable = lines("tbComm");
        pick.document = job;
        // The price the net is worked out from: 10 as it stands, 20 with the factor. It is the
        // same in every case, so the expected list numbers can only come from the label and its
        // tag.
        pick.listBox = 10;
        pick.label2 = c.label2;
        pick.label2Tag = c.label2Tag;
        pick.factorBox = c.factorBox;
        // An empty first quantity next to a filled second one shows that Null is stored as Null
        // and not as 0, and that the second value does not move up.
        pick.variantQuantities = {QVariant(), QVariant(3.0)};
        StockPostingRow row;
        row.quantity = 30;
        row.przzorig = 0.058;
        connection->BeginTrans();
        // Returns the SQZ of the new line, by which it is read back. As with MaterDist, the caller
        // begins and commits the transaction.
        const qlonglong line = writeJobLine(*connection, screws, pick, row);
        connection->CommitTrans();
        const db::QueryResult r = run(commesse(),
                                      QStringLiteral("SELECT NOMENCL, NOFATT, NOTE, LISTT, COLLPES, FATMLT1, "
                                                     "PREZZ_SCONT, VX1, VX2 FROM ") +
                                          lines("tbComm") + QStringLiteral(" WHERE SQZ = ?"),
                                      {line});
        // Stops the test here, because the cells below are read by position and need a row.
        ASSERT_EQ(r.rowCount, 1);
        EXPECT_EQ(r.cells[0].toString(), QStringLiteral("73181558"));
        EXPECT_EQ(r.cells[1].toInt(), 1);
        EXPECT_EQ(r.cells[2].toString(), QStringLiteral("due anni"));
        EXPECT_EQ(r.cells[3].toInt(), c.list);
        EXPECT_DOUBLE_EQ(r.cells[4].toDouble(), c.collpes);
        EXPECT_DOUBLE_EQ(r.cells[5].toDouble(), c.factor);
        EXPECT_DOUBLE_EQ(r.cells[6].toDouble(), c.net);
        EXPECT_TRUE(r.cells[7].isNull());
        EXPECT_DOUBLE_EQ(r.cells[8].toDouble(), 3);
    }
    // The options are shared by the whole process, and SetUp does not reset ColPesCnf, so later
    // tests rely on its being put back here.
    GOptions().NoFatMlt = 0;
    GOptions().ColPesCnf = 0;
}

// OK with "Materiali": the panel's line and, after it, its components, in one transaction; a
// component line the table refuses leaves no line, commitment or last sale. "Conto Lav.":
// the components in place of the panel.
TEST_F(BomRowsTest, OkWithMaterialsOrToWorkPutsTheBillIntoTheJobAllOrNothing)
{
    ui::TestPrompt prompt;
    const long panel = article("QUADRO-EL");
    BomCallerStandIn caller;
    bindJob(caller, QStringLiteral("Tremila"));
    // One round of the picker for caller 3000: two panels, one option ticked, OK. Tool 14 is
    // "Materiali", 16 is "Conto Lav." and 13 is "Note". The last is set either way, so a call
    // without a note does not depend on its starting state.
    const auto pick = [&](int tool, bool note = false) {
        withPicker(QStringLiteral("3000"), QString(), [&](frmSeekA &w) {
            moveToCode(w, QStringLiteral("QUADRO-EL"));
            w.MaskEdBox1->setText(QStringLiteral("2"));
            // Setting the text in code does not move the focus, so the handler that runs when a
            // user leaves the box is called by hand.
            w.MaskEdBox1_LostFocus();
            w.toolById(tool).setChecked(true);
            w.toolById(13).setChecked(note);
            w.Cmd1->click();
        });
    };
    // with "Note" the article's note follows as a free line
    pick(14, true);
    // Two panels at 2 breakers, 10 of cable and 2 kits each give 4, 20 and 4. The kit stays a
    // single line, as MaterDist lists components without opening them. The panel has RUN 0 and its
    // materials 1. The note comes last, as a line of kind V with no code and no quantity.
    EXPECT_EQ(newLines(), (QStringList{QStringLiteral("QUADRO-EL/2/A/0"), QStringLiteral("INT-BIP16/4/A/1"),
                                       QStringLiteral("CAV-FG7-3G25/20/A/1"), QStringLiteral("KIT-STAFFA/4/A/1"),
                                       QStringLiteral("/0/V/0")}));
    EXPECT_EQ(scalar(commesse(),
                     QStringLiteral("SELECT DESCRIZION FROM ") + lines("tbComm") +
                         QStringLiteral(" WHERE SQZ > ? AND TIPO = 'V'"),
                     {mark})
                  .toString(),
              QStringLiteral("Assemblato su richiesta"));
    EXPECT_TRUE(prompt.log().isEmpty());

    // Moves the mark past the first pick, so the list after the refused one must be empty.
    mark = scalar(commesse(), QStringLiteral("SELECT MAX(SQZ) FROM ") + lines("tbComm")).toLongLong();
    // The cable is the second component, so the panel and the breaker are already written when the
    // insert fails. Refusing the first line would not show that earlier ones are taken back.
    refuseLine(QStringLiteral("CAV-FG7-3G25"));
    const QString before = everything();
    prompt.answer(ui::vbOK);
    pick(14);
    // The first pick logged nothing, so this single entry is the error box of the failed one.
    EXPECT_EQ(prompt.log().size(), 1);
    // Covers more than the job's lines: stock, commitments and last sales must have been rolled
    // back along with them.
    EXPECT_EQ(everything(), before);
    EXPECT_TRUE(newLines().isEmpty());

    // "Conto Lav." on a job: the components in place of the panel, and no stock moved
    auto s = db::pooledSession(commesse());
    // The refused code has to be allowed again, as the next pick writes the same cable line.
    // PostgreSQL needs the table named to drop a trigger; SQLite goes by the trigger's name alone.
    s->executeNative(onPostgres() ? QStringLiteral("DROP TRIGGER refuse_line ON ") + s->catalogue().toLower() + u'.' +
                                        lines("tbComm").toLower()
                                  : QStringLiteral("DROP TRIGGER refuse_line"));
    pick(16);
    // The quantities are those of "Materiali", but RUN is 0 here.
    EXPECT_EQ(newLines(), (QStringList{QStringLiteral("INT-BIP16/4/A/0"), QStringLiteral("CAV-FG7-3G25/20/A/0"),
                                       QStringLiteral("KIT-STAFFA/4/A/0")}));
    // `before` still holds, since the refused pick changed nothing. The first five tables are
    // compared, last sales included; only the job's lines may differ.
    EXPECT_EQ(everything().section(u'\n', 0, 4), before.section(u'\n', 0, 4));
    EXPECT_EQ(scalar(commesse(),
                     QStringLiteral("SELECT COUNT(*) FROM ") + lines("tbComm") +
                         QStringLiteral(" WHERE SQZ > ? AND NUMERO = ?"),
                     {mark, qlonglong(panel)})
                  .toInt(),
              0);
}

// The work sheet (3004) takes the article's code, description, number, quantity and the
// drawing codes that are not Null; the picker closes. A sheet without a box is told and the
// picker stays open.
TEST_F(BomRowsTest, OkWritesTheArticleBackIntoTheWorkSheet)
{
    ui::TestPrompt prompt;
    const long screws = article("VIT-M8X30");
    // One drawing code is filled and the other Null, so that both ways can be checked: the first
    // overwrites its box, the second must leave its box alone.
    run(articoli(), QStringLiteral("UPDATE tbArticoli SET CODDSSP = 'SP-1', CODDSVR = NULL WHERE NUMERO = ?"),
        {qlonglong(screws)});
    BomCallerStandIn sheet;
    // MaskEdBox21 is left out on purpose, for the failing round that comes first.
    for (const char *name : {"Text9", "Text10", "Text11", "MaskEdBox6", "MaskEdBox36", "MaskEdBox20"})
        sheet.box(name);
    GWindows().Finestre.add(QStringLiteral("Tremilaquatt"), &sheet.window);
    // without MaskEdBox21 the write-back stops with the error box
    prompt.answer(ui::vbOK);
    withPicker(QStringLiteral("3004"), QString(), [&](frmSeekA &w) {
        moveToCode(w, QStringLiteral("VIT-M8X30"));
        w.MaskEdBox1->setText(QStringLiteral("7"));
        w.MaskEdBox1_LostFocus();
        // click() does nothing on a disabled button, and the missing error box would then look
        // like a fault of the write-back.
        ASSERT_TRUE(w.Cmd1->isEnabled());
        w.Cmd1->click();
        // After the error the picker is still open, so the user does not lose the choice.
        EXPECT_TRUE(w.loaded());
    });
    EXPECT_EQ(prompt.log().size(), 1);
    // Completes the sheet. The text put in is the marker for the Null drawing code: if Null were
    // written as an empty string, "kept" would be gone.
    sheet.box("MaskEdBox21")->setText(QStringLiteral("kept"));
    withPicker(QStringLiteral("3004"), QString(), [&](frmSeekA &w) {
        moveToCode(w, QStringLiteral("VIT-M8X30"));
        w.MaskEdBox1->setText(QStringLiteral("7"));
        w.MaskEdBox1_LostFocus();
        w.Cmd1->click();
        EXPECT_FALSE(w.loaded());
    });
    EXPECT_EQ(sheet.text("Text9"), QStringLiteral("VIT-M8X30"));
    EXPECT_EQ(sheet.text("Text10"), QStringLiteral("VITE TE ZINCATA M8X30"));
    EXPECT_EQ(sheet.text("Text11"), QString::number(screws));
    EXPECT_EQ(sheet.text("MaskEdBox6"), QStringLiteral("7"));
    EXPECT_EQ(sheet.text("MaskEdBox36"), QStringLiteral("DIS-0101"));
    EXPECT_EQ(sheet.text("MaskEdBox20"), QStringLiteral("SP-1"));
    EXPECT_EQ(sheet.text("MaskEdBox21"), QStringLiteral("kept"));
    GWindows().Finestre.remove(QStringLiteral("Tremilaquatt"));

    // the sheet's own article button (F5) opens the picker that writes back into it
    frmComm1 real;
    GWindows().Finestre.add(QStringLiteral("Tremilaquatt"), &real);
    // The callback plays the user's part while the picker is open, so the key press below can
    // return. It must be installed before the event is sent.
    frmSeekA::setModalRunner([&](frmSeekA &w) {
        moveToCode(w, QStringLiteral("VIT-M8X30"));
        w.MaskEdBox1->setText(QStringLiteral("5"));
        w.MaskEdBox1_LostFocus();
        w.Cmd1->click();
        // Closes a picker that OK left open, so that a failed write-back shows in the checks below
        // and not as a window left behind.
        if (w.loaded())
            w.Unload();
    });
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QCoreApplication::sendEvent(&real, &f5);
    // Lets events that are still queued run before the fields are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(real.Text9->text(), QStringLiteral("VIT-M8X30"));
    EXPECT_EQ(real.Text11->text(), QString::number(screws));
    EXPECT_EQ(real.MaskEdBox6->text(), QStringLiteral("5"));
    EXPECT_TRUE(real.Option10->isChecked());
}

// From the analytic jobs window: F2, the site panel picked with "Materiali" ticked. The real
// job lines hold the panel's line with its analytic account and class, then its components;
// the job's launch commits the panel, and the customer's last sale is kept.
TEST_F(BomRowsTest, FromTheAnalyticJobsWindowThePanelComesWithItsMaterials)
{
    ui::TestPrompt prompt;
    GLocale().StileDataSql = 103;
    // The command started below is given this tool, looked up by the same band and tool names, so
    // both have to exist first.
    main->commandBar()
        ->addBand(QStringLiteral("Movimenti Analitici"), ui::BandType::Toolbar)
        .addTool(QStringLiteral("Commesse"), ui::ButtonTool, QStringLiteral("Commesse Cliente"));
    run(commesse(), QStringLiteral("UPDATE ") + lines("tbCom") + QStringLiteral(" SET DEPOSITO = 0 WHERE NUMERO = 2"));
    const long panel = article("QUADRO-EL");
    // Taken from the job itself: the last sale is recorded per customer and article, and the
    // counts before and after must be for the customer of this job.
    const QVariant customer = scalar(commesse(), QStringLiteral("SELECT CODICE_CF FROM ") + lines("tbCom") +
                                                     QStringLiteral(" WHERE NUMERO = 2"));
    ASSERT_GT(customer.toInt(), 0);
    // Counts the rows for this customer and article, so a sale recorded for someone else would not
    // satisfy the check.
    const auto lastSales = [&] {
        return scalar(articoli(), QStringLiteral("SELECT COUNT(*) FROM tbUltVend WHERE CODICE_CF = ? AND NUMERO = ?"),
                      {customer, qlonglong(panel)})
            .toInt();
    };
    const auto production = [&] {
        return scalar(articoli(), QStringLiteral("SELECT QTAPROD FROM tbArt WHERE NUMERO = ?"), {qlonglong(panel)})
            .toDouble();
    };
    // Both figures are read before the pick and compared afterwards, so the demonstration data may
    // start from any value.
    const int salesBefore = lastSales();
    const double productionBefore = production();
    jobsCommands().first().run(
        *main, main->commandBar()->Bands(QStringLiteral("Movimenti Analitici")).Tools(QStringLiteral("Commesse")),
        QString());
    QCoreApplication::processEvents();
    // The cast gives null both when nothing is registered and when another kind of window is. The
    // check after it prints the prompts, which tell why the window did not open.
    auto *jobs = qobject_cast<frmComm *>(GWindows().Finestre.item(QStringLiteral("Tremila")));
    ASSERT_NE(jobs, nullptr) << prompt.describe().toStdString();
    // The same job SetUp took its document number from; on another one newLines() would mix in
    // lines of the wrong document.
    moveTo(jobs->DatMov, QStringLiteral("NUMERO"), 2);
    jobs->SSTab1->setCurrentIndex(1);
    // The header has to be locked for editing before a line can be picked into it, which is
    // checked before F2 is sent.
    jobs->AbilitaModifica();
    ASSERT_TRUE(jobs->headerLocked());
    bool confirmed = false;
    frmSeekA::setModalRunner([&](frmSeekA &w) {
        moveToCode(w, QStringLiteral("QUADRO-EL"));
        w.vrf7->setText(customer.toString());
        w.toolById(11).setEnabled(true);
        w.MaskEdBox1->setText(QStringLiteral("2"));
        w.MaskEdBox1_LostFocus();
        // the panel is priced by hand: it has no sale list of its own
        w.MaskEdBox2->setText(QStringLiteral("260"));
        // The price was set in code, so the total is worked out again by hand before OK is looked
        // at.
        w.CalcTot();
        w.toolById(14).setChecked(true);
        // Noted before the click, while the picker is sure to be open, and checked outside the
        // callback.
        confirmed = w.Cmd1->isEnabled();
        w.Cmd1->click();
        if (w.loaded())
            w.Unload();
    });
    // Sent to the grid of lines and not to the window, as when the user presses F2 while in the
    // rows.
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QCoreApplication::sendEvent(jobs->GridMovv, &f2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(newLines(), (QStringList{QStringLiteral("QUADRO-EL/2/A/0"), QStringLiteral("INT-BIP16/4/A/1"),
                                       QStringLiteral("CAV-FG7-3G25/20/A/1"), QStringLiteral("KIT-STAFFA/4/A/1")}));
    const db::QueryResult line = run(commesse(),
                                     QStringLiteral("SELECT CODCONTO, TIPOCONTO, TIPOCOSTO, SPECIFCOSTO FROM ") +
                                         lines("tbComm") + QStringLiteral(" WHERE SQZ > ? AND NUMERO = ?"),
                                     {mark, qlonglong(panel)});
    // The expected class is read from the chart of accounts instead of being written here, so the
    // check is that the line agrees with its account, whatever the demonstration chart says.
    const db::QueryResult chart = run(contab(), QStringLiteral("SELECT TIPOCONTO, TIPOCOSTO, SPECIFCOSTO FROM "
                                                               "tbXPConti WHERE CODCONTO = '101003'"));
    ASSERT_EQ(line.rowCount, 1);
    ASSERT_EQ(chart.rowCount, 1);
    EXPECT_EQ(line.cells.value(0).toString(), QStringLiteral("101003"));
    // The line's query has the account in front, so its three class columns are one place further
    // on than those of the chart.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(line.cells.value(i + 1).toInt(), chart.cells.value(i).toInt());
    EXPECT_GT(production(), productionBefore);
    // Just one more row: the components that came with the panel add none for the panel's number.
    EXPECT_EQ(lastSales(), salesBefore + 1);
    jobs->close();
}

// A document's rows (403) take the article in their blank current row, or in a new row when
// the current one has a price; a bill's editor (401) gets a component row of its bill.
TEST_F(BomRowsTest, OkWritesARowIntoADocumentOrABillEditor)
{
    ui::TestPrompt prompt;
    GOptions().MagOpen = false;
    const long screws = article("VIT-M8X30"), panel = article("QUADRO-EL");
    // Adds a line with no article and the given price. Having just been inserted, it has the
    // highest SQZ, which is what is returned.
    const auto addLine = [&](double price) {
        run(commesse(),
            QStringLiteral("INSERT INTO ") + lines("tbComm") +
                QStringLiteral(" (NUMERO_DOC, DESCRIZION, PREZZ_VEND) VALUES (?, '', ?)"),
            {qlonglong(job), price});
        return scalar(commesse(), QStringLiteral("SELECT MAX(SQZ) FROM ") + lines("tbComm")).toLongLong();
    };
    const auto pick = [&](const char *caller, const char *quantity) {
        withPicker(QString::fromLatin1(caller), QString(), [&](frmSeekA &w) {
            moveToCode(w, QStringLiteral("VIT-M8X30"));
            w.MaskEdBox1->setText(QString::fromLatin1(quantity));
            w.MaskEdBox1_LostFocus();
            // Calls the handler itself, so the outcome does not depend on whether the button is
            // enabled.
            w.Cmd1_Click();
        });
    };
    BomCallerStandIn document;
    struct Case {
        const char *name;
        double price;
        int linesAdded;
    };
    // With price 0 the row counts as blank and is filled, leaving one row from `current` on. With
    // price 5 it is kept and a second one is added after it.
    for (const Case &c : {Case{"a blank row is filled", 0, 0}, Case{"a row with only a price stays", 5, 1}}) {
        SCOPED_TRACE(c.name);
        // The row is inserted before bindJob() opens the lines, so that the recordset contains it
        // and can be moved to it.
        const qlonglong current = addLine(c.price);
        bindJob(document, QStringLiteral("Quattroctre"));
        moveTo(document.DatMovv, QStringLiteral("SQZ"), current);
        pick("403", "6");
        GWindows().Finestre.remove(QStringLiteral("Quattroctre"));
        // Starts at the current row itself, not after it, to tell filling from adding.
        const db::QueryResult r = run(commesse(),
                                      QStringLiteral("SELECT SQZ, CODICE, QUANTITA, NUMERO FROM ") + lines("tbComm") +
                                          QStringLiteral(" WHERE SQZ >= ? ORDER BY SQZ"),
                                      {current});
        ASSERT_EQ(r.rowCount, 1 + c.linesAdded);
        // Index of the first cell of the row that took the article: 0 when the current row was
        // filled, 4 when it is the second row.
        const int filled = c.linesAdded * 4;
        EXPECT_EQ(r.cells[filled + 1].toString(), QStringLiteral("VIT-M8X30"));
        EXPECT_DOUBLE_EQ(r.cells[filled + 2].toDouble(), 6);
        EXPECT_EQ(r.cells[filled + 3].toInt(), screws);
    }

    BomCallerStandIn editor;
    auto *head = new ui::DataControl(&editor.window);
    head->setObjectName(QStringLiteral("DatDist"));
    auto *components = new ui::DataControl(&editor.window);
    components->setObjectName(QStringLiteral("DatDistt"));
    auto bill = std::make_shared<db::Recordset>();
    bill->Open(QStringLiteral("SELECT * FROM tbDist WHERE NUMERO = ?"), articoli(), db::adOpenKeyset,
               db::adLockOptimistic, {qlonglong(panel)});
    head->setRecordset(bill);
    auto rows = std::make_shared<db::Recordset>();
    rows->Open(QStringLiteral("SELECT * FROM tbDistt WHERE NUMERO = ? ORDER BY SQZ"), articoli(), db::adOpenKeyset,
               db::adLockOptimistic, {qlonglong(panel)});
    components->setRecordset(rows);
    GWindows().Finestre.add(QStringLiteral("Quattrocento"), &editor.window);
    // Counted before the pick; the new component must be the row right after these.
    const int before = rows->RecordCount();
    // Values that only this test sets on the article, so finding them in the component row proves
    // they were copied from it.
    run(articoli(), QStringLiteral("UPDATE tbArticoli SET CODICE_MAT = 3, REVV = 'B' WHERE NUMERO = ?"),
        {qlonglong(screws)});
    pick("401", "3");
    GWindows().Finestre.remove(QStringLiteral("Quattrocento"));
    const db::QueryResult added = run(articoli(),
                                      QStringLiteral("SELECT NUMERO1, CODICE, QUANTITA, CODICE_MAT, REVV FROM tbDistt "
                                                     "WHERE NUMERO = ? ORDER BY SQZ"),
                                      {qlonglong(panel)});
    ASSERT_EQ(added.rowCount, before + 1);
    // The rows are in SQZ order with five columns each, so before * 5 is the first cell of the
    // added one.
    EXPECT_EQ(added.cells[before * 5].toInt(), screws);
    EXPECT_EQ(added.cells[before * 5 + 1].toString(), QStringLiteral("VIT-M8X30"));
    EXPECT_DOUBLE_EQ(added.cells[before * 5 + 2].toDouble(), 3);
    EXPECT_EQ(added.cells[before * 5 + 3].toInt(), 3);
    EXPECT_EQ(added.cells[before * 5 + 4].toString(), QStringLiteral("B"));
    // The prompt has been listening since the start of the test, so this covers both document rows
    // and the bill's component.
    EXPECT_TRUE(prompt.log().isEmpty());
}

// A bill's editor starting a bill (400): an article that has a bill is refused with 240; any
// other fills the editor's new bill record, which the editor saves. A production load (402)
// gets a row of the article, with the load's batch as its variant when none is typed.
TEST_F(BomRowsTest, OkStartsABillOrAddsALoadRow)
{
    ui::TestPrompt prompt;
    GOptions().MagOpen = false;
    const long screws = article("VIT-M8X30"), panel = article("QUADRO-EL");
    run(articoli(),
        QStringLiteral("UPDATE tbArticoli SET CODICE_MAT = 3, TRATT_SUP = 'ZINCATURA', TRATT_TER = 'NESSUNO', "
                       "REVV = 'B' WHERE NUMERO = ?"),
        {qlonglong(screws)});
    // Quantity and variant are passed as text, so that "" can stand for a box the user left empty.
    const auto pick = [&](const char *caller, const char *code, const char *quantity, const char *variant) {
        withPicker(QString::fromLatin1(caller), QString(), [&](frmSeekA &w) {
            moveToCode(w, QString::fromLatin1(code));
            w.MaskEdBox1->setText(QString::fromLatin1(quantity));
            w.Text1->setText(QString::fromLatin1(variant));
            w.Cmd1_Click();
        });
    };

    BomCallerStandIn editor;
    auto *head = new ui::DataControl(&editor.window);
    head->setObjectName(QStringLiteral("DatDist"));
    GWindows().Finestre.add(QStringLiteral("Quattrocento"), &editor.window);
    // Binds the editor's head to the bill of one article. A number that no bill has, such as -1,
    // gives an empty recordset, ready for AddNew.
    const auto billOf = [&](long number) {
        auto bill = std::make_shared<db::Recordset>();
        bill->Open(QStringLiteral("SELECT * FROM tbDist WHERE NUMERO = ?"), articoli(), db::adOpenKeyset,
                   db::adLockOptimistic, {qlonglong(number)});
        head->setRecordset(bill);
        return bill;
    };
    // The panel already has a bill, and this is what the refusal depends on.
    billOf(panel);
    prompt.answer(ui::vbOK);
    pick("400", "QUADRO-EL", "", "");
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_EQ(prompt.log()[0].text, DizionMsg(240));

    const db::RecordsetPtr bill = billOf(-1);
    // The new record is begun here, as the editor would do; the picker is expected to find it open
    // and fill it.
    bill->AddNew();
    pick("400", "VIT-M8X30", "", "");
    // Read from the pending record, not from the table, since nothing is saved yet.
    EXPECT_EQ(bill->value(QStringLiteral("NUMERO")).toInt(), screws);
    EXPECT_EQ(bill->value(QStringLiteral("CODICE")).toString(), QStringLiteral("VIT-M8X30"));
    const QString billCount = QStringLiteral("SELECT COUNT(*) FROM tbDist WHERE CODICE = 'VIT-M8X30'");
    // Saving belongs to the editor: until Update() the table must not have the bill, so that the
    // user can still give it up.
    EXPECT_EQ(scalar(articoli(), billCount).toInt(), 0);
    bill->Update();
    const db::QueryResult saved = run(articoli(),
                                      QStringLiteral("SELECT DESCRIZION, UNITA_MIS1, CODICE_MAT, TRATT_SUP, TRATT_TER, "
                                                     "REVV FROM tbDist WHERE NUMERO = ?"),
                                      {qlonglong(screws)});
    ASSERT_EQ(saved.rowCount, 1);
    EXPECT_EQ(saved.cells[0].toString(), QStringLiteral("VITE TE ZINCATA M8X30"));
    // The unit is whatever the demonstration article has, so only its presence is checked.
    EXPECT_FALSE(saved.cells[1].toString().trimmed().isEmpty());
    EXPECT_EQ(saved.cells[2].toInt(), 3);
    EXPECT_EQ(saved.cells[3].toString(), QStringLiteral("ZINCATURA"));
    EXPECT_EQ(saved.cells[4].toString(), QStringLiteral("NESSUNO"));
    EXPECT_EQ(saved.cells[5].toString(), QStringLiteral("B"));
    GWindows().Finestre.remove(QStringLiteral("Quattrocento"));

    // The two dates differ so the test can tell which one is used: the row's DATACONS must be
    // 20012026, from DATACAR, and not 15012026. The blanks around the batch show that it is
    // trimmed.
    run(articoli(),
        QStringLiteral("INSERT INTO tbCarP (CODICE, NUMERO, DATA, RUNDOC, LOTTO, DATACAR) VALUES (901, ?, '15012026', "
                       "0, ' L-26/01 ', '20012026')"),
        {qlonglong(panel)});
    BomCallerStandIn load;
    auto *loadHead = new ui::DataControl(&load.window);
    loadHead->setObjectName(QStringLiteral("DatCarP"));
    auto *loadRows = new ui::DataControl(&load.window);
    loadRows->setObjectName(QStringLiteral("DatCarPP"));
    auto loadRecord = std::make_shared<db::Recordset>();
    loadRecord->Open(QStringLiteral("SELECT * FROM tbCarP WHERE CODICE = 901"), articoli(), db::adOpenKeyset,
                     db::adLockOptimistic);
    loadHead->setRecordset(loadRecord);
    auto rows = std::make_shared<db::Recordset>();
    rows->Open(QStringLiteral("SELECT * FROM tbCarPP WHERE CODICE = 901 ORDER BY SQZ"), articoli(), db::adOpenKeyset,
               db::adLockOptimistic);
    loadRows->setRecordset(rows);
    GWindows().Finestre.add(QStringLiteral("Quattrocdue"), &load.window);
    // Both boxes are empty, so the row gets quantity 1 and the load's batch as its variant. The
    // second pick types both, and what is typed wins.
    pick("402", "VIT-M8X30", "", "");
    pick("402", "VIT-M8X30", "4", "ROSSO");
    GWindows().Finestre.remove(QStringLiteral("Quattrocdue"));
    const db::QueryResult r =
        run(articoli(), QStringLiteral("SELECT NUMERO, CODICED, DESCRIZION, QUANTITA, VAR, ELAB, DATACONS FROM "
                                       "tbCarPP WHERE CODICE = 901 ORDER BY SQZ"));
    ASSERT_EQ(r.rowCount, 2);
    struct Expected {
        double quantity;
        const char *variant;
    };
    const Expected expected[] = {{1, "L-26/01"}, {4, "ROSSO"}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Start of row i in the flat list of seven columns a row.
        const QVariant *row = r.cells.constData() + i * 7;
        EXPECT_EQ(row[0].toInt(), screws);
        EXPECT_EQ(row[1].toString(), QStringLiteral("VIT-M8X30"));
        EXPECT_EQ(row[2].toString(), QStringLiteral("VITE TE ZINCATA M8X30"));
        EXPECT_DOUBLE_EQ(row[3].toDouble(), expected[i].quantity);
        EXPECT_EQ(row[4].toString(), QString::fromLatin1(expected[i].variant));
        EXPECT_EQ(row[5].toInt(), 1);
        EXPECT_EQ(row[6].toString(), QStringLiteral("20012026"));
    }
    // Still only the refusal with 240 from the start; neither the new bill nor the two load rows
    // asked anything.
    EXPECT_EQ(prompt.log().size(), 1);
}

// A job line carries the article's net weight and tare by its quantity, and with the job's
// "Auto Colli/Peso" the job's header gains its packages and weights, saved with the line; a
// line the table refuses leaves the header as it was. A job's header carries no levy flag:
// the levy leaves the line alone and says nothing.
TEST_F(BomRowsTest, OkAddsTheLinesWeightsToTheJobsHeader)
{
    ui::TestPrompt prompt;
    GOptions().MagOpen = false;
    GSession().ConfAnniOK = true;
    const long panel = article("QUADRO-EL");
    // The article itself is subject to the levy, so the 0 expected in PREZZ_CONAI cannot come from
    // an article without one.
    run(articoli(),
        QStringLiteral("UPDATE tbArticoli SET PESONETTO = 0.5, TARA = 0.1, PESOLORDO = 0, SOGGCONAI = 1, "
                       "CODMATCONAI = 1, UNITA_MISP = 'KG.' WHERE NUMERO = ?"),
        {qlonglong(panel)});
    // Starting figures of 1 make it visible that the line's values are added to the header and do
    // not replace it. The update comes before bindJob(), so the bound header starts from the same
    // figures as the table.
    run(commesse(),
        QStringLiteral("UPDATE ") + lines("tbCom") +
            QStringLiteral(" SET COLLPES1 = 1, NUMCOLLI = 1, PESO = 1, TARA = 1 WHERE NUMERO_DOC = ?"),
        {qlonglong(job)});
    BomCallerStandIn caller;
    bindJob(caller, QStringLiteral("Tremila"));
    const auto pick = [&] {
        withPicker(QStringLiteral("3000"), QString(), [&](frmSeekA &w) {
            moveToCode(w, QStringLiteral("QUADRO-EL"));
            w.MaskEdBox1->setText(QStringLiteral("2"));
            w.MaskEdBox1_LostFocus();
            w.Cmd1->click();
        });
    };
    const QString weights =
        QStringLiteral("SELECT NUMCOLLI, PESO, TARA FROM ") + lines("tbCom") + QStringLiteral(" WHERE NUMERO_DOC = ?");
    // Reads the table afresh, past the bound recordset, so it shows what was really saved.
    const auto headerWeights = [&] {
        const db::QueryResult r = run(commesse(), weights, {qlonglong(job)});
        return QStringLiteral("%1/%2/%3")
            .arg(r.cells[0].toDouble())
            .arg(r.cells[1].toDouble())
            .arg(r.cells[2].toDouble());
    };
    pick();
    EXPECT_TRUE(prompt.log().isEmpty());
    const db::QueryResult line = run(commesse(),
                                     QStringLiteral("SELECT PESONETTO, TARA, PREZZ_CONAI FROM ") + lines("tbComm") +
                                         QStringLiteral(" WHERE SQZ > ? AND NUMERO = ?"),
                                     {mark, qlonglong(panel)});
    ASSERT_EQ(line.rowCount, 1);
    // Two panels at 0.5 net and 0.1 tare give 1 and 0.2 on the line.
    EXPECT_DOUBLE_EQ(line.cells[0].toDouble(), 1);
    EXPECT_DOUBLE_EQ(line.cells[1].toDouble(), 0.2);
    EXPECT_DOUBLE_EQ(line.cells[2].toDouble(), 0);
    // two packages, 1 kg net plus 0.2 kg tare
    EXPECT_EQ(headerWeights(), QStringLiteral("3/2.2/2"));
    // No edit may be left pending: the header was saved together with the line.
    EXPECT_EQ(caller.DatMov->Recordset()->EditMode(), db::adEditNone);

    // The next line of the panel fails in the table, so the header's gain belonging to it has to
    // be given up as well.
    refuseLine(QStringLiteral("QUADRO-EL"));
    prompt.answer(ui::vbOK);
    pick();
    EXPECT_EQ(prompt.log().size(), 1);
    // The table is checked first, then the recordset the window shows. A weight left in the open
    // record would read 3.4, that is 2.2 plus another 1.2, and could be saved with the user's next
    // change.
    EXPECT_EQ(headerWeights(), QStringLiteral("3/2.2/2"));
    EXPECT_EQ(caller.DatMov->Recordset()->EditMode(), db::adEditNone);
    EXPECT_DOUBLE_EQ(caller.DatMov->Recordset()->value(QStringLiteral("PESO")).toDouble(), 2.2);
    // A setting of the whole session that SetUp does not reset, so it is put back for the tests
    // that follow.
    GSession().ConfAnniOK = false;
}

// The fiscal movement a picked row joins, by the picker's caller.
TEST_F(BomRowsTest, ThePickedRowsFiscalCausalFollowsTheCaller)
{
    GOptions().AutoFatt = false;
    GOptions().AutoFattCod = 42;
    // A header held in memory with the one column the function needs; 17 is a value of its own,
    // different from the fixed results and from the option's 42.
    auto header = db::Recordset::fromRows({{QStringLiteral("CODICE_CAUS"), db::adInteger}}, {QVariantList{17}});
    header->MoveFirst();
    // Callers 2 and 13 take the header's causal, 38 takes the one from the options, and 9, 33, 11
    // and 14 have fixed ones. The rest, the job callers among them, join no movement and give 0.
    const std::pair<const char *, long> cases[] = {{"9", 5},   {"33", 5},  {"11", 3},   {"14", 3},   {"2", 17},
                                                   {"13", 17}, {"38", 42}, {"3000", 0}, {"3001", 0}, {"0", 0}};
    for (const auto &[caller, causal] : cases) {
        SCOPED_TRACE(caller);
        EXPECT_EQ(pickedRowFiscalCausal(QString::fromLatin1(caller), *header), causal);
    }
    // With AutoFatt on, caller 38 gives 0 although AutoFattCod is still 42.
    GOptions().AutoFatt = true;
    EXPECT_EQ(pickedRowFiscalCausal(QStringLiteral("38"), *header), 0);
    GOptions().AutoFatt = false;
    GOptions().AutoFattCod = 0;
}

} // namespace
