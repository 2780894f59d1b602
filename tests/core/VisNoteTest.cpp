// The notes window through VisNote: each mode's font, locking, tools and markers; where the
// text goes back (the record, the general notes, a settings file, document rows); the
// search, the formatting tools and the clipboard.

#include "core/windows/VisNote.h"
#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/windows/frmVAgend.h"
#include "platform/db/CatalogueAdmin.h"
#include "platform/db/HostPaths.h"
#include "platform/db/Session.h"
#include "platform/ui/TestPrompt.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/MaskEdBox.h"
#include "support/InstallationFixture.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <functional>

namespace
{

using Work = std::function<void(frmVAgend &)>;

// Stands in for the user while it lives: each notes window that VisNote shows is worked by
// the function and closed afterwards.
class NotesUser
{
public:
    // The hook captures this object's address in order to count, so the object must stay where it
    // is and outlive every VisNote call it serves. The work function is captured by copy.
    explicit NotesUser(Work work)
    {
        // The count goes up before the work runs, so a window is counted even when a check inside
        // the work function returns early.
        previous_ = setNotesWindowHook([this, work](frmVAgend &window) {
            ++opened;
            work(window);
        });
    }
    // Putting the earlier hook back lets users be nested, and keeps a later window from calling
    // into an object that is gone.
    ~NotesUser() { setNotesWindowHook(previous_); }
    // Zero after a call means that VisNote refused to open a window, which the tests of a missing
    // file and of a cancelled file choice rely on.
    int opened = 0;

private:
    NotesWindowHook previous_;
};

// Shows the notes window once; the number of windows opened comes back.
int runNotes(short mode, const NoteArgument &source, const NoteArgument &header, short &editable, const Work &work)
{
    // The hook is in place only for this one call. VisNote returns after the window has been
    // worked, so the caller can check the stored data and the changed "editable" as soon as this
    // function returns.
    NotesUser user(work);
    VisNote(mode, source, header, editable);
    return user.opened;
}

ui::Tool &tool(frmVAgend &w, const char *name)
{
    // The pointer is dereferenced without a check, so the name must be that of a tool on
    // ActiveBar31. Hidden tools are found too, which lets a test look at the state of a tool the
    // user does not see.
    return *w.ActiveBar31->findTool(QString::fromUtf8(name));
}

// The names of the tools that are shown.
QStringList shownTools(frmVAgend &w)
{
    // Names are gathered in the order of the bar. List equality depends on order, so the expected
    // lists must follow the bar's order as well.
    QStringList names;
    for (int i = 0; i < w.ActiveBar31->ToolCount(); ++i)
        if (w.ActiveBar31->Tools(i).Visible())
            names << w.ActiveBar31->Tools(i).Name();
    return names;
}

// The tools of the modes with formatted, editable text, in the bar's order. Moving a tool on the
// bar means moving it here.
const QStringList editingTools{
    QStringLiteral("Stampa"),        QStringLiteral("Taglia"),       QStringLiteral("Copia"),
    QStringLiteral("Incolla"),       QStringLiteral("Ricerca"),      QStringLiteral("Tipo Carattere"),
    QStringLiteral("Grassetto"),     QStringLiteral("Sottolineato"), QStringLiteral("Allin. Sx"),
    QStringLiteral("Allin. Centro"), QStringLiteral("Allin. Dx")};
const QStringList printOnly{QStringLiteral("Stampa")};

// Prepares what the notes windows need from the installation: the language, a user and the loaded
// messages. The helpers reach the company's database files by name, so a test can compare a
// recordset in memory with what the table really holds.
class VisNoteTest : public InstallationTest
{
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be asked for here before going on without an installation.
        if (IsSkipped() || HasFatalFailure())
            return;
        GLocale().Iso = QStringLiteral("IT");
        // User names are kept padded with blanks to 15 characters. This user may edit the settings
        // files; a test below changes the name to show the difference.
        GSession().Utente = QStringLiteral("ADMIN").leftJustified(15);
        ASSERT_EQ(DizionAC(1), 0);
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even after SetUp was skipped or failed, so this also runs when
        // DizionAC(1) was never reached. It comes before the base class takes the installation
        // down.
        DizionAC(0);
        InstallationTest::TearDown();
    }

