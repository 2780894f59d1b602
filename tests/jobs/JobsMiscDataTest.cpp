/*
 * Drives the miscellaneous data window of a job card against the demo database and checks what it
 * writes to the job's lines, its header and the serial number list. Each test opens a held card
 * first, then passes its steps to varie, which clicks the toolbar tool and runs them inside the
 * open window. The window works on the card's own header recordset, so values set there before or
 * during the steps are what it sees. Prompt answers are queued before the action that asks, and
 * the texts are read and then cleared before the next step.
 */
#include "JobsFixture.h"
#include "core/Messages.h"
#include "jobs/frmCommVR.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

// The job's miscellaneous data window ("Varie" of the card's job tools) on the demo company.
class JobsMiscDataTest : public JobsTest
{
protected:
    void TearDown() override
    {
        // The runner is static and outlives a test, while the one set by varie refers to locals of
        // that call. It is emptied here so that no later test can run it.
        frmCommVR::setModalRunner({});
        JobsTest::TearDown();
    }
    // The jobs window on the card of the demo job, held for editing.
    frmComm *openHeldCard(ui::TestPrompt &prompt)
    {
        frmComm *w = clickJobs();
        // Null goes back to the caller, whose ASSERT_NE ends the test; a fatal assertion cannot be
        // used in a function that returns a value.
        if (!w)
            return nullptr;
        // The job is chosen before the card is opened and held, because the hold applies to the
        // job the list stands on.
        moveTo(w->DatMov, QStringLiteral("DESCRIZIONE"), QStringLiteral("CONSEGNA IN SETTIMANA - PANNELLI"));
        w->SSTab1->setCurrentIndex(1);
        w->AbilitaModifica();
        EXPECT_TRUE(w->headerLocked()) << prompt.describe().toStdString();
        return w;
    }
    // Reads the row the list stands on, so it depends on openHeldCard having moved there.
    int job(frmComm *w) { return w->DatMov->Recordset()->value(QStringLiteral("NUMERO_DOC")).toInt(); }
    // "Varie" clicked; `body` runs on the window while it is open.
    void varie(frmComm *w, const std::function<void(frmCommVR &)> &body)
    {
        // Without this flag a click that opened no window would pass unnoticed, since none of the
        // checks in body would run.
        bool ran = false;
        frmCommVR::setModalRunner([&](frmCommVR &window) {
            ran = true;
            body(window);
        });
        w->ActiveBar23->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Varie")).Click();
        EXPECT_TRUE(ran);
    }
    // A column name cannot be a bound parameter, so field is joined into the statement and must be
    // a literal of the test; serial is bound.
    QVariant serialField(const QString &field, const QString &serial)
    {
        return scalar(commesse(),
                      QStringLiteral("SELECT ") + field + QStringLiteral(" FROM tbMatricole WHERE MATRICOLA = ?"),
                      {serial});
    }
};

