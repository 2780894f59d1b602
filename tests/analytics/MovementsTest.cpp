// Analytic movements: the spread of a movement's total over its lines, the window's
// detail under its lock (the causal and party pickers, a line change that blocks the
// movement from the posting engine), "Cancella" of posted movements, the search
// condition, a movement held by another user, the range deletion "Scarica" and the print.
#include "BudgetFixture.h"

#include "analytics/engine/MovementSpread.h"
#include "analytics/frmMovAna.h"
#include "analytics/frmMovBud.h"
#include "analytics/frmSqlAnal.h"
#include "core/UserNames.h"
#include "core/windows/frmSeekX1.h"
#include "lookup/frmSeekCF.h"
#include "lookup/frmSeekXXX.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace movements_test
{

// ---- the spread

struct SpreadCase {
    const char *what;
    double total;
    QList<MovementLine> lines;
    bool byPercentage;
    bool byQuantity;
    int decimals;
    QList<double> amounts;
    double newTotal;
};

MovementLine byPerc(double p)
{
    return {0, p, 0};
}
MovementLine byQty(double q)
{
    return {0, 0, q};
}

TEST(MovementSpreadTest, SharesAreRoundedByTheLargestRemainderAndKeepWhatIsSpread)
{
    const SpreadCase cases[] = {
        {"50/30/20 of 1000", 1000, {byPerc(50), byPerc(30), byPerc(20)}, true, false, 2, {500, 300, 200}, 1000},
        {"50/30 of 1000 keeps 800", 1000, {byPerc(50), byPerc(30)}, true, false, 2, {500, 300}, 800},
        {"100 over quantities 1/1/1", 100, {byQty(1), byQty(1), byQty(1)}, false, true, 2, {33.34, 33.33, 33.33}, 100},
        {"100 over 1/1/1, whole units", 100, {byQty(1), byQty(1), byQty(1)}, false, true, 0, {34, 33, 33}, 100},
        {"33.3/33.3/33.4 % of 100, whole units",
         100,
         {byPerc(33.3), byPerc(33.3), byPerc(33.4)},
         true,
         false,
         0,
         {33, 33, 34},
         100},
        {"32.5/32.5/34.5/0.5 % of 1.00: no line below 0",
         1,
         {byPerc(32.5), byPerc(32.5), byPerc(34.5), byPerc(0.5)},
         true,
         false,
         2,
         {0.33, 0.33, 0.34, 0},
         1},
        {"0.01 over three equal quantities keeps the cent",
         0.01,
         {byQty(1), byQty(1), byQty(1)},
         false,
         true,
         2,
         {0.01, 0, 0},
         0.01},
        {"0.01 at 33.34/33.33/33.33 % keeps the cent",
         0.01,
         {byPerc(33.34), byPerc(33.33), byPerc(33.33)},
         true,
         false,
         2,
         {0.01, 0, 0},
         0.01},
        {"a share of 0 leaves the residue to the next line",
         100,
         {byQty(0), byQty(1), byQty(1), byQty(1)},
         false,
         true,
         2,
         {0, 33.34, 33.33, 33.33},
         100},
        {"a percentage change wins over a quantity change",
         200,
         {{0, 25, 9}, {0, 75, 1}},
         true,
         true,
         2,
         {50, 150},
         200},
        {"quantities adding up to 0: no spread", 100, {{10, 0, 0}, {20, 0, 0}}, false, true, 2, {10, 20}, 30},
        {"no change: the lines are summed",
         100,
         {{10.5, 50, 1}, {20.25, 50, 1}},
         false,
         false,
         2,
         {10.5, 20.25},
         30.75},
    };
    for (const SpreadCase &c : cases) {
        const MovementSpread s = spreadMovementTotal(c.total, c.lines, c.byPercentage, c.byQuantity, c.decimals);
        ASSERT_EQ(s.amounts.size(), c.amounts.size()) << c.what;
        for (int i = 0; i < c.amounts.size(); ++i)
            EXPECT_DOUBLE_EQ(s.amounts[i], c.amounts[i]) << c.what << " line " << i;
        EXPECT_DOUBLE_EQ(s.total, c.newTotal) << c.what;
    }
}

// ---- the window

class MovementsTest : public BudgetTest
{
protected:
    void SetUp() override
    {
        BudgetTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GOptions().NumDecPrz = 2;
        setSessionUser(QStringLiteral("ADMIN"));
        run(contabpn(), QStringLiteral("DELETE FROM tbMovv26"));
        run(contabpn(), QStringLiteral("DELETE FROM tbMov26"));
    }
    void TearDown() override
    {
        frmSeekCF::setModalRunner({});
        frmSeekXXX::setModalRunner({});
        frmSqlAnal::setModalRunner({});
        frmSeekX1::setModalRunner({});
        for (auto &window : windows)
            window.reset();
        GWindows().Finestre.remove(QStringLiteral("Seimilauno"));
        setSessionUser(QStringLiteral("ADMIN"));
        BudgetTest::TearDown();
    }

    // A window as the main window's opener binds it (Tag "Movimenti Analitici").
    frmMovAna &open()
    {
        windows.push_back(std::make_unique<frmMovAna>());
        frmMovAna &w = *windows.back();
        w.setTag(QStringLiteral("Movimenti Analitici"));
        w.StrAdo0 = CampiGrid(*w.GridMov) + QStringLiteral(", DAANALIT, DATADOC, NUMCAUS");
        w.DatMov->setConnectionString(contabpn());
        w.DatMovv->setConnectionString(contabpn());
        QueryDB2(w.DatMov, QString(),
                 QStringLiteral("SELECT ") + w.StrAdo0 + QStringLiteral(" FROM tbMov26 ORDER BY NUMERO"), QString());
        return w;
    }
    // A window as the posting engine shows it: the entry's movement, `GridMov.Tag` "X".
    frmMovAna &openAsEngine(int numReg)
    {
        windows.push_back(std::make_unique<frmMovAna>());
        frmMovAna &w = *windows.back();
        w.setTag(QStringLiteral("Analitica"));
        w.StrAdo0 = CampiGrid(*w.GridMov) + QStringLiteral(", DAANALIT, DATADOC, NUMCAUS");
        w.DatMov->setConnectionString(contabpn());
        w.DatMovv->setConnectionString(contabpn());
        QueryDB2(w.DatMov, QString(),
                 QStringLiteral("SELECT ") + w.StrAdo0 + QStringLiteral(" FROM tbMov26 WHERE NUMREG = ?"), QString(),
                 {numReg});
        w.GridMov->setTag(QStringLiteral("X"));
        w.SSTab1->setCurrentIndex(1);
        w.SSTab1->setTabVisible(0, false);
        w.setEditable(true);
        return w;
    }
    // A movement; its NUMERO.
    int addMovement(int causal, double total, bool handMade = true, int numReg = 0)
    {
        run(contabpn(),
            QStringLiteral("INSERT INTO tbMov26 (DATA, NUMCAUS, CAUSALE, TIPOCAUS, TOTXXX, DAANALIT, NUMREG, BLOC) "
                           "VALUES ('100326', ?, ?, 'U', ?, ?, ?, 0)"),
            {causal, causal ? QVariant(QStringLiteral("CAUSALE %1").arg(causal)) : QVariant(), total, handMade ? 1 : 0,
             numReg ? QVariant(numReg) : QVariant()});
        return scalar(contabpn(), QStringLiteral("SELECT MAX(NUMERO) FROM tbMov26")).toInt();
    }
    void addLine(int movement, int centre = 1, const QString &date = QStringLiteral("100326"), double amount = 0)
    {
        run(contabpn(),
            QStringLiteral(
                "INSERT INTO tbMovv26 (NUMERO, CODCONTO, DESCR1, TIPOCONTO, CODCENTROC, CENTRO, DATACONS, "
                "PREZZ_VEND, VALPERC, VALQTA) VALUES (?, '201003', 'CONSULENZE', 1, ?, 'CENTRO', ?, ?, 0, 0)"),
            {movement, centre, date, amount});
    }
    QVariant header(int movement, const char *column)
    {
        return scalar(contabpn(),
                      QStringLiteral("SELECT %1 FROM tbMov26 WHERE NUMERO = ?").arg(QString::fromLatin1(column)),
                      {movement});
    }
    QList<double> amounts(int movement)
    {
        const db::QueryResult r = run(
            contabpn(), QStringLiteral("SELECT PREZZ_VEND FROM tbMovv26 WHERE NUMERO = ? ORDER BY SQZ"), {movement});
        QList<double> out;
        for (int i = 0; i < r.rowCount; ++i)
            out << r.cells[i].toDouble();
        return out;
    }
    int lineCount(int movement)
    {
        return scalar(contabpn(), QStringLiteral("SELECT COUNT(*) FROM tbMovv26 WHERE NUMERO = ?"), {movement}).toInt();
    }
    bool exists(int movement) { return header(movement, "NUMERO").isValid(); }
    // Types the percentages into the lines, one line after the other.
    static void typePercentages(frmMovAna &w, const QStringList &percentages)
    {
        const db::RecordsetPtr lines = w.DatMovv->Recordset();
        lines->MoveFirst();
        for (const QString &p : percentages) {
            ASSERT_TRUE(typeInto(w.GridMovv, 7, p)) << p.toStdString();
            lines->MoveNext();
        }
        lines->MoveFirst();
    }
    static bool toolEnabled(frmMovAna &w, const char *tool)
    {
        return w.ActiveBar22->Bands(QStringLiteral("Principale")).Tools(QString::fromLatin1(tool)).Enabled();
    }

    std::vector<std::unique_ptr<frmMovAna>> windows;
};

// Percentages typed into the lines spread the movement's total when the detail is left,
// and the changed lines block the movement from the posting engine; in the window the
// engine shows, the same change spreads but does not block it.
TEST_F(MovementsTest, ALineChangeBlocksTheMovementOnlyOutsideTheEnginesWindow)
{
    const int handMade = addMovement(1, 1000);
    addLine(handMade, 1, QStringLiteral("100326"), 1000);
    addLine(handMade);
    addLine(handMade);
    frmMovAna &w = open();
    moveTo(w.DatMov, QStringLiteral("NUMERO"), handMade);
    w.SSTab1->setCurrentIndex(1);
    ASSERT_TRUE(w.rowLocked());
    ASSERT_TRUE(w.GridMovv->AllowUpdate());
    typePercentages(w, {QStringLiteral("50"), QStringLiteral("30"), QStringLiteral("20")});
    EXPECT_TRUE(w.Check2->isChecked());
    w.SSTab1->setCurrentIndex(0);
    EXPECT_FALSE(w.rowLocked());
    EXPECT_EQ(amounts(handMade), (QList<double>{500, 300, 200}));
    EXPECT_DOUBLE_EQ(header(handMade, "TOTXXX").toDouble(), 1000);
    EXPECT_EQ(header(handMade, "BLOC").toInt(), 1);

    const int posted = addMovement(1, 100, false, 77);
    addLine(posted, 1, QStringLiteral("100326"), 100);
    addLine(posted);
    addLine(posted);
    frmMovAna &engine = openAsEngine(77);
    ASSERT_TRUE(engine.rowLocked());
    const db::RecordsetPtr lines = engine.DatMovv->Recordset();
    lines->MoveFirst();
    for (int i = 0; i < 3; ++i, lines->MoveNext())
        ASSERT_TRUE(typeInto(engine.GridMovv, 8, QStringLiteral("1")));
    engine.CalcTot(); // "Forza ricalcolo"
    EXPECT_EQ(amounts(posted), (QList<double>{33.34, 33.33, 33.33}));
    engine.Uscita();
    EXPECT_DOUBLE_EQ(header(posted, "TOTXXX").toDouble(), 100);
    EXPECT_EQ(header(posted, "BLOC").toInt(), 0);
}

// The detail shows beside the total the share its lines spread: the sum of their percentages.
TEST_F(MovementsTest, TheDetailShowsTheShareItsLinesSpread)
{
    const int movement = addMovement(1, 1000);
    addLine(movement, 1, QStringLiteral("100326"), 600);
    addLine(movement, 1, QStringLiteral("100326"), 400);
    run(contabpn(), QStringLiteral("UPDATE tbMovv26 SET VALPERC = PREZZ_VEND / 10 WHERE NUMERO = ?"), {movement});
    frmMovAna &w = open();
    moveTo(w.DatMov, QStringLiteral("NUMERO"), movement);
    w.SSTab1->setCurrentIndex(1);
    ASSERT_TRUE(w.rowLocked());
    EXPECT_EQ(w.Text10->text(), QStringLiteral("100,00"));
    w.SSTab1->setCurrentIndex(0);
}

// A movement without a causal has its lines and line toolbar disabled; the causal picker
// gives it one and enables them; once it has a line the causal can no longer change.
TEST_F(MovementsTest, TheCausalIsChosenOnceAndThenRefused)
{
    const int movement = addMovement(0, 0);
    frmMovAna &w = open();
    moveTo(w.DatMov, QStringLiteral("NUMERO"), movement);
    w.SSTab1->setCurrentIndex(1);
    ASSERT_TRUE(w.rowLocked());
    EXPECT_FALSE(w.GridMovv->isEnabled());
    EXPECT_FALSE(w.ActiveBarPP->isEnabled());
    frmSeekXXX::setModalRunner([](frmSeekXXX &lookup) {
        const db::RecordsetPtr rs = lookup.DatXXX->Recordset();
        rs->MoveFirst();
        rs->Find(QStringLiteral("NUMERO = 2"));
        ASSERT_FALSE(rs->Eof());
        lookup.ConfermaXXX();
    });
    w.Command1_Click();
    EXPECT_EQ(w.DatMov->Recordset()->value(QStringLiteral("NUMCAUS")).toInt(), 2);
    EXPECT_EQ(w.DatMov->Recordset()->value(QStringLiteral("TIPOCAUS")).toString(), QStringLiteral("U"));
    EXPECT_TRUE(w.GridMovv->isEnabled());
    EXPECT_TRUE(w.ActiveBarPP->isEnabled());
    w.SSTab1->setCurrentIndex(0);
    EXPECT_EQ(header(movement, "NUMCAUS").toInt(), 2);

    addLine(movement);
    moveTo(w.DatMov, QStringLiteral("NUMERO"), movement);
    w.SSTab1->setCurrentIndex(1);
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        w.Command1_Click();
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(682)});
    }
    w.SSTab1->setCurrentIndex(0);
    EXPECT_EQ(header(movement, "NUMCAUS").toInt(), 2);
}

