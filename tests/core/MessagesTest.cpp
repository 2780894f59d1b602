// The message catalogue and the translation of windows, menus, toolbars and lists, on a
// fresh installation's dictionary database.

#include "core/Messages.h"
#include "core/DataAccess.h"
#include "core/GlobalConnections.h"
#include "core/GlobalLocale.h"
#include "core/GlobalReset.h"
#include "core/windows/VisNote.h"
#include "core/windows/frmVAgend.h"
#include "platform/db/CatalogueAdmin.h"
#include "platform/db/Session.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataGrid.h"
#include "support/InstallationFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>

namespace
{

// Each test writes its own dictionary rows with the helpers below, opens the catalogue and then
// calls the Dizion or ElabLing functions. Language state lives in the globals behind GLocale(), so
// a test can switch language between two calls by assigning there, without opening the catalogue
// again.
class MessagesTest : public InstallationTest
{
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        // A skip or fatal failure inside the base set-up returns only from that function, so it
        // has to be tested here before the fixture goes on.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Italian is the starting language; a test that needs another one sets Iso itself
        // afterwards.
        GLocale().Iso = QStringLiteral("IT");
    }

    // Runs a statement on the dictionary database.
    void dictionary(const QString &sql, const QVariantList &params = {})
    {
        // The values travel as bound parameters, so quotes in a text need no escaping. The session
        // is a temporary, so the helper holds none between two statements.
        db::pooledSession(connectionStringFor(stored(QStringLiteral("ALTRO\\DIZIONARI.mdf"))))->execute(sql, params);
    }

    // The column is the digit that picks STRINGA1 (Italian) or STRINGA2 (English). Both values are
    // set before DizionAC(1) because an opening with a blank column derives it from Iso, as the
    // opening test shows: "US" gives "2".
    void openCatalogue(const QString &dictionary, const QString &column)
    {
        GLocale().Dizionario = dictionary;
        GLocale().LinguaCol = column;
        ASSERT_EQ(DizionAC(1), 0);
    }

    // A window text row of tbForm: window frmProva, group 0.
    void formRow(const QString &control, const QVariant &toolTip, const QVariant &rif1, const QString &italian,
                 const QString &english, const QString &rif2 = QString(), const QString &rif3 = QString(),
                 const QString &variant = QString())
    {
        // The eight placeholders follow the column order from ORD to STRINGA2, so variant comes
        // first in the list although it is the last argument. An empty variant, rif2 or rif3 is
        // stored as Null and not as an empty text. toolTip 0 marks a text row and -1 a tool-tip
        // row.
        dictionary(
            QStringLiteral("INSERT INTO tbForm (SW, CATEGORIA, ORD, OBJJ, TOOLTIPTEXT, RIF1, RIF2, RIF3, STRINGA1, "
                           "STRINGA2) VALUES (0, 'frmProva', ?, ?, ?, ?, ?, ?, ?, ?)"),
            {variant.isEmpty() ? QVariant() : QVariant(variant), control, toolTip, rif1,
             rif2.isEmpty() ? QVariant() : QVariant(rif2), rif3.isEmpty() ? QVariant() : QVariant(rif3), italian,
             english});
    }
};

// A small window as the designer leaves it: Italian texts.
struct SmallWindow {
    // The controls are children of this window and Qt deletes them with it, so the raw pointers
    // below are valid for the life of the struct and must not be deleted.
    QWidget window;
    QLabel *label;
    QCheckBox *check;
    QGroupBox *frame;
    QTabWidget *tabs;
    ui::DataGrid *grid;
    ui::CommandBar *bar;

