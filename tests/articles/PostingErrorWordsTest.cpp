// The error box of the stock posting that the article picker runs on its OK (EsegueMg), in the
// user's language on an Italian and on a US installation: an article gone from the articles
// table by the time the posting reads it, and a customer order whose delivery date cannot be
// read as a date when the posting reserves its lot. Nothing is kept.
#include "PickerFixture.h"

#include "articles/engine/StockPosting.h"
#include "platform/db/Connection.h"

#include <QDate>

namespace posting_error_words_test
{

class PostingErrorWordsTest : public PickerTest, public ::testing::WithParamInterface<const char *>
{
protected:
    QString installationCountry() const override { return QString::fromLatin1(GetParam()); }
    bool us() const { return installationCountry() == QLatin1String("US"); }
    // the user's language as the program reads it from the installation file
    void SetUp() override
    {
        PickerTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        readInstallationFile();
    }
    QString articoli() const { return companyCatalogue(QStringLiteral("ARTICOLI")); }
};

TEST_P(PostingErrorWordsTest, TheBoxOfAFailedPostingTellsWhatFailedInTheUsersLanguage)
{
    ConnectionPtr connection;
    db::RecordsetPtr none;
    QString file = GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
    ASSERT_EQ(ApriDBAdo(nullptr, nullptr, file, QString(), connection, none), 0);
    const long screws =
        scalar(articoli(), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = 'VIT-M8X30'")).toInt();
    ASSERT_GT(screws, 0);
    const long gone = scalar(articoli(), QStringLiteral("SELECT MAX(NUMERO) FROM tbArticoli")).toInt() + 1000;
    const QString reservations = QStringLiteral("SELECT COUNT(*) FROM tbSituaz0");
    const int reservedBefore = scalar(articoli(), reservations).toInt();

    struct Case {
        const char *name;
        long article;
        const char *kind, *party;
        QString deliveryDate;
        QString italian, english; // what the box says happened
    };
    const Case cases[] = {
        {"a job line of an article no longer there", gone, "P", "", QString(),
         QStringLiteral("Articolo non trovato: %1").arg(gone), QStringLiteral("Article not found: %1").arg(gone)},
        {"a customer order whose delivery date is no date", screws, "X", "C", QStringLiteral("999999"),
         QStringLiteral("Data di consegna non valida: 999999"), QStringLiteral("Invalid delivery date: 999999")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        StockPostingInput in;
        in.caller = QStringLiteral("3000");
        in.article = c.article;
        in.tipoCaus = QString::fromLatin1(c.kind);
        in.clfrCaus = QString::fromLatin1(c.party);
        in.document = 41;
        in.deliveryDate = c.deliveryDate;
        in.movementDate = QDate(2026, 3, 15);
        in.quantity = 3;
        in.listPrice = in.netPrice = 0.06;
        StockPostingResult result;
        connection->BeginTrans();
        const int done = EsegueMg(
            *connection, in, [](const StockPostingRow &) {}, result);
        if (connection->inTransaction())
            connection->RollbackTrans();
        EXPECT_EQ(done, -1);
        ASSERT_EQ(prompt.log().size(), 1) << prompt.describe().toStdString();
        const QString box = prompt.log().first().text;
        EXPECT_TRUE(box.contains(us() ? c.english : c.italian)) << box.toStdString();
        EXPECT_FALSE(box.contains(us() ? c.italian : c.english)) << box.toStdString();
        EXPECT_EQ(scalar(articoli(), reservations).toInt(), reservedBefore);
    }
}

std::string countryOf(const ::testing::TestParamInfo<const char *> &param)
{
    return param.param;
}

INSTANTIATE_TEST_SUITE_P(Countries, PostingErrorWordsTest, ::testing::Values("IT", "US"), countryOf);

} // namespace posting_error_words_test
