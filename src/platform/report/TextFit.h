#pragma once
// Texts of a report fitted to their boxes: measured in the report's font, in points, then
// wrapped into lines at blanks (a word longer than the box is broken between two letters,
// never through one) or shortened with "…". The layout, and the tests that check it, measure
// with the same fitter, so a text that leaves it fits its box on every device.

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>
#include <array>

namespace report
{

class TextFitter
{
public:
    TextFitter(const QString &family, double size, bool bold);

    // The width of one line of text, in points.
    double width(const QString &text) const;
    bool fits(const QString &text, double width) const;
    // The lines of the text within the width; a line break of the text starts a new line.
    // An empty text is one empty line.
    QStringList wrap(const QString &text, double width) const;
    // The text, or as much of it as fits with "…" after it.
    QString elide(const QString &text, double width) const;

private:
    // A quick width: the sum of the characters' own advances, without kerning.
    double quickWidth(const QString &text) const;
    void breakWord(const QString &word, double width, QStringList &lines, QString &line) const;

    QFont font_;
    QFontMetricsF metrics_;
    mutable std::array<double, 384> advances_{}; // Latin characters, measured on first use (0: not yet)
};

// The fitter of a font, made once per family, size and weight.
const TextFitter &textFitter(const QString &family, double size, bool bold);

} // namespace report
