#pragma once

#include <QString>
#include <QStringList>

namespace molvar {

// Folder listings and special folders the windows use.
class FolderLists
{
public:
    // Names of the subfolders of `folder` (a path ending with the
    // separator), "." and ".." excluded, sorted.
    static QStringList subfolders(const QString &folder);
    // Names of the files (no folders) matching `path`: a folder ending with
    // the separator lists every file; otherwise the last part is a pattern
    // such as "tmp*.*", matched ignoring case.
    static QStringList files(const QString &path);
    // The folder of molvar.ini on this platform (the settings folder).
    static QString settingsFolder();
    // The user's pictures folder; throws DatabaseError
    // "SHGetPathFromIDList failed : invalid pidl" when the platform has none.
    static QString userPicturesFolder();
};

} // namespace molvar
