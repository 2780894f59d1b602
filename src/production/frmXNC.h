#pragma once
// The register of non-conformities and complaints of a year ("Non Conformità e Reclami"),
// tbXNC<yy> of PRODUZ: the list, newest first, and the card of a row (type, seriousness,
// priority, reference document and year, customer, work centre, operator, article and the
// note). Set up by `SettaFormNC`: opened on one row by a registration (a job line's
// "Non Conformità"), it shows that row read-only until "Modifica" takes the row's lock; leaving
// writes the edit and lets the lock go.

#include "platform/db/Recordset.h"

#include <QDialog>
#include <QHash>
#include <functional>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class MaskEdBox;
class Tool;
} // namespace ui

class frmXNC : public QDialog
{
    Q_OBJECT
public:
    explicit frmXNC(QWidget *parent = nullptr);
    ~frmXNC() override;

    // "Nuovo", "Cancella", "Modifica", "Stampa", "Uscita", "Anno" (the register's year), "Su",
    // "Giù", "Avviso E-mail" (shown when the registering window names an alert address)
    ui::CommandBar *ActiveBar21;
    QTabWidget *SSTab1;        // "Elenco", "Scheda", "Note"
    ui::DataControl *DatNC;    // the register's rows
    ui::DataControl *DatRep;   // the work centres (tbCC)
    ui::DataControl *DatOp;    // the operators (tbOperat)
    ui::DataControl *DatTipo;  // the kinds of non-conformity (tbXTipo)
    ui::DataControl *DatCausa; // the causes (tbXCause)
    ui::DataGrid *GridNC;
    QComboBox *Combo1; // treatments (vocabulary 30)
    QComboBox *Combo2; // seriousness (vocabulary 20): GRAVIT
    QComboBox *Combo3; // priority (vocabulary 25): PRIORITA
    QComboBox *Combo7; // the years of the jobs, for the reference's year
    QPushButton *Command1, *Command3, *Command6, *Command8;
    QPlainTextEdit *TextNote; // NOTE

    QString StrAdo0;
    QString SqlFAD0;
    QVariantList SqlFAD0Values;
    // The address an alert about the row is to be mailed to: set by "Avviso E-mail".
    QString AlertEmail;
    // The registering window's alert address (contexts 5 and 10).
    QString hostAlertEmail;

    // The card's box of a register field.
    ui::MaskEdBox *box(const QString &field) const { return boxes_.value(field); }
    ui::Tool &tool(int index);

    // The card editable (the row locked) or read-only (an edit written, the lock let go).
    // False when the row could not be locked or written.
    bool OnOff(bool editable);
    // Writes a pending edit, lets the lock go and hides the window.
    void leave();

    static void setModalRunner(std::function<void(frmXNC &)> runner);
    void showModal();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void toolClick(ui::Tool *tool);
    void showRow();
    db::RecordsetPtr rows() const;
    QHash<QString, ui::MaskEdBox *> boxes_;
    short lockFlag_ = 0;
};

// SettaFormNC: `context` (in/out: contexts 5 and 10 come back as 100 when an alert is to be
// mailed), the register window, the year text (its last two characters choose the register),
// the registering window (`host`: contexts 1, 5 and 10 read its data controls and `AlertEmail`
// property) and the register row `numReg` (contexts above 1: the window shows that row alone).
void SettaFormNC(short &context, frmXNC &window, const QString &yearText, QWidget *host, const QVariant &numReg);
