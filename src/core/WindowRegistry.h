#pragma once
// The window registry `Finestre`: the open windows that other windows must find, under the
// fixed keys the system gives them ("Zero" the main window, "Settemila" bank movements …).
// The opener adds a window's key and the window's unload removes it; keys are compared
// without regard to case. Adding a key that is still present is an error (457), and so is
// fetching a key that is not there (5), as they were for the collection the registry
// stands for; callers trap both in their own error handling.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

class WindowRegistry
{
public:
    // The number of the error raised for a key that is already registered.
    static constexpr long errKeyInUse = 457;
    // The number of the error raised for a key that is not registered.
    static constexpr long errInvalidKey = 5;

    // Registers the window under the key; a key already present throws ui::ControlError 457
    // and leaves the registry as it was. (A template, so that the registry itself needs no
    // widget header: the caller, which holds the window, converts it.)
    template <typename Window> void add(const QString &key, Window *window) { addEntry(key, window, window); }
    // Removes the key; false when it was not registered.
    bool remove(const QString &key);
    bool contains(const QString &key) const;
    // The window of the key; nullptr when the key is absent or its window is gone.
    QWidget *item(const QString &key) const;
    // The window of the key as the collection gave it: a key that is not registered, or
    // whose window is gone, throws ui::ControlError 5.
    QWidget *Item(const QString &key) const;
    // The registered windows that still exist and have this `Name` (objectName).
    QList<QWidget *> windowsNamed(const QString &name) const;
    // The same windows as objects (their properties), for the routines below the windows.
    QList<QObject *> objectsNamed(const QString &name) const;
    // True when a registered window that still exists has this `Name` (objectName).
    bool containsWindowNamed(const QString &name) const;
    // Removes the first entry, from the first one on, whose window still exists and has this
    // `Name`; false when there is none.
    bool removeFirstNamed(const QString &name);
    int count() const { return int(entries_.size()); }
    void clear() { entries_.clear(); }

private:
    struct Entry {
        QString key;
        QPointer<QObject> object; // the window as an object: null once the window is gone
        QWidget *window = nullptr;
    };
    void addEntry(const QString &key, QObject *object, QWidget *window);
    qsizetype indexOf(const QString &key) const;
    // The first entry whose window still exists and has this `Name`; -1 when there is none.
    qsizetype indexOfNamed(const QString &name) const;

    QList<Entry> entries_;
};
