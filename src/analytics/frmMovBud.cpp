/*
 * Builds a form of labelled controls with a four-button toolbar and acts on the toolbar's clicks.
 * The constructor creates the controls and sets their starting state, with the date range and the
 * number range each made of two boxes under one label. Clicks arrive in onToolClick, which runs
 * the chosen action inside a routine boundary and passes names it does not handle to WorkWindow.
 */
#include "analytics/frmMovBud.h"

#include "analytics/AnalyticsOpeners.h"
#include "core/RoutineBoundary.h"
#include "core/windows/NotAvailable.h"
#include "core/windows/WindowImagePrint.h"
#include "platform/ui/MousePointer.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/MaskEdBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

frmMovBud::frmMovBud(QWidget *parent)
    : WorkWindow(QStringLiteral("frmMovBud"), QStringLiteral("Auto-Movimenti Analitici ..."), parent)
{
    ActiveBarPrc = addToolbar(QStringLiteral("ActiveBarPrc"), {QStringLiteral("Run"), QStringLiteral("Stampa"),
                                                               QStringLiteral("BI"), QStringLiteral("Uscita")});
    Combo1 = addLabelledControl<QComboBox>(QStringLiteral("Combo1"), QStringLiteral("Tipo Elaborazione"));
    // Adding items to an empty combo box selects the first one, so both combo boxes start on their
    // first entry instead of blank.
    Combo1->addItems({QStringLiteral("Movimenti Analitici"), QStringLiteral("Budget")});
    Combo2 = addLabelledControl<QComboBox>(QStringLiteral("Combo2"), QStringLiteral("Tipo Movimento"));
    Combo2->addItems({QStringLiteral("Commesse Cliente"), QStringLiteral("Movimenti di Magazzino"),
                      QStringLiteral("Ordini Cliente"), QStringLiteral("Ordini Fornitore")});
    MaskEdBox4 =
        addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox4"), QStringLiteral("Da data ..... a data"));
    MaskEdBox4->setMask(QStringLiteral("##-##-##"));
    // Has no label of its own because it closes the range begun by MaskEdBox4, whose label covers
    // both ends; MaskEdBox2 completes MaskEdBox1 in the same way.
    MaskEdBox5 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox5"));
    MaskEdBox5->setMask(QStringLiteral("##-##-##"));
    MaskEdBox1 =
        addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox1"), QStringLiteral("Da numero ... a numero"));
    MaskEdBox2 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox2"));
    Command2 = addLabelledControl<QPushButton>(QStringLiteral("Command2"), QStringLiteral("Causale Analitica"));
    Command2->setEnabled(false);
    Text2 = addControl<QLineEdit>(QStringLiteral("Text2"));
}

void frmMovBud::ElabMovBud()
{
    answerNotAvailable();
}

void frmMovBud::onToolClick(ui::Tool *tool)
{
    const QString name = tool->Name();
    // Given to the boundary as its settling step, because the setEnabled(true) after ElabMovBud is
    // reached only when that call returns normally.
    const auto settle = [&] { tool->setEnabled(true); };
    atRoutineExitSettling(QString(), settle, [&] {
        if (name == QLatin1String("Run")) {
            tool->setEnabled(false);
            ElabMovBud();
            tool->setEnabled(true);
        } else if (name == QLatin1String("Stampa")) {
            askAndPrintWindowImage(this);
        } else if (name == QLatin1String("BI")) {
            analyticBusinessIntelligence(QStringLiteral("@/ZAVRO XJ"), QStringLiteral("SW = 3"));
        } else {
            // "Uscita" is not tested above, so it arrives here and the base class decides what it
            // does.
            WorkWindow::onToolClick(tool);
        }
    });
}
