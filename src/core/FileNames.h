#pragma once
// Taking stored file paths apart ("D:\DODERI\STAMPE\Doc.1.pdf") and looking into folders.
// Folders are listed in name order (as the system's file system gives them).

#include <QString>
#include <QStringList>

// Splits a full path: `path` becomes its folder (without the closing "\"), `name` the file
// name without extension, `extension` the extension upper-cased with its dot (".PDF") and
// `nameWithExtension` the two together. A path without "\" keeps its text and may only get
// an extension; `nameWithExtension` is then left as it was.
void SSTStrngPNE(QString &path, QString &name, QString &extension, QString &nameWithExtension);

// The names of the sub-folders of `folder` that begin with `prefix` (all with an empty
// prefix; case-sensitive), at most 30, in `list` (30 entries, the rest empty). -1 when the
// folder was listed, 0 after an error (reported; the list stays empty).
short SSTStrngDir(QStringList &list, const QString &folder, const QString &prefix);

// The PDF file of `folder` (ending in "\") whose name begins with `prefix` (case-sensitive;
// the last one in name order): `file` = folder + file name. -1 when one was found, else 0.
short SSTStrngFil(const QString &folder, const QString &prefix, QString &file);
