/*
 * Supplies the program's texts in the user's language from the dictionary catalogue and applies
 * them to windows, lists, menus and toolbars. DizionAC(1) opens the catalogue and sets
 * DizionAperto, which most lookups test before they read; DizionTraduz opens it by itself. Most
 * queries take their column from languageColumn and run through dictionaryQuery on a pooled
 * session, while ElabLingMod reads from the connection its caller passes. Lookups run inside a
 * routine boundary, so a failed one falls back to a placeholder, an empty string or an unchanged
 * control.
 */
#include "core/Messages.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalConnections.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/Languages.h"
#include "core/NamedControls.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "core/WindowRequests.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultCell.h"
#include "platform/db/Session.h"
#include "platform/ui/ControlError.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <functional>

namespace
{

// The text column of the user's language: "STRINGA" and the digit of LinguaCol (1 to 4);
// any other value reads the Italian column.
QString languageColumn()
{
    const QString &digit = GLocale().LinguaCol;
    // The callers join this name into their SQL, where a column cannot be bound, so only four
    // fixed names may come out: "2" gives STRINGA2, while "7", "12" and an empty value give
    // STRINGA1.
    if (digit.size() == 1 && digit[0] >= u'1' && digit[0] <= u'4')
        return QStringLiteral("STRINGA") + digit;
    return QStringLiteral("STRINGA1");
}

// Lookups start from this text and replace it when a row is found, so the number still reaches the
// user after a failed lookup: 42 gives ">Messagge not found - Ref.42<".
QString notFoundText(int number)
{
    return QStringLiteral(">Messagge not found - Ref.") + QString::number(number) + u'<';
}

// NULL, empty and spaces-only values all count as no translation, and callers then keep the text
// they have.
bool isBlank(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

QString dictionaryFile()
{
    // No separator is added, so PathAltro has to end with one.
    return GFolders().PathAltro + QStringLiteral("DIZIONARI.mdf");
}

// The connection string of the catalogue: the open catalogue's, or the dictionary file's.
QString dictionaryConnectionString()
{
    // Only the pointer and its string are tested, not the state: a closed connection still tells
    // where the catalogue is.
    if (GConnections().ConnDizion && !GConnections().ConnDizion->ConnectionString.isEmpty())
        return GConnections().ConnDizion->ConnectionString;
    return connectionStringFor(dictionaryFile());
}

// One statement on the catalogue's connection string; the rows come back as the result.
db::QueryResult dictionaryQuery(const QString &sql, const QVariantList &params)
{
    // The session is held for this one statement only; the callers read the returned rows after it
    // has been let go.
    auto session = db::pooledSession(dictionaryConnectionString());
    return session->execute(sql, params);
}

// Callers use it inside the clear step of a list, so the exception ends in the routine boundary of
// fillFromVocabulary.
[[noreturn]] void notSupported(const QString &what)
{
    throw ui::ControlError(438, QStringLiteral("Object doesn't support this property or method: ") + what);
}

// Shows a long text of the catalogue to the user: the notes window, read-only, in the mode
// of the language column (21 to 24) on the memo's row read by `statement`.
void showLongText(int notesMode, const QString &statement, int number)
{
    // The number is bound to the one placeholder of the statement. The recordset is shared because
    // the window it is handed to works on it as well.
    auto memo = std::make_shared<db::Recordset>();
    memo->Open(statement, dictionaryConnectionString(), db::adOpenKeyset, db::adLockReadOnly, {number});
    if (const auto show = windowRequest<void(short, const db::RecordsetPtr &)>(QStringLiteral("showCatalogueNote")))
        show(short(notesMode), memo);
}

// Sets the hourglass when the pointer is the arrow; tells whether it did.
bool beginHourglass()
{
    // False means that an outer routine already set the hourglass. The callers keep the answer and
    // leave the pointer's ending to that outer routine.
    if (ui::isMousePointerHourglass())
        return false;
    ui::setMousePointerHourglass();
    return true;
}

// One row of tbForm on the window's control of that name (the window part sets the text).
void translateControl(QWidget *window, const QString &name, const QString &text, const QVariant &toolTipFlag,
                      const QVariant &rif1, const QString &rif2, const QString &rif3)
{
    using Translate = void(QWidget *, const QString &, const QString &, const QVariant &, const QVariant &,
                           const QString &, const QString &);
    // Without a window part a null window is an error, whereas a real window is left untranslated
    // without notice.
    if (const auto translate = windowRequest<Translate>(QStringLiteral("translateWindowControl")))
        translate(window, name, text, toolTipFlag, rif1, rif2, rif3);
    else if (!window)
        throw ui::ControlError(91, QStringLiteral("Object variable not set"));
}

// Fills a list from the vocabulary: the clearing and adding of the control's kind.
void fillFromVocabulary(int listNumber, int mode, short force, const std::function<void()> &clear,
                        const std::function<void(const QString &)> &add)
{
    // Shared by both DizionCmbBx overloads, which pass in how their kind of list is cleared and
    // filled. The rows are read before clearing, so a failed query leaves the old entries in
    // place.
    if (!GLocale().DizionAperto)
        return;
    // With the "Default" dictionary the list keeps its own entries unless force is exactly -1;
    // other non-zero values do not force.
    if (GLocale().Dizionario == QLatin1String("Default") && force != -1)
        return;
    const bool hourglass = beginHourglass();
    if (!atRoutineBoundary(QStringLiteral("Sect. DizionCmbBx()"), [&] {
            const db::QueryResult r =
                dictionaryQuery(QStringLiteral("SELECT ") + languageColumn() +
                                    QStringLiteral(" FROM tbControlli WHERE CATEGORIA = ? ORDER BY NUMERO"),
                                {listNumber});
            QCoreApplication::processEvents();
            // Modes 1 and 10 are meant for controls, 2 and 20 for tools; the clear step refuses
            // the wrong pair. Any other mode runs the query but changes nothing.
            const bool fills = mode == 1 || mode == 10 || mode == 2 || mode == 20;
            if (fills)
                clear();
            for (int i = 0; i < r.rowCount && fills; ++i) {
                const QVariant text = db::cell(r, i, 0);
                // Blank rows are left out, so an entry's position in the list need not match its
                // place among the rows.
                if (!isBlank(text))
                    add(text.toString().trimmed());
            }
            // Modes 10 and 20 end the list with an empty entry: "Kg", blank, "Lt" becomes "Kg",
            // "Lt", "".
            if (mode == 10 || mode == 20)
                add(QString());
        }))
        return;
    // Reached only on success, and only when this call set the hourglass; the error passed is an
    // empty one.
    if (hourglass)
        MsgErrore(PendingError(), QStringLiteral("Sect. DizionCmbBx()"));
}

} // namespace

// Mode 0 closes the dictionary, mode 1 opens it, and other values do nothing and return 0. Closing
// gives 0 even when it failed; opening gives -1 as soon as one table cannot be read.
int DizionAC(int mode)
{
    if (mode == 0) {
        if (!GLocale().DizionAperto && !GConnections().ConnDizion)
            return 0;
        // The catalogue counts as closed even when closing it failed: the box then speaks
        // without it.
        const auto forget = [] {
            GLocale().DizionAperto = false;
            GConnections().ConnDizion.reset();
        };
        atRoutineExitSettling(QStringLiteral("Source DizionAC()"), forget, [] {
            if (GConnections().ConnDizion && GConnections().ConnDizion->State() == db::adStateOpen)
                GConnections().ConnDizion->Close();
        });
        return 0;
    }
    if (mode != 1)
        return 0;
    // the three dictionary tables every lookup reads must be there
    for (const QString &table : {QStringLiteral("tbForm"), QStringLiteral("tbMessage"), QStringLiteral("tbMemo")}) {
        QString file = dictionaryFile();
        db::RecordsetPtr rs;
        // TOP(0) fetches no rows: the statement succeeds if the table and its NUMERO column are
        // there, whatever they hold.
        if (ApriDBAdo(nullptr, nullptr, file, QStringLiteral("SELECT TOP(0) NUMERO FROM ") + table,
                      GConnections().ConnDizion, rs) != 0)
            return -1;
    }
    // Set only after all three tables answered, because the lookups take this flag as leave to
    // query them.
    GLocale().DizionAperto = true;
    QCoreApplication::processEvents();
    // A language column already chosen is kept. A country without a dictionary leaves it empty,
    // which languageColumn reads as STRINGA1.
    if (GLocale().LinguaCol.isEmpty())
        if (const QString national = dictionaryForCountry(GLocale().Iso); !national.isEmpty())
            GLocale().LinguaCol = dictionaryColumn(national);
    return 0;
}

// One number range serves three tables: 136 is row 136 of tbMessage, 10042 is row 42 of
// tbMessageStmp and 20015 is row 15 of tbMenu. The highest bound must be tested first, otherwise
// 20015 would be taken as row 10015 of tbMessageStmp.
MessageRow messageRow(int number)
{
    if (number >= 20000)
        return {QStringLiteral("tbMenu"), number - 20000};
    if (number >= 10000)
        return {QStringLiteral("tbMessageStmp"), number - 10000};
    return {QStringLiteral("tbMessage"), number};
}

QString DizionMsg(int number)
{
    // Asking for a text ends the hourglass, even if the caller shows no box; long work that goes
    // on afterwards has to set it again.
    if (ui::isMousePointerHourglass())
        ui::setMousePointerDefault();
    QString result = notFoundText(number);
    // This message can be needed before the dictionary is open, so its text is kept in the code.
    // An empty Iso counts as Italian.
    if (number == 154 && !GLocale().DizionAperto)
        result = GLocale().Iso.isEmpty() || GLocale().Iso == QLatin1String("IT")
                     ? QStringLiteral("Errore di avvio (Microsoft Windows) N°")
                     : QStringLiteral("Startup Error (Microsoft Windows) No.");
    if (GLocale().DizionAperto && GConnections().ConnDizion) {
        const MessageRow row = messageRow(number);
        // The result is replaced only when a filled row was read, so a failed query or a blank
        // text leaves the placeholder.
        atRoutineBoundary(QString(), [&] {
            const db::QueryResult r =
                dictionaryQuery(QStringLiteral("SELECT ") + languageColumn() + QStringLiteral(" FROM ") + row.table +
                                    QStringLiteral(" WHERE NUMERO = ?"),
                                {row.key});
            if (r.rowCount > 0 && !isBlank(r.cells[0]))
                result = r.cells[0].toString();
        });
    }
    // An ampersand in a stored text marks a line break: "One&Two" is returned as two lines.
    result.replace(u'&', crlf);
    return result;
}

// Unlike DizionMsg, it takes the number as it stands with no range offset, keeps ampersands and
// leaves the mouse pointer alone.
QString DizionMsgFrm(int number, const QString &table)
{
    QString result = notFoundText(number);
    if (!GLocale().DizionAperto || !GConnections().ConnDizion)
        return result;
    atRoutineBoundary(QStringLiteral("Sect. DizionMsgFrm()"), [&] {
        static const QRegularExpression tableName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        // The table name is joined into the SQL and cannot be bound, so it must be a plain
        // identifier. The throw stays within the boundary, and the caller gets the placeholder.
        if (!tableName.match(table).hasMatch())
            throw ui::ControlError(ui::errInvalidPropertyValue, QStringLiteral("Invalid table name: ") + table);
        const db::QueryResult r =
            dictionaryQuery(QStringLiteral("SELECT ") + languageColumn() + QStringLiteral(" FROM ") + table +
                                QStringLiteral(" WHERE NUMERO = ?"),
                            {number});
        if (r.rowCount > 0 && !isBlank(r.cells[0]))
            result = r.cells[0].toString();
    });
    return result;
}

// The argument is both switch and output: when text is empty the memo is shown in the notes
// window, otherwise it is overwritten with the memo. Without a matching row nothing is shown and
// text stays as it was.
void DizionMemo(int number, QString &text)
{
    if (!GLocale().DizionAperto)
        return;
    // The column follows the dictionary's name here, not LinguaCol; a name other than these three
    // reads column 1. "English" gives 2, hence STRINGA2 and notes mode 22.
    int index = 1;
    if (GLocale().Dizionario == QLatin1String("English"))
        index = 2;
    else if (GLocale().Dizionario == QLatin1String("Spanish"))
        index = 3;
    else if (GLocale().Dizionario == QLatin1String("Arabic"))
        index = 4;
    atRoutineBoundary(QString(), [&] {
        const QString statement = QStringLiteral("SELECT NUMERO, STRINGA%1 FROM tbMemo WHERE NUMERO = ?").arg(index);
        const db::QueryResult r = dictionaryQuery(statement, {number});
        if (r.rowCount == 0)
            return;
        if (text.isEmpty())
            showLongText(20 + index, statement, number);
        else
            text = db::cell(r, 0, 1).toString();
    });
}

void DizionForm(int group, const QString &windowName, QWidget *window, const QString &variantKey)
{
    if (!GLocale().DizionAperto || GLocale().Dizionario == QLatin1String("Default"))
        return;
    const bool hourglass = beginHourglass();
    // Kept outside both lambdas: the work sets it row by row and the error title reads it, so a
    // failure names the control being translated.
    QString controlName;
    if (!atRoutineBoundary(
            [&] {
                return QStringLiteral("Sect. DizionForm()") + crlf + QStringLiteral("[Category: ") + windowName +
                       QStringLiteral(" Ref. ") + controlName + u']';
            },
            [&] {
                QString sql =
                    QStringLiteral("SELECT ") + languageColumn() +
                    QStringLiteral(", OBJJ, TOOLTIPTEXT, RIF1, RIF2, RIF3 FROM tbForm WHERE SW = ? AND CATEGORIA = ?");
                // The values are bound by position, so their order follows the placeholders; the
                // variant key is appended last, just as its condition is.
                QVariantList params{group, windowName};
                // Without a variant key only rows with no ORD are taken. Otherwise the rows of
                // several variants would be applied to the same controls, one over the other.
                if (variantKey.isEmpty()) {
                    sql += QStringLiteral(" AND (ORD IS NULL OR RTrim(ORD) = '')");
                } else {
                    sql += QStringLiteral(" AND ORD = ?");
                    params << variantKey;
                }
                const db::QueryResult r = dictionaryQuery(sql, params);
                for (int i = 0; i < r.rowCount; ++i) {
                    const QVariant text = db::cell(r, i, 0);
                    // A control without a translation keeps the text it has.
                    if (isBlank(text))
                        continue;
                    controlName = db::cell(r, i, 1).toString().trimmed();
                    translateControl(window, controlName, text.toString(), db::cell(r, i, 2), db::cell(r, i, 3),
                                     db::cell(r, i, 4).toString().trimmed(), db::cell(r, i, 5).toString().trimmed());
                }
            }))
        return;
    if (hourglass)
        MsgErrore(PendingError(), QStringLiteral("Sect. DizionForm()"));
}

// The version for a window's combo or list box. The lambdas run inside fillFromVocabulary, so what
// they throw is reported by its boundary.
void DizionCmbBx(int listNumber, int mode, QWidget *control, short force)
{
    // the window part clears and fills the combo or list box; false for another control
    const auto clearList = windowRequest<bool(QWidget *)>(QStringLiteral("clearListControl"));
    const auto addToList = windowRequest<void(QWidget *, const QString &)>(QStringLiteral("addListControlItem"));
    fillFromVocabulary(
        listNumber, mode, force,
        [&] {
            if (mode == 2 || mode == 20)
                notSupported(QStringLiteral("CBClear"));
            // A missing window part and a control that is not a list end in the same error, before
            // any entry is added.
            if (!clearList || !clearList(control))
                notSupported(QStringLiteral("Clear"));
        },
        [&](const QString &text) {
            if (addToList)
                addToList(control, text);
        });
}

// The mirror of the widget version: here modes 2 and 20 are accepted and 1 and 10 are refused.
void DizionCmbBx(int listNumber, int mode, ui::Tool &tool, short force)
{
    fillFromVocabulary(
        listNumber, mode, force,
        [&] {
            if (mode == 1 || mode == 10)
                notSupported(QStringLiteral("Clear"));
            clearToolList(tool);
        },
        [&](const QString &text) { addToolListItem(tool, text); });
}

// Goes over the menu table and then the toolbar table for one program group. It does not test
// DizionAperto: a successful opening here sets it.
void DizionTraduz(const QString &group, ui::CommandBar &bar)
{
    if (GLocale().Dizionario == QLatin1String("Default"))
        return;
    const bool hourglass = beginHourglass();
    if (!atRoutineBoundary(QStringLiteral("Sect. DizionTraduz()"), [&] {
            bool numeric = false;
            // The group arrives as text but SW is matched as a number: " 3 " gives 3, while "A3"
            // or an empty group raises error 13.
            const int sw = group.trimmed().toInt(&numeric);
            if (!numeric)
                throw ui::ControlError(13, QStringLiteral("Type mismatch: program group ") + group);
            const QString column = languageColumn();
            // menus: captions; toolbars: tool tips
            for (const bool toolbars : {false, true}) {
                QString file = dictionaryFile();
                db::RecordsetPtr rs;
                const QString table = toolbars ? QStringLiteral("tbToolbar") : QStringLiteral("tbMenu");
                // If the menus cannot be read the toolbars are not tried either, but the bar is
                // still refreshed below with what was set so far.
                if (ApriDBAdo(nullptr, nullptr, file,
                              QStringLiteral("SELECT MENU, ID, ") + column + QStringLiteral(" FROM ") + table +
                                  QStringLiteral(" WHERE SW = ?"),
                              GConnections().ConnDizion, rs, {sw}) != 0)
                    break;
                GLocale().DizionAperto = true;
                for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
                    const QVariant menu = rs->value(QStringLiteral("MENU"));
                    const QVariant id = rs->value(QStringLiteral("ID"));
                    const QVariant text = rs->value(column);
                    // A row needs its menu, its ID and a text to be applied; a tool without a
                    // translation keeps its own.
                    if (isBlank(menu) || id.isNull() || isBlank(text))
                        continue;
                    setBarToolText(bar, menu.toString().trimmed(), id.toInt(), text.toString(), toolbars);
                }
            }
            refreshBar(bar);
            QCoreApplication::processEvents();
        }))
        return;
    if (hourglass)
        MsgErrore(PendingError(), QStringLiteral("Sect. DizionTraduz()"));
}

