/*
 * Checks how a custom print definition and its condition rows become what a report run needs:
 * tables, formulas, selection, parameters and the report's path. Rows of type D feed the tables, F
 * the formulas, S the selection and P the parameters, while the caller's values add clauses or
 * dates. Most cases go through one helper that fixes the working year and the folders, so a test
 * shows just the values it varies. A nonzero refusal number tells that the run was turned down.
 * Path resolution is also tested alone, once on plain texts and once on real files under a mapped
 * drive.
 */
#include "printing/CustomPrintRun.h"

#include "platform/db/HostPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Sets just the number, the name and the report file; tests that need date formulas fill in data1
// and data2 themselves.
CustomPrintDefinition definition(const QString &file = QStringLiteral("STAMPE\\TesPers.rpt"))
{
    CustomPrintDefinition d;
    d.numero = 7;
    d.nome = QStringLiteral("MOVIMENTI");
    d.fileRpt = file;
    return d;
}

// The values are passed on by position, and nearly all are texts, so a changed field order in
// CustomPrintCondition would still compile but mix them up. The default type1 of C makes the value
// a quoted text; N leaves it bare.
CustomPrintCondition row(const QString &type, const QString &value, const QString &tbFile = {},
                         const QString &tbFile1 = {}, bool year = false, const QString &value1 = {},
                         const QString &type1 = QStringLiteral("C"))
{
    return {type, value, tbFile, tbFile1, year, value1, type1};
}

// The closing backslash is part of the value, since folder names are appended to it directly.
const QString shared = QStringLiteral("D:\\CONDIVISA\\");

// The working year is 24 and the year override is empty, so year entries derive from 24 alone.
CustomPrintLists run(const QList<CustomPrintCondition> &rows, const CustomPrintCaller &caller = {},
                     const CustomPrintDefinition &d = definition(), const QString &selection = {})
{
    return EsecStpPrs(d, rows, caller, QStringLiteral("24"), QString(), shared, shared + QStringLiteral("STAMPE\\"),
                      selection);
}

} // namespace

TEST(CustomPrintRun, DatabaseRowsWriteOneYearPerDatabaseAndYear)
{
    // two tables of one database in the working year: one year entry
    auto lists =
        run({row("D", "CONTABPN", "tbTesor", "tbTesor", true), row("D", "CONTABPN", "tbTesorAnt", "tbTesorAnt", true)});
    // The list is ordered: a year entry stands before the tables it applies to, and each table
    // entry joins database, tbFile and tbFile1 with plus signs.
    EXPECT_EQ(lists.tables, QStringList({"24", "CONTABPN+tbTesor+tbTesor", "CONTABPN+tbTesorAnt+tbTesorAnt"}));
    EXPECT_EQ(lists.refusal, 0);

    // an offset of minus one
    lists = run({row("D", "CONTABPN", "tbTesor", "tbTesor", true, ">-1")});
    // The offset is applied to the working year: 24 with ">-1" gives 23.
    EXPECT_EQ(lists.tables, QStringList({"23", "CONTABPN+tbTesor+tbTesor"}));

    // a second row of the same database with an offset gets its own year entry
    lists = run({row("D", "CONTABPN", "tbTesor", "tbTesor", true),
                 row("D", "CONTABPN", "tbPNotaa", "tbPNotaa", true, ">-1"),
                 row("D", "CONTABPN", "tbRegIva", "tbRegIva", true, ">-1")});
    // The third row has the same database and offset as the second, so 23 is not written again.
    EXPECT_EQ(lists.tables, QStringList({"24", "CONTABPN+tbTesor+tbTesor", "23", "CONTABPN+tbPNotaa+tbPNotaa",
                                         "CONTABPN+tbRegIva+tbRegIva"}));

    // a database without tables, and the year override of the job window
    lists = EsecStpPrs(definition(), {row("D", "CONTAB"), row("D", "COMMESSE", "tbCom", "tbCom", true)}, {},
                       QStringLiteral("24"), QStringLiteral("22"), shared, shared + QStringLiteral("STAMPE\\"));
    // CONTAB has no year flag and gets no year entry; for COMMESSE the override 22 takes the place
    // of the working year 24.
    EXPECT_EQ(lists.tables, QStringList({"CONTAB", "22", "COMMESSE+tbCom+tbCom"}));
}

