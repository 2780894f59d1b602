#pragma once
// What the tests of the coded-table lookup share: a fresh installation with a main window
// registered as "Zero" (the toolbar pictures come from its image lists), lists built in
// memory or read from the installation's catalogues, and small fake callers: plain windows
// with named controls and data controls, registered in `Finestre` under a real key.

#include "core/DataAccess.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/ScreenFixture.h"
#include "lookup/frmSeekXXX.h"
#include "platform/db/CatalogueAdmin.h"
#include "platform/db/Recordset.h"
#include "platform/db/Session.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"
#include "support/InstallationFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>
#include <memory>

// A detached list: column names and rows of values.
inline db::RecordsetPtr listOf(const QStringList &columns, const QList<QVariantList> &rows)
{
    QList<db::ColumnInfo> infos;
    for (const QString &c : columns)
        infos << db::ColumnInfo{c};
    const db::RecordsetPtr rs = db::Recordset::fromRows(infos, rows);
    if (rs->RecordCount() > 0)
        rs->MoveFirst();
    return rs;
}

// A caller window with the controls a test names; registered under `key` while it lives.
class FakeCaller : public QWidget
{
public:
    explicit FakeCaller(const QString &key) : key_(key)
    {
        setObjectName(QStringLiteral("frmFake") + key);
        GWindows().Finestre.add(key, this);
    }
    ~FakeCaller() override { GWindows().Finestre.remove(key_); }

    QLineEdit *text(const QString &name) { return add<QLineEdit>(name); }
    ui::MaskEdBox *masked(const QString &name) { return add<ui::MaskEdBox>(name); }
    QRadioButton *option(const QString &name, bool selected)
    {
        auto *o = add<QRadioButton>(name);
        o->setAutoExclusive(false);
        o->setChecked(selected);
        return o;
    }
    QCheckBox *check(const QString &name, bool ticked)
    {
        auto *c = add<QCheckBox>(name);
        c->setChecked(ticked);
        return c;
    }
    QComboBox *combo(const QString &name) { return add<QComboBox>(name); }
    ui::DataControl *data(const QString &name, const db::RecordsetPtr &rs)
    {
        auto *d = add<ui::DataControl>(name);
        d->setRecordset(rs);
        return d;
    }
    // The text of a named control, for checks.
    QString textOf(const QString &name) const
    {
        auto *edit = findChild<QLineEdit *>(name);
        return edit ? edit->text() : QStringLiteral("<no control %1>").arg(name);
    }

private:
    template <typename T> T *add(const QString &name)
    {
        auto *c = new T(this);
        c->setObjectName(name);
        return c;
    }
    QString key_;
};

class LookupTest : public InstallationTest
{
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // the message texts the windows show come from the installation's catalogue, the
        // company's options as the login loads them
        openDemoWorkingDay();
        if (HasFatalFailure())
            return;
        // a box that no test expects fails the test instead of waiting for a user
        unexpectedBoxes = std::make_unique<ui::TestPrompt>();
        main = std::make_unique<TestMainWindow>();
        GWindows().Finestre.add(QStringLiteral("Zero"), main.get());
        window = std::make_unique<frmSeekXXX>();
    }
    void TearDown() override
    {
        frmSeekXXX::setModalRunner({});
        window.reset();
        GWindows().Finestre.clear();
        main.reset();
        unexpectedBoxes.reset();
        InstallationTest::TearDown();
    }

    // The window on a list in memory, as an opener leaves it.
    void showList(const QString &kind, const db::RecordsetPtr &list, const QString &callerCode = QStringLiteral("00"))
    {
        window->setTag(kind);
        window->DatXXX->setRecordset(list);
        window->vrf->setText(callerCode);
    }

    // The window on a statement of a catalogue file of the installation ("ALTRO\VARIE.mdf"),
    // bound as the openers bind it.
    bool openList(const QString &kind, const QString &file, const QString &statement,
                  const QString &callerCode = QStringLiteral("00"))
    {
        window->setTag(kind);
        QString path = stored(file);
        ConnectionPtr connection;
        db::RecordsetPtr rs;
        if (ApriDBAdo(window.get(), window->DatXXX, path, statement, connection, rs) != 0)
            return false;
        window->vrf->setText(callerCode);
        return true;
    }

    std::shared_ptr<db::Session> session(const QString &file)
    {
        return db::pooledSession(connectionStringFor(stored(file)));
    }
    void execute(const QString &file, const QString &sql, const QVariantList &params = {})
    {
        session(file)->execute(sql, params);
    }
    void createTable(const QString &file, const QString &definition)
    {
        db::createFromDefinition(*session(file), definition);
    }

    // The list's current record, field `field`, as text; "<none>" without a current record.
    QString current(const QString &field) const
    {
        const db::RecordsetPtr rs = window->DatXXX->Recordset();
        if (!rs || rs->State() != db::adStateOpen || rs->RecordCount() <= 0 || rs->Eof() || rs->Bof())
            return QStringLiteral("<none>");
        return rs->value(field).toString();
    }
    int rowCount() const
    {
        const db::RecordsetPtr rs = window->DatXXX->Recordset();
        return rs ? rs->RecordCount() : -1;
    }
    // The list's statement and bound values as the window last read it.
    QString statement() const { return window->DatXXX->RecordSource(); }
    QVariantList boundValues() const
    {
        const db::RecordsetPtr rs = window->DatXXX->Recordset();
        return rs ? rs->Parameters() : QVariantList();
    }

    // Types a text into a bound box and leaves it, as the user does.
    static void type(ui::MaskEdBox *box, const QString &text)
    {
        // the window is made the active one first: the offscreen platform activates none
        box->activateWindow();
        QApplication::setActiveWindow(box->window());
        QCoreApplication::processEvents();
        box->clearFocus();
        box->setFocus();
        box->setText(text);
        box->setDataChanged(true);
        box->clearFocus();
        QCoreApplication::processEvents();
    }

    std::unique_ptr<ui::TestPrompt> unexpectedBoxes;
    std::unique_ptr<TestMainWindow> main;
    std::unique_ptr<frmSeekXXX> window;
};
