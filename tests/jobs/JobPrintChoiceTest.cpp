// The print chosen in the jobs window's print-choice dialog: option × kind × tab × filled
// boxes → report, formulas, parameters and selection.
#include "jobs/engine/JobPrintChoice.h"

#include <gtest/gtest.h>

// Checks two functions that turn a print request into plain data, with no window or database set
// up here. The first test runs a table of hand-filled requests through chooseJobPrint and compares
// the kind, report and letter of each result, and for reports also the selection, formulas and
// parameters. The second passes a long note through jobNoteChunks, then sends a short one through
// chooseJobPrint to see the chunks come out as report parameters. Formulas and parameters are
// strings of the form name+value, so their order and spelling are part of what is compared.
TEST(JobPrintChoice, OptionKindTabAndBoxesGiveReportFormulasAndSelection)
{
    // Cases are filled by position, so the member order here must match every row below. An empty
    // {} after the kind stands for an empty report, letter or selection, depending on its place.
    struct Case {
        const char *name;
        JobPrintRequest request;
        JobPrintChoice::Kind kind;
        QString report, letter, selection;
        QStringList formulas, parameters;
    };
    // Sets the job number and card title for lists too. List rows therefore also prove that
    // neither leaks into the result: no list selection below contains 15, and no list formula
    // carries Titolo.
    const auto job = [](bool quote, bool card, int option) {
        JobPrintRequest r;
        r.quote = quote;
        r.card = card;
        r.option = option;
        r.jobNumber = 15;
        r.year = QStringLiteral("26");
        r.cardTitle = QStringLiteral("Dettaglio");
        return r;
    };
    // An empty date box still yields a formula, holding day zero of the OLE date scale (30
    // December 1899).
    const QString zero1 = QStringLiteral("Form1+Date(1899,12,30)"), zero2 = QStringLiteral("Form2+Date(1899,12,30)");
    JobPrintRequest customer = job(false, false, 1);
    customer.mainCode = QStringLiteral("7");
    // The day comes first and the two-digit year is widened: 01/03/26 must become Date(2026,3,1).
    customer.fromDate = QStringLiteral("01/03/26");
    JobPrintRequest centre = job(false, false, 3);
    centre.mainCode = QStringLiteral("12");
    JobPrintRequest state = job(false, false, 6);
    // The trailing apostrophe must arrive unchanged, since the state travels as a parameter and is
    // not quoted inside the selection text.
    state.state = QStringLiteral("Chiusa'");
    JobPrintRequest department = job(false, false, 2);
    department.department = QStringLiteral("MONT");
    department.group = QStringLiteral("IMP");
    JobPrintRequest fulfilled = job(false, true, 2);
    fulfilled.runChoice = 1;
    JobPrintRequest badCode = job(false, false, 1);
    // It starts with a valid number, so the row proves that the whole condition is dropped rather
    // than cut down to 7.
    badCode.mainCode = QStringLiteral("7 OR 1=1");
    // The same option number means different prints by kind and tab. Option 2 gives Comm2 on a
    // job's card, CommLavOper on the job list, layout M on a quote's card and the text listing on
    // the quote list.
    const QList<Case> cases{
        {"card, complete detail with empty dates",
         job(false, true, 1),
         JobPrintChoice::Report,
         QStringLiteral("Comm1"),
         {},
         QStringLiteral("{tbCom.NUMERO_DOC} = 15 And {@Dataa} >= {@Form1} And {@Dataa} <= {@Form2}"),
         {zero1, zero2, QStringLiteral("Titolo+'Dettaglio'")},
         {}},
        {"list, complete detail of a customer from a date",
         customer,
         JobPrintChoice::Report,
         QStringLiteral("Comm1"),
         {},
         QStringLiteral("{tbCom.CODICE_CF} = 7"),
         {QStringLiteral("Form1+Date(2026,3,1)"), zero2},
         {}},
        {"a typed code that is no number selects nothing by it",
         badCode,
         JobPrintChoice::Report,
         QStringLiteral("Comm1"),
         {},
         {},
         {zero1, zero2},
         {}},
        {"card, only processing",
         job(false, true, 3),
         JobPrintChoice::Report,
         QStringLiteral("Comm3"),
         {},
         QStringLiteral("{tbCom.NUMERO_DOC} = 15 And {tbComm.Tipo} = 'L'"),
         {},
         {}},
        {"card, only articles and fulfilled rows",
         fulfilled,
         JobPrintChoice::Report,
         QStringLiteral("Comm2"),
         {},
         QStringLiteral("{tbCom.NUMERO_DOC} = 15 And {tbComm.Tipo} <> 'L' AND {tbComm.RUN} = True"),
         {},
         {}},
        {"list, states by work centre",
         centre,
         JobPrintChoice::Report,
         QStringLiteral("CommStati"),
         {},
         QStringLiteral("{tbComm.CodCentro} = 12"),
         {},
         {}},
        {"list, hours by state as a parameter",
         state,
         JobPrintChoice::Report,
         QStringLiteral("CommOreDiff"),
         {},
         QStringLiteral("{tbCom.Evaso} = {?Stato}"),
         {},
         {QStringLiteral("Stato+Chiusa'")}},
        {"list, operators of a department and a group",
         department,
         JobPrintChoice::Report,
         QStringLiteral("CommLavOper"),
         {},
         QStringLiteral("Left({tbOperat.Reparto}, 4) = {?Reparto} AND {tbCom.Gruppo_Mrc} = {?Gruppo}"),
         {zero1, zero2},
         {QStringLiteral("Reparto+MONT"), QStringLiteral("Gruppo+IMP")}},
        {"card, the job's layout", job(false, true, 4), JobPrintChoice::Layout, {}, QStringLiteral("C"), {}, {}, {}},
        {"quote card, the quote's layout",
         job(true, true, 2),
         JobPrintChoice::Layout,
         {},
         QStringLiteral("M"),
         {},
         {},
         {}},
        {"list, the text listing", job(false, false, 4), JobPrintChoice::Listing, {}, {}, {}, {}, {}},
        {"quote list, the text listing", job(true, false, 2), JobPrintChoice::Listing, {}, {}, {}, {}, {}},
        {"delivery slips", job(false, false, 9), JobPrintChoice::DeliverySlips, {}, {}, {}, {}, {}},
        {"quote card, complete detail",
         job(true, true, 1),
         JobPrintChoice::Report,
         QStringLiteral("Prev1"),
         {},
         QStringLiteral("{tbPrv.NUMERO_DOC} = 15 And {@Dataa} >= {@Form1} And {@Dataa} <= {@Form2}"),
         {zero1, zero2, QStringLiteral("Titolo+'Dettaglio'")},
         {}},
        {"list, goods groups",
         job(false, false, 7),
         JobPrintChoice::Report,
         QStringLiteral("CommGrpMrc"),
         {},
         {},
         {},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const JobPrintChoice got = chooseJobPrint(c.request);
        EXPECT_EQ(got.kind, c.kind);
        EXPECT_EQ(got.report, c.report);
        EXPECT_EQ(got.letter, c.letter);
        // For layouts, listings and delivery slips these three fields are not compared, so their
        // empty values in the table promise nothing.
        if (c.kind == JobPrintChoice::Report) {
            EXPECT_EQ(got.selection, c.selection);
            EXPECT_EQ(got.formulas, c.formulas);
            EXPECT_EQ(got.parameters, c.parameters);
        }
    }
    // the tables of jobs and quotes
    EXPECT_EQ(chooseJobPrint(job(true, false, 1)).tables,
              (QStringList{QStringLiteral("26"), QStringLiteral("COMMESSE+tbPrv+tbPrv"),
                           QStringLiteral("COMMESSE+tbPrvv+tbPrvv")}));
}

TEST(JobPrintChoice, NotesTravelInFourChunksOfLinesCutToFifty)
{
    // 1 100 characters in 22 lines of 50: joined with blanks they make 1 121 characters, of
    // which four chunks of 254 are kept
    QStringList lines;
    // With 22 lines the letters run from a to v without repeating, so neighbouring lines can be
    // told apart in the result.
    for (int i = 0; i < 22; ++i)
        lines << QString(50, QChar(u'a' + i % 26));
    const QStringList chunks = jobNoteChunks(lines.join(QStringLiteral("\r\n")));
    // Stops the test on a wrong count, because chunks[0] is read below.
    ASSERT_EQ(chunks.size(), 4);
    // Even the last chunk is full: 4 × 254 = 1 016 characters are kept and the final 105 are
    // dropped.
    for (const QString &chunk : chunks)
        EXPECT_EQ(chunk.size(), 254);
    EXPECT_TRUE(chunks[0].startsWith(QString(50, u'a') + u' ' + QString(50, u'b')));
    // a line longer than 50 characters is cut into lines of 50
    EXPECT_EQ(jobNoteChunks(QString(60, u'x')), QStringList{QString(50, u'x') + u' ' + QString(10, u'x')});

    JobPrintRequest r;
    r.card = true;
    // Option 6 on the card is the header with notes; on the list the same number gives the hours
    // by state.
    r.option = 6;
    r.jobNumber = 15;
    r.notes = QStringLiteral("Consegna all'ingresso");
    const JobPrintChoice c = chooseJobPrint(r);
    EXPECT_EQ(c.report, QStringLiteral("CommTestaNote"));
    // The 21 characters fit in one chunk, yet all four parameters are expected, the unused ones
    // with an empty value after the plus sign.
    EXPECT_EQ(c.parameters, (QStringList{QStringLiteral("Note+Consegna all'ingresso"), QStringLiteral("Note1+"),
                                         QStringLiteral("Note2+"), QStringLiteral("Note3+")}));
    EXPECT_EQ(c.selection, QStringLiteral("{tbCom.NUMERO_DOC} = 15"));
}
