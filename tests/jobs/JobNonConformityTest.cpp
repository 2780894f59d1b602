// "Non Conformità" of the job window (shown in the window's production mode) on a processing
// line of a demonstration job: the question, then the register of the job's year opened on
// the new row; the same line again the same day reopens that row without asking.
#include "JobsFixture.h"

#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/DataControl.h"
#include "production/frmXNC.h"

#include <QPushButton>
#include <QTabWidget>

namespace
{

class JobNonConformityTest : public JobsTest
{
protected:
    void TearDown() override
    {
        frmXNC::setModalRunner({});
        JobsTest::TearDown();
    }
    QString produz() const { return companyCatalogue(QStringLiteral("PRODUZ")); }
};

TEST_F(JobNonConformityTest, AJobLineOpensTheRegisterOnItsRow)
{
    ui::TestPrompt prompt;
    const QString lines = QStringLiteral("tbComm") + GSession().AnnoTab;
    // an article's line, worked at a centre by an operator (as the processing row gives them)
    const QVariant line =
        scalar(commesse(), QStringLiteral("SELECT MIN(SQZ) FROM ") + lines + QStringLiteral(" WHERE NUMERO > 0"));
    ASSERT_FALSE(line.isNull());
    const QString articoli = companyCatalogue(QStringLiteral("ARTICOLI"));
    const QVariant centre = scalar(articoli, QStringLiteral("SELECT MIN(CODICE) FROM tbCC"));
    const QVariant worker = scalar(articoli, QStringLiteral("SELECT MIN(CODICE) FROM tbOperat"));
    run(commesse(),
        QStringLiteral("UPDATE ") + lines + QStringLiteral(" SET CODCENTRO = ?, CODICE_OPER = ? WHERE SQZ = ?"),
        {centre, worker, line});
    const QVariant job = scalar(
        commesse(), QStringLiteral("SELECT NUMERO_DOC FROM ") + lines + QStringLiteral(" WHERE SQZ = ?"), {line});
    ASSERT_TRUE(ApriGestComm(QStringLiteral("C"), 0, QStringLiteral("Commesse"), main.get(), QString(), QString()))
        << prompt.describe().toStdString();
    frmComm *w = jobsWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_FALSE(w->Command1->isHidden());
    moveTo(w->DatMov, QStringLiteral("NUMERO_DOC"), job);
    w->SSTab1->setCurrentIndex(1);
    moveTo(w->DatMovv, QStringLiteral("SQZ"), line);
    // the card's buttons work while the job is held for editing
    w->AbilitaModifica();
    ASSERT_TRUE(w->Command1->isEnabled());

    QVariantList shown;
    frmXNC::setModalRunner([&](frmXNC &r) {
        shown << r.DatNC->Recordset()->value(QStringLiteral("NUMREG"));
        EXPECT_EQ(r.DatNC->Recordset()->value(QStringLiteral("RIFCOMM")).toLongLong(), job.toLongLong());
        EXPECT_EQ(r.SSTab1->currentIndex(), 1);
        r.leave();
    });
    prompt.answer(ui::vbYes);
    w->Command1->click();
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log()[0].text.startsWith(DizionMsg(126))) << prompt.describe().toStdString();
    const QString register_ = QStringLiteral("tbXNC") + GSession().AnnoTab;
    const QVariant made = scalar(produz(), QStringLiteral("SELECT MAX(NUMREG) FROM ") + register_);
    ASSERT_FALSE(made.isNull());
    EXPECT_EQ(shown, QVariantList{made});
    // the same line the same day: the same row, nothing asked
    prompt.clear();
    w->Command1->click();
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    EXPECT_EQ(shown, (QVariantList{made, made}));
    EXPECT_EQ(scalar(produz(), QStringLiteral("SELECT COUNT(*) FROM ") + register_).toInt(), 1);
}

} // namespace
