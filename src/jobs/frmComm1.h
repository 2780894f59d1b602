#pragma once
// The processing sheet ("Scheda di Lavorazione"): the modal form in which the user describes
// one piece of work of a job before it becomes processing lines — the work centre and one of
// its processing types, the article worked on, the operators, the date, the quantity (hours
// from a start and an end time), the unit amount and total, the analytic classification and
// an optional repetition over periods. It writes nothing itself: InsLavCentro
// (WorkCentreLines.h) prepares it, shows it and turns it into lines. Registered as
// "Tremilaquatt" while shown (caller code 3004), so that the work-centre lookup writes into
// its boxes.
//
// "Conferma" (F2) checks the sheet (message 676 without a centre, 677 without periods while
// "Periodicità" is on, question 248 with a zero amount or quantity) and hides it; "Uscita"
// (Esc) unloads it and nothing is written. F3 the centres, F4 the operators, F5 the article.

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;
namespace ui
{
class CommandBar;
class DataControl;
class MaskEdBox;
class Tool;
} // namespace ui

class frmComm1 : public QDialog
{
    Q_OBJECT
public:
    explicit frmComm1(QWidget *parent = nullptr);

    // Set by the opener: the header's mark-up/discount mode.
    bool RicarScon = false;

    ui::MaskEdBox *MaskEdBox1;  // "Data"
    ui::MaskEdBox *Text2;       // "Centro di Lavoro"; Tag: the customer's mark-up or discount
    ui::MaskEdBox *MaskEdBox5;  // the centre's description
    QComboBox *Combo1;          // the centre's processing types (item data: the type's slot)
    QCheckBox *Check2;          // "..."
    ui::MaskEdBox *Text6;       // unit of measure
    QRadioButton *Option1;      // "Costo Centro Lavoro"
    QRadioButton *Option2;      // "Costo Operatore"
    ui::MaskEdBox *MaskEdBox2;  // "Quantità"
    ui::MaskEdBox *MaskEdBox4;  // "Importo Unitario"
    ui::MaskEdBox *Text1;       // "Totale"
    ui::MaskEdBox *Text9;       // article code
    ui::MaskEdBox *Text10;      // article description
    ui::MaskEdBox *Text11;      // article number
    ui::MaskEdBox *MaskEdBox6;  // "Quantità (U.M.)"
    QRadioButton *Option10;     // "Listino Vendita per l'Articolo"
    QTableWidget *FGridFA;      // the operators: header row, then code, name, cost
    ui::MaskEdBox *MaskDal1;    // "Dalle"
    ui::MaskEdBox *MaskAl1;     // "alle"
    ui::MaskEdBox *Text7;       // "Contropartita Contabile"
    ui::MaskEdBox *Text8;       // "Contropartita Analitica"
    ui::MaskEdBox *Text12;      // "Centro di Costo/Ricavo (Analitica)"
    ui::MaskEdBox *Text5;       // "Flag Stampa"
    ui::MaskEdBox *MaskEdBox7;  // the centre's note
    ui::MaskEdBox *MaskEdBox8;  // "Posizione (Item)"
    ui::MaskEdBox *MaskEdBox36; // drawing code
    ui::MaskEdBox *MaskEdBox20; // special code
    ui::MaskEdBox *MaskEdBox21; // variant code
    QCheckBox *Check3;          // "Escluso"
    QCheckBox *Check5;          // "No Evasione"
    QCheckBox *Check1;          // "Fine Mese"
    QRadioButton *Option3;      // "Giorno"
    QRadioButton *Option4;      // "Settimana"
    QRadioButton *Option5;      // "Mese"
    QRadioButton *Option6;      // "Bimestre"
    QRadioButton *Option7;      // "Trimestre"
    QRadioButton *Option8;      // "Quadrimestre"
    QRadioButton *Option9;      // "Semestre"
    ui::MaskEdBox *MaskEdBox3;  // "N° Periodi"
    ui::DataControl *DatMov;    // the job header
    QLabel *Image1;
    QLabel *Label2;              // drawing-code caption
    ui::CommandBar *ActiveBar21; // "Periodicità" (toggle), "Conferma", "Uscita"
    QPushButton *Command4;       // "Elenco Centri (F3)"
    QPushButton *Command3;       // "Elenco Operatori (F4)"
    QPushButton *Command1;       // "Elenco Articoli (F5)"

    // Unit amount × quantity into the total, in the price decimals.
    void CalcTot();
    // The chosen processing type: its slot's cost, "..." for any type but the first.
    void Combo1_Click();
    // The checks of the confirmation; true when the sheet was hidden (confirmed).
    bool Conferma();
    // Leaves without writing: the sheet is unloaded (its date box reads empty).
    void Uscita();
    // The hours of the time boxes into the quantity.
    void timesLeft();
    // The "Periodicità" tool: toggles the repetition frame.
    void Periodicita();
    bool confirmed() const { return confirmed_; }
    bool periodic() const;
    // The slot (1 to 10) of the chosen processing type, 0 when none is chosen.
    int chosenTypeSlot() const;

    // The program-wide cost choice: 0 the centre's rate, 1 the operator's.
    static int costChoice();
    static void setCostChoice(int choice);

    // Test hook: run in place of the modal loop (the test fills the sheet and confirms or
    // leaves it). Empty: the loop.
    static void setModalRunner(std::function<void(frmComm1 &)> runner);
    // Shows the sheet modally (or hands it to the test runner).
    void showModal();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void onTool(ui::Tool *tool);
    void centres();
    void operators();
    void article();
    bool confirmed_ = false;
    int timeLength_ = 5;
};
