// A demonstration job as a clerk fulfils and prints it, on an Italian and on a US installation:
// one of its lines set on the card to deliver less, "Evasione" with its dialog at its defaults,
// then the job on its designed layout ("Stampa Documento", on the PDF device of a workstation
// without printers) and "Dettaglio completo" in the report viewer: each line with what was
// ordered and what was delivered, the job's totals, and the job's number as its card shows it.
#include "JobsFixture.h"
#include "core/GlobalFolders.h"
#include "jobs/frmEvas.h"
#include "platform/report/PdfPrinter.h"
#include "platform/ui/TestPrompt.h"
#include "printing/ReportViewers.h"
#include "support/WindowPdfPrint.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QRegularExpression>

namespace
{

class JobFulfilledPrintTest : public JobsTest, public ::testing::WithParamInterface<const char *>
{
protected:
    QString installationCountry() const override { return QString::fromLatin1(GetParam()); }
    void SetUp() override
    {
        JobsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // a US user reads the English texts and the English reports, as the login sets them
        if (us()) {
            GLocale().Dizionario = QStringLiteral("English");
            GLocale().LinguaCol = QStringLiteral("2");
            GFolders().CartellaStampe = GFolders().CartellaCondivisa + QStringLiteral("STAMPE-US\\");
        }
    }
    void TearDown() override
    {
        frmEvas::setShowHook({});
        frmSqlXX::setModalRunner({});
        closeViewers();
        JobsTest::TearDown();
        report::resetCurrentPrinter();
        report::setPdfTarget(std::nullopt);
    }
    bool us() const { return installationCountry() == QLatin1String("US"); }
    // An amount as the clerk reads it: 1.234,56, or 1,234.56 on a US installation.
    QString amount(const char *italian) const
    {
        QString text = QString::fromLatin1(italian);
        if (us())
            for (QChar &c : text)
                c = c == u'.' ? u',' : c == u',' ? u'.' : c;
        return text;
    }

