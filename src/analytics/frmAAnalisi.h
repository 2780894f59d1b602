#pragma once
// The analytic analyses ("Analisi"): one window for the movement analysis ("Analisi
// Movimenti", registry key "Seimiladue"), the analytic balance ("Analisi Bilanci",
// "Seimilatre") and budget against actual ("Analisi Budget", "Seimilaquatt"); the mode is its
// `Tag`. Opened by ApriAnalisiAna, which gives it the year whose tables the analyses read.
//
// "Anteprima" (F7) previews, "Stampa" prints after message 3, F8 prints without asking; the
// movement analysis always shows its report (AnaMov, AnaMovO, AnaMovV, AnaMovC) in the
// viewer. "BI" opens the business-intelligence window for this program's analyses.

#include "analytics/engine/AnalysisConditions.h"
#include "core/windows/WorkWindow.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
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
    QGroupBox *Frame1;     // " Tipo di Conto "
    QRadioButton *Option1; // "Costo"
    QRadioButton *Option2; // "Ricavo"
    QRadioButton *Option3; // "Entrambi"
    QGroupBox *Frame2;     // " Tipo di Costo "
    QCheckBox *Check1;     // "Diretto"
    QCheckBox *Check2;     // "Indiretto"
    QGroupBox *Frame3;     // " Specifiche di Costo "
    QCheckBox *Check3;     // "Costo Primo"
    QCheckBox *Check4;     // "..... Fisso specifico"
    QCheckBox *Check5;     // "..... Industriale"
    QCheckBox *Check6;     // "..... Complessivo"
    QCheckBox *Check7;     // "..... Economico/Tecnico"
    QGroupBox *Frame4;     // " Centro di Costo "
    QLineEdit *Text1;      // cost/revenue centre
    QPushButton *Command1;
    QGroupBox *Frame5;         // " Voce Spesa/Ricavo "
    ui::MaskEdBox *MaskEdBox1; // account from
    ui::MaskEdBox *MaskEdBox2; // account to

    // The two-digit year whose tables the analyses read (set by the opener).
    QString Anno;

    // The registry key and the main-window tool of an analysis mode; empty for another text.
    static QString keyOfMode(const QString &mode);
    static QString mainToolOfMode(const QString &mode);

    QList<MainTool> toolsToEnable() const override;

    // The choices of the conditions as the window shows them.
    AnalysisChoice choice() const;
    // Runs the analysis of the mode: -1 preview, 0 print.
    void ElabStmp(short flag);
    void Combo1_Click();
    void Command1_Click();
    void Command2_Click();
    void MaskEdBox4_Validate(bool &cancel);

protected:
    void onToolClick(ui::Tool *tool) override;
    void keyPressEvent(QKeyEvent *event) override;
};
