#pragma once
// The chart-of-accounts and causal windows on the demonstration company (the work windows'
// fixture), with helpers to bind a data control to a statement and to drive the coded-table
// lookup.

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
