/*
 * Asks the user for a file or folder and reports the path together with how the dialog ended.
 * DocApriFile and askForFile both go through fileDialogChoice, which fills blank arguments with
 * defaults, builds the request for the prompt service and then checks the answer. Filter, title
 * and starting folder are references, so the defaults put into them reach the caller and will be
 * used again if it passes the same variables next time.
 */
#include "core/FileDialog.h"

#include "core/ErrorBox.h"
#include "core/GlobalFolders.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "platform/db/HostPaths.h"
#include "platform/ui/Prompt.h"

#include <QDir>
#include <QFileInfo>

QString defaultPictureFilter()
{
    // All files must stay the fourth pair: fileDialogChoice preselects index 4 when it falls back
    // to this text.
    return QStringLiteral("Bitmap (*.Bmp)|*.Bmp|Tiff (*.Tif)|*.Tif|JPeg (*.Jpg)|*.Jpg|... (*.*)|*.*");
}

namespace
{

// The dialog of DocApriFile; `end` tells how it ended.
QString fileDialogChoice(const QString &mode, QString &filter, QString &title, QString &startFolder, FileChoiceEnd &end)
{
    // The boundary's text lambda reads this by reference, so the text it builds names the last
    // step set, for example "Sect. DocApriFile() - Open modality ...".
    QString step;
    // Failed stands until an exit of the body replaces it, so an exception raised before that
    // point leaves it in place beside the empty fallback path.
    end = FileChoiceEnd::Failed;
    return atRoutineBoundary([&] { return QStringLiteral("Sect. DocApriFile() - ") + step; }, QString(),
                             [&] {
                                 step = QStringLiteral("Filter setting ...");
                                 ui::FileDialogRequest request;
                                 int filterIndex = 1;
                                 if (filter.isEmpty()) {
                                     filter = defaultPictureFilter();
                                     filterIndex = 4; // all files
                                 }
                                 const QStringList filters = ui::qtFileFilters(filter);
                                 request.filter = filters.join(QStringLiteral(";;"));
                                 // The index counts from 1 and the list from 0, so index 4 takes
                                 // entry 3. With fewer filters than that, nothing is preselected.
                                 if (filterIndex <= filters.size())
                                     request.selectedFilter = filters.value(filterIndex - 1);

                                 step = QStringLiteral("Defining parameters ...");
                                 if (title.isEmpty())
                                     title = QStringLiteral("Zavro: File");
                                 request.title = title;
                                 if (startFolder.trimmed().isEmpty()) {
                                     // A shared folder that is named but is not a directory on
                                     // disk gives way to the program folder. The caller's variable
                                     // keeps the stored form of the path; the request gets the
                                     // host form.
                                     const bool shared = !GFolders().CartellaCondivisa.trimmed().isEmpty() &&
                                                         QFileInfo(db::hostPath(GFolders().CartellaCondivisa)).isDir();
                                     startFolder = shared ? GFolders().CartellaCondivisa : GFolders().PathZavro;
                                 }
                                 request.startFolder = db::hostPath(startFolder);

                                 // The mode is compared exactly, case included: a lower-case "o"
                                 // would lead to a save dialog.
                                 if (mode == QLatin1String("O")) {
                                     step = QStringLiteral("Open modality ...");
                                     request.mode = ui::FileDialogMode::Open;
                                 } else {
                                     step = QStringLiteral("Save modality ...");
                                     request.mode = mode == QLatin1String("D") ? ui::FileDialogMode::Folder
                                                                               : ui::FileDialogMode::Save;
                                 }
                                 QString chosen = ui::ChooseFile(request).trimmed();

                                 step = QStringLiteral("Ending operations ...");
                                 const auto cancelled = [&] {
                                     end = FileChoiceEnd::Cancelled;
                                     return QString();
                                 };
                                 if (chosen.isEmpty())
                                     return cancelled();
                                 if (mode == QLatin1String("D")) {
                                     // The folder is confirmed with the name "..." inside it; the desktop's folder
                                     // dialog answers with the folder itself.
                                     if (chosen.endsWith(QLatin1String("...")) && chosen.size() > 3) {
                                         // "/data/docs/..." becomes "/data/docs/" and is accepted,
                                         // while "/data/docs..." becomes "/data/docs", has no
                                         // closing separator and counts as cancelled.
                                         chosen.chop(3);
                                         if (!chosen.endsWith(u'/') && !chosen.endsWith(u'\\'))
                                             return cancelled();
                                     } else if (chosen != QLatin1String("...") && QFileInfo(chosen).isDir()) {
                                         if (!chosen.endsWith(u'/'))
                                             chosen += u'/';
                                     } else {
                                         return cancelled();
                                     }
                                 }
                                 // The length is tested after the separator has been added, so a
                                 // folder of 255 characters without one reaches 256 and is
                                 // refused.
                                 if (chosen.size() >= 256) {
                                     end = FileChoiceEnd::Refused;
                                     ui::MsgBox(DizionMsg(587), ui::vbInformation, zavroTitle);
                                     return QString();
                                 }
                                 end = FileChoiceEnd::Chosen;
                                 return chosen;
                             });
}

} // namespace

QString DocApriFile(const QString &mode, QString &filter, QString &title, QString &startFolder, QWidget *)
{
    // Dropping the end makes a cancelled dialog, a refused path and an error look alike here: an
    // empty path.
    return askForFile(mode, filter, title, startFolder).path;
}

FileChoice askForFile(const QString &mode, QString &filter, QString &title, QString &startFolder)
{
    FileChoice choice;
    // The call writes choice.end through its reference parameter while its return value becomes
    // the path, so both fields describe the same dialog.
    choice.path = fileDialogChoice(mode, filter, title, startFolder, choice.end);
    return choice;
}
