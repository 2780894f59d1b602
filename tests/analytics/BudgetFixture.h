#pragma once
// The budget and contract windows on the demonstration company, their tables emptied for a
// small fixture of their own; dates in the Italian form (ddmmyy, style 3).

#include "AnalyticFixture.h"
#include "core/GlobalLocale.h"

#include "platform/widgets/DataGrid.h"
#include "printing/frmSttpV.h"

#include <QStringList>

class BudgetTest : public AnalyticTest
{
protected:
    void SetUp() override
    {
        AnalyticTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GLocale().FmtData = QStringLiteral("ddmmyy");
        GLocale().FmtDataSep = QStringLiteral("dd/mm/yy");
        GLocale().StileDataSql = 3;
        for (const char *table : {"tbXBudget", "tbXContt", "tbXCont"})
            run(contab(), QStringLiteral("DELETE FROM ") + QLatin1String(table));
    }

    // A budget row; its NUMERO.
    QVariant addBudget(const QString &account, int centre, int kind, const QString &date, double amount = 100,
                       const QString &note = QString())
    {
        run(contab(),
            QStringLiteral(
                "INSERT INTO tbXBudget (CODCONTO, DESCR1, TIPOCONTO, CODCENTROC, DATACONS, PREZZ_VEND, NOTE) "
                "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {account, QStringLiteral("VOCE ") + account, kind, centre, date, amount, note});
        return scalar(contab(), QStringLiteral("SELECT MAX(NUMERO) FROM tbXBudget"));
    }
    int budgetCount(const QString &condition = QStringLiteral("1 = 1"), const QVariantList &values = {})
    {
        return scalar(contab(), QStringLiteral("SELECT COUNT(*) FROM tbXBudget WHERE ") + condition, values).toInt();
    }
    // Types a text into a cell of the grid's current row and leaves the row.
    static bool typeInto(ui::DataGrid *grid, int column, const QString &text)
    {
        const db::RecordsetPtr rs = grid->DataSource()->Recordset();
        const int row = int(rs->AbsolutePosition()) - 1;
        const bool taken = grid->commitCellText(row, column, text);
        return grid->writePendingEdit() && taken;
    }
};