    SmallWindow()
    {
        // The object names are the link to the dictionary: the OBJJ value of a row has to match
        // one of them, and the window's own name is the CATEGORIA that formRow writes.
        window.setObjectName(QStringLiteral("frmProva"));
        label = new QLabel(QStringLiteral("Descrizione"), &window);
        label->setObjectName(QStringLiteral("Label1"));
        check = new QCheckBox(QStringLiteral("Disattivo"), &window);
        check->setObjectName(QStringLiteral("Check1"));
        frame = new QGroupBox(QStringLiteral(" Dati "), &window);
        frame->setObjectName(QStringLiteral("Frame1"));
        tabs = new QTabWidget(&window);
        tabs->setObjectName(QStringLiteral("SSTab1"));
        // The order of the pages matters: RIF1 0 addresses "Elenco" and RIF1 1 "Dettaglio".
        tabs->addTab(new QWidget, QStringLiteral("Elenco"));
        tabs->addTab(new QWidget, QStringLiteral("Dettaglio"));
        grid = new ui::DataGrid(&window);
        grid->setObjectName(QStringLiteral("Grid1"));
        // The order of insertion gives the columns the indexes 0, 1 and 2, on which the RIF1
        // values of the grid rows are built.
        grid->addColumn(QStringLiteral("NUMERO"), QStringLiteral("Numero"));
        grid->addColumn(QStringLiteral("IMPORTO"), QStringLiteral("Importo"));
        grid->addColumn(QStringLiteral("PAGATO"), QStringLiteral("Pagato"));
        // An Italian number format, so that its change to the English "#,##0.00" can be seen.
        grid->Columns(1).setNumberFormat(QStringLiteral("#.##0,00"));
        bar = new ui::CommandBar(&window);
        bar->setObjectName(QStringLiteral("ActiveBar1"));
        // Toolbar rows find a tool by two names, the band in RIF2 and the tool in RIF3. The second
        // band therefore proves that the search is not limited to the first one.
        ui::Band &main = bar->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
        main.addTool(QStringLiteral("Crea"), ui::ButtonTool, QStringLiteral("Crea"));
        main.addTool(QStringLiteral("Uscita"), ui::ButtonTool, QStringLiteral("Uscita"));
        ui::Band &other = bar->addBand(QStringLiteral("Altro"), ui::BandType::Toolbar);
        other.addTool(QStringLiteral("Stampa"), ui::ButtonTool, QStringLiteral("Stampa"));
    }

    // Collects the translatable texts in a fixed order, so that one comparison covers the whole
    // window. The tests also use the positions: 1 is the label's tool tip, 9 the number format, 10
    // and 11 the false and true words, 13 the tool tip of "Uscita". A new entry in the middle
    // shifts them all.
    QStringList texts() const
    {
        return {label->text(),
                label->toolTip(),
                check->text(),
                frame->title(),
                tabs->tabText(0),
                tabs->tabText(1),
                grid->Columns(0).Caption(),
                grid->Columns(1).Caption(),
                grid->Columns(2).Caption(),
                grid->Columns(1).NumberFormat(),
                grid->Columns(2).FalseWord(),
                grid->Columns(2).TrueWord(),
                bar->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Crea")).Caption(),
                bar->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Uscita")).ToolTipText(),
                bar->Bands(QStringLiteral("Altro")).Tools(QStringLiteral("Stampa")).Caption()};
    }
};

} // namespace

