/*
 * Runs a notes editor: a rich-text box and two short fields that can be bound to the current
 * record of a data control, or hold a text file and its path. A change of record or binding goes
 * through showBoundFields, which fills the controls and clears the change flags; typing sets the
 * flags again, and writeBoundFields copies just the flagged texts back. Toolbar clicks arrive by
 * tool name in ActiveBar31_ToolClick, while cursor moves in a bound text update the same tools by
 * position. Closing the dialog with done() stores pending texts once, before the modal call
 * returns to its opener.
 */
#include "core/windows/frmVAgend.h"

#include "core/ErrorBox.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "core/windows/RichTextLines.h"
#include "core/windows/WindowImagePrint.h"
#include "platform/db/HostPaths.h"
#include "platform/ui/ControlError.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPrinter>
#include <QSaveFile>
#include <QScreen>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextEdit>

namespace
{

const QString agendaTag = QStringLiteral("Agenda + Note Doc.ti");
const QString documentTag = QStringLiteral("Note Documento");
const QString billTag = QStringLiteral("Note Distinta");

// The design size of the window and the width it keeps with the fixed-width markers.
constexpr int designWidth = 8880;
// Both design sizes are in twips, 1440 to the inch. At 96 dpi a pixel is 15 twips, so 8880 by 6090
// gives 592 by 406 pixels.
constexpr int designHeight = 6090;
constexpr int narrowWidth = 5860;

// The character set of the settings files written before this program: Windows' Western
// European code page, else Latin-1 where that code page is not available.
const char *const agendaEncoding = "windows-1252";

void printOnCurrentPrinter(const QTextDocument &document)
{
    QPrinter printer(defaultPrinterOrError());
    document.print(&printer);
}

// The replaceable print function lives in a function-local static, so it is constructed at its
// first use and shared by all windows. While it is empty, print() goes to the real printer.
frmVAgend::PrintFunction &printFunction()
{
    static frmVAgend::PrintFunction print;
    return print;
}

// True when the document carries formatting of its own: a paragraph not aligned left, or
// characters with another font, weight, style, underline, strike-through or colour.
bool hasFormatting(const QTextDocument &document)
{
    // Walks every paragraph and each run of equally formatted characters, stopping at the first
    // sign of formatting. The result decides in writeBoundFields whether the note is stored as
    // HTML or as plain text.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const Qt::Alignment alignment = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (alignment & (Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify))
            return true;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            // A weight counts just when it differs from normal, so text made bold and then normal
            // again stays plain. A font family, size or colour counts as soon as it is set, even
            // if it equals the box's own font.
            const QTextCharFormat f = it.fragment().charFormat();
            if ((f.hasProperty(QTextFormat::FontWeight) && f.fontWeight() != QFont::Normal) || f.fontItalic() ||
                f.fontUnderline() || f.fontStrikeOut() || f.hasProperty(QTextFormat::FontFamilies) ||
                f.hasProperty(QTextFormat::FontFamily) || f.hasProperty(QTextFormat::FontPointSize) ||
                f.hasProperty(QTextFormat::ForegroundBrush))
                return true;
        }
    }
    return false;
}

bool recordsetOpen(const db::RecordsetPtr &rs)
{
    return rs && rs->State() == db::adStateOpen;
}

// The value of a field of the current record; empty without a current record.
QString currentFieldText(const db::RecordsetPtr &rs, const QString &field)
{
    if (!recordsetOpen(rs))
        return QString();
    // A row being added is readable although the recordset may stand at Eof or Bof, as it does
    // when it was empty before AddNew. In any other edit state those positions mean that there is
    // no current record, and the controls show empty text.
    if (rs->EditMode() != db::adEditAdd && (rs->Eof() || rs->Bof()))
        return QString();
    return rs->value(field).toString();
}

} // namespace

bool userEditsSettingsFiles()
{
    // Blanks around the user name and its letter case do not matter: " admin " passes like
    // "ADMIN".
    const QString user = GSession().Utente.trimmed().toUpper();
    return user == QLatin1String("ADMIN") || user == QLatin1String("SERVICE");
}

bool isStoredRichText(const QString &stored)
{
    // The prefix is the one with which QTextDocument::toHtml begins its output, so what
    // writeBoundFields stores as formatted is recognised here. It must stand at the very start: a
    // leading blank makes the text plain.
    return stored.startsWith(QLatin1String("<!DOCTYPE HTML"), Qt::CaseInsensitive);
}

