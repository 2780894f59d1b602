#pragma once
// The data control: a small navigation bar (first, previous, next, last and a caption)
// that holds a recordset and drives the controls bound to it (DataGrid, DataCombo,
// MaskEdBox). Assigning a recordset, directly or through Refresh, re-binds every bound
// control; every notification of the recordset arrives as MoveComplete with its reason.
//
// Errors: Refresh raises db::DbException to its caller, who traps it like any other
// statement error. Errors of the control's own work (its buttons, writes of bound controls)
// raise the Error event; unless a handler cancels the display, error 383 is passed over and
// any other is shown through the prompt service as "[Error] " + number + " - " +
// description, in a plain box with the application title.

#include "platform/db/Recordset.h"

#include <QString>
#include <QWidget>

class QAbstractButton;
class QLabel;

namespace ui
{

// The default report of a data error: nothing for 383, else the plain error box.
void showDataError(long number, const QString &description);

class DataControl : public QWidget
{
    Q_OBJECT
public:
    enum NavigationButton { FirstButton, PreviousButton, NextButton, LastButton };

    explicit DataControl(QWidget *parent = nullptr);
    ~DataControl() override;

    QString ConnectionString() const { return connectionString_; }
    void setConnectionString(const QString &connectionString) { connectionString_ = connectionString; }
    QString RecordSource() const { return recordSource_; }
    void setRecordSource(const QString &recordSource) { recordSource_ = recordSource; }
    db::RecordsetPtr Recordset() const { return rs_; }
    void setRecordset(db::RecordsetPtr recordset);
    QString Caption() const;
    void setCaption(const QString &caption);
    QString Tag() const { return tag_; }
    void setTag(const QString &tag) { tag_ = tag; }

    // Opens RecordSource on ConnectionString (a keyset, optimistic recordset) and binds it.
    // Throws db::DbException; the recordset bound before stays bound then.
    void Refresh();

    // Raises the Error event and, unless cancelled, the default report.
    void reportError(long number, const QString &description);
    void reportError(const db::DbException &error) { reportError(error.number(), error.error().description); }

    QAbstractButton *navigationButton(NavigationButton which) const;

signals:
    // A notification of the recordset: db::EventReason (moves, and also add, delete,
    // update, undo and requery). After a recordset is bound, MoveComplete(adRsnMove).
    void MoveComplete(int reason);
    // A handler sets cancelDisplay to take over the report.
    void Error(long number, const QString &description, bool &cancelDisplay);
    // For the bound controls, ahead of MoveComplete: a recordset was bound (possibly none),
    // and a notification arrived.
    void recordsetBound();
    void recordsetNotified(int reason);

private:
    void navigate(NavigationButton which);
    void updateButtons();

    db::RecordsetPtr rs_;
    int listenerId_ = 0;
    QString connectionString_;
    QString recordSource_;
    QString tag_;
    QLabel *caption_;
    QAbstractButton *buttons_[4];
};

} // namespace ui