// The ten-thousands of a number choose the table and the rest is the key: 10125 reads key 125 of
// tbMessageStmp, 20031 reads key 31 of tbMenu, and 9999 is looked up unchanged in tbMessage.
TEST_F(MessagesTest, NumbersReadTheirTableAndKeyAndAmpersandsBreakLines)
{
    dictionary(
        QStringLiteral("INSERT INTO tbMessageStmp (NUMERO, STRINGA1, STRINGA2) VALUES (125, 'Stampa', 'Print')"));
    // A single "&" becomes one line break; the doubled one in the next row becomes two, which
    // leaves an empty line between the words.
    dictionary(QStringLiteral("INSERT INTO tbMenu (NUMERO, STRINGA1, STRINGA2) VALUES (31, 'Menu&Voce', 'Menu&Item')"));
    dictionary(
        QStringLiteral("INSERT INTO tbMessage (NUMERO, STRINGA1, STRINGA2) VALUES (9999, 'Uno&&Due', 'One&&Two')"));
    dictionary(QStringLiteral("INSERT INTO tbMessage (NUMERO, STRINGA1, STRINGA2) VALUES (9998, '   ', NULL)"));
    openCatalogue(QStringLiteral("English"), QStringLiteral("2"));
    ui::TestPrompt prompt;
    // Number 232 has no insert above: its text comes from the rows that the dictionary already
    // holds.
    const struct {
        int number;
        QString expected;
    } cases[] = {
        {10125, QStringLiteral("Print")},
        {20031, QStringLiteral("Menu\r\nItem")},
        {9999, QStringLiteral("One\r\n\r\nTwo")},
        {9998, QStringLiteral(">Messagge not found - Ref.9998<")}, // blank and Null texts
        {9997, QStringLiteral(">Messagge not found - Ref.9997<")},
        {125, QStringLiteral(">Messagge not found - Ref.125<")}, // 125 is not 10125
        {232, QStringLiteral("Network unit not available: try to connect again?")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DizionMsg(c.number), c.expected) << c.number;
    // Only the global changes and the catalogue stays open, so the column must be read at each
    // call for the Italian text to appear.
    GLocale().LinguaCol = QStringLiteral("1");
    EXPECT_EQ(DizionMsg(10125), QStringLiteral("Stampa"));
    // With the catalogue open, 154 is an ordinary message; the start-up heading of the next test
    // belongs to the closed state.
    EXPECT_EQ(DizionMsg(154), QStringLiteral("Errore N°"));
}

// A plain TEST without the installation fixture, so no database is prepared. It resets the globals
// at both ends, first to start with a closed catalogue and then to leave no language behind for
// later tests.
TEST(DizionMsgClosed, GivesTheNotFoundTextAndTheStartUpHeading)
{
    resetGlobals();
    // The hourglass is switched on beforehand so that the check below can prove that DizionMsg
    // switches it off, even when it finds nothing.
    ui::setMousePointerHourglass();
    EXPECT_EQ(DizionMsg(232), QStringLiteral(">Messagge not found - Ref.232<"));
    EXPECT_FALSE(ui::isMousePointerHourglass());
    // An empty Iso gives the same Italian heading as "IT"; "US" gives the English one. Here the
    // language comes from Iso, because there is no catalogue to read a column from.
    const struct {
        QString iso;
        QString heading;
    } cases[] = {{QString(), QStringLiteral("Errore di avvio (Microsoft Windows) N°")},
                 {QStringLiteral("IT"), QStringLiteral("Errore di avvio (Microsoft Windows) N°")},
                 {QStringLiteral("US"), QStringLiteral("Startup Error (Microsoft Windows) No.")}};
    for (const auto &c : cases) {
        GLocale().Iso = c.iso;
        EXPECT_EQ(DizionMsg(154), c.heading) << c.iso.toStdString();
    }
    resetGlobals();
}

TEST_F(MessagesTest, OpeningAndClosingSetTheConnectionAndTheFlag)
{
    // The column is blanked so that the opening has to work it out: Iso "US" must produce "2".
    GLocale().LinguaCol.clear();
    GLocale().Iso = QStringLiteral("US");
    ASSERT_EQ(DizionAC(1), 0);
    EXPECT_TRUE(GLocale().DizionAperto);
    ASSERT_TRUE(GConnections().ConnDizion);
    EXPECT_EQ(GConnections().ConnDizion->State(), db::adStateOpen);
    EXPECT_EQ(GLocale().LinguaCol, QStringLiteral("2"));
    EXPECT_EQ(DizionAC(0), 0);
    EXPECT_FALSE(GLocale().DizionAperto);
    EXPECT_FALSE(GConnections().ConnDizion);
    // The same number gives a real text while the catalogue is open, so this result shows that the
    // closing took effect for the readers as well.
    EXPECT_EQ(DizionMsg(232), QStringLiteral(">Messagge not found - Ref.232<"));
    EXPECT_EQ(DizionAC(0), 0); // closing a closed catalogue does nothing
}

TEST_F(MessagesTest, OpeningFailsWithoutTheDictionaryDatabase)
{
    // The database has to be gone before the opening is tried; the call must then return -1 and
    // leave the flag false.
    db::dropCatalogue(db::targetOf(connectionStringFor(stored(QStringLiteral("ALTRO\\DIZIONARI.mdf")))));
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK); // the network box of the connection layer
    EXPECT_EQ(DizionAC(1), -1);
    EXPECT_FALSE(GLocale().DizionAperto);
    // A fatal check, because the next line reads the first log entry and would run past the end of
    // an empty log.
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log()[0].text.contains(QLatin1String("ALTRO\\DIZIONARI.mdf")));
}

