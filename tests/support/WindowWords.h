#pragma once
// What a clerk reads on a window: every text it shows (captions, labels, buttons, tool tips,
// tabs, grid headers, list entries, tool captions), and the words of the other language
// among them.

#include "platform/widgets/CommandBar.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QStringList>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QWidget>

namespace windowwords
{

inline QString plainText(QString text)
{
    return text.remove(u'&').simplified();
}

// Every text `window` shows: its caption, the texts and tool tips of its visible controls,
// the captions of boxes that are empty, tab captions, grid and list headers, list entries, and
// the captions and tips of its tools.
inline QStringList shownTexts(QWidget *window)
{
    QStringList texts{window->windowTitle()};
    const auto add = [&texts](const QString &text) {
        if (!plainText(text).isEmpty())
            texts << plainText(text);
    };
    const auto shown = [window](QWidget *w) { return w == window || w->isVisibleTo(window); };
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!shown(w))
            continue;
        add(w->toolTip());
        if (auto *label = qobject_cast<QLabel *>(w))
            add(label->text());
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            add(button->text());
        else if (auto *frame = qobject_cast<QGroupBox *>(w))
            add(frame->title());
        else if (auto *box = qobject_cast<QLineEdit *>(w))
            add(box->placeholderText());
        else if (auto *tabs = qobject_cast<QTabWidget *>(w))
            for (int i = 0; i < tabs->count(); ++i)
                add(tabs->tabText(i));
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            for (int i = 0; i < combo->count(); ++i)
                add(combo->itemText(i));
        else if (auto *tree = qobject_cast<QTreeWidget *>(w)) {
            if (!tree->isHeaderHidden())
                for (int c = 0; c < tree->columnCount(); ++c)
                    add(tree->headerItem()->text(c));
        } else if (auto *view = qobject_cast<QTableView *>(w)) {
            if (view->model() && !view->horizontalHeader()->isHidden())
                for (int c = 0; c < view->model()->columnCount(); ++c)
                    if (!view->isColumnHidden(c))
                        add(view->model()->headerData(c, Qt::Horizontal).toString());
        }
    }
    for (ui::CommandBar *bar : window->findChildren<ui::CommandBar *>()) {
        if (!shown(bar))
            continue;
        for (int b = 0; b < bar->BandCount(); ++b) {
            if (!bar->Bands(b).Visible())
                continue;
            for (ui::Tool *tool : bar->Bands(b).tools()) {
                if (!tool->Visible())
                    continue;
                if (tool->ControlType() != ui::ComboBoxTool) // a list shows its entries, not its caption
                    add(tool->Caption());
                add(tool->ToolTipText());
                for (int i = 0; i < tool->CBListCount(); ++i)
                    add(tool->CBList(i));
            }
        }
    }
    return texts;
}

