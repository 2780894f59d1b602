#include "install/DemoAnalyticMovements.h"

#include "accounting/engine/GestPNota.h"
#include "install/DemoPosting.h"

void seedDemoAnalyticMovements(const QString &dataSource, const QString &dataDrive, int year)
{
    if (year <= 0)
        return;
    const DemoPostingScope scope(dataSource, dataDrive, year);
    const QString y4 = QString::number(year);
    GestPNotaOptions options;
    options.showWindows = false;

    struct Posting {
        short causal; // a bank causal whose analytic causal is "ONERI BANCARI"
        QString date;
        double total;
    };
    const Posting postings[] = {
        {14, QStringLiteral("3101") + y4, 48.50},  // SPESE BANCARIE: 951002 on 410001
        {16, QStringLiteral("3103") + y4, 312.40}, // INTERESSI PASSIVI BANCARI: 951001 on 410001
    };
    for (const Posting &p : postings) {
        short causal = p.causal;
        double total = p.total;
        // -1: a bank entry handed to the analytic and treasury engines
        GestPNota(0, -1, p.date, p.date, causal, 0, 0, total, 0, QString(), QString(), false, nullptr, scope.yy,
                  options);
    }
}