// The party picker: suppliers for causals 2 and 4, customers for 1 and 3, none for the
// other causals nor for a movement posted from the journal; the chosen party is written.
TEST_F(MovementsTest, ThePartyPickerFollowsTheCausal)
{
    run(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("CLIENTI.mdf")),
        QStringLiteral("INSERT INTO tbFornitori (NOMINATIVO) VALUES ('FORNITORE DI PROVA')"));
    struct Case {
        int causal;
        bool handMade;
        const char *kind; // "" when the picker is disabled
    };
    const Case cases[] = {{1, true, "C"}, {2, true, "F"}, {3, true, "C"},
                          {4, true, "F"}, {5, true, ""},  {1, false, ""}};
    for (const Case &c : cases) {
        const int movement = addMovement(c.causal, 0, c.handMade);
        frmMovAna &w = open();
        moveTo(w.DatMov, QStringLiteral("NUMERO"), movement);
        w.SSTab1->setCurrentIndex(1);
        ASSERT_TRUE(w.rowLocked());
        EXPECT_EQ(w.Command5->isEnabled(), *c.kind != 0) << c.causal << " " << c.handMade;
        if (!*c.kind) {
            w.SSTab1->setCurrentIndex(0);
            continue;
        }
        QString kind;
        QString caption;
        frmSeekCF::setModalRunner([&](frmSeekCF &search) {
            kind = search.vrf1->text();
            caption = search.windowTitle();
            const db::RecordsetPtr rs = search.DatSeekCF->Recordset();
            if (kind == QLatin1String("F") && c.causal == 4) {
                rs->MoveFirst();
                rs->Find(QStringLiteral("NOMINATIVO = 'FORNITORE DI PROVA'"));
                ASSERT_FALSE(rs->Eof());
                search.ConfermaCF();
            } else {
                search.Unload();
            }
        });
        w.Command5_Click();
        EXPECT_EQ(kind, QString::fromLatin1(c.kind)) << c.causal;
        EXPECT_EQ(caption, DizionMsg(*c.kind == 'F' ? 940 : 939)) << c.causal;
        w.SSTab1->setCurrentIndex(0);
        if (c.causal == 4) {
            EXPECT_EQ(header(movement, "SOGGETTO").toInt(), 1);
            EXPECT_EQ(header(movement, "NOMINATIVO").toString(), QStringLiteral("FORNITORE DI PROVA"));
            EXPECT_GT(header(movement, "CODICE_CF").toInt(), 0);
        } else {
            EXPECT_TRUE(header(movement, "NOMINATIVO").isNull()) << c.causal;
        }
    }
}

