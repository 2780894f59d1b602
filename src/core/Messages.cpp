#include "core/Messages.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalConnections.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/Languages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "core/VisNote.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultCell.h"
#include "platform/db/Session.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/ControlError.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MaskEdBox.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <functional>

namespace
{

// The text column of the user's language: "STRINGA" and the digit of LinguaCol (1 to 4);
// any other value reads the Italian column.
QString languageColumn()
{
    const QString &digit = GLocale().LinguaCol;
    if (digit.size() == 1 && digit[0] >= u'1' && digit[0] <= u'4')
        return QStringLiteral("STRINGA") + digit;
    return QStringLiteral("STRINGA1");
}

QString notFoundText(int number)
{
    return QStringLiteral(">Messagge not found - Ref.") + QString::number(number) + u'<';
}

bool isBlank(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

QString dictionaryFile()
{
    return GFolders().PathAltro + QStringLiteral("DIZIONARI.mdf");
}

// The connection string of the catalogue: the open catalogue's, or the dictionary file's.
QString dictionaryConnectionString()
{
    if (GConnections().ConnDizion && !GConnections().ConnDizion->ConnectionString.isEmpty())
        return GConnections().ConnDizion->ConnectionString;
    return connectionStringFor(dictionaryFile());
}

// One statement on the catalogue's connection string; the rows come back as the result.
db::QueryResult dictionaryQuery(const QString &sql, const QVariantList &params)
{
    auto session = db::pooledSession(dictionaryConnectionString());
    return session->execute(sql, params);
}

[[noreturn]] void notSupported(const QString &what)
{
    throw ui::ControlError(438, QStringLiteral("Object doesn't support this property or method: ") + what);
}

[[noreturn]] void invalidUseOfNull()
{
    throw ui::ControlError(94, QStringLiteral("Invalid use of Null"));
}

// Shows a long text of the catalogue to the user: the notes window, read-only, in the mode
// of the language column (21 to 24) on the memo's row read by `statement`.
void showLongText(int notesMode, const QString &statement, int number)
{
    auto memo = std::make_shared<db::Recordset>();
    memo->Open(statement, dictionaryConnectionString(), db::adOpenKeyset, db::adLockReadOnly, {number});
    short mode = short(notesMode);
    short editable = 0;
    VisNote(mode, memo, 0, editable);
}

// Sets the hourglass when the pointer is the arrow; tells whether it did.
bool beginHourglass()
{
    if (ui::isMousePointerHourglass())
        return false;
    ui::setMousePointerHourglass();
    return true;
}

// --- Window controls, addressed as tbForm names them ----------------------------------

QObject *controlOf(QWidget *window, const QString &name)
{
    if (!window)
        throw ui::ControlError(91, QStringLiteral("Object variable not set"));
    if (window->objectName() == name)
        return window;
    QObject *control = window->findChild<QObject *>(name);
    if (!control)
        throw ui::ControlError(730, QStringLiteral("Control '%1' not found").arg(name));
    return control;
}

void setCaption(QObject *control, const QString &text)
{
    if (auto *label = qobject_cast<QLabel *>(control))
        label->setText(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(control))
        button->setText(text);
    else if (auto *frame = qobject_cast<QGroupBox *>(control))
        frame->setTitle(text);
    else if (auto *action = qobject_cast<QAction *>(control))
        action->setText(text);
    else if (auto *widget = qobject_cast<QWidget *>(control))
        widget->setWindowTitle(text);
    else
        notSupported(QStringLiteral("Caption"));
}

void setToolTip(QObject *control, const QString &text)
{
    if (auto *widget = qobject_cast<QWidget *>(control))
        widget->setToolTip(text);
    else if (auto *action = qobject_cast<QAction *>(control))
        action->setToolTip(text);
    else
        notSupported(QStringLiteral("ToolTipText"));
}

void setControlText(QObject *control, const QString &text)
{
    if (auto *mask = qobject_cast<ui::MaskEdBox *>(control))
        mask->setText(text);
    else if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->setText(text);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(control))
        plain->setPlainText(text);
    else if (auto *rich = qobject_cast<QTextEdit *>(control))
        rich->setPlainText(text);
    else
        notSupported(QStringLiteral("Text"));
}

// One row of tbForm on its control, by the kind its name begins with.
void translateControl(QObject *control, const QString &name, const QString &text, const QVariant &toolTipFlag,
                      const QVariant &rif1, const QString &rif2, const QString &rif3)
{
    const bool flagSet = !toolTipFlag.isNull();
    const bool isToolTip = flagSet && toolTipFlag.toInt() != 0;
    const bool isCaption = flagSet && !isToolTip;
    const int index = rif1.toInt();

    if (name.startsWith(QLatin1String("SSTab"))) {
        if (!isCaption)
            return;
        auto *tabs = qobject_cast<QTabWidget *>(control);
        if (!tabs)
            notSupported(QStringLiteral("TabCaption"));
        if (rif1.isNull())
            invalidUseOfNull();
        if (index < 0 || index >= tabs->count())
            throw ui::ControlError(ui::errInvalidPropertyValue,
                                   QStringLiteral("Invalid property value: tab %1").arg(index));
        tabs->setTabText(index, text);
        return;
    }
    if (name.startsWith(QLatin1String("Grid")) && !rif1.isNull() && index >= 0) {
        auto *grid = qobject_cast<ui::DataGrid *>(control);
        if (!grid)
            notSupported(QStringLiteral("Columns"));
        if (index < 100) {
            grid->Columns(index).setCaption(text);
        } else if (GLocale().Iso != QLatin1String("IT")) {
            // the grid's number formats and yes/no words follow the locale
            if (index < 200)
                grid->Columns(index - 100).setNumberFormat(text);
            else if (index < 250 && !text.isEmpty()) // a word left blank keeps the column's own
                grid->Columns(index - 200).setFalseWord(text);
            else if (index >= 250 && index < 300 && !text.isEmpty())
                grid->Columns(index - 250).setTrueWord(text);
        }
        return;
    }
    if (name.startsWith(QLatin1String("ActiveBar"))) {
        if (!flagSet)
            return;
        auto *bar = qobject_cast<ui::CommandBar *>(control);
        if (!bar)
            notSupported(QStringLiteral("Bands"));
        ui::Tool &tool = bar->Bands(rif2).Tools(rif3);
        if (isToolTip)
            tool.setToolTipText(text);
        else
            tool.setCaption(text);
        return;
    }
    if (name.startsWith(QLatin1String("ListView"))) {
        if (!isCaption)
            return;
        if (rif1.isNull())
            invalidUseOfNull();
        // column headers are counted from 1
        if (auto *tree = qobject_cast<QTreeWidget *>(control)) {
            if (index < 1 || index > tree->columnCount())
                throw ui::ControlError::outOfRange(QStringLiteral("ColumnHeaders"), index);
            tree->headerItem()->setText(index - 1, text);
        } else if (auto *table = qobject_cast<QTableWidget *>(control)) {
            if (index < 1 || index > table->columnCount())
                throw ui::ControlError::outOfRange(QStringLiteral("ColumnHeaders"), index);
            table->setHorizontalHeaderItem(index - 1, new QTableWidgetItem(text));
        } else {
            notSupported(QStringLiteral("ColumnHeaders"));
        }
        return;
    }
    if (name.startsWith(QLatin1String("Text"))) {
        if (isCaption)
            setControlText(control, text);
        return;
    }
    if (name.startsWith(QLatin1String("MSChart"))) {
        if (isCaption)
            control->setProperty("title", text);
        return;
    }
    if (name.startsWith(QLatin1String("MSHFG"))) {
        auto *grid = qobject_cast<QTableWidget *>(control);
        if (!grid)
            notSupported(QStringLiteral("TextMatrix"));
        if (grid->rowCount() > 0) {
            if (rif1.isNull())
                invalidUseOfNull();
            if (index < 0 || index >= grid->columnCount())
                throw ui::ControlError::outOfRange(QStringLiteral("TextMatrix"), index);
            if (QTableWidgetItem *item = grid->item(0, index))
                item->setText(text);
            else
                grid->setItem(0, index, new QTableWidgetItem(text));
        }
        return;
    }
    if (isCaption)
        setCaption(control, text);
    else if (isToolTip)
        setToolTip(control, text);
}

// Fills a list from the vocabulary: the clearing and adding of the control's kind.
void fillFromVocabulary(int listNumber, int mode, short force, const std::function<void()> &clear,
                        const std::function<void(const QString &)> &add)
{
    if (!GLocale().DizionAperto)
        return;
    if (GLocale().Dizionario == QLatin1String("Default") && force != -1)
        return;
    const bool hourglass = beginHourglass();
    if (!atRoutineBoundary(QStringLiteral("Sect. DizionCmbBx()"), [&] {
            const db::QueryResult r =
                dictionaryQuery(QStringLiteral("SELECT ") + languageColumn() +
                                    QStringLiteral(" FROM tbControlli WHERE CATEGORIA = ? ORDER BY NUMERO"),
                                {listNumber});
            QCoreApplication::processEvents();
            const bool fills = mode == 1 || mode == 10 || mode == 2 || mode == 20;
            if (fills)
                clear();
            for (int i = 0; i < r.rowCount && fills; ++i) {
                const QVariant text = db::cell(r, i, 0);
                if (!isBlank(text))
                    add(text.toString().trimmed());
            }
            if (mode == 10 || mode == 20)
                add(QString());
        }))
        return;
    if (hourglass)
        MsgErrore(PendingError(), QStringLiteral("Sect. DizionCmbBx()"));
}

} // namespace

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
        if (ApriDBAdo(nullptr, nullptr, file, QStringLiteral("SELECT TOP(0) NUMERO FROM ") + table,
                      GConnections().ConnDizion, rs) != 0)
            return -1;
    }
    GLocale().DizionAperto = true;
    QCoreApplication::processEvents();
    if (GLocale().LinguaCol.isEmpty())
        if (const QString national = dictionaryForCountry(GLocale().Iso); !national.isEmpty())
            GLocale().LinguaCol = dictionaryColumn(national);
    return 0;
}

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
    if (ui::isMousePointerHourglass())
        ui::setMousePointerDefault();
    QString result = notFoundText(number);
    if (number == 154 && !GLocale().DizionAperto)
        result = GLocale().Iso.isEmpty() || GLocale().Iso == QLatin1String("IT")
                     ? QStringLiteral("Errore di avvio (Microsoft Windows) N°")
                     : QStringLiteral("Startup Error (Microsoft Windows) No.");
    if (GLocale().DizionAperto && GConnections().ConnDizion) {
        const MessageRow row = messageRow(number);
        atRoutineBoundary(QString(), [&] {
            const db::QueryResult r =
                dictionaryQuery(QStringLiteral("SELECT ") + languageColumn() + QStringLiteral(" FROM ") + row.table +
                                    QStringLiteral(" WHERE NUMERO = ?"),
                                {row.key});
            if (r.rowCount > 0 && !isBlank(r.cells[0]))
                result = r.cells[0].toString();
        });
    }
    result.replace(u'&', crlf);
    return result;
}

