// The search boxes of the list windows: a text that finds nothing is said once ("Nessun
// record trovato!") and the box takes back what it cannot find, whether the search runs at
// each change of the box or when it is left; the program's own correction of the box starts
// no second search.
#include "DispatchFixture.h"

#include "core/GlobalOptions.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/MaskEdBox.h"

#include <QApplication>

namespace
{

struct SearchBox {
    QString band;
    QString tool;
    QString window;
    QString box;
    QString text; // finds nothing in the demonstration company
};

TEST_F(DispatchTest, ASearchThatFindsNothingSaysSoOnceAndLetsTheUserGoOn)
{
    const QString charts = QStringLiteral("Piano dei Conti + Causali");
    const QString analyticCharts = QStringLiteral("Piani dei Conti + Causali");
    const QString nothing = QStringLiteral("Ÿ");
    const SearchBox boxes[] = {
        {QStringLiteral("Movimenti Bancari"), QStringLiteral("Movimenti Tesoreria"), QStringLiteral("frmTesMov"),
         QStringLiteral("MaskEdBox40"), nothing},
        {charts, QStringLiteral("Piano dei Conti"), QStringLiteral("frmCoPCC"), QStringLiteral("MaskEdBox1"),
         QStringLiteral("6")},
        {charts, QStringLiteral("Piano dei Conti"), QStringLiteral("frmCoPCC"), QStringLiteral("MaskEdBox11"),
         QStringLiteral("D'Ÿ")},
        {charts, QStringLiteral("Causali Tesoreria"), QStringLiteral("frmCausTes"), QStringLiteral("MaskEdBox11"),
         nothing},
        {charts, QStringLiteral("Classificazioni"), QStringLiteral("frmClasTes"), QStringLiteral("MaskEdBox11"),
         nothing},
        {analyticCharts, QStringLiteral("Analitico (Spese e Ricavi)"), QStringLiteral("frmCoPCA"),
         QStringLiteral("MaskEdBox11"), nothing},
        {QStringLiteral("Zavro Contabilità Analitica"), QStringLiteral("Centri di Costo/Ricavo"),
         QStringLiteral("frmCdC"), QStringLiteral("MaskEdBox11"), nothing},
        {QStringLiteral("Movimenti Analitici"), QStringLiteral("Movimenti Analitici"), QStringLiteral("frmMovAna"),
         QStringLiteral("MaskEdBox3"), QStringLiteral("9")},
    };
    for (const bool whenLeft : {false, true}) {
        GOptions().RicTab = whenLeft;
        for (const SearchBox &s : boxes) {
            SCOPED_TRACE(
                (s.window + u'/' + s.box + (whenLeft ? QStringLiteral(" when left") : QString())).toStdString());
            click(s.band, s.tool);
            WorkWindow *w = openWindow(s.window);
            ASSERT_NE(w, nullptr);
            auto *box = w->findChild<ui::MaskEdBox *>(s.box);
            ASSERT_NE(box, nullptr);
            {
                ui::TestPrompt prompt;
                prompt.answer(ui::vbOK);
                // typed by the user
                box->setFocus();
                box->selectAll();
                box->insert(s.text);
                if (whenLeft)
                    box->clearFocus();
                QApplication::processEvents();
                EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(224)});
                EXPECT_NE(box->ClipText(), s.text);
            }
            close(w);
        }
    }
}

} // namespace
