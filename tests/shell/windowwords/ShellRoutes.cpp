// The shell's windows: the users, the configuration and the two settings windows it opens,
// the notes window of its technical information, and the login in its information mode.

#include "../WindowWordsFixture.h"

#include "core/windows/VisNote.h"
#include "core/windows/frmSQL.h"
#include "core/windows/frmVAgend.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "shell/Login.h"
#include "shell/SettingsDialog.h"
#include "shell/frmConf.h"
#include "shell/frmSUTT.h"
#include "treasury/frmTesCond.h"

#include <QApplication>
#include <QTimer>

namespace
{

// The configuration window as the "Configura" tool opens it.
frmConf *shellConfiguration(WindowRouteTest &t)
{
    return t.open<frmConf>(QStringLiteral("Impostazioni"), QStringLiteral("Configura"));
}

// The settings window that the configuration's tool `tool` opens, as it shows.
QStringList shellSettingsDialog(WindowRouteTest &t, const QString &tool)
{
    QStringList texts;
    frmConf *conf = shellConfiguration(t);
    if (!conf)
        return texts;
    const SettingsDialog::ShowHook previous = SettingsDialog::setShowHook([&](SettingsDialog &dialog) {
        texts = WindowRouteTest::textsOfEveryPage(&dialog);
        dialog.hide();
    });
    conf->ActiveBarPrc->click(QStringLiteral("Principale"), tool);
    SettingsDialog::setShowHook(previous);
    conf->Uscita();
    return texts;
}

const std::vector<WindowRoute> shellRoutes = {
    // the users and their rights ("Utenti e Password")
    {"frmSUTT",
     [](WindowRouteTest &t) {
         return t.textsOfMainTool<frmSUTT>(QStringLiteral("Impostazioni"), QStringLiteral("Utenti e Password"));
     },
     {{"Nuovo Utente", "New User"},
      {" Privilegi dell'utente ", "User Rights"},
      {"Impostaz. Tesoreria", "Treasury Settings"}}},
    // the configuration from the company panel of the status bar: the window keeps its own caption
    {"frmConf",
     [](WindowRouteTest &t) { return t.textsOfMainTool<frmConf>(QStringLiteral("zStatusBar"), QStringLiteral("SB2")); },
     {{"Configurazione", "Configuration"},
      {"Generale", "General"},
      {"Num. Decimali Q.tà", "No. of Qty Decimals"},
      {"Altro", "Other"}}},
    // the configuration's "Other" and "To Do List"
    {"frmCtConfA",
     [](WindowRouteTest &t) { return shellSettingsDialog(t, QStringLiteral("Other")); },
     {{"Procedure integrative", "Additional Procedures"}, {"Voce di Menu", "Menu Entry"}, {"Uscita", "Exit"}}},
    {"frmConfTDL",
     [](WindowRouteTest &t) { return shellSettingsDialog(t, QStringLiteral("ToDoList")); },
     {{"Compleanno", "Birthday"}, {"Campo Note", "Notes Field"}, {"Griglia", "Grid"}}},
    // the notes window, as the bank conditions open it for the notes of a bank being changed
    // ("Modify", then "Note Banca")
    {"frmVAgend",
     [](WindowRouteTest &t) {
         QStringList texts;
         auto *conditions = t.open<frmTesCond>(QStringLiteral("zToolbarT"), QStringLiteral("Condizioni"));
         if (!conditions)
             return texts;
         {
             // "Modify" asks before it locks the bank (message 3)
             ui::TestPrompt prompt;
             prompt.answer(ui::vbYes);
             conditions->ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Modify"));
         }
         const NotesWindowHook previous = setNotesWindowHook([&](frmVAgend &w) {
             texts = WindowRouteTest::textsOfEveryPage(&w);
             w.close();
         });
         conditions->ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Note Banca"));
         setNotesWindowHook(previous);
         return texts;
     },
     {{"Taglia", "Cut"}, {"Grassetto", "Bold"}, {"Allin. Sx", "Align Left"}}},
    // the login as the information about the program ("Info su Zavro ...")
    {"Login",
     [](WindowRouteTest &t) {
         QStringList texts;
         LoginScript script([&](Login &l) { texts = WindowRouteTest::textsOfEveryPage(&l); });
         t.main()->ActiveBarPrc->click(QStringLiteral("?"), QStringLiteral("Info su Zavro ..."));
         return texts;
     },
     {{"Data di lavoro", "Working date"}, {"Azienda", "Company"}, {"Uscita", "Exit"}},
     // the family's program that the showcase names
     {QStringLiteral("@/Zavro Erp Job Orders: commesse e preventivi")}},
    // the grid's query editor, as Shift and the right button on the users' list open it
    {"frmSQL",
     [](WindowRouteTest &t) {
         QStringList texts;
         auto *users = t.open<frmSUTT>(QStringLiteral("Impostazioni"), QStringLiteral("Utenti e Password"));
         if (!users)
             return texts;
         // the editor is modal: its texts are read once it shows
         QTimer reader;
         QObject::connect(&reader, &QTimer::timeout, [&] {
             for (QWidget *w : QApplication::topLevelWidgets())
                 if (auto *editor = qobject_cast<frmSQL *>(w); editor && editor->isVisible()) {
                     reader.stop();
                     texts = WindowRouteTest::textsOfEveryPage(editor);
                     editor->close();
                 }
         });
         reader.start(5);
         emit users->GridSUTT->MouseUp(2, 1);
         users->Uscita();
         return texts;
     },
     {{"Salva", "Save"}, {"Aiuto", "Help"}, {"Nome", "Name"}},
     // the tool that runs the query
     {QStringLiteral("Run")}},
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Shell, WindowRouteTest, windowRoutes(shellRoutes), windowRouteName);
