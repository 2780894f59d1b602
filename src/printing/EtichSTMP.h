#pragma once
// The label printing window ("Stampa Etichette"): paper format, label type, printer, start
// position and options of a run of labels, with its preview to PDF and its print. The job and
// quote window opens it through ElabEtcStmp with the rows of its document: the user's own
// label list is filled from them and the window opens in list mode.

#include "core/windows/WorkWindow.h"
#include "platform/db/Recordset.h"
#include "printing/engine/LabelRun.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace db
{
class Connection;
}
namespace ui
{
class CommandBar;
class Tool;
} // namespace ui

class EtichSTMP : public WorkWindow
{
    Q_OBJECT
public:
    explicit EtichSTMP(QWidget *parent = nullptr);
    ~EtichSTMP() override;

    ui::CommandBar *ActiveBarPrc;
    QLabel *Frame1;        // its Tag property: the caller code
    QLabel *Frame2;        // " Risultati elaborativi di stampa ": the results of the last run
    QComboBox *Combo1;     // paper format
    QLineEdit *MaskEdBox1; // the format's description
    QComboBox *Combo3;     // label type
    QLineEdit *MaskEdBox8; // the type's description
    QLineEdit *Text2;      // database name or document file
    QLineEdit *Text6;      // document rows table
    QComboBox *Combo2;     // printer
    QLineEdit *Text1;      // optional statement
    QLineEdit *Text3;      // customer or supplier code
    QLineEdit *MaskEdBox2; // labels per record
    QLineEdit *MaskEdBox3; // document number
    QLineEdit *Text4;      // start row
    QLineEdit *Text5;      // start column
    QCheckBox *Check1;     // "Stampa Elenco"
    QCheckBox *Check2;     // "Solo Articoli"
    QCheckBox *Check3;     // "Stampa Allegato"
    QCheckBox *Check4;     // "Stampa Fronte/Retro"
    QCheckBox *Check5;     // "Pausa per ogni etichetta stampata ..."
    QLabel *Label6;        // the quantity's caption
    QLabel *Label13;       // records
    QLabel *Label14;       // labels
    QLabel *Label15;       // pages
    QLabel *LabelCheck;    // progress
    QPushButton *Command3; // the record selection
    QPushButton *Command4; // "Elenco": the label list

    // The caller code the window was opened with (Frame1's Tag).
    short callerCode() const { return callerCode_; }
    // Prints one run of labels on the current printer.
    void ElabStamp();
    // The run to PDF in the shared folder's TEMP\APPOGGIO<user>.PDF, then opened.
    void Anteprima();
    // Selections of the paper format and the label type (by number).
    void Combo1_Click();
    void Combo3_Click();
    // "RC": the start row and column of the first sheet.
    void RC();
    // "Proprietà": the set-up of the chosen printer.
    void Proprieta();
    // "Info Etichetta": the notes of the current label type.
    void InfoEtichetta();
    // The record selection: one customer or supplier, or the articles of search conditions.
    void Command3_Click();
    // "Elenco": the user's label list of the current label type.
    void Command4_Click();
    // "Stampa Fronte/Retro": the printer's front and back setting follows the box.
    void Check4_Click();

protected:
    void onToolClick(ui::Tool *tool) override;

private:
    friend bool ElabEtcStmp(EtichSTMP *window, short code, const db::RecordsetPtr &rows, const QString &caption);
    void build();
    void runTools(const std::function<void()> &run);
    db::Connection &settings();

    std::unique_ptr<db::Connection> settings_;
    short callerCode_ = 0;
    db::RecordsetPtr paper_; // the current tbEtCarta row
    db::RecordsetPtr type_;  // the current tbEtEtic row
    QList<int> offeredTypes_;
    // the article condition chosen with Command3: the statement it made and its bound values
    int duplexAtOpen_ = 1; // the printer's front and back setting when the window opened
    QString boundStatement_;
    QVariantList boundValues_;
};

// Fills the window for a caller: the label types that fit it, the user's label list from the
// document rows (codes 3000 jobs, 3001 quotes and the others of the label window) and shows
// it. False when no label type fits (message 28, the window is closed) or a step failed.
bool ElabEtcStmp(EtichSTMP *window, short code, const db::RecordsetPtr &rows, const QString &caption);
