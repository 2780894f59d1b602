/*
 * Decides which fields, search buttons and tools of the print selection window are usable, from
 * the window's family (Tag) and the number and caption of the chosen option. applyOptionRules
 * resets the widgets, runs the first fitting row of a family table over a shared RuleRun, then
 * applies closing rules and enables and fills the dates. The state lives in the widgets
 * themselves: the caption is kept in Frame1's "Tag" property and the purpose of a search button in
 * its tooltip, and the search functions later read both. Separate checks tell whether preview or
 * print has the fields it needs. The searches go through window requests and answer "not
 * available" when no handler is found.
 */
#include "printing/PrintSelectionRules.h"

#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/WindowRequests.h"
#include "core/windows/NotAvailable.h"
#include "core/windows/ToolbarPictures.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/MaskEdBox.h"
#include "printing/frmSqlXX.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <vector>

namespace
{

// These texts are keys as well as titles: they are compared character by character with the
// window's Tag(), so a changed accent, space or dot makes a family miss its rules.
const QString tesoreria = QStringLiteral("Stampe Tesoreria");
const QString commesse = QStringLiteral("Stampe Commesse");
const QString analisiCommesse = QStringLiteral("Analisi Commesse");
const QString distinte = QStringLiteral("Stampe Distinte");
const QString ordini = QStringLiteral("Stampe Ordini");
const QString articoli = QStringLiteral("Stampe Articoli");
const QString fatturati = QStringLiteral("Fatturati Clienti/Fornitori ...");
const QString scontrini = QStringLiteral("Stampe Scontrini");
const QString videate = QStringLiteral("Stampe Videate");
const QString agenteOpzioni = QStringLiteral("Stampe Agente: opzioni");

bool isAgentFamily(const QString &family)
{
    // A prefix test, so "Stampe Agente: opzioni" belongs to the family too; code that needs that
    // one alone compares with agenteOpzioni.
    return family.startsWith(QLatin1String("Stampe Agente"));
}

bool filled(const ui::MaskEdBox *box)
{
    // A box holding nothing but blanks counts as empty.
    return !box->ClipText().trimmed().isEmpty();
}

// The working date's day and month ("0#-##-##", first six characters).
QString workingDayMonth()
{
    // A DataLavoro beginning "1503" gives "15-03-"; the trailing dash lets callers append a
    // two-digit year directly.
    const QString d = GSession().DataLavoro;
    return d.left(2) + u'-' + d.mid(2, 2) + u'-';
}

// Enables what is wanted but disables neither box, so the caller must have switched both off
// before. A date already in a box is kept; only an empty one gets a default.
void setDates(frmSqlXX &w, bool from, bool to, const QString &year)
{
    // Both labels go on even if just one of the two dates is wanted.
    w.Label1->setEnabled(from || to);
    w.Label2->setEnabled(from || to);
    if (from) {
        w.MaskEdBox1->setEnabled(true);
        // With the to-date box hidden, the single date left defaults to the working day; otherwise
        // the period starts on 1 January. With year "24" and working day 15 March that is
        // "15-03-24" against "01-01-24". isHidden() reports an explicit hide, so the test also
        // holds while the window itself is not yet shown.
        if (!filled(w.MaskEdBox1))
            w.MaskEdBox1->setText(w.MaskEdBox2->isHidden() ? workingDayMonth() + year
                                                           : QStringLiteral("01-01-") + year);
    }
    if (to) {
        w.MaskEdBox2->setEnabled(true);
        if (!filled(w.MaskEdBox2))
            w.MaskEdBox2->setText(workingDayMonth() + year);
    }
}

QString ruleYear(const frmSqlXX &w)
{
    // For the two job families the year typed in Text1 takes precedence, cut to its last two
    // characters: "2023" gives "23". A blank Text1 falls back to the session's year.
    if ((w.Tag() == commesse || w.Tag() == analisiCommesse) && !w.Text1->text().trimmed().isEmpty())
        return w.Text1->text().trimmed().right(2);
    return GSession().AnnoTab;
}

void fillFromVocabulary(QComboBox *combo, int category, int mode)
{
    DizionCmbBx(category, mode, combo, -1);
}

// One run of the option rules.
struct RuleRun {
    // A reference: the rows change the live window while they run, and r.F and r.T collect what
    // setDates applies at the end.
    frmSqlXX &w;
    QString family;
    QString c;  // the first caption of the chosen option
    int chosen; // the number of the chosen option
    // F asks for the from-date and T for the to-date. Rows commonly end with F = T, which gives
    // both dates or neither.
    bool F = false;
    bool T = false;
    // Set by a row whose option must not get the closing rules of applyOptionRules; the dates are
    // still handled.
    bool skipClosing = false;

