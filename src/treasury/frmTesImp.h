#pragma once
// The settings window of the forecast rebuild ("Importa flussi previsionali"): the sources to
// run, chosen with check boxes, and per source the treasury causal and classification of
// its movements, kept in the one-row table `tbTImpFlus` through the data control
// `DatImpFlus`. Shown modally, anew for each run, by ApriImpFlus: "Conferma" (after message
// 576) and F2 start the run; "Uscita", Esc and the close box cancel it.

#include "treasury/engine/ImpFlus.h"

#include <QDialog>
#include <QList>
#include <functional>

class QCheckBox;
namespace ui
{
class CommandBar;
class DataControl;
class MaskEdBox;
class Tool;
} // namespace ui

class frmTesImp : public QDialog
{
    Q_OBJECT
public:
    explicit frmTesImp(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBar21; // "Stampa", "Modifica", "Conferma", "Uscita"
    ui::DataControl *DatImpFlus;
    QCheckBox *Check1, *Check2, *Check3, *Check4, *Check5, *Check6, *Check7, *Check8, *Check9, *Check10, *Check11;
    // MaskEdBox1 … MaskEdBox20: the twenty settings (index 0 is MaskEdBox1).
    QList<ui::MaskEdBox *> settingBoxes;

    QString Tag() const { return tag_; }
    void setTag(const QString &tag) { tag_ = tag; }
    // The window is still loaded with the run's tag: the run goes on.
    bool confirmed() const { return tag_ == QLatin1String("Importazione flusso") && !unloaded_; }

    // The sources chosen by the check boxes.
    ForecastSources sources() const;

    // "Conferma": asks message 576; Yes hides the window and the run starts.
    void Conferma();
    // F2: the run starts without asking.
    void F2();
    // "Uscita", Esc, the close box: the window unloads, no run.
    void Uscita();
    // "Modifica": the twenty boxes become the opposite of MaskEdBox1's state.
    void Modifica();
    // Writes an edited settings row (the boxes' pending values first).
    void saveSettings();

    // Shows the window modally; returns when it is hidden or unloaded.
    void showModal();
    // Test hook: in place of the modal loop, showModal shows the window and hands it to the
    // runner, then returns. Empty: the loop.
    static void setModalRunner(std::function<void(frmTesImp &)> runner);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void ActiveBar21_ToolClick(ui::Tool *tool);
    QString tag_;
    bool unloaded_ = false;
};

// The forecast rebuild of a bank-movements window (its tool "Importa Flussi" and the main
// window's "Importa Flussi ..."): shows the settings window and, when it is confirmed,
// rebuilds the forecast of `year` (two digits, the window's year list) with the bank
// `bank` (RIFBANCA of the window's current bank; Null: the company's default) as the
// default bank, and shows the summary (message 575) when customer orders were processed.
// `ap0` is 0 for every caller. True when the forecast was rebuilt: the caller then reads its
// movements again and goes to the last one.
bool ApriImpFlus(short ap0, const QString &year, const QVariant &bank);
