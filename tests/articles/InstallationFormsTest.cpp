// The dates and numbers of the stock, the last sales and the data sheets as an Italian and a
// US installation (month first, "1,234.56") store them: the purge of repeated sale prices in
// "Ultimi Prezzi di Vendita" keeps the newest sale, a reservation takes its delivery date, and
// a data sheet's price goes to the picker, and is kept, in the installation's number form.
#include "PickerFixture.h"

#include "articles/engine/LastSalePrices.h"
#include "articles/engine/StockReservations.h"
#include "articles/frmPrdDB.h"
#include "articles/frmPrdUV.h"
#include "core/DataAccess.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "platform/db/Connection.h"
#include "platform/widgets/CommandBar.h"

#include <QDate>

namespace
{

class InstallationFormsTest : public PickerTest, public ::testing::WithParamInterface<const char *>
{
protected:
    QString installationCountry() const override { return QString::fromLatin1(GetParam()); }
    bool us() const { return installationCountry() == QLatin1String("US"); }
    void TearDown() override
    {
        frmPrdUV::setModalRunner({});
        GOptions().NoFatMlt = 0;
        PickerTest::TearDown();
    }
    // An amount as the installation writes it, from its Italian form.
    QString amount(const char *italian) const
    {
        QString text = QLatin1String(italian);
        return us() ? text.replace(u'.', u'#').replace(u',', u'.').replace(u'#', u',') : text;
    }
    static ui::Tool &sheetTool(frmPrdDB &s, const char *name)
    {
        return s.ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(QLatin1String(name));
    }
    // A date as the installation stores it, from its day, month and year ("dd", "mm", "yy"),
    // with `separator` between them.
    QString stored(const char *day, const char *month, const char *year, const QString &separator = QString()) const
    {
        const QString d = QLatin1String(day), m = QLatin1String(month);
        return (us() ? m : d) + separator + (us() ? d : m) + separator + QLatin1String(year);
    }
    qlonglong articleNumber(const char *code)
    {
        return scalar(articoli(), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = ?"),
                      {QLatin1String(code)})
            .toLongLong();
    }
};

std::string countryOfTest(const ::testing::TestParamInfo<const char *> &info)
{
    return info.param;
}

} // namespace

// Two sales at one price, on 2 March and on 3 February: the purge keeps the one of March, which
// day first and month first store the other way round.
TEST_P(InstallationFormsTest, ThePurgeOfRepeatedPricesKeepsTheNewestSale)
{
    const qlonglong screws = articleNumber("VIT-M8X30");
    const QVariant customer =
        scalar(companyCatalogue(QStringLiteral("CLIENTI")), QStringLiteral("SELECT MIN(CODICE) FROM tbClienti"));
    ASSERT_GT(screws, 0);
    db::Connection connection;
    connection.Open(articoli());
    for (const QString &date :
         {stored("02", "03", "26", QStringLiteral("-")), stored("03", "02", "26", QStringLiteral("-"))}) {
        LastSale sale;
        sale.article = screws;
        sale.customer = customer.toLongLong();
        sale.listPrice = 7.77;
        sale.finalPrice = 7.77;
        sale.date = date;
        ui::TestPrompt quiet;
        ASSERT_EQ(ElabUltPVend(connection, 2, sale), 0);
    }
    frmPrdUV::setModalRunner([&](frmPrdUV &w) {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbYes).answer(ui::vbOK);
        w.tool(QStringLiteral("Scarica Corrisp.")).Click();
        EXPECT_EQ(prompt.texts().value(1), DizionMsg(43));
    });
    frmPrdUV w;
    ElabArtMgUPV(w, 0, nullptr, true, 0);
    w.Unload();
    QStringList left;
    for (const QVariantList &r :
         rowsOf(articoli(),
                QStringLiteral("SELECT DATA FROM tbUltVend WHERE NUMERO = ? AND CODICE_CF = ? AND PREZZ_VEND = 7.77"),
                {screws, customer}))
        left << r.value(0).toString();
    EXPECT_EQ(left, QStringList{stored("02", "03", "26", QStringLiteral("-"))});
}

