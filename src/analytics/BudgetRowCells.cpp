/*
 * Checks and corrects what is typed into a budget grid, working on the current record behind it.
 * installBudgetRowCells sets the column locks and connects the grid's signals: the value before an
 * edit is remembered, and after the edit the note is shortened and the date completed, converted
 * or put back. storedDateOfTyped does the conversion and reports a refusal as an empty string.
 */
#include "analytics/BudgetRowCells.h"

#include "core/GlobalLocale.h"
#include "core/Messages.h"
#include "core/windows/GridRoutines.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Dates.h"
#include "platform/vb/Format.h"
#include "platform/vb/Locale.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"

#include <QRegularExpression>
#include <memory>

namespace
{

const QString dateField = QStringLiteral("DATACONS");
const QString noteField = QStringLiteral("NOTE");

} // namespace

QString storedDateOfTyped(const QString &typed)
{
    const vb::Locale &locale = vb::Locale::forIso(GLocale().Iso);
    const QString text = typed.trimmed();
    static const QRegularExpression sixDigits(QStringLiteral("^\\d{6}$"));
    std::optional<QDate> date;
    // Six digits are split into pairs first, so "150324" is parsed as "15-03-24". Otherwise
    // exactly eight characters with a separator in third place are needed: "15/03/24" is tried,
    // "15/03/2024" is refused.
    if (sixDigits.match(text).hasMatch())
        date = vb::parseDate(vb::Format(text, QStringLiteral("##-##-##"), locale), locale);
    else if (text.size() == 8 && (text.at(2) == u'-' || text.at(2) == u'/'))
        date = vb::parseDate(text, locale);
    if (!date)
        return QString();
    const QString pattern = GLocale().FmtData.isEmpty() ? QStringLiteral("ddmmyy") : GLocale().FmtData;
    return vb::Format(*date, pattern, locale);
}

void installBudgetRowCells(ui::DataGrid *grid, int noteLength, std::function<QString()> emptyDate)
{
    grid->setAllowUpdate(true);
    for (int column = 0; column < grid->ColumnCount(); ++column)
        grid->Columns(column).setLocked(column != budgetColumns::date && column != budgetColumns::amount &&
                                        column != budgetColumns::note);
    QObject::connect(grid, &ui::DataGrid::KeyPress, grid, [grid](int &keyAscii) { VerifGrid(*grid, keyAscii); });

    // the value the cell held before the typed one, to put back a refused date
    auto before = std::make_shared<QVariant>();
    // Both handlers hold the shared pointer by value, so the remembered value outlives this
    // function and lasts as long as the connections.
    QObject::connect(grid, &ui::DataGrid::BeforeColUpdate, grid,
                     [before](int, const QVariant &oldValue, bool &) { *before = oldValue; });
    QObject::connect(grid, &ui::DataGrid::AfterColUpdate, grid, [grid, noteLength, emptyDate, before](int column) {
        // Tag "X" switches these corrections off for the grid.
        if (grid->Tag() == QLatin1String("X") || !grid->DataSource())
            return;
        const db::RecordsetPtr rs = grid->DataSource()->Recordset();
        if (!rs || rs->Eof() || rs->Bof())
            return;
        if (column == budgetColumns::note) {
            const QString note = rs->value(noteField).toString();
            if (note.size() > noteLength)
                (*rs)[noteField].setValue(note.left(noteLength));
        }
        // The date is looked at after an edit in whichever column, so entering just an amount also
        // fills an empty date from `emptyDate`. A date already present is checked only when its
        // own column was edited.
        const QString typedDate = rs->value(dateField).toString().trimmed();
        if (typedDate.isEmpty()) {
            const QString fallback = emptyDate ? emptyDate() : QString();
            if (!fallback.trimmed().isEmpty())
                (*rs)[dateField].setValue(fallback);
        } else if (column == budgetColumns::date) {
            const QString stored = storedDateOfTyped(typedDate);
            // A refused date is replaced by the remembered one before message 222 appears, so the
            // record no longer holds the bad text while the box is open.
            if (stored.isEmpty()) {
                (*rs)[dateField].setValue(*before);
                ui::MsgBox(DizionMsg(222), ui::vbInformation, QStringLiteral("Zavro"));
            } else if (stored != typedDate) {
                (*rs)[dateField].setValue(stored);
            }
        }
        grid->update();
    });
}
