#include "production/frmDetPnf.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Twips.h"
#include "platform/vb/Format.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidget>

namespace
{

std::function<void(frmDetPnf &)> &modalRunner()
{
    static std::function<void(frmDetPnf &)> runner;
    return runner;
}

// A text cut or padded with blanks to `width`.
QString fixed(const QVariant &value, int width)
{
    return value.toString().leftJustified(width, u' ', true);
}

// A number in its default text form.
QString plain(const QVariant &value)
{
    return value.isNull() ? QString() : vb::Format(value.toDouble());
}

QString orderOfComponents(bool ownOrder)
{
    if (ownOrder)
        return QStringLiteral("ORD");
    return GOptions().OrdCD == 1 ? QStringLiteral("CODICE") : QStringLiteral("SQZ");
}

} // namespace

frmDetPnf::frmDetPnf(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDetPnf"));
    setWindowTitle(QStringLiteral("Dettaglio Pianificazione"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(ui::twipsToPixelsSize(13920, 5385));
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers); // node texts are not edited
    TreeView1->setFont(QFont(QStringLiteral("Courier New"), 9));
    TreeView1->move(ui::twipsToPixels(60, 60));
}

void frmDetPnf::setModalRunner(std::function<void(frmDetPnf &)> runner)
{
    modalRunner() = std::move(runner);
}

void frmDetPnf::showModal()
{
    if (const auto &runner = modalRunner()) {
        runner(*this);
        return;
    }
    exec();
}

void frmDetPnf::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const QSize inner = size() - ui::twipsToPixelsSize(315, 765);
    TreeView1->resize(inner.expandedTo(QSize(0, 0)));
}

void frmDetPnf::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

QTreeWidgetItem *frmDetPnf::addNode(const QString &parentKey, const QString &key, const QString &text)
{
    QTreeWidgetItem *item = nullptr;
    if (parentKey.isEmpty()) {
        item = new QTreeWidgetItem(TreeView1, {text});
    } else {
        QTreeWidgetItem *parent = keys_.value(parentKey);
        if (!parent)
            return nullptr;
        item = new QTreeWidgetItem(parent, {text});
    }
    keys_.insert(key.isEmpty() ? QStringLiteral("#") + QString::number(++unkeyed_) : key, item);
    return item;
}

QTreeWidgetItem *frmDetPnf::node(const QString &key) const
{
    return keys_.value(key);
}

void frmDetPnf::clearNodes()
{
    TreeView1->clear();
    keys_.clear();
    unkeyed_ = 0;
}

QString RigaArtDist(db::Recordset &component)
{
    return atRoutineBoundary(QStringLiteral("Sect. RigaArtDist() (") +
                                 component.value(QStringLiteral("CODICE")).toString().trimmed() + u')',
                             QString(), [&] {
                                 return fixed(component.value(QStringLiteral("CODICE")), 15) + u' ' +
                                        fixed(component.value(QStringLiteral("DESCRIZION")), 50) + u' ' +
                                        fixed(component.value(QStringLiteral("UNITA_MIS1")), 4) + u' ' +
                                        plain(component.value(QStringLiteral("QUANTITA")));
                             });
}

QString RigaArtDist1(db::Recordset &phase)
{
    return atRoutineBoundary(
        QStringLiteral("Sect. RigaArtDist1() (") + phase.value(QStringLiteral("CODICE_CC")).toString().trimmed() + u')',
        QString(), [&] {
            return vb::Format(phase.value(QStringLiteral("CODICE_CC")).toDouble(), QStringLiteral("####"))
                       .rightJustified(4, u' ', true) +
                   QStringLiteral("  ") + fixed(phase.value(QStringLiteral("DESCRIZ_CC")), 20) + QStringLiteral("  ") +
                   fixed(phase.value(QStringLiteral("UNITA_MIS1")), 4) + QStringLiteral("  ") +
                   plain(phase.value(QStringLiteral("QUANT_CC")));
        });
}

