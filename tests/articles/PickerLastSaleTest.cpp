// The customer's last sales as the clerk meets them on a job: the job's card from the main
// window's "Commesse", its "Articoli" (the article picker), the picker's OK, which records the
// sale, and its "Ultimi P. Vend." ("Ultimi Prezzi di Vendita" for the job's customer and the
// article), on an Italian and a US installation (which stores its dates month first). The job
// is the demonstration's "TELAI MACCHINA IMBALLATRICE", in US dollars, its customer's last
// sales recorded.
#include "PickerFixture.h"

#include "articles/frmPrdUV.h"
#include "core/GlobalLocale.h"
#include "core/windows/MainCommands.h"
#include "jobs/JobsOpeners.h"
#include "jobs/frmComm.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "support/UserTyping.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTabWidget>

namespace
{

class PickerLastSaleTest : public PickerTest, public ::testing::WithParamInterface<const char *>
{
protected:
    QString installationCountry() const override { return QString::fromLatin1(GetParam()); }
    void SetUp() override
    {
        PickerTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        readInstallationFile();
        main->commandBar()
            ->addBand(QStringLiteral("Movimenti Analitici"), ui::BandType::Toolbar)
            .addTool(QStringLiteral("Commesse"), ui::ButtonTool, QStringLiteral("Commesse Cliente"));
        const db::QueryResult job =
            run(commesse(), QStringLiteral("SELECT NUMERO_DOC, NUMERO, CODICE_CF, CODICE_PAG FROM tbCom26 WHERE "
                                           "DESCRIZIONE = 'TELAI MACCHINA IMBALLATRICE'"));
        ASSERT_EQ(job.rowCount, 1);
        jobKey = job.cells[0];
        jobNumber = job.cells[1];
        customer = job.cells[2];
        payment = job.cells[3];
        ASSERT_GT(customer.toLongLong(), 0);
        ASSERT_GT(payment.toInt(), 0);
        // the job records its customer's last sales; it prices by mark-up
        run(commesse(), QStringLiteral("UPDATE tbCom26 SET ULTVEND = 1, RICARSCON = 0, DATA = ? WHERE NUMERO_DOC = ?"),
            {stored(jobDate), jobKey});
        article = scalar(articoli(), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = ?"), {code});
        ASSERT_FALSE(article.isNull());
    }
    void TearDown() override
    {
        frmPrdUV::setModalRunner({});
        if (card_) {
            card_->Uscita();
            QCoreApplication::processEvents();
        }
        GOptions().QrySel = false;
        PickerTest::TearDown();
    }

    bool us() const { return installationCountry() == QLatin1String("US"); }
    // A date as the installation stores it in a document, and as a last sale keeps it.
    QString stored(const QDate &date) const
    {
        return date.toString(us() ? QStringLiteral("MMddyy") : QStringLiteral("ddMMyy"));
    }
    QString dashed(const QDate &date) const
    {
        return date.toString(us() ? QStringLiteral("MM-dd-yy") : QStringLiteral("dd-MM-yy"));
    }
    QString commesse() const { return companyCatalogue(QStringLiteral("COMMESSE")); }

    // Earlier sales of the article to the job's customer in mark-up mode, in this order, each
    // its date text and final price.
    void addSales(const QList<std::pair<QString, double>> &sales)
    {
        for (const auto &[date, price] : sales)
            run(articoli(),
                QStringLiteral("INSERT INTO tbUltVend (NUMERO, CODICE_CF, PREZZ_LIST, PREZZ_VEND, RICARSCON, DATA, "
                               "QUANTITA) VALUES (?, ?, ?, ?, 0, ?, 1)"),
                {article, customer, price, price, date});
    }

    // The job's card, held for editing, from the main window's "Commesse".
    frmComm *card()
    {
        if (card_)
            return card_;
        const MainCommand command = jobsCommands().first();
        command.run(*main,
                    main->commandBar()->Bands(QStringLiteral("Movimenti Analitici")).Tools(QStringLiteral("Commesse")),
                    QString());
        QCoreApplication::processEvents();
        card_ = qobject_cast<frmComm *>(GWindows().Finestre.item(QStringLiteral("Tremila")));
        if (!card_)
            return nullptr;
        moveTo(card_->DatMov, QStringLiteral("NUMERO_DOC"), jobKey);
        card_->SSTab1->setCurrentIndex(1);
        card_->AbilitaModifica();
        return card_->headerLocked() ? card_ : nullptr;
    }
    // "Articoli" on the card: the picker opens on the job, the clerk finds the article by its
    // code and works in it, and it is closed.
    void inThePicker(const std::function<void(frmSeekA &)> &clerk)
    {
        frmComm *w = card();
        ASSERT_NE(w, nullptr);
        bool shown = false;
        frmSeekA::setModalRunner([&](frmSeekA &picker) {
            shown = true;
            typeAndLeave(picker.MaskEdBox6, code);
            ASSERT_EQ(currentCode(picker), code);
            clerk(picker);
            if (picker.loaded())
                picker.Unload();
        });
        w->ActiveBarPP->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Articoli")).Click();
        frmSeekA::setModalRunner({});
        ASSERT_TRUE(shown);
    }
    // A quantity typed, at the price the picker gives, and OK.
    void pick()
    {
        inThePicker([&](frmSeekA &picker) {
            clickAndType(picker.MaskEdBox1, QStringLiteral("2"));
            ASSERT_FALSE(picker.MaskEdBox5->Text().trimmed().isEmpty());
            picker.Cmd1_Click();
        });
    }
    // "Ultimi P. Vend." in the picker: the dates of the sales the list shows, in its order, as
    // its column "Data" shows them; `look` sees the window first.
    QStringList lastSalesShown(const std::function<void(frmPrdUV &)> &look = {})
    {
        QStringList dates;
        inThePicker([&](frmSeekA &picker) {
            frmPrdUV::setModalRunner([&](frmPrdUV &w) {
                const QAbstractItemModel *model = w.GridUV->model();
                for (int r = 0; r < model->rowCount(); ++r)
                    dates << w.GridUV->Columns(14).textOf(model->index(r, 14).data());
                if (look)
                    look(w);
                w.tool(QStringLiteral("Uscita")).Click();
            });
            picker.toolById(11).Click();
        });
        return dates;
    }
    // A field of the customer's sales of the article, newest written first.
    QVariantList recorded(const char *field)
    {
        const db::QueryResult r =
            run(articoli(),
                QStringLiteral("SELECT ") + QLatin1String(field) +
                    QStringLiteral(" FROM tbUltVend WHERE CODICE_CF = ? AND NUMERO = ? ORDER BY SSMA_TimeStamp DESC"),
                {customer, article});
        return r.cells;
    }

    const QString code = QStringLiteral("CARTER-PR");
    const QDate jobDate{2026, 3, 16};
    QVariant jobKey, jobNumber, customer, payment, article;

private:
    frmComm *card_ = nullptr;
};

// The sale a pick records carries the job's date, in the installation's order, and its number,
// payment, currency (cut to ten characters) and rate; the list shows its date, the panel its
// payment.
TEST_P(PickerLastSaleTest, APickOnAJobRecordsTheJobsDateAndDocument)
{
    ui::TestPrompt prompt;
    pick();
    ASSERT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    ASSERT_EQ(recorded("DATA"), QVariantList{dashed(jobDate)});
    EXPECT_EQ(recorded("NUMDOC").value(0).toInt(), jobNumber.toInt());
    EXPECT_EQ(recorded("CODICE_PAG").value(0).toString(), payment.toString());
    EXPECT_EQ(recorded("VALUTA"), QVariantList{QStringLiteral("DOLLARO US")});
    EXPECT_DOUBLE_EQ(recorded("CAMBIO").value(0).toDouble(), 1.1);
    const QString paymentKind = scalar(connectionStringFor(GFolders().PathAltro + QStringLiteral("VARIE.mdf")),
                                       QStringLiteral("SELECT TIPO FROM tbPagam WHERE CODICE_PAG = ?"), {payment})
                                    .toString();
    QString shownKind;
    EXPECT_EQ(lastSalesShown([&](frmPrdUV &w) { shownKind = w.Label6->text(); }), QStringList{dashed(jobDate)});
    EXPECT_EQ(shownKind, paymentKind);
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

// A sale whose date is no date (blank, or day first as an earlier version wrote it on a US
// installation) neither stops the list from opening nor its date range: it comes first, as
// the oldest, and no range takes it. On an Italian installation "16-12-25" is 16 December 2025.
TEST_P(PickerLastSaleTest, TheListOpensOverASaleWithoutADate)
{
    const QString november = dashed(QDate(2025, 11, 20)), february = dashed(QDate(2026, 2, 10));
    struct Case {
        QString odd;
        QStringList listed, inNovemberAndDecember;
    };
    const QString dayFirst = QStringLiteral("16-12-25");
    const QList<Case> cases = {
        {QString(), {QString(), november, february}, {november}},
        {dayFirst, us() ? QStringList{dayFirst, november, february} : QStringList{november, dayFirst, february},
         us() ? QStringList{november} : QStringList{november, dayFirst}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(("DATA '" + c.odd + "'").toStdString());
        ui::TestPrompt prompt;
        run(articoli(), QStringLiteral("DELETE FROM tbUltVend WHERE NUMERO = ?"), {article});
        addSales({{february, 12}, {c.odd, 11}, {november, 10}});
        EXPECT_EQ(lastSalesShown(), c.listed);
        // the general list, searched by a date range
        QStringList ranged;
        frmPrdUV::setModalRunner([&](frmPrdUV &w) {
            typeAndLeave(w.MaskEdBox1, dashed(QDate(2025, 11, 1)));
            typeAndLeave(w.MaskEdBox2, dashed(QDate(2025, 12, 31)));
            const QAbstractItemModel *model = w.GridUV->model();
            for (int r = 0; r < model->rowCount(); ++r)
                ranged << w.GridUV->Columns(14).textOf(model->index(r, 14).data());
        });
        GOptions().QrySel = true;
        frmPrdUV w;
        ElabArtMgUPV(w, 0, nullptr, true, 0);
        w.Unload();
        GOptions().QrySel = false;
        EXPECT_EQ(ranged, c.inNovemberAndDecember);
        EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    }
}

// Six sales of the article to the customer: opening the list keeps the five newest by their
// dates, whatever the order they were written in, a sale without a date the oldest; a new
// pick on the job makes six again, and the oldest goes.
TEST_P(PickerLastSaleTest, WithSixSalesTheFiveNewestStay)
{
    ui::TestPrompt prompt;
    const auto day = [&](int month, int d) { return dashed(QDate(2026, month, d)); };
    addSales({{day(2, 5), 10}, {QString(), 11}, {day(1, 20), 12}, {day(2, 25), 13}, {day(1, 8), 14}, {day(3, 2), 15}});
    EXPECT_EQ(lastSalesShown(), (QStringList{day(1, 8), day(1, 20), day(2, 5), day(2, 25), day(3, 2)}));
    pick();
    EXPECT_EQ(lastSalesShown(), (QStringList{day(1, 20), day(2, 5), day(2, 25), day(3, 2), dashed(jobDate)}));
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Countries, PickerLastSaleTest, ::testing::Values("IT", "US"),
                         [](const ::testing::TestParamInfo<const char *> &country) {
                             return std::string(country.param);
                         });

} // namespace