// DizionMemo works in two ways, chosen by its argument on entry: a text that is not empty is
// replaced by the memo, while an empty one makes the memo appear in the notes window. That is why
// text is set to "x" before the first calls and cleared before the last.
TEST_F(MessagesTest, FormTextsAndMemosByNumber)
{
    // The row gets an explicit NUMERO because DizionMsgFrm searches by number, unlike the rows of
    // formRow, which are found by window and control.
    dictionary(QStringLiteral(
        "INSERT INTO tbForm (NUMERO, SW, CATEGORIA, STRINGA1, STRINGA2) VALUES (5, 0, 'x', 'A&B', 'C&D')"));
    dictionary(QStringLiteral("INSERT INTO tbMemo (NUMERO, STRINGA1, STRINGA2) VALUES (7, 'Guida', 'Help page')"));
    openCatalogue(QStringLiteral("English"), QStringLiteral("2"));
    EXPECT_EQ(DizionMsgFrm(5, QStringLiteral("tbForm")), QStringLiteral("C&D")); // no "&" rule
    EXPECT_EQ(DizionMsgFrm(6, QStringLiteral("tbForm")), QStringLiteral(">Messagge not found - Ref.6<"));

    QString text = QStringLiteral("x");
    DizionMemo(7, text);
    EXPECT_EQ(text, QStringLiteral("Help page"));
    text = QStringLiteral("x");
    DizionMemo(8, text); // no memo: the argument stays
    EXPECT_EQ(text, QStringLiteral("x"));

    // shown to the user in the notes window, read-only, in the memo mode of the language
    ui::TestPrompt prompt;
    QStringList shown;
    // The hook stands in for the user: it records text, tag and read-only state, the last as "1"
    // for true, and then closes the window.
    const NotesWindowHook previous = setNotesWindowHook([&](frmVAgend &window) {
        shown << window.text() << window.textTag() << QString::number(window.RichTextBox1->isReadOnly());
        window.close();
    });
    text.clear();
    DizionMemo(7, text);
    // The earlier hook is put back at once because the lambda refers to shown, a local of this
    // test, and must not be called after it ends.
    setNotesWindowHook(previous);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Help page"), QStringLiteral("**"), QStringLiteral("1")}));
    EXPECT_TRUE(prompt.log().isEmpty());
}

