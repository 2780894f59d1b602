/*
 * Connects the job window with the work-centre sheet, the operator lookup and the two windows for
 * line detail. The sheet's controls are first gathered into a plain ProcessingSheetValues, so the
 * engine that writes the lines does not depend on widgets. Operators reach the sheet through
 * OperProduz, which adds rows to its grid, and sheetValues later reads the codes back from the
 * same grid. The detail windows are found by name through windowRequest, with a "not available"
 * answer when none is registered. After a write the lines are read again and the cursor is put
 * back by the key of the last line.
 */
#include "jobs/WorkCentreLines.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "core/WindowRequests.h"
#include "core/windows/BoundData.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/NotAvailable.h"
#include "jobs/engine/ProcessingLines.h"
#include "jobs/frmComm1.h"
#include "lookup/DedicatedLists.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/HostPaths.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/ValueText.h"
#include "platform/vb/Dates.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QTableWidget>

namespace
{

// The key under which the sheet is entered among the open windows. Adding and removing must use
// the same one, or a pointer to a destroyed sheet would stay registered.
const QString sheetKey = QStringLiteral("Tremilaquatt");

// A text that cannot be read as a number counts as 0, so an empty box is not an error.
double sheetValue(const ui::MaskEdBox *box)
{
    return readTypedNumber(box->text()).value_or(0);
}

// What the confirmed sheet says, for the lines.
ProcessingSheetValues sheetValues(const frmComm1 &sheet)
{
    ProcessingSheetValues v;
    // ClipText gives the typed characters without the mask's separators, and the locale decides
    // whether the day or the month comes first. A text that is no date becomes a null QDate.
    v.date = vb::dateFromStoredText(sheet.MaskEdBox1->ClipText(),
                                    GLocale().Iso == QLatin1String("US") ? vb::Locale::us() : vb::Locale::italian())
                 .value_or(QDate());
    // toInt gives 0 for an empty or non-numeric text, so a centre left blank arrives as 0. The
    // article number, cost centre and print flag below follow the same rule.
    v.centre = sheet.Text2->text().trimmed().toInt();
    v.centreDescription = sheet.MaskEdBox5->text();
    v.typeSlot = sheet.chosenTypeSlot();
    v.typeText = sheet.Combo1->currentText();
    v.typeAsDescription = sheet.Check2->isChecked();
    v.unit = sheet.Text6->text();
    v.quantity = sheetValue(sheet.MaskEdBox2);
    v.unitAmount = sheetValue(sheet.MaskEdBox4);
    // The discount has no box of its own: it is kept in the tag of the centre's code box, and an
    // unreadable tag counts as 0.
    v.customerDiscount = readTypedNumber(sheet.Text2->Tag()).value_or(0);
    v.articleNumber = sheet.Text11->text().trimmed().toInt();
    v.articleCode = sheet.Text9->text();
    v.articleQuantity = sheetValue(sheet.MaskEdBox6);
    v.counterAccount = sheet.Text7->text();
    v.analyticAccount = sheet.Text8->text();
    v.costCentre = sheet.Text12->text().trimmed().toInt();
    v.printFlag = sheet.Text5->text().trimmed().toInt();
    v.centreNote = sheet.MaskEdBox7->text();
    v.position = sheet.MaskEdBox8->text();
    v.startTime = sheet.MaskDal1->ClipText();
    v.endTime = sheet.MaskAl1->ClipText();
    v.startTip = sheet.MaskDal1->ToolTipText();
    v.endTip = sheet.MaskAl1->ToolTipText();
    v.drawingCode = sheet.MaskEdBox36->text().trimmed();
    v.specialCode = sheet.MaskEdBox20->text().trimmed();
    v.variantCode = sheet.MaskEdBox21->text().trimmed();
    v.excluded = sheet.Check3->isChecked();
    v.notToFulfil = sheet.Check5->isChecked();
    v.monthEnd = sheet.Check1->isChecked();
    if (sheet.periodic()) {
        // The array follows the numbers of the options, and i + 3 turns the position into the
        // ProcessingPeriod value: Option3 at 0 gives 3, Option9 at 6 gives 9. The order here and
        // the values of the enum must be changed together.
        const QRadioButton *options[] = {sheet.Option3, sheet.Option4, sheet.Option5, sheet.Option6,
                                         sheet.Option7, sheet.Option8, sheet.Option9};
        for (int i = 0; i < 7; ++i)
            if (options[i]->isChecked())
                v.period = ProcessingPeriod(i + 3);
        // The number of periods is read only for a periodic sheet; otherwise period and periods
        // keep their defaults, whatever the boxes hold.
        v.periods = sheet.MaskEdBox3->text().trimmed().toInt();
    }
    // Row 0 is not read as an operator. A cell that was not filled has no item, so the pointer is
    // tested before its text, and rows with a blank code are left out.
    for (int r = 1; r < sheet.FGridFA->rowCount(); ++r)
        if (const QTableWidgetItem *code = sheet.FGridFA->item(r, 0); code && !code->text().trimmed().isEmpty())
            v.operators << code->text().trimmed().toInt();
    return v;
}

// True only when the recordset stands on a row that can be read. The state is tested before the
// count and the position, so a null or closed recordset gives false without being asked for its
// rows.
bool onLine(const db::RecordsetPtr &rs)
{
    return rs && rs->State() == db::adStateOpen && rs->RecordCount() > 0 && !rs->Eof() && !rs->Bof();
}

} // namespace

