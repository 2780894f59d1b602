// The settings of the row import (tbConf1 of the demo company's year catalogue) in frmIArt:
// the checks of a confirmation, and the settings kept on every way out.
#include "PickerFixture.h"

#include "articles/frmIArt.h"
#include "platform/db/HostPaths.h"
#include "platform/widgets/CommandBar.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>

namespace
{

// Runs the import settings dialog without a user: a modal runner fills the fields and sends key
// presses while askImportSettings has the dialog open, and the tests then check its result, the
// prompts logged and the values read back from tbConf1. F2 confirms and Escape leaves. SetUp
// writes a one-row file that the dialog can be pointed at. The runner has to be installed before
// askImportSettings is called, and TearDown clears it.
class ImportSettingsTest : public PickerTest
{
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked again here.
        if (IsSkipped() || HasFatalFailure())
            return;
        rowsFile = GFolders().CartellaCondivisa + QStringLiteral("RIGHE.TXT");
        // rowsFile keeps the form typed into the dialog; hostPath gives the path to open on disk.
        // The file is flushed and closed when `file` goes out of scope, before the test body runs.
        QFile file(db::hostPath(rowsFile));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("VIT-M8X30;10\n");
    }
    void TearDown() override
    {
        // The runner is static and its lambdas capture locals of the test by reference, so it must
        // not outlive the test.
        frmIArt::setModalRunner({});
        PickerTest::TearDown();
    }
    QString anni() const { return companyCatalogue(QStringLiteral("ANNI")); }
    QVariant setting(const char *field)
    {
        // A column name cannot be a bound parameter, so it is pasted into the SQL; pass only
        // literal field names.
        return scalar(anni(), QStringLiteral("SELECT %1 FROM tbConf1").arg(QString::fromLatin1(field)));
    }
    static void press(frmIArt &w, int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &event);
    }

    QString rowsFile;
};

TEST_F(ImportSettingsTest, ConfirmationAcceptsAColumnOrASeparatorLayout)
{
    ui::TestPrompt prompt;
    struct Case {
        bool fileThere;
        const char *code, *quantity, *separator;
        const char *refusal; // nullptr: confirmed
    };
    // Columns 5 and 5 pass, but 5 and 4 are refused with " (2)", as the quantity lies before the
    // code. A separator alone is enough.
    const Case cases[] = {
        {true, "5", "5", "", nullptr}, {true, "5", "4", "", " (2)"}, {true, "", "", ";", nullptr},
        {true, "5", "", "", " (2)"},   {true, "", "", "", " (1)"},   {false, "5", "9", "", "32"},
        {true, "0", "0", "", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2/%3").arg(c.code, c.quantity, c.separator).toStdString());
        prompt.clear();
        if (c.refusal)
            prompt.answer(ui::vbOK);
        frmIArt dialog;
        frmIArt::setModalRunner([&](frmIArt &w) {
            w.Text1->setText(c.fileThere ? rowsFile : rowsFile + QStringLiteral(".MANCA"));
            w.MaskEdBox1->setText(QString::fromLatin1(c.code));
            w.MaskEdBox2->setText(QString::fromLatin1(c.quantity));
            w.MaskEdBox3->setText(QString::fromLatin1(c.separator));
            press(w, Qt::Key_F2);
            // A refused F2 leaves the dialog open, so Escape has to end it.
            EXPECT_EQ(w.isVisible(), c.refusal != nullptr);
            if (w.isVisible())
                press(w, Qt::Key_Escape);
        });
        EXPECT_EQ(askImportSettings(dialog), c.refusal == nullptr);
        if (c.refusal) {
            ASSERT_EQ(prompt.log().size(), 1);
            // "32" marks a whole message; other refusals are suffixes to message 99.
            EXPECT_EQ(prompt.log()[0].text, QString::fromLatin1(c.refusal) == QLatin1String("32")
                                                ? DizionMsg(32)
                                                : DizionMsg(99) + QString::fromLatin1(c.refusal));
        } else {
            EXPECT_TRUE(prompt.log().isEmpty());
            EXPECT_EQ(setting("INIZCOD").toString(), QString::fromLatin1(c.code));
        }
    }
}

TEST_F(ImportSettingsTest, SwitchedToolsAndEditsAreKeptWhenTheDialogIsLeft)
{
    ui::TestPrompt prompt;
    // The starting value is not assumed, so the checks look for its opposite.
    const int deleteBefore = setting("CANCFILE").toInt();
    frmIArt dialog;
    frmIArt::setModalRunner([&](frmIArt &w) {
        EXPECT_EQ(w.windowTitle(), DizionMsg(1330));
        w.ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Cancella File"));
        // stored at once
        EXPECT_EQ(setting("CANCFILE").toInt() != 0, deleteBefore == 0);
        // "Crea Articoli" asks when switched on, not when switched off
        prompt.answer(ui::vbYes);
        w.ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Crea Articoli"));
        EXPECT_TRUE(w.toolAt(2).Checked());
        w.ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Crea Articoli"));
        EXPECT_FALSE(w.toolAt(2).Checked());
        w.MaskEdBox4->setText(QStringLiteral("2"));
        w.Text1->setText(rowsFile);
        press(w, Qt::Key_Escape);
    });
    // Escape returns false, yet the edits below are still stored.
    EXPECT_FALSE(askImportSettings(dialog));
    EXPECT_EQ(setting("CANCFILE").toInt() != 0, deleteBefore == 0);
    EXPECT_EQ(setting("DOPOREC").toString(), QStringLiteral("2"));
    EXPECT_EQ(setting("PATHFILEA").toString(), rowsFile);
    // A single prompt for two clicks proves that switching off did not ask.
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_EQ(prompt.log()[0].text, DizionMsg(3));
}

} // namespace
