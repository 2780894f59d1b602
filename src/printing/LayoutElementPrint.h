#pragma once
// The elements of a document layout printed on one page: the body columns fill the page
// with document rows (with their variant lines and article texts), header fields, blocks,
// values, texts, long texts and pictures repeat on every page, and the totals print once the
// last row is printed. Every text goes through StampCalc.

#include "platform/db/Recordset.h"
#include "printing/DocumentPrintData.h"
#include "printing/engine/DocumentLayouts.h"
#include "printing/engine/DocumentPrintTotals.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>

class frmVAgend;

// One print's working state across its pages and copies.
struct DocumentPrintState {
    QString letter;
    db::RecordsetPtr header;
    db::RecordsetPtr rows;
    ChosenLayout layout;
    QList<LayoutElement> elements;
    DocumentPrintData data;
    DocumentPrintTotals totals;
    bool withBody = true;       // the document prints its rows
    int page = 1;               // page of the copy, from 1
    int rowNumber = 1;          // running row number of the copy
    bool rowsDone = false;      // every row has been printed
    int linesPerPage = 0;       // read at the first body
    int rowCount = 0;           // the document's rows
    QList<int> bodyColumns;     // indexes into `elements`
    int lineCounter = 1;        // body line of the page, from 1
    int linesOffset = 0;        // twips below the body's first line
    frmVAgend *notes = nullptr; // the hidden notes window that lays long texts out
    QHash<int, QString> digitLetters;
    // the step text the error box names
    std::function<void(const QString &)> status;
};

// Prints the elements of one page from the current row on; the rows recordset is left on
// the first row not printed (Eof when all are).
void printLayoutPage(DocumentPrintState &state);

// The two variant lines of a row: the names of its article's variants and the row's nine
// variant quantities, each name or value padded or cut to five characters.
QString ElabVarVx1(const db::RecordsetPtr &rows);
QString ElabVarVx2(const db::RecordsetPtr &rows);

// The article text file of a code: the company's IMMAGINI folder in the shared folder and
// the code with ".txt"; empty when the code is not one plain file name.
QString articleTextFile(const QString &code);
