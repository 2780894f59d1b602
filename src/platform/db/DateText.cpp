#include "platform/db/DateText.h"

#include "platform/vb/Dates.h"
#include <utility>

namespace db
{

namespace
{
vb::DateOrder orderOf(int style)
{
    switch (style) {
    case 3:
    case 4:
    case 5:
    case 13:
    case 103:
    case 104:
    case 105:
    case 113:
        return vb::DateOrder::DayFirst;
    case 1:
    case 10:
    case 101:
    case 110:
        return vb::DateOrder::MonthFirst;
    case 2:
    case 11:
    case 12:
    case 20:
    case 21:
    case 23:
    case 102:
    case 111:
    case 112:
    case 120:
    case 121:
    case 126:
        return vb::DateOrder::YearFirst;
    default:
        return vb::DateOrder::ServerDefault;
    }
}
} // namespace

vb::DateOrder dateOrderOfStyle(int style)
{
    return orderOf(style);
}

int expandTwoDigitYear(int yy)
{
    return vb::fourDigitYear(yy);
}

std::optional<QDateTime> dateFromText(const QString &text, int style)
{
    if (text.trimmed().isEmpty())
        return QDateTime(QDate(1900, 1, 1), QTime(0, 0));
    const auto parts = vb::readDateText(text, orderOf(style));
    if (!parts)
        return std::nullopt;
    return QDateTime(parts->date.value_or(QDate(1900, 1, 1)), parts->time);
}

DigitPlaces digitPlaces(char layout, bool eight)
{
    DigitPlaces p;
    if (layout == 'm')
        std::swap(p.d, p.m);
    if (layout == 'y') {
        p.y = 1;
        p.m = eight ? 5 : 3;
        p.d = p.m + 2;
    }
    return p;
}

// The server's zdate and zdatekey, and the date parts of a timestamp.
static QString postgresDateTextSql();

namespace
{

// zdatekey_<layout>(c, style, joined): the key of a stored date text whose digits stand in
// `layout` order ('d' day, month, year; 'm' month, day, year; 'y' year, month, day): a text of
// eight or six digits read by the server's own expressions (a two-digit year by the rule's
// century), anything else by the rule (zdatekey on the text itself, or on its parts joined
// with slashes when `joined`), NULL where the rule finds no date. An SQL function the planner
// inlines: a filter or sort reads the same expressions a statement would write, and an index
// on it keeps only the call.
QString postgresDateKeyFunction(char layout)
{
    const auto places = [&](bool eight) { return digitPlaces(layout, eight); };
    const auto sub = [](int from, int length) {
        return QStringLiteral("substr(c COLLATE \"C\", %1, %2)").arg(from).arg(length);
    };
    const auto number = [&](int from, int length) {
        return QStringLiteral("CAST(%1 AS integer)").arg(sub(from, length));
    };
    const auto when = [&](bool eight) {
        const DigitPlaces p = places(eight);
        const QString d = number(p.d, 2), m = number(p.m, 2);
        const QString y =
            eight
                ? number(p.y, 4)
                : QStringLiteral("(%1 + CASE WHEN %2 < '50' THEN 2000 ELSE 1900 END)").arg(number(p.y, 2), sub(p.y, 2));
        const QString leap = QStringLiteral("(%1 % 4 = 0 AND (%1 % 100 <> 0 OR %1 % 400 = 0))").arg(y);
        const QString lastDay =
            QStringLiteral("CASE WHEN %1 = 2 THEN CASE WHEN %2 THEN 29 ELSE 28 END ELSE 30 + (%1 + %1 / 8) % 2 END")
                .arg(m, leap);
        return QStringLiteral(" WHEN c COLLATE \"C\" ~ '^[0-9]{%1}$' THEN CASE WHEN %2 BETWEEN '01' AND '12'%3 AND (%4 "
                              "BETWEEN '01' AND '28' OR %5 BETWEEN 1 AND %6) THEN make_timestamp(%7, %8, %5, 0, 0, 0) "
                              "END")
            .arg(eight ? 8 : 6)
            .arg(sub(p.m, 2), eight ? QStringLiteral(" AND ") + sub(p.y, 4) + QStringLiteral(" > '0000'") : QString(),
                 sub(p.d, 2), d, lastDay, y, m);
    };
    return QStringLiteral("CREATE OR REPLACE FUNCTION public.zdatekey_%1(c text, style integer, joined boolean) "
                          "RETURNS timestamp LANGUAGE sql IMMUTABLE AS $f$ SELECT coalesce(CASE%2%3 END, "
                          "public.zdatekey(CASE WHEN joined THEN coalesce(substr(c, 1, 2), '') || '/' || "
                          "coalesce(substr(c, 3, 2), '') || '/' || coalesce(substr(c, 5, 4), '') ELSE c END, style)) "
                          "$f$;\n")
        .arg(QLatin1Char(layout))
        .arg(when(true), when(false));
}

} // namespace

QString postgresDateTextFunction()
{
    return postgresDateTextSql() + postgresDateKeyFunction('d') + postgresDateKeyFunction('m') +
           postgresDateKeyFunction('y');
}

static QString postgresDateTextSql()
{
    return QStringLiteral(R"SQL(
CREATE OR REPLACE FUNCTION public.zdate(txt text, style integer) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE
  s text COLLATE "C" := btrim(coalesce(txt, ''));
  datepart text COLLATE "C" := ''; timepart text COLLATE "C" := '';
  g text[] COLLATE "C"; t text[] COLLATE "C"; ord text COLLATE "C"; d text COLLATE "C"; m text COLLATE "C";
  y text COLLATE "C"; yr integer; ylen integer;
  hh integer; mi integer; ss integer; blank integer; colon integer;
  dt date := date '1900-01-01';
BEGIN
  IF txt IS NULL THEN RETURN NULL; END IF;
  IF s = '' THEN RETURN timestamp '1900-01-01'; END IF;
  s := regexp_replace(s, '([0-9])T([0-9])', '\1 \2');
  IF position(':' in s) > 0 THEN
    blank := position(' ' in s); colon := position(':' in s);
    IF blank > 0 AND blank < colon THEN
      datepart := substr(s, 1, blank - 1); timepart := btrim(substr(s, blank + 1));
    ELSE
      timepart := s;
    END IF;
  ELSE
    datepart := s;
  END IF;
  IF style IN (3,4,5,13,103,104,105,113) THEN ord := 'D';
  ELSIF style IN (1,10,101,110) THEN ord := 'M';
  ELSIF style IN (2,11,12,20,21,23,102,111,112,120,121,126) THEN ord := 'Y';
  ELSE ord := 'S';
  END IF;
  IF datepart <> '' THEN
    IF datepart ~ '^[0-9]+$' THEN
      IF length(datepart) NOT IN (6, 8) THEN
        RAISE EXCEPTION 'Conversion failed when converting date from character string: %', txt USING ERRCODE = '22007';
      END IF;
      ylen := length(datepart) - 4;
      IF ord IN ('Y', 'S') THEN y := substr(datepart, 1, ylen); m := substr(datepart, ylen + 1, 2); d := substr(datepart, ylen + 3, 2);
      ELSIF ord = 'D' THEN d := substr(datepart, 1, 2); m := substr(datepart, 3, 2); y := substr(datepart, 5);
      ELSE m := substr(datepart, 1, 2); d := substr(datepart, 3, 2); y := substr(datepart, 5);
      END IF;
    ELSIF datepart ~ '^[0-9]+[/.-][0-9]+[/.-][0-9]+$' THEN
      g := regexp_split_to_array(datepart, '[/.-]');
      IF length(g[1]) = 4 OR ord = 'Y' THEN y := g[1]; m := g[2]; d := g[3];
      ELSIF ord = 'D' THEN d := g[1]; m := g[2]; y := g[3];
      ELSE m := g[1]; d := g[2]; y := g[3];
      END IF;
    ELSE
      RAISE EXCEPTION 'Conversion failed when converting date from character string: %', txt USING ERRCODE = '22007';
    END IF;
    IF length(d) > 2 OR length(m) > 2 OR length(y) NOT IN (1, 2, 4) THEN
      RAISE EXCEPTION 'Conversion failed when converting date from character string: %', txt USING ERRCODE = '22007';
    END IF;
    yr := y::integer;
    IF length(y) <= 2 THEN yr := CASE WHEN yr < 50 THEN 2000 + yr ELSE 1900 + yr END; END IF;
    BEGIN
      dt := make_date(yr, m::integer, d::integer);
    EXCEPTION WHEN others THEN
      RAISE EXCEPTION 'Conversion failed when converting date from character string: %', txt USING ERRCODE = '22007';
    END;
  END IF;
  hh := 0; mi := 0; ss := 0;
  IF timepart <> '' THEN
    t := regexp_match(upper(timepart), '^([0-9]{1,2}):([0-9]{1,2})(:([0-9]{1,2}))?\s*(AM|PM|A|P)?$');
    IF t IS NULL THEN
      RAISE EXCEPTION 'Conversion failed when converting date from character string: %', txt USING ERRCODE = '22007';
    END IF;
    hh := t[1]::integer; mi := t[2]::integer; ss := coalesce(t[4], '0')::integer;
    IF t[5] IS NOT NULL THEN
      IF hh < 1 OR hh > 12 THEN
        RAISE EXCEPTION 'Conversion failed when converting date from character string: %', txt USING ERRCODE = '22007';
      END IF;
      hh := hh % 12 + CASE WHEN t[5] LIKE 'P%' THEN 12 ELSE 0 END;
    END IF;
    IF hh > 23 OR mi > 59 OR ss > 59 THEN
      RAISE EXCEPTION 'Conversion failed when converting date from character string: %', txt USING ERRCODE = '22007';
    END IF;
  END IF;
  RETURN dt + make_interval(hours => hh, mins => mi, secs => ss);
END
$f$;
CREATE OR REPLACE FUNCTION public.zdatekey(txt text, style integer) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE AS $f$
BEGIN
  RETURN public.zdate(txt, style);
EXCEPTION WHEN others THEN
  RETURN NULL;
END
$f$;
CREATE OR REPLACE FUNCTION public.month(t timestamp) RETURNS integer LANGUAGE sql IMMUTABLE AS $f$ SELECT extract(month from t)::integer $f$;
CREATE OR REPLACE FUNCTION public.year(t timestamp) RETURNS integer LANGUAGE sql IMMUTABLE AS $f$ SELECT extract(year from t)::integer $f$;
CREATE OR REPLACE FUNCTION public.day(t timestamp) RETURNS integer LANGUAGE sql IMMUTABLE AS $f$ SELECT extract(day from t)::integer $f$;
)SQL");
}

} // namespace db
