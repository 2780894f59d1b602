#include "core/windows/VisNote.h"

#include "core/ErrorBox.h"
#include "core/FileDialog.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/StoredNumbers.h"
#include "core/windows/frmVAgend.h"
#include "platform/db/FieldType.h"
#include "platform/ui/ControlError.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <memory>

namespace
{

NotesWindowHook &notesWindowHook()
{
    static NotesWindowHook hook;
    return hook;
}

const QString databaseListMark = QStringLiteral("Lists db(s) connected (physical names):");

bool isFileMode(short mode)
{
    return mode == 11 || mode == 12;
}

bool isDocumentMode(short mode)
{
    return mode == 9 || mode == 14;
}

// Modes whose text is plain and keeps its columns.
bool isFixedPitchMode(short mode)
{
    return mode == 6 || mode == 8 || mode == 9 || (mode >= 13 && mode <= 17) || (mode >= 31 && mode <= 35);
}

// Modes whose text is not a field of the source recordset.
bool isUnboundMode(short mode)
{
    return mode == 8 || mode == 9 || (mode >= 11 && mode <= 14);
}

// The field of the source recordset that the text box shows in each mode.
QString noteField(short mode)
{
    switch (mode) {
    case 2:
        return QStringLiteral("NOTE1");
    case 3:
        return QStringLiteral("NOTE");
    case 4:
        return QStringLiteral("NOTE7");
    case 5:
        return QStringLiteral("ANNOTAZ2");
    case 6:
        return QStringLiteral("ANNOTAZ1");
    case 7:
        return QStringLiteral("INFO");
    case 15:
    case 16:
    case 17:
        return QStringLiteral("TESTO%1").arg(mode - 14);
    default:
        break;
    }
    if ((mode >= 21 && mode <= 25) || (mode >= 31 && mode <= 35))
        return QStringLiteral("STRINGA%1").arg(mode % 10);
    return QStringLiteral("NOTE_VARIE");
}

// The display lines of the box, in order: a line that the box wraps counts as a line.
QStringList displayLines(QTextEdit *box)
{
    QTextDocument *document = box->document();
    QStringList lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        document->documentLayout()->blockBoundingRect(block); // lays the block out
        const QString text = block.text();
        const QTextLayout *layout = block.layout();
        if (!layout || layout->lineCount() == 0) {
            lines << text;
            continue;
        }
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            QString part = text.mid(line.textStart(), line.textLength());
            // a line break inside the paragraph closes its line
            while (part.endsWith(QChar::LineSeparator) || part.endsWith(u'\r') || part.endsWith(u'\n'))
                part.chop(1);
            lines << part;
        }
    }
    return lines;
}

// A value for a field of the rows: a number written into a text field (a job line's VAT rate)
// becomes its stored text, the same on every installation.
QVariant valueFor(db::Field field, const QVariant &value)
{
    if (db::isTextType(field.Type()) && !value.isNull() && value.typeId() != QMetaType::QString) {
        bool numeric = false;
        const double number = value.toDouble(&numeric);
        if (numeric)
            return storedNumberText(number);
    }
    return value;
}

void setRowField(const db::RecordsetPtr &rows, const QString &name, const QVariant &value)
{
    db::Field field = rows->fields()[name];
    field.setValue(valueFor(field, value));
}

