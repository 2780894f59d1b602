#pragma once
// The search conditions of the bank movements ("Condizioni di Ricerca", registered as
// "Duecento" while open): the saved searches of tbTSeek, edited live (every change of a saved
// condition is written at once and stays also when the dialog is cancelled), and the
// conditions that are not saved (date range, amount, extendability, customer or supplier).
// "Conferma" (F2) hides the dialog with its Tag kept; "Uscita" (Esc) unloads it. Opened by
// frmTesMov::ApriSqlTes.

#include <QDialog>
#include <QString>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace ui
{
class CommandBar;
class DataCombo;
class DataControl;
class MaskEdBox;
class Tool;
} // namespace ui

class frmSqlTes : public QDialog
{
    Q_OBJECT
public:
    explicit frmSqlTes(QWidget *parent = nullptr);
    ~frmSqlTes() override;

    QString Tag() const { return tag_; }
    void setTag(const QString &tag) { tag_ = tag; }

    ui::CommandBar *ActiveBar21;
    ui::DataControl *DatSeek;
    ui::DataControl *DatRis;
    ui::DataControl *DatCau;
    ui::DataControl *DatCla;
    ui::DataCombo *DBCombo1; // saved searches
    ui::DataCombo *DBCombo3; // resource
    ui::DataCombo *DBCombo2; // causal
    ui::DataCombo *DBCombo4; // classification
    QLineEdit *Text2;        // the name of a new saved search
    QLineEdit *Text1;        // subject
    QPushButton *Command6;   // subject search
    QRadioButton *OptCliente;
    QRadioButton *OptFornitore;
    QCheckBox *Check1; // "Controllo"
    QRadioButton *OptEntrate;
    QRadioButton *OptUscite;
    QRadioButton *OptOpTutti;
    QRadioButton *OptSaldati;
    QRadioButton *OptNonSaldati;
    QRadioButton *OptTipoTutti;
    QRadioButton *OptProrogabile;
    QRadioButton *OptNonProrogabile;
    QRadioButton *OptProrTutti;
    ui::MaskEdBox *MaskEdBox1; // from date
    ui::MaskEdBox *MaskEdBox2; // to date
    QRadioButton *OptValuta;
    QRadioButton *OptScadenza;
    ui::MaskEdBox *MaskEdBox9; // amount

    // Shows the current saved search (VisCorr).
    void VisCorr();
    // A saved search chosen in the list.
    void DBCombo1_Click();
    // A resource, causal or classification chosen: written into the current saved search.
    void DBCombo3_Click();
    void DBCombo2_Click();
    void DBCombo4_Click();
    // A movement-type or operation option: both written into the current saved search.
    void ElabTip();
    void ActiveBar21_ToolClick(ui::Tool *tool);
    // "Conferma": refused (message 223) with a to date and no from date or an amount that is
    // no number; otherwise the dialog hides with its Tag kept.
    void Conferma();
    // Unloads the dialog (cancel): the Tag goes empty and the dialog closes.
    void Unload();

    void showModal();
    // Test hook: in place of the modal event loop, showModal shows the dialog and hands it to
    // the runner, then returns. Empty: the loop.
    static void setModalRunner(std::function<void(frmSqlTes &)> runner);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    void writeSearch(const QString &field, const QVariant &value);
    void dateLeft(ui::MaskEdBox *box);
    QString tag_;
    bool showing_ = false;
};
