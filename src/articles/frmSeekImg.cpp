/*
 * Shows a single picture in a dialog and lets the user choose, store, clear or print it. The two
 * VisImgArt() functions are the entry points: they fill the window, show it modally and delete it
 * afterwards, so the caller must not use its pointer again. Three hidden fields carry the state:
 * Text1 the path or target, Check1 a choice not yet saved, and Text2 the kind of picture. Kind ""
 * is a file in the company's folder named after the article, "1" an entry of tbImmagini, "2" a
 * path kept in the record itself, and "3" a tile that closes by itself and opens its target on a
 * click. Text2 has to be set before the window is shown, because showing, saving and deleting all
 * branch on it.
 */
#include "articles/frmSeekImg.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/FileDialog.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/WindowImagePrint.h"
#include "platform/db/Connection.h"
#include "platform/db/HostPaths.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/CommandBar.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <functional>

namespace
{

// Holds an optional replacement for opening tile targets; while it is empty, openTileTarget() goes
// through the desktop.
std::function<bool(const QString &)> &tileOpener()
{
    static std::function<bool(const QString &)> opener;
    return opener;
}

// Tries the installed opener first, then a web address, then a local file. Only http and https
// count as web addresses; anything else must be an existing file, or the result is false and the
// caller reports it.
bool openTileTarget(const QString &target)
{
    if (tileOpener())
        return tileOpener()(target);
    const QUrl url(target.trimmed());
    if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        return QDesktopServices::openUrl(url);
    const QFileInfo file(db::hostPath(target.trimmed()));
    if (file.isFile())
        return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
    return false;
}

// Holds the optional replacement for exec(); empty means the normal modal loop.
std::function<void(frmSeekImg &)> &pictureModalRunner()
{
    static std::function<void(frmSeekImg &)> runner;
    return runner;
}

// Restores the pointer before the message, so callers that switched to the hourglass can return
// straight after it.
void pictureMissing(const QString &path)
{
    ui::setMousePointerDefault();
    ui::MsgBox(DizionMsg(32) + QStringLiteral("\r\n\r\n[ Path -> ") + path + QStringLiteral(" ]"), ui::vbInformation,
               zavroTitle);
}

bool pictureRecord(const db::RecordsetPtr &rs)
{
    return rs && rs->State() == db::adStateOpen && rs->hasCurrentRecord();
}

// Needs a current record and does not check for one, so pictureRecord() has to be asked first. A
// null field comes back as an empty string.
QString pictureField(const db::RecordsetPtr &rs, const char *field)
{
    return rs->value(QString::fromLatin1(field)).toString().trimmed();
}

} // namespace

QString companyPictureFolder()
{
    return GFolders().CartellaCondivisa + QStringLiteral("DITTA") + GCompanyFolder().PathDitta.right(4) +
           QStringLiteral("IMMAGINI\\");
}

// Builds the file name from code and suffix, both trimmed and in upper case: "ab1 " with ".jpg"
// gives AB1.JPG. An empty result means refused. That happens for an empty code, "." or "..", a
// code with a slash, backslash, colon or control character, and a suffix that is not one to nine
// letters or digits after an optional dot. These checks keep the name inside the folder it is
// appended to.
QString articlePictureName(const QString &code, const QString &suffix)
{
    static const QRegularExpression plainSuffix(QStringLiteral("^\\.?[A-Za-z0-9]{1,9}$"));
    const QString name = code.trimmed().toUpper();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QRegularExpression(QStringLiteral("[\\\\/:\\x00-\\x1f]"))) ||
        !plainSuffix.match(suffix.trimmed()).hasMatch())
        return QString();
    return name + suffix.trimmed().toUpper();
}

void frmSeekImg::setModalRunner(std::function<void(frmSeekImg &)> runner)
{
    pictureModalRunner() = std::move(runner);
}

void frmSeekImg::showModal()
{
    if (const auto &runner = pictureModalRunner()) {
        show();
        runner(*this);
        // exec() returns only once the window is closed, but a runner may return while it is still
        // visible. Unload() then closes it the usual way, including the question about an unsaved
        // choice.
        if (isVisible())
            Unload();
        return;
    }
    exec();
}

void setTileTargetOpener(std::function<bool(const QString &)> opener)
{
    tileOpener() = std::move(opener);
}