QString DizionMsgFrm(int number, const QString &table)
{
    QString result = notFoundText(number);
    if (!GLocale().DizionAperto || !GConnections().ConnDizion)
        return result;
    atRoutineBoundary(QStringLiteral("Sect. DizionMsgFrm()"), [&] {
        static const QRegularExpression tableName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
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

void DizionMemo(int number, QString &text)
{
    if (!GLocale().DizionAperto)
        return;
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
                QVariantList params{group, windowName};
                if (variantKey.isEmpty()) {
                    sql += QStringLiteral(" AND (ORD IS NULL OR RTrim(ORD) = '')");
                } else {
                    sql += QStringLiteral(" AND ORD = ?");
                    params << variantKey;
                }
                const db::QueryResult r = dictionaryQuery(sql, params);
                for (int i = 0; i < r.rowCount; ++i) {
                    const QVariant text = db::cell(r, i, 0);
                    if (isBlank(text))
                        continue;
                    controlName = db::cell(r, i, 1).toString().trimmed();
                    QObject *control = controlOf(window, controlName);
                    translateControl(control, controlName, text.toString(), db::cell(r, i, 2), db::cell(r, i, 3),
                                     db::cell(r, i, 4).toString().trimmed(), db::cell(r, i, 5).toString().trimmed());
                }
            }))
        return;
    if (hourglass)
        MsgErrore(PendingError(), QStringLiteral("Sect. DizionForm()"));
}