TEST_F(JobsMiscDataTest, ANewPlannedDateGoesOnlyToTheOpenLinesWithAQuantity)
{
    ui::TestPrompt prompt;
    frmComm *w = openHeldCard(prompt);
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    const int n = job(w);
    // The demo lines go first, so that the three rows below are the job's only ones.
    run(commesse(), QStringLiteral("DELETE FROM tbComm26 WHERE NUMERO_DOC = ?"), {n});
    // One line per case: RUN 1 with quantity 5 and RUN 0 with quantity 0 must keep their date, and
    // only RUN 0 with quantity 3 may take the new one.
    const struct {
        int run;
        double quantity;
    } lines[] = {{1, 5}, {0, 0}, {0, 3}};
    for (const auto &line : lines)
        run(commesse(),
            QStringLiteral("INSERT INTO tbComm26 (NUMERO_DOC, RUN, QUANTITA, DATACONS) VALUES (?, ?, ?, '01/01/26')"),
            {n, line.run, line.quantity});
    // The rows were inserted behind the recordset's back, so it has to be read again before the
    // window uses it.
    w->DatMovv->Recordset()->Requery();
    ASSERT_EQ(w->DatMovv->Recordset()->RecordCount(), 3);
    // Cleared beforehand, so that finding it checked at the end proves the date change set it.
    w->ActiveBar22->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Ricalcolo Mov.to")).setChecked(false);

    varie(w, [&](frmCommVR &v) {
        EXPECT_EQ(v.windowTitle(), DizionMsg(1380));
        EXPECT_FALSE(v.MaskEdBox93->isHidden());
        // "No" carries nothing over
        v.MaskEdBox23->setText(QStringLiteral("15/07/26"));
        v.MaskEdBox23->setDataChanged(true);
        prompt.answer(ui::vbNo);
        // Declining still returns true: the date itself is accepted, only its transfer to the
        // lines is refused.
        EXPECT_TRUE(v.ValidaConsegna());
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(71)});
        prompt.clear();
        EXPECT_EQ(scalar(commesse(),
                         QStringLiteral("SELECT COUNT(*) FROM tbComm26 WHERE NUMERO_DOC = ? AND DATACONS = '01/01/26'"),
                         {n})
                      .toInt(),
                  3);
        // "Yes": only the open line with a quantity takes the date
        v.MaskEdBox23->setText(QStringLiteral("20/07/26"));
        v.MaskEdBox23->setDataChanged(true);
        prompt.answer(ui::vbYes);
        EXPECT_TRUE(v.ValidaConsegna());
        prompt.clear();
        // a date that is no date keeps the focus and writes nothing
        v.MaskEdBox23->setText(QStringLiteral("99/99/99"));
        v.MaskEdBox23->setDataChanged(true);
        prompt.answer(ui::vbOK);
        EXPECT_FALSE(v.ValidaConsegna());
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(222)});
        prompt.clear();
    });
    const db::QueryResult r =
        run(commesse(),
            QStringLiteral("SELECT RUN, QUANTITA, DATACONS FROM tbComm26 WHERE NUMERO_DOC = ? ORDER BY SQZ"), {n});
    ASSERT_EQ(r.rowCount, 3);
    // Cells lie row after row with three columns, so the date of row i is at i * 3 + 2: 2, 5 and
    // 8. The last one also shows that the invalid date left the 20/07/26 written before it.
    EXPECT_EQ(r.cells[2].toString(), QStringLiteral("01/01/26"));
    EXPECT_EQ(r.cells[5].toString(), QStringLiteral("01/01/26"));
    EXPECT_EQ(r.cells[8].toString(), QStringLiteral("20/07/26"));
    // the lines changed: the job's totals are to be recomputed
    EXPECT_TRUE(
        w->ActiveBar22->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Ricalcolo Mov.to")).Checked());
}

TEST_F(JobsMiscDataTest, TheSerialNumberIsCopiedIntoTheListAndRewrittenOnlyOnYes)
{
    ui::TestPrompt prompt;
    frmComm *w = openHeldCard(prompt);
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    const db::RecordsetPtr header = w->DatMov->Recordset();
    for (const auto &[field, value] :
         {std::pair{"MATRICOLA", "MX-77"}, {"MANUALE", "MAN-1"}, {"SCHEMA1", "S1"}, {"SCHEMA2", "S2"}})
        header->fields()[QString::fromLatin1(field)].setValue(QString::fromLatin1(value));

    varie(w, [&](frmCommVR &v) {
        // a blank serial number copies nothing and asks nothing
        const QString serial = v.MaskEdBox27->Text();
        // The number is put back afterwards, because the following steps copy MX-77.
        v.MaskEdBox27->setText(QString());
        v.Command1->click();
        EXPECT_TRUE(prompt.texts().isEmpty());
        v.MaskEdBox27->setText(serial);

        prompt.answer(ui::vbYes);
        v.Command1->click();
        // A number not yet listed brings a single question.
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(3)});
        prompt.clear();
        EXPECT_EQ(serialField(QStringLiteral("MANUALE"), QStringLiteral("MX-77")).toString(), QStringLiteral("MAN-1"));
        EXPECT_EQ(serialField(QStringLiteral("SCHEMA2"), QStringLiteral("MX-77")).toString(), QStringLiteral("S2"));

        // already listed: "No" writes nothing, "Yes" rewrites the row
        run(commesse(), QStringLiteral("UPDATE tbMatricole SET MANUALE = 'OLD' WHERE MATRICOLA = 'MX-77'"));
        // Answers are used in order: yes to the copy, then no to rewriting the existing row. The
        // value OLD tells the outcomes apart, staying after no and becoming MAN-1 again after yes.
        prompt.answer(ui::vbYes);
        prompt.answer(ui::vbNo);
        v.Command1->click();
        EXPECT_EQ(prompt.texts(),
                  (QStringList{DizionMsg(3), DizionMsg(159) + QStringLiteral("\r\n") + DizionMsg(655)}));
        prompt.clear();
        EXPECT_EQ(serialField(QStringLiteral("MANUALE"), QStringLiteral("MX-77")).toString(), QStringLiteral("OLD"));
        prompt.answer(ui::vbYes);
        prompt.answer(ui::vbYes);
        v.Command1->click();
        prompt.clear();
        EXPECT_EQ(serialField(QStringLiteral("MANUALE"), QStringLiteral("MX-77")).toString(), QStringLiteral("MAN-1"));
    });
    // A single row shows that the second yes rewrote the entry instead of adding another.
    EXPECT_EQ(scalar(commesse(), QStringLiteral("SELECT COUNT(*) FROM tbMatricole WHERE MATRICOLA = 'MX-77'")).toInt(),
              1);
}

