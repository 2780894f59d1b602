// The article data sheet: its layout from the definition, the search of a cell, the hand-back
// of a value to the picker, and the maintenance of rows and definition.
#include "PickerFixture.h"

#include "core/Messages.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"

#include <QLabel>
#include <QPushButton>

namespace
{

class DataSheetTest : public PickerTest
{
protected:
    // The number of a demonstration article.
    QVariant article(const QString &code)
    {
        return scalar(articoli(), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = ?"), {code});
    }
    // Opens the sheet of the picker's current article (as its "[DB]" button does, or in
    // edit mode) and runs `user` in it.
    void withSheet(frmSeekA &picker, bool editMode, const std::function<void(frmPrdDB &)> &user)
    {
        frmPrdDB::setModalRunner(user);
        frmPrdDB sheet(&picker);
        SettaXDati(sheet, &picker, picker.DatSeekA->Recordset(), editMode, true);
        EXPECT_FALSE(sheet.loaded());
    }
    static QStringList captions(frmPrdDB &s)
    {
        QStringList out;
        for (int c = 1; c < s.GridMovv->ColumnCount(); ++c)
            out << s.GridMovv->Columns(c).Caption();
        return out;
    }
    static ui::Tool &tool(frmPrdDB &s, const char *name)
    {
        return s.ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(QString::fromLatin1(name));
    }
};

// The panel's price matrix: a row key and a column caption find the cell, whose value closing
// the sheet with "Uscita" hands to the picker's price; the row's totals follow.
TEST_F(DataSheetTest, TheChosenCellBecomesTheRowsPrice)
{
    withPicker(QStringLiteral("5"), QString(), [&](frmSeekA &w) {
        moveToCode(w, QStringLiteral("PAN-SAND40"));
        w.MaskEdBox3->setText(QStringLiteral("15"));
        withSheet(w, false, [&](frmPrdDB &s) {
            EXPECT_EQ(s.windowTitle(), QStringLiteral("LISTINO PANNELLI 40 MM"));
            EXPECT_EQ(captions(s), (QStringList{"1000", "2000", "3000", "4000"}));
            EXPECT_EQ(s.MaskEdBox1->ToolTipText(), QStringLiteral("ALTEZZA"));
            EXPECT_EQ(s.MaskEdBox2->ToolTipText(), QStringLiteral("LARGHEZZA"));
            EXPECT_TRUE(s.Command1->text().startsWith(u'A'));
            EXPECT_FALSE(s.GridMov->isVisible());
            EXPECT_FALSE(tool(s, "Crea").Enabled());
            EXPECT_TRUE(tool(s, "Run").Enabled());
            s.MaskEdBox1->setText(QStringLiteral("2000"));
            s.MaskEdBox2->setText(QStringLiteral("3000"));
            s.CercaXDati();
            EXPECT_EQ(s.GridMovv->Col(), 3);
            EXPECT_EQ(s.GridMovv->Text(), QStringLiteral("171,00"));
            tool(s, "Uscita").Click();
        });
        EXPECT_EQ(w.MaskEdBox2->text(), QStringLiteral("171,00"));
        EXPECT_EQ(w.MaskEdBox3->text(), QStringLiteral("0"));
        EXPECT_EQ(w.MaskEdBox1->text(), QStringLiteral("1"));
        EXPECT_EQ(w.MaskEdBox5->text(), QStringLiteral("171,00")); // an amount, with its decimals
    });
}

// "Run" needs both search boxes and a value cell; Esc leaves without handing anything.
TEST_F(DataSheetTest, RunNeedsBothBoxesAndEscHandsNothing)
{
    withPicker(QStringLiteral("5"), QString(), [&](frmSeekA &w) {
        moveToCode(w, QStringLiteral("PAN-SAND40"));
        w.MaskEdBox2->setText(QStringLiteral("12"));
        withSheet(w, false, [&](frmPrdDB &s) {
            s.MaskEdBox1->setText(QStringLiteral("1000"));
            s.GridMovv->setCol(2);
            s.ConfermaXDati();
            EXPECT_TRUE(s.isVisible());
            s.Unload(); // Esc
        });
        EXPECT_EQ(w.MaskEdBox2->text(), QStringLiteral("12"));
    });
}

// The columns end at the first blank caption, even when a later one is filled; a search on
// an article without rows shows message 145.
TEST_F(DataSheetTest, TheColumnsEndAtTheFirstBlankCaption)
{
    run(articoli(),
        QStringLiteral("INSERT INTO tbXConf (NUMERO, TITOLO, CAMPO1, CAMPO2, CAMPO3, CAMPO4) VALUES (?, 'TABELLA', "
                       "'A', 'B', ' ', 'D')"),
        {article(QStringLiteral("VIT-M8X30"))});
    withPicker(QStringLiteral("5"), QString(), [&](frmSeekA &w) {
        moveToCode(w, QStringLiteral("VIT-M8X30"));
        withSheet(w, false, [&](frmPrdDB &s) {
            EXPECT_EQ(captions(s), (QStringList{"A", "B"}));
            // with one value per entry (NoFatMlt 6) at most one value column is laid out, and
            // a second run starts again from the heading column
            GOptions().NoFatMlt = 6;
            s.DisMask();
            EXPECT_EQ(captions(s), QStringList{"A"});
            GOptions().NoFatMlt = 0;
            s.DisMask();
            EXPECT_EQ(captions(s), (QStringList{"A", "B"}));
            ui::TestPrompt prompt;
            prompt.answer(ui::vbOK);
            s.MaskEdBox1->setText(QStringLiteral("1"));
            s.MaskEdBox2->setText(QStringLiteral("A"));
            s.CercaXDati();
            EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(145)});
            s.Unload();
        });
    });
}

