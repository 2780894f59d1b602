#include "platform/db/DialectFunctions.h"

#include <sqlite3.h>

namespace db
{

namespace
{

// zdivisor(x): x, or the server's error when x is zero.
void divisorFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    const int type = sqlite3_value_numeric_type(v);
    if ((type == SQLITE_INTEGER && sqlite3_value_int64(v) == 0) ||
        (type == SQLITE_FLOAT && sqlite3_value_double(v) == 0.0)) {
        sqlite3_result_error(ctx, "Divide by zero error encountered.", -1);
        return;
    }
    sqlite3_result_value(ctx, v);
}

} // namespace

void registerDialectFunctions(sqlite3 *db)
{
    sqlite3_create_function_v2(db, "zdivisor", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, divisorFunction, nullptr,
                               nullptr, nullptr);
    // "ABC" is a name, never a text
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, static_cast<int *>(nullptr));
}

QString postgresDialectFunctions()
{
    return QStringLiteral(R"SQL(
CREATE OR REPLACE FUNCTION public.zlike_re(p text, esc text DEFAULT '') RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE
  r text := '^'; i integer := 1; n integer := length(p); c text; j integer; cls text; neg boolean;
BEGIN
  IF p IS NULL OR esc IS NULL THEN RETURN NULL; END IF;
  IF length(esc) > 1 THEN
    RAISE EXCEPTION 'ESCAPE expression must be a single character' USING ERRCODE = '22019';
  END IF;
  WHILE i <= n LOOP
    c := substr(p, i, 1);
    IF esc <> '' AND c = esc AND i < n THEN
      i := i + 1; c := substr(p, i, 1);
      r := r || CASE WHEN c ~ '^[[:alnum:] ]$' THEN c ELSE '\' || c END;
    ELSIF c = '%' THEN r := r || '.*';
    ELSIF c = '_' THEN r := r || '.';
    ELSIF c = '[' THEN
      neg := substr(p, i + 1, 1) = '^';
      j := i + CASE WHEN neg THEN 3 ELSE 2 END;
      WHILE j <= n AND substr(p, j, 1) <> ']' LOOP j := j + 1; END LOOP;
      IF j > n THEN
        r := r || '\[';
      ELSE
        cls := substr(p, i + CASE WHEN neg THEN 2 ELSE 1 END, j - i - CASE WHEN neg THEN 2 ELSE 1 END);
        cls := replace(replace(replace(cls, '\', '\\'), '[', '\['), '^', '\^');
        r := r || '[' || CASE WHEN neg THEN '^' ELSE '' END || cls || ']';
        i := j;
      END IF;
    ELSE
      r := r || CASE WHEN c ~ '^[[:alnum:] ]$' THEN c ELSE '\' || c END;
    END IF;
    i := i + 1;
  END LOOP;
  RETURN r || '$';
END
$f$;
)SQL");
}

} // namespace db
