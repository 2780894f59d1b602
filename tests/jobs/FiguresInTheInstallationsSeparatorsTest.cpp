// The figures a clerk reads on the prints and in the process log, on an Italian and on a US
// installation: 1.234,50 in Italy, 1,234.50 in the US. A table of the places that write them,
// each tried on both: an invoice's instalments on its designed layout (the block of the
// instalments, with its own format and with the default one, and the block of the currency
// instalments), a job's discounts and variant quantities on its layout as the jobs window
// prints it, the figures of the process log of a fulfilment run from the jobs window, and the
// prices on the labels of a job's rows.
#include "JobsFixture.h"

#include "core/GlobalFolders.h"
#include "core/ProcessLog.h"
#include "jobs/frmEvas.h"
#include "platform/db/HostPaths.h"
#include "platform/report/RecordingPrinter.h"
#include "printing/EtichSTMP.h"
#include "printing/StampMod.h"
#include "support/PdfPages.h"
#include "support/WindowPdfPrint.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringDecoder>

#include <tuple>

namespace jobs_installation_separators_test
{

class SeparatorsTest;

// A place that writes figures, and its check on the test's installation.
struct FigurePlace {
    const char *name;
    void (SeparatorsTest::*check)();
};

void PrintTo(const FigurePlace &place, std::ostream *os)
{
    *os << place.name;
}

class SeparatorsTest : public JobsTest, public ::testing::WithParamInterface<std::tuple<FigurePlace, const char *>>
{
public:
    void invoiceInstalments();
    void jobDiscountsAndVariants();
    void fulfilmentLog();
    void jobLabelPrices();

protected:
    QString installationCountry() const override { return QString::fromLatin1(std::get<1>(GetParam())); }
    void SetUp() override
    {
        JobsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        readInstallationFile();
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *labels = w->findChild<EtichSTMP *>())
                labels->close();
        frmEvas::setShowHook({});
        report::resetCurrentPrinter();
        report::setPdfTarget(std::nullopt);
        JobsTest::TearDown();
    }

