/*
 * Fills a keyed, read-only tree and shows it modally, either with a bill of materials and its
 * phases or with the customer orders behind a planning row. Each filler clears the tree, adds node
 * A and hangs the rest below it by key, so a parent has to be added before its children.
 * VisDiagrDist finds a bill by number and hands it to DiagrDist; DettPianif works from a planning
 * row its caller has already positioned. Both fillers finish reading before they show the window,
 * and showModal then uses either the installed runner or the dialog's own loop.
 */
#include "production/frmDetPnf.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/NumberTexts.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/vb/Format.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidget>

namespace
{

// One runner serves every window of this class. As a local static it is built on the first call,
// whichever code makes it.
std::function<void(frmDetPnf &)> &modalRunner()
{
    static std::function<void(frmDetPnf &)> runner;
    return runner;
}

// A text cut or padded with blanks to `width`.
QString fixed(const QVariant &value, int width)
{
    // The last argument makes leftJustified cut as well as pad, which keeps the columns aligned in
    // the fixed-pitch font: at width 4, "PEZZI" becomes "PEZZ" and "KG" gets two blanks.
    return value.toString().leftJustified(width, u' ', true);
}

// A number in its default text form, in the installation's separators.
QString plain(const QVariant &value)
{
    return value.isNull() ? QString() : shownNumberText(value.toDouble());
}

// Picks the sort column: ORD for a bill with an order of its own, otherwise CODICE when the OrdCD
// option is 1 and SQZ for any other value. The result is joined into the SQL text, so it must stay
// one of these literals.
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
    // At 15 twips to the pixel this is 928 by 359 pixels.
    resize(ui::twipsToPixelsSize(13920, 5385));
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers); // node texts are not edited
    TreeView1->setFont(QFont(QStringLiteral("Courier New"), 9));
    // Only the position is set here; the size comes from resizeEvent.
    TreeView1->move(ui::twipsToPixels(60, 60));
}

// Installing an empty function brings exec() back.
void frmDetPnf::setModalRunner(std::function<void(frmDetPnf &)> runner)
{
    modalRunner() = std::move(runner);
}

void frmDetPnf::showModal()
{
    // A runner replaces exec() entirely: the window is not shown here and the call returns as soon
    // as the runner does.
    if (const auto &runner = modalRunner()) {
        runner(*this);
        return;
    }
    exec();
}

void frmDetPnf::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The margins stay fixed while the window changes: at 15 twips to the pixel they are 21 and
    // 51, so a 928 by 359 window holds a 907 by 308 tree.
    const QSize inner = size() - ui::twipsToPixelsSize(315, 765);
    // A window smaller than the margins would give a negative size; it is held at zero.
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

// Hangs the node on the item that keys_ holds for the parent key, so callers build the tree from
// the root down and need no item pointers of their own.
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
    // Nodes without a key are stored as "#1", "#2" and so on, so they don't replace one another in
    // keys_. A repeated key would leave both nodes in the tree, with only the later one found by
    // node().
    keys_.insert(key.isEmpty() ? QStringLiteral("#") + QString::number(++unkeyed_) : key, item);
    return item;
}

QTreeWidgetItem *frmDetPnf::node(const QString &key) const
{
    // An unknown key gives nullptr, so callers that use the result directly must have added that
    // node before.
    return keys_.value(key);
}

// The tree deletes its items on clear(), so keys_ has to be emptied along with it or its pointers
// would dangle.
void frmDetPnf::clearNodes()
{
    TreeView1->clear();
    keys_.clear();
    unkeyed_ = 0;
}

// With the single blanks between the fields, the description starts at column 16, the unit at 67
// and the quantity at 72, counting from 0.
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

// Two blanks separate the fields here, which puts the description at column 6, the unit at 28 and
// the quantity at 34, counting from 0. Centre 12 is written as two blanks and "12".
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