frmSeekImg::frmSeekImg(QWidget *parent) : QDialog(parent)
{
    setupUi(this);
    // These three fields are not meant for the user; the window keeps its state in them.
    Text1->hide();
    Text2->hide();
    Check1->hide();
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    ui::Band &band = ActiveBar21->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    const struct {
        const char *name, *caption, *tip;
    } tools[] = {{"Apre File", "File", "Apre File (F4)"},
                 {"Salva", "Salva", "Salva File (F3)"},
                 {"Cancella", "Cancella", "Cancella File (F5)"},
                 {"Stampa", "Stampa", "Stampa (F8)"},
                 {"Uscita", "Uscita", "Uscita (Esc)"}};
    for (const auto &t : tools)
        band.addTool(QString::fromUtf8(t.name), ui::ButtonTool, QString::fromUtf8(t.caption))
            .setToolTipText(QString::fromUtf8(t.tip));
    connect(ActiveBar21, &ui::CommandBar::ToolClick, this, &frmSeekImg::ActiveBar21_ToolClick);
    // The clicks on the picture are picked up in eventFilter(), which needs this registration.
    Picture1->installEventFilter(this);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, &frmSeekImg::Timer1_Timer);

    atRoutineExit(QStringLiteral("Sect. Form_Initialize()"), [&] { DizionForm(0, objectName(), this); });
}

frmSeekImg::~frmSeekImg() = default;

// Works in twips and converts at the end. Without a picture the size is 7080 x 8000. With one, the
// height is always derived, while the width is derived only if it exceeds 2100: a picture of 3000
// x 2000 gives 3200 x 3205, and one 1500 wide keeps the width of 7080.
void frmSeekImg::FitImg()
{
    QSize twips(7080, 8000);
    const QPixmap picture = Picture1->pixmap();
    if (!picture.isNull()) {
        const QSize p = ui::pixelsToTwips(picture.size());
        if (p.width() + 200 > 2100)
            twips.setWidth(p.width() + 200);
        twips.setHeight(955 + p.height() + 250);
    }
    resize(ui::twipsToPixelsSize(twips.width(), twips.height()));
}

// Picture and kind must be in place by now, since both the size and the timer depend on them.
void frmSeekImg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FitImg();
    if (Text2->text() == QLatin1String("3")) {
        ticks_ = 0;
        // Only tiles close by themselves: three ticks of 600 ms make about 1.8 seconds. The
        // counter is reset so that every showing gets the full time.
        Timer1->start(600);
    }
}

void frmSeekImg::Timer1_Timer()
{
    if (++ticks_ >= 3) {
        Timer1->stop();
        reject();
    }
}

// Reacts only for a tile that has a target. The timer is stopped first, so the window stays open
// after the click until the user closes it.
void frmSeekImg::Picture1_Click()
{
    if (Text2->text() != QLatin1String("3") || Text1->text().trimmed().isEmpty())
        return;
    Timer1->stop();
    // Set before the attempt, so the click is marked even when the target cannot be opened.
    tag_ = QStringLiteral("Accesso");
    if (!openTileTarget(Text1->text()))
        ui::MsgBox(DizionMsg(32) + QStringLiteral("\r\n\r\n[ Path -> ") + Text1->text() + QStringLiteral(" ]"),
                   ui::vbInformation, zavroTitle);
}

// The release of any mouse button counts as a click. The event is still passed on, so the
// picture's own handling is unchanged.
bool frmSeekImg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Picture1 && event->type() == QEvent::MouseButtonRelease)
        Picture1_Click();
    return QDialog::eventFilter(watched, event);
}

// Esc goes straight to Unload(), whatever the state of the tools. The function keys are mapped to
// tool names and sent through the toolbar's handler, so key and button behave alike.
void frmSeekImg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        ui::setMousePointerDefault();
        Unload();
        return;
    }
    // the function keys work only while the file tools do
    const char *tool = event->key() == Qt::Key_F4   ? "Apre File"
                       : event->key() == Qt::Key_F3 ? "Salva"
                       : event->key() == Qt::Key_F5 ? "Cancella"
                       : event->key() == Qt::Key_F8 ? "Stampa"
                                                    : nullptr;
    if (tool) {
        if (fileToolsEnabled())
            ActiveBar21_ToolClick(&ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QString::fromLatin1(tool)));
        // A mapped key is consumed even while the tools are disabled, so it does not reach the
        // dialog.
        return;
    }
    QDialog::keyPressEvent(event);
}

// One tool speaks for all: VisImgArt() enables or disables the four file tools together, so a
// change to only one of them would break this test.
bool frmSeekImg::fileToolsEnabled()
{
    return ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Apre File")).Enabled();
}

