#include "articles/frmSeekImg.h"

#include "core/ErrorBox.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "platform/db/HostPaths.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTimer>
#include <QUrl>
#include <functional>

namespace
{

std::function<bool(const QString &)> &tileOpener()
{
    static std::function<bool(const QString &)> opener;
    return opener;
}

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

} // namespace

void setTileTargetOpener(std::function<bool(const QString &)> opener)
{
    tileOpener() = std::move(opener);
}

frmSeekImg::frmSeekImg(QWidget *parent) : QDialog(parent)
{
    setupUi(this);
    Text1->hide();
    Text2->hide();
    Check1->hide();
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    ui::Band &band = ActiveBar21->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    const struct {
        const char *name, *caption, *tip;
    } tools[] = {{"Apre File", "File", "Apre File (F4)"},
                 {"Salva", "Save", "Salva File (F3)"},
                 {"Cancella", "Delete", "Cancella File (F5)"},
                 {"Stampa", "Print", "Stampa (F8)"},
                 {"Uscita", "Exit", "Uscita (Esc)"}};
    for (const auto &t : tools)
        band.addTool(QString::fromUtf8(t.name), ui::ButtonTool, QString::fromUtf8(t.caption))
            .setToolTipText(QString::fromUtf8(t.tip));
    connect(ActiveBar21, &ui::CommandBar::ToolClick, this, [this](ui::Tool *tool) {
        if (tool->Name() == QLatin1String("Uscita")) {
            ui::setMousePointerDefault();
            reject();
        }
    });
    Picture1->installEventFilter(this);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, &frmSeekImg::Timer1_Timer);
}

frmSeekImg::~frmSeekImg() = default;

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

void frmSeekImg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FitImg();
    if (Text2->text() == QLatin1String("3")) {
        ticks_ = 0;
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

void frmSeekImg::Picture1_Click()
{
    if (Text2->text() != QLatin1String("3") || Text1->text().trimmed().isEmpty())
        return;
    Timer1->stop();
    tag_ = QStringLiteral("Accesso");
    if (!openTileTarget(Text1->text()))
        ui::MsgBox(DizionMsg(32) + QStringLiteral("\r\n\r\n[ Path -> ") + Text1->text() + QStringLiteral(" ]"),
                   ui::vbInformation, zavroTitle);
}

bool frmSeekImg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Picture1 && event->type() == QEvent::MouseButtonRelease)
        Picture1_Click();
    return QDialog::eventFilter(watched, event);
}

void frmSeekImg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        ui::setMousePointerDefault();
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void VisImgArt(frmSeekImg *window, ui::Tool *tool, int mode, bool enabled)
{
    QString path;
    atRoutineBoundary(QString(), [&] {
        ui::setMousePointerHourglass();
        window->setWindowTitle(DizionMsg(1428));
        if (mode == 2 && tool) {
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
        window->exec();
    });
    delete window;
}
