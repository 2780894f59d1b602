#include "JobsFixture.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "jobs/frmCommVR.h"
#include "jobs/frmVarie.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/MaskEdBox.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

// The list codes and serial numbers picker, from the job window's lists button and from the
// serial-number button of the job's miscellaneous data.
class JobListsTest : public JobsTest
{
protected:
    void SetUp() override
    {
        JobsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *code : {"ALFA", "BETA", "BETONE"})
            run(commesse(), QStringLiteral("INSERT INTO tbVarie (CODDES, DESCRIZIONE) VALUES (?, ?)"),
                {QString::fromLatin1(code), QStringLiteral("Elenco ") + QString::fromLatin1(code)});
    }
    void TearDown() override
    {
        frmVarie::setModalRunner({});
        frmCommVR::setModalRunner({});
        JobsTest::TearDown();
    }
    frmComm *openHeldCard(ui::TestPrompt &prompt)
    {
        frmComm *w = clickJobs();
        if (!w)
            return nullptr;
        moveTo(w->DatMov, QStringLiteral("DESCRIZIONE"), QStringLiteral("CONSEGNA IN SETTIMANA - PANNELLI"));
        w->SSTab1->setCurrentIndex(1);
        w->AbilitaModifica();
        EXPECT_TRUE(w->headerLocked()) << prompt.describe().toStdString();
        return w;
    }
    static QString current(frmVarie &v, const char *field)
    {
        return v.DatMov->Recordset()->value(QString::fromLatin1(field)).toString();
    }
};

TEST_F(JobListsTest, TheListsButtonGivesTheJobTheChosenCodeAndLeavingGivesNothing)
{
    ui::TestPrompt prompt;
    frmComm *w = openHeldCard(prompt);
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    const db::RecordsetPtr header = w->DatMov->Recordset();
    const QVariant description = header->value(QStringLiteral("DESCRIZIONE"));

    // "Uscita": nothing reaches the job
    const int lists = scalar(commesse(), QStringLiteral("SELECT COUNT(*) FROM tbVarie")).toInt();
    // the demo company's own list codes are listed beside the test's
    EXPECT_EQ(lists, 5);
    frmVarie::setModalRunner([lists](frmVarie &v) {
        EXPECT_EQ(v.DatMov->Recordset()->RecordCount(), lists);
        v.tool(QStringLiteral("Uscita")).Click();
    });
    w->Command8->click();
    EXPECT_EQ(header->value(QStringLiteral("DESCRIZIONE")), description);

    frmVarie::setModalRunner([&](frmVarie &v) {
        EXPECT_EQ(v.windowTitle(), w->Command8->toolTip() + QStringLiteral("+"));
        EXPECT_FALSE(v.tool(QStringLiteral("Nuovo")).Enabled());
        // a code typed with an apostrophe is a value, not a part of the statement
        v.MaskEdBox20->setText(QStringLiteral("X' OR '1'='1"));
        v.VerSql(1);
        EXPECT_EQ(v.DatMov->Recordset()->RecordCount(), 0);
        prompt.answer(ui::vbOK);
        v.Conferma();
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(5)});
        prompt.clear();
        EXPECT_FALSE(v.confirmed());
        v.MaskEdBox20->setText(QStringLiteral("BET"));
        v.VerSql(1);
        ASSERT_EQ(v.DatMov->Recordset()->RecordCount(), 2);
        v.DatMov->Recordset()->MoveLast();
        EXPECT_EQ(current(v, "CODDES"), QStringLiteral("BETONE"));
        // F2 confirms the current row
        QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        QCoreApplication::sendEvent(&v, &f2);
        EXPECT_TRUE(v.confirmed());
    });
    w->Command8->click();
    EXPECT_EQ(header->value(QStringLiteral("CODDES")).toString(), QStringLiteral("BETONE"));
    EXPECT_EQ(header->value(QStringLiteral("DESCRIZIONE")).toString(), QStringLiteral("Elenco BETONE"));
}

TEST_F(JobListsTest, AListCodeUsedByAJobOfTheYearIsNotDeleted)
{
    ui::TestPrompt prompt;
    run(commesse(), QStringLiteral("UPDATE tbCom") + GSession().AnnoTab +
                        QStringLiteral(" SET CODDES = 'ALFA' WHERE NUMERO_DOC = (SELECT MIN(NUMERO_DOC) FROM tbCom") +
                        GSession().AnnoTab + QStringLiteral(")"));
    frmVarie v;
    v.StrAdo0 = QStringLiteral("CODDES, DESCRIZIONE, SQZ");
    v.MaskEdBox20->setText(QStringLiteral("ALFA"));
    v.VerSql(1);
    ASSERT_EQ(current(v, "CODDES"), QStringLiteral("ALFA"));
    prompt.answer(ui::vbOK);
    v.VerifCancVarie();
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(47)});
    prompt.clear();
    v.MaskEdBox20->setText(QStringLiteral("BETA"));
    v.VerSql(1);
    ASSERT_EQ(current(v, "CODDES"), QStringLiteral("BETA"));
    prompt.answer(ui::vbNo);
    v.VerifCancVarie();
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(3)});
    prompt.clear();
    prompt.answer(ui::vbYes);
    v.VerifCancVarie();
    prompt.clear();
    EXPECT_EQ(
        scalar(commesse(), QStringLiteral("SELECT COUNT(*) FROM tbVarie WHERE CODDES IN ('ALFA', 'BETONE')")).toInt(),
        2);
    EXPECT_EQ(scalar(commesse(), QStringLiteral("SELECT COUNT(*) FROM tbVarie WHERE CODDES = 'BETA'")).toInt(), 0);
}

TEST_F(JobListsTest, TheSerialNumberButtonFillsTheJobsSerialManualAndSchemes)
{
    ui::TestPrompt prompt;
    run(commesse(), QStringLiteral("INSERT INTO tbMatricole (MATRICOLA, MANUALE, SCHEMA1, SCHEMA2, XXX) VALUES "
                                   "('SN-1', 'M-1', 'SC-A', 'SC-B', 'PRIMA'), ('SN-2', 'M-2', 'SC-C', 'SC-D', '')"));
    frmComm *w = openHeldCard(prompt);
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    frmVarie::setModalRunner([](frmVarie &v) {
        EXPECT_TRUE(v.serials());
        EXPECT_FALSE(v.tool(QStringLiteral("Elimina")).Visible());
        EXPECT_TRUE(v.windowTitle().endsWith(QStringLiteral(" (") + DizionMsg(1380) + u')'));
        v.MaskEdBox1->setText(QStringLiteral("M-2"));
        v.VerSql(2);
        ASSERT_EQ(v.DatMov->Recordset()->RecordCount(), 1);
        v.Conferma();
    });
    frmCommVR::setModalRunner([](frmCommVR &vr) {
        vr.Command8->click();
        EXPECT_EQ(vr.MaskEdBox27->Text().trimmed(), QStringLiteral("SN-2"));
    });
    w->ActiveBar23->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Varie")).Click();
    const db::RecordsetPtr header = w->DatMov->Recordset();
    EXPECT_EQ(header->value(QStringLiteral("MATRICOLA")).toString(), QStringLiteral("SN-2"));
    EXPECT_EQ(header->value(QStringLiteral("MANUALE")).toString(), QStringLiteral("M-2"));
    EXPECT_EQ(header->value(QStringLiteral("SCHEMA1")).toString(), QStringLiteral("SC-C"));
    EXPECT_EQ(header->value(QStringLiteral("SCHEMA2")).toString(), QStringLiteral("SC-D"));
}
