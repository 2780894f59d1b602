/*
 * Fills the main window's picture lists from one fixed table of keys. The position of a list in
 * that table ties everything together: bySelector turns the same number into the list object,
 * fillImageLists walks both in step, and imageListKeys reads the keys without loading a picture.
 * Each key is shown either by a PNG from the compiled-in resources or by a drawing made from the
 * key.
 */
#include "core/ImageLists.h"

#include "core/PictureDrawing.h"

#include <QPixmap>

// The pictures of the icon library live in the resource file pictures.qrc of this folder;
// a static library must register it before first use.
static void registerPictures()
{
    // The static initialiser runs the registration once, however often the lists are filled. The
    // function stands outside the unnamed namespace because Q_INIT_RESOURCE cannot be used inside
    // one.
    static const bool done = [] {
        Q_INIT_RESOURCE(pictures);
        return true;
    }();
    (void)done;
}

namespace
{

// Both pointers refer to string literals, so copying an entry copies no text and nothing has to be
// freed.
struct KeyPicture {
    const char *key;
    const char *file; // a picture of the icon library, or nullptr: drawn (PictureDrawing)
};

// The keys of each list, in the main window's order, and the picture each shows.
const QList<QList<KeyPicture>> &catalogue()
{
    // The outer order must match the array in bySelector: IL_STAT is 0, IL_DOC 1, and so on to
    // IL_TCK at 6. A list moved here alone would put its pictures under another list's name. The
    // table is built on the first call and the returned reference stays valid afterwards.
    static const QList<QList<KeyPicture>> lists = {
        // IL_STAT
        {{"Run", nullptr},
         {"Calculate", "accessories-calculator"},
         {"Graph", nullptr},
         {"Articles", "package-x-generic"},
         {"Data", "x-office-spreadsheet"},
         {"Legend", "format-justify-fill"},
         {"Testo", "text-x-generic"},
         {"Help", "help-browser"},
         {"Preview", "document-print-preview"},
         {"Print", "document-print"},
         {"Exit", "system-log-out"},
         {"Edit", "accessories-text-editor"},
         {"Load", "go-up"},
         {"Download", "go-down"},
         {"Save", "document-save"},
         {"Default", "dialog-information"},
         {"Delete", "edit-delete"},
         {"Select", nullptr},
         {"File", "document-open"},
         {"Bank", nullptr},
         {"2D", nullptr},
         {"3D", nullptr}},
        // IL_DOC
        {{"New", "document-new"},
         {"Delete", "edit-delete"},
         {"Search", "system-search"},
         {"Duplicate", "edit-copy"},
         {"Download", "go-down"},
         {"PA", nullptr},
         {"Work", "preferences-system"},
         {"Operators", "system-users"},
         {"Detection_Time", "appointment-new"},
         {"Run", nullptr},
         {"Image", "image-x-generic"},
         {"Google", "applications-internet"},
         {"Internet", "internet-web-browser"},
         {"Email", "internet-mail"},
         {"Transport", nullptr},
         {"Locked", "emblem-readonly"},
         {"Network", "network-workgroup"}},
        // IL_BODY
        {{"AddOn", "mail-attachment"},
         {"Call", "internet-group-chat"},
         {"Other", "applications-other"},
         {"Customer", nullptr},
         {"Supplier", nullptr},
         {"Item1", "x-office-document"},
         {"Item2", "text-x-generic-template"},
         {"Details", "document-properties"},
         {"Delete_Record", "list-remove"},
         {"Space_Record", "list-add"},
         {"AddMinus", nullptr},
         {"Causals", "x-office-spreadsheet-template"},
         {"Articles", "package-x-generic"},
         {"Undo", "edit-undo"},
         {"Uno", nullptr},
         {"Due", nullptr},
         {"Barcode", nullptr}},
        // IL_TLB
        {{"FV", nullptr},
         {"AC", nullptr},
         {"FA", nullptr},
         {"DDT", nullptr},
         {"MOV", nullptr},
         {"OF", nullptr},
         {"CM", nullptr},
         {"Activity", "office-calendar"},
         {"Sales", nullptr},
         {"Pilot", "utilities-system-monitor"},
         {"BOM", nullptr},
         {"Graph", nullptr},
         {"Graph1", nullptr},
         {"Graph2", nullptr},
         {"Word", "x-office-document"},
         {"Excel", "x-office-spreadsheet"},
         {"Gantt", nullptr},
         {"BI", nullptr},
         {"Dashboard", nullptr}},
        // IL_LOG: the logos of the family's programs and of the maker
        {{"Zavro", nullptr},
         {"Zavro Erp Job Orders", nullptr},
         {"Zavro Erp", nullptr},
         {"Zavro XJ", nullptr},
         {"Zavrotech", nullptr}},
        // IL_ALA
        {{"SLRed", nullptr},
         {"SLYellow", nullptr},
         {"SLGreen", nullptr},
         {"Flag_Red", nullptr},
         {"Flag_Yellow", nullptr},
         {"Flag_Green", nullptr},
         {"Messaggio", "mail-message-new"},
         {"Benvenuto", "face-smile"},
         {"Previsioni", "weather-few-clouds"}},
        // IL_TCK
        {{"Tickets", nullptr},
         {"Tickets_My", nullptr},
         {"Tickets_Prt", nullptr},
         {"Tickets_New", nullptr},
         {"Tickets_Pen", nullptr},
         {"Tickets_All", nullptr},
         {"Tickets_Una", nullptr},
         {"Tickets_Princ", nullptr}},
    };
    return lists;
}

QPixmap pictureOf(const KeyPicture &entry)
{
    // "document-print" loads ":/pictures/document-print.png". QPixmap reports no error for a name
    // the resources lack; it just gives a null pixmap, so a misspelt name shows up as a missing
    // icon.
    if (entry.file)
        return QPixmap(QStringLiteral(":/pictures/%1.png").arg(QLatin1String(entry.file)));
    // The drawing routine receives the key and not the list, so "Run" in IL_STAT and in IL_DOC
    // asks for the same drawing.
    return drawnPicture(QLatin1String(entry.key));
}

} // namespace

