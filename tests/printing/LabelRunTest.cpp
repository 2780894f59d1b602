// The print of a run of labels on the recording printer: where the labels fall on the sheets,
// when pages are fed, and what the fields print.
#include "printing/engine/LabelRun.h"

#include "platform/report/RecordingPrinter.h"

#include <gtest/gtest.h>

namespace
{
// Prints small runs through printLabels and checks what a RecordingPrinter captured: texts in
// print order, with their page and position in twips. The two helpers build a text field placed in
// inches and a record with an article code and a number of copies. A RecordingPrinter created
// later takes over the output, even through a printer reference obtained before it, so each run is
// read from its own recording. The remaining checks cover the run's counts, its stops, and the
// price, copies and counter functions.
LabelField textField(const QString &column, double col = 0, double rig = 0)
{
    LabelField f;
    f.CAMPO = column;
    f.TIPOCAMPO = QStringLiteral("T");
    f.COL = col;
    f.RIG = rig;
    f.LUNGHEZZA = 20;
    return f;
}

// CODICE is inserted even when the code is null, so the column exists in the record; a column that
// is absent stops the run.
LabelRecord article(const QString &code, int copies)
{
    LabelRecord r;
    r.record.insert(QStringLiteral("CODICE"), code);
    r.copies = copies;
    return r;
}

// In order: label height and width in inches, columns, rows, and the two margins.
const LabelPaper sheet3x8{1.0, 2.5, 3, 8, 0.5, 0.5};
} // namespace

TEST(LabelRun, TheStartPlaceAppliesToTheFirstSheetAndPagesAreFedOnlyWhileLabelsRemain)
{
    report::RecordingPrinter recording;
    report::Printer &printer = report::currentPrinter();
    // start at row 3, column 2: 17 labels fill the first sheet (2 on row 3, then rows 4 to 8),
    // then page 2 from the margins
    const LabelRunCounts counts = printLabels(printer, sheet3x8, {textField(QStringLiteral("CODICE"))}, {}, {},
                                              {article(QStringLiteral("A1"), 19)}, 3, 2, false, {});
    printer.EndDoc();
    ASSERT_EQ(recording.outputs.size(), 19);
    // Column 2 starts one width plus the margin in, 1440 * 3 = 4320 twips; row 3 starts two
    // heights plus the margin down, 1440 * 2.5 = 3600.
    EXPECT_DOUBLE_EQ(recording.outputs[0].x, 1440 * (2.5 + 0.5));
    EXPECT_DOUBLE_EQ(recording.outputs[0].y, 1440 * (2 * 1.0 + 0.5));
    // With one field per label the output index is the label index: 16 is the 17th label, the last
    // on sheet 1, and 17 opens sheet 2 at the margins.
    EXPECT_EQ(recording.outputs[16].page, 1);
    EXPECT_EQ(recording.outputs[17].page, 2);
    EXPECT_DOUBLE_EQ(recording.outputs[17].x, 1440 * 0.5);
    EXPECT_DOUBLE_EQ(recording.outputs[17].y, 1440 * 0.5);
    EXPECT_EQ(counts.labels, 19);
    EXPECT_EQ(counts.pages, 2);

    // exactly a sheet: no blank page after it
    report::RecordingPrinter full;
    // 24 labels are 3 * 8 places. A page is fed when a further label needs one, not when the sheet
    // becomes full.
    const LabelRunCounts one = printLabels(printer, sheet3x8, {textField(QStringLiteral("CODICE"))}, {}, {},
                                           {article(QStringLiteral("A1"), 24)}, 1, 1, false, {});
    printer.EndDoc();
    EXPECT_EQ(one.pages, 1);
    EXPECT_EQ(full.outputs.last().page, 1);

    // duplex: a page each; a record without an article code takes a place and prints nothing
    report::RecordingPrinter duplex;
    LabelRecord empty = article(QString(), 1);
    empty.skipped = true;
    const LabelRunCounts each =
        printLabels(printer, sheet3x8, {textField(QStringLiteral("CODICE"))}, {}, {},
                    {article(QStringLiteral("A1"), 1), empty, article(QStringLiteral("A2"), 1)}, 1, 1, true, {});
    printer.EndDoc();
    EXPECT_EQ(duplex.texts(), (QStringList{QStringLiteral("A1"), QStringLiteral("A2")}));
    // A2 is the second text but lies on page 3, because the skipped record used up page 2. Hence 2
    // labels on 3 pages.
    EXPECT_EQ(duplex.outputs[1].page, 3);
    EXPECT_EQ(each.labels, 2);
    EXPECT_EQ(each.pages, 3);
}

