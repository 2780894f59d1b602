#pragma once
// Cost/revenue centres ("Centri di Costo/Ricavo") in `tbXCdC`, the second analytic
// dimension: movement lines, split rows, budget rows and job lines carry a centre, and an
// analytic account may name a default centre. Opened by the main window's "Centri di
// Costo/Ricavo" (ApriCdC); not registered.
//
// A new centre is created with the name given to new records (`AutoCda`) and opened locked
// on the detail; it shows "Fittizio" until "Reale" is chosen. A centre that an analytic
// account names as its default centre cannot be deleted.

#include "core/windows/MasterDataWindow.h"

class QComboBox;
class QGroupBox;
class QPlainTextEdit;
class QRadioButton;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class MaskEdBox;
class Tool;
} // namespace ui

class frmCdC : public MasterDataWindow
{
    Q_OBJECT
public:
    explicit frmCdC(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBar21;
    ui::MaskEdBox *MaskEdBox11; // search by name
    ui::DataControl *DatCdC;
    ui::DataGrid *GridCdC;
    // the detail
    ui::MaskEdBox *Text1;      // "Codice" (NUMERO), read-only
    ui::MaskEdBox *MaskEdBox2; // "Descrizione" (CENTRO)
    QGroupBox *Frame1;         // " Tipo di Centro "
    QRadioButton *Option1;     // "Reale"
    QRadioButton *Option2;     // "Fittizio"
    ui::MaskEdBox *MaskEdBox3; // "Resp. Centro" (RESPCENTRO)
    QComboBox *Combo1;         // "Tipo di Attività svolta" (TIPOATTIV)
    ui::MaskEdBox *MaskEdBox4; // "Mq. Superficie" (MQSUP)
    ui::MaskEdBox *MaskEdBox5; // "Dipendenti" (DIPEND)
    ui::MaskEdBox *MaskEdBox6; // "Gruppo" (GRUPPO)
    QPlainTextEdit *Text2;     // notes (NOTE)

    void CreaCdC();
    void CancCdC();
    void Opt12(short tipoCentro);

protected:
    void onToolClick(ui::Tool *tool) override;
    void detailEntered() override;
    bool detailCanBeLeft() override;
    void listShown() override;
    void beforeUnloadSave() override;

private:
    // The activity and the notes, which are not bound boxes, written into the row.
    void takeUnboundFields();
    void setListTools(bool enabled);
};
