// The document print engine on the demonstration company's job 1 (customer 2, two rows at
// VAT code 1, 22 %) and its seeded job layouts: the cell log of the recording printer, the
// delivery slips of the job's rows, the print to PDF, the refusals and the letters.
#include "printing/StampMod.h"

#include "PrintedFields.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "platform/db/HostPaths.h"
#include "platform/report/PdfPrinter.h"
#include "platform/report/RecordingPrinter.h"
#include "platform/ui/TestPrompt.h"
#include "printing/LayoutElementPrint.h"
#include "printing/engine/DocumentLayouts.h"
#include "printing/frmSModST.h"
#include "support/DemoWindowFixture.h"
#include "support/PdfPages.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>

namespace
{

// Returns the expected text of a fixture from the source tree, decoded as UTF-8. When the file
// can't be opened it records a non-fatal failure and returns an empty string, so the calling test
// runs on and its comparison reports the printed text too.
QString readStampFixture(const QString &name)
{
    // An unset ZAVRO_SOURCE_DIR gives an empty string, so the path would then start at the file
    // system's root and the open would fail with the file's name in the message.
    QFile f(qEnvironmentVariable("ZAVRO_SOURCE_DIR") + QStringLiteral("/tests/fixtures/printing/") + name);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing expected file " << name.toStdString();
        return QString();
    }
    return QString::fromUtf8(f.readAll());
}

} // namespace

// Prepares one job for the print engine and puts a recording printer in place of a real one. SetUp
// leaves the job with four rows at VAT codes 1, 2 and 4; the tests then change the layout tables,
// call StampMod and read back what the printer recorded and which messages the prompt saw. Tests
// that need more rows add them to the same job, so amounts and row counts here are the base of the
// expected values further down.
class StampModTest : public DemoWindowTest
{
protected:
    void SetUp() override
    {
        DemoWindowTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it has
        // to be checked here before the catalogues are used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The user number ends up in the name of the temporary PDF:
        // TheJobPrintedToPdfThroughThePrintDialog expects APPOGGIO7.PDF.
        GSession().NumUtente = 7;
        printers = std::make_unique<report::RecordingPrinter>(QStringList{QStringLiteral("Ufficio")});
        // The current printer gets a known name, so that the PDF test can tell whether a print has
        // left it unchanged.
        report::currentPrinter().setDeviceName(QStringLiteral("Ufficio"));
        jobs = companyCatalogue(QStringLiteral("COMMESSE"));
        // NUMERO is the number a user sees, NUMERO_DOC the key that ties the rows to their header.
        // The statements below need the key.
        job = scalar(jobs, QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 WHERE NUMERO = 1")).toInt();
        // A null or non-numeric result converts to 0, which would tie the inserted rows to no job.
        // The fatal failure also keeps the test body from running.
        ASSERT_GT(job, 0);
        // the job's rows at three VAT rates, with codes and descriptions
        run(jobs,
            QStringLiteral("UPDATE tbComm26 SET CODICE = 'AER-01', DESCRIZION = 'Unità di trattamento aria', "
                           "UNITA_MIS1 = 'nr' WHERE NUMERO_DOC = ? AND PREZZ_VEND = 8000"),
            {job});
        // The demonstration rows are told apart by their amounts, 8000 and 2000, so this update
        // and the one above depend on those prices staying as seeded.
        run(jobs,
            QStringLiteral("UPDATE tbComm26 SET CODICE = 'POSA', DESCRIZION = 'Posa in opera' WHERE "
                           "NUMERO_DOC = ? AND PREZZ_VEND = 2000"),
            {job});
        // PREZZ_VEND is the amount of the whole row, not a unit price: these 12 units add 1 234,56
        // to the taxable total, not 14 814,72. The delivery date is 15 October 2026, which the
        // date ranges of the delivery slip test rely on.
        run(jobs,
            QStringLiteral("INSERT INTO tbComm26 (NUMERO_DOC, TIPO, CODICE, DESCRIZION, UNITA_MIS1, QUANTITA, "
                           "PREZZ_VEND, ALIQCOD, CODICE_IVA, DATACONS, ESCL, RUN) VALUES (?, 'A', ?, ?, 'm', ?, ?, "
                           "?, ?, ?, 0, 0)"),
            {
                job,
                QStringLiteral("CAN-200"),
                QStringLiteral("Canale d'aria zincato"),
                12.0,
                1234.56,
                2,
                QStringLiteral("10"),
                QStringLiteral("15102026"),
            });
        // The null delivery date keeps this row out of the delivery slips, while it still counts
        // in the job's totals at 4 %.
        run(jobs,
            QStringLiteral("INSERT INTO tbComm26 (NUMERO_DOC, TIPO, CODICE, DESCRIZION, UNITA_MIS1, QUANTITA, "
                           "PREZZ_VEND, ALIQCOD, CODICE_IVA, DATACONS, ESCL, RUN) VALUES (?, 'A', ?, ?, 'nr', ?, "
                           "?, ?, ?, NULL, 0, 0)"),
            {job, QStringLiteral("MAN-01"), QStringLiteral("Manuale d'uso"), 1.0, 100.0, 4, QStringLiteral("4")});
        // the layouts print without their dialog unless a test asks for it
        run(companyCatalogue(QStringLiteral("XIMPOSTAZ")), QStringLiteral("UPDATE tbMConf SET PRVW = 0"));
    }
    // Undoes the process-wide settings that a test may have made, so that the next one starts
    // without a leftover dialog runner, printer or PDF target. It runs even when SetUp stopped
    // early; the printer pointer may then still be null, which reset() accepts.
    void TearDown() override
    {
        frmSModST::setModalRunner({});
        report::resetCurrentPrinter();
        report::setPdfTarget(std::nullopt);
        printers.reset();
        DemoWindowTest::TearDown();
    }

    // Opens a scrollable, updatable recordset on the jobs catalogue. Tests on another catalogue,
    // such as the transport document one, have to open their own.
    db::RecordsetPtr open(const QString &sql, const QVariantList &params = {})
    {
        auto rs = std::make_shared<db::Recordset>();
        rs->Open(sql, jobs, db::adOpenKeyset, db::adLockOptimistic, params);
        return rs;
    }
    db::RecordsetPtr header() { return open(QStringLiteral("SELECT * FROM tbCom26 WHERE NUMERO_DOC = ?"), {job}); }
    // Queries the database again at each call, so rows inserted by a test are seen by the next
    // print. The order by SQZ fixes the order in which the expected cells appear.
    db::RecordsetPtr rows()
    {
        return open(QStringLiteral("SELECT * FROM tbComm26 WHERE NUMERO_DOC = ? ORDER BY SQZ"), {job});
    }

    std::unique_ptr<report::RecordingPrinter> printers;
    // Catalogue of the jobs, filled by SetUp and used by open(), so open() must not be called
    // before it.
    QString jobs;
    // The NUMERO_DOC key of the job whose visible number is 1.
    int job = 0;
};

TEST_F(StampModTest, TheDemoJobPrintsOnItsLayoutCellByCell)
{
    ui::TestPrompt prompt;
    // Answers are queued before the print, in the order in which the messages will come up.
    prompt.answer(ui::vbOK); // message 3: print on the layout's printer
    QString letter = QStringLiteral("C");
    // Kept in a variable, unlike in most tests here, because its position after the print is
    // checked at the end.
    auto lines = rows();
    StampMod(letter, QString(), nullptr, header(), lines);
    // Comparing the whole list also proves that no second message appeared.
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(3)});
    EXPECT_EQ(printers->ended, 1);
    EXPECT_EQ(printers->toText(), readStampFixture(QStringLiteral("job-1-C.txt")));
    // the totals of the three rates: 10 000 at 22 %, 1 234,56 at 10 %, 100 at 4 %
    QStringList trimmed;
    // Printed texts can carry padding around the value, so they are trimmed before whole cells are
    // compared.
    for (const QString &t : printers->texts())
        trimmed << t.trimmed();
    // Taxable: 10 000 + 1 234,56 + 100 = 11 334,56. VAT: 2 200 + 123,456 + 4 = 2 327,456, printed
    // as 2 327,46. Together they make 13 662,02.
    for (const char *total : {"11.334,56", "2.327,46", "13.662,02", "03/04/2026"})
        EXPECT_TRUE(trimmed.contains(QString::fromUtf8(total))) << total << trimmed.join(u'|').toStdString();
    // The caller's recordset must not be left at the end of the rows: before the first row or on
    // it are both accepted.
    EXPECT_TRUE(lines->Bof() || lines->AbsolutePosition() == 1);
}

