// The business-intelligence window and its runs on the demonstration installation: the
// shipped workbooks, the flags that offer the parameter fields, the list search, the checks
// before a run, the clearing of the data ranges and the run that fills a workbook in place.
#include "MonitorFixture.h"
#include "core/GlobalLocale.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "monitor/BiGuides.h"
#include "monitor/MonitorOpeners.h"
#include "monitor/engine/BiList.h"
#include "monitor/engine/BiRun.h"
#include "monitor/engine/MonitorAddresses.h"
#include "monitor/frmStatBI.h"
#include "platform/office/Workbook.h"
#include "platform/office/WorkbookError.h"
#include "platform/office/ZipArchive.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"
#include "printing/StampRpt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QUrl>

namespace
{

// An unopenable file yields an empty array just as an empty file does, so a failed read shows up
// in the caller's own comparisons, not here.
QByteArray biFileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// WriteOnly truncates, so a shorter content leaves no tail of the old one. The file closes as f
// leaves scope, so the bytes can be read back as soon as the call returns. ASSERT_TRUE needs a
// void function and leaves only this one: the calling test goes on with the failure recorded.
void biWriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A pivot table on the data sheet and a sheet of the user's own, added to a workbook as a
// spreadsheet program would keep them: their parts, the workbook's list and relationships.
const QByteArray biPivotTable = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><pivotTableDefinition "
                                "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" name=\"Pivot1\" "
                                "cacheId=\"1\"><location ref=\"A3:B7\" firstHeaderRow=\"1\" firstDataRow=\"1\" "
                                "firstDataCol=\"1\"/></pivotTableDefinition>";
// Written without a refreshOnLoad attribute, so when the run test finds refreshOnLoad="1" in this
// part, the run must have put it there.
const QByteArray biPivotCache = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><pivotCacheDefinition "
                                "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                                "recordCount=\"0\"><cacheSource type=\"worksheet\"><worksheetSource "
                                "ref=\"A1:Y65000\" sheet=\"SCHEDADATI\"/></cacheSource></pivotCacheDefinition>";
// The formula in B1 points into column R of the data sheet, which lets a test see that a reference
// from a user's sheet survives the refilling of SCHEDADATI.
const QByteArray biUserSheet = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
                               "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData><row "
                               "r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Le mie note</t></is></c><c r=\"B1\"><f>"
                               "SUM(SCHEDADATI!R2:R65000)</f></c></row></sheetData></worksheet>";

// Works on the raw package instead of office::Workbook, so the parts reach the file without
// passing through the layer under test. The file at path is replaced in place; a test that wants a
// snapshot for comparison has to take it after this call.
void biAddUserParts(const QString &path)
{
    office::ZipArchive zip = office::ZipArchive::fromBytes(biFileBytes(path));
    QByteArray book = zip.data(QStringLiteral("xl/workbook.xml"));
    // The entry goes in just before the closing tag. Its r:id must equal the Id of the
    // relationship added below, which leads on to worksheets/sheet90.xml; if the two differ, the
    // sheet MIO has no part behind it.
    book.replace("</sheets>", "<sheet name=\"MIO\" sheetId=\"90\" r:id=\"rId90\"/></sheets>");
    zip.setData(QStringLiteral("xl/workbook.xml"), book);
    QByteArray rels = zip.data(QStringLiteral("xl/_rels/workbook.xml.rels"));
    rels.replace("</Relationships>",
                 "<Relationship Id=\"rId90\" "
                 "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                 "Target=\"worksheets/sheet90.xml\"/></Relationships>");
    zip.setData(QStringLiteral("xl/_rels/workbook.xml.rels"), rels);
    zip.setData(QStringLiteral("xl/worksheets/sheet90.xml"), biUserSheet);
    zip.setData(QStringLiteral("xl/pivotTables/pivotTable1.xml"), biPivotTable);
    zip.setData(QStringLiteral("xl/pivotCache/pivotCacheDefinition1.xml"), biPivotCache);
    biWriteBytes(path, zip.toBytes());
}

// A routine of the extractions' contract: clears, pastes three sales rows with their date and
// totals them with a SUBTOTAL formula; or fails after clearing.
short biFixtureRoutine(bi::BiRun &run, bool fail)
{
    run.write(QStringLiteral("Starting process ElabOptFixture()"));
    run.write(QStringLiteral("Deleting Excel® data ..."));
    // The contract's return values are -1 for success and 0 for failure. A simulation has no
    // workbook, so clearing is skipped there. In a real run AzzeraDati also sets run.worksheet,
    // which the paste below uses, so it must come first.
    if (!run.simulation && bi::AzzeraDati(run) != -1)
        return 0;
    run.logStatement(QStringLiteral("SELECT CODICE, DATA, IMPORTO FROM tbFixture"));
    // Failing here, after the ranges were cleared in memory, is the point of the flag: a caller
    // can then check that the half-done workbook never reaches the disk.
    if (fail)
        return 0;
    if (!run.simulation) {
        // Three records of four values fill A2:D4, just under the heading row. The ampersand in
        // the third code has to be escaped in the sheet's XML and come back as typed, and the
        // QDate has to become a date cell with a date format.
        run.worksheet->pasteRows(QStringLiteral("A2"),
                                 {{2026, QStringLiteral("C001"), QDate(2026, 3, 1), 120.5},
                                  {2026, QStringLiteral("C002"), QDate(2026, 3, 2), 80},
                                  {2026, QStringLiteral("C003 & figli"), QDate(2026, 3, 15), 99.5}});
        // The total stands directly under the last pasted row, so the sheet's last used row
        // becomes 5. Its range D2:D4 covers exactly the three amounts, 120.5 + 80 + 99.5 = 300.
        run.worksheet->setFormula(QStringLiteral("D5"), QStringLiteral("SUBTOTAL(9,D2:D4)"));
    }
    // Set outside the block above, so a simulation reports 3 rows as well although it pastes
    // nothing.
    run.rowCount = 3;
    return -1;
}

} // namespace

