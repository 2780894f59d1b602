#pragma once
// The options of the chart's classification print ("Classificazione"): which classification
// field (the classification or one of the three reclassifications) and whether only the
// sub-accounts moved in the working year are listed. "Anteprima" (F7) previews the print
// from the user's text spool and the dialog stays open; "Stampa" asks message 3 and prints
// on Yes, closing the dialog; F8 prints at once; "Uscita" (Esc) closes it. ApriSqlPC1
// creates it, registers it as "Duecento" and shows it modally.

#include <QDialog>
#include <functional>

class QCheckBox;
class QGroupBox;
class QRadioButton;
namespace ui
{
class CommandBar;
class Tool;
} // namespace ui

class frmSqlPC1 : public QDialog
{
    Q_OBJECT
public:
    explicit frmSqlPC1(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBar21; // "Anteprima", "Stampa", "Uscita"
    QGroupBox *Frame1;
    QRadioButton *Option1; // "Classificazione Normale" (chosen at start)
    QRadioButton *Option2; // "Riclassificazione 1 PdC"
    QRadioButton *Option3; // "Riclassificazione 2 PdC"
    QRadioButton *Option4; // "Riclassificazione 3 PdC"
    QCheckBox *Check1;     // "Solo SottoConti Movimentati"

    // 0 the classification, 1 to 3 the reclassifications.
    int chosenKind() const;

    // Composes the print into the spool and shows it (`preview`) or prints it; after a print
    // the dialog closes.
    void EseguiClass(bool preview);
    void StampClass(bool preview);

    void showModal();
    // Removes the dialog from the window registry (ScaricaForm).
    void Unload();

    // Test hook: in place of the modal loop, showModal shows the dialog and hands it to the
    // runner, then returns. Empty: the loop.
    static void setModalRunner(std::function<void(frmSqlPC1 &)> runner);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void ActiveBar21_ToolClick(ui::Tool *tool);
};

// Opens the classification dialog modally with caption 1139 and unloads it afterwards.
void ApriSqlPC1(QWidget *parent);
