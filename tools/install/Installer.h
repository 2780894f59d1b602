#pragma once
// Creates an installation: the folder tree, the installation file, every catalogue with
// its tables (per-year tables for the years asked), the users ADMIN and SERVICE, the
// company 001 and the message catalogue. A folder that already holds an installation is
// refused unless the options ask for an upgrade, which installs the program, adds the
// tables, reference rows, messages and years that are missing and changes no row that is
// there: the demonstration company's data are written only when the installation is made.

#include <QList>
#include <QMap>
#include <QString>

namespace db
{
class Session;
}

struct InstallOptions {
    QString root;      // host folder that receives the DODERI tree
    QString server;    // "" for the embedded engine, "pg:…" for the server engine
    QList<int> years;  // four-digit years whose per-year tables are created
    QString sourceDir; // folder holding schema/ and data/ (the program's own)
    QString dataDrive = QStringLiteral("D");
    // The letter of the shared folder (reports, mail, spool, attachments) when it lies apart
    // from the data drive: the office's share, mapped in drivemap.ini ("" = the data drive).
    QString sharedDrive;
    bool demo = false; // also fill the demo company's data
    // The installation's country: "IT", or "US" (line 8 "US101": English texts for its users,
    // amounts read and shown 1,234.56, and every date text stored month first, the
    // demonstration data's too). An upgrade keeps the country the installation file names.
    QString country = QStringLiteral("IT");
    // The folder may already hold an installation: complete it instead of refusing it.
    bool upgrade = false;
    // Passwords of ADMIN and SERVICE: a given one is set, also on a user already there.
    QString adminPassword;
    QString servicePassword;
    // The program file, copied into the DODERI folder as VoradOV.Exe ("" copies nothing).
    QString programFile;
};

// The catalogues of the shared folder and of a company folder.
QStringList sharedCatalogues();
QStringList companyCatalogues();

// Returns an empty text on success, else what went wrong. With `generatedPasswords`, ADMIN
// and SERVICE when created (or found without a password) and given none in the options get
// a random password, reported there (user → password) so that it can be shown once;
// without it they stay without a password and cannot log in until one is set.
// The database server, for a server installation, is checked before anything is made; a
// database that already holds an installation counts as one. `changes`, when given, receives
// a line for each thing the run changed (the installation file, its server line, the tables
// and messages added).
QString createInstallation(const InstallOptions &options, QMap<QString, QString> *generatedPasswords = nullptr,
                           QStringList *changes = nullptr);

// Adds company `code` (2 to 999) to an installation made by createInstallation with the same
// options: its folders, every company catalogue with its tables and seed rows, the years of
// the options and its row in tbDitte (named `name`, also the name in its tbTConf row). A
// company already there gets only what it lacks. Returns an empty text on success, else
// what went wrong.
QString createCompany(const InstallOptions &options, int code, const QString &name);

// Creates the tables of each warehouse of the catalogue's tbDepositi that the script's
// per-warehouse definitions ({w}) declare and the catalogue lacks: tbArt, tbSituaz for
// warehouse 1, tbArt2, tbSituaz2 for warehouse 2 and so on.
void createWarehouseTables(db::Session &session, const QString &script);

// The installation file written for an installation (exposed for tests).
QString installationFileText(const InstallOptions &options);
// The country of an installation file's text: the first two characters of its eighth counted
// line, "IT" when it names none.
QString installationCountry(const QString &iniText);
// The server line (the second counted line) of an installation file's text, and the text with
// another server line.
QString installationServerLine(const QString &iniText);
QString withInstallationServerLine(const QString &iniText, const QString &server);

// The pictures and the program file of the options, installed into the DODERI folder of
// `root` where they are missing (the program replaces another copy). Returns a line naming the
// program file when it was written, else an empty text.
QString installProgramFiles(const InstallOptions &options, const QString &root);
