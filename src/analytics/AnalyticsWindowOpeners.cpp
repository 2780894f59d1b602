// The main-window commands of the analytical accounting, with the openers of its windows.
#include "analytics/AnalyticsOpeners.h"
#include "analytics/frmAAnalisi.h"
#include "analytics/frmBudget.h"
#include "analytics/frmCausAna.h"
#include "analytics/frmCdC.h"
#include "analytics/frmCoPCA.h"
#include "analytics/frmContratti.h"
#include "analytics/frmMovAna.h"
#include "analytics/frmMovBud.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/MainWindowLink.h"
#include "core/Messages.h"
#include "core/RightsAreas.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/GridRoutines.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/MaskEdBox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>

namespace
{

// These strings must stay above the openers: objects at namespace scope in one source file are
// initialised in the order of their definition, and the openers use the strings while they are
// being built.
const QString pdscc = QStringLiteral("Piani dei Conti + Causali");
const QString analyticBand = QStringLiteral("Zavro Contabilità Analitica");
const QString movementsBand = QStringLiteral("Movimenti Analitici");
const QString budgetBand = QStringLiteral("Budget");
const QString contab = QStringLiteral("CONTAB.mdf");

// The chart window binds its data inside `prepare` rather than through `binds`, because the steps
// that follow, clearing a field and setting the focus, have to come after the data is there.
// Returning false reports that a bind failed.
const WindowOpener analyticChart{
    .create = createWindow<frmCoPCA>(),
    .key = QStringLiteral("Seimila"),
    .tag = QStringLiteral("Piano dei Conti Analitico"),
    .caption = [] { return DizionMsg(1171); },
    .prepare = prepareAs<frmCoPCA>([](frmCoPCA &w, WindowOpening &opening) {
        // The column list is taken from the grid, with SQZ added for the window's own use of the
        // record. It must be set before the bind, whose SELECT is built from it.
        w.StrAdo0 = CampiGrid(*w.GridPCA) + QStringLiteral(", SQZ");
        // The `||` stops at the first failure, so the second control is not bound when the chart
        // itself could not be read. TOP(0) returns the column without rows, which leaves DatCdC
        // bound but empty.
        if (!opening.bind(w.DatPCA, contab,
                          QStringLiteral("SELECT ") + w.StrAdo0 +
                              QStringLiteral(" FROM tbXPConti ORDER BY CODCONTO")) ||
            !opening.bind(w.DatCdC, contab, QStringLiteral("SELECT TOP(0) NUMERO FROM tbXCdC")))
            return false;
        // Lets the events queued by the binding run first, so that the cleared text and the focus
        // set below are not undone by them.
        QCoreApplication::processEvents();
        w.Text5->clear();
        w.MaskEdBox11->setFocus();
        return true;
    }),
    .mainTools = mainToolIn({pdscc, QStringLiteral("zToolbarC")}, QStringLiteral("Analitico (Spese e Ricavi)")),
    .shown = shownAs<frmCoPCA>([](frmCoPCA &w) { InsTextTTT(w.MaskEdBox1->ToolTipText(), w.MaskEdBox11); }),
};

// Guarded by the treasury settings' area (C1), as the treasury causals are by the analytic
// settings' area: the rights stored in the users' rows were given on that rule.
const WindowOpener analyticCausals{
    .create = createWindow<frmCausAna>(),
    .tag = QStringLiteral("Causali Analitiche"),
    .caption = [] { return mainToolCaption(pdscc, QStringLiteral("Causali Analitiche")); },
    .binds = bindsOf<frmCausAna>([](frmCausAna &w) -> QList<OpenerBind> {
        // The list is kept in the window as well as used in the query, so both name the same
        // columns. It is filled here because the grid exists only once the window has been
        // created.
        w.StrAdo0 = CampiGrid(*w.GridCaus);
        return {{w.DatCaus, contab,
                 QStringLiteral("SELECT ") + w.StrAdo0 + QStringLiteral(" FROM tbXCaus ORDER BY NUMERO")}};
    }),
    .mainTools = mainToolIn({pdscc, QStringLiteral("zToolbarC")}, QStringLiteral("Causali Analitiche")),
};

// No registry key is given here, unlike for the chart, the movements, the budgets and the
// contracts. The single query needs no work after it, so `binds` is enough.
const WindowOpener costCentres{
    .create = createWindow<frmCdC>(),
    .tag = QStringLiteral("Centri di Costo/Ricavo"),
    .caption = [] { return mainToolCaption(analyticBand, QStringLiteral("Centri di Costo/Ricavo")); },
    .binds = bindsOf<frmCdC>([](frmCdC &w) -> QList<OpenerBind> {
        w.StrAdo0 = CampiGrid(*w.GridCdC);
        return {
            {w.DatCdC, contab, QStringLiteral("SELECT ") + w.StrAdo0 + QStringLiteral(" FROM tbXCdC ORDER BY NUMERO")}};
    }),
    .picture = QStringLiteral("Icon5.jpg"),
    .mainTools = mainToolIn({analyticBand, QStringLiteral("zToolbarC")}, QStringLiteral("Centri di Costo/Ricavo")),
    .shown = shownAs<frmCdC>([](frmCdC &w) { DizionCmbBx(210, 1, w.Combo1); }),
};

// The movements live in tables of one year, named by the session's year suffix: with "24" the
// window reads tbMov24 and tbMovv24. Caption and queries take the suffix from the same session
// value, so the year shown is the year read.
const WindowOpener analyticMovements{
    .create = createWindow<frmMovAna>(),
    .key = QStringLiteral("Seimilauno"),
    .tag = QStringLiteral("Movimenti Analitici"),
    .caption =
        [] {
            return mainToolCaption(movementsBand, QStringLiteral("Movimenti Analitici")) + QStringLiteral("  '") +
                   GSession().AnnoTab;
        },
    .prepare = prepareAs<frmMovAna>([](frmMovAna &w, WindowOpening &) {
        w.CaricaIcone();
        return true;
    }),
    .binds = bindsOf<frmMovAna>([](frmMovAna &w) -> QList<OpenerBind> {
        // DAANALIT, DATADOC and NUMCAUS are read in addition to the columns the grid supplies.
        w.StrAdo0 = CampiGrid(*w.GridMov) + QStringLiteral(", DAANALIT, DATADOC, NUMCAUS");
        // With Accesso set, only the 26 highest numbers are read, highest first; otherwise the
        // whole year is read in ascending order. Code that relies on the row order has to allow
        // for both directions.
        w.SqlFAD0 = GOptions().Accesso ? QStringLiteral("SELECT TOP(26) ") + w.StrAdo0 + QStringLiteral(" FROM tbMov") +
                                             GSession().AnnoTab + QStringLiteral(" ORDER BY NUMERO DESC")
                                       : QStringLiteral("SELECT ") + w.StrAdo0 + QStringLiteral(" FROM tbMov") +
                                             GSession().AnnoTab + QStringLiteral(" ORDER BY NUMERO");
        const QString contabpn = QStringLiteral("CONTABPN.mdf");
        // The heads come with rows, the lines with none: TOP(0) only gives DatMovv the columns of
        // the year's table.
        return {{w.DatMov, contabpn, w.SqlFAD0},
                {w.DatMovv, contabpn, QStringLiteral("SELECT TOP(0) * FROM tbMovv") + GSession().AnnoTab}};
    }),
    .mainTools = mainToolIn({movementsBand, QStringLiteral("zToolbarC")}, QStringLiteral("Movimenti Analitici")),
};

const WindowOpener automaticMovements{
    .create = createWindow<frmMovBud>(),
    .tag = QStringLiteral("Auto-Movimenti Analitici ..."),
    .caption = [] { return mainToolCaption(movementsBand, QStringLiteral("Auto-Movimenti ...")); },
    .prepare = prepareAs<frmMovBud>([](frmMovBud &w, WindowOpening &) {
        DizionCmbBx(230, 1, w.Combo1);
        DizionCmbBx(231, 1, w.Combo2);
        // The indexes are set after the DizionCmbBx calls, because an index without an item behind
        // it would leave the combo with no selection.
        w.Combo1->setCurrentIndex(1);
        w.Combo2->setCurrentIndex(0);
        // The period starts on the first day of the working date's own year: "150324" gives
        // "010124" to "150324". This takes the year from the working date, not from the session's
        // table suffix.
        w.MaskEdBox4->setText(QStringLiteral("0101") + GSession().DataLavoro.right(2));
        w.MaskEdBox5->setText(GSession().DataLavoro);
        return true;
    }),
    .picture = QStringLiteral("Icon8.jpg"),
    .mainTools = mainToolIn({movementsBand}, QStringLiteral("Auto-Movimenti ...")),
    .hourglass = false,
};

const WindowOpener budgets{
    .create = createWindow<frmBudget>(),
    .key = QStringLiteral("Seimilasei"),
    .tag = QStringLiteral("Gestione Budget"),
    .caption = [] { return mainToolCaption(budgetBand, QStringLiteral("Budget Analitici")); },
    .prepare = prepareAs<frmBudget>([](frmBudget &w, WindowOpening &opening) {
        DizionCmbBx(205, 1, w.Combo2);
        // TOP(0) binds the control to the budget table without loading rows; a failure ends the
        // preparation before the fields are filled.
        if (!opening.bind(w.DatBud, contab, QStringLiteral("SELECT TOP(0) NUMERO FROM tbXBudget")))
            return false;
        QCoreApplication::processEvents();
        w.MaskEdBox5->setText(QStringLiteral("0101") + GSession().AnnoTab);
        // Only the end date needs the country test, as "0101" reads the same with day or month
        // first. For year "24" the period ends at "123124" in the US and "311224" elsewhere.
        w.MaskEdBox6->setText((GLocale().Iso == QLatin1String("US") ? QStringLiteral("1231") : QStringLiteral("3112")) +
                              GSession().AnnoTab);
        w.MaskEdBox3->setText(QStringLiteral("12"));
        w.Combo2->setCurrentIndex(0);
        ui::Tool &costRevenue = w.ActiveBar31->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("CR"));
        costRevenue.CBAddItem(DizionMsg(917));
        costRevenue.CBAddItem(DizionMsg(918));
        // Runs last, when the dates, the combo and the CR tool's two choices are already in place.
        w.Esegui();
        return true;
    }),
    .picture = QStringLiteral("Icon2.jpg"),
    .mainTools = mainToolIn({budgetBand, QStringLiteral("zToolbarC")}, QStringLiteral("Budget Analitici")),
};