void frmSeekImg::ActiveBar21_ToolClick(ui::Tool *tool)
{
    const QString name = tool->Name();
    if (name == QLatin1String("Uscita")) {
        ui::setMousePointerDefault();
        Unload();
    } else if (name == QLatin1String("Apre File")) {
        OpenImg();
    } else if (name == QLatin1String("Salva")) {
        SaveImg();
    } else if (name == QLatin1String("Cancella")) {
        DeleteImg();
    } else if (name == QLatin1String("Stampa")) {
        PrintImg();
    }
}

// Qt's own ways of dismissing the dialog, and the tile timer, arrive here and so also pass the
// check for an unsaved choice.
void frmSeekImg::reject()
{
    Unload();
}

void frmSeekImg::Unload()
{
    // SaveImg() ends by calling Unload(), and Unload() may call SaveImg(); the flag stops that
    // second entry. It is cleared at the end, so the window can be shown and closed again.
    if (unloading_)
        return;
    unloading_ = true;
    // A chosen but unsaved picture is offered for saving. If the user answers no, the window
    // closes all the same and the mark is dropped below.
    if (Check1->isChecked())
        SaveImg();
    Check1->setChecked(false);
    // The base version is named explicitly, because the override in this class would lead back
    // here. It ends the modal loop.
    QDialog::reject();
    hide();
    unloading_ = false;
}

// Only previews the chosen file. Nothing is stored until SaveImg() runs, and a cancelled file
// dialog leaves picture, path and mark as they were.
void frmSeekImg::OpenImg()
{
    atRoutineBoundary(QStringLiteral("Sect. OpenImg()"), [&] {
        QString start = companyPictureFolder();
        // For the picture list the dialog starts on the configured image unit, if there is one;
        // otherwise it starts in the company's folder.
        if (Text2->text() == QLatin1String("1") && !GOptions().ImageUnit.trimmed().isEmpty())
            start = GOptions().ImageUnit.trimmed() + QStringLiteral("\\");
        QString filter;
        QString title = DizionMsg(1423);
        const QString chosen = DocApriFile(QStringLiteral("O"), filter, title, start, this);
        if (chosen.trimmed().isEmpty())
            return;
        ui::setMousePointerHourglass();
        Picture1->setPixmap(QPixmap(db::hostPath(chosen)));
        FitImg();
        // This mark is what makes Unload() offer to save.
        Check1->setChecked(true);
        Text1->setText(chosen);
        ui::setMousePointerDefault();
    });
}

// Stores the path in Text1 according to the kind in Text2, after a yes/no question, and closes the
// window on success. Leaving early, because of a missing path, a "no" or a failed copy, keeps the
// window's state, so the user can try again.
void frmSeekImg::SaveImg()
{
    atRoutineBoundary(QStringLiteral("Sect. SaveImg()"), [&] {
        if (Text1->text().trimmed().isEmpty()) {
            ui::MsgBox(DizionMsg(12), ui::vbInformation, zavroTitle);
            return;
        }
        if (ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbQuestion, zavroTitle) == ui::vbNo)
            return;
        if (!pictureRecord(DatSeekImg))
            return;
        ui::setMousePointerHourglass();
        QString source = Text1->text().trimmed();
        const QString kind = Text2->text();
        if (kind.isEmpty()) {
            // the copy in the company's folder: the article's code and the file's own suffix
            const QString suffix = QStringLiteral(".") + QFileInfo(db::hostPath(source)).suffix();
            // A file without a suffix yields just ".", which articlePictureName() refuses, so it
            // is reported and not copied.
            const QString name = articlePictureName(pictureField(DatSeekImg, "CODICE"), suffix);
            if (name.isEmpty()) {
                pictureMissing(source);
                return;
            }
            const QString folder = db::hostPath(companyPictureFolder());
            QDir().mkpath(folder);
            const QString target = QDir(folder).filePath(name);
            // If the user picked the very file that is already in place, both steps are skipped;
            // removing the target would otherwise delete the source.
            if (QFileInfo(db::hostPath(source)).absoluteFilePath() != QFileInfo(target).absoluteFilePath()) {
                // QFile::copy() does not overwrite, so an older picture of the same name has to go
                // first.
                QFile::remove(target);
                if (!QFile::copy(db::hostPath(source), target)) {
                    pictureMissing(source);
                    return;
                }
            }
            // The record keeps only the suffix, such as .JPG; the rest of the name is derived from
            // the article's code when the picture is shown.
            AggRecAdo(1, DatSeekImg, QStringLiteral("IMMAGINE"), suffix.toUpper());
        } else if (kind == QLatin1String("2")) {
            QString drive;
            // Splits a leading drive from the path. The data drive is stored as an empty RETE,
            // which VisImgArt() turns back into the current data drive: with data on C:,
            // D:\pics\a.jpg is stored as D: and \pics\a.jpg, while C:\pics\a.jpg leaves RETE
            // empty.
            if (source.size() >= 2 && source.at(1) == u':' && source.at(0).isLetter()) {
                if (source.left(2).compare(GFolders().UnitaDati.left(1) + QStringLiteral(":"), Qt::CaseInsensitive) !=
                    0)
                    drive = source.left(2);
                source = source.mid(2);
            }
            AggRecAdo(1, DatSeekImg, QStringLiteral("RETE"), drive);
            AggRecAdo(1, DatSeekImg, QStringLiteral("PATHH"), source);
        } else if (kind == QLatin1String("1")) {
            // the article's entry of the picture list
            db::Connection articoli;
            articoli.Open(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf")));
            const QString code = pictureField(DatSeekImg, "CODICE");
            // The update is tried first, and its count of 0 rows shows that the article has no
            // entry yet, so one is inserted. Note that the two statements take their values in
            // opposite order.
            if (articoli.Execute(QStringLiteral("UPDATE tbImmagini SET PATHH = ? WHERE CODICE = ?"), {source, code}) ==
                0)
                articoli.Execute(QStringLiteral("INSERT INTO tbImmagini (CODICE, PATHH) VALUES (?, ?)"),
                                 {code, source});
            articoli.Close();
        }
        // Cleared before Unload(), which would otherwise start a second save.
        Check1->setChecked(false);
        ui::setMousePointerDefault();
        Unload();
    });
}