    bool opt(std::initializer_list<int> numbers) const
    {
        // True if the chosen number is in the list, so opt({2, 3}) reads as "option 2 or 3".
        for (int n : numbers)
            if (chosen == n)
                return true;
        return false;
    }
    QString tag(int n) const { return w.optionTag(n); }
    ui::Tool &print() const { return w.tool(QStringLiteral("Stampa")); }
};

// A row of the family table: the families it serves (a text ending in "*" serves every
// family beginning so), when it applies, and what it does.
struct FamilyRule {
    // Matched by servesFamily; a row is used only if `when` agrees as well, so several rows may
    // serve one family for different options.
    QStringList families;
    std::function<bool(const RuleRun &)> when;
    std::function<void(RuleRun &)> apply;
};

bool servesFamily(const FamilyRule &rule, const QString &family)
{
    for (const QString &f : rule.families) {
        // For a text such as "Stampe*" the last character is dropped and the rest must begin the
        // family's name; without the star the names must be equal.
        if (f.endsWith(u'*') ? family.startsWith(f.chopped(1)) : family == f)
            return true;
    }
    return false;
}

// Declared ahead because the table below refers to it, while its body comes after the table.
void customerAgentJobRule(RuleRun &r);

const std::vector<FamilyRule> &familyRules()
{
    // Built on the first call and shared afterwards. applyOptionRules stops at the first row that
    // fits, so a more general row placed before a narrower one of the same family would hide it.
    // An option with no row, such as 9 of "Stampe Articoli", keeps the defaults, F = T.
    static const std::vector<FamilyRule> rules{
        {{QStringLiteral("Movimenti Beni"), QStringLiteral("Stampe Movimenti"), QStringLiteral("Beni Strumentali")},
         [](const RuleRun &r) {
             // Option 1 of "Stampe Movimenti" and option 4 of "Beni Strumentali" are left out and
             // keep the defaults.
             return r.family == QLatin1String("Movimenti Beni") ||
                    (r.family == QLatin1String("Stampe Movimenti") && !r.opt({1})) ||
                    (r.family == QLatin1String("Beni Strumentali") && !r.opt({4}));
         },
         [](RuleRun &r) {
             r.w.Command3->setEnabled(true);
             r.w.MaskEdBox3->clear();
             // For this option the subject is typed into MaskEdBox3 instead of searched, so button
             // and box swap their states.
             if (r.family == QLatin1String("Movimenti Beni") && r.opt({5})) {
                 r.w.Command3->setEnabled(false);
                 r.w.MaskEdBox3->setEnabled(true);
             }
             if ((r.family == QLatin1String("Beni Strumentali") && r.opt({2})) ||
                 (r.family == QLatin1String("Stampe Movimenti") && r.opt({3, 4}))) {
                 r.w.Command3->setEnabled(false);
                 // Among the cases let in above, 4 can only be "Stampe Movimenti": it gets neither
                 // the button nor the box, as MaskEdBox3 was disabled before the rows ran.
                 if (!r.opt({4})) {
                     r.w.MaskEdBox3->setEnabled(true);
                     r.w.MaskEdBox3->setFocus();
                 }
             }
             r.F = r.T;
         }},
        {{articoli},
         [](const RuleRun &r) { return r.opt({2}); },
         [](RuleRun &r) {
             r.w.Check1->setEnabled(true);
             r.w.Command3->setEnabled(true);
             r.w.Command6->setEnabled(true);
             r.w.Command66->setEnabled(true);
             // openThirdSubjectSearch chooses its list by this tooltip; 1132 is not one of the
             // texts it tests for, so the button opens the "Marche" list.
             r.w.Command66->setToolTip(DizionMsg(1132));
             r.print().setEnabled(true);
             r.w.MaskEdBox3->clear();
             // T is left alone, so this option asks for a to-date without a from-date.
             r.F = false;
         }},
        {{articoli},
         [](const RuleRun &r) { return r.opt({3}); },
         [](RuleRun &r) {
             // The order matters: F takes T's value before T is cleared, which leaves a from-date
             // alone. Swapped, both dates would be lost.
             r.F = r.T;
             r.T = false;
         }},
        {{articoli},
         [](const RuleRun &r) {
             return r.opt({4, 5, 10});
         },
         [](RuleRun &r) {
             // Options 4, 5 and 10 have no dates, and 10 has no subject search either.
             if (!r.opt({10}))
                 r.w.Command3->setEnabled(true);
             r.F = false;
             r.T = false;
         }},
        {{articoli},
         [](const RuleRun &r) {
             return r.opt({6, 7});
         },
         [](RuleRun &r) {
             // the current article of the article window "Uno": not a window of this program
             r.w.Command3->setEnabled(true);
             r.print().setEnabled(true);
             r.F = r.T;
         }},
        {{articoli},
         [](const RuleRun &r) { return r.opt({8}); },
         [](RuleRun &r) {
             r.w.Command6->setVisible(false);
             for (ui::MaskEdBox *box : {r.w.MaskEdBox4, r.w.MaskEdBox6}) {
                 // Fifteen characters replace the 40 and 20 that applyOptionRules sets in these
                 // boxes; its next run restores the wider masks, so nothing has to be undone here.
                 box->setMask(QStringLiteral(">") + QString(15, u'&'));
                 box->setEnabled(true);
             }
             r.w.MaskEdBox4->setToolTip(DizionMsg(981));
             r.w.MaskEdBox6->setToolTip(DizionMsg(825));
             // Comes after the loop because Qt gives no focus to a disabled widget, and MaskEdBox4
             // was disabled before the rows ran.
             r.w.MaskEdBox4->setFocus();
             r.F = r.T;
         }},
        {{QStringLiteral("Stampe Estratto Conto"), agenteOpzioni, QStringLiteral("Stampe Clienti"),
          QStringLiteral("Stampe Fornitori"), commesse, analisiCommesse},
         [](const RuleRun &) { return true; },
         customerAgentJobRule},
        {{ordini},
         [](const RuleRun &) { return true; },
         [](RuleRun &r) {
             // Option 5 counts only if its tag begins with "Tracciabilità": the same number can
             // stand for different prints, so number and tag are tested together.
             if (r.opt({2, 3, 8}) || (r.opt({5}) && r.tag(5).startsWith(QLatin1String("Tracciabilità")))) {
                 r.w.Command3->setEnabled(true);
                 if (r.opt({3}) && r.tag(3).endsWith(QLatin1String("Cliente")))
                     r.w.Command6->setEnabled(true);
             }
             if (r.opt({2, 3, 8}) || (r.opt({4}) && r.tag(4) != QLatin1String("Videata + dati")))
                 r.w.Check1->setEnabled(true);
             if (r.opt({2}))
                 r.w.MaskEdBox5->setEnabled(true);
             // firstState switches this label and combo off for orders; choosing any option brings
             // them back.
             r.w.Label3->setEnabled(true);
             r.w.Combo1->setEnabled(true);
             r.F = r.T;
         }},
        {{distinte},
         [](const RuleRun &) { return true; },
         [](RuleRun &r) {
             // applyOptionRules skips its general clearing for this family, so the row resets the
             // level choice, the subject boxes and the search button itself.
             r.w.Label3->setEnabled(false);
             r.w.Combo1->setEnabled(false);
             r.w.Combo1->setCurrentIndex(0);
             // Options 5, 6, 7 and 9, and 8 when it is the inventory, have no level choice; their
             // combo stays disabled at the first entry.
             const bool noLevel =
                 (r.opt({8}) && r.tag(8) == QLatin1String("Inventario Distinte")) || r.opt({5, 6, 7, 9});
             r.w.Label3->setEnabled(!noLevel);
             r.w.Combo1->setEnabled(!noLevel);
             r.w.MaskEdBox3->clear();
             r.w.MaskEdBox5->clear();
             r.w.Command3->setEnabled(false);
             if (r.opt({4})) {
                 // the article of the bill-of-materials window "Quattrocento": not a window
                 // of this program
                 r.w.Command3->setEnabled(true);
                 // Index 3 is the fourth entry and replaces the 0 set above, so this line must
                 // come after that reset.
                 r.w.Combo1->setCurrentIndex(3);
             }
             // Option 3 shows two combos in place of the subject widgets. applyOptionRules
             // reverses this swap at the start of its next run, so a widget added to this list
             // must be added there too.
             if (r.opt({3})) {
                 r.w.Combo2->setVisible(true);
                 r.w.Combo2->setCurrentIndex(0);
                 r.w.Combo500->setVisible(true);
                 r.w.Combo500->setCurrentIndex(0);
                 for (QWidget *hidden : {static_cast<QWidget *>(r.w.Command6), static_cast<QWidget *>(r.w.MaskEdBox3),
                                         static_cast<QWidget *>(r.w.Command3), static_cast<QWidget *>(r.w.MaskEdBox5),
                                         static_cast<QWidget *>(r.w.Check1)})
                     hidden->setVisible(false);
             }
             // Options 2 and 3 get both dates and the others neither. F is worked out first
             // because it reads T.
             r.F = r.opt({2, 3}) && r.T;
             if (!r.opt({2, 3}))
                 r.T = false;
         }},
        {{videate},
         [](const RuleRun &) { return true; },
         [](RuleRun &r) {
             if (r.opt({3}) && r.tag(3) == QLatin1String("Disponib. Materiale Magazzino")) {
                 r.F = false;
                 r.T = false;
                 // Leaves the option without dates and keeps the closing rules, such as the reset
                 // of Check2 and Check3, away from it.
                 r.skipClosing = true;
                 return;
             }
             if ((r.opt({3}) && r.tag(3) != QLatin1String("Videata + Fatturato/Cliente")) ||
                 (r.opt({4}) && (r.tag(4) == QLatin1String("Lista Fatture con Conai") ||
                                 r.tag(4) == QLatin1String("Riepilogo Spedizioni"))) ||
                 (r.opt({6}) && r.tag(6) == QLatin1String("Vendite Accorpate per Articolo")))
                 r.w.Command3->setEnabled(true);
             if (r.opt({5}) && r.tag(5) == QLatin1String("Fatturati per Nazione")) {
                 r.w.Command66->setEnabled(true);
                 // This text is what makes openThirdSubjectSearch open the "Province" list; change
                 // the message number in both places.
                 r.w.Command66->setToolTip(DizionMsg(1345));
             }
             r.F = r.T;
         }},
        {{fatturati},
         [](const RuleRun &) { return true; },
         [](RuleRun &r) {
             r.w.Command3->setEnabled(true);
             // Options 4 and 5 get both searches and the code box, 7 the code box without the
             // second search, and the rest the main search alone.
             if (r.opt({4, 5}))
                 r.w.Command6->setEnabled(true);
             if (r.opt({4, 5, 7}))
                 r.w.MaskEdBox5->setEnabled(true);
             r.print().setEnabled(true);
             r.F = r.T;
         }},
        {{scontrini},
         [](const RuleRun &) { return true; },
         [](RuleRun &r) {
             // The focus for options 2, 5 and 6 is set at the end of applyOptionRules, where it is
             // known whether the window is visible.
             if (r.opt({2, 5}))
                 r.w.MaskEdBox3->setEnabled(true);
             if (r.opt({2, 3, 4, 7}))
                 r.w.Command3->setEnabled(true);
             if (r.opt({6})) {
                 for (ui::MaskEdBox *box : {r.w.MaskEdBox4, r.w.MaskEdBox6}) {
                     box->setMask(QStringLiteral(">") + QString(15, u'&'));
                     box->setEnabled(true);
                 }
             }
             r.w.Label3->setEnabled(true);
             // The label is enabled for each option of this family, but the combo can be used only
             // with option 7.
             r.w.Combo1->setEnabled(r.opt({7}));
             // the values of the cash-receipt window "Sessanta": not a window of this program
             r.F = r.T;
         }},
        {{QStringLiteral("Stampe Trasporti")},
         [](const RuleRun &) { return true; },
         [](RuleRun &r) {
             // The argument is the condition itself, so the button is also switched off when the
             // option is not 3 or 4.
             r.w.Command3->setEnabled(r.opt({3, 4}));
             r.w.MaskEdBox4->setEnabled(r.opt({4}));
             if (r.opt({4}))
                 r.w.MaskEdBox4->setFocus();
             r.F = r.T;
         }},
        {{QStringLiteral("Stampe Contratti/Attività")},
         [](const RuleRun &r) { return r.opt({2}); },
         [](RuleRun &r) {
             r.w.MaskEdBox5->setEnabled(true);
             r.w.MaskEdBox5->setFocus();
             r.F = r.T;
         }},
    };
    return rules;
}

// Serves customers, suppliers, statements, agent options and both job families. Label3 works as a
// flag here: it is switched off, the cases that need the combo switch it on, and the end of the
// function enables Combo1 from it.
void customerAgentJobRule(RuleRun &r)
{
    frmSqlXX &w = r.w;
    const QString &c = r.c;
    // Outside these cases the dates are dropped: T goes false and the last line copies it to F.
    // Keeping T does not switch it on, so an agent option such as "Clienti degli Agenti", listed
    // in optionsWithoutToDate, still has no dates.
    const bool keepT = (r.opt({2}) && r.tag(2) == QLatin1String("Elenco Lavoraz./Operat.")) ||
                       (r.family == analisiCommesse && r.opt({3, 4, 7})) || r.family == agenteOpzioni ||
                       c == QLatin1String("Stampa Commissioni") || c == QLatin1String("Lista Articoli/Lavoraz. ...") ||
                       c == QLatin1String("Dettaglio completo (Liste Prelievo)");
    if (!keepT)
        r.T = false;
    if ((r.family == QLatin1String("Stampe Clienti") && r.opt({2, 3, 8})) ||
        (r.family == QLatin1String("Stampe Fornitori") && r.opt({5}))) {
        w.Command3->setEnabled(true);
        w.Check1->setToolTip(DizionMsg(1013));
        // In this branch 8 can only be customers and 5 only suppliers. Customer options 2 and 3
        // get the tooltip but their check box stays disabled.
        if (r.opt({8, 5}))
            w.Check1->setEnabled(true);
    }
    if (r.family == commesse && r.opt({2})) {
        w.Check1->setEnabled(true);
        w.Check1->setToolTip(QString());
    }
    // Must come before the cases below; otherwise a label left on by an earlier option would
    // enable Combo1 at the end.
    w.Label3->setEnabled(false);
    if (r.family == commesse && r.opt({6}) && r.tag(6) == QLatin1String("Ore Differenza")) {
        w.Label3->setEnabled(true);
        // firstState compares this property with "Righe Evase", so with this value it leaves
        // Combo1 disabled for the job families.
        w.Label3->setProperty("Tag", QStringLiteral("Stato Evas."));
        w.Label3->setText(DizionMsg(959));
        fillFromVocabulary(w.Combo1, 10, 1);
    }
    if ((r.family == commesse && c != QLatin1String("Stampa Documento") &&
         c != QLatin1String("Preventivi-Consuntivi")) ||
        r.family == analisiCommesse) {
        // Option 7 of the job analysis gets no searches, but the caption cases further down still
        // apply to it.
        if (!(r.family == analisiCommesse && r.opt({7}))) {
            static const QStringList noSearch{QStringLiteral("Solo Articoli"),
                                              QStringLiteral("Testata e Note"),
                                              QStringLiteral("Stampa Commissioni"),
                                              QStringLiteral("Lista Articoli/Lavoraz. ..."),
                                              QStringLiteral("Lista Centri Produzione"),
                                              QStringLiteral("Lista Costi Produzione"),
                                              QStringLiteral("Dettaglio completo (Liste Prelievo)")};
            // These captions keep both search buttons disabled, as applyOptionRules left them.
            const bool excluded = c.startsWith(QLatin1String(" Videata")) ||
                                  c.startsWith(QLatin1String("Lista Prelievo")) || noSearch.contains(c);
            if (!excluded) {
                w.Command3->setEnabled(true);
                w.Command6->setEnabled(true);
                if (r.opt({2}))
                    w.MaskEdBox6->setEnabled(true);
            }
        }
        if (c == QLatin1String("Lista Articoli/Lavoraz. ...")) {
            w.Label3->setEnabled(true);
            w.Label3->setText(DizionMsg(959));
            fillFromVocabulary(w.Combo1, 11, 10);
        }
        // The label is enough: the combo keeps the entries it already has and is enabled at the
        // end of the function.
        if (c == QLatin1String("Lista Costi Produzione") || c == QLatin1String("Lista Prelievo (Q.tà)") ||
            c == QLatin1String("Lista Prelievo (Q.tà/Dispon.)"))
            w.Label3->setEnabled(true);
        if (c.startsWith(QLatin1String("Lista Prelievo"))) {
            // Three characters replace the usual twenty. The box is typed into directly, since
            // captions with this beginning were excluded from the searches above.
            w.MaskEdBox6->setMask(QStringLiteral(">&&&"));
            w.MaskEdBox6->setEnabled(true);
            w.MaskEdBox6->setToolTip(DizionMsg(1348));
        }
    }
    // Done after the possible refills. Without Label3 the combo ends disabled with no entry
    // selected; with it the first entry is chosen.
    w.Combo1->setCurrentIndex(-1);
    w.Combo1->setEnabled(false);
    if (w.Label3->isEnabled() && c != QLatin1String("Stampa Documento")) {
        w.Combo1->setEnabled(true);
        w.Combo1->setCurrentIndex(0);
    }
    r.F = r.T;
}

// The families without option rules.
const QStringList &familiesWithoutRules()
{
    // For these families applyOptionRules stores the caption and returns, so fields, buttons and
    // dates stay as they were.
    static const QStringList families{
        QStringLiteral("Stampe Produzione"),         QStringLiteral("Stampe Contabilità"),
        QStringLiteral("Stampe Prima Nota"),         QStringLiteral("Stampa Inventario"),
        QStringLiteral("Gestione Articoli"),         QStringLiteral("Stampe Risorse"),
        QStringLiteral("Stampe Partitari"),          QStringLiteral("Stampe Contratti/Area"),
        QStringLiteral("Stampe Contratti/Chiamate"), QStringLiteral("Stampe Scadenzario Ordini"),
        QStringLiteral("Stampe Carichi Produzione"), QStringLiteral("Elenco Non Conformità")};
    return families;
}

// The options whose to-date is not wanted.
const QStringList &optionsWithoutToDate()
{
    // Since no row sets T back to true, and F is taken from T or cleared, a caption listed here
    // ends with neither date. The bill-of-materials family does not consult this list.
    static const QStringList captions{QStringLiteral("Videata + dati"),
                                      QStringLiteral("Videata + Fatturato/Cliente"),
                                      QStringLiteral("Videata Scadenze Suddivise"),
                                      QStringLiteral("Articoli con carichi negativi"),
                                      QStringLiteral("Costo Acquisto e Residuo"),
                                      QStringLiteral("Lista Articoli Documento/i"),
                                      QStringLiteral("Situazione Punti Clienti"),
                                      QStringLiteral("Clienti degli Agenti"),
                                      QStringLiteral("Categorie Agenti"),
                                      QStringLiteral("Calcolo Contrib. Conai"),
                                      QStringLiteral("Scadenze+++")};
    return captions;
}

} // namespace

