#pragma once
// The one rule for values on both engines: a value arrives whole or not at all. A text with
// a NUL character is refused (no engine keeps it whole: the server engine's text protocol
// would cut it); a text longer than its column is refused with the same error on both
// engines (the embedded engine's tables carry a length check named zlen_<column>); a
// catalogue whose file is damaged or no database says so, with the file and the engine's
// text, and is not taken for an unreachable server; a statement with more values than its
// engine takes is refused before it is sent.

#include "platform/db/DbError.h"

#include <QString>
#include <QVariant>

namespace db
{

// Throws the refusal of a text holding a NUL character.
void checkBoundText(const QString &text);
// The error of a text longer than its column.
DbException textTooLong();
// The name of the embedded engine's length check of a column, and whether an engine
// message is that check's failure.
QString lengthCheckName(const QString &column);
bool isLengthCheckFailure(const QString &engineMessage);
// The error of a catalogue file that is damaged, truncated or no database.
DbException damagedCatalogue(const QString &file, const QString &engineText);
// The most values one statement carries, on either engine.
inline constexpr int maxStatementValues = 65535;
// The refusal of a statement that carries more bound values than its engine takes in one
// statement: nothing of it was sent, and the transaction goes on.
DbException tooManyValues(qint64 values, int most, const QString &source);

} // namespace db
