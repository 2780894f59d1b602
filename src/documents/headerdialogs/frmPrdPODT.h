#pragma once
// The transport data of a header record ("Dati Trasporto"): carriage terms, means of
// transport, packages and weights, delivery time, shipment and guarantee notes, and, for the
// hosts that have them, carriers, vehicle and driver, loading and unloading places with their
// times, goods appearance, warehouse causal and transport costs. The dialog owns no data: its
// DatMov shows the host's header recordset, so edits land in the host's locked record.
// `SettaDatiTrasp` binds the controls by the caller code; a control its caller does not bind
// stays unbound and disabled, the warehouse causal list included.

#include <QDialog>
#include <QHash>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
namespace ui
{
class CommandBar;
class DataControl;
class MaskEdBox;
} // namespace ui

class frmPrdPODT : public QDialog
{
    Q_OBJECT
public:
    explicit frmPrdPODT(QWidget *parent = nullptr);
    ~frmPrdPODT() override;

    ui::CommandBar *ActiveBar1; // "Stampa", "Uscita"
    ui::DataControl *DatMov;
    QLineEdit *vrf;
    QComboBox *Combo3;   // PORTO
    QComboBox *Combo4;   // TRASPMEZZ
    QComboBox *DBCombo2; // ASPETMERC
    QComboBox *DBCombo5; // CODICE_CAUS
    QCheckBox *Check8;   // COLLPES1 "Auto Colli/Peso"
    QPushButton *Command9, *Command12, *Command13, *Command14, *Command20, *Command21;

    // A box by its design name (MaskEdBox16, MaskEdBox1, MaskEdBox20, MaskEdBox27, Text9,
    // Text14, Text10, Text7, Text4, Text17, Text18, Text2, MaskEdBox2, MaskEdBox19,
    // MaskEdBox17, MaskEdBox3, MaskEdBox18, MaskEdBox21, Text3, Text6, Text1, Text5, Text29,
    // MaskEdBox62, MaskEdBox47, MaskEdBox48, MaskEdBox65).
    ui::MaskEdBox *box(const QString &name) const { return boxes_.value(name); }
    // Binds a box to a field and enables it with the flag; an empty field unbinds and disables it.
    void bindBox(const QString &name, const QString &field, bool editable);

    // The carrier fields by the means of transport; stale carrier data is cleared.
    void Ddtt();
    // The time and date stamp of row n (DATA<n>, ORA<n>).
    void stamp(int row);
    // The carrier word: vocabulary 47, entry 2.
    QString carrierWord() const;
    // The header's fields shown again (combos and the tick).
    void refresh();

    static void setModalRunner(std::function<void(frmPrdPODT &)> runner);
    void showModal();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    int caller() const;
    void writeField(const QString &field, const QVariant &value);
    QHash<QString, ui::MaskEdBox *> boxes_;
};

// Sets the dialog up for the host's header (its data control `header`), shows it modally and
// unloads it. The caller code: 3000 jobs, 3001 quotes (the other codes of the family's windows
// keep their rules). True when a value of the header was changed.
bool SettaDatiTrasp(frmPrdPODT &dialog, int callerCode, ui::DataControl *header, bool &editable);