// Finds one vocabulary entry by the strongest key given and returns its text, writing the keys
// found back into the arguments. When no row matches, it returns an empty string and the arguments
// keep their values.
QString ElabLingArt(int listNumber, QString &text, QString &key2, int &key1)
{
    const QString column = languageColumn();
    QString condition;
    QVariant value;
    // A positive key1 wins over key2, and key2 over the text. With key1 0, key2 "KG" and text
    // "Box" the search is RIF2 = 'KG'. With nothing given it looks for RIF1 equal to key1 as
    // passed, for example 0.
    if (key1 > 0 || (text.isEmpty() && key2.isEmpty())) {
        condition = QStringLiteral("RIF1 = ?");
        value = key1;
    } else if (!key2.isEmpty()) {
        condition = QStringLiteral("RIF2 = ?");
        value = key2;
    } else {
        // The text is looked up in the user's language column, so it has to be in that language
        // and match the stored text.
        condition = column + QStringLiteral(" = ?");
        value = text;
    }
    return atRoutineBoundary(QStringLiteral("Sect. ElabLingArt()"), QString(), [&] {
        const db::QueryResult r =
            dictionaryQuery(QStringLiteral("SELECT ") + column +
                                QStringLiteral(", RIF1, RIF2 FROM tbControlli WHERE CATEGORIA = ? AND ") + condition +
                                QStringLiteral(" ORDER BY NUMERO"),
                            {listNumber, value});
        // When several rows match, the one with the lowest NUMERO is used, thanks to the ORDER BY.
        if (r.rowCount == 0)
            return QString();
        // The caller's text is replaced by "*" and the translation goes out as the return value. A
        // NULL RIF2 leaves key2 alone, whereas a NULL RIF1 sets key1 to 0.
        text = QStringLiteral("*");
        if (!db::cell(r, 0, 2).isNull())
            key2 = db::cell(r, 0, 2).toString();
        key1 = db::cell(r, 0, 1).toInt();
        return db::cell(r, 0, 0).toString();
    });
}