// Capitalised Italian words of the program's windows that no English window shows (data is
// written in capitals and stays out of it).
inline const QStringList &italianWords()
{
    static const QStringList words = {QStringLiteral("Descrizione"),  QStringLiteral("Codice"),
                                      QStringLiteral("Cliente"),      QStringLiteral("Clienti"),
                                      QStringLiteral("Nominativo"),   QStringLiteral("Indirizzo"),
                                      QStringLiteral("Causale"),      QStringLiteral("Causali"),
                                      QStringLiteral("Stampa"),       QStringLiteral("Stampe"),
                                      QStringLiteral("Uscita"),       QStringLiteral("Messaggio"),
                                      QStringLiteral("Simulazione"),  QStringLiteral("Aiuto"),
                                      QStringLiteral("Importo"),      QStringLiteral("Quantità"),
                                      QStringLiteral("Scadenza"),     QStringLiteral("Scadenze"),
                                      QStringLiteral("Conferma"),     QStringLiteral("Fattura"),
                                      QStringLiteral("Fatture"),      QStringLiteral("Ricerca"),
                                      QStringLiteral("Elenco"),       QStringLiteral("Totale"),
                                      QStringLiteral("Risorsa"),      QStringLiteral("Banca"),
                                      QStringLiteral("Prezzo"),       QStringLiteral("Sconto"),
                                      QStringLiteral("Articolo"),     QStringLiteral("Articoli"),
                                      QStringLiteral("Aggiorna"),     QStringLiteral("Visualizza"),
                                      QStringLiteral("Ordinamento"),  QStringLiteral("Commessa"),
                                      QStringLiteral("Commesse"),     QStringLiteral("Movimento"),
                                      QStringLiteral("Movimenti"),    QStringLiteral("Seleziona"),
                                      QStringLiteral("Selezionare"),  QStringLiteral("Anteprima"),
                                      QStringLiteral("Inserisce"),    QStringLiteral("Documento"),
                                      QStringLiteral("Spazio"),       QStringLiteral("Inversione"),
                                      QStringLiteral("Deposito"),     QStringLiteral("Fornitore"),
                                      QStringLiteral("Fornitori"),    QStringLiteral("Variante"),
                                      QStringLiteral("Numero"),       QStringLiteral("Allarmi"),
                                      QStringLiteral("Priorità"),     QStringLiteral("Consiglio"),
                                      QStringLiteral("Centro"),       QStringLiteral("Voce"),
                                      QStringLiteral("Scarica"),      QStringLiteral("Crea"),
                                      QStringLiteral("Cancella"),     QStringLiteral("Dettaglio"),
                                      QStringLiteral("Solo"),         QStringLiteral("Colli"),
                                      QStringLiteral("Omaggio"),      QStringLiteral("Escluso"),
                                      QStringLiteral("Stato"),        QStringLiteral("Riga"),
                                      QStringLiteral("Righe"),        QStringLiteral("Lavorazioni"),
                                      QStringLiteral("Lavorazione"),  QStringLiteral("Anno"),
                                      QStringLiteral("Reparto"),      QStringLiteral("Prodotto"),
                                      QStringLiteral("Città"),        QStringLiteral("Testata"),
                                      QStringLiteral("Aliquota"),     QStringLiteral("Conto"),
                                      QStringLiteral("Conti"),        QStringLiteral("Piano"),
                                      QStringLiteral("Scheda"),       QStringLiteral("Esercizio"),
                                      QStringLiteral("Magazzino"),    QStringLiteral("Lotto"),
                                      QStringLiteral("Listino"),      QStringLiteral("Valuta"),
                                      QStringLiteral("Giorni"),       QStringLiteral("Mese"),
                                      QStringLiteral("Nuovo"),        QStringLiteral("Nuova"),
                                      QStringLiteral("Salva"),        QStringLiteral("Modifica"),
                                      QStringLiteral("Esegui"),       QStringLiteral("Chiudi"),
                                      QStringLiteral("Tutti"),        QStringLiteral("Tutte"),
                                      QStringLiteral("Periodo"),      QStringLiteral("Sede"),
                                      QStringLiteral("Agente"),       QStringLiteral("Vettore"),
                                      QStringLiteral("Pagamento"),    QStringLiteral("Incasso"),
                                      QStringLiteral("Entrata"),      QStringLiteral("Saldo"),
                                      QStringLiteral("Dare"),         QStringLiteral("Avere"),
                                      QStringLiteral("Contabile"),    QStringLiteral("Riepilogo"),
                                      QStringLiteral("Analisi"),      QStringLiteral("Costi"),
                                      QStringLiteral("Ricavi"),       QStringLiteral("Spese"),
                                      QStringLiteral("Operatore"),    QStringLiteral("Distinta"),
                                      QStringLiteral("Materiali"),    QStringLiteral("Consegna"),
                                      QStringLiteral("Ordine"),       QStringLiteral("Ordini"),
                                      QStringLiteral("Preventivo"),   QStringLiteral("Preventivi"),
                                      QStringLiteral("Tipo"),         QStringLiteral("Etichette"),
                                      QStringLiteral("Modulo"),       QStringLiteral("Moduli"),
                                      QStringLiteral("Utente"),       QStringLiteral("Utenti"),
                                      QStringLiteral("Impostazioni"), QStringLiteral("Ditta"),
                                      QStringLiteral("Azienda"),      QStringLiteral("Archivi"),
                                      QStringLiteral("Condizioni"),   QStringLiteral("Campo"),
                                      QStringLiteral("Valore"),       QStringLiteral("Classificazione"),
                                      QStringLiteral("Contratti"),    QStringLiteral("Rata"),
                                      QStringLiteral("Partita"),      QStringLiteral("Telefono"),
                                      QStringLiteral("Lingua"),       QStringLiteral("Gruppo"),
                                      QStringLiteral("Famiglia"),     QStringLiteral("Giacenza"),
                                      QStringLiteral("Carico"),       QStringLiteral("Scarico"),
                                      QStringLiteral("Peso"),         QStringLiteral("Imponibile"),
                                      QStringLiteral("Imposta"),      QStringLiteral("Ritenuta"),
                                      QStringLiteral("Registro"),     QStringLiteral("Stampante"),
                                      QStringLiteral("Orizzontale"),  QStringLiteral("Verticale"),
                                      QStringLiteral("Registra"),     QStringLiteral("Prelievo"),
                                      QStringLiteral("Giornale"),     QStringLiteral("Provvigione"),
                                      QStringLiteral("Unità"),        QStringLiteral("Tessera"),
                                      QStringLiteral("Punti"),        QStringLiteral("Ricarico"),
                                      QStringLiteral("Evasione"),     QStringLiteral("Evaso"),
                                      QStringLiteral("Chiusa"),       QStringLiteral("Aperta"),
                                      QStringLiteral("Inizio"),       QStringLiteral("Fine"),
                                      QStringLiteral("Soggetto"),     QStringLiteral("Entrate"),
                                      QStringLiteral("Uscite")};
    return words;
}

