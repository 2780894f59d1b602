#pragma once
// The product sheets of a job's articles: PDF files in a folder tree outside the program.
// The setting PathAllegati3 names the tree's root, optionally followed by "--" and three
// parameters: the length of an article code's group prefix, the marker mode and the marker
// text that finds the article code in a description. The root holds group folders named by a
// prefix and the highest article number they hold; each holds PDF files named by article code.

#include <QString>
#include <QStringList>
#include <QVariant>

struct ProductSheetSetting {
    QString root;        // the folder of the group folders
    int groupLength = 0; // L: the prefix that groups the codes
    int markerMode = 0;  // N: above 1, the marker finds the code in the description
    QString marker;      // M
};

// Reads the setting: the root before "--", then two digits and a separator (L), one digit
// and a separator (N), and the marker text trimmed.
ProductSheetSetting productSheetSetting(const QString &setting);

// The code that a job row's sheet is named by: CODDS + CODDSSP + CODDSVR when CODDS is set,
// else with the marker the description's text after it up to "/", else the article code.
QString productSheetCode(const QVariant &codice, const QVariant &descrizion, const QVariant &codds,
                         const QVariant &coddssp, const QVariant &coddsvr, const ProductSheetSetting &setting);

// The group folder of `code` among the listed folders (in the listing's order, empty entries
// at the end): the first folder whose highest number reaches the code's number. Empty when
// the code's folder cannot be told; a single listed folder is chosen whatever the number.
// `found` tells the two apart when no folder was listed.
QString productSheetFolder(const QStringList &folders, const QString &code, int groupLength, bool &found);
