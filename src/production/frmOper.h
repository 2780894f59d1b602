#pragma once
// Operators ("Operatori") of `tbOperat`: the people, or other resources, who work on
// production and jobs, with department, qualification, cost per work unit and a badge photo.
// Opened by the main window's "Operatori" (ApriOperatori); not registered.
//
// The card ("Scheda") locks the operator while it is shown; "Crea" writes a new operator
// named with the company's code for new records and opens it. "Foto" (card only) chooses the
// photo, shown in a box of 1800 × 2220 twips; a cancelled choice changes nothing. A deleted
// operator's photo file goes only after the row's delete has committed, only when it lies in
// the company's picture folder and when no operator or work centre names it any more.

#include "core/windows/MasterDataWindow.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class MaskEdBox;
class Tool;
} // namespace ui

// The photo box: 1800 × 2220 twips.
constexpr int operatorPhotoWidthTwips = 1800;
constexpr int operatorPhotoHeightTwips = 2220;
// The company's picture folder as stored ("…\DITTA001\IMMAGINI\").
QString operatorPictureFolder();
// After an operator's row was deleted: deletes the photo file it named when the file lies
// inside the company's picture folder (the path resolved, links and ".." included) and no
// operator or work centre of the catalogue still names it. True when the file was deleted.
bool deleteOperatorPhoto(const QString &connectionString, const QString &storedPath);

class frmOper : public MasterDataWindow
{
    Q_OBJECT
public:
    explicit frmOper(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBarPrc; // "Crea", "Cancella", "Foto", "Stampa", "Uscita"
    ui::MaskEdBox *MaskEdBox2;    // "Ricerca per ..."
    ui::DataControl *DatOper;
    ui::DataGrid *GridOper;
    // the card
    ui::MaskEdBox *Text1;      // "Codice", read-only
    ui::MaskEdBox *MaskEdBox3; // "Nominativo"
    ui::MaskEdBox *MaskEdBox4; // "Reparto"
    ui::MaskEdBox *MaskEdBox5; // "Qualifica"
    ui::MaskEdBox *MaskEdBox1; // "Costo/Unità lavoro"
    ui::MaskEdBox *MaskEdBox6; // resource code (CODICERIS)
    ui::MaskEdBox *MaskEdBox7; // serial number (MATRICOLA)
    QCheckBox *Check1;         // "Mandati Attività"
    QPlainTextEdit *Text2;     // "Note varie ..."
    QLabel *Picture1;          // "Foto per stampa badge ..."

    void CreaOper();
    void CancOper();
    // Chooses the photo of the locked operator: the dialog opens in the company's picture
    // folder; a cancelled dialog changes nothing.
    void Foto();

protected:
    void onToolClick(ui::Tool *tool) override;
    void detailEntered() override;
    bool detailCanBeLeft() override;
    void listShown() override;
    void beforeUnloadSave() override;

private:
    void takeUnboundFields();
    void setListTools(bool enabled);
    // Shows the picture file in the box (cleared when it cannot be read); false when it
    // cannot be read. `oversized` tells whether it exceeds the box.
    bool showPhoto(const QString &storedPath, bool *oversized = nullptr);
};
