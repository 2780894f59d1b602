// The fulfilment dialog "Evasione Documento" of a job on the demonstration company: its
// body-note lines from the company's file, its options, causal and booklets, and the checks
// of its confirmation.

#include "core/GlobalLocale.h"
#include "core/Messages.h"
#include "jobs/engine/FulfilmentNotesFile.h"
#include "jobs/frmEvas.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/MaskEdBox.h"
#include "support/DemoWindowFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QRadioButton>

class FulfilmentDialogTest : public DemoWindowTest
{
protected:
    // A job's dialog as the fulfilment prepares it, shown (its first activation runs).
    std::unique_ptr<frmEvas> jobDialog()
    {
        auto d = std::make_unique<frmEvas>();
        EXPECT_TRUE(d->openCausals());
        d->prepareJob(QVariant(3));
        d->show();
        QCoreApplication::processEvents();
        return d;
    }
    static ui::Tool &evasTool(frmEvas &d, const char *name)
    {
        return d.ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(QString::fromLatin1(name));
    }
};

TEST(FulfilmentNotesFileTest, CommentsAreSkippedAndEveryOtherLineTakesASlot)
{
    struct Case {
        const char *text;
        std::array<const char *, 9> labels;
        std::array<const char *, 9> tags;
    };
    const Case cases[] = {
        // three captions and two comments: the first three boxes
        {"# notes\nRif.--RIFORD\n# more\nDescr.--DESCRIZIONE\nProd.--CODPROD\n",
         {"Rif.", "Descr.", "Prod."},
         {"RIFORD", "DESCRIZIONE", "CODPROD"}},
        // a line without "--" and an empty line use up their slots; a leading "--" is an empty label;
        // the first "--" divides
        {"A--X\nno dashes\n\n--Y\nB--C--D\n", {"A", "", "", "", "B"}, {"X", "", "", "Y", "C--D"}},
        // no more than nine slots
        {"1--a\n2--b\n3--c\n4--d\n5--e\n6--f\n7--g\n8--h\n9--i\n10--j\n",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9"},
         {"a", "b", "c", "d", "e", "f", "g", "h", "i"}},
    };
    for (const Case &c : cases) {
        const FulfilmentNoteSlots got = fulfilmentNoteSlotsOf(QString::fromUtf8(c.text));
        for (size_t i = 0; i < 9; ++i) {
            EXPECT_EQ(got[i].label, QString::fromUtf8(c.labels[i] ? c.labels[i] : "")) << c.text << " slot " << i;
            EXPECT_EQ(got[i].tag, QString::fromUtf8(c.tags[i] ? c.tags[i] : "")) << c.text << " slot " << i;
        }
    }
    EXPECT_EQ(fulfilmentNotesFile(QStringLiteral("D:\\CONDIVISA\\"), QStringLiteral("D:\\DODERI\\DITTE\\DITTA001\\"),
                                  QStringLiteral("US")),
              QStringLiteral("D:\\CONDIVISA\\DITTA001\\CommesseConfigEvas-US.ini"));
}

TEST_F(FulfilmentDialogTest, AJobOpensOnTheTransportDocumentWithItsCausalBookletsAndTheCompanyNotes)
{
    ui::TestPrompt prompt;
    auto d = jobDialog();
    EXPECT_EQ(d->windowTitle(), DizionMsg(1278));
    EXPECT_TRUE(d->Opt1->isChecked());
    EXPECT_EQ(d->Opt1->text(), QStringLiteral("D D T"));
    EXPECT_TRUE(d->Opt8->isEnabled());
    // "D D T": causal 5 and the booklets
    EXPECT_EQ(d->DBCombo1->currentText(), QStringLiteral("VENDITA"));
    EXPECT_TRUE(evasTool(*d, "Bollettari").Visible());
    EXPECT_FALSE(d->MaskEdBox2->isEnabled());
    // the demo's file: three captions after a comment
    EXPECT_EQ(d->Chk0->text(), QStringLiteral("Rif. Vs. Ordine"));
    EXPECT_EQ(d->Chk0->property("Tag").toString(), QStringLiteral("RIFORD"));
    EXPECT_EQ(d->Chk2->property("Tag").toString(), QStringLiteral("CODPROD"));
    EXPECT_EQ(d->Chk3->text(), QString());
    EXPECT_TRUE(evasTool(*d, "NoteCampo").Enabled());
    EXPECT_EQ(d->heightTwips(), 7400);
    evasTool(*d, "NoteCampo").Click();
    EXPECT_EQ(d->heightTwips(), 9400);
    EXPECT_EQ(d->MaskEdBox16->Text(), QStringLiteral("15-03-26"));

    // another option: no causal, no booklets; an invoice's registration date is the document's
    d->Opt2->click();
    EXPECT_FALSE(evasTool(*d, "Bollettari").Visible());
    EXPECT_EQ(d->DBCombo1->count(), 0);
    EXPECT_TRUE(d->MaskEdBox2->isEnabled());
    EXPECT_EQ(d->MaskEdBox2->Text(), QStringLiteral("15-03-26"));
    d->Opt6->click();
    EXPECT_FALSE(d->MaskEdBox2->isEnabled());
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}

