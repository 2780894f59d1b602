#include "analytics/frmAAnalisi.h"

#include "core/NotAvailable.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/MaskEdBox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmAAnalisi::frmAAnalisi(QWidget *parent) : WorkWindow(QStringLiteral("frmAAnalisi"), QStringLiteral("Analisi"), parent)
{
    ActiveBar21 = addToolbar(QStringLiteral("ActiveBar21"), {QStringLiteral("BI"), QStringLiteral("Anteprima"),
                                                             QStringLiteral("Stampa"), QStringLiteral("Uscita")});
    ActiveBar21->Bands(QStringLiteral("Principale"))
        .Tools(QStringLiteral("BI"))
        .setCaption(QStringLiteral("Business Intelligence"));
    auto label = [this](const QString &name, const QString &caption) {
        QLabel *l = addControl<QLabel>(name);
        l->setText(caption);
        return l;
    };
    auto dateBox = [this](const QString &name) {
        auto *box = addControl<ui::MaskEdBox>(name);
        box->setMask(QStringLiteral("##-##-##"));
        return box;
    };
    Label1 = label(QStringLiteral("Label1"), QStringLiteral("Tipo di Stampa"));
    Combo1 = addControl<QComboBox>(QStringLiteral("Combo1"));
    Label2 = label(QStringLiteral("Label2"), QStringLiteral("Ordinamento"));
    Combo2 = addControl<QComboBox>(QStringLiteral("Combo2"));
    Combo2->addItems({QStringLiteral("Centro Costo + Voce Spesa"), QStringLiteral("Centro Costo + Data Comp."),
                      QStringLiteral("Centro Costo + Causale"), QStringLiteral("Voce Spesa + Centro Costo"),
                      QStringLiteral("Voce Spesa + Data Comp."), QStringLiteral("Causale")});
    Label3 = label(QStringLiteral("Label3"), QStringLiteral("Causale Analitica"));
    Text2 = addControl<QLineEdit>(QStringLiteral("Text2"));
    Command2 = addControl<QPushButton>(QStringLiteral("Command2"));
    MaskEdBox5 = dateBox(QStringLiteral("MaskEdBox5"));
    MaskEdBox6 = dateBox(QStringLiteral("MaskEdBox6"));
    Label4 = label(QStringLiteral("Label4"), QStringLiteral("Livelli da esplodere"));
    MaskEdBox3 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox3"));
    MaskEdBox3->setMask(QStringLiteral("#"));
    MaskEdBox4 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox4"));
    MaskEdBox4->setMask(QStringLiteral("#"));
    Text1 = addControl<QLineEdit>(QStringLiteral("Text1"));
    Command1 = addControl<QPushButton>(QStringLiteral("Command1"));
    MaskEdBox1 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox1"));
    MaskEdBox1->setMask(QStringLiteral("######"));
    MaskEdBox2 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox2"));
    MaskEdBox2->setMask(QStringLiteral("######"));
    // The analyses' prints and their pickers come with the analytics' own work.
    toolsNotAvailable(ActiveBar21);
    buttonsNotAvailable({Command1, Command2});
}

QString frmAAnalisi::keyOfMode(const QString &mode)
{
    if (mode == QLatin1String("Analisi Movimenti"))
        return QStringLiteral("Seimiladue");
    if (mode == QLatin1String("Analisi Bilanci"))
        return QStringLiteral("Seimilatre");
    if (mode == QLatin1String("Analisi Budget"))
        return QStringLiteral("Seimilaquatt");
    return {};
}

QString frmAAnalisi::mainToolOfMode(const QString &mode)
{
    if (mode == QLatin1String("Analisi Movimenti"))
        return QStringLiteral("Mov.ti Analitici");
    if (mode == QLatin1String("Analisi Bilanci"))
        return QStringLiteral("Mov.ti Bilanci");
    if (mode == QLatin1String("Analisi Budget"))
        return QStringLiteral("Mov.ti Budget");
    return {};
}

QList<WorkWindow::MainTool> frmAAnalisi::toolsToEnable() const
{
    const QString tool = mainToolOfMode(Tag());
    if (tool.isEmpty())
        return {};
    QList<MainTool> tools{{QStringLiteral("Analisi1"), tool}};
    if (Tag() != QLatin1String("Analisi Movimenti"))
        tools.append({QStringLiteral("zToolbarC"), tool});
    return tools;
}
