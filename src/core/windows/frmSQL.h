#pragma once
// The grid query editor "Query (DB)": Shift and the right mouse button on a list grid open
// it on the grid's data control. It offers the statement of the grid's table to complete,
// keeps named statements per table in the company's XIMPOSTAZ.tbQuery, and on "Run" makes
// the statement the grid's source or, for an UPDATE, executes it.
//
// Only ADMIN and SERVICE choose another statement kind than SELECT, and the right is
// checked again when the statement runs: for every other user it runs as one read-only
// statement in a read-only transaction, and any other kind is refused (message 140). No
// statement reads the users' passwords (unreadableColumnOf).

#include <QDialog>
#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
namespace ui
{
class CommandBar;
class DataCombo;
class DataControl;
class Tool;
} // namespace ui

class frmSQL : public QDialog
{
    Q_OBJECT
public:
    explicit frmSQL(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBarPrc;
    QGroupBox *Frame1;
    QLabel *Label2;
    QComboBox *Combo1; // the statement kind: UPDATE, DELETE, SELECT
    QPlainTextEdit *Text1;
    ui::DataCombo *DBCombo1;
    ui::DataControl *DatQuery; // hidden: the saved queries of the table
    QLabel *Label1;            // hidden: the table name

    // The text tool that holds the query's name (the bar's tool 4).
    ui::Tool &nameTool() const;

    void ActiveBarPrc_ToolClick(ui::Tool *tool);
    void Combo1_Click();
    // A saved query chosen in the list part of DBCombo1 (area 2).
    void DBCombo1_Click(int &area);
    void nameTool_Change();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Closing the window cancels, as Escape does.
    void reject() override;

private:
    // F2 runs, Escape cancels; true when the key was one of them.
    bool previewKey(int key);
    void save();
    void remove();
};

// Runs the grid query editor for the data control of a grid. Every user, ADMIN and SERVICE
// too, runs one SELECT in a read-only transaction on the catalogues of the company he logged
// into (and the shared ones), which becomes the grid's statement; a statement of another kind
// is refused (message 140).
void QueryDB(ui::DataControl *data);

// The users' passwords are never readable through the editor, for any user: the column a
// statement would read them through ("PASSWORD" of tbUtenti), or empty when it reads none.
// A statement on tbUtenti is refused when it names the column, selects every column ("*",
// TABLE), uses the table's row as a whole, or carries statement text in a literal.
QString unreadableColumnOf(const QString &statement);