// Two tables with similar names are used: tbXCont fills the list in number order, while tbXContt
// is bound through TOP(0) and starts without rows.
const WindowOpener analyticContracts{
    .create = createWindow<frmContratti>(),
    .key = QStringLiteral("Seimilasette"),
    .tag = QStringLiteral("Contratti"),
    .caption = [] { return mainToolCaption(budgetBand, QStringLiteral("Contratti ...")); },
    .binds = bindsOf<frmContratti>([](frmContratti &w) -> QList<OpenerBind> {
        w.StrAdo0 = CampiGrid(*w.GridMov);
        return {{w.DatMovv, contab, QStringLiteral("SELECT TOP(0) SQZ FROM tbXContt")},
                {w.DatMov, contab,
                 QStringLiteral("SELECT ") + w.StrAdo0 + QStringLiteral(" FROM tbXCont ORDER BY NUMERO")}};
    }),
    .mainTools = mainToolIn({budgetBand}, QStringLiteral("Contratti ...")),
};

// Makes the command for one analysis mode. The mode is captured by value because the handler runs
// long after this call has returned. The session's year is read when the handler runs, so a year
// changed in between is respected. The new window is handed over to ApriAnalisiAna, and flag -1
// keeps that function from disabling preview and print on the flag's account.
MainCommand analyticAnalysis(const QString &tool, const QString &mode)
{
    return {tool, areas({AreaAnalyticAnalyses}), [mode](MainWindowLink &main, const ui::Tool &, const QString &) {
                return ApriAnalisiAna(new frmAAnalisi, &main, mode, -1, GSession().AnnoTab);
            }};
}

} // namespace

