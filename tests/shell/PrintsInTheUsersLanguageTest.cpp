// The prints a clerk hands on as PDF files, on an Italian and on a US installation, and the
// figures a US clerk reads beside them: the program started on its installation file and ADMIN
// logged in (a US user's reports folder is STAMPE-US), each print run from the window a clerk
// runs it from and written as a PDF file by the viewer's "PDF", its text read back. A US
// clerk reads the English copies, titles, headings, page counters and totals; an Italian one
// the Italian texts.

#include "ShellFixture.h"

#include "articles/frmSeekA.h"
#include "articles/frmSeekSt.h"
#include "core/DataAccess.h"
#include "jobs/frmComm.h"
#include "platform/db/HostPaths.h"
#include "platform/db/Recordset.h"
#include "platform/db/Session.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "printing/ReportViewers.h"
#include "printing/frmSModST.h"
#include "printing/frmSqlXX.h"
#include "printing/frmSttp.h"
#include "printing/frmSttpV.h"
#include "shell/PrincTesor.h"
#include "support/ModalRunner.h"
#include "support/PdfPages.h"
#include "support/UserTyping.h"
#include "support/WindowWords.h"
#include "treasury/frmTesAnP.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolBar>

namespace
{

class PrintsInTheUsersLanguageTest : public StartedProgramTest, public ::testing::WithParamInterface<const char *>
{
protected:
    QString installationCountry() const override { return QString::fromLatin1(GetParam()); }
    bool us() const { return installationCountry() == QLatin1String("US"); }

    // The program started and ADMIN logged in on 15 March 2026.
    PrincTesor *start() { return startAsAdmin(us() ? QStringLiteral("031526") : QStringLiteral("150326")); }
    QString catalogue(const char *name) const
    {
        return stored(QStringLiteral("DITTE\\DITTA001\\") + QLatin1String(name) + QStringLiteral(".mdf"));
    }
    QVariant scalar(const QString &file, const QString &sql, const QVariantList &params = {})
    {
        const db::QueryResult r = db::pooledSession(connectionStringFor(file))->execute(sql, params);
        return r.rowCount > 0 ? r.cells[0] : QVariant();
    }

    // The viewer's "PDF" as the clerk uses it (Yes to writing it into the documents folder, OK
    // to the box naming the file): the text of the file written, as pdftotext lays it out.
    static QString viewerPdfText(frmSttpV *viewer, ui::TestPrompt &prompt)
    {
        QAction *pdf = viewer->findChild<QAction *>(QStringLiteral("PDF"));
        if (!pdf) {
            ADD_FAILURE() << "the viewer has no PDF tool";
            return QString();
        }
        prompt.answer(ui::vbYes).answer(ui::vbOK);
        pdf->trigger();
        const QString written = prompt.texts().value(prompt.texts().size() - 1).section(u'[', -1).section(u']', 0, 0);
        prompt.clear();
        if (written.isEmpty() || !QFileInfo::exists(db::hostPath(written))) {
            ADD_FAILURE() << "no PDF file written: " << written.toStdString();
            return QString();
        }
        return pdfText(db::hostPath(written));
    }
    // The text of the PDF of the one viewer a print left open, which is closed then.
    static QString openViewerPdfText(ui::TestPrompt &prompt)
    {
        const QList<frmSttpV *> viewers = openViewers();
        if (viewers.size() != 1) {
            ADD_FAILURE() << viewers.size() << " viewers open; boxes: " << prompt.describe().toStdString();
            return QString();
        }
        const QString text = viewerPdfText(viewers.first(), prompt);
        closeViewers();
        return text;
    }
    // The text of the PDF of the viewer a modal print opens while `print` runs.
    static QString modalViewerPdfText(ui::TestPrompt &prompt, const std::function<void()> &print)
    {
        QString text;
        bool seen = false;
        QTimer watch;
        int tries = 0;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *v = qobject_cast<frmSttpV *>(top); v && v->isVisible() && !v->pages().pages.isEmpty()) {
                    watch.stop();
                    seen = true;
                    text = viewerPdfText(v, prompt);
                    v->unload();
                    return;
                }
            if (++tries > 500) {
                watch.stop();
                for (QWidget *top : QApplication::topLevelWidgets())
                    if (auto *v = qobject_cast<frmSttpV *>(top))
                        v->unload();
            }
        });
        watch.start(20);
        print();
        watch.stop();
        if (!seen)
            ADD_FAILURE() << "no viewer opened; boxes: " << prompt.describe().toStdString();
        return text;
    }

    // Holds a PDF's text against the words of each language: the user's are all there, the
    // other language's none.
    void expectLanguage(const char *print, const QString &text, const QStringList &italian, const QStringList &english)
    {
        SCOPED_TRACE(print);
        ASSERT_FALSE(text.isEmpty());
        // a word whole ("Total" is not in "Totale", nor "Note" in "Notes")
        const auto holds = [&text](const QString &word) {
            return text.contains(QRegularExpression(QStringLiteral("(?<!\\w)") + QRegularExpression::escape(word) +
                                                    QStringLiteral("(?!\\w)")));
        };
        QStringList missing, other;
        for (const QString &word : us() ? english : italian)
            if (!holds(word))
                missing << word;
        for (const QString &word : us() ? italian : english)
            if (holds(word))
                other << word;
        EXPECT_EQ(missing, QStringList()) << text.toStdString();
        EXPECT_EQ(other, QStringList()) << text.toStdString();
    }
};