class BiTest : public MonitorTest
{
protected:
    void SetUp() override
    {
        MonitorTest::SetUp();
        // The base set-up can skip or fail the test without leaving this function, so both are
        // checked before logging in.
        if (IsSkipped() || HasFatalFailure())
            return;
        logIn(QStringLiteral("ADMIN"));
    }
    // Routines set with bi::setBiRoutine are kept outside the fixture object and would outlive the
    // test. They are reset before the base class takes the installation down.
    void TearDown() override
    {
        bi::resetBiRoutines();
        MonitorTest::TearDown();
    }

    // Reads the row afresh on a connection of its own. An unknown RIFBI records a failure and
    // gives a default row, so the helper never reads fields from an empty recordset.
    bi::BiRow row(int rifbi)
    {
        db::Connection c;
        c.Open(ditte());
        db::RecordsetPtr rs = c.OpenRecordset(QStringLiteral("SELECT * FROM tbBI WHERE RIFBI = ?"), {rifbi});
        EXPECT_FALSE(rs->Eof()) << rifbi;
        return rs->Eof() ? bi::BiRow{} : bi::biRowFrom(*rs);
    }
    // Gives only the path on the host and drops the message number, so it suits rows whose
    // workbook is known to be there.
    QString workbookOf(int rifbi) { return bi::biWorkbookFile(row(rifbi).PATHH).host; }

    void installFixtureRoutine(int rifbi, bool fail)
    {
        // The flag is captured by value because the routine is called long after this function has
        // returned.
        bi::setBiRoutine(
            rifbi, {QStringLiteral("ElabOptFixture"), [fail](bi::BiRun &run) { return biFixtureRoutine(run, fail); }});
    }

    // The BI window as the main window's "BI" opens it.
    frmStatBI *openFromMainWindow()
    {
        // A null result means either that the opening was refused or that the window found under
        // that key is not a frmStatBI. Callers assert on it before using the window.
        if (!Business_Intelligence(main.get(), QStringLiteral("@/ZAVRO XJ"), QString(), QString(), QString(),
                                   QString()))
            return nullptr;
        return qobject_cast<frmStatBI *>(GWindows().Finestre.item(QStringLiteral("Milledieci")));
    }
};

TEST_F(BiTest, TheInstallationShipsOneWorkbookPerExtractionWithItsHeadedDataSheets)
{
    const db::QueryResult r = run(ditte(), QStringLiteral("SELECT RIFBI, SW FROM tbBI ORDER BY ORD, SQZ"));
    ASSERT_EQ(r.rowCount, 16);
    for (int i = 0; i < r.rowCount; ++i) {
        // The cells lie in one flat list, row after row, two columns each: row 3 has its RIFBI in
        // cell 6 and its SW in cell 7.
        const int rifbi = r.cells[i * 2].toInt();
        SCOPED_TRACE(rifbi);
        const int sw = r.cells[i * 2 + 1].toInt();
        // Five extractions carry SW 3, two carry SW 2 and the others 0. None has 1, which is why
        // the list search for SW 1 later finds just 15 and 100.
        EXPECT_EQ(sw, QList<int>({1, 2, 4, 12, 13}).contains(rifbi) ? 3 : (rifbi == 15 || rifbi == 100 ? 2 : 0));
        const bi::BiRow b = row(rifbi);
        const bi::BiWorkbookFile file = bi::biWorkbookFile(b.PATHH);
        ASSERT_EQ(file.message, 0) << file.stored.toStdString();
        auto book = office::Workbook::open(file.host);
        // A row names up to three data sheets, and the first empty name ends the list.
        for (int n = 0; n < 3 && !b.SCHEDADATI[n].isEmpty(); ++n) {
            office::Worksheet &sheet = book->sheet(b.SCHEDADATI[n]);
            // XX holds the first cell of the data range. With A2, for example, the heading is
            // looked for in A1, so a range has to start at row 2 or lower.
            const office::CellPosition first = office::parseCell(b.XX[n]);
            // the heading stands above the data range, which is empty
            EXPECT_FALSE(sheet.value(office::cellName(first.column, first.row - 1)).toString().isEmpty());
            EXPECT_TRUE(sheet.value(b.XX[n]).isNull());
        }
        EXPECT_TRUE(book->hasSheet(QStringLiteral("RIEPILOGO")));
    }
    EXPECT_EQ(office::Workbook::open(workbookOf(1))->sheet(QStringLiteral("SCHEDADATI")).value(QStringLiteral("R1")),
              QVariant(QStringLiteral("QUANTITA")));
}

