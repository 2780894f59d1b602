#pragma once
// Treasury contracts ("Contratti"): recurring receipts and payments (rents, leases,
// subscriptions) kept in `tbTCont`, which "Evasione" turns into the bank movements of one
// year of their rhythm. Opened by the main window's "Contratti"; not registered.
//
// A list tab "Elenco" and a detail tab "Scheda": entering the detail locks the contract,
// returning to the list (or closing the window) writes and releases it. The column "Run" of
// the list switches a contract on and off; only contracts switched on generate.

#include "core/windows/DetailTabLock.h"
#include "core/windows/WorkWindow.h"

#include <QVariant>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class MaskEdBox;
} // namespace ui

class frmTesMovC : public WorkWindow
{
    Q_OBJECT
public:
    explicit frmTesMovC(QWidget *parent = nullptr);
    ~frmTesMovC() override;

    ui::CommandBar *ActiveBar21; // "Crea", "Cancella", "Evasione", "Stampa", "Uscita"
    QTabWidget *SSTab1;          // "Elenco", "Scheda"
    ui::DataControl *DatMov;
    ui::DataGrid *GridMov;

    ui::MaskEdBox *MaskEdBox2;   // DATA
    QGroupBox *FramePeriodo;     // " Periodicità "
    QRadioButton *Option7;       // "Annuale"
    QRadioButton *Option6;       // "Semestrale"
    QRadioButton *Option3;       // "Trimestrale"
    QRadioButton *Option4;       // "Bimestrale"
    QRadioButton *Option5;       // "Mensile"
    QCheckBox *Check1;           // "+ Fine mese"
    QRadioButton *Option1;       // "Entrata"
    QRadioButton *Option2;       // "Uscita"
    ui::MaskEdBox *MaskEdBox3;   // ENTRATA
    ui::MaskEdBox *MaskEdBox5;   // USCITA
    ui::MaskEdBox *MaskEdBox4;   // COSTI
    ui::MaskEdBox *Text4;        // BANCA
    QLabel *Label6;              // CC
    ui::MaskEdBox *Text2;        // NUMCAUS
    ui::MaskEdBox *Text3;        // CAUSALE
    ui::MaskEdBox *Text7;        // CLASSIF
    ui::MaskEdBox *Text8;        // CODICE_CF
    ui::MaskEdBox *Text9;        // NOMIN_CF
    ui::MaskEdBox *Text1;        // DESCRIZION
    ui::MaskEdBox *MaskEdBox7;   // NOTE
    ui::MaskEdBox *MaskEdBox351; // CAMBIO
    QLabel *Label13;             // the currency
    QPushButton *Command2;       // bank picker
    QPushButton *Command1;       // causal picker
    QPushButton *Command3;       // classification picker
    QPushButton *Command4;       // subject picker
    QPushButton *Command10;      // currency picker

    // The toolbar's pictures.
    void setToolPictures();

    // The tools, public so that they can be driven as the user drives them.
    void Crea();
    void Cancella();
    void Esecc();
    // The tab control's click: entering the detail locks the contract, returning saves it.
    void SSTab1_Click(int previousTab);
    // The column button of the list: in the column "Run" flips the contract's RUN.
    void GridMov_ButtonClick(int column);
    // "Entrata" / "Uscita": the amount moves to the chosen side.
    void ElabOpt12(const QString &side);
    // A period option: PERIODO 1, 2, 4, 6 or 12.
    void choosePeriod(int periods);
    // Shows the detail's options and the currency label from the contract.
    void DisMask();

    bool contractLocked() const { return lock_ && lock_->held(); }

protected:
    void onToolClick(ui::Tool *tool) override;
    void Form_Unload() override;

private:
    bool onRow() const;
    void showTab(int index);
    void setField(const QString &field, const QVariant &value);
    // A picker of the bank movements window on the held contract.
    void pick(const QString &listName, const QString &databaseFile, const QString &statement,
              const QVariantList &params = {});
    void pickBank();
    void pickCausal();
    void pickClassification();

    std::unique_ptr<DetailTabLock> lock_;
    int shownTab_ = 0;
    bool switching_ = false;
};