frmVAgend::PrintFunction frmVAgend::setPrintFunction(PrintFunction print)
{
    // The old function is moved out before the new one is put in, so a caller can hand the
    // returned value back later to restore it.
    PrintFunction previous = std::move(printFunction());
    printFunction() = std::move(print);
    return previous;
}

frmVAgend::frmVAgend(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmVAgend"));
    setWindowTitle(QStringLiteral("Note"));
    // no minimise and maximise buttons
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);

    RichTextBox1 = new QTextEdit(this);
    RichTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
    RichTextBox1->setAcceptRichText(true);
    QFont verdana(QStringLiteral("Verdana"), 9);
    verdana.setStyleHint(QFont::SansSerif);
    // The font is set on the widget and not on the characters. Text typed in it therefore carries
    // no font property, and hasFormatting still sees a plain note.
    RichTextBox1->setFont(verdana);

    DatNote = new ui::DataControl(this);
    DatNote->setObjectName(QStringLiteral("DatNote"));
    DatNote->hide();

    ActiveBar31 = new ui::CommandBar(this);
    ActiveBar31->setObjectName(QStringLiteral("ActiveBar31"));
    // The order of these names must match the enum ToolIndex, because the tools are reached by
    // position elsewhere: "Grassetto" is the seventh name and ToolGrassetto is 6. The names are
    // also what ActiveBar31_ToolClick compares, so a renamed tool must be changed there too.
    ui::Band &band = ActiveBar31->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    for (const char *name : {"Stampa", "Taglia", "Copia", "Incolla", "Ricerca", "Tipo Carattere", "Grassetto",
                             "Sottolineato", "Allin. Sx", "Allin. Centro", "Allin. Dx", "Salva Conf.", "E.I."})
        band.addTool(QString::fromUtf8(name), ui::ButtonTool, QString::fromUtf8(name));

    Text7 = new QLineEdit(this);
    Text7->setObjectName(QStringLiteral("Text7"));
    Text7->setMaxLength(60);
    // the tips of the text boxes are no window texts of the dictionary: they come from the catalogue
    Text7->setToolTip(DizionMsg(12351));
    Text77 = new QLineEdit(this);
    Text77->setObjectName(QStringLiteral("Text77"));
    Text77->setMaxLength(60);
    Text77->setToolTip(DizionMsg(12352));

    MaskEdBox200 = new ui::MaskEdBox(this);
    MaskEdBox200->setObjectName(QStringLiteral("MaskEdBox200"));
    MaskEdBox200->setToolTip(QStringLiteral("Inserire la parola da cercare"));
    MaskEdBox200->hide();

    resize(ui::twipsToPixelsSize(designWidth, designHeight));

    connect(ActiveBar31, &ui::CommandBar::ToolClick, this, &frmVAgend::ActiveBar31_ToolClick);
    connect(RichTextBox1, &QTextEdit::selectionChanged, this, &frmVAgend::RichTextBox1_SelChange);
    connect(RichTextBox1, &QTextEdit::cursorPositionChanged, this, &frmVAgend::RichTextBox1_SelChange);
    // QTextEdit reports programmatic changes here as well, hence the loading_ check: without it,
    // showing a record would mark its note as edited. Applied formatting also counts as a change.
    connect(RichTextBox1, &QTextEdit::textChanged, this, [this] {
        if (!loading_)
            textChanged_ = true;
    });
    // textEdited fires for the user's typing and not for setText, so the two short fields need no
    // loading_ check.
    connect(Text7, &QLineEdit::textEdited, this, [this] { text7Changed_ = true; });
    connect(Text77, &QLineEdit::textEdited, this, [this] { text77Changed_ = true; });
    connect(DatNote, &ui::DataControl::recordsetBound, this, &frmVAgend::showBoundFields);
    // After a save the controls already hold the saved texts. Filling them again would replace the
    // document and lose the cursor and the selection, which print() still needs after its Update.
    connect(DatNote, &ui::DataControl::recordsetNotified, this, [this](int reason) {
        if (reason != db::adRsnUpdate)
            showBoundFields();
    });
    // Enter in the search box searches, as the search tool does
    connect(MaskEdBox200, &QLineEdit::returnPressed, this, [this] { ActiveBar31->Tools(int(ToolRicerca)).Click(); });

    // Called last, when all the controls and tools that it is handed through the window exist.
    DizionForm(0, QStringLiteral("frmVAgend"), this);
}

frmVAgend::~frmVAgend() = default;

