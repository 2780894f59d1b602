/*
 * Drives StampRpt end to end on small report files and checks what comes out: open viewers,
 * message boxes, export files and the state of the shared lists. A test fills the global print
 * lists first, because StampRpt takes tables, formulas, order and parameters from them, and then
 * calls it with a mode number that picks viewer, export file or PDF. Expected boxes must be
 * answered before the call that raises them. The first test works one step lower, on the routine
 * that redirects report tables to the company's databases.
 */
#include "printing/StampRpt.h"
#include "accounting/frmCoPCC.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalInstallation.h"
#include "core/GlobalLocale.h"
#include "core/GlobalPrintLists.h"
#include "core/Messages.h"
#include "platform/db/HostPaths.h"
#include "platform/db/Recordset.h"
#include "platform/report/Report.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "printing/ReportTablePointing.h"
#include "printing/ReportViewers.h"
#include "printing/frmSttpV.h"
#include "support/InstallationFixture.h"
#include "treasury/frmCausTes.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>

namespace
{

// Builds a recordset in memory, so a report can be fed without a database. Columns carry just a
// name, and the values of a row must come in the same order as the column names.
db::RecordsetPtr rowsOf(const QStringList &columns, const QList<QVariantList> &rows)
{
    QList<db::ColumnInfo> infos;
    for (const QString &c : columns)
        infos << db::ColumnInfo{c};
    return db::Recordset::fromRows(infos, rows);
}

// Flattens the text items in page order and then item order, skipping items of other kinds.
// Callers index the result by position, so the order matters: title first, then column headings,
// then the row values.
QStringList textsOf(const report::PageList &pages)
{
    QStringList out;
    for (const report::Page &p : pages.pages)
        for (const report::PageItem &i : p.items)
            if (i.kind == report::PageItem::Text)
                out << i.text;
    return out;
}

// Gives the tests a reports folder with a known Prova.rpt in it, and helpers that call StampRpt
// with the shared lists. Viewers outlive the call that opened them, which is why they are closed
// between cases and at the end.
class StampRptTest : public InstallationTest
{
protected:
    ui::TestPrompt prompt; // every box a test does not expect fails it

    void SetUp() override
    {
        InstallationTest::SetUp();
        // A skip or fatal failure in the base set-up ends just that function, so it has to be
        // checked here before files are written into an installation that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Folders are kept in their stored drive-letter form. Code that touches the disk turns
        // them into a real path with db::hostPath, as writeReport does.
        GFolders().CartellaCondivisa = QStringLiteral("D:\\CONDIVISA\\");
        GFolders().CartellaStampe = QStringLiteral("D:\\CONDIVISA\\STAMPE\\");
        // The country code decides the name of the export folder: IT gives Documenti, and US gives
        // Documents.
        GLocale().Iso = QStringLiteral("IT");
        // a small report of the test's own: one table, a title formula, its own selection
        writeReport(QStringLiteral("Prova.rpt"), QStringLiteral("// no selection of its own"));
    }
    void TearDown() override
    {
        // Viewers go first, while the installation their reports were opened from still exists.
        closeViewers();
        InstallationTest::TearDown();
    }