void firstActivation(frmSqlXX &w)
{
    // the window's texts, then those of the caller's own variant
    DizionForm(0, w.objectName(), &w);
    // Runs second so that the variant's texts are applied over the general ones; an empty vrf
    // means no variant.
    if (!w.vrf->text().isEmpty())
        DizionForm(0, w.objectName(), &w, w.vrf->text());
    // The comparison reads the button texts as the DizionForm calls above leave them, so it has to
    // follow them.
    if (GLocale().Iso == QLatin1String("US")) {
        if (w.Opt4->text() == QLatin1String("Lista Fatture con Conai"))
            w.Opt4->setText(QStringLiteral("....."));
        if (w.Opt10->text() == QLatin1String("Calcolo Contrib. Conai") ||
            w.Opt10->text() == QLatin1String("Soggetti a Conai"))
            w.Opt10->setText(QStringLiteral("....."));
    }
    fillFromVocabulary(w.Combo2, 178, 1);
    fillFromVocabulary(w.Combo3, 11, 10);
    // the search buttons' pictures, from the main window's image lists as the other search
    // buttons of the program
    IconList legend{QStringLiteral("Legend,Legend")};
    ActBarIco(w.Command3, QString(), legend, 10);
    ActBarIco(w.Command6, QString(), legend, 10);
    IconList item{QStringLiteral("Item1,Item1")};
    ActBarIco(w.Command66, QString(), item, 12);
}

