// The job card's notes carried over by the fulfilment (ANNOTAZ): the text of the job shown, and
// what the user types written into the header, which is saved with the job.
#include "jobs/frmComm.h"
#include "platform/widgets/DataControl.h"

#include <QGridLayout>
#include <QSignalBlocker>
#include <QTextEdit>

namespace
{

bool notesOnJob(const db::RecordsetPtr &rs)
{
    return rs && rs->State() == db::adStateOpen && !rs->Eof() && !rs->Bof() &&
           rs->fields().indexOf(QStringLiteral("ANNOTAZ")) >= 0;
}

} // namespace

void frmComm::setUpTransferableNotes(QGridLayout *page)
{
    RichTextBox1 = new QTextEdit;
    RichTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
    RichTextBox1->setAcceptRichText(false);
    RichTextBox1->setToolTip(QStringLiteral("Note trasferibili con l'evasione del documento ..."));
    RichTextBox1->setReadOnly(true);
    page->addWidget(RichTextBox1, 6, 0, 1, 4);
    page->setRowStretch(6, 1);
    connect(DatMov, &ui::DataControl::MoveComplete, this, [this](int) {
        const db::RecordsetPtr rs = DatMov->Recordset();
        const QSignalBlocker quiet(RichTextBox1);
        RichTextBox1->setPlainText(notesOnJob(rs) ? rs->value(QStringLiteral("ANNOTAZ")).toString() : QString());
    });
    connect(RichTextBox1, &QTextEdit::textChanged, this, [this] {
        const db::RecordsetPtr rs = DatMov->Recordset();
        if (!RichTextBox1->isReadOnly() && notesOnJob(rs))
            (*rs)[QStringLiteral("ANNOTAZ")].setValue(
                RichTextBox1->toPlainText().replace(u'\n', QStringLiteral("\r\n")));
    });
}
