#pragma once
// The article search conditions ("Condizioni di ricerca"): a modal dialog in which the user
// narrows an article list by code range, drawing code, description, the name of a supplier
// of the article or of a customer with an alternative code for it, goods group, brand,
// category, nature, location, inventory, and four ticks (below minimum stock, only bills of
// materials, stock above 0, subject to the packaging levy). "Run" or F2 builds the condition
// (articles/engine/ArticleConditions.h), leaves it in the toolbar's Tag with its values in
// `Parametri` and hides the dialog; "Uscita" or Esc unloads it without a condition.
//
// The article picker and the label printing window open it through askArticleConditions,
// which registers it as "Duecentouno" (the name searches write the chosen supplier's or
// customer's name back into it by that key).

#include "articles/engine/BoundText.h"

#include <QDialog>
#include <QString>
#include <QVariantList>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
struct ArticleConditionInputs;
namespace ui
{
class CommandBar;
class DataCombo;
class DataControl;
class MaskEdBox;
class Tool;
} // namespace ui

class frmSqlA : public QDialog
{
    Q_OBJECT
public:
    // The Tag its openers set; a dialog that comes back hidden with it holds a condition.
    static QString conditionsTag() { return QStringLiteral("Condizioni"); }

    explicit frmSqlA(QWidget *parent = nullptr);
    ~frmSqlA() override;

    QString Tag() const { return tag_; }
    void setTag(const QString &tag) { tag_ = tag; }
    // The bound values of the condition left in the toolbar's Tag, in placeholder order.
    QVariantList Parametri;

    ui::CommandBar *ActiveBarPrc; // "Run", "Uscita"; its Tag receives the condition
    ui::MaskEdBox *MaskEdBox4;    // code from
    ui::MaskEdBox *MaskEdBox2;    // code to
    ui::MaskEdBox *MaskEdBox7;    // drawing code
    ui::MaskEdBox *MaskEdBox5;    // description
    ui::MaskEdBox *MaskEdBox6;    // supplier name
    QPushButton *Cmd32;           // supplier search
    ui::MaskEdBox *MaskEdBox3;    // customer name
    QPushButton *Cmd33;           // customer search
    ui::DataControl *DatGrupp;
    ui::DataCombo *DBCombo7;   // goods group
    ui::MaskEdBox *MaskEdBox1; // nature of goods
    ui::DataControl *DatMarche;
    ui::DataCombo *DBCombo1; // brand
    ui::DataControl *DatCategorie;
    ui::DataCombo *DBCombo2;    // category
    ui::MaskEdBox *MaskEdBox39; // location
    QComboBox *Combo1;          // inventory (vocabulary list 11)
    QCheckBox *Check1;          // "Situazione Scorte"
    QCheckBox *Check2;          // "Sole Distinte Base"
    QCheckBox *Check3;          // "Con Quantità > 0"
    QCheckBox *Check4;          // "Soggetto Co.Na.I."
    QLabel *Image1;

    // What the dialog's inputs hold, as the condition builder takes them.
    ArticleConditionInputs inputs() const;
    // "Run" and F2: the condition into the toolbar's Tag and `Parametri`; the dialog hides.
    void ElabSqlArt();
    // The condition left by ElabSqlArt.
    BoundText condition() const;

    // Shows the dialog modally; returns when it is hidden or unloaded.
    void showModal();
    // "Uscita", Esc: the dialog leaves the window registry and hides, without a condition.
    void Unload();
    bool loaded() const { return loaded_; }
    // Test hook: in place of the modal loop, showModal shows the dialog and hands it to the
    // runner, then returns. Empty: the loop.
    static void setModalRunner(std::function<void(frmSqlA &)> runner);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    void ActiveBarPrc_ToolClick(ui::Tool *tool);
    void Form_Initialize();
    QString tag_;
    bool loaded_ = true;
};

// Opens the search conditions for an article list: registers the dialog as "Duecentouno",
// binds its three lists on VARIE, leaves "Situazione Scorte" enabled only when
// `stockTermAllowed` (the article picker disables it), shows it modally and unloads it.
// True with the condition when the user ran it; false when the user left, or the lists
// could not be bound (reported).
bool askArticleConditions(QWidget *parent, bool stockTermAllowed, BoundText &condition);