TEST(CustomPrintRun, FormulasSelectionsAndParameters)
{
    CustomPrintDefinition d = definition();
    // Stored dates are day, month and two-digit year without separators: "311224" is 31 December
    // 2024.
    d.data1 = QStringLiteral("010124");
    d.data2 = QStringLiteral("311224");
    const auto lists =
        run({row("S", "{tbTesor.BANCA}", {}, {}, false, "UNICREDIT", "C"),
             row("S", "{tbTesor.NUMCAUS}", {}, {}, false, "3", "N"), row("F", "Titolo", {}, {}, false, "L'anno", "C"),
             row("F", "Vuota+'testo'"), row("P", "Anno", "tbTesor", {}, true), row("P", "Banca"),
             row("X", ""), // a blank value: skipped
             row("S", "{tbTesor.CC}", {}, {}, false, "1\" or '1", QString())},
            {}, d);
    // The date formulas come before those of the rows. A row with a second value becomes an
    // assignment, with double quotes around the text so that the apostrophe of "L'anno" needs no
    // treatment; a row without one passes unchanged.
    EXPECT_EQ(lists.formulas,
              QStringList({"Data1+Date(2024,1,1)", "Data2+Date(2024,12,31)", "Titolo = \"L'anno\"", "Vuota+'testo'"}));
    // Text values are quoted and numbers are not, and a blank type counts as text. A value holding
    // both kinds of quote fits in no single literal, so it is split at the apostrophe and joined
    // again with plus signs. The brackets keep the whole expression on the right of the equals
    // sign.
    EXPECT_EQ(lists.selection, QStringLiteral("{tbTesor.BANCA} = 'UNICREDIT' AND {tbTesor.NUMCAUS} = 3 AND "
                                              "{tbTesor.CC} = ('1\" or ' + \"'\" + '1')"));
    // With the year flag, a parameter carries its table name with the working year attached,
    // tbTesor24; without a table only the name is passed.
    EXPECT_EQ(lists.parameters, QStringList({"Anno+tbTesor24", "Banca"}));
    EXPECT_EQ(lists.reportPath, QStringLiteral("D:\\CONDIVISA\\STAMPE\\TesPers.rpt"));
}

TEST(CustomPrintRun, CallerClausesOfThePrintSelectionDialog)
{
    // The caller code in vrf decides the table prefix of the added clauses: 3000 gives tbCom here.
    // The party code is trimmed before use, so "  12 " is written as 12.
    CustomPrintCaller job;
    job.fromCustomPrintsWindow = false;
    job.vrf = QStringLiteral("3000");
    job.party = QStringLiteral("  12 ");
    job.state = 1;
    job.stateText = QStringLiteral("Evasa");
    auto lists =
        run({row("S", "{tbCom.ANNO}", {}, {}, false, "24", "N")}, job, definition(), QStringLiteral("{tbCom.X} = 1"));
    // the party clause replaces the selection passed in
    EXPECT_EQ(lists.selection,
              QStringLiteral("{tbCom.Codice_CF} = 12 AND {tbCom.EVASO} = 'Evasa' AND {tbCom.ANNO} = 24"));

    // Without a party the selection passed in is kept and the clauses follow it, in the order
    // agent, foreign, state. For this caller code the state is written as its number, whereas the
    // job above writes stateText.
    CustomPrintCaller bank;
    bank.fromCustomPrintsWindow = false;
    bank.vrf = QStringLiteral("5");
    bank.agent = QStringLiteral("4");
    bank.foreign = 1;
    bank.state = 2;
    lists = run({}, bank, definition(), QStringLiteral("{tbMov.A} = 1"));
    EXPECT_EQ(
        lists.selection,
        QStringLiteral("{tbMov.A} = 1 AND {tbMov.Codice_AG} = 4 AND {tbMov.Estero} = True AND {tbMov.RUNDOC} = 2"));

    // the treasury's caller code has no table prefix and no state clause
    CustomPrintCaller treasury;
    treasury.fromCustomPrintsWindow = false;
    treasury.vrf = QStringLiteral("7000");
    // Zero is a real choice and writes a False clause; the job above leaves foreign unset and gets
    // no such clause.
    treasury.foreign = 0;
    treasury.state = 1;
    EXPECT_EQ(run({}, treasury).selection, QStringLiteral("{.Estero} = False"));

    // a code that is not a whole number is refused before it reaches the selection
    for (const QString &typed : {QStringLiteral("12 OR 1=1"), QStringLiteral("1.5"), QStringLiteral("x")}) {
        // Party and agent pass the same check, each tried on a copy of a caller that was accepted
        // above, so the typed code alone causes the refusal. Even "1.5" is turned down, although
        // it is numeric.
        CustomPrintCaller bad = job;
        bad.party = typed;
        lists = run({}, bad);
        EXPECT_EQ(lists.refusal, 223) << typed.toStdString();
        // On refusal the selection stays empty, so none of the typed text is carried along.
        EXPECT_TRUE(lists.selection.isEmpty()) << typed.toStdString();
        bad = bank;
        bad.agent = typed;
        EXPECT_EQ(run({}, bad).refusal, 223) << typed.toStdString();
    }
}

