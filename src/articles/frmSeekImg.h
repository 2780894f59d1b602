#pragma once
// The picture window ("Immagine"): shows one picture. Here it serves the login's showcase
// tiles: a short preview of the tile's picture that closes by itself after about two
// seconds unless it is clicked; a click opens the tile's target.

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
//   Text2: the kind of picture: "3" a tile preview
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

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString tag_;
    int ticks_ = 0;
};

// Prepares the picture window and shows it modally; the window is deleted afterwards.
// Mode 2 (a showcase tile of the login): `tool` is the tile; the picture is the picture
// folder's file named after the tile's caption ("-US" outside Italy, ".Jpg"), shown with
// the tile's tool-tip, and the tile's tag is the target a click opens. `enabled` is the
// state of the window's file tools. A missing picture shows message 32 with its path.
void VisImgArt(frmSeekImg *window, ui::Tool *tool, int mode, bool enabled);

// Opens a tile's target: web addresses (http, https) and existing document files only,
// through the desktop; anything else is refused with message 32. Replaceable in tests.
void setTileTargetOpener(std::function<bool(const QString &)> opener);
