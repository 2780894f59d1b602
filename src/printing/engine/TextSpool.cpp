/*
 * Collects the cells of a listing in memory, composes them into fixed-width lines and stores both
 * in the database under the run's user and workstation. StampVid0 in mode 0 must come first, since
 * it opens the connection that writeSpool needs; cells are then added, and writeSpool sorts,
 * composes and saves them. SpoolComposer holds the page state during composition: one open line
 * and the count of finished ones.
 */
#include "printing/engine/TextSpool.h"

#include "core/DataAccess.h"
#include "core/GlobalFolders.h"
#include "core/GlobalSession.h"
#include "core/RoutineBoundary.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <algorithm>

namespace
{

const QString cellTable = QStringLiteral("tbStamp");
const QString lineTable = QStringLiteral("tbStamp1");

// The spool tables StampVid0 prepares, as the statements name them.
QString spoolTableName(const QString &table)
{
    // Returns one of the two constants, never the caller's text, because the name is joined into
    // SQL. " TBSTAMP " gives tbStamp, which also lets StampVid0 compare the result exactly.
    const QString t = table.trimmed();
    if (t.compare(cellTable, Qt::CaseInsensitive) == 0)
        return cellTable;
    if (t.compare(lineTable, Qt::CaseInsensitive) == 0)
        return lineTable;
    throw std::invalid_argument(QStringLiteral("'%1' is not a table of the text spool").arg(t).toStdString());
}

qsizetype leadingBlanks(const QString &text)
{
    qsizetype n = 0;
    while (n < text.size() && text[n] == u' ')
        ++n;
    return n;
}

QString rightTrimmed(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return text.left(end);
}

// The lines of one composition, written one after the other.
class SpoolComposer
{
public:
    explicit SpoolComposer(int pageLines) : pageLines_(pageLines) {}

    QStringList lines;

    void blankLine()
    {
        lines << blank();
        ++written_;
    }

    // Ends the line being composed.
    void endLine()
    {
        // Does nothing when no line is open, so callers may end a line without asking first.
        if (!open_)
            return;
        lines << line_;
        ++written_;
        open_ = false;
    }

    void pad()
    {
        // The open line must be closed first, or it would be left out of the count and land after
        // the padding. A page already longer than pageLines gets no padding.
        endLine();
        while (written_ < pageLines_)
            blankLine();
        written_ = 0;
    }

    int written() const { return written_; }
    bool lineOpenAt(int row) const { return open_ && openRow_ == row; }

    void startLine(int row)
    {
        line_ = blank();
        open_ = true;
        openRow_ = row;
    }

    // Lays the text over the open line at `column`.
    void lay(int column, const QString &text) { line_.replace(column, text.size(), text); }

private:
    static QString blank() { return QString(spoolLineWidth, u' '); }

    int pageLines_;
    // Finished lines of the current page; the open line is counted only when it ends.
    int written_ = 0;
    QString line_;
    bool open_ = false;
    // Keeps its old row after a line ends, so it means something only while open_ is true.
    int openRow_ = -1;
};

} // namespace

TextSpool::TextSpool() : TextSpool(GSession().NumUtente, spoolWorkstation()) {}

TextSpool::TextSpool(int user, const QString &workstation) : NUMEROUT(user), POSTAZIONE(workstation.left(64)) {}

void TextSpool::addCell(short page, int row, int column, const QString &text)
{
    cells_.append(SpoolCell{page, row, column, text});
}

QString spoolWorkstation()
{
    const QString name = QSysInfo::machineHostName().trimmed().left(64);
    // An empty host name is replaced so that the run's key always has a workstation.
    return name.isEmpty() ? QStringLiteral("localhost") : name;
}

SpoolLineTooLong::SpoolLineTooLong(const SpoolCell &cell)
    : std::runtime_error(QStringLiteral("A line of the listing holds %1 characters: the text '%2' at page %3, line %4, "
                                        "column %5 goes beyond it")
                             .arg(spoolLineWidth)
                             .arg(rightTrimmed(cell.text).trimmed())
                             .arg(cell.page)
                             .arg(cell.row)
                             .arg(cell.column)
                             .toStdString())
{
}

