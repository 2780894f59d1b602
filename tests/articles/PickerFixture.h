#pragma once
// The article picker on the demonstration company: a picker bound through ApriDatSeekA on a
// warehouse's articles, registered as "Cento" and shown with a test in place of its modal
// loop; helpers to read its list and to move it to an article.

#include "articles/ApriDatSeekA.h"
#include "articles/engine/Warehouses.h"
#include "articles/frmPrdDB.h"
#include "articles/frmSeekA.h"
#include "articles/frmSqlA.h"
#include "core/GlobalWindows.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "support/DemoWindowFixture.h"

#include <QLineEdit>
#include <functional>

class PickerTest : public DemoWindowTest
{
protected:
    void SetUp() override
    {
        DemoWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GOptions().NumDecPrz = 2;
    }
    void TearDown() override
    {
        frmSeekA::setModalRunner({});
        frmSqlA::setModalRunner({});
        frmPrdDB::setModalRunner({});
        DemoWindowTest::TearDown();
    }

    QString articoli() const { return companyCatalogue(QStringLiteral("ARTICOLI")); }

    // A picker for `caller` on the articles of warehouse `suffix`, bound as the document
    // openers bind it, shown; `user` acts on it, then it is unloaded.
    void withPicker(const QString &caller, const QString &suffix, const std::function<void(frmSeekA &)> &user)
    {
        frmSeekA picker;
        picker.vrf->setText(caller);
        ASSERT_EQ(ApriDatSeekA(picker, suffix, QStringLiteral("SELECT * FROM ") + articleStockJoin(suffix), 2), 0);
        GWindows().Finestre.add(QStringLiteral("Cento"), &picker);
        frmSeekA::setModalRunner([&](frmSeekA &w) {
            user(w);
            w.Unload();
        });
        picker.showModal();
        EXPECT_EQ(GWindows().Finestre.item(QStringLiteral("Cento")), nullptr);
    }

    // The codes the list shows, in its order.
    static QStringList codes(frmSeekA &w)
    {
        QStringList out;
        const db::RecordsetPtr rs = w.DatSeekA->Recordset();
        if (!rs || rs->State() != db::adStateOpen)
            return out;
        const db::RecordsetPtr copy = rs->Clone();
        for (copy->MoveFirst(); !copy->Eof(); copy->MoveNext())
            out << copy->value(QStringLiteral("CODICE")).toString();
        return out;
    }
    static QString currentCode(frmSeekA &w)
    {
        const db::RecordsetPtr rs = w.DatSeekA->Recordset();
        return rs->Eof() || rs->Bof() ? QString() : rs->value(QStringLiteral("CODICE")).toString();
    }
    static void moveToCode(frmSeekA &w, const QString &code) { moveTo(w.DatSeekA, QStringLiteral("CODICE"), code); }
};