TEST(LabelRun, FieldsPrintCountersDocumentAddressesAndBarCodes)
{
    report::RecordingPrinter recording;
    report::Printer &printer = report::currentPrinter();
    QVariantMap header;
    header.insert(QStringLiteral("NUMERO_DOC"), 42);
    header.insert(QStringLiteral("NOMIN_CF"), QStringLiteral("ROSSI SPA"));
    header.insert(QStringLiteral("INDIRIZ_CF"), QStringLiteral("VIA ROMA 1"));
    header.insert(QStringLiteral("CAP_CF"), QStringLiteral("20100"));
    header.insert(QStringLiteral("LOCALIT_CF"), QStringLiteral("MILANO"));
    header.insert(QStringLiteral("PROVINC_CF"), QStringLiteral("MI"));
    // A name of blanks must count as no other address; otherwise the destination would not fall
    // back to NOMIN_CF.
    header.insert(QStringLiteral("NOMIN_CF1"), QStringLiteral("  "));

    LabelField counter = textField(QStringLiteral("> N-REC+++ <"));
    // The length is the width of each number in the counter, not of the whole text: 2 of 12
    // becomes "  2/ 12".
    counter.LUNGHEZZA = 3;
    LabelField number = textField(QStringLiteral("> NUMERO DOC. <"));
    number.TIPOCAMPO = QStringLiteral("N");
    LabelField destination = textField(QStringLiteral("> ANAGRAFICA 2<"), 1, 0);
    destination.ANAGRTOT = true;
    LabelField bars = textField(QStringLiteral("CODICE"), 0, 0.5);
    bars.BARCODE = true;
    LabelField literal = textField(QStringLiteral("Lotto"));
    // Makes CAMPO the text to print instead of a column name; the record has no column "Lotto".
    // The length 3 then cuts it to "Lot".
    literal.CAMPOTESTO = true;
    literal.LUNGHEZZA = 3;

    LabelRecord r;
    r.record.insert(QStringLiteral("CODICE"), QStringLiteral("400638133393"));
    r.position = 2;
    r.total = 12;
    LabelBarcodeSettings ean;
    // Style 3 is EAN-13, which completes the 12 digits: weighted 1 and 3 in turn they add up to
    // 89, so the check digit is 1.
    ean.STILE = 3;
    // A single label without margins, so a field's COL and RIG times 1440 are directly its
    // position on the page.
    printLabels(printer, LabelPaper{1.0, 2.5, 1, 1, 0, 0}, {counter, number, destination, bars, literal}, ean, header,
                {r}, 1, 1, false, {});
    printer.EndDoc();
    EXPECT_EQ(recording.texts(),
              (QStringList{QStringLiteral("  2/ 12"), QStringLiteral("42"), QStringLiteral("ROSSI SPA"),
                           QStringLiteral("VIA ROMA 1"), QStringLiteral("20100 MILANO MI"),
                           QStringLiteral("4006381333931"), QStringLiteral("Lot")}));
    // the destination falls back to the main address, three lines 240 twips apart
    EXPECT_DOUBLE_EQ(recording.outputs[3].y - recording.outputs[2].y, 240);
    // The destination gives three outputs, 2 to 4. The last, the town line, keeps the field's
    // column at 1 inch.
    EXPECT_DOUBLE_EQ(recording.outputs[4].x, 1440);
    // the bar code: its bars drawn as boxes within its settings' area, reaching its top and
    // bottom (the symbol carries no text of its own), its text printed under it once
    const QRectF area(0, 720, 1440 * ean.LARGH, 1440 * ean.ALTEZ);
    // Grows to the rectangle around all the bars, which is then compared with the area of the
    // settings.
    QRectF drawn;
    for (const report::RecordingPrinter::Output &o : recording.outputs) {
        EXPECT_FALSE(o.isPicture);
        if (o.isBox)
            drawn = drawn.isNull() ? o.area : drawn.united(o.area);
    }
    EXPECT_TRUE(area.contains(drawn)) << drawn.x() << ' ' << drawn.y() << ' ' << drawn.width() << ' ' << drawn.height();
    EXPECT_NEAR(drawn.top(), area.top(), 0.01);
    EXPECT_NEAR(drawn.bottom(), area.bottom(), 0.01);
    EXPECT_GT(drawn.width(), area.width() * 0.6);

    // a column the record lacks stops the run naming it
    EXPECT_THROW(printLabels(printer, sheet3x8, {textField(QStringLiteral("NOCOL"))}, {}, {}, {r}, 1, 1, false, {}),
                 LabelRunError);
    // The run above ended in an exception, so its document is discarded rather than ended.
    printer.KillDoc();
}