void firstState(frmSqlXX &w)
{
    const QString family = w.Tag();
    // The property holds the caption of the last option and steers openThirdSubjectSearch;
    // clearing it keeps an earlier choice from deciding that search.
    w.Frame1->setProperty("Tag", QString());
    w.Command3->setEnabled(family == commesse && w.Opt1->isChecked());
    w.Command3->setToolTip(QString());
    for (QWidget *off :
         {static_cast<QWidget *>(w.Command6), static_cast<QWidget *>(w.Command66), static_cast<QWidget *>(w.MaskEdBox5),
          static_cast<QWidget *>(w.MaskEdBox6), static_cast<QWidget *>(w.Check1), static_cast<QWidget *>(w.Check2),
          static_cast<QWidget *>(w.Check3)})
        off->setEnabled(false);
    QString year = GSession().AnnoTab;
    // These three families return here: their dates, subject boxes, combo and print tool stay as
    // they are.
    if (family == QLatin1String("Stampa Inventario") || family == fatturati ||
        family == QLatin1String("Inventari Vendite/Acquisti ..."))
        return;
    // Cash receipts skip the block, so their date boxes keep both content and enabled state; an
    // empty enabled one is still filled below.
    if (family != scontrini) {
        bool datesOn = false;
        if (family == commesse || family == analisiCommesse) {
            w.MaskEdBox1->clear();
            w.MaskEdBox2->clear();
            datesOn = true;
            // Read again because Text1 may name another year: with "2023" there, the from-date
            // below becomes "01-01-23".
            year = ruleYear(w);
            w.Combo1->setEnabled(w.Label3->property("Tag").toString() == QLatin1String("Righe Evase"));
        } else if (isAgentFamily(family)) {
            // Unlike the other two branches this one does not clear the dates, so a period already
            // entered for an agent survives.
            datesOn = true;
            if (w.optionTag(1) != QLatin1String("Stampa Videata")) {
                w.Check1->setEnabled(true);
                w.Check1->setToolTip(DizionMsg(1347));
            }
        } else {
            w.MaskEdBox1->clear();
            w.MaskEdBox2->clear();
        }
        for (QWidget *d : {static_cast<QWidget *>(w.MaskEdBox1), static_cast<QWidget *>(w.MaskEdBox2),
                           static_cast<QWidget *>(w.Label1), static_cast<QWidget *>(w.Label2)})
            d->setEnabled(datesOn);
    }
    // Dates are filled only in enabled boxes, so families without dates keep the empty boxes made
    // above.
    if (w.MaskEdBox1->isEnabled() && !filled(w.MaskEdBox1))
        w.MaskEdBox1->setText(QStringLiteral("01-01-") + year);
    if (w.MaskEdBox2->isEnabled() && !filled(w.MaskEdBox2))
        w.MaskEdBox2->setText(workingDayMonth() + year);
    w.MaskEdBox3->clear();
    w.MaskEdBox3->setEnabled(false);
    w.MaskEdBox4->clear();
    w.Text3->clear();
    w.MaskEdBox6->clear();
    w.Text2->clear();
    w.tool(QStringLiteral("Stampa")).setEnabled(false);
    // No level or state can be chosen before an option is; the rows of these two families in
    // familyRules decide about it afterwards.
    if (family == distinte || family == ordini) {
        w.Label3->setEnabled(false);
        w.Combo1->setEnabled(false);
    }
}

