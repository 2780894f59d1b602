/*
 * Lets a user complete, store, reload and run a SQL statement for a grid's data control. QueryDB
 * drives it: it derives the table from the grid's source, fills a dialog with a proposed text and
 * that table's stored statements, and blocks in exec() until the dialog is hidden. The text box is
 * the only signal back: empty means cancelled, anything else is joined to the kind in the combo
 * box and run. Before running, the statement is split into words and refused if it could show the
 * password column, then refused if its kind is not SELECT. What is left goes through readOnlyRows,
 * and its rows replace the grid's recordset.
 */
#include "core/windows/frmSQL.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalInstallation.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/ReadOnlyStatement.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/windows/ToolbarPictures.h"
#include "platform/db/Connection.h"
#include "platform/db/Session.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/DataControl.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QVBoxLayout>

namespace
{

// Zero-based place of Nome in the order the constructor adds the tools: Salva 0, Cancella 1, Aiuto
// 2, Run 3, Nome 4. A tool inserted before it shifts it, and nameTool() would then return another
// tool.
constexpr int nameToolIndex = 4;
constexpr int maxNameLength = 20;
// The message of a statement that would read a column no one may read.
constexpr int msgUnreadableColumn = 9711;

void information(int message)
{
    ui::MsgBox(DizionMsg(message), ui::vbInformation, zavroTitle);
}

// The table of a grid's statement: the first word beginning with "tb", up to the next
// blank or "."; a record source that is no statement is the table itself.
QString tableOfSource(const QString &source, bool &innerJoin)
{
    // Set before the early return, so a source that is a bare table name reports no join.
    innerJoin = false;
    if (!source.startsWith(QLatin1String("SELECT")))
        return source;
    innerJoin = source.contains(QLatin1String("INNER"), Qt::CaseInsensitive);
    // The group starts at the beginning of the text, after a blank or after a dot, so "SELECT *
    // FROM tbA WHERE X = 1" gives "tbA" and "dbo.tbA" gives "tbA" too. The first such word wins,
    // even one in the column list.
    static const QRegularExpression word(QStringLiteral("(?:^|[\\s.])(tb[^\\s.]*)"));
    const QRegularExpressionMatch m = word.match(source);
    // Empty when no word begins with "tb"; QueryDB then proposes a statement with no table name.
    return m.hasMatch() ? m.captured(1) : QString();
}

// A word of a statement: an identifier (quotes taken off), a literal's text, or one
// character of punctuation.
struct Word {
    enum Kind { Name, Literal, Punctuation } kind;
    QString text;
};

// Splits a statement in one pass, each branch moving i past what it read. Comments and blanks
// yield no word, so a name split from its neighbour by a comment still counts as adjacent. Quotes
// left open run to the end of the text instead of failing.
QList<Word> wordsOf(const QString &sql)
{
    QList<Word> words;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            // Stops on the line feed itself, which the blank branch consumes on the next turn.
            while (i < n && sql[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == u'\'') {
            QString text;
            for (++i; i < n; ++i) {
                // A doubled quote is one quote inside the literal: 'it''s' gives the text it's.
                // Only a single quote ends it.
                if (sql[i] == u'\'' && i + 1 < n && sql[i + 1] == u'\'') {
                    text += u'\'';
                    ++i;
                } else if (sql[i] == u'\'') {
                    ++i;
                    break;
                } else {
                    text += sql[i];
                }
            }
            words.append({Word::Literal, text});
        } else if (c == u'"' || c == u'[' || c == u'`') {
            // A bracketed name closes with the other bracket, while the double quote and the
            // backtick close with themselves. For [tbUtenti] at i = 0 the end is 9, so mid(1, 8)
            // takes the bare name and i goes on at 10.
            const QChar close = c == u'[' ? u']' : c;
            const qsizetype end = sql.indexOf(close, i + 1);
            words.append({Word::Name, sql.mid(i + 1, (end < 0 ? n : end) - i - 1)});
            i = end < 0 ? n : end + 1;
        } else if (c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#') {
            // Digits count as name characters, so a number such as 1.5 becomes two names around a
            // dot. That does no harm here, since callers only compare names with known words.
            const qsizetype start = i;
            while (i < n &&
                   (sql[i].isLetterOrNumber() || sql[i] == u'_' || sql[i] == u'$' || sql[i] == u'@' || sql[i] == u'#'))
                ++i;
            words.append({Word::Name, sql.mid(start, i - start)});
        } else {
            words.append({Word::Punctuation, QString(c)});
            ++i;
        }
    }
    return words;
}

// Compares names only: a literal with the same text does not match, but a quoted or bracketed
// identifier does, because wordsOf has already taken its quotes off.
bool isWord(const Word &w, const char *name)
{
    return w.kind == Word::Name && w.text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

// Works in passes over the word list. The first asks whether tbUtenti occurs at all, the second
// collects its aliases and where they are defined, and the third looks for a use that could expose
// the column. "SELECT NOME FROM tbUtenti u" passes, while "SELECT u FROM tbUtenti u" returns
// PASSWORD because u alone stands for the whole row.
QString unreadableColumnOf(const QString &statement)
{
    static const QString password = QStringLiteral("PASSWORD");
    static const QRegularExpression usersInText(QStringLiteral("\\btbutenti\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
    const QList<Word> words = wordsOf(statement);
    // Literals are searched as well, with word boundaries, because a statement can be carried as
    // text and mention the table only there.
    bool users = false;
    for (const Word &w : words)
        users = users || isWord(w, "tbUtenti") || (w.kind == Word::Literal && usersInText.match(w.text).hasMatch());
    if (!users)
        return {};
    // The names under which the users' row could be taken whole: the table and its aliases.
    static const QStringList notAliases = {
        QStringLiteral("WHERE"),    QStringLiteral("JOIN"),  QStringLiteral("INNER"), QStringLiteral("LEFT"),
        QStringLiteral("RIGHT"),    QStringLiteral("FULL"),  QStringLiteral("CROSS"), QStringLiteral("ON"),
        QStringLiteral("ORDER"),    QStringLiteral("GROUP"), QStringLiteral("UNION"), QStringLiteral("HAVING"),
        QStringLiteral("WITH"),     QStringLiteral("LIMIT"), QStringLiteral("SET"),   QStringLiteral("EXCEPT"),
        QStringLiteral("INTERSECT")};
    // Aliases must all be known before the uses are judged: a column list that mentions an alias
    // comes before the FROM that defines it.
    QStringList rowNames{QStringLiteral("tbUtenti")};
    // Word positions where the table or an alias is introduced, so the last pass can tell a
    // definition from a use of the same name.
    QList<qsizetype> definitions;
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (!isWord(words[i], "tbUtenti"))
            continue;
        definitions << i;
        qsizetype a = i + 1;
        if (a < words.size() && isWord(words[a], "AS"))
            ++a;
        // A name right after the table, with or without AS, is its alias unless it is a keyword
        // that can follow a table. Were WHERE taken as an alias, a second WHERE later in the
        // statement would look like a use of the row and be refused.
        if (a < words.size() && words[a].kind == Word::Name && !notAliases.contains(words[a].text.toUpper())) {
            rowNames << words[a].text;
            definitions << a;
        }
    }
    for (qsizetype i = 0; i < words.size(); ++i) {
        const Word &w = words[i];
        // Statement text in a literal runs unseen: it is not read.
        if (w.kind == Word::Literal && usersInText.match(w.text).hasMatch())
            return password;
        // No attempt is made to tell whose column or which star it is: once tbUtenti is mentioned,
        // COUNT(*), a multiplication or another table's PASSWORD is refused too. Refusing too much
        // is the chosen side.
        if (isWord(w, "PASSWORD") || isWord(w, "TABLE") ||
            (w.kind == Word::Punctuation && w.text == QLatin1String("*")))
            return password;
        if (w.kind != Word::Name || !rowNames.contains(w.text, Qt::CaseInsensitive))
            continue;
        // A row name followed by a dot only qualifies something, as in u.NOME; the word after the
        // dot is judged on its own turn.
        const bool qualifies =
            i + 1 < words.size() && words[i + 1].kind == Word::Punctuation && words[i + 1].text == QLatin1String(".");
        // Otherwise the name must be at a recorded definition and follow a word that introduces a
        // table or alias. The dot covers a schema prefix such as dbo.tbUtenti. In "FROM tbUtenti
        // u", tbUtenti passes because of FROM and u because of tbUtenti.
        const bool named =
            definitions.contains(i) &&
            (i == 0 || isWord(words[i - 1], "FROM") || isWord(words[i - 1], "JOIN") || isWord(words[i - 1], "UPDATE") ||
             isWord(words[i - 1], "AS") || isWord(words[i - 1], "tbUtenti") || words[i - 1].text == QLatin1String("."));
        if (!qualifies && !named)
            return password;
    }
    return {};
}

frmSQL::frmSQL(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSQL"));
    setWindowTitle(QStringLiteral("Query (DB)"));
    // fixed single border, no minimise or maximise box
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    ActiveBarPrc = new ui::CommandBar(this);
    ActiveBarPrc->setObjectName(QStringLiteral("ActiveBarPrc"));
    ui::Band &band = ActiveBarPrc->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    // The order of these calls fixes the index that nameTool() relies on.
    band.addTool(QStringLiteral("Salva"), ui::ButtonTool, QStringLiteral("Salva"));
    band.addTool(QStringLiteral("Cancella"), ui::ButtonTool, QStringLiteral("Cancella"));
    band.addTool(QStringLiteral("Aiuto"), ui::ButtonTool, QStringLiteral("Aiuto"));
    band.addTool(QStringLiteral("Run"), ui::ButtonTool, QStringLiteral("Run"));
    band.addTool(QStringLiteral("Nome"), ui::TextBoxTool, QStringLiteral("Nome"));
    band.addTool(QStringLiteral("Uscita"), ui::ButtonTool, QStringLiteral("Uscita"));

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Label2 = new QLabel(QStringLiteral("DB.EXECUTE"), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Combo1 = new QComboBox(Frame1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->addItems({QStringLiteral("UPDATE"), QStringLiteral("DELETE"), QStringLiteral("SELECT")});
    Text1 = new QPlainTextEdit(Frame1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *kindRow = new QHBoxLayout;
    kindRow->addWidget(Label2);
    kindRow->addWidget(Combo1);
    kindRow->addStretch(1);
    auto *frameLayout = new QVBoxLayout(Frame1);
    frameLayout->addLayout(kindRow);
    frameLayout->addWidget(Text1);

    DatQuery = new ui::DataControl(this);
    DatQuery->setObjectName(QStringLiteral("DatQuery"));
    DatQuery->hide();
    DBCombo1 = new ui::DataCombo(this);
    DBCombo1->setObjectName(QStringLiteral("DBCombo1"));
    // The combo lists the NOME of each row in DatQuery, so its zero-based index matches a record
    // position; DBCombo1_Click depends on that.
    DBCombo1->setRowSource(DatQuery);
    DBCombo1->setListField(QStringLiteral("NOME"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ActiveBarPrc);
    layout->addWidget(DBCombo1);
    layout->addWidget(Frame1, 1);
    setFixedSize(ui::twipsToPixels(7000), ui::twipsToPixels(4200));

    connect(ActiveBarPrc, &ui::CommandBar::ToolClick, this, &frmSQL::ActiveBarPrc_ToolClick);
    // activated comes from the user's choice only, so setting the kind from code does not run
    // Combo1_Click and clear the text.
    connect(Combo1, &QComboBox::activated, this, &frmSQL::Combo1_Click);
    connect(DBCombo1, &ui::DataCombo::Click, this, [this] {
        // A named variable is needed because the handler takes its argument by reference and
        // resets it to 0.
        int area = 2; // a choice in the list part
        DBCombo1_Click(area);
    });
    // When the tool's widget is not a line edit, the length limit is simply not attached.
    if (auto *edit = qobject_cast<QLineEdit *>(nameTool().displayWidget()))
        connect(edit, &QLineEdit::textChanged, this, &frmSQL::nameTool_Change);
    // key preview: the window sees F2 and Escape before its controls
    for (QWidget *w : {static_cast<QWidget *>(Text1), static_cast<QWidget *>(Combo1), static_cast<QWidget *>(DBCombo1)})
        w->installEventFilter(this);

    DizionForm(0, QStringLiteral("frmSQL"), this);
    IconList icons{QStringLiteral("Salva,Save"), QStringLiteral("Aiuto,Help"), QStringLiteral("Run,Run"),
                   QStringLiteral("Uscita,Exit")};
    ActBarIco(ActiveBarPrc, QString(), icons, 0);
    icons[0] = QStringLiteral("Cancella,Delete");
    ActBarIco(ActiveBarPrc, QString(), icons, 1);
    icons = {QStringLiteral("Salva,Save"), QStringLiteral("Aiuto,Help"), QStringLiteral("Run,Run"),
             QStringLiteral("Uscita,Exit")};
    ActBarIco(ActiveBarPrc, QString(), icons, 0);
}

ui::Tool &frmSQL::nameTool() const
{
    return ActiveBarPrc->Tools(nameToolIndex);
}

void frmSQL::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // rect() is in the window's own coordinates, so its centre is half the size; subtracting it
    // from the screen's centre gives the top left corner.
    if (QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    Text1->setFocus();
}

// Shared by eventFilter and keyPressEvent, so both keys act the same wherever the focus is. Hiding
// the dialog ends exec(), and the text left behind tells QueryDB whether to run.
bool frmSQL::previewKey(int key)
{
    if (key == Qt::Key_F2) {
        hide(); // the statement runs
        return true;
    }
    if (key == Qt::Key_Escape) {
        Text1->clear(); // nothing runs
        hide();
        return true;
    }
    return false;
}

bool frmSQL::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true consumes the key, so the control does not handle it as well, for instance by
    // closing a combo list on Escape.
    if (event->type() == QEvent::KeyPress && previewKey(static_cast<QKeyEvent *>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}

void frmSQL::keyPressEvent(QKeyEvent *event)
{
    if (!previewKey(event->key()))
        QDialog::keyPressEvent(event);
}

// Clearing comes first because QueryDB runs whatever text it finds once exec() returns.
void frmSQL::reject()
{
    Text1->clear();
    QDialog::reject();
}

void frmSQL::Combo1_Click()
{
    if (Text1->isVisible())
        Text1->setFocus();
    if (Combo1->currentText() == QLatin1String("UPDATE"))
        Text1->clear();
}

void frmSQL::nameTool_Change()
{
    const QString name = nameTool().Text();
    // The limit is measured without outer blanks. Cutting to 20 characters changes the text, and a
    // renewed call ends here because the cut text can no longer exceed the limit.
    if (name.trimmed().size() <= maxNameLength)
        return;
    information(487);
    nameTool().setText(name.left(maxNameLength));
}

// Adds a new row to the saved statements; nothing looks for an existing one of the same name. Name
// and text are checked before the recordset is touched, and a non-zero result from BlockDBAdo ends
// the save without the success message.
void frmSQL::save()
{
    const QString name = nameTool().Text();
    if (name.trimmed().isEmpty()) {
        information(488);
        return;
    }
    if (Text1->toPlainText().trimmed().isEmpty()) {
        information(489);
        Text1->setFocus();
        return;
    }
    const db::RecordsetPtr rs = DatQuery->Recordset();
    rs->Requery();
    short noLock = 0;
    if (BlockDBAdo(BlockAppend, rs, QString(), noLock) != 0)
        return;
    rs->fields()[QStringLiteral("NOME")].setValue(name.trimmed());
    // Kind, one blank, then the text. DBCombo1_Click cuts the value at fixed positions, so this
    // layout must not change on one side alone.
    rs->fields()[QStringLiteral("QUERY")].setValue(Combo1->currentText().trimmed() + u' ' +
                                                   Text1->toPlainText().trimmed());
    // The hidden label holds the table QueryDB derived, the same value its query filters Tabella
    // by, so the statement is offered again for this table.
    rs->fields()[QStringLiteral("TABELLA")].setValue(Label1->text());
    if (BlockDBAdo(BlockWrite, rs, QString(), noLock) != 0)
        return;
    rs->Requery();
    information(43);
}

// Deletes the current record of DatQuery, which DBCombo1_Click moves to the chosen row. The text
// box is emptied before any check, so it stays empty even when the user answers no.
void frmSQL::remove()
{
    Text1->clear();
    const db::RecordsetPtr rs = DatQuery->Recordset();
    if (!rs || !rs->hasCurrentRecord()) {
        information(5);
        return;
    }
    if (DBCombo1->currentIndex() < 0 || DBCombo1->Text().isEmpty()) {
        information(490);
        return;
    }
    if (ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbQuestion, zavroTitle) == ui::vbNo)
        return;
    short noLock = 0;
    if (BlockDBAdo(BlockDelete, rs, QString(), noLock) == 0) {
        rs->Requery();
        // The chosen entry no longer exists, so both the selection and the shown text are dropped.
        DBCombo1->setCurrentIndex(-1);
        DBCombo1->setBoundText(QString());
    }
}

// Run and Uscita both just hide the dialog; they differ only in whether the text is cleared first.
void frmSQL::ActiveBarPrc_ToolClick(ui::Tool *tool)
{
    atRoutineExit(QString(), [&] {
        const QString name = tool->Name();
        if (name == QLatin1String("Salva")) {
            save();
        } else if (name == QLatin1String("Cancella")) {
            remove();
        } else if (name == QLatin1String("Aiuto")) {
            QString text;
            DizionMemo(7, text);
        } else if (name == QLatin1String("Run")) {
            hide();
        } else if (name == QLatin1String("Uscita")) {
            Text1->clear();
            hide();
        }
    });
}

void frmSQL::DBCombo1_Click(int &area)
{
    atRoutineBoundary(QStringLiteral("Sect. DBCombo1_Click()"), [&] {
        const db::RecordsetPtr rs = DatQuery->Recordset();
        if (area == 2 && rs && rs->State() == db::adStateOpen && rs->RecordCount() > 0 &&
            DBCombo1->currentIndex() >= 0) {
            // Record positions count from 1 and combo indexes from 0, so the first entry is record
            // 1.
            rs->setAbsolutePosition(DBCombo1->currentIndex() + 1);
            const QVariant name = rs->value(QStringLiteral("NOME"));
            nameTool().setText(name.isNull() ? QString() : name.toString().trimmed());
            const QVariant query = rs->value(QStringLiteral("QUERY"));
            if (!query.isNull() && !query.toString().trimmed().isEmpty()) {
                const QString text = query.toString();
                // UPDATE, DELETE and SELECT all have six letters, so the kind is characters 0 to 5
                // and the rest starts at 7, after the blank. "SELECT * FROM tbA" gives "SELECT"
                // and "* FROM tbA". A fourth kind of another length would break this.
                Combo1->setCurrentText(text.left(6));
                Text1->setPlainText(text.trimmed().mid(7));
            }
        }
    });
    area = 0;
}

// Owns the dialog from new to delete. The dialog is hidden, not destroyed, when exec() returns, so
// its controls can still be read here.
void QueryDB(ui::DataControl *data)
{
    ui::setMousePointerHourglass();
    auto *window = new frmSQL;
    atRoutineExit(QString(), [&] {
        bool innerJoin = false;
        const QString table = tableOfSource(data->RecordSource(), innerJoin);
        if (innerJoin)
            window->Frame1->setTitle(QStringLiteral("Inner Join ..."));
        // Only the part after the kind is proposed, since the combo box supplies the first word.
        window->Text1->setPlainText(QStringLiteral(" * FROM ") + table + QStringLiteral(" WHERE ..."));
        window->Label1->setText(table);
        ConnectionPtr connection;
        db::RecordsetPtr saved;
        QString file = GCompanyFolder().PathDitta + QStringLiteral("XIMPOSTAZ.mdf");
        // The table name is passed as a parameter, not joined into the text. A non-zero result
        // skips the dialog altogether.
        if (ApriDBAdo(window, window->DatQuery, file, QStringLiteral("SELECT * FROM tbQuery WHERE RTrim(Tabella) = ?"),
                      connection, saved, {table}) == 0) {
            window->Combo1->setCurrentText(QStringLiteral("SELECT"));
            // every user, ADMIN and SERVICE too, reads: the statement's kind stays SELECT
            window->Combo1->setEnabled(false);
            window->DBCombo1->setCurrentIndex(-1);
            ui::setMousePointerDefault();
            window->exec();

            const QString rest = window->Text1->toPlainText().trimmed();
            // Empty text is how Escape, Uscita and closing the window report a cancel.
            if (!rest.isEmpty()) {
                ui::setMousePointerHourglass();
                // The disabled combo box can still change from code: choosing a saved DELETE sets
                // it, which is why the kind is tested again below.
                const QString kind = window->Combo1->currentText().trimmed();
                const QString statement = kind + u' ' + rest;
                // Checked before the kind, so a statement that would expose the column gets this
                // message even when it is not a SELECT.
                const QString unreadable = unreadableColumnOf(statement);
                if (!unreadable.isEmpty()) {
                    // The users' passwords are read by no one, whatever the statement.
                    ui::setMousePointerDefault();
                    ui::MsgBox(DizionMsg(msgUnreadableColumn) + QStringLiteral(" ") + unreadable +
                                   QStringLiteral(" (tbUtenti)"),
                               ui::vbInformation, zavroTitle);
                } else if (kind != QLatin1String("SELECT")) {
                    // a saved statement of another kind: refused when it runs, for every user
                    ui::setMousePointerDefault();
                    ui::MsgBox(DizionMsg(140), ui::vbInformation, zavroTitle);
                } else {
                    // one SELECT, in a read-only transaction, on the company's catalogues alone
                    atRoutineBoundary(QStringLiteral("Sect. QueryDB() - ") + statement,
                                      [&] { data->setRecordset(readOnlyRows(data->ConnectionString(), statement)); });
                }
                QCoreApplication::processEvents();
            }
        }
    });
    delete window;
}