// Turns the text of the box into document rows, one per display line, until the first
// empty line: the header's document number, VAT rate, VAT code and non-deductible share,
// the line (at most 50 characters) as description; in mode 14 the rows are of kind "V".
// A row that cannot be added stops the work; the rows written so far stay. The state of
// "E.I." is passed along and not used.
void DocNote1(short mode, QTextEdit *box, const db::RecordsetPtr &rows, const db::RecordsetPtr &header, bool eiChecked)
{
    (void)eiChecked;
    atRoutineBoundary(QStringLiteral("Sect. DocNote1()"), [&] {
        if (!rows || !header)
            throw ui::ControlError(91, QStringLiteral("Object variable or With block variable not set"));
        const QStringList lines = displayLines(box);
        for (const QString &line : lines) {
            if (line.isEmpty())
                break;
            short lockFlag = 0;
            if (BlockDBAdo(BlockAppend, rows, QString(), lockFlag) != 0 || rows->EditMode() != db::adEditAdd)
                break;
            try {
                setRowField(rows, QStringLiteral("NUMERO_DOC"), header->value(QStringLiteral("NUMERO_DOC")));
                setRowField(rows, QStringLiteral("DESCRIZION"), line.left(50));
                // the unit of measure stays empty; a rows table without units has nothing to clear
                if (rows->fields().indexOf(QStringLiteral("UNITA_MIS1")) >= 0)
                    setRowField(rows, QStringLiteral("UNITA_MIS1"), QString());
                setRowField(rows, QStringLiteral("CODICE_IVA"), header->value(QStringLiteral("PERC_IVA")));
                setRowField(rows, QStringLiteral("ALIQCOD"), header->value(QStringLiteral("ALIQCOD")));
                setRowField(rows, QStringLiteral("PERC_IND"), header->value(QStringLiteral("PERC_IND")));
                if (mode == 14)
                    setRowField(rows, QStringLiteral("TIPO"), QStringLiteral("V"));
                rows->Update();
            } catch (...) {
                // the row that failed is not left half added
                if (rows->EditMode() != db::adEditNone)
                    rows->CancelUpdate();
                throw;
            }
            rows->MoveLast();
        }
    });
}

QWidget *dialogParent()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return GWindows().Finestre.item(QStringLiteral("Zero"));
}

// Shows the window modally; with a hook installed, the hook works the window instead of
// the user.
void showModally(frmVAgend &window)
{
    const NotesWindowHook hook = notesWindowHook();
    if (!hook) {
        window.exec();
        return;
    }
    window.show();
    hook(window);
}

} // namespace

NotesWindowHook setNotesWindowHook(NotesWindowHook hook)
{
    NotesWindowHook previous = std::move(notesWindowHook());
    notesWindowHook() = std::move(hook);
    return previous;
}