void optionClicked(frmSqlXX &w, int number)
{
    // A click on option 6 is dropped while the window is not visible, before anything is changed.
    if (number == 6 && !w.isVisible())
        return;
    w.AttivaCC(w.optionTag(number));
    // Comes after AttivaCC so that its result stands. The three families named here decide about
    // the combo in their own rows.
    if (number == 4 && w.Opt4->isChecked() && w.Tag() != distinte && w.Tag() != commesse && w.Tag() != ordini) {
        w.Label3->setEnabled(false);
        w.Combo1->setEnabled(false);
    }
    if (number == 6 && w.Tag() == fatturati) {
        w.Check1->setEnabled(true);
        w.Check1->setToolTip(DizionMsg(1595));
    }
}

// Works in a fixed order: undo the previous option, stop early for families without rules, set
// defaults, run one table row, apply the closing rules, then the dates. A later step may override
// an earlier one, so moving a step changes the result.
void applyOptionRules(frmSqlXX &w, const QString &caption)
{
    RuleRun r{w, w.Tag(), caption, w.chosenOption()};
    const QString &family = r.family;
    // Stored before the first return, so the caption is known to openThirdSubjectSearch even for
    // families without rules.
    w.Frame1->setProperty("Tag", caption);
    if (familiesWithoutRules().contains(family))
        return;
    // Undoes the swap made by option 3 of the bills of materials and by the two warehouse captions
    // below; without it their combos would stay on show for the next option.
    w.Combo2->setVisible(false);
    w.Combo500->setVisible(false);
    for (QWidget *shown :
         {static_cast<QWidget *>(w.Command6), static_cast<QWidget *>(w.MaskEdBox3), static_cast<QWidget *>(w.Command3),
          static_cast<QWidget *>(w.MaskEdBox5), static_cast<QWidget *>(w.Check1)})
        shown->setVisible(true);
    w.Command3->setToolTip(QString());
    for (QWidget *off : {static_cast<QWidget *>(w.Command66), static_cast<QWidget *>(w.MaskEdBox1),
                         static_cast<QWidget *>(w.MaskEdBox2), static_cast<QWidget *>(w.MaskEdBox4),
                         static_cast<QWidget *>(w.MaskEdBox5), static_cast<QWidget *>(w.MaskEdBox6)})
        off->setEnabled(false);
    // Restores the general widths after rows that narrow these boxes to 15 or 3 characters.
    w.MaskEdBox4->setMask(QStringLiteral(">") + QString(40, u'&'));
    w.MaskEdBox6->setMask(QStringLiteral(">") + QString(20, u'&'));
    // The agent options keep the period when the user moves from one option to another; the other
    // families start again with empty dates.
    if (family != agenteOpzioni) {
        w.MaskEdBox1->clear();
        w.MaskEdBox2->clear();
    }
    // the dates' labels follow the dates, also where the rules stop here
    w.Label1->setEnabled(false);
    w.Label2->setEnabled(false);
    // These cases end with both dates disabled, and the labels were switched off just above to
    // match them.
    if ((family == tesoreria && caption != QLatin1String("..... Dettaglio Anticipi")) ||
        caption == QLatin1String("Elenco Attività/Fatturare a ..."))
        return;
    if (family != distinte) {
        w.Check1->setEnabled(false);
        // The one family whose main search is decided here; it has no row in the table.
        w.Command3->setEnabled(family == QLatin1String("Stampe Scadenzari") && r.opt({5}));
        r.print().setEnabled(false);
        w.Command6->setEnabled(false);
        for (ui::MaskEdBox *box : {w.MaskEdBox3, w.MaskEdBox5, w.MaskEdBox6, w.MaskEdBox4})
            box->clear();
        w.Text2->clear();
        w.Text3->clear();
        if (caption == QLatin1String("Giornale di Magazzino") || caption == QLatin1String("Scheda di Magazzino")) {
            // The combo takes the place of MaskEdBox3. The tooltip set here later leads
            // openThirdSubjectSearch to the "Gruppi Merc.\Giornale" list.
            w.Combo500->setVisible(true);
            w.Combo500->setCurrentIndex(0);
            w.MaskEdBox3->setVisible(false);
            w.Command66->setEnabled(true);
            w.Command66->setToolTip(DizionMsg(1131));
        }
        // The same three captions are tested in openThirdSubjectSearch, where they turn this
        // button into a customer search; keep both lists equal.
        if (caption == QLatin1String("Elenco Lavoraz./Operat.") ||
            caption == QLatin1String("Lista Articoli/Lavoraz. ...") ||
            caption == QLatin1String("Riassunto Articoli/Lavorazioni")) {
            w.Command66->setEnabled(true);
            w.Command66->setToolTip(DizionMsg(772));
        }
        if (caption == QLatin1String("Elenco Lavoraz./Operat.") || caption == QLatin1String("Stati di Lavorazione") ||
            caption == QLatin1String("Ore Differenza"))
            w.Command3->setToolTip(DizionMsg(1137));
        r.T = !optionsWithoutToDate().contains(caption);
    } else {
        r.T = true;
    }
    // Has to precede the table, since several rows enable this box again.
    w.MaskEdBox3->setEnabled(false);

    // The default for options without a row: both dates, or neither if the caption is in
    // optionsWithoutToDate.
    r.F = r.T;
    for (const FamilyRule &rule : familyRules()) {
        if (servesFamily(rule, family) && rule.when(r)) {
            rule.apply(r);
            // At most one row runs. Option 8 of "Stampe Articoli" passes four article rows whose
            // condition fails and is served by the fifth.
            break;
        }
    }

    if (!r.skipClosing) {
        if ((family == articoli || family == fatturati) && r.opt({7})) {
            w.Check1->setEnabled(true);
            w.Check1->setToolTip(DizionMsg(1346));
            // Ticked by default for this option. It follows the table, whose rows leave the tick
            // itself alone.
            w.Check1->setChecked(true);
        }
        if (isAgentFamily(family) && caption != QLatin1String("Categorie Agenti"))
            w.Check1->setEnabled(true);
        // Returns before setDates, so the date boxes stay disabled although F and T may be true.
        if (family == QLatin1String("Beni Strumentali") && r.opt({4}))
            return;
        // Off unless the caption asks for them. For "Esplosione valorizzata" Check2 is enabled
        // later by combo1Clicked, once a level is chosen.
        w.Check2->setEnabled(false);
        w.Check3->setEnabled(false);
        if (caption == QLatin1String("Vendite/Costi e Margini")) {
            w.Check2->setEnabled(true);
            w.Command3->setEnabled(true);
        }
        if (caption == QLatin1String("Esplosione valorizzata"))
            w.Check3->setEnabled(true);
    }

    // Both boxes were disabled near the top, so this call alone decides which of them can be used.
    setDates(w, r.F, r.T, ruleYear(w));
    if (w.isVisible() && family == scontrini) {
        if (r.opt({2, 5}))
            w.MaskEdBox3->setFocus();
        if (r.opt({6}))
            w.MaskEdBox4->setFocus();
    }
}