void frmVAgend::setTag(const QString &tag)
{
    tag_ = tag;
    // setFixedWidth sets the minimum and the maximum width together, so the other branch must
    // release both before the window can be widened again.
    if (tag_ == billTag || tag_ == documentTag) {
        setFixedWidth(ui::twipsToPixels(narrowWidth));
    } else {
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
    }
    // The marker also changes the height of the text box, and a marker that leaves the window size
    // alone brings no resize event, so the layout is run here directly.
    layOutControls();
}

void frmVAgend::bindFields(const QString &textField, const QString &text7Field, const QString &text77Field)
{
    textField_ = textField;
    text7Field_ = text7Field;
    text77Field_ = text77Field;
    // Showing the fields clears the change flags. Edits not yet passed to writeBoundFields are
    // lost when the binding changes.
    showBoundFields();
}

bool frmVAgend::textEditableAndBound() const
{
    return textBound() && !RichTextBox1->isReadOnly();
}

QString frmVAgend::text() const
{
    return richTextBoxText(RichTextBox1);
}

void frmVAgend::setText(const QString &text)
{
    QString plain = text;
    // The pairs must go first. If single CRs were replaced before them, "a\r\nb" would become
    // "a\n\nb" and gain an empty line.
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    plain.replace(u'\r', u'\n');
    RichTextBox1->setPlainText(plain);
}

int frmVAgend::SelAlignment() const
{
    const Qt::Alignment a = RichTextBox1->alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
        return AlignCenter;
    if (a & Qt::AlignRight)
        return AlignRight;
    // Justified text has no value of its own in the enum and is reported as left, although
    // hasFormatting counts it as formatting.
    return AlignLeft;
}

void frmVAgend::setSelAlignment(int alignment)
{
    RichTextBox1->setAlignment(alignment == AlignCenter  ? Qt::AlignHCenter
                               : alignment == AlignRight ? Qt::AlignRight
                                                         : Qt::AlignLeft);
}

// Shows the bound fields of DatNote's current record (none: empty boxes).
void frmVAgend::showBoundFields()
{
    // Keeps the textChanged handler quiet while the box is filled. The flag is cleared both in the
    // reset callback and after the call, since a flag left on would make later typing go
    // unnoticed.
    loading_ = true;
    atRoutineBoundaryResetting(
        QString(), [&] { loading_ = false; },
        [&] {
            const db::RecordsetPtr rs = DatNote->Recordset();
            if (textBound()) {
                const QString stored = currentFieldText(rs, textField_);
                if (isStoredRichText(stored))
                    RichTextBox1->setHtml(stored);
                else
                    setText(stored);
            }
            if (!text7Field_.isEmpty())
                Text7->setText(currentFieldText(rs, text7Field_));
            if (!text77Field_.isEmpty())
                Text77->setText(currentFieldText(rs, text77Field_));
        });
    loading_ = false;
    // What the boxes show now counts as unedited. Any move to another record ends here, so changed
    // texts have to be written before the move.
    textChanged_ = text7Changed_ = text77Changed_ = false;
}

void frmVAgend::writeBoundFields()
{
    const db::RecordsetPtr rs = DatNote->Recordset();
    if (!recordsetOpen(rs))
        return;
    // An untouched or locked note is not written, which leaves its stored form exactly as it was.
    // Each flag is cleared after its setValue, so a write that throws leaves the text marked as
    // changed.
    if (textChanged_ && textEditableAndBound()) {
        const QTextDocument &document = *RichTextBox1->document();
        rs->fields()[textField_].setValue(hasFormatting(document) ? document.toHtml() : text());
        textChanged_ = false;
    }
    if (text7Changed_ && !text7Field_.isEmpty() && !Text7->isReadOnly()) {
        rs->fields()[text7Field_].setValue(Text7->text());
        text7Changed_ = false;
    }
    if (text77Changed_ && !text77Field_.isEmpty() && !Text77->isReadOnly()) {
        rs->fields()[text77Field_].setValue(Text77->text());
        text77Changed_ = false;
    }
}

