// The layout designer on the demonstration company's seeded layouts: opened from the main
// window's "Imposta Moduli", it loads a family, moves and sizes elements with every change
// stored at once, keeps the page geometry and the enabling rules, adds and deletes layouts
// and renumbers elements each in one transaction, and names the holder of a record another
// workstation keeps.
#include "printing/LayoutDesigner.h"
#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/windows/MainCommands.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/DataControl.h"
#include "printing/LayoutPageView.h"
#include "printing/PrintingOpeners.h"
#include "printing/ReportViewers.h"
#include "printing/frmSModuli.h"
#include "support/InstallationFixture.h"
#include "support/StandInMainWindow.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QScrollBar>

namespace
{

// Fixture of the window tests: it opens a demonstration working day, a main window to host the
// designer, a scripted prompt and a separate connection to the company's XIMPOSTAZ database. A
// test usually opens the designer with open(), loads a family, makes a change through the controls
// or the designer object, and reads tbModuli, tbMConf or tbMConf1 back through that connection.
// The checks therefore see what has reached the database, not what the window's own recordsets
// hold.
class LayoutDesignerTest : public InstallationTest
{
protected:
    // The global window list is given a raw pointer to this window under "Zero", so TearDown
    // clears the list before destroying the window.
    std::unique_ptr<StandInMainWindow> main;
    // Answers are queued before the action that raises the message; texts() and log() then tell
    // what was shown.
    std::unique_ptr<ui::TestPrompt> prompt;
    // Apart from reading results, the tests change rows through it behind the window, as another
    // workstation would.
    db::Connection ximpostaz;

    void SetUp() override
    {
        InstallationTest::SetUp();
        // A skip or a fatal failure only leaves the function it happens in, so SetUp has to ask
        // for it here; otherwise the rest would run without an installation.
        if (IsSkipped() || HasFatalFailure())
            return;
        openDemoWorkingDay();
        // Asked again because a fatal assertion inside openDemoWorkingDay() leaves only that
        // helper.
        if (HasFatalFailure())
            return;
        // Set before a window opens, since the designer's title is checked against a folder below
        // this one, written in lower case.
        GFolders().CartellaCondivisa = QStringLiteral("D:\\CONDIVISA\\");
        GFolders().CartellaStampe = QStringLiteral("D:\\CONDIVISA\\STAMPE\\");
        main = std::make_unique<StandInMainWindow>();
        GWindows().Finestre.add(QStringLiteral("Zero"), main.get());
        // The prompt is not handed to the code under test: constructing it is what puts it in
        // place of the message boxes, so it must exist before a window can raise one.
        prompt = std::make_unique<ui::TestPrompt>();
        ximpostaz.Open(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("XIMPOSTAZ.mdf")));
    }
    void TearDown() override
    {
        // Viewers go first, because the element list test leaves one open; the base fixture's
        // installation goes last.
        closeViewers();
        // GoogleTest calls TearDown even when SetUp gave up early, so main may still be null.
        // subWindowList() returns a copy of the list, so deleting the windows does not disturb the
        // loop.
        if (main)
            for (QMdiSubWindow *sub : main->clientArea()->subWindowList())
                delete sub;
        // Released after the windows, so that a message raised while they are destroyed would
        // still find it.
        prompt.reset();
        GWindows().Finestre.clear();
        main.reset();
        // State 0 means closed, which is the case when SetUp returned before opening the
        // connection.
        if (ximpostaz.State() != 0)
            ximpostaz.Close();
        InstallationTest::TearDown();
    }

    // The window of the main window's "Imposta Moduli".
    frmSModuli *open()
    {
        // The window is reached by the program's own route: a tool of the right name is made, the
        // command registered under that name is looked up in printingCommands(), and its handler
        // is run against this main window.
        ui::Band &band = main->commandBar()->addBand(QStringLiteral("Impostazioni"), ui::BandType::Toolbar);
        ui::Tool &tool = band.addTool(QStringLiteral("Imposta Moduli"));
        for (const MainCommand &command : printingCommands())
            if (command.tool == QLatin1String("Imposta Moduli"))
                command.run(*main, tool, QStringLiteral("Imposta Moduli"));
        // Events posted while the window was opening are handled before the search for it.
        QCoreApplication::processEvents();
        // A window already unloaded can still sit in the area, so it is passed over. With none
        // left the result is null, which the tests assert against before going on.
        for (QMdiSubWindow *sub : main->clientArea()->subWindowList())
            if (auto *w = qobject_cast<frmSModuli *>(sub->widget()); w && !w->unloaded())
                return w;
        return nullptr;
    }

