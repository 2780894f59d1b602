#include "platform/db/DateText.h"

#include "platform/vb/Dates.h"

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

QString postgresDateTextFunction()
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
CREATE OR REPLACE FUNCTION public.month(t timestamp) RETURNS integer LANGUAGE sql IMMUTABLE AS $f$ SELECT extract(month from t)::integer $f$;
CREATE OR REPLACE FUNCTION public.year(t timestamp) RETURNS integer LANGUAGE sql IMMUTABLE AS $f$ SELECT extract(year from t)::integer $f$;
CREATE OR REPLACE FUNCTION public.day(t timestamp) RETURNS integer LANGUAGE sql IMMUTABLE AS $f$ SELECT extract(day from t)::integer $f$;
)SQL");
}

} // namespace db