bool frmVAgend::loadFile(const QString &path)
{
    QFile file(db::hostPath(path));
    if (!QFileInfo(file).isFile())
        return false;
    if (!file.open(QIODevice::ReadOnly))
        throw ui::ControlError(75, QStringLiteral("Path/File access error: ") + path);
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    // decode() works lazily: the bytes are converted by this assignment to a QString. hasError()
    // tells nothing about them before that.
    QString content = utf8.decode(bytes);
    // Invalid UTF-8 selects the older code page; a lone byte E0 followed by a blank, for example,
    // cannot be UTF-8. Pure ASCII passes as UTF-8, which yields the same bytes on saving. Despite
    // its name the flag stands for the code page in agendaEncoding, with Latin-1 as the fallback,
    // and saveFile reads it to choose the encoding.
    fileInLatin1_ = utf8.hasError();
    if (fileInLatin1_) {
        QStringDecoder legacy(agendaEncoding);
        content = legacy.isValid() ? QString(legacy.decode(bytes)) : QString::fromLatin1(bytes);
    }
    // line by line: a closing line break adds no empty line
    content.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    content.replace(u'\r', u'\n');
    // Exactly one closing break is cut, and saveFile adds one again: "a\r\nb\r\n" is shown as two
    // lines and saved with the same bytes. Further empty lines at the end are kept.
    if (content.endsWith(u'\n'))
        content.chop(1);
    setText(content);
    return true;
}

void frmVAgend::ActiveBar31_ToolClick(ui::Tool *tool)
{
    atRoutineBoundary(QString(), [&] {
        const QString name = tool->Name();
        if (name == QLatin1String("Stampa")) {
            print();
        } else if (name == QLatin1String("Taglia")) {
            QTextCursor cursor = RichTextBox1->textCursor();
            if (cursor.hasSelection()) {
                // The clipboard receives plain text, so fonts and alignment are not carried to the
                // place of pasting.
                QGuiApplication::clipboard()->setText(cursor.selection().toPlainText());
                cursor.removeSelectedText();
            }
        } else if (name == QLatin1String("Copia")) {
            const QTextCursor cursor = RichTextBox1->textCursor();
            if (cursor.hasSelection())
                QGuiApplication::clipboard()->setText(cursor.selection().toPlainText());
        } else if (name == QLatin1String("Incolla")) {
            // the clipboard's text goes into the note as text
            RichTextBox1->insertPlainText(QGuiApplication::clipboard()->text());
        } else if (name == QLatin1String("Ricerca")) {
            search();
        } else if (name == QLatin1String("Tipo Carattere")) {
            chooseFont();
        } else if (name == QLatin1String("Grassetto")) {
            // The tool is switched first and the format follows its new state. The merge changes
            // just this one property and leaves the rest of the selection's formatting alone.
            tool->setChecked(!tool->Checked());
            QTextCharFormat format;
            format.setFontWeight(tool->Checked() ? QFont::Bold : QFont::Normal);
            RichTextBox1->mergeCurrentCharFormat(format);
        } else if (name == QLatin1String("Sottolineato")) {
            tool->setChecked(!tool->Checked());
            QTextCharFormat format;
            format.setFontUnderline(tool->Checked());
            RichTextBox1->mergeCurrentCharFormat(format);
        } else if (name == QLatin1String("Allin. Sx")) {
            setSelAlignment(AlignLeft);
        } else if (name == QLatin1String("Allin. Centro")) {
            setSelAlignment(AlignCenter);
        } else if (name == QLatin1String("Allin. Dx")) {
            setSelAlignment(AlignRight);
        } else if (name == QLatin1String("Salva Conf.")) {
            saveFile();
        } else if (name == QLatin1String("E.I.")) {
            tool->setChecked(!tool->Checked());
        }
        // Changing a paragraph's alignment moves neither cursor nor selection, so
        // RichTextBox1_SelChange is not called for it. The three alignment tools are brought in
        // line here after every click.
        checkAlignmentTool();
    });
}

void frmVAgend::checkAlignmentTool()
{
    const int alignment = SelAlignment();
    ActiveBar31->Tools(int(ToolAllinSx)).setChecked(alignment == AlignLeft);
    ActiveBar31->Tools(int(ToolAllinCentro)).setChecked(alignment == AlignCenter);
    ActiveBar31->Tools(int(ToolAllinDx)).setChecked(alignment == AlignRight);
}

void frmVAgend::RichTextBox1_SelChange()
{
    if (!textBound())
        return;
    const bool selected = RichTextBox1->textCursor().hasSelection();
    ActiveBar31->Tools(int(ToolTaglia)).setEnabled(selected);
    ActiveBar31->Tools(int(ToolCopia)).setEnabled(selected);
    const QTextCharFormat format = RichTextBox1->currentCharFormat();
    // Weights above bold also show the tool as pressed.
    ActiveBar31->Tools(int(ToolGrassetto)).setChecked(format.fontWeight() >= QFont::Bold);
    ActiveBar31->Tools(int(ToolSottolineato)).setChecked(format.fontUnderline());
    checkAlignmentTool();
    // Moving in the text dismisses the search box, except while search() itself is moving the
    // cursor.
    if (!searching_ && !MaskEdBox200->isHidden())
        MaskEdBox200->hide();
}

