#pragma once
// The attached documents of one record ("Documenti Allegati", registry key "Duecento" while
// open): the rows of an attachment table (tbDocc) of the record's database, in protocol
// order. The user makes a document from a template of the documents folder ("Nuovo"), links
// an existing file ("Allega Doc."), opens ("Apre", double click), fills its bookmarks with the
// calling job's header ("Compila Dati"), attaches the product sheets of a job's articles
// ("Compila SP"), and deletes one row or all of them ("Elimina", with "Sommatoria"); only the
// files the program made are deleted with their rows. Opened by ApriDocAllegati.

#include "platform/db/Recordset.h"

#include <QDialog>
#include <QString>
#include <QVariant>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class MaskEdBox;
class Tool;
} // namespace ui

class frmGestDocc : public QDialog
{
    Q_OBJECT
public:
    explicit frmGestDocc(QWidget *parent = nullptr);
    ~frmGestDocc() override;

    QString Tag() const { return tag_; } // the caller code
    void setTag(const QString &tag) { tag_ = tag; }

    // Public members set by the opener and the attachment-type list.
    QString RifMsg;
    QString RifTabDB;
    QString RifTabSQL;

    ui::CommandBar *ActiveBarDocc;
    ui::DataControl *DatDocc;
    ui::DataGrid *GridDocc;
    QComboBox *Drive1;
    ui::MaskEdBox *MaskEdBox11; // search by protocol
    ui::MaskEdBox *MaskEdBox12; // search by note
    QLabel *LabelFile1;
    QLineEdit *TextRif;    // the owning record's number
    QLineEdit *TextRif1;   // the party code
    QLineEdit *TextApri;   // the file chosen for linking
    QRadioButton *Option4; // "Tutti"
    QRadioButton *Option5; // "Documento"
    QRadioButton *Option6; // "Foglio Excel"
    QRadioButton *Option8; // "Immagine"
    QRadioButton *Option7; // "Disegno"
    QRadioButton *Option9; // "Altro ..."

    // The grid's database file (the grid's Tag).
    QString databaseFile;
    bool editFlag = false;
    bool fillFlag = false;

    // The chosen document type (the "Tipo Doc." list), -1 for none.
    int docType() const;
    // The list filtered by the option buttons and the attachment type, in `order`.
    void ElabVis(const QString &order);
    // "Nuovo" and "Allega Doc.": a local copy of the type's template, or the chosen file.
    void DocCmdNew();
    // "Elimina": the current row, or with "Sommatoria" every row of the record.
    void CancAllegati();
    // "Compila Dati": the bookmarks of the current .DOCX filled from the calling window's header.
    void CompilaDati();
    // "Compila SP": the product sheets of the job's articles attached.
    void CompilaDatiSP();
    // The tool clicks.
    void ActiveBarDocc_ToolClick(ui::Tool *tool);
    // The current row's file label and drive list.
    void DatDocc_MoveComplete();
    // The grid's buttons: "Run", "Sch. Prod.", "C/NC".
    void GridDocc_ButtonClick(int column);

    // Shows the window modally (or hands it to the test's runner).
    void showModal();
    // Test hook: in place of the modal event loop, showModal shows the window and hands it
    // to the runner, then returns. Empty: the loop.
    static void setModalRunner(std::function<void(frmGestDocc &)> runner);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void fillAttachmentTypes();
    void attachmentTypeChosen();
    void docTypeChosen();
    QString keyCondition(QVariantList &values) const;
    void requery();
    void writeCell(const QString &field, const QVariant &value);
    void afterColUpdate(int column);
    void search(ui::MaskEdBox *box, const QString &field);

    QString tag_;
    int storedDocType_ = 4;
    bool busy_ = false;
    bool cellChecksAside_ = false; // a deletion runs: the cell checks stand aside
    short lockFlag_ = 0;
};

// Opens the attachments of one record modally: caller code, the database file's full stored
// path, the attachment table, the owner kind (TIPOSQL), the record's number (or text key for
// caller code 5001), the party code and the edit flag (-1 editable). Returns once the window
// has closed and been unloaded.
void ApriDocAllegati(const QString &callerCode, const QString &databaseFile, const QString &table,
                     const QString &ownerKind, const QVariant &record, const QVariant &partyCode, short editFlag);
