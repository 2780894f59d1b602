#include "lookup/ListGridLayout.h"

#include "core/Globals.h"
#include "core/Messages.h"
#include "core/WindowFrame.h"
#include "lookup/frmSeekXXX.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MaskEdBox.h"
#include "platform/ui/Twips.h"

namespace
{

using ui::AlignCenter;
using ui::AlignLeft;

// The code field of column 0.
QString codeFieldOf(const QString &kind)
{
    const auto is = [&](const char *text) { return kind == QString::fromUtf8(text); };
    const auto begins = [&](const char *text) { return kind.startsWith(QString::fromUtf8(text)); };
    if (begins("Agenti"))
        return QStringLiteral("CODICE_AG");
    if (is("Aliquote Iva"))
        return QStringLiteral("CODICE_IVA");
    if (begins("Gruppi") || begins("Categorie Contratti"))
        return QStringLiteral("CODICE_MRC");
    if (is("Esenzioni - Co.Na.I."))
        return QStringLiteral("CODMAT");
    if (is("Classificazioni") || is("Centri di Costo") || is("N° Lotto") || begins("Causali Analitiche") ||
        is("Causali Tesoreria"))
        return QStringLiteral("NUMERO");
    if (is("N° Descrizione (E-Mail)"))
        return QStringLiteral("SQZ");
    if (is("Contratti Tickets"))
        return QStringLiteral("NUMERO_DOC");
    return QStringLiteral("CODICE");
}

// A column of the table: the position, then what the table replaces.
ListColumnLayout col(int index, int caption, double width = 0, int alignment = -1, const QString &field = {},
                     const QString &format = {})
{
    ListColumnLayout c;
    c.index = index;
    c.caption = caption;
    c.width = width;
    c.alignment = alignment;
    c.field = field;
    c.format = format;
    return c;
}

// Replaces in `layout` the parts of column `c.index` that `c` gives.
void replace(ListGridLayout &layout, const ListColumnLayout &c)
{
    ListColumnLayout &target = layout.columns[c.index];
    if (!c.field.isEmpty())
        target.field = c.field;
    if (c.caption != 0)
        target.caption = c.caption;
    if (c.width != 0)
        target.width = c.width;
    if (c.alignment != -1)
        target.alignment = c.alignment;
    if (!c.format.isEmpty())
        target.format = c.format;
    target.hidden = c.hidden;
}

// A mask of upper-case characters of any kind, n positions.
QString upperMask(int n)
{
    return QStringLiteral(">") + QString(n, u'&');
}

} // namespace

