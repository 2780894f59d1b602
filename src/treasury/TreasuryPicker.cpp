/*
 * Reads the rows of a statement, turns each into a map keyed by column name and lets either a
 * modal table or an installed runner choose one by its index. Both ways only deliver an index,
 * which passes the same range check before a row is handed back.
 */
#include "treasury/TreasuryPicker.h"

#include "core/DataAccess.h"
#include "platform/db/Session.h"

#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{

// The runner lives in a function-local static, created at first use and shared by the whole
// process, so it can be set at any point of the start-up.
std::function<int(const QString &, const QList<QVariantMap> &)> &pickRunner()
{
    static std::function<int(const QString &, const QList<QVariantMap> &)> runner;
    return runner;
}

} // namespace

void setTreasuryPickRunner(std::function<int(const QString &title, const QList<QVariantMap> &rows)> runner)
{
    pickRunner() = std::move(runner);
}

std::optional<QVariantMap> pickTreasuryRow(QWidget *parent, const QString &title, const QString &file,
                                           const QString &statement, const QVariantList &params)
{
    const db::QueryResult result = db::pooledSession(connectionStringFor(file))->execute(statement, params);
    const int width = int(result.columns.size());
    QList<QVariantMap> rows;
    for (int r = 0; r < result.rowCount; ++r) {
        QVariantMap row;
        // Cells lie row after row: with 3 columns, row 2 and column 1 is cell 7. The columns are
        // walked backwards because insert replaces an existing key, so when two share a name,
        // ignoring case, the first one's value stays.
        for (int c = width - 1; c >= 0; --c)
            row.insert(result.columns[c].name.toUpper(), result.cells[r * width + c]);
        rows << row;
    }
    int chosen = -1;
    if (const auto &runner = pickRunner()) {
        chosen = runner(title, rows);
    } else {
        QDialog dialog(parent);
        dialog.setObjectName(QStringLiteral("frmTesPick"));
        dialog.setWindowTitle(title);
        auto *layout = new QVBoxLayout(&dialog);
        auto *table = new QTableWidget(result.rowCount, width, &dialog);
        table->setObjectName(QStringLiteral("GridPick"));
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        table->verticalHeader()->hide();
        for (int c = 0; c < width; ++c)
            table->setHorizontalHeaderItem(c, new QTableWidgetItem(result.columns[c].name));
        for (int r = 0; r < result.rowCount; ++r)
            for (int c = 0; c < width; ++c)
                table->setItem(r, c, new QTableWidgetItem(result.cells[r * width + c].toString()));
        table->resizeColumnsToContents();
        layout->addWidget(table);
        QObject::connect(table, &QTableWidget::cellDoubleClicked, &dialog, [&](int row, int) {
            chosen = row;
            dialog.accept();
        });
        // Enter chooses the current row
        class EnterChooses : public QObject
        {
        public:
            // The filter is a child of the table and is deleted with it. It writes the choice
            // through a pointer to the caller's local variable, which outlives the dialog.
            EnterChooses(QTableWidget *t, QDialog *d, int *c) : QObject(t), t_(t), d_(d), c_(c) {}
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::KeyPress) {
                    const int key = static_cast<QKeyEvent *>(e)->key();
                    // An empty table has current row -1, so Enter is then passed on and chooses
                    // nothing.
                    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && t_->currentRow() >= 0) {
                        *c_ = t_->currentRow();
                        d_->accept();
                        return true;
                    }
                }
                return false;
            }

        private:
            QTableWidget *t_;
            QDialog *d_;
            int *c_;
        };
        table->installEventFilter(new EnterChooses(table, &dialog, &chosen));
        // Selecting the first row also makes it current, so Enter works at once without a click.
        if (result.rowCount > 0)
            table->selectRow(0);
        dialog.resize(600, 400);
        dialog.exec();
    }
    // Covers a list closed without a choice (-1) as well as a runner's index beyond the rows.
    if (chosen < 0 || chosen >= rows.size())
        return std::nullopt;
    return rows[chosen];
}
