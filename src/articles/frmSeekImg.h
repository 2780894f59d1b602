#pragma once
// The picture window ("Immagine"): shows one picture and, when its caller allows it, lets the
// user choose another picture file, store it, delete it and print the window. It serves
//   - an article's picture: the file <code><suffix> of the company's IMMAGINI folder, the
//     suffix (".JPG") kept in the article's IMMAGINE; or, with the option ImageArt, the path
//     listed for the article's code in tbImmagini (below the drive ImageUnit);
//   - the picture of another record, whose path is kept in its PATHH and its drive in RETE;
//   - the login's showcase tiles: a short preview of the tile's picture that closes by
//     itself after about two seconds unless it is clicked; a click opens the tile's target.

#include "platform/db/Recordset.h"
#include "ui_frmSeekImg.h"
#include <QDialog>
#include <QString>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTimer;
namespace ui
{
class CommandBar;
class Tool;
} // namespace ui

// The form's controls:
//   Text1: the path of the picture or, in a preview, the tile's target
//   Text2: the kind of picture: "" an article's picture in the company's IMMAGINI folder,
//          "1" an article's picture listed in tbImmagini, "2" another record's picture,
//          "3" a tile preview
//   Check1: a chosen picture is not stored yet
class frmSeekImg : public QDialog, public Ui::frmSeekImgForm
{
    Q_OBJECT
public:
    explicit frmSeekImg(QWidget *parent = nullptr);
    ~frmSeekImg() override;

    QTimer *Timer1;

    QString Tag() const { return tag_; }
    void setTag(const QString &tag) { tag_ = tag; }
    // The ticks of the preview's timer so far.
    int ticks() const { return ticks_; }

    // A click on the picture: in a preview with a target, stops the timer and opens it.
    void Picture1_Click();
    void Timer1_Timer();
    // Sizes the window to its picture.
    void FitImg();
    // "Apre File" (F4): chooses a picture file and shows it, not stored yet.
    void OpenImg();
    // "Salva" (F3), and closing with a chosen picture: stores it (message 3 first).
    void SaveImg();
    // "Cancella" (F5): removes the stored picture (message 3 first).
    void DeleteImg();
    // "Stampa" (F8): prints the window (message 118 first).
    void PrintImg();
    // "Uscita", Esc: closes; a chosen picture not stored yet is offered for storing first.
    void Unload();

    // The caller's record (every kind but the preview).
    db::RecordsetPtr DatSeekImg;

    // Test hook: in place of the modal loop, the window is shown and handed to the runner.
    static void setModalRunner(std::function<void(frmSeekImg &)> runner);
    void showModal();

    // Closing by the window's frame or a timer: as "Uscita".
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ActiveBar21_ToolClick(ui::Tool *tool);
    bool fileToolsEnabled();

    QString tag_;
    bool unloading_ = false;
    int ticks_ = 0;
};

// Prepares the picture window and shows it modally; the window is deleted afterwards.
// Mode 2 (a showcase tile of the login): `tool` is the tile; the picture is the picture
// folder's file named after the tile's caption ("-US" outside Italy, ".Jpg"), shown with
// the tile's tool-tip, and the tile's tag is the target a click opens. `enabled` is the
// state of the window's file tools. A missing picture shows message 32 with its path.
void VisImgArt(frmSeekImg *window, ui::Tool *tool, int mode, bool enabled);
// Kind 0 (a record's picture, `source` with PATHH and RETE) or 1 (an article's picture,
// `source` with CODICE and IMMAGINE): shows the picture of the current record of `source`;
// with `enabled` the file tools can replace or delete it. A picture file that is missing is
// reported (message 32 with its path) and its reference kept.
void VisImgArt(frmSeekImg *window, const db::RecordsetPtr &source, int mode, bool enabled);

// The company's picture folder, as stored (CartellaCondivisa + "DITTA" + the company number
// + "\IMMAGINI\").
QString companyPictureFolder();
// The file name of an article's picture: the code, upper case, and the suffix with its dot;
// empty when the code is not one plain file name (separators, "..", a drive) or the suffix
// is not a plain suffix.
QString articlePictureName(const QString &code, const QString &suffix);

// Opens a tile's target: web addresses (http, https) and existing document files only,
// through the desktop; anything else is refused with message 32. Replaceable in tests.
void setTileTargetOpener(std::function<bool(const QString &)> opener);
