/*
 * Builds the two regional settings and picks one from an installation's text. Each locale is a
 * function-local static filled by a lambda that runs on the first call, so callers share one
 * constant object that lives until the program ends. Both leave the date and time separators at
 * the struct's defaults, "/" and ":".
 */
#include "platform/vb/Locale.h"

namespace vb
{

const Locale &Locale::italian()
{
    static const Locale locale = [] {
        Locale l;
        l.decimalSeparator = u',';
        l.thousandsSeparator = u'.';
        l.monthFirst = false;
        // Position carries the meaning: month n is entry n - 1, so the order must not change.
        l.monthNames = {QStringLiteral("gennaio"), QStringLiteral("febbraio"), QStringLiteral("marzo"),
                        QStringLiteral("aprile"),  QStringLiteral("maggio"),   QStringLiteral("giugno"),
                        QStringLiteral("luglio"),  QStringLiteral("agosto"),   QStringLiteral("settembre"),
                        QStringLiteral("ottobre"), QStringLiteral("novembre"), QStringLiteral("dicembre")};
        l.monthShortNames = {QStringLiteral("gen"), QStringLiteral("feb"), QStringLiteral("mar"),
                             QStringLiteral("apr"), QStringLiteral("mag"), QStringLiteral("giu"),
                             QStringLiteral("lug"), QStringLiteral("ago"), QStringLiteral("set"),
                             QStringLiteral("ott"), QStringLiteral("nov"), QStringLiteral("dic")};
        // Sunday comes first, while Qt's dayOfWeek() counts Monday 1 to Sunday 7; dayOfWeek() % 7
        // gives the index here. The accented names need the source to be compiled as UTF-8.
        l.dayNames = {QStringLiteral("domenica"),  QStringLiteral("lunedì"),  QStringLiteral("martedì"),
                      QStringLiteral("mercoledì"), QStringLiteral("giovedì"), QStringLiteral("venerdì"),
                      QStringLiteral("sabato")};
        // "mar" is both Tuesday here and March among the short months, so a short name alone does
        // not tell which list it belongs to.
        l.dayShortNames = {QStringLiteral("dom"), QStringLiteral("lun"), QStringLiteral("mar"), QStringLiteral("mer"),
                           QStringLiteral("gio"), QStringLiteral("ven"), QStringLiteral("sab")};
        return l;
    }();
    return locale;
}

const Locale &Locale::us()
{
    static const Locale locale = [] {
        Locale l;
        // A new Locale starts with the Italian separators and day first, so all three settings
        // must be overwritten here.
        l.decimalSeparator = u'.';
        l.thousandsSeparator = u',';
        l.monthFirst = true;
        l.monthNames = {QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
                        QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
                        QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
                        QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
        l.monthShortNames = {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
                             QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"),
                             QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"),
                             QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
        l.dayNames = {QStringLiteral("Sunday"),    QStringLiteral("Monday"),   QStringLiteral("Tuesday"),
                      QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday"),
                      QStringLiteral("Saturday")};
        l.dayShortNames = {QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"),
                           QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat")};
        return l;
    }();
    return locale;
}

const Locale &Locale::forIso(const QString &iso)
{
    // Blanks around the text and its case do not matter: " us " selects the United States. An
    // empty text or "USA" gives Italian.
    return iso.trimmed().compare(QLatin1String("US"), Qt::CaseInsensitive) == 0 ? us() : italian();
}

} // namespace vb
