// The configurable parameter window built from a layout of XIMPOSTAZ.tbSettWind: fields placed
// by column and row step, a field switched off by its layout row, an unknown layout refused.
#include "DocumentsFixture.h"

#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "documents/ConfigurableParameters.h"
#include "documents/frmPrdArtXX.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/MaskEdBox.h"
#include "support/StandInMainWindow.h"

#include <QCheckBox>
#include <QLabel>

namespace configurable_parameters_test
{

class ConfigurableParametersTest : public DocumentsTest
{
protected:
    // Adds a row to layout 7. Row steps are 400 twips, and column 1, 2 or 3 selects the left edge
    // 300, 4000 or 7000; sqz keeps the rows distinct and onOff 0 switches the field off.
    void addField(int sqz, const char *field, const char *caption, int column, int onOff)
    {
        session(QStringLiteral("XIMPOSTAZ.mdf"))
            ->execute(QStringLiteral("INSERT INTO tbSettWind (WINTIPO, SQZ, WINCAPTION, WINXX, WINYY, SETROWX, "
                                     "SETCOL1, SETCOL2, SETCOL3, NOMECAMPO, CAPTION, MAXLUNGH, ONOFF, COLXX) VALUES "
                                     "(7, ?, 'PARAMETRI', 9000, 3000, 400, 300, 4000, 7000, ?, ?, 10, ?, ?)"),
                      {sqz, QString::fromLatin1(field), QString::fromLatin1(caption), onOff, column});
    }
};

TEST_F(ConfigurableParametersTest, FieldsStandByColumnAndRowStepAndAnUnknownLayoutIsRefused)
{
    // the main window, whose image lists give the tools their pictures
    StandInMainWindow mainWindow;
    // Registered by address while it lives on the stack, so it must be taken out again before the
    // test returns.
    GWindows().Finestre.add(QStringLiteral("Zero"), &mainWindow);
    addField(1, "PARNM1", "Lunghezza", 1, 1);
    addField(2, "PARTX1", "Finitura", 1, 0);
    addField(3, "PARBL1", "Collaudato", 2, 1);
    auto record = std::make_shared<db::Recordset>();
    // The column names equal the field names of the layout rows, which is how each control finds
    // its value.
    record->Open(QStringLiteral("SELECT 12 AS PARNM1, 'LUCIDA' AS PARTX1, 1 AS PARBL1"),
                 connectionStringFor(companyFile(QStringLiteral("XIMPOSTAZ.mdf"))));
    int shown = 0;
    // The checks run only if the window reaches this runner, so shown is compared afterwards;
    // otherwise a window never built would pass.
    setParameterWindowRunner([&](frmPrdArtXX &w) {
        ++shown;
        EXPECT_EQ(w.windowTitle(), QStringLiteral("PARAMETRI"));
        // The letters after PAR select the control array and the digit 1 its index 0. Rows count
        // within their column: the second field of column 1 stands at 900 + 400 = 1300, while
        // column 2 starts again at 900.
        EXPECT_EQ(w.Maskk_NM[0]->pos(), ui::twipsToPixels(300, 900));
        EXPECT_EQ(w.Label_NM[0]->pos(),
                  QPoint(ui::twipsToPixels(300), ui::twipsToPixels(900) - ui::twipsToPixels(225)));
        EXPECT_EQ(w.Label_NM[0]->text(), QStringLiteral("Lunghezza"));
        EXPECT_EQ(w.Maskk_TX[0]->pos(), ui::twipsToPixels(300, 1300));
        EXPECT_EQ(w.Check_BL[0]->pos(), ui::twipsToPixels(4000, 900));
        EXPECT_EQ(w.Check_BL[0]->text(), QStringLiteral("Collaudato"));
        EXPECT_TRUE(w.Check_BL[0]->isChecked());
        EXPECT_TRUE(w.Maskk_NM[0]->isEnabled());
        EXPECT_FALSE(w.Maskk_TX[0]->isEnabled()); // switched off by its layout row
        EXPECT_EQ(w.Maskk_TX[0]->MaxLength(), 10);
    });
    CP_CP(7, record, QStringLiteral("Articolo"), -1);
    EXPECT_EQ(shown, 1);

    prompt->answer(ui::vbOK);
    // Layout 8 has no rows: a message is shown and the runner is not called, so shown stays at 1.
    CP_CP(8, record, QStringLiteral("Articolo"), -1);
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(610)});
    prompt->clear();
    EXPECT_EQ(shown, 1);
    // The runner refers to the local variable shown and must not outlast it.
    setParameterWindowRunner({});
    GWindows().Finestre.remove(QStringLiteral("Zero"));
}

} // namespace configurable_parameters_test