// The bill must be on a row, as its fields are read without a check. Components hang under B and
// phases under C, both of them children of A.
void DiagrDist(frmDetPnf &window, db::Connection &connection, db::Recordset &bill)
{
    ui::setMousePointerHourglass();
    atRoutineBoundary(QStringLiteral("Sect. DiagrDist()"), [&] {
        const bool ownOrder = bill.value(QStringLiteral("ORD")).toBool();
        // Only the sort column varies, so this one text serves every level of the tree, with the
        // bill number bound at each call.
        const QString statement =
            QStringLiteral("SELECT NUMERO, NUMERO1, CODICE, DESCRIZION, UNITA_MIS1, QUANTITA, ASSIEME, DIST FROM "
                           "tbDistt WHERE NUMERO = ? ORDER BY ") +
            orderOfComponents(ownOrder);
        // A component can be marked as having a bill while tbDist holds none under its NUMERO1; it
        // then stays a node without children.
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

        // The counters run across the whole tree and are not reset per branch, which keeps the
        // keys unique: if D0 holds E0 and E1, the first such node under D1 is E2.
        int d = 0, e = 0;
        // the components of a bill under `parent`; at `level` 3 every component is a leaf
        std::function<void(const QVariant &, const QString &, int)> components = [&](const QVariant &number,
                                                                                     const QString &parent, int level) {
            const db::RecordsetPtr rows = connection.OpenRecordset(statement, {number});
            for (; !rows->Eof(); rows->MoveNext()) {
                const QVariant dist = rows->value(QStringLiteral("DIST"));
                // A null DIST leaves the row out of the tree altogether, unlike a false one, which
                // gives a leaf.
                if (dist.isNull())
                    continue;
                QString text = RigaArtDist(*rows);
                if (rows->value(QStringLiteral("ASSIEME")).toBool())
                    text += QStringLiteral("  (") + DizionMsg(1190) + u')';
                // The stop at level 3 also ends the recursion for a bill that contains itself,
                // directly or through its components.
                if (!dist.toBool() || level == 3) {
                    window.addNode(parent, QString(), text);
                    continue;
                }
                // Only nodes that may get children need a known key: D for level 1, E for level 2.
                const QString key = (level == 1 ? QStringLiteral("D") + QString::number(d++)
                                                : QStringLiteral("E") + QString::number(e++));
                window.addNode(parent, key, text);
                const QVariant own = rows->value(QStringLiteral("NUMERO1"));
                if (billExists(own))
                    components(own, key, level + 1);
            }
        };
        components(bill.value(QStringLiteral("NUMERO")), QStringLiteral("B"), 1);

        // The phases belong to the processing schema in CODSCH, not to the bill number. The OrdCD
        // option has no say in their order, only the bill's own ORD flag.
        const db::RecordsetPtr phases = connection.OpenRecordset(
            QStringLiteral(
                "SELECT CODICE_CC, DESCRIZ_CC, UNITA_MIS1, QUANT_CC FROM tbFass WHERE CODICE = ? ORDER BY ") +
                (ownOrder ? QStringLiteral("ORD") : QStringLiteral("SQZ")),
            {bill.value(QStringLiteral("CODSCH"))});
        for (; !phases->Eof(); phases->MoveNext())
            window.addNode(QStringLiteral("C"), QString(), RigaArtDist1(*phases));

        window.resize(window.width(), ui::twipsToPixelsSize(0, 8500).height());
        // Expanding works only on items already in a tree. The phases under C and the nested bills
        // start folded.
        window.node(QStringLiteral("A"))->setExpanded(true);
        window.node(QStringLiteral("B"))->setExpanded(true);
        window.setWindowTitle(DizionMsg(335));
        // The pointer is restored before the modal show, which would otherwise keep the hourglass
        // for as long as the window is open.
        ui::setMousePointerDefault();
        window.showModal();
    });
    ui::setMousePointerDefault();
}

// Connection, bill row and window are all local and live until DiagrDist returns, which is after
// the modal show has ended.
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
    // Needed for the early return above, where DiagrDist never runs to restore the pointer.
    ui::setMousePointerDefault();
}

