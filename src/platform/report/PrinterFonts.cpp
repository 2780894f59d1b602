#include "platform/report/PrinterFonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>

namespace report
{

namespace
{

const QString liberationMono = QStringLiteral("Liberation Mono");

// The compressed font of the character-grid prints and the size at which its characters
// advance one compressed cell of 87 twips.
const QString compressedName = QStringLiteral("Orator15 BT");
constexpr double compressedSize = 11;
constexpr double compressedCellTwips = 87;

// Liberation Mono, from its file when the font database does not list it.
void ensureMonoFont()
{
    static const bool loaded = [] {
        if (!QFontDatabase::families().contains(liberationMono))
            QFontDatabase::addApplicationFont(QStringLiteral(ZAVRO_MONO_FONT_FILE));
        return true;
    }();
    (void)loaded;
}

QFont unhinted(const QString &family)
{
    QFont f(family);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

// The advance of one Liberation Mono character per point of size, in twips (20 twips a
// point): the font's own width, read at a large pixel size so that no rounding enters.
double monoAdvancePerPoint()
{
    static const double advance = [] {
        ensureMonoFont();
        QFont f = unhinted(liberationMono);
        f.setPixelSize(2000);
        const double width = QFontMetricsF(f).horizontalAdvance(QStringLiteral("0000000000")) / 10.0;
        return width > 0 ? width / 2000.0 * 20.0 : 0.6 * 20.0;
    }();
    return advance;
}

QString familyFor(const QString &name)
{
    const QString n = name.trimmed();
    if (n.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0 ||
        n.compare(compressedName, Qt::CaseInsensitive) == 0 ||
        n.compare(QLatin1String("Courier"), Qt::CaseInsensitive) == 0)
        return liberationMono;
    if (n.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    if (n.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Serif");
    return n;
}

} // namespace

QFont printerQFont(const PrinterFont &font)
{
    const QString family = familyFor(font.name);
    if (family == liberationMono)
        ensureMonoFont();
    QFont f = unhinted(family);
    double size = font.size > 0 ? font.size : 10;
    if (font.name.trimmed().compare(compressedName, Qt::CaseInsensitive) == 0)
        size *= compressedCellTwips / compressedSize / monoAdvancePerPoint();
    f.setPointSizeF(size);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikethru);
    return f;
}

// Measured on an image of 1440 dots per inch: one dot is one twip.
static QImage &twipsCanvas()
{
    static QImage canvas = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        const int dotsPerMetre = qRound(1440 / 0.0254);
        i.setDotsPerMeterX(dotsPerMetre);
        i.setDotsPerMeterY(dotsPerMetre);
        return i;
    }();
    return canvas;
}

double textWidthTwips(const PrinterFont &font, const QString &text)
{
    return QFontMetricsF(printerQFont(font), &twipsCanvas()).horizontalAdvance(text);
}

double textHeightTwips(const PrinterFont &font)
{
    return QFontMetricsF(printerQFont(font), &twipsCanvas()).height();
}

} // namespace report
