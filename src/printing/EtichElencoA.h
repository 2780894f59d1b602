#pragma once
// The label list window: the user's own list of a label run, parties (tbEtElenco, `Tag`
// "Clienti" or "Fornitori") or articles and document rows (tbEtElencoA, `Tag`
// "Anagrafiche"), each row with its number of labels and its flag. The label window opens it
// modally from "Elenco"; the rows are filled from the party search, the article picker or a
// document's rows, and every change touches this user's rows only.

#include "platform/db/Recordset.h"

#include <QDialog>
#include <functional>

namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class Tool;
} // namespace ui

class EtichElencoA : public QDialog
{
    Q_OBJECT
public:
    explicit EtichElencoA(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBar21;
    ui::DataGrid *GridElenco;
    ui::DataControl *DatElenco;

    QString Tag() const { return tag_; }
    void setTag(const QString &tag) { tag_ = tag; }
    // Whether the list is of parties (tbEtElenco).
    bool parties() const;
    // The list's table.
    QString table() const;
    // Binds the list to this user's rows of its table; the party columns when a party list.
    bool openList();
    // Re-reads the list.
    void reload();

    // The tools, by name.
    void Carica();
    void CaricaElenco(); // "Carica Articoli": the rows of a document
    void Elimina();
    void Spazio();
    void AzzeraTutto();
    void SettaQta();
    // The flag column's button: RUN of an article row, ALTRASEDE of a party.
    void toggleFlag();

    void showModal();
    // Test hook: in place of the modal event loop, showModal shows the window and hands it
    // to the runner, then returns. Empty: the loop.
    static void setModalRunner(std::function<void(EtichElencoA &)> runner);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void toolClick(ui::Tool *tool);
    // Binds the list to this user's rows, read again.
    bool bindList();
    QString tag_;
};
