#include "platform/widgets/MaskEdBox.h"

#include "platform/ui/ValueText.h"
#include "platform/vb/Dates.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace ui
{

TranslatedMask translateMask(const QString &mask, QChar promptChar)
{
    TranslatedMask result;
    if (mask.isEmpty())
        return result;
    // Characters that Qt's masks read as placeholders or switches: as literals they are escaped.
    static const QString qtSpecial = QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{};");
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        QString placeholder;
        switch (c.unicode()) {
        case '#':
            placeholder = QStringLiteral("9");
            break;
        case '9':
            placeholder = QStringLiteral("0");
            break;
        case '?':
            placeholder = QStringLiteral("A");
            break;
        case 'A':
            placeholder = QStringLiteral("N");
            break;
        case 'a':
            placeholder = QStringLiteral("n");
            break;
        case '&':
            placeholder = QStringLiteral("X");
            break;
        case 'C':
            placeholder = QStringLiteral("x");
            break;
        case '>':
        case '<':
            result.qtMask += c;
            continue;
        default:
            break;
        }
        if (!placeholder.isEmpty()) {
            result.qtMask += placeholder;
            result.literal << false;
            continue;
        }
        QChar literal = c;
        if (c == u'\\') {
            if (i + 1 >= mask.size())
                break;
            literal = mask.at(++i);
        }
        if (qtSpecial.contains(literal))
            result.qtMask += u'\\';
        result.qtMask += literal;
        result.literal << true;
    }
    result.qtMask += u';';
    result.qtMask += promptChar;
    return result;
}

namespace
{
// The field's value as the box last showed it.
const char *const storedTextProperty = "zavroStoredText";

// The separators a user types between the day, the month and the year of a date.
const QString dateSeparators = QStringLiteral("/-.");

// The old control's length of a box without a mask.
constexpr int defaultMaxLength = 64;

// A free-text box takes as many characters as its column holds: typing stops there, never
// before (at the default length) nor after (the write would be refused).
void fitToColumnLength(MaskEdBox &box, const db::Recordset &rs)
{
    if (!box.Mask().isEmpty())
        return;
    for (const db::ColumnInfo &column : rs.columns())
        if (column.name.compare(box.DataField(), Qt::CaseInsensitive) == 0) {
            if (column.type == db::adVarWChar && column.definedSize > 0 &&
                (box.maxLength() == defaultMaxLength || box.maxLength() > column.definedSize))
                box.setMaxLength(column.definedSize);
            return;
        }
}
} // namespace

MaskEdBox::MaskEdBox(QWidget *parent) : QLineEdit(parent)
{
    setMaxLength(defaultMaxLength);
    connect(this, &QLineEdit::textEdited, this, [this] { dataChanged_ = true; });
    connect(this, &QLineEdit::textChanged, this, [this] { emit Change(); });
}

QString MaskEdBox::Text() const
{
    return mask_.isEmpty() ? text() : displayText();
}

QString MaskEdBox::ClipText() const
{
    if (mask_.isEmpty())
        return text();
    const QString shown = displayText();
    QString clip;
    for (qsizetype i = 0; i < shown.size(); ++i)
        if (!literal_.value(i, false) && shown.at(i) != promptChar_)
            clip += shown.at(i);
    return clip;
}

void MaskEdBox::setMask(const QString &mask)
{
    const QString before = mask_.isEmpty() ? text() : ClipText();
    mask_ = mask;
    const TranslatedMask translated = translateMask(mask, promptChar_);
    literal_ = translated.literal;
    setInputMask(translated.qtMask);
    if (mask.isEmpty())
        setMaxLength(defaultMaxLength);
    setText(before);
}

void MaskEdBox::setPromptChar(const QString &promptChar)
{
    promptChar_ = promptChar.isEmpty() ? QChar(u' ') : promptChar.at(0);
    if (!mask_.isEmpty())
        setMask(mask_);
}

void MaskEdBox::setDataSource(DataControl *dataSource)
{
    for (const auto &c : dataConnections_)
        disconnect(c);
    dataConnections_.clear();
    dataSource_ = dataSource;
    if (dataSource) {
        dataConnections_ << connect(dataSource, &DataControl::recordsetBound, this, &MaskEdBox::loadFromField);
        dataConnections_ << connect(dataSource, &DataControl::recordsetNotified, this, &MaskEdBox::loadFromField);
    }
    loadFromField();
}

void MaskEdBox::setDataField(const QString &field)
{
    dataField_ = field;
    loadFromField();
}

void MaskEdBox::loadFromField()
{
    db::RecordsetPtr rs = dataSource_ ? dataSource_->Recordset() : nullptr;
    if (!rs || dataField_.isEmpty())
        return;
    QVariant value;
    try {
        if (rs->State() == db::adStateOpen && (rs->EditMode() == db::adEditAdd || (!rs->Bof() && !rs->Eof())))
            value = rs->fields().Item(dataField_).Value();
        fitToColumnLength(*this, *rs);
    } catch (const db::DbException &) {
        value.clear();
    }
    // a six-digit date box shows a date stored with its century through the date rule
    // the field's value as shown, for the form of a date written back
    const QString stored = value.isNull() ? QString() : value.toString();
    setProperty(storedTextProperty, stored);
    if (!mask_.isEmpty())
        setText(isDateTextPattern(mask_) ? sixDigitDateText(stored) : stored);
    else
        setText(ui::displayText(value, format_));
    dataChanged_ = false;
}

