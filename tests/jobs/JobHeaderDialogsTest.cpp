// The header dialogs of the jobs window on the demonstration job "DETTAGLIO RIGHE - TELAIO
// SU MISURA": the transport data ("Dati Trasp.") bind for a job exactly its delivery time,
// carriage terms, means of transport, shipment, delivery terms, guarantee, packages, weights
// and the automatic packages flag; the carriers, times, stamps and the warehouse causal stay
// disabled whatever the means of transport; a change marks the job for recalculation and is
// saved with the job.

#include "JobsFixture.h"

#include "core/Messages.h"
#include "documents/headerdialogs/frmPrdPODT.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/MaskEdBox.h"
#include "platform/ui/TestPrompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace
{

const QString headerJob = QStringLiteral("DETTAGLIO RIGHE - TELAIO SU MISURA");

struct TransportRunner {
    explicit TransportRunner(std::function<void(frmPrdPODT &)> runner)
    {
        frmPrdPODT::setModalRunner(std::move(runner));
    }
    ~TransportRunner() { frmPrdPODT::setModalRunner({}); }
};

void headerTypeAndLeave(ui::MaskEdBox *box, const QString &text)
{
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(box, &in);
    box->setText(text);
    box->setDataChanged(true);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(box, &out);
}

} // namespace

class JobHeaderDialogsTest : public JobsTest
{
protected:
    frmComm *openJob(bool editable)
    {
        frmComm *w = clickJobs();
        if (!w)
            return nullptr;
        moveTo(w->DatMov, QStringLiteral("DESCRIZIONE"), headerJob);
        w->SSTab1->setCurrentIndex(1);
        if (editable)
            w->AbilitaModifica();
        return w;
    }
    static ui::Tool &tool(ui::CommandBar *bar, const char *name)
    {
        return bar->Bands(QStringLiteral("Principale")).Tools(QLatin1String(name));
    }
};

TEST_F(JobHeaderDialogsTest, TheTransportDataOfAJob)
{
    ui::TestPrompt prompt;
    frmComm *w = openJob(true);
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    ASSERT_TRUE(w->headerLocked());
    const QVariant causal = w->DatMov->Recordset()->value(QStringLiteral("CODICE_CAUS"));
    tool(w->ActiveBar22, "Ricalcolo Mov.to").setChecked(false);
    bool sameHeader = false;
    {
        TransportRunner runner([&](frmPrdPODT &d) {
            sameHeader = d.DatMov->Recordset() == w->DatMov->Recordset();
            EXPECT_EQ(d.windowTitle(), DizionMsg(1431));
            // the boxes a job binds, and those it leaves unbound and disabled
            const QList<std::pair<const char *, const char *>> bound = {
                {"Text7", "TEMPICONS"},  {"Text9", "SPEDIZIONE"},     {"Text14", "RESA"},
                {"Text10", "GARANZIA"},  {"MaskEdBox16", "NUMCOLLI"}, {"MaskEdBox1", "COLLPES"},
                {"MaskEdBox20", "PESO"}, {"MaskEdBox27", "TARA"}};
            for (const auto &[name, field] : bound) {
                SCOPED_TRACE(name);
                EXPECT_EQ(d.box(QLatin1String(name))->DataField(), QLatin1String(field));
                EXPECT_TRUE(d.box(QLatin1String(name))->isEnabled());
            }
            for (const char *name : {"Text4", "Text17", "Text18", "Text2", "MaskEdBox2", "MaskEdBox19", "MaskEdBox17",
                                     "MaskEdBox3", "MaskEdBox18", "MaskEdBox21", "Text3", "Text6", "Text1", "Text5",
                                     "Text29", "MaskEdBox62", "MaskEdBox47", "MaskEdBox48", "MaskEdBox65"}) {
                SCOPED_TRACE(name);
                EXPECT_TRUE(d.box(QLatin1String(name))->DataField().isEmpty());
                EXPECT_FALSE(d.box(QLatin1String(name))->isEnabled());
            }
            EXPECT_TRUE(d.Combo3->isEnabled());
            EXPECT_TRUE(d.Combo4->isEnabled());
            EXPECT_TRUE(d.Check8->isEnabled());
            EXPECT_FALSE(d.DBCombo5->isEnabled());
            EXPECT_FALSE(d.DBCombo2->isEnabled());
            // whatever the means of transport, the carriers, times and stamps stay disabled
            for (int i = 0; i < d.Combo4->count(); ++i) {
                d.Combo4->setCurrentIndex(i);
                emit d.Combo4->activated(i);
                for (QWidget *c : std::initializer_list<QWidget *>{
                         d.box(QStringLiteral("Text17")), d.box(QStringLiteral("MaskEdBox2")),
                         d.box(QStringLiteral("MaskEdBox19")), d.Command9, d.Command12, d.Command13})
                    EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString() << " " << i;
            }
            // "Auto Colli/Peso" ticked, then a number of packages typed: the tick is cleared
            d.Check8->click();
            EXPECT_EQ(w->DatMov->Recordset()->value(QStringLiteral("COLLPES1")).toInt(), 1);
            emit d.box(QStringLiteral("MaskEdBox16"))->textEdited(QStringLiteral("3"));
            EXPECT_FALSE(d.Check8->isChecked());
            EXPECT_EQ(w->DatMov->Recordset()->value(QStringLiteral("COLLPES1")).toInt(), 0);
            headerTypeAndLeave(d.box(QStringLiteral("MaskEdBox20")), QStringLiteral("12,5"));
            d.hide();
        });
        tool(w->ActiveBar21, "Dati Trasp.").Click();
    }
    EXPECT_TRUE(sameHeader);
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
    EXPECT_TRUE(tool(w->ActiveBar22, "Ricalcolo Mov.to").Checked());
    // the causal list wrote nothing
    EXPECT_EQ(w->DatMov->Recordset()->value(QStringLiteral("CODICE_CAUS")), causal);
    EXPECT_EQ(w->DatMov->Recordset()->value(QStringLiteral("TRASPMEZZ")).toString().trimmed(),
              QStringLiteral("Vettore"));
    w->SSTab1->setCurrentIndex(0);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(
        scalar(commesse(), QStringLiteral("SELECT PESO FROM tbCom26 WHERE DESCRIZIONE = ?"), {headerJob}).toDouble(),
        12.5);
}

TEST_F(JobHeaderDialogsTest, AReadOnlyJobsTransportDataCannotBeChanged)
{
    ui::TestPrompt prompt;
    frmComm *w = openJob(false);
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    ASSERT_FALSE(w->headerLocked());
    bool anyEnabled = true;
    {
        TransportRunner runner([&](frmPrdPODT &d) {
            anyEnabled = d.Combo3->isEnabled() || d.Combo4->isEnabled() || d.Check8->isEnabled();
            for (const char *name :
                 {"Text7", "Text9", "Text14", "Text10", "MaskEdBox16", "MaskEdBox1", "MaskEdBox20", "MaskEdBox27"})
                anyEnabled = anyEnabled || d.box(QLatin1String(name))->isEnabled();
        });
        tool(w->ActiveBar21, "Dati Trasp.").Click();
    }
    EXPECT_FALSE(anyEnabled);
    EXPECT_FALSE(tool(w->ActiveBar22, "Ricalcolo Mov.to").Checked());
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}
