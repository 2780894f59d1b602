#include "platform/report/TextFit.h"

#include <QHash>
#include <map>
#include <memory>
#include <tuple>

namespace report
{

namespace
{

// Fonts are measured a hundred times larger than they print, in pixels: at that size a
// pixel is a hundredth of a point and the font's own rounding of small sizes plays no part.
constexpr double measureScale = 100.0;

QFont measuringFont(const QString &family, double size, bool bold)
{
    QFont font(family);
    font.setPixelSize(qMax(1, qRound(size * measureScale)));
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Kerning and the shaping of pairs never make a line wider than this share of the sum of
// its characters' advances, nor narrower than the other: within the band a text is measured
// whole.
constexpr double quickLow = 0.96, quickHigh = 1.04;

} // namespace

TextFitter::TextFitter(const QString &family, double size, bool bold)
    : font_(measuringFont(family, size, bold)), metrics_(font_)
{
}

double TextFitter::quickWidth(const QString &text) const
{
    double sum = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < advances_.size()) {
            double &a = advances_[u];
            if (a == 0)
                a = metrics_.horizontalAdvance(c) / measureScale + 1e-9;
            sum += a;
        } else {
            sum += metrics_.horizontalAdvance(c) / measureScale;
        }
    }
    return sum;
}

double TextFitter::width(const QString &text) const
{
    return text.isEmpty() ? 0 : metrics_.horizontalAdvance(text) / measureScale;
}

bool TextFitter::fits(const QString &text, double width) const
{
    const double quick = quickWidth(text);
    if (quick * quickHigh <= width)
        return true;
    if (quick * quickLow > width)
        return false;
    return this->width(text) <= width;
}

void TextFitter::breakWord(const QString &word, double width, QStringList &lines, QString &line) const
{
    for (const QChar c : word) {
        if (!line.isEmpty() && !fits(line + c, width)) {
            lines << line;
            line.clear();
        }
        line += c;
    }
}

QStringList TextFitter::wrap(const QString &text, double width) const
{
    if (fits(text, width) && !text.contains(u'\n'))
        return {text};
    QStringList lines;
    const QStringList paragraphs = text.split(u'\n');
    for (const QString &paragraph : paragraphs) {
        QString line;
        const QStringList words = paragraph.split(u' ', Qt::SkipEmptyParts);
        for (const QString &word : words) {
            const QString candidate = line.isEmpty() ? word : line + u' ' + word;
            if (fits(candidate, width)) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty())
                lines << line;
            line.clear();
            if (fits(word, width))
                line = word;
            else
                breakWord(word, width, lines, line);
        }
        lines << line;
    }
    return lines;
}

QString TextFitter::elide(const QString &text, double width) const
{
    if (fits(text, width))
        return text;
    const QString dots = QStringLiteral("…");
    QString cut = text;
    while (!cut.isEmpty() && !fits(cut + dots, width))
        cut.chop(1);
    while (cut.endsWith(u' '))
        cut.chop(1);
    return cut + dots;
}

const TextFitter &textFitter(const QString &family, double size, bool bold)
{
    static std::map<std::tuple<QString, double, bool>, std::unique_ptr<TextFitter>> fitters;
    auto &f = fitters[{family, size, bold}];
    if (!f)
        f = std::make_unique<TextFitter>(family, size, bold);
    return *f;
}

} // namespace report