    static QString companyFile(const QString &name) { return GCompanyFolder().PathDitta + name; }
    // A keyset cursor with optimistic locking gives an updatable recordset, which the modes that
    // write a record or put text into its field need.
    static db::RecordsetPtr open(const QString &file, const QString &sql, const QVariantList &params = {})
    {
        auto rs = std::make_shared<db::Recordset>();
        rs->Open(sql, connectionStringFor(companyFile(file)), db::adOpenKeyset, db::adLockOptimistic, params);
        return rs;
    }
    // Runs SQL directly on the company file. Reading back this way shows what was written to the
    // table, not an edit still pending in a recordset.
    static db::QueryResult query(const QString &file, const QString &sql, const QVariantList &params = {})
    {
        return db::pooledSession(connectionStringFor(companyFile(file)))->execute(sql, params);
    }
    // Gives the first cell of the first row, or an invalid QVariant when there are no rows, which
    // turns into an empty string or 0 in the comparisons.
    static QVariant scalar(const QString &file, const QString &sql, const QVariantList &params = {})
    {
        const db::QueryResult r = query(file, sql, params);
        return r.rowCount > 0 ? r.cells[0] : QVariant();
    }
};

// --- Modes: what each one shows and how ----------------------------------------------------

struct ModeCase {
    short mode;
    // What the caller passes in: -1 allows editing and 0 asks for a read-only window.
    short editableIn;
    const char *shown; // the text the box shows
    const char *font;
    bool readOnly;
    QStringList tools;
    const char *windowTag;
    // What the caller's variable holds after the call. It can differ from the value passed in:
    // mode 6 gets -1 and gives back 0 although its box could be edited.
    short editableOut;
    bool text7;
    bool text77;
};

TEST_F(VisNoteTest, EachModeShowsItsFieldInItsFontWithItsTools)
{
    QList<db::ColumnInfo> columns;
    QVariantList row;
    for (const char *name : {"NOTE_VARIE", "NOTE1", "NOTE", "NOTE7", "ANNOTAZ2", "ANNOTAZ1", "INFO", "TESTO1", "TESTO2",
                             "TESTO3", "STRINGA1", "STRINGA2", "STRINGA3", "STRINGA4", "STRINGA5", "ANNOTAZ"}) {
        columns << db::ColumnInfo{QString::fromUtf8(name), db::adLongVarWChar};
        // Each field holds its own name plus " testo", so the text in the box tells which field
        // the mode has read.
        row << QString::fromUtf8(name) + QStringLiteral(" testo");
    }
    // Being editable and having the editing tools are separate things: modes 6, 15, 17 and 33 can
    // be typed in, yet show only the print tool, use Courier New and return 0. Only mode 10 shows
    // the two extra boxes.
    const ModeCase cases[] = {
        {1, -1, "NOTE_VARIE testo", "Verdana", false, editingTools, "", -1, false, false},
        {2, -1, "NOTE1 testo", "Verdana", false, editingTools, "", -1, false, false},
        {3, 0, "NOTE testo", "Verdana", true, printOnly, "", 0, false, false},
        {4, -1, "NOTE7 testo", "Verdana", false, editingTools, "", -1, false, false},
        {5, 0, "ANNOTAZ2 testo", "Verdana", true, printOnly, "", 0, false, false},
        {6, -1, "ANNOTAZ1 testo", "Courier New", false, printOnly, "Note Distinta", 0, false, false},
        {7, -1, "INFO testo", "Verdana", false, editingTools, "", -1, false, false},
        {10, -1, "NOTE_VARIE testo", "Verdana", false, editingTools, "Agenda + Note Doc.ti", -1, true, true},
        {15, -1, "TESTO1 testo", "Courier New", false, printOnly, "", 0, false, false},
        {16, 0, "TESTO2 testo", "Courier New", true, printOnly, "", 0, false, false},
        {17, -1, "TESTO3 testo", "Courier New", false, printOnly, "", 0, false, false},
        {22, -1, "STRINGA2 testo", "Verdana", false, editingTools, "", -1, false, false},
        {33, -1, "STRINGA3 testo", "Courier New", false, printOnly, "Note Distinta", 0, false, false},
    };
    for (const ModeCase &c : cases) {
        SCOPED_TRACE(c.mode);
        // A new recordset in memory for every case, so an edit made by one mode cannot reach the
        // next and no database is involved.
        auto rs = db::Recordset::fromRows(columns, {row});
        short editable = c.editableIn;
        const int opened = runNotes(c.mode, rs, 0, editable, [&](frmVAgend &w) {
            EXPECT_EQ(w.windowTitle(), DizionMsg(995));
            EXPECT_EQ(w.text(), QString::fromUtf8(c.shown));
            EXPECT_EQ(w.RichTextBox1->font().family(), QString::fromUtf8(c.font));
            EXPECT_EQ(w.RichTextBox1->isReadOnly(), c.readOnly);
            EXPECT_EQ(shownTools(w), c.tools);
            EXPECT_EQ(w.Tag(), QString::fromUtf8(c.windowTag));
            EXPECT_EQ(w.Text7->isVisibleTo(&w), c.text7);
            EXPECT_EQ(w.Text77->isVisibleTo(&w), c.text77);
            if (c.text7 && c.text77) {
                EXPECT_EQ(w.Text7->text(), QStringLiteral("ANNOTAZ testo"));
                EXPECT_EQ(w.Text77->text(), QStringLiteral("ANNOTAZ1 testo"));
            }
            if (QString::fromUtf8(c.windowTag) == QLatin1String("Note Distinta")) {
                // The tag "Note Distinta" goes together with a fixed width, given in twips and
                // compared in pixels after the same conversion the platform layer offers.
                EXPECT_EQ(w.width(), ui::twipsToPixels(5860));
            }
            if (c.mode == 22) {
                EXPECT_EQ(w.size(), ui::twipsToPixelsSize(11700, 10000));
            }
            w.close();
        });
        EXPECT_EQ(opened, 1);
        // Checked after the call because VisNote changes the variable by reference.
        EXPECT_EQ(editable, c.editableOut);
    }
}