std::string countryName(const ::testing::TestParamInfo<const char *> &info)
{
    return info.param;
}

// The demonstration's custom prints of "Stampe Varie" (the bank movements of the year by bank,
// those of a period), and the analysis by causal from its window.
TEST_P(PrintsInTheUsersLanguageTest, TheCustomTreasuryPrintsAndTheAnalysisByCausal)
{
    ui::TestPrompt prompt;
    PrincTesor *main = start();
    ASSERT_NE(main, nullptr) << prompt.describe().toStdString();
    // the period print's own dates, read alike in either order of day and month (1 January and
    // 12 December), so that it prints whatever order the dates are read in
    db::pooledSession(connectionStringFor(catalogue("XIMPOSTAZ")))
        ->execute(QStringLiteral("UPDATE tbStamp SET DATA1 = '010126', DATA2 = '121226' WHERE FILERPT = ?"),
                  {QStringLiteral("STAMPE\\TesMovPeriodo.rpt")});

    frmSttp *prints = click<frmSttp>(main, QStringLiteral("Zavro Tesoreria"), QStringLiteral("Stampe Varie"));
    ASSERT_NE(prints, nullptr) << prompt.describe().toStdString();
    const auto printDefinition = [&](const QString &report) {
        const db::RecordsetPtr rs = prints->DatSttp->Recordset();
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            if (rs->value(QStringLiteral("FILERPT")).toString() == report)
                break;
        if (rs->Eof()) {
            ADD_FAILURE() << "no custom print of " << report.toStdString();
            return QString();
        }
        prints->ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Stampa")).Click();
        QCoreApplication::processEvents();
        return openViewerPdfText(prompt);
    };
    expectLanguage("the year's movements by bank", printDefinition(QStringLiteral("STAMPE\\TesMovAnno.rpt")),
                   {"Movimenti per banca", "Pagina 1 di", "Data", "Valuta", "Causale", "Note", "Entrate", "Uscite",
                    "Banca:", "Totale"},
                   {"Movements by bank", "Page 1 of", "Date", "Value date", "Transaction Type", "Notes", "Receipts",
                    "Payments", "Bank:", "Total"});
    expectLanguage(
        "the movements of a period", printDefinition(QStringLiteral("STAMPE\\TesMovPeriodo.rpt")),
        {"Stampe Tesoreria", "Pagina 1 di", "Data", "Banca", "Causale", "Entrate", "Uscite", "Totale"},
        {"Treasury prints", "Page 1 of", "Date", "Bank", "Transaction Type", "Receipts", "Payments", "Total"});
    prints->Uscita();

    // the analysis by causal of 2026, printed from its window
    auto *analysis = click<frmTesAnP>(main, QStringLiteral("zToolbarT"), QStringLiteral("Ripartizioni per Causale"));
    ASSERT_NE(analysis, nullptr) << prompt.describe().toStdString();
    analysis->Combo3->setCurrentIndex(analysis->Combo3->findText(QStringLiteral("2026")));
    prompt.answer(ui::vbYes);
    analysis->ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Elabora"));
    prompt.clear();
    ASSERT_GT(analysis->DatAn->Recordset()->RecordCount(), 0);
    analysis->ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Stampa"));
    QCoreApplication::processEvents();
    const QString byCausal = openViewerPdfText(prompt);
    expectLanguage("the analysis by causal", byCausal, {"Analisi per Causale", "Pagina 1 di", "Causali", "Totale"},
                   {"Analysis by transaction type", "Page 1 of", "Transaction Types", "Total"});
    // the totals row too: a US clerk reads "Total" under the column headed "Total"
    if (us()) {
        EXPECT_GE(byCausal.count(QStringLiteral("Total")), 2) << byCausal.toStdString();
    }
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}

