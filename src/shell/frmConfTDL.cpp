/*
 * Binds a settings dialog to the row behind DatConf and keeps the controls that hold positions or
 * choices in step with it. Check boxes and captions are tied to their fields once, in the
 * constructor, while the two lists and the option pair are read and written by hand. Reading goes
 * through ElabCmb1x for the lists and Ridis for the options; user clicks go back through
 * periodClicked and ElabOptMem12, which set a field only when its value really changes.
 */
#include "shell/frmConfTDL.h"

#include "core/ErrorBox.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "core/windows/ToolbarPictures.h"
#include "platform/ui/ControlError.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"
#include "shell/BoundCheckBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSignalBlocker>

namespace
{

// The stored number of a field (a null or a text that is no number reads 0).
int storedNumber(const db::RecordsetPtr &rs, const QString &field)
{
    const QVariant value = rs->value(field);
    return value.isNull() ? 0 : value.toInt();
}

// Shows the entry at the stored 1-based position, or none for 0; a position beyond the
// list is the invalid property value of the old list.
void showPosition(QComboBox *combo, int position)
{
    // Position 3 selects index 2. In a list of four entries, 5 throws and leaves the list with
    // nothing selected, because the selection was cleared first.
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(-1);
    if (position <= 0)
        return;
    if (position > combo->count())
        throw ui::ControlError(ui::errInvalidPropertyValue, QStringLiteral("Invalid property value"));
    combo->setCurrentIndex(position - 1);
}

} // namespace

frmConfTDL::frmConfTDL(QWidget *parent)
    : SettingsDialog(QStringLiteral("frmConfTDL"), QStringLiteral("To Do List"), 5265, 8565, parent)
{
    setupUi(body());

    auto *checks = new BoundCheckBoxes(DatConf, this);
    const QList<QCheckBox *> kinds = {Check5, Check6, Check1, Check2, Check3, Check4, Check7, Check8, Check9};
    for (int i = 0; i < kinds.size(); ++i)
        checks->add(kinds[i], QStringLiteral("TODOLST%1").arg(i + 1));
    const QList<ui::MaskEdBox *> captions = {MaskEdBox6, MaskEdBox1, MaskEdBox2, MaskEdBox3};
    for (int i = 0; i < captions.size(); ++i) {
        captions[i]->setDataSource(DatConf);
        captions[i]->setDataField(QStringLiteral("XC%1").arg(i + 1));
    }
    // activated and clicked fire on user action only, so loading the row with setCurrentIndex or
    // setChecked never writes back to it.
    connect(Combo1, &QComboBox::activated, this, &frmConfTDL::Combo1_Click);
    connect(Combo2, &QComboBox::activated, this, &frmConfTDL::Combo2_Click);
    connect(OptMem1, &QRadioButton::clicked, this, [this] { ElabOptMem12(0); });
    connect(OptMem2, &QRadioButton::clicked, this, [this] { ElabOptMem12(1); });

    // The initialisation: the window's texts, the tool pictures and the two lists.
    DizionForm(0, objectName(), this);
    IconList icons{QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")};
    ActBarIco(ActiveBarPrc, QString(), icons, 0);
    DizionCmbBx(5, 1, Combo1);
    DizionCmbBx(6, 1, Combo2);
}

frmConfTDL::~frmConfTDL() = default;

void frmConfTDL::ElabCmb1x()
{
    atRoutineBoundary(QStringLiteral("Sect. ElabCmb1x()"), [&] {
        // Both lists are cleared before reading, so without a recordset, or when the first
        // position throws, no earlier choice stays visible.
        Combo1->setCurrentIndex(-1);
        Combo2->setCurrentIndex(-1);
        const db::RecordsetPtr rs = DatConf->Recordset();
        if (!rs)
            return;
        showPosition(Combo1, storedNumber(rs, QStringLiteral("PERIODO")));
        showPosition(Combo2, storedNumber(rs, QStringLiteral("PERIODO1")));
    });
}

void frmConfTDL::Ridis()
{
    atRoutineBoundary(QStringLiteral("Sect. Ridis()"), [&] {
        const db::RecordsetPtr rs = DatConf->Recordset();
        if (!rs || !rs->hasCurrentRecord())
            return;
        const QVariant value = rs->value(QStringLiteral("CAMPGRIG"));
        // Null becomes -1 and not 0, since 0 is a real choice here.
        const int stored = value.isNull() ? -1 : value.toInt();
        // Any other value selects neither option.
        OptMem1->setAutoExclusive(false);
        // A checked button in an auto-exclusive pair ignores setChecked(false), so exclusivity is
        // lifted until both states are set.
        OptMem2->setAutoExclusive(false);
        OptMem1->setChecked(stored == 0);
        OptMem2->setChecked(stored == 1);
        OptMem1->setAutoExclusive(true);
        OptMem2->setAutoExclusive(true);
    });
}

void frmConfTDL::periodClicked(QComboBox *combo, const QString &field)
{
    atRoutineExit(QString(), [&] {
        const db::RecordsetPtr rs = DatConf->Recordset();
        // With nothing selected the index is -1 and the position 0, which is not stored.
        const int position = combo->currentIndex() + 1;
        if (rs && rs->hasCurrentRecord() && position > 0 && storedNumber(rs, field) != position)
            rs->fields()[field].setValue(position);
    });
}

void frmConfTDL::Combo1_Click()
{
    periodClicked(Combo1, QStringLiteral("PERIODO"));
}

void frmConfTDL::Combo2_Click()
{
    periodClicked(Combo2, QStringLiteral("PERIODO1"));
}

void frmConfTDL::ElabOptMem12(int value)
{
    atRoutineBoundary(QStringLiteral("Sect. ElabOptMem12()"), [&] {
        const db::RecordsetPtr rs = DatConf->Recordset();
        if (!rs || !rs->hasCurrentRecord())
            return;
        // Null is tested apart: storedNumber would read it as 0, and a first click on OptMem1
        // would look like no change.
        const QVariant stored = rs->value(QStringLiteral("CAMPGRIG"));
        if (stored.isNull() || stored.toInt() != value)
            rs->fields()[QStringLiteral("CAMPGRIG")].setValue(value);
    });
}

void frmConfTDL::showEvent(QShowEvent *event)
{
    // Each showing refreshes the option pair only; the two lists keep their state until ElabCmb1x
    // is called.
    SettingsDialog::showEvent(event);
    Ridis();
}