TEST_F(MessagesTest, WindowIsTranslatedIntoEnglishAndBack)
{
    // Two rows for the same control do not compete: flag 0 sets the text of the label and flag -1
    // its tool tip.
    formRow(QStringLiteral("Label1"), 0, QVariant(), QStringLiteral("Descrizione"), QStringLiteral("Description"));
    formRow(QStringLiteral("Label1"), -1, QVariant(), QStringLiteral("Descrizione articolo"),
            QStringLiteral("Article description"));
    formRow(QStringLiteral("Check1"), 0, QVariant(), QStringLiteral("Disattivo"), QStringLiteral("Disabled"));
    formRow(QStringLiteral("Frame1"), 0, QVariant(), QStringLiteral(" Dati "), QStringLiteral(" Data "));
    formRow(QStringLiteral("SSTab1"), 0, 0, QStringLiteral("Elenco"), QStringLiteral("List"));
    formRow(QStringLiteral("SSTab1"), 0, 1, QStringLiteral("Dettaglio"), QStringLiteral("Detail"));
    formRow(QStringLiteral("Grid1"), 0, 0, QStringLiteral("Numero"), QStringLiteral("Number"));
    formRow(QStringLiteral("Grid1"), 0, 1, QStringLiteral("Importo"), QStringLiteral("Amount"));
    formRow(QStringLiteral("Grid1"), 0, 2, QStringLiteral("Pagato"), QStringLiteral("Paid"));
    // In grid rows RIF1 carries both the column and the property. The bare index is the caption,
    // and 100 plus the index is the number format, so 101 is the format of column 1.
    formRow(QStringLiteral("Grid1"), 0, 101, QStringLiteral("#.##0,00"), QStringLiteral("#,##0.00"));
    // 200 plus the index is the word for false and 250 plus the index the word for true, so 202
    // and 252 both belong to column 2.
    formRow(QStringLiteral("Grid1"), 0, 202, QStringLiteral("No"), QStringLiteral("No"));
    formRow(QStringLiteral("Grid1"), 0, 252, QStringLiteral("Sì"), QStringLiteral("Yes"));
    formRow(QStringLiteral("ActiveBar1"), 0, QVariant(), QStringLiteral("Crea"), QStringLiteral("New"),
            QStringLiteral("Principale"), QStringLiteral("Crea"));
    formRow(QStringLiteral("ActiveBar1"), -1, QVariant(), QStringLiteral("Esci dalla finestra"),
            QStringLiteral("Leave the window"), QStringLiteral("Principale"), QStringLiteral("Uscita"));
    formRow(QStringLiteral("ActiveBar1"), 0, QVariant(), QStringLiteral("Stampa"), QStringLiteral("Print"),
            QStringLiteral("Altro"), QStringLiteral("Stampa"));
    // rows that set nothing: a blank text, a Null tool-tip flag, another window's variant
    formRow(QStringLiteral("Check1"), 0, QVariant(), QStringLiteral("Disattivo"), QStringLiteral("  "));
    // The texts of these rows differ from the expected ones, so a row applied by mistake would
    // show up in the comparison below.
    formRow(QStringLiteral("Frame1"), QVariant(), QVariant(), QStringLiteral("x"), QStringLiteral("Null flag"));
    formRow(QStringLiteral("Label1"), 0, QVariant(), QStringLiteral("Variante"), QStringLiteral("Variant"), QString(),
            QString(), QStringLiteral("3000"));

    SmallWindow w;
    // Taken before any translation, as the reference for the way back at the end of the test.
    const QStringList design = w.texts();
    openCatalogue(QStringLiteral("English"), QStringLiteral("2"));
    // Number formats and the true and false words are translated only when Iso is not "IT", so
    // "US" is needed for entries 9 to 11 of the expected list.
    GLocale().Iso = QStringLiteral("US");
    ui::TestPrompt prompt;
    DizionForm(0, QStringLiteral("frmProva"), &w.window);
    EXPECT_EQ(w.texts(), (QStringList{QStringLiteral("Description"), QStringLiteral("Article description"),
                                      QStringLiteral("Disabled"), QStringLiteral(" Data "), QStringLiteral("List"),
                                      QStringLiteral("Detail"), QStringLiteral("Number"), QStringLiteral("Amount"),
                                      QStringLiteral("Paid"), QStringLiteral("#,##0.00"), QStringLiteral("No"),
                                      QStringLiteral("Yes"), QStringLiteral("New"), QStringLiteral("Leave the window"),
                                      QStringLiteral("Print")}));
    EXPECT_FALSE(ui::isMousePointerHourglass());

    // the variant key adds the caller's own texts
    DizionForm(0, QStringLiteral("frmProva"), &w.window, QStringLiteral("3000"));
    // The first call left the label at "Description" although the variant row was already in the
    // table, so the row counts only when its key is passed.
    EXPECT_EQ(w.label->text(), QStringLiteral("Variant"));

    // back: a dictionary that reads the Italian column puts every design text back
    GLocale().Dizionario = QStringLiteral("Italiano");
    // The catalogue is still open from the English pass; changing the globals is enough to make
    // the next call read STRINGA1.
    GLocale().LinguaCol = QStringLiteral("1");
    GLocale().Iso = QStringLiteral("IT");
    // The value matches neither the Italian nor the English format of the dictionary, so finding
    // it unchanged proves that the format row was skipped and not just rewritten with the same
    // text.
    w.grid->Columns(1).setNumberFormat(QStringLiteral("0.0")); // with "IT" the formats are not touched
    DizionForm(0, QStringLiteral("frmProva"), &w.window);
    QStringList expected = design;
    // Five entries differ from the design. The two tool tips, 1 and 13, were empty there and now
    // hold their Italian texts. Entry 9 keeps the marker set above, and 10 and 11 keep the words
    // of the English pass, because "IT" skips those rows: "Yes" is not turned back into "Sì".
    expected[1] = QStringLiteral("Descrizione articolo");
    expected[9] = QStringLiteral("0.0");
    expected[10] = QStringLiteral("No");
    expected[11] = QStringLiteral("Yes");
    expected[13] = QStringLiteral("Esci dalla finestra");
    EXPECT_EQ(w.texts(), expected);
}

