// The stock-load viewer on the demo company's batches: the checks of a typed cell, the
// warehouse totals written back only after a change and only when they differ, a batch
// deleted with its lines as one whole, and the window reached from the picker.
#include "PickerFixture.h"

#include "articles/engine/StockLoad.h"
#include "articles/frmSeekSt.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/windows/FieldChecks.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "printing/frmSttpV.h"
#include "support/UserTyping.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace
{

class StockLoadTest : public PickerTest
{
protected:
    void TearDown() override
    {
        frmSeekSt::setModalRunner({});
        PickerTest::TearDown();
    }
    qlonglong number(const char *code)
    {
        return scalar(articoli(), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = ?"),
                      {QString::fromLatin1(code)})
            .toLongLong();
    }
    double total(const char *field, qlonglong article, const QString &suffix = QString())
    {
        return scalar(articoli(), QStringLiteral("SELECT %1 FROM tbArt%2 WHERE NUMERO = ?").arg(field, suffix),
                      {article})
            .toDouble();
    }
    int count(const QString &sql, const QVariantList &params)
    {
        return scalar(articoli(), QStringLiteral("SELECT COUNT(*) FROM ") + sql, params).toInt();
    }
    // The viewer in `mode` on `article` of warehouse `suffix`, with the article's row as caller.
    void withViewer(const QString &mode, const QString &suffix, qlonglong article,
                    const std::function<void(frmSeekSt &)> &user, int quantity = 10)
    {
        auto caller = std::make_shared<db::Recordset>();
        caller->Open(
            QStringLiteral("SELECT NUMERO, UNITA_MIS1, %1 AS QUANTITA FROM tbArticoli WHERE NUMERO = ?").arg(quantity),
            articoli(), db::adOpenKeyset, db::adLockReadOnly, {article});
        frmSeekSt::setModalRunner(user);
        VisSituazCarico(mode, suffix, article, caller);
    }
    // Clicks `tool` of the viewer's main bar (the side bar with `side`) and gives back the
    // text of the report it shows, the report viewer closed.
    static QString printed(frmSeekSt &w, const QString &tool, bool side = false)
    {
        QString pages;
        QTimer watch;
        int tries = 0;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *v = qobject_cast<frmSttpV *>(top); v && v->isVisible() && !v->pages().pages.isEmpty()) {
                    pages = v->pages().toText();
                    watch.stop();
                    v->unload();
                    return;
                }
            if (++tries > 500) { // a viewer that never comes: closed ones fail the test below
                watch.stop();
                for (QWidget *top : QApplication::topLevelWidgets())
                    if (auto *v = qobject_cast<frmSttpV *>(top))
                        v->unload();
            }
        });
        watch.start(20);
        (side ? w.sideTool(tool) : w.tool(tool)).Click();
        watch.stop();
        return pages;
    }
    static int rowCount(ui::DataControl *list)
    {
        const db::RecordsetPtr rs = list->Recordset();
        return rs && rs->State() == db::adStateOpen ? int(rs->RecordCount()) : -1;
    }
};