void combo1Clicked(frmSqlXX &w)
{
    // Index 0 and -1 both switch the box off, so it needs an entry after the first as well as
    // option 3 with this tag.
    w.Check2->setEnabled(w.Combo1->currentIndex() > 0 && w.Opt3->isChecked() &&
                         w.optionTag(3) == QLatin1String("Esplosione valorizzata"));
}

void check1Clicked(frmSqlXX &w)
{
    const QString family = w.Tag();
    if (isAgentFamily(family)) {
        w.Check1->setText(DizionMsg(w.Check1->isChecked() ? 853 : 852));
        w.ActiveBar21->setFocus();
    }
    // Ticking the box drops the chosen subject, code and name, as openMainSubjectSearch writes
    // them; unticking clears nothing. Option 7 of the articles is spared, as applyOptionRules
    // ticks the box itself there.
    if (w.Check1->isChecked() && !(family == articoli && w.Opt7->isChecked()) &&
        !(family == fatturati && w.Opt6->isChecked())) {
        w.MaskEdBox5->clear();
        w.MaskEdBox3->clear();
    }
}

void customPrintChosenRules(frmSqlXX &w, db::Recordset &definition)
{
    // Any value other than zero in the definition switches on both dates and their labels.
    const bool dates = definition.value(QStringLiteral("DATESTAMP")).toInt() != 0;
    for (QWidget *d : {static_cast<QWidget *>(w.MaskEdBox1), static_cast<QWidget *>(w.MaskEdBox2),
                       static_cast<QWidget *>(w.Label1), static_cast<QWidget *>(w.Label2)})
        d->setEnabled(dates);
    if (dates) {
        // Unlike setDates this overwrites dates already entered, so choosing a custom print always
        // starts from 1 January to the working day.
        w.MaskEdBox1->setText(QStringLiteral("01-01-") + GSession().AnnoTab);
        w.MaskEdBox2->setText(workingDayMonth() + GSession().AnnoTab);
    }
    // a word of vocabulary 11 whose first key is 1 ("Sì") asks for the condition
    auto asks = [&](const QString &field) {
        QString text = definition.value(field).toString().trimmed();
        if (text.isEmpty())
            return false;
        QString key2;
        int key1 = 0;
        // Passes text and key1 as variables to be changed: the answer is yes only if text has
        // become "*" and key1 is 1. As key1 starts at 0, a word that is not found does not count
        // as a yes.
        ElabLingArt(11, text, key2, key1);
        return text == QLatin1String("*") && key1 == 1;
    };
    w.Command3->setEnabled(asks(QStringLiteral("RICNOM")));
    w.Command6->setEnabled(asks(QStringLiteral("RICAG")));
    const bool foreign = asks(QStringLiteral("RICEST"));
    w.Label4->setVisible(foreign);
    w.Combo3->setVisible(foreign);
    // a choice the user makes, none until then
    w.Combo3->setCurrentIndex(-1);
    const QString code = w.vrf->text();
    static const QStringList stateCallers{QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
                                          QStringLiteral("3000"), QStringLiteral("3001")};
    if (stateCallers.contains(code)) {
        w.Label3->setEnabled(true);
        w.Label3->setText(DizionMsg(959));
        // Codes "3000" and "3001" take vocabulary 10, while "5", "6" and "7" take 11.
        fillFromVocabulary(w.Combo1, code.startsWith(QLatin1String("300")) ? 10 : 11, 1);
        w.Combo1->setCurrentIndex(-1);
        w.Combo1->setEnabled(true);
    }
}

