#pragma once
// The schedule window of a customer or supplier: its open instalments with the overdue
// part blinking, and, on "Calcola", the transport documents not yet invoiced, the orders not
// yet fulfilled and the suspended warehouse movements, the total exposure against the credit
// line ("Fido"), two proportional bars and a traffic light.
//
// VisSospesi prepares it (Tag "Clienti" or "Fornitori", caption, DatCF on the party,
// DatScad on the instalments, editing of the credit-line boxes) and shows it modally. The
// window writes nothing itself; its three bound boxes edit the party only when the opener
// enables them.
//
// Amounts are kept as numbers beside the boxes that show them, so that the exposure and the
// difference are computed from the numbers, never from the texts formatted for display.

#include "lookup/SospesiWindow.h"

#include <QDialog>
#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QSlider;
class QTimer;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class MaskEdBox;
class Tool;
} // namespace ui

class frmClientiSC : public QDialog, public SospesiWindow
{
    Q_OBJECT
public:
    explicit frmClientiSC(QWidget *parent = nullptr);
    ~frmClientiSC() override;

    // Controls, named as designed.
    ui::CommandBar *ActiveBar31; // "Stampa", "Calcola", "Uscita"
    ui::DataControl *DatCF;      // the party (FIDO, TOTINSOL, NUMINSOL)
    ui::DataControl *DatScad;    // the open instalments
    ui::DataGrid *GridScad;
    QLabel *Label4;             // instalment total, " - " and the overdue total; blinks
    QLineEdit *Text7;           // instalment total
    QLineEdit *Text1;           // transport documents not yet invoiced
    QLineEdit *Text3;           // orders not yet fulfilled
    QLineEdit *Text4;           // suspended warehouse movements
    QLineEdit *Text5;           // total exposure
    QLineEdit *Text6;           // credit line minus exposure
    ui::MaskEdBox *MaskEdBox35; // FIDO
    ui::MaskEdBox *MaskEdBox36; // TOTINSOL
    ui::MaskEdBox *MaskEdBox37; // NUMINSOL
    QLabel *Label36;            // "Totale Insoluti"
    QLabel *Label37;            // "N° Insol."
    QFrame *Shape2;             // credit-line bar
    QFrame *Shape3;             // exposure bar
    QLabel *Stoplight;          // traffic light
    QLabel *Image1;
    QSlider *Slider1;
    QTimer *Timer1;

    // The width of a bar in twips.
    double barWidth(const QFrame *bar) const;
    // The key of the traffic light's picture ("SLGreen", "SLYellow", "SLRed"; empty: design).
    QString lightKey() const { return lightKey_; }

    // Events and operations.
    void Form_Activate();
    void CalcolaTotali();
    void ElabFido();
    void Semaforo();
    void Timer1_Timer();
    void ActiveBar31_ToolClick(ui::Tool *tool);
    void MaskEdBox35_LostFocus();

    // SospesiWindow
    QWidget *widget() override { return this; }
    ui::DataControl *partyData() override { return DatCF; }
    ui::DataControl *instalmentData() override { return DatScad; }
    ui::DataGrid *instalmentGrid() override { return GridScad; }
    void setEditing(bool editing) override;
    void showModal() override;
    void unload() override;

    // Test hook: in place of the modal event loop, showModal shows the window and hands it to
    // the runner, then returns. Empty: the loop.
    static void setModalRunner(std::function<void(frmClientiSC &)> runner);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Shows an amount in a box ("#,###.#0") and keeps its number.
    void showAmount(QLineEdit *box, std::optional<double> &kept, double amount);
    void setBar(QFrame *bar, double twips);
    // The credit line as the box shows it (0 when blank or no number).
    double creditLine() const;
    // The party has a current row whose FIDO is not Null.
    bool hasCreditLine() const;

    std::optional<double> instalments_, transport_, orders_, movements_, exposure_, difference_;
    QString lightKey_;
    bool exposureComplete_ = true; // every source of the last exposure was read
    bool activated_ = false;
};
