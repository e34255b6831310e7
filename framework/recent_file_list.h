#pragma once

// The recent-file list: full paths, newest first, at most a fixed number; a
// path already in the list moves to the top.

#include <QString>
#include <QStringList>

namespace fw {

class RecentFileList {
public:
    explicit RecentFileList(int maxSize) : m_nMaxSize(maxSize) {}

    const QStringList& Paths() const { return m_paths; }

    void Add(const QString& path);
    void Remove(int index);

private:
    int m_nMaxSize;
    QStringList m_paths;
};

} // namespace fw
