#pragma once
// The warehouses of a company (tbDepositi of ARTICOLI) and the names of their stock tables:
// every warehouse has its own article totals tbArt<w> and stock batches tbSituaz<w>, where
// <w> is nothing for warehouse 1 and the warehouse's code for the others.

#include <QString>

// The suffix of a warehouse's tables: none for warehouse "1" (or no code), else the trimmed code.
QString warehouseSuffix(const QString &code);
// The suffix of a document's warehouse: its DEPOSITO is the position of the warehouse in code
// order, 0 the first (no suffix); a positive position n gives the suffix n + 1.
QString warehouseSuffixOfPosition(int deposito);
// The article list of a warehouse: "tbArticoli INNER JOIN tbArt<w> ON tbArticoli.NUMERO =
// tbArt<w>.NUMERO".
QString articleStockJoin(const QString &suffix);
