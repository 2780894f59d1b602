// The quote/order detail window's set-up from the company's QuoteOrder.ini: comment lines not
// counted, the counted lines captioning Label<j> and, from the seventh on, Check<j>; the
// controls enabled by the edit flag; a missing file or a host without a current row refused.
#include "DocumentsFixture.h"

#include "core/GlobalFolders.h"
#include "core/Messages.h"
#include "documents/QuoteOrderSetup.h"
#include "platform/db/HostPaths.h"
#include "platform/db/Recordset.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

namespace quote_order_setup_test
{

TEST_F(DocumentsTest, QuoteOrderCaptionsComeFromTheCompanysFileLineByLine)
{
    QDialog window;
    QList<QLabel *> labels;
    // Eight labels for a file with seven counted lines: Label8 has no line and must keep its "?".
    for (int j = 1; j <= 8; ++j) {
        labels << new QLabel(QStringLiteral("?"), &window);
        labels.last()->setObjectName(QStringLiteral("Label%1").arg(j));
    }
    auto *check7 = new QCheckBox(QStringLiteral("?"), &window);
    check7->setObjectName(QStringLiteral("Check7"));
    auto *product = new ui::MaskEdBox(&window);
    product->setObjectName(QStringLiteral("MaskEdBox250"));
    auto *data = new ui::DataControl(&window);
    data->setObjectName(QStringLiteral("DatMov"));
    // The host has no recordset yet, so it has no current row for the first call.
    ui::DataControl host;

    // without a current row: message 5
    prompt->answer(ui::vbOK);
    SettaQuoteOrder(&window, 1, &host, -1);
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(5)});
    prompt->clear();

    auto record = std::make_shared<db::Recordset>();
    record->Open(QStringLiteral("SELECT CODICE, DESCRIZION FROM tbArticoli"),
                 connectionStringFor(companyFile(QStringLiteral("ARTICOLI.mdf"))));
    // An empty table would leave the host without a current row again, and the missing file would
    // not be what gets refused.
    ASSERT_FALSE(record->Eof());
    host.setRecordset(record);
    const QString path = db::hostPath(quoteOrderFile());
    // Takes away a file that may already be there, so that the next call meets a missing one.
    QFile::remove(path);
    prompt->answer(ui::vbOK);
    SettaQuoteOrder(&window, 1, &host, -1);
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(32) + QStringLiteral("\r\n\r\n[") + quoteOrderFile() + u']'});
    prompt->clear();

    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
    file.write("# captions of the quote window\nNumero \n# the date\nData\nCliente\nA\nB\nC\nConsegna\n");
    // Closing writes the buffered text out, so the set-up reads the whole file.
    file.close();
    int shown = 0;
    // Takes the place of showing the dialog. The title is checked in here, so it must be set
    // before the runner is called. The lambda holds a reference to the local counter and is
    // therefore replaced by an empty runner before the test ends.
    setQuoteOrderRunner([&](QDialog &w) {
        ++shown;
        EXPECT_EQ(w.windowTitle(), DizionMsg(1437));
    });
    // Both numbers are 0 here, against 1 and -1 in the last call: the labels are disabled, while
    // MaskEdBox250 stays enabled.
    SettaQuoteOrder(&window, 0, &host, 0);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(labels[0]->text(), QStringLiteral("Numero ")); // used whole
    EXPECT_EQ(labels[1]->text(), QStringLiteral("Data"));
    EXPECT_EQ(labels[2]->text(), QStringLiteral("Cliente"));
    EXPECT_EQ(labels[6]->text(), QStringLiteral("Consegna"));
    EXPECT_EQ(check7->text(), QStringLiteral("Consegna"));
    EXPECT_EQ(labels[7]->text(), QStringLiteral("?"));
    EXPECT_FALSE(labels[0]->isEnabled()); // not editable
    EXPECT_TRUE(product->isEnabled());    // the product fields only in mode 1
    // The same recordset object as the host's, not a second one opened on the same data.
    EXPECT_EQ(data->Recordset(), record);
    SettaQuoteOrder(&window, 1, &host, -1);
    EXPECT_TRUE(labels[0]->isEnabled());
    EXPECT_EQ(product->DataField(), QStringLiteral("CODPROD"));
    setQuoteOrderRunner({});
    QFile::remove(path);
}

} // namespace quote_order_setup_test