    // Truncates the file, so a test can rewrite the same report with another selection. A failed
    // assertion in here leaves this helper but does not stop the calling test.
    void writeReport(const QString &name, const QString &selection)
    {
        QFile f(db::hostPath(GFolders().CartellaStampe + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The two columns shape the text list the tests read: the title, the headings N and Anno,
        // then one N and one Anno value for each row that passes the selection.
        f.write(QStringLiteral("table tbA CONTAB tbA\nformula Titolo 'Prova'\nparameter Anno ''\nselection %1\n"
                               "title {@Titolo}\ncolumn 100 left 'N' {tbA.N}\ncolumn 100 left 'Anno' {?Anno}\n")
                    .arg(selection)
                    .toUtf8());
    }

    // StampRpt on a report of the reports folder with the shared lists.
    void run(const QString &name, short mode, const StampData &data, QString selection = {})
    {
        short modal = 0, printFlag = 0;
        QString path = GFolders().CartellaStampe + name;
        StampRpt(modal, mode, printFlag, path, data, GPrintLists().StmpTabelle, GPrintLists().StmpFormule, selection,
                 GPrintLists().StmpOrdin, GPrintLists().StmpParam);
    }

    // The numbers are doubles, yet the report shows them without decimals, as 1, 2 and 3.
    StampData threeRows()
    {
        StampData data;
        data.recordset = rowsOf({QStringLiteral("N")}, {{1.0}, {2.0}, {3.0}});
        return data;
    }
};

} // namespace

// Checks where each table of a report ends up. CONTAB and CONTABPN take the 002 of the folder
// DITTA002, while DITTE has no company number and keeps its name.
TEST_F(StampRptTest, TablesPointAtTheCompanysDatabasesAndPerYearTables)
{
    GCompanyFolder().PathDitta = QStringLiteral("D:\\DODERI\\DITTE\\DITTA002\\");
    GInstallation().SqlServer = QStringLiteral("SERVER1");
    const auto definition = report::ReportDefinition::parse(QStringLiteral(
        "table tbTesor CONTABPN tbTesor08\ntable tbTCaus CONTAB tbTCaus\ntable tbAltro CONTABPN tbAltro\n"
        "table tbDitte DITTE tbDitte\ncolumn 10 left 'A' {tbTesor.A}\n"));
    struct Case {
        ReportList30 list;
        QStringList expected; // catalogue/location of each table
        bool move;
    };
    // A bare "09" is a year suffix for the entries after it. The entry names catalogue, table and
    // new location, so tbTesor in CONTABPN becomes CONTABPN002/tbTesor09. With no entries the
    // report's own tbTesor08 stays.
    ReportList30 yearThenEntry{QStringLiteral("09"), QStringLiteral("CONTABPN+tbTesor+tbTesor")};
    // A blank slot ahead of the year must not end the reading of the list, so the result is the
    // same as without it.
    ReportList30 emptyFirst{QString(), QStringLiteral("09"), QStringLiteral("CONTABPN+tbTesor+tbTesor")};
    // A leading minus marks a move to another catalogue: tbTesor leaves CONTABPN002 and is found
    // as tbTes in CONTAB002.
    ReportList30 moveEntry{QStringLiteral("-CONTABPN002+CONTAB+tbTesor+tbTes")};
    ReportList30 none{};
    const QList<Case> cases = {
        {yearThenEntry, {"CONTABPN002/tbTesor09", "CONTAB002/tbTCaus", "CONTABPN002/tbAltro", "DITTE/tbDitte"}, false},
        {emptyFirst, {"CONTABPN002/tbTesor09", "CONTAB002/tbTCaus", "CONTABPN002/tbAltro", "DITTE/tbDitte"}, false},
        {moveEntry, {"CONTAB002/tbTes", "CONTAB002/tbTCaus", "CONTABPN002/tbAltro", "DITTE/tbDitte"}, false},
        {none, {"CONTABPN002/tbTesor08", "CONTAB002/tbTCaus", "CONTABPN002/tbAltro", "DITTE/tbDitte"}, false},
    };
    // The case is copied because pointReportTables edits the list it is given.
    for (Case c : cases) {
        // A fresh report for each case, since pointing changes the catalogue and location of its
        // tables in place.
        report::Report r(definition, QStringLiteral("x.rpt"));
        QString step;
        pointReportTables(r, c.list, step);
        QStringList got;
        for (const report::ReportTable &t : r.tables()) {
            got << t.catalogue + u'/' + t.location;
            EXPECT_EQ(t.properties.value(QStringLiteral("Data Source")), QStringLiteral("SERVER1"));
        }
        EXPECT_EQ(got, c.expected) << c.list[0].toStdString();
    }
    // the move entry is shortened in the list as it is used
    report::Report r(definition, QStringLiteral("x.rpt"));
    QString step;
    EXPECT_FALSE(pointReportTables(r, moveEntry, step)); // later tables examined other entries
    EXPECT_EQ(moveEntry[0], QStringLiteral("CONTAB+tbTesor+tbTes"));
    // With a single table nothing is examined after the move entry, and the result is true instead
    // of false.
    ReportList30 onlyMove{QStringLiteral("-CONTABPN002+CONTABPN+tbAltro+tbAltro")};
    const auto single = report::ReportDefinition::parse(
        QStringLiteral("table tbAltro CONTABPN tbAltro\ncolumn 10 left 'A' {tbAltro.A}\n"));
    report::Report one(single, QStringLiteral("y.rpt"));
    EXPECT_TRUE(pointReportTables(one, onlyMove, step));
}

// Each case goes through the whole path: list entries and selections in, then the viewer's title,
// applied formula and printed rows out.
TEST_F(StampRptTest, FormulasParametersAndSelectionsReachTheReport)
{
    struct Case {
        QString formula;
        QString ownSelection;
        QString selection;
        // The title and the applied selection are expected results; the three fields before them
        // are input.
        QString title;
        QString applied;
        QStringList numbers;
    };
    const QList<Case> cases = {
        // an apostrophe inside the text becomes the typographic one
        {QStringLiteral("Titolo+'L'azienda'"),
         QStringLiteral("// none"),
         QString(),
         QStringLiteral("L’azienda"),
         QStringLiteral("// none"),
         {"1", "2", "3"}},
        // three characters with apostrophes only at the ends stay as they are
        {QStringLiteral("Titolo+'a'"),
         QStringLiteral("// none"),
         QStringLiteral("{tbA.N} > 1"),
         QStringLiteral("a"),
         QStringLiteral("{tbA.N} > 1"),
         {"2", "3"}},
        // the report's own selection first, joined with " And "
        {QStringLiteral("Titolo+'Prova'"),
         QStringLiteral("{tbA.N} < 3"),
         QStringLiteral("{tbA.N} > 1"),
         QStringLiteral("Prova"),
         QStringLiteral("{tbA.N} < 3 And {tbA.N} > 1"),
         {"2"}},
    };
    for (const Case &c : cases) {
        // The report's own selection lives in the file, so the file is rewritten for each case.
        // One that is just a comment counts as none: it is not joined to the caller's selection.
        writeReport(QStringLiteral("Prova.rpt"), c.ownSelection);
        // A formula entry is the field name, a plus sign and the text between apostrophes. The
        // parameter entry below has the same form without the apostrophes.
        GPrintLists().StmpFormule[0] = c.formula;
        GPrintLists().StmpParam[0] = QStringLiteral("Anno+2009");
        run(QStringLiteral("Prova.rpt"), 99, threeRows(), c.selection);
        const QList<frmSttpV *> viewers = openViewers();
        ASSERT_EQ(viewers.size(), 1);
        EXPECT_EQ(viewers[0]->NumTent, 1);
        EXPECT_EQ(viewers[0]->windowTitle(), DizionMsg(1195));
        EXPECT_EQ(viewers[0]->reportSource()->recordSelectionFormula(), c.applied);
        const QStringList texts = textsOf(viewers[0]->pages());
        EXPECT_EQ(texts.value(0), c.title);
        QStringList numbers;
        // Texts 0 to 2 are the title and the two headings, so values start at 3 and come in pairs.
        // The second case gives a, N, Anno, 2, 2009, 3, 2009, and the loop collects 2 and 3.
        for (qsizetype i = 3; i + 1 < texts.size(); i += 2) {
            numbers << texts[i];
            EXPECT_EQ(texts[i + 1], QStringLiteral("2009"));
        }
        EXPECT_EQ(numbers, c.numbers) << c.formula.toStdString();
        EXPECT_TRUE(GPrintLists().StmpFormule[0].isEmpty()); // the lists are emptied
        EXPECT_TRUE(GPrintLists().StmpParam[0].isEmpty());
        // Without this the next case would find two viewers where it expects one.
        closeViewers();
    }
}

TEST_F(StampRptTest, ErrorsOfTheReportGoToTheErrorBoxAndCloseTheViewer)
{
    prompt.answer(ui::vbOK);
    // Prova.rpt has no formula called Manca, so the call stops at the formulas step, and the box
    // names both the field and the step. The lists must be emptied on this path too, or the entry
    // would spoil the next report.
    GPrintLists().StmpFormule[0] = QStringLiteral("Manca+'x'");
    run(QStringLiteral("Prova.rpt"), 99, threeRows());
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.texts()[0].contains(QStringLiteral("no formula field 'Manca'")));
    EXPECT_TRUE(prompt.texts()[0].contains(QStringLiteral("Crystal Report XI - Sect. 5. Formule(s)")));
    EXPECT_TRUE(openViewers().isEmpty());
    EXPECT_TRUE(GPrintLists().StmpFormule[0].isEmpty());