void DettPianif(frmDetPnf &window, db::Recordset &planning, db::Recordset *party, const QString &traceTable)
{
    // ADO counts positions from 1 and uses negative values for before the first row, after the
    // last and unknown, so this lets through only a real row.
    if (!planning.hasCurrentRecord() || planning.AbsolutePosition() <= 0)
        return;
    ui::setMousePointerHourglass();
    atRoutineBoundary(QStringLiteral("Sect. DettPianif()"), [&] {
        window.setWindowTitle(DizionMsg(1440));
        db::Connection moviment;
        moviment.Open(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("MOVIMENT.mdf")));
        // the trace table is one of the planning's own, named by the program
        static const QStringList traceTables{QStringLiteral("tbTracc"), QStringLiteral("tbTracc1"),
                                             QStringLiteral("tbTraccLanc"), QStringLiteral("tbTraccOrdOF")};
        // A table name can't be bound as a parameter, so it is matched against the fixed list
        // before it is joined into the SQL. Any other name ends the routine with no window shown.
        if (!traceTables.contains(traceTable))
            return;
        const db::RecordsetPtr traces = moviment.OpenRecordset(QStringLiteral("SELECT * FROM ") + traceTable +
                                                                   QStringLiteral(" WHERE SQZ = ? ORDER BY SQZ1"),
                                                               {planning.value(QStringLiteral("SQZ"))});
        const bool launches = traceTable == QLatin1String("tbTraccLanc");
        const bool production = traceTable == QLatin1String("tbTracc");
        // Pads on the left but never cuts: at width 7, "12" gets five blanks, while a longer
        // number keeps all its digits.
        const auto right = [](const QVariant &value, int width) {
            return value.toString().trimmed().rightJustified(width, u' ');
        };
        const auto number = [&](const QVariant &value, int width) { return right(plain(value), width); };

        window.clearNodes();
        window.addNode(QString(), QStringLiteral("A"),
                       planning.value(production ? QStringLiteral("CODART") : QStringLiteral("CODICE")).toString() +
                           u' ' + planning.value(QStringLiteral("DESCRIZION")).toString().left(40) + u' ' +
                           planning.value(QStringLiteral("UNITA_MIS1")).toString().trimmed() + u' ' +
                           plain(planning.value(QStringLiteral("QUANTITA"))));
        // A null code becomes 0 and so keeps the placeholder name set below.
        const long partyCode = planning.value(QStringLiteral("CODICE_CF")).toLongLong();
        QString partyName = QStringLiteral("* ") + DizionMsg(1395) + QStringLiteral(" *");
        // The name is read once, from the party's current row, and repeated on every line. It is
        // not compared with CODICE_CF, so the caller must have placed `party` on the matching row.
        if (partyCode > 0 && !launches && party && party->hasCurrentRecord())
            partyName = party
                            ->value(traceTable == QLatin1String("tbTraccOrdOF") ? QStringLiteral("NOMIN_CF")
                                                                                : QStringLiteral("NOMINATIVO"))
                            .toString()
                            .left(20);
        for (; !traces->Eof(); traces->MoveNext()) {
            const QVariant reference = traces->value(QStringLiteral("RIFORD"));
            const db::RecordsetPtr order = moviment.OpenRecordset(
                QStringLiteral("SELECT DATA, CODICE_CF, NOMIN_CF FROM tbMovOC WHERE NUMERO_DOC = ?"), {reference});
            // The lines already added stay, and the window still opens after the message.
            if (order->Eof()) {
                ui::MsgBox(DizionMsg(8) + u'\n' + QStringLiteral("[ ") + DizionMsg(1015) + u' ' + reference.toString() +
                               QStringLiteral(" ]"),
                           ui::vbInformation, zavroTitle);
                break;
            }
            // For launches four blanks stand in for the party code, so the columns after it keep
            // their place.
            QString text = (launches ? QStringLiteral("    ") : right(QString::number(partyCode), 4)) + u' ' +
                           partyName + QStringLiteral(" -") + DizionMsg(1314) + u' ' +
                           number(traces->value(QStringLiteral("QUANTITA")), 7);
            if (production)
                text += QStringLiteral(" -") + DizionMsg(1441) + u' ' +
                        number(traces->value(QStringLiteral("QUANTITAF")), 7) + QStringLiteral(" -") + DizionMsg(1442) +
                        u' ' + number(traces->value(QStringLiteral("QUANTITAL")), 7);
            // The date mask forces a leading zero: a DATA of 50324 is shown as 05-03-24.
            text += QStringLiteral("  ") + DizionMsg(1443) + u' ' + right(reference, 6) + QStringLiteral("  ") +
                    vb::Format(order->value(QStringLiteral("DATA")), QStringLiteral("0#-##-##")) +
                    QStringLiteral("  ") + right(order->value(QStringLiteral("CODICE_CF")), 4) + u' ' +
                    order->value(QStringLiteral("NOMIN_CF")).toString().left(20);
            window.addNode(QStringLiteral("A"), QString(), text);
        }
        window.node(QStringLiteral("A"))->setExpanded(true);
        // The title was set afresh at the start, so the suffix doesn't pile up when a window is
        // filled again. Launches get no suffix.
        if (production)
            window.setWindowTitle(window.windowTitle() + QStringLiteral(" (") + DizionMsg(1192) + u')');
        else if (traceTable != QLatin1String("tbTraccLanc"))
            window.setWindowTitle(window.windowTitle() + QStringLiteral(" (") + DizionMsg(1191) + u')');
        ui::setMousePointerDefault();
        window.showModal();
    });
    ui::setMousePointerDefault();
}