// The blocks run in order on the same tables and build on each other: the second needs the CNT2
// value it sets after the first one's change, and the last deletes the layout that the others
// print on.
TEST_F(StampModTest, RefusalsTellTheUserAndPrintNothing)
{
    const QString ximpostaz = companyCatalogue(QStringLiteral("XIMPOSTAZ"));
    {
        // a missing background picture names its path (the demonstration's picture taken away)
        ui::TestPrompt prompt;
        // With CNT2 at 0 the layout depends on its background file, which the next line removes.
        run(ximpostaz, QStringLiteral("UPDATE tbMConf SET CNT2 = 0 WHERE CNT1 = 'C'"));
        // hostPath turns the Windows-style path of the layout into one on the machine running the
        // test. The result of remove is ignored, since a file that is already absent serves as
        // well.
        QFile::remove(db::hostPath(layoutBackgroundFile(QStringLiteral("C"))));
        // Two answers: one for the printer question, one for the message about the missing
        // picture.
        prompt.answer(ui::vbOK).answer(ui::vbOK);
        QString letter = QStringLiteral("C");
        StampMod(letter, QString(), nullptr, header(), rows());
        const QString path = layoutBackgroundFile(QStringLiteral("C"));
        // The message shows the path as the layout knows it, not the host path, in brackets after
        // an empty line.
        EXPECT_EQ(prompt.texts(),
                  (QStringList{DizionMsg(3), DizionMsg(216) + QStringLiteral("\r\n\r\n[") + path + u']'}));
        EXPECT_TRUE(printers->outputs.isEmpty());

        // with the picture in the company's MODULI folder it is drawn first on the page
        const QString host = db::hostPath(path);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(host).absolutePath()));
        QImage picture(60, 40, QImage::Format_RGB32);
        picture.fill(Qt::white);
        // The format is named explicitly, so the picture is written as a bitmap whatever the
        // extension of the path.
        ASSERT_TRUE(picture.save(host, "BMP"));
        prompt.answer(ui::vbOK);
        StampMod(letter, QString(), nullptr, header(), rows());
        ASSERT_FALSE(printers->outputs.isEmpty());
        // The picture has to come first in the output, because whatever is drawn later lies on top
        // of it.
        EXPECT_TRUE(printers->outputs.first().isPicture);
        EXPECT_EQ(printers->outputs.first().text, path);
    }
    // The last print succeeded, so its output must go before the next block can check that nothing
    // was printed.
    printers->outputs.clear();
    {
        // a tenth VAT code refuses the print, naming the document
        ui::TestPrompt prompt;
        run(ximpostaz, QStringLiteral("UPDATE tbMConf SET CNT2 = -1"));
        // Codes 5 to 11 add seven VAT codes to the 1, 2 and 4 already on the job, which makes ten
        // distinct ones.
        for (int code = 5; code <= 11; ++code)
            run(jobs,
                QStringLiteral("INSERT INTO tbComm26 (NUMERO_DOC, QUANTITA, PREZZ_VEND, ALIQCOD, CODICE_IVA) VALUES "
                               "(?, 1, 10, ?, '0')"),
                {job, code});
        prompt.answer(ui::vbOK).answer(ui::vbOK);
        QString letter = QStringLiteral("C");
        StampMod(letter, QString(), nullptr, header(), rows());
        // A fatal check, because the next line reads the second message by its index.
        ASSERT_EQ(prompt.texts().size(), 2);
        // The document is named by its letter and visible number, "C 1", and the carriage return
        // right after it rules out a longer number such as 10.
        EXPECT_TRUE(prompt.texts()[1].contains(DizionMsg(10860) + QStringLiteral(" C 1\r")))
            << prompt.describe().toStdString();
        EXPECT_TRUE(printers->outputs.isEmpty());
    }
    {
        // no layout 1 of the family
        ui::TestPrompt prompt;
        run(ximpostaz, QStringLiteral("DELETE FROM tbMConf WHERE CNT1 = 'C'"));
        prompt.answer(ui::vbOK);
        QString letter = QStringLiteral("C");
        StampMod(letter, QString(), nullptr, header(), rows());
        // This is the sole message: the printer question that opens the other prints doesn't come
        // up when the layout is missing.
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(214) + QStringLiteral(" 'C')!")});
        // value(0) yields a default entry on an empty log, so a missing message fails the check
        // instead of reading out of range.
        EXPECT_EQ(prompt.log().value(0).icon, int(ui::vbInformation));
        EXPECT_TRUE(printers->outputs.isEmpty());
    }
}

