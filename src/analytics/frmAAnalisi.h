#pragma once
// The analytic analyses ("Analisi"): one window for the movement analysis ("Analisi
// Movimenti", registry key "Seimiladue"), the analytic balance ("Analisi Bilanci",
// "Seimilatre") and budget against actual ("Analisi Budget", "Seimilaquatt"); the mode is its
// `Tag`. Opened by ApriAnalisiAna. In this form the window holds its conditions; the
// analyses themselves come with the analytical accounting's own work.

#include "core/WorkWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui
{
class CommandBar;
class MaskEdBox;
} // namespace ui

class frmAAnalisi : public WorkWindow
{
    Q_OBJECT
public:
    explicit frmAAnalisi(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBar21; // "BI", "Anteprima", "Stampa", "Uscita"
    QLabel *Label1;              // "Tipo di Stampa"
    QComboBox *Combo1;
    QLabel *Label2; // "Ordinamento"
    QComboBox *Combo2;
    QLabel *Label3; // "Causale Analitica"
    QLineEdit *Text2;
    QPushButton *Command2;
    ui::MaskEdBox *MaskEdBox5; // from date
    ui::MaskEdBox *MaskEdBox6; // to date
    QLabel *Label4;            // "Livelli da esplodere"
    ui::MaskEdBox *MaskEdBox3;
    ui::MaskEdBox *MaskEdBox4;
    QLineEdit *Text1; // cost/revenue centre
    QPushButton *Command1;
    ui::MaskEdBox *MaskEdBox1; // account from
    ui::MaskEdBox *MaskEdBox2; // account to

    // The registry key and the main-window tool of an analysis mode; empty for another text.
    static QString keyOfMode(const QString &mode);
    static QString mainToolOfMode(const QString &mode);

    QList<MainTool> toolsToEnable() const override;
};
