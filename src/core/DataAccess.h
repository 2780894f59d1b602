#pragma once
// Opening databases and running statements: every database access of the system goes
// through these routines, which open or reuse connections by the catalogue's file, open
// recordsets, bind them to a window's data control, retry when the server or the network
// fails, and report time-outs, failed logins and statement errors.
//
// Values that come from users, files or other tables are passed in `params` and bound to
// the "?" placeholders of the statement; they are never pasted into its text.

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

class QWidget;
namespace ui
{
class DataControl;
}

using ConnectionPtr = std::shared_ptr<db::Connection>;

// Opens (or reuses) the connection to the catalogue of `fileName` and, when `statement`
// is not empty, a keyset recordset on it, bound to `dataControl` when a window is given.
// "SLT" before the file name makes the call silent; "RMT" + two characters reaches the
// database of another installation. 0 on success, -1 on failure.
int ApriDBAdo(QWidget *window, ui::DataControl *dataControl, QString &fileName, const QString &statement,
              ConnectionPtr &connection, db::RecordsetPtr &recordset, const QVariantList &params = {});
// ApriDBAdo's keyset recordset of `statement` on the catalogue of `fileName` (a plain file
// name) without a connection of its own: it runs on a pooled session of the catalogue, with
// the same retries and boxes. For reads inside a routine run many times in a row.
int ApriDBAdoPooled(QString &fileName, const QString &statement, db::RecordsetPtr &recordset,
                    const QVariantList &params = {});

// Appends the company code to a catalogue name by the rule of the company folders.
void NomeDbDitta(QString &catalogue, const QString &filePath);
// The catalogue name of a database file (base name, upper case, company code appended).
QString catalogueOfFile(const QString &fileName);
// The prefix that names the tables of the company's catalogue `name` ("ARTICOLI") from a
// connection on another of its catalogues: its catalogue name and ".dbo.".
QString companyTables(const QString &name);

void QueryDB2(ui::DataControl *dataControl, const QString &table, const QString &condition, const QString &order,
              const QVariantList &params = {});
void QueryDB3(const QString &connectionString, db::RecordsetPtr &recordset, const QString &table,
              const QString &condition, const QString &order, short keep, const QVariantList &params = {});
// Runs a statement; `holder` (when not null) receives the rows it returns.
void EsegueExcRst(const QString &connectionString, const QString &statement, db::RecordsetPtr *holder, QString &label,
                  const QVariantList &params = {});
int EsegueExcRst0(const QString &connectionString, const QString &statement, db::RecordsetPtr &recordset,
                  QString &label, const QVariantList &params = {});
int EsegueFindMltp(const QString &connectionString, const QString &table, const QString &condition,
                   db::RecordsetPtr &recordset, const QString &field, const QVariantList &params = {});
long EsegueVrfRcst(db::RecordsetPtr &recordset);
// The short pause before a retry: lets window messages run for (TimeoutCmd / divisor) +
// addend milliseconds.
void AttesaRnd(int divisor, int addend);
int ApriDBVVAdo(const QString &fileName, const QString &statement, QString &provider, const QString &server,
                const QString &tipoAut, const QString &login, const QString &password, ConnectionPtr &connection,
                db::RecordsetPtr &recordset, QString &connectionString);

// The connection string of a catalogue file with the installation's settings.
QString connectionStringFor(const QString &fileName);

// Closes the connection when there is one and it is open.
void closeIfOpen(const ConnectionPtr &connection);

// Once the user has logged in: the long-lived connections opened before (companies, message
// catalogue, fiscal warehouse) carry the user's name from now on, so that a lock held
// through one of them names the user; connections opened later carry it from the start.
void labelConnectionsWithUser();

// The end of the program (or of a tool built on these routines): the long-lived recordsets
// and connections (fiscal warehouse, message catalogue, companies) are closed, then every idle
// session of the pool, in that order, while the application still stands, so that nothing of
// the data layer is left to the teardown of the process.
void closeProgramConnections();

// Test hook: observes each pause of AttesaRnd (its length in milliseconds).
void setPauseObserver(std::function<void(int)> observer);
