// The picker's variants grid and the variant choice and maintenance window, on the demo
// company's gloves (sizes M, L, XL; colours BLU, NERO; batches per combination).
#include "PickerFixture.h"

#include "articles/frmSeekCV.h"
#include "platform/widgets/CommandBar.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace
{

// Works the picker's variants grid and the frmSeekCV window through the handlers and tools a
// user's clicks reach. The first test fills the grid, confirms it with ElabVarianteOk and follows
// the total into MaskEdBox1 and the availability reads into variantReads. The second opens
// frmSeekCV from the picker and looks for the chosen pair in the text of Command2. The third runs
// the window by itself and checks tbVarianti after each change. Answers to the messages are queued
// on a TestPrompt, so each must be there before the action that asks.
class ArticleVariantsTest : public PickerTest
{
protected:
    // The runner belongs to the class and refers to locals of the test that installed it, so it is
    // removed before the next test.
    void TearDown() override
    {
        frmSeekCV::setModalRunner({});
        PickerTest::TearDown();
    }

    // The grid of the gloves: columns "" (second variant), M, L, XL and one without a
    // variant; `rows` second variants with their quantities per column.
    static void showGrid(frmSeekA &w, const QList<QVariantList> &rows)
    {
        moveToCode(w, QStringLiteral("GUA-NITRILE"));
        w.GridVar->setColumnCount(5);
        w.GridVar->setHorizontalHeaderLabels(
            {QString(), QStringLiteral("M"), QStringLiteral("L"), QStringLiteral("XL"), QString()});
        // Every cell starts at 0 and is then overwritten from rows: column 0 takes the second
        // variant's name, 1 to 3 the sizes' quantities and 4 the quantity without a variant.
        w.variantMatrix = QVector<QVector<QVariant>>(rows.size(), QVector<QVariant>(5, QVariant(0)));
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                w.variantMatrix[r][c] = rows[r][c];
        // The row count is kept apart from the matrix and must agree with it before the grid is
        // filled.
        w.matrixRows = int(rows.size());
        w.GridVar->show();
        w.GridVar_Fill();
        // Reset last, so that the counter holds only the reads made after the grid is ready.
        w.variantReads = 0;
    }
    static void type(frmSeekA &w, int row, int column, const QString &text)
    {
        // Setting the item's text raises the table's change signal, as typing would, so the
        // picker's reaction has already taken place when this returns.
        w.GridVar->item(row, column)->setText(text);
    }
    QVariant gloves()
    {
        return scalar(articoli(), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = 'GUA-NITRILE'"));
    }
    // The table name is joined into the text because a name cannot be bound as a value. Sorting by
    // ORD first gives the sizes in their own order, where VAR alone would put L before M.
    QStringList variantsOf(const QString &table)
    {
        const db::QueryResult r =
            run(articoli(),
                QStringLiteral("SELECT VAR FROM ") + table + QStringLiteral(" WHERE NUMERO = ? ORDER BY ORD, VAR"),
                {gloves()});
        QStringList out;
        for (const QVariant &v : r.cells)
            out << v.toString();
        return out;
    }
};

TEST_F(ArticleVariantsTest, ConfirmingTheGridChecksTheAvailabilityAndMakesTheRowQuantity)
{
    ui::TestPrompt prompt;
    withPicker(QStringLiteral("3000"), QString(), [&](frmSeekA &w) {
        // single row: 2 and 3 in two columns; M/BLU has 24 free, L/BLU 36: read per combination
        showGrid(w, {{QStringLiteral("BLU"), 0, 0, 0, 0}});
        type(w, 0, 1, QStringLiteral("2"));
        type(w, 0, 2, QStringLiteral("3"));
        w.ElabVarianteOk();
        // The row's quantity is the sum of the cells, 2 + 3 = 5; the two cells filled cost one
        // read each and the empty ones none.
        EXPECT_EQ(w.MaskEdBox1->text(), QStringLiteral("5"));
        EXPECT_FALSE(w.GridVar->isVisible());
        EXPECT_EQ(w.variantReads, 2);

        // a quantity under the column without a variant is refused and becomes 0
        showGrid(w, {{QStringLiteral("BLU"), 0, 0, 0, 0}});
        // Queued before the typing, because the refusal comes up while the cell's text is being
        // set.
        prompt.answer(ui::vbOK);
        type(w, 0, 4, QStringLiteral("4"));
        EXPECT_EQ(w.GridVar->item(0, 4)->text(), QStringLiteral("0"));
        // The matrix has to follow the refused cell back to 0, or the quantity would still count
        // on confirming.
        EXPECT_EQ(w.variantMatrix[0][4].toInt(), 0);
        // nothing counted: 237, the grid stays
        prompt.answer(ui::vbOK);
        // The refused cell was the only one filled, so the grid now adds up to 0.
        w.ElabVarianteOk();
        EXPECT_TRUE(w.GridVar->isVisible());

        // two rows: 30 XL/NERO against 24 free asks 238; No keeps the grid
        showGrid(w, {{QStringLiteral("BLU"), 0, 0, 0, 0}, {QStringLiteral("NERO"), 0, 0, 30, 0}});
        prompt.answer(ui::vbNo);
        w.ElabVarianteOk();
        EXPECT_TRUE(w.GridVar->isVisible());
        EXPECT_EQ(w.variantReads, 1);
        // a load row (Check4) or the option Messaggi asks nothing
        w.Check4->setChecked(true);
        // Confirms the same 30 again in the grid that No left open. No answer is queued, and the
        // three messages counted at the end show that none was asked for.
        w.ElabVarianteOk();
        EXPECT_EQ(w.MaskEdBox1->text(), QStringLiteral("30"));
        w.Check4->setChecked(false);
        showGrid(w, {{QStringLiteral("BLU"), 0, 0, 0, 0}, {QStringLiteral("NERO"), 0, 0, 30, 0}});
        // The option is global, so it is switched back right after the one confirmation it is
        // meant for.
        GOptions().Messaggi = true;
        w.ElabVarianteOk();
        GOptions().Messaggi = false;
        EXPECT_FALSE(w.GridVar->isVisible());

        // stock kept for the article as a whole: one read however many cells
        run(articoli(), QStringLiteral("UPDATE tbArticoli SET VARVARQTA = 1 WHERE CODICE = 'GUA-NITRILE'"));
        // The picker's recordset was read before the update and would still hold the old flag.
        w.DatSeekA->Recordset()->Requery();
        showGrid(w, {{QStringLiteral("BLU"), 1, 1, 0, 0}, {QStringLiteral("NERO"), 0, 1, 1, 0}});
        w.ElabVarianteOk();
        // Four cells of 1 make a quantity of 4, yet the availability is read once, since it no
        // longer depends on the combination.
        EXPECT_EQ(w.variantReads, 1);
        EXPECT_EQ(w.MaskEdBox1->text(), QStringLiteral("4"));
    });
    // Stops the test if a message is missing, because the next lines read the log by position.
    ASSERT_EQ(prompt.log().size(), 3);
    EXPECT_EQ(prompt.log()[0].text, DizionMsg(236));
    EXPECT_EQ(prompt.log()[1].text, DizionMsg(237));
    EXPECT_EQ(prompt.log()[2].text, DizionMsg(238));
}

TEST_F(ArticleVariantsTest, TheVariantsButtonHandsTheChosenPairToThePicker)
{
    ui::TestPrompt prompt;
    withPicker(QStringLiteral("400"), QString(), [&](frmSeekA &w) {
        moveToCode(w, QStringLiteral("GUA-NITRILE"));
        const QString before = w.Command2->text();
        struct Case {
            const char *first, *second, *caption;
        };
        // the article's own variants; a pair, or no first variant (nothing handed)
        for (const Case &c : {Case{"L", "NERO", "L+NERO"}, Case{nullptr, "BLU", nullptr}}) {
            // Puts the first text back, since the case before has left L+NERO on the button and
            // the second case expects no change.
            w.Command2->setText(before);
            frmSeekCV::setModalRunner([&](frmSeekCV &cv) {
                EXPECT_EQ(GWindows().Finestre.item(QStringLiteral("Duecento")), &cv);
                EXPECT_EQ(cv.windowTitle(), DizionMsg(1100));
                const db::RecordsetPtr first = cv.DatCodA->Recordset();
                QStringList firsts;
                for (first->MoveFirst(); !first->Eof(); first->MoveNext())
                    firsts << first->value(QStringLiteral("VAR")).toString();
                // The window offers the sizes of the gloves themselves, in their own order, and
                // not the longer common list that the maintenance test copies from.
                EXPECT_EQ(firsts, (QStringList{QStringLiteral("M"), QStringLiteral("L"), QStringLiteral("XL")}));
                if (c.first)
                    moveTo(cv.DatCodA, QStringLiteral("VAR"), QString::fromLatin1(c.first));
                else {
                    // Moving on from the last record leaves the recordset at its end, with no
                    // current row: this is how the case has no first variant.
                    first->MoveLast();
                    first->MoveNext();
                }
                moveTo(cv.DatVar, QStringLiteral("VAR"), QString::fromLatin1(c.second));
                // In the picker's use this one click both hands over the pair and closes the
                // window, so it is already unloaded on the next line.
                cv.ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Tipo Variante"));
                EXPECT_FALSE(cv.loaded());
            });
            // Returns after the runner has worked the window, so the button's text and the
            // registration can be checked at once.
            w.Command2_Click();
            EXPECT_EQ(w.Command2->text(), c.caption ? QString::fromLatin1(c.caption) : before);
            EXPECT_EQ(GWindows().Finestre.item(QStringLiteral("Duecento")), nullptr);
        }
    });
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

TEST_F(ArticleVariantsTest, MaintenanceCopiesTheCommonListOnceAndKeepsVariantsInUse)
{
    ui::TestPrompt prompt;
    frmSeekCV cv;
    cv.setTag(QStringLiteral("Codici"));
    const db::RecordsetPtr article = std::make_shared<db::Recordset>();
    article->Open(QStringLiteral("SELECT * FROM tbArticoli WHERE CODICE = 'GUA-NITRILE'"), articoli());
    cv.DatArt->setRecordset(article);
    QString file = GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
    ConnectionPtr connection;
    db::RecordsetPtr rows;
    // Opens the gloves' variants on DatVar, the control the tools below work on; 0 means it
    // succeeded, and the test cannot go on without it.
    ASSERT_EQ(ApriDBAdo(&cv, cv.DatVar, file,
                        QStringLiteral("SELECT * FROM tbVarianti WHERE NUMERO = ? ORDER BY ORD, VAR"), connection, rows,
                        {gloves()}),
              0);

    // every common size the gloves lack, none twice, after both questions
    prompt.answer(ui::vbYes).answer(ui::vbYes);
    // The gloves have M, L and XL, so XS, S and XXL are added and the three they had still appear
    // once each.
    cv.ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Tutte le Varianti"));
    EXPECT_EQ(variantsOf(QStringLiteral("tbVarianti")),
              (QStringList{QStringLiteral("XS"), QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("L"),
                           QStringLiteral("XL"), QStringLiteral("XXL")}));
    ASSERT_EQ(prompt.log().size(), 2);
    EXPECT_EQ(prompt.log()[0].text, DizionMsg(48));
    EXPECT_EQ(prompt.log()[1].text, DizionMsg(49));

    // XS is used only by a batch of the branch warehouse: kept (47); S by none: removed
    run(articoli(), QStringLiteral("INSERT INTO tbSituaz2 (NUMERO, VAR, QUANTITA) VALUES (?, 'XS', 5)"), {gloves()});
    struct Case {
        const char *variant;
        bool removed;
    };
    // XS is held by the row just inserted and XL by the gloves' own batches; S is used nowhere.
    for (const Case &c : {Case{"XS", false}, Case{"S", true}, Case{"XL", false}}) {
        SCOPED_TRACE(c.variant);
        // Empties the log, so that the positions read below start again at 0 for each variant.
        prompt.clear();
        moveTo(cv.DatVar, QStringLiteral("VAR"), QString::fromLatin1(c.variant));
        prompt.answer(ui::vbYes);
        // A variant in use brings a second message after the question, and it needs an OK of its
        // own; a removed one brings the question alone.
        if (!c.removed)
            prompt.answer(ui::vbOK);
        cv.ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Elimina Variante"));
        // Read from the table and not from the window, so a variant that only left the display
        // would not pass.
        EXPECT_EQ(variantsOf(QStringLiteral("tbVarianti")).contains(QString::fromLatin1(c.variant)), !c.removed);
        if (!c.removed) {
            ASSERT_EQ(prompt.log().size(), 2);
            EXPECT_EQ(prompt.log()[1].text, DizionMsg(47));
        }
    }

    // the second level, and the article's flags
    prompt.clear();
    // The tool that closed the window in the picker's use here moves on to the second level, the
    // colours BLU and NERO, hence two records.
    cv.ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Tipo Variante"));
    EXPECT_EQ(cv.level(), 2);
    EXPECT_EQ(cv.CaptionVar->text(), DizionMsg(834) + QStringLiteral("  2"));
    EXPECT_EQ(cv.DatVar->Recordset()->RecordCount(), 2);
    cv.ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Varianti Anagr.+"));
    // Any value but 0 counts as set. This is the flag the first test stores as 1 to have the stock
    // kept for the article as a whole.
    EXPECT_NE(
        scalar(articoli(), QStringLiteral("SELECT VARVARQTA FROM tbArticoli WHERE NUMERO = ?"), {gloves()}).toInt(), 0);
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

} // namespace
