// The keys of the jobs window, whatever control has the focus, and the tools whose commands
// come with later work: they say they are not available and do nothing else.

#include "JobsFixture.h"
#include "printing/frmSqlXX.h"

#include "articles/frmSeekA.h"
#include "core/Messages.h"
#include "documents/rowwindows/frmDetRigVxx.h"
#include "lookup/frmSeekCF.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/MaskEdBox.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMap>
#include <QPushButton>
#include <QTabWidget>

namespace
{

// A key pressed in a control of the window; true when the window took it.
bool pressJobsKey(QWidget *control, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    return QCoreApplication::sendEvent(control, &press);
}

} // namespace

TEST_F(JobsTest, TheKeysActWhereverTheFocusIs)
{
    ui::TestPrompt prompt;
    int searches = 0;
    frmSeekCF::setModalRunner([&searches](frmSeekCF &search) {
        ++searches;
        search.Unload();
    });
    int variants = 0;
    frmDetRigVxx::setModalRunner([&variants](frmDetRigVxx &) { ++variants; });
    frmComm *w = clickJobs();
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    // a job with a customer, shown read-only on the card: the line tools wait for editing
    moveTo(w->DatMov, QStringLiteral("DESCRIZIONE"), QStringLiteral("CONSEGNA IN SETTIMANA - PANNELLI"));
    const QString notAvailable = DizionMsg(483);
    int printChoices = 0;
    frmSqlXX::setModalRunner([&printChoices](frmSqlXX &d) {
        ++printChoices;
        d.reject();
    });
    struct Case {
        const char *control; // where the key is pressed
        int key;
        Qt::KeyboardModifiers modifiers;
        int tabAfter;      // SSTab1
        int pageAfter;     // SSTab2, -1: not looked at
        bool notAvailable; // the command answers 483
    };
    const Case cases[] = {
        {"MaskEdBox19", Qt::Key_F2, Qt::NoModifier, 1, -1, false}, // the card
        {"GridMovv", Qt::Key_F2, Qt::NoModifier, 1, -1, false},    // articles: read-only card
        {"GridMovv", Qt::Key_F2, Qt::ShiftModifier, 1, -1, false}, // a processing line: alike
        {"GridMovv", Qt::Key_F9, Qt::NoModifier, 1, -1, false},    // the line's variants
        {"GridMovv", Qt::Key_F8, Qt::NoModifier, 1, -1, false},    // the print choice (closed)
        {"GridMovv", Qt::Key_F4, Qt::NoModifier, 0, -1, false},    // back to the list
        {"GridMov", Qt::Key_F3, Qt::NoModifier, 1, 1, false},      // the customer page
        {"Text2", Qt::Key_F3, Qt::NoModifier, 1, 1, false},        // the customer: not while read-only
        {"Text2", Qt::Key_F5, Qt::NoModifier, 0, -1, false},       // back to the list
        {"GridMov", Qt::Key_F8, Qt::NoModifier, 0, -1, false},     // the print choice (closed)
        {"MaskEdBox20", Qt::Key_F1, Qt::NoModifier, 0, -1, false}, // taken, nothing happens
        {"MaskEdBox20", Qt::Key_F12, Qt::NoModifier, 0, -1, false},
        {"MaskEdBox19", Qt::Key_F2, Qt::NoModifier, 1, -1, false},
        {"GridMovv", Qt::Key_Escape, Qt::NoModifier, 0, -1, false}, // back to the list
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.control) + " key " + std::to_string(c.key));
        auto *control = w->findChild<QWidget *>(QString::fromLatin1(c.control));
        ASSERT_NE(control, nullptr);
        if (c.notAvailable)
            prompt.answer(ui::vbOK);
        EXPECT_TRUE(pressJobsKey(control, c.key, c.modifiers));
        QCoreApplication::processEvents();
        EXPECT_EQ(w->SSTab1->currentIndex(), c.tabAfter);
        if (c.pageAfter >= 0) {
            EXPECT_EQ(w->SSTab2->currentIndex(), c.pageAfter);
        }
        EXPECT_EQ(prompt.texts(), c.notAvailable ? QStringList{notAvailable} : QStringList());
        prompt.clear();
    }
    EXPECT_EQ(searches, 0);
    EXPECT_EQ(printChoices, 2);
    frmSqlXX::setModalRunner({});
    // F5 on the list asks before deleting the job; F4 creates a job and shows its card
    prompt.answer(ui::vbNo);
    EXPECT_TRUE(pressJobsKey(w->GridMov, Qt::Key_F5));
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(985)});
    prompt.clear();
    EXPECT_TRUE(pressJobsKey(w->GridMov, Qt::Key_F4));
    QCoreApplication::processEvents();
    EXPECT_EQ(w->SSTab1->currentIndex(), 1);
    EXPECT_TRUE(w->headerLocked());
    EXPECT_TRUE(pressJobsKey(w->Text2, Qt::Key_F5));
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);
    moveTo(w->DatMov, QStringLiteral("DESCRIZIONE"), QStringLiteral("CONSEGNA IN SETTIMANA - PANNELLI"));
    EXPECT_EQ(variants, 1);
    frmDetRigVxx::setModalRunner({});
    // the card made editable: F2 opens the article picker, F3 the customer search
    w->SSTab1->setCurrentIndex(1);
    w->AbilitaModifica();
    ASSERT_TRUE(w->headerLocked());
    int pickers = 0;
    frmSeekA::setModalRunner([&pickers](frmSeekA &picker) {
        ++pickers;
        picker.Unload();
    });
    EXPECT_TRUE(pressJobsKey(w->GridMovv, Qt::Key_F2));
    frmSeekA::setModalRunner({});
    EXPECT_EQ(pickers, 1);
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
    EXPECT_TRUE(pressJobsKey(w->Text2, Qt::Key_F3));
    EXPECT_EQ(searches, 1);
    EXPECT_TRUE(pressJobsKey(w->GridMovv, Qt::Key_Escape));
    QCoreApplication::processEvents();
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);
    EXPECT_FALSE(w->headerLocked());
    frmSeekCF::setModalRunner({});
    // other keys are the controls' own
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("A"));
    QCoreApplication::sendEvent(w->MaskEdBox20, &letter);
    EXPECT_EQ(w->MaskEdBox20->text(), QStringLiteral("A"));
    // Esc on the list closes the window
    EXPECT_TRUE(pressJobsKey(w->GridMov, Qt::Key_Escape));
    QCoreApplication::processEvents();
    EXPECT_EQ(jobsWindow(), nullptr);
    EXPECT_TRUE(mainTool(QStringLiteral("Movimenti Analitici")).Enabled());
}

