/*
 * Edits the bank details of the current row of a caller's header recordset. SettaDatiBanc is the
 * way in: it ties the boxes to the fields that suit the caller code, lends the recordset to
 * DatMov, has the collection bank's name looked up, shows the window modally and takes the
 * recordset back afterwards. The boxes and both bank lookups work on that one shared recordset.
 * The window is left by hiding it, which ends the modal loop.
 */
#include "documents/headerdialogs/frmPrdPOBK.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/ToolbarPictures.h"
#include "core/windows/WindowImagePrint.h"
#include "lookup/SeekXXX.h"
#include "lookup/frmBanche.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// The static inside the function is built on first use and returned by reference, so
// setModalRunner can replace it. It starts empty, which means the normal modal loop.
std::function<void(frmPrdPOBK &)> &pobkRunner()
{
    static std::function<void(frmPrdPOBK &)> r;
    return r;
}

// The tests run from left to right: a null pointer stops before State(), and a closed recordset
// stops before the row is asked for. Callers rely on this before reading or writing a field.
bool pobkOnRow(const db::RecordsetPtr &rs)
{
    return rs && rs->State() == db::adStateOpen && rs->hasCurrentRecord();
}

} // namespace

// Builds the controls but leaves most boxes without a data field, since the field names depend on
// the caller code; just MaskEdBox16 and Text4 have one from the start. SettaDatiBanc completes the
// rest.
frmPrdPOBK::frmPrdPOBK(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrdPOBK"));
    setWindowTitle(QStringLiteral("Dati Bancari"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *outer = new QVBoxLayout(this);
    ActiveBar1 = new ui::CommandBar(this);
    ActiveBar1->setObjectName(QStringLiteral("ActiveBar1"));
    ui::Band &band = ActiveBar1->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    band.addTool(QStringLiteral("Stampa"));
    band.addTool(QStringLiteral("Uscita")).setToolTipText(QStringLiteral("Uscita (Esc)"));
    outer->addWidget(ActiveBar1);
    // Carries the caller code from SettaDatiBanc to the click handler of Command16.
    vrf = new QLineEdit(this);
    vrf->setObjectName(QStringLiteral("vrf"));
    vrf->hide();
    DatMov = new ui::DataControl(this);
    DatMov->setObjectName(QStringLiteral("DatMov"));
    DatMov->hide();
    DatBanc = new ui::DataControl(this);
    DatBanc->setObjectName(QStringLiteral("DatBanc"));
    DatBanc->hide();
    auto *g = new QGridLayout;
    outer->addLayout(g);
    auto addBox = [&](const char *name, const QString &mask, int row, int column, int span = 1) {
        auto *b = new ui::MaskEdBox(this);
        b->setObjectName(QString::fromLatin1(name));
        if (!mask.isEmpty())
            b->setMask(mask);
        b->setDataSource(DatMov);
        // Registered under the object name, which is how the code below and SettaDatiBanc reach a
        // box.
        boxes_.insert(b->objectName(), b);
        g->addWidget(b, row, column, 1, span);
        return b;
    };
    // a label is named after the box it stands for ("LabelText4"), so that the window texts reach it
    auto label = [&](const char *box, const QString &text, int row) {
        auto *caption = new QLabel(text);
        caption->setObjectName(QStringLiteral("Label") + QLatin1String(box));
        g->addWidget(caption, row, 0);
    };
    label("MaskEdBox16", QStringLiteral("Banca appoggio"), 0);
    addBox("MaskEdBox16", QString(), 0, 1, 3)->setMaxLength(53);
    box(QStringLiteral("MaskEdBox16"))->setDataField(QStringLiteral("VAR1"));
    Command16 = new QPushButton(QStringLiteral("..."));
    Command16->setObjectName(QStringLiteral("Command16"));
    Command16->setToolTip(QStringLiteral("Seleziona Banca"));
    g->addWidget(Command16, 0, 4);
    auto *keysLabel = new QLabel(QStringLiteral("ABI           CAB           CIN"));
    keysLabel->setObjectName(QStringLiteral("LabelAbiCab"));
    g->addWidget(keysLabel, 1, 0);
    addBox("MaskEdBox9", QStringLiteral("#####"), 1, 1);
    addBox("MaskEdBox21", QStringLiteral("#####"), 1, 2);
    addBox("MaskEdBox54", QStringLiteral(">&"), 1, 3);
    label("MaskEdBox10", QStringLiteral("C/C"), 2);
    // The leading ">" turns what follows into capitals and takes up no position, so this mask is
    // 21 characters long but accepts 20.
    addBox("MaskEdBox10", QStringLiteral(">") + QString(20, u'&'), 2, 1, 2);
    label("MaskEdBox15", QStringLiteral("IBAN"), 3);
    addBox("MaskEdBox15", QStringLiteral(">") + QString(27, u'&'), 3, 1, 3);
    label("MaskEdBox18", QStringLiteral("BIC (SWIFT)"), 4);
    addBox("MaskEdBox18", QStringLiteral(">") + QString(11, u'&'), 4, 1);
    label("Text4", QStringLiteral("Banca d'incasso"), 5);
    addBox("Text4", QString(), 5, 1);
    box(QStringLiteral("Text4"))->setDataField(QStringLiteral("BANCAINC"));
    // The bank number is not typed here: it changes through Command7, which also keeps the name
    // beside it in step.
    box(QStringLiteral("Text4"))->setReadOnly(true);
    Text22 = new QLineEdit;
    Text22->setObjectName(QStringLiteral("Text22"));
    Text22->setReadOnly(true);
    g->addWidget(Text22, 5, 2, 1, 2);
    Command7 = new QPushButton(QStringLiteral("..."));
    Command7->setObjectName(QStringLiteral("Command7"));
    g->addWidget(Command7, 5, 4);
    // These four stay disabled unless SettaDatiBanc binds them, which it does for caller codes 50
    // and 51.
    for (const char *n : {"MaskEdBox54", "MaskEdBox10", "MaskEdBox15", "MaskEdBox18"})
        box(QString::fromLatin1(n))->setEnabled(false);

    connect(ActiveBar1, &ui::CommandBar::ToolClick, this, [this](ui::Tool *t) {
        if (t->Name() == QLatin1String("Stampa"))
            askAndPrintWindowImage(this);
        else if (t->Name() == QLatin1String("Uscita"))
            hide();
    });
    // The field names are read from the boxes at the time of the click, because the binding
    // varies: caller 50 passes VAR1, VAR2 and VAR22, while an ordinary caller passes VAR1, ABI and
    // CAB.
    connect(Command16, &QPushButton::clicked, this, [this] {
        const int c = vrf->text().toInt();
        frmBanche directory;
        SeekBanche(directory, c == 50 || c == 51 ? QStringLiteral("3") : QStringLiteral("1"),
                   box(QStringLiteral("MaskEdBox16"))->text().trimmed(), DatMov->Recordset(),
                   box(QStringLiteral("MaskEdBox16"))->DataField(), box(QStringLiteral("MaskEdBox9"))->DataField(),
                   box(QStringLiteral("MaskEdBox21"))->DataField());
    });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    for (ui::DataControl *d : {DatMov, DatBanc})
        connect(d, &ui::DataControl::Error, this, [](long number, const QString &, bool &cancelDisplay) {
            // Error 383 is kept from being displayed; other numbers leave the flag as it came.
            if (number == 383)
                cancelDisplay = true;
        });
    atRoutineBoundary(QStringLiteral("Sect. Form_Initialize"), [&] {
        // Must follow the creation of the controls, since the texts are matched to them by object
        // name.
        DizionForm(0, objectName(), this);
        IconList icons{QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")};
        ActBarIco(ActiveBar1, QString(), icons, 0);
    });
}

// Shows the name of the bank whose number is in BANCAINC. The name is cleared first, so a missing
// row, a null or zero number, a failed opening, an unknown bank or a null name all leave it blank
// instead of showing the previous bank.
void frmPrdPOBK::ElabBancInc()
{
    atRoutineBoundary(QStringLiteral("Sect. ElabBancInc()"), [&] {
        Text22->clear();
        const db::RecordsetPtr rs = DatMov->Recordset();
        const int bank = pobkOnRow(rs) ? rs->value(QStringLiteral("BANCAINC")).toInt() : 0;
        if (bank == 0)
            return;
        ConnectionPtr connection;
        db::RecordsetPtr found;
        QString file = GCompanyFolder().PathDitta + QStringLiteral("XIMPOSTAZ.mdf");
        if (ApriDBAdo(this, DatBanc, file, QStringLiteral("SELECT NOMINATIVO FROM tbBanche WHERE RifBanca = ?"),
                      connection, found, {bank}) != 0)
            return;
        if (found && !found->Eof() && !found->value(QStringLiteral("NOMINATIVO")).isNull())
            Text22->setText(found->value(QStringLiteral("NOMINATIVO")).toString().trimmed());
    });
}

// Lets the user choose the collection bank, and also remove it. If the number is the same after
// the lookup and above zero, a question follows and Yes writes 0. Going from 7 to 9 asks nothing
// and shows the name of 9; staying on 7 asks, and Yes leaves 0 and an empty name; 0 staying 0 asks
// nothing.
void frmPrdPOBK::Command7_Click()
{
    const db::RecordsetPtr rs = DatMov->Recordset();
    if (!pobkOnRow(rs))
        return;
    const int before = rs->value(QStringLiteral("BANCAINC")).toInt();
    SeekBancheSc(this, DatMov);
    if (rs->value(QStringLiteral("BANCAINC")).toInt() == before && before > 0 &&
        ui::MsgBox(DizionMsg(230), ui::vbYesNo | ui::vbQuestion, zavroTitle) == ui::vbYes)
        AggRecAdo(11, rs, QStringLiteral("BANCAINC"), 0);
    ElabBancInc();
}

// Refusing the event keeps the window open when its close button is pressed; the ways out are Esc
// and "Uscita", which call hide().
void frmPrdPOBK::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

void frmPrdPOBK::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmPrdPOBK::setModalRunner(std::function<void(frmPrdPOBK &)> runner)
{
    pobkRunner() = std::move(runner);
}

// With a runner set, the window is shown without an event loop and hidden again once the runner
// returns. Otherwise exec() blocks until the window is hidden.
void frmPrdPOBK::showModal()
{
    if (const auto &r = pobkRunner()) {
        show();
        r(*this);
        hide();
        return;
    }
    exec();
}

// Without a current row it returns at once, showing nothing and leaving the focus alone. The
// fields, masks and hidden or disabled controls it sets stay on `w`, and nothing here turns the
// two buttons back on, so a window used again for another caller code keeps the earlier state.
void SettaDatiBanc(frmPrdPOBK &w, QWidget *host, int callerCode, ui::DataControl *header, bool editable)
{
    const db::RecordsetPtr rs = header ? header->Recordset() : db::RecordsetPtr();
    if (!pobkOnRow(rs))
        return;
    atRoutineBoundary(QString(), [&] {
        ui::setMousePointerHourglass();
        w.setWindowTitle(DizionMsg(1125));
        const int c = callerCode;
        const auto bind = [&](const char *name, const char *field) {
            w.box(QString::fromLatin1(name))->setDataField(QString::fromLatin1(field));
            // `*field` is false for an empty name, so binding to "" both unbinds and disables the
            // box. A box with a field but `editable` false is still bound and disabled.
            w.box(QString::fromLatin1(name))->setEnabled(editable && *field);
        };
        w.box(QStringLiteral("MaskEdBox16"))->setEnabled(editable);
        w.box(QStringLiteral("Text4"))->setEnabled(editable);
        // Has to come after the general enabling above, which would otherwise switch this box on
        // again for callers 22 and 60.
        if (c == 22 || c == 60)
            bind("MaskEdBox16", "");
        // Both buttons lead to changes in the record, so they go off together with editing.
        if (!editable || c == 22 || c == 60) {
            w.Command16->setEnabled(false);
            w.Command7->setEnabled(false);
        }
        if (c == 50 || c == 51) {
            bind("MaskEdBox9", "VAR2");
            bind("MaskEdBox21", "VAR22");
            bind("MaskEdBox10", "VAR3");
            bind("MaskEdBox54", "CIN");
            bind("MaskEdBox15", "VAR4");
            bind("MaskEdBox18", "BIC");
        } else if (c != 22 && c != 60) {
            bind("MaskEdBox9", "ABI");
            bind("MaskEdBox21", "CAB");
        }
        // For the US, AreaSepa 0 hides the three boxes and shortens MaskEdBox15 to 9 positions, 1
        // hides them but keeps the 27 positions, and 2 or more changes nothing.
        if (GLocale().Iso == QLatin1String("US")) {
            if (GOptions().AreaSepa < 2)
                for (const char *n : {"MaskEdBox9", "MaskEdBox21", "MaskEdBox54"})
                    w.box(QString::fromLatin1(n))->hide();
            if (GOptions().AreaSepa == 0)
                w.box(QStringLiteral("MaskEdBox15"))->setMask(QStringLiteral(">") + QString(9, u'&'));
        }
        w.vrf->setText(QString::number(c));
        // The fields are already bound when the recordset arrives, and ElabBancInc must come after
        // it because it reads the bank number through DatMov.
        w.DatMov->setRecordset(rs);
        w.ElabBancInc();
        // The pointer is restored before showModal, which does not return until the user has
        // finished.
        ui::setMousePointerDefault();
        w.showModal();
    });
    // Placed after the guarded block so that the window lets go of the caller's recordset once the
    // work there is over.
    w.DatMov->setRecordset(nullptr);
    if (host)
        host->setFocus();
}