// Returns false while a needed field is empty. It is not a pure test: when the three main fields
// are required and filled, it also disables the print tool.
bool previewConditionsFilled(frmSqlXX &w)
{
    const QString family = w.Tag();
    const int chosen = w.chosenOption();
    auto opt = [&](std::initializer_list<int> numbers) {
        for (int n : numbers)
            if (chosen == n)
                return true;
        return false;
    };
    const QString tag7 = w.optionTag(7);
    // These cases need no field and leave before the print tool is touched. They come first
    // because some would match the tests below, such as option 7 of "Fatturati Clienti/Fornitori
    // ...".
    const bool noCheck =
        family == agenteOpzioni || family == QLatin1String("Stampe Risorse") ||
        family == QLatin1String("Stampe Contratti/Area") || family == QLatin1String("Inventari Vendite/Acquisti ...") ||
        family == tesoreria || (family == fatturati && opt({1, 2, 3, 7, 9})) ||
        (family == QLatin1String("Stampe Fornitori") && opt({6})) || (family == commesse && opt({6, 7})) ||
        (opt({7}) &&
         (tag7 == QLatin1String("Lista Articoli Documento/i") || tag7 == QLatin1String("Videata Scadenze Suddivise") ||
          tag7 == QLatin1String("Vendite per Cliente (Riepilogo)") ||
          tag7 == QLatin1String("Vendite/Costi e Margini")));
    if (noCheck)
        return true;
    static const QStringList opt6Free{videate,
                                      QStringLiteral("Stampe Clienti"),
                                      QStringLiteral("Stampe Scadenzari"),
                                      distinte,
                                      QStringLiteral("Stampe Movimenti"),
                                      ordini,
                                      analisiCommesse,
                                      scontrini};
    static const QStringList opt7Free{QStringLiteral("Stampe Clienti"), distinte, analisiCommesse};
    const QString tag3 = w.optionTag(3);
    // Option 6 or 7 normally needs both dates and MaskEdBox3, unless its family is in the free
    // lists. For the screen prints a code in MaskEdBox5 that reads as a non-zero number lifts the
    // demand: "12" does, while an empty or non-numeric text converts to 0 and does not.
    const bool allThree =
        (family == videate && opt({3}) && tag3 != QLatin1String("Videata + Fatturato/Cliente") &&
         tag3 != QLatin1String("Riepilogo Spedizioni") && tag3 != QLatin1String("Disponib. Materiale Magazzino") &&
         w.MaskEdBox5->ClipText().trimmed().toDouble() == 0) ||
        (opt({6}) && !opt6Free.contains(family)) || family == fatturati || (opt({7}) && !opt7Free.contains(family));
    if (allThree) {
        // Checked before the tool is disabled, so a refused preview leaves the print tool as it
        // was.
        if (!filled(w.MaskEdBox1) || !filled(w.MaskEdBox2) || !filled(w.MaskEdBox3))
            return false;
        w.tool(QStringLiteral("Stampa")).setEnabled(false);
    }
    const bool beni = family == QLatin1String("Movimenti Beni");
    if (beni && opt({2, 3, 4}) && !filled(w.MaskEdBox5))
        return false;
    if (((beni && opt({5})) || (family == QLatin1String("Beni Strumentali") && opt({3})) ||
         (family == distinte && opt({4})) || (family == scontrini && opt({2, 5}))) &&
        !filled(w.MaskEdBox3))
        return false;
    if (family == articoli && opt({8}) && !filled(w.MaskEdBox4))
        return false;
    return true;
}

// The counterpart of previewConditionsFilled, with a shorter set of rules: it returns false while
// a needed field is empty, and in some cases disables the preview tool when it allows the print.
bool printConditionsFilled(frmSqlXX &w)
{
    const QString family = w.Tag();
    const int chosen = w.chosenOption();
    const bool exempt =
        family == fatturati && (chosen == 1 || chosen == 2 || chosen == 3 || chosen == 7 || chosen == 9);
    // Options 6 and 7 are checked here for each family, without the free lists of the preview.
    if (!exempt && (chosen == 6 || chosen == 7 || family == fatturati)) {
        if (!filled(w.MaskEdBox1) || !filled(w.MaskEdBox2) || !filled(w.MaskEdBox3))
            return false;
        w.tool(QStringLiteral("Anteprima")).setEnabled(false);
    }
    // Also reaches the exempt options: option 2 of "Fatturati Clienti/Fornitori ..." needs no
    // field, yet the preview tool goes off.
    if (family == fatturati || (family == articoli && chosen == 2))
        w.tool(QStringLiteral("Anteprima")).setEnabled(false);
    return true;
}

namespace
{

// The party search of the lookup subsystem: code and name of the chosen party.
bool searchParty(const QString &kind, QString &code, QString &name)
{
    const auto search = windowRequest<bool(const QString &, QString &, QString &)>(QStringLiteral("Ricerca Soggetto"));
    // Without a handler the user is told and false is returned with code and name untouched;
    // callers write to their boxes only on true.
    if (!search) {
        answerNotAvailable();
        return false;
    }
    return search(kind, code, name);
}

// Whether the main subject's search is on customers (else suppliers or carriers).
bool customerSearch(const frmSqlXX &w)
{
    const QString family = w.Tag();
    const int chosen = w.chosenOption();
    // The tag is asked for only if an option is chosen, so with a custom print or no choice the
    // tag tests work on an empty text.
    const QString tag = chosen > 0 ? w.optionTag(chosen) : QString();
    static const QStringList customerCodes{QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("3000"),
                                           QStringLiteral("3001")};
    // A number alone is seldom enough: option 4 counts as customers unless its tag ends in
    // "Fornitore" or is the shipments summary, whatever the family.
    return (chosen == 3 && tag.endsWith(QLatin1String("Cliente"))) ||
           (chosen == 4 && !tag.endsWith(QLatin1String("Fornitore")) && tag != QLatin1String("Riepilogo Spedizioni")) ||
           family == QLatin1String("Stampe Clienti") || family == fatturati ||
           family == QLatin1String("Stampe Trasporti") || (family == ordini && chosen == 5) ||
           (chosen == 6 && tag == QLatin1String("Vendite Accorpate per Articolo")) ||
           (family == scontrini && chosen == 7) || (family == commesse && chosen == 1) ||
           (w.customPrintChosen() && customerCodes.contains(w.vrf->text()));
}

QString partyKindOf(const frmSqlXX &w)
{
    // Customers are tested first, so "V" is reached only for option 4 with the shipments summary,
    // in families that do not force customers. "F" is what remains.
    if (customerSearch(w))
        return QStringLiteral("C");
    const int chosen = w.chosenOption();
    if (chosen == 4 && w.optionTag(4) == QLatin1String("Riepilogo Spedizioni"))
        return QStringLiteral("V");
    return QStringLiteral("F");
}

} // namespace

