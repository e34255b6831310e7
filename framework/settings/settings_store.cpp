#include "framework/settings/settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSettings>

#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

namespace fw {

namespace {

// The lock on the settings folder: flock(2) on the folder itself, so that
// no file of its own is left over.
class FolderLock {
public:
    explicit FolderLock(const QString& folder)
    {
        m_fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0)
            return;
        // Another instance holds it only while it writes a small file.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > deadline) {
                ::close(m_fd);
                m_fd = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~FolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // lets the lock go
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// Whether a lock file of Qt's names a process that still runs; one with no
// or garbage content names none.
bool NamesLiveProcess(const QString& lockFile)
{
    qint64 pid = 0;
    QString host, application;
    if (!QLockFile(lockFile).getLockInfo(&pid, &host, &application) || pid <= 0)
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// What a writer that was killed left next to `path`; only called while the
// folder lock is held, when no instance of the program writes.
void RemoveLeftovers(const QString& path)
{
    const QString lock = path + QStringLiteral(".lock");
    for (const QString& name : {lock + QStringLiteral(".rmlock"), lock}) {
        if (QFileInfo::exists(name) && !NamesLiveProcess(name))
            QFile::remove(name);
    }
    // Qt writes the new file as "<name>.XXXXXX" and renames it over the
    // old one.
    const QFileInfo file(path);
    static const QRegularExpression temporary(QStringLiteral("^\\.[A-Za-z0-9]{6}$"));
    const QDir folder = file.absoluteDir();
    const QStringList candidates = folder.entryList({file.fileName() + QStringLiteral(".??????")},
                                                    QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : candidates) {
        if (temporary.match(name.mid(file.fileName().size())).hasMatch())
            QFile::remove(folder.filePath(name));
    }
}

QString Key(const QString& section, const QString& entry)
{
    return section + u'/' + entry;
}

} // namespace

SettingsStore::SettingsStore(const QString& organisation, const QString& application)
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             organisation, application))
{
}

SettingsStore::SettingsStore(const QString& path)
    : m_settings(std::make_unique<QSettings>(path, QSettings::IniFormat))
{
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::FileName() const
{
    return m_settings->fileName();
}

QString SettingsStore::GetString(const QString& section, const QString& entry,
                                 const QString& fallback) const
{
    const QVariant value = m_settings->value(Key(section, entry));
    if (!value.isValid() || !value.canConvert<QString>())
        return fallback;
    return value.toString();
}

int SettingsStore::GetInt(const QString& section, const QString& entry, int fallback) const
{
    bool ok = false;
    const int value = m_settings->value(Key(section, entry)).toInt(&ok);
    return ok ? value : fallback;
}

void SettingsStore::WriteString(const QString& section, const QString& entry, const QString& value)
{
    m_settings->setValue(Key(section, entry), value);
}

void SettingsStore::WriteInt(const QString& section, const QString& entry, int value)
{
    m_settings->setValue(Key(section, entry), value);
}

void SettingsStore::RemoveSection(const QString& section)
{
    m_settings->remove(section);
}

bool SettingsStore::Flush()
{
    // A file that could not be read stays in AccessError and is never
    // written; garbage (FormatError) is replaced by what this run knows.
    m_settings->sync();
    return m_settings->status() != QSettings::AccessError;
}

bool SettingsStore::Update(const std::function<void(SettingsStore&)>& change)
{
    const QFileInfo file(FileName());
    // Qt makes the folder when it writes; the lock needs it first.
    QDir().mkpath(file.absolutePath());
    const FolderLock lock(file.absolutePath());
    if (lock.Held())
        RemoveLeftovers(file.absoluteFilePath());
    // Nothing is pending yet: this only reads what another instance wrote.
    m_settings->sync();
    change(*this);
    return Flush();
}

} // namespace fw
