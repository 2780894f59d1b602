#pragma once
// "Importazione Articoli": the settings of the import of document rows from a text file, kept
// in the one record of tbConf1 (ANNI), and the start of a run. A valid setting is either the
// column layout (the columns where the code and the quantity start, the quantity's not before
// the code's) or the separator layout (no columns, a separator character). The tools
// "Cancella File" and "Anche Prezzi" are stored as soon as they are switched; the other
// settings when the dialog is confirmed or closed. "Crea Articoli" is asked for each run.

#include "platform/db/Recordset.h"

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
namespace ui
{
class CommandBar;
class DataControl;
class MaskEdBox;
class Tool;
} // namespace ui

class frmIArt : public QDialog
{
    Q_OBJECT
public:
    explicit frmIArt(QWidget *parent = nullptr);
    ~frmIArt() override;

    QString Tag() const { return tag_; }
    void setTag(const QString &tag) { tag_ = tag; }

    ui::CommandBar *ActiveBar21; // by index: 0 "Cancella File", 1 "Anche Prezzi", 2 "Crea Articoli",
                                 // 4 "Selezione File", 5 "Conferma", 6 "Uscita"
    ui::DataControl *DatConf1;
    QLineEdit *Text1;          // the file's path
    ui::MaskEdBox *MaskEdBox0; // INIZRIF
    ui::MaskEdBox *MaskEdBox1; // INIZCOD
    ui::MaskEdBox *MaskEdBox2; // INIZQTA
    ui::MaskEdBox *MaskEdBox5; // INIZDES
    ui::MaskEdBox *MaskEdBox3; // SEPARAT
    ui::MaskEdBox *MaskEdBox4; // DOPOREC

    ui::Tool &toolAt(int index);
    void ActiveBar21_ToolClick(ui::Tool *tool);
    // "Conferma", F2: checks the settings (32, 99 " (1)", 99 " (2)"), writes them and hides
    // the dialog, its Tag unchanged, for the opener to run the import.
    void VerifParImp();
    void Form_Activate();
    // The dialog closes: the edited settings are written while its Tag is the import's.
    void Unload();
    bool loaded() const { return loaded_; }
    // Confirmed: hidden by VerifParImp, not unloaded.
    bool confirmed() const { return confirmed_; }

    void showModal();
    static void setModalRunner(std::function<void(frmIArt &)> runner);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    // The boxes into the settings record, written; false when the write failed (reported).
    bool writeSettings();

    QString tag_;
    bool loaded_ = true;
    bool confirmed_ = false;
};

// The import's opener: binds the dialog to the settings of tbConf1, captions it (message
// 1330) and shows it modally. True when the user confirmed valid settings; the dialog's
// boxes and tools then hold them.
bool askImportSettings(frmIArt &dialog);
