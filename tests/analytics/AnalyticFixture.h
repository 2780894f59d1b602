#pragma once
// The analytic master-data windows on the demonstration company (the work windows' fixture),
// with a window bound to its list as the main window's opener binds it.

#include "core/windows/GridRoutines.h"
#include "core/windows/WorkWindow.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "printing/frmSttpV.h"
#include "support/DemoWindowFixture.h"

#include <QStringList>

class AnalyticTest : public DemoWindowTest
{
protected:
    QString contabpn() const { return companyCatalogue(QStringLiteral("CONTABPN")); }
    // The texts of the report shown in the viewer, which is closed.
    static QStringList shownReportTexts()
    {
        QStringList texts;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *viewer = qobject_cast<frmSttpV *>(top); viewer && viewer->isVisible()) {
                for (const report::Page &page : viewer->pages().pages)
                    for (const report::PageItem &item : page.items)
                        texts << item.text;
                viewer->unload();
            }
        return texts;
    }
    // Binds a window's list as its opener does: the grid's fields (and `extra`) from `table`.
    void bindList(WorkWindow &window, ui::DataControl *list, ui::DataGrid *grid, const QString &table,
                  const QString &order, const QString &extra = QString())
    {
        window.StrAdo0 = CampiGrid(*grid) + extra;
        list->setConnectionString(contab());
        QueryDB2(list, QString(),
                 QStringLiteral("SELECT ") + window.StrAdo0 + QStringLiteral(" FROM ") + table +
                     QStringLiteral(" ORDER BY ") + order,
                 QString());
        ASSERT_TRUE(list->Recordset());
    }
    // `holder` opens row `number` of its list on the detail and holds it; `other` is refused
    // that detail (message 87, the holder named) and stays on the list. Call it through
    // ASSERT_NO_FATAL_FAILURE.
    template <typename Window> void holdDetailAndRefuseAnother(Window &holder, Window &other, int number)
    {
        moveTo(holder.DatMov, QStringLiteral("NUMERO"), number);
        holder.SSTab1->setCurrentIndex(1);
        ASSERT_TRUE(holder.rowLocked());
        moveTo(other.DatMov, QStringLiteral("NUMERO"), number);
        {
            ui::TestPrompt prompt;
            prompt.answer(ui::vbOK);
            other.SSTab1->setCurrentIndex(1);
            ASSERT_EQ(prompt.texts().size(), 1);
            EXPECT_TRUE(prompt.texts()[0].startsWith(DizionMsg(87)));
            EXPECT_TRUE(prompt.texts()[0].contains(QStringLiteral("LoginName")));
        }
        EXPECT_EQ(other.SSTab1->currentIndex(), 0);
    }
};
