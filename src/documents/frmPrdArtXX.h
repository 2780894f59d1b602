#pragma once
// The configurable parameter window: an edit window built at run time from a layout of
// XIMPOSTAZ.tbSettWind (see CP_CP), with number, text, date and yes/no fields bound to the free
// parameter columns (PARNM…, PARTX…, PARDT…, PARBL…) of the record being edited, in up to three
// columns, an optional picture and the tools "Stampa" and "Uscita".

#include <QDialog>
#include <QList>

class QCheckBox;
class QLabel;
namespace ui
{
class CommandBar;
class DataControl;
class MaskEdBox;
} // namespace ui

class frmPrdArtXX : public QDialog
{
    Q_OBJECT
public:
    explicit frmPrdArtXX(QWidget *parent = nullptr);

    // The control arrays: element 0 designed and hidden, further elements loaded on demand.
    QList<QLabel *> Label_NM, Label_TX, Label_DT;
    QList<ui::MaskEdBox *> Maskk_NM, Maskk_TX, Maskk_DT;
    QList<QCheckBox *> Check_BL;
    ui::DataControl *DatXX;
    QLabel *Image1;
    ui::CommandBar *ActiveBar31;

    // Loads element `index` of a label or box array (a copy of element 0, hidden).
    QLabel *loadLabel(QList<QLabel *> &array, int index);
    ui::MaskEdBox *loadBox(QList<ui::MaskEdBox *> &array, int index);
    QCheckBox *loadCheck(int index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};