// "Cancella": without a current movement message 5; a posted movement is refused with 681
// but to SERVICE; a refused confirmation changes nothing; otherwise the lines and the
// header go.
TEST_F(MovementsTest, APostedMovementIsDeletedOnlyByTheServiceUser)
{
    {
        frmMovAna &empty = open();
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        empty.CancMovAna();
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(5)});
    }
    const int posted = addMovement(1, 100, false, 12);
    addLine(posted);
    frmMovAna &w = open();
    moveTo(w.DatMov, QStringLiteral("NUMERO"), posted);
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        w.CancMovAna();
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(681)});
    }
    EXPECT_TRUE(exists(posted));
    setSessionUser(QStringLiteral("SERVICE"));
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbNo);
        w.CancMovAna();
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(985)});
    }
    EXPECT_TRUE(exists(posted));
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbYes);
        w.CancMovAna();
    }
    EXPECT_FALSE(exists(posted));
    EXPECT_EQ(lineCount(posted), 0);
    EXPECT_EQ(w.DatMov->Recordset()->RecordCount(), 0);
}

// A search condition lists the movements with a line of the centre in the date range (a
// movement without lines is never found) and keeps "Crea" and "Cancella" off, also after
// the detail; "Normale" lists them all and gives both back.
TEST_F(MovementsTest, ASearchConditionKeepsCreaAndCancellaOff)
{
    const int inRange = addMovement(1, 0);
    addLine(inRange, 3, QStringLiteral("150226"));
    const int otherCentre = addMovement(1, 0);
    addLine(otherCentre, 5, QStringLiteral("150226"));
    const int outOfRange = addMovement(1, 0);
    addLine(outOfRange, 3, QStringLiteral("150127"));
    addMovement(1, 0); // no lines
    frmMovAna &w = open();
    frmSqlAnal::setModalRunner([](frmSqlAnal &dialog) {
        dialog.chooseOption(3);
        dialog.Text1->setText(QStringLiteral("3"));
        dialog.MaskEdBox4->setText(QStringLiteral("01-01-26"));
        dialog.MaskEdBox5->setText(QStringLiteral("31-12-26"));
        dialog.Run();
    });
    w.ApriSqlAnal();
    ASSERT_EQ(w.DatMov->Recordset()->RecordCount(), 1);
    EXPECT_EQ(w.DatMov->Recordset()->value(QStringLiteral("NUMERO")).toInt(), inRange);
    EXPECT_TRUE(w.Check1->isChecked());
    EXPECT_FALSE(toolEnabled(w, "Crea"));
    EXPECT_FALSE(toolEnabled(w, "Cancella"));
    w.SSTab1->setCurrentIndex(1);
    ASSERT_TRUE(w.rowLocked());
    EXPECT_FALSE(toolEnabled(w, "Scarica"));
    EXPECT_TRUE(toolEnabled(w, "Ricerca"));
    EXPECT_TRUE(toolEnabled(w, "Dati Cont."));
    w.SSTab1->setCurrentIndex(0);
    EXPECT_FALSE(toolEnabled(w, "Crea"));
    EXPECT_FALSE(toolEnabled(w, "Cancella"));
    EXPECT_TRUE(toolEnabled(w, "Scarica"));

    frmSqlAnal::setModalRunner([](frmSqlAnal &dialog) {
        dialog.chooseOption(1);
        dialog.Run();
    });
    w.ApriSqlAnal();
    EXPECT_EQ(w.DatMov->Recordset()->RecordCount(), 4);
    EXPECT_FALSE(w.Check1->isChecked());
    EXPECT_TRUE(toolEnabled(w, "Crea"));
    EXPECT_TRUE(toolEnabled(w, "Cancella"));

    // "Uscita" in the dialog leaves the list as it is
    frmSqlAnal::setModalRunner([](frmSqlAnal &dialog) {
        dialog.chooseOption(2);
        dialog.Unload();
    });
    w.ApriSqlAnal();
    EXPECT_EQ(w.DatMov->Recordset()->RecordCount(), 4);
}