TEST_F(MessagesTest, DefaultDictionaryOrClosedCatalogueLeavesTheWindowAlone)
{
    formRow(QStringLiteral("Label1"), 0, QVariant(), QStringLiteral("Descrizione"), QStringLiteral("Description"));
    SmallWindow w;
    const QStringList design = w.texts();
    // Only the name is assigned, without openCatalogue, so a language is chosen but there is no
    // open catalogue. The second half tests the opposite: an open catalogue with the name
    // "Default".
    GLocale().Dizionario = QStringLiteral("English");
    DizionForm(0, QStringLiteral("frmProva"), &w.window); // catalogue closed
    EXPECT_EQ(w.texts(), design);
    openCatalogue(QStringLiteral("Default"), QStringLiteral("1"));
    DizionForm(0, QStringLiteral("frmProva"), &w.window);
    EXPECT_EQ(w.texts(), design);
}

// The three rows are inserted with the missing control in the middle. The label before it is
// translated and the check box after it is not, which shows both where the loop stops and that
// finished work is not undone.
TEST_F(MessagesTest, MissingControlStopsTheTranslationWithTheBox)
{
    formRow(QStringLiteral("Label1"), 0, QVariant(), QStringLiteral("Descrizione"), QStringLiteral("Description"));
    formRow(QStringLiteral("Label9"), 0, QVariant(), QStringLiteral("Mancante"), QStringLiteral("Missing"));
    formRow(QStringLiteral("Check1"), 0, QVariant(), QStringLiteral("Disattivo"), QStringLiteral("Disabled"));
    SmallWindow w;
    openCatalogue(QStringLiteral("English"), QStringLiteral("2"));
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    DizionForm(0, QStringLiteral("frmProva"), &w.window);
    ASSERT_EQ(prompt.log().size(), 1);
    // The end of the box names the window and the control, the two values needed to find the
    // faulty row in the dictionary.
    EXPECT_TRUE(prompt.log()[0].text.endsWith(QStringLiteral("Sect. DizionForm()\r\n[Category: frmProva Ref. Label9]")))
        << prompt.log()[0].text.toStdString();
    EXPECT_EQ(w.label->text(), QStringLiteral("Description"));
    // Still the design text, although a valid English row exists for this control.
    EXPECT_EQ(w.check->text(), QStringLiteral("Disattivo"));
}

TEST_F(MessagesTest, ListsAreFilledFromTheVocabulary)
{
    QComboBox combo;
    combo.addItems({QStringLiteral("design 1"), QStringLiteral("design 2")});
    openCatalogue(QStringLiteral("Default"), QStringLiteral("1"));
    DizionCmbBx(95, 10, &combo, 0); // "Default" without force: the design entries stay
    EXPECT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("design 1"));

    // The last argument -1 forces the filling even under "Default". The old entries are replaced,
    // not extended: twelve months and the empty entry make 13, where appending would give 15.
    DizionCmbBx(95, 10, &combo, -1);
    ASSERT_EQ(combo.count(), 13);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("Gennaio"));
    EXPECT_EQ(combo.itemText(11), QStringLiteral("Dicembre"));
    EXPECT_EQ(combo.itemText(12), QString()); // mode 10: an empty entry last

    GLocale().Dizionario = QStringLiteral("English");
    GLocale().LinguaCol = QStringLiteral("2");
    QListWidget list;
    // Without the last argument the list is filled because the dictionary is not "Default". Mode 1
    // adds no empty entry, so the seven days are the whole list.
    DizionCmbBx(94, 1, &list);
    ASSERT_EQ(list.count(), 7);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("Sunday"));
    EXPECT_EQ(list.item(6)->text(), QStringLiteral("Saturday"));

    ui::CommandBar bar;
    ui::Tool &tool = bar.addBand(QStringLiteral("Principale"), ui::BandType::Toolbar)
                         .addTool(QStringLiteral("Lingua"), ui::ComboBoxTool);
    // An entry that has to disappear: vocabulary 91 gives five languages and mode 20 adds an empty
    // one, so the count is 6 and not 7.
    tool.CBAddItem(QStringLiteral("old"));
    DizionCmbBx(91, 20, tool);
    ASSERT_EQ(tool.CBListCount(), 6);
    EXPECT_EQ(tool.CBList(0), QStringLiteral("Italian"));
    EXPECT_EQ(tool.CBList(1), QStringLiteral("English"));
    EXPECT_EQ(tool.CBList(5), QString());
    // A second filling of the same tool starts from nothing again, and mode 2 leaves out the empty
    // entry: 5 remain.
    DizionCmbBx(91, 2, tool);
    EXPECT_EQ(tool.CBListCount(), 5);
}