TEST(LabelRun, PricesCopiesAndTheCounterText)
{
    QVariantMap a;
    a.insert(QStringLiteral("@PRICE"), 100.0);
    a.insert(QStringLiteral("@D1"), 10.0);
    a.insert(QStringLiteral("@D2"), 5.0);
    a.insert(QStringLiteral("@D3"), 0.0);
    a.insert(QStringLiteral("PERC_IV1"), 22.0);
    // The discounts apply one after the other: 100 less 10% is 90, less 5% is 85.5. Added together
    // as 15% they would give 85.
    EXPECT_DOUBLE_EQ(labelSalePrice(a, 0, false, 2), 85.5);
    // With the 22% of PERC_IV1 added: 85.5 * 1.22 = 104.31.
    EXPECT_DOUBLE_EQ(labelSalePrice(a, 0, true, 2), 104.31);
    // Halves go to the even number, so 2.5 gives 2 and 3.5 gives 4. A negative quantity stays
    // negative, so a caller cannot count on a result of 0 or more.
    for (const auto &[quantity, copies] : {std::pair{2.5, 2}, {3.5, 4}, {2.4, 2}, {-3.0, -3}})
        EXPECT_EQ(labelCopies(quantity), copies) << quantity;
    EXPECT_EQ(labelCounterText(2, 12, 3), QStringLiteral("  2/ 12"));
}

TEST(LabelRun, JobRowPhasesRepeatTheFieldsFromTheFirstPhaseFieldEach960TwipsLower)
{
    report::RecordingPrinter recording;
    report::Printer &printer = report::currentPrinter();
    LabelField phaseNo = textField(QStringLiteral("> SP_FASE <"), 0, 0.5);
    phaseNo.TIPOCAMPO = QStringLiteral("N");
    // The order matters: CODICE stands before the first phase field and prints once, while the
    // three from phaseNo on repeat for each phase, including DESCRIZION, which is a column of the
    // row itself.
    const QList<LabelField> fields{textField(QStringLiteral("CODICE")), phaseNo,
                                   textField(QStringLiteral("> SP_DESCRIZION <"), 1, 0.5),
                                   textField(QStringLiteral("DESCRIZION"), 0, 0.2)};
    LabelRecord row = article(QStringLiteral("A1"), 1);
    row.record.insert(QStringLiteral("DESCRIZION"), QStringLiteral("Telaio"));
    row.jobRow = true;
    for (const char *p : {"TAGLIO", "SALDATURA", "VERNICE"})
        row.phases << QVariantMap{{QStringLiteral("DESCRIZION"), QString::fromLatin1(p)}};
    // a row without a product sheet ends its label at the first phase field, never printing
    // the phases of the row before it
    LabelRecord bare = article(QStringLiteral("A2"), 1);
    bare.record.insert(QStringLiteral("DESCRIZION"), QStringLiteral("Vite"));
    bare.jobRow = true;
    printLabels(printer, LabelPaper{1.0, 2.5, 1, 2, 0, 0}, fields, {}, {}, {row, bare}, 1, 1, false, {});
    printer.EndDoc();
    // Output 0 is the code, 1 to 3 are phase 1, 4 to 6 phase 2, 7 to 9 phase 3, and 10 is the bare
    // row's code. "Vite" is missing because its field comes after the first phase field.
    EXPECT_EQ(
        recording.texts(),
        (QStringList{QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("TAGLIO"), QStringLiteral("Telaio"),
                     QStringLiteral("2"), QStringLiteral("SALDATURA"), QStringLiteral("Telaio"), QStringLiteral("3"),
                     QStringLiteral("VERNICE"), QStringLiteral("Telaio"), QStringLiteral("A2")}));
    // phase names move down by 960 twips a phase, other repeated fields print at their place
    EXPECT_DOUBLE_EQ(recording.outputs[5].y - recording.outputs[2].y, 960);
    EXPECT_DOUBLE_EQ(recording.outputs[8].y - recording.outputs[2].y, 1920);
    // Outputs 3 and 6 are both "Telaio", printed twice at the same height.
    EXPECT_DOUBLE_EQ(recording.outputs[6].y, recording.outputs[3].y);
}

