#pragma once
// The row detail ("Dettaglio riga"): one row of a document, job or quote seen and corrected
// field by field. The window owns no data: its DatMovv shows the host's own rows recordset
// (the same object), so an edit lands in the host's current row and shows in the host's
// grid at once. `SettaDetRig` prepares it by the host's caller code and the editable flag,
// shows it modally and unloads it.
//
// Leaving a changed number box checks it (message 223 and a fallback value when it is no
// number), ends the caption with "+" (the changed mark) and recalculates the row: quantity
// from the factors, net unit price, amount and VAT-inclusive amount (`CalcTot`). The mark is
// reported to the host on every way out (Uscita, the close box, F2, Esc); a pending edit of
// the row is written first.

#include "documents/rowwindows/RowWindowSupport.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
namespace ui
{
class CommandBar;
class DataControl;
class MaskEdBox;
class Tool;
} // namespace ui

class frmDetRig : public QDialog
{
    Q_OBJECT
public:
    explicit frmDetRig(QWidget *parent = nullptr);

    ui::DataControl *DatMovv;
    ui::CommandBar *ActiveBarPrc; // "Stampa", "Accounting" (toggle), "Uscita"
    QLineEdit *vrf;               // caller code
    QLineEdit *vrf1;              // "RITENUTA", "C" or empty
    QLabel *Label1;               // "Codice ..."
    QLabel *Label2;               // "Descrizione ..."
    QLabel *LabelFattori;         // "Fattore moltiplicativo 1-2-3"
    QLabel *LabelPrezzo;          // "Totale Unit. Scontato"
    QLabel *LabelAggio;           // "Aggio"
    QLabel *LabelDisegno;         // "Codice Disegno, Speciale, Variante"
    QLabel *LabelPadre;           // "Codice Padre"
    QScrollBar *HScroll1;         // the dimension calculator's arrow
    QComboBox *Combo1;            // "Stato" (ACTN)
    QCheckBox *CheckEscl;         // "Escluso"
    QCheckBox *CheckNoProv;       // "No Provvigione"
    QCheckBox *CheckOmag;         // "Omaggio"
    QCheckBox *CheckNoFatt;       // "No Evasione"
    QCheckBox *CheckCarico;       // "Carico Produzione"
    QCheckBox *CheckSendd;        // "Inviato sul server"
    QPushButton *CmdFornitore;
    QPushButton *CmdConto;
    QPushButton *CmdVar1;
    QPushButton *CmdVar2;
    QPushButton *CmdCategoria;
    QLineEdit *TextMargine;
    QLineEdit *TextMarginePerc;
    QGroupBox *FrameConai;
    QWidget *RightBlock;
    // The host's header (TIPO_CAUS, CLFR_CAUS, RITENUTA, RICARSCON, DEPOSITO).
    db::RecordsetPtr hostHeader;

    // The box of a row column as designed (UNITA_MIS1, QUANTITA, COLLPES, DATACONS, FATMLT1 …
    // PREZZ_ORIG); the box keeps its design name when it is bound to another column.
    ui::MaskEdBox *box(const QString &designField) const { return boxes_.value(designField); }
    QList<ui::MaskEdBox *> boxes() const { return boxes_.values(); }
    // The factor boxes and the CONAI boxes, which the enabling by the editable flag passes over.
    QList<ui::MaskEdBox *> factorBoxes() const;
    QList<ui::MaskEdBox *> conaiBoxes() const;

    // Recomputes and stores the row's quantity and prices: 0 after the calculator, 1 VAT
    // percentage, 2 a factor, 3 the currency factor, 4 the unit price, 5 the quantity.
    void CalcTot(int mode);
    // The derived displays: code tool tip, gross weight, margin and margin percentage.
    void CalcTot1();
    // The width by "Accounting"; `FrzFrm` forces the compact width and unchecks the tool.
    void SettaDim(bool FrzFrm);

    // The changed mark.
    bool changed() const;
    void markChanged();
    // The row's flags as bound for the caller (set by SettaDetRig).
    QList<RowFlagBinding> &flags() { return flags_; }
    // Shows the row's flags and the derived displays again.
    void refreshRow();
    // Every way out: the box being edited is taken, a pending edit of the row is written,
    // and the window hides.
    void leave();

    static void setModalRunner(std::function<void(frmDetRig &)> runner);
    void showModal();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    ui::MaskEdBox *addBox(QWidget *parent, const QString &field, const QString &mask = QString());
    void numberLeft(ui::MaskEdBox *b, const QString &fallback, int mode, bool marks, bool &cancel);
    void afterLeave(ui::MaskEdBox *b);
    void keepVatRate();
    void ActiveBarPrc_ToolClick(ui::Tool *tool);
    void CmdFornitore_Click();
    void CmdConto_Click();
    void nomenclatureLeft();
    void CheckOmag_Click();
    void HScroll1_Change(int value);

    QHash<QString, ui::MaskEdBox *> boxes_;
    QHash<ui::MaskEdBox *, int> pendingMode_;
    QList<RowFlagBinding> flags_;
    double currencyBefore_ = 1;
    bool calculating_ = false;
};

// Prepares the row detail for the host's current row and shows it: `rows` is the host's
// rows data control (its Tag the current record number), `header` its header data control;
// the caller code may change from "602" to "5", the editable flag may turn false (a
// fulfilled order row). True when the row was changed (the caption's "+").
bool SettaDetRig(frmDetRig &window, QWidget *host, QString &callerCode, ui::DataControl *header, ui::DataControl *rows,
                 bool &editable);
