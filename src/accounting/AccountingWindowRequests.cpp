// The accounting windows that other libraries open by key (core/WindowRequests.h).
#include "accounting/VisSospesi.h"
#include "accounting/engine/GestRit.h"
#include "accounting/engine/GestRit1.h"
#include "accounting/frmSqlPC.h"
#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "core/WindowRequests.h"
#include "lookup/SospesiWindow.h"
#include "lookup/frmSeekFF.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <memory>

namespace
{

// The list's columns 1 to 9: field, caption, width (twips), alignment, format.
struct PickColumn {
    const char *field;
    const char *caption;
    int width;
    int alignment;
    const char *format;
};
// The order here is the order on screen: entry i goes to grid column i + 1, because column 0 is
// kept hidden. MOVFATT lands in column 1 and TOTL in column 9, so a new entry needs one more
// column in the grid.
const PickColumn pickColumns[] = {
    {"MOVFATT", "Mov. Fatt.", 800, ui::AlignCenter, ""},
    {"DATFATT", "Data Reg.", 1100, ui::AlignCenter, "0#-##-##"},
    {"MOVPAG", "Mov. Pag.", 800, ui::AlignCenter, ""},
    {"DATPAG", "Data Reg.", 1100, ui::AlignCenter, "0#-##-##"},
    {"NUMFATT", "Num. Doc.", 800, ui::AlignCenter, ""},
    {"DATA", "Data Doc.", 1100, ui::AlignCenter, "0#-##-##"},
    {"TOTA", "Imponibile", 1500, ui::AlignRight, "#,###.#0"},
    {"TOTI", "Imponibile Ritenuta", 1500, ui::AlignRight, "#,###.#0"},
    {"TOTL", "Ritenuta", 1500, ui::AlignRight, "#,###.#0"},
};

// Shows the candidates in the document search window; the NUMERO confirmed, or 0.
qint32 chooseWithholdingRow(const QString &statement, const QVariantList &params, double dare)
{
    auto window = std::make_unique<frmSeekFF>();
    window->setTag(QStringLiteral("Ritenute Acconto"));
    window->setWindowTitle(DizionMsg(1198));
    // Always written with a point and two decimals, whatever the locale: 1000 shows as 1000.00.
    window->Text2->setText(QString::number(dare, 'f', 2));
    window->ActiveBarPrc->Bands(0).Tools(2).setEnabled(false);
    ui::DataGrid *grid = window->GridSeekFF;
    grid->Columns(0).setVisible(false);
    for (int i = 0; i < int(std::size(pickColumns)); ++i) {
        const PickColumn &c = pickColumns[i];
        ui::DataGridColumn &column = grid->Columns(i + 1);
        column.setDataField(QLatin1String(c.field));
        column.setCaption(QLatin1String(c.caption));
        column.setWidth(c.width);
        column.setAlignment(c.alignment);
        column.setNumberFormat(QLatin1String(c.format));
        column.setVisible(true);
    }
    // The connection string has to be in place before QueryDB2 runs the statement. The values
    // travel beside the statement as parameters, in the order of its placeholders.
    window->DatSeekFF->setConnectionString(
        connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("CONTABPN.mdf")));
    QueryDB2(window->DatSeekFF, QString(), statement, QString(), params);
    DizionForm(0, window->objectName(), window.get(), QStringLiteral("01198"));
    window->showModal();
    // Confirming hides the window and keeps it loaded; leaving it unloads it.
    qint32 chosen = 0;
    // Three cases leave the result at 0: the window was unloaded, it has no recordset, or the list
    // has no current row. The caller can thus treat 0 as "nothing chosen".
    if (window->loaded()) {
        const db::RecordsetPtr list = window->DatSeekFF->Recordset();
        if (list && list->hasCurrentRecord())
            chosen = qint32(withholdingNumber(list->value(QStringLiteral("NUMERO"))));
    }
    // Done after NUMERO has been read, since the recordset belongs to the window's data control.
    window->Unload();
    return chosen;
}

// The search conditions of the analytic chart ("Condizioni di ricerca (PCA)", registered as
// "Duecento" while it is shown): true when the user ran a search, with its condition.
bool askAnalyticChartCondition(QWidget *parent, QString &condition)
{
    // The dialog object outlives its modal loop, because its tag and condition are read after it
    // closes. When no search was run, `condition` keeps what the caller had in it.
    auto dialog = std::make_unique<frmSqlPC>(parent);
    bool confirmed = false;
    atRoutineExitSettling(
        QString(), [&] { dialog->Unload(); },
        [&] {
            // Registered before it is shown, so that code running during the modal loop can find
            // the dialog by this key. The pointer does not pass ownership; `dialog` still holds
            // it.
            GWindows().Finestre.add(QStringLiteral("Duecento"), dialog.get());
            dialog->setTag(frmSqlPC::analyticTag());
            dialog->setWindowTitle(DizionMsg(1220));
            dialog->Option4->setEnabled(false);
            dialog->Option5->setEnabled(false);
            dialog->Frame1->setEnabled(false);
            dialog->showModal();
            // The tag doubles as the answer: it was set before the dialog opened, and finding it
            // unchanged means that a search was run. Code in the dialog that alters the tag
            // therefore turns the result into a cancel.
            if (dialog->Tag() == frmSqlPC::analyticTag()) {
                condition = dialog->condition();
                // Set last, so an exception while the condition is being read leaves the answer
                // false.
                confirmed = true;
            }
        });
    return confirmed;
}

} // namespace

// Ties each key to the function that serves it. Key and signature together are the agreement with
// the libraries that ask for these windows, so a change to either has to be made on both sides.
ZAVRO_WINDOW_REQUESTS(zavro_accounting)
{
    declareWindowRequest<WithholdingPickRequest>(withholdingPickKey(), chooseWithholdingRow);
    declareWindowRequest<ScheduleWindowRequest>(scheduleWindowKey(), VisSospesi);
    declareWindowRequest<bool(QWidget *, QString &)>(QStringLiteral("Condizioni di ricerca (PCA)"),
                                                     askAnalyticChartCondition);
}