TEST_F(BiTest, TheFlagsOfARowEnableItsParameterFields)
{
    struct Case {
        const char *what;
        bi::BiRow row;
        QStringList enabled;
    };
    // Left at its defaults, this row must enable nothing. As it does not enable Combo8 while
    // PAR_TR = 0 does, the default of PAR_TR is a value other than 0: zero is a real setting
    // there, not an absent one.
    bi::BiRow none;
    bi::BiRow years;
    years.PAR_ANNO = 2;
    bi::BiRow both;
    both.PAR_MESE = both.PAR_DATA = both.PAR_DT = both.PAR_CAT = both.PAR_SOTCAT = true;
    both.PAR_TR = 0;
    both.PAR_SQL = 2;
    bi::BiRow lists;
    lists.PAR_EVASO = lists.PAR_CF = lists.PAR_LST = lists.PAR_FV = lists.PAR_FA = lists.PAR_TD = true;
    // The expected lists are compared as QStringList, so the order of the names counts as well as
    // their presence.
    const QList<Case> cases{
        {"no flag", none, {}},
        {"two years", years, {"Combo4", "Combo3"}},
        {"months, dates, validity, categories, Combo8 at 0, statement",
         both,
         {"Combo1", "Combo2", "MaskEdBox2", "MaskEdBox4", "Opt1", "Opt2", "DBCombo5", "DBCombo6", "DBCombo66", "Combo8",
          "Check3"}},
        {"lists and check boxes", lists, {"Combo5", "Cmd31", "Combo6", "Check1", "Check2", "Combo7"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(bi::enabledParameterControls(c.row), c.enabled) << c.what;

    // in the window: the dates preset on a row with PAR_DATA, everything off on a row without flags
    frmStatBI *w = openFromMainWindow();
    ASSERT_NE(w, nullptr);
    // Moving the record of DatBI is what makes the window read the flags again, so the checks on
    // rifBI and on the fields must follow it.
    moveTo(w->DatBI, QStringLiteral("RIFBI"), 4);
    EXPECT_EQ(w->rifBI, 4);
    EXPECT_TRUE(w->MaskEdBox2->isEnabled());
    EXPECT_EQ(w->MaskEdBox2->Text(), QStringLiteral("01-01-26"));
    EXPECT_EQ(w->MaskEdBox4->Text(), QStringLiteral("15-03-26"));
    EXPECT_TRUE(w->DBCombo5->isEnabled());
    EXPECT_FALSE(w->Combo8->isEnabled());
    EXPECT_EQ(w->Combo8->currentIndex(), -1);
    // a clicked category is the filter until another is clicked
    ASSERT_GT(w->DBCombo5->count(), 0);
    {
        // choose stands for a person's click, while setCurrentIndex(-1) only empties the box. The
        // category in parameters() must therefore come from the remembered click and not from what
        // the box shows.
        w->DBCombo5->choose(0);
        const QString code = w->DBCombo5->BoundText().trimmed();
        EXPECT_FALSE(code.isEmpty());
        w->DBCombo5->setCurrentIndex(-1);
        EXPECT_EQ(w->parameters().category, code);
    }
    // A date that differs from the preset 01-01-26, typed before passing over row 5, which
    // disables the box. At row 14 it must still be there, which shows that presets go only into
    // empty boxes.
    w->MaskEdBox2->setText(QStringLiteral("01-02-26"));
    moveTo(w->DatBI, QStringLiteral("RIFBI"), 5);
    EXPECT_EQ(w->rifBI, 5);
    for (QWidget *control :
         {static_cast<QWidget *>(w->Combo3), static_cast<QWidget *>(w->Combo4), static_cast<QWidget *>(w->MaskEdBox2),
          static_cast<QWidget *>(w->Check1), static_cast<QWidget *>(w->Cmd31), static_cast<QWidget *>(w->Check3)})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_TRUE(w->Command1->isEnabled());
    // boxes that hold dates keep them
    moveTo(w->DatBI, QStringLiteral("RIFBI"), 14);
    EXPECT_EQ(w->MaskEdBox2->Text(), QStringLiteral("01-02-26"));
    EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->describe().toStdString();
}

TEST_F(BiTest, TheStatementFragmentShowsWithItsTipAndOnlyAdminAndServiceChangeIt)
{
    frmStatBI *w = openFromMainWindow();
    ASSERT_NE(w, nullptr);
    // Row 15 is one whose flags offer the statement fragment; the assertion on Check3 below
    // confirms it before the test relies on it.
    moveTo(w->DatBI, QStringLiteral("RIFBI"), 15);
    ui::Tool *runTool = w->ActiveBar21->findTool(QStringLiteral("Principale"), QStringLiteral("Run"));
    ui::Tool *config = w->ActiveBar21->findTool(QStringLiteral("Principale"), QStringLiteral("Config."));
    ASSERT_TRUE(w->Check3->isEnabled());
    EXPECT_TRUE(w->Text2->isHidden());
    w->Check3->setChecked(true);
    EXPECT_FALSE(w->Text2->isHidden());
    EXPECT_FALSE(w->Text2->isReadOnly());
    EXPECT_EQ(w->Text2->toolTip(), DizionMsg(1351));
    // While the fragment is shown, Run and Config. are locked; they are released when Check3 is
    // cleared. An extraction can therefore not be started with the fragment still open for
    // editing.
    EXPECT_FALSE(runTool->Enabled());
    EXPECT_FALSE(config->Enabled());
    w->Text2->setText(QStringLiteral("INNER JOIN tbMovOC ON tbMovOC.NUMERO_DOC = tbComXX.RIFORD"));
    // Setting the text from code does not end an edit as leaving the box would, so the signal is
    // emitted by hand. The handler writes the text to PAR_SQL1 of the current row, and the query
    // reads it back from the database.
    emit w->Text2->editingFinished();
    EXPECT_EQ(scalar(ditte(), QStringLiteral("SELECT PAR_SQL1 FROM tbBI WHERE RIFBI = 15")).toString(),
              QStringLiteral("INNER JOIN tbMovOC ON tbMovOC.NUMERO_DOC = tbComXX.RIFORD"));
    w->Check3->setChecked(false);
    EXPECT_TRUE(runTool->Enabled());

    // a clerk reads the fragment and cannot change it
    addUser(QStringLiteral("ROSSI"));
    // The window stays open while the user changes. Check3 was cleared above, so setting it now is
    // a real change, and the read-only state has to follow the user logged in at this moment.
    logIn(QStringLiteral("ROSSI"));
    w->Check3->setChecked(true);
    EXPECT_TRUE(w->Text2->isReadOnly());
    EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->describe().toStdString();
}

TEST_F(BiTest, TheGuideOpensTheLocalFileElseItsOnlineCopyElseSaysWhatWasTried)
{
    // Removed first so that the opening case really finds no guide, whatever an earlier test or
    // the installation left there.
    const QString local = db::hostPath(exportFolder() + biGuideFile(1));
    QFile::remove(local);
    // neither: message 562 names the local file
    prompt->answer(ui::vbOK);
    ElabBIGT(1, nullptr);
    ASSERT_EQ(prompt->texts().size(), 1);
    EXPECT_TRUE(prompt->texts().first().startsWith(DizionMsg(562)));
    EXPECT_TRUE(prompt->texts().first().contains(QStringLiteral("Zavro_Microsoft_Excel.pdf")));
    EXPECT_TRUE(desktop.opened.isEmpty());
    prompt->clear();
    // the online copy set in the installation's addresses
    {
        // QSettings writes its values out at the latest when it is destroyed. The inner block ends
        // its life before ElabBIGT runs, so the address is on disk by then.
        QSettings ini(monitorAddressesFile(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Addresses/BIGuide"), QStringLiteral("https://example.org/guida-bi.pdf"));
    }
    ElabBIGT(1, nullptr);
    EXPECT_EQ(desktop.opened, QStringList{QStringLiteral("https://example.org/guida-bi.pdf")});
    // the local guide first
    desktop.opened.clear();
    QDir().mkpath(QFileInfo(local).absolutePath());
    // The online address is still set at this point, so the single opened address proves that the
    // local file wins over it. A few bytes are enough, since the guide is handed to the desktop
    // and not read here.
    biWriteBytes(local, "%PDF-1.4");
    ElabBIGT(1, nullptr);
    EXPECT_EQ(desktop.opened, QStringList{QUrl::fromLocalFile(local).toString()});
    EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->describe().toStdString();
}

TEST_F(BiTest, TheListSearchBindsItsTextAndSwOneListsTheErpAndJobExtractions)
{
    // The text with its quote and comment signs must turn up only among the parameters, with a
    // percent sign added at the end for a search by beginning. The statement holds just a
    // placeholder. An SW of -1 adds no condition.
    const bi::BiListQuery byName = bi::biListQuery(QStringLiteral("BI"), QStringLiteral("REG' OR 1=1 --"), -1);
    EXPECT_EQ(byName.statement(), QStringLiteral("SELECT * FROM tbBI WHERE BI LIKE ? ORDER BY BI"));
    EXPECT_EQ(byName.params, QVariantList{QStringLiteral("REG' OR 1=1 --%")});
    // Without a text there is nothing to bind and the list falls back to the order ORD, SQZ; with
    // a text it is sorted by the searched column.
    EXPECT_EQ(bi::biListQuery(QStringLiteral("NOTE"), QString(), 1).statement(),
              QStringLiteral("SELECT * FROM tbBI WHERE (SW = 1 OR SW = 2) ORDER BY ORD, SQZ"));
    // With both filters the parts are joined by AND, and condition holds them without the WHERE
    // that statement() adds.
    EXPECT_EQ(bi::biListQuery(QStringLiteral("NOTE"), QStringLiteral("x"), 3).condition,
              QStringLiteral("NOTE LIKE ? AND SW = 3"));

    frmStatBI *w = openFromMainWindow();
    ASSERT_NE(w, nullptr);
    // Asks DatBI for its recordset on each call instead of keeping one, because a search or a
    // choice in Sw changes what the control shows.
    auto listed = [&] {
        QList<int> numbers;
        const db::RecordsetPtr rs = w->DatBI->Recordset();
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            numbers << rs->value(QStringLiteral("RIFBI")).toInt();
        return numbers;
    };
    EXPECT_EQ(listed().size(), 16);
    w->MaskEdBox12->setText(QStringLiteral("REGISTRO"));
    w->VerSql(w->MaskEdBox12);
    EXPECT_EQ(listed(), QList<int>{2});
    // The apostrophe would end a literal if the text were pasted into the statement. As a bound
    // value it simply matches no row, with no error message.
    w->MaskEdBox12->setText(QStringLiteral("L'A"));
    w->VerSql(w->MaskEdBox12);
    EXPECT_TRUE(listed().isEmpty());
    ui::Tool *sw = w->ActiveBar21->findTool(QStringLiteral("Principale"), QStringLiteral("Sw"));
    ASSERT_NE(sw, nullptr);
    // Choosing an item lists by SW alone: the text L'A is still unmatched by any row, yet 15 and
    // 100 appear.
    sw->chooseItem(1);
    EXPECT_EQ(listed(), (QList<int>{15, 100}));
    // The choice in Sw stays in force for the next text search, so only 15 and 100 can match, and
    // neither name begins with V.
    w->MaskEdBox12->setText(QStringLiteral("V"));
    w->VerSql(w->MaskEdBox12);
    EXPECT_TRUE(listed().isEmpty());
    // SW 3 holds 1, 2, 4, 12 and 13. The search on NOTE keeps three of them, and searching by that
    // column also sets the order of the result.
    sw->chooseItem(3);
    w->MaskEdBox1->setText(QStringLiteral("RIGHE"));
    w->VerSql(w->MaskEdBox1);
    EXPECT_EQ(listed(), (QList<int>{12, 13, 1})); // by NOTE
    EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->describe().toStdString();
}

TEST_F(BiTest, TheChecksRefuseParametersBeforeAnythingRuns)
{
    struct Case {
        const char *what;
        int rifbi;
        int maxRec;
        std::function<void(bi::BiParameters &)> set;
        int message;
    };
    // The same backward years give 223 for extraction 1 and 0 for extraction 12, so some checks
    // depend on RIFBI; the invoice kinds and MAXREC are checked for others too. In the next to
    // last case the reversed dates alone would give 268, and the MAXREC check, made later, puts
    // 417 in its place.
    const QList<Case> cases{
        {"fit", 4, 100, [](bi::BiParameters &) {}, 0},
        {"months backwards", 3, 100, [](bi::BiParameters &p) { p.fromMonth = 5, p.toMonth = 4; }, 223},
        {"years backwards, extraction 1", 1, 100,
         [](bi::BiParameters &p) { p.fromYear = QStringLiteral("2026"), p.year = QStringLiteral("2025"); }, 223},
        {"years backwards elsewhere", 12, 100,
         [](bi::BiParameters &p) { p.fromYear = QStringLiteral("2026"), p.year = QStringLiteral("2025"); }, 0},
        {"no invoice kind, any extraction", 5, 100, [](bi::BiParameters &p) { p.salesInvoices = false; }, 223},
        {"dates of two years, extraction 4", 4, 100,
         [](bi::BiParameters &p) { p.fromDate = QStringLiteral("01-01-25"), p.toDate = QStringLiteral("31-12-26"); },
         223},
        {"from-date after to-date, extraction 4", 4, 100,
         [](bi::BiParameters &p) { p.fromDate = QStringLiteral("15-03-26"), p.toDate = QStringLiteral("01-03-26"); },
         268},
        {"MAXREC 0 replaces an earlier refusal", 4, 0,
         [](bi::BiParameters &p) { p.fromDate = QStringLiteral("15-03-26"), p.toDate = QStringLiteral("01-03-26"); },
         417},
        {"MAXREC below 0", 6, -5, [](bi::BiParameters &) {}, 417},
    };
    for (const Case &c : cases) {
        bi::BiRow r;
        r.RIFBI = c.rifbi;
        r.MAXREC = c.maxRec;
        bi::BiParameters p;
        // Equal years pass the year check, so each case fails only through what its own function
        // changes afterwards.
        p.fromYear = p.year = QStringLiteral("2026");
        c.set(p);
        EXPECT_EQ(bi::checkBiParameters(r, p), c.message) << c.what;
    }
    EXPECT_FALSE(DizionMsg(417).isEmpty());
    // Compares with the text for a number far out of range, so that 417 is known to have wording
    // of its own and not a general reply.
    EXPECT_NE(DizionMsg(417), DizionMsg(999999));
}

TEST_F(BiTest, TheWorkbookPathStaysUnderTheSharedFolderWithAWorkbookName)
{
    struct Case {
        const char *pathh;
        int message;
    };
    // A path that climbs out of the folder gets the same 32 as a missing file, even where it
    // begins inside \BI. Only the older .xls format has a message of its own. A lone backslash
    // leaves nothing after its first character is dropped and is refused as well.
    const QList<Case> cases{
        {"\\BI\\Registro_Banche.xlsx", 0},
        {"XBI\\Registro_Banche.xlsx", 0}, // the first character is always dropped
        {"\\BI\\Mancante.xlsx", 32},
        {"\\..\\DODERI\\ALTRO\\Zavro.ini", 32},
        {"\\BI\\..\\..\\DODERI\\ALTRO\\DITTE.mdf", 32},
        {"\\BI\\Vecchio.xls", bi::messageOldWorkbook},
        {"\\", 32},
    };
    for (const Case &c : cases)
        EXPECT_EQ(bi::biWorkbookFile(QString::fromUtf8(c.pathh)).message, c.message) << c.pathh;
    EXPECT_TRUE(DizionMsg(bi::messageOldWorkbook).contains(QStringLiteral(".xlsx")));
}

TEST_F(BiTest, AzzeraDatiClearsEachRangeUpToMaxRecOrItsLastCell)
{
    // A bare column takes MAXREC as its row, Y with 65000 giving Y65000. A cell that already has a
    // row, such as C10, is kept and MAXREC plays no part.
    EXPECT_EQ(bi::lastCellOfRange(QStringLiteral("Y"), 65000), QStringLiteral("Y65000"));
    EXPECT_EQ(bi::lastCellOfRange(QStringLiteral("AV"), 20000), QStringLiteral("AV20000"));
    EXPECT_EQ(bi::lastCellOfRange(QStringLiteral("C10"), 20000), QStringLiteral("C10"));

    const QString path = workbookOf(2);
    {
        auto book = office::Workbook::open(path);
        office::Worksheet &settings = book->sheet(QStringLiteral("Settings"));
        settings.pasteRows(QStringLiteral("A3"), {{QStringLiteral("Banca A"), 0, QStringLiteral("x")},
                                                  {QStringLiteral("Banca B"), 0, QStringLiteral("y")}});
        // D3 lies just to the right of the pasted block A3:C4 and must survive, which shows that
        // clearing stops at the last column of the range.
        settings.setValue(QStringLiteral("D3"), QStringLiteral("fuori"));
        office::Worksheet &reg = book->sheet(QStringLiteral("REGISTRO"));
        // Row 11 lies one below the end set further down as G10, so the 5 must still be there
        // after clearing.
        reg.setValue(QStringLiteral("G11"), 5);
        reg.setValue(QStringLiteral("H11"), 6);
        book->save(path);
    }
    bi::BiRun r;
    r.row = row(2);
    r.row.YY[1] = QStringLiteral("G10"); // a whole cell: the range ends there
    auto book = office::Workbook::open(path);
    // The run holds a plain pointer and book keeps the ownership, so book has to live as long as r
    // is used. Nothing is saved here: the checks look at the workbook in memory.
    r.workbook = book.get();
    ASSERT_EQ(bi::AzzeraDati(r), -1);
    ASSERT_NE(r.worksheet, nullptr);
    // After a successful clearing the run is left on REGISTRO, the sheet a routine would go on to
    // fill.
    EXPECT_EQ(r.worksheet->name(), QStringLiteral("REGISTRO"));
    office::Worksheet &settings = book->sheet(QStringLiteral("Settings"));
    EXPECT_TRUE(settings.value(QStringLiteral("A3")).isNull());
    EXPECT_TRUE(settings.value(QStringLiteral("C4")).isNull());
    EXPECT_EQ(settings.value(QStringLiteral("D3")), QVariant(QStringLiteral("fuori")));
    EXPECT_EQ(settings.value(QStringLiteral("A2")), QVariant(QStringLiteral("CONTO"))); // heading kept
    EXPECT_EQ(r.worksheet->value(QStringLiteral("G11")).toDouble(), 5);

    // a row without its first data sheet: message 10, nothing cleared
    r.row.SCHEDADATI[0].clear();
    prompt->answer(ui::vbOK);
    EXPECT_EQ(bi::AzzeraDati(r), 0);
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(10) + QStringLiteral(" (Sect. AzzeraDati)")});
    prompt->clear();
    // a sheet the workbook lacks: the error box with the step
    r.row = row(2);
    // The first sheet name is valid and the second is not, so the failure comes partway through.
    // The box has to name the sheet it stopped at, and the test accepts that in the title or in
    // the text.
    r.row.SCHEDADATI[1] = QStringLiteral("NONCE");
    prompt->answer(ui::vbOK);
    EXPECT_EQ(bi::AzzeraDati(r), 0);
    ASSERT_EQ(prompt->texts().size(), 1);
    EXPECT_TRUE(prompt->log().first().title.contains(QStringLiteral("Spreedsheet: NONCE")) ||
                prompt->texts().first().contains(QStringLiteral("Spreedsheet: NONCE")))
        << prompt->describe().toStdString();
}

TEST_F(BiTest, ARunFillsTheShippedWorkbookAndKeepsTheUsersSheetsAndPivotTables)
{
    const QString path = workbookOf(1);
    biAddUserParts(path);
    // Taken after the user's parts were added and before the run, so any difference found later is
    // the run's doing.
    const office::ZipArchive before = office::ZipArchive::fromBytes(biFileBytes(path));
    installFixtureRoutine(1, false);
    bi::BiRun r;
    r.row = row(1);
    QStringList log;
    // The lambda writes into log by reference; r is used again for the second run below, so log
    // must stay alive until then.
    r.log = [&](const QString &line) { log << line; };
    ASSERT_TRUE(bi::runBiExtraction(r)) << prompt->describe().toStdString();
    EXPECT_EQ(r.rowCount, 3);
    EXPECT_TRUE(log.contains(QStringLiteral("Saving data ...(True)")));

    const QByteArray bytes = biFileBytes(path);
    const office::ZipArchive after = office::ZipArchive::fromBytes(bytes);
    // These two are compared byte for byte: the run has no reason to rewrite them. The pivot cache
    // and workbook.xml are different, as each must gain an attribute.
    for (const char *part : {"xl/worksheets/sheet90.xml", "xl/pivotTables/pivotTable1.xml"})
        EXPECT_EQ(after.data(QString::fromLatin1(part)), before.data(QString::fromLatin1(part))) << part;
    // The cache still describes the old rows, so it is marked to refresh on opening. In the same
    // way fullCalcOnLoad makes the spreadsheet program work out the formulas again, since the data
    // under them has changed.
    EXPECT_TRUE(after.data(QStringLiteral("xl/pivotCache/pivotCacheDefinition1.xml")).contains("refreshOnLoad=\"1\""));
    EXPECT_TRUE(after.data(QStringLiteral("xl/workbook.xml")).contains("fullCalcOnLoad=\"1\""));

    auto book = office::Workbook::fromBytes(bytes);
    EXPECT_TRUE(book->hasSheet(QStringLiteral("MIO")));
    office::Worksheet &data = book->sheet(QStringLiteral("SCHEDADATI"));
    EXPECT_EQ(data.value(QStringLiteral("A1")), QVariant(QStringLiteral("ANNO"))); // heading kept
    EXPECT_EQ(data.value(QStringLiteral("B3")), QVariant(QStringLiteral("C002")));
    EXPECT_EQ(data.value(QStringLiteral("B4")), QVariant(QStringLiteral("C003 & figli")));
    EXPECT_EQ(data.value(QStringLiteral("C2")), QVariant(QDate(2026, 3, 1)));
    EXPECT_EQ(data.numberFormat(QStringLiteral("C2")), QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(data.value(QStringLiteral("D2")).toDouble(), 120.5);
    EXPECT_EQ(data.formula(QStringLiteral("D5")), QStringLiteral("SUBTOTAL(9,D2:D4)"));
    // Rows 2 to 4 are the pasted ones and row 5 is the total; anything beyond would be left over
    // from earlier contents.
    EXPECT_EQ(data.lastRow(), 5);
    EXPECT_EQ(book->sheet(QStringLiteral("MIO")).formula(QStringLiteral("B1")),
              QStringLiteral("SUM(SCHEDADATI!R2:R65000)"));

    // a second run clears the first one's rows before pasting
    installFixtureRoutine(1, false);
    // The same BiRun is used again, so a run must not depend on a fresh object. Rows added below
    // the old ones instead of replacing them would push lastRow past 5.
    ASSERT_TRUE(bi::runBiExtraction(r));
    auto again = office::Workbook::open(path);
    EXPECT_EQ(again->sheet(QStringLiteral("SCHEDADATI")).lastRow(), 5);
    EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->describe().toStdString();
}

TEST_F(BiTest, ARoutinePastesARecordsetWithoutHeaderUpToItsLimits)
{
    auto book = office::Workbook::open(workbookOf(2));
    bi::BiRun r;
    r.workbook = book.get();
    // No AzzeraDati is called here, so the target sheet is set by hand before pasting.
    r.worksheet = &book->sheet(QStringLiteral("Settings"));
    const QList<db::ColumnInfo> columns{{QStringLiteral("DESCR1")}, {QStringLiteral("CODCONTO")}};
    auto rs = db::Recordset::fromRows(columns, {{QStringLiteral("BANCA UNO"), QStringLiteral("1.01")},
                                                {QStringLiteral("BANCA DUE"), QStringLiteral("1.02")},
                                                {QStringLiteral("BANCA TRE"), QStringLiteral("1.03")}});
    // The limits are 2 rows and 1 column. With A3 as the start, BANCA UNO goes to A3 and BANCA DUE
    // to A4; had the column names been written, A4 would hold the first record. B3 and A5 stay
    // empty, and the recordset is left on its third record.
    EXPECT_EQ(r.pasteRecordset(*rs, QStringLiteral("A3"), 2, 1), 2);
    EXPECT_EQ(r.worksheet->value(QStringLiteral("A4")), QVariant(QStringLiteral("BANCA DUE")));
    EXPECT_TRUE(r.worksheet->value(QStringLiteral("B3")).isNull());
    EXPECT_TRUE(r.worksheet->value(QStringLiteral("A5")).isNull());
    // Without limits the one remaining record is pasted with both columns, so its second value
    // lands in D10. A paste that moved back to the first record would return 3.
    EXPECT_EQ(r.pasteRecordset(*rs, QStringLiteral("C10")), 1); // the rest, from the current record
    EXPECT_EQ(r.worksheet->value(QStringLiteral("D10")), QVariant(QStringLiteral("1.03")));
}

TEST_F(BiTest, FormulasFilledDownAndNumberFormatsOfWholeColumns)
{
    const QString path = workbookOf(8);
    {
        auto book = office::Workbook::open(path);
        office::Worksheet &data = book->sheet(QStringLiteral("SCHEDADATI"));
        data.pasteRows(QStringLiteral("H2"), {{10.0}, {12.0}, {9.0}});
        // The leading equals sign is accepted here but not kept: the formulas read back below
        // start at the bracket.
        data.setFormula(QStringLiteral("M2"), QStringLiteral("=(H2/H3) -1"));
        data.setNumberFormat(QStringLiteral("M:N"), QStringLiteral("0.00%"));
        // M2 is the source and M3 and M4 are filled from it, each row moving the references by
        // one: H2/H3 becomes H3/H4, then H4/H5.
        data.fillDown(QStringLiteral("M2:M4"));
        book->save(path);
    }
    // Opened again from disk, so the checks cover what was saved and not just what was held in
    // memory.
    auto book = office::Workbook::open(path);
    office::Worksheet &data = book->sheet(QStringLiteral("SCHEDADATI"));
    EXPECT_EQ(data.formula(QStringLiteral("M3")), QStringLiteral("(H3/H4) -1"));
    EXPECT_EQ(data.formula(QStringLiteral("M4")), QStringLiteral("(H4/H5) -1"));
    EXPECT_EQ(data.numberFormat(QStringLiteral("M4")), QStringLiteral("0.00%"));
    // N1 was never given a value, so its format can come only from the whole-column setting. That
    // setting must not count as used rows either, hence lastRow 4 below.
    EXPECT_EQ(data.numberFormat(QStringLiteral("N1")), QStringLiteral("0.00%"));
    EXPECT_EQ(data.value(QStringLiteral("H3")).toDouble(), 12.0);
    EXPECT_EQ(data.lastRow(), 4);
}

TEST_F(BiTest, AFailedRunOrOneWithoutRoutineLeavesTheWorkbookByteForByte)
{
    const QString path = workbookOf(1);
    {
        auto book = office::Workbook::open(path);
        // A2 is inside the range that the routine clears before it fails, so this text would be
        // lost if the failed run saved the workbook.
        book->sheet(QStringLiteral("SCHEDADATI")).setValue(QStringLiteral("A2"), QStringLiteral("dati dell'utente"));
        book->save(path);
    }
    const QByteArray before = biFileBytes(path);
    installFixtureRoutine(1, true);
    bi::BiRun failing;
    failing.row = row(1);
    EXPECT_FALSE(bi::runBiExtraction(failing));
    EXPECT_EQ(biFileBytes(path), before);

    // a RIFBI without routine reports 0 rows and leaves the file
    bi::BiRun unknown;
    unknown.row = row(1);
    // Only the number changes; the path is still that of extraction 1, so the byte comparison
    // looks at the very file this run could have touched. Having no routine counts as success
    // here, with 0 rows.
    unknown.row.RIFBI = 16;
    EXPECT_TRUE(bi::runBiExtraction(unknown));
    EXPECT_EQ(unknown.rowCount, 0);
    EXPECT_EQ(biFileBytes(path), before);

    // simulation: no workbook, the statements logged, the rows counted
    installFixtureRoutine(1, false);
    bi::BiRun simulated;
    simulated.row = row(1);
    simulated.simulation = true;
    // Makes logStatement write the SELECT between two lines of >>>, with CR LF line ends, which
    // the check below looks for literally.
    simulated.showStatements = true;
    QStringList log;
    simulated.log = [&](const QString &line) { log << line; };
    EXPECT_TRUE(bi::runBiExtraction(simulated));
    EXPECT_EQ(simulated.rowCount, 3);
    EXPECT_TRUE(log.join(u'\n').contains(QStringLiteral(">>>\r\nSELECT CODICE, DATA, IMPORTO FROM tbFixture\r\n>>>")));
    EXPECT_FALSE(log.join(u'\n').contains(QStringLiteral("Saving data")));
    EXPECT_EQ(biFileBytes(path), before);
    EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->describe().toStdString();
}

TEST_F(BiTest, FromTheMainWindowAPersonSimulatesARowAndReadsTheLog)
{
    frmStatBI *w = openFromMainWindow();
    ASSERT_NE(w, nullptr);
    moveTo(w->DatBI, QStringLiteral("RIFBI"), 1);
    ui::Tool *simulation = w->ActiveBar21->findTool(QStringLiteral("Principale"), QStringLiteral("Simulazione"));
    ui::Tool *runTool = w->ActiveBar21->findTool(QStringLiteral("Principale"), QStringLiteral("Run"));
    ASSERT_TRUE(simulation && runTool);

    // an extraction without its routine says so and does nothing
    bi::setBiRoutine(1, bi::BiRoutineEntry{});
    prompt->answer(ui::vbOK);
    runTool->Click();
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(483)});
    prompt->clear();

    installFixtureRoutine(1, false);
    simulation->Click();
    EXPECT_TRUE(simulation->Checked());
    // Switching the simulation on also switches SQL on, and that is why the log further down
    // contains the >>> frames.
    EXPECT_TRUE(w->ActiveBar21->findTool(QStringLiteral("Principale"), QStringLiteral("SQL"))->Checked());
    const QByteArray before = biFileBytes(workbookOf(1));
    // The answers are used in the order the boxes come: yes to 1546, yes to 531, then OK on the
    // closing message with the row count.
    prompt->answer(ui::vbYes).answer(ui::vbYes).answer(ui::vbOK);
    runTool->Click();
    ASSERT_EQ(prompt->texts().size(), 3) << prompt->describe().toStdString();
    EXPECT_EQ(prompt->texts()[0], DizionMsg(1546));
    EXPECT_EQ(prompt->texts()[1], DizionMsg(531));
    EXPECT_TRUE(
        prompt->texts()[2].startsWith(DizionMsg(43) + QStringLiteral(" (") + DizionMsg(158) + QStringLiteral(": 3)")));
    EXPECT_TRUE(prompt->texts()[2].contains(QStringLiteral("Vendite_Clienti_Agenti.xlsx")));
    const QString log = w->Text1->toPlainText();
    EXPECT_TRUE(log.startsWith(QStringLiteral("Verification process ...")));
    EXPECT_TRUE(log.contains(QStringLiteral("Starting process ElabOptFixture()")));
    EXPECT_TRUE(log.contains(QStringLiteral(">>>")));
    EXPECT_TRUE(log.contains(QStringLiteral("Process End (")));
    // Run must be usable again once the run is over, and the next step clicks it a second time.
    EXPECT_TRUE(runTool->Enabled());
    EXPECT_EQ(biFileBytes(workbookOf(1)), before);
    prompt->clear();

    // both invoice kinds cleared: 223 for every extraction
    w->Check1->setEnabled(true);
    w->Check1->setChecked(false);
    prompt->answer(ui::vbOK);
    runTool->Click();
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(223)});
}