    // Chooses a family in the family list by its letter.
    static void chooseFamily(frmSModuli *w, const QString &letter)
    {
        // The row number found here is used as the index in the combo, so it relies on the list
        // showing the rows in recordset order. A letter that is not there ends one past the last
        // row.
        const db::RecordsetPtr families = w->DatConf1->Recordset();
        int index = 0;
        for (families->MoveFirst(); !families->Eof(); families->MoveNext(), ++index)
            if (families->value(QStringLiteral("CNT1")).toString() == letter)
                break;
        w->DBCombo1->setCurrentIndex(index);
        // Setting the index by program is not a user's choice, so the handler that loads the
        // family is called directly.
        w->DBCombo1_Click();
    }

    // Makes the element's row current in the window's recordset, which is the row that
    // writeElement(), moveColumn() and moveRow() then work on. The detail controls do not follow
    // by themselves: tests that need them call GridModuli_RowColChange() afterwards. If the field
    // is missing, the failure is recorded but the test goes on, with the recordset at its end.
    static void selectElement(frmSModuli *w, const QString &field)
    {
        const db::RecordsetPtr rs = w->DatModuli->Recordset();
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            if (rs->value(QStringLiteral("CAMPO")).toString().trimmed() == field)
                return;
        ADD_FAILURE() << "no element " << field.toStdString();
    }

    // Gives the first field of the first row, or an invalid QVariant when there is no row. toInt()
    // turns that into 0, so a check for 0 cannot tell a missing row from a stored zero.
    QVariant stored(const QString &sql, const QVariantList &params = {})
    {
        const db::RecordsetPtr rs = ximpostaz.OpenRecordset(sql, params);
        return rs->Eof() ? QVariant() : rs->fields()[0].Value();
    }

    // The column name is joined into the SQL because a parameter cannot stand for a name; the
    // values do go in as parameters. Layout 1 is meant unless another is given.
    QVariant element(const QString &family, const QString &field, const QString &column, int modd = 1)
    {
        return stored(QStringLiteral("SELECT ") + column +
                          QStringLiteral(" FROM tbModuli WHERE MODD = ? AND CNT1 = ? AND CAMPO = ?"),
                      {modd, family, field});
    }
};

} // namespace