void MaskEdBox::writeToField()
{
    db::RecordsetPtr rs = dataSource_ ? dataSource_->Recordset() : nullptr;
    if (!rs || dataField_.isEmpty() || !dataChanged_)
        return;
    try {
        db::Field field = rs->fields().Item(dataField_);
        QString typed = mask_.isEmpty() ? text() : ClipText();
        if (isDateTextPattern(mask_))
            typed = storedDateTextLike(typed, property(storedTextProperty).toString());
        const auto value = valueFromText(typed, field.Type());
        if (!value) {
            dataSource_->reportError(13, QStringLiteral("Type mismatch"));
            return;
        }
        if (field.Value() != *value)
            field.setValue(*value);
    } catch (const db::DbException &e) {
        dataSource_->reportError(e);
    }
}

void MaskEdBox::applyFormat()
{
    if (format_.isEmpty() || !mask_.isEmpty() || text().isEmpty())
        return;
    const QString formatted = ui::displayText(text(), format_);
    if (formatted != text())
        setText(formatted);
}

void MaskEdBox::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    focused_ = true;
    digitsPastDateBox_.clear();
    emit GotFocus();
    clickSelectionStart_ = -1;
    if (event->reason() == Qt::MouseFocusReason && hasSelectedText()) {
        clickSelectionStart_ = selectionStart();
        clickSelectionLength_ = selectedText().size();
    }
}

void MaskEdBox::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    // the click that gave the focus keeps what the box selected then: typing replaces it
    if (clickSelectionStart_ >= 0) {
        setSelection(clickSelectionStart_, clickSelectionLength_);
        clickSelectionStart_ = -1;
    }
}

bool MaskEdBox::isDateBox() const
{
    return isDateTextPattern(mask_) || mask_ == QLatin1String("##/##/##");
}

void MaskEdBox::keyPressEvent(QKeyEvent *event)
{
    if (!isDateBox()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        pasteIntoDateBox();
        event->accept();
        return;
    }
    const QString typed = event->text();
    if (typed.size() == 1 && dateSeparators.contains(typed.at(0))) {
        typeDateSeparator();
        event->accept();
        return;
    }
    if (typed.size() == 1 && typed.at(0).isDigit() && !hasSelectedText() && cursorPosition() >= displayText().size()) {
        typePastDateBox(typed.at(0));
        event->accept();
        return;
    }
    // any other key (a digit inside the box, a correction) starts the year's digits afresh
    if (!typed.isEmpty() || event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
        digitsPastDateBox_.clear();
    QLineEdit::keyPressEvent(event);
}

void MaskEdBox::typeDateSeparator()
{
    // a separator after the year's digits typed past the box's end ends no part
    if (!digitsPastDateBox_.isEmpty() || hasSelectedText())
        return;
    QString shown = displayText();
    const int at = cursorPosition();
    int start = at, end = at;
    while (start > 0 && !literal_.value(start - 1, true))
        --start;
    while (end < shown.size() && !literal_.value(end, true))
        ++end;
    // one digit typed into a part of two that another part follows: a one-digit day or month
    if (at - start != 1 || end - start != 2 || end >= shown.size() || !shown.at(start).isDigit())
        return;
    shown[start + 1] = shown.at(start);
    shown[start] = u'0';
    setText(shown);
    int next = end;
    while (next < shown.size() && literal_.value(next, false))
        ++next;
    setCursorPosition(next);
    dataChanged_ = true;
}

void MaskEdBox::typePastDateBox(QChar digit)
{
    digitsPastDateBox_ += digit;
    if (digitsPastDateBox_.size() < 2)
        return;
    const QString shown = displayText();
    const QString year = shown.right(2) + digitsPastDateBox_;
    digitsPastDateBox_.clear();
    const bool fourDigits = year.size() == 4 && !year.contains(promptChar_);
    if (fourDigits && vb::fourDigitYear(year.right(2).toInt()) == year.toInt()) {
        setText(shown.left(shown.size() - 2) + year.right(2));
        setCursorPosition(displayText().size());
        dataChanged_ = true;
        return;
    }
    refuseYearTypedPast();
}

void MaskEdBox::refuseYearTypedPast()
{
    digitsPastDateBox_.clear();
    const QString shown = displayText();
    setText(shown.left(shown.size() - 2));
    dataChanged_ = true;
}

void MaskEdBox::pasteIntoDateBox()
{
    const QString pasted = QGuiApplication::clipboard()->text();
    for (const QChar c : pasted) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        keyPressEvent(&key);
    }
}

void MaskEdBox::contextMenuEvent(QContextMenuEvent *event)
{
    if (!isDateBox()) {
        QLineEdit::contextMenuEvent(event);
        return;
    }
    // the menu's paste goes in as typed, as Ctrl+V does
    QMenu *menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction *action : menu->actions())
        if (action->objectName() == QLatin1String("edit-paste")) {
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, &MaskEdBox::pasteIntoDateBox);
        }
    menu->popup(event->globalPos());
}

void MaskEdBox::focusOutEvent(QFocusEvent *event)
{
    // A box that never had the focus in (the focus was taken back before it arrived) has
    // nothing to check; switching windows or opening a menu is not leaving the box.
    const bool leaving = focused_ && event->reason() != Qt::ActiveWindowFocusReason &&
                         event->reason() != Qt::PopupFocusReason && event->reason() != Qt::MenuBarFocusReason;
    if (leaving) {
        // a year begun past the end of a date box and not finished is no year the box keeps
        if (!digitsPastDateBox_.isEmpty())
            refuseYearTypedPast();
        bool cancel = false;
        emit Validate(cancel);
        if (cancel) {
            QLineEdit::focusOutEvent(event);
            setFocus(Qt::OtherFocusReason);
            return;
        }
        focused_ = false;
        writeToField();
        applyFormat();
    }
    QLineEdit::focusOutEvent(event);
    if (leaving)
        emit LostFocus();
}

} // namespace ui
