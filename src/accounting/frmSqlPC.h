#pragma once
// The search conditions of a chart of accounts ("Condizioni di ricerca"): one dialog for the
// general chart and for the analytic chart, which one by its `Tag`. The caller creates it,
// registers it as "Duecento", sets its `Tag` ("Condizioni di ricerca", or with " (PCA)" at
// the end for the analytic chart) and caption, disables what its chart lacks and shows it
// modally. "Run" (or F2) leaves the condition of the chosen level and hides the dialog with
// its `Tag` unchanged; "Uscita" (or Esc) changes the `Tag` and hides it. The caller reads
// the condition and the sort choice and unloads it.
//
// The conditions are fixed texts of the program: the code length of a level ("Len(RTrim(
// CODCONTO)) = 4") or the accounts added by users ("NUOVO = 1").

#include <QDialog>
#include <QString>
#include <functional>

class QGroupBox;
class QRadioButton;
namespace ui
{
class CommandBar;
class Tool;
} // namespace ui

class frmSqlPC : public QDialog
{
    Q_OBJECT
public:
    // The levels a search can choose; None until the user chooses.
    enum class Level { None, Normale, Categoria, Gruppo, Capoconto, Conto, Sottoconto, SottocontiAggiunti };

    // The `Tag` of the general chart's search and of the analytic chart's.
    static QString generalTag() { return QStringLiteral("Condizioni di ricerca"); }
    static QString analyticTag() { return QStringLiteral("Condizioni di ricerca (PCA)"); }

    // The condition of a level: the code length of the general chart's levels (1, 2, 3, 4, 6)
    // or of the analytic chart's (2, 4, 6: "Capoconto" and "Conto" have none there);
    // "NUOVO = 1" for the added sub-accounts; empty for "Normale" and for no choice, which
    // both list every account.
    static QString levelCondition(Level level, bool analyticChart);

    explicit frmSqlPC(QWidget *parent = nullptr);

    QString Tag() const { return tag_; }
    void setTag(const QString &tag) { tag_ = tag; }
    // The `Tag` ends with "(PCA)": the analytic chart's levels.
    bool analyticChart() const { return tag_.endsWith(QLatin1String("(PCA)")); }

    ui::CommandBar *ActiveBarPrc; // "Run", "Uscita"; its "Tag" property receives the condition
    QGroupBox *Frame1;            // " Ordina per ... "
    QRadioButton *Option9;        // "Codice" (default)
    QRadioButton *Option10;       // "Descrizione"
    QGroupBox *Frame2;            // the levels
    QRadioButton *Option1;        // "Normale"
    QRadioButton *Option2;        // "Categoria"
    QRadioButton *Option3;        // "Gruppo"
    QRadioButton *Option4;        // "Capoconto"
    QRadioButton *Option5;        // "Conto"
    QRadioButton *Option6;        // "Sottoconto"
    QRadioButton *Option7;        // "Sottoconti aggiunti"
    QRadioButton *Option8;        // "Sottoconti movimentati", always disabled

    Level chosenLevel() const;
    // The condition left by the confirmation (empty: none).
    QString condition() const;
    bool byDescription() const;

    // "Run": the chosen level's condition into the toolbar's Tag; the dialog hides.
    void Conferma();
    // "Uscita": the Tag changes (no confirmation); the dialog hides.
    void Uscita();
    // Shows the dialog modally; returns when it is hidden.
    void showModal();
    // Removes the dialog from the window registry; the caller deletes it afterwards.
    void Unload();

    // Test hook: in place of the modal loop, showModal shows the dialog and hands it to the
    // runner, then returns. Empty: the loop.
    static void setModalRunner(std::function<void(frmSqlPC &)> runner);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    void ActiveBarPrc_ToolClick(ui::Tool *tool);
    QString tag_;
};