ListGridLayout listGridLayoutOf(const QString &kind)
{
    const auto is = [&](const char *text) { return kind == QString::fromUtf8(text); };
    const auto begins = [&](const char *text) { return kind.startsWith(QString::fromUtf8(text)); };

    ListGridLayout layout;
    QList<ListColumnLayout> changes;
    auto columns = [&](int count, const QList<ListColumnLayout> &c) {
        layout.columnCount = count;
        changes = c;
    };
    const ListColumnLayout hidden0 = [] {
        ListColumnLayout c;
        c.hidden = true;
        return c;
    }();

    if (is("Province")) {
        columns(3, {col(1, 1128, 2540), col(2, 1144, 760, AlignCenter)});
    } else if (begins("Nazioni")) {
        columns(4, {col(1, 1145, 500, AlignCenter), col(2, 934, 500, AlignCenter, {}, QStringLiteral("Yes/No")),
                    col(3, 1129, 2900, -1, QStringLiteral("NAZIONE"))});
        layout.searchBox.maxLength = 50;
        layout.searchBox.mask = upperMask(49);
        layout.searchBox.width = 3100;
    } else if (is("Categorie (Agenzia)") || is("N° Descrizione (E-Mail)") || is("Piani Produttivi") ||
               begins("Categoria Tickets")) {
        columns(2, {col(1, 787, 3500)});
    } else if (is("Contratti Tickets")) {
        columns(4, {col(1, 1532, 1700, -1, QStringLiteral("RIFCONTR")),
                    col(2, 1101, 1200, AlignCenter, QStringLiteral("DATA"), QStringLiteral("0#-##-##")),
                    col(3, 791, 2700, -1, QStringLiteral("NOMIN_CF"))});
        layout.searchBox.maxLength = 15;
        layout.searchBox.mask = upperMask(14);
        layout.searchBox.width = 1580;
    } else if (is("Nomenclature")) {
        columns(2, {col(0, 1084, 1000), col(1, 787, 4100)});
    } else if (is("Esenzioni - Co.Na.I.")) {
        columns(3, {col(0, 1147), col(1, 1084), col(2, 787)});
    } else if (is("Automezzi")) {
        columns(3, {col(1, 1146, 1500, -1, QStringLiteral("MEZZOTRASP")), col(2, 813, 1900)});
    } else if (begins("Reparti")) {
        columns(3, {col(1, 1165, 2400), col(2, 1166, 900, AlignCenter, QStringLiteral("ALIQCOD"))});
    } else if (begins("Agenti") || begins("Operatori") || is("Soggetto di Tesoreria")) {
        columns(2, {col(1, 1086, 3300)});
    } else if (is("Tipo Chiamate") || is("Tipologie Liste Prelievo") || begins("Colori")) {
        columns(2, {col(1, 787, 3300)});
    } else if (is("Banche")) {
        columns(2, {hidden0, col(1, 924, 3900, -1, QStringLiteral("NOMINATIVO"))});
    } else if (is("Voci di Bilancio")) {
        columns(3, {hidden0, col(1, 1161, 3270, AlignLeft, QStringLiteral("DESCR")),
                    col(2, 1084, 1200, AlignLeft, QStringLiteral("CODICE"))});
    } else if (begins("Varianti")) {
        columns(3, {col(1, 1100, 1800, -1, QStringLiteral("XXX")), col(2, 995, 0, -1, QStringLiteral("NOTE"))});
        layout.searchBox.left = 1460;
        layout.searchBox.width = 1750;
    } else if (begins("Gruppi") || begins("Categorie Contratti")) {
        columns(3, {col(1, 1143, 900, AlignCenter), col(2, 995, 3500)});
        layout.searchBox.left = 1650;
        layout.searchBox.maxLength = 4;
        layout.searchBox.mask = upperMask(3);
        layout.searchBox.width = 800;
    } else if (begins("Causali Analitiche")) {
        columns(2, {col(1, 1163, 3100)});
    } else if (is("Causali Tesoreria")) {
        columns(2, {col(1, 916, 3100)});
    } else if (is("Classificazioni")) {
        columns(3, {col(1, 1139, 2300), col(2, 995, 3200)});
    } else if (is("Aliquote Iva")) {
        columns(4, {col(1, 787, 3300), col(2, 1167, 750, AlignCenter), col(3, 1168, 750, AlignCenter)});
    } else if (is("Centri di Costo")) {
        columns(2, {col(1, 1041, 3100)});
    } else if (begins("Centri Lavoro (Produzione)")) {
        columns(3, {col(1, 1137, 3100), col(2, 1151, 800, AlignCenter)});
    } else if (begins("Codici Materia Prima")) {
        columns(3, {col(0, 0, 1755, AlignLeft), col(1, 1538, 1755, -1, QStringLiteral("CODMP")),
                    col(2, 787, 4180, -1, QStringLiteral("DESCRIZION"))});
        layout.windowWidth = 9000;
        layout.gridWidth = 8325;
        layout.searchBox.left = 690;
        layout.searchBox.width = 1755;
        layout.searchBox.mask = upperMask(14);
    } else if (is("N° Lotto")) {
        columns(5, {col(0, 1147), col(1, 1169, 800), col(2, 1101, 1000, AlignCenter, {}, QStringLiteral("0#-##-##")),
                    col(3, 1130), col(4, 1086, 2350)});
    }
    if (is("N° Descrizione (E-Mail)"))
        layout.searchBox.hidden = true;

    // every kind but "Banche": column 0 shows the code, 800 wide, centred, captioned "code"
    for (int i = 0; i < layout.columnCount; ++i) {
        ListColumnLayout c;
        c.index = i;
        if (i == 0 && !is("Banche")) {
            c.field = codeFieldOf(kind);
            c.caption = 1142;
            c.width = 800;
            c.alignment = AlignCenter;
        }
        layout.columns << c;
    }
    for (const ListColumnLayout &c : changes)
        replace(layout, c);
    return layout;
}

void applyListGridLayout(frmSeekXXX &window, const ListGridLayout &layout)
{
    ui::DataGrid &grid = *window.GridXXX;
    const db::RecordsetPtr rs = window.DatXXX->Recordset();
    const QList<db::ColumnInfo> fields = rs ? rs->columns() : QList<db::ColumnInfo>();
    const bool italian = G().Iso.isEmpty() || G().Iso == QLatin1String("IT");

    grid.ClearFields();
    for (const ListColumnLayout &c : layout.columns) {
        const QString field = !c.field.isEmpty() ? c.field : c.index < fields.size() ? fields[c.index].name : QString();
        ui::DataGridColumn &column = grid.addColumn(field, c.caption != 0 ? DizionMsg(c.caption) : QString());
        if (c.width != 0)
            column.setWidth(c.width);
        if (c.alignment != -1)
            column.setAlignment(c.alignment);
        if (!c.format.isEmpty()) {
            column.setNumberFormat(c.format);
            if (c.format == QLatin1String("Yes/No")) {
                // a flag shows the words of the user's language
                column.setFalseWord(QStringLiteral("No"));
                column.setTrueWord(italian ? QStringLiteral("Sì") : QStringLiteral("Yes"));
            }
        }
        column.setVisible(!c.hidden);
    }
    grid.setHoldLayout(true);
    grid.ReBind();

    ui::MaskEdBox &box = *window.MaskEdBox1;
    setControlLeft(&box, layout.searchBox.left);
    if (layout.searchBox.width != 0)
        setControlWidth(&box, layout.searchBox.width);
    if (layout.searchBox.maxLength != 0)
        box.setMaxLength(layout.searchBox.maxLength);
    if (!layout.searchBox.mask.isEmpty())
        box.setMask(layout.searchBox.mask);
    if (layout.searchBox.hidden)
        box.setVisible(false);
    if (layout.windowWidth != 0) {
        // the window has a fixed border: only the program changes its size
        window.setFixedWidth(ui::twipsToPixels(layout.windowWidth));
        setWindowWidth(&window, layout.windowWidth);
    }
    if (layout.gridWidth != 0)
        setControlWidth(&grid, layout.gridWidth);
}