// These modes are given the text itself instead of a recordset, so the box must not be bound to a
// field. The text keeps its columns only in a font of fixed width, which is why the font is
// checked.
TEST_F(VisNoteTest, TextModesShowTheTextPlainAndTheDatabaseListWide)
{
    const QString list =
        QStringLiteral("- Lists db(s) connected (physical names):\r\n  CLIENTI      D:\\DODERI\\CLIENTI.mdf");
    for (short mode : {short(8), short(13)}) {
        SCOPED_TRACE(mode);
        short editable = -1;
        runNotes(mode, list, 0, editable, [&](frmVAgend &w) {
            EXPECT_EQ(w.text(), list);
            EXPECT_FALSE(w.textBound());
            EXPECT_EQ(w.RichTextBox1->font().family(), QStringLiteral("Courier New"));
            EXPECT_EQ(shownTools(w), printOnly);
            if (mode == 8) {
                EXPECT_EQ(w.width(), ui::twipsToPixels(13700));
            } else {
                EXPECT_EQ(w.width(), ui::twipsToPixels(8880));
            }
            w.close();
        });
        // The variable went in as -1 and comes back as 0, which tells the caller that there is no
        // edited text to store.
        EXPECT_EQ(editable, 0);
    }
}

// --- Where the text goes back ---------------------------------------------------------------

TEST_F(VisNoteTest, ModesTwoAndThreeWriteTheRecordOtherModesLeaveTheWriteToTheCaller)
{
    const QString file = QStringLiteral("XIMPOSTAZ.mdf");
    // The table is made here with only the columns needed, and one row, so the later reads need no
    // WHERE clause.
    db::createFromDefinition(*db::pooledSession(connectionStringFor(companyFile(file))),
                             QStringLiteral("CREATE TABLE tbCondiz (NUMERO INT NOT NULL PRIMARY KEY, NOTE NTEXT, "
                                            "NOTE7 NTEXT)"));
    query(file, QStringLiteral("INSERT INTO tbCondiz (NUMERO, NOTE, NOTE7) VALUES (?, ?, ?)"),
          {1, QStringLiteral("vecchia nota"), QStringLiteral("a")});
    const QString sql = QStringLiteral("SELECT NUMERO, NOTE, NOTE7 FROM tbCondiz");

    auto rs = open(file, sql);
    short editable = -1;
    runNotes(3, rs, 0, editable, [](frmVAgend &w) {
        EXPECT_EQ(w.text(), QStringLiteral("vecchia nota"));
        w.setText(QStringLiteral("Pagamento a 30 giorni\r\nBanca di appoggio"));
        w.close();
    });
    // No edit is pending, so mode 3 has already written the record itself; the query below
    // confirms it in the table.
    EXPECT_EQ(rs->EditMode(), db::adEditNone);
    EXPECT_EQ(scalar(file, QStringLiteral("SELECT NOTE FROM tbCondiz")).toString(),
              QStringLiteral("Pagamento a 30 giorni\r\nBanca di appoggio"));

    // read-only: nothing can change, nothing is written
    rs = open(file, sql);
    editable = 0;
    runNotes(3, rs, 0, editable, [](frmVAgend &w) {
        EXPECT_TRUE(w.RichTextBox1->isReadOnly());
        w.close();
    });
    EXPECT_EQ(rs->EditMode(), db::adEditNone);

    // mode 4 puts the text into the field; the caller writes the record
    rs = open(file, sql);
    editable = -1;
    runNotes(4, rs, 0, editable, [](frmVAgend &w) {
        w.setText(QStringLiteral("b"));
        w.close();
    });
    EXPECT_EQ(rs->value(QStringLiteral("NOTE7")).toString(), QStringLiteral("b"));
    // The new text is in the recordset while the table still holds "a". A caller of mode 4 that
    // does not write the record afterwards loses the change.
    EXPECT_EQ(rs->EditMode(), db::adEditInProgress);
    EXPECT_EQ(scalar(file, QStringLiteral("SELECT NOTE7 FROM tbCondiz")).toString(), QStringLiteral("a"));
}