TEST_F(FulfilmentDialogTest, AnUsUserStartsOnTheSecondOptionAndReadsTheUsNotes)
{
    GLocale().Iso = QStringLiteral("US");
    GSession().DataLavoro = QStringLiteral("031526");
    ui::TestPrompt prompt;
    auto d = jobDialog();
    EXPECT_EQ(d->MaskEdBox16->Text(), QStringLiteral("03-15-26"));
    EXPECT_TRUE(d->Opt2->isChecked());
    EXPECT_EQ(d->chosenOption(), 2);
    EXPECT_EQ(d->Chk0->text(), QStringLiteral("Your Order Ref."));
    EXPECT_EQ(d->Chk1->property("Tag").toString(), QStringLiteral("DESCRIZIONE"));
    GLocale().Iso = QStringLiteral("IT");
}

TEST_F(FulfilmentDialogTest, TheConfirmationRefusesWhatDoesNotHoldTogether)
{
    ui::TestPrompt prompt;
    auto d = jobDialog();
    d->Opt2->click();

    // a registration date before the document date: 510, and it takes the document date
    d->MaskEdBox2->setText(QStringLiteral("10-03-26"));
    prompt.answer(ui::vbOK);
    evasTool(*d, "Conferma").Click();
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(510)});
    EXPECT_EQ(d->MaskEdBox2->Text(), QStringLiteral("15-03-26"));
    EXPECT_TRUE(d->isVisible());
    prompt.clear();

    // neither notes nor rows: 511 with both captions
    d->Check2->setChecked(false);
    d->Check4->setChecked(false);
    prompt.answer(ui::vbOK);
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QCoreApplication::sendEvent(d.get(), &f2);
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(511) + QStringLiteral(" Trasferisci Note, ........... Righe!")});
    EXPECT_TRUE(d->isVisible());
    prompt.clear();

    // an existing document without its number: 24
    d->Check4->setChecked(true);
    d->Check1->click();
    EXPECT_TRUE(d->MaskEdBox19->isEnabled());
    EXPECT_TRUE(d->Check3->isEnabled());
    prompt.answer(ui::vbOK);
    evasTool(*d, "Conferma").Click();
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(24)});
    prompt.clear();
    d->Check3->click();

    // a blank document date: 509
    d->MaskEdBox16->setText(QString());
    prompt.answer(ui::vbOK);
    evasTool(*d, "Conferma").Click();
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(509)});
    prompt.clear();

    // all in order: the dialog hides and keeps its caller code
    d->MaskEdBox16->setText(QStringLiteral("15-03-26"));
    evasTool(*d, "Conferma").Click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(d->cancelled());
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}

TEST_F(FulfilmentDialogTest, AYearPickedRewritesBothDatesAndEscCancels)
{
    ui::TestPrompt prompt;
    auto d = jobDialog();
    d->Opt2->click();
    // the year list shows the years of the sale invoice tables
    ASSERT_GT(d->Combo1->count(), 0);
    EXPECT_TRUE(d->Combo1->isEnabled());
    d->Combo1->clear();
    d->Combo1->addItems({QStringLiteral("2026"), QStringLiteral("2025")});
    d->Combo1->setCurrentIndex(1);
    d->Combo1_Click();
    EXPECT_EQ(d->MaskEdBox16->Text(), QStringLiteral("15-03-25"));
    EXPECT_EQ(d->MaskEdBox2->Text(), QStringLiteral("15-03-25"));
    EXPECT_EQ(d->chosenYear(), QStringLiteral("25"));

    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(d.get(), &esc);
    EXPECT_TRUE(d->cancelled());
    EXPECT_TRUE(d->vrf->text().isEmpty());
    EXPECT_FALSE(d->isVisible());
}

TEST_F(FulfilmentDialogTest, AQuoteOffersJobsAndOrders)
{
    ui::TestPrompt prompt;
    frmEvas d;
    ASSERT_TRUE(d.openCausals());
    d.prepareQuote(QVariant(1));
    d.Form_Activate();
    EXPECT_EQ(d.Label1->text(), QStringLiteral("Evasione Preventivo?"));
    EXPECT_EQ(d.Opt1->text(), QStringLiteral("Commessa Cliente"));
    EXPECT_FALSE(d.Opt5->isEnabled());
    EXPECT_FALSE(d.Check4->isEnabled());
    EXPECT_TRUE(d.Check7->isChecked());
    EXPECT_TRUE(d.Check7->isEnabled());
    EXPECT_FALSE(d.Combo1->isEnabled());
    d.Opt2->click();
    EXPECT_FALSE(d.Check7->isEnabled());
    // the quote road asks for no notes or rows
    d.Check2->setChecked(false);
    d.Check4->setChecked(false);
    d.VerifConfEvas();
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}
