// The label window's tools around a run: the start place ("RC"), the printer set-up
// ("Proprietà"), the label type's notes ("Info Etichetta"), the record selection and the
// user's label list ("Elenco").
#include "printing/EtichSTMP.h"

#include "core/ErrorBox.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "core/WindowRequests.h"
#include "core/windows/VisNote.h"
#include "core/windows/frmSeekX1.h"
#include "platform/report/PdfPrinter.h"
#include "platform/report/Printer.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"
#include "printing/EtichElencoA.h"
#include "printing/PrinterSetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <memory>

namespace
{
// Without a loaded or selected label type the kind is 0, which matches none of the numbered
// branches in the two Command handlers.
int typeKind(const db::RecordsetPtr &type)
{
    return type && type->hasCurrentRecord() ? type->value(QStringLiteral("TIPODB")).toInt() : 0;
}
} // namespace

void EtichSTMP::RC()
{
    atRoutineBoundary(QStringLiteral("Sect. RC()"), [&] {
        auto dialog = std::make_unique<frmSeekX1>();
        DizionForm(0, dialog->objectName(), dialog.get());
        dialog->setWindowTitle(DizionMsg(1221));
        dialog->Label3->setText(Frame1->text());
        dialog->Label1->setText(DizionMsg(976));
        dialog->vrf->setText(QStringLiteral("99"));
        dialog->MaskEdBox1->setMask(QStringLiteral("######"));
        dialog->MaskEdBox2->setMask(QStringLiteral("######"));
        dialog->showModal();
        const int row = dialog->MaskEdBox1->ClipText().trimmed().toInt();
        const int column = dialog->MaskEdBox2->ClipText().trimmed().toInt();
        // An empty field reads as 0 through toInt, so a blank row counts as leaving and the start
        // place stays as it was.
        if (row == 0)
            return; // left with "Uscita"
        // Without a current paper record both limits are 0, so the row is refused with message 9
        // and neither text is written. With NRIG 8 and NCOL 3, row 8 column 3 is taken and row 9
        // is refused.
        const int rows = paper_ && paper_->hasCurrentRecord() ? paper_->value(QStringLiteral("NRIG")).toInt() : 0;
        const int columns = paper_ && paper_->hasCurrentRecord() ? paper_->value(QStringLiteral("NCOL")).toInt() : 0;
        if (row > rows || column > columns) {
            ui::MsgBox(DizionMsg(9), ui::vbInformation, zavroTitle);
            return;
        }
        Text4->setText(QString::number(row));
        Text5->setText(QString::number(column));
    });
}

void EtichSTMP::Proprieta()
{
    atRoutineBoundary(QStringLiteral("Sect. Proprietà()"), [&] {
        if (Combo2->currentText().trimmed().isEmpty()) {
            ui::MsgBox(DizionMsg(27), ui::vbExclamation, zavroTitle);
            return;
        }
        report::Printer &printer = report::currentPrinter();
        // A document still open on the printer is closed first, before the set-up can change the
        // settings under it.
        if (printer.Page() > 0)
            printer.EndDoc();
        if (printerSetup(this)) {
            // The set-up may have picked another printer, and the combo follows it. A device
            // missing from the combo gives -1 and leaves the choice alone.
            const int at = Combo2->findText(printer.DeviceName());
            if (at >= 0)
                Combo2->setCurrentIndex(at);
        }
    });
}

void EtichSTMP::InfoEtichetta()
{
    if (!type_ || !type_->hasCurrentRecord())
        return;
    // the label types are kept outside the program: their notes are read here
    short mode = 7;
    short editable = 0;
    VisNote(mode, type_, 0, editable);
}

