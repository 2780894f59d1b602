/*
 * Builds a small modal window of three label and box pairs and runs it on one row of the host. The
 * pairs start disabled and without a field; SettaStatoLav names the fields that fit the caller,
 * attaches the host's recordset, shows the window and detaches the recordset once the modal call
 * returns. The fields have to be named anew by that routine, because the constructor knows nothing
 * of the caller.
 */
#include "documents/rowwindows/frmDetRigSL.h"

#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/windows/WindowImagePrint.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

frmDetRigSL::frmDetRigSL(QWidget *parent) : RowWindow(parent)
{
    setObjectName(QStringLiteral("frmDetRigSL"));
    setWindowTitle(QStringLiteral("Dettaglio riga"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *outer = new QVBoxLayout(this);
    ActiveBarPrc = new ui::CommandBar(this);
    ActiveBarPrc->setObjectName(QStringLiteral("ActiveBarPrc"));
    ui::Band &band = ActiveBarPrc->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    band.addTool(QStringLiteral("Stampa"));
    band.addTool(QStringLiteral("Uscita")).setToolTipText(QStringLiteral("Uscita (Esc)"));
    connect(ActiveBarPrc, &ui::CommandBar::ToolClick, this, [this](ui::Tool *t) {
        if (t->Name() == QLatin1String("Stampa"))
            askAndPrintWindowImage(this);
        else if (t->Name() == QLatin1String("Uscita"))
            leave();
    });
    outer->addWidget(ActiveBarPrc);
    DatMovv = new ui::DataControl(this);
    DatMovv->setObjectName(QStringLiteral("DatMovv"));
    DatMovv->hide();
    vrf = new QLineEdit(this);
    vrf->setObjectName(QStringLiteral("vrf"));
    vrf->hide();
    auto *g = new QGridLayout;
    outer->addLayout(g);
    // Label and box come in as references to the member pointers, so each call fills the members
    // themselves. Both are left disabled: a pair the caller does not use stays grey.
    const auto add = [&](QLabel *&label, ui::MaskEdBox *&box, const char *name, const char *caption,
                         const QString &mask, int row) {
        // The captions hold the degree sign, which takes two bytes in UTF-8; read as Latin-1 it
        // would show as two characters. The object names are plain ASCII, and the label takes the
        // last digit of its box's name: "MaskEdBox6" gives "Label6".
        label = new QLabel(QString::fromUtf8(caption));
        label->setObjectName(QStringLiteral("Label") + QString::fromLatin1(name).right(1));
        label->setEnabled(false);
        box = new ui::MaskEdBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setDataSource(DatMovv);
        if (!mask.isEmpty())
            box->setMask(mask);
        box->setEnabled(false);
        g->addWidget(label, row, 0);
        g->addWidget(box, row, 1);
    };
    add(Label6, MaskEdBox6, "MaskEdBox6", "N° D.D.T.", QString(), 0);
    add(Label7, MaskEdBox7, "MaskEdBox7", "Data D.D.T.", QStringLiteral("##-##-##"), 1);
    add(Label8, MaskEdBox8, "MaskEdBox8", "Stato Lav.", QString(), 2);
    MaskEdBox6->setMaxLength(20);
    MaskEdBox8->setMaxLength(30);
}

void frmDetRigSL::leave()
{
    leaveRowWindow(*this, ActiveBarPrc, DatMovv);
}

// The runner is kept per window class, not per window, so setting it changes how later windows of
// this class are shown.
void frmDetRigSL::setModalRunner(std::function<void(frmDetRigSL &)> runner)
{
    RowWindowModal<frmDetRigSL>::runner() = std::move(runner);
}

void frmDetRigSL::showModal()
{
    RowWindowModal<frmDetRigSL>::show(*this);
}

void SettaStatoLav(frmDetRigSL &w, QWidget *host, const QString &callerCode, ui::DataControl *rows, bool editable)
{
    // The null test must come first, since the next one already reads through `rows`.
    if (!rows || !rowWindowOnRow(rows->Recordset()) || !rowWindowHasCurrentRow(rows)) {
        ui::MsgBox(DizionMsg(5), ui::vbInformation, zavroTitle);
        return;
    }
    atRoutineBoundary(QString(), [&] {
        ui::setMousePointerHourglass();
        w.setWindowTitle(DizionMsg(1382));
        w.vrf->setText(callerCode);
        DizionForm(0, w.objectName(), &w);
        // The label is enabled even when the row may not be edited, so a read-only value still has
        // a readable caption. Caller "33" with `editable` false: labels 6 and 7 enabled, their
        // boxes bound but disabled.
        const auto bind = [&](QLabel *label, ui::MaskEdBox *box, const char *field) {
            label->setEnabled(true);
            box->setDataField(QString::fromLatin1(field));
            box->setEnabled(editable);
        };
        if (callerCode == u"10" || callerCode == u"33" || callerCode == u"38") {
            bind(w.Label6, w.MaskEdBox6, "DDT_NUMDOC");
            bind(w.Label7, w.MaskEdBox7, "DDT_DATA");
        } else if (callerCode == u"6" || callerCode == u"7") {
            bind(w.Label8, w.MaskEdBox8, "STATOLAV");
        }
        // every other control but the labels, the toolbar and the rows as the editable flag says
        for (QWidget *x : w.findChildren<QWidget *>()) {
            // The search returns descendants at every depth, so the inner widgets of the toolbar
            // and of the record control have to be left out as well as the two themselves.
            // Otherwise a read-only row would also disable the way out. The three boxes are
            // skipped because their state was settled above.
            if (qobject_cast<QLabel *>(x) || x == w.ActiveBarPrc || w.ActiveBarPrc->isAncestorOf(x) || x == w.DatMovv ||
                w.DatMovv->isAncestorOf(x) || x == w.vrf || x == w.MaskEdBox6 || x == w.MaskEdBox7 || x == w.MaskEdBox8)
                continue;
            x->setEnabled(editable);
        }
        w.DatMovv->setRecordset(rows->Recordset());
        w.DatMovv->setCaption(rows->Caption());
        w.DatMovv->setTag(rows->Tag());
        QApplication::processEvents();
        // Put back before the modal call, which returns only when the window is done; the
        // hourglass would otherwise stay during the whole edit.
        ui::setMousePointerDefault();
        w.showModal();
    });
    // The recordset belongs to the host, which goes on using it, so the window must not stay
    // attached to it.
    w.DatMovv->setRecordset(nullptr);
    ui::setMousePointerDefault();
    // A missing host, a host without such a grid, or a disabled grid simply leaves the focus where
    // it is.
    if (host)
        if (auto *grid = host->findChild<QWidget *>(QStringLiteral("GridMovv")); grid && grid->isEnabled())
            grid->setFocus();
}
