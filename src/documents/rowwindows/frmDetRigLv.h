#pragma once
// The processing-row detail ("Dettaglio riga ... Lavorazione") of a job or quote: the line's
// references, and the booking of consumed time or cost against its plan, step by step with a
// plus or minus sign, shown as two bars (planned and actual, at most 5000 twips), moving the
// line through "Da Iniziare", "In Esecuzione" and "Terminato!". Like the row detail it works
// on the host's own rows recordset. A booking or a state change ends the caption with
// " +++" (the booked mark), which the opener reports to the host on every way out.
//
// The mode label switches between time ("T I M E", message 856: hours at the line's hourly
// cost) and cost (message 857: an amount) by a double-click.

#include "documents/rowwindows/RowWindowSupport.h"

#include <QHash>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
namespace ui
{
class DataControl;
class MaskEdBox;
} // namespace ui

class frmDetRigLv : public RowWindow
{
    Q_OBJECT
public:
    explicit frmDetRigLv(QWidget *parent = nullptr);

    ui::DataControl *DatMovv;
    ui::DataControl *DatOper;
    QLineEdit *vrf;          // caller code
    QLabel *LabelCentro;     // CODCENTRO
    QLabel *LabelDescr;      // DESCRIZION
    ui::MaskEdBox *TextOper; // CODICE_OPER
    QLineEdit *TextNomeOper; // the operator's name
    QPushButton *CmdOper;
    QComboBox *Combo1;         // the state (STATO)
    QLabel *LabelPrev;         // "Preventivo"
    QLineEdit *TextPrev;       // planned
    QLabel *LabelCons;         // "Consuntivo"
    ui::MaskEdBox *MaskCons;   // actual (COSTOCNS or TEMPOCNS)
    ui::MaskEdBox *MaskValore; // the value to book
    QRadioButton *OptPiu;
    QRadioButton *OptMeno;
    QCheckBox *CheckEnd; // "END"
    QPushButton *CmdBook;
    QLabel *LabelMode; // "T I M E"; its Tag property holds the mode
    QFrame *BarPrev;   // planned bar
    QFrame *BarCons;   // actual bar
    QSlider *Slider1;
    QPushButton *CmdCdC;
    QPushButton *CmdConto;
    ui::MaskEdBox *MaskRifSP;    // RIFSP
    QList<RowFlagBinding> flags; // "Eseguito", "Escluso", "No Evasione"

    ui::MaskEdBox *box(const QString &field) const;

    // The operator's name.
    void DisOper();
    // State, planned, actual and bars.
    void DisMask();
    // Booking controls by state and caller, then DisMask.
    void activate();
    // The book button.
    void ElabConsLav();
    // A state chosen in the list.
    void Combo1_Click(int index);
    // A double-click on the mode label.
    void LabelMode_DblClick();
    bool timeMode() const;
    // The booked mark.
    bool booked() const;
    // Every way out: a pending edit of the row is written, the window hides.
    void leave() override;

    static void setModalRunner(std::function<void(frmDetRigLv &)> runner);
    void showModal();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void markBooked();
    QHash<QString, ui::MaskEdBox *> boxes_;
};

// Prepares the processing-row window for the host's current row (caller "3000" jobs, "3001"
// quotes) and shows it modally; true when a booking or a state change was made.
bool showProcessingRow(frmDetRigLv &window, QWidget *host, const QString &callerCode, ui::DataControl *rows,
                       bool editable);