TEST_F(StampModTest, DeliverySlipsPrintAPagePerOpenRowDeliveredBetweenTheDates)
{
    ui::TestPrompt prompt;
    // The text starts with AND because it extends an existing WHERE clause. Its two placeholders
    // stand for the first and last delivery date, handed to StampMod as the last argument in that
    // order. Null and blank dates are excluded along with rows marked RUN or ESCL.
    const QString condition = QStringLiteral(" AND RUN = 0 AND ESCL = 0 AND DATACONS IS NOT NULL AND "
                                             "RTrim(DATACONS) <> '' AND CONVERT(datetime, DATACONS, 103) BETWEEN ? "
                                             "AND ?");
    struct Case {
        QDate from, to;
        QStringList codes; // one page each
    };
    // The wide range takes the three rows that have a delivery date; MAN-01 has none. The narrow
    // one ends on 30 September, before CAN-200 on 15 October, and leaves POSA alone.
    const QList<Case> cases{
        {QDate(2026, 6, 1),
         QDate(2026, 12, 31),
         {QStringLiteral("AER-01"), QStringLiteral("POSA"), QStringLiteral("CAN-200")}},
        {QDate(2026, 7, 1), QDate(2026, 9, 30), {QStringLiteral("POSA")}},
    };
    for (const Case &c : cases) {
        printers->outputs.clear();
        prompt.answer(ui::vbOK);
        auto list = open(QStringLiteral("SELECT * FROM tbCom26 WHERE NUMERO_DOC = ?"), {job});
        auto lines = rows();
        QString letter = QStringLiteral("U");
        StampMod(letter, condition, nullptr, list, lines, {c.from, c.to});
        int pages = 0;
        QStringList codes;
        // The highest page number gives the page count, and the codes are collected in printing
        // order, so the comparison below checks the sequence of the slips as well.
        for (const auto &o : printers->outputs) {
            pages = std::max(pages, o.page);
            // The comparisons are case-sensitive, which keeps the descriptions "Canale d'aria
            // zincato" and "Posa in opera" from being taken for codes.
            if (o.text.startsWith(QLatin1String("AER")) || o.text == QLatin1String("POSA") ||
                o.text.startsWith(QLatin1String("CAN")))
                codes << o.text;
        }
        EXPECT_EQ(pages, c.codes.size());
        EXPECT_EQ(codes, c.codes);
        // the rows are read again afterwards, on the first
        EXPECT_FALSE(lines->Eof());
    }
    EXPECT_TRUE(prompt.failures().isEmpty());
}