    bool us() const { return installationCountry() == QLatin1String("US"); }
    // A figure as the clerk reads it: written here the Italian way, its separators swapped on a
    // US installation.
    QString figure(const char *italian) const
    {
        QString text = QString::fromLatin1(italian);
        if (us())
            for (QChar &c : text)
                c = c == u'.' ? u',' : c == u',' ? u'.' : c;
        return text;
    }
    QString catalogue(const char *name) const { return companyCatalogue(QString::fromLatin1(name)); }
    qlonglong demoJob() const
    {
        return scalar(commesse(),
                      QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 WHERE DESCRIZIONE = 'QUADRO ELETTRICO LINEA 2'"))
            .toLongLong();
    }
    QVariant scalar(const QString &connection, const QString &sql, const QVariantList &params = {}) const
    {
        const db::QueryResult r = db::pooledSession(connection)->execute(sql, params);
        return r.rowCount > 0 ? r.cells.value(0) : QVariant();
    }
};

// The demonstration's first invoice with one instalment of 1234.5, due on 16 December 2026, in
// its slots and in its currency schedule, printed on a layout of its rows' codes and two blocks:
// the instalments (with the block's format, and with none: "#,##0") and the currency instalments.
void SeparatorsTest::invoiceInstalments()
{
    const QString fatture = catalogue("FATTURE"), ximpostaz = catalogue("XIMPOSTAZ");
    auto header = std::make_shared<db::Recordset>();
    const QString invoice =
        QStringLiteral("SELECT * FROM tbMovFV26 WHERE NUMERO_DOC = (SELECT MIN(NUMERO_DOC) FROM tbMovFV26)");
    header->Open(invoice, fatture, db::adOpenStatic, db::adLockReadOnly);
    ASSERT_FALSE(header->Eof());
    const QVariant document = header->value(QStringLiteral("NUMERO_DOC"));
    header->Close();
    const QDate due(2026, 12, 16);
    const QString slotDate = due.toString(us() ? QStringLiteral("MM/dd/yy") : QStringLiteral("dd/MM/yy"));
    run(fatture,
        QStringLiteral("UPDATE tbMovFV26 SET SCADTOT1 = 1234.5, SCADDAT1 = ?, SCADTOT2 = 0, SCADTOT3 = 0, SCADTOT4 = "
                       "0, SCADTOT5 = 0, RITENUTA = 0 WHERE NUMERO_DOC = ?"),
        {slotDate, document});
    header->Open(invoice, fatture, db::adOpenStatic, db::adLockReadOnly);
    run(catalogue("ANNI"),
        QStringLiteral("INSERT INTO tbSosp (CNT, NUMERO, NUMEROBIS, DATA, DATA_SCAD, TOTVALUTA) VALUES ('V', ?, ?, ?, "
                       "?, 1234.5)"),
        {header->value(QStringLiteral("NUMERO")), header->value(QStringLiteral("NUMEROBIS")),
         header->value(QStringLiteral("DATA")), QDateTime(due, QTime(0, 0))});
    run(ximpostaz, QStringLiteral("INSERT INTO tbMConf (MODD, CNT1, PRVW, CNT2) VALUES (1, 'F', 0, -1)"));
    run(ximpostaz, QStringLiteral("INSERT INTO tbModuli (MODD, CNT1, CNT0, CNT3, CNT2, CAMPO, INIZIO_RIG, INIZIO_COL, "
                                  "RIGHE, COLONNE, POSIZ, COMPRESSO) VALUES (1, 'F', 3, 'I', -1, 'CODICE', 10, 0, 15, "
                                  "15, 1, 0)"));
    for (const auto &[order, caption, english, row] :
         {std::tuple{1, "Scadenze", "Due dates", 30}, std::tuple{2, "Scadenze (Valuta)", "Due dates (currency)", 40}})
        run(ximpostaz,
            QStringLiteral("INSERT INTO tbModuli (MODD, CNT1, CNT0, CNT3, CNT2, STRINGA1, STRINGA2, INIZIO_RIG, "
                           "INIZIO_COL, RIGHE, COLONNE, POSIZ, COMPRESSO) VALUES (1, 'F', ?, 'M', -1, ?, ?, ?, 0, 5, "
                           "40, 1, 0)"),
            {order, QString::fromUtf8(caption), QString::fromUtf8(english), row});

    GSession().NumUtente = 7;
    report::RecordingPrinter printers(QStringList{QStringLiteral("Ufficio")});
    report::currentPrinter().setDeviceName(QStringLiteral("Ufficio"));
    const QString shownDue = due.toString(us() ? QStringLiteral("MM/dd/yyyy") : QStringLiteral("dd/MM/yyyy"));
    const struct {
        const char *format; // the instalments' block's
        const char *instalment, *currency;
    } cases[] = {{"#,###.#0", "1.234,50", "1.234,50"}, {"", "1.235", "1.234,50"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("instalments' format \"") + c.format + '"');
        run(ximpostaz, QStringLiteral("UPDATE tbModuli SET FORMATO = ? WHERE CNT1 = 'F' AND STRINGA1 = 'Scadenze'"),
            {c.format[0] ? QVariant(QString::fromLatin1(c.format)) : QVariant()});
        printers.outputs.clear();
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK); // message 3: print on the layout's printer
        QString letter = QStringLiteral("F");
        auto rows = std::make_shared<db::Recordset>();
        rows->Open(QStringLiteral("SELECT * FROM tbMovvFV26 WHERE NUMERO_DOC = ? ORDER BY SQZ"), fatture,
                   db::adOpenKeyset, db::adLockOptimistic, {document});
        header->MoveFirst();
        StampMod(letter, QString(), nullptr, header, rows);
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(3)});
        // each block's line: the amount, three blanks, the due date; the instalments' block prints
        // its lines as they stand, the amount right-aligned in 11, the currency block trimmed
        const QStringList printed = printers.texts();
        const QString instalment = figure(c.instalment).rightJustified(11) + QStringLiteral("   ") + slotDate;
        const QString currency = figure(c.currency) + QStringLiteral("   ") + shownDue;
        EXPECT_TRUE(printed.contains(instalment))
            << instalment.toStdString() << " in " << printed.join(u'|').toStdString();
        EXPECT_TRUE(printed.contains(currency)) << currency.toStdString() << " in " << printed.join(u'|').toStdString();
    }
}

