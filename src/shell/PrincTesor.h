#pragma once
// The main window: the program's MDI frame. Its command bar `ActiveBarPrc` carries the
// menus, the treasury and analytical toolbars and the status bar; its image lists hold the
// tool pictures of every window; its progress bar shows the loading of the company's
// options. Start-up creates it, registers it as "Zero" and shows it; it restores its
// position and size on load, keeps the task monitor in its corner, asks before the user
// closes it and, on unload, saves its position and ends the program.

#include "core/ImageLists.h"
#include "core/MainWindowLink.h"
#include "platform/widgets/CommandBar.h"

#include <QColor>
#include <QMainWindow>
#include <QMdiArea>
#include <QPixmap>

class MonitorPlacementKeeper;
class QCheckBox;
class QProgressBar;

// The frame's client area: its colour and the background picture, centred.
class BackgroundMdiArea : public QMdiArea
{
    Q_OBJECT
public:
    explicit BackgroundMdiArea(QWidget *parent = nullptr);
    void setPicture(const QPixmap &picture);
    QPixmap picture() const { return picture_; }
    void setColor(const QColor &color);
    QColor color() const { return color_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap picture_;
    QColor color_ = Qt::white;
};

class PrincTesor : public QMainWindow, public MainWindowLink
{
    Q_OBJECT
public:
    // The unload modes of QueryUnload: closed by the user from the window's controls, or by
    // the program.
    enum UnloadMode { vbFormControlMenu = 0, vbFormCode = 1 };

    explicit PrincTesor(QWidget *parent = nullptr);
    ~PrincTesor() override;

    ui::CommandBar *ActiveBarPrc;
    QProgressBar *ProgressBar1;
    QCheckBox *Check1; // the placement option of the windows it opens (hidden, unchecked)
    ImageLists IL;     // IL_STAT, IL_DOC, IL_BODY, IL_TLB, IL_LOG, IL_ALA, IL_TCK

    // "END" after a maintenance run that leaves the program unusable until it starts again.
    QString Tag() const override { return tag_; }
    void setTag(const QString &tag) override { tag_ = tag; }

    // What the shared screen routines reach through the registry.
    QWidget *frame() override { return this; }
    QMdiArea *clientArea() override { return mdi_; }
    ui::CommandBar *commandBar() override { return ActiveBarPrc; }
    ImageLists &imageLists() override { return IL; }
    // The value of the hidden check box `Check1`: 0 top left, 1 centred.
    short placementOption() const override;
    QProgressBar *progressBar() override { return ProgressBar1; }

    BackgroundMdiArea *mdiArea() const { return mdi_; }
    // The picture of the client area (a null picture shows none).
    void setPicture(const QPixmap &picture) { mdi_->setPicture(picture); }
    // The background colour of the client area.
    void setBackColor(const QColor &color) { mdi_->setColor(color); }

    // The frame was found minimised by a resize and has not been activated since.
    bool minimizedFlag() const;
    // True once the unload has run (the program is leaving).
    bool unloaded() const { return unloaded_; }

    // Asks before the user closes the frame (catalogue message 129); sets cancel to 1 when
    // the user chooses Cancel. A close by the program asks nothing.
    void QueryUnload(int &cancel, int unloadMode);
    // The "Imposta Stampante" command: the printer set-up dialog; nothing is reported.
    void ImpostaStampante();

    // The command bar as the system defines it (exposed so that tests can compare it).
    static void defineCommandBar(ui::CommandBar &bar);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void Form_Load();
    // Shows the time of day in the status bar's panel "SB3", as the options loader does.
    void showTime();
    void Form_Unload();
    void onToolClick(ui::Tool *tool);

    BackgroundMdiArea *mdi_;
    QString tag_;
    MonitorPlacementKeeper *keeper_;
    bool unloaded_ = false;
};
