// The preparation of the row detail by the host's caller code and editable flag, its modal
// show and its unload.
#include "core/ErrorBox.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "documents/rowwindows/frmDetRig.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

namespace
{

// Compares the whole text exactly: "5" does not match "05", and an empty code matches none of the
// lists used here.
bool setDetCallerIn(const QString &caller, std::initializer_list<const char *> codes)
{
    for (const char *c : codes)
        if (caller == QLatin1String(c))
            return true;
    return false;
}

// designField is the name the box was created under, field the column it shows from now on. An
// empty field unbinds the box and disables it, whatever enabled says.
void setDetBind(frmDetRig &w, const char *designField, const QString &field, bool enabled)
{
    ui::MaskEdBox *b = w.box(QString::fromLatin1(designField));
    b->setDataField(field);
    b->setEnabled(enabled && !field.isEmpty());
}

} // namespace

// Fits the window to one caller, shows it modally and returns whether the row was marked as
// changed. callerCode and editable work both ways: "602" comes back as "5", and a non-zero RUN on
// an order row turns editable off for the host too. The rules run from general to special, so a
// later block overrides an earlier one and their order matters.
bool SettaDetRig(frmDetRig &w, QWidget *host, QString &callerCode, ui::DataControl *header, ui::DataControl *rows,
                 bool &editable)
{
    if (!rowWindowHasCurrentRow(rows)) {
        ui::MsgBox(DizionMsg(5), ui::vbInformation, zavroTitle);
        return false;
    }
    bool changed = false;
    const bool ok = atRoutineBoundary(QString(), [&] {
        ui::setMousePointerHourglass();
        const db::RecordsetPtr head = header ? header->Recordset() : db::RecordsetPtr();
        const db::RecordsetPtr rs = rows->Recordset();
        w.hostHeader = head;
        w.setWindowTitle(DizionMsg(1382));
        w.vrf->setText(callerCode);
        // Without a current header row, or without the column, the result is an invalid QVariant,
        // which reads as 0 or as empty text. The tests below therefore need no check of their own.
        auto headValue = [&](const char *field) {
            return rowWindowOnRow(head) && head->fields().indexOf(QLatin1String(field)) >= 0
                       ? head->value(QLatin1String(field))
                       : QVariant();
        };
        // vrf1 is read by CmdConto_Click: RITENUTA makes it search with "**", and the "C" set
        // below makes it start from class "9".
        if (callerCode == QLatin1String("10") && headValue("RITENUTA").toInt() != 0)
            w.vrf1->setText(QStringLiteral("RITENUTA"));
        if (setDetCallerIn(callerCode, {"12", "8", "2"}) && headValue("TIPO_CAUS").toString() == QLatin1String("C"))
            w.vrf1->setText(QStringLiteral("C"));
        ui::Tool &accounting = w.ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Accounting"));
        if (setDetCallerIn(callerCode, {"3000", "3001"})) {
            accounting.setChecked(false);
            if (GOptions().NoPrezAcq && GOptions().NoPrezVen)
                accounting.setEnabled(false);
            w.SettaDim(true);
        }
        // Worked out while callerCode still holds the value passed in. A window opened by "602" is
        // no order caller here, although the tests further down see it as "5".
        const bool orderCaller = setDetCallerIn(callerCode, {"5", "6", "7", "4000", "4001"});
        if (orderCaller && rs->fields().indexOf(QStringLiteral("RUN")) >= 0 &&
            rs->value(QStringLiteral("RUN")).toInt() != 0)
            editable = false;
        // An invalid value removes the dynamic property. refreshRow and the handler of Combo1 take
        // its absence to mean that there is no column to read or write.
        w.Combo1->setProperty("field", orderCaller ? QVariant(QStringLiteral("ACTN")) : QVariant());
        w.Combo1->setEnabled(orderCaller && editable);
        setDetBind(w, "NOTE1", orderCaller ? QStringLiteral("NOTE1") : QString(), editable);
        setDetBind(w, "NOTE2", orderCaller ? QStringLiteral("NOTE2") : QString(), editable);
        // unbound boxes of the caller's rules: bound below where they apply
        for (const char *f : {"DATACONS", "SQZART", "RMA"})
            w.box(QString::fromLatin1(f))->setDataField(QString());
        for (const char *f : {"QUANTITACONAI", "CONTRIBCONAI", "PREZZ_CONAI"})
            w.box(QString::fromLatin1(f))->setDataField(QString());
        // every control as the editable flag says; a box without a column is disabled
        const QList<ui::MaskEdBox *> factors = w.factorBoxes(), conai = w.conaiBoxes();
        for (ui::MaskEdBox *b : w.boxes()) {
            // The factor and Co.Na.I. boxes are left out because they follow conditions of their
            // own further down.
            if (factors.contains(b) || conai.contains(b))
                continue;
            b->setEnabled(editable && !b->DataField().isEmpty());
        }
        // Has to follow the loop, which would otherwise open RIFOCF on an editable row without
        // asking for UtenteService.
        w.box(QStringLiteral("RIFOCF"))->setEnabled(editable && GSession().UtenteService);
        for (QWidget *c : std::initializer_list<QWidget *>{w.CheckEscl, w.CheckNoProv, w.CheckOmag, w.CheckNoFatt,
                                                           w.CheckCarico, w.CheckSendd, w.CmdFornitore, w.CmdConto,
                                                           w.CmdVar1, w.CmdVar2, w.CmdCategoria, w.HScroll1})
            c->setEnabled(editable);
        if (setDetCallerIn(callerCode, {"2", "7", "8", "9", "11", "602", "3030", "4000"}))
            w.CmdFornitore->setEnabled(false);
        // From here on "602" follows the rules of "5", in the host's variable and in vrf as well.
        // Tests that need "602" itself must stand above this block.
        if (callerCode == QLatin1String("602")) {
            w.HScroll1->setEnabled(false);
            callerCode = QStringLiteral("5");
            w.vrf->setText(callerCode);
            setDetBind(w, "RMA", QStringLiteral("RMA"), editable);
        }
        if (GOptions().NoFatMlt == 5)
            w.HScroll1->hide();
        // With NoFatMlt 0 the three boxes show PESONETTO (PESOSP for "3002"), TARA and, in the
        // unbound third, their sum, which CalcTot1 fills in.
        if (GOptions().NoFatMlt == 0) {
            w.LabelFattori->setText(DizionMsg(984));
            w.box(QStringLiteral("FATMLT1"))
                ->setDataField(callerCode == QLatin1String("3002") ? QStringLiteral("PESOSP")
                                                                   : QStringLiteral("PESONETTO"));
            w.box(QStringLiteral("FATMLT2"))->setDataField(QStringLiteral("TARA"));
            w.box(QStringLiteral("FATMLT3"))->setDataField(QString());
            w.box(QStringLiteral("FATMLT3"))->setEnabled(false);
        }
        // With NoFatMlt 0 or 1 the factors stay closed even on an editable row; from 2 upwards a
        // box opens if it has a column.
        for (ui::MaskEdBox *b : factors)
            b->setEnabled(GOptions().NoFatMlt > 1 && editable && !b->DataField().isEmpty());
        // The blocks below change entries by position: 0, 1, 3 and 4. Inserting or reordering a
        // pair here would give a tick another one's column.
        QList<RowFlagBinding> &flags = w.flags();
        flags = {{w.CheckEscl, QStringLiteral("ESCL")},
                 {w.CheckNoProv, QStringLiteral("NOPROV")},
                 {w.CheckNoFatt, QStringLiteral("NOFATT")},
                 {w.CheckCarico, QString()},
                 {w.CheckSendd, QString()}};
        if (callerCode == QLatin1String("3002")) {
            w.box(QStringLiteral("PREZZ_SCONT"))->setDataField(QStringLiteral("PREZZ_ACQU"));
            for (const char *f : {"CODICE_IVA", "PERC_IND", "PCPART", "TIPP"})
                w.box(QString::fromLatin1(f))->setEnabled(false);
            // Replaces the limit of 25 that the constructor sets.
            w.box(QStringLiteral("NOTE"))->setMaxLength(50);
            w.CheckNoProv->setText(DizionMsg(1184));
            flags[1].field = QStringLiteral("ELAB");
            w.LabelPadre->setEnabled(false);
            setDetBind(w, "CODICE1", QString(), false);
        }
        if (setDetCallerIn(callerCode, {"5", "6", "7", "4000", "3000", "3001", "3030"}))
            setDetBind(w, "DATACONS", QStringLiteral("DATACONS"), editable);
        if (setDetCallerIn(callerCode, {"5", "6", "7"})) {
            w.CheckEscl->setText(DizionMsg(1185));
            flags[0].field = QStringLiteral("DIST");
            if (callerCode != QLatin1String("5"))
                setDetBind(w, "SQZART", QStringLiteral("SQZART"), editable);
        }
        if (setDetCallerIn(callerCode, {"7", "4000", "3000", "3001"})) {
            QString column = QStringLiteral("CARICOPROD");
            if (setDetCallerIn(callerCode, {"3000", "3001"})) {
                column = QStringLiteral("FI");
                w.CheckCarico->setText(DizionMsg(1514));
                w.CheckSendd->setText(DizionMsg(634));
                flags[4].field = QStringLiteral("SENDD");
                w.CheckSendd->show();
            }
            flags[3].field = column;
            w.CheckCarico->setToolTip(QStringLiteral("(") + DizionMsg(1214) + QStringLiteral(" '") + column +
                                      QStringLiteral("')"));
            w.CheckCarico->show();
        }
        if (callerCode != QLatin1String("3002"))
            setDetBind(w, "NOMENCL", QStringLiteral("NOMENCL"), editable);
        // If one of the three conditions fails, the boxes keep the empty column set above and are
        // disabled. FrameConai depends on the country alone, so in Italy the frame can be visible
        // with closed boxes.
        const bool conaiRule =
            GLocale().Iso == QLatin1String("IT") &&
            setDetCallerIn(callerCode, {"10", "14", "33", "13", "12", "6", "5", "4001", "3000", "3001"}) &&
            GSession().ConfAnniOK;
        if (conaiRule) {
            const char *const conaiFields[] = {"QUANTITACONAI", "CONTRIBCONAI", "PREZZ_CONAI"};
            for (const char *f : conaiFields)
                setDetBind(w, f, QString::fromLatin1(f), true);
        } else {
            for (ui::MaskEdBox *b : conai)
                b->setEnabled(false);
        }
        w.FrameConai->setVisible(GLocale().Iso == QLatin1String("IT"));

        // The rows are attached only now, when each box has its final column. They are the host's
        // own recordset, so moving or editing here acts on the host's rows.
        w.DatMovv->setRecordset(rs);
        w.DatMovv->setCaption(rows->Caption());
        w.DatMovv->setTag(rows->Tag());
        QApplication::processEvents();
        // Loads the ticks, Combo1, the currency factor and the margin for the current row before
        // the window appears.
        w.refreshRow();

        if (callerCode == QLatin1String("36") && headValue("TIPO_CAUS").toString() == QLatin1String("C") &&
            headValue("CLFR_CAUS").toString() == QLatin1String("F")) {
            w.CheckNoProv->setEnabled(false);
            w.CmdCategoria->setEnabled(false);
        }
        // Stands after the general enabling, which would otherwise open the tick again.
        if (setDetCallerIn(callerCode, {"11", "7", "3000", "3001", "3030"}))
            w.CheckNoProv->setEnabled(false);
        if (orderCaller)
            w.CheckEscl->setEnabled(false);
        // an empty code counts as another code than 9
        if (vb::Val(callerCode) != 9 && headValue("RICARSCON").toInt() == 0) {
            w.LabelPrezzo->setText(DizionMsg(1186));
            w.LabelAggio->setText(DizionMsg(632));
        }
        ui::setMousePointerDefault();
        // Returns once the window has been hidden, so the code after it sees the state the user
        // left.
        w.showModal();
    });
    Q_UNUSED(ok);
    // the mark is read on every way out, before the window lets go of the host's rows
    changed = w.changed();
    // For these callers a changed row also ticks Check2 on the host, if the host has such a box.
    if (changed && setDetCallerIn(callerCode, {"10", "11", "16", "33", "14", "38"}) && host)
        if (auto *check = host->findChild<QCheckBox *>(QStringLiteral("Check2")))
            check->setChecked(true);
    w.DatMovv->setRecordset(nullptr);
    if (host)
        if (auto *grid = host->findChild<ui::DataGrid *>(QStringLiteral("GridMovv")); grid && grid->isEnabled())
            grid->setFocus();
    // Repeated because a failure before the modal show would leave the hourglass on.
    ui::setMousePointerDefault();
    return changed;
}
