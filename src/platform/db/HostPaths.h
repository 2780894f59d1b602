#pragma once
// Paths as the system stores them ("D:\DODERI\ALTRO\DIZIONARI.mdf") and where they are on
// this machine. Every drive letter maps to the installation root unless the installation's
// drive map names another folder for it; each folder and file name is found without
// regard to case.

#include <QString>

namespace db
{

// The folder that holds the DODERI tree; every drive letter maps to it by default.
void setInstallationRoot(const QString &hostDir);
QString installationRoot();
// Maps one drive letter to a folder of its own (an empty folder removes the mapping).
void mapDrive(QChar letter, const QString &hostDir);
// Reads "X=/folder" lines from a drive-map file; missing file: nothing changes.
void loadDriveMap(const QString &file);
// The host path of a stored path. Paths without a drive letter keep their text, with
// backslashes turned into slashes.
QString hostPath(const QString &storedPath);

// The stored path of a catalogue's file, found from the file of a catalogue of the same
// installation: shared catalogues live in ALTRO, company catalogues in DITTE\DITTAnnn.
QString catalogueFile(const QString &catalogue, const QString &anyCatalogueFile);

} // namespace db