TEST(LabelRun, APauseAnsweredNoOrAMissingPictureAnsweredNoStopsTheRunCountingTheLabelsPrinted)
{
    report::Printer &printer = report::currentPrinter();
    const QList<LabelField> code{textField(QStringLiteral("CODICE"))};
    {
        report::RecordingPrinter recording;
        int asked = 0;
        LabelRunQuestions q;
        q.pause = [&] { return ++asked < 4; }; // the start, label 1, after it, label 2: No
        // Five copies are asked for, but the fourth question comes before label 2 prints, so one
        // text and one counted label remain.
        const LabelRunCounts counts =
            printLabels(printer, sheet3x8, code, {}, {}, {article(QStringLiteral("A1"), 5)}, 1, 1, false, {}, {}, q);
        printer.EndDoc();
        EXPECT_TRUE(counts.stopped);
        EXPECT_EQ(counts.labels, 1);
        EXPECT_EQ(recording.texts(), QStringList{QStringLiteral("A1")});
    }
    {
        report::RecordingPrinter recording;
        LabelField logo = textField(QStringLiteral("/nowhere/logo-that-is-missing.bmp"));
        // With CAMPOTESTO set, CAMPO is the picture's path itself and not the name of a column
        // that holds it.
        logo.CAMPOTESTO = true;
        logo.CAMPOLOGO = true;
        QStringList paths;
        LabelRunQuestions q;
        q.missingPicture = [&](const QString &path) {
            paths << path;
            return paths.size() < 2; // Yes for the first label, No for the second
        };
        const LabelRunCounts counts = printLabels(
            printer, sheet3x8, {textField(QStringLiteral("CODICE")), logo}, {}, {},
            {article(QStringLiteral("A1"), 1), article(QStringLiteral("A2"), 1), article(QStringLiteral("A3"), 1)}, 1,
            1, false, {}, {}, q);
        printer.EndDoc();
        EXPECT_TRUE(counts.stopped);
        EXPECT_EQ(paths.size(), 2);
        // The code field comes before the logo, so A2 is already printed when its missing picture
        // stops the run. That label is not counted, and A3 is never reached.
        EXPECT_EQ(recording.texts(), (QStringList{QStringLiteral("A1"), QStringLiteral("A2")}));
        EXPECT_EQ(counts.labels, 1);
    }
}

TEST(LabelRun, APartyAtItsOtherSitePrintsTheOtherSiteColumns)
{
    report::RecordingPrinter recording;
    report::Printer &printer = report::currentPrinter();
    LabelRecord party;
    party.record.insert(QStringLiteral("NOMINATIVO"), QStringLiteral("ROSSI SPA"));
    party.record.insert(QStringLiteral("NOMINATIVO1"), QStringLiteral("ROSSI MAGAZZINO"));
    party.record.insert(QStringLiteral("CODICE"), 7);
    // A copy with the same columns, so the flag alone accounts for the different name.
    LabelRecord atOther = party;
    atOther.otherSite = true;
    printLabels(printer, sheet3x8, {textField(QStringLiteral("NOMINATIVO")), textField(QStringLiteral("CODICE"))}, {},
                {}, {party, atOther}, 1, 1, false, {});
    printer.EndDoc();
    // The other site reads NOMINATIVO1 in place of NOMINATIVO. CODICE has no such second column in
    // the record and still prints its plain value 7.
    EXPECT_EQ(recording.texts(), (QStringList{QStringLiteral("ROSSI SPA"), QStringLiteral("7"),
                                              QStringLiteral("ROSSI MAGAZZINO"), QStringLiteral("7")}));
}
