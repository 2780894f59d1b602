#pragma once
// The text spool of the character-grid listings. A listing prints each field as a cell
// (page, line, column, text); spooled, the cells go to the table tbStamp of DITTE, and at
// the end they are composed into lines of 200 characters in tbStamp1, which the reports
// Varie.rpt (portrait) and Varie1.rpt (landscape) show.
//
// Every row carries the key of the run that wrote it: the user's number and the
// workstation. The same user working on two workstations has two runs, and each deletes
// and composes only its own rows. A run keeps its cells until it is composed; the cells
// and the composed lines are then appended in one transaction, so a listing that fails
// leaves no part of a spool behind.

#include "platform/db/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

struct SpoolCell {
    short page = 1;
    int row = 0;
    int column = 0;
    QString text;
};

class TextSpool
{
public:
    // A run of the logged-in user on this workstation.
    TextSpool();
    // A run of that user and workstation.
    TextSpool(int user, const QString &workstation);

    int NUMEROUT = 0;
    QString POSTAZIONE; // the workstation, at most 64 characters

    // The connection on DITTE that StampVid0 opened, on which the spool is written.
    std::shared_ptr<db::Connection> connection;

    // The cells of the listing, in the order printed.
    const QList<SpoolCell> &cells() const { return cells_; }
    int RecordCount() const { return int(cells_.size()); }
    void addCell(short page, int row, int column, const QString &text);
    // Forgets the cells (the spool read again after its rows were deleted).
    void clearCells() { cells_.clear(); }

private:
    QList<SpoolCell> cells_;
};

// The name of this workstation as the spool keys its runs.
QString spoolWorkstation();

// A cell that reaches beyond the 200th character of its line.
class SpoolLineTooLong : public std::runtime_error
{
public:
    explicit SpoolLineTooLong(const SpoolCell &cell);
};

// The characters of a composed line.
constexpr int spoolLineWidth = 200;
// Once this many lines of a page are written, its empty cells are dropped.
constexpr int spoolFullPageLines = 64;

// The lines of the cells (sorted by page, line and column, in the order printed within
// one place): each page padded with blank lines up to `pageLines` before the next page
// starts, blank lines down to each cell's line, the cells of one line laid over it (a
// later cell over an earlier one; the blanks before a right-aligned text do not wipe out
// what lies under them, as on paper), a cell of the next page on a line of its own.
// Throws SpoolLineTooLong.
QStringList composeSpoolLines(QList<SpoolCell> cells, short firstPage, int pageLines);

// Writes the run's cells into tbStamp and their lines into tbStamp1 on the spool's
// connection, in one transaction, replacing what the run had there; rolls back and throws
// on any failure.
void writeSpool(TextSpool &spool, short firstPage, int pageLines);

// Prepares a table of the spool: mode 0 opens the connection on DITTE (counting it in
// `counter`); every mode deletes the run's rows of the table (tbStamp or tbStamp1, no
// other) and forgets the cells. -1 on success, 0 after the error box.
short StampVid0(short mode, TextSpool &spool, const QString &table, int &counter);
