#pragma once
// A named list of pictures by key, as the main window keeps them for the tool pictures of
// every window. Keys are compared without regard to case; positions count from 1, in the
// order the pictures were added. A key or position the list lacks raises ControlError
// (element not found, subscript out of range), which the routines trap.

#include <QList>
#include <QPixmap>
#include <QString>

namespace ui
{

struct ListImage {
    int Index = 0;
    QString Key;
    QPixmap Picture;
};

class ImageList
{
public:
    explicit ImageList(const QString &name = QString()) : name_(name) {}

    QString Name() const { return name_; }
    int Count() const { return int(images_.size()); }
    const ListImage &ListImages(const QString &key) const;
    const ListImage &ListImages(int index) const;
    bool contains(const QString &key) const { return find(key) >= 0; }

    // Adds a picture at the end; a key already in the list raises ControlError.
    const ListImage &add(const QString &key, const QPixmap &picture);
    void remove(const QString &key);
    void clear() { images_.clear(); }

private:
    int find(const QString &key) const;
    void renumber();

    QString name_;
    QList<ListImage> images_;
};

} // namespace ui
