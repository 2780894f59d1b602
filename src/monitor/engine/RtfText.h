#pragma once
// The plain text of a formatted (rich-text) note: the groups inside the document (font and
// colour tables, pictures) and the control words are dropped, a paragraph mark becomes a line
// break, escaped characters are kept. A text that is no rich-text document is returned as
// it stands, an empty one stays empty; there is no length limit.

#include <QString>

namespace bi
{

QString rtfPlainText(const QString &text);

} // namespace bi
