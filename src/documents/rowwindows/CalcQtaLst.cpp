/*
 * Works out a quantity or a unit price from two or three measures typed in a modal dialog. The
 * sign of the arrow's value picks the target box, and the NoFatMlt option decides which operators,
 * boxes and tools the dialog starts with. Once the dialog closes, its boxes are read back,
 * combined from left to right and written to the target box. Early returns still pass through the
 * closing steps, which put the arrow back to 0 for the next move.
 */
#include "documents/rowwindows/CalcQtaLst.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/Rounding.h"
#include "core/RoutineBoundary.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/frmSeekX1.h"
#include "documents/engine/ProcessingBooking.h"
#include "platform/db/HostPaths.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/ValueText.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>

namespace
{

constexpr int msgUnitOfMeasureTip = 12301;

// Blank or unreadable text counts as 0, so a caller that must tell a blank box from a typed 0
// needs calcFilled as well.
double calcValue(const ui::MaskEdBox *box)
{
    return readTypedNumber(box->text()).value_or(0);
}

bool calcFilled(const ui::MaskEdBox *box)
{
    return !box->text().trimmed().isEmpty();
}

} // namespace

void CalcQtaLst(QScrollBar *arrow, ui::MaskEdBox *quantityBox, ui::MaskEdBox *priceBox,
                ui::MaskEdBox *previousQuantityBox, const std::shared_ptr<db::Recordset> &articles)
{
    const int value = arrow->value();
    if (value == 0)
        return;
    const bool quantitySide = value < 0;
    const short mode = GOptions().NoFatMlt;
    const bool table = mode == 5;
    std::unique_ptr<frmSeekX1> dialog;
    ui::setMousePointerHourglass();
    // A return inside this lambda leaves only the lambda. The steps after it still run, so a
    // refused or abandoned calculation also gives the arrow back enabled and at 0.
    atRoutineBoundary(QStringLiteral("Sect. CalcQtaLst()"), [&] {
        if (!(quantitySide ? quantityBox->isEnabled() : priceBox->isEnabled()))
            return;
        if (table && !quantitySide) {
            ui::MsgBox(DizionMsg(87), ui::vbInformation, zavroTitle);
            return;
        }
        dialog = std::make_unique<frmSeekX1>(arrow->window());
        DizionForm(0, dialog->objectName(), dialog.get());
        // a text box takes no tip from the window texts: the unit's tip is a catalogue message
        dialog->Text1->setToolTip(DizionMsg(msgUnitOfMeasureTip));
        arrow->setEnabled(false);
        QString text;
        for (ui::MaskEdBox *b : {dialog->MaskEdBox1, dialog->MaskEdBox2, dialog->MaskEdBox3})
            GestNumDecD(*b, text);
        dialog->setWindowTitle(DizionMsg(quantitySide ? 1187 : 1188));
        dialog->Label3->setText(DizionMsg(968));
        dialog->Label1->setText(DizionMsg(963));
        dialog->Combo7->show();
        dialog->Combo7->setToolTip(DizionMsg(962));
        dialog->Command13->show();
        dialog->Command13->setToolTip(DizionMsg(994));
        if (mode != 3) {
            dialog->Combo1->show();
            dialog->Combo1->setToolTip(DizionMsg(962));
            dialog->MaskEdBox3->show();
            dialog->Label13->show();
        }
        ConnectionPtr connection;
        db::RecordsetPtr conf;
        QString file = QStringLiteral("SLT") + GCompanyFolder().PathDitta + QStringLiteral("ANNI.mdf");
        if (ApriDBAdo(nullptr, nullptr, file,
                      QStringLiteral("SELECT OPERAT1, OPERAT2, VALORE1, VALORE2, VALORE3 FROM tbConf1"), connection,
                      conf) != 0)
            return;
        if (!conf || conf->Eof())
            throw PendingError{3021, QStringLiteral("tbConf1"), DizionMsg(5)};
        // A Null operator converts to 0 and selects the first entry. The stored choices are set
        // first because the mode may replace them just below.
        dialog->Combo7->setCurrentIndex(conf->value(QStringLiteral("OPERAT1")).toInt());
        dialog->Combo1->setCurrentIndex(conf->value(QStringLiteral("OPERAT2")).toInt());
        dialog->Label11->show();
        dialog->Label12->show();
        if (quantitySide && mode > 1)
            dialog->Combo7->setCurrentIndex(2);
        if (table) {
            dialog->Combo1->setCurrentIndex(2);
            ui::Band &band = dialog->ActiveBar21->Bands(QStringLiteral("Principale"));
            band.Tools(QStringLiteral("Conferma")).setEnabled(false);
            band.Tools(QStringLiteral("DB")).setVisible(true);
            // Emptied before the dialog shows, so that the measures of an earlier table
            // calculation do not remain when this one is abandoned.
            arrow->setProperty("Tag", QString());
        }
        dialog->Image1->setPixmap(QPixmap(db::hostPath(GFolders().PathImmagini + QStringLiteral("Icon52.gif"))));
        if (articles) {
            if (mode != 3)
                dialog->Text1->show();
            // With an article, modes above 1 fix both operators on the quantity side, while on the
            // price side they stay free.
            if (mode > 1) {
                dialog->Text1->setText(articles->value(QStringLiteral("UNITA_MIS2")).toString());
                if (quantitySide) {
                    dialog->Combo7->setEnabled(false);
                    dialog->Combo1->setEnabled(false);
                }
            }
        }
        dialog->Label11->setText(conf->value(QStringLiteral("VALORE1")).toString());
        dialog->Label12->setText(conf->value(QStringLiteral("VALORE2")).toString());
        dialog->Label13->setText(conf->value(QStringLiteral("VALORE3")).toString());
        dialog->vrf->setText(QStringLiteral("100"));
        // The dialog must not run under the hourglass. Returns before this point leave it on, and
        // the last line of the function clears it for them.
        ui::setMousePointerDefault();
        dialog->showModal();

        // The outcome is read from the boxes alone: a blank first or second measure means that
        // nothing is calculated.
        if (!calcFilled(dialog->MaskEdBox1) || !calcFilled(dialog->MaskEdBox2))
            return;
        double v1 = calcValue(dialog->MaskEdBox1), v2 = calcValue(dialog->MaskEdBox2);
        if (table && dialog->ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("DB")).Checked()) {
            // Keeps the measures as typed, for example [12x30], even when the table's values
            // replace them in the calculation below.
            arrow->setProperty("Tag", QStringLiteral("[") + dialog->MaskEdBox1->text().trimmed() + QStringLiteral("x") +
                                          dialog->MaskEdBox2->text().trimmed() + QStringLiteral("]"));
            const db::RecordsetPtr cells = dialog->DatDB->Recordset();
            if (dialog->Mis1Mis2->text() != QLatin1String(".") && cells && !cells->Eof()) {
                v1 = cells->value(QStringLiteral("CAMPO0")).toDouble();
                // The Tag of Mis1Mis2 completes the column name: with Tag 3 the second value comes
                // from X_CAMPO3, on the same row as CAMPO0.
                v2 = cells->value(QStringLiteral("X_CAMPO") + dialog->Mis1Mis2->property("Tag").toString()).toDouble();
            }
        }
        double result = 0;
        CalcQtaLst1(dialog->Combo7->currentText(), result, v1, v2);
        if (mode != 3) {
            const QString third = dialog->MaskEdBox3->text().trimmed();
            // The first result becomes the left operand of the second operation. A blank box or
            // the exact text 0 means no third measure, and the first result stands.
            if (!third.isEmpty() && third != QLatin1String("0"))
                CalcQtaLst1(dialog->Combo1->currentText(), result, result, calcValue(dialog->MaskEdBox3));
        }
        // A zero result leaves the target box as it was.
        if (result == 0)
            return;
        if (quantitySide) {
            if (!calcFilled(quantityBox))
                return;
            const double old = calcValue(quantityBox);
            // With 10 in the box and a result of 2.5, the quantity becomes 25, or 2.5 in table
            // mode. Only the quantity is rounded here; the price is written as calculated.
            const double quantity = ArrotDec(table ? result : old * result, GOptions().NumDecQta);
            quantityBox->setText(ui::displayText(quantity));
            quantityBox->setDataChanged(true);
            if (articles && !table && previousQuantityBox)
                previousQuantityBox->setText(ui::displayText(old));
        } else {
            priceBox->setText(ui::displayText(result));
            priceBox->setDataChanged(true);
        }
    });
    // After the dialog has been shown the arrow is still disabled here, so user input handled by
    // this call cannot move it and start a second calculation.
    QApplication::processEvents();
    dialog.reset();
    // Blocked so that going back to 0 does not call the arrow's value handlers again.
    arrow->blockSignals(true);
    arrow->setEnabled(true);
    arrow->setValue(0);
    arrow->blockSignals(false);
    // Disabling the arrow took any focus away from it, and it can take focus again only once
    // enabled.
    arrow->setFocus();
    ui::setMousePointerDefault();
}