TEST_F(JobsTest, ToolsOfLaterWorkSayTheyAreNotAvailable)
{
    ui::TestPrompt prompt;
    frmComm *w = clickJobs();
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    moveTo(w->DatMov, QStringLiteral("DESCRIZIONE"), QStringLiteral("CONSEGNA IN SETTIMANA - PANNELLI"));
    w->SSTab1->setCurrentIndex(1);
    w->AbilitaModifica();
    ASSERT_TRUE(w->headerLocked());
    const QString source = w->DatMov->Recordset()->Source();
    for (ui::CommandBar *bar : {w->ActiveBar22, w->ActiveBar21, w->ActiveBar23, w->ActiveBarPP}) {
        ui::Band &band = bar->Bands(QStringLiteral("Principale"));
        for (int t = 0; t < band.ToolCount(); ++t) {
            ui::Tool &tool = band.Tools(t);
            // The tools built so far, each tested where it is named: the line commands, "Inversione",
            // "Lavorazioni", "Dettaglio Riga", "Back-Order", "Etichette" and the article picker "Articoli"
            // (JobsLineCommandsTest, JobsInversionTest, ProcessingSheetTest, JobRowWindowsTest, JobLabelsTest,
            // TheKeysActWhereverTheFocusIs); the job commands,
            // "Evasione", "Stampa" and "Ricerca" (JobsCommandsTest, JobsFulfilmentTest, JobPrintsTest,
            // JobsSearchTest); on the card "Calcola", "Calcola Prezzi Acq.", "Totali", the notes,
            // "Allegati", "Scadenzario", "Dati Trasp.", "Dati Cont.", "Scadenz." and "L.S." (JobsTotalsTest,
            // JobsTotalsWindowTest, JobAttachmentsTest, JobsScheduleTest, JobHeaderDialogsTest,
            // JobSpecialPriceListsTest); the
            // job's "Varie" and "Scheda Prodotto" (JobsMiscDataTest, ProductSheetTest); the quotes' "Calcola
            // Medie" (ProcessingAveragesTest).
            static const QMap<QString, QStringList> built = {
                {QStringLiteral("ActiveBarPP"),
                 {QStringLiteral("Spazio"), QStringLiteral("Cancella"), QStringLiteral("Dettaglio Riga"),
                  QStringLiteral("Evasa"), QStringLiteral("Esclusa"), QStringLiteral("Note"),
                  QStringLiteral("Auto Art."), QStringLiteral("BI"), QStringLiteral("Inversione"),
                  QStringLiteral("Lavorazioni"), QStringLiteral("Back-Order"), QStringLiteral("Etichette"),
                  QStringLiteral("Articoli")}},
                {QStringLiteral("ActiveBar22"),
                 {QStringLiteral("Calcola"), QStringLiteral("Ricalcolo Mov.to"), QStringLiteral("Evasione"),
                  QStringLiteral("Stampa"), QStringLiteral("Ricerca")}},
                {QStringLiteral("ActiveBar21"),
                 {QStringLiteral("Calcola"), QStringLiteral("Calcola Prezzi Acq."), QStringLiteral("Totali"),
                  QStringLiteral("Note"), QStringLiteral("Note Offerta"), QStringLiteral("Allegati"),
                  QStringLiteral("Scadenzario"), QStringLiteral("Dati Trasp."), QStringLiteral("Dati Cont."),
                  QStringLiteral("Scadenz."), QStringLiteral("L.S.")}},
                {QStringLiteral("ActiveBar23"),
                 {QStringLiteral("Varie"), QStringLiteral("Scheda Prodotto"), QStringLiteral("Calcola Medie")}},
            };
            if (tool.ControlType() != ui::ButtonTool || !tool.Enabled() || tool.Name() == QLatin1String("Uscita") ||
                built.value(bar->objectName()).contains(tool.Name()))
                continue;
            SCOPED_TRACE((bar->objectName() + u'/' + tool.Name()).toStdString());
            // every such tool has its picture
            EXPECT_FALSE(tool.Picture().isNull());
            prompt.answer(ui::vbOK);
            tool.Click();
            EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(483)});
            prompt.clear();
        }
    }
    for (QAbstractButton *button : w->findChildren<QAbstractButton *>()) {
        // the customer, its destinations, the lists button and the line's non-conformity are built
        if (!button->objectName().startsWith(QLatin1String("Command")) || !button->isEnabled() ||
            button == w->Command1 || button == w->Command3 || button == w->Command6 || button == w->Command8)
            continue;
        SCOPED_TRACE(button->objectName().toStdString());
        prompt.answer(ui::vbOK);
        button->click();
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(483)});
        prompt.clear();
    }
    // every tool and button of the job window is built by now; one that is not answers 483 above
    // and leaves the window as it was
    EXPECT_FALSE(w->unloaded());
    EXPECT_EQ(w->DatMov->Recordset()->Source(), source);
    EXPECT_EQ(w->SSTab1->currentIndex(), 1);
}