// A movement one user holds on the detail is refused to another (the holder named), who
// stays on the list; "Cancella" by the other user deletes nothing.
TEST_F(MovementsTest, AHeldMovementIsRefusedToAnotherUser)
{
    const int movement = addMovement(1, 100);
    addLine(movement);
    frmMovAna &holder = open();
    frmMovAna &other = open();
    ASSERT_NO_FATAL_FAILURE(holdDetailAndRefuseAnother(holder, other, movement));
    EXPECT_FALSE(other.rowLocked());
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbYes).answer(ui::vbOK);
        moveTo(other.DatMov, QStringLiteral("NUMERO"), movement);
        other.CancMovAna();
        ASSERT_EQ(prompt.texts().size(), 2);
        EXPECT_TRUE(prompt.texts()[1].startsWith(DizionMsg(87)));
    }
    EXPECT_TRUE(exists(movement));
    EXPECT_EQ(lineCount(movement), 1);
    holder.SSTab1->setCurrentIndex(0);
    EXPECT_FALSE(holder.rowLocked());
}

// "Scarica" over a range deletes each hand-made movement with its lines; a posted one and
// one another user holds stay whole, and the end says how many went and which stayed. A
// range whose first number does not exist deletes nothing (message 8).
TEST_F(MovementsTest, ScaricaSkipsPostedAndHeldMovementsAndCountsThem)
{
    // the held movement comes first, so that its holder finds it again where it left it
    const int held = addMovement(1, 10);
    const int posted = addMovement(1, 10, false, 5);
    const int first = addMovement(1, 10);
    const int last = addMovement(1, 10);
    for (int m : {first, posted, held, last})
        addLine(m);
    frmMovAna &w = open();
    w.registerAs(QStringLiteral("Seimilauno"));
    frmMovAna &holder = open();
    moveTo(holder.DatMov, QStringLiteral("NUMERO"), held);
    holder.SSTab1->setCurrentIndex(1);
    ASSERT_TRUE(holder.rowLocked());

    const auto range = [](int from, int to) {
        frmSeekX1::setModalRunner([from, to](frmSeekX1 &dialog) {
            dialog.MaskEdBox1->setText(QString::number(from));
            dialog.MaskEdBox2->setText(QString::number(to));
            dialog.Conferma();
        });
    };
    {
        range(last + 1, last + 5);
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        w.ActiveBar22->click(QStringLiteral("Principale"), QStringLiteral("Scarica"));
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(8)});
    }
    {
        range(held, last);
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        w.ActiveBar22->click(QStringLiteral("Principale"), QStringLiteral("Scarica"));
        ASSERT_EQ(prompt.texts().size(), 1);
        EXPECT_TRUE(prompt.texts()[0].startsWith(DizionMsg(10100).arg(2).arg(1).arg(1)))
            << prompt.describe().toStdString();
        EXPECT_TRUE(prompt.texts()[0].contains(QStringLiteral("%1, %2").arg(posted).arg(held)));
    }
    for (int gone : {first, last}) {
        EXPECT_FALSE(exists(gone)) << gone;
        EXPECT_EQ(lineCount(gone), 0) << gone;
    }
    for (int kept : {posted, held}) {
        EXPECT_TRUE(exists(kept)) << kept;
        EXPECT_EQ(lineCount(kept), 1) << kept;
    }
    EXPECT_EQ(w.DatMov->Recordset()->RecordCount(), 2);
    ui::TestPrompt prompt;
    holder.SSTab1->setCurrentIndex(0);
    EXPECT_FALSE(holder.rowLocked());
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