    // Types `text` into the cell of the card's lines grid that shows `field`, on `row`, as a
    // click and Enter do.
    static void typeInLine(frmComm &w, int row, const QString &field, const QString &text)
    {
        ui::DataGrid *grid = w.GridMovv;
        int column = -1;
        for (int c = 0; c < grid->model()->columnCount() && column < 0; ++c)
            if (grid->Columns(c).DataField() == field)
                column = c;
        ASSERT_GE(column, 0) << field.toStdString();
        const QModelIndex index = grid->model()->index(row, column);
        grid->setCurrentIndex(index);
        grid->edit(index);
        auto *editor = grid->viewport()->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static ui::Tool &tool(frmComm &w, const char *name)
    {
        return w.ActiveBar22->Bands(QStringLiteral("Principale")).Tools(QString::fromLatin1(name));
    }

    // The detail rows of the report shown, each its cells' texts in column order.
    static QList<QStringList> detailRows(const report::PageList &pages)
    {
        QList<QStringList> rows;
        for (const report::Page &page : pages.pages) {
            QMap<int, QMap<int, QString>> byRow;
            for (const report::PageItem &i : page.items)
                if (i.kind == report::PageItem::Text && i.band == report::Band::Detail)
                    byRow[i.row][i.column] = QString(i.text).replace(u'\n', u' ');
            for (const QMap<int, QString> &cells : std::as_const(byRow))
                rows << cells.values();
        }
        return rows;
    }
    static QStringList bandTexts(const report::PageList &pages, report::Band band)
    {
        QStringList texts;
        for (const report::Page &page : pages.pages)
            for (const report::PageItem &i : page.items)
                if (i.kind == report::PageItem::Text && i.band == band)
                    texts << QString(i.text).replace(u'\n', u' ');
        return texts;
    }
};

} // namespace

TEST_P(JobFulfilledPrintTest, AFulfilledJobPrintsWhatWasOrderedAndDeliveredUnderItsCardsNumber)
{
    ui::TestPrompt prompt;
    const int job =
        scalar(commesse(),
               QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 WHERE DESCRIZIONE = 'QUADRO ELETTRICO LINEA 2'"))
            .toInt();
    ASSERT_GT(job, 0);
    frmComm *w = editCard(prompt, job);
    ASSERT_NE(w, nullptr);
    // the card's number, which the prints must show
    const QString cardNumber = w->Text2->text().trimmed();
    EXPECT_EQ(cardNumber, QString::number(job));

    // the screws' line delivers 3 of its 7 pieces, the other lines all they ordered; "Evasione"
    // into a transport document (the dialog's own choice in Italy; a US dialog opens on the
    // invoice, and the demonstration's last invoice is dated after the working date), its boxes
    // (the stock's notice, the saving) answered
    typeInLine(*w, 0, QStringLiteral("QUANTITA1"), QStringLiteral("3"));
    frmEvas::setShowHook([](frmEvas &d) {
        d.Opt1->click();
        d.ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Conferma")).Click();
    });
    prompt.answer(ui::vbOK).answer(ui::vbOK).answer(ui::vbOK);
    tool(*w, "Evasione").Click();
    frmEvas::setShowHook({});
    QCoreApplication::processEvents();
    ASSERT_EQ(
        scalar(commesse(), QStringLiteral("SELECT COUNT(*) FROM tbComm26 WHERE NUMERO_DOC = ? AND RUN = 1"), {job})
            .toInt(),
        3)
        << prompt.describe().toStdString();
    prompt.clear();
    EXPECT_EQ(w->Text2->text().trimmed(), cardNumber);

    // on its designed layout: code, description, unit (none on a line left with nothing to
    // deliver), ordered, delivered, price, amount and VAT code; the totals; the card's number
    const PrintedPdf pdf = printToPdfDevice(w->ActiveBar22->Bands(0).Tools(QStringLiteral("Stampa")), 4);
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    const QString date = us() ? QStringLiteral("01/04/2026") : QStringLiteral("04/01/2026");
    const QString title = us() ? QStringLiteral("JOB ORDER") : QStringLiteral("COMMESSA");
    EXPECT_TRUE(pdf.text.contains(QRegularExpression(title + QStringLiteral("\\s+") + cardNumber +
                                                     QStringLiteral(" +") + QRegularExpression::escape(date))))
        << "the card's number " << cardNumber.toStdString() << "\n"
        << pdf.text.toStdString();
    // each line of the print: its cells apart by blanks
    const QList<QStringList> lines{
        {QStringLiteral("VIT-M8X40"), QStringLiteral("VITE TE ZINCATA M8X40"), QStringLiteral("PZ"), amount("7,00"),
         amount("3,00"), amount("15,28"), amount("106,96"), QStringLiteral("22")},
        {QStringLiteral("DAD-M8"), QStringLiteral("DADO ESAGONALE ZINCATO M8"), amount("8,00"), amount("8,00"),
         amount("19,50"), amount("156,00"), QStringLiteral("22")},
        {QStringLiteral("2"), QStringLiteral("PIEGATURA"), amount("3,00"), amount("3,00"), amount("54,00"),
         amount("162,00"), QStringLiteral("22")},
        {QStringLiteral("TRASPORTO E POSA IN OPERA"), amount("1,00"), amount("1,00"), amount("175,00"),
         amount("175,00"), QStringLiteral("22")},
        {us() ? QStringLiteral("Taxable") : QStringLiteral("Imponibile"), amount("599,96")},
        {us() ? QStringLiteral("Total") : QStringLiteral("Totale"), amount("731,95")},
    };
    for (const QStringList &line : lines) {
        QStringList cells;
        for (const QString &cell : line)
            cells << QRegularExpression::escape(cell);
        EXPECT_TRUE(pdf.text.contains(QRegularExpression(
            QStringLiteral("(^|\\n) *") + cells.join(QStringLiteral(" +")) + QStringLiteral(" *(\\n|$)"))))
            << line.join(u'|').toStdString() << "\n"
            << pdf.text.toStdString();
    }

    // in full detail, from the print-choice dialog's own dates: the same lines and their total
    frmSqlXX::setModalRunner([](frmSqlXX &d) {
        d.option(1)->click();
        d.ActiveBar21_ToolClick(&d.tool(QStringLiteral("Anteprima")));
    });
    w->ActiveBar22->Bands(0).Tools(QStringLiteral("Stampa")).Click();
    frmSqlXX::setModalRunner({});
    const QList<frmSttpV *> viewers = openViewers();
    ASSERT_EQ(viewers.size(), 1) << prompt.describe().toStdString();
    const report::PageList &pages = viewers[0]->pages();
    EXPECT_EQ(detailRows(pages), (QList<QStringList>{
                                     {QStringLiteral("VIT-M8X40"), QStringLiteral("VITE TE ZINCATA M8X40"),
                                      QStringLiteral("PZ"), amount("7,00"), amount("3,00"), amount("106,96")},
                                     {QStringLiteral("DAD-M8"), QStringLiteral("DADO ESAGONALE ZINCATO M8"),
                                      QStringLiteral("PZ"), amount("8,00"), amount("8,00"), amount("156,00")},
                                     {QStringLiteral("2"), QStringLiteral("PIEGATURA"), QStringLiteral("ORE"),
                                      amount("3,00"), amount("3,00"), amount("162,00")},
                                     {QString(), QStringLiteral("TRASPORTO E POSA IN OPERA"), QStringLiteral("PZ."),
                                      amount("1,00"), amount("1,00"), amount("175,00")},
                                 }));
    const QStringList groups = bandTexts(pages, report::Band::GroupHeader);
    ASSERT_EQ(groups.size(), 1);
    EXPECT_TRUE(groups[0].startsWith((us() ? QStringLiteral("Job: ") : QStringLiteral("Commessa: ")) + cardNumber +
                                     QStringLiteral(" - ") + date))
        << groups[0].toStdString();
    EXPECT_TRUE(bandTexts(pages, report::Band::GrandTotal).contains(amount("599,96")))
        << bandTexts(pages, report::Band::GrandTotal).join(u'|').toStdString();
    closeViewers();
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Countries, JobFulfilledPrintTest, ::testing::Values("IT", "US"),
                         [](const ::testing::TestParamInfo<const char *> &country) {
                             return std::string(country.param);
                         });
