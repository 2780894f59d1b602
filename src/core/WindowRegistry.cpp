/*
 * Keeps a list of keyed windows in the order of their registration and searches it from the front,
 * by key or by object name. An entry holds a guarded object pointer beside the plain window
 * pointer, and lookups test the first before giving out the second. A destroyed window leaves its
 * entry behind until someone removes it.
 */
#include "core/WindowRegistry.h"

#include "platform/ui/ControlError.h"

namespace
{

QWidget *widgetOf(const QPointer<QObject> &object, QWidget *window)
{
    // The guarded pointer turns null when the object is destroyed; the plain window pointer would
    // dangle.
    return object ? window : nullptr;
}

} // namespace

qsizetype WindowRegistry::indexOf(const QString &key) const
{
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        if (entries_[i].key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void WindowRegistry::addEntry(const QString &key, QObject *object, QWidget *window)
{
    // Checked before the append, so keys stay unique without regard to case and a refused key
    // changes nothing. An entry whose window is gone still occupies its key.
    if (indexOf(key) >= 0)
        throw ui::ControlError(
            errKeyInUse, QStringLiteral("This key is already associated with an element of this collection: ") + key);
    entries_.append(Entry{key, object, window});
}

bool WindowRegistry::remove(const QString &key)
{
    const qsizetype i = indexOf(key);
    if (i < 0)
        return false;
    entries_.removeAt(i);
    return true;
}

bool WindowRegistry::contains(const QString &key) const
{
    return indexOf(key) >= 0;
}

QWidget *WindowRegistry::item(const QString &key) const
{
    const qsizetype i = indexOf(key);
    return i < 0 ? nullptr : widgetOf(entries_[i].object, entries_[i].window);
}

QWidget *WindowRegistry::Item(const QString &key) const
{
    QWidget *window = item(key);
    // Covers both an absent key and a window that is gone, since item() gives null for either.
    if (!window)
        throw ui::ControlError(errInvalidKey, QStringLiteral("Invalid procedure call or argument: ") + key);
    return window;
}

QList<QWidget *> WindowRegistry::windowsNamed(const QString &name) const
{
    QList<QWidget *> found;
    for (const Entry &e : entries_) {
        // Names need not be unique, so several windows can be found; entries of destroyed windows
        // are skipped.
        if (e.object && e.object->objectName() == name)
            found << e.window;
    }
    return found;
}

QList<QObject *> WindowRegistry::objectsNamed(const QString &name) const
{
    QList<QObject *> found;
    for (const Entry &e : entries_) {
        if (e.object && e.object->objectName() == name)
            found << e.object.data();
    }
    return found;
}

qsizetype WindowRegistry::indexOfNamed(const QString &name) const
{
    // Starts at the front, so among windows of the same name the one registered earliest is found,
    // and removeFirstNamed takes that one out.
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        if (entries_[i].object && entries_[i].object->objectName() == name)
            return i;
    }
    return -1;
}

bool WindowRegistry::containsWindowNamed(const QString &name) const
{
    return indexOfNamed(name) >= 0;
}

bool WindowRegistry::removeFirstNamed(const QString &name)
{
    const qsizetype i = indexOfNamed(name);
    if (i < 0)
        return false;
    entries_.removeAt(i);
    return true;
}
