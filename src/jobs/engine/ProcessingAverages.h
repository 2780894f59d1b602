#pragma once
// The average processing values of a production quote, taken from past jobs that made the
// same product: one row per job of a range of years, with the quantity each work centre of
// the quote spent on it (the sum of the job's processing lines of that centre) and the job's
// average and miscellaneous costs. The averages of the rows the user keeps go into the
// quote's processing lines, matched by work centre, and into its header's costs.

#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

namespace db
{
class Connection;
}

// A work centre of the quote: its code and the description of its first line.
struct AverageCentre {
    int code = 0;
    QString description;
};

// The distinct work centres of the quote's lines, given as (CODCENTRO, DESCRIZION) in the
// lines' order: at most ten, in the order in which the lines first name them; code 0 adds
// nothing.
QList<AverageCentre> averageCentres(const QList<std::pair<QVariant, QVariant>> &lines);

// The jobs' filters of the window.
struct AverageJobFilter {
    QString productPrefix; // the product code's beginning
    int cnc = -1;          // -1 any; 0 without the CNC mark (w0); 1 with it (w1)
    QString cncWord0, cncWord1;
    QString state;          // EVASO; empty for any
    qlonglong customer = 0; // CODICE_CF, 0 for any
};

// One job: the grid's fixed columns and its values (the k centres' quantities, then
// COSTOMEDIO and COSTIVARI).
struct AverageJobRow {
    QString year; // two digits
    QVariant number, customer, name, start, end, product, quantity;
    std::vector<double> values;
};

// The jobs of the years `fromYear` to `toYear` (four digits, ascending) whose product code
// begins with the filter's prefix, with their processing lines summed by work centre. A year
// without job tables ends the extraction there: the rows already found are returned.
QList<AverageJobRow> listAverageJobs(db::Connection &commesse, const QList<AverageCentre> &centres, int fromYear,
                                     int toYear, const AverageJobFilter &filter);

// The column averages of the rows: k centre averages, then the average cost and the
// miscellaneous cost. Empty without rows.
std::vector<double> averageValues(const QList<AverageJobRow> &rows, int centreCount);

// How the quote prices its lines.
struct AverageLinePricing {
    bool discountMode = false; // the quote's RicarScon
    int priceDecimals = 2;     // NumDecPrz
};

// Writes the centre averages into the quote's lines of `linesTable`: every line of a centre
// among `centres` takes that centre's average (shared equally when several lines of the quote
// name the same centre) as its ordered, residual and delivered quantity and, when it has a
// purchase price, is priced again from it. Lines of other centres stay as they are. One
// transaction: a failure leaves every line as it was and is thrown. Returns the lines written.
int applyProcessingAverages(db::Connection &commesse, const QString &linesTable, qlonglong quote,
                            const QList<AverageCentre> &centres, const std::vector<double> &averages,
                            const AverageLinePricing &pricing);