TEST_F(StampModTest, TheJobPrintedToPdfThroughThePrintDialog)
{
    ui::TestPrompt prompt;
    // Turns the print dialog back on, which SetUp had switched off for all layouts.
    run(companyCatalogue(QStringLiteral("XIMPOSTAZ")), QStringLiteral("UPDATE tbMConf SET PRVW = -1"));
    // Stands in for the modal loop of the dialog: it presses the Anteprima tool and returns, so
    // the test doesn't wait for a user. TearDown removes it.
    frmSModST::setModalRunner([](frmSModST &d) { d.clickTool(QStringLiteral("Anteprima")); });
    QString letter = QStringLiteral("C");
    StampMod(letter, QString(), nullptr, header(), rows());
    // The 7 is the user number set in SetUp.
    const QString pdf = db::hostPath(QStringLiteral("D:\\CONDIVISA\\TEMP\\APPOGGIO7.PDF"));
    ASSERT_TRUE(QFileInfo::exists(pdf));
    EXPECT_EQ(pdfPageCount(pdf), 1);
    const QString text = pdfText(pdf);
    // Title and number may be separated by any white space, even a line break, but between number
    // and date just spaces are allowed, so those two must come out on one line of the extracted
    // text.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("COMMESSA\\s+1 +03/04/2026")))) << text.toStdString();
    for (const char *expected : {"03/04/2026", "AER-01", "Unità di trattamento aria", "Canale d'aria zincato",
                                 "1.234,56", "11.334,56", "2.327,46", "13.662,02"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // The detour to the PDF must leave the user's printer selected.
    EXPECT_EQ(report::currentPrinter().DeviceName(), QStringLiteral("Ufficio"));
}

TEST_F(StampModTest, LettersResolveByTheCallerAndTheRowOrderByVocabulary87)
{
    QWidget caller;
    auto *combo = new QComboBox(&caller);
    combo->setObjectName(QStringLiteral("Combo1"));
    combo->addItems({"F", "A", "D", "N", "H", "X", "Y", "P", "O"});
    // Index 4 is "H" in the list above.
    combo->setCurrentIndex(4);
    // A record whose RITENUTA is true (-1). It turns the letter F into G in the checks below and
    // leaves H and C as they are.
    auto invoice = db::Recordset::fromRows({{QStringLiteral("RITENUTA")}}, {{-1}});
    invoice->MoveFirst();
    bool batch = false;
    // "W" means that the letter is taken from the caller's Combo1, and it also reports a batch
    // print through the last argument.
    EXPECT_EQ(resolvePrintLetter(QStringLiteral("W"), &caller, invoice, batch), QStringLiteral("H"));
    EXPECT_TRUE(batch);
    combo->setCurrentIndex(0);
    // The letter from the combo goes through the same rule as a direct one: F with RITENUTA set
    // becomes G.
    EXPECT_EQ(resolvePrintLetter(QStringLiteral("W"), &caller, invoice, batch), QStringLiteral("G"));
    EXPECT_EQ(resolvePrintLetter(QStringLiteral("F"), nullptr, invoice, batch), QStringLiteral("G"));
    // The flag was still true from the "W" calls, so this shows that a direct letter clears it
    // rather than leaving it alone.
    EXPECT_FALSE(batch);
    EXPECT_EQ(resolvePrintLetter(QStringLiteral("C"), nullptr, invoice, batch), QStringLiteral("C"));

    // "WW": the last option that applies, in the order of the options
    QWidget options;
    for (int n = 1; n <= 8; ++n) {
        auto *o = new QRadioButton(&options);
        // Radio buttons under one parent normally exclude each other. Without this, checking
        // Option6 would uncheck Option4 and the precedence between them could not be tested.
        o->setAutoExclusive(false);
        o->setObjectName(QStringLiteral("Option") + QString::number(n));
    }
    // "WW" gets no caller here; the options are found through the global window list under this
    // name.
    GWindows().Finestre.add(QStringLiteral("Cinquantcin"), &options);
    options.findChild<QRadioButton *>(QStringLiteral("Option4"))->setChecked(true);
    EXPECT_EQ(resolvePrintLetter(QStringLiteral("WW"), nullptr, nullptr, batch), QStringLiteral("P"));
    options.findChild<QRadioButton *>(QStringLiteral("Option6"))->setChecked(true);
    // Option4 is still checked and alone gave P; Option6 comes later in the order, so its C wins.
    EXPECT_EQ(resolvePrintLetter(QStringLiteral("WW"), nullptr, nullptr, batch), QStringLiteral("C"));
    // The list holds a pointer to a local widget, so the entry has to go before the widget is
    // destroyed at the end of the test.
    GWindows().Finestre.remove(QStringLiteral("Cinquantcin"));

    const QString sql = QStringLiteral("SELECT * FROM tbComm26 WHERE NUMERO_DOC = ? ORDER BY SQZ");
    // The vocabulary text is matched although it is in lower case, and what enters the statement
    // is the column name DESCRIZION, not the text itself.
    EXPECT_EQ(printRowOrderStatement(sql, QStringLiteral("descrizione")),
              QStringLiteral("SELECT * FROM tbComm26 WHERE NUMERO_DOC = ? ORDER BY DESCRIZION"));
    EXPECT_EQ(printRowOrderStatement(sql, QStringLiteral("Codice alternativo")),
              QStringLiteral("SELECT * FROM tbComm26 WHERE NUMERO_DOC = ? ORDER BY CODICE1"));
    // any other text orders by the rows' sequence; nothing else reaches the statement
    EXPECT_EQ(printRowOrderStatement(sql, QStringLiteral("CODICE; DROP TABLE x")),
              QStringLiteral("SELECT * FROM tbComm26 WHERE NUMERO_DOC = ? ORDER BY SQZ"));
    // A statement without an ORDER BY comes back unchanged, even for a known text.
    EXPECT_EQ(printRowOrderStatement(QStringLiteral("SELECT * FROM t"), QStringLiteral("Codice")),
              QStringLiteral("SELECT * FROM t"));
}

TEST_F(StampModTest, DescriptionsInTheJobsLanguageLongTextsAsTypedAndArticleTextFiles)
{
    ui::TestPrompt prompt;
    const QString articles = companyCatalogue(QStringLiteral("ARTICOLI"));
    run(articles, QStringLiteral("INSERT INTO tbArticoli (CODICE, DESCRIZION) VALUES ('AER-01', 'Unità')"));
    // The translation is tied to the article's NUMERO, which the database assigned, so it has to
    // be read back after the insert.
    const QVariant article = scalar(articles, QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = 'AER-01'"));
    run(articles, QStringLiteral("INSERT INTO tbLingArt (NUMERO, LINGUA, DESCRIZIONE) VALUES (?, 'EN', ?)"),
        {article, QStringLiteral("Air handling unit")});
    // English (vocabulary 91, first key 1) and a memo of the job printed by a long-text element
    const QString memo = QStringLiteral("L'impianto è consegnato con il collaudo dell'aria. ") +
                         QStringLiteral("Garanzia di ventiquattro mesi dall'avviamento, ").repeated(3);
    run(jobs, QStringLiteral("UPDATE tbCom26 SET LINGUART = 1, ANNOTAZ = ? WHERE NUMERO_DOC = ?"), {memo, job});
    // The element starts at layout row 64, column 2, and is 4 rows high and 90 columns wide.
    run(companyCatalogue(QStringLiteral("XIMPOSTAZ")),
        QStringLiteral("INSERT INTO tbModuli (MODD, CNT1, CNT0, CNT3, CNT2, STRINGA1, CAMPO, INIZIO_RIG, INIZIO_COL, "
                       "RIGHE, COLONNE) VALUES (1, 'C', 40, 'D', -1, 'Note (Memo)', 'ANNOTAZ', 64, 2, 4, 90)"));
    prompt.answer(ui::vbOK);
    QString letter = QStringLiteral("C");
    StampMod(letter, QString(), nullptr, header(), rows());
    const QStringList texts = printers->texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Air handling unit"))) << texts.join(u'|').toStdString();
    // The translation replaces the row's own description instead of printing beside it.
    EXPECT_FALSE(texts.contains(QStringLiteral("Unità di trattamento aria")));
    // the memo in several lines, one below the other, with its apostrophes as typed
    QStringList memoLines;
    double lastY = 0;
    // A layout row is 240 twips high, so everything from 64 * 240 = 15 360 downwards is taken as
    // part of the memo.
    for (const auto &o : printers->outputs)
        if (o.y >= 64 * 240 && !o.isPicture) {
            EXPECT_GT(o.y, lastY);
            lastY = o.y;
            memoLines << o.text;
        }
    // Fails if the memo did not wrap, and also protects first() below from an empty list.
    ASSERT_GT(memoLines.size(), 1);
    EXPECT_TRUE(memoLines.first().startsWith(QStringLiteral("L'impianto")));
    // Joining the lines and collapsing white space undoes the wrapping, so a word lost, doubled or
    // cut at a line end shows up as a difference.
    EXPECT_EQ(memoLines.join(u' ').simplified(), memo.simplified()) << memoLines.join(u'|').toStdString();
    // Apostrophes must not reach the paper replaced by backquotes.
    EXPECT_FALSE(memoLines.join(QString()).contains(u'`'));

    // an article text file lies in the company's IMMAGINI folder; a code that is not one file
    // name reaches no file
    EXPECT_EQ(articleTextFile(QStringLiteral(" AER-01 ")),
              QStringLiteral("D:\\CONDIVISA\\DITTA001\\IMMAGINI\\AER-01.txt"));
    // Parent folders, both kinds of slash, a drive prefix and an empty code each give an empty
    // path.
    for (const char *code : {"..", "../x", "a\\b", "C:x", "a/..", ""})
        EXPECT_TRUE(articleTextFile(QString::fromUtf8(code)).isEmpty()) << code;
}

TEST_F(StampModTest, CopiesRestartThePageCounterAndARefusedManualFeedEndsTheCopy)
{
    ui::TestPrompt prompt;
    const QString ximpostaz = companyCatalogue(QStringLiteral("XIMPOSTAZ"));
    // three copies of a body of two lines a page: two pages each, numbered 1 and 2
    run(ximpostaz, QStringLiteral("UPDATE tbMConf SET NUMCOPIE = 3 WHERE CNT1 = 'C'"));
    // With a body of two lines, the four rows of the job fill exactly two pages per copy.
    run(ximpostaz,
        QStringLiteral("UPDATE tbModuli SET RIGHE = 2 WHERE CNT1 = 'C' AND CNT3 = 'I' AND CAMPO = 'DESCRIZION'"));
    prompt.answer(ui::vbOK);
    QString letter = QStringLiteral("C");
    StampMod(letter, QString(), nullptr, header(), rows());
    QStringList pageNumbers;
    // The cell at column 84 (120 twips each) and row 4 (240 twips each) holds the page number.
    // Each entry pairs the printer's own page count with the number printed on it, so "3:1" is the
    // third sheet, numbered 1, the start of the second copy.
    for (const auto &o : printers->outputs)
        if (o.x == 84 * 120 && o.y == 4 * 240)
            pageNumbers << QString::number(o.page) + u':' + o.text.trimmed();
    EXPECT_EQ(pageNumbers, (QStringList{QStringLiteral("1:1"), QStringLiteral("2:2"), QStringLiteral("3:1"),
                                        QStringLiteral("4:2"), QStringLiteral("5:1"), QStringLiteral("6:2")}));
    // All three copies go out as a single print job.
    EXPECT_EQ(printers->ended, 1);

    // manual feed: "No" on the second page ends the first copy, the second copy prints whole
    printers->outputs.clear();
    run(ximpostaz, QStringLiteral("UPDATE tbMConf SET NUMCOPIE = 2, SALTOPGMAN = -1 WHERE CNT1 = 'C'"));
    // The printer question comes first, then one feed question per page: Yes and No for the first
    // copy, Yes and Yes for the second.
    prompt.answer(ui::vbOK).answer(ui::vbYes).answer(ui::vbNo).answer(ui::vbYes).answer(ui::vbYes);
    StampMod(letter, QString(), nullptr, header(), rows());
    pageNumbers.clear();
    for (const auto &o : printers->outputs)
        if (o.x == 84 * 120 && o.y == 4 * 240)
            pageNumbers << QString::number(o.page) + u':' + o.text.trimmed();
    // The refused page takes up no sheet: sheet 2 is already page 1 of the second copy.
    EXPECT_EQ(pageNumbers, (QStringList{QStringLiteral("1:1"), QStringLiteral("2:1"), QStringLiteral("3:2")}));
    // Two copies of two pages ask four times; the refused page was asked about too.
    EXPECT_EQ(prompt.texts().count(DizionMsg(215)), 4);
}

TEST_F(StampModTest, AProductionQuotePrintsOnItsOwnLayout)
{
    ui::TestPrompt prompt;
    // The date is stored as six digits, day, month and year, and is expected on paper as
    // 10/03/2026.
    run(jobs, QStringLiteral("INSERT INTO tbPrv26 (NUMERO, DATA, DESCRIZIONE, CODICE_CF, NOMIN_CF, NUMDEC, ALIQCOD) "
                             "VALUES (77, '100326', 'OFFERTA CAPPE', 2, 'EDILNORD COSTRUZIONI S.P.A.', 2, 1)"));
    const QVariant quote = scalar(jobs, QStringLiteral("SELECT NUMERO_DOC FROM tbPrv26 WHERE NUMERO = 77"));
    run(jobs,
        QStringLiteral("INSERT INTO tbPrvv26 (NUMERO_DOC, CODICE, DESCRIZION, QUANTITA, PREZZ_VEND, ALIQCOD, "
                       "CODICE_IVA, ESCL, RUN) VALUES (?, 'CAP-01', 'Cappa aspirante', 2, 1500, 1, '22', 0, 0)"),
        {quote});
    prompt.answer(ui::vbOK);
    QString letter = QStringLiteral("M");
    StampMod(letter, QString(), nullptr, open(QStringLiteral("SELECT * FROM tbPrv26 WHERE NUMERO_DOC = ?"), {quote}),
             open(QStringLiteral("SELECT * FROM tbPrvv26 WHERE NUMERO_DOC = ? ORDER BY SQZ"), {quote}));
    QStringList texts;
    for (const QString &t : printers->texts())
        texts << t.trimmed();
    // The row's 1500 for 2 pieces prints as a unit price of 750,00; 22 % of 1500 is 330,00, which
    // gives 1.830,00.
    for (const char *expected : {"PREVENTIVO DI PRODUZIONE", "77", "10/03/2026", "CAP-01", "Cappa aspirante", "750,00",
                                 "1.500,00", "330,00", "1.830,00"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected << ": " << texts.join(u'|').toStdString();
    EXPECT_EQ(printers->ended, 1);
}

TEST_F(StampModTest, ATransportDocumentNamesThePurchaseDocumentOfEachLotAndScalesItsPurchasePrice)
{
    ui::TestPrompt prompt;
    const QString bolle = companyCatalogue(QStringLiteral("BOLLE"));
    // the goods-received document B-118 and a transport document with lots from it, from a
    // purchase invoice (none is kept here) and from a document that does not exist
    run(bolle, QStringLiteral("INSERT INTO tbMovCar26 (NUMERO, DATA, FATTFORN, NOMIN_CF) VALUES "
                              "(5, '12032026', 'B-118', 'FERRAMENTA ROSSI S.R.L.')"));
    run(bolle, QStringLiteral("INSERT INTO tbMov26 (NUMERO, DATA, CODICE_CF, NOMIN_CF, NUMDEC, RICARSCON) VALUES "
                              "(31, '20032026', 2, 'EDILNORD COSTRUZIONI S.P.A.', 2, -1)"));
    const QVariant document = scalar(bolle, QStringLiteral("SELECT NUMERO_DOC FROM tbMov26 WHERE NUMERO = 31"));
    // In VAR the first letter tells the kind of purchase document and the rest is its number:
    // "DB-118" leads to the goods-received document B-118, "F-77" to a purchase invoice, and
    // "DX-999" to a number that was not inserted.
    for (const auto &[code, var, price, factor] :
         {std::tuple{"VIT-01", "DB-118", 3.3333, 3.0}, std::tuple{"VIT-02", "F-77", 2.0, 0.0},
          std::tuple{"VIT-03", "DX-999", 1.5, 2.0}})
        run(bolle,
            QStringLiteral("INSERT INTO tbMovv26 (NUMERO_DOC, CODICE, QUANTITA, PREZZ_ACQU, PREZZ_VEND, FATMLT1, VAR, "
                           "ESCL) VALUES (?, ?, 1, ?, 10, ?, ?, 0)"),
            {document, QString::fromUtf8(code), price, factor, QString::fromUtf8(var)});
    const QString ximpostaz = companyCatalogue(QStringLiteral("XIMPOSTAZ"));
    run(ximpostaz, QStringLiteral("INSERT INTO tbMConf (MODD, CNT1, PRVW, CNT2) VALUES (1, 'D', 0, -1)"));
    // Five elements side by side from row 20. Their columns, 2, 14, 26, 38 and 64, are the second
    // figure of each cell in the expected strings.
    for (const auto &[campo, column, width, format] :
         {std::tuple{"CODICE", 2, 10, ""}, std::tuple{"VAR", 14, 10, ""}, std::tuple{"VAR DATA", 26, 10, ""},
          std::tuple{"VAR NOMIN", 38, 24, ""}, std::tuple{"PREZZ_ACQU", 64, 12, "#,##0.00"}})
        run(ximpostaz,
            QStringLiteral("INSERT INTO tbModuli (MODD, CNT1, CNT0, CNT3, CNT2, CAMPO, INIZIO_RIG, INIZIO_COL, RIGHE, "
                           "COLONNE, FORMATO, POSIZ) VALUES (1, 'D', ?, 'I', -1, ?, 20, ?, 30, ?, ?, 1)"),
            {column, QString::fromUtf8(campo), column, width, QString::fromUtf8(format)});
    // Prints the document under the given options and returns its body as "row/column:text" cells.
    // The options are global, so the previous values are kept and put back after the print, or the
    // second call and later tests would inherit them.
    const auto print = [&](short varSet, short factorMode) {
        const short keptSet = GOptions().VarSet, keptMode = GOptions().NoFatMlt, keptDecimals = GOptions().NumDecPrz;
        GOptions().VarSet = varSet;
        GOptions().NoFatMlt = factorMode;
        GOptions().NumDecPrz = 2;
        printers->outputs.clear();
        prompt.answer(ui::vbOK);
        QString letter = QStringLiteral("D");
        // Opened by hand because open() is bound to the jobs catalogue, while these tables are in
        // the one for transport documents.
        auto rs = std::make_shared<db::Recordset>();
        rs->Open(QStringLiteral("SELECT * FROM tbMovv26 WHERE NUMERO_DOC = ? ORDER BY SQZ"), bolle, db::adOpenKeyset,
                 db::adLockOptimistic, {document});
        auto head = std::make_shared<db::Recordset>();
        head->Open(QStringLiteral("SELECT * FROM tbMov26 WHERE NUMERO_DOC = ?"), bolle, db::adOpenKeyset,
                   db::adLockOptimistic, {document});
        StampMod(letter, QString(), nullptr, head, rs);
        GOptions().VarSet = keptSet;
        GOptions().NoFatMlt = keptMode;
        GOptions().NumDecPrz = keptDecimals;
        QStringList cells;
        // Positions are turned back from twips into rows, counted from the first body row, and
        // columns. Empty cells are left out, which is how a document that was not found shows up:
        // as a missing cell.
        for (const auto &o : printers->outputs)
            if (o.y >= 20 * 240 && !o.isPicture && !o.text.trimmed().isEmpty())
                cells << QStringLiteral("%1/%2:%3").arg((o.y - 20 * 240) / 240).arg(o.x / 120).arg(o.text.trimmed());
        return cells.join(u'|').toStdString();
    };
    // lots as purchase documents: the goods-received document's number, date and supplier;
    // a purchase invoice or a document not found prints nothing; the purchase price of a row
    // with a factor is scaled by it and rounded to the price decimals
    EXPECT_EQ(print(2, 6), std::string("0/2:VIT-01|0/14:B-118|0/26:12032026|0/38:FERRAMENTA ROSSI "
                                       "S.R.L.|0/64:10,00|1/2:VIT-02|1/64:2,00|2/2:VIT-03|2/64:3,00"));
    // lots as codes: VAR prints as it stands, its date and supplier print nothing, and the
    // purchase price is the row's own
    EXPECT_EQ(print(1, 1), std::string("0/2:VIT-01|0/14:DB-118|0/64:3,33|1/2:VIT-02|1/14:F-77|1/64:2,00|"
                                       "2/2:VIT-03|2/14:DX-999|2/64:1,50"));
}

// Every shipped layout, printed with a row that fills its columns (the longest code, a
// description longer than its column, six-figure amounts) and with a job that runs over two
// pages, lays its fields apart: no two texts of a line overlap or touch, and every one lies
// within the printable width of an A4 sheet in a printer (the PDF device's margins). The
// captions of the totals print with the totals, on the last page alone.
TEST_F(StampModTest, EveryShippedLayoutLaysItsFieldsApart)
{
    ui::TestPrompt prompt;
    // The width in twips: 8.27 inches at 1440 twips each, less the margin on both sides.
    const double printable = 8.27 * 1440 - 2 * report::pdfPrinterMarginTwips;
    run(jobs,
        QStringLiteral("INSERT INTO tbComm26 (NUMERO_DOC, TIPO, CODICE, DESCRIZION, UNITA_MIS1, QUANTITA, PREZZ_VEND, "
                       "ALIQCOD, CODICE_IVA, DATACONS, ESCL, RUN) VALUES (?, 'A', 'PAN-SAND40-XL-9', "
                       "'PANNELLO SANDWICH COIBENTATO 40MM RAL 9010 FINITURA GOFFRATA', 'kg', 1234.5, 123456.78, 1, "
                       "'22', '301026', 0, 0)"),
        {job});
    run(jobs, QStringLiteral("INSERT INTO tbPrv26 (NUMERO, DATA, DESCRIZIONE, CODICE_CF, NOMIN_CF, NUMDEC, ALIQCOD) "
                             "VALUES (78, '100326', 'OFFERTA CAPPE', 2, 'EDILNORD COSTRUZIONI S.P.A.', 2, 1)"));
    const QVariant quote = scalar(jobs, QStringLiteral("SELECT NUMERO_DOC FROM tbPrv26 WHERE NUMERO = 78"));
    run(jobs,
        QStringLiteral("INSERT INTO tbPrvv26 (NUMERO_DOC, CODICE, DESCRIZION, UNITA_MIS1, QUANTITA, PREZZ_VEND, "
                       "ALIQCOD, CODICE_IVA, ESCL, RUN) VALUES (?, 'CAP-INOX-1200-X', "
                       "'CAPPA ASPIRANTE INOX CON FILTRI A LABIRINTO E LUCI LED', 'nr', 2, 234567.89, 1, '22', 0, 0)"),
        {quote});
    // No date range here, so the statement has no placeholders and every open row with a delivery
    // date gets a slip, the long one above included.
    const QString slips =
        QStringLiteral(" AND RUN = 0 AND ESCL = 0 AND DATACONS IS NOT NULL AND RTrim(DATACONS) <> ''");
    // The print is a callback because the three families need different recordsets and conditions.
    // The callbacks capture local variables by reference and are run within this test.
    struct Printed {
        const char *letter;
        std::function<void(QString &)> print;
    };
    const QList<Printed> layouts{
        {"C", [&](QString &l) { StampMod(l, QString(), nullptr, header(), rows()); }},
        {"M",
         [&](QString &l) {
             StampMod(l, QString(), nullptr,
                      open(QStringLiteral("SELECT * FROM tbPrv26 WHERE NUMERO_DOC = ?"), {quote}),
                      open(QStringLiteral("SELECT * FROM tbPrvv26 WHERE NUMERO_DOC = ? ORDER BY SQZ"), {quote}));
         }},
        {"U", [&](QString &l) { StampMod(l, slips, nullptr, header(), rows()); }},
    };
    for (const Printed &p : layouts) {
        printers->outputs.clear();
        prompt.answer(ui::vbOK);
        QString letter = QString::fromLatin1(p.letter);
        p.print(letter);
        // An empty output would have no crowded fields and pass the check below, so it is ruled
        // out first.
        ASSERT_FALSE(printers->outputs.isEmpty()) << p.letter << "\n" << prompt.describe().toStdString();
        const QStringList crowded = crowdedFields(*printers, printable);
        EXPECT_TRUE(crowded.isEmpty()) << p.letter << "\n" << crowded.join(u'\n').toStdString();
    }

    // 45 rows: two pages, the totals and their captions on the second alone
    for (int i = 0; i < 41; ++i)
        run(jobs,
            QStringLiteral("INSERT INTO tbComm26 (NUMERO_DOC, TIPO, CODICE, DESCRIZION, QUANTITA, PREZZ_VEND, ALIQCOD, "
                           "CODICE_IVA, ESCL, RUN) VALUES (?, 'A', 'VITE-M8', 'VITE M8', 1, 1, 1, '22', 0, 0)"),
            {job});
    printers->outputs.clear();
    prompt.answer(ui::vbOK);
    QString letter = QStringLiteral("C");
    StampMod(letter, QString(), nullptr, header(), rows());
    QMap<int, QStringList> pages;
    for (const auto &o : printers->outputs)
        pages[o.page] << o.text.trimmed();
    // Indexing the map with a page that was not printed would quietly create an empty list, and
    // the first check below would then pass for nothing. The page count is therefore checked
    // first.
    ASSERT_EQ(pages.size(), 2) << printers->toText().toStdString();
    for (const QString &caption : {DizionMsg(10269), DizionMsg(10755)}) {
        EXPECT_FALSE(pages[1].contains(caption)) << caption.toStdString();
        EXPECT_TRUE(pages[2].contains(caption)) << caption.toStdString();
    }
    const QStringList crowded = crowdedFields(*printers, printable);
    EXPECT_TRUE(crowded.isEmpty()) << crowded.join(u'\n').toStdString();
}

// The shipped layouts print their headings, title and captions in the user's language: a US
// user reads them in English, with the US number convention.
TEST_F(StampModTest, TheShippedJobLayoutReadsInTheUsersLanguage)
{
    ui::TestPrompt prompt;
    // The language has to be set before the print, since the captions are resolved while the
    // layout is printed.
    GLocale().Iso = QStringLiteral("US");
    GLocale().LinguaCol = QStringLiteral("2");
    prompt.answer(ui::vbOK);
    QString letter = QStringLiteral("C");
    StampMod(letter, QString(), nullptr, header(), rows());
    QStringList texts;
    for (const QString &t : printers->texts())
        texts << t.trimmed();
    // The last two values are the amounts known from the Italian print, with comma and point
    // exchanged: 13.662,02 becomes 13,662.02.
    for (const char *expected : {"JOB ORDER", "Code", "Description", "Unit", "Ordered", "Delivered", "Price", "Amount",
                                 "VAT", "Taxable", "Total", "Page", "8,000.00", "13,662.02"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected << ": " << texts.join(u'|').toStdString();
    // contains() compares whole cells, so an Italian word inside a longer text, such as a row's
    // description, doesn't count as an untranslated caption.
    for (const char *italian :
         {"COMMESSA", "Codice", "Descrizione", "Ordinato", "Consegnato", "Importo", "Imponibile", "Totale"})
        EXPECT_FALSE(texts.contains(QString::fromUtf8(italian))) << italian;
}