// The three prints of the stock-load window: an article's batches, with the detail their
// commitment and order lines, and from the side bar its production commitments.
TEST_P(PrintsInTheUsersLanguageTest, TheStockLoadPrints)
{
    ui::TestPrompt prompt;
    PrincTesor *main = start();
    ASSERT_NE(main, nullptr) << prompt.describe().toStdString();
    const auto article = [&](const char *code) {
        return scalar(catalogue("ARTICOLI"), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = ?"),
                      {QString::fromLatin1(code)})
            .toLongLong();
    };
    // the window on an article, as the article picker opens it
    const auto withWindow = [&](qlonglong number, const std::function<void(frmSeekSt &)> &user) {
        auto caller = std::make_shared<db::Recordset>();
        caller->Open(QStringLiteral("SELECT NUMERO, UNITA_MIS1, 10 AS QUANTITA FROM tbArticoli WHERE NUMERO = ?"),
                     connectionStringFor(catalogue("ARTICOLI")), db::adOpenKeyset, db::adLockReadOnly, {number});
        ModalRunner<frmSeekSt> runner(user);
        VisSituazCarico(QString(), QString(), number, caller);
    };
    QString batches, lines, production;
    withWindow(article("GUA-NITRILE"), [&](frmSeekSt &w) {
        batches = modalViewerPdfText(prompt, [&] { w.tool(QStringLiteral("Stampa")).Click(); });
        w.tool(QStringLiteral("Dettaglio Riga")).Click();
        lines = modalViewerPdfText(prompt, [&] { w.tool(QStringLiteral("Stampa")).Click(); });
        w.tool(QStringLiteral("Uscita")).Click();
    });
    withWindow(article("VIT-M8X30"), [&](frmSeekSt &w) {
        w.tool(QStringLiteral("Dettaglio Riga")).Click();
        production = modalViewerPdfText(prompt, [&] { w.sideTool(QStringLiteral("Stampa")).Click(); });
        w.tool(QStringLiteral("Uscita")).Click();
    });
    expectLanguage("the batches", batches,
                   {"Situazione Carico", "Pagina 1 di", "Articolo:", "Lotto", "Fornitore", "Prezzo Acq.", "Valuta",
                    "Ordinato", "Impegnato", "Totale"},
                   {"Stock Load", "Page 1 of", "Article:", "Batch", "Supplier", "Purchase", "Currency", "On Order",
                    "Committed", "Total"});
    expectLanguage("the batches' lines", lines,
                   {"Dettaglio Impegni-Ordini", "Pagina 1 di", "Rif. Ord.", "Dt. Cons.", "Totale"},
                   {"Commitments and Orders", "Page 1 of", "Order Ref.", "Delivery", "Total"});
    expectLanguage("the production commitments", production,
                   {"Impegni di Produzione", "Pagina 1 di", "Lanc./Car.", "Dt. Imp.", "Ord. Cli.", "Totale"},
                   {"Production Commitments", "Page 1 of", "Launch/Load", "Committed On", "Cust. Order", "Total"});
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}

