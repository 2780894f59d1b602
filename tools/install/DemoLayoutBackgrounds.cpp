/*
 * Draws four form pictures, saves them as bitmaps in the given folder and names each in its row of
 * tbMConf. A picture is saved before its row is changed, so no row gets the name of a file that
 * failed to save. A folder that cannot be made ends the work without an error.
 */
#include "install/DemoLayoutBackgrounds.h"

#include "platform/db/Session.h"

#include <QColor>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>

namespace
{

// A sheet with the company's heading band, a frame and the ruled area of the rows, at 96
// pixels an inch: A4 is 794 × 1123 pixels, the envelope 23 × 11 cm 869 × 416.
bool drawForm(const QString &file, const QString &title, bool envelope)
{
    QImage picture(envelope ? QSize(869, 416) : QSize(794, 1123), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(QColor(120, 140, 170));
    painter.setBrush(QColor(235, 240, 248));
    if (envelope) {
        painter.drawRect(20, 20, 260, 70);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(470, 220, 360, 150, 12, 12); // the window
    } else {
        painter.drawRect(30, 30, 734, 90);
        // Without this the frame would be filled with the band's colour too.
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(30, 250, 734, 780);
        // Rules run every 20 pixels from 280 to 1020, since the frame ends at 250 + 780 = 1030.
        for (int y = 280; y < 1030; y += 20)
            painter.drawLine(30, y, 764, y);
    }
    painter.setPen(QColor(60, 80, 120));
    painter.setFont(QFont(QStringLiteral("Sans"), envelope ? 12 : 16, QFont::Bold));
    painter.drawText(envelope ? QRect(20, 20, 260, 70) : QRect(30, 30, 734, 90), Qt::AlignCenter, title);
    // The painter must let go of the picture before it is saved.
    painter.end();
    return picture.save(file, "BMP");
}

} // namespace

void seedDemoLayoutBackgrounds(db::Session &ximpostaz, const QString &hostFolder)
{
    if (!QDir().mkpath(hostFolder))
        return;
    struct Form {
        const char *letter, *file, *title;
        bool envelope;
    };
    for (const Form &f :
         {Form{"C", "MODCOMM.bmp", "COMMESSA", false}, Form{"M", "MODCOMP.bmp", "PREVENTIVO", false},
          Form{"U", "MODCOMMC.bmp", "BOLLA DI CONSEGNA", false}, Form{"B", "MODBUST.bmp", "MITTENTE", true}}) {
        const QString file = QString::fromLatin1(f.file);
        if (!drawForm(QDir(hostFolder).filePath(file), QString::fromLatin1(f.title), f.envelope))
            continue;
        // Only the file name is stored, without the folder. A layout that names a picture already
        // keeps it, although the file itself is drawn again on each run.
        ximpostaz.execute(QStringLiteral("UPDATE tbMConf SET LOGOAZIEND0 = ? WHERE CNT1 = ? AND LOGOAZIEND0 IS NULL"),
                          {file, QString::fromLatin1(f.letter)});
    }
}