void frmVAgend::search()
{
    // The first click opens an empty box and stops. The next click, or Enter in the box, finds it
    // visible and runs the search below.
    if (MaskEdBox200->isHidden()) {
        MaskEdBox200->setText(QString());
        MaskEdBox200->show();
        MaskEdBox200->raise();
        MaskEdBox200->setFocus();
        return;
    }
    // The cursor moves below trigger RichTextBox1_SelChange, which would otherwise hide the search
    // box before a failed search returns the user to it. The local Reset object clears the flag on
    // each return and also when an exception passes.
    searching_ = true;
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{searching_};
    QTextCursor start = RichTextBox1->textCursor();
    // Each search starts at the top and drops the old selection, so the same word finds its first
    // occurrence again. An empty search word closes the box and leaves the cursor at the start.
    start.setPosition(0);
    RichTextBox1->setTextCursor(start);
    const QString wanted = MaskEdBox200->text();
    if (wanted.trimmed().isEmpty()) {
        MaskEdBox200->hide();
        RichTextBox1->setFocus();
        return;
    }
    if (!RichTextBox1->find(wanted)) {
        ui::MsgBox(DizionMsg(287), ui::vbInformation);
        MaskEdBox200->setText(QString());
        MaskEdBox200->setSelection(0, 26);
        MaskEdBox200->setFocus();
        return;
    }
    MaskEdBox200->hide();
    RichTextBox1->setFocus();
}

void frmVAgend::print()
{
    const db::RecordsetPtr rs = DatNote->Recordset();
    if (textEditableAndBound() && recordsetOpen(rs)) {
        // An editable bound note is saved before it is printed; Update runs just when an edit is
        // pending on the record.
        writeBoundFields();
        if (rs->EditMode() != db::adEditNone)
            rs->Update();
    }
    // the selection, or the whole text when nothing is selected
    QTextDocument document;
    const QTextCursor cursor = RichTextBox1->textCursor();
    if (cursor.hasSelection()) {
        QTextCursor(&document).insertFragment(cursor.selection());
    } else {
        std::unique_ptr<QTextDocument> copy(RichTextBox1->document()->clone());
        QTextCursor(&document).insertFragment(QTextDocumentFragment(copy.get()));
    }
    // The copied fragment carries explicit formatting but not the widget's font. Without this,
    // unformatted text would print in the application's default font.
    document.setDefaultFont(RichTextBox1->font());
    if (printFunction())
        printFunction()(document);
    else
        printOnCurrentPrinter(document);
}

void frmVAgend::chooseFont()
{
    const std::optional<QFont> chosen = ui::ChooseFont(RichTextBox1->currentFont());
    if (!chosen)
        return; // the dialog was cancelled
    QTextCharFormat format;
    format.setFontFamilies(QStringList{chosen->family()});
    // pointSizeF() is -1 for a font whose size was given in pixels; the present size is then kept.
    if (chosen->pointSizeF() > 0)
        format.setFontPointSize(chosen->pointSizeF());
    // Weight, italic, underline and strike-through are set even when they are off, so the choice
    // replaces the selection's earlier styles. The family set above makes hasFormatting true, and
    // a bound note is then stored as HTML.
    format.setFontWeight(chosen->bold() ? QFont::Bold : QFont::Normal);
    format.setFontItalic(chosen->italic());
    format.setFontUnderline(chosen->underline());
    format.setFontStrikeOut(chosen->strikeOut());
    RichTextBox1->mergeCurrentCharFormat(format);
}