// What becomes of a typed cell, grid by grid.
TEST_F(StockLoadTest, TypedCellsAreCheckedBeforeTheyAreStored)
{
    struct Case {
        StockLoadGrid grid;
        const char *field;
        QString typed;
        bool refused;
        std::optional<QString> stored;
        int message;
    };
    const QString longVariant = QStringLiteral("ABCDEFGHIJKLMNOPQR");
    const Case cases[] = {
        {StockLoadGrid::Batches, "VALUTA", QStringLiteral("0"), false, QStringLiteral("1"), 0},
        {StockLoadGrid::Batches, "VALUTA", QString(), false, QStringLiteral("1"), 0},
        {StockLoadGrid::Batches, "VALUTA", QStringLiteral("3"), false, std::nullopt, 0},
        {StockLoadGrid::Batches, "VAR", longVariant, false, longVariant.left(15), 0},
        {StockLoadGrid::Batches, "QUANTITA", QString(), false, QStringLiteral("0"), 0},
        {StockLoadGrid::Batches, "IMPEGNATO", QStringLiteral("12,5"), false, std::nullopt, 0},
        {StockLoadGrid::Batches, "DATA", QStringLiteral("1-2-26"), true, std::nullopt, 0},
        {StockLoadGrid::Batches, "DATA", QStringLiteral("31-02-26"), true, std::nullopt, 0},
        {StockLoadGrid::Batches, "DATA", QStringLiteral("15-03-26"), false, std::nullopt, 0},
        {StockLoadGrid::Lines, "TIPO", QStringLiteral("F"), false, std::nullopt, 0},
        {StockLoadGrid::Lines, "TIPO", QStringLiteral("X"), false, QStringLiteral("C"), 276},
        {StockLoadGrid::Lines, "RIFORD", QString(), false, QStringLiteral("0"), 0},
        {StockLoadGrid::Lines, "QUANTITA", QStringLiteral("0"), false, QStringLiteral("1"), 0},
        {StockLoadGrid::Lines, "DATA", QStringLiteral("150326"), true, std::nullopt, 0},
        {StockLoadGrid::Production, "TIPO", QStringLiteral("l"), false, std::nullopt, 0},
        {StockLoadGrid::Production, "TIPO", QStringLiteral("F"), true, QStringLiteral("C"), 276},
        // a typed launch, customer order or quantity is kept; only empty or zero becomes 0
        {StockLoadGrid::Production, "RIFLANCCAR", QStringLiteral("12"), false, std::nullopt, 0},
        {StockLoadGrid::Production, "RIFORDCLI", QStringLiteral("7"), false, std::nullopt, 0},
        {StockLoadGrid::Production, "QTAPROD", QStringLiteral("40"), false, std::nullopt, 0},
        {StockLoadGrid::Production, "QTAPROD", QString(), false, QStringLiteral("0"), 0},
        {StockLoadGrid::Production, "DATACONS", QStringLiteral("15-3-26"), true, std::nullopt, 0},
        {StockLoadGrid::Components, "VAR1", QStringLiteral("rosso"), false, QStringLiteral("ROSSO"), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " '" + c.typed.toStdString() + "'");
        const StockCellVerdict v = checkStockCell(c.grid, QString::fromLatin1(c.field), c.typed);
        EXPECT_EQ(v.refused, c.refused);
        EXPECT_EQ(v.stored, c.stored);
        EXPECT_EQ(v.message, c.message);
    }
    EXPECT_EQ(checkStockCell(StockLoadGrid::Lines, QStringLiteral("TIPO"), QStringLiteral("X")).messageTail,
              QStringLiteral(" (C-F)!"));
    EXPECT_TRUE(checkStockCell(StockLoadGrid::Components, QStringLiteral("VAR"), QStringLiteral("A")).askFirst);
    EXPECT_FALSE(DizionMsg(276).startsWith(QLatin1String(">Messagge not found")));
}

// The totals are rewritten only when one differs from the batches' sums; the production total
// only when the commitments were read.
TEST_F(StockLoadTest, TotalsAreWrittenOnlyWhenTheyDiffer)
{
    const qlonglong screws = number("VIT-M8X30");
    db::Connection connection;
    connection.Open(articoli());
    StockLoadTotals sums = sumStockLoad(connection, QString(), screws, false);
    EXPECT_DOUBLE_EQ(sums.quantity, 2000);
    EXPECT_DOUBLE_EQ(sums.ordered, 1000);
    EXPECT_DOUBLE_EQ(sums.committed, 300);
    // the demo's totals agree with its batches
    EXPECT_FALSE(writeStockTotals(connection, QString(), screws, sums));
    EXPECT_DOUBLE_EQ(sumStockLoad(connection, QStringLiteral("2"), screws, false).quantity, 400);
    EXPECT_DOUBLE_EQ(sumStockLoad(connection, QString(), screws, true).production.value_or(-1), 400);
    EXPECT_FALSE(writeStockTotals(connection, QString(), screws, sumStockLoad(connection, QString(), screws, true)));

    connection.Execute(QStringLiteral("INSERT INTO tbImpProd (NUMERO, TIPO, QTAPROD) VALUES (?, 'C', 50)"), {screws});
    EXPECT_FALSE(writeStockTotals(connection, QString(), screws, sums)); // commitments not read
    sums = sumStockLoad(connection, QString(), screws, true);
    ASSERT_TRUE(sums.production.has_value());
    EXPECT_TRUE(writeStockTotals(connection, QString(), screws, sums));
    EXPECT_DOUBLE_EQ(total("QTAPROD", screws), 450);
    EXPECT_DOUBLE_EQ(total("QUANTITA", screws), 2000);
    // an article without a totals row is left alone
    EXPECT_FALSE(writeStockTotals(connection, QString(), 987654, sums));
    EXPECT_THROW(sumStockLoad(connection, QStringLiteral("1; DROP"), screws, false), std::invalid_argument);
}

