// The openers of the custom prints and of the forms' layouts.
#include "printing/PrintingOpeners.h"

#include "core/GlobalLocale.h"
#include "core/MainWindowLink.h"
#include "core/Messages.h"
#include "core/RightsAreas.h"
#include "core/windows/BoundData.h"
#include "core/windows/GridRoutines.h"
#include "core/windows/WindowFrame.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/DataGrid.h"
#include "printing/frmSModuli.h"
#include "printing/frmSttp.h"

#include <QComboBox>
#include <QCoreApplication>

namespace
{

// These texts must stay above formLayouts: its initialiser reads settingsBand while the program's
// static objects are being built, and that happens in the order of this file.
const QString settingsBand = QStringLiteral("Impostazioni");
const QString ximpostaz = QStringLiteral("XIMPOSTAZ.mdf");
// Also serves as the switch between the two halves: customPrints and customPrintsCommand compare
// their area text with it, and any other text counts as treasury.
const QString analyticArea = QStringLiteral("(Contabilità Analitica)");

// The custom prints of one half of the program ("(Tesoreria)" or "(Contabilità Analitica)"),
// with the caption of the tool that opens them.
WindowOpener customPrints(const QString &areaText, const QString &caption)
{
    // Worked out here and captured by value, because the lambdas run after this call has returned.
    const bool analytic = areaText == analyticArea;
    return {
        .create = createWindow<frmSttp>(),
        .tag = QStringLiteral("Stampe Personalizzate ") + areaText,
        .caption = [caption] { return caption; },
        .binds = bindsOf<frmSttp>([analytic](frmSttp &w) -> QList<OpenerBind> {
            // The grid's own columns come first, followed by fields the grid does not supply. The
            // list is kept in the window as well as used in the statement below, so both name the
            // same columns.
            w.StrAdo0 = CampiGrid(*w.GridSttp) +
                        QStringLiteral(", NUMERO, FILERPT, DATESTAMP, NOSTMPPRS, SCHEDA, RICNOM, RICAG, RICEST");
            // TIPOSW separates the prints of the two halves, 4 for analytic and 3 for treasury.
            // The second source opens through TOP(0), with its column but no rows.
            return {{w.DatSttp, ximpostaz,
                     QStringLiteral("SELECT ") + w.StrAdo0 + QStringLiteral(" FROM tbStamp WHERE TIPOSW = ") +
                         (analytic ? QStringLiteral("4") : QStringLiteral("3")) +
                         QStringLiteral(" ORDER BY TIPOMOD, NOME")},
                    {w.DatSttpp, ximpostaz, QStringLiteral("SELECT TOP(0) TIPO FROM tbStampp")}};
        }),
        .translationGroup = 0,
        // the kind list has no entries of its own: the vocabulary fills it in every language
        .shown = shownAs<frmSttp>([](frmSttp &w) { DizionCmbBx(137, 1, w.Combo2, -1); }),
    };
}

MainCommand customPrintsCommand(const QString &tool, const QString &areaText)
{
    const bool analytic = areaText == analyticArea;
    return {tool,
            [analytic] {
                // Only the area of this half is listed, whereas the form layouts command lists
                // both of its areas.
                return bandDependentAreas(AreaAnalyticAnalyses, AreaTreasuryAnalyses,
                                          {analytic ? AreaAnalyticAnalyses : AreaTreasuryAnalyses});
            },
            [areaText](MainWindowLink &, const ui::Tool &, const QString &caption) {
                // The opener is built anew at each command, so the window takes the caption handed
                // over at that moment.
                return openWindow(customPrints(areaText, caption));
            }};
}

const WindowOpener formLayouts{
    .create = createWindow<frmSModuli>(),
    .tag = QStringLiteral("Imposta Moduli"),
    .caption = [] { return mainToolCaption(settingsBand, QStringLiteral("Imposta Moduli")); },
    .prepare = prepareAs<frmSModuli>([](frmSModuli &w, WindowOpening &opening) {
        // The tag keeps the length of the window title as text; a title of 14 characters gives
        // "14".
        setWindowTag(w.ActiveBarPrc, QString::number(w.windowTitle().size()));
        // The language suffix picks the text column, which is both read and sorted on.
        const QString caption = QStringLiteral("Stringa") + GLocale().LinguaCol;
        // The binds run in this order and the first that fails ends the opening, leaving the later
        // ones undone. DatModuli starts without rows, by TOP(0).
        if (!opening.bind(w.DatConf, ximpostaz,
                          QStringLiteral("SELECT TOP(1) POLLICI, LOGOAZIEND, LOGOAZIEND1 FROM tbMConf")) ||
            !opening.bind(w.DatConf1, ximpostaz,
                          QStringLiteral("SELECT CNT1, TOTMOD, ") + caption +
                              QStringLiteral(" FROM tbMConf1 ORDER BY ") + caption) ||
            !opening.bind(w.DatModuli, ximpostaz, QStringLiteral("SELECT TOP(0) SQZ FROM tbModuli WHERE Cnt1 = ' '")) ||
            !opening.bind(w.DatQL, ximpostaz, QStringLiteral("SELECT * FROM tbMQtaLett ORDER BY Sqz")))
            return false;
        // Queued events are handled here, after the sources are bound and before the grid and the
        // combo get their fields, so event handlers may run in between.
        QCoreApplication::processEvents();
        // Has to name the same column as the statement for DatConf1 above, for the same language.
        const QString field = QStringLiteral("STRINGA") + GLocale().LinguaCol;
        w.GridModuli->Columns(1).setDataField(field);
        w.DBCombo1->setListField(field);
        // The bound column is the shown text itself, not the CNT1 key.
        w.DBCombo1->setBoundColumn(field);
        return true;
    }),
    .mainPlacement = false,
    .mainTools = mainToolIn({settingsBand}, QStringLiteral("Imposta Moduli")),
    .translationGroup = 0,
};

} // namespace

// The two custom print commands differ in tool name and area text; the area text then settles the
// rights area, the window tag and the TIPOSW filter.
QList<MainCommand> printingCommands()
{
    return {
        customPrintsCommand(QStringLiteral("Stampe Varie"), QStringLiteral("(Tesoreria)")),
        customPrintsCommand(QStringLiteral("Stampe Varie1"), analyticArea),
        opens(
            QStringLiteral("Imposta Moduli"),
            [] {
                return bandDependentAreas(AreaAnalyticSettings, AreaTreasurySettings,
                                          {AreaTreasurySettings, AreaAnalyticSettings});
            },
            formLayouts),
    };
}