TEST(CustomPrintRun, DatesOfTheCallerOnlyFromTheDialog)
{
    CustomPrintDefinition d = definition();
    d.dateStamp = true;
    d.data1 = QStringLiteral("010124");
    d.data2 = QStringLiteral("300624");
    // from the custom prints window: the stored dates
    CustomPrintCaller window;
    // This text is no date; the refusal of 0 below proves that date1 is ignored for this window.
    window.date1 = QStringLiteral("MOVIMENTI"); // the window's description box
    auto lists = run({}, window, d);
    EXPECT_EQ(lists.refusal, 0);
    EXPECT_EQ(lists.formulas, QStringList({"Data1+Date(2024,1,1)", "Data2+Date(2024,6,30)"}));
    // from the print-selection dialog: its boxes
    CustomPrintCaller dialog;
    dialog.fromCustomPrintsWindow = false;
    // The dialog's dates carry separators, unlike the stored ones, and replace them completely.
    dialog.date1 = QStringLiteral("01-03-24");
    dialog.date2 = QStringLiteral("31-03-24");
    lists = run({}, dialog, d);
    EXPECT_EQ(lists.formulas, QStringList({"Data1+Date(2024,3,1)", "Data2+Date(2024,3,31)"}));
    // The caller's date is handed back as typed, not in the formula's form.
    EXPECT_EQ(lists.date1, QStringLiteral("01-03-24"));
    // one blank date: no date formulas; a date that is none: refused
    dialog.date2.clear();
    // Both dates are needed: with one blank, neither formula is written and the stored dates do
    // not step in.
    EXPECT_TRUE(run({}, dialog, d).formulas.isEmpty());
    // Well formed, but February has no day 31, so the calendar is checked and not just the
    // pattern.
    dialog.date2 = QStringLiteral("31-02-24");
    EXPECT_EQ(run({}, dialog, d).refusal, 222);
}

