// "Evasione" of the job window, for a job and for a quote: the guards on the current job or
// quote, the fulfilment dialog, the run (jobs/engine/JobFulfilment) and the closing message.

#include "core/CommonRoutines.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/windows/GridRoutines.h"
#include "core/windows/NotAvailable.h"
#include "core/windows/RichTextLines.h"
#include "documents/engine/DocumentFieldCopies.h"
#include "jobs/engine/JobFulfilment.h"
#include "jobs/frmComm.h"
#include "jobs/frmEvas.h"
#include "platform/db/DbError.h"
#include "platform/db/RowReread.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <optional>

namespace
{

// The job's long note as the display lines of a note box 5640 twips wide, apostrophes turned
// into backquotes; none when the splitter fails (it has told the user).
std::optional<QStringList> fulfilmentNoteLines(const QString &note)
{
    QTextEdit box;
    const int width = ui::twipsToPixels(5640);
    box.setLineWrapMode(QTextEdit::FixedPixelWidth);
    box.setLineWrapColumnOrWidth(width);
    box.setPlainText(note);
    box.document()->setTextWidth(width);
    (void)box.document()->size(); // lays the lines out
    QStringList lines;
    short line = 0, position = 1, lineStart = 1;
    for (;;) {
        QString text;
        if (RichTextBox_FrmTxt(&box, line, position, lineStart, text) != -1)
            return std::nullopt;
        if (text.isEmpty())
            break;
        lines << text;
    }
    return lines;
}

// The digits of a number box (its mask's blanks left out).
qint32 fulfilmentTypedNumber(const ui::MaskEdBox *box)
{
    QString digits;
    for (const QChar c : box->Text())
        if (c.isDigit())
            digits += c;
    return digits.toInt();
}

// The job's rows as the card shows them: the rows grid's as read, with the clerk's own edits;
// a grid that lists one kind of rows only (articles or processing) leaves the others as stored.
JobRowsSeen fulfilmentRowsSeen(frmComm &w, bool quote, const QVariant &job)
{
    const db::RecordsetPtr lines = w.DatMovv->Recordset();
    JobRowsSeen seen = lines ? jobRowsSeen(*lines) : JobRowsSeen();
    if (!lines || lines->State() != db::adStateOpen || w.Option1->isChecked() || w.Option2->isChecked())
        seen = withRowsNotShown(seen, storedJobRows(quote, job));
    return seen;
}

} // namespace