// Pairs each tool name with the areas of rights it asks for and with what it opens. For the
// openers the name must equal the one in their `mainTools`, so that the tool which starts a window
// is also the tool that window acts on.
QList<MainCommand> analyticsCommands()
{
    return {
        opens(QStringLiteral("Analitico (Spese e Ricavi)"), areas({AreaAnalyticSettings}), analyticChart),
        opens(QStringLiteral("Causali Analitiche"), areas({AreaTreasurySettings}), analyticCausals),
        opens(QStringLiteral("Centri di Costo/Ricavo"), areas({AreaAnalyticSettings}), costCentres),
        opens(QStringLiteral("Movimenti Analitici"), areas({AreaAnalyticMovements}), analyticMovements),
        opens(QStringLiteral("Auto-Movimenti ..."), areas({AreaAnalyticMovements}), automaticMovements),
        opens(QStringLiteral("Budget Analitici"), areas({AreaBudget}), budgets),
        opens(QStringLiteral("Contratti ..."), areas({AreaBudget}), analyticContracts),
        analyticAnalysis(QStringLiteral("Mov.ti Analitici"), QStringLiteral("Analisi Movimenti")),
        analyticAnalysis(QStringLiteral("Mov.ti Bilanci"), QStringLiteral("Analisi Bilanci")),
        analyticAnalysis(QStringLiteral("Mov.ti Budget"), QStringLiteral("Analisi Budget")),
    };
}