// Needs neither window nor database, as geometry and rules are free functions. The numbers checked
// here are the ones the window tests build on: 96 and 102 as last columns, 69 as last row, 45 by
// 87 twips for a cell.
TEST(LayoutDesignerGeometry, PagesScaleAndEnablingRules)
{
    struct Page {
        const char *family;
        int inches, lastRow, lastColumn, compressed, height, width, rowHeight, columnWidth;
    };
    // Family C at 12 inches has more rows than at 11 (69 against 65) but fewer columns (96 against
    // 102), since a column is 45 twips wide instead of 42. Family B covers the short page of 25
    // rows.
    for (const Page &p :
         {Page{"C", 11, 65, 102, 139, 5739, 4472, 87, 42}, Page{"C", 12, 69, 96, 131, 6100, 4350, 87, 45},
          Page{"B", 12, 25, 107, 144, 2287, 4700, 88, 45}}) {
        SCOPED_TRACE(std::string(p.family) + std::to_string(p.inches));
        const LayoutPageGeometry g = layoutPageGeometry(QString::fromLatin1(p.family), p.inches);
        EXPECT_EQ(g.lastRow, p.lastRow);
        EXPECT_EQ(g.lastColumn, p.lastColumn);
        EXPECT_EQ(g.lastColumnCompressed, p.compressed);
        EXPECT_EQ(g.heightTwips, p.height);
        EXPECT_EQ(g.widthTwips, p.width);
        EXPECT_EQ(g.strips, QLatin1String(p.family) != QLatin1String("B"));
        EXPECT_EQ(layoutRowHeight(QString::fromLatin1(p.family), p.inches), p.rowHeight);
        EXPECT_EQ(layoutColumnWidth(p.inches, false), p.columnWidth);
    }
    // Compressed columns are narrower and more of them fit, so both prints cover about the same
    // width: at 11 inches 139 × 31 = 4309 twips against 102 × 42 = 4284.
    EXPECT_EQ(layoutColumnWidth(11, true), 31);
    EXPECT_EQ(layoutColumnWidth(12, true), 33);
    // left 6000 + column × width, top 1000 + row × height
    EXPECT_EQ(layoutElementBox(QStringLiteral("C"), 12, 4, 10, 2, 20, false), QRect(6450, 1348, 900, 174));
    // Row comes before column in the arguments. Column 60 at the compressed 33 twips gives 6000 +
    // 1980 = 7980, row 10 at 88 gives 1000 + 880 = 1880, and 40 columns by one row make 1320 × 88.
    EXPECT_EQ(layoutElementBox(QStringLiteral("B"), 12, 10, 60, 1, 40, true), QRect(7980, 1880, 1320, 88));

    // The first five members are the arguments of layoutElementRules(); the others are the answer
    // expected.
    struct Rule {
        const char *family, *kind, *caption;
        bool printed, service;
        bool rows, position, columns, filePath, vat, compressed, discount, digits, fieldName;
        int notes;
    };
    // The rows are picked for their contrasts. "Peso" of kind "I" has rows and position closed in
    // family C but open in family I, so the caption alone does not decide. The one unprinted row
    // is also the one where compressed print is closed. The "X" captions each open something
    // different: the second discount, the digit grid or a notes limit.
    const Rule rules[] = {
        {"C", "I", "Codice", true, false, true, true, true, false, false, true, false, false, false, 0},
        {"C", "I", "Peso", true, false, false, true, false, false, false, true, false, false, false, 0},
        {"I", "I", "Peso", false, false, true, true, false, false, false, false, false, false, false, 0},
        {"C", "E", "Anagrafica cliente", true, false, false, false, true, false, true, true, false, false, false, 0},
        {"C", "T", "Destinazione", true, false, false, false, false, false, true, true, false, false, true, 0},
        {"C", "L", "Modulo Grafico", true, false, false, false, false, true, false, true, false, false, false, 0},
        {"C", "X", "Sconto", true, true, false, false, true, false, false, true, true, false, false, 0},
        {"C", "X", "Q.tà in lettere", true, false, false, false, false, false, false, true, false, true, false, 0},
        {"C", "X", "2° Descrizione", true, false, false, false, false, false, false, true, false, false, false, 16},
    };
    for (const Rule &r : rules) {
        SCOPED_TRACE(std::string(r.family) + "/" + r.kind + "/" + r.caption);
        // The captions hold "à" and "°", so they are read as UTF-8; read as Latin-1 they would not
        // match the captions the rules look for.
        const LayoutElementRules got = layoutElementRules(QString::fromLatin1(r.family), QString::fromLatin1(r.kind),
                                                          QString::fromUtf8(r.caption), r.printed, r.service);
        EXPECT_EQ(got.rows, r.rows);
        EXPECT_EQ(got.position, r.position);
        EXPECT_EQ(got.columns, r.columns);
        EXPECT_EQ(got.filePath, r.filePath);
        EXPECT_EQ(got.vatNumber, r.vat);
        EXPECT_EQ(got.compressed, r.compressed);
        EXPECT_EQ(got.secondDiscount, r.discount);
        EXPECT_EQ(got.digitGrid, r.digits);
        EXPECT_EQ(got.fieldName, r.fieldName);
        EXPECT_EQ(got.notes, r.notes);
    }
    // Within one kind the caption chooses the field: the two "E" captions lead to PIVA and PIVA1,
    // the two "L" captions to LOGOAZIEND and LOGOAZIEND1.
    EXPECT_EQ(layoutElementRules("C", "E", "Anagrafica", true, false).vatField, QStringLiteral("PIVA"));
    EXPECT_EQ(layoutElementRules("C", "E", "Destinazione", true, false).vatField, QStringLiteral("PIVA1"));
    EXPECT_EQ(layoutElementRules("C", "L", "Logo", true, false).pathField, QStringLiteral("LOGOAZIEND"));
    EXPECT_EQ(layoutElementRules("C", "L", "Modulo Grafico", true, false).pathField, QStringLiteral("LOGOAZIEND1"));
}