// A batch goes with its lines as one whole: a line held by another connection fails the
// delete and leaves batch and lines; free, both go, and the other warehouse's rows stay.
TEST_F(StockLoadTest, ABatchGoesWithItsLinesAsOneWhole)
{
    const qlonglong gloves = number("GUA-NITRILE");
    const QVariant batch =
        scalar(articoli(), QStringLiteral("SELECT MIN(SQZ) FROM tbSituaz0 WHERE RIFMAG = '' AND NUMERO = ?"), {gloves});
    ASSERT_FALSE(batch.isNull());
    const int lines = count(QStringLiteral("tbSituaz0 WHERE RIFMAG = '' AND SQZ = ?"), {batch});
    ASSERT_GE(lines, 2);
    const int others = count(QStringLiteral("tbSituaz0 WHERE NOT (RIFMAG = '' AND SQZ = ?)"), {batch});
    db::Connection connection;
    connection.Open(articoli());
    {
        db::Connection other;
        other.Open(articoli());
        other.BeginTrans();
        db::Recordset held;
        held.Open(QStringLiteral("SELECT * FROM tbSituaz0 WHERE RIFMAG = '' AND SQZ = ?"), other, db::adOpenKeyset,
                  db::adLockPessimistic, {batch});
        EXPECT_THROW(deleteStockBatch(connection, QString(), batch.toLongLong()), db::DbException);
        held.Close();
        other.RollbackTrans();
    }
    EXPECT_EQ(count(QStringLiteral("tbSituaz0 WHERE RIFMAG = '' AND SQZ = ?"), {batch}), lines);
    EXPECT_EQ(count(QStringLiteral("tbSituaz WHERE SQZ = ?"), {batch}), 1);
    deleteStockBatch(connection, QString(), batch.toLongLong());
    EXPECT_EQ(count(QStringLiteral("tbSituaz0 WHERE RIFMAG = '' AND SQZ = ?"), {batch}), 0);
    EXPECT_EQ(count(QStringLiteral("tbSituaz WHERE SQZ = ?"), {batch}), 0);
    EXPECT_EQ(count(QStringLiteral("tbSituaz0 WHERE NOT (RIFMAG = '' AND SQZ = ?)"), {batch}), others);
}

