/*
 * Lets the user choose a resource, causal or classification in the modal lookup and returns the
 * fields to write, leaving the target row itself untouched. The list name steers the whole path:
 * it picks the grid columns through pickerListOf, marks the lookup window as its tag and decides
 * which fields are taken from the chosen row. The target is read for its causal, which changes the
 * shape of the classification list, and for its bank, which the cost depends on.
 */
#include "treasury/MovementPickers.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/Messages.h"
#include "lookup/ListGridLayout.h"
#include "lookup/frmSeekXXX.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "treasury/MovementListFilter.h"
#include "treasury/engine/BankCostKinds.h"

#include <QLabel>
#include <memory>

namespace
{

bool hasCurrentRow(const db::RecordsetPtr &rs)
{
    // The order matters: the null and state tests must come before the count and position are
    // asked of the recordset.
    return rs && rs->State() == db::adStateOpen && rs->RecordCount() > 0 && !rs->Bof() && !rs->Eof();
}

// The lookup's grid for a picker list: the caption's catalogue message, the translation key
// and the columns.
struct PickerList {
    int caption;
    QString key;
    QList<ListColumnLayout> columns;
};

ListColumnLayout pickerColumn(int index, const char *field, const char *caption, double width, int alignment = -1,
                              bool hidden = false)
{
    ListColumnLayout c;
    c.index = index;
    c.field = QString::fromUtf8(field);
    c.captionText = QString::fromUtf8(caption);
    c.width = width;
    c.alignment = alignment;
    c.hidden = hidden;
    return c;
}

// A name other than the two tested counts as a classification list. That list has two shapes under
// the same caption: a causal's lines, which carry NUMCLAS, and the classifications themselves,
// which carry NUMERO and NOTE.
PickerList pickerListOf(const QString &listName, bool withCausal)
{
    if (listName == QLatin1String("Risorse Tesoreria"))
        return {
            924,
            QStringLiteral("00924"),
            {pickerColumn(0, "", "", 0, -1, true), pickerColumn(1, "NOMINATIVO", "Nominativo Risorsa/Banca", 3900)}};
    if (listName == QLatin1String("Causali Tesoreria"))
        return {916,
                QStringLiteral("00916"),
                {pickerColumn(0, "NUMERO", "Cod.", 800, ui::AlignCenter), pickerColumn(1, "CAUSALE", "Causale", 2900),
                 pickerColumn(2, "NOTE", "Note", 3200)}};
    if (withCausal)
        return {1139,
                QStringLiteral("01139"),
                {pickerColumn(0, "", "", 0, -1, true), pickerColumn(1, "NUMCLAS", "Cod.", 800, ui::AlignCenter),
                 pickerColumn(2, "CLASSIF", "Classificazione", 3120)}};
    return {1139,
            QStringLiteral("11139"),
            {pickerColumn(0, "NUMERO", "Cod.", 800, ui::AlignCenter),
             pickerColumn(1, "CLASSIF", "Classificazione", 2300), pickerColumn(2, "NOTE", "Note", 3200)}};
}

} // namespace

