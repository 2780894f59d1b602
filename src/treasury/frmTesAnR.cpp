/*
 * Spreads net amounts per subject over the months, narrowed by subject, causal and classification.
 * Each filter has a read-only box and a button whose handler clears the box before opening the
 * matching search. Nothing is recalculated when a filter changes: run() collects the three texts
 * and the period and hands them to ElaboraARS, after setting up the month columns.
 */
#include "treasury/frmTesAnR.h"

#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "lookup/SeekCF.h"
#include "lookup/SeekXXXSql.h"
#include "platform/ui/Prompt.h"
#include "treasury/engine/TreasuryAnalyses.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace
{

// Locks a filter box against typing and returns the same pointer, so a field can be created,
// locked and assigned in one expression. Read-only stops the user alone: clear() and setText()
// still work, which the pickers depend on.
QLineEdit *readOnlyBox(QLineEdit *box, const QString &tip)
{
    box->setReadOnly(true);
    box->setToolTip(tip);
    return box;
}

} // namespace

// The order of this list fixes the column positions: the subject first, then the months, then sum
// and mean. Anything added before monthColumns() moves the months and the start passed in run().
frmTesAnR::frmTesAnR(QWidget *parent)
    : TreasuryAnalysisWindow(
          QStringLiteral("frmTesAnR"), QStringLiteral("Analisi Riepiloghi per Soggetto"),
          QList<Column>{{QStringLiteral("SOGGETTI"), QStringLiteral("Soggetti")}} + monthColumns() +
              QList<Column>{{QStringLiteral("SOMMA"), QStringLiteral("Totale"), QStringLiteral("#,###.#0")},
                            {QStringLiteral("MEDIA"), QStringLiteral("Media"), QStringLiteral("#,###.#0")}},
          {QStringLiteral("Uscita"), QStringLiteral("Elabora"), QStringLiteral("Stampa"), QStringLiteral("BI")}, parent)
{
    // the filter boxes' tips come from the catalogue: the window's translation gives a box its
    // text, never its tip
    Text1 = readOnlyBox(addControl<QLineEdit>(QStringLiteral("Text1")), DizionMsg(12100));
    Command6 = addControl<QPushButton>(QStringLiteral("Command6"));
    Command6->setToolTip(QStringLiteral("Selezionare il Soggetto (Cliente o Fornitore)"));
    Text3 = readOnlyBox(addControl<QLineEdit>(QStringLiteral("Text3")), DizionMsg(12101));
    Command5 = addControl<QPushButton>(QStringLiteral("Command5"));
    Command5->setToolTip(QStringLiteral("Selezionare la Causale Tesoreria"));
    Text7 = readOnlyBox(addControl<QLineEdit>(QStringLiteral("Text7")), DizionMsg(12102));
    Command4 = addControl<QPushButton>(QStringLiteral("Command4"));
    Command4->setToolTip(QStringLiteral("Selezionare la Classificazione"));
    for (QPushButton *b : {Command6, Command5, Command4})
        b->setText(QStringLiteral("..."));
    connect(Command6, &QPushButton::clicked, this, &frmTesAnR::Command6_Click);
    connect(Command5, &QPushButton::clicked, this, &frmTesAnR::Command5_Click);
    connect(Command4, &QPushButton::clicked, this, &frmTesAnR::Command4_Click);
}

void frmTesAnR::Command6_Click()
{
    atRoutineBoundary(QStringLiteral("Sect. Command6_Click()"), [&] {
        // This window has no receipts or payments option to infer the list from, so the question
        // is asked at every click. Yes searches customers; any other answer searches suppliers.
        const bool customers =
            ui::MsgBox(DizionMsg(656), ui::vbYesNo | ui::vbQuestion, QStringLiteral("Zavro")) == ui::vbYes;
        // the search writes the chosen name; none chosen leaves the box empty
        Text1->clear();
        SeekCF(customers ? QStringLiteral("C") : QStringLiteral("F"), QStringLiteral("7004"));
    });
}

void frmTesAnR::Command5_Click()
{
    atRoutineBoundary(QStringLiteral("Sect. Command5_Click()"), [&] {
        // Emptied first, so that the text present after the search is the new choice and never the
        // previous one.
        Text3->clear();
        QString kind = QStringLiteral("Causali Tesoreria");
        SeekXXXSql(kind, this);
    });
}

void frmTesAnR::Command4_Click()
{
    atRoutineBoundary(QStringLiteral("Sect. Command4_Click()"), [&] {
        Text7->clear();
        // Here the kind has no trailing plus sign, unlike the request made by frmTesAnP.
        QString kind = QStringLiteral("Classificazioni");
        SeekXXXSql(kind, this);
    });
}

void frmTesAnR::run()
{
    const db::ConnectionPtr work = workConnection();
    // SOGGETTI fills column 0, so the months begin at 1.
    showPeriodColumns(1);
    // The filters go in as causal, classification, subject, which is not the order of the boxes on
    // the window. All three are strings, so the compiler would not notice a swap.
    ElaboraARS(*work, Combo3->currentText(), fromMonth(), toMonth(), Text3->text(), Text7->text(), Text1->text());
}