void frmSeekImg::DeleteImg()
{
    atRoutineBoundary(QStringLiteral("Sect. DeleteImg()"), [&] {
        if (!pictureRecord(DatSeekImg))
            return;
        // Kind "2" keeps its reference in PATHH together with the drive in RETE; the
        // company-folder kind keeps only a suffix in IMMAGINE.
        const bool record = Text2->text() == QLatin1String("2");
        const QString field = record ? QStringLiteral("PATHH") : QStringLiteral("IMMAGINE");
        const QString stored = DatSeekImg->value(field).toString().trimmed();
        if (stored.isEmpty()) {
            ui::MsgBox(DizionMsg(329), ui::vbInformation, zavroTitle);
            return;
        }
        if (ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbQuestion, zavroTitle) == ui::vbNo)
            return;
        ui::setMousePointerHourglass();
        if (Text2->text().isEmpty()) {
            // only a file of the company's picture folder is removed
            const QString name = articlePictureName(pictureField(DatSeekImg, "CODICE"), stored);
            if (!name.isEmpty())
                QFile::remove(db::hostPath(companyPictureFolder() + name));
        }
        // For kind "2" both halves of the reference are emptied, while the file itself stays on
        // disk.
        if (record)
            AggRecAdo(1, DatSeekImg, QStringLiteral("RETE"), QString());
        AggRecAdo(1, DatSeekImg, field, QString());
        Picture1->setPixmap(QPixmap());
        ui::setMousePointerDefault();
    });
}

void frmSeekImg::PrintImg()
{
    atRoutineBoundary(QStringLiteral("Sect. PrintImg()"), [&] { askAndPrintWindowImage(this); });
}

// Opens a tile's picture. Mode 2 with a tool takes the file name from the tool's caption and the
// click target from its Tag; any other call shows the window without loading a picture. The window
// is deleted on every route.
void VisImgArt(frmSeekImg *window, ui::Tool *tool, int mode, bool enabled)
{
    QString path;
    atRoutineBoundary(QString(), [&] {
        ui::setMousePointerHourglass();
        window->setWindowTitle(DizionMsg(1428));
        if (mode == 2 && tool) {
            // The caption Sample gives Sample.Jpg under the Italian locale and Sample-US.Jpg under
            // any other.
            path = GFolders().PathImmagini + tool->Caption() +
                   (GLocale().Iso != QLatin1String("IT") ? QStringLiteral("-US") : QString()) + QStringLiteral(".Jpg");
            window->Text1->setText(tool->Tag());
            window->Text2->setText(QStringLiteral("3"));
            window->Picture1->setToolTip(tool->ToolTipText());
            const QPixmap picture(db::hostPath(path));
            if (picture.isNull()) {
                ui::setMousePointerDefault();
                ui::MsgBox(DizionMsg(32) + QStringLiteral("\r\n\r\n[ Path -> ") + path + QStringLiteral(" ]"),
                           ui::vbOKOnly, zavroTitle);
                delete window;
                // The return leaves only the lambda, so the delete at the end of the function
                // still runs; with a null pointer it does nothing, which prevents a double delete.
                window = nullptr;
                return;
            }
            window->Picture1->setPixmap(picture);
        }
        window->Check1->setChecked(false);
        ui::Band &band = window->ActiveBar21->Bands(QStringLiteral("Principale"));
        for (const char *name : {"Apre File", "Salva", "Cancella", "Stampa"})
            band.Tools(QString::fromUtf8(name)).setEnabled(enabled);
        ui::setMousePointerDefault();
        window->showModal();
    });
    delete window;
}