TEST_F(JobsMiscDataTest, CallTypeApprovalsQuotesAndClosing)
{
    ui::TestPrompt prompt;
    frmComm *w = openHeldCard(prompt);
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    run(commesse(), QStringLiteral("INSERT INTO tbTipoCh (XXX) VALUES ('GUASTO')"));
    const int type = scalar(commesse(), QStringLiteral("SELECT CODICE FROM tbTipoCh WHERE XXX = 'GUASTO'")).toInt();
    const db::RecordsetPtr header = w->DatMov->Recordset();
    // Both fields start at zero, so the later values can only come from the steps below.
    header->fields()[QStringLiteral("CODICE_TC")].setValue(0);
    header->fields()[QStringLiteral("VISTOD")].setValue(0);

    varie(w, [&](frmCommVR &v) {
        // an empty call type: the double-click does nothing
        emit v.DBCombo5->DblClick();
        EXPECT_TRUE(prompt.texts().isEmpty());
        header->fields()[QStringLiteral("CODICE_TC")].setValue(type);
        v.DBCombo5->setText(QStringLiteral("GUASTO"));
        prompt.answer(ui::vbYes);
        emit v.DBCombo5->DblClick();
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(230)});
        prompt.clear();
        // Confirming the double-click takes the call type off the job, setting its code back to 0.
        EXPECT_EQ(header->value(QStringLiteral("CODICE_TC")).toInt(), 0);

        // an approval ticked goes into the job window's header
        v.Check7->click();
        EXPECT_EQ(header->value(QStringLiteral("VISTOD")).toInt(), 1);

        // the control box asks; "No" keeps the window open
        v.show();
        // The window is shown first, since otherwise isVisible could not tell a refused close from
        // an accepted one.
        prompt.answer(ui::vbNo);
        v.close();
        EXPECT_TRUE(v.isVisible());
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(620)});
        prompt.clear();
        prompt.answer(ui::vbYes);
        v.close();
        EXPECT_FALSE(v.isVisible());
        prompt.clear();
    });

    // a quote shows no processing dates; a card not held is read-only
    frmCommVR quote(w);
    // Replaces the runner left by varie, whose captured references ended with that call.
    frmCommVR::setModalRunner([](frmCommVR &v) {
        EXPECT_TRUE(v.MaskEdBox93->isHidden());
        EXPECT_TRUE(v.Label16->isHidden());
        EXPECT_FALSE(v.MaskEdBox23->isEnabled());
        EXPECT_FALSE(v.Check8->isEnabled());
    });
    EXPECT_TRUE(ApriTipoCh(quote, *w, QStringLiteral("3001"), false));
}
