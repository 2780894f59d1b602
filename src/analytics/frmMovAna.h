#pragma once
// Analytic movements ("Movimenti Analitici", registry key "Seimilauno", caller code "6001"):
// the movements of the working year in `tbMov<yy>` with their lines in `tbMovv<yy>`.
// Opened by the main window's "Movimenti Analitici" (ApriMovAna: Tag "Movimenti Analitici",
// list and detail), or by the analytic posting engine on the movement of one journal entry
// (Tag "Analitica": `DatMov` bound to that movement, `GridMov.Tag` "X", then the detail tab
// is entered and the list tab hidden).
//
// Entering the detail locks the movement on the window's own connection and binds its
// lines; returning to the list, or closing, totals the movement when its lines changed
// (CalcTot), writes the header and releases it. The lines are written row by row as the
// grid leaves them; a line written in a window the engine did not open (`GridMov.Tag` not
// "X") marks the movement `BLOC`, so that later postings of its entry leave it as it is.
//
// What the engine sets on its instance, by `editable`: `Command6`, `Command1`, `Command5`
// and `ActiveBarPP` visible, `MaskEdBox1` enabled and `GridMovv` AllowUpdate exactly when
// the movement may be edited (setEditable does the four).

#include "core/windows/MasterDataWindow.h"

#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class MaskEdBox;
class Tool;
} // namespace ui

class frmMovAna : public MasterDataWindow
{
    Q_OBJECT
public:
    explicit frmMovAna(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBar22;
    ui::MaskEdBox *MaskEdBox3; // "Ricerca per ..."
    ui::DataControl *DatMov;
    ui::DataGrid *GridMov; // its Tag "X": shown by the posting engine
    ui::DataControl *DatMovv;
    ui::DataGrid *GridMovv; // its Tag "X" while a line is deleted

    // The detail, bound to DatMov.
    ui::MaskEdBox *Text1;        // NUMERO
    ui::MaskEdBox *MaskEdBox1;   // DATA
    ui::MaskEdBox *Text2;        // NUMCAUS (picker only)
    ui::MaskEdBox *Text3;        // CAUSALE (picker only)
    QPushButton *Command1;       // the causal picker
    ui::MaskEdBox *Text6;        // CODICE_CF (picker only)
    ui::MaskEdBox *Text7;        // NOMINATIVO (picker only)
    QPushButton *Command5;       // the party picker
    QLineEdit *Text11;           // "Totale Movimento", the formatted total
    QLineEdit *Text10;           // "% Totale Ripartita"
    QLabel *Label6;              // the current line's kind ("Tipo Voce:")
    ui::CommandBar *ActiveBarPP; // the line toolbar
    QPushButton *Command6;       // "Forza ricalcolo del Movimento Analitico"
    QCheckBox *Check1;           // hidden: a search condition filters the list
    QCheckBox *Check2;           // hidden: the lines changed since the movement was last totalled

    // The tool pictures of the window.
    void CaricaIcone();
    // The engine's window: the movement may be edited, or is only shown.
    void setEditable(bool editable);

    // The tools and buttons, public so that they can be driven as the user drives them.
    void CreaMovAna();
    void CancMovAna();
    void ApriSqlAnal();
    void DatiCont();
    void Stampa();
    void DisMask();
    void CalcTot();
    void Command1_Click();              // the causal
    void Command5_Click();              // the customer or supplier
    void LineTool(const QString &name); // "PdC Analitico", "Centri C/R", "Spazio", "Cancella"

    QList<MainTool> toolsToEnable() const override;

protected:
    void onToolClick(ui::Tool *tool) override;
    void changeEvent(QEvent *event) override;
    void detailEntered() override;
    bool detailCanBeLeft() override;
    void listShown() override;
    void beforeUnloadSave() override;

private:
    QString year() const;
    bool onLine() const;
    void setListTools(bool enabled);
    void showLineKind();
    void cellEdited(int column);
    bool writeLine();
    void searchTyped();
    void DeleteLine();

    bool percentageChanged_ = false;
    bool quantityChanged_ = false;
};