// There is no save step anywhere: a value is changed through a control or the designer and read
// back at once with element() or stored(). The layout starts at 12 inches, so the limits met on
// the way are column 96 and row 69, until the last step switches it to 11.
TEST_F(LayoutDesignerTest, AMoveOfTheJobLayoutIsStoredAtOnceEvenPastTheEdge)
{
    frmSModuli *w = open();
    ASSERT_NE(w, nullptr);
    // until a family is chosen only the family list works
    EXPECT_FALSE(w->MaskEdBox9->isEnabled());
    EXPECT_FALSE(w->ActiveBarPrc->Tools(QStringLiteral("Nuovo")).Enabled());
    chooseFamily(w, QStringLiteral("C"));
    EXPECT_EQ(w->designer().family(), QStringLiteral("C"));
    // Choosing a family also loads its first layout, without a further choice in Combo3.
    EXPECT_EQ(w->designer().shown(), 1);
    EXPECT_TRUE(w->ActiveBarPrc->Tools(QStringLiteral("Nuovo")).Enabled());
    EXPECT_EQ(w->Combo3->count(), 1);
    EXPECT_FALSE(w->Page->boxes().isEmpty());
    EXPECT_TRUE(w->windowTitle().contains(QStringLiteral("d:\\condivisa\\ditta001\\moduli\\")))
        << w->windowTitle().toStdString();

    selectElement(w, QStringLiteral("NUMERO"));
    // Moving the recordset by program does not refresh the detail controls, so the grid's row
    // change is called by hand.
    w->GridModuli_RowColChange();
    EXPECT_EQ(w->NomeCampo->text(), QStringLiteral("[NUMERO]"));
    EXPECT_TRUE(w->MaskEdBox7->isEnabled()); // kind "E"
    // Closed for this element; the body rows test finds the same box open on an element of kind
    // "I".
    EXPECT_FALSE(w->MaskEdBox1->isEnabled());
    // within the page: no message, stored at once, the box follows
    w->HScroll1->setValue(20);
    w->VScroll1->setValue(6);
    EXPECT_TRUE(prompt->log().isEmpty()) << prompt->describe().toStdString();
    EXPECT_EQ(element("C", "NUMERO", "INIZIO_COL").toInt(), 20);
    EXPECT_EQ(element("C", "NUMERO", "INIZIO_RIG").toInt(), 6);
    // Boxes carry the element's number, not its field name; NUMERO is number 2.
    const auto box =
        std::find_if(w->Page->boxes().begin(), w->Page->boxes().end(), [](const LayoutBox &b) { return b.CNT0 == 2; });
    ASSERT_NE(box, w->Page->boxes().end());
    // Column 20 gives a left edge of 6900 and row 6 a top of 1522; 8 normal columns are 360 twips
    // wide.
    EXPECT_EQ(box->twips, QRect(6000 + 20 * 45, 1000 + 6 * 87, 8 * 45, 87));

    // past the edge: told, and stored all the same; a move to the left that still ends beyond
    // the last column says nothing
    prompt->answer(ui::vbOK);
    w->HScroll1->setValue(90); // 90 + 8 - 1 > 96
    // A spare answer: if this move did raise a message, it would be answered here and then show up
    // as an extra text below.
    prompt->answer(ui::vbOK);
    w->VScroll1->setValue(69); // a one-row element ends on the last row: no message
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(279)});
    prompt->clear();
    // With 8 columns the element now ends at 89 + 8 - 1 = 96, the last column itself.
    EXPECT_EQ(w->designer().moveColumn(89), 0);
    EXPECT_TRUE(prompt->log().isEmpty());
    EXPECT_EQ(element("C", "NUMERO", "INIZIO_COL").toInt(), 89);
    // Three rows from row 68 end at 68 + 3 - 1 = 70, past row 69, hence message 278 from
    // moveRow(). Setting the height raises no message of its own, and moveRow() still returns 0
    // because the write succeeded.
    EXPECT_EQ(w->designer().writeElement(QStringLiteral("RIGHE"), 3), 0);
    prompt->answer(ui::vbOK);
    EXPECT_EQ(w->designer().moveRow(68), 0);
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(278)});
    EXPECT_EQ(element("C", "NUMERO", "INIZIO_RIG").toInt(), 68);
    prompt->clear();

    // the settings are written at once too
    w->MaskEdBox3->setText(QStringLiteral("0"));
    // setText() does not emit editingFinished, so the end of typing is signalled by hand. The 0
    // typed is stored as 1 copy.
    emit w->MaskEdBox3->editingFinished();
    EXPECT_EQ(stored(QStringLiteral("SELECT NUMCOPIE FROM tbMConf WHERE MODD = 1 AND CNT1 = 'C'")).toInt(), 1);
    w->Check6->click();
    // Compared with zero rather than one, as a true flag need not be stored as 1; COMPRESSO, for
    // example, is written as -1.
    EXPECT_NE(stored(QStringLiteral("SELECT SALTOPGMAN FROM tbMConf WHERE MODD = 1 AND CNT1 = 'C'")).toInt(), 0);
    w->Option1->click();
    EXPECT_EQ(stored(QStringLiteral("SELECT POLLICI FROM tbMConf WHERE MODD = 1 AND CNT1 = 'C'")).toInt(), 11);
    // Switching to 11 inches widens the scroll bar's range from 96 to 102 without reloading the
    // layout.
    EXPECT_EQ(w->HScroll1->maximum(), 102);
    EXPECT_TRUE(prompt->log().isEmpty()) << prompt->describe().toStdString();
}