// Closing without a change never touches the totals; "Load" marks the window changed, and
// closing then brings the totals in line with the batches.
TEST_F(StockLoadTest, ClosingAfterAChangeRewritesTheTotals)
{
    const qlonglong screws = number("VIT-M8X30");
    run(articoli(), QStringLiteral("UPDATE tbArt SET QUANTITA = 999 WHERE NUMERO = ?"), {screws});
    ui::TestPrompt prompt;
    withViewer(QString(), QString(), screws, [&](frmSeekSt &w) {
        EXPECT_EQ(w.windowTitle(), DizionMsg(1302));
        EXPECT_EQ(rowCount(w.DatSituaz), 2);
        EXPECT_FALSE(w.tool(QStringLiteral("Conferma")).Visible());
        w.tool(QStringLiteral("Uscita")).Click();
    });
    EXPECT_DOUBLE_EQ(total("QUANTITA", screws), 999);
    withViewer(QString(), QString(), screws, [&](frmSeekSt &w) {
        w.tool(QStringLiteral("Load")).Click();
        EXPECT_EQ(rowCount(w.DatSituaz), 3);
        EXPECT_TRUE(w.changed());
        // the new batch's quantity, typed
        w.GridSeekST->setRow(2);
        EXPECT_TRUE(w.GridSeekST->commitCellText(2, 7, QStringLiteral("25")));
        w.tool(QStringLiteral("Uscita")).Click();
    });
    EXPECT_DOUBLE_EQ(total("QUANTITA", screws), 2025);
    EXPECT_DOUBLE_EQ(total("ORDINATO", screws), 1000);
    // the production commitments were not read: their total stays as stored
    EXPECT_DOUBLE_EQ(total("QTAPROD", screws), 400);
    EXPECT_EQ(count(QStringLiteral("tbSituaz WHERE NUMERO = ? AND UNITA_MIS1 IS NOT NULL"), {screws}), 3);
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

// "Download" on a batch asks, deletes it with its lines and marks the change; on closing the
// totals follow. A refused question deletes nothing.
TEST_F(StockLoadTest, DownloadDeletesTheBatchWithItsLines)
{
    const qlonglong gloves = number("GUA-NITRILE");
    const int batches = count(QStringLiteral("tbSituaz WHERE NUMERO = ?"), {gloves});
    const double before = total("QUANTITA", gloves);
    ui::TestPrompt prompt;
    withViewer(QString(), QString(), gloves, [&](frmSeekSt &w) {
        moveTo(w.DatSituaz, QStringLiteral("VAR1"), QStringLiteral("BLU"));
        const QVariant batch = w.DatSituaz->Recordset()->value(QStringLiteral("SQZ"));
        const double quantity = w.DatSituaz->Recordset()->value(QStringLiteral("QUANTITA")).toDouble();
        prompt.answer(ui::vbNo);
        w.tool(QStringLiteral("Download")).Click();
        EXPECT_FALSE(w.changed());
        EXPECT_EQ(count(QStringLiteral("tbSituaz WHERE NUMERO = ?"), {gloves}), batches);
        {
            // a line another user holds fails the delete whole, and the box says where
            db::Connection other;
            other.Open(articoli());
            other.BeginTrans();
            db::Recordset held;
            held.Open(QStringLiteral("SELECT * FROM tbSituaz0 WHERE RIFMAG = '' AND SQZ = ?"), other, db::adOpenKeyset,
                      db::adLockPessimistic, {batch});
            prompt.answer(ui::vbYes).answer(ui::vbOK);
            w.tool(QStringLiteral("Download")).Click();
            EXPECT_TRUE(prompt.texts().value(2).contains(QStringLiteral("Sect. CancSitCar0()")))
                << prompt.describe().toStdString();
            EXPECT_FALSE(w.changed());
            held.Close();
            other.RollbackTrans();
        }
        EXPECT_EQ(count(QStringLiteral("tbSituaz WHERE NUMERO = ?"), {gloves}), batches);
        EXPECT_GE(count(QStringLiteral("tbSituaz0 WHERE RIFMAG = '' AND SQZ = ?"), {batch}), 2);
        prompt.answer(ui::vbYes);
        w.tool(QStringLiteral("Download")).Click();
        EXPECT_EQ(prompt.texts().value(3), DizionMsg(3));
        EXPECT_TRUE(w.changed());
        EXPECT_EQ(rowCount(w.DatSituaz), batches - 1);
        EXPECT_EQ(count(QStringLiteral("tbSituaz0 WHERE RIFMAG = '' AND SQZ = ?"), {batch}), 0);
        w.tool(QStringLiteral("Uscita")).Click();
        EXPECT_DOUBLE_EQ(total("QUANTITA", gloves), before - quantity);
    });
}

// The production commitments: added from the side bar, a typed launch and quantity are kept,
// a kind other than L or C is refused with message 276; closing writes the production total.
TEST_F(StockLoadTest, ProductionCommitmentsKeepTypedNumbers)
{
    const qlonglong screws = number("VIT-M8X30");
    ui::TestPrompt prompt;
    withViewer(QString(), QString(), screws, [&](frmSeekSt &w) {
        w.tool(QStringLiteral("Dettaglio Riga")).Click();
        ASSERT_TRUE(w.detailOpen());
        EXPECT_EQ(rowCount(w.DatImpP), 2);
        w.sideTool(QStringLiteral("Load")).Click();
        ASSERT_EQ(rowCount(w.DatImpP), 3);
        w.GridImpP->setRow(2);
        EXPECT_TRUE(w.GridImpP->commitCellText(2, 1, QStringLiteral("12")));
        EXPECT_TRUE(w.GridImpP->commitCellText(2, 5, QStringLiteral("40")));
        prompt.answer(ui::vbOK);
        EXPECT_FALSE(w.GridImpP->commitCellText(2, 0, QStringLiteral("F")));
        EXPECT_EQ(prompt.texts().value(0), DizionMsg(276) + QStringLiteral(" (L-C)!"));
        EXPECT_FALSE(w.GridImpP->commitCellText(2, 3, QStringLiteral("1-3-26")));
        w.tool(QStringLiteral("Uscita")).Click();
    });
    EXPECT_EQ(count(QStringLiteral("tbImpProd WHERE NUMERO = ? AND RIFLANCCAR = 12 AND TIPO = 'C' AND QTAPROD = 40"),
                    {screws}),
              1);
    EXPECT_DOUBLE_EQ(total("QTAPROD", screws), 440);
}

// The picker's "Ordinato Fornitori": the current article's batches on order, nothing editable.
TEST_F(StockLoadTest, ThePickerShowsTheBatchesOnOrder)
{
    ui::TestPrompt prompt;
    bool opened = false;
    withPicker(QStringLiteral("5"), QString(), [&](frmSeekA &picker) {
        moveToCode(picker, QStringLiteral("VIT-M8X30"));
        frmSeekSt::setModalRunner([&](frmSeekSt &w) {
            opened = true;
            EXPECT_EQ(w.Tag, QStringLiteral("Ordinato a Fornitori"));
            EXPECT_EQ(w.windowTitle(), DizionMsg(1331));
            ASSERT_EQ(rowCount(w.DatSituaz), 1);
            EXPECT_DOUBLE_EQ(w.DatSituaz->Recordset()->value(QStringLiteral("ORDINATO")).toDouble(), 1000);
            EXPECT_FALSE(w.tool(QStringLiteral("Load")).Enabled());
            w.tool(QStringLiteral("Uscita")).Click();
        });
        picker.toolById(4).Click();
    });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

// The components of a bill: a component's batches are listed, and "Conferma" copies the
// batch's variants into it, asking first when the batch's free quantity is short.
TEST_F(StockLoadTest, AComponentTakesTheVariantsOfABatch)
{
    const qlonglong kit = number("KIT-STAFFA");
    const qlonglong screws = number("VIT-M8X30");
    run(articoli(), QStringLiteral("UPDATE tbSituaz SET VAR = 'ZINCATA' WHERE NUMERO = ? AND IMPEGNATO > 0"), {screws});
    const auto variant = [&] {
        return scalar(articoli(), QStringLiteral("SELECT VAR FROM tbDistt WHERE NUMERO = ? AND NUMERO1 = ?"),
                      {kit, screws})
            .toString();
    };
    ui::TestPrompt prompt;
    withViewer(
        QStringLiteral("402"), QString(), kit,
        [&](frmSeekSt &w) {
            EXPECT_EQ(w.windowTitle(), DizionMsg(1193));
            EXPECT_TRUE(w.tool(QStringLiteral("Conferma")).Visible());
            EXPECT_EQ(w.tool(QStringLiteral("Conferma")).Caption(), DizionMsg(823));
            EXPECT_FALSE(w.tool(QStringLiteral("Dettaglio Riga")).Enabled());
            EXPECT_EQ(rowCount(w.DatDC), 3);
            moveTo(w.DatDC, QStringLiteral("CODICE"), QStringLiteral("VIT-M8X30"));
            ASSERT_EQ(rowCount(w.DatSituaz), 2);
            moveTo(w.DatSituaz, QStringLiteral("VAR"), QStringLiteral("ZINCATA"));
            // 4 a kit × 1000 kits is more than the 900 free
            prompt.answer(ui::vbNo);
            w.tool(QStringLiteral("Conferma")).Click();
            EXPECT_EQ(prompt.texts().value(0), DizionMsg(977) + u'\n' + DizionMsg(491));
            EXPECT_TRUE(variant().isEmpty());
            prompt.answer(ui::vbYes);
            w.tool(QStringLiteral("Conferma")).Click();
            EXPECT_EQ(variant(), QStringLiteral("ZINCATA"));
            w.tool(QStringLiteral("Uscita")).Click();
        },
        1000);
    EXPECT_EQ(prompt.texts().size(), 2) << prompt.describe().toStdString();
}

// Batch choice for the picker's sale price: the article's batches with free stock, only
// "Conferma" and "Uscita"; "Conferma", F2 and a double-click run the picker's confirmation
// (until it is set they answer 483), and the opener reads the batch the user stood on.
TEST_F(StockLoadTest, ThePickerChoosesABatchWithFreeStock)
{
    const qlonglong screws = number("VIT-M8X30");
    // the newer batch is committed whole: no free stock, not offered
    run(articoli(), QStringLiteral("UPDATE tbSituaz SET IMPEGNATO = QUANTITA WHERE NUMERO = ? AND ORDINATO > 0"),
        {screws});
    run(articoli(),
        QStringLiteral("INSERT INTO tbSituaz (NUMERO, CODICE_CF, PREZZ_ACQU, VALUTA, QUANTITA, ORDINATO, "
                       "IMPEGNATO, DATA) VALUES (?, 0, 0.061, 1, 50, 0, 10, ?)"),
        {screws, QDateTime(QDate(2026, 3, 1), QTime(0, 0))});
    auto article = std::make_shared<db::Recordset>();
    article->Open(QStringLiteral("SELECT NUMERO, UNITA_MIS1, 10 AS QUANTITA FROM tbArticoli WHERE NUMERO = ?"),
                  articoli(), db::adOpenKeyset, db::adLockReadOnly, {screws});
    ui::TestPrompt prompt;
    EXPECT_EQ(VisSituazCaricoArticolo(QString(), 0, article, true), nullptr);
    std::unique_ptr<frmSeekSt> w = VisSituazCaricoArticolo(QString(), screws, article, true);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(GWindows().Finestre.item(QStringLiteral("Duecento")), w.get());
    EXPECT_EQ(w->Tag, QStringLiteral("Situazione Carico (Articolo)"));
    EXPECT_EQ(w->windowTitle(), DizionMsg(1338));
    EXPECT_EQ(w->vrf->text(), QStringLiteral("101"));
    EXPECT_TRUE(w->tool(QStringLiteral("Conferma")).Visible());
    for (const char *off : {"Load", "Modifica", "Download", "Dettaglio Riga", "Stampa"})
        EXPECT_FALSE(w->tool(QString::fromLatin1(off)).Enabled()) << off;
    ASSERT_EQ(rowCount(w->DatSituaz), 2);
    EXPECT_DOUBLE_EQ(w->currentBatch()->value(QStringLiteral("QUANTITA")).toDouble(), 1200);
    // no confirmation yet: the choice says it is not available and leaves the window open
    prompt.answer(ui::vbOK);
    w->tool(QStringLiteral("Conferma")).Click();
    EXPECT_EQ(prompt.texts().value(0), DizionMsg(483));

    QList<double> confirmed;
    w->setBatchConfirmation([&](frmSeekSt &viewer) {
        confirmed << viewer.currentBatch()->value(QStringLiteral("QUANTITA")).toDouble();
        viewer.hide();
    });
    frmSeekSt::setModalRunner([&](frmSeekSt &viewer) {
        viewer.DatSituaz->Recordset()->MoveLast();
        QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        QApplication::sendEvent(viewer.GridSeekST, &f2);
        emit viewer.GridSeekST->DblClick();
        viewer.tool(QStringLiteral("Conferma")).Click();
    });
    w->showModal();
    EXPECT_EQ(confirmed, (QList<double>{50, 50, 50}));
    EXPECT_DOUBLE_EQ(w->currentBatch()->value(QStringLiteral("PREZZ_ACQU")).toDouble(), 0.061);
    // the header of the supplier column lists every batch of the picker's warehouse
    emit w->GridSeekST->HeadClick(1);
    EXPECT_EQ(rowCount(w->DatSituaz), 3);
    w.reset();
    EXPECT_EQ(GWindows().Finestre.item(QStringLiteral("Duecento")), nullptr);
    EXPECT_EQ(prompt.texts().size(), 1) << prompt.describe().toStdString();
}

// The batches of an article as the lot picker shows them: every date reads whole in its column
// ("28/01/2026", never "28/01/2...").
TEST_F(StockLoadTest, TheBatchDatesReadWhole)
{
    const qlonglong boxes = number("SCA-CART60");
    auto article = std::make_shared<db::Recordset>();
    article->Open(QStringLiteral("SELECT NUMERO, UNITA_MIS1, 10 AS QUANTITA FROM tbArticoli WHERE NUMERO = ?"),
                  articoli(), db::adOpenKeyset, db::adLockReadOnly, {boxes});
    ui::TestPrompt prompt;
    std::unique_ptr<frmSeekSt> w = VisSituazCaricoArticolo(QString(), boxes, article, true);
    ASSERT_NE(w, nullptr);
    QStringList dates;
    QStringList cut;
    frmSeekSt::setModalRunner([&](frmSeekSt &viewer) {
        const db::RecordsetPtr batches = viewer.DatSituaz->Recordset();
        ASSERT_GT(batches->RecordCount(), 0);
        const QFontMetrics cells(viewer.GridSeekST->font());
        const int shown = viewer.GridSeekST->horizontalHeader()->sectionSize(10);
        for (batches->MoveFirst(); !batches->Eof(); batches->MoveNext()) {
            const QString text = viewer.GridSeekST->Columns(10).Text();
            dates << text;
            if (cells.horizontalAdvance(text) + 8 > shown)
                cut << text + QStringLiteral(" in ") + QString::number(shown) + QStringLiteral(" px");
        }
        viewer.tool(QStringLiteral("Uscita")).Click();
    });
    w->showModal();
    EXPECT_TRUE(dates.contains(QStringLiteral("28/01/2026"))) << dates.join(u'|').toStdString();
    EXPECT_EQ(cut, QStringList());
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}

// On activation the price and quantity columns take the company's decimals and, for a US
// user, the batch date reads month first.
TEST_F(StockLoadTest, ActivationFormatsPricesQuantitiesAndUsDates)
{
    const qlonglong screws = number("VIT-M8X30");
    const LocaleGlobals locale = GLocale();
    GOptions().NumDecPrz = 3;
    GLocale().Iso = QStringLiteral("US");
    GLocale().FmtData = QStringLiteral("mmddyy");
    withViewer(QString(), QString(), screws, [&](frmSeekSt &w) {
        w.Form_Activate();
        EXPECT_EQ(w.GridSeekST->Columns(2).NumberFormat(), priceFormat(3));
        EXPECT_EQ(w.GridSeekST->Columns(7).NumberFormat(), quantityFormat(GOptions().NumDecQta));
        EXPECT_EQ(w.GridSeekST->Columns(10).textOf(QDateTime(QDate(2026, 2, 20), QTime(0, 0))),
                  QStringLiteral("02-20-26"));
        w.tool(QStringLiteral("Dettaglio Riga")).Click();
        EXPECT_EQ(w.GridImpP->Columns(3).textOf(QDateTime(QDate(2026, 3, 16), QTime(0, 0))),
                  QStringLiteral("03-16-26"));
        w.tool(QStringLiteral("Uscita")).Click();
    });
    GLocale() = locale;
}

// "Stampa": the batches of the article (1), with the detail open their lines (2), and from
// the side bar the production commitments (3); each print holds the window's article alone.
TEST_F(StockLoadTest, ThePrintsShowTheWindowsArticle)
{
    const qlonglong gloves = number("GUA-NITRILE");
    const qlonglong screws = number("VIT-M8X30");
    const bool erp = GSession().ErpPresente;
    GSession().ErpPresente = true;
    ui::TestPrompt prompt;
    withViewer(QString(), QString(), gloves, [&](frmSeekSt &w) {
        const QString batches = printed(w, QStringLiteral("Stampa"));
        EXPECT_TRUE(batches.contains(DizionMsg(1302))) << batches.toStdString();
        EXPECT_TRUE(batches.contains(QStringLiteral("GUA-NITRILE"))) << batches.toStdString();
        EXPECT_TRUE(batches.contains(QStringLiteral("CARTOTECNICA TORINESE")));
        EXPECT_TRUE(batches.contains(QStringLiteral("\"XL\"")));
        EXPECT_FALSE(batches.contains(QStringLiteral("VIT-M8X30")));
        // 36 + 36 + 24 on hand in the main warehouse
        EXPECT_TRUE(batches.contains(QStringLiteral("\"96\""))) << batches.toStdString();
        w.tool(QStringLiteral("Dettaglio Riga")).Click();
        const QString lines = printed(w, QStringLiteral("Stampa"));
        EXPECT_TRUE(lines.contains(DizionMsg(10737))) << lines.toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("20/03/2026"))) << lines.toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("27/03/2026")));
        w.tool(QStringLiteral("Uscita")).Click();
    });
    withViewer(QString(), QString(), screws, [&](frmSeekSt &w) {
        w.tool(QStringLiteral("Dettaglio Riga")).Click();
        const QString production = printed(w, QStringLiteral("Stampa"), true);
        EXPECT_TRUE(production.contains(DizionMsg(10736))) << production.toStdString();
        EXPECT_TRUE(production.contains(QStringLiteral("16/03/2026")));
        EXPECT_TRUE(production.contains(QStringLiteral("\"400\""))) << production.toStdString();
        w.tool(QStringLiteral("Uscita")).Click();
    });
    GSession().ErpPresente = erp;
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