void DiagrDist(frmDetPnf &window, db::Connection &connection, db::Recordset &bill)
{
    ui::setMousePointerHourglass();
    atRoutineBoundary(QStringLiteral("Sect. DiagrDist()"), [&] {
        const bool ownOrder = bill.value(QStringLiteral("ORD")).toBool();
        const QString statement =
            QStringLiteral("SELECT NUMERO, NUMERO1, CODICE, DESCRIZION, UNITA_MIS1, QUANTITA, ASSIEME, DIST FROM "
                           "tbDistt WHERE NUMERO = ? ORDER BY ") +
            orderOfComponents(ownOrder);
        const auto billExists = [&](const QVariant &number) {
            return !connection.OpenRecordset(QStringLiteral("SELECT NUMERO FROM tbDist WHERE NUMERO = ?"), {number})
                        ->Eof();
        };
        window.clearNodes();
        window.addNode(QString(), QStringLiteral("A"),
                       bill.value(QStringLiteral("CODICE")).toString() + u' ' +
                           bill.value(QStringLiteral("DESCRIZION")).toString());
        window.addNode(QStringLiteral("A"), QStringLiteral("B"), DizionMsg(1538));
        window.addNode(QStringLiteral("A"), QStringLiteral("C"), DizionMsg(1566));

        int d = 0, e = 0;
        // the components of a bill under `parent`; at `level` 3 every component is a leaf
        std::function<void(const QVariant &, const QString &, int)> components = [&](const QVariant &number,
                                                                                     const QString &parent, int level) {
            const db::RecordsetPtr rows = connection.OpenRecordset(statement, {number});
            for (; !rows->Eof(); rows->MoveNext()) {
                const QVariant dist = rows->value(QStringLiteral("DIST"));
                if (dist.isNull())
                    continue;
                QString text = RigaArtDist(*rows);
                if (rows->value(QStringLiteral("ASSIEME")).toBool())
                    text += QStringLiteral("  (") + DizionMsg(1190) + u')';
                if (!dist.toBool() || level == 3) {
                    window.addNode(parent, QString(), text);
                    continue;
                }
                const QString key = (level == 1 ? QStringLiteral("D") + QString::number(d++)
                                                : QStringLiteral("E") + QString::number(e++));
                window.addNode(parent, key, text);
                const QVariant own = rows->value(QStringLiteral("NUMERO1"));
                if (billExists(own))
                    components(own, key, level + 1);
            }
        };
        components(bill.value(QStringLiteral("NUMERO")), QStringLiteral("B"), 1);

        const db::RecordsetPtr phases = connection.OpenRecordset(
            QStringLiteral(
                "SELECT CODICE_CC, DESCRIZ_CC, UNITA_MIS1, QUANT_CC FROM tbFass WHERE CODICE = ? ORDER BY ") +
                (ownOrder ? QStringLiteral("ORD") : QStringLiteral("SQZ")),
            {bill.value(QStringLiteral("CODSCH"))});
        for (; !phases->Eof(); phases->MoveNext())
            window.addNode(QStringLiteral("C"), QString(), RigaArtDist1(*phases));

        window.resize(window.width(), ui::twipsToPixelsSize(0, 8500).height());
        window.node(QStringLiteral("A"))->setExpanded(true);
        window.node(QStringLiteral("B"))->setExpanded(true);
        window.setWindowTitle(DizionMsg(335));
        ui::setMousePointerDefault();
        window.showModal();
    });
    ui::setMousePointerDefault();
}

void VisDiagrDist(long number)
{
    ui::setMousePointerHourglass();
    atRoutineBoundary(QStringLiteral("Sect. VisDiagrDist()"), [&] {
        db::Connection connection;
        connection.Open(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf")));
        const db::RecordsetPtr bill = connection.OpenRecordset(
            QStringLiteral("SELECT Numero, Codice, Descrizion, CodSch, Ord FROM tbDist WHERE NUMERO = ?"),
            {qlonglong(number)});
        if (bill->Eof())
            return;
        frmDetPnf window;
        DiagrDist(window, connection, *bill);
    });
    ui::setMousePointerDefault();
}