// Compressed print, font and printed flag change one another's columns in the element's row, so
// NUMERO is taken through them in turn and each step starts from the state the one before has
// left. The validating functions come last because they are static and need no element.
TEST_F(LayoutDesignerTest, CompressedClampFontCancelAndPrintedFlag)
{
    frmSModuli *w = open();
    ASSERT_NE(w, nullptr);
    // Both families run the same steps because their last normal columns differ: 96 for C, 107 for
    // B.
    for (const char *family : {"C", "B"}) {
        SCOPED_TRACE(family);
        chooseFamily(w, QString::fromLatin1(family));
        const QString letter = QString::fromLatin1(family);
        const QString field = letter == QLatin1String("B") ? QStringLiteral("NOMINATIVO") : QStringLiteral("NUMERO");
        selectElement(w, field);
        LayoutDesigner &d = w->designer();
        // The fields are written directly to set up a start that only compressed print allows: 10
        // columns from column 105 end at 114, within the 131 or 144 compressed columns but beyond
        // the normal ones.
        ASSERT_EQ(d.writeElement(QStringLiteral("COLONNE"), 10), 0);
        ASSERT_EQ(d.writeElement(QStringLiteral("COMPRESSO"), -1), 0);
        ASSERT_EQ(d.writeElement(QStringLiteral("INIZIO_COL"), 105), 0);
        ASSERT_EQ(d.writeElement(QStringLiteral("FONTNAME"), QStringLiteral("Courier")), 0);
        ASSERT_EQ(d.setCompressed(false), 0);
        const int limit = letter == QLatin1String("B") ? 107 : 96;
        // Going back to normal print pulls the element in to the last column less its width: 96 -
        // 10 = 86 for C, 107 - 10 = 97 for B.
        EXPECT_EQ(element(letter, field, "INIZIO_COL").toInt(), limit - 10);
        EXPECT_EQ(element(letter, field, "COMPRESSO").toInt(), 0);
        // The font goes together with the compressed print; an empty text and a NULL both pass
        // this check.
        EXPECT_EQ(element(letter, field, "FONTNAME").toString(), QString());
    }
    // the font dialog writes the font and clears the compressed print; a cancel clears both
    chooseFamily(w, QStringLiteral("C"));
    selectElement(w, QStringLiteral("NUMERO"));
    // Switched on first, since the loop above left it at 0 and its clearing by the font dialog
    // would otherwise not show.
    ASSERT_EQ(w->designer().writeElement(QStringLiteral("COMPRESSO"), -1), 0);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPointSize(12);
    font.setBold(true);
    prompt->answerFont(font);
    w->SceltaCarattere();
    EXPECT_EQ(element("C", "NUMERO", "FONTNAME").toString(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(element("C", "NUMERO", "FONTSIZE").toDouble(), 12.0);
    EXPECT_NE(element("C", "NUMERO", "FONTBOLD").toInt(), 0);
    EXPECT_EQ(element("C", "NUMERO", "COMPRESSO").toInt(), 0);
    // The tool's caption repeats the stored font, with message 1215 at the end for this bold one;
    // once the font is cleared it falls back to message 1340.
    EXPECT_EQ(w->ActiveBarPrc->Tools(QStringLiteral("Tipo Carattere")).Caption(),
              QStringLiteral("DejaVu Serif  Size 12  ") + DizionMsg(1215));
    ASSERT_EQ(w->designer().writeElement(QStringLiteral("COMPRESSO"), -1), 0);
    // An empty answer stands for a cancelled dialog. Cancelling is not "leave as it was": the font
    // stored a moment ago is removed too.
    prompt->answerFont(std::nullopt);
    w->SceltaCarattere();
    EXPECT_EQ(element("C", "NUMERO", "FONTNAME").toString(), QString());
    EXPECT_EQ(element("C", "NUMERO", "FONTBOLD").toInt(), 0);
    EXPECT_EQ(element("C", "NUMERO", "COMPRESSO").toInt(), 0);
    EXPECT_EQ(w->ActiveBarPrc->Tools(QStringLiteral("Tipo Carattere")).Caption(), DizionMsg(1340));

    // an unprinted element has no box; "Stampa campo" shows it at once
    w->GridModuli_RowColChange();
    // The click turns the flag CNT2 off, which closes Check3 and takes the box off the page; the
    // second click brings the box back with no call to Disegna().
    w->Check1->click();
    EXPECT_EQ(element("C", "NUMERO", "CNT2").toInt(), 0);
    EXPECT_FALSE(w->Check3->isEnabled());
    // Asks the page for its boxes at each call, so it sees the list as it is after the latest
    // redraw.
    const auto hasBox = [w](int n) {
        return std::any_of(w->Page->boxes().begin(), w->Page->boxes().end(),
                           [n](const LayoutBox &b) { return b.CNT0 == n; });
    };
    EXPECT_FALSE(hasBox(2));
    w->Check1->click();
    EXPECT_TRUE(hasBox(2));
    // an element numbered beyond the 150 boxes stops the drawing and is no longer printed
    ASSERT_EQ(w->designer().writeElement(QStringLiteral("CNT0"), 150), 0);
    prompt->answer(ui::vbOK);
    // Number 150 is already too high. Disegna() reports message 277 and clears the printed flag,
    // so the element drops out of the print while its number stays for the user to correct.
    w->Disegna();
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(277)});
    EXPECT_EQ(element("C", "NUMERO", "CNT2").toInt(), 0);
    // the boxes that validate
    prompt->clear();
    prompt->answer(ui::vbOK).answer(ui::vbOK).answer(ui::vbOK);
    // Being out of range gives a message and a usable fallback: 1 for the position, 0 for the
    // offset and the digit. The three answers match the three bad values; 50 is still in range and
    // asks nothing.
    EXPECT_EQ(LayoutDesigner::validPosition(3), 1);
    EXPECT_EQ(LayoutDesigner::validEnvelopeOffset(51), 0);
    EXPECT_EQ(LayoutDesigner::validDigit(12), 0);
    EXPECT_EQ(LayoutDesigner::validEnvelopeOffset(50), 50);
    EXPECT_EQ(prompt->texts(),
              (QStringList{DizionMsg(276) + QStringLiteral(" (1-2)!"), DizionMsg(276) + QStringLiteral(" (0-50)!"),
                           DizionMsg(276) + QStringLiteral(" (0-9)!")}));
}