// A plain TEST without the fixture: biGridValue works on its arguments alone, with no installation
// or login. Column 2 is cut to 50 characters and column 4 to 10, while 120 characters in column 1
// pass whole. In column 5 an empty text and a null both become 0, and a number stays as it is.
TEST(BiListEdits, TheGridCutsNotesAndOrderKeysAndAnEmptyMaxRecBecomesZero)
{
    struct Case {
        int column;
        QVariant typed;
        QVariant stored;
    };
    const QList<Case> cases{
        {2, QString(60, u'N'), QString(50, u'N')},
        {4, QStringLiteral("ABCDEFGHIJKL"), QStringLiteral("ABCDEFGHIJ")},
        {5, QString(), 0},
        {5, QVariant(), 0},
        {5, 250, 250},
        {1, QString(120, u'B'), QString(120, u'B')},
    };
    for (const Case &c : cases)
        EXPECT_EQ(bi::biGridValue(c.column, c.typed), c.stored) << c.column;
}

TEST(BiWorkbookLayer, FillDownMovesRelativeRowsAndTheArchiveKeepsUntouchedEntries)
{
    EXPECT_EQ(office::shiftFormulaRows(QStringLiteral("(H2/H3) -1"), 3), QStringLiteral("(H5/H6) -1"));
    // Moves by one row: B2 becomes B3 and $D4 becomes $D5, as the dollar there fixes only the
    // column. C$3 has its row fixed and stays. The quoted A1 is text and LOG10 a function name, so
    // neither may be taken for a cell although both look like one.
    EXPECT_EQ(office::shiftFormulaRows(QStringLiteral("B2*C$3+$D4&\"A1\"+LOG10(E2)"), 1),
              QStringLiteral("B3*C$3+$D5&\"A1\"+LOG10(E3)"));
    EXPECT_EQ(office::cellName(office::parseCell(QStringLiteral("AA120"))), QStringLiteral("AA120"));
    EXPECT_THROW(office::parseCell(QStringLiteral("1A")), office::WorkbookError);
    EXPECT_THROW(office::ZipArchive::fromBytes("not a zip"), office::WorkbookError);

    office::ZipArchive zip;
    zip.setData(QStringLiteral("a.xml"), QByteArray(5000, 'a'));
    zip.setData(QStringLiteral("b.xml"), "<b/>");
    const QByteArray first = zip.toBytes();
    office::ZipArchive read = office::ZipArchive::fromBytes(first);
    EXPECT_EQ(read.data(QStringLiteral("a.xml")), QByteArray(5000, 'a'));
    // An archive that was read and not changed has to give back the same bytes, which is more than
    // equal contents: entries nobody touched are not written anew in another form.
    EXPECT_EQ(read.toBytes(), first);
    read.setData(QStringLiteral("b.xml"), "<c/>");
    const office::ZipArchive changed = office::ZipArchive::fromBytes(read.toBytes());
    EXPECT_EQ(changed.data(QStringLiteral("b.xml")), QByteArray("<c/>"));
    // Replacing b.xml must neither add a second entry of that name nor change the order of the
    // entries.
    EXPECT_EQ(changed.names(), (QStringList{QStringLiteral("a.xml"), QStringLiteral("b.xml")}));
}
