// The article lookup of the condition windows: the document conditions' "Codice Articolo"
// button with the option LimitMg takes the chosen article's code, leaves the box as it was
// when the lookup is left, and opens the lookup empty with FastExe and QrySel; without
// LimitMg the article picker chooses the article (caller code "55").
#include "LookupFixture.h"
#include "articles/frmSeekA.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "lookup/SeekArtXXX.h"
#include "lookup/frmSqlM.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace
{

void pressKey(QWidget *control, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(control, &event);
}

class ArticleLookupTest : public LookupTest
{
protected:
    QString articles() const { return QStringLiteral("DITTE\\DITTA001\\ARTICOLI.mdf"); }
};

} // namespace

TEST_F(ArticleLookupTest, TheConditionsArticleButtonTakesTheChosenCode)
{
    execute(articles(), QStringLiteral("DELETE FROM tbArticoli"));
    for (const char *code : {"VITE M8", "DADO M8"})
        execute(articles(), QStringLiteral("INSERT INTO tbArticoli (CODICE, DESCRIZION) VALUES (?, ?)"),
                {QString::fromUtf8(code), QStringLiteral("DESCR ") + QString::fromUtf8(code)});
    frmSqlM dialog;
    GOptions().LimitMg = true;

    // by description: "DESCR DADO M8" first; the last row is chosen
    int rows = -1;
    frmSeekXXX::setModalRunner([&rows](frmSeekXXX &w) {
        EXPECT_EQ(w.Tag(), QStringLiteral("Articoli di Magazzino"));
        EXPECT_EQ(w.windowTitle(), DizionMsg(1393));
        rows = w.DatXXX->Recordset()->RecordCount();
        w.DatXXX->Recordset()->MoveLast();
        pressKey(w.MaskEdBox1, Qt::Key_F2);
    });
    dialog.Cmd5->click();
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(dialog.MaskEdBox5->text().trimmed(), QStringLiteral("VITE M8"));

    // left without a choice: the box keeps its code
    frmSeekXXX::setModalRunner([](frmSeekXXX &w) { pressKey(w.GridXXX, Qt::Key_Escape); });
    dialog.Cmd5->click();
    EXPECT_EQ(dialog.MaskEdBox5->text().trimmed(), QStringLiteral("VITE M8"));

    // with FastExe and QrySel the lookup opens empty
    GOptions().FastExe = true;
    GOptions().QrySel = true;
    frmSeekXXX::setModalRunner([&rows](frmSeekXXX &w) {
        rows = w.DatXXX->Recordset()->RecordCount();
        pressKey(w.GridXXX, Qt::Key_Escape);
    });
    EXPECT_FALSE(chooseArticle().has_value());
    EXPECT_EQ(rows, 0);

    // without LimitMg the article picker, as a chooser on the first warehouse's articles:
    // its OK writes the code, leaving it keeps the box as it was
    GOptions().LimitMg = false;
    GOptions().FastExe = false;
    GOptions().QrySel = false;
    execute(articles(), QStringLiteral("DELETE FROM tbArt"));
    execute(articles(), QStringLiteral("INSERT INTO tbArt (NUMERO) SELECT NUMERO FROM tbArticoli WHERE CODICE = ?"),
            {QStringLiteral("DADO M8")});
    for (const bool confirm : {false, true}) {
        QString code;
        frmSeekA::setModalRunner([&](frmSeekA &w) {
            code = w.vrf->text();
            rows = w.DatSeekA->Recordset()->RecordCount();
            if (confirm)
                w.Cmd1->click();
            else
                w.Unload();
        });
        dialog.Cmd5->click();
        frmSeekA::setModalRunner(nullptr);
        EXPECT_EQ(code, QStringLiteral("55"));
        EXPECT_EQ(rows, 1); // only the article the first warehouse holds
        EXPECT_EQ(dialog.MaskEdBox5->text().trimmed(), confirm ? QStringLiteral("DADO M8") : QStringLiteral("VITE M8"));
    }
    EXPECT_TRUE(unexpectedBoxes->texts().isEmpty());
}
