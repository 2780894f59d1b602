/*
 * Adds variants, a bar code and reservations to articles already stored, then draws one picture.
 * The input files name articles by code, and each code is resolved to its NUMERO before it is
 * written. The database rows go in as one transaction; the picture follows the commit, since a
 * file can't be rolled back, and the article gets its suffix only once the file is saved.
 */
#include "install/DemoArticleVariants.h"

#include "articles/engine/Warehouses.h"
#include "install/DemoAnalytics.h"
#include "platform/db/Session.h"

#include <QColor>
#include <QDate>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>

namespace
{

// The key of the article with this code, or a Null variant when there is none; the caller uses
// that Null to test whether the article exists.
QVariant variantArticle(db::Session &articoli, const QString &code)
{
    return articoli.execute(QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = ?"), {code}).cells.value(0);
}

// A small picture of an article, drawn here so that the installation ships no outside file.
bool drawArticlePicture(const QString &file, const QString &caption)
{
    QImage picture(320, 200, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the background has to be filled before anything is
    // drawn.
    picture.fill(QColor(236, 240, 244));
    QPainter painter(&picture);
    painter.setPen(QColor(40, 70, 110));
    painter.setBrush(QColor(70, 110, 160));
    painter.drawRoundedRect(40, 60, 170, 60, 12, 12);
    painter.drawRect(190, 80, 80, 20);
    painter.setBrush(QColor(30, 30, 30));
    painter.drawRect(90, 120, 50, 60);
    painter.setFont(QFont(QStringLiteral("Sans"), 11, QFont::Bold));
    painter.drawText(QRect(0, 10, 320, 30), Qt::AlignCenter, caption);
    // Ends the painting before the image is encoded, so that the painter no longer holds it.
    painter.end();
    return picture.save(file, "JPG");
}

} // namespace

void seedDemoArticleVariants(db::Session &articoli, const QString &folder, const QString &pictureFolder)
{
    const QVariant gloves = variantArticle(articoli, QStringLiteral("GUA-NITRILE"));
    // The gloves stand for the whole set: without that article, or once it has variants, nothing
    // below runs, not even the picture.
    if (gloves.isNull() ||
        articoli.execute(QStringLiteral("SELECT COUNT(*) FROM tbVarianti WHERE NUMERO = ?"), {gloves})
                .cells.value(0)
                .toInt() > 0)
        return;
    // One transaction, because the gloves' variants mark the work as done: if they stayed after a
    // later insert failed, the next run would return early and leave the rest out.
    articoli.begin();
    try {
        // The second cell picks the table: "2" writes to tbVarianti1, anything else to tbVarianti.
        for (const QStringList &r : readDemoRows(folder + QStringLiteral("/variants.tsv")))
            articoli.execute(
                QStringLiteral("INSERT INTO tbVarianti%1 (NUMERO, CODICE, VAR, ORD) VALUES (?, ?, ?, ?)")
                    .arg(r.value(1) == QLatin1String("2") ? QStringLiteral("1") : QString()),
                {variantArticle(articoli, r.value(0)), r.value(2).toInt(), r.value(3), r.value(4).toInt()});
        // the overalls are kept in stock as one article: their variants take one row of
        // quantities
        articoli.execute(QStringLiteral("UPDATE tbArticoli SET VARVARQTA = 1 WHERE CODICE = ?"),
                         {QStringLiteral("TUT-LAVORO")});
        // the code table: the bar code of a box of 100 screws
        articoli.execute(
            QStringLiteral("INSERT INTO tbCodici (CODICE, NUMERO, QUANTITA) VALUES (?, ?, ?)"),
            {QStringLiteral("8001234599990"), variantArticle(articoli, QStringLiteral("VIT-M8X30")), 100.0});
        // the reservations hang on the batch of their variants
        for (const QStringList &r : readDemoRows(folder + QStringLiteral("/reservations.tsv"))) {
            // The same suffix selects the stock table to search and is stored in RIFMAG, so that
            // SQZ can be traced back to the table it came from.
            const QString suffix = warehouseSuffix(r.value(1));
            const QVariant article = variantArticle(articoli, r.value(0));
            // The batch must match the article and both variants, so the stock rows have to be in
            // place before this.
            const QVariant batch =
                articoli
                    .execute(QStringLiteral("SELECT SQZ FROM tbSituaz%1 WHERE NUMERO = ? AND VAR = ? AND VAR1 = ?")
                                 .arg(suffix),
                             {article, r.value(2), r.value(3)})
                    .cells.value(0);
            const QDate date = QDate::fromString(r.value(6).trimmed(), QStringLiteral("dd/MM/yyyy"));
            articoli.execute(QStringLiteral("INSERT INTO tbSituaz0 (RIFMAG, NUMERO, SQZ, TIPO, RIFORD, DATA, QUANTITA) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                             {suffix, article, batch, r.value(4), r.value(5).toInt(),
                              QDateTime(date, QTime(0, 0), Qt::UTC), r.value(7).toDouble()});
        }
        articoli.commit();
    } catch (...) {
        articoli.rollback();
        throw;
    }
    // the drill's picture, its suffix kept on the article
    if (QDir().mkpath(pictureFolder) &&
        drawArticlePicture(QDir(pictureFolder).filePath(QStringLiteral("TRA-BOSCH18.JPG")),
                           QStringLiteral("TRAPANO AVVITATORE 18V")))
        articoli.execute(QStringLiteral("UPDATE tbArticoli SET IMMAGINE = ? WHERE CODICE = ?"),
                         {QStringLiteral(".JPG"), QStringLiteral("TRA-BOSCH18")});
}