void DizionCmbBx(int listNumber, int mode, QWidget *control, short force)
{
    auto *combo = qobject_cast<QComboBox *>(control);
    auto *list = qobject_cast<QListWidget *>(control);
    fillFromVocabulary(
        listNumber, mode, force,
        [&] {
            if (mode == 2 || mode == 20)
                notSupported(QStringLiteral("CBClear"));
            if (combo)
                combo->clear();
            else if (list)
                list->clear();
            else
                notSupported(QStringLiteral("Clear"));
        },
        [&](const QString &text) {
            if (combo)
                combo->addItem(text);
            else
                list->addItem(text);
        });
}

void DizionCmbBx(int listNumber, int mode, ui::Tool &tool, short force)
{
    fillFromVocabulary(
        listNumber, mode, force,
        [&] {
            if (mode == 1 || mode == 10)
                notSupported(QStringLiteral("Clear"));
            tool.CBClear();
        },
        [&](const QString &text) { tool.CBAddItem(text); });
}

void DizionTraduz(const QString &group, ui::CommandBar &bar)
{
    if (GLocale().Dizionario == QLatin1String("Default"))
        return;
    const bool hourglass = beginHourglass();
    if (!atRoutineBoundary(QStringLiteral("Sect. DizionTraduz()"), [&] {
            bool numeric = false;
            const int sw = group.trimmed().toInt(&numeric);
            if (!numeric)
                throw ui::ControlError(13, QStringLiteral("Type mismatch: program group ") + group);
            const QString column = languageColumn();
            // menus: captions; toolbars: tool tips
            for (const bool toolbars : {false, true}) {
                QString file = dictionaryFile();
                db::RecordsetPtr rs;
                const QString table = toolbars ? QStringLiteral("tbToolbar") : QStringLiteral("tbMenu");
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
                    if (isBlank(menu) || id.isNull() || isBlank(text))
                        continue;
                    ui::Tool &tool = bar.Bands(menu.toString().trimmed()).Tools(id.toInt());
                    if (toolbars)
                        tool.setToolTipText(text.toString());
                    else
                        tool.setCaption(text.toString());
                }
            }
            bar.Refresh();
            QCoreApplication::processEvents();
        }))
        return;
    if (hourglass)
        MsgErrore(PendingError(), QStringLiteral("Sect. DizionTraduz()"));
}