// Capitalised English words of the program's windows that no Italian window shows.
inline const QStringList &englishWords()
{
    static const QStringList words = {
        QStringLiteral("Description"), QStringLiteral("Code"),      QStringLiteral("Customer"),
        QStringLiteral("Supplier"),    QStringLiteral("Print"),     QStringLiteral("Exit"),
        QStringLiteral("Search"),      QStringLiteral("Delete"),    QStringLiteral("Amount"),
        QStringLiteral("Quantity"),    QStringLiteral("Price"),     QStringLiteral("Discount"),
        QStringLiteral("Total"),       QStringLiteral("Totals"),    QStringLiteral("Update"),
        QStringLiteral("Confirm"),     QStringLiteral("Date"),      QStringLiteral("Payment"),
        QStringLiteral("Receipt"),     QStringLiteral("Bank"),      QStringLiteral("Account"),
        QStringLiteral("Year"),        QStringLiteral("Number"),    QStringLiteral("Row"),
        QStringLiteral("Document"),    QStringLiteral("Invoice"),   QStringLiteral("Item"),
        QStringLiteral("Article"),     QStringLiteral("Save"),      QStringLiteral("Help"),
        QStringLiteral("Preview"),     QStringLiteral("Settings"),  QStringLiteral("Company"),
        QStringLiteral("Name"),        QStringLiteral("Address"),   QStringLiteral("City"),
        QStringLiteral("Notes"),       QStringLiteral("Warehouse"), QStringLiteral("Job"),
        QStringLiteral("Jobs"),        QStringLiteral("Quote"),     QStringLiteral("Type"),
        QStringLiteral("Select"),      QStringLiteral("Status"),    QStringLiteral("Filter"),
        QStringLiteral("Due"),         QStringLiteral("Rate"),      QStringLiteral("Group"),
        QStringLiteral("Cost"),        QStringLiteral("Costs"),     QStringLiteral("Revenues"),
        QStringLiteral("Balance"),     QStringLiteral("Working"),   QStringLiteral("Delivery"),
        QStringLiteral("Order"),       QStringLiteral("Orders"),    QStringLiteral("Edit"),
        QStringLiteral("Run"),         QStringLiteral("Close"),     QStringLiteral("Open"),
        QStringLiteral("Users"),       QStringLiteral("User"),      QStringLiteral("Language")};
    return words;
}

// The texts of `texts` that hold one of `words` as a whole word.
inline QStringList textsWithWords(const QStringList &texts, const QStringList &words)
{
    QStringList found;
    for (const QString &text : texts)
        for (const QString &word : words)
            if (text.contains(QRegularExpression(QStringLiteral("(?<![\\w'])") + QRegularExpression::escape(word) +
                                                     QStringLiteral("(?![\\w'])"),
                                                 QRegularExpression::UseUnicodePropertiesOption)))
                found << text;
    found.removeDuplicates();
    return found;
}

// The Italian words of `texts` that `italianWords` lists.
inline QStringList italianIn(const QStringList &texts)
{
    return textsWithWords(texts, italianWords());
}

// The English words of `texts` that `englishWords` lists.
inline QStringList englishIn(const QStringList &texts)
{
    return textsWithWords(texts, englishWords());
}

// The entries of `forbidden` that `texts` holds whole.
inline QStringList foundIn(const QStringList &texts, const QStringList &forbidden)
{
    QStringList found;
    for (const QString &text : forbidden)
        if (texts.contains(plainText(text)))
            found << text;
    return found;
}

} // namespace windowwords
