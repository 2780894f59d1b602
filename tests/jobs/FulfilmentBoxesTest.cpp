// The boxes a clerk meets around "Evasione" on the demonstration job "DETTAGLIO RIGHE -
// TELAIO SU MISURA", shipped without a payment term: the question on the missing term asked
// once, and only when the job's term is missing; the notice of a term chosen on the card,
// which speaks of collection expenses only when the job is charged some; and a line another
// workstation holds, named in one box by the variants window and by the fulfilment.

#include "JobsFixture.h"

#include "support/ModalRunner.h"
#include "support/UserTyping.h"

#include "core/GlobalFolders.h"
#include "core/Messages.h"
#include "documents/headerdialogs/frmPrdPODP.h"
#include "documents/rowwindows/frmDetRigVxx.h"
#include "jobs/frmEvas.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QKeyEvent>
#include <QProcess>
#include <QRadioButton>

namespace
{

const QString boxesJob = QStringLiteral("DETTAGLIO RIGHE - TELAIO SU MISURA");

} // namespace

class FulfilmentBoxesTest : public JobsTest
{
protected:
    void TearDown() override
    {
        frmEvas::setShowHook({});
        JobsTest::TearDown();
    }
    QString fatture() const { return companyCatalogue(QStringLiteral("FATTURE")); }
    QVariant jobKey() const
    {
        return db::pooledSession(commesse())
            ->execute(QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 WHERE DESCRIZIONE = ?"), {boxesJob})
            .cells.value(0);
    }
    // The jobs window on the job's card, held for editing when asked.
    frmComm *card(bool editable)
    {
        frmComm *w = clickJobs();
        if (!w)
            return nullptr;
        moveTo(w->DatMov, QStringLiteral("DESCRIZIONE"), boxesJob);
        w->SSTab1->setCurrentIndex(1);
        if (editable)
            w->AbilitaModifica();
        return w;
    }
    // "Evasione" confirmed into a sale invoice after the year's last documents.
    static void fulfilIntoAnInvoice(frmComm &w)
    {
        frmEvas::setShowHook([](frmEvas &d) {
            d.Opt[1]->setChecked(true);
            d.Opt_Click(2);
            d.MaskEdBox16->setText(QStringLiteral("30-12-26"));
            if (d.MaskEdBox2->isEnabled())
                d.MaskEdBox2->setText(QStringLiteral("30-12-26"));
            d.VerifConfEvas();
        });
        w.ActiveBar22->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Evasione")).Click();
    }
    // The job open again after a case fulfilled it: each line with the quantity the run closed
    // (kept in QUANTITA1) to be delivered whole again.
    void reopen()
    {
        run(commesse(), QStringLiteral("UPDATE tbCom26 SET RUNDOC = 0, EVASO = NULL WHERE DESCRIZIONE = ?"),
            {boxesJob});
        run(commesse(), QStringLiteral("UPDATE tbComm26 SET QUANTITA = QUANTITA1 WHERE NUMERO_DOC = ? AND RUN = 1"),
            {jobKey()});
        run(commesse(),
            QStringLiteral("UPDATE tbComm26 SET QUANTITA1 = QUANTITA, QUANTITA2 = NULL, RUN = 0 WHERE NUMERO_DOC = ?"),
            {jobKey()});
    }
    int lastInvoice() { return scalar(fatture(), QStringLiteral("SELECT MAX(NUMERO) FROM tbMovFV26")).toInt(); }
    static QString closing(int number)
    {
        return DizionMsg(43) + QStringLiteral("\r\n\r\n") + DizionMsg(11210) + QString::number(number) +
               QStringLiteral("]");
    }
    static QString missingTermQuestion() { return DizionMsg(126) + QStringLiteral("\n") + DizionMsg(208); }
};

// The job as shipped has no payment term (0), and one whose term is gone from the terms (99):
// the question before the dialog says so, and once answered Yes the invoice is written
// without a word more of it, and without instalments.
TEST_F(FulfilmentBoxesTest, AJobWithoutAPaymentTermIsAskedOnceAndTheInvoiceSaysNoMore)
{
    for (const int term : {0, 99}) {
        SCOPED_TRACE(term);
        reopen();
        run(commesse(), QStringLiteral("UPDATE tbCom26 SET CODICE_PAG = ? WHERE DESCRIZIONE = ?"), {term, boxesJob});
        const int number = lastInvoice() + 1;
        ui::TestPrompt prompt;
        frmComm *w = card(false);
        ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
        prompt.answer(ui::vbYes).answer(ui::vbOK);
        fulfilIntoAnInvoice(*w);
        EXPECT_EQ(prompt.texts(), (QStringList{missingTermQuestion(), closing(number)}))
            << prompt.describe().toStdString();
        // the invoice takes the job's code, and no instalment
        EXPECT_EQ(scalar(fatture(), QStringLiteral("SELECT CODICE_PAG FROM tbMovFV26 WHERE NUMERO = ?"), {number}),
                  QVariant(term));
        EXPECT_EQ(scalar(companyCatalogue(QStringLiteral("ANNI")),
                         QStringLiteral("SELECT COUNT(*) FROM tbSosp WHERE NUMERO = ? AND CNT = 'V'"), {number}),
                  QVariant(0));
        close(w);
    }
}

// The clerk chooses "RI.BA. 30 GG D.F.F.M." (a term that charges collection expenses per
// instalment) in the job's commercial conditions: the notice tells of collection expenses
// only when the job is charged some; the job then goes into its invoice with that term and no
// question on a missing one, and the invoice carries the job's expenses.
TEST_F(FulfilmentBoxesTest, ATermChosenOnTheCardTellsOfCollectionExpensesOnlyWhenTheJobIsChargedSome)
{
    const QVariant riba = scalar(connectionStringFor(GFolders().PathAltro + QStringLiteral("VARIE.mdf")),
                                 QStringLiteral("SELECT CODICE_PAG FROM tbPagam WHERE XXX = 'RI.BA. 30 GG D.F.F.M.'"));
    ASSERT_FALSE(riba.isNull());
    const struct {
        double expenses; // the job's INCASSO
        QString notice;
    } cases[] = {{0, DizionMsg(98)}, {2.5, DizionMsg(539) + QStringLiteral(" (") + DizionMsg(1362) + u')'}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expenses);
        reopen();
        run(commesse(), QStringLiteral("UPDATE tbCom26 SET INCASSO = ? WHERE DESCRIZIONE = ?"), {c.expenses, boxesJob});
        ui::TestPrompt prompt;
        frmComm *w = card(true);
        ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
        ASSERT_TRUE(w->headerLocked());
        {
            ModalRunner<frmPrdPODP> runner([&](frmPrdPODP &d) {
                int row = 0;
                const db::RecordsetPtr terms = d.DatPagam->Recordset();
                for (terms->MoveFirst(); !terms->Eof() && terms->value(QStringLiteral("CODICE_PAG")) != riba;
                     terms->MoveNext())
                    ++row;
                ASSERT_FALSE(terms->Eof());
                prompt.answer(ui::vbOK);
                d.DBCombo2->choose(row);
                pressEscape(d);
            });
            w->ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Scadenz.")).Click();
        }
        EXPECT_EQ(prompt.texts(), QStringList{c.notice});
        prompt.clear();
        const int number = lastInvoice() + 1;
        prompt.answer(ui::vbOK);
        fulfilIntoAnInvoice(*w);
        EXPECT_EQ(prompt.texts(), QStringList{closing(number)}) << prompt.describe().toStdString();
        const QList<QVariantList> invoice =
            rowsOf(fatture(), QStringLiteral("SELECT CODICE_PAG, INCASSO FROM tbMovFV26 WHERE NUMERO = ?"), {number});
        ASSERT_EQ(invoice.size(), 1);
        EXPECT_EQ(invoice[0][0].toInt(), riba.toInt());
        EXPECT_DOUBLE_EQ(invoice[0][1].toDouble(), c.expenses);
        close(w);
    }
}