// The steps build on one another and cannot be reordered: the window adds layout 2, a second
// designer adds layout 3, deletes are refused by rule, and then a locked row blocks delete, write,
// close and renumbering until it is released. At the end TOTMOD in tbMConf1 and the rows of
// tbMConf and tbModuli have to agree again.
TEST_F(LayoutDesignerTest, NewDeleteAndRenumberAreWholeAndNumberedByTheFamilysCount)
{
    frmSModuli *w = open();
    ASSERT_NE(w, nullptr);
    chooseFamily(w, QStringLiteral("C"));
    // The yardstick for the whole test: a new layout must have as many elements as layout 1, and
    // renumbering must end at this number.
    const int elements = stored(QStringLiteral("SELECT COUNT(*) FROM tbModuli WHERE MODD = 1 AND CNT1 = 'C'")).toInt();
    ASSERT_GT(elements, 3);
    prompt->answer(ui::vbYes);
    w->ActiveBarPrc->Tools(QStringLiteral("Nuovo")).Click();
    EXPECT_EQ(w->designer().shown(), 2);
    EXPECT_EQ(w->Combo3->count(), 2);
    EXPECT_EQ(stored(QStringLiteral("SELECT TOTMOD FROM tbMConf1 WHERE CNT1 = 'C'")).toInt(), 2);
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM tbModuli WHERE MODD = 2 AND CNT1 = 'C'")).toInt(), elements);
    EXPECT_EQ(stored(QStringLiteral("SELECT POLLICI FROM tbMConf WHERE MODD = 2 AND CNT1 = 'C'")).toInt(), 12);

    // a second workstation that still shows layout 1 makes layout 3, never a second 2
    LayoutDesigner other(w->DatConf1, w->DatConf, w->DatModuli);
    // This designer uses the window's data controls but stands at layout 1 while the window's
    // stands at 2. The new number has to come from the stored count, 2 + 1 = 3; taken from the
    // layout shown it would be 1 + 1 = 2, which exists already.
    ASSERT_TRUE(other.ElabModd(1));
    prompt->answer(ui::vbYes);
    EXPECT_EQ(other.NuovoModulo(), 0);
    EXPECT_EQ(other.shown(), 3);
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM tbMConf WHERE CNT1 = 'C'")).toInt(), 3);

    // the count, not the layout shown, stops at 9: with 9 layouts, layout 1 shown
    ximpostaz.Execute(QStringLiteral("UPDATE tbMConf1 SET TOTMOD = 9 WHERE CNT1 = 'C'"));
    // Asking for layout 0 brings up layout 1, which the refused delete further down relies on.
    w->ElabModd(0);
    prompt->clear();
    prompt->answer(ui::vbOK);
    w->ActiveBarPrc->Tools(QStringLiteral("Nuovo")).Click();
    // The refusal comes before the confirmation, so message 282 is the only text.
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(282)});
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM tbMConf WHERE CNT1 = 'C' AND MODD > 9")).toInt(), 0);
    // The true count is put back, because the delete rules below depend on which layout is the
    // last.
    ximpostaz.Execute(QStringLiteral("UPDATE tbMConf1 SET TOTMOD = 3 WHERE CNT1 = 'C'"));

    // delete: not layout 1, not one before the last
    prompt->clear();
    prompt->answer(ui::vbOK);
    w->ActiveBarPrc->Tools(QStringLiteral("Cancella")).Click();
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(283)});
    // Layout 2 of 3 is neither the first nor the last, so it meets the other refusal, message 284.
    w->ElabModd(2);
    prompt->clear();
    prompt->answer(ui::vbOK);
    w->ActiveBarPrc->Tools(QStringLiteral("Cancella")).Click();
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(284)});

    // a held element of the last layout stops its delete, names the holder and deletes nothing
    w->ElabModd(3);
    db::Connection holder;
    holder.Open(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("XIMPOSTAZ.mdf")));
    holder.BeginTrans();
    // Setting FORMATO to itself changes no data but locks the row of element 2 until the
    // transaction ends, as a colleague's edit in progress would.
    holder.Execute(QStringLiteral("UPDATE tbModuli SET FORMATO = FORMATO WHERE MODD = 3 AND CNT1 = 'C' AND CNT0 = 2"));
    prompt->clear();
    // The first answer confirms the delete, the second closes the error message that follows.
    prompt->answer(ui::vbYes).answer(ui::vbOK);
    w->ActiveBarPrc->Tools(QStringLiteral("Cancella")).Click();
    ASSERT_EQ(prompt->texts().size(), 2);
    EXPECT_TRUE(prompt->texts()[1].startsWith(DizionMsg(87))) << prompt->texts()[1].toStdString();
    EXPECT_TRUE(prompt->texts()[1].contains(QStringLiteral("LoginName: ADMIN"))) << prompt->texts()[1].toStdString();
    // Count and elements are as before, so nothing of the interrupted delete has stayed done.
    EXPECT_EQ(stored(QStringLiteral("SELECT TOTMOD FROM tbMConf1 WHERE CNT1 = 'C'")).toInt(), 3);
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM tbModuli WHERE MODD = 3 AND CNT1 = 'C'")).toInt(), elements);
    // a field of the held element fails at once, naming the holder
    selectElement(w, QStringLiteral("NUMERO"));
    prompt->clear();
    prompt->answer(ui::vbOK);
    // NUMERO is element 2, the locked row. The write shows its message itself and returns a
    // non-zero code, so a caller need not report it again.
    EXPECT_NE(w->designer().writeElement(QStringLiteral("INIZIO_COL"), 33), 0);
    ASSERT_EQ(prompt->texts().size(), 1);
    EXPECT_TRUE(prompt->texts()[0].contains(QStringLiteral("ADMIN"))) << prompt->texts()[0].toStdString();
    // closing with a typed position that cannot be written keeps the window open
    w->GridModuli_RowColChange();
    w->MaskEdBox8->setFocus();
    w->MaskEdBox8->setText(QStringLiteral("44"));
    // setText() resets the modified flag, which real typing would set. With the flag and the focus
    // the text counts as an entry still to be written, so close() has to try it and fails on the
    // lock.
    w->MaskEdBox8->setModified(true);
    prompt->clear();
    prompt->answer(ui::vbOK);
    EXPECT_FALSE(w->close());
    EXPECT_FALSE(w->unloaded());
    ASSERT_EQ(prompt->texts().size(), 1);
    EXPECT_TRUE(prompt->texts()[0].contains(QStringLiteral("ADMIN"))) << prompt->texts()[0].toStdString();
    // renumbering is refused as a whole too
    ximpostaz.Execute(
        QStringLiteral("UPDATE tbModuli SET CNT0 = CNT0 + 10 WHERE MODD = 3 AND CNT1 = 'C' AND CNT0 <> 2"));
    // The numbers were changed behind the window, so the layout is loaded again. Element 2 was
    // left out of that update because its row is still locked.
    w->ElabModd(3);
    prompt->clear();
    prompt->answer(ui::vbOK);
    w->ActiveBarPrc->Tools(QStringLiteral("Sistema")).Click();
    // Element 1 had become 11 and still is, so no row was renumbered before the lock stopped the
    // run.
    EXPECT_EQ(
        stored(QStringLiteral("SELECT MIN(CNT0) FROM tbModuli WHERE MODD = 3 AND CNT1 = 'C' AND CNT0 <> 2")).toInt(),
        11);
    // From here the same two commands, renumber and delete, are repeated without the lock and have
    // to succeed.
    holder.RollbackTrans();

    prompt->clear();
    prompt->answer(ui::vbOK);
    w->ActiveBarPrc->Tools(QStringLiteral("Sistema")).Click();
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(43)});
    // The highest number equals the number of elements, so the gap left by adding 10 has been
    // closed.
    EXPECT_EQ(stored(QStringLiteral("SELECT MAX(CNT0) FROM tbModuli WHERE MODD = 3 AND CNT1 = 'C'")).toInt(), elements);
    prompt->clear();
    prompt->answer(ui::vbYes);
    w->ActiveBarPrc->Tools(QStringLiteral("Cancella")).Click();
    EXPECT_EQ(stored(QStringLiteral("SELECT TOTMOD FROM tbMConf1 WHERE CNT1 = 'C'")).toInt(), 2);
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM tbModuli WHERE MODD = 3 AND CNT1 = 'C'")).toInt(), 0);
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM tbMConf WHERE MODD = 3 AND CNT1 = 'C'")).toInt(), 0);
    // After the delete the designer goes back to layout 1, not to the new last layout.
    EXPECT_EQ(w->designer().shown(), 1);
    EXPECT_EQ(w->Combo3->count(), 2);
}

