#pragma once
// The masked edit box. Its mask uses the old masked-edit syntax:
//   "#" a digit, "9" a digit (optional), "?" a letter, "A" a letter or digit, "a" a letter
//   or digit (optional), "&" any character, "C" any character (optional), ">" what follows
//   in upper case, "<" in lower case, "\x" the character x; every other character is a
//   literal shown as it stands.
// Positions not yet typed show the prompt character ("_"). Text is what the box shows,
// literals and prompt characters included ("__-__-__" when empty); ClipText leaves out the
// literals and the prompt characters ("010125" for "01-01-25"). Without a mask the box is a
// plain text box limited to MaxLength characters; its Format (the old runtime's Format
// patterns) is applied to what it shows when it is left and when it shows a field.
//
// Bound to a data control and a field (DataSource, DataField) the box shows the field of
// the current record (through the mask, or through Format) and, when its text was changed
// (DataChanged), writes it back when the user leaves it: ClipText with a mask, the text
// otherwise, read as the field's type. The record is saved when it is left or by the
// window's routines; DataChanged stays set until the box shows a record again.
//
// Leaving the box raises Validate: a handler that sets cancel keeps the focus in the box
// (nothing is written then). GotFocus and LostFocus follow the focus.
//
// A six-digit date box ("##-##-##", "0#-##-##") holds a two-digit year; a user who types or
// pastes the year in four digits ("12/16/2026") goes on typing past the box's end. Those
// digits are not dropped: two of them after the box's year make the four-digit year, which
// the box keeps as its two digits when the two-digit-year rule gives that year back ("26"
// for 2026); any other year typed so (1926, or one, three or more digits past the end) empties
// the box's year, so that the box holds no date and its check refuses it. A box never keeps
// a year other than the one typed.
//
// A date box ("##-##-##", "##/##/##") reads a date typed with separators ("/", "-" or ".")
// in its own order, the installation's: a day or month typed with one digit and followed by a
// separator takes its leading zero and the box goes on to the next part ("1/5/2027" shows
// "01-05-27"); after a part of two digits the separator is the one the box shows. Pasted text
// goes in as typed.

#include "platform/widgets/DataControl.h"

#include <QLineEdit>
#include <QMetaMethod>
#include <QPointer>

namespace ui
{

// The Qt input mask of an old mask with its prompt character, and which positions of the
// shown text are literals.
struct TranslatedMask {
    QString qtMask;
    QList<bool> literal;
};
TranslatedMask translateMask(const QString &mask, QChar promptChar);

class MaskEdBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit MaskEdBox(QWidget *parent = nullptr);

    // The text with its literals and prompt characters; set it with setText (a text
    // without the literals fills the placeholders in order).
    QString Text() const;
    QString ClipText() const;
    QString Mask() const { return mask_; }
    void setMask(const QString &mask);
    int MaxLength() const { return maxLength(); }
    QString Format() const { return format_; }
    void setFormat(const QString &pattern) { format_ = pattern; }
    QString PromptChar() const { return QString(promptChar_); }
    void setPromptChar(const QString &promptChar);
    QString ToolTipText() const { return toolTip(); }
    void setToolTipText(const QString &text) { setToolTip(text); }
    QString Tag() const { return tag_; }
    void setTag(const QString &tag) { tag_ = tag; }

    DataControl *DataSource() const { return dataSource_; }
    void setDataSource(DataControl *dataSource);
    QString DataField() const { return dataField_; }
    void setDataField(const QString &field);
    bool DataChanged() const { return dataChanged_; }
    // A handler checks the box's text when the user leaves it.
    bool hasValidateHandler() const { return isSignalConnected(QMetaMethod::fromSignal(&MaskEdBox::Validate)); }
    void setDataChanged(bool changed) { dataChanged_ = changed; }

signals:
    void Validate(bool &cancel);
    void GotFocus();
    void LostFocus();
    void Change();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // A box of a date: "##-##-##", "0#-##-##" or "##/##/##".
    bool isDateBox() const;
    // A separator typed into a date box (see above).
    void typeDateSeparator();
    // A digit typed past the end of a six-digit date box (see above).
    void typePastDateBox(QChar digit);
    // Empties the year of a date box that was typed past its end with no year the box keeps.
    void refuseYearTypedPast();
    // Pasted text on a six-digit date box goes in as if typed, character by character.
    void pasteIntoDateBox();

    void loadFromField();
    void writeToField();
    void applyFormat();

    QString mask_;
    QChar promptChar_ = u'_';
    QList<bool> literal_;
    QString format_;
    QString tag_;
    QPointer<DataControl> dataSource_;
    QList<QMetaObject::Connection> dataConnections_;
    QString dataField_;
    bool dataChanged_ = false;
    bool focused_ = false;
    QString digitsPastDateBox_;
    // The text the box selected as a click gave it the focus (its GotFocus routine selects
    // what the user is to type over): the click keeps it instead of placing the cursor.
    int clickSelectionStart_ = -1, clickSelectionLength_ = 0;
};

} // namespace ui
