/*
 * Keeps the recent-file list along with this session's additions and removals, which MergedOnto
 * replays over a list written elsewhere. Read sets the starting point by clearing both records.
 * After that a path is never in both, since Add and Remove each take it out of the other's record.
 */
#include "framework/settings/recent_file_list.h"

#include <QFile>

#include <climits>

namespace fw {

void RecentFileList::Read(const QStringList& paths)
{
    // Add puts each path on top, so going backwards leaves the first path newest.
    for (auto it = paths.crbegin(); it != paths.crend(); ++it)
        Add(*it);
    m_added.clear();
    m_removed.clear();
}

void RecentFileList::Add(const QString& path)
{
    if (m_nMaxSize <= 0 || path.isEmpty())
        return;
    m_paths.removeAll(path);
    m_paths.prepend(path);
    while (m_paths.size() > m_nMaxSize)
        m_paths.removeLast();
    m_added.removeAll(path);
    m_added.prepend(path);
    m_removed.removeAll(path);
}

void RecentFileList::Remove(int index)
{
    if (index >= 0 && index < m_paths.size()) {
        m_added.removeAll(m_paths[index]);
        m_removed.append(m_paths.takeAt(index));
    }
}

QStringList RecentFileList::Added() const
{
    // Walking the list itself leaves out additions that the size limit has since pushed out.
    QStringList added;
    for (const QString& path : m_paths)
        if (m_added.contains(path))
            added.append(path);
    return added;
}

QStringList RecentFileList::MergedOnto(const QStringList& written) const
{
    QStringList merged;
    for (const QString& path : m_paths)
        if (m_added.contains(path))
            merged.append(path);
    // With C added to A, B and D, A written, the result is C, D, A, B.
    for (const QString& path : written)
        if (!path.isEmpty() && !merged.contains(path) && !m_removed.contains(path))
            merged.append(path);
    for (const QString& path : m_paths)
        if (!merged.contains(path))
            merged.append(path);
    return merged.mid(0, qMax(m_nMaxSize, 0));
}

bool CanBePath(const QString& entry)
{
    // PATH_MAX counts the terminating null, so the encoded bytes must stay below it.
    if (entry.isEmpty() || QFile::encodeName(entry).size() >= PATH_MAX)
        return false;
    // A name with bytes that are no text (file_names.h) cannot be written
    // to the settings as it is.
    if (QString::fromUtf8(entry.toUtf8()) != entry)
        return false;
    for (const QChar c : entry)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

} // namespace fw
