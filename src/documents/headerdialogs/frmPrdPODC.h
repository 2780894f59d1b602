#pragma once
// The accounting data of a header record ("Dati Contabili"): VAT code and rates, forced rate,
// counterpart account, currency and exchange rate, the packaging levy exemption, Intrastat
// causal (for an EU document only), the flags and the document's extra amounts. Its DatMov
// shows the host's header recordset, so edits land in the host's locked record. Choosing a VAT
// code on a document with rows asks message 1007 "?" and, on Yes, has the host rewrite every
// row in one go (all rows or none; a row held elsewhere leaves them all as they were); the
// caption then ends with " +++" (the change marker).

#include <QDialog>
#include <QHash>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
namespace ui
{
class CommandBar;
class DataControl;
class MaskEdBox;
} // namespace ui

// What the host does with a VAT code for its rows: code, rate and non-deductible share; true
// when every row took it.
using RowsVatRewrite = std::function<bool(const QVariant &code, double rate, double nonDeductible)>;

class frmPrdPODC : public QDialog
{
    Q_OBJECT
public:
    explicit frmPrdPODC(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBar31; // "Banca", "Stampa", "Uscita"
    ui::DataControl *DatMov;
    ui::DataControl *DatMovv;
    ui::DataControl *DatCaus; // the accounting causal of Text5 (CONTAB)
    QLineEdit *vrf;
    QComboBox *DBCombo4; // the VAT codes (ALIQCOD)
    QComboBox *DBCombo6; // the Intrastat causals (CODCAUSINT)
    QCheckBox *Check1, *Check2, *Check3, *Check4, *Check5, *Check6, *Check7, *Check8, *Check9, *Check13, *Check15,
        *Check69;
    QPushButton *Command1, *Command2, *Command3;
    QGroupBox *Frame1; // the amounts

    // A box by its design name (Text1, Text2, Text3, Text5, Text6, Text24, MaskEdBox1, MaskEdBox25,
    // MaskEdBox350, MaskEdBox351, MaskEdBox38, MaskEdBox26, MaskEdBox31, MaskEdBox32, MaskEdBox3,
    // MaskEdBox34, MaskEdBox35, MaskEdBox36, MaskEdBox4, MaskEdBox5).
    ui::MaskEdBox *box(const QString &name) const { return boxes_.value(name); }
    // The flag boxes and the fields they show.
    QList<std::pair<QCheckBox *, QString>> &flags() { return flags_; }

    // The name of the accounting causal whose number Text5 holds, into Text6 (empty for none).
    void ElabCausCont();
    // The self-invoice flag of the family's invoice window ("Undici", caller 11): its
    // `Auto_Fattura` property becomes true when its rows recordset has rows and Check6 is
    // ticked, false otherwise.
    void Check9_Click();

    // A VAT code chosen in the list (its index).
    void DBCombo4_Click(int index);
    void markChanged();
    bool changed() const;
    void refresh();
    RowsVatRewrite rewriteRows;
    int rowCount = 0;

    static void setModalRunner(std::function<void(frmPrdPODC &)> runner);
    void showModal();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void writeField(const QString &field, const QVariant &value);
    QHash<QString, ui::MaskEdBox *> boxes_;
    QList<std::pair<QCheckBox *, QString>> flags_;
};

// Sets the dialog up for the host's header and rows, shows it modally and unloads it. Caller
// code 3000 for jobs and quotes (the family's other codes keep the rules their hosts need);
// `rowCount` the host's rows; `rewriteRows` applies a VAT code to them. True when the dialog
// closed with its change marker (a VAT code applied to the rows, an amount changed): the host
// then recomputes its totals. Other edits land in the host's record without a recompute.
bool SettaDatiCont(frmPrdPODC &dialog, QWidget *host, int callerCode, ui::DataControl *header, ui::DataControl *rows,
                   int rowCount, bool editable, const RowsVatRewrite &rewriteRows);