void frmVAgend::saveFile()
{
    if (tag_ == documentTag) {
        hide(); // VisNote writes the rows
        return;
    }
    const QString content = text();
    const QString path = Text7->text();
    if (content.trimmed().isEmpty() || path.trimmed().isEmpty()) {
        ui::MsgBox(DizionMsg(28), ui::vbInformation);
        return;
    }
    if (!userEditsSettingsFiles()) {
        ui::MsgBox(DizionMsg(140), ui::vbInformation);
        return;
    }
    // One particular settings file, recognised by the end of its path in any letter case, gets its
    // own question; all others get message 3. Any answer but Yes leaves the file untouched.
    const int question = path.trimmed().endsWith(QLatin1String("Zavro-CRM.ini"), Qt::CaseInsensitive) ? 288 : 3;
    if (ui::MsgBox(DizionMsg(question), ui::vbQuestion + ui::vbYesNo, zavroTitle) != ui::vbYes)
        return;
    QByteArray bytes;
    const QString written = content + crlf;
    if (fileInLatin1_) {
        QStringEncoder legacy(agendaEncoding);
        bytes = legacy.isValid() ? QByteArray(legacy.encode(written)) : written.toLatin1();
    } else {
        bytes = written.toUtf8();
    }
    // the file is replaced as a whole: a failed write leaves the old one in place
    QSaveFile file(db::hostPath(path));
    // The checks run from left to right and stop at the first failure, a short write included. The
    // new content takes the old file's place in commit(), the last step.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ui::ControlError(75, QStringLiteral("Path/File access error: ") + path + QStringLiteral(" (") +
                                       file.errorString() + u')');
}

void frmVAgend::layOutControls()
{
    try {
        const int height = ui::pixelsToTwips(this->height());
        const int width = ui::pixelsToTwips(this->width());
        // At the design size the box is 6090 - 1100 = 4990 twips high, or 4610 with the agenda
        // marker. The note fields then start at 5080 or 4700, and the search box at 5230. The 380
        // twips thus keep the fields clear of the search box; without them it lies over Text7's
        // place, which is why search() raises it. The lower limits 300 and 600 keep the sizes
        // positive in a very small window.
        const int boxHeight = std::max(300, height - 1100 - (tag_ == agendaTag ? 380 : 0));
        const int boxWidth = std::max(600, width - 220);
        RichTextBox1->setGeometry(ui::twipsToPixelsRect(100, 60, boxWidth, boxHeight));
        const int noteTop = 60 + boxHeight + 30;
        const int noteWidth = boxWidth / 2 - 30;
        Text7->setGeometry(ui::twipsToPixelsRect(100, noteTop, noteWidth, 315));
        // With a box 8660 twips wide each field gets 4300. The second starts at 4460 and ends at
        // 8760, level with the right edge of the text box.
        Text77->setGeometry(ui::twipsToPixelsRect(100 + boxWidth / 2 + 30, noteTop, noteWidth, 315));
        MaskEdBox200->setGeometry(ui::twipsToPixelsRect(100, height - 860, 3000, 315));
        const int barHeight = ActiveBar31->sizeHint().height();
        // The bar is placed in pixels, unlike the controls above, because sizeHint() already gives
        // pixels.
        ActiveBar31->setGeometry(0, this->height() - barHeight, this->width(), barHeight);
    } catch (...) {
        // the layout follows the next resize
    }
}

void frmVAgend::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    layOutControls();
}

void frmVAgend::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    layOutControls();
    if (RichTextBox1->isEnabled())
        RichTextBox1->setFocus();
}

void frmVAgend::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // When the window becomes active again the text gets the focus, unless the search box is open:
    // after the "not found" message the user goes on typing there.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && RichTextBox1->isEnabled() &&
        MaskEdBox200->isHidden())
        RichTextBox1->setFocus();
}

void frmVAgend::done(int result)
{
    // Must come before QDialog::done, which hides the window and ends the modal loop; the opener
    // then finds the fields already written.
    closing();
    QDialog::done(result);
}

// The window closes: the edited texts go into their fields; the general notes (opened by
// the window itself) take the trimmed text and are written. Errors here are passed over.
void frmVAgend::closing()
{
    // The texts are written once in the life of the window, even if done() is called again.
    if (closed_)
        return;
    closed_ = true;
    try {
        writeBoundFields();
    } catch (...) {
    }
    // A separate try block, so that a failure while writing the bound fields does not keep the
    // general notes from being stored.
    try {
        const db::RecordsetPtr rs = DatNote->Recordset();
        if (!ownConnection || !textEditableAndBound() || textTag_ == QLatin1String("**") || !recordsetOpen(rs))
            return;
        const QString trimmed = text().trimmed();
        // With no row at all, an empty note creates none. A row already being added is used as it
        // is and not added twice.
        if (rs->RecordCount() == 0 && rs->EditMode() != db::adEditAdd) {
            if (trimmed.isEmpty())
                return;
            rs->AddNew(); // the general notes get their row with the first note
        }
        rs->fields()[textField_].setValue(trimmed);
        // By ADO's rule a Move saves a pending edit first, so moving by zero rows writes the
        // record and stays on it.
        if (textTag_ == QLatin1String("*"))
            rs->Move(0);
    } catch (...) {
    }
}