QStringList composeSpoolLines(QList<SpoolCell> cells, short firstPage, int pageLines)
{
    // The sort works on a copy, so the spool keeps its printing order. It has to be stable: of two
    // cells at the same place, the one printed later must be laid last to end up on top.
    std::stable_sort(cells.begin(), cells.end(), [](const SpoolCell &a, const SpoolCell &b) {
        if (a.page != b.page)
            return a.page < b.page;
        if (a.row != b.row)
            return a.row < b.row;
        return a.column < b.column;
    });
    SpoolComposer out(pageLines);
    // A listing whose first cell is on a later page starts with one page of blank lines. Padding
    // is done once per page change, so going from page 1 to 3 adds no empty page 2.
    short page = firstPage;
    for (const SpoolCell &cell : std::as_const(cells)) {
        const QString text = rightTrimmed(cell.text);
        // Trailing blanks do not count but leading ones do. At column 190 a text of 10 characters
        // just fits; one of 11 throws.
        if (cell.column < 0 || cell.column + text.size() > spoolLineWidth)
            throw SpoolLineTooLong(cell);
        if (cell.page != page) {
            // the page before is padded to its length; a cell of the next page starts a line
            out.pad();
            page = cell.page;
        }
        // An empty cell this far down would only add lines to a full page; one on the open line is
        // harmless and goes on.
        if (text.trimmed().isEmpty() && out.written() >= spoolFullPageLines && !out.lineOpenAt(cell.row))
            continue;
        if (!out.lineOpenAt(cell.row)) {
            out.endLine();
            // Rows count from 0, so a cell at row 5 after 3 finished lines gets two blank ones and
            // becomes the sixth line.
            while (out.written() < cell.row)
                out.blankLine();
            out.startLine(cell.row);
        }
        // Only the part after the leading blanks is laid: "   12" at column 10 writes "12" at
        // column 13 and leaves columns 10 to 12 as they were.
        const qsizetype blanks = leadingBlanks(text);
        out.lay(cell.column + int(blanks), text.mid(blanks));
    }
    // Closes the last line; the last page is not padded.
    out.endLine();
    return out.lines;
}

void writeSpool(TextSpool &spool, short firstPage, int pageLines)
{
    if (!spool.connection)
        throw std::logic_error("The text spool is not open");
    // Composed before the transaction starts, so a line that is too long throws while the stored
    // rows are still untouched.
    const QStringList lines = composeSpoolLines(spool.cells(), firstPage, pageLines);
    db::Connection &c = *spool.connection;
    const QVariantList key{spool.NUMEROUT, spool.POSTAZIONE};
    c.BeginEngineTrans();
    try {
        c.Execute(QStringLiteral("DELETE FROM tbStamp WHERE NUMEROUT = ? AND POSTAZIONE = ?"), key);
        c.Execute(QStringLiteral("DELETE FROM tbStamp1 WHERE NUMEROUT = ? AND POSTAZIONE = ?"), key);
        {
            // The block ends the life of this appender before the next one is created on the same
            // connection.
            const auto cells = c.appendRows(cellTable, {QStringLiteral("NUMEROUT"), QStringLiteral("POSTAZIONE"),
                                                        QStringLiteral("PAGINA"), QStringLiteral("RIGA"),
                                                        QStringLiteral("COLONNA"), QStringLiteral("DATI")});
            for (const SpoolCell &cell : spool.cells())
                cells->add({spool.NUMEROUT, spool.POSTAZIONE, cell.page, cell.row, cell.column, cell.text});
            cells->finish();
        }
        {
            const auto composed = c.appendRows(
                lineTable, {QStringLiteral("NUMEROUT"), QStringLiteral("POSTAZIONE"), QStringLiteral("DATI")});
            for (const QString &line : lines)
                composed->add({spool.NUMEROUT, spool.POSTAZIONE, line});
            composed->finish();
        }
        c.CommitTrans();
    } catch (...) {
        // The failure may already have ended the transaction, so it is rolled back only if still
        // open; the error goes on to the caller either way.
        if (c.inTransaction())
            c.RollbackTrans();
        throw;
    }
}

short StampVid0(short mode, TextSpool &spool, const QString &table, int &counter)
{
    return atRoutineBoundary(QStringLiteral("Sect. StampVid0()"), short(0), [&]() -> short {
        const QString name = spoolTableName(table);
        if (mode == 0) {
            QString file = GFolders().PathAltro + QStringLiteral("DITTE.mdf");
            db::RecordsetPtr probe;
            if (ApriDBAdo(nullptr, nullptr, file,
                          QStringLiteral("SELECT TOP(0) NUMEROUT, PAGINA, RIGA, COLONNA, DATI FROM ") + name,
                          spool.connection, probe) != 0)
                return 0;
            probe->Close();
            // Counted only after a successful open; if the delete below fails, the connection
            // stays in the spool and stays counted.
            ++counter;
        }
        // Modes other than 0 rely on an earlier call having opened the connection.
        if (!spool.connection)
            throw std::logic_error("The text spool is not open");
        // READPAST skips locked rows instead of waiting for them. The deletes in writeSpool carry
        // no such hint and clear the run's rows again before it appends.
        spool.connection->Execute(QStringLiteral("DELETE FROM ") + name +
                                      QStringLiteral(" WITH (READPAST) WHERE NUMEROUT = ? AND POSTAZIONE = ?"),
                                  {spool.NUMEROUT, spool.POSTAZIONE});
        QCoreApplication::processEvents();
        // Clearing tbStamp1 leaves the cells in memory, since writeSpool still has to compose
        // them.
        if (name == cellTable)
            spool.clearCells();
        return -1;
    });
}