void EtichSTMP::Command3_Click()
{
    atRoutineBoundary(QStringLiteral("Sect. Command3_Click()"), [&] {
        // The earlier choice is dropped before the kind is looked at, so a cancelled search still
        // leaves Text3 empty and Check1 off. MaskEdBox2 is enabled again because Command4_Click
        // may have disabled it for kind 3.
        Text3->clear();
        Check1->setChecked(false);
        MaskEdBox2->setEnabled(true);
        const int kind = typeKind(type_);
        if (kind == 1 || kind == 2) {
            const auto search =
                windowRequest<bool(const QString &, QString &, QString &)>(QStringLiteral("Ricerca Soggetto"));
            QString code;
            QString name;
            // The request can come back empty, hence the test before the call. Kind 1 searches
            // with C and kind 2 with F; a found code takes the place of any statement in Text1.
            if (search && search(kind == 1 ? QStringLiteral("C") : QStringLiteral("F"), code, name)) {
                Text3->setText(code.trimmed());
                Text1->clear();
            }
        } else if (kind == 3) {
            const auto conditions =
                windowRequest<bool(QWidget *, QString &, QVariantList &)>(QStringLiteral("Condizioni Articoli"));
            QString condition;
            QVariantList values;
            if (conditions && conditions(this, condition, values) && !condition.trimmed().isEmpty()) {
                // The values travel apart from the statement, so boundStatement_ and boundValues_
                // have to be replaced together. An empty condition was turned away above, as it
                // would leave a bare WHERE.
                boundStatement_ = QStringLiteral("SELECT * FROM tbArticoli WHERE ") + condition;
                boundValues_ = values;
                Text1->setText(boundStatement_);
                Check1->setChecked(false);
            }
        }
    });
}

void EtichSTMP::Command4_Click()
{
    atRoutineBoundary(QStringLiteral("Sect. Command4_Click()"), [&] {
        const int kind = typeKind(type_);
        auto list = std::make_unique<EtichElencoA>(this);
        list->setTag(kind == 1   ? QStringLiteral("Clienti")
                     : kind == 2 ? QStringLiteral("Fornitori")
                                 : QStringLiteral("Anagrafiche"));
        list->setWindowTitle(DizionMsg(1213));
        if (kind == 4) {
            const QString table = type_->value(QStringLiteral("TBFILE")).toString().trimmed();
            list->ActiveBar21->Tools(QStringLiteral("Tabella"))
                .setText(table.isEmpty() ? QStringLiteral("tbMovv") + GSession().AnnoTab : table);
            if (MaskEdBox3->text().trimmed().toInt() > 0)
                list->ActiveBar21->Tools(QStringLiteral("Documento")).setText(MaskEdBox3->text().trimmed());
        }
        // The tag and, for kind 4, the tool texts have to be in place before the list is opened. A
        // false result leaves Check1 and the texts as they were.
        if (!list->openList())
            return;
        list->showModal();
        if (kind == 1 || kind == 2 || kind > 4)
            Check1->setChecked(false);
        const db::RecordsetPtr rows = list->DatElenco->Recordset();
        // The tag was given a word above, so an empty one here was cleared since and the list is
        // not used. A list in use replaces both the statement and the single code, hence the two
        // cleared texts.
        if (!list->Tag().isEmpty() && rows && rows->RecordCount() > 0) {
            Check1->setChecked(true);
            Text1->clear();
            Text3->clear();
            if (kind == 3)
                MaskEdBox2->setEnabled(false);
        }
    });
    // The early return above leaves just the lambda, so this window comes to the front in that
    // case too.
    activateWindow();
}

void EtichSTMP::Check4_Click()
{
    // With X in its Tag the handler does nothing, which lets the box be ticked by code without
    // touching the printer.
    if (Check4->property("Tag").toString() == QLatin1String("X") || !type_ || !type_->hasCurrentRecord())
        return;
    atRoutineBoundary(QStringLiteral("Sect. Check4_Click()"), [&] {
        report::Printer &printer = report::currentPrinter();
        const bool front = type_->value(QStringLiteral("STMPFR")).toInt() != 0;
        const bool ticked = Check4->isChecked();
        // Nothing to change: unticked on a type without STMPFR while Duplex is below 2, or ticked
        // on a type with STMPFR while Duplex is already 3.
        if ((!ticked && !front && printer.Duplex < 2) || (ticked && front && printer.Duplex == 3))
            return;
        if (ticked && !report::isPdfPrinter(printer.DeviceName())) {
            // a printer that prints one side only refuses the setting
            const QPrinterInfo info = QPrinterInfo::printerInfo(printer.DeviceName());
            // A name the system does not know gives a null info and is refused like a printer
            // without long-side duplex. Duplex then keeps its old value.
            if (info.isNull() || !info.supportedDuplexModes().contains(QPrinter::DuplexLongSide)) {
                ui::MsgBox(DizionMsg(223) + QStringLiteral("\r\n\r\n [") + Check4->text() + u']', ui::vbInformation,
                           zavroTitle);
                return;
            }
        }
        printer.Duplex = ticked ? 3 : 1;
    });
}
