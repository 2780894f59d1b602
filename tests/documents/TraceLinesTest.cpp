// The traceability lines of a supplier-order row (tbTraccOrdOF) in frmDetRigTrc: a new line
// takes the current line's origin order and the row's quantity, a long note is cut to 25
// characters, lines are deleted after a question down to an empty list.
#include "DocumentsFixture.h"

#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "documents/frmDetRigTrc.h"
#include "platform/db/Recordset.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "support/StandInMainWindow.h"

namespace trace_lines_test
{

TEST_F(DocumentsTest, TraceLinesTakeTheOriginOrderAndTheRowsQuantity)
{
    StandInMainWindow mainWindow;
    GWindows().Finestre.add(QStringLiteral("Zero"), &mainWindow);
    const QString moviment = connectionStringFor(companyFile(QStringLiteral("MOVIMENT.mdf")));
    session(QStringLiteral("MOVIMENT.mdf"))
        ->execute(QStringLiteral("INSERT INTO tbMovvOF (NUMERO_DOC, CODICE, QUANTITA) VALUES (1, 'TRC-1', 12)"));
    auto row = std::make_shared<db::Recordset>();
    row->Open(QStringLiteral("SELECT SQZ, QUANTITA FROM tbMovvOF WHERE CODICE = 'TRC-1'"), moviment);
    ASSERT_FALSE(row->Eof());
    const QVariant sqz = row->value(QStringLiteral("SQZ"));
    auto lines = std::make_shared<db::Recordset>();
    lines->Open(QStringLiteral("SELECT * FROM tbTraccOrdOF WHERE SQZ = ? ORDER BY SQZT"), moviment, db::adOpenKeyset,
                db::adLockOptimistic, {sqz});
    frmDetRigTrc w;
    w.DatMovv->setRecordset(row);
    w.DatTracc->setRecordset(lines);
    ui::Band &band = w.ActiveBar31->Bands(QStringLiteral("Principale"));

    prompt->answer(ui::vbOK);
    band.Tools(QStringLiteral("Cancella")).Click();
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(5)});
    prompt->clear();

    band.Tools(QStringLiteral("Crea")).Click();
    const auto stored = [&] {
        return rows(QStringLiteral("MOVIMENT.mdf"),
                    QStringLiteral("SELECT RIFORD, QUANTITA, NOTE FROM tbTraccOrdOF WHERE SQZ = ? ORDER BY SQZT"),
                    {sqz});
    };
    ASSERT_EQ(stored().size(), 1);
    EXPECT_EQ(stored()[0][0].toInt(), 0);
    EXPECT_EQ(stored()[0][1].toDouble(), 12.0);
    // the line on order 77, a long note: the next line copies the order
    w.GridTracc->writeCurrentValue(0, 77);
    // the typed note goes in cut to its first 25 characters
    w.GridTracc->commitCellText(w.GridTracc->Row(), 2, QString(30, u'N'));
    band.Tools(QStringLiteral("Crea")).Click();
    ASSERT_EQ(stored().size(), 2);
    EXPECT_EQ(stored()[0][2].toString(), QString(25, u'N'));
    EXPECT_EQ(stored()[1][0].toInt(), 77);

    for (int left : {1, 0}) {
        prompt->answer(ui::vbYes);
        band.Tools(QStringLiteral("Cancella")).Click();
        EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(3)});
        prompt->clear();
        EXPECT_EQ(stored().size(), left);
    }
    GWindows().Finestre.remove(QStringLiteral("Zero"));
}

} // namespace trace_lines_test