// Beside the prints, on a job's card: a line typed on the empty last row shows its VAT rate as
// the other lines do; the article picker's price label names the list in force in the user's
// words and its totals read as amounts; the print dialog shows the orientation as a picture of
// a sheet, not as a character.
TEST_P(PrintsInTheUsersLanguageTest, TheJobCardsFiguresAndItsDialogs)
{
    ui::TestPrompt prompt;
    PrincTesor *main = start();
    ASSERT_NE(main, nullptr) << prompt.describe().toStdString();
    frmComm *jobs = click<frmComm>(main, QStringLiteral("zToolbarC"), QStringLiteral("Commesse"));
    ASSERT_NE(jobs, nullptr) << prompt.describe().toStdString();
    jobs->SSTab1->setCurrentIndex(1);
    QCoreApplication::processEvents();

    // the print dialog of "Stampa Documento"
    QStringList dialog;
    bool standing = false;
    QSize picture;
    {
        ModalRunner<frmSqlXX> choices([](frmSqlXX &d) {
            d.Opt4->setChecked(true);
            d.ActiveBar21_ToolClick(&d.tool(QStringLiteral("Anteprima")));
        });
        ModalRunner<frmSModST> runner([&](frmSModST &d) {
            dialog = windowwords::shownTexts(&d);
            standing = d.Option1->isChecked();
            picture = d.Picture1->pixmap().size();
            d.clickTool(QStringLiteral("Uscita"));
        });
        jobs->ActiveBar22->click(QStringLiteral("Principale"), QStringLiteral("Stampa"));
    }
    // after "Landscape" the clerk reads the language's caption, no box standing for a sheet
    const qsizetype after = dialog.indexOf(us() ? QStringLiteral("Landscape") : QStringLiteral("Orizzontale"));
    ASSERT_GE(after, 0) << dialog.join(u'|').toStdString();
    EXPECT_EQ(dialog.value(after + 1), us() ? QStringLiteral("Language") : QStringLiteral("Lingua"))
        << dialog.join(u'|').toStdString();
    EXPECT_FALSE(dialog.contains(QStringLiteral("\u25AF")) || dialog.contains(QStringLiteral("\u25AD")));
    // the picture: a sheet standing for "Portrait", lying for "Landscape"
    EXPECT_EQ(picture.height() > picture.width(), standing) << picture.width() << "x" << picture.height();
    EXPECT_FALSE(picture.isEmpty());

    jobs->AbilitaModifica();
    ASSERT_TRUE(jobs->headerLocked()) << prompt.describe().toStdString();
    // the article picker of the card's lines: the tenth list, and 2 at 0.30 on the second one
    QString tenth, second, total;
    {
        ModalRunner<frmSeekA> runner([&](frmSeekA &d) {
            const db::RecordsetPtr rs = d.DatSeekA->Recordset();
            rs->MoveFirst();
            d.Combo2->setCurrentIndex(d.Combo2->findText(QStringLiteral("0")));
            emit d.Combo2->activated(d.Combo2->currentIndex());
            tenth = d.Label2->text();
            d.Combo2->setCurrentIndex(d.Combo2->findText(QStringLiteral("2")));
            emit d.Combo2->activated(d.Combo2->currentIndex());
            second = d.Label2->text();
            d.MaskEdBox1->setText(QStringLiteral("2"));
            d.MaskEdBox2->setText(us() ? QStringLiteral("0.30") : QStringLiteral("0,30"));
            d.MaskEdBox3->setText(QStringLiteral("0"));
            d.CalcTot();
            total = d.Text2->text();
            d.Unload();
        });
        jobs->ActiveBarPP->click(QStringLiteral("Principale"), QStringLiteral("Articoli"));
    }
    EXPECT_EQ(tenth, us() ? QStringLiteral("(10th) Base price") : QStringLiteral("(10°) Prezzo Base"));
    EXPECT_EQ(second, us() ? QStringLiteral("(2nd) Base price") : QStringLiteral("(2°) Prezzo Base"));
    EXPECT_EQ(total, us() ? QStringLiteral("0.60") : QStringLiteral("0,60"));

    // a line typed on the empty last row: its VAT rate reads as the job's other lines read theirs
    ui::DataGrid *grid = jobs->GridMovv;
    const int rows = grid->model()->rowCount();
    ASSERT_GE(rows, 2);
    const QString other = grid->model()->index(0, 13).data().toString();
    typeIntoCell(grid, rows - 1, 2, QStringLiteral("VERNICIATURA A POLVERE"));
    QCoreApplication::processEvents();
    const db::RecordsetPtr lines = jobs->DatMovv->Recordset();
    int typed = -1;
    int row = 0;
    for (lines->MoveFirst(); !lines->Eof(); lines->MoveNext(), ++row)
        if (lines->value(QStringLiteral("DESCRIZION")).toString().trimmed() == QLatin1String("VERNICIATURA A POLVERE"))
            typed = row;
    ASSERT_GE(typed, 0) << prompt.describe().toStdString();
    EXPECT_EQ(other, QStringLiteral("22"));
    EXPECT_EQ(grid->model()->index(typed, 13).data().toString(), QStringLiteral("22"));
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Countries, PrintsInTheUsersLanguageTest, ::testing::Values("IT", "US"), countryName);

} // namespace
