/*
 * Common frame of the treasury analysis windows: a toolbar, a choice of months and a grid over the
 * data control DatAn. The window's tag selects its work table and the main-window tool that
 * belongs to it. A tool click goes through onToolClick, which calls the matching action; Elabora
 * checks the period, asks for confirmation, calls run() and reads the grid again. The two month
 * lists supply the period for the check and for the columns shown.
 */
#include "treasury/TreasuryAnalysisWindow.h"

#include "core/MainWindowLink.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "core/WindowRequests.h"
#include "monitor/engine/TaskTips.h"
#include "platform/db/Session.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "printing/StampRpt.h"

#include <QComboBox>

namespace
{

// Must stay in calendar order: the position in the list gives the month number and the place of
// the month's grid column.
const QStringList monthNames = {QStringLiteral("Gennaio"), QStringLiteral("Febbraio"), QStringLiteral("Marzo"),
                                QStringLiteral("Aprile"),  QStringLiteral("Maggio"),   QStringLiteral("Giugno"),
                                QStringLiteral("Luglio"),  QStringLiteral("Agosto"),   QStringLiteral("Settembre"),
                                QStringLiteral("Ottobre"), QStringLiteral("Novembre"), QStringLiteral("Dicembre")};

const QString zavroTitle = QStringLiteral("Zavro");

} // namespace

TreasuryAnalysisWindow::TreasuryAnalysisWindow(const QString &name, const QString &caption,
                                               const QList<Column> &columns, const QStringList &tools, QWidget *parent)
    : WorkWindow(name, caption, parent)
{
    ActiveBar21 = addToolbar(QStringLiteral("ActiveBar21"), tools);
    if (ui::Tool *bi = ActiveBar21->findTool(QStringLiteral("BI")))
        bi->setCaption(QStringLiteral("Business Intelligence"));
    // Combo1 is the first month of the period and Combo2 the last. Combo3 and Combo4 get no
    // entries here.
    Combo1 = addControl<QComboBox>(QStringLiteral("Combo1"));
    Combo1->addItems(monthNames);
    Combo3 = addControl<QComboBox>(QStringLiteral("Combo3"));
    Combo2 = addControl<QComboBox>(QStringLiteral("Combo2"));
    Combo2->addItems(monthNames);
    Combo4 = addControl<QComboBox>(QStringLiteral("Combo4"));
    DatAn = addDataControl(QStringLiteral("DatAn"));
    GridAn = addGrid(QStringLiteral("GridAn"), DatAn, columns);
}

QList<WorkWindow::Column> TreasuryAnalysisWindow::monthColumns()
{
    QList<Column> list;
    // January gives "GENNAIO" and "Gennaio" with the amount format. The twelve entries must stay
    // together, because showPeriodColumns reaches them by counting from January.
    for (const QString &month : monthNames)
        list.append({month.toUpper(), month, QStringLiteral("#,###.#0")});
    return list;
}

QString TreasuryAnalysisWindow::mainToolOfTag(const QString &tag)
{
    // The accented text needs QStringLiteral: QLatin1String would read the two UTF-8 bytes of "à"
    // as two characters and never match.
    if (tag == QStringLiteral("Analisi Disponibilità Risorse"))
        return QStringLiteral("Disponibilità");
    if (tag == QLatin1String("Analisi Consuntivi/Budget"))
        return QStringLiteral("Consuntivi/Budget");
    if (tag == QLatin1String("Analisi Riepiloghi per Soggetto"))
        return QStringLiteral("Riepiloghi per Soggetto");
    if (tag == QLatin1String("Analisi Ripartizioni per Causale"))
        return QStringLiteral("Ripartizioni per Causale");
    return {};
}

QString TreasuryAnalysisWindow::workTableOfTag(const QString &tag)
{
    if (tag == QStringLiteral("Analisi Disponibilità Risorse"))
        return QStringLiteral("tbTDisp");
    if (tag == QLatin1String("Analisi Consuntivi/Budget"))
        return QStringLiteral("tbTConsBud");
    if (tag == QLatin1String("Analisi Riepiloghi per Soggetto"))
        return QStringLiteral("tbTRiep");
    if (tag == QLatin1String("Analisi Ripartizioni per Causale"))
        return QStringLiteral("tbTRipart");
    // An unknown tag gives an empty name, not a default table.
    return {};
}

QList<WorkWindow::MainTool> TreasuryAnalysisWindow::toolsToEnable() const
{
    const QString tool = mainToolOfTag(Tag());
    // A tag outside the four known ones enables nothing; a known one enables the same tool in both
    // places.
    if (tool.isEmpty())
        return {};
    return {{QStringLiteral("Analisi"), tool}, {QStringLiteral("zToolbarT"), tool}};
}