// Setting the body rows on one element has to carry its height and its starting row over to the
// other elements of kind "I".
TEST_F(LayoutDesignerTest, BodyRowsSpreadOverTheRowColumnsButTheNotes)
{
    frmSModuli *w = open();
    ASSERT_NE(w, nullptr);
    chooseFamily(w, QStringLiteral("C"));
    // a body-row anchor among the row columns, and a notes column that keeps its rows
    ximpostaz.Execute(QStringLiteral("UPDATE tbModuli SET STRINGA1 = 'Codice' WHERE MODD = 1 AND CNT1 = 'C' AND "
                                     "CNT3 = 'I' AND CAMPO = 'DESCRIZION'"));
    // Reloads the layout so that the window sees the anchor just written through the other
    // connection.
    w->ElabModd(1);
    selectElement(w, QStringLiteral("DESCRIZION"));
    w->GridModuli_RowColChange();
    ASSERT_TRUE(w->MaskEdBox1->isEnabled());
    // Read before the change: it is the row on which the other columns have to line up.
    const int top = element("C", "DESCRIZION", "INIZIO_RIG").toInt();
    // Works from the current element, hence the selection above; the 4 is the number of rows
    // wanted.
    EXPECT_EQ(w->designer().setBodyRows(4), 0);
    const db::RecordsetPtr rows = ximpostaz.OpenRecordset(
        QStringLiteral("SELECT RIGHE, INIZIO_RIG, CAMPO FROM tbModuli WHERE MODD = 1 AND CNT1 = 'C' AND CNT3 = 'I'"));
    int seen = 0;
    for (; !rows->Eof(); rows->MoveNext(), ++seen) {
        SCOPED_TRACE(rows->value(QStringLiteral("CAMPO")).toString().toStdString());
        EXPECT_EQ(rows->value(QStringLiteral("RIGHE")).toInt(), 4);
        EXPECT_EQ(rows->value(QStringLiteral("INIZIO_RIG")).toInt(), top);
    }
    // An empty result would pass the loop with nothing checked, and a single element would prove
    // no spreading.
    EXPECT_GT(seen, 1);
}