// A job's line with its two discounts (12.5 and 2.5, in a column of "#,##0.00") and its
// variant quantities (2.75 and 12.5), on the job's layout as "Stampa Documento" prints it from
// the jobs window.
void SeparatorsTest::jobDiscountsAndVariants()
{
    const qlonglong job = demoJob();
    ASSERT_GT(job, 0);
    const QString ximpostaz = catalogue("XIMPOSTAZ");
    run(commesse(), QStringLiteral("UPDATE tbCom26 SET RICARSCON = -1 WHERE NUMERO_DOC = ?"), {job});
    run(commesse(),
        QStringLiteral("UPDATE tbComm26 SET SCON_RICAR = 12.5, SCONTO1 = 2.5, VX1 = 2.75, VX2 = 12.5 WHERE "
                       "NUMERO_DOC = ? AND CODICE = 'VIT-M8X40'"),
        {job});
    // the layout prints the second discount, and its purchase price column the discounts
    run(ximpostaz, QStringLiteral("UPDATE tbMConf SET SCONTO1 = -1 WHERE CNT1 = 'C'"));
    run(ximpostaz,
        QStringLiteral("UPDATE tbModuli SET CAMPO = 'SCON_RICAR' WHERE CNT1 = 'C' AND CAMPO = 'PREZZ_ACQU'"));

    ui::TestPrompt prompt;
    frmComm *w = showCard(prompt, job);
    ASSERT_NE(w, nullptr);
    const PrintedPdf pdf = printToPdfDevice(w->ActiveBar22->Bands(0).Tools(QStringLiteral("Stampa")), 4);
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    const QString discounts = figure("12,50+2,50");
    EXPECT_TRUE(pdf.text.contains(
        QRegularExpression(QStringLiteral("(^| )") + QRegularExpression::escape(discounts) + QStringLiteral("( |$)"),
                           QRegularExpression::MultilineOption)))
        << discounts.toStdString() << " in\n"
        << pdf.text.toStdString();
    // the variant quantities, each in five characters, on the line below the article's variants
    const QString variants =
        QRegularExpression::escape(figure("2,75")) + QStringLiteral(" +") + QRegularExpression::escape(figure("12,5"));
    EXPECT_TRUE(pdf.text.contains(QRegularExpression(QStringLiteral("^ *") + variants + QStringLiteral(" *$"),
                                                     QRegularExpression::MultilineOption)))
        << figure("2,75").toStdString() << ' ' << figure("12,5").toStdString() << " in\n"
        << pdf.text.toStdString();
}