// A date as each country's users type it into the stock-load grids and the grids show it.
struct StockDateCountry {
    const char *code;
    const char *typed;   // 16 December 2026, in the country's order
    const char *swapped; // the same digits in the other order: no date here
    const char *shown;   // 16 December 2026 as the date columns show it
};

void PrintTo(const StockDateCountry &country, std::ostream *out)
{
    *out << country.code;
}

std::string countryOfDates(const ::testing::TestParamInfo<StockDateCountry> &param)
{
    return param.param.code;
}

// The stock-load viewer on an installation of each country, its installation file read as the
// program reads it at start-up (a US one shows and reads its dates month first).
class StockLoadDatesTest : public StockLoadTest, public ::testing::WithParamInterface<StockDateCountry>
{
protected:
    QString installationCountry() const override { return QString::fromLatin1(GetParam().code); }
    void SetUp() override
    {
        StockLoadTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        readInstallationFile();
    }
    // The grid's current row's cell in `column` typed into.
    static void typeIntoCell(ui::DataGrid *grid, int column, const QString &text)
    {
        ::typeIntoCell(grid, grid->currentIndex().row(), column, text);
    }
    // The stored date of `field` in the row of `table` whose `key` is `value`, as day/month/year.
    QString storedDate(const char *table, const char *field, const char *key, const QVariant &value)
    {
        const QVariant stored =
            scalar(articoli(), QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(field, table, key), {value});
        return stored.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    }
};