// A reservation dated by the delivery date of its document, stored in six or eight digits.
TEST_P(InstallationFormsTest, AReservationTakesTheDeliveryDateOfItsDocument)
{
    const qlonglong screws = articleNumber("VIT-M8X30");
    const qlonglong batch =
        scalar(articoli(), QStringLiteral("SELECT MIN(SQZ) FROM tbSituaz WHERE NUMERO = ?"), {screws}).toLongLong();
    ASSERT_GT(batch, 0);
    ConnectionPtr connection;
    db::RecordsetPtr none;
    QString file = GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
    ASSERT_EQ(ApriDBAdo(nullptr, nullptr, file, QString(), connection, none), 0);
    ui::TestPrompt prompt;
    for (const auto &[document, date, expected] : {std::tuple{9101L, stored("16", "12", "26"), QDate(2026, 12, 16)},
                                                   std::tuple{9102L, stored("05", "04", "2026"), QDate(2026, 4, 5)}}) {
        SCOPED_TRACE(date.toStdString());
        ASSERT_EQ(BlockDB0(QString(), long(screws), long(batch), QStringLiteral("C"), document, date, *connection, 2),
                  0)
            << prompt.describe().toStdString();
        EXPECT_EQ(scalar(articoli(), QStringLiteral("SELECT DATA FROM tbSituaz0 WHERE NUMERO = ? AND RIFORD = ?"),
                         {screws, qlonglong(document)})
                      .toDate(),
                  expected);
    }
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

// The made-to-measure panel's price matrix: the cell of a height and a width, closing the
// sheet, is the picker's price, read as the installation writes amounts.
TEST_P(InstallationFormsTest, TheDataSheetsPriceReachesThePickerInTheInstallationsNumberForm)
{
    withPicker(QStringLiteral("5"), QString(), [&](frmSeekA &w) {
        moveToCode(w, QStringLiteral("PAN-SAND40"));
        frmPrdDB::setModalRunner([&](frmPrdDB &s) {
            s.MaskEdBox1->setText(QStringLiteral("2000"));
            s.MaskEdBox2->setText(QStringLiteral("3000"));
            s.CercaXDati();
            EXPECT_EQ(s.GridMovv->Text(), amount("171,00"));
            sheetTool(s, "Uscita").Click();
        });
        frmPrdDB sheet(&w);
        SettaXDati(sheet, &w, w.DatSeekA->Recordset(), false, true);
        EXPECT_EQ(w.MaskEdBox2->text(), amount("171,00"));
        EXPECT_EQ(w.MaskEdBox5->text(), amount("171,00"));
    });
}

// Pricing mode 5: a price typed into the shared matrix is kept as the installation writes it.
TEST_P(InstallationFormsTest, APriceTypedIntoTheMatrixIsKeptInTheInstallationsNumberForm)
{
    GOptions().NoFatMlt = 5;
    run(articoli(), QStringLiteral("INSERT INTO tbXConf (NUMERO, TITOLO, CAMPO1) VALUES (0, 'MATRICE', '500')"));
    run(articoli(), QStringLiteral("INSERT INTO tbXDati (NUMERO, CAMPO0, CAMPO1) VALUES (0, 500, '1')"));
    withPicker(QStringLiteral("5"), QString(), [&](frmSeekA &w) {
        moveToCode(w, QStringLiteral("DAD-M8"));
        frmPrdDB::setModalRunner([&](frmPrdDB &s) {
            ASSERT_TRUE(s.GridMovv->commitCellText(s.GridMovv->Row(), 1, amount("1.234,5")));
            ASSERT_TRUE(s.GridMovv->writePendingEdit());
            s.Unload();
        });
        frmPrdDB sheet(&w);
        SettaXDati(sheet, &w, w.DatSeekA->Recordset(), true, true);
    });
    EXPECT_EQ(scalar(articoli(), QStringLiteral("SELECT CAMPO1 FROM tbXDati WHERE NUMERO = 0")).toString(),
              amount("1234,5"));
}

INSTANTIATE_TEST_SUITE_P(Countries, InstallationFormsTest, ::testing::Values("IT", "US"), countryOfTest);
