/*
 * Turns one value into the text of a grid cell and sends it to the current printer, to the text
 * spool or to both. StampCalc checks the page range, sets position and font, has formatStampText
 * build the text, and then prints or stores it; stampCalcText gives the same text without output.
 * The value, format and blank-if-zero arguments are changed on the way, and the current printer's
 * font and position are shared by successive fields. A section label follows the work so that an
 * error can name the step it reached.
 */
#include "printing/engine/StampCalc.h"

#include "core/GlobalCurrency.h"
#include "core/GlobalLocale.h"
#include "core/RoutineBoundary.h"
#include "platform/report/Printer.h"
#include "platform/vb/Dates.h"
#include "platform/vb/Format.h"
#include "platform/vb/VbError.h"
#include "printing/engine/DocumentLayouts.h"
#include "printing/engine/TextSpool.h"

#include <QRegularExpression>
#include <exception>

namespace
{

// Cell sizes in twips.
constexpr double stampCellWidth = 120;
constexpr double stampCompressedWidth = 87;
// A twip is 1/1440 inch, so these cells give 6 lines and 12 characters to the inch. Column 100
// starts at 12000 twips, or at 8700 when compressed.
constexpr double stampCellHeight = 240;

const QString standardFontName = QStringLiteral("Courier New");
const QString compressedFontName = QStringLiteral("Orator15 BT");

// How a number is laid out: the width of its template ("00", "0.000.00", "0.000.000.00",
// "000.000.000.000"), or a date's.
enum class StampWidth { None, Whole, Long, Double };

int templateWidth(StampWidth w)
{
    switch (w) {
    case StampWidth::Whole:
        return 2;
    case StampWidth::Long:
        return 8;
    case StampWidth::Double:
        return 12;
    // None has width 0, which formatStampText takes as a value it cannot lay out.
    default:
        return 0;
    }
}

bool isStampDate(const QVariant &v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

// Texts, booleans and dates are handled before this is asked, so None is left for types with no
// number layout. A Float shares the width of the 32-bit and 64-bit whole numbers; only a Double
// gets the widest.
StampWidth widthOfValue(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return StampWidth::Whole;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
        return StampWidth::Long;
    case QMetaType::Double:
        return StampWidth::Double;
    default:
        return StampWidth::None;
    }
}

// The text reads as zero in the locale ("0", "0,00", ",00").
bool readsAsZero(const QString &text, const vb::Locale &locale)
{
    // The thousands separator must go before the decimal one becomes a point, or a locale that
    // groups with points would lose its decimals: "1.234,50" becomes "1234,50" and then "1234.50".
    // An empty text fails the conversion and does not count as zero.
    QString t = text.trimmed();
    t.remove(locale.thousandsSeparator);
    t.replace(locale.decimalSeparator, u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && v == 0;
}

QString rightAligned(const QString &text, int width)
{
    // A text longer than the width is returned whole: "1234" in width 2 keeps its four digits.
    return text.size() >= width ? text : QString(width - text.size(), u' ') + text;
}

// A text that begins with the decimal separator gets its zero: ",50" prints "0,50" and
// "-,50" "-0,50", in the same width while blanks are left before it.
QString withLeadingZero(const QString &text, QChar separator)
{
    const QString trimmed = text.trimmed();
    const bool bare = trimmed.startsWith(separator);
    const bool negative = trimmed.size() > 1 && trimmed[0] == u'-' && trimmed[1] == separator;
    if (!bare && !negative)
        return text;
    // The blank removed in front makes up for the added zero: "  ,50" becomes " 0,50", still five
    // characters. With no blank to give up, ",50" grows to four.
    const qsizetype at = text.indexOf(separator);
    QString out = text.left(at) + u'0' + text.mid(at);
    if (out.startsWith(u' '))
        out.remove(0, 1);
    return out;
}

// Writes a property only when it differs, so a run of fields in the same font changes nothing on
// the printer.
void setFontWhereDifferent(report::Printer &p, const QString &name, double size, bool bold)
{
    if (p.FontName != name)
        p.FontName = name;
    if (p.FontSize != size)
        p.FontSize = size;
    if (p.FontBold != bold)
        p.FontBold = bold;
}

// The X position of the field, with the font set as the format and element ask.
double positionFont(const QString &format, double column, bool compressed, const LayoutElement *element)
{
    report::Printer &p = report::currentPrinter();
    // With "F" the font is left untouched and the column is counted in 120-twip cells, even when
    // compressed is set.
    if (format.startsWith(u'F'))
        return column * stampCellWidth;
    if (!element || element->FONTNAME.trimmed().isEmpty()) {
        // The narrow cell goes only with the built-in compressed font; an element with its own
        // font is placed on the 120-twip grid below, whatever compressed says.
        if (compressed) {
            setFontWhereDifferent(p, compressedFontName, 11, false);
            return column * stampCompressedWidth;
        }
        setFontWhereDifferent(p, standardFontName, 10, true);
        return column * stampCellWidth;
    }
    p.FontName = element->FONTNAME.trimmed();
    // A size or colour of 0 means that the layout gives none, and the printer keeps the one it
    // has.
    if (element->FONTSIZE > 0)
        p.FontSize = element->FONTSIZE;
    p.FontBold = element->FONTBOLD;
    p.FontItalic = element->FONTITALIC;
    p.FontUnderline = element->FONTUNDERLINE;
    p.FontStrikethru = element->FONTSTRIKETHRU;
    if (element->COLOR > 0)
        p.ForeColor = element->COLOR;
    return column * stampCellWidth;
}

} // namespace

// The patterns with decimals require no digit before the separator, so 0.5 with two decimals comes
// out as ",50" in a comma locale. withLeadingZero later makes it "0,50".
QString maxFormatPattern(int decimals)
{
    switch (decimals) {
    case 1:
        return QStringLiteral("#,###.0");
    case 2:
        return QStringLiteral("#,###.#0");
    case 3:
        return QStringLiteral("#,###.##0");
    case 4:
        return QStringLiteral("#,###.###0");
    case 5:
        return QStringLiteral("#,###.####0");
    case 6:
        return QStringLiteral("#,###.#####0");
    default:
        return QStringLiteral("#,##0");
    }
}

namespace
{

// The text of the field; `section` follows the step reached, for the error box.
QString formatStampText(QVariant &value, QString &format, short &blankIfZero, const QVariant &decimals,
                        const LayoutElement *element, QString &section)
{
    const vb::Locale &locale = vb::Locale::forIso(GLocale().Iso);
    section = QStringLiteral("Sect.3");
    // From here a Null is an empty text, also for the caller, and takes the text path instead of
    // printing as a number.
    if (value.isNull())
        value = QString();
    // Plain formats return here, before widths, zero blanking and the added leading zero, so a
    // zero prints even when blankIfZero is set.
    if (format.isEmpty() || format == QLatin1String("F") || format == QLatin1String("T")) {
        QString plain = value.typeId() == QMetaType::QString ? value.toString() : vb::Format(value, QString(), locale);
        return format == QLatin1String("T") ? plain : plain.trimmed();
    }

    StampWidth width = StampWidth::None;
    bool widthByPrefix = false;
    // The two-letter prefixes are tested before the single "Z", which would otherwise leave their
    // second letter in the pattern. "ZD#,##0.00" gives width 12, pattern "#,##0.00" and
    // blankIfZero 0.
    if (format.startsWith(QLatin1String("ZI")) || format.startsWith(QLatin1String("ZL")) ||
        format.startsWith(QLatin1String("ZD"))) {
        const QChar kind = format[1];
        width = kind == u'I' ? StampWidth::Whole : kind == u'L' ? StampWidth::Long : StampWidth::Double;
        widthByPrefix = true;
        blankIfZero = 0;
        format = format.mid(2);
    } else if (format.startsWith(u'Z')) {
        blankIfZero = 0;
        format = format.mid(1);
    } else if (format.startsWith(u'F')) {
        format = format.mid(1);
    }
    // The stripped format goes back to the caller, so a second call with the same variable no
    // longer sees its prefix.
    format = format.trimmed();

    // a date field printed by its day, month or year
    const QString part = format.toUpper();
    if (element && element->CAMPO.trimmed().toUpper().startsWith(QLatin1String("DATA")) &&
        value.typeId() == QMetaType::QString && !value.toString().trimmed().isEmpty() &&
        (part == QLatin1String("DD") || part == QLatin1String("MM") || part == QLatin1String("YY") ||
         part == QLatin1String("YYYY"))) {
        // The pattern puts separators into a date stored as bare digits so that it can be read:
        // "150324" becomes "15-03-24", and "MM" then prints "03" in a day-first locale. The format
        // is cleared because the value is already the finished text.
        const QDate date = vb::CDate(vb::Format(value.toString(), QStringLiteral("0#-##-##"), locale), locale);
        value = vb::Format(date, format, locale);
        format.clear();
    } else if (element && element->CAMPO.trimmed().toUpper().startsWith(QLatin1String("DATA")) &&
               value.typeId() == QMetaType::QString && !value.toString().trimmed().isEmpty()) {
        // the whole date with a picture of day, month and year ("DD/MM/YYYY"): printed in the
        // user's order (month first for "US") with the picture's separator and year
        static const QRegularExpression wholeDate(QStringLiteral("^(DD|MM)([/.-])(DD|MM)\\2(YYYY|YY)$"));
        const QRegularExpressionMatch m = wholeDate.match(part);
        // The expression wants the same separator twice but would accept "DD/DD/YYYY"; this
        // comparison demands one day and one month.
        if (m.hasMatch() && m.captured(1) != m.captured(3)) {
            // A text that cannot be read as a date keeps its value and format and goes through the
            // text path below.
            if (const auto date = vb::dateFromStoredText(value.toString().trimmed(), locale)) {
                const QString sep = m.captured(2);
                // For "US" the order is fixed whatever the picture says: 15 March 2024 with
                // "DD-MM-YY" prints as "03-15-24".
                const QString dayMonth = GLocale().Iso == QLatin1String("US") ? QStringLiteral("mm") + sep + "dd"
                                                                              : QStringLiteral("dd") + sep + "mm";
                value = vb::Format(*date, dayMonth + sep + m.captured(4).toLower(), locale);
                format.clear();
            }
        }
    }

    QString text;
    if (value.typeId() == QMetaType::QString) {
        section = QStringLiteral("Sect.3.2 [") + value.toString().trimmed() + u']';
        // A text value is neither right-aligned nor blanked at zero. Only "*" keeps its outer
        // blanks; other formats get it trimmed.
        text = format == QLatin1String("*")
                   ? value.toString()
                   : vb::Format(value.toString().trimmed(),
                                format == QLatin1String("Max")
                                    ? maxFormatPattern(decimals.isNull() ? GCurrency().NumDec : decimals.toInt())
                                    : format,
                                locale);
    } else if (value.typeId() == QMetaType::Bool) {
        section = QStringLiteral("Sect.3.2 [") + vb::Format(value, QString(), locale) + u']';
        text = vb::Format(value, format, locale);
    } else {
        section = QStringLiteral("Sect.3.1");
        const bool date = isStampDate(value);
        QString pattern = format;
        int w = 0;
        if (format == QLatin1String("Max")) {
            pattern = maxFormatPattern(decimals.isNull() ? GCurrency().NumDec : decimals.toInt());
            // "Max" has its own width and ignores both the prefix and the value's type.
            w = 15;
        } else if (date) {
            // The format can be empty here after a bare prefix such as "Z"; a date then gets 20
            // characters.
            w = format.isEmpty() ? 20 : int(format.size());
        } else {
            // A prefix overrules the type: a 16-bit number under "ZD" is laid out in 12
            // characters, not 2.
            w = templateWidth(widthByPrefix ? width : widthOfValue(value));
        }
        // the value's plain text only when the formatting fails: it costs a formatting of its own
        struct NameValueOnFailure {
            const QVariant &value;
            const vb::Locale &locale;
            QString &section;
            ~NameValueOnFailure()
            {
                // The destructor also runs on the normal way out, so it checks for an exception in
                // flight before it puts the value into the label.
                if (std::uncaught_exceptions() > 0)
                    section = QStringLiteral("Sect.3.2 [") + vb::Format(value, QString(), locale).trimmed() + u']';
            }
        } naming{value, locale, section};
        // A type without a width is not formatted at all; its empty text becomes "0" below.
        if (w == 0 && !date) {
            text = QString();
        } else {
            text = rightAligned(vb::Format(value, pattern, locale).trimmed(), w);
            if (date)
                text = text.left(w);
        }
        section = QStringLiteral("Sect.3.1");
        if (!date) {
            // A pattern of "#" alone can give nothing for zero. Such a result is first turned into
            // "0", so that the next test can blank it or let it print.
            if (text.trimmed().isEmpty())
                text = QStringLiteral("0");
            if (blankIfZero != 0 && readsAsZero(text, locale))
                text.clear();
        }
    }
    section = QStringLiteral("Sect.3.3");
    return withLeadingZero(text, locale.decimalSeparator);
}

} // namespace

QString stampCalcText(QVariant &value, QString &format, short &blankIfZero, const QVariant &decimals,
                      const LayoutElement *element)
{
    QString section;
    // The section label is dropped here: there is no error box on this path, and exceptions go to
    // the caller.
    return formatStampText(value, format, blankIfZero, decimals, element, section);
}

void StampCalc(QVariant &value, QString &format, double column, double row, short offset, bool compressed,
               short &blankIfZero, short mode, TextSpool *spool, short page, const QVariant &decimals, short firstPage,
               short lastPage, const LayoutElement *element)
{
    QString section = QStringLiteral("Sect.1");
    // a printer that cannot print is no fault of the field: the print run stops and says so
    // once, instead of a box for every field of every page
    std::exception_ptr printerFailure;
    // The title is built by a lambda over section, so it shows the step reached when it is asked
    // for, not the one at the start.
    atRoutineBoundary([&] { return QStringLiteral("Sect. StampCalc() - ") + section; },
                      [&] {
                          // A page outside the range returns before value, format and blankIfZero
                          // are touched.
                          if (page < firstPage || page > lastPage)
                              return;
                          double x = 0;
                          const double y = row * stampCellHeight + offset;
                          if (mode == stampPrintOnly) {
                              section = QStringLiteral("Sect.2");
                              // Must run before the formatting, which strips the "F" that tells
                              // positionFont to leave the font alone.
                              x = positionFont(format, column, compressed, element);
                          }
                          const QString text = formatStampText(value, format, blankIfZero, decimals, element, section);
                          section = QStringLiteral("Sect.4");
                          if (mode != stampSpoolOnly) {
                              report::Printer &p = report::currentPrinter();
                              // In the mode that prints and spools, position and font are left as
                              // the caller set them.
                              if (mode == stampPrintOnly) {
                                  p.CurrentX = x;
                                  p.CurrentY = y;
                              }
                              try {
                                  p.Print(text);
                              } catch (const vb::VbError &e) {
                                  if (e.number() != report::printerErrorNumber)
                                      throw;
                                  // The exception is kept and the body returns normally, so no box
                                  // appears and the spool cell is not written. It is thrown on
                                  // once the boundary has been left.
                                  printerFailure = std::current_exception();
                                  return;
                              }
                          }
                          if (mode != stampPrintOnly) {
                              if (!spool)
                                  throw std::logic_error("No text spool is open for the listing");
                              // The spool has whole cells only: column 12.5 is stored as 12, and
                              // the offset in twips is lost.
                              spool->addCell(page, int(row), int(column), text);
                          }
                      });
    if (printerFailure)
        std::rethrow_exception(printerFailure);
}