std::optional<QVariantMap> chooseForMovement(const db::RecordsetPtr &target, const QString &listName,
                                             const QString &databaseFile, const QString &statement,
                                             const QVariantList &params)
{
    ui::setMousePointerHourglass();
    auto window = std::make_unique<frmSeekXXX>();
    std::optional<QVariantMap> chosenFields;
    // Cleans up on each early return and when an error passes through. It is declared after the
    // window, so it is destroyed first, while its plain pointer still points to a living object.
    struct Unload {
        frmSeekXXX *window;
        ~Unload()
        {
            if (window->loaded())
                window->Unload();
            ui::setMousePointerDefault();
        }
    } unload{window.get()};
    // Fixed before the lookup opens and used again after it. When the target row has a causal
    // number above 0, the caller's statement must deliver NUMCLAS, since the classification is
    // then read through that column.
    const bool withCausal = hasCurrentRow(target) && target->value(QStringLiteral("NUMCAUS")).toDouble() > 0;
    window->setTag(listName);
    QString file = GCompanyFolder().PathDitta + databaseFile;
    ConnectionPtr connection;
    db::RecordsetPtr rows;
    if (ApriDBAdo(window.get(), window->DatXXX, file, statement, connection, rows, params) != 0)
        return std::nullopt;
    // The connection string stored here serves again below, when the classification is read from
    // tbTClas.
    window->DatXXX->setConnectionString(connection->ConnectionString);
    window->DatXXX->setRecordSource(statement);
    const PickerList list = pickerListOf(listName, withCausal);
    ListGridLayout layout;
    layout.columnCount = int(list.columns.size());
    layout.columns = list.columns;
    applyListGridLayout(*window, layout);
    DizionForm(0, window->objectName(), window.get(), list.key);
    window->setCaption(DizionMsg(list.caption));
    window->vrf->setText(QStringLiteral("00"));
    // The normal pointer is needed while the user chooses; the hourglass returns once the lookup
    // has closed.
    ui::setMousePointerDefault();
    window->showModal();
    // A choice counts only if the lookup is still loaded and still bears the list name as its tag.
    // The target is tested again because its current row may have gone while the window was open.
    if (!window->loaded() || window->Tag() != listName || !hasCurrentRow(target))
        return std::nullopt;
    ui::setMousePointerHourglass();
    const db::RecordsetPtr chosen = window->DatXXX->Recordset();
    if (!hasCurrentRow(chosen))
        return std::nullopt;
    QVariantMap fields;
    if (listName == QLatin1String("Causali Tesoreria")) {
        fields.insert(QStringLiteral("NUMCAUS"), chosen->value(QStringLiteral("NUMERO")));
        fields.insert(QStringLiteral("CAUSALE"), chosen->value(QStringLiteral("CAUSALE")));
        fields.insert(QStringLiteral("NOTE"), chosen->value(QStringLiteral("NOTE")));
        return fields;
    }
    if (listName == QLatin1String("Risorse Tesoreria")) {
        // BANCA takes 30 characters, so a name of 34 loses its last four. This is why the bank's
        // cost is looked up further down by the beginning of the name and not by equality.
        fields.insert(QStringLiteral("BANCA"), chosen->value(QStringLiteral("NOMINATIVO")).toString().left(30));
        fields.insert(QStringLiteral("CC"), chosen->value(QStringLiteral("CC")));
        return fields;
    }
    // a classification: a causal's list names it, its kinds are in tbTClas
    db::RecordsetPtr classification = chosen;
    // A causal's line has just the number and name of the classification, so the row with CALCSPE,
    // CALCTAS and CALCVAL is fetched by NUMCLAS. If it has been deleted meanwhile, the choice
    // yields nothing.
    if (withCausal) {
        classification = std::make_shared<db::Recordset>();
        classification->Open(QStringLiteral("SELECT CALCSPE, CLASSIF, CALCTAS, CALCVAL FROM tbTClas WHERE NUMERO = ?"),
                             window->DatXXX->ConnectionString(), db::adOpenKeyset, db::adLockOptimistic,
                             {chosen->value(QStringLiteral("NUMCLAS"))});
        if (classification->Eof())
            return std::nullopt;
    }
    double cost = 0;
    const QString bank = target->value(QStringLiteral("BANCA")).toString().trimmed();
    const int kind = classification->value(QStringLiteral("CALCSPE")).toInt();
    // Without a bank or a kind there is nothing to look up, and the cost stays 0 without a query.
    if (!bank.isEmpty() && kind != 0) {
        auto banks = std::make_shared<db::Recordset>();
        // The banks are in XIMPOSTAZ.mdf, whatever database the list came from. likeBeginsWith
        // escapes wildcard characters in the name, so a bank called "A_B" does not match "AXB".
        banks->Open(QStringLiteral("SELECT * FROM tbBanche WHERE NOMINATIVO LIKE ? ESCAPE '!'"),
                    connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("XIMPOSTAZ.mdf")),
                    db::adOpenForwardOnly, db::adLockReadOnly, {likeBeginsWith(bank)});
        // No matching bank leaves the cost at 0, the same result as a row without a bank.
        cost = banks->Eof() ? 0 : ElabCostBank(banks, kind);
    }
    // From here on the source is the classification row, which is the chosen row itself when the
    // target has no causal; COSTI alone is computed.
    fields.insert(QStringLiteral("CLASSIF"), classification->value(QStringLiteral("CLASSIF")));
    fields.insert(QStringLiteral("COSTI"), cost);
    fields.insert(QStringLiteral("CALCTAS"), classification->value(QStringLiteral("CALCTAS")));
    fields.insert(QStringLiteral("CALCVAL"), classification->value(QStringLiteral("CALCVAL")));
    return fields;
}
