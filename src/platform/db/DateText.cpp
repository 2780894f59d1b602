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

namespace
{

// One of the server's date functions: its declaration (CREATE … up to AS) and its source.
struct ServerFunction {
    QString signature; // name(argument types), as to_regprocedure reads it
    QString declaration;
    QString source;
};

// zdatekey(txt, style): the rule, in the server's language: the date the text holds by the
// style, NULL where it holds none (the time alone is on 1 January 1900, a blank text is that
// day). No part of it raises an error and it starts no subtransaction, so a parallel plan may
// run it; zdate raises where it finds no date.
const char *const ruleSource = R"SQL(
DECLARE
  s text COLLATE "C" := btrim(coalesce(txt, ''));
  datepart text COLLATE "C" := ''; timepart text COLLATE "C" := '';
  g text[] COLLATE "C"; t text[] COLLATE "C"; ord text COLLATE "C"; d text COLLATE "C"; m text COLLATE "C";
  y text COLLATE "C"; yr integer; mo integer; dd integer; lastday integer; ylen integer;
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
      IF length(datepart) NOT IN (6, 8) THEN RETURN NULL; END IF;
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
      RETURN NULL;
    END IF;
    IF length(d) > 2 OR length(m) > 2 OR length(y) NOT IN (1, 2, 4) THEN RETURN NULL; END IF;
    yr := y::integer; mo := m::integer; dd := d::integer;
    IF length(y) <= 2 THEN yr := CASE WHEN yr < 50 THEN 2000 + yr ELSE 1900 + yr END; END IF;
    lastday := CASE WHEN mo = 2 THEN CASE WHEN yr % 4 = 0 AND (yr % 100 <> 0 OR yr % 400 = 0) THEN 29 ELSE 28 END
               ELSE 30 + (mo + mo / 8) % 2 END;
    IF yr < 1 OR mo NOT BETWEEN 1 AND 12 OR dd NOT BETWEEN 1 AND lastday THEN RETURN NULL; END IF;
    dt := make_date(yr, mo, dd);
  END IF;
  hh := 0; mi := 0; ss := 0;
  IF timepart <> '' THEN
    t := regexp_match(upper(timepart), '^([0-9]{1,2}):([0-9]{1,2})(:([0-9]{1,2}))?\s*(AM|PM|A|P)?$');
    IF t IS NULL THEN RETURN NULL; END IF;
    hh := t[1]::integer; mi := t[2]::integer; ss := coalesce(t[4], '0')::integer;
    IF t[5] IS NOT NULL THEN
      IF hh < 1 OR hh > 12 THEN RETURN NULL; END IF;
      hh := hh % 12 + CASE WHEN t[5] LIKE 'P%' THEN 12 ELSE 0 END;
    END IF;
    IF hh > 23 OR mi > 59 OR ss > 59 THEN RETURN NULL; END IF;
  END IF;
  RETURN dt + make_interval(hours => hh, mins => mi, secs => ss);
END
)SQL";

// zdate(txt, style): the rule's date, and the server's conversion error where the text holds
// none (a NULL text is no date and no error).
const char *const dateSource = R"SQL(
DECLARE
  r timestamp := public.zdatekey(txt, style);
BEGIN
  IF r IS NULL AND txt IS NOT NULL THEN
    RAISE EXCEPTION 'Conversion failed when converting date from character string: %', txt USING ERRCODE = '22007';
  END IF;
  RETURN r;
END
)SQL";

// zdatekey_<layout>(c, style, joined): the key of a stored date text whose digits stand in
// `layout` order ('d' day, month, year; 'm' month, day, year; 'y' year, month, day): a text of
// eight or six digits read by the server's own expressions (a two-digit year by the rule's
// century), anything else by the rule (zdatekey on the text itself, or on its parts joined
// with slashes when `joined`), NULL where the rule finds no date. An SQL function the planner
// inlines: a filter or sort reads the same expressions a statement would write, and an index
// on it keeps only the call.
//
// The expressions are those a list pays for on every row it sorts: one search for a character
// that is no digit, then the text read once as a number and its parts cut from it by
// division, the date made from them (no text cut, no pattern per length).
QString dateKeySource(char layout)
{
    const auto tenTo = [](int power) {
        int n = 1;
        while (power-- > 0)
            n *= 10;
        return n;
    };
    const auto when = [&](bool eight) {
        const DigitPlaces p = digitPlaces(layout, eight);
        const int digits = eight ? 8 : 6;
        // the number of the digits from `from`, `length` of them
        const auto number = [&](int from, int length) {
            const int below = digits - (from + length - 1);
            QString n = QStringLiteral("CAST(c AS integer)");
            if (below > 0)
                n = QStringLiteral("(%1 / %2)").arg(n).arg(tenTo(below));
            if (from > 1)
                n = QStringLiteral("(%1 % %2)").arg(n).arg(tenTo(length));
            return n;
        };
        const QString d = number(p.d, 2), m = number(p.m, 2);
        // a year of two digits is one of 1950-2049, where a leap year is one divided by four
        const QString yy = number(p.y, 2);
        const QString y = eight ? number(p.y, 4)
                                : QStringLiteral("(%1 + CASE WHEN %1 < 50 THEN 2000 ELSE 1900 END)").arg(yy);
        const QString leap = eight ? QStringLiteral("(%1 % 4 = 0 AND (%1 % 100 <> 0 OR %1 % 400 = 0))").arg(y)
                                   : QStringLiteral("%1 % 4 = 0").arg(yy);
        const QString lastDay =
            QStringLiteral("CASE WHEN %1 = 2 THEN CASE WHEN %2 THEN 29 ELSE 28 END ELSE 30 + (%1 + %1 / 8) % 2 END")
                .arg(m, leap);
        return QStringLiteral(" WHEN %1 THEN CASE WHEN %2 BETWEEN 1 AND 12%3 AND (%4 BETWEEN 1 AND 28 OR %4 BETWEEN 1 "
                              "AND %5) THEN make_date(%6, %2, %4)::timestamp END")
            .arg(digits)
            .arg(m, eight ? QStringLiteral(" AND ") + y + QStringLiteral(" > 0") : QString(), d, lastDay, y);
    };
    return QStringLiteral(" SELECT coalesce(CASE WHEN c COLLATE \"C\" !~ '[^0-9]' THEN CASE octet_length(c)%1%2 END "
                          "END, public.zdatekey(CASE WHEN joined THEN coalesce(substr(c, 1, 2), '') || '/' || "
                          "coalesce(substr(c, 3, 2), '') || '/' || coalesce(substr(c, 5, 4), '') ELSE c END, style)) ")
        .arg(when(true), when(false));
}

} // namespace