ui::ImageList *ImageLists::bySelector(int selector)
{
    // Pointers to the lists themselves, so what a caller adds or clears through the result changes
    // the real list.
    ui::ImageList *lists[] = {&IL_STAT, &IL_DOC, &IL_BODY, &IL_TLB, &IL_LOG, &IL_ALA, &IL_TCK};
    // Two ranges name the same lists: 12 becomes 2 and gives IL_BODY, just as 2 does. The values
    // between them, 7 to 9, like negative ones and those above 16, give nullptr, which callers
    // with an unchecked selector must expect.
    if (selector >= 10 && selector <= 16)
        selector -= 10;
    return selector >= 0 && selector <= 6 ? lists[selector] : nullptr;
}

void fillImageLists(ImageLists &lists)
{
    // Has to come before the loop, whose pictures are read from the registered resources. Since
    // pixmaps are created here, Qt's GUI application object must already exist.
    registerPictures();
    // The count must agree with both the table and bySelector. Within 0 to 6 the selector gives a
    // list each time, which is why the pointer is used without a null test.
    for (int i = 0; i < 7; ++i) {
        ui::ImageList *list = lists.bySelector(i);
        // Emptying first lets the function be called again without adding every key a second time.
        list->clear();
        for (const KeyPicture &entry : catalogue().at(i))
            list->add(QLatin1String(entry.key), pictureOf(entry));
    }
}

QStringList imageListKeys(int list)
{
    QStringList keys;
    // This takes the table position alone, not the second range bySelector accepts: 12 gives an
    // empty list here, where bySelector gives IL_BODY.
    if (list >= 0 && list < catalogue().size())
        for (const KeyPicture &entry : catalogue().at(list))
            keys << QLatin1String(entry.key);
    return keys;
}
