// The e-mail address list of a customer prepared by SettaEmail on a stand-in address window:
// the owner's rows only, the grid's columns, the portal password typed masked.
#include "DocumentsFixture.h"

#include "core/Messages.h"
#include "documents/EmailSetup.h"
#include "platform/db/Recordset.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"

#include <QDialog>
#include <QLineEdit>

namespace email_setup_test
{

// SettaEmail fills the window, then hands it to a runner set by the test. The checks sit inside
// that runner because they need the list while SettaEmail is still at work on it.
TEST_F(DocumentsTest, TheEmailListShowsTheOwnersAddressesWithThePasswordMasked)
{
    const QVariant customer =
        rows(QStringLiteral("CLIENTI.mdf"), QStringLiteral("SELECT MIN(CODICE) FROM tbClienti"))[0][0];
    // Two rows belong to the customer and one to the next code, which must stay out of the list.
    // "uno" goes in before "due" but is expected after it, so the order is checked too.
    for (const auto &[code, mail] : {std::pair<QVariant, const char *>{customer, "uno@esempio.it"},
                                     {customer, "due@esempio.it"},
                                     {customer.toInt() + 1, "altro@esempio.it"}})
        session(QStringLiteral("CLIENTI.mdf"))
            ->execute(QStringLiteral("INSERT INTO tbEmailC (CODICE, EMAIL, INTERPASS) VALUES (?, ?, 'segreta')"),
                      {code, QString::fromLatin1(mail)});
    // SettaEmail is passed the window and not these controls, so being its children under these
    // object names is what ties them to it.
    QDialog window;
    auto *data = new ui::DataControl(&window);
    data->setObjectName(QStringLiteral("DatSedi"));
    auto *grid = new ui::DataGrid(&window);
    grid->setObjectName(QStringLiteral("GridSedi"));
    auto *password = new ui::MaskEdBox(&window);
    password->setObjectName(QStringLiteral("MaskEdBox64"));
    auto *key = new QLineEdit(&window);
    key->setObjectName(QStringLiteral("Text1"));
    ui::DataControl owner;
    auto parties = std::make_shared<db::Recordset>();
    parties->Open(QStringLiteral("SELECT CODICE FROM tbClienti WHERE CODICE = ?"),
                  connectionStringFor(companyFile(QStringLiteral("CLIENTI.mdf"))), db::adOpenKeyset, db::adLockReadOnly,
                  {customer});
    owner.setRecordset(parties);
    int shown = 0;
    // An ASSERT that fails in here leaves only the lambda; the test body goes on after SettaEmail
    // returns.
    setEmailWindowRunner([&](QDialog &w) {
        ++shown;
        EXPECT_EQ(w.windowTitle(), DizionMsg(961));
        const db::RecordsetPtr rs = data->Recordset();
        ASSERT_TRUE(rs);
        QStringList mails;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            mails << rs->value(QStringLiteral("EMAIL")).toString();
        EXPECT_EQ(mails, (QStringList{QStringLiteral("due@esempio.it"), QStringLiteral("uno@esempio.it")}));
        EXPECT_EQ(grid->Columns(0).DataField(), QStringLiteral("EMAIL"));
        EXPECT_FALSE(grid->Columns(3).Visible()); // with an owner
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        EXPECT_EQ(password->DataField(), QStringLiteral("INTERPASS"));
        EXPECT_EQ(key->text(), customer.toString());
    });
    SettaEmail(&window, &owner, QStringLiteral("CLIENTI"), QStringLiteral("tbClienti"), -1);
    // Without this count, a runner that was never called would skip all the checks above and the
    // test would still pass.
    EXPECT_EQ(shown, 1);
    // The runner captures this test's locals by reference, so it must not outlive them.
    setEmailWindowRunner({});
}

} // namespace email_setup_test