// A batch's date, a line's delivery date and a production commitment's two dates typed with a
// day above 12 in the country's order: each cell takes it and shows it back as the country
// writes it, and once the window is closed the tables keep 16 December 2026; the other order
// is refused and changes nothing.
TEST_P(StockLoadDatesTest, TypedDatesAreReadInTheInstallationsOrder)
{
    const StockDateCountry &c = GetParam();
    const QString typed = QString::fromLatin1(c.typed);
    const QString shown = QString::fromLatin1(c.shown);
    const QString meant = QStringLiteral("16/12/2026");
    const qlonglong screws = number("VIT-M8X30");
    ui::TestPrompt prompt;
    // a batch's date; the other order is refused and the cell keeps the date
    QVariant batch;
    withViewer(QString(), QString(), screws, [&](frmSeekSt &w) {
        w.Form_Activate();
        w.tool(QStringLiteral("Modifica")).Click();
        ASSERT_TRUE(w.GridSeekST->AllowUpdate());
        batch = w.DatSituaz->Recordset()->value(QStringLiteral("SQZ"));
        typeIntoCell(w.GridSeekST, 10, typed);
        EXPECT_EQ(w.GridSeekST->Columns(10).Text(), shown);
        prompt.answer(ui::vbOK);
        typeIntoCell(w.GridSeekST, 10, QString::fromLatin1(c.swapped));
        EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("[Error]  13 - Type mismatch")});
        EXPECT_EQ(w.GridSeekST->Columns(10).Text(), shown);
        prompt.clear();
        w.tool(QStringLiteral("Uscita")).Click();
    });
    EXPECT_EQ(storedDate("tbSituaz", "DATA", "SQZ", batch), meant);

    // a new line of the batch and a new production commitment: their dates
    QVariant line, commitment;
    withViewer(QString(), QString(), screws, [&](frmSeekSt &w) {
        w.tool(QStringLiteral("Dettaglio Riga")).Click();
        ASSERT_TRUE(w.detailOpen());
        w.tool(QStringLiteral("Load")).Click();
        line = w.DatDC->Recordset()->value(QStringLiteral("SQZ1"));
        typeIntoCell(w.GridDC, 2, typed);
        EXPECT_EQ(w.GridDC->Columns(2).Text(), shown);
        w.sideTool(QStringLiteral("Load")).Click();
        commitment = w.DatImpP->Recordset()->value(QStringLiteral("SQZ"));
        typeIntoCell(w.GridImpP, 2, typed);
        typeIntoCell(w.GridImpP, 3, typed);
        EXPECT_EQ(w.GridImpP->Columns(2).Text(), shown);
        EXPECT_EQ(w.GridImpP->Columns(3).Text(), shown);
        w.tool(QStringLiteral("Uscita")).Click();
    });
    ASSERT_FALSE(line.isNull());
    ASSERT_FALSE(commitment.isNull());
    EXPECT_EQ(storedDate("tbSituaz0", "DATA", "SQZ1", line), meant);
    EXPECT_EQ(storedDate("tbImpProd", "DATAIMP", "SQZ", commitment), meant);
    EXPECT_EQ(storedDate("tbImpProd", "DATACONS", "SQZ", commitment), meant);
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Countries, StockLoadDatesTest,
                         ::testing::Values(StockDateCountry{"IT", "16-12-26", "12-16-26", "16/12/2026"},
                                           StockDateCountry{"US", "12-16-26", "16-12-26", "12-16-26"}),
                         countryOfDates);

} // namespace

