// The openers of the general chart of accounts and of the accounting causals.
#include "accounting/AccountingOpeners.h"

#include "accounting/frmCoCaus.h"
#include "accounting/frmCoPCC.h"
#include "core/MainWindowLink.h"
#include "core/Messages.h"
#include "core/RightsAreas.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/GridRoutines.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>

namespace
{

// The two toolbar names differ by one letter, "Piano" for the treasury's and "Piani" for the
// analytic one, and tools are looked up by this text, so a mix-up compiles and points to the other
// toolbar.
const QString pdcc = QStringLiteral("Piano dei Conti + Causali");
const QString pdscc = QStringLiteral("Piani dei Conti + Causali");
const QString contab = QStringLiteral("CONTAB.mdf");

// The chart of accounts from either band: `analytic` binds the analytic split instead of the
// bank list.
WindowOpener chartOfAccounts(bool analytic)
{
    // Both modes share the key and the tag; the captured flag alone tells them apart. The lambdas
    // take it by value because they run after this function has returned.
    return {
        .create = createWindow<frmCoPCC>(),
        .key = QStringLiteral("Trecento"),
        .tag = QStringLiteral("Piano dei Conti Contabile"),
        .caption =
            [analytic] {
                // Worked out when the caption is asked for and not when the command list is built,
                // so the text comes from the messages and toolbar as they are at that moment.
                return analytic ? DizionMsg(1491) : mainToolCaption(pdcc, QStringLiteral("Piano dei Conti"));
            },
        .prepare = prepareAs<frmCoPCC>([analytic](frmCoPCC &w, WindowOpening &opening) {
            // The grid's own fields plus SQZ become the column list of the SELECT below, so this
            // must be set before DatPC is bound. A column added to the grid is then read without
            // touching the statement.
            w.StrAdo0 = CampiGrid(*w.GridPC) + QStringLiteral(", SQZ");
            // The treasury's variant hides the third tab and shows the label and combo for the
            // bank; the analytic variant leaves these controls as the form has them.
            if (!analytic) {
                w.SSTab1->setTabVisible(2, false);
                w.Label3->setText(DizionMsg(924));
                w.Label3->show();
                w.DBCombo1->show();
            }
            // The binds run in order and stop at the first that fails, which makes the preparation
            // return false. DatBil is opened with TOP(0): it gets its columns but no rows, and so
            // costs next to nothing at opening.
            if (!opening.bind(w.DatPC, contab,
                              QStringLiteral("SELECT ") + w.StrAdo0 +
                                  QStringLiteral(" FROM tbPConti WHERE CODCONTO <> '999999' ORDER BY CODCONTO")) ||
                !opening.bind(w.DatBil, contab, QStringLiteral("SELECT TOP(0) SSMA_TimeStamp FROM tbBil")))
                return false;
            // Just one of the two data controls is bound: DatAna, empty for now, or DatBanche,
            // whose list comes from a different database, XIMPOSTAZ.mdf. The other stays unbound,
            // so code in the form must not count on both.
            if (analytic
                    ? !opening.bind(w.DatAna, contab, QStringLiteral("SELECT TOP(0) SQZ FROM tbXPContiR ORDER BY SQZ"))
                    : !opening.bind(w.DatBanche, QStringLiteral("XIMPOSTAZ.mdf"),
                                    QStringLiteral("SELECT RIFBANCA, NOMINATIVO FROM tbBanche ORDER BY RIFBANCA")))
                return false;
            // Events already queued are delivered first, so that they are dealt with before the
            // focus goes to the account field.
            QCoreApplication::processEvents();
            w.MaskEdBox11->setFocus();
            return true;
        }),
        .mainTools = mainToolIn({pdcc, QStringLiteral("zToolbarT")}, QStringLiteral("Piano dei Conti")) +
                     mainToolIn({pdscc, QStringLiteral("zToolbarC")}, QStringLiteral("Contabile")),
        .shown = shownAs<frmCoPCC>([](frmCoPCC &w) { InsTextTTT(w.MaskEdBox1->ToolTipText(), w.MaskEdBox11); }),
    };
}

// The accounting causals in one of their link modes: the treasury causal (CAUSTES) or the
// analytic causal (CAUSANA) of each accounting causal.
WindowOpener causals(bool analytic)
{
    // Here too both modes have one key, but the tag differs, so the tag can tell which link the
    // window is editing. The binds lambda reads StrAdo0, which the prepare lambda fills in:
    // prepare has to run first.
    return {
        .create = createWindow<frmCoCaus>(),
        .key = QStringLiteral("Trecentouno"),
        .tag = analytic ? QStringLiteral("Causali Contabili - Analitica")
                        : QStringLiteral("Causali Contabili - Tesoreria"),
        .caption =
            [analytic] {
                return analytic ? mainToolCaption(pdscc, QStringLiteral("Causali di Contabilità"))
                                : mainToolCaption(pdcc, QStringLiteral("Causali Contabili"));
            },
        .prepare = prepareAs<frmCoCaus>([analytic](frmCoCaus &w, WindowOpening &) {
            ui::Band &tools = w.ActiveBarPrc->Bands(QStringLiteral("Principale"));
            tools.Tools(0).setVisible(false);
            tools.Tools(1).setVisible(false);
            // The list type is spelled out because the controls are of different classes, and a
            // bare braced list of their pointers would not give the loop one common type.
            for (QWidget *control :
                 std::initializer_list<QWidget *>{w.MaskEdBox3, w.MaskEdBox4, w.DBCombo1, w.DBCombo2, w.Frame1})
                control->setEnabled(false);
            w.Frame4->hide();
            w.VScroll1->hide();
            if (!analytic)
                w.Label4->setText(DizionMsg(916));
            w.Label4->show();
            w.Command4->show();
            w.Text2->show();
            w.Text3->show();
            // Text2 is tied to one column of the current causal, CAUSANA or CAUSTES, and so works
            // as the link field of the chosen mode. DatCaus gets its rows later, through the
            // binds.
            w.Text2->setDataSource(w.DatCaus);
            w.Text2->setDataField(analytic ? QStringLiteral("CAUSANA") : QStringLiteral("CAUSTES"));
            // The search goes down through nested containers, so boxes inside frames are found
            // too. The name test limits it to those called "Check…"; a box with another name stays
            // enabled.
            for (QCheckBox *box : w.findChildren<QCheckBox *>())
                if (box->objectName().startsWith(QLatin1String("Check")))
                    box->setEnabled(false);
            // Sets the column list that the DatCaus statement in the binds is built from; left
            // empty, that SELECT would have no columns.
            w.StrAdo0 = CampiGrid(*w.GridCaus) + QStringLiteral(", SQZ");
            w.MaskEdBox1->setFocus();
            return true;
        }),
        .binds = bindsOf<frmCoCaus>([analytic](frmCoCaus &w) -> QList<OpenerBind> {
            // DatCauss and DatAna are opened with TOP(0), for their structure and not their rows.
            // DatAna changes table with the mode: tbXCaus for the analytic link, tbTCaus for the
            // treasury one.
            return {
                {w.DatReg, contab, QStringLiteral("SELECT * FROM tbRegistri ORDER BY RegIva1")},
                {w.DatCauss, contab, QStringLiteral("SELECT TOP(0) NUMERO FROM tbCauss")},
                {w.DatCaus, contab,
                 QStringLiteral("SELECT ") + w.StrAdo0 +
                     (analytic ? QStringLiteral(" FROM tbCaus ORDER BY NUMERO")
                               : QStringLiteral(" FROM tbCaus ORDER BY Numero"))},
                {w.DatAna, contab,
                 analytic ? QStringLiteral("SELECT TOP(0) NUMERO FROM tbXCaus")
                          : QStringLiteral("SELECT TOP(0) NUMERO FROM tbTCaus")},
            };
        }),
        .mainTools = analytic ? mainToolIn({pdscc}, QStringLiteral("Causali di Contabilità"))
                              : mainToolIn({pdcc}, QStringLiteral("Causali Contabili")),
        .translationGroup = -1,
        .shown = {},
    };
}

} // namespace

// Pairs each command name with the rights area that governs it. The same two windows appear twice:
// the treasury area opens them with the flag false, the analytic area with true, so name, area and
// flag must be changed together.
QList<MainCommand> accountingCommands()
{
    return {
        opens(QStringLiteral("Piano dei Conti"), areas({AreaTreasurySettings}), chartOfAccounts(false)),
        opens(QStringLiteral("Causali Contabili"), areas({AreaTreasurySettings}), causals(false)),
        opens(QStringLiteral("Contabile"), areas({AreaAnalyticSettings}), chartOfAccounts(true)),
        opens(QStringLiteral("Causali di Contabilità"), areas({AreaAnalyticSettings}), causals(true)),
    };
}
