// The hidden article picker as the host of the fulfilment run: the run works on the picker's
// own recordsets and customer, reads Tag "0" while it works, and leaves the job warehouse's
// suffix in vrf8 and an empty Tag.
#include "PickerFixture.h"
#include "core/PostingTransaction.h"
#include "documents/engine/fulfilment/FulfilmentRun.h"
#include "platform/db/Connection.h"

namespace picker_fulfilment_test
{

class SeenSteps : public FulfilmentSteps
{
public:
    QStringList tags, customers;
    QList<db::Recordset *> articles, lots, reservations;
    void postStock(FulfilmentRun &run, FulfilmentPass &) override
    {
        tags << run.picker().tag;
        customers << run.picker().lastSaleCustomer;
        articles << run.picker().articles.get();
        lots << run.picker().lots.get();
        reservations << run.picker().reservations.get();
    }
    void writeTargetRow(FulfilmentRun &, const FulfilmentPass &) override {}
};

class PickerFulfilmentTest : public PickerTest
{
};

TEST_F(PickerFulfilmentTest, TheHiddenPickerHostsTheRun)
{
    const QString commesse = companyCatalogue(QStringLiteral("COMMESSE"));
    const QVariant job = scalar(commesse, QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 WHERE NUMERO = 2"));
    ASSERT_FALSE(job.isNull());
    run(commesse, QStringLiteral("UPDATE tbCom26 SET DEPOSITO = 2 WHERE NUMERO_DOC = ?"), {job});
    // each line to be delivered whole, as the card leaves them after the clerk's "Inversione"
    // (the window's own road, from the demo's lines as shipped, is JobsFulfilmentTest's)
    run(commesse, QStringLiteral("UPDATE tbComm26 SET QUANTITA1 = QUANTITA WHERE NUMERO_DOC = ?"), {job});

    ui::TestPrompt prompt;
    frmSeekA picker;
    ASSERT_EQ(ApriDatSeekA(picker, QString(), QStringLiteral("SELECT * FROM ") + articleStockJoin(QString()), 2), 0);
    picker.vrf7->setText(QStringLiteral("3"));

    auto connection = std::make_shared<db::Connection>();
    connection->Open(commesse);
    connection->BeginTrans();
    FulfilmentCall call;
    call.mode = 0;
    call.sourceTag = QStringLiteral("Gestione Commesse Analitiche");
    call.connection = connection;
    call.sourceHead = std::make_shared<db::Recordset>();
    call.sourceHead->Open(QStringLiteral("SELECT * FROM tbCom26 WHERE NUMERO_DOC = ?"), *connection, db::adOpenKeyset,
                          db::adLockOptimistic, {job});
    call.sourceRows = std::make_shared<db::Recordset>();
    call.sourceRows->Open(QStringLiteral("SELECT * FROM tbComm26 WHERE NUMERO_DOC = ? ORDER BY SQZ"), *connection,
                          db::adOpenKeyset, db::adLockOptimistic, {job});
    PostingNotices notices;
    call.notices = &notices;
    SeenSteps steps;
    const FulfilmentOutcome outcome = picker.MovInvv(call, steps);
    connection->RollbackTrans();

    ASSERT_TRUE(outcome.ok) << outcome.failedStep.toStdString();
    ASSERT_FALSE(steps.tags.isEmpty());
    for (int i = 0; i < steps.tags.size(); ++i) {
        EXPECT_EQ(steps.tags[i], QStringLiteral("0"));
        EXPECT_EQ(steps.customers[i], QStringLiteral("3"));
        EXPECT_EQ(steps.articles[i], picker.DatSeekA->Recordset().get());
        EXPECT_EQ(steps.lots[i], picker.DatSeekA1->Recordset().get());
        EXPECT_EQ(steps.reservations[i], picker.DatSeekA0->Recordset().get());
    }
    EXPECT_NE(steps.articles[0], nullptr);
    EXPECT_EQ(picker.vrf8->text(), QStringLiteral("3"));
    EXPECT_EQ(picker.Tag(), QString());
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}

} // namespace picker_fulfilment_test
