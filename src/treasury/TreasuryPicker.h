#pragma once
// The pickers of the treasury's records (bank account, causal, classification): a modal list
// of the rows of one statement with its title; the row chosen with a double click or Enter
// is handed back by column name. Esc or closing the list chooses nothing.

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>

class QWidget;

// The chosen row of `statement` (run on the catalogue of `file`), or nothing.
std::optional<QVariantMap> pickTreasuryRow(QWidget *parent, const QString &title, const QString &file,
                                           const QString &statement, const QVariantList &params = {});

// Test hook: in place of the modal list, the runner gets the title and the rows and returns
// the index of the row chosen (-1: none). Empty: the list.
void setTreasuryPickRunner(std::function<int(const QString &title, const QList<QVariantMap> &rows)> runner);
