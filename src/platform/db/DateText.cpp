#include "platform/db/DateText.h"

#include <QList>
#include <QRegularExpression>

namespace db {

namespace {
enum class Order { DayFirst, MonthFirst, YearFirst };

Order orderOf(int style, const QString &digitsFirstGroup)
{
    switch (style) {
    case 3: case 4: case 5: case 13: case 103: case 104: case 105: case 113:
        return Order::DayFirst;
    case 1: case 10: case 101: case 110:
        return Order::MonthFirst;
    case 2: case 11: case 12: case 20: case 21: case 23: case 102: case 111: case 112: case 120: case 121: case 126:
        return Order::YearFirst;
    default:
        return digitsFirstGroup.size() == 4 ? Order::YearFirst : Order::MonthFirst;
    }
}
} // namespace

int expandTwoDigitYear(int yy) { return yy < 50 ? 2000 + yy : 1900 + yy; }

std::optional<QDateTime> dateFromText(const QString &text, int style)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return QDateTime(QDate(1900, 1, 1), QTime(0, 0));
    // date part and optional time part
    QString datePart = s;
    QString timePart;
    const qsizetype sp = s.indexOf(QRegularExpression(QStringLiteral("[ T]")));
    if (sp > 0) {
        datePart = s.left(sp);
        timePart = s.mid(sp + 1).trimmed();
    }
    QList<QString> groups;
    QString cur;
    for (QChar c : datePart) {
        if (c.isDigit()) {
            cur += c;
        } else if (c == u'/' || c == u'-' || c == u'.') {
            if (cur.isEmpty())
                return std::nullopt;
            groups << cur;
            cur.clear();
        } else {
            return std::nullopt;
        }
    }
    if (cur.isEmpty())
        return std::nullopt;
    groups << cur;

    const Order order = orderOf(style, groups.first());
    QString d, m, y;
    if (groups.size() == 1) {
        const QString g = groups.first();
        if (g.size() != 6 && g.size() != 8)
            return std::nullopt;
        const int ylen = g.size() - 4;
        if (order == Order::YearFirst) {
            y = g.left(ylen);
            m = g.mid(ylen, 2);
            d = g.mid(ylen + 2, 2);
        } else {
            const QString a = g.left(2), b = g.mid(2, 2);
            y = g.mid(4);
            (order == Order::DayFirst ? d : m) = a;
            (order == Order::DayFirst ? m : d) = b;
        }
    } else if (groups.size() == 3) {
        if (order == Order::YearFirst) {
            y = groups[0];
            m = groups[1];
            d = groups[2];
        } else {
            (order == Order::DayFirst ? d : m) = groups[0];
            (order == Order::DayFirst ? m : d) = groups[1];
            y = groups[2];
        }
    } else {
        return std::nullopt;
    }
    if (d.size() > 2 || m.size() > 2 || (y.size() != 2 && y.size() != 4))
        return std::nullopt;
    int year = y.toInt();
    if (y.size() == 2)
        year = expandTwoDigitYear(year);
    const QDate date(year, m.toInt(), d.toInt());
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    if (!timePart.isEmpty()) {
        time = QTime::fromString(timePart.left(8), timePart.size() >= 8 ? QStringLiteral("hh:mm:ss") : QStringLiteral("hh:mm"));
        if (!time.isValid())
            return std::nullopt;
    }
    return QDateTime(date, time);
}

QString postgresDateTextFunction()
{
    return QStringLiteral(R"SQL(
CREATE OR REPLACE FUNCTION public.zdate(txt text, style integer) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE
  s text := btrim(coalesce(txt, ''));
  datepart text; timepart text := '';
  g text[]; ord text; d text; m text; y text; yr integer; ylen integer;
BEGIN
  IF txt IS NULL THEN RETURN NULL; END IF;
  IF s = '' THEN RETURN timestamp '1900-01-01'; END IF;
  datepart := split_part(replace(s, 'T', ' '), ' ', 1);
  IF position(' ' in replace(s, 'T', ' ')) > 0 THEN
    timepart := btrim(substr(replace(s, 'T', ' '), position(' ' in replace(s, 'T', ' ')) + 1));
  END IF;
  IF datepart !~ '^[0-9]+([/.-][0-9]+)*$' THEN
    RAISE EXCEPTION 'Conversion failed when converting date from character string: %', txt USING ERRCODE = '22007';
  END IF;
  g := regexp_split_to_array(datepart, '[/.-]');
  IF style IN (3,4,5,13,103,104,105,113) THEN ord := 'D';
  ELSIF style IN (1,10,101,110) THEN ord := 'M';
  ELSIF style IN (2,11,12,20,21,23,102,111,112,120,121,126) THEN ord := 'Y';
  ELSIF length(g[1]) = 4 THEN ord := 'Y';
  ELSE ord := 'M';
  END IF;
  IF array_length(g, 1) = 1 THEN
    IF length(g[1]) NOT IN (6, 8) THEN
      RAISE EXCEPTION 'Conversion failed when converting date from character string: %', txt USING ERRCODE = '22007';
    END IF;
    ylen := length(g[1]) - 4;
    IF ord = 'Y' THEN y := substr(g[1], 1, ylen); m := substr(g[1], ylen + 1, 2); d := substr(g[1], ylen + 3, 2);
    ELSIF ord = 'D' THEN d := substr(g[1], 1, 2); m := substr(g[1], 3, 2); y := substr(g[1], 5);
    ELSE m := substr(g[1], 1, 2); d := substr(g[1], 3, 2); y := substr(g[1], 5);
    END IF;
  ELSIF array_length(g, 1) = 3 THEN
    IF ord = 'Y' THEN y := g[1]; m := g[2]; d := g[3];
    ELSIF ord = 'D' THEN d := g[1]; m := g[2]; y := g[3];
    ELSE m := g[1]; d := g[2]; y := g[3];
    END IF;
  ELSE
    RAISE EXCEPTION 'Conversion failed when converting date from character string: %', txt USING ERRCODE = '22007';
  END IF;
  IF length(d) > 2 OR length(m) > 2 OR length(y) NOT IN (2, 4) THEN
    RAISE EXCEPTION 'Conversion failed when converting date from character string: %', txt USING ERRCODE = '22007';
  END IF;
  yr := y::integer;
  IF length(y) = 2 THEN yr := CASE WHEN yr < 50 THEN 2000 + yr ELSE 1900 + yr END; END IF;
  BEGIN
    RETURN make_timestamp(yr, m::integer, d::integer, 0, 0, 0) +
           CASE WHEN timepart = '' THEN interval '0' ELSE timepart::time - time '00:00' END;
  EXCEPTION WHEN others THEN
    RAISE EXCEPTION 'Conversion failed when converting date from character string: %', txt USING ERRCODE = '22007';
  END;
END
$f$;
CREATE OR REPLACE FUNCTION public.month(t timestamp) RETURNS integer LANGUAGE sql IMMUTABLE AS $f$ SELECT extract(month from t)::integer $f$;
CREATE OR REPLACE FUNCTION public.year(t timestamp) RETURNS integer LANGUAGE sql IMMUTABLE AS $f$ SELECT extract(year from t)::integer $f$;
CREATE OR REPLACE FUNCTION public.day(t timestamp) RETURNS integer LANGUAGE sql IMMUTABLE AS $f$ SELECT extract(day from t)::integer $f$;
)SQL");
}

} // namespace db