void InsLavCentro(QWidget *host, const QString &callerCode, ui::DataControl *header, ui::DataControl *lines,
                  const QString &linesTable)
{
    auto sheet = std::make_unique<frmComm1>(host);
    const db::RecordsetPtr head = header->Recordset();
    atRoutineBoundary(QStringLiteral("Sect. InsLavCentro()"), [&] {
        // The list of windows gets a plain pointer while the unique_ptr keeps ownership, so the
        // entry has to be removed before this function ends.
        GWindows().Finestre.add(sheetKey, sheet.get());
        sheet->setWindowTitle(DizionMsg(1136));
        sheet->DatMov->setRecordset(head);
        sheet->Image1->setPixmap(QPixmap(db::hostPath(GFolders().PathImmagini + QStringLiteral("Icon15.jpg"))));
        // The header's RICARSCON, reduced to yes or no, is kept on the sheet and later handed to
        // the engine as the job's discount mode.
        sheet->RicarScon = head->value(QStringLiteral("RICARSCON")).toInt() != 0;
        sheet->MaskEdBox1->setText(GSession().DataLavoro);
        sheet->MaskEdBox4->setText(QStringLiteral("0"));
        sheet->MaskEdBox2->setText(QStringLiteral("0"));
        sheet->Text1->setText(ui::displayText(0.0, QStringLiteral("#,###.#0")));
        sheet->Text2->setText(QStringLiteral("0"));
        QString text;
        for (ui::MaskEdBox *box : {sheet->MaskEdBox6, sheet->MaskEdBox4, sheet->MaskEdBox2})
            GestNumDecD(*box, text);
        ui::setMousePointerDefault();
        sheet->showModal();
        // A sheet that was closed without confirming, or confirmed without a date, writes nothing.
        // This return leaves only the lambda, so the clean-up after the boundary still runs.
        if (!sheet->confirmed() || sheet->MaskEdBox1->ClipText().trimmed().isEmpty())
            return;

        ui::setMousePointerHourglass();
        const ProcessingSheetValues values = sheetValues(*sheet);
        ProcessingJobHeader job;
        job.number = head->value(QStringLiteral("NUMERO_DOC"));
        // "3000" marks a job; any other caller code is written as a quote.
        job.job = callerCode == QLatin1String("3000");
        job.discountMode = sheet->RicarScon;
        job.vatRate = head->value(QStringLiteral("PERC_IVA"));
        job.vatCode = head->value(QStringLiteral("ALIQCOD"));
        job.nonDeductible = head->value(QStringLiteral("PERC_IND"));
        // the job's current line, when blank, takes the first processing line
        const db::RecordsetPtr rs = lines->Recordset();
        // Stays null unless the current line has neither code nor description. Only then is its
        // SQZ passed on, so a line with either of them filled is not overwritten. The tag of the
        // lines control must also hold a number above 0.
        QVariant emptyLine;
        if (vb::Val(lines->Tag()) > 0 && onLine(rs) &&
            rs->value(QStringLiteral("CODICE")).toString().trimmed().isEmpty() &&
            rs->value(QStringLiteral("DESCRIZION")).toString().trimmed().isEmpty())
            emptyLine = rs->value(QStringLiteral("SQZ"));
        // An edit still open on the current line is stored first, so that it is in the table
        // before the new lines are written and the set is read again.
        if (rs && rs->EditMode() != db::adEditNone)
            rs->Update();
        const QVariant last = writeProcessingLines(
            *rs->ActiveConnection(), linesTable,
            connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("CONTAB.mdf")), job, values, emptyLine);
        rs->Requery();
        // Requery loses the old position, so the line is looked for by its SQZ, the key returned
        // by the writing. If it is not found, the next step settles for the last row.
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            if (rs->value(QStringLiteral("SQZ")) == last)
                break;
        if (rs->Eof() && rs->RecordCount() > 0)
            rs->MoveLast();
        lines->setRecordset(rs);
    });
    // Placed after the boundary so that it is reached after a normal end, a cancelled sheet or an
    // error handled there; the same goes for the pointer's shape.
    GWindows().Finestre.remove(sheetKey);
    ui::setMousePointerDefault();
}

