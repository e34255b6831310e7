#pragma once

// The per-user settings: named entries in sections, kept in one file. With
// a registry key it is Qt's native settings file for that organisation and
// the application name ($XDG_CONFIG_HOME/<key>/<name>.conf); without one, a
// file of the application's name in the configuration folder.
//
// The store never stops the program: a missing or garbage file reads as
// empty, and a file that cannot be written reports false from Flush and
// leaves the old file as it was. A file that exists but cannot be read is
// never written either (Qt leaves it alone), so entries this run could not
// see are not lost.
//
// A name that is not a regular file (a FIFO, a device, a socket, a folder)
// is neither opened nor written: the store is empty, and Problem says why.
//
// Several instances of the program share the file. Update reads it again
// and writes it while no other instance writes: under an advisory lock on
// the file's folder, which the system lets go however its holder ends, so
// that it is never stale; without the lock in its time it writes nothing.
// What a writer killed in the middle left behind is removed under that
// lock: Qt's own lock file that no writer holds (which would hold every
// later write up for half a minute), its .rmlock, and a temporary copy of
// the file that the same writer made. A lock of another host's is left
// until Qt itself would take it as stale, and nothing is written past it.

#include <QString>

#include <functional>
#include <memory>

class QSettings;

namespace fw {

class SettingsStore {
public:
    // Qt's native per-user file for `organisation` and `application`.
    SettingsStore(const QString& organisation, const QString& application);
    // The file at `path`.
    explicit SettingsStore(const QString& path);
    ~SettingsStore();

    QString FileName() const;
    // Why the file is not used at all, or a null string.
    QString Problem() const;
    QString GetString(const QString& section, const QString& entry,
                      const QString& fallback = {}) const;
    // `fallback` also when the entry is not a number.
    int GetInt(const QString& section, const QString& entry, int fallback) const;
    void WriteString(const QString& section, const QString& entry, const QString& value);
    void WriteInt(const QString& section, const QString& entry, int value);
    void RemoveSection(const QString& section);

    // Writes what changed; false when it could not be written.
    bool Flush();
    enum class Outcome { Written, Failed, Busy };
    // Under the lock: reads the file again, lets `change` change it, writes
    // it. Failed when it could not be written; Busy, and nothing read,
    // changed or written, when another writer kept the lock longer than the
    // second it is waited for, or a lock file another writer holds is there.
    Outcome Update(const std::function<void(SettingsStore&)>& change);

private:
    std::unique_ptr<QSettings> m_settings;
    QString m_fileName;
    QString m_problem;
};

} // namespace fw
