/*
 * Keeps the list newest first, without duplicates and within its size; empty paths and indexes out
 * of range change nothing.
 */
#include "framework/recent_file_list.h"

namespace fw {

void RecentFileList::Add(const QString& path)
{
    if (m_nMaxSize <= 0 || path.isEmpty())
        return;
    m_paths.removeAll(path);
    m_paths.prepend(path);
    while (m_paths.size() > m_nMaxSize)
        m_paths.removeLast();
}

void RecentFileList::Remove(int index)
{
    if (index >= 0 && index < m_paths.size())
        m_paths.removeAt(index);
}

} // namespace fw