TEST_F(MessagesTest, MenusAndToolbarsOfTheMainWindowAreTranslated)
{
    // the rows of this small bar alone (the shipped rows name the main window's bands)
    dictionary(QStringLiteral("DELETE FROM tbMenu"));
    dictionary(QStringLiteral("DELETE FROM tbToolbar"));
    dictionary(QStringLiteral("INSERT INTO tbMenu (SW, MENU, ID, STRINGA1, STRINGA2) VALUES (3, 'zPrincipale', 1, "
                              "'Tesoreria', 'Treasury')"));
    // A row of program 4 for the first tool. Its ID 0 is a valid position in this bar, so only the
    // comparison of SW with the "3" passed below keeps "File" from being renamed.
    dictionary(QStringLiteral("INSERT INTO tbMenu (SW, MENU, ID, STRINGA1, STRINGA2) VALUES (4, 'zPrincipale', 0, "
                              "'Altro programma', 'Other program')"));
    // ID counts tools from 0 inside the band named by MENU. Rows of tbToolbar set the tool tip,
    // while those of tbMenu set the caption.
    dictionary(QStringLiteral("INSERT INTO tbToolbar (SW, MENU, ID, STRINGA1, STRINGA2) VALUES (3, 'zToolbarT', 0, "
                              "'Movimenti di tesoreria', 'Treasury movements')"));
    ui::CommandBar bar;
    ui::Band &menu = bar.addBand(QStringLiteral("zPrincipale"), ui::BandType::MenuBar);
    menu.addTool(QStringLiteral("File"), ui::ButtonTool, QStringLiteral("File"));
    menu.addTool(QStringLiteral("Tesoreria"), ui::ButtonTool, QStringLiteral("Tesoreria"));
    bar.addBand(QStringLiteral("zToolbarT"), ui::BandType::Toolbar)
        .addTool(QStringLiteral("Movimenti Tesoreria"), ui::ButtonTool, QStringLiteral("Movimenti"));

    openCatalogue(QStringLiteral("Default"), QStringLiteral("1"));
    // With "Default" the call must leave the bar as it is, even though the catalogue is open and a
    // matching row exists.
    DizionTraduz(QStringLiteral("3"), bar);
    EXPECT_EQ(menu.Tools(1).Caption(), QStringLiteral("Tesoreria"));

    GLocale().Dizionario = QStringLiteral("English");
    GLocale().LinguaCol = QStringLiteral("2");
    DizionTraduz(QStringLiteral("3"), bar);
    EXPECT_EQ(menu.Tools(0).Caption(), QStringLiteral("File"));
    EXPECT_EQ(menu.Tools(1).Caption(), QStringLiteral("Treasury"));
    EXPECT_EQ(bar.Bands(QStringLiteral("zToolbarT")).Tools(0).ToolTipText(), QStringLiteral("Treasury movements"));
    EXPECT_EQ(bar.Bands(QStringLiteral("zToolbarT")).Tools(0).Caption(), QStringLiteral("Movimenti"));
}