// In edit mode: a new row for the article; deleting removes one row at a time while there are
// rows, and then the definition.
TEST_F(DataSheetTest, RowsGoOneByOneBeforeTheDefinition)
{
    const QVariant number = article(QStringLiteral("VIT-M8X40"));
    run(articoli(), QStringLiteral("INSERT INTO tbXConf (NUMERO, TITOLO, CAMPO1) VALUES (?, 'TABELLA', 'PREZZO')"),
        {number});
    for (const int key : {10, 20})
        run(articoli(), QStringLiteral("INSERT INTO tbXDati (NUMERO, CAMPO0, CAMPO1) VALUES (?, ?, '1')"),
            {number, key});
    const auto count = [&](const char *table) {
        return scalar(articoli(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NUMERO = ?").arg(QLatin1String(table)),
                      {number})
            .toInt();
    };
    withPicker(QStringLiteral("5"), QString(), [&](frmSeekA &w) {
        moveToCode(w, QStringLiteral("VIT-M8X40"));
        withSheet(w, true, [&](frmPrdDB &s) {
            EXPECT_TRUE(s.GridMov->isVisible());
            EXPECT_FALSE(s.MaskEdBox1->isVisible());
            EXPECT_TRUE(tool(s, "Crea").Enabled());
            EXPECT_FALSE(tool(s, "Run").Enabled());
            ui::TestPrompt prompt;
            s.CreaXDati();
            EXPECT_EQ(count("tbXDati"), 3);
            for (int expected : {2, 1, 0}) {
                prompt.answer(ui::vbYes);
                s.CancXDati();
                EXPECT_EQ(count("tbXDati"), expected);
                EXPECT_EQ(count("tbXConf"), 1);
            }
            prompt.answer(ui::vbYes);
            s.CancXDati();
            EXPECT_EQ(count("tbXConf"), 0);
            EXPECT_EQ(prompt.texts(), QStringList(4, DizionMsg(3)));
            s.Unload();
        });
    });
    EXPECT_EQ(count("tbXConf"), 0);
}

// A column caption keeps ten characters, the headings are upper-cased and an emptied column
// width is 1000 twips.
TEST_F(DataSheetTest, TheDefinitionsCellsKeepTheirShape)
{
    const QVariant number = article(QStringLiteral("ROS-M8"));
    run(articoli(), QStringLiteral("INSERT INTO tbXConf (NUMERO, TITOLO, COLONNADIM) VALUES (?, 'TABELLA', 500)"),
        {number});
    withPicker(QStringLiteral("5"), QString(), [&](frmSeekA &w) {
        moveToCode(w, QStringLiteral("ROS-M8"));
        withSheet(w, true, [&](frmPrdDB &s) {
            ASSERT_TRUE(s.GridMov->commitCellText(s.GridMov->Row(), 4, QStringLiteral("LARGHEZZA12")));
            ASSERT_TRUE(s.GridMov->commitCellText(s.GridMov->Row(), 1, QStringLiteral("altezza")));
            ASSERT_TRUE(s.GridMov->commitCellText(s.GridMov->Row(), 3, QString()));
            ASSERT_TRUE(s.GridMov->writePendingEdit());
            s.Unload();
        });
    });
    const db::QueryResult r =
        run(articoli(), QStringLiteral("SELECT CAMPO1, RIGA, COLONNADIM FROM tbXConf WHERE NUMERO = ?"), {number});
    EXPECT_EQ(r.cells.value(0).toString(), QStringLiteral("LARGHEZZA1"));
    EXPECT_EQ(r.cells.value(1).toString(), QStringLiteral("ALTEZZA"));
    EXPECT_EQ(r.cells.value(2).toInt(), 1000);
}

// Pricing mode 5: one definition for every article (number 0, whatever sheets articles had
// before), up to 100 columns in the definition, "Run" off.
TEST_F(DataSheetTest, OneSharedDefinitionInPricingModeFive)
{
    GOptions().NoFatMlt = 5;
    run(articoli(), QStringLiteral("INSERT INTO tbXConf (NUMERO, TITOLO, CAMPO1) VALUES (0, 'MATRICE', '500')"));
    run(articoli(), QStringLiteral("INSERT INTO tbXDati (NUMERO, CAMPO0, CAMPO1) VALUES (0, 500, '12.5')"));
    withPicker(QStringLiteral("5"), QString(), [&](frmSeekA &w) {
        moveToCode(w, QStringLiteral("DAD-M8"));
        withSheet(w, false, [&](frmPrdDB &s) {
            EXPECT_EQ(s.windowTitle(), QStringLiteral("MATRICE"));
            EXPECT_FALSE(tool(s, "Run").Enabled());
            EXPECT_EQ(s.GridMov->ColumnCount(), 104);
            EXPECT_EQ(s.GridMov->Columns(14).Caption(), DizionMsg(1189) + QStringLiteral(" 11"));
            EXPECT_EQ(s.GridMov->Columns(103).Caption(), DizionMsg(1189) + QStringLiteral(" 100"));
            EXPECT_EQ(captions(s), QStringList{"500"});
            EXPECT_EQ(s.GridMovv->Columns(1).NumberFormat(), QStringLiteral("#,###.#0"));
            s.Unload();
        });
    });
}

// "Stampa" prints the sheet as shown once the user agrees (message 118).
TEST_F(DataSheetTest, PrintingAsksFirst)
{
    withPicker(QStringLiteral("5"), QString(), [&](frmSeekA &w) {
        moveToCode(w, QStringLiteral("PAN-SAND40"));
        withSheet(w, false, [&](frmPrdDB &s) {
            ui::TestPrompt prompt;
            prompt.answer(ui::vbNo);
            tool(s, "Stampa").Click();
            EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(118)});
            s.Unload();
        });
    });
}

} // namespace
