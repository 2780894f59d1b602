#pragma once
// What a clerk reads on a window: every text it shows (captions, labels, buttons, tool tips,
// tabs, grid headers, list entries, tool captions), and the words of the other language
// among them.

#include "core/GlobalConnections.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultCell.h"
#include "platform/db/Session.h"
#include "platform/widgets/CommandBar.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>

namespace windowwords
{

inline QString plainText(QString text)
{
    return text.remove(u'&').simplified();
}

// One text a window shows, and the control that shows it.
struct ShownText {
    // the control as a failure names it: its name, a tool as "bar/band/tool", a column as
    // "grid[column]", a tab as "tabs[index]"
    QString control;
    // the names of the control and of every widget that holds it, up to the window: the window
    // texts of any of them are the control's own
    QStringList holders;
    QString text;
};

// The names of `control` and of the widgets that hold it, up to `window`.
inline QStringList holderNames(QObject *control, QWidget *window)
{
    QStringList names;
    for (QObject *o = control; o; o = o->parent()) {
        if (!o->objectName().isEmpty())
            names << o->objectName();
        if (o == window)
            break;
    }
    return names;
}

// Every text `window` shows, with its control: its caption, the texts and tool tips of its
// visible controls, the captions of boxes that are empty, tab captions, grid and list headers,
// list entries, and the captions and tips of its tools.
inline QList<ShownText> shownControlTexts(QWidget *window)
{
    QList<ShownText> texts;
    const auto add = [&texts, window](QObject *control, const QString &text, const QString &part = QString()) {
        if (plainText(text).isEmpty())
            return;
        const QStringList holders = holderNames(control, window);
        // a control of no name of its own by its class in the one that holds it
        QString name = control->objectName();
        if (name.isEmpty())
            name = (holders.isEmpty() ? QString() : holders.first() + u'/') + control->metaObject()->className();
        texts << ShownText{name + part, holders, plainText(text)};
    };
    add(window, window->windowTitle());
    const auto shown = [window](QWidget *w) { return w == window || w->isVisibleTo(window); };
    const auto at = [](int index) { return u'[' + QString::number(index) + u']'; };
    // a tool's button of a command bar shows its tool, which the bar's tools below give
    const auto toolButton = [](QWidget *w) {
        auto *button = qobject_cast<QToolButton *>(w);
        if (!button || !button->defaultAction())
            return false;
        for (QObject *o = w->parent(); o; o = o->parent())
            if (qobject_cast<ui::CommandBar *>(o))
                return true;
        return false;
    };
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!shown(w) || toolButton(w))
            continue;
        add(w, w->toolTip());
        if (auto *label = qobject_cast<QLabel *>(w))
            add(w, label->text());
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            add(w, button->text());
        else if (auto *frame = qobject_cast<QGroupBox *>(w))
            add(w, frame->title());
        else if (auto *box = qobject_cast<QLineEdit *>(w))
            add(w, box->placeholderText());
        else if (auto *tabs = qobject_cast<QTabWidget *>(w))
            for (int i = 0; i < tabs->count(); ++i)
                add(w, tabs->tabText(i), at(i));
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            for (int i = 0; i < combo->count(); ++i)
                add(w, combo->itemText(i), at(i));
        else if (auto *tree = qobject_cast<QTreeWidget *>(w)) {
            if (!tree->isHeaderHidden())
                for (int c = 0; c < tree->columnCount(); ++c)
                    add(w, tree->headerItem()->text(c), at(c));
        } else if (auto *view = qobject_cast<QTableView *>(w)) {
            if (view->model() && !view->horizontalHeader()->isHidden())
                for (int c = 0; c < view->model()->columnCount(); ++c)
                    if (!view->isColumnHidden(c))
                        add(w, view->model()->headerData(c, Qt::Horizontal).toString(), at(c));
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
                const QString named = u'/' + bar->Bands(b).Name() + u'/' + tool->Name();
                if (tool->ControlType() != ui::ComboBoxTool) // a list shows its entries, not its caption
                    add(bar, tool->Caption(), named);
                add(bar, tool->ToolTipText(), named);
                for (int i = 0; i < tool->CBListCount(); ++i)
                    add(bar, tool->CBList(i), named + at(i));
            }
        }
    }
    return texts;
}

