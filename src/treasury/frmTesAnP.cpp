/*
 * Totals amounts by causal, filtered by side, subject and classification. The two filter boxes are
 * read-only, so their text changes through the picker buttons: each handler empties its box and
 * then opens a search. run() reads the boxes and options only when it is called, so a changed
 * filter leaves the rows already shown as they are until the next run, and Statistica() charts
 * those rows.
 */
#include "treasury/frmTesAnP.h"

#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "lookup/SeekCF.h"
#include "lookup/SeekXXXSql.h"
#include "platform/ui/Prompt.h"
#include "treasury/engine/TreasuryAnalyses.h"
#include "treasury/frmTesGr1.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

frmTesAnP::frmTesAnP(QWidget *parent)
    : TreasuryAnalysisWindow(
          QStringLiteral("frmTesAnP"), QStringLiteral("Analisi Ripartizioni per Causale"),
          {{QStringLiteral("NUMCAUS"), QStringLiteral("Cod.")},
           {QStringLiteral("CAUSALE"), QStringLiteral("Causali")},
           {QStringLiteral("TOTALE"), QStringLiteral("Totale"), QStringLiteral("#,###.#0")}},
          {QStringLiteral("Uscita"), QStringLiteral("Elabora"), QStringLiteral("Stampa"), QStringLiteral("Statistica")},
          parent)
{
    Option6 = addControl<QRadioButton>(QStringLiteral("Option6"));
    Option6->setText(QStringLiteral("Entrate"));
    Option5 = addControl<QRadioButton>(QStringLiteral("Option5"));
    Option5->setText(QStringLiteral("Uscite"));
    Option4 = addControl<QRadioButton>(QStringLiteral("Option4"));
    Option4->setText(QStringLiteral("Tutti"));
    Option4->setChecked(true);
    Text2 = addControl<QLineEdit>(QStringLiteral("Text2"));
    Text2->setReadOnly(true);
    // the filter boxes' tips come from the catalogue: the window's translation gives a box its
    // text, never its tip
    Text2->setToolTip(DizionMsg(12102));
    Command4 = addControl<QPushButton>(QStringLiteral("Command4"));
    Command4->setToolTip(QStringLiteral("Selezionare la Classificazione"));
    Text1 = addControl<QLineEdit>(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setToolTip(DizionMsg(12100));
    Command6 = addControl<QPushButton>(QStringLiteral("Command6"));
    Command6->setToolTip(QStringLiteral("Selezionare il Soggetto (Cliente o Fornitore)"));
    for (QPushButton *b : {Command6, Command4})
        b->setText(QStringLiteral("..."));
    connect(Command6, &QPushButton::clicked, this, &frmTesAnP::Command6_Click);
    connect(Command4, &QPushButton::clicked, this, &frmTesAnP::Command4_Click);
}

void frmTesAnP::Command6_Click()
{
    atRoutineBoundary(QStringLiteral("Sect. Command6_Click()"), [&] {
        // The side decides which list is searched: Entrate looks among customers, Uscite among
        // suppliers. Tutti settles neither, so the user is asked, and any answer but Yes means
        // suppliers.
        bool customers = Option6->isChecked();
        if (Option4->isChecked())
            customers = ui::MsgBox(DizionMsg(656), ui::vbYesNo | ui::vbQuestion, QStringLiteral("Zavro")) == ui::vbYes;
        // the search writes the chosen name; none chosen leaves the box empty
        Text1->clear();
        // Unlike SeekXXXSql, this search is given no pointer to the window. The second string is
        // what sets this call apart from the one in frmTesAnR, so it must not be copied between
        // the two.
        SeekCF(customers ? QStringLiteral("C") : QStringLiteral("F"), QStringLiteral("7003"));
    });
}

void frmTesAnP::Command4_Click()
{
    atRoutineBoundary(QStringLiteral("Sect. Command4_Click()"), [&] {
        // The box is emptied before the search opens; doing it afterwards would wipe the new
        // choice.
        Text2->clear();
        // The plus sign is part of the kind requested here; frmTesAnR passes the same word without
        // it.
        QString kind = QStringLiteral("Classificazioni+");
        SeekXXXSql(kind, this);
    });
}

void frmTesAnP::run()
{
    const db::ConnectionPtr work = workConnection();
    // Option6 gives E and Option5 gives U; Option4 falls through to an empty side.
    const QString side = Option6->isChecked()   ? QStringLiteral("E")
                         : Option5->isChecked() ? QStringLiteral("U")
                                                : QString();
    // Classification comes before subject here. Both are plain strings, so swapping them would
    // still compile and would filter on the wrong fields.
    ElaboraARC(*work, Combo3->currentText(), fromMonth(), toMonth(), Text2->text(), Text1->text(), side);
}

void frmTesAnP::Statistica()
{
    // With no rows the user gets a message and no chart opens.
    if (!hasRows()) {
        ui::MsgBox(DizionMsg(145), ui::vbInformation, QStringLiteral("Zavro"));
        return;
    }
    ensureCurrentRow();
    showTreasuryChart(QStringLiteral("Ripartizioni"), DizionMsg(1390));
}
