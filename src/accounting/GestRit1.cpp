/*
 * Links an invoice or a payment to the withholding row of the same party that still lacks that
 * half. GestRit1 queries the candidates, takes a single one by itself if the amounts agree, and
 * otherwise may hand the same statement and values to chooseInWindow. The chosen row is read again
 * by its NUMERO, gets the entry's number and date, and then the header is marked through
 * PREFATTOK. The result is that NUMERO, or 0 when nothing was linked.
 */
#include "accounting/GestRit1.h"

#include "accounting/GestRit.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/Rounding.h"
#include "lookup/frmSeekFF.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Numbers.h"

#include <QLabel>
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
// Read by position: the loop in chooseInWindow puts entry 0 in grid column 1, and so on up to
// column 9. The field names must be columns of tbRitAcc, which the statement selects in full.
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
qint32 chooseInWindow(const QString &statement, const QVariantList &params, double dare)
{
    auto window = std::make_unique<frmSeekFF>();
    window->setTag(QStringLiteral("Ritenute Acconto"));
    window->setWindowTitle(DizionMsg(1198));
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
    // The window reads through a connection of its own and not through `journal`, so it gets the
    // company's database here, before the query runs.
    window->DatSeekFF->setConnectionString(
        connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("CONTABPN.mdf")));
    QueryDB2(window->DatSeekFF, QString(), statement, QString(), params);
    DizionForm(0, window->objectName(), window.get(), QStringLiteral("01198"));
    window->showModal();
    // Confirming hides the window and keeps it loaded; leaving it unloads it.
    qint32 chosen = 0;
    // Only a window still loaded and standing on a row gives a number; otherwise 0 goes back and
    // GestRit1 links nothing.
    if (window->loaded()) {
        const db::RecordsetPtr list = window->DatSeekFF->Recordset();
        if (list && list->hasCurrentRecord())
            chosen = qint32(withholdingNumber(list->value(QStringLiteral("NUMERO"))));
    }
    window->Unload();
    return chosen;
}

} // namespace

// A non-zero afterPayment means that the header is an invoice whose payment came first, so rows
// with a payment and no invoice are sought. Zero means that it is a payment looking for rows with
// an invoice and no payment.
qint32 GestRit1(short afterPayment, db::Connection &journal, const db::RecordsetPtr &header, QString year,
                const GestRit1Options &options)
{
    // `year` is a copy, so the session's default does not reach the caller.
    if (year.isEmpty())
        year = GSession().AnnoTab;
    auto head = [&header](const char *field) { return header->value(QLatin1String(field)); };
    const double dare = withholdingNumber(head("DARE"));
    // The year is part of the table name ("26" gives tbRitAcc26), which cannot be bound as a
    // parameter; the party's code can, and is.
    const QString statement = QStringLiteral("SELECT * FROM tbRitAcc") + year + QStringLiteral(" WHERE CODICE_CF = ?") +
                              (afterPayment ? QStringLiteral(" AND MovPag <> 0 AND MovFatt = 0 ORDER BY NUMERO")
                                            : QStringLiteral(" AND MovPag = 0 AND MovFatt <> 0 ORDER BY NUMERO"));
    const QVariantList params{qint64(withholdingNumber(head("CODICE_CF")))};

    const db::RecordsetPtr candidates = journal.OpenRecordset(statement, params);
    if (candidates->Eof()) {
        const int message = afterPayment ? 405 : 404;
        // The message number is captured by value because the box may be shown after this function
        // has returned. With `notices` it is handed over for after the commit; without, it appears
        // at once.
        auto tell = [message] { ui::MsgBox(DizionMsg(message), ui::vbQuestion | ui::vbOKOnly, zavroTitle); };
        if (options.notices)
            options.notices->afterCommit(tell);
        else
            tell();
        return 0;
    }
    // One candidate is not enough: its TOTF must also equal the entry's DARE, both rounded so that
    // stray binary decimals do not matter. With TOTF 1000, a DARE of 1000 is linked directly,
    // while 1020 goes to the window, or ends at 0 if showWindow is false.
    qint32 chosen = 0;
    if (candidates->RecordCount() == 1 &&
        ArrotDec(withholdingNumber(candidates->value(QStringLiteral("TOTF")))) == ArrotDec(dare))
        chosen = qint32(withholdingNumber(candidates->value(QStringLiteral("NUMERO"))));
    else if (options.showWindow)
        chosen = chooseInWindow(statement, params, dare);
    if (chosen == 0)
        return 0;

    // Read anew by key, because `candidates` still stands on its first row, which need not be the
    // one picked in the window.
    const db::RecordsetPtr row = journal.OpenRecordset(
        QStringLiteral("SELECT * FROM tbRitAcc") + year + QStringLiteral(" WHERE NUMERO = ?"), {chosen});
    // The row may have gone between the choice and this read; nothing has been written yet, so the
    // header stays unmarked.
    if (row->Eof())
        return 0;
    auto set = [&row](const char *field, const QVariant &value) {
        row->fields().Item(QLatin1String(field)).setValue(value);
    };
    // Only the missing half is written. An invoice also brings its document data, with FATTFORN
    // turned from text into a number ('57' becomes 57); a payment brings just its number and date.
    if (afterPayment) {
        set("MOVFATT", head("NUMREG"));
        set("DATFATT", head("DATAREG"));
        set("NUMFATT", vb::Val(head("FATTFORN").toString().trimmed()));
        set("DATA", head("DATADOC"));
        set("NUMEROBIS", head("NUMEROBIS").toString().trimmed());
    } else {
        set("MOVPAG", head("NUMREG"));
        set("DATPAG", head("DATAREG"));
    }
    row->Update();
    // Comes after the row's Update, so a failure there leaves the header unmarked. A header
    // already at 1 is not written again.
    if (withholdingNumber(head("PREFATTOK")) != 1) {
        header->fields().Item(QStringLiteral("PREFATTOK")).setValue(1);
        header->Update();
    }
    return chosen;
}