// "Spazio" inserts a blank cost line dated with the movement at the current line, the
// lines below moving down one place; the line toolbar's "Cancella" asks first.
TEST_F(MovementsTest, SpazioInsertsACostLineDatedWithTheMovement)
{
    const int movement = addMovement(1, 30);
    addLine(movement, 1, QStringLiteral("010326"), 10);
    addLine(movement, 2, QStringLiteral("020326"), 20);
    frmMovAna &w = open();
    moveTo(w.DatMov, QStringLiteral("NUMERO"), movement);
    w.SSTab1->setCurrentIndex(1);
    ASSERT_TRUE(w.rowLocked());
    w.DatMovv->Recordset()->MoveFirst();
    w.ActiveBarPP->click(QStringLiteral("Principale"), QStringLiteral("Spazio"));
    const db::QueryResult r =
        run(contabpn(),
            QStringLiteral(
                "SELECT TIPOCONTO, DATACONS, PREZZ_VEND, CODCENTROC FROM tbMovv26 WHERE NUMERO = ? ORDER BY SQZ"),
            {movement});
    ASSERT_EQ(r.rowCount, 3);
    EXPECT_EQ(r.cells[0].toInt(), 1);
    EXPECT_EQ(r.cells[1].toString(), QStringLiteral("100326"));
    EXPECT_EQ(r.cells[6].toDouble(), 10);
    EXPECT_EQ(r.cells[10].toDouble(), 20);
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbNo);
        w.ActiveBarPP->click(QStringLiteral("Principale"), QStringLiteral("Cancella"));
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(3)});
    }
    EXPECT_EQ(lineCount(movement), 3);
    w.SSTab1->setCurrentIndex(0);
}

