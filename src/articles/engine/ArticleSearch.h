#pragma once
// The statements of the article picker's list: the list a picker opens with, the search of
// its boxes (by code, description, second code or drawing code) and the list the search
// conditions give. Each is "SELECT … FROM tbArticoli INNER JOIN tbArt<w> …" on the picker's
// warehouse, sorted by description (by code with the option OrdCD 1); typed texts are bound.
//
// A search box holds the beginning of the searched column, where "%" stands for any text
// (a box holding "%" alone lists every article). A description search without the option
// RicIA takes the box word by word: the first word may stand anywhere in the description
// and each further word must appear after a blank ("*" also stands for any text).

#include "articles/engine/BoundText.h"

#include <QString>

// The company options that shape the lists.
struct ArticleListOptions {
    bool fastExe = false; // lists open empty and fill as the user searches
    bool qrySel = false;  // each search reads the list again
    bool ricIA = false;   // a description search takes the whole text
    short ordCD = 0;      // 1: lists sort by code
    short limitTop = 0;   // the row limit of a search when lists open empty
    // The options of the company in use.
    static ArticleListOptions ofCompany();
};

// DESCRIZION, or CODICE when OrdCD is 1.
QString articleSortColumn(const ArticleListOptions &options);

// The articles a caller may choose: " AND DIST = 1" (only bills of materials) for the caller
// codes "000", 400, 402, 403, 2000, 2003, 2020; " AND ASSIEME = 0" (no assemblies) for job and
// quote rows 3000, 3001; empty for the others.
QString callerArticleFilter(const QString &callerCode);

// The condition of a search box: "<field> LIKE ?" and, for a description taken word by word,
// one more "AND DESCRIZION LIKE ?" per further word, with their patterns.
BoundText searchBoxCondition(const QString &field, const QString &typed, const ArticleListOptions &options);

// The list of a search box when each search reads the list again (QrySel): every column of the
// articles of warehouse `suffix` that satisfy the box and the caller's filter, ordered by the
// field (CODDS searches sort as the list does). With FastExe an empty box gives no row and a
// box holding anything but "%" at most LimitMgTop rows.
BoundText searchBoxStatement(const QString &field, const QString &typed, const QString &callerCode,
                             const QString &suffix, const ArticleListOptions &options);

// The list the search conditions give: the articles of warehouse `suffix` that satisfy the
// condition (every article when it is empty), at most LimitMgTop with FastExe and QrySel.
BoundText conditionListStatement(const BoundText &condition, const QString &suffix, const ArticleListOptions &options);

// The list statement of a picker that an operation binds for its own use (ApriDatSeekA):
// an empty `sql` reads one article; a negative mode takes `sql` as further columns of the
// first warehouse's list (a `sql` that begins with "SELECT" is dropped), with only bills of
// materials for modes -2 and -22 and no assemblies for -3; every mode but 0 is sorted.
QString pickerListStatement(const QString &sql, int mode, const ArticleListOptions &options);