TEST(CustomPrintRun, ReportFileUnderTheSharedFolderOrOnADrive)
{
    const QString italian = shared + QStringLiteral("STAMPE\\");
    // An empty path stands for a refusal. A leading backslash still means the shared folder, and a
    // path with a drive letter is taken as it is. Steps to a parent folder, network paths and
    // files that are not .rpt are refused; the ending is compared without regard to case, as
    // Mie.RPT shows.
    const struct {
        const char *fileRpt;
        const char *path;
    } cases[] = {
        {"STAMPE\\TesPers.rpt", "D:\\CONDIVISA\\STAMPE\\TesPers.rpt"},
        {"\\STAMPE\\TesPers.rpt", "D:\\CONDIVISA\\STAMPE\\TesPers.rpt"},
        {"E:\\ALTRE\\Mie.RPT", "E:\\ALTRE\\Mie.RPT"},
        {"..\\..\\Windows\\calc.rpt", ""},
        {"STAMPE\\prog.exe", ""},
        {"\\\\server\\share\\a.rpt", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(customPrintReportPath(QString::fromUtf8(c.fileRpt), shared, italian), QString::fromUtf8(c.path))
            << c.fileRpt;
    // A blank file name and a wrong ending both end the run with the same number as a path that
    // cannot be resolved.
    EXPECT_EQ(run({}, {}, definition(QStringLiteral("   "))).refusal, 512);
    EXPECT_EQ(run({}, {}, definition(QStringLiteral("C:\\x.exe"))).refusal, 512);
    // An empty definition also lacks its file, yet gives 5 and not 512, so the missing definition
    // is noticed first.
    EXPECT_EQ(EsecStpPrs({}, {}, {}, QStringLiteral("24"), {}, shared, italian).refusal, 5);
}

// A US user's reports folder is STAMPE-US: a definition naming a report of STAMPE prints the
// English copy there, as the standard prints do; a report that folder lacks (the office's own,
// kept in STAMPE alone) and a report elsewhere print from where the definition names them.
TEST(CustomPrintRun, AReportOfTheStandardFolderIsReadFromTheUsersReportsFolder)
{
    QTemporaryDir host;
    ASSERT_TRUE(host.isValid());
    // Mapping a drive letter to the temporary folder lets the lookup find real files behind
    // Windows-style paths.
    db::mapDrive(u'Q', host.path());
    // Mia.rpt is created in STAMPE only, and MIE has a report with the same name as a standard
    // one. The files stay empty because only their existence matters here.
    for (const char *file :
         {"CONDIVISA/STAMPE/TesMovAnno.rpt", "CONDIVISA/STAMPE-US/TesMovAnno.rpt", "CONDIVISA/STAMPE/Mia.rpt",
          "CONDIVISA/STAMPE/Sub/Altra.rpt", "CONDIVISA/STAMPE-US/Sub/Altra.rpt", "CONDIVISA/MIE/TesMovAnno.rpt"}) {
        const QString path = host.filePath(QString::fromLatin1(file));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    }
    const QString sharedQ = QStringLiteral("Q:\\CONDIVISA\\");
    const QString us = sharedQ + QStringLiteral("STAMPE-US\\");
    // The STAMPE folder is recognised in any case, with either slash and with the drive spelled
    // out, and subfolders are kept below the user's folder. The last row is refused although its
    // file name exists in STAMPE-US, because the path steps to a parent.
    const struct {
        const char *fileRpt;
        const char *reportsFolder;
        const char *path;
    } cases[] = {
        {"STAMPE\\TesMovAnno.rpt", "STAMPE-US", "Q:\\CONDIVISA\\STAMPE-US\\TesMovAnno.rpt"},
        {"\\stampe\\TesMovAnno.rpt", "STAMPE-US", "Q:\\CONDIVISA\\STAMPE-US\\TesMovAnno.rpt"},
        {"Q:\\CONDIVISA\\STAMPE\\TesMovAnno.rpt", "STAMPE-US", "Q:\\CONDIVISA\\STAMPE-US\\TesMovAnno.rpt"},
        {"STAMPE/Sub/Altra.rpt", "STAMPE-US", "Q:\\CONDIVISA\\STAMPE-US\\Sub\\Altra.rpt"},
        {"STAMPE\\TesMovAnno.rpt", "STAMPE", "Q:\\CONDIVISA\\STAMPE\\TesMovAnno.rpt"},
        {"STAMPE\\Mia.rpt", "STAMPE-US", "Q:\\CONDIVISA\\STAMPE\\Mia.rpt"},
        {"MIE\\TesMovAnno.rpt", "STAMPE-US", "Q:\\CONDIVISA\\MIE\\TesMovAnno.rpt"},
        {"..\\STAMPE-US\\TesMovAnno.rpt", "STAMPE-US", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(customPrintReportPath(QString::fromUtf8(c.fileRpt), sharedQ,
                                        sharedQ + QString::fromLatin1(c.reportsFolder) + u'\\'),
                  QString::fromUtf8(c.path))
            << c.fileRpt << " for " << c.reportsFolder;
    // the run hands the runner the user's copy
    EXPECT_EQ(
        EsecStpPrs(definition(QStringLiteral("STAMPE\\TesMovAnno.rpt")), {}, {}, QStringLiteral("24"), {}, sharedQ, us)
            .reportPath,
        us + QStringLiteral("TesMovAnno.rpt"));
    // The mapping is not tied to this test's objects, so it is removed before the temporary folder
    // is deleted at the end of the scope.
    db::mapDrive(u'Q', QString());
}