// Opens the picture that belongs to the current record of source. Mode 1 means the article's
// picture, from tbImmagini or from the company's folder depending on the ImageArt option; any
// other mode uses the record's own RETE and PATHH. Text2 records which it was, so that saving goes
// back to the same place.
void VisImgArt(frmSeekImg *window, const db::RecordsetPtr &source, int mode, bool enabled)
{
    atRoutineBoundary(QString(), [&] {
        ui::setMousePointerHourglass();
        window->setWindowTitle(DizionMsg(1428));
        // Without a current record no window appears, but it is still deleted after the lambda.
        if (!pictureRecord(source)) {
            ui::setMousePointerDefault();
            return;
        }
        QString path;
        bool valid = true;
        if (mode == 1 && GOptions().ImageArt) {
            window->Text2->setText(QStringLiteral("1"));
            db::Recordset listed;
            listed.Open(QStringLiteral("SELECT PATHH FROM tbImmagini WHERE CODICE = ?"),
                        connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf")),
                        db::adOpenForwardOnly, db::adLockReadOnly, {source->value(QStringLiteral("CODICE"))});
            // A missing or blank entry leaves the path empty: the window then opens without a
            // picture and without a message. The image unit, if configured, is put in front of the
            // stored path.
            if (!listed.Eof() && !listed.value(QStringLiteral("PATHH")).toString().trimmed().isEmpty()) {
                path = listed.value(QStringLiteral("PATHH")).toString().trimmed();
                if (!GOptions().ImageUnit.trimmed().isEmpty())
                    path = GOptions().ImageUnit.trimmed() + QStringLiteral("\\") + path;
            }
        } else if (mode == 1) {
            window->Text2->setText(QString());
            const QString stored = pictureField(source, "IMMAGINE");
            if (!stored.isEmpty()) {
                const QString name = articlePictureName(pictureField(source, "CODICE"), stored);
                valid = !name.isEmpty();
                // When the name is refused, the raw code and suffix are joined only to have a path
                // for the message; valid being false keeps that file from being shown.
                path = companyPictureFolder() + (valid ? name : pictureField(source, "CODICE") + stored);
            }
        } else {
            window->Text2->setText(QStringLiteral("2"));
            const QString stored = pictureField(source, "PATHH");
            if (!stored.isEmpty()) {
                const QString drive = pictureField(source, "RETE");
                // The reverse of the split in SaveImg(): an empty RETE stands for the current data
                // drive, so such references follow the data when it moves to another drive letter.
                path = (drive.isEmpty() ? GFolders().UnitaDati.left(1) + QStringLiteral(":") : drive) + stored;
            }
        }
        window->Text1->setText(path);
        if (!path.isEmpty()) {
            const QPixmap picture(db::hostPath(path));
            // a missing file is reported; the stored reference stays as it is
            if (!valid || !QFileInfo(db::hostPath(path)).isFile() || picture.isNull())
                pictureMissing(path);
            else
                window->Picture1->setPixmap(picture);
        }
        // What was just loaded counts as unchanged, so closing without a new choice asks nothing.
        window->Check1->setChecked(false);
        ui::Band &band = window->ActiveBar21->Bands(QStringLiteral("Principale"));
        for (const char *name : {"Apre File", "Salva", "Cancella", "Stampa"})
            band.Tools(QString::fromUtf8(name)).setEnabled(enabled);
        // SaveImg() and DeleteImg() write to this record, so it must be set before the window
        // opens and must stay on the same row while it is shown.
        window->DatSeekImg = source;
        ui::setMousePointerDefault();
        window->showModal();
    });
    // Reached after closing as well as after the early return, since both merely end the lambda.
    delete window;
}
