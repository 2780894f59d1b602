/*
 * Shows one row of a caller's recordset in a modal dialog. SettaDatiAgg hands the rows to DatCF,
 * binds the text boxes and flags according to the mode, and then calls showModal. Text edits reach
 * the row through data binding, while the check boxes write through the click handlers that
 * bindFlag installs. Closing hides the dialog instead of destroying it, which ends the modal loop
 * and leaves the object to its owner.
 */
#include "treasury/frmClientiDE.h"

#include "core/ErrorBox.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/ToolbarPictures.h"
#include "core/windows/WindowImagePrint.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace
{

// A function-local static is built at first use and is shared by all instances of the dialog; it
// starts empty, which selects the real modal loop.
std::function<void(frmClientiDE &)> &modalRunner()
{
    static std::function<void(frmClientiDE &)> runner;
    return runner;
}

} // namespace

// Builds the controls unbound. Frame2 stays hidden and no check box has a handler until
// SettaDatiAgg has a row to show.
frmClientiDE::frmClientiDE(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmClientiDE"));
    setWindowTitle(QStringLiteral("Documenti Esclusi (Pilota)"));
    auto *layout = new QVBoxLayout(this);
    ActiveBarPrc = new ui::CommandBar(this);
    ActiveBarPrc->setObjectName(QStringLiteral("ActiveBarPrc"));
    ui::Band &band = ActiveBarPrc->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    band.addTool(QStringLiteral("Stampa"), ui::ButtonTool, QStringLiteral("Stampa"));
    band.addTool(QStringLiteral("Uscita"), ui::ButtonTool, QStringLiteral("Uscita"));
    layout->addWidget(ActiveBarPrc);
    DatCF = new ui::DataControl(this);
    DatCF->setObjectName(QStringLiteral("DatCF"));
    DatCF->hide();
    Label3 = new QLabel(QStringLiteral("Descrizione operazione"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    layout->addWidget(Label3);
    Text1 = new ui::MaskEdBox(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setMaxLength(100);
    layout->addWidget(Text1);
    // Adds the boxes to the layout in the order of the calls, so that order is the one on screen.
    const auto check = [&](const char *name, const char *caption) {
        auto *c = new QCheckBox(QString::fromUtf8(caption), this);
        c->setObjectName(QString::fromLatin1(name));
        layout->addWidget(c);
        return c;
    };
    Check1 = check("Check1", "Importo saldato");
    Check2 = check("Check2", "Controllo");
    Check11 = check("Check11", "Bloccato");
    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->hide();
    auto *form = new QFormLayout(Frame2);
    Label5 = new QLabel(QStringLiteral("Rit. Acc.% su   % Imponibile"), Frame2);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label10 = new QLabel(QStringLiteral("ENASARCO %  Integrativo %"), Frame2);
    Label10->setObjectName(QStringLiteral("Label10"));
    const auto box = [&](const char *name) {
        auto *b = new ui::MaskEdBox(Frame2);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    MaskEdBox90 = box("MaskEdBox90");
    MaskEdBox91 = box("MaskEdBox91");
    MaskEdBox92 = box("MaskEdBox92");
    MaskEdBox93 = box("MaskEdBox93");
    auto *row1 = new QHBoxLayout;
    row1->addWidget(MaskEdBox90);
    row1->addWidget(MaskEdBox91);
    auto *row2 = new QHBoxLayout;
    row2->addWidget(MaskEdBox92);
    row2->addWidget(MaskEdBox93);
    form->addRow(Label5, row1);
    form->addRow(Label10, row2);
    layout->addWidget(Frame2);
    connect(ActiveBarPrc, &ui::CommandBar::ToolClick, this, &frmClientiDE::ActiveBarPrc_ToolClick);
    IconList icons{QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")};
    ActBarIco(ActiveBarPrc, QString(), icons, 0);
    DizionForm(0, objectName(), this);
}

frmClientiDE::~frmClientiDE() = default;

// The runner stays in force for later dialogs until it is replaced; passing an empty function
// brings back exec().
void frmClientiDE::setModalRunner(std::function<void(frmClientiDE &)> runner)
{
    modalRunner() = std::move(runner);
}

// Returns in both branches with the dialog hidden. In the exec() branch, hiding the dialog is what
// ends the loop, so "Uscita" and closeEvent need no more than hide().
void frmClientiDE::showModal()
{
    if (const auto &runner = modalRunner()) {
        show();
        runner(*this);
        hide();
        return;
    }
    exec();
}

// May be called again for the same box. A null field shows as unchecked and any number other than
// 0 as checked, so -1 is checked too; a click then stores 1 or 0.
void frmClientiDE::bindFlag(QCheckBox *check, const QString &field, bool enabled)
{
    // Comes before the early return so that a box left unbound also loses its old handler, and
    // rebinding does not make one click write twice.
    disconnect(check, &QCheckBox::clicked, this, nullptr);
    const db::RecordsetPtr rs = DatCF->Recordset();
    const bool onRow = rs && rs->State() == db::adStateOpen && !rs->Eof() && !rs->Bof();
    if (field.isEmpty() || !onRow) {
        check->setEnabled(false);
        return;
    }
    const QVariant v = rs->value(field);
    check->setChecked(!v.isNull() && v.toDouble() != 0);
    check->setEnabled(enabled);
    // Listens to clicked rather than toggled, because setChecked above would emit toggled and
    // could write to the row just by showing it. The recordset is fetched at each click, so the
    // write goes to the one DatCF holds then.
    connect(check, &QCheckBox::clicked, this,
            [this, field](bool on) { AggRecAdo(11, DatCF->Recordset(), field, on ? 1 : 0); });
}

void frmClientiDE::ActiveBarPrc_ToolClick(ui::Tool *tool)
{
    if (!tool)
        return;
    if (tool->Name() == QLatin1String("Stampa"))
        atRoutineBoundary(QStringLiteral("Sect. ActiveBarPrc_ToolClick()"), [&] { askAndPrintWindowImage(this); });
    else if (tool->Name() == QLatin1String("Uscita"))
        hide();
}

void frmClientiDE::closeEvent(QCloseEvent *event)
{
    // the last edit reaches its field before the dialog hides
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    // An accepted close could let Qt delete the dialog, depending on its attributes; ignoring the
    // event and hiding ends exec() while the object stays.
    event->ignore();
    hide();
}

// For modes 10 and 11 `rows` must be non-null and on a record, as its fields are read directly.
// Other modes get the title, the caller code and the recordset, but no bindings.
void SettaDatiAgg(frmClientiDE &dialog, int mode, const db::RecordsetPtr &rows, bool editable,
                  const QString &callerCode)
{
    ui::setMousePointerHourglass();
    atRoutineBoundary(QStringLiteral("Sect. SettaDatiAgg()"), [&] {
        dialog.setWindowTitle(DizionMsg(1430));
        dialog.vrf = callerCode;
        // Must precede the bindings and bindFlag, which read the current row from DatCF.
        dialog.DatCF->setRecordset(rows);
        if (mode == 10 || mode == 11) {
            dialog.setWindowTitle(DizionMsg(1432));
            dialog.Frame2->show();
            dialog.Label5->setText(DizionMsg(1518) + u'/' + DizionMsg(1101));
            dialog.Label10->setText(DizionMsg(770) + u'/' + DizionMsg(1101));
            // Format and mask are set before the source and field, so they are in place when the
            // first value arrives.
            const auto bind = [&](ui::MaskEdBox *box, const char *field, const QString &format, const QString &mask) {
                box->setFormat(format);
                box->setMask(mask);
                box->setDataSource(dialog.DatCF);
                box->setDataField(QString::fromLatin1(field));
            };
            // The numbers get a display format of up to five digits without leading zeros; the
            // dates get an input mask with two digits per part, such as 31-12-24.
            bind(dialog.MaskEdBox90, "NUMREG", QStringLiteral("#####"), QString());
            bind(dialog.MaskEdBox91, "DATAREG", QString(), QStringLiteral("##-##-##"));
            bind(dialog.MaskEdBox92, "NUMDOC", QStringLiteral("#####"), QString());
            bind(dialog.MaskEdBox93, "DATADOC", QString(), QStringLiteral("##-##-##"));
            dialog.Text1->setEnabled(false);
            // A non-zero IMPFLUS switches off the first two flags in mode 11 even when the caller
            // allows editing; "Bloccato" below follows `editable` alone.
            const bool forecast = rows->value(QStringLiteral("IMPFLUS")).toDouble() != 0;
            if (mode == 11) {
                dialog.Text1->setDataSource(dialog.DatCF);
                dialog.Text1->setDataField(QStringLiteral("DESCRIZION"));
                dialog.Text1->setEnabled(editable);
                const bool flags = editable && !forecast;
                dialog.bindFlag(dialog.Check1, QStringLiteral("IMPSALD"), flags);
                dialog.bindFlag(dialog.Check2, QStringLiteral("RUN"), flags);
                // A disabled parent keeps its children disabled in Qt, so the boxes stay read-only
                // in this mode even when the loop further down enables them.
                dialog.Frame2->setEnabled(false);
                const QString account = rows->value(QStringLiteral("NUMCONTO")).toString().trimmed();
                // An account of 1234 gives "Descrizione operazione (1234)"; a blank one leaves the
                // label as it is.
                if (!account.isEmpty())
                    dialog.Label3->setText(dialog.Label3->text() + QStringLiteral(" (") + account + u')');
            } else {
                // The empty field name makes bindFlag drop any handler and disable the box.
                dialog.bindFlag(dialog.Check1, QString(), false);
                dialog.bindFlag(dialog.Check2, QString(), false);
            }
            dialog.bindFlag(dialog.Check11, QStringLiteral("BLOC"), editable);
            dialog.resize(ui::twipsToPixelsSize(8000, 6300));
        }
        for (ui::MaskEdBox *box : {dialog.MaskEdBox90, dialog.MaskEdBox91, dialog.MaskEdBox92, dialog.MaskEdBox93})
            box->setEnabled(editable);
        // The pointer goes back to normal before the modal loop, or the user would work under the
        // hourglass; the call after the boundary covers an error raised earlier.
        ui::setMousePointerDefault();
        dialog.showModal();
    });
    ui::setMousePointerDefault();
    dialog.hide();
}
