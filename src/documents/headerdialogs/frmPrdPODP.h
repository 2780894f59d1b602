#pragma once
// The commercial conditions of a header record ("Condizioni Commerciali"): payment terms and
// their instalments, excluded months and due days, price list and price factor, mark-up or
// discount mode, discounts and invoice surcharge, agents, product group, conformity state,
// references and notes. The dialog owns no data: its DatMov shows the host's header recordset,
// so every edit lands in the host's locked record, which the host saves. `SettaCondComm` binds
// the controls by the caller code; a change appends " +++" to the caption (the change marker),
// which the set-up reports to the host.

#include <QDialog>
#include <QHash>
#include <functional>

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
class DataCombo;
class DataControl;
class MaskEdBox;
} // namespace ui

class frmPrdPODP : public QDialog
{
    Q_OBJECT
public:
    explicit frmPrdPODP(QWidget *parent = nullptr);
    ~frmPrdPODP() override;

    ui::CommandBar *ActiveBar31; // "Annotaz", "Stampa", "Uscita"
    ui::DataControl *DatMov;     // the host's header
    ui::DataControl *DatMovv;    // the host's rows (never read here)
    ui::DataControl *DatPagam;   // the payment terms
    ui::DataControl *DatAgenti;  // the agents
    QLineEdit *vrf;              // the caller code
    ui::DataCombo *DBCombo2;     // payment type (CODICE_PAG)
    ui::DataCombo *DBComboAg1, *DBComboAg2;
    QCheckBox *Check1;  // "No scadenze in stampa documento"
    QCheckBox *Check2;  // "BLOCCATO"
    QCheckBox *Check12; // "Ultimo Prezzo Vendita"
    QCheckBox *Check7, *Check8, *Check9, *Check10, *Check11;
    QComboBox *Combo2; // price list
    QComboBox *Combo5; // conformity state
    QComboBox *Combo8, *Combo9;
    QRadioButton *Option1; // "Ricarico"
    QRadioButton *Option2; // "Sconto"
    QPushButton *Command13;
    QGroupBox *Frame2; // the instalments
    QGroupBox *Frame3; // the excluded documents
    QLabel *Label3, *Label4, *Label6, *Label7, *Label8, *Label9, *Label12, *Label27, *Label28, *Label45;

    // A box by its design name (Text7, Text3, MaskEdBox1 … MaskEdBox45, the instalment boxes).
    ui::MaskEdBox *box(const QString &name) const { return boxes_.value(name); }
    // Binds a box to a field and enables it with the flag; an empty field unbinds and disables it.
    void bindBox(const QString &name, const QString &field, bool editable);

    bool changed() const;
    void markChanged();
    // The header's values shown again in the lists, the options and the ticks.
    void refresh();
    // The window's width: wide with "Annotaz" pressed (and `FrzFrm` false), narrow otherwise.
    void SettaDim(bool FrzFrm);
    // The stored excluded months shown in the two month lists.
    void ElabCombo89x();
    // A month chosen in list 1 (Combo8) or 2 (Combo9): MESIESCL<n> takes 1 … 12, or Null for
    // the blank last entry.
    void ElabCombo89(int index);
    // An instalment edited: kind 1 an amount box, 2 a date box (the box's Tag is the
    // instalment). The schedule is marked for write-back (Frame2's Tag "*"), a date is written
    // into SCADDAT<n> as "dd/mm/yy", and an unlocked schedule becomes locked (BLOC).
    void VerifTTSC(int kind, ui::MaskEdBox *box);
    // The instalments edited by hand written into the document's schedule and open items (at
    // unload, and from the close box), all rows or none.
    void writeBackSchedule();
    // The stored instalment dates shown in the date boxes.
    void showInstalmentDates();
    // A payment type chosen in the list (its row).
    void DBCombo2_Click(int row);
    // "Ultimo Prezzo Vendita" clicked.
    void Check12_Click();
    // The product-group lookup.
    void Command13_Click();

    static void setModalRunner(std::function<void(frmPrdPODP &)> runner);
    void showModal();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int caller() const;
    QVariant field(const QString &name) const;
    void writeField(const QString &field, const QVariant &value);
    QHash<QString, ui::MaskEdBox *> boxes_;
};

// Sets the dialog up for the host's header (and rows), shows it modally and unloads it.
// `rowCount` the host's rows, `editable` whether the host record may be changed. The job
// window passes 3000 for jobs and quotes; the other codes are those of the family's document
// windows and party masters. True when the caption carried the change marker at the close: the
// host then marks itself for recalculation.
bool SettaCondComm(frmPrdPODP &dialog, QWidget *host, int callerCode, ui::DataControl *header, ui::DataControl *rows,
                   int rowCount, bool editable);
