#pragma once
// "Codici Vari": an article's alternative codes per customer and its own variants, in two
// grids side by side. With the Tag "Varianti 1-2" (the picker's "Variants" button) the two
// grids list the first- and second-level variants and "Tipo Variante" hands the chosen pair
// to the picker's button; with any other Tag the left grid keeps the customers' codes and the
// right one the article's variants of one level, with the tools that add and remove them.
// Its opener binds `DatArt` (the article), `DatCodA` and `DatVar`, registers it as
// "Duecento" and shows it modally.

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;

namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class MaskEdBox;
class Tool;
} // namespace ui

class frmSeekCV : public QDialog
{
    Q_OBJECT
public:
    explicit frmSeekCV(QWidget *parent = nullptr);
    ~frmSeekCV() override;

    QString Tag() const { return tag_; }
    void setTag(const QString &tag) { tag_ = tag; }
    bool choiceMode() const { return tag_ == QLatin1String("Varianti 1-2"); }

    ui::CommandBar *ActiveBar21;
    QLabel *CaptionCodA; // the left grid's caption
    ui::DataGrid *GridCodA;
    ui::DataControl *DatCodA;
    QLabel *CaptionVar; // the right grid's caption
    ui::DataGrid *GridVar;
    ui::DataControl *DatVar;
    ui::DataControl *DatArt;
    ui::MaskEdBox *MaskEdBox1;
    ui::MaskEdBox *MaskEdBox9;

    ui::Tool &tool(const QString &name);
    // The variant level of the right grid: 1 ("Tipo Variante" up) or 2 (down).
    int level() const;

    // The commands, by tool name.
    void ActiveBar21_ToolClick(ui::Tool *tool);
    // Maintenance: switches the right grid to the other level. Choice: hands the current
    // pair to the picker's "Variants" button and closes.
    void CambiaTipoVar();
    // Removes the current variant unless a stock batch of any warehouse uses it (47).
    void EliminaVarArt();
    // Copies the common variant list of the level into the article (48, 49), skipping the
    // variants it has already.
    void CaricaVarArt();
    // The search boxes: position their grid on the typed text.
    void searchBoxChanged(ui::MaskEdBox *box);

    // The variant-choice set-up of the picker's "Variants" button: tools, captions and the
    // grids' columns by the article's VARVAR.
    void setUpChoice(bool commonVariants);

    void showModal();
    void Unload();
    bool loaded() const { return loaded_; }
    static void setModalRunner(std::function<void(frmSeekCV &)> runner);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    bool articleFlag(const char *field) const;
    QVariant articleNumber() const;
    void setArticleFlag(const char *field, bool on);

    QString tag_;
    bool loaded_ = true;
};
