#pragma once

// The recent-file list: full paths, newest first, at most a fixed number; a
// path already in the list moves to the top.
//
// The list remembers what this session changed in it, so that it can be
// laid over the list another instance of the program wrote meanwhile
// rather than replace it.

#include <QString>
#include <QStringList>

namespace fw {

class RecentFileList {
public:
    explicit RecentFileList(int maxSize) : m_nMaxSize(maxSize) {}

    const QStringList& Paths() const { return m_paths; }
    int MaxSize() const { return m_nMaxSize; }

    // The list as read from the settings, newest first: not a change of
    // this session's.
    void Read(const QStringList& paths);
    void Add(const QString& path);
    void Remove(int index);
    // What this session added that is in the list, newest first.
    QStringList Added() const;

    // This session's list over `written`, the list as the settings hold it
    // now: the entries this session added, newest first, then those of
    // `written` that this session did not remove, then the rest of this
    // session's own, at most the list's size. Where nobody else wrote,
    // that is the list itself.
    QStringList MergedOnto(const QStringList& written) const;

private:
    int m_nMaxSize;
    QStringList m_paths;
    QStringList m_added; // by this session, newest first
    QStringList m_removed;
};

// Whether a recent-file entry read from the settings can name a file at
// all: not empty, within the system's path length, without control
// characters. Anything else is damage, dropped when read.
bool CanBePath(const QString& entry);

} // namespace fw
