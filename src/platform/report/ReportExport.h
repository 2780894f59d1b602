#pragma once
// Exports of a page list: its band rows and report columns become the rows and cells of
// an HTML page, a workbook or a text document, so that an export shows what the preview
// shows.

#include "platform/report/PageList.h"

namespace report
{

// The old binary Word and Excel formats cannot be written faithfully: Word exports are
// OpenDocument texts (.odt) and Excel exports Office Open XML workbooks (.xlsx).
enum class ExportFormat { Word, Excel, Html };
QString exportExtension(ExportFormat format);

// Writes the file, replacing one of that name; throws ReportError.
void exportPages(const PageList &pages, ExportFormat format, const QString &hostFile, const QString &title);

} // namespace report
