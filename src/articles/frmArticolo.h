#pragma once
// The card of one article of the family's article master ("Anagrafica Articoli"), in its two
// layouts: the plain one, with the article's categories, and the one that also carries the
// goods' appearance and materials lists. This program opens no such card itself: the window
// holds what `ApriArticolo` and `ApriArticoloMat` set up, and shows the article's main fields
// bound to its record.

#include "platform/db/Recordset.h"

#include <QDialog>
#include <QHash>
#include <functional>

class QCheckBox;
class QComboBox;
namespace ui
{
class CommandBar;
class DataControl;
class MaskEdBox;
} // namespace ui

class frmArticolo : public QDialog
{
    Q_OBJECT
public:
    explicit frmArticolo(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBar31; // "Stampa", "Uscita"
    ui::DataControl *DatArticol, *DatCateg, *DatAspM, *DatMat;
    // the materials layout's lists: goods appearance, unit, materials and treatments
    QComboBox *Combo1, *Combo2, *Combo3, *Combo6;
    QCheckBox *Check2; // production
    QCheckBox *Check4; // assembly
    // The card's box of an article field (CODICE, DESCRIZION, UNITA_MIS1, PREZZ_VEN1, NOTE).
    ui::MaskEdBox *box(const QString &field) const { return boxes_.value(field); }

    void leave();
    static void setModalRunner(std::function<void(frmArticolo &)> runner);
    void showModal();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QHash<QString, ui::MaskEdBox *> boxes_;
};

// ApriArticolo: the card of article `number` on `recordset` (null: read here, and held under
// the article's lock when `enabled` is not 0), its controls enabled as `enabled` says (-1: a
// new article, all enabled); shown modally; the lock is let go (the edit written) and the card
// unloaded whatever happened. An article that is not there shows message 253.
void ApriArticolo(frmArticolo &window, const db::RecordsetPtr &recordset, const QVariant &number, short enabled);
// ApriArticoloMat: the same in the layout with the goods' appearance and materials lists.
void ApriArticoloMat(frmArticolo &window, const db::RecordsetPtr &recordset, const QVariant &number, short enabled);
