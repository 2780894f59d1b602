#pragma once
// The title of a chart's value axis of amounts: the working company's currency.

#include <QString>

// The company's currency description (ValutaDes) with its letters spaced as the charts write
// their axis titles: "E u r o" for "EURO", "D o l l a r o   U s a" for "DOLLARO USA"; "E u r o"
// while no company's currency is read.
QString currencyAxisTitle();