// Every text `window` shows (shownControlTexts without the controls).
inline QStringList shownTexts(QWidget *window)
{
    QStringList texts;
    for (const ShownText &shown : shownControlTexts(window))
        texts << shown.text;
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

// The window-text table as the installation holds it, read through the catalogue the program
// has open, and the texts a window shows that its own rows give in the other language.
//
// A text is of the other language on a window when a row of that window's name (any program
// group, any variant key) gives it in that language and the row's text in the user's language
// differs (beyond case and "&"), unless another row of the window gives the same text in the
// user's language (then it is both, and says nothing). A row that keeps one text in both
// languages makes it of the other language only where the table itself says which language it
// is: more of its rows translate the text than keep it, and none gives it as the translation
// of another text.
class WindowTextTable
{
public:
    // Reads tbForm through the open catalogue's connection; `us` makes Italian the other
    // language, else English.
    explicit WindowTextTable(bool us)
    {
        const auto catalogue = GConnections().ConnDizion;
        if (!catalogue || catalogue->ConnectionString.isEmpty())
            return;
        const db::QueryResult r = db::pooledSession(catalogue->ConnectionString)
                                      ->execute(QStringLiteral("SELECT CATEGORIA, OBJJ, RIF1, STRINGA1, STRINGA2 "
                                                               "FROM tbForm"));
        read_ = true;
        struct Row {
            QString window, italian, english;
        };
        QList<Row> rows;
        QHash<QString, int> translated, kept; // by the text in the other language
        QSet<QString> ownTexts;               // texts that translate another one into the user's language
        const auto otherOf = [us](const Row &row) -> const QString & { return us ? row.italian : row.english; };
        const auto ownOf = [us](const Row &row) -> const QString & { return us ? row.english : row.italian; };
        const auto keeps = [&](const Row &row) { return otherOf(row).compare(ownOf(row), Qt::CaseInsensitive) == 0; };
        for (int i = 0; i < r.rowCount; ++i) {
            const QString control = db::cell(r, i, 1).toString().trimmed();
            const QVariant index = db::cell(r, i, 2);
            // a grid's number formats and yes/no words are no caption
            if (control.startsWith(QLatin1String("Grid")) && !index.isNull() && index.toInt() >= 100)
                continue;
            const Row row{db::cell(r, i, 0).toString().trimmed(), plainText(db::cell(r, i, 3).toString()),
                          plainText(db::cell(r, i, 4).toString())};
            if (otherOf(row).isEmpty())
                continue;
            if (keeps(row)) {
                ++kept[otherOf(row)];
            } else if (!ownOf(row).isEmpty()) {
                ++translated[otherOf(row)];
                ownTexts << ownOf(row);
            }
            rows << row;
        }
        // the texts each window's rows give in the user's language where they translate
        QHash<QString, QSet<QString>> ownOn;
        for (const Row &row : std::as_const(rows))
            if (!keeps(row) && !ownOf(row).isEmpty())
                ownOn[row.window] << ownOf(row);
        for (const Row &row : std::as_const(rows)) {
            const QString &text = otherOf(row);
            if (row.window.isEmpty() || ownOn.value(row.window).contains(text))
                continue;
            if (keeps(row) && (translated.value(text) <= kept.value(text) || ownTexts.contains(text)))
                continue;
            QString &given = other_[row.window][text];
            if (given.isEmpty())
                given =
                    QStringLiteral("Italian \"") + row.italian + QStringLiteral("\", English \"") + row.english + u'"';
        }
    }

    // The table was read (the catalogue was open).
    bool read() const { return read_; }

    // The texts of `shown` (shown on a window) of the other language by the window's own rows,
    // each as: control: "text" (a row of window W: Italian "...", English "...").
    QStringList otherLanguageIn(const QList<ShownText> &shown) const
    {
        QStringList found;
        for (const ShownText &text : shown)
            for (const QString &holder : text.holders)
                if (const auto rows = other_.constFind(holder); rows != other_.cend())
                    if (const auto row = rows->constFind(text.text); row != rows->cend()) {
                        found << text.control + QStringLiteral(": \"") + text.text + QStringLiteral("\" (a row of ") +
                                     holder + QStringLiteral(": ") + *row + u')';
                        break;
                    }
        found.removeDuplicates();
        return found;
    }

private:
    bool read_ = false;
    // by window name, its texts of the other language and the texts of the row that gives each
    QHash<QString, QHash<QString, QString>> other_;
};

} // namespace windowwords
