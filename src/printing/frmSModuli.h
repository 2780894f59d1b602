#pragma once
// The print-layout designer ("Imposta Moduli"): the layouts of the document families in
// `tbMConf1`, `tbMConf`, their elements in `tbModuli` and the digit code `tbMQtaLett`.
// Opened by the main window's "Imposta Moduli" (ApriSModuli); not registered. The user picks
// a family, sees its layout drawn as boxes on a scaled page, moves and sizes the elements
// with the scroll bars and sets fonts, compressed print, copies, printer, page length and
// background; every change is stored at once (LayoutDesigner), there is no save step.

#include "core/windows/WorkWindow.h"
#include "printing/LayoutDesigner.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollBar;
class LayoutPageView;
namespace ui
{
class CommandBar;
class DataCombo;
class DataControl;
class DataGrid;
class Tool;
} // namespace ui

class frmSModuli : public WorkWindow
{
    Q_OBJECT
public:
    explicit frmSModuli(QWidget *parent = nullptr);
    ~frmSModuli() override;

    ui::CommandBar *ActiveBarPrc;
    ui::DataCombo *DBCombo1; // the family list
    QComboBox *Combo3;       // the layout numbers
    ui::DataControl *DatConf;
    ui::DataControl *DatConf1;
    ui::DataControl *DatModuli;
    ui::DataGrid *GridModuli;
    ui::DataControl *DatQL;
    ui::DataGrid *GridQL;
    LayoutPageView *Page;
    QScrollBar *VScroll1; // the element's row
    QScrollBar *HScroll1; // the element's column
    QLabel *NomeCampo;
    // the element
    QLineEdit *MaskEdBox9;  // INIZIO_RIG
    QLineEdit *MaskEdBox8;  // INIZIO_COL
    QLineEdit *MaskEdBox1;  // RIGHE
    QLineEdit *MaskEdBox7;  // COLONNE
    QLineEdit *MaskEdBox6;  // FORMATO
    QLineEdit *MaskEdBox11; // POSIZ
    QLineEdit *Text4;       // CAMPO (kind "T")
    QCheckBox *Check1;      // "Stampa campo"
    QCheckBox *Check3;      // "Stampa Compressa"
    QCheckBox *Check4;      // "Stampa Partita IVA"
    QCheckBox *Check5;      // "anche 2° Sconto"
    // the layout
    QLineEdit *MaskEdBox3;  // NUMCOPIE
    QLineEdit *MaskEdBox10; // TIPP
    QLineEdit *MaskEdBox2;  // XBUSTA
    QLineEdit *MaskEdBox4;  // YBUSTA
    QComboBox *Combo1;      // ORDD (vocabulary 87)
    QComboBox *Combo2;      // the printer
    QCheckBox *Check2;      // "No modulo predefinito"
    QCheckBox *Check6;      // "Salto pagina manuale"
    QCheckBox *Check7;      // "Adatta modulo ..."
    QCheckBox *Check8;      // "90°"
    QGroupBox *Frame1;      // the paper
    QRadioButton *Option1;  // "11 Pollici"
    QRadioButton *Option2;  // "12 Pollici"
    QLabel *Label23x11;     // "23 x 11 cm"
    QLineEdit *Text3;       // NOTE
    QLabel *LabelText5;     // "Inserire path del file"
    QLineEdit *Text5;       // LOGOAZIEND / LOGOAZIEND1

    LayoutDesigner &designer() { return *designer_; }

    // The window's routines, as the tools and lists call them.
    void DBCombo1_Click();
    void Combo3_Click();
    void GridModuli_RowColChange();
    void ElabModd(short n);
    void Disegna();
    void Ridisegna();
    void Opt12(int inches);
    void VisModulo();
    void StampaElenco();
    void SceltaCarattere();
    void SelezioneFile();

protected:
    void onToolClick(ui::Tool *tool) override;
    // The box being typed in writes its value before the window closes; a refused write keeps
    // the window open (the data layer has told why).
    void closeEvent(QCloseEvent *event) override;

private:
    void build();
    void wire();
    void showLayout();
    void AggiornaHS();
    void TipoCart();
    void enableDesigner();
    int numberIn(QLineEdit *box) const;

    std::unique_ptr<LayoutDesigner> designer_;
    bool familyChosen_ = false;
    bool settingUp_ = false;
};
