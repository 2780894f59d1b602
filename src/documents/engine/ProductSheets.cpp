/*
 * Finds the folder and file name of a row's PDF in three independent steps that share no state.
 * productSheetSetting splits the configured text, productSheetCode uses its marker to get the
 * article code, and productSheetFolder compares the number after the group prefix with the numbers
 * in the folder names.
 */
#include "documents/engine/ProductSheets.h"

#include "platform/vb/Numbers.h"

namespace
{

QString productSheetText(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString().trimmed();
}

} // namespace

ProductSheetSetting productSheetSetting(const QString &setting)
{
    ProductSheetSetting out;
    const qsizetype at = setting.indexOf(QLatin1String("--"));
    if (at < 0) {
        out.root = setting.trimmed();
        return out;
    }
    out.root = setting.left(at).trimmed();
    const QString rest = setting.mid(at + 2);
    // The positions are fixed: after the dashes, "03;2;COD." gives length 3, mode 2 and marker
    // "COD."; the characters between the parameters can be anything.
    out.groupLength = int(vb::Val(rest.left(2)));
    out.markerMode = int(vb::Val(rest.mid(3, 1)));
    out.marker = rest.mid(5).trimmed();
    return out;
}

QString productSheetCode(const QVariant &codice, const QVariant &descrizion, const QVariant &codds,
                         const QVariant &coddssp, const QVariant &coddsvr, const ProductSheetSetting &setting)
{
    QString code = productSheetText(codice);
    if (!productSheetText(codds).isEmpty())
        return productSheetText(codds) + productSheetText(coddssp) + productSheetText(coddsvr);
    const QString description = descrizion.isNull() ? QString() : descrizion.toString();
    if (setting.markerMode > 1 && !setting.marker.isEmpty() && !description.trimmed().isEmpty()) {
        const qsizetype at = description.indexOf(setting.marker);
        // Without the marker in the description the article code stays, but it too is trimmed and
        // cut at a slash.
        if (at >= 0)
            code = description.mid(at + setting.marker.size());
        code = code.trimmed();
        if (const qsizetype slash = code.indexOf(u'/'); slash >= 0)
            code = code.left(slash);
    }
    return code;
}

QString productSheetFolder(const QStringList &folders, const QString &code, int groupLength, bool &found)
{
    QStringList listed;
    for (const QString &f : folders) {
        if (f.isEmpty())
            break;
        listed << f;
    }
    found = true;
    if (listed.size() <= 1)
        return listed.value(0);
    const double number = vb::Val(code.mid(groupLength));
    // the last two places of the thirty listed are never chosen: a full list may go on
    for (int i = 0; i < listed.size() && i <= 28; ++i) {
        const double a = vb::Val(listed.at(i).mid(groupLength));
        const bool hasNext = i + 1 < listed.size();
        const double b = hasNext ? vb::Val(listed.at(i + 1).mid(groupLength)) : 0;
        // With AB100, AB200, AB300 and prefix length 2, AB150 lies between the first two and takes
        // AB200, AB200 matches its own folder, and AB450 falls to the last one.
        int chosen = -1;
        if ((i == 0 && a >= number) || a == number)
            chosen = i;
        else if ((a < number && b > number) || !hasNext)
            chosen = hasNext ? i + 1 : i;
        if (chosen >= 0) {
            if (chosen >= 28)
                break;
            return listed.at(chosen);
        }
    }
    found = false;
    return QString();
}