// The Italian text is itself part of the key: the row must match the layout, the key and STRINGA1,
// and the user's column of that row is returned. With the "Default" dictionary the text goes back
// untouched and the connection is not used.
QString ElabLingMod(db::Connection &connection, int layout, const QString &key, const QString &italianText)
{
    if (GLocale().Dizionario == QLatin1String("Default"))
        return italianText;
    return atRoutineBoundary(QStringLiteral("Sect. ElabLingMod()"), QString(), [&] {
        const db::RecordsetPtr rs =
            connection.OpenRecordset(QStringLiteral("SELECT ") + languageColumn() +
                                         QStringLiteral(" FROM tbModuli WHERE MODD = ? AND CNT1 = ? AND STRINGA1 = ?"),
                                     {layout, key, italianText});
        // A missing row is shown to the user with the three values searched for, and the result is
        // empty rather than the Italian text.
        if (rs->Eof()) {
            ui::MsgBox(DizionMsg(10) + crlf + crlf + QStringLiteral("[ ElabLingMod() -> Mod.") +
                           QString::number(layout) + QStringLiteral(" Cnt1 = '") + key + QStringLiteral("' Ref. '") +
                           italianText + QStringLiteral("']"),
                       ui::vbInformation, zavroTitle);
            return QString();
        }
        return rs->fields().Item(0).Value().toString();
    });
}
