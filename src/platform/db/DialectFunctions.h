#pragma once
// Functions of the data layer's own that translated statements call on each engine, where
// the engine's native behaviour differs from the original server's: a divisor that refuses
// zero (zdivisor), conversions to an integer that cut and check (zint), an int operation that
// overflows (zint32) and a text converted for arithmetic (znum) on the embedded engine; a LIKE
// pattern, with its [classes], as a regular expression (zlike_re), the range of texts a LIKE
// pattern can match (zlike_low, zlike_high) and a date converted to itself (zdate of a
// timestamp) on the server engine; REPLACE finding its search text without regard to case
// (zreplace) on both. The embedded engine also reads "…" as a name only.

#include <QString>
#include <QVariantList>

struct sqlite3;

namespace db
{

// The collation of text columns on both engines: texts compare as on the original server's
// default collation, without regard to case or (on the embedded engine) trailing blanks.
inline constexpr const char *textCollation = "zci";

// The text that every value a LIKE pattern matches begins with, case-folded: the pattern's
// characters before its first wildcard or class, an escaped one as itself. A search by the
// pattern is then a range of a text index, from this text (`likeRangeStart`) to the same
// followed by the last code point (`likeRangeEnd`; a stored text holding that noncharacter
// right after the prefix would fall outside). Empty when the pattern begins with a wildcard.
QString likePrefix(const QString &pattern, const QString &escape = {});
QString likeRangeEnd(const QString &prefix);
// The last text of that range, on the embedded engine (where the range holds its last text):
// the pattern's text itself when it holds no wildcard or class (the texts equal to it in the
// text collation), else likeRangeEnd of its beginning.
QString likeRangeLast(const QString &pattern, const QString &escape = {});
// A LIKE pattern that is a beginning (one character or more, none a wildcard or a class, the
// last not a blank) followed by "%" and nothing else: the texts it matches are exactly a range
// (the text collation compares texts without their trailing blanks, so a beginning that ends
// in one would take in the text without it).
bool isPlainLikePrefix(const QString &pattern);
// A LIKE pattern that is a whole text (one character or more, none a wildcard or a class, the
// last not a blank): RTRIM of a text matches it exactly when the text equals it in the text
// collation, a lookup by a code typed in full.
bool isWholeLikeText(const QString &pattern);
// The statement `sql` for its bound values: without the index ranges of its bound LIKE
// patterns that begin with a wildcard (written between "/*zlike:N*/" and "/*zlike*/", N the
// value's number), so that a search inside the texts reads the table once instead of walking
// an index over all of it; and without the match of a pattern that is a plain beginning
// (between "/*zmatch:N*/" and "/*zmatch*/"), or, for RTRIM of a column on the embedded engine,
// a plain beginning or a whole text (between "/*zmatchrt:N*/" and "/*zmatch*/"), whose range
// decides alone.
QString withoutIdleLikeRanges(const QString &sql, const QVariantList &params);

// Registers the embedded engine's functions, its text collation and settings on a raw handle.
void registerDialectFunctions(sqlite3 *db);
// The server engine's definitions (run when a catalogue is created).
QString postgresDialectFunctions();

} // namespace db
