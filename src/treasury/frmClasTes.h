#pragma once
// Treasury classifications ("Classificazioni"): each with its rate kind, value-date kind and
// bank-cost kind, which a movement of the classification takes over. Opened by the main
// window's "Classificazioni" (ApriClasTes); not registered.
//
// A list tab and a detail tab: entering the detail locks the classification (TreasuryCodesWindow),
// leaving it writes and releases it. The three kinds are chosen in lists filled from the
// vocabulary (categories 215, 216, 217) and stored as the entry's position + 1; nothing is
// written when the entry stored is chosen again, and there is no way back to 0. "Crea" adds
// a classification named with the company's placeholder text and opens it; "Cancella"
// refuses a classification that a causal allows (message 47). Descriptions stay unique: the
// posting of journal entries finds a classification by its description.

#include "treasury/TreasuryCodesWindow.h"

class QComboBox;
class QTabWidget;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class MaskEdBox;
class Tool;
} // namespace ui

class frmClasTes : public TreasuryCodesWindow
{
    Q_OBJECT
public:
    explicit frmClasTes(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBar21; // "Crea" 0, "Cancella" 1, "Stampa" 2, "Uscita" 3
    ui::DataControl *DatClas;
    ui::DataGrid *GridClas;
    ui::MaskEdBox *MaskEdBox1; // "Codice" (read-only)
    ui::MaskEdBox *MaskEdBox2; // "Descrizione"
    ui::MaskEdBox *MaskEdBox3; // "Note"
    QComboBox *Combo1;         // "Tasso" (CALCTAS)
    QComboBox *Combo2;         // "Valute" (CALCVAL)
    QComboBox *Combo3;         // "Spese-Costi" (CALCSPE)

    // The toolbar's pictures (from the main window's image lists).
    void setToolPictures();

    // The tools and events, public so that they can be driven as the user drives them.
    void CancClasTes();
    // An entry chosen in one of the three lists: its position + 1 into the locked record.
    void Combo123(QComboBox *combo);
    // Leaving the description: the movements find a classification by its description, so
    // one that another classification already has is refused (message 159).
    void MaskEdBox2_Validate(bool &cancel);

protected:
    void onToolClick(ui::Tool *tool) override;
    void detailEntered() override;
    void listShown() override;

private:
    void showKinds();
    QString fieldOf(const QComboBox *combo) const;
};