// The free stock of one variant: the batches of that first variant (and second, when given),
// their quantity less what is committed; nothing matching gives 0.
TEST_F(StockLoadTest, TheFreeStockOfAVariantCountsOnlyItsBatches)
{
    const qlonglong valve = number("VAL-SFERA34");
    // the demo's three batches of the valve (30 less 4 committed, 20, 15) get their variants
    for (const auto &[quantity, variant] : {std::pair{30, "L1"}, std::pair{20, "L2"}, std::pair{15, "L3"}})
        run(articoli(), QStringLiteral("UPDATE tbSituaz SET VAR = ?, VAR1 = 'ROSSO' WHERE NUMERO = ? AND QUANTITA = ?"),
            {QString::fromLatin1(variant), valve, quantity});
    db::Connection connection;
    connection.Open(articoli());
    const struct {
        const char *variant;
        const char *variant1;
        double free;
    } cases[] = {{"", "", 61},      {"L1", "", 26},   {"L3", "", 15}, {"L3 ", "ROSSO", 15},
                 {"", "ROSSO", 61}, {"L3", "BLU", 0}, {"L9", "", 0}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(variantFreeStock(connection, QString(), valve, QString::fromLatin1(c.variant),
                                          QString::fromLatin1(c.variant1)),
                         c.free)
            << c.variant << "/" << c.variant1;
    // a variant typed by the user is a bound value, never part of the statement
    EXPECT_DOUBLE_EQ(variantFreeStock(connection, QString(), valve, QStringLiteral("L1' OR '1'='1"), QString()), 0);
}