// "Crea" dates a new hand-made movement with the working date and opens it locked; "Stampa"
// on the list prints the movements listed.
TEST_F(MovementsTest, ANewMovementIsDatedAndPrinted)
{
    frmMovAna &w = open();
    w.CreaMovAna();
    ASSERT_TRUE(w.rowLocked());
    EXPECT_EQ(w.SSTab1->currentIndex(), 1);
    const int movement = w.DatMov->Recordset()->value(QStringLiteral("NUMERO")).toInt();
    w.SSTab1->setCurrentIndex(0);
    EXPECT_EQ(header(movement, "DATA").toString(), QStringLiteral("150326"));
    EXPECT_EQ(header(movement, "DAANALIT").toInt(), 1);
    run(contabpn(), QStringLiteral("UPDATE tbMov26 SET CAUSALE = 'SPESE GENERALI', TOTXXX = 1234.5"));
    w.ActiveBar22->click(QStringLiteral("Principale"), QStringLiteral("Stampa"));
    const QStringList texts = shownReportTexts();
    EXPECT_EQ(texts.value(0), QStringLiteral("Movimenti Analitici"));
    EXPECT_TRUE(texts.contains(QStringLiteral("SPESE GENERALI"))) << texts.join(u'|').toStdString();
}

// "Run" of "Auto-Movimenti" generates nothing yet: it says so and writes no movement.
TEST_F(MovementsTest, AutoMovementsRunSaysItIsNotAvailable)
{
    frmMovBud w;
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    w.ActiveBarPrc->click(QStringLiteral("Principale"), QStringLiteral("Run"));
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(483)});
    EXPECT_EQ(scalar(contabpn(), QStringLiteral("SELECT COUNT(*) FROM tbMov26")).toInt(), 0);
    EXPECT_TRUE(w.ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Run")).Enabled());
}

} // namespace movements_test