TEST_F(VisNoteTest, GeneralNotesAreSavedTrimmedWhenTheWindowCloses)
{
    const QString read = QStringLiteral("SELECT NOTE_VARIE FROM tbNote");
    short editable = -1;
    // Mode 0 takes no source from the caller: the window finds and stores the general notes by
    // itself. The box starts empty here, and closing it makes the row.
    runNotes(0, 0, 0, editable, [](frmVAgend &w) {
        EXPECT_EQ(w.textTag(), QStringLiteral("*"));
        EXPECT_TRUE(w.text().isEmpty());
        w.setText(QStringLiteral("  Riunione con il commercialista lunedì  \r\n"));
        w.close();
    });
    // The two blanks in front and the blanks and line end behind are gone, while the blanks
    // between the words stay.
    EXPECT_EQ(scalar(QStringLiteral("XIMPOSTAZ.mdf"), read).toString(),
              QStringLiteral("Riunione con il commercialista lunedì"));

    // the next time: the same row, shown and changed (Esc closes too)
    runNotes(0, 0, 0, editable, [](frmVAgend &w) {
        EXPECT_EQ(w.text(), QStringLiteral("Riunione con il commercialista lunedì"));
        w.setText(QStringLiteral("Riunione spostata"));
        w.reject();
    });
    // The second window changed the existing row instead of adding another, so the count stays at
    // 1.
    EXPECT_EQ(scalar(QStringLiteral("XIMPOSTAZ.mdf"), QStringLiteral("SELECT COUNT(*) FROM tbNote")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("XIMPOSTAZ.mdf"), read).toString(), QStringLiteral("Riunione spostata"));
}

TEST_F(VisNoteTest, FormattedNotesAreKeptAsRichTextAndShownAgain)
{
    query(QStringLiteral("XIMPOSTAZ.mdf"), QStringLiteral("INSERT INTO tbNote (NOTE_VARIE) VALUES (?)"),
          {QStringLiteral("Urgente: richiamare")});
    auto rs = open(QStringLiteral("XIMPOSTAZ.mdf"), QStringLiteral("SELECT NOTE_VARIE FROM tbNote"));
    short editable = -1;
    runNotes(1, rs, 0, editable, [](frmVAgend &w) {
        QTextCursor c = w.RichTextBox1->textCursor();
        c.setPosition(0);
        // Positions 0 to 8 cover "Urgente:", so only that word becomes bold. Centring applies to
        // the whole paragraph, which here is all of the text.
        c.setPosition(8, QTextCursor::KeepAnchor);
        w.RichTextBox1->setTextCursor(c);
        tool(w, "Grassetto").Click();
        EXPECT_TRUE(tool(w, "Grassetto").Checked());
        tool(w, "Allin. Centro").Click();
        EXPECT_TRUE(tool(w, "Allin. Centro").Checked());
        EXPECT_FALSE(tool(w, "Allin. Sx").Checked());
        EXPECT_EQ(w.SelAlignment(), frmVAgend::AlignCenter);
        w.close();
    });
    // Mode 1 leaves the write to the caller, so without this line the table would still hold the
    // plain text.
    rs->Update();
    const QString stored =
        scalar(QStringLiteral("XIMPOSTAZ.mdf"), QStringLiteral("SELECT NOTE_VARIE FROM tbNote")).toString();
    EXPECT_TRUE(isStoredRichText(stored));

    rs = open(QStringLiteral("XIMPOSTAZ.mdf"), QStringLiteral("SELECT NOTE_VARIE FROM tbNote"));
    runNotes(1, rs, 0, editable, [](frmVAgend &w) {
        EXPECT_EQ(w.text(), QStringLiteral("Urgente: richiamare"));
        QTextCursor c = w.RichTextBox1->textCursor();
        // A cursor without a selection reports the format of the character before it. Position 3
        // is inside the bold "Urgente:" and position 12 inside "richiamare", which is not bold, so
        // the tool's state has to follow the cursor.
        c.setPosition(3);
        w.RichTextBox1->setTextCursor(c);
        EXPECT_TRUE(tool(w, "Grassetto").Checked());
        EXPECT_TRUE(tool(w, "Allin. Centro").Checked());
        c.setPosition(12);
        w.RichTextBox1->setTextCursor(c);
        EXPECT_FALSE(tool(w, "Grassetto").Checked());
        w.close();
    });
}

// --- Settings files -------------------------------------------------------------------------