void frmComm::ElabEvasComm()
{
    atRoutineBoundary(QStringLiteral("Sect. ElabEvasComm()"), [&] {
        const db::RecordsetPtr job = DatMov->Recordset();
        if (!job || job->State() == db::adStateClosed || !job->hasCurrentRecord()) {
            ui::MsgBox(DizionMsg(5), ui::vbInformation, zavroTitle);
            return;
        }
        // the job as stored now: another workstation may have fulfilled it since the list was read
        try {
            db::resyncCurrent(*job);
        } catch (const db::DbException &e) {
            // a list that cannot be read again keeps the record as read: the run reads it
            // again under its lock
            if (e.error().number == db::adErrRowNotFound) {
                ui::MsgBox(DizionMsg(5), ui::vbInformation, zavroTitle);
                return;
            }
            if (e.error().number != db::adErrNotSupported)
                throw;
        }
        // a closed job (fulfilled, or in a closing state) and a job without customer go no further
        int noted = 0;
        if (jobClosedToFulfilment(*job))
            noted = 664;
        if (trimmedOf(*job, QStringLiteral("NOMIN_CF")).isEmpty())
            noted = 89;
        if (noted != 0) {
            ui::MsgBox(DizionMsg(noted), ui::vbInformation, zavroTitle);
            return;
        }
        // a job whose payment code names no term (none chosen: 0) is asked about once, here:
        // the invoice's schedule then says nothing more of it
        const bool missingTerm = jobPaymentTermMissing(*job);
        if (missingTerm && ui::MsgBox(DizionMsg(126) + QStringLiteral("\n") + DizionMsg(208),
                                      ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
            return;

        frmEvas dialog(this);
        if (!dialog.openCausals())
            return;
        const QVariant produced = job->value(QStringLiteral("QTAPROD"));
        if (vrf->text() == QLatin1String("3001"))
            dialog.prepareQuote(produced);
        else
            dialog.prepareJob(produced);
        dialog.showModally();
        if (dialog.cancelled())
            return;
        const bool quote = vrf->text() == QLatin1String("3001");
        JobFulfilmentRequest request;
        request.job = cardJob_;
        request.header.target = fulfilmentTargetOf(quote, dialog.chosenOption());
        request.header.documentDate = dialog.MaskEdBox16->Text();
        request.header.registrationDate =
            dialog.MaskEdBox2->isEnabled() ? dialog.MaskEdBox2->Text() : dialog.MaskEdBox16->Text();
        if (quote) {
            // the quote's attachments go along to the job it becomes
            request.copyAttachments = dialog.Check7->isEnabled() && dialog.Check7->isChecked();
            request.attachmentKind = TBDocc;
        } else {
            request.header.receiptValue = dialog.Check7->isChecked();
        }
        if (dialog.DBCombo1->isEnabled() && !dialog.DBCombo1->currentText().trimmed().isEmpty())
            request.header.causal = dialog.DatCaus;
        if (!quote)
            request.targetYear = dialog.chosenYear();
        request.booklet = dialog.bookletCode();
        request.lastDocument = dialog.Check3->isChecked();
        request.typedNumber = dialog.Check3->isChecked() ? 0 : fulfilmentTypedNumber(dialog.MaskEdBox19);
        request.typedBis = dialog.MaskEdBox18->Text().trimmed();
        request.transferNotes = dialog.Check2->isChecked();
        request.carryRows = dialog.Check4->isChecked();
        request.fulfilNotes = dialog.Check6->isChecked();
        request.logFile = dialog.CheckLog->isChecked();
        if (dialog.notesToolOn())
            for (QCheckBox *box : dialog.Chk)
                if (box->isChecked() && !box->property("Tag").toString().trimmed().isEmpty())
                    request.bodyNotes.push_back({box->text().trimmed(), box->property("Tag").toString().trimmed()});
        request.missingTermAsked = missingTerm;
        request.sourceTag = Tag();
        request.sourceCaption = windowTitle();
        if (request.transferNotes) {
            const std::optional<QStringList> lines =
                fulfilmentNoteLines(job->value(QStringLiteral("ANNOTAZ1")).toString());
            if (!lines)
                return;
            request.noteLines = *lines;
        }

        // the rows grid's and the card's pending edits are saved and the card's lock ended: the
        // run locks the job itself
        if (SSTab1->currentIndex() == 1 && !VerifGridEdt(*DatMovv, *GridMovv))
            return; // a row the database refused: the card stays as typed
        recomputePendingTotals();
        const bool wasEditing = lockFlag_ != 0;
        if (!releaseHeader())
            return; // the header the database refused: the card stays as typed
        // the rows as the card shows them, its own edits saved: what the run may fulfil
        request.seenRows = fulfilmentRowsSeen(*this, quote, request.job);
        const JobFulfilmentResult result = runJobFulfilment(request);
        if (result.done)
            ui::MsgBox(DizionMsg(43) + crlf + crlf + DizionMsg(11210) + QString::number(result.number) +
                           QStringLiteral("]"),
                       ui::vbInformation);
        // the job again as the run left it, read without a lock
        lockText_ = QStringLiteral("*");
        BlockRdAdoTB(lockConnection_, DatMov, lockText_, headerStatement(), lockFlag_, QVariant(), {cardJob_});
        // the card goes back to editing only when it was editing before the run: a card that
        // was only shown takes no lock of the job behind the user's back
        bool editing = wasEditing && !CheckEvs->isChecked();
        OnOff(editing);
        ElabVis(QStringLiteral("*"));
    });
}