int TreasuryAnalysisWindow::fromMonth() const
{
    // Combo positions count from 0 and months from 1; without a selection the result is 0.
    return Combo1->currentIndex() + 1;
}

int TreasuryAnalysisWindow::toMonth() const
{
    return Combo2->currentIndex() + 1;
}

bool TreasuryAnalysisWindow::periodReversed() const
{
    // The same month at both ends is a valid period of one month. The test looks at months alone;
    // Combo3 and Combo4 take no part.
    return Combo2->currentIndex() < Combo1->currentIndex();
}

bool TreasuryAnalysisWindow::hasRows() const
{
    const db::RecordsetPtr rs = DatAn->Recordset();
    return rs && rs->State() == db::adStateOpen && rs->RecordCount() > 0;
}

db::ConnectionPtr TreasuryAnalysisWindow::workConnection() const
{
    // Uses the data control's own connection string, so work done here reaches the database the
    // grid reads from.
    return db::Connection::onSession(db::pooledSession(DatAn->ConnectionString()), DatAn->ConnectionString());
}

void TreasuryAnalysisWindow::reread()
{
    // Before a record source has been set there is nothing to read again.
    if (!DatAn->RecordSource().isEmpty())
        DatAn->Refresh();
}

void TreasuryAnalysisWindow::ensureCurrentRow()
{
    const db::RecordsetPtr rs = DatAn->Recordset();
    // Moves only when the position is before the first or after the last row, so a row the user
    // has selected stays current.
    if (rs && rs->RecordCount() > 0 && (rs->Eof() || rs->Bof()))
        rs->MoveFirst();
}

void TreasuryAnalysisWindow::showPeriodColumns(int firstMonthColumn)
{
    // firstMonthColumn is January's column. With 2 and a period from March to May, columns 4 to 6
    // are shown and the other months hidden; a reversed period hides all twelve.
    for (int m = 1; m <= 12; ++m)
        GridAn->Columns(firstMonthColumn + m - 1).setVisible(m >= fromMonth() && m <= toMonth());
}

void TreasuryAnalysisWindow::Elabora()
{
    atRoutineBoundary(QStringLiteral("Sect. Elabora()"), [&] {
        // Refused before the question is asked, so run() never starts with a reversed period.
        if (periodReversed()) {
            ui::MsgBox(DizionMsg(223), ui::vbInformation, zavroTitle);
            return;
        }
        // The question differs when the grid already holds rows from an earlier run.
        const int asked = hasRows() ? 1502 : 126;
        if (ui::MsgBox(DizionMsg(asked), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
            return;
        ui::setMousePointerHourglass();
        try {
            run();
        } catch (...) {
            // A failed run may have changed part of the rows, so the grid is read again before the
            // error goes on to the routine boundary.
            reread();
            throw;
        }
        reread();
    });
}

void TreasuryAnalysisWindow::Stampa()
{
    atRoutineBoundary(QStringLiteral("Sect. Stampa()"), [&] {
        // the report takes the rows the window shows: the user's own
        StampData shown;
        shown.control = DatAn;
        printReport(reportName(), 0, shown);
    });
}

void TreasuryAnalysisWindow::BI()
{
    atRoutineBoundary(QStringLiteral("Sect. BI()"), [&] {
        const auto open =
            windowRequest<bool(MainWindowLink *, const QString &, const QString &, const QString &, const QString &,
                               const QString &)>(QStringLiteral("Business_Intelligence"));
        if (open)
            open(nullptr, QStringLiteral("@/ZAVRO XJ"), QString(), QString(), QStringLiteral("SW = 3"), QString());
    });
}

void TreasuryAnalysisWindow::onToolClick(ui::Tool *tool)
{
    const QString name = tool->Name();
    // Asked at each click until the call returns something other than 0, then no more for this
    // window.
    if (!tipAsked_) {
        if (Tasks_Manager_Adv(20) != 0)
            tipAsked_ = true;
    }
    // Leaving is handed to the base class before the tool is disabled, so nothing here touches the
    // tool or the window afterwards.
    if (name == QLatin1String("Uscita")) {
        ui::setMousePointerDefault();
        WorkWindow::onToolClick(tool);
        return;
    }
    // Keeps a second click from starting the same action while its message boxes or its work are
    // still running.
    tool->setEnabled(false);
    if (name == QLatin1String("Elabora"))
        Elabora();
    else if (name == QLatin1String("Stampa"))
        Stampa();
    else if (name == QLatin1String("Statistica"))
        Statistica();
    else if (name == QLatin1String("BI"))
        BI();
    // The action may have ended with the window unloaded; its tool must then be left alone.
    if (!unloaded())
        tool->setEnabled(true);
    ui::setMousePointerDefault();
}
