#pragma once
// "Dettaglio Pianificazione": a small read-only tree window. Here it shows a bill of
// materials: the bill, its components down to three levels (a component that has a bill of
// its own opens onto that bill's components) and the phases of its processing schema.

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QDialog>
#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

class frmDetPnf : public QDialog
{
    Q_OBJECT
public:
    explicit frmDetPnf(QWidget *parent = nullptr);

    QTreeWidget *TreeView1;

    // Adds a node under `parent` (the root when empty) with a key, as the tree of the bill
    // names them ("A", "B", "C", "D0" …); nullptr when the parent key is unknown.
    QTreeWidgetItem *addNode(const QString &parentKey, const QString &key, const QString &text);
    QTreeWidgetItem *node(const QString &key) const;
    void clearNodes();

    // How the modal show runs (tests read the tree instead); the default shows it modally.
    static void setModalRunner(std::function<void(frmDetPnf &)> runner);
    void showModal();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QHash<QString, QTreeWidgetItem *> keys_;
    int unkeyed_ = 0;
};

// The text of a component row: code in 15, description in 50, unit in 4, the quantity.
QString RigaArtDist(db::Recordset &component);
// The text of a phase row: centre right-aligned in 4, description in 20, unit in 4, the time.
QString RigaArtDist1(db::Recordset &phase);

// Fills `window` with the tree of the bill row `bill` (NUMERO, CODICE, DESCRIZION, CODSCH,
// ORD) read on `connection` (ARTICOLI) and shows it modally.
void DiagrDist(frmDetPnf &window, db::Connection &connection, db::Recordset &bill);
// The tree of bill `number`; nothing when there is no such bill.
void VisDiagrDist(long number);
// The planning detail of the planning row `planning` (SQZ, CODART or CODICE, DESCRIZION,
// UNITA_MIS1, QUANTITA, CODICE_CF): under the row, every customer order its trace rows in
// `traceTable` (tbTracc, tbTracc1, tbTraccLanc or tbTraccOrdOF of MOVIMENT) name, with the
// party of `party`'s current row; shown modally. An order that no longer exists ends the list
// with message 8.
void DettPianif(frmDetPnf &window, db::Recordset &planning, db::Recordset *party, const QString &traceTable);
