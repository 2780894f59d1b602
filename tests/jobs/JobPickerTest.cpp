// The open-jobs picker on the demonstration company: the job picker of a document lists the
// open 2026 jobs and hands the chosen one to its caller, the searches and the 26 newest with
// the option Accesso, and a work centre's caller taking single processing lines.
#include "core/GlobalOptions.h"
#include "jobs/frmSeekComm.h"
#include "platform/db/Connection.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "support/DemoWindowFixture.h"

#include <QGroupBox>
#include <QLineEdit>

namespace
{

class JobPickerTest : public DemoWindowTest
{
protected:
    void TearDown() override
    {
        frmSeekComm::setModalRunner({});
        DemoWindowTest::TearDown();
    }
    QString commesse() const { return companyCatalogue(QStringLiteral("COMMESSE")); }
    int openJobs(const QString &condition = QString())
    {
        return scalar(commesse(), QStringLiteral("SELECT COUNT(*) FROM tbCom26 WHERE RUNDOC = 0") + condition).toInt();
    }
    static void moveToJob(frmSeekComm &w, const QVariant &job)
    {
        const db::RecordsetPtr rs = w.DatCom->Recordset();
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            if (rs->value(QStringLiteral("NUMERO_DOC")) == job)
                return;
        ADD_FAILURE() << "no job " << job.toString().toStdString();
    }
};

// The document's picker lists every open job of the working year; a job without a quantity
// to produce is handed over all the same (the picker asks no quantity of this caller): its
// number and year go into the caller's record, or into the caller window's two boxes.
TEST_F(JobPickerTest, TheDocumentsPickerHandsTheChosenOpenJobToItsCaller)
{
    const QVariant job = scalar(commesse(), QStringLiteral("SELECT MAX(NUMERO_DOC) FROM tbCom26 WHERE RUNDOC = 0"));
    run(commesse(), QStringLiteral("UPDATE tbCom26 SET QTAPROD = 0 WHERE NUMERO_DOC = ?"), {job});
    int listed = -1;
    frmSeekComm::setModalRunner([&](frmSeekComm &w) {
        listed = w.DatCom->Recordset()->RecordCount();
        EXPECT_FALSE(w.Frame1->isEnabled());
        EXPECT_EQ(w.windowTitle(), DizionMsg(1364));
        moveToJob(w, job);
        w.Conferma();
    });
    auto caller = db::Recordset::fromRows({{QStringLiteral("RIFCOMM"), db::adInteger}, {QStringLiteral("RIFCOMMANN")}},
                                          {{QVariant(), QVariant()}});
    {
        frmSeekComm picker;
        RifCommesse(picker, QStringLiteral("2003"), nullptr, caller.get());
        EXPECT_TRUE(picker.isHidden());
    }
    EXPECT_EQ(listed, openJobs());
    EXPECT_EQ(caller->value(QStringLiteral("RIFCOMM")), job);
    EXPECT_EQ(caller->value(QStringLiteral("RIFCOMMANN")).toString(), QStringLiteral("26"));

    QWidget window;
    auto *number = new QLineEdit(&window);
    number->setObjectName(QStringLiteral("TextRifCom"));
    auto *year = new QLineEdit(&window);
    year->setObjectName(QStringLiteral("TextRifComAnn"));
    {
        frmSeekComm picker;
        RifCommesse(picker, QStringLiteral("400"), &window, nullptr);
    }
    EXPECT_EQ(number->text(), job.toString());
    EXPECT_EQ(year->text(), QStringLiteral("26"));

    // leaving the picker hands nothing
    frmSeekComm::setModalRunner([](frmSeekComm &w) {
        w.ActiveBar21_ToolClick(&w.ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Uscita")));
    });
    number->clear();
    {
        frmSeekComm picker;
        RifCommesse(picker, QStringLiteral("400"), &window, nullptr);
    }
    EXPECT_TRUE(number->text().isEmpty());
}

// The searches by number and by description, bound: a quote in a description finds its jobs;
// with Accesso and empty boxes the 26 newest open jobs, newest first. A caller that wants a
// quantity is refused without one, and asked before the window hides.
TEST_F(JobPickerTest, TheSearchesAndTheQuantityOfAJobCaller)
{
    const QVariant job = scalar(commesse(), QStringLiteral("SELECT MIN(NUMERO_DOC) FROM tbCom26 WHERE RUNDOC = 0"));
    run(commesse(),
        QStringLiteral("UPDATE tbCom26 SET DESCRIZIONE = 'POSA DELL''IMPIANTO', QTAPROD = 5 "
                       "WHERE NUMERO_DOC = ?"),
        {job});
    frmSeekComm w;
    w.StrAdo0 = QStringLiteral("NUMERO_DOC, DATA, DESCRIZIONE, CODPROD, DATACONS, QTAPROD");
    w.setYear(QStringLiteral("26"));
    w.vrf = QStringLiteral("999");
    w.MaskEdBox2->setText(QStringLiteral("POSA DELL'"));
    ASSERT_TRUE(w.DatCom->Recordset());
    EXPECT_EQ(w.DatCom->Recordset()->RecordCount(), 1);
    EXPECT_EQ(w.MaskEdBox1->text(), QStringLiteral("5"));
    w.MaskEdBox2->setText(QString());
    EXPECT_EQ(w.DatCom->Recordset()->RecordCount(), openJobs());

    GOptions().Accesso = true;
    w.VerSql(w.MaskEdBox3, QStringLiteral("NUMERO_DOC"));
    GOptions().Accesso = false;
    const db::RecordsetPtr newest = w.DatCom->Recordset();
    EXPECT_EQ(newest->RecordCount(), std::min(26, openJobs()));
    newest->MoveFirst();
    EXPECT_EQ(newest->value(QStringLiteral("NUMERO_DOC")),
              scalar(commesse(), QStringLiteral("SELECT MAX(NUMERO_DOC) FROM tbCom26 WHERE RUNDOC = 0")));

    // a job caller: no quantity, message 736; then asked, No keeps the window, Yes hides it
    w.VerSql(w.MaskEdBox3, QStringLiteral("NUMERO_DOC"));
    moveToJob(w, job);
    w.show();
    w.MaskEdBox1->setText(QStringLiteral("0"));
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK).answer(ui::vbNo).answer(ui::vbYes);
    w.Conferma();
    EXPECT_TRUE(w.isVisible());
    w.MaskEdBox1->setText(QStringLiteral("3"));
    w.Conferma();
    EXPECT_TRUE(w.isVisible());
    w.Conferma();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(prompt.texts(), (QStringList{DizionMsg(736), DizionMsg(126), DizionMsg(126)}));
}

// A work centre's caller sees the chosen job's open lines at its centre that a product sheet
// refers to; each confirmation copies the current line into the caller's lines, twice for
// the same line; with "ALL" ticked the whole job is taken instead.
TEST_F(JobPickerTest, AWorkCentreCallerTakesSingleLines)
{
    const QVariant job = scalar(commesse(), QStringLiteral("SELECT MIN(NUMERO_DOC) FROM tbCom26 WHERE RUNDOC = 0"));
    run(commesse(),
        QStringLiteral("INSERT INTO tbComm26 (NUMERO_DOC, TIPO, CODICE, CODICE1, DESCRIZION, QUANTITA, "
                       "QUANTITA1, CODCENTRO, RIFSP, RUN, ESCL, STATO, DATACONS, NOTE) VALUES (?, 'L', "
                       "'TAGLIO', '', 'TAGLIO LAMIERA', 4, 4, 1, 9, 0, 0, 0, '200326', 'LATO A')"),
        {job});
    run(commesse(),
        QStringLiteral("INSERT INTO tbComm26 (NUMERO_DOC, TIPO, CODICE, DESCRIZION, QUANTITA1, CODCENTRO, "
                       "RIFSP, RUN, ESCL, STATO) VALUES (?, 'L', 'PIEGA', 'PIEGATURA', 2, 2, 9, 0, 0, 0)"),
        {job});
    // no product sheet, and done: neither is listed
    run(commesse(),
        QStringLiteral("INSERT INTO tbComm26 (NUMERO_DOC, TIPO, CODICE, QUANTITA1, CODCENTRO, RIFSP, RUN, "
                       "ESCL, STATO) VALUES (?, 'L', 'SBAVA', 1, 1, '0', 0, 0, 0)"),
        {job});
    run(commesse(),
        QStringLiteral("INSERT INTO tbComm26 (NUMERO_DOC, TIPO, CODICE, QUANTITA1, CODCENTRO, RIFSP, RUN, "
                       "ESCL, STATO) VALUES (?, 'L', 'FORA', 1, 1, '9', 0, 0, 2)"),
        {job});
    frmSeekComm w;
    w.StrAdo0 = QStringLiteral("NUMERO_DOC, DATA, DESCRIZIONE, CODPROD, DATACONS, QTAPROD");
    w.StrAdo1 = QStringLiteral("TIPO, CODICE, CODICE1, DESCRIZION, QUANTITA1, PREZZ_VEND, CODICE_IVA, PREZZ_IVATO, "
                               "DATACONS, RIFSP, NOTE");
    w.setYear(QStringLiteral("26"));
    w.vrf = QStringLiteral("2021");
    w.GridComm->setTag(QStringLiteral("1"));
    ui::Tool &all = w.ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("ALL"));
    all.setEnabled(true);
    auto lines = db::Recordset::fromRows({{QStringLiteral("NUMERO_DOC"), db::adInteger},
                                          {QStringLiteral("RIFCOMM"), db::adInteger},
                                          {QStringLiteral("DATADOC")},
                                          {QStringLiteral("CODICE")},
                                          {QStringLiteral("CODICE1")},
                                          {QStringLiteral("DESCRIZION")},
                                          {QStringLiteral("DATACONS")},
                                          {QStringLiteral("RIFSP"), db::adInteger},
                                          {QStringLiteral("NOTE")},
                                          {QStringLiteral("QUANTITA"), db::adDouble}},
                                         {});
    w.DatMovv->setRecordset(lines);
    w.DatMovv->setTag(QStringLiteral("77"));
    ui::TestPrompt prompt; // any box fails the test
    w.VerSql(w.MaskEdBox3, QStringLiteral("NUMERO_DOC"));
    moveToJob(w, job);
    ASSERT_TRUE(w.DatComm->Recordset());
    ASSERT_EQ(w.DatComm->Recordset()->RecordCount(), 1);
    w.Conferma();
    w.Conferma();
    ASSERT_EQ(lines->RecordCount(), 2);
    lines->MoveFirst();
    EXPECT_EQ(lines->value(QStringLiteral("NUMERO_DOC")).toInt(), 77);
    EXPECT_EQ(lines->value(QStringLiteral("RIFCOMM")), job);
    EXPECT_EQ(lines->value(QStringLiteral("CODICE")).toString(), QStringLiteral("TAGLIO"));
    EXPECT_EQ(lines->value(QStringLiteral("QUANTITA")).toDouble(), 4.0);
    EXPECT_EQ(lines->value(QStringLiteral("NOTE")).toString(), QStringLiteral("LATO A"));
    EXPECT_TRUE(lines->value(QStringLiteral("DATADOC")).toString().endsWith(QLatin1String("26")));

    w.ActiveBar21_ToolClick(&all);
    EXPECT_TRUE(all.Checked());
    EXPECT_FALSE(w.GridComm->isEnabled());
}

} // namespace
