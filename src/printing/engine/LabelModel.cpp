/*
 * Works out where a label sits on its sheet and which file and tables a document label type may
 * read. labelDocumentSource checks the table name, completes the path with a drive, checks folder
 * and extension, and only then derives the header table and flags; any failed check yields no
 * source.
 */
#include "printing/engine/LabelModel.h"

#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"

#include <QRegularExpression>

QPointF labelOrigin(const LabelPaper &paper, int row, int column)
{
    const double left = paper.MARGSIN > 0 ? paper.MARGSIN : 0;
    const double top = paper.MARGSUP > 0 ? paper.MARGSUP : 0;
    // Rows and columns count from 1, hence the minus one: a 0.5 inch margin, 2 inch labels and
    // column 3 give 4.5 inches, or 6480 twips.
    return QPointF((left + (column - 1) * paper.LARGETIC) * labelTwipsPerInch,
                   (top + (row - 1) * paper.ALTETIC) * labelTwipsPerInch);
}

QString labelHeaderTable(const QString &rowsTable)
{
    return rowsTable.left(5) + rowsTable.mid(6);
}

std::optional<LabelDocumentSource> labelDocumentSource(const QString &pathFile, const QString &rowsTable)
{
    // A table name cannot be a bound parameter and ends up in SQL text, as in labelRowPhases, so
    // only letters, digits and underscores pass.
    static const QRegularExpression tableName(QStringLiteral("^tb[A-Za-z0-9_]{4,48}$"));
    const QString table = rowsTable.trimmed();
    if (!tableName.match(table).hasMatch())
        return std::nullopt;
    QString file = pathFile.trimmed();
    if (file.size() < 2 || file.at(1) != u':')
        file = GFolders().UnitaDati.left(1) + u':' + file;
    // only a database file of the company's own folder
    const QString folder = GCompanyFolder().PathDitta;
    const qsizetype cut = file.lastIndexOf(u'\\');
    // The part compared keeps its final backslash, so PathDitta must end with one too; a file in a
    // subfolder does not match.
    if (cut < 0 || file.left(cut + 1).compare(folder, Qt::CaseInsensitive) != 0 ||
        !file.endsWith(QLatin1String(".mdf"), Qt::CaseInsensitive) || file.contains(QLatin1String("..")))
        return std::nullopt;
    const QString name = file.mid(cut + 1).toUpper();

    LabelDocumentSource s;
    s.file = file;
    s.rowsTable = table;
    s.headerTable = labelHeaderTable(table);
    const auto is = [&](const char *t) { return table.compare(QLatin1String(t), Qt::CaseInsensitive) == 0; };
    s.keyedByNumeroDoc = (name == QLatin1String("MOVIMENT.MDF") &&
                          (is("tbMovvOC") || is("tbMovvPR") || is("tbMovvOF") || is("tbMovvRC"))) ||
                         name == QLatin1String("COMMESSE.MDF");
    s.transportData =
        (name == QLatin1String("FATTURE.MDF") && table.startsWith(QLatin1String("tbMovvFA"), Qt::CaseInsensitive)) ||
        (name == QLatin1String("BOLLE.MDF") && table.startsWith(QLatin1String("tbMovv"), Qt::CaseInsensitive));
    return s;
}
