// The forecast rebuild run from the bank movements window ("Importa Flussi", its settings
// window confirmed with the job instalments on) on an Italian and a US installation: each
// forecast movement of an instalment of the demonstration's schedules and of its job falls due
// on the instalment's due date, written in the installation's order; so does an instalment
// whose due date an earlier version kept as a date text in the installation's order.
#include "TreasuryFixture.h"

#include "platform/db/HostPaths.h"
#include "treasury/frmTesImp.h"
#include "treasury/frmTesMov.h"

#include <QCheckBox>
#include <sqlite3.h>

namespace
{

struct ForecastCountry {
    const char *code;
    // the due date of the demonstration's customer instalment 9111, as an earlier version
    // wrote it (31 May 2026), in the country's order
    const char *earlierDueText;
    // the value dates of the movements of instalments 9111 (31 May), 9114 (14 June) and of
    // the job's two (31 July, 31 October), as the movements keep them
    const char *valueDates[4];
};

const ForecastCountry forecastItaly = {"IT", "31/05/26", {"310526", "140626", "310726", "311026"}};
const ForecastCountry forecastUnitedStates = {"US", "05/31/26", {"053126", "061426", "073126", "103126"}};

class ForecastDueDatesTest : public TreasuryTest, public ::testing::WithParamInterface<const ForecastCountry *>
{
protected:
    QString installationCountry() const override { return QString::fromLatin1(GetParam()->code); }

    QString anni() const { return stored(QStringLiteral("DITTE\\DITTA001\\ANNI.mdf")); }
    QString contabpn() const { return stored(QStringLiteral("DITTE\\DITTA001\\CONTABPN.mdf")); }
    QString commesse() const { return stored(QStringLiteral("DITTE\\DITTA001\\COMMESSE.mdf")); }

    // The due date of instalment `number` as an earlier version kept it in the file: a date text
    // in the date column, written past the data layer (which reads a text into a date).
    void keepDueDateAsText(int number, const QString &text)
    {
        sqlite3 *file = nullptr;
        ASSERT_EQ(sqlite3_open(db::hostPath(anni()).toUtf8().constData(), &file), SQLITE_OK);
        sqlite3_stmt *update = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(file, "UPDATE tbSosp SET DATA_SCAD = ?1 WHERE NUMERO = ?2", -1, &update, nullptr),
                  SQLITE_OK);
        const QByteArray utf8 = text.toUtf8();
        sqlite3_bind_text(update, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(update, 2, number);
        EXPECT_EQ(sqlite3_step(update), SQLITE_DONE);
        sqlite3_finalize(update);
        EXPECT_EQ(sqlite3_changes(file), 1);
        sqlite3_close(file);
    }

    // The value dates of the forecast movements of document `number`, in their order.
    QStringList valueDates(const QVariant &number)
    {
        QStringList dates;
        for (const QVariantList &row :
             rows(contabpn(),
                  QStringLiteral("SELECT DATAV FROM tbTesor26 WHERE IMPFLUS = 1 AND NUMDOC = ? ORDER BY NUMERO_DOC"),
                  {number}))
            dates << row.value(0).toString().trimmed();
        return dates;
    }
};

TEST_P(ForecastDueDatesTest, EachInstalmentsMovementFallsDueOnItsDueDate)
{
    const ForecastCountry &c = *GetParam();
    // the instalment's due date as an earlier version kept it; the server's date columns hold
    // no text
    if (!onPostgres())
        keepDueDateAsText(9111, QString::fromLatin1(c.earlierDueText));
    const QVariant job = scalar(
        commesse(), QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 WHERE DESCRIZIONE = 'IMPIANTO DI AERAZIONE'"));
    ASSERT_FALSE(job.isNull());

    frmTesMov *w = open<frmTesMov>(QStringLiteral("Movimenti Tesoreria"));
    ASSERT_NE(w, nullptr) << prompt->describe().toStdString();
    int shown = 0;
    frmTesImp::setModalRunner([&shown](frmTesImp &settings) {
        ++shown;
        settings.Check11->setChecked(true); // the jobs from their instalments
        settings.Conferma();
    });
    prompt->answer(ui::vbYes); // 576
    w->ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Importa Flussi")).Click();
    frmTesImp::setModalRunner({});
    ASSERT_EQ(shown, 1);
    ASSERT_EQ(prompt->texts(), QStringList{DizionMsg(576)}) << prompt->describe().toStdString();

    EXPECT_EQ(valueDates(9111), QStringList{QString::fromLatin1(c.valueDates[0])});
    EXPECT_EQ(valueDates(9114), QStringList{QString::fromLatin1(c.valueDates[1])});
    EXPECT_EQ(valueDates(job),
              (QStringList{QString::fromLatin1(c.valueDates[2]), QString::fromLatin1(c.valueDates[3])}));
}

INSTANTIATE_TEST_SUITE_P(Countries, ForecastDueDatesTest, ::testing::Values(&forecastItaly, &forecastUnitedStates),
                         [](const ::testing::TestParamInfo<const ForecastCountry *> &country) {
                             return std::string(country.param->code);
                         });

} // namespace
