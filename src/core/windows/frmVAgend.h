#pragma once
// The notes window "Note": a rich-text box with a formatting toolbar at the bottom, a
// search box and two short note fields. VisNote prepares it for one use and shows it
// modally; nothing else opens it.
//
// The text box and the two note fields may be bound to fields of the data control DatNote:
// they show the field of the current record and, once the user changed them, write their
// text back when they are left and when the window closes. A note with formatting (bold,
// underline, fonts, alignment) is kept as rich text, any other as plain text with CR LF
// line breaks, so that every other reader of the notes sees their plain text.

#include "core/DataAccess.h"

#include <QDialog>
#include <QString>
#include <functional>

class QLineEdit;
class QTextDocument;
class QTextEdit;
namespace ui
{
class CommandBar;
class DataControl;
class MaskEdBox;
class Tool;
} // namespace ui

class frmVAgend : public QDialog
{
    Q_OBJECT
public:
    // Positions of the tools in ActiveBar31's collection.
    enum ToolIndex {
        ToolStampa = 0,
        ToolTaglia = 1,
        ToolCopia = 2,
        ToolIncolla = 3,
        ToolRicerca = 4,
        ToolTipoCarattere = 5,
        ToolGrassetto = 6,
        ToolSottolineato = 7,
        ToolAllinSx = 8,
        ToolAllinCentro = 9,
        ToolAllinDx = 10,
        ToolSalvaConf = 11,
        ToolEI = 12,
    };
    // Alignment values of a selection.
    enum Alignment : int { AlignLeft = 0, AlignRight = 1, AlignCenter = 2 };

    explicit frmVAgend(QWidget *parent = nullptr);
    ~frmVAgend() override;

    QTextEdit *RichTextBox1;
    ui::DataControl *DatNote;
    ui::CommandBar *ActiveBar31;
    QLineEdit *Text7;
    QLineEdit *Text77;
    ui::MaskEdBox *MaskEdBox200;

    // The window's marker: "Note Distinta", "Note Documento", "Agenda + Note Doc.ti".
    QString Tag() const { return tag_; }
    void setTag(const QString &tag);
    // The text box's marker: "*" the general notes, "**" a memo of the catalogue.
    QString textTag() const { return textTag_; }
    void setTextTag(const QString &tag) { textTag_ = tag; }

    // Binds the text box (and the two note fields) to fields of DatNote; an empty name
    // leaves the control unbound. The current record is shown at once.
    void bindFields(const QString &textField, const QString &text7Field = QString(),
                    const QString &text77Field = QString());
    QString textField() const { return textField_; }
    bool textBound() const { return !textField_.isEmpty(); }
    // True when the text box is bound and may be edited (not locked).
    bool textEditableAndBound() const;

    // The connection the window opened for DatNote itself (the general notes).
    ConnectionPtr ownConnection;

    // The text as the box holds it, paragraphs joined by CR LF; and the same to set it.
    QString text() const;
    void setText(const QString &text);

    // The alignment of the selection (its first paragraph) and the selection's alignment set.
    int SelAlignment() const;
    void setSelAlignment(int alignment);

    // Writes the changed texts of the bound controls into their fields (no save).
    void writeBoundFields();

    // The edited file (Text7 holds its path): loads it into the box; false when it does not
    // exist. The file is written back in the encoding it was read in.
    bool loadFile(const QString &path);

    void ActiveBar31_ToolClick(ui::Tool *tool);
    void RichTextBox1_SelChange();

    // Prints a note on the current printer; tests replace it (an empty function puts the
    // printer back). Returns the replaced function.
    using PrintFunction = std::function<void(const QTextDocument &document)>;
    static PrintFunction setPrintFunction(PrintFunction print);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    // Every way the window closes (Esc, the close button, the code) passes here.
    void done(int result) override;

private:
    void showBoundFields();
    void layOutControls();
    void checkAlignmentTool();
    void search();
    void print();
    void chooseFont();
    void saveFile();
    void closing();

    QString tag_;
    QString textTag_;
    QString textField_;
    QString text7Field_;
    QString text77Field_;
    bool loading_ = false;
    bool textChanged_ = false;
    bool text7Changed_ = false;
    bool text77Changed_ = false;
    bool closed_ = false;
    bool searching_ = false;
    bool fileInLatin1_ = false;
};

// True when the logged-in user may change the settings files (file-type programs,
// cash registers): ADMIN and SERVICE only.
bool userEditsSettingsFiles();

// The rich-text form in which a formatted note is stored; a stored text that begins with
// it is shown as rich text.
bool isStoredRichText(const QString &stored);