// Another workstation, a process of its own, where MARIO holds the job's line `ZAVRO_HELD_LINE`
// (its SQZ) as the lock routines hold it, until its input ends.
TEST_F(FulfilmentBoxesTest, WorkstationMarioHoldsAJobLine)
{
    if (!joined())
        GTEST_SKIP() << "run by FulfilmentBoxesTest.ALineHeldElsewhereIsNamedInOneBox";
    holdAsMarioUntilInputEnds(QStringLiteral("SELECT * FROM tbComm26 WHERE SQZ = ?"),
                              qEnvironmentVariableIntValue("ZAVRO_HELD_LINE"));
}

// MARIO holds the job's first line on his workstation. The clerk's "Evasione" is refused in
// the box naming him (not the data layer's time-out text) and says it wrote nothing; in the
// line's variants a typed value is refused the same way, once on the cell and once on
// leaving, and the window keeps it; once MARIO lets go, leaving writes it.
TEST_F(FulfilmentBoxesTest, ALineHeldElsewhereIsNamedInOneBox)
{
    const QVariant line = scalar(
        commesse(), QStringLiteral("SELECT SQZ FROM tbComm26 WHERE NUMERO_DOC = ? AND POSIZIONE = 1"), {jobKey()});
    ASSERT_FALSE(line.isNull());
    QObject owner;
    QProcessEnvironment env;
    env.insert(QStringLiteral("ZAVRO_HELD_LINE"), line.toString());
    QProcess *mario =
        startWorkstation(QStringLiteral("FulfilmentBoxesTest.WorkstationMarioHoldsAJobLine"), env, &owner);
    QByteArray said;
    while (!said.contains("LOCKED") && !said.contains("REFUSED") && mario->waitForReadyRead(60000))
        said += mario->readAllStandardOutput();
    ASSERT_TRUE(said.contains("LOCKED")) << said.toStdString();
    const auto heldBox = [](const QString &text) {
        return text.startsWith(DizionMsg(87) + QStringLiteral("\r\n") + DizionMsg(136)) &&
               text.contains(QStringLiteral("LoginName: MARIO"));
    };

    ui::TestPrompt prompt;
    frmComm *w = card(true);
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    const int number = lastInvoice();
    prompt.answer(ui::vbYes).answer(ui::vbOK).answer(ui::vbOK);
    fulfilIntoAnInvoice(*w);
    ASSERT_EQ(prompt.texts().size(), 3) << prompt.describe().toStdString();
    EXPECT_EQ(prompt.texts()[0], missingTermQuestion());
    EXPECT_TRUE(heldBox(prompt.texts()[1])) << prompt.describe().toStdString();
    EXPECT_TRUE(prompt.texts()[2].startsWith(DizionMsg(11020))) << prompt.describe().toStdString();
    EXPECT_EQ(lastInvoice(), number);
    prompt.clear();

    moveTo(w->DatMovv, QStringLiteral("POSIZIONE"), 1);
    const auto stored = [&] {
        return scalar(commesse(), QStringLiteral("SELECT VX2 FROM tbComm26 WHERE SQZ = ?"), {line}).toDouble();
    };
    const double before = stored();
    ASSERT_NE(before, 640);
    bool ran = false;
    {
        ModalRunner<frmDetRigVxx> runner([&](frmDetRigVxx &d) {
            ran = true;
            prompt.answer(ui::vbOK).answer(ui::vbOK);
            EXPECT_TRUE(d.GridMovv->commitCellText(d.GridMovv->Row(), 2, QStringLiteral("640")));
            ASSERT_EQ(prompt.texts().size(), 1) << prompt.describe().toStdString();
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(&d, &escape);
            ASSERT_EQ(prompt.texts().size(), 2) << prompt.describe().toStdString();
            for (const QString &told : prompt.texts())
                EXPECT_TRUE(heldBox(told)) << told.toStdString();
            EXPECT_TRUE(d.isVisible());
            EXPECT_DOUBLE_EQ(stored(), before);
            // MARIO lets go: leaving writes the typed value
            mario->closeWriteChannel();
            EXPECT_TRUE(mario->waitForFinished(60000));
            prompt.clear();
            QCoreApplication::sendEvent(&d, &escape);
            EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
            EXPECT_FALSE(d.isVisible());
        });
        EXPECT_TRUE(w->Form_KeyDown(Qt::Key_F9, Qt::NoModifier));
    }
    EXPECT_TRUE(ran);
    EXPECT_DOUBLE_EQ(stored(), 640);
}