// The page is compared with a stored picture pixel by pixel, then the printed element list is
// searched for its texts.
TEST_F(LayoutDesignerTest, TheJobLayoutsPageImageAndItsElementList)
{
    frmSModuli *w = open();
    ASSERT_NE(w, nullptr);
    chooseFamily(w, QStringLiteral("C"));
    // A fixed element is made current before the grab, so the selection is the same in each run.
    selectElement(w, QStringLiteral("[[11301]]"));
    w->GridModuli_RowColChange();
    // Both pictures are brought to the same format, because QImage counts images of different
    // formats as unequal.
    const QImage image = w->Page->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // ZAVRO_SOURCE_DIR must name the source folder; without it the path leads nowhere and the null
    // check below stops the test.
    const QString expectedFile =
        qEnvironmentVariable("ZAVRO_SOURCE_DIR") + QStringLiteral("/tests/fixtures/printing/LayoutC1.png");
    // To renew the stored picture, set this variable to a file name whose suffix tells the format.
    // Saving comes before the comparison, so it works even when the stored picture is missing or
    // differs.
    if (qEnvironmentVariableIsSet("ZAVRO_WRITE_PAGE_IMAGE"))
        image.save(qEnvironmentVariable("ZAVRO_WRITE_PAGE_IMAGE"));
    const QImage expected(expectedFile);
    ASSERT_FALSE(expected.isNull()) << "the stored page image is missing";
    EXPECT_EQ(image, expected.convertToFormat(QImage::Format_RGB32));

    // the element list of the layout shown
    w->ActiveBarPrc->Tools(QStringLiteral("Stampa")).Click();
    const QList<frmSttpV *> viewers = openViewers();
    // With no viewer open, the prompt's description shows which message came instead.
    ASSERT_EQ(viewers.size(), 1) << prompt->describe().toStdString();
    // Texts are gathered from all pages, so the checks do not depend on where the list breaks.
    QStringList texts;
    for (const report::Page &p : viewers[0]->pages().pages)
        for (const report::PageItem &i : p.items)
            if (i.kind == report::PageItem::Text)
                texts << i.text;
    EXPECT_TRUE(texts.contains(DizionMsg(10880)));
    // The heading joins the family's name, its letter and the number of the layout shown.
    EXPECT_TRUE(texts.contains(QStringLiteral("Commessa - (C) - Modulo 1"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("[[11301]]"))); // the title, the catalogue's message
    EXPECT_TRUE(texts.contains(QStringLiteral("Numero")));
}