void VisNote(short &mode, const NoteArgument &source, const NoteArgument &header, short &editable)
{
    const short m = mode;
    // every way out leaves the normal pointer, after the window is gone
    struct DefaultPointer {
        ~DefaultPointer() { ui::setMousePointerDefault(); }
    } defaultPointer;
    std::unique_ptr<frmVAgend> window;
    atRoutineBoundary(QString(), [&] {
        ui::setMousePointerHourglass();
        QString filePath;
        if (m == 11) {
            // the cash-register settings file to edit
            QString filter = QStringLiteral("Config. Cash Register (*.cnf)|*.cnf|... (*.*)|*.*");
            QString title = zavroTitle;
            QString folder = GFolders().CartellaCondivisa + QStringLiteral("CASSE\\");
            filePath = DocApriFile(QStringLiteral("O"), filter, title, folder);
            if (filePath.isEmpty())
                return;
            if (QLineEdit *box = source.textBox())
                box->setText(filePath);
        } else if (m == 12) {
            filePath = source.text();
        }

        window = std::make_unique<frmVAgend>(dialogParent());
        window->setWindowTitle(DizionMsg(995));
        frmVAgend &w = *window;

        if (m == 0) {
            QString file = GCompanyFolder().PathDitta + QStringLiteral("XIMPOSTAZ.mdf");
            ConnectionPtr connection;
            db::RecordsetPtr notes;
            if (ApriDBAdo(&w, w.DatNote, file, QStringLiteral("SELECT NOTE_VARIE FROM tbNote"), connection, notes) != 0)
                return;
            w.ownConnection = connection;
        }
        if (m == 8 || m == 13)
            w.setText(source.text());
        if (m != 0 && !isUnboundMode(m))
            w.DatNote->setRecordset(source.recordset());
        if (!isUnboundMode(m)) {
            if (m == 10)
                w.bindFields(noteField(m), QStringLiteral("ANNOTAZ"), QStringLiteral("ANNOTAZ1"));
            else
                w.bindFields(noteField(m));
        }
        if (m >= 10 && m <= 12) {
            w.RichTextBox1->resize(w.RichTextBox1->width(), ui::twipsToPixels(4280));
            w.setTag(QStringLiteral("Agenda + Note Doc.ti"));
        }

        // The settings files are changed by ADMIN and SERVICE only; others read them.
        const bool fileLocked = isFileMode(m) && !userEditsSettingsFiles();
        const bool locked = editable != -1 || fileLocked;
        w.RichTextBox1->setReadOnly(locked);
        w.Text7->setReadOnly(locked);
        w.Text77->setReadOnly(locked);

        if (isFixedPitchMode(m)) {
            if (m == 6 || (m >= 31 && m <= 35))
                w.setTag(QStringLiteral("Note Distinta"));
            else if (isDocumentMode(m))
                w.setTag(QStringLiteral("Note Documento"));
            QFont courier(QStringLiteral("Courier New"), 9);
            courier.setStyleHint(QFont::Monospace);
            courier.setFixedPitch(true);
            w.RichTextBox1->setFont(courier);
            editable = 0;
        }

        ui::CommandBar &bar = *w.ActiveBar31;
        const bool editingTools = editable == -1 && !isFileMode(m);
        for (int i = frmVAgend::ToolTaglia; i <= frmVAgend::ToolSalvaConf; ++i)
            bar.Tools(i).setVisible(editingTools);
        ui::Tool &save = bar.Tools(int(frmVAgend::ToolSalvaConf));
        save.setVisible(isDocumentMode(m));
        save.setEnabled(isDocumentMode(m));
        // the state handed to the document rows; shown only where rows are written
        bar.Tools(int(frmVAgend::ToolEI)).setVisible(isDocumentMode(m));

        w.Text7->setVisible(m >= 10 && m <= 12);
        w.Text77->setVisible(m == 10);

        if (isFileMode(m)) {
            if (!w.loadFile(filePath)) {
                ui::MsgBox(DizionMsg(32) + QStringLiteral("\r\n\r\n[ ") + filePath + QStringLiteral(" ]"),
                           ui::vbInformation, zavroTitle);
                return;
            }
            w.Text7->setText(filePath);
            w.Text7->setEnabled(false);
            save.setVisible(!fileLocked);
            save.setEnabled(!fileLocked);
        }

        if (m >= 21 && m <= 25)
            w.resize(ui::twipsToPixelsSize(11700, 10000));
        else if (m == 8 && source.text().contains(databaseListMark))
            w.resize(ui::twipsToPixels(13700), w.height());

        bar.RecalcLayout();
        if (m == 0) {
            w.setTextTag(QStringLiteral("*"));
        } else if (m >= 21 && m <= 25) {
            const db::RecordsetPtr memo = source.recordset();
            if (memo && memo->Source().contains(QLatin1String("tbMemo"), Qt::CaseInsensitive))
                w.setTextTag(QStringLiteral("**"));
        }
        ui::setMousePointerDefault();
        showModally(w);
        if (w.isVisible())
            w.close();
        w.reject(); // the window's closing work, once

        if (m == 2 || m == 3) {
            const db::RecordsetPtr rs = source.recordset();
            if (rs && rs->hasCurrentRecord() && rs->EditMode() != db::adEditNone)
                rs->Update();
        }
        if (m == 9 || (m == 14 && !w.text().trimmed().isEmpty()))
            DocNote1(m, w.RichTextBox1, source.recordset(), header.recordset(),
                     bar.Tools(int(frmVAgend::ToolEI)).Checked());
    });
}