// Every date function of the server, made or made again in one statement. A catalogue made
// by an earlier program holds its date indexes as that program's functions computed them:
// when a function reads another way than the one the server holds, every index built on the
// date functions is built again in the same transaction, so that an index never holds a key
// the functions would not give.
QString postgresDateTextFunction()
{
    const auto timestampPart = [](const char *part) {
        return ServerFunction{QStringLiteral("public.%1(timestamp)").arg(QLatin1String(part)),
                              QStringLiteral("CREATE OR REPLACE FUNCTION public.%1(t timestamp) RETURNS integer "
                                             "LANGUAGE sql IMMUTABLE PARALLEL SAFE")
                                  .arg(QLatin1String(part)),
                              QStringLiteral(" SELECT extract(%1 from t)::integer ").arg(QLatin1String(part))};
    };
    QList<ServerFunction> functions{
        {QStringLiteral("public.zdatekey(text,integer)"),
         QStringLiteral("CREATE OR REPLACE FUNCTION public.zdatekey(txt text, style integer) RETURNS timestamp "
                        "LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE"),
         QString::fromLatin1(ruleSource)},
        {QStringLiteral("public.zdate(text,integer)"),
         QStringLiteral("CREATE OR REPLACE FUNCTION public.zdate(txt text, style integer) RETURNS timestamp "
                        "LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE"),
         QString::fromLatin1(dateSource)},
        timestampPart("month"),
        timestampPart("year"),
        timestampPart("day"),
    };
    for (const char layout : {'d', 'm', 'y'})
        functions.append({QStringLiteral("public.zdatekey_%1(text,integer,boolean)").arg(QLatin1Char(layout)),
                          QStringLiteral("CREATE OR REPLACE FUNCTION public.zdatekey_%1(c text, style integer, joined "
                                         "boolean) RETURNS timestamp LANGUAGE sql IMMUTABLE PARALLEL SAFE")
                              .arg(QLatin1Char(layout)),
                          dateKeySource(layout)});
    QString changed, made, names;
    for (const ServerFunction &f : functions) {
        changed += QStringLiteral("  changed := changed OR coalesce((SELECT prosrc FROM pg_proc WHERE oid = "
                                  "to_regprocedure('%1')) <> $s$%2$s$, false);\n")
                       .arg(f.signature, f.source);
        made += QStringLiteral("  EXECUTE $c$%1 AS $f$%2$f$$c$;\n").arg(f.declaration, f.source);
        names += (names.isEmpty() ? QString() : QStringLiteral(", ")) + u'\'' + f.signature + u'\'';
    }
    // the indexes that hold a call of any of them
    const QString rebuilt = QStringLiteral(
        "  IF changed THEN\n"
        "    FOR ix IN SELECT DISTINCT d.objid::regclass FROM pg_depend d JOIN pg_class i ON i.oid = d.objid AND "
        "i.relkind = 'i' WHERE d.classid = 'pg_class'::regclass AND d.refclassid = 'pg_proc'::regclass AND "
        "d.refobjid IN (SELECT to_regprocedure(n) FROM unnest(ARRAY[");
    return QStringLiteral("DO $u$\nDECLARE\n  changed boolean := false;\n  ix regclass;\nBEGIN\n") + changed + made +
           rebuilt + names +
           QStringLiteral("]) AS n) LOOP\n"
                          "      EXECUTE 'REINDEX INDEX ' || ix;\n"
                          "    END LOOP;\n"
                          "  END IF;\n"
                          "END\n$u$;\n");
}

} // namespace db