namespace
{

// The coded-table lookup of the lookup subsystem on the named list: it writes the chosen row
// into the dialog's boxes itself.
void searchList(frmSqlXX &w, const QString &list)
{
    const auto lookup = windowRequest<void(QString &, QWidget *)>(QStringLiteral("SeekXXXSql"));
    if (!lookup) {
        answerNotAvailable();
        return;
    }
    // The lookup takes its text by non-const reference, so the constant name is copied into a
    // local variable first.
    QString kind = list;
    lookup(kind, &w);
}

// The article picker as a chooser (caller code "68"): it writes the chosen article's code
// and description into MaskEdBox5 and MaskEdBox3.
void searchArticle(frmSqlXX &w)
{
    const auto picker =
        windowRequest<void(QWidget *, const QString &, const QString &, const QString &)>(QStringLiteral("SeekAA"));
    if (!picker) {
        answerNotAvailable();
        return;
    }
    picker(&w, QStringLiteral("68"), QString(), QString());
}

// What the main subject's button opens.
enum class MainSearch { Party, Article, Types, Groups, TillOperators, AssetList, WorkCentres };

// The first matching row of the family table decides.
MainSearch mainSubjectSearchOf(const frmSqlXX &w)
{
    // The specific cases stand before the broad party test, which takes nearly any option other
    // than 6 and 7. Moved below it, option 3 of "Stampe Scontrini" would open the party search
    // instead of the groups.
    const QString family = w.Tag();
    const int chosen = w.chosenOption();
    const QString tag = chosen > 0 ? w.optionTag(chosen) : QString();
    const bool beni = family == QLatin1String("Movimenti Beni");
    const bool strumentali = family == QLatin1String("Beni Strumentali");
    if (w.customPrintChosen())
        return MainSearch::Party;
    if (family == fatturati && (chosen == 1 || chosen == 2 || chosen == 3 || chosen == 9))
        return MainSearch::Types;
    // Invoices with options 1, 2, 3 and 9 have left above, so this takes the remaining ones except
    // 6, which normally falls to the party test.
    if (family == distinte || (family == ordini && chosen == 2) || family == QLatin1String("Stampe Scadenzari") ||
        (family == fatturati && chosen != 6))
        return MainSearch::Article;
    if (tag == QLatin1String("Vendite/Costi e Margini") || (family == articoli && chosen == 2) ||
        (chosen == 4 && tag == QLatin1String("Lista Fatture con Conai")))
        return MainSearch::Groups;
    if (family == scontrini && chosen == 3)
        return MainSearch::Groups;
    if (family == scontrini && chosen == 2)
        return MainSearch::TillOperators;
    if ((beni && chosen == 2) || (strumentali && chosen == 3))
        return MainSearch::AssetList;
    // Must be tested here: the party test below excludes the job families, and this option would
    // end at the work centres.
    if (family == commesse && chosen == 1)
        return MainSearch::Party;
    if ((chosen == 6 && tag == QLatin1String("Vendite Accorpate per Articolo")) ||
        (family != QLatin1String("Stampe Movimenti") && family != commesse && family != analisiCommesse &&
         chosen != 6 && chosen != 7) ||
        family == fatturati || (family == scontrini && chosen == 7))
        return MainSearch::Party;
    // What is left of these two families is options 6 and 7, as the party test has taken their
    // others.
    if (beni || strumentali)
        return MainSearch::AssetList;
    if (family == commesse || family == analisiCommesse)
        return MainSearch::WorkCentres;
    // Reached by "Stampe Movimenti" and by options 6 and 7 of families not caught above, for
    // example option 6 of "Stampe Articoli".
    return MainSearch::Article;
}

} // namespace

void openMainSubjectSearch(frmSqlXX &w)
{
    switch (mainSubjectSearchOf(w)) {
    case MainSearch::Party: {
        QString code, name;
        // If the search returns false, the subject already in the boxes is kept.
        if (searchParty(partyKindOf(w), code, name)) {
            w.MaskEdBox5->setText(code);
            w.MaskEdBox3->setText(name);
        }
        return;
    }
    case MainSearch::Article:
        searchArticle(w);
        return;
    case MainSearch::Types:
        searchList(w, QStringLiteral("Tipologie (Fatturati)"));
        return;
    case MainSearch::Groups:
        searchList(w, QStringLiteral("Gruppi Merc."));
        return;
    case MainSearch::TillOperators:
        searchList(w, QStringLiteral("Ricerca Operatori Scontrini"));
        return;
    case MainSearch::WorkCentres:
        searchList(w, QStringLiteral("Centri di Lavoro (Commesse)"));
        return;
    case MainSearch::AssetList:
        // the fixed assets' categories and causals are no tables of this program's
        // databases: their lists cannot open here
        answerNotAvailable();
        return;
    }
}

void openSecondSubjectSearch(frmSqlXX &w)
{
    // The tooltip tells what the button is for. Both sides of the comparison come from DizionMsg,
    // so it does not depend on a fixed language.
    if (w.Command6->toolTip() == DizionMsg(1138)) {
        searchList(w, QStringLiteral("Operatori (Commesse)"));
        return;
    }
    // A "Tag" beginning with "Ag" searches kind "A"; any other value, or none, searches kind "F"
    // as the main search does for suppliers.
    const bool agents = w.Command6->property("Tag").toString().startsWith(QLatin1String("Ag"));
    QString code, name;
    if (searchParty(agents ? QStringLiteral("A") : QStringLiteral("F"), code, name)) {
        w.Text3->setText(code);
        w.MaskEdBox4->setText(name);
    }
}

void openThirdSubjectSearch(frmSqlXX &w)
{
    const QString tag = w.Frame1->property("Tag").toString();
    // The caption is tested before the tooltip because for these three prints the button looks for
    // a customer, whose code goes to Text2 and name to MaskEdBox6.
    if (tag == QLatin1String("Elenco Lavoraz./Operat.") || tag == QLatin1String("Lista Articoli/Lavoraz. ...") ||
        tag == QLatin1String("Riassunto Articoli/Lavorazioni")) {
        QString code, name;
        if (searchParty(QStringLiteral("C"), code, name)) {
            w.Text2->setText(code);
            w.MaskEdBox6->setText(name);
        }
        return;
    }
    // The tooltips set by applyOptionRules and its rows choose the list: 1345 gives the provinces,
    // 1131 the journal's groups, and any other text, 1132 included, the "Marche" list.
    const QString tip = w.Command66->toolTip();
    if (tip == DizionMsg(1345))
        searchList(w, QStringLiteral("Province"));
    else if (tip == DizionMsg(1131))
        searchList(w, QStringLiteral("Gruppi Merc.\\Giornale"));
    else
        searchList(w, QStringLiteral("Marche"));
}
