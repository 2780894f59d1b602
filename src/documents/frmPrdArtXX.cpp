/*
 * Builds the parameter window with one hidden pattern control per field kind and grows the arrays
 * on demand, so whoever lays the window out decides how many fields appear, where they stand and
 * which are shown. The number, text and date boxes share one data control, DatXX, and get a data
 * field from outside. The constructor must run first, because the load methods take their pattern
 * from element 0. Closing hides the window and keeps its controls.
 */
#include "documents/frmPrdArtXX.h"

#include "core/windows/FieldChecks.h"
#include "core/windows/ToolbarPictures.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

frmPrdArtXX::frmPrdArtXX(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrdArtXX"));
    setWindowTitle(QStringLiteral("..."));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    // Sizes are in twips, 1440 to the inch: at 96 dpi, 15 twips make a pixel and 10905 x 3120
    // becomes 727 x 208.
    resize(ui::twipsToPixelsSize(10905, 3120));
    ActiveBar31 = new ui::CommandBar(this);
    ActiveBar31->setObjectName(QStringLiteral("ActiveBar31"));
    ui::Band &band = ActiveBar31->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    band.addTool(QStringLiteral("Stampa"));
    band.addTool(QStringLiteral("Uscita"));
    DatXX = new ui::DataControl(this);
    DatXX->setObjectName(QStringLiteral("DatXX"));
    DatXX->hide();
    // Both helpers parent the control to the dialog, which owns and deletes it; the arrays just
    // hold pointers.
    const auto designLabel = [this](const char *name, const char *caption, int left) {
        auto *l = new QLabel(QString::fromUtf8(caption), this);
        l->setObjectName(QString::fromLatin1(name));
        l->move(ui::twipsToPixels(left, 840));
        l->hide();
        return l;
    };
    const auto designBox = [this](const char *name, int left) {
        auto *b = new ui::MaskEdBox(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setDataSource(DatXX);
        b->move(ui::twipsToPixels(left, 1065));
        b->hide();
        return b;
    };
    Label_NM << designLabel("Label_NM", "Campo Numero", 270);
    Maskk_NM << designBox("Maskk_NM", 270);
    Label_TX << designLabel("Label_TX", "Campo Testo", 2010);
    Maskk_TX << designBox("Maskk_TX", 2010);
    Label_DT << designLabel("Label_DT", "Campo Data", 3900);
    Maskk_DT << designBox("Maskk_DT", 3900);
    auto *check = new QCheckBox(QStringLiteral("Campo Boolean"), this);
    check->setObjectName(QStringLiteral("Check_BL"));
    check->move(ui::twipsToPixels(5460, 1110));
    check->hide();
    Check_BL << check;
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->move(ui::twipsToPixels(8580, 1065));
    Image1->hide();
    IconList icons;
    icons[0] = QStringLiteral("Stampa,Print");
    icons[1] = QStringLiteral("Uscita,Exit");
    ActBarIco(ActiveBar31, QString(), icons, 0);
}

// Fills the array up to `index`, so a skipped number leaves no gap: with one element loaded, index
// 3 creates elements 1, 2 and 3. An index already present returns the existing label. New labels
// repeat the text and name of element 0 but get no position, and stay hidden until the caller
// places and shows them.
QLabel *frmPrdArtXX::loadLabel(QList<QLabel *> &array, int index)
{
    while (array.size() <= index) {
        auto *l = new QLabel(array.first()->text(), this);
        l->setObjectName(array.first()->objectName());
        l->hide();
        array << l;
    }
    return array[index];
}

ui::MaskEdBox *frmPrdArtXX::loadBox(QList<ui::MaskEdBox *> &array, int index)
{
    while (array.size() <= index) {
        auto *b = new ui::MaskEdBox(this);
        b->setObjectName(array.first()->objectName());
        // The new box shares the data source of element 0 but has no data field yet; the caller
        // must set one.
        b->setDataSource(DatXX);
        b->hide();
        array << b;
    }
    return array[index];
}

QCheckBox *frmPrdArtXX::loadCheck(int index)
{
    while (Check_BL.size() <= index) {
        // Unlike a loaded label, a loaded check box starts without a caption.
        auto *c = new QCheckBox(this);
        c->setObjectName(Check_BL.first()->objectName());
        c->hide();
        Check_BL << c;
    }
    return Check_BL[index];
}

void frmPrdArtXX::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmPrdArtXX::closeEvent(QCloseEvent *event)
{
    // the box being edited hands its value over before the window goes
    if (QWidget *editing = focusWidget())
        editing->clearFocus();
    // The window is hidden and the close refused, so the controls and their contents stay
    // available to the opener.
    hide();
    event->ignore();
}
