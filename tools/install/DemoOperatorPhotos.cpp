/*
 * Draws a badge picture for each row of tbOperat without a photo and stores its path in PATHH. The
 * drawing goes to the folder on the host while the stored path is built from `storedFolder`, so
 * both must mean the same place. Rows are taken by CODICE, which decides who gets the shared
 * picture.
 */
#include "install/DemoOperatorPhotos.h"

#include "platform/db/Session.h"

#include <QColor>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>

namespace
{

// A badge portrait of 120 × 148 pixels (1800 × 2220 twips), drawn here so that the
// installation ships no outside file.
bool drawOperatorPhoto(const QString &file, const QString &initials)
{
    QImage picture(120, 148, QImage::Format_RGB32);
    picture.fill(QColor(226, 232, 240));
    QPainter painter(&picture);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(90, 110, 140));
    painter.drawEllipse(35, 22, 50, 56);
    // The shoulders reach down to 86 + 70 = 156, past the picture's height of 148, so their lower
    // corners are cut off.
    painter.drawRoundedRect(18, 86, 84, 70, 20, 20);
    painter.setPen(QColor(255, 255, 255));
    painter.setFont(QFont(QStringLiteral("Sans"), 12, QFont::Bold));
    painter.drawText(QRect(35, 22, 50, 56), Qt::AlignCenter, initials);
    painter.end();
    return picture.save(file, "JPG");
}

} // namespace

void seedDemoOperatorPhotos(db::Session &articoli, const QString &hostFolder, const QString &storedFolder)
{
    if (!QDir().mkpath(hostFolder))
        return;
    const db::QueryResult r =
        articoli.execute(QStringLiteral("SELECT CODICE, NOMINATIVO, REPARTO, PATHH FROM tbOperat ORDER BY CODICE"));
    QString sharedFile; // the photo that the first two of the production department share
    int sharedUses = 0;
    for (int i = 0; i < r.rowCount; ++i) {
        // Cells lie in one flat list, four to a row in the order of the SELECT.
        const QVariant code = r.cells[i * 4];
        const QString name = r.cells[i * 4 + 1].toString().trimmed();
        const QString department = r.cells[i * 4 + 2].toString().trimmed();
        // Skipped before the count below, so an operator with a photo takes no share of the common
        // picture.
        if (!r.cells[i * 4 + 3].toString().trimmed().isEmpty())
            continue;
        QString file = QStringLiteral("OPER%1.JPG").arg(code.toInt(), 2, 10, QLatin1Char('0'));
        const bool production = department == QLatin1String("PRODUZIONE") && sharedUses < 2;
        if (production && !sharedFile.isEmpty()) {
            file = sharedFile;
        } else {
            if (production)
                file = QStringLiteral("REPARTO-PRODUZIONE.JPG");
            const QStringList words = name.split(u' ', Qt::SkipEmptyParts);
            QString initials;
            // At most the first two words count; an empty name gives a picture without letters.
            for (const QString &w : words.mid(0, 2))
                initials += w.left(1);
            // A failed save leaves `sharedFile` empty, so the next production operator tries the
            // common picture again.
            if (!drawOperatorPhoto(QDir(hostFolder).filePath(file), initials))
                continue;
            if (production)
                sharedFile = file;
        }
        if (production)
            ++sharedUses;
        articoli.execute(QStringLiteral("UPDATE tbOperat SET PATHH = ? WHERE CODICE = ?"), {storedFolder + file, code});
    }
}
