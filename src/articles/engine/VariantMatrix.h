#pragma once
// The shape of the picker's variant matrix: one column per first variant (VAR, after the
// heading column of the second variants), one row per second variant (VAR1). An article
// whose quantities are kept per article (VARVARQTA) takes one row of ten columns.

#include <QString>

struct VariantMatrixSize {
    int columns = 10; // including the heading column
    int rows = 1;
};

// At least 10 and at most 100 columns (first variants + 1), at least 1 and at most 30 rows.
VariantMatrixSize variantMatrixSize(int firstVariants, int secondVariants, bool quantityPerArticle);

// The row loads stock, so its variants are typed in the matrix: the option CarScar, a load
// causal ("C"), or a generic causal ("X") with a supplier ("F"); never for the caller codes
// 401 and 402.
bool variantLoadSide(bool carScar, const QString &causalKind, const QString &partyKind, const QString &callerCode);
