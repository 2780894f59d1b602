#pragma once
// The chart-of-accounts and causal windows on the demonstration company (the work windows'
// fixture), with helpers to bind a data control to a statement, to open a window from the
// main window's tool, to drive the coded-table lookup and to have the database refuse a row.

#include "accounting/AccountingOpeners.h"
#include "lookup/frmSeekXXX.h"
#include "platform/widgets/DataControl.h"
#include "support/DemoWindowFixture.h"

class ChartWindowTest : public DemoWindowTest
{
protected:
    void TearDown() override
    {
        frmSeekXXX::setModalRunner({});
        DemoWindowTest::TearDown();
    }

    QString ximpostaz() const { return companyCatalogue(QStringLiteral("XIMPOSTAZ")); }
    // Binds a data control on CONTAB (or another connection) to a statement.
    void bind(ui::DataControl *data, const QString &statement, const QString &connection = QString())
    {
        data->setConnectionString(connection.isEmpty() ? contab() : connection);
        QueryDB2(data, QString(), statement, QString());
        ASSERT_TRUE(data->Recordset()) << statement.toStdString();
    }
    // The window of class W that the main window's accounting tool `tool` in `band` opens.
    template <typename W> W *openTool(const QString &band, const QString &tool)
    {
        return openFromMainTool<W>(accountingCommands(), band, tool);
    }
    // From now on the database refuses to write a row of `table` (in CONTAB) whose `column`
    // holds `value`, as a rule of the site's database would: the engine's own refusal.
    void refuseRowsWith(const QString &table, const QString &column, const QString &value)
    {
        const auto s = db::pooledSession(contab());
        const QString name = QStringLiteral("refuse_") + table.toLower();
        if (onPostgres()) {
            const QString schema = s->catalogue().toLower();
            s->executeNative(QStringLiteral("CREATE FUNCTION %1.%2() RETURNS trigger AS $$ BEGIN IF NEW.%3 = '%4' "
                                            "THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE "
                                            "plpgsql")
                                 .arg(schema, name, column.toLower(), value));
            s->executeNative(QStringLiteral("CREATE TRIGGER %2 BEFORE INSERT OR UPDATE ON %1.%3 FOR EACH ROW "
                                            "EXECUTE FUNCTION %1.%2()")
                                 .arg(schema, name, table.toLower()));
        } else {
            for (const char *event : {"INSERT", "UPDATE"})
                s->executeNative(QStringLiteral("CREATE TRIGGER %1_%2 BEFORE %2 ON %3 WHEN NEW.%4 = '%5' BEGIN "
                                                "SELECT RAISE(ABORT, 'refused'); END")
                                     .arg(name, QLatin1String(event), table, column, value));
        }
    }
    // The next lookup window confirms the row that matches the criterion ("CODCONTO =
    // '551002'"), or is left when the criterion is empty.
    void nextLookup(const QString &criterion)
    {
        frmSeekXXX::setModalRunner([criterion](frmSeekXXX &w) {
            if (criterion.isEmpty()) {
                w.UscitaXXX();
                return;
            }
            const db::RecordsetPtr rs = w.DatXXX->Recordset();
            rs->MoveFirst();
            rs->Find(criterion);
            ASSERT_FALSE(rs->Eof()) << criterion.toStdString();
            w.ConfermaXXX();
        });
    }
};