// A demonstration job fulfilled into a transport document from the jobs window, with the
// process log asked for in the fulfilment dialog. The job takes its goods from the second
// warehouse, where the nuts have the demonstration's batch (600 at 0.02) and one added here
// (1500 at 1234.5, 2500.25 on order, 100 committed): the log's line of the screws (14 pieces)
// and its table of the nuts' batches.
void SeparatorsTest::fulfilmentLog()
{
    const qlonglong job = demoJob();
    ASSERT_GT(job, 0);
    const QString articoli = catalogue("ARTICOLI");
    const QVariant nuts =
        scalar(articoli, QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = 'DAD-M8'")).toLongLong();
    run(articoli,
        QStringLiteral("INSERT INTO tbSituaz2 (NUMERO, CODICE_CF, PREZZ_ACQU, VALUTA, UNITA_MIS1, QUANTITA, ORDINATO, "
                       "IMPEGNATO, DATA) VALUES (?, 1, 1234.5, 1, 'PZ', 1500, 2500.25, 100, ?)"),
        {nuts, QDateTime(QDate(2026, 3, 1), QTime(0, 0))});
    ASSERT_TRUE(QDir().mkpath(db::hostPath(GFolders().CartellaCondivisa + QStringLiteral("Temp"))));
    ui::TestPrompt prompt;
    frmComm *w = editCard(prompt, job);
    ASSERT_NE(w, nullptr);
    frmEvas::setShowHook([](frmEvas &d) {
        d.Opt1->click();
        d.CheckLog->setChecked(true);
        d.ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Conferma")).Click();
    });
    for (int i = 0; i < 5; ++i)
        prompt.answer(ui::vbOK);
    w->ActiveBar22->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Evasione")).Click();
    frmEvas::setShowHook({});
    QCoreApplication::processEvents();
    const QString described = prompt.describe();
    prompt.clear();

    QFile file(db::hostPath(LogFile_Path()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString() << "\n" << described.toStdString();
    QStringDecoder legacy("windows-1252");
    const QString log = legacy(file.readAll());
    // a batch's figures: its price, on hand, on order and committed, the last two side by side
    const auto batch = [&](const char *price, const char *onHand, const char *ordered, const char *committed) {
        return QStringLiteral(" >> +1 +") + QRegularExpression::escape(figure(price)) + QStringLiteral(" +") +
               QRegularExpression::escape(figure(onHand)) + QStringLiteral(" +") +
               QRegularExpression::escape(figure(ordered)) + QStringLiteral(" +") +
               QRegularExpression::escape(figure(committed));
    };
    const struct {
        const char *what;
        QString pattern;
    } lines[] = {
        {"the screws' line", QStringLiteral(" >VIT-M8X40 .* PZ +") + QRegularExpression::escape(figure("14,0000"))},
        {"the demonstration's batch of nuts", batch(",02", "600,0000", ",0000", ",0000")},
        {"the batch of nuts added", batch("1.234,50", "1.500,0000", "2.500,2500", "100,0000")},
    };
    for (const auto &line : lines)
        EXPECT_TRUE(log.contains(QRegularExpression(QStringLiteral("^") + line.pattern + QStringLiteral("\\r?$"),
                                                    QRegularExpression::MultilineOption)))
            << line.what << " (" << line.pattern.toStdString() << ") in\n"
            << log.toStdString() << "\n"
            << described.toStdString();
}

// The labels of the first demonstration job with article rows, as the job window's
// "Etichette" opens the label window and its "Anteprima" writes them: the window's own label
// type prints each article's sale price with "#,##0.00".
void SeparatorsTest::jobLabelPrices()
{
    GSession().NumUtente = 7;
    report::RecordingPrinter printers(QStringList{QStringLiteral("Ufficio")});
    report::currentPrinter().setDeviceName(QStringLiteral("Ufficio"));
    const int job =
        scalar(commesse(), QStringLiteral("SELECT MIN(NUMERO_DOC) FROM tbComm26 WHERE RUN = 0 AND NUMERO > 0 AND "
                                          "CODICE IS NOT NULL"))
            .toInt();
    ASSERT_GT(job, 0);
    // one label of each article row
    run(commesse(), QStringLiteral("UPDATE tbComm26 SET QUANTITA1 = 1 WHERE NUMERO_DOC = ? AND NUMERO > 0"), {job});
    ui::TestPrompt prompt;
    frmComm *w = showCard(prompt, job);
    ASSERT_NE(w, nullptr);
    w->ActiveBarPP->Bands(0).Tools(QStringLiteral("Etichette")).Click();
    QCoreApplication::processEvents();
    EtichSTMP *labels = nullptr;
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *window = qobject_cast<EtichSTMP *>(widget))
            labels = window;
    ASSERT_NE(labels, nullptr) << prompt.describe().toStdString();
    labels->ActiveBarPrc->Bands(0).Tools(QStringLiteral("Anteprima")).Click();
    const QString pdf = db::hostPath(QStringLiteral("D:\\CONDIVISA\\TEMP\\APPOGGIO7.PDF"));
    ASSERT_TRUE(QFileInfo::exists(pdf)) << prompt.describe().toStdString();
    const QString text = pdfText(pdf);
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    // the screws VIT-M8X30 at 0.12 a piece
    const QString price = figure("0,12");
    EXPECT_TRUE(text.contains(
        QRegularExpression(QStringLiteral("(^| )") + QRegularExpression::escape(price) + QStringLiteral("( |$)"),
                           QRegularExpression::MultilineOption)))
        << price.toStdString() << " in\n"
        << text.toStdString();
}

const FigurePlace places[] = {
    {"InvoiceInstalments", &SeparatorsTest::invoiceInstalments},
    {"JobDiscountsAndVariants", &SeparatorsTest::jobDiscountsAndVariants},
    {"FulfilmentLog", &SeparatorsTest::fulfilmentLog},
    {"JobLabelPrices", &SeparatorsTest::jobLabelPrices},
};

TEST_P(SeparatorsTest, ReadsTheFiguresInTheInstallationsSeparators)
{
    (this->*std::get<0>(GetParam()).check)();
}

std::string placeAndCountry(const ::testing::TestParamInfo<std::tuple<FigurePlace, const char *>> &param)
{
    return std::string(std::get<0>(param.param).name) + '_' + std::get<1>(param.param);
}

INSTANTIATE_TEST_SUITE_P(Places, SeparatorsTest,
                         ::testing::Combine(::testing::ValuesIn(places), ::testing::Values("IT", "US")),
                         placeAndCountry);

} // namespace jobs_installation_separators_test
