#pragma once
// The classification print of the chart of accounts: the balance-sheet items (tbBil) with
// the accounts classified under each by the chosen classification field, laid out cell by
// cell on a character grid of 135 columns. Every page carries the company header, the title
// of the classification, the page number and the column heading; body rows run from 8 to
// 55. An item's description stands on its first account's row and is not repeated on the
// page its accounts continue on; one empty row follows an item's accounts.
//
// "Only moved sub-accounts" lists, per item, the accounts that have journal lines in the
// working year, each account once, one row per account and no empty row between items.

#include <QList>
#include <QString>
#include <QStringList>

struct ClassificationCell {
    short page = 1;
    int row = 0;
    int column = 0;
    QString text;
};

// One item of the print with its accounts (code and the three descriptions).
struct ClassificationItem {
    QString description;
    QList<QStringList> accounts;
};

// 0 the classification (CLASS), 1 to 3 the reclassifications (RICLASS1 … RICLASS3).
QString classificationColumn(int kind);

// The first and last body rows of a page.
constexpr int classificationFirstRow = 8;
constexpr int classificationLastRow = 55;

// The cells of the print: `header` holds the company name and its address line; `kind`
// chooses the title; `movedOnly` the layout without empty rows between items.
QList<ClassificationCell> layOutClassification(const QStringList &header, int kind, bool movedOnly,
                                               const QList<ClassificationItem> &items);

// Reads the company header (tbConf of ANNI), the items and their accounts (CONTAB) and, for
// `movedOnly`, the working year's journal lines (CONTABPN), and lays them out. Items in
// item order, accounts in code order. Throws on a failed read.
QList<ClassificationCell> classificationCells(int kind, bool movedOnly);