    prompt.answer(ui::vbOK);
    // Like against a number cannot be applied to the selection. The bad formula entry is gone by
    // now, so this call gets past the formulas and fails at the later selection step.
    run(QStringLiteral("Prova.rpt"), 99, threeRows(), QStringLiteral("{tbA.N} Like 2"));
    EXPECT_TRUE(prompt.texts().last().contains(QStringLiteral("6. Selection Formula")));
    EXPECT_TRUE(openViewers().isEmpty());
}

TEST_F(StampRptTest, AMissingFileIsToldAndNoViewerStaysOpen)
{
    prompt.answer(ui::vbOK);
    // Filled just to show that the lists are emptied even when the report file is not found.
    GPrintLists().StmpTabelle[0] = QStringLiteral("09");
    run(QStringLiteral("Manca.rpt"), 0, {});
    ASSERT_EQ(prompt.log().size(), 1);
    // The box shows the path as it is on this machine, not the drive-letter path that was passed
    // in.
    EXPECT_EQ(prompt.texts()[0], DizionMsg(10473) + QStringLiteral("\r\n\r\n[") +
                                     db::hostPath(QStringLiteral("D:\\CONDIVISA\\STAMPE\\Manca.rpt")) + u']');
    EXPECT_TRUE(openViewers().isEmpty());
    EXPECT_TRUE(GPrintLists().StmpTabelle[0].isEmpty());
}

TEST_F(StampRptTest, EachCallOpensAViewerOfItsOwn)
{
    run(QStringLiteral("Prova.rpt"), 99, threeRows());
    run(QStringLiteral("Prova.rpt"), 99, threeRows());
    // A second print of the same report must not reuse or replace the first viewer.
    EXPECT_EQ(openViewers().size(), 2);
}

TEST_F(StampRptTest, ExportsGoToTheDocumentsFolderAfterTheQuestion)
{
    // The rows come from the data control of a list on screen instead of a bare recordset. It is
    // declared here so that it outlives the export calls that use it through a pointer.
    ui::DataControl control;
    control.setRecordset(
        rowsOf({QStringLiteral("CODCONTO"), QStringLiteral("DESCR1")},
               {{QStringLiteral("0101"), QStringLiteral("Cassa")}, {QStringLiteral("0102"), QStringLiteral("Banca")}}));
    StampData data;
    data.control = &control;
    const QString folder = db::hostPath(QStringLiteral("D:\\CONDIVISA\\Documenti\\"));
    {
        // No stops the export before a file is written. The formula entry left in the list then
        // serves the first export that is confirmed below.
        prompt.answer(ui::vbNo);
        GPrintLists().StmpFormule[0] = QStringLiteral("Titolo+'Conti'");
        run(QStringLiteral("PConti.rpt"), 2, data);
        EXPECT_EQ(prompt.texts(),
                  QStringList{DizionMsg(580) + QStringLiteral("\r\n\r\n[ ") +
                              db::hostPath(QStringLiteral("D:\\CONDIVISA\\Documenti\\")) + QStringLiteral(" ]")});
        EXPECT_EQ(GPrintLists().StmpFormule[0], QStringLiteral("Titolo+'Conti'")); // No leaves the lists filled
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/PConti.xlsx")));
        prompt.clear();
    }
    // Between them the three modes write the odt, xlsx and html files checked afterwards. The
    // question comes back at each export, so each turn queues its own Yes.
    for (short mode : {short(1), short(2), short(3)}) {
        prompt.answer(ui::vbYes);
        run(QStringLiteral("PConti.rpt"), mode, data);
        EXPECT_TRUE(GPrintLists().StmpFormule[0].isEmpty());
        EXPECT_TRUE(openViewers().isEmpty());
    }
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/PConti.odt")).size() > 0);
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/PConti.xlsx")).size() > 0);
    QFile html(folder + QStringLiteral("/PConti.html"));
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(html.readAll());
    // Banca is in the second row, so finding it shows that the export went past the control's
    // current record.
    EXPECT_TRUE(page.contains(QStringLiteral(">Banca<")));
    EXPECT_EQ(control.Recordset()->AbsolutePosition(), 1); // the list keeps its record

    GLocale().Iso = QStringLiteral("US");
    // The folder name follows the country code at the time of the call and is returned in
    // drive-letter form. The file name keeps the report's base name and takes its extension from
    // the format number.
    EXPECT_EQ(exportFolder(), QStringLiteral("D:\\CONDIVISA\\Documents\\"));
    EXPECT_EQ(exportFileName(QStringLiteral("D:\\X\\PConti.rpt"), 12), QStringLiteral("PConti.xlsx"));
    EXPECT_EQ(exportFileName(QStringLiteral("D:\\X\\PConti.rpt"), 20), QStringLiteral("PConti.pdf"));
}

// Starts from the toolbar button of a real window instead of calling StampRpt, so it also covers
// what the window puts in the lists.
TEST_F(StampRptTest, TheTreasuryCausalsListPrintsFromTheCompanysDatabase)
{
    frmCausTes window;
    window.ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Stampa"));
    const QList<frmSttpV *> viewers = openViewers();
    ASSERT_EQ(viewers.size(), 1);
    const QStringList texts = textsOf(viewers[0]->pages());
    EXPECT_EQ(texts.value(0), QStringLiteral("Causali Tesoreria"));
    EXPECT_GE(viewers[0]->pages().pages.size(), 1);
    EXPECT_TRUE(texts.contains(QStringLiteral("Causale")));
    EXPECT_GT(texts.size(), 8) << "the seeded causals are listed";
    // the viewer's "PDF" writes the file and names where it is on this machine, not the
    // stored drive letter
    prompt.answer(ui::vbYes).answer(ui::vbOK);
    QAction *pdf = viewers[0]->findChild<QAction *>(QStringLiteral("PDF"));
    ASSERT_NE(pdf, nullptr);
    pdf->trigger();
    ASSERT_EQ(prompt.texts().size(), 2) << prompt.describe().toStdString();
    EXPECT_EQ(prompt.texts()[1], DizionMsg(9751) + QStringLiteral("\r\n\r\n[") +
                                     db::hostPath(QStringLiteral("D:\\CONDIVISA\\Documenti\\CausTes.pdf")) + u']');
    EXPECT_FALSE(prompt.texts()[1].contains(QStringLiteral("D:\\"))) << prompt.texts()[1].toStdString();
    prompt.clear();

    // mode 20 writes the PDF file of the report
    short modal = 0, mode = 20, printFlag = 1;
    QString path = GFolders().CartellaStampe + QStringLiteral("CausTes.rpt");
    QString selection;
    std::vector<report::PageList> printed;
    // Captures the pages that would go to paper. The function holds a reference to a local vector,
    // so it is taken out again right after the call.
    setReportPrinter([&](const report::PageList &pages) { printed.push_back(pages); });
    StampRpt(modal, mode, printFlag, path, {}, GPrintLists().StmpTabelle, GPrintLists().StmpFormule, selection,
             GPrintLists().StmpOrdin, GPrintLists().StmpParam);
    setReportPrinter({});
    EXPECT_TRUE(printed.empty()); // mode 20 does not go to the printer
    EXPECT_GT(QFileInfo(db::hostPath(QStringLiteral("D:\\CONDIVISA\\Documenti\\CausTes.pdf"))).size(), 0);
}
