/*
 * Keeps pictures in a list searched by key from the front; ListImages and remove throw
 * ControlError when nothing matches. Index equals the place in the list plus one, so a removal has
 * to renumber.
 */
#include "platform/ui/ImageList.h"

#include "platform/ui/ControlError.h"

namespace ui
{

int ImageList::find(const QString &key) const
{
    for (qsizetype i = 0; i < images_.size(); ++i)
        if (images_.at(i).Key.compare(key, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const ListImage &ImageList::ListImages(const QString &key) const
{
    const int i = find(key);
    if (i < 0)
        throw ControlError::notFound(QStringLiteral("picture \"%1\" of the image list %2").arg(key, name_));
    return images_.at(i);
}

const ListImage &ImageList::ListImages(int index) const
{
    if (index < 1 || index > Count())
        throw ControlError::outOfRange(QStringLiteral("picture of the image list ") + name_, index);
    return images_.at(index - 1);
}

const ListImage &ImageList::add(const QString &key, const QPixmap &picture)
{
    // An empty key is exempt from the check, so several pictures may go without one.
    if (!key.isEmpty() && find(key) >= 0)
        throw ControlError(errKeyNotUnique, QStringLiteral("Key is not unique in collection: ") + key);
    images_.append(ListImage{Count() + 1, key, picture});
    // Refers into the list itself, so it should not be kept across a later change of the list.
    return images_.last();
}

void ImageList::remove(const QString &key)
{
    const int i = find(key);
    if (i < 0)
        throw ControlError::notFound(QStringLiteral("picture \"%1\" of the image list %2").arg(key, name_));
    images_.removeAt(i);
    // Removing the second of three leaves Index 1 and 3; this makes them 1 and 2.
    renumber();
}

void ImageList::renumber()
{
    for (qsizetype i = 0; i < images_.size(); ++i)
        images_[i].Index = int(i + 1);
}

} // namespace ui