class VisNoteFileTest : public VisNoteTest
{
protected:
    // Writes the same small settings file before every test. Opening with WriteOnly truncates, so
    // changes saved by an earlier test do not carry over, and the file is closed when the QFile
    // goes out of scope, before a window reads it.
    void SetUp() override
    {
        VisNoteTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The program keeps Windows paths. The test needs the place on the host where such a path
        // really leads, and the folder may not exist yet.
        hostFile = db::hostPath(storedFile);
        QDir().mkpath(QFileInfo(hostFile).absolutePath());
        QFile f(hostFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[PDF]\r\nProgramma=visore\r\n");
    }
    QString fileContent() const
    {
        QFile f(hostFile);
        // A file that cannot be opened gives an empty text, so a comparison with the expected
        // content fails instead of passing unnoticed.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    const QString storedFile = QStringLiteral("D:\\DODERI\\ALTRO\\Zavro-CRM.ini");
    QString hostFile;
};

TEST_F(VisNoteFileTest, TheProgramsFileIsEditedAndSavedAfterTheQuestion)
{
    ui::TestPrompt prompt;
    // Answers are used in the order queued: the first click on "Salva Conf." gets No and the
    // second Yes.
    prompt.answer(ui::vbNo).answer(ui::vbYes);
    short editable = -1;
    runNotes(12, storedFile, 0, editable, [&](frmVAgend &w) {
        // The last line end of the file is not shown in the box and is put back on saving: the
        // text set below has none, yet the saved file ends with "\r\n".
        EXPECT_EQ(w.text(), QStringLiteral("[PDF]\r\nProgramma=visore"));
        EXPECT_EQ(w.Text7->text(), storedFile);
        // The path is shown for information only; the box is disabled so that the text cannot be
        // saved under another name.
        EXPECT_FALSE(w.Text7->isEnabled());
        EXPECT_FALSE(w.RichTextBox1->isReadOnly());
        EXPECT_EQ(shownTools(w), (QStringList{QStringLiteral("Stampa"), QStringLiteral("Salva Conf.")}));
        w.setText(QStringLiteral("[PDF]\r\nProgramma=lettore"));
        tool(w, "Salva Conf.").Click(); // No: the file stays
        EXPECT_EQ(fileContent(), QStringLiteral("[PDF]\r\nProgramma=visore\r\n"));
        tool(w, "Salva Conf.").Click();
        w.close();
    });
    EXPECT_EQ(fileContent(), QStringLiteral("[PDF]\r\nProgramma=lettore\r\n"));
    ASSERT_EQ(prompt.log().size(), 2);
    EXPECT_EQ(prompt.log()[1].text, DizionMsg(288));
    EXPECT_EQ(prompt.log()[1].buttons, ui::vbQuestion + ui::vbYesNo);
    EXPECT_EQ(prompt.log()[1].title, QStringLiteral("Zavro"));
}

TEST_F(VisNoteFileTest, OtherUsersOnlyReadTheSettingsFiles)
{
    // Changed after SetUp, which logs in ADMIN. The call still passes -1, so it is the user and
    // not the caller's value that makes the window read-only.
    GSession().Utente = QStringLiteral("MARIO").leftJustified(15);
    short editable = -1;
    runNotes(12, storedFile, 0, editable, [](frmVAgend &w) {
        EXPECT_TRUE(w.RichTextBox1->isReadOnly());
        EXPECT_EQ(shownTools(w), printOnly);
        EXPECT_FALSE(tool(w, "Salva Conf.").Enabled());
        w.close();
    });
    EXPECT_EQ(fileContent(), QStringLiteral("[PDF]\r\nProgramma=visore\r\n"));
}

TEST_F(VisNoteFileTest, MissingFileAndBlankTextAreRefused)
{
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK).answer(ui::vbOK);
    const QString missing = QStringLiteral("D:\\DODERI\\ALTRO\\Manca\\Zavro-CRM.ini");
    short editable = -1;
    // The file's folder does not exist. The message names the path and no window opens, so the
    // work function is not called and the count is 0.
    EXPECT_EQ(runNotes(12, missing, 0, editable, [](frmVAgend &w) { w.close(); }), 0);
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_EQ(prompt.log()[0].text, DizionMsg(32) + QStringLiteral("\r\n\r\n[ ") + missing + QStringLiteral(" ]"));
    EXPECT_EQ(prompt.log()[0].icon, ui::vbInformation);

    runNotes(12, storedFile, 0, editable, [](frmVAgend &w) {
        w.setText(QStringLiteral("   "));
        tool(w, "Salva Conf.").Click();
        w.close();
    });
    // The second box is the refusal of the blank text. The question about saving is not asked, and
    // the file keeps its content.
    ASSERT_EQ(prompt.log().size(), 2);
    EXPECT_EQ(prompt.log()[1].text, DizionMsg(28));
    EXPECT_EQ(fileContent(), QStringLiteral("[PDF]\r\nProgramma=visore\r\n"));
}

TEST_F(VisNoteFileTest, CashRegisterFileIsChosenFirstAndItsPathGoesToTheCaller)
{
    // Placed beside the settings file, in a folder that SetUp has already made.
    const QString cnf = QFileInfo(hostFile).absolutePath() + QStringLiteral("/cassa1.cnf");
    {
        QFile f(cnf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("COM1\r\n9600\r\n");
    }
    // Mode 11 takes a line edit as its source: it is not read for text but receives the path of
    // the chosen file.
    QLineEdit callerBox;
    ui::TestPrompt prompt;
    prompt.answerFile(QString()); // cancelled: nothing opens
    short editable = -1;
    // With the choice cancelled there is no window and the caller's box stays empty, so an earlier
    // path would not be replaced by an empty one.
    EXPECT_EQ(runNotes(11, &callerBox, 0, editable, [](frmVAgend &w) { w.close(); }), 0);
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_EQ(prompt.log()[0].request.title, QStringLiteral("Zavro"));
    EXPECT_TRUE(prompt.log()[0].request.filter.startsWith(QLatin1String("Config. Cash Register (*.cnf)")));
    EXPECT_TRUE(callerBox.text().isEmpty());

    prompt.answerFile(cnf).answer(ui::vbYes);
    runNotes(11, &callerBox, 0, editable, [](frmVAgend &w) {
        EXPECT_EQ(w.text(), QStringLiteral("COM1\r\n9600"));
        w.setText(QStringLiteral("COM2\r\n9600"));
        tool(w, "Salva Conf.").Click();
        w.close();
    });
    EXPECT_EQ(callerBox.text(), cnf);
    EXPECT_EQ(prompt.log().last().text, DizionMsg(3));
    QFile f(cnf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Read as bytes, because the line ends matter: the edited text is stored with "\r\n" and again
    // gets one at the end.
    EXPECT_EQ(f.readAll(), QByteArray("COM2\r\n9600\r\n"));
}

// --- Document rows --------------------------------------------------------------------------

class VisNoteRowsTest : public VisNoteTest
{
protected:
    void SetUp() override
    {
        VisNoteTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        query(commesse,
              QStringLiteral("INSERT INTO tbCom25 (NUMERO, DESCRIZIONE, PERC_IVA, ALIQCOD, PERC_IND) "
                             "VALUES (?, ?, ?, ?, ?)"),
              {7, QStringLiteral("Impianto"), 22.0, 5, 40.0});
        // The insert gives no NUMERO_DOC, so the number is read back as the highest one in the
        // table, which is the row just added. Both recordsets below are opened for that document.
        document = scalar(commesse, QStringLiteral("SELECT MAX(NUMERO_DOC) FROM tbCom25")).toInt();
        header = open(commesse, QStringLiteral("SELECT * FROM tbCom25 WHERE NUMERO_DOC = ?"), {document});
        rows = open(commesse, QStringLiteral("SELECT * FROM tbComm25 WHERE NUMERO_DOC = ?"), {document});
    }
    // The rows written: TIPO, DESCRIZION, CODICE_IVA, ALIQCOD, PERC_IND, in order.
    QList<QStringList> writtenRows()
    {
        // SQZ gives the order of the rows within the document; without ORDER BY the database could
        // return them in any order.
        const db::QueryResult r =
            query(commesse,
                  QStringLiteral("SELECT TIPO, DESCRIZION, CODICE_IVA, ALIQCOD, PERC_IND FROM tbComm25 "
                                 "WHERE NUMERO_DOC = ? ORDER BY SQZ"),
                  {document});
        QList<QStringList> out;
        for (int i = 0; i < r.rowCount; ++i) {
            QStringList row;
            // The cells come as one flat list, row after row, five to a row: row 1, column 2 is
            // cell 7. A change to the number of selected columns must be made here too.
            for (int c = 0; c < 5; ++c)
                row << r.cells[size_t(i * 5 + c)].toString();
            out << row;
        }
        return out;
    }
    const QString commesse = QStringLiteral("COMMESSE.mdf");
    int document = 0;
    db::RecordsetPtr header;
    db::RecordsetPtr rows;
};

TEST_F(VisNoteRowsTest, ThreeLinesBecomeThreeRowsInOrder)
{
    short editable = -1;
    runNotes(14, rows, header, editable, [](frmVAgend &w) {
        EXPECT_EQ(w.Tag(), QStringLiteral("Note Documento"));
        EXPECT_EQ(w.width(), ui::twipsToPixels(5860)); // the width the lines are cut at
        EXPECT_FALSE(w.RichTextBox1->isReadOnly());
        EXPECT_EQ(shownTools(w),
                  (QStringList{QStringLiteral("Stampa"), QStringLiteral("Salva Conf."), QStringLiteral("E.I.")}));
        w.setText(QStringLiteral("Montaggio in cantiere\r\nTrasporto incluso\r\nCollaudo finale"));
        tool(w, "Salva Conf.").Click(); // the window hides; the rows follow
        EXPECT_FALSE(w.isVisible());
    });
    // The rows are already written by VisNote, so the caller gets 0 and has nothing left to store.
    EXPECT_EQ(editable, 0);
    // Each line of text becomes a row of kind "V" and takes the rate, code and percentage of the
    // header: 22, 5 and 40. As text, 22.0 reads "22".
    const QList<QStringList> expected{
        {QStringLiteral("V"), QStringLiteral("Montaggio in cantiere"), QStringLiteral("22"), QStringLiteral("5"),
         QStringLiteral("40")},
        {QStringLiteral("V"), QStringLiteral("Trasporto incluso"), QStringLiteral("22"), QStringLiteral("5"),
         QStringLiteral("40")},
        {QStringLiteral("V"), QStringLiteral("Collaudo finale"), QStringLiteral("22"), QStringLiteral("5"),
         QStringLiteral("40")},
    };
    EXPECT_EQ(writtenRows(), expected);
    // After the call the rows recordset stands on the last row written.
    EXPECT_EQ(rows->value(QStringLiteral("DESCRIZION")).toString(), QStringLiteral("Collaudo finale"));
}

// A header's rate with decimals goes into the rows' text column as every installation keeps it
// ("10.5"), which the documents' totals read.
TEST_F(VisNoteRowsTest, ARateWithDecimalsIsKeptAsTheRowsKeepRates)
{
    (*header)[QStringLiteral("PERC_IVA")].setValue(10.5);
    short editable = -1;
    runNotes(14, rows, header, editable, [](frmVAgend &w) {
        w.setText(QStringLiteral("Trasporto agevolato"));
        tool(w, "Salva Conf.").Click();
    });
    ASSERT_EQ(writtenRows().size(), 1);
    EXPECT_EQ(writtenRows().value(0).value(2), QStringLiteral("10.5"));
    // The changed rate is only a pending edit of the header made for this test, so it is dropped
    // instead of being written.
    header->CancelUpdate();
}

TEST_F(VisNoteRowsTest, WrappedLinesAreRowsOfAtMostFiftyCharactersAndAnEmptyLineEnds)
{
    // Longer than two rows of 50, so the line must be split. Where it breaks depends on the font
    // of the machine, so the checks below set limits instead of naming exact pieces.
    const QString longLine = QString(120, u'x');
    short editable = -1;
    runNotes(9, rows, header, editable, [&](frmVAgend &w) {
        w.setText(QStringLiteral("Premessa\r\n") + longLine + QStringLiteral("\r\n\r\nDopo la riga vuota"));
        w.close(); // mode 9 writes the rows however the window is closed
    });
    const QList<QStringList> written = writtenRows();
    ASSERT_GE(written.size(), 3); // the long line wraps at the window's fixed width
    EXPECT_EQ(written[0][1], QStringLiteral("Premessa"));
    EXPECT_TRUE(written[0][0].isEmpty()); // no kind outside mode 14
    QString rejoined;
    // Starts at 1 because row 0 is "Premessa". The rows after it may hold only pieces of the long
    // line.
    for (qsizetype i = 1; i < written.size(); ++i) {
        EXPECT_LE(written[i][1].size(), 50);
        EXPECT_TRUE(written[i][1].startsWith(u'x'));
        rejoined += written[i][1];
    }
    EXPECT_LE(rejoined.size(), 120);
    // The empty line ends the notes, so the text after it reaches no row at all.
    EXPECT_FALSE(rejoined.contains(QLatin1String("Dopo")));
}

TEST_F(VisNoteRowsTest, BlankNotesWriteNoRows)
{
    short editable = -1;
    runNotes(14, rows, header, editable, [](frmVAgend &w) {
        // Blanks and line ends alone count as no notes, even though the text has two lines.
        w.setText(QStringLiteral("  \r\n "));
        w.close();
    });
    EXPECT_TRUE(writtenRows().isEmpty());
}

// --- Search and editing tools ---------------------------------------------------------------

TEST_F(VisNoteTest, SearchFindsSelectsOrKeepsTheBoxOpenWithMessage287)
{
    query(QStringLiteral("XIMPOSTAZ.mdf"), QStringLiteral("INSERT INTO tbNote (NOTE_VARIE) VALUES (?)"),
          {QStringLiteral("Il cliente paga a trenta giorni\r\nfine mese")});
    auto rs = open(QStringLiteral("XIMPOSTAZ.mdf"), QStringLiteral("SELECT NOTE_VARIE FROM tbNote"));
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    short editable = -1;
    runNotes(1, rs, 0, editable, [&](frmVAgend &w) {
        // The tool has two roles: with the search box hidden a click shows it, and with the box
        // shown a click searches for what it holds.
        tool(w, "Ricerca").Click();
        ASSERT_FALSE(w.MaskEdBox200->isHidden());
        EXPECT_TRUE(w.MaskEdBox200->text().isEmpty());

        w.MaskEdBox200->setText(QStringLiteral("quaranta"));
        tool(w, "Ricerca").Click();
        // When nothing is found the message appears and the box stays open but emptied, ready for
        // another word.
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(287)});
        EXPECT_EQ(prompt.log()[0].icon, ui::vbInformation);
        EXPECT_FALSE(w.MaskEdBox200->isHidden());
        EXPECT_TRUE(w.MaskEdBox200->text().isEmpty());

        // Upper case finds the lower-case "fine" in the second line, so the search ignores case. A
        // hit hides the box and leaves the word selected in the text.
        w.MaskEdBox200->setText(QStringLiteral("FINE"));
        tool(w, "Ricerca").Click();
        EXPECT_TRUE(w.MaskEdBox200->isHidden());
        EXPECT_EQ(w.RichTextBox1->textCursor().selectedText(), QStringLiteral("fine"));

        tool(w, "Ricerca").Click(); // shown again, then a blank search only hides it
        w.MaskEdBox200->setText(QStringLiteral("  "));
        tool(w, "Ricerca").Click();
        EXPECT_TRUE(w.MaskEdBox200->isHidden());
        w.close();
    });
    // Only the word that was not found brought a message; the hit and the blank search said
    // nothing.
    EXPECT_EQ(prompt.log().size(), 1);
}

TEST_F(VisNoteTest, ClipboardFontAndPrintTools)
{
    // A real file whose path is pasted later. If pasting followed the path, "contenuto del file"
    // would appear in the notes instead of the path.
    const QString existing = hostRoot() + QStringLiteral("/clipboard.txt");
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("contenuto del file");
    }
    auto rs = db::Recordset::fromRows({db::ColumnInfo{QStringLiteral("NOTE_VARIE"), db::adLongVarWChar}},
                                      {{QStringLiteral("Ordine 15")}});
    QStringList printed;
    // Printing is replaced by a function that collects the text of each document, so no printer is
    // needed. It refers to the local list and must be taken out again before the test ends.
    const auto previousPrint = frmVAgend::setPrintFunction([&](const QTextDocument &d) { printed << d.toPlainText(); });
    ui::TestPrompt prompt;
    prompt.answerFont(std::nullopt); // cancelled: nothing changes, nothing is said
    QFont chosen(QStringLiteral("Arial"), 14);
    chosen.setItalic(true);
    prompt.answerFont(chosen);
    short editable = -1;
    runNotes(1, rs, 0, editable, [&](frmVAgend &w) {
        // cut and copy only with a selection
        EXPECT_FALSE(tool(w, "Copia").Enabled());
        QTextCursor c = w.RichTextBox1->textCursor();
        c.setPosition(0);
        // Positions 0 to 6 select "Ordine", which printing, the font choice and cutting below all
        // work on.
        c.setPosition(6, QTextCursor::KeepAnchor);
        w.RichTextBox1->setTextCursor(c);
        EXPECT_TRUE(tool(w, "Copia").Enabled());
        EXPECT_TRUE(tool(w, "Taglia").Enabled());

        tool(w, "Stampa").Click(); // the selection only
        tool(w, "Tipo Carattere").Click();
        // The first font question was cancelled, so the selected text keeps its upright style.
        EXPECT_EQ(w.RichTextBox1->textCursor().charFormat().fontItalic(), false);
        tool(w, "Tipo Carattere").Click();
        QTextCursor inside(w.RichTextBox1->document());
        // A separate cursor reads the format inside "Ordine" without disturbing the selection that
        // the cut needs.
        inside.setPosition(3);
        EXPECT_TRUE(inside.charFormat().fontItalic());
        EXPECT_EQ(inside.charFormat().fontPointSize(), 14);

        tool(w, "Taglia").Click();
        // The blank before the number was not selected, so it stays at the front of the text.
        EXPECT_EQ(w.text(), QStringLiteral(" 15"));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Ordine"));

        // the clipboard's text is pasted as text, also when it names a file
        QGuiApplication::clipboard()->setText(existing);
        c = w.RichTextBox1->textCursor();
        c.setPosition(0);
        w.RichTextBox1->setTextCursor(c);
        tool(w, "Incolla").Click();
        EXPECT_EQ(w.text(), existing + QStringLiteral(" 15"));

        // With no selection the print tool takes everything, so the second printed text is the
        // pasted path followed by " 15".
        c.clearSelection();
        w.RichTextBox1->setTextCursor(c);
        tool(w, "Stampa").Click(); // the whole text
        w.close();
    });
    // Restored only after the window is closed, because both clicks on the print tool happen while
    // it is open.
    frmVAgend::setPrintFunction(previousPrint);
    EXPECT_EQ(printed, (QStringList{QStringLiteral("Ordine"), existing + QStringLiteral(" 15")}));
    EXPECT_TRUE(prompt.texts().isEmpty());
}

} // namespace