QString ElabLingArt(int listNumber, QString &text, QString &key2, int &key1)
{
    const QString column = languageColumn();
    QString condition;
    QVariant value;
    if (key1 > 0 || (text.isEmpty() && key2.isEmpty())) {
        condition = QStringLiteral("RIF1 = ?");
        value = key1;
    } else if (!key2.isEmpty()) {
        condition = QStringLiteral("RIF2 = ?");
        value = key2;
    } else {
        condition = column + QStringLiteral(" = ?");
        value = text;
    }
    return atRoutineBoundary(QStringLiteral("Sect. ElabLingArt()"), QString(), [&] {
        const db::QueryResult r =
            dictionaryQuery(QStringLiteral("SELECT ") + column +
                                QStringLiteral(", RIF1, RIF2 FROM tbControlli WHERE CATEGORIA = ? AND ") + condition +
                                QStringLiteral(" ORDER BY NUMERO"),
                            {listNumber, value});
        if (r.rowCount == 0)
            return QString();
        text = QStringLiteral("*");
        if (!db::cell(r, 0, 2).isNull())
            key2 = db::cell(r, 0, 2).toString();
        key1 = db::cell(r, 0, 1).toInt();
        return db::cell(r, 0, 0).toString();
    });
}

QString ElabLingMod(db::Connection &connection, int layout, const QString &key, const QString &italianText)
{
    if (GLocale().Dizionario == QLatin1String("Default"))
        return italianText;
    return atRoutineBoundary(QStringLiteral("Sect. ElabLingMod()"), QString(), [&] {
        const db::RecordsetPtr rs =
            connection.OpenRecordset(QStringLiteral("SELECT ") + languageColumn() +
                                         QStringLiteral(" FROM tbModuli WHERE MODD = ? AND CNT1 = ? AND STRINGA1 = ?"),
                                     {layout, key, italianText});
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