void OperProduz(int mode, QWidget *caller, const db::RecordsetPtr &lines)
{
    // The lookup opens before the mode and the caller are examined. The chosen row holds the code
    // at 0, the name at 1 and the cost at 2; an empty list means that nothing was chosen.
    const QVariantList chosen = SeekOperProduz();
    atRoutineBoundary(QStringLiteral("Sect. OperProduz()"), [&] {
        if (mode == 1) {
            // The cast gives null for a caller of another class as well as for no caller, and in
            // both cases no row is added.
            auto *sheet = qobject_cast<frmComm1 *>(caller);
            if (!sheet || chosen.isEmpty())
                return;
            const QString code = chosen.value(0).toString().trimmed();
            QStringList cells = {code, chosen.value(1).toString().trimmed()};
            // With this option the cost becomes the sheet's unit amount, the total is worked out
            // again and the row gets a third cell. When several operators are added, the amount
            // left is that of the last one.
            if (sheet->Option2->isChecked()) {
                sheet->MaskEdBox4->setText(ui::displayText(chosen.value(2)));
                sheet->CalcTot();
                cells << ui::displayText(chosen.value(2));
            }
            // The old row count is the index of the new last row, so operators stay in the order
            // in which they were chosen.
            const int row = sheet->FGridFA->rowCount();
            sheet->FGridFA->insertRow(row);
            for (int c = 0; c < cells.size(); ++c)
                sheet->FGridFA->setItem(row, c, new QTableWidgetItem(cells[c]));
        } else if (mode == 2) {
            // An empty choice is not ignored in this mode: it writes 0 and so removes the operator
            // from the line.
            if (onLine(lines))
                AggRecAdo(1, lines, QStringLiteral("CODICE_OPER"), chosen.isEmpty() ? QVariant(0) : chosen.value(0));
        } else if (!chosen.isEmpty() && caller) {
            // The fields are found by object name, so renaming them in a calling window would stop
            // the result from arriving, without an error. A caller that has only one of the two
            // gets only that one.
            if (auto *code = caller->findChild<QLineEdit *>(QStringLiteral("Text1")))
                code->setText(chosen.value(0).toString().trimmed());
            if (auto *name = caller->findChild<QLineEdit *>(QStringLiteral("MaskEdBox88")))
                name->setText(chosen.value(1).toString().trimmed());
        }
    });
}

bool ApriOperComm(QWidget *host, const QString &callerCode, ui::DataControl *lines, bool editable)
{
    // The window is requested by name instead of being included here, and the signature states
    // what it must accept. False means either that it is not available or what the window itself
    // answered.
    const auto show =
        windowRequest<bool(QWidget *, const QString &, ui::DataControl *, bool)>(QStringLiteral("ApriOperComm"));
    if (!show) {
        answerNotAvailable();
        return false;
    }
    return show(host, callerCode, lines, editable);
}

bool openJobLineDetail(QWidget *host, const QString &callerCode, ui::DataControl *header, ui::DataControl *lines,
                       bool detailEnabled, bool editable)
{
    const db::RecordsetPtr rs = lines ? lines->Recordset() : db::RecordsetPtr();
    // The position is tested before detailEnabled, so the message about a missing line appears
    // even when the detail is switched off.
    if (!rs || rs->State() == 0 || rs->Eof() || rs->Bof()) {
        ui::MsgBox(DizionMsg(5), ui::vbInformation, zavroTitle);
        return false;
    }
    if (!detailEnabled)
        return false;
    // Either sign is enough: a line with CODCENTRO 0 and TIPO "L " is still a processing line,
    // because the type is trimmed before it is compared.
    const bool processing = rs->value(QStringLiteral("CODCENTRO")).toDouble() > 0 ||
                            rs->value(QStringLiteral("TIPO")).toString().trimmed() == QLatin1String("L");
    if (processing)
        return ApriOperComm(host, callerCode, lines, editable);
    const auto detail = windowRequest<bool(QWidget *, QString &, ui::DataControl *, ui::DataControl *, bool &)>(
        QStringLiteral("SettaDetRig"));
    if (!detail) {
        answerNotAvailable();
        return false;
    }
    // The window takes these two by reference, so it gets local copies and cannot change the
    // caller's arguments.
    QString caller = callerCode;
    bool mayEdit = editable;
    return detail(host, caller, header, lines, mayEdit);
}