// The three arguments after the vocabulary number are both input and output: whichever is filled
// selects the entry, and the call writes back what it found. The variables must therefore be reset
// between calls, or a value left by one search would steer the next.
TEST_F(MessagesTest, VocabularyEntriesByFirstKeySecondKeyOrText)
{
    GLocale().LinguaCol = QStringLiteral("1"); // the catalogue need not be open
    QString text;
    QString key2;
    int key1 = 0;
    // With both texts empty and key1 0 the call still finds an entry: it returns "NR" and puts "*"
    // in text.
    EXPECT_EQ(ElabLingArt(157, text, key2, key1), QStringLiteral("NR"));
    EXPECT_EQ(text, QStringLiteral("*"));
    EXPECT_EQ(key1, 0);

    text.clear();
    // Search by second key: "EN" finds the language, and key1 comes back as 1.
    key2 = QStringLiteral("EN");
    key1 = 0;
    EXPECT_EQ(ElabLingArt(91, text, key2, key1), QStringLiteral("Inglese"));
    EXPECT_EQ(key1, 1);

    GLocale().LinguaCol = QStringLiteral("2");
    text = QStringLiteral("Sede Amministrativa' OR '1'='1"); // a text is a value, never SQL
    key2.clear();
    key1 = 0;
    // Nothing is found, so the result is empty and the arguments keep their values.
    EXPECT_EQ(ElabLingArt(100, text, key2, key1), QString());
    EXPECT_EQ(text, QStringLiteral("Sede Amministrativa' OR '1'='1"));
    EXPECT_EQ(key1, 0);

    // Search by text compares with the column of the current language, here the English one, and
    // fills key1 with the key of the entry.
    text = QStringLiteral("Administrative office");
    EXPECT_EQ(ElabLingArt(100, text, key2, key1), QStringLiteral("Administrative office"));
    EXPECT_EQ(key1, 1);
    EXPECT_TRUE(key2.isEmpty());

    // The text of the last search has to go so that key1 alone selects: 3 is March, since the
    // months are numbered from 1.
    text.clear();
    key1 = 3;
    EXPECT_EQ(ElabLingArt(95, text, key2, key1), QStringLiteral("March"));
}

TEST_F(MessagesTest, PrintLayoutTextsAndTheMissingElementBox)
{
    QString file = stored(QStringLiteral("DITTE\\DITTA001\\XIMPOSTAZ.mdf"));
    auto session = db::pooledSession(connectionStringFor(file));
    // The layout table is created in the company's settings database, not in the dictionary, which
    // is why ElabLingMod takes a connection of its own.
    db::createFromDefinition(*session,
                             QStringLiteral("CREATE TABLE tbModuli (SQZ INT IDENTITY, MODD INT, CNT0 INT, CNT1 "
                                            "NVARCHAR(5), STRINGA1 NVARCHAR(40), STRINGA2 NVARCHAR(40))"));
    session->execute(QStringLiteral("INSERT INTO tbModuli (MODD, CNT0, CNT1, STRINGA1, STRINGA2) VALUES (2, 1, 'F', "
                                    "'Totale', 'Total')"));
    // The set-up session is released before ApriDBAdo opens the same file for the functions under
    // test.
    session.reset();
    ConnectionPtr connection;
    db::RecordsetPtr rs;
    ASSERT_EQ(ApriDBAdo(nullptr, nullptr, file, QString(), connection, rs), 0);
    openCatalogue(QStringLiteral("English"), QStringLiteral("2"));

    // Layout 2, section "F" and the Italian text together select the row; the result is its
    // STRINGA2.
    EXPECT_EQ(ElabLingMod(*connection, 2, QStringLiteral("F"), QStringLiteral("Totale")), QStringLiteral("Total"));
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    // No row exists for layout 3: the result is empty and a box names the layout, the section and
    // the text that was searched.
    EXPECT_EQ(ElabLingMod(*connection, 3, QStringLiteral("F"), QStringLiteral("Totale")), QString());
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_EQ(prompt.log()[0].text,
              DizionMsg(10) + QStringLiteral("\r\n\r\n[ ElabLingMod() -> Mod.3 Cnt1 = 'F' Ref. 'Totale']"));
    EXPECT_EQ(prompt.log()[0].icon, ui::vbInformation);
    EXPECT_EQ(prompt.log()[0].title, QStringLiteral("Zavro"));

    GLocale().Dizionario = QStringLiteral("Default");
    // Under "Default" the Italian text comes straight back, even for layout 3, which has no row;
    // no box is expected, so no answer is queued.
    EXPECT_EQ(ElabLingMod(*connection, 3, QStringLiteral("F"), QStringLiteral("Totale")), QStringLiteral("Totale"));
}
