#pragma once
// The totals window of a job or quote ("Totali Documento"), shown modally by the jobs window's
// "Totali" (frmComm::VisTotali). Its data controls share the jobs window's header (DatMov) and
// lines (DatMovv) recordsets and hold the job's preventive row of tbListaNote<yy> (DatLista).
//
// The document block shows the costs, the computed offer and the offer in the offer's
// currency, the VAT-inclusive total, the profit and its percentage; with "Calcolo Offerta
// Finale" the offer is written from the costs, the mark-up and the discount, and an offer
// typed by hand gives the discount back. The preventive block ("Dettagli", jobs only) compares
// the job's preventive figures with its costs; the day block gives the final figures of the
// lines delivered on a reference day. Every figure is kept as a number; the labels only show
// it ("#,###.#0").
//
// A changed value ends the caption with "+++" (the change mark): the jobs window then marks
// the job's totals for recalculation ("Ricalcolo Mov.to"). Closing saves the preventive row.

#include "jobs/engine/JobTotalsSheet.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
namespace ui
{
class CommandBar;
class DataControl;
class MaskEdBox;
class Tool;
} // namespace ui

class frmComm0 : public QDialog
{
    Q_OBJECT
public:
    explicit frmComm0(QWidget *parent = nullptr);
    ~frmComm0() override;

    ui::CommandBar *ActiveBar31; // "Stampa" 0, "Uscita" 1, "Dettagli" 2
    ui::DataControl *DatMov;     // the job's header
    ui::DataControl *DatMovv;    // the job's lines
    ui::DataControl *DatLista;   // the job's preventive row
    QLineEdit *vrf;              // caller code: "3000" job, "3001" quote

    QCheckBox *Check4;  // CALCQTA1 "Calcolo per unità (Q.tà Rich.=1)"
    QCheckBox *Check3;  // CALCOF "Calcolo Offerta Finale"
    QCheckBox *Check1;  // MATLAVCOST "Materiali, Lavorazioni calcolati per costo"
    QCheckBox *Check9;  // ESCL "Escludi Movimento dalle ricerche e dai calcoli ..."
    QRadioButton *Opt1; // "Preventivo"
    QRadioButton *Opt2; // "Consuntivo"
    QGroupBox *Frame4;  // the options

    // " Totali documento "
    QGroupBox *Frame1;
    ui::MaskEdBox *MaskEdBox39; // RICARICO
    ui::MaskEdBox *MaskEdBox3;  // PREVENTIVO
    ui::MaskEdBox *MaskEdBox7;  // GIAFATT
    ui::MaskEdBox *MaskEdBox9;  // AVANZ
    ui::MaskEdBox *MaskEdBox8;  // AVANZAL
    ui::MaskEdBox *MaskEdBox1;  // SCONTO1
    ui::MaskEdBox *MaskEdBox2;  // "Totale ivato ..." (computed)
    QLabel *Label29;            // materials
    QLabel *Label30;            // processing
    QLabel *Label31;            // expenses
    QLabel *Label32;            // "Totale Costi e Spese"
    QLabel *Label44;            // "Preventivo calcolato ..."
    QLabel *Label46;            // "Preventivo in valuta ...."
    QLabel *Label3;             // VAT
    QLabel *Label37;            // "Utile documento ........."
    QLabel *Label49;            // "Percentuale Utile ........"

    // " Totali Preventivo "
    QGroupBox *Frame2;
    ui::MaskEdBox *MaskEdBox4;  // TOTXXX
    ui::MaskEdBox *MaskEdBox5;  // TOTLXXX
    ui::MaskEdBox *MaskEdBox6;  // TOTSXXX
    ui::MaskEdBox *MaskEdBox14; // PEZZI
    ui::MaskEdBox *MaskEdBox66; // PREZZ_PROD
    QLabel *Label5;             // preventive total
    QLabel *Label10;            // "Differenza Costi Preventivo/Consuntivo"
    QLabel *Label9;             // turnover for the pieces
    QLabel *Label21;            // profit
    QLabel *Label20;            // profit %

    // " Consuntivo/Giorno "
    QGroupBox *Frame3;
    ui::MaskEdBox *MaskEdBox10; // "Data Riferim."
    ui::MaskEdBox *MaskEdBox11; // the day's pieces
    QCheckBox *Check2;          // "anche Spese Aggiuntive"
    QLabel *Label13;            // materials
    QLabel *Label15;            // processing
    QLabel *Label14;            // costs
    QLabel *Label17;            // turnover for the pieces
    QLabel *Label18;            // profit
    QLabel *Label19;            // profit %

    QLabel *Image1;
    QLabel *Image2;
    QWidget *Shape1;

    // Fills the window from the job: the options, the document block, then the preventive
    // block.
    void CalcTotDoc();
    // The preventive block (nothing for a quote).
    void CalcTotDoc1();
    // The day block of the reference date (jobs with lines only).
    void CalcTotDoc2();
    // "Preventivo" (false) or "Consuntivo" (true) chosen.
    void ElabOpt12(bool final);

    // The figures the labels show.
    const JobDocumentBlock &documentFigures() const { return document_; }
    const JobPreventiveBlock &preventiveFigures() const { return preventive_; }
    const JobDayBlock &dayFigures() const { return day_; }

    // The change mark: the caption ends with "+++".
    void setChanged();
    bool changed() const;

    // The unload: the job's preventive row saved (a failure leaves it unsaved), the data
    // controls let go of the job's recordsets.
    void unload();

    // Shown modally until hidden; tests replace the modal loop by a runner that works the
    // window while it shows (an empty function puts the loop back).
    void showModal();
    static void setModalRunner(std::function<void(frmComm0 &)> runner);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void ActiveBar31_ToolClick(ui::Tool *tool);
    void MaskEdBox3_Validate();
    void showOptions();
    void optionClicked(QCheckBox *box, const char *field, bool always);
    bool preventiveSelected() const;
    bool quote() const;
    void showFigure(QLabel *label, double value);
    void refreshBound(ui::DataControl *control);

    JobDocumentBlock document_;
    JobPreventiveBlock preventive_;
    JobDayBlock day_;
    bool filling_ = false;
};
