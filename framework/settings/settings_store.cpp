#include "framework/settings/settings_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSettings>
#include <QSysInfo>

#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {

namespace {

// How long Qt waits for a lock file of another host's before it takes it
// as stale (QLockFile's default).
constexpr qint64 kQtStaleLock = 30000;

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
            if (errno != EWOULDBLOCK && errno != EINTR) {
                // No locks here at all (nobody can hold one).
                ::close(m_fd);
                m_fd = -1;
                return;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                ::close(m_fd);
                m_fd = -1;
                m_busy = true;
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
    // Another writer held it for longer than it was waited for.
    bool Busy() const { return m_busy; }

private:
    int m_fd = -1;
    bool m_busy = false;
};

// Qt's lock file for the settings file, as the clean-up finds it.
struct LockLeft {
    bool there = false;
    bool stale = false; // can go: no writer holds it
    bool qts = false;   // a file, as Qt makes it (not a symbolic link)
    QDateTime made;     // when it was taken (its time of change)
};

QString ThisHost()
{
    return QSysInfo::machineHostName();
}

// Whether a writer holds the lock file `name` now. Qt's writer keeps the
// file open under flock(2) while it writes, so a lock that can be had names
// no writer, whatever process its content names: another program, or an
// idle instance of this one that got a pid of a killed writer's.
bool HeldByAWriter(const QByteArray& name)
{
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd); // lets the probe's own lock go
    return held;
}

// A lock of this host's is stale unless a writer holds it. One of another
// host's (a shared home) is left to Qt's rules: stale once it is older
// than Qt's own wait for it. A symbolic link of that name is not Qt's at
// all and only goes, never what it points to.
LockLeft Judge(const QString& lockFile)
{
    LockLeft lock;
    const QByteArray name = QFile::encodeName(lockFile);
    struct stat status {};
    if (::lstat(name.constData(), &status) != 0)
        return lock;
    lock.there = true;
    lock.made = QDateTime::fromSecsSinceEpoch(status.st_mtim.tv_sec).addMSecs(status.st_mtim.tv_nsec / 1000000);
    if (S_ISLNK(status.st_mode)) {
        lock.stale = true;
        return lock;
    }
    lock.qts = S_ISREG(status.st_mode);
    qint64 pid = 0;
    QString host, application;
    const bool named = QLockFile(lockFile).getLockInfo(&pid, &host, &application);
    if (named && !host.isEmpty() && host != ThisHost()) {
        lock.stale = lock.made.msecsTo(QDateTime::currentDateTime()) > kQtStaleLock;
        return lock;
    }
    lock.stale = !HeldByAWriter(name);
    return lock;
}

// Whether the folder entry `name` is a regular file last changed while a
// writer that took its lock at `since` could have been writing it: from
// then on, and not long after (a small file is written at once).
bool RegularFileSince(const QString& name, const QDateTime& since)
{
    constexpr qint64 kLongestWrite = 60000;
    struct stat status {};
    if (::lstat(QFile::encodeName(name).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    const QDateTime changed =
        QDateTime::fromSecsSinceEpoch(status.st_mtim.tv_sec).addMSecs(status.st_mtim.tv_nsec / 1000000);
    return changed >= since.addMSecs(-1) && changed <= since.addMSecs(kLongestWrite);
}

// What a writer that was killed left next to `path`; only called while the
// folder lock is held, when no instance of the program writes. True when
// the way is clear for a write: no lock of a writer left.
bool RemoveLeftovers(const QString& path)
{
    const QString lockName = path + QStringLiteral(".lock");
    const QString rmlockName = lockName + QStringLiteral(".rmlock");
    const LockLeft lock = Judge(lockName);
    const LockLeft rmlock = Judge(rmlockName);
    // Where the file system has no unnamed files, Qt writes the new file as
    // "<name>." and six letters, and renames it over the old one. A copy is
    // a killed writer's only when that writer's lock is left too and the
    // copy was written while that lock was held: anything else of that
    // shape is the user's.
    if (lock.there && lock.stale && lock.qts) {
        const QFileInfo file(path);
        static const QRegularExpression temporary(QStringLiteral("^\\.[A-Za-z]{6}$"));
        const QDir folder = file.absoluteDir();
        const QStringList candidates = folder.entryList({file.fileName() + QStringLiteral(".??????")},
                                                        QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& name : candidates) {
            const QString full = folder.filePath(name);
            if (temporary.match(name.mid(file.fileName().size())).hasMatch() && RegularFileSince(full, lock.made))
                QFile::remove(full);
        }
    }
    if (rmlock.there && rmlock.stale)
        QFile::remove(rmlockName);
    if (lock.there && lock.stale)
        QFile::remove(lockName);
    return !(lock.there && !lock.stale) && !(rmlock.there && !rmlock.stale);
}

QString Key(const QString& section, const QString& entry)
{
    return section + u'/' + entry;
}

// Why the file at `path` cannot be the settings file, or a null string:
// anything but a regular file (a FIFO, a device, a socket) could hold the
// program up for ever when it is opened, or never end when it is read.
QString WhyNotASettingsFile(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || S_ISREG(status.st_mode))
        return {};
    return S_ISDIR(status.st_mode) ? QStringLiteral("it is a folder") : QStringLiteral("it is not a regular file");
}

} // namespace

SettingsStore::SettingsStore(const QString& organisation, const QString& application)
{
    // Qt reads the file (and the organisation's, its fallback) as soon as
    // the settings object exists: the names are checked first. Where Qt
    // keeps them comes from an object for names that no folder holds, so
    // that it reads nothing.
    const QString probe =
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("\x01"), QStringLiteral("\x01"))
            .fileName();
    const QDir base = QFileInfo(QFileInfo(probe).absolutePath()).absolutePath();
    const QString path = base.filePath(organisation + u'/' + application + QStringLiteral(".conf"));
    const QString fallback = base.filePath(organisation + QStringLiteral(".conf"));
    m_problem = WhyNotASettingsFile(path);
    m_fileName = path;
    if (m_problem.isEmpty() && !WhyNotASettingsFile(fallback).isEmpty()) {
        m_problem = WhyNotASettingsFile(fallback);
        m_fileName = fallback;
    }
    if (m_problem.isEmpty())
        m_settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, organisation,
                                                 application);
}

SettingsStore::SettingsStore(const QString& path)
    : m_fileName(path)
    , m_problem(WhyNotASettingsFile(path))
{
    if (m_problem.isEmpty())
        m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::FileName() const
{
    return m_settings != nullptr ? m_settings->fileName() : m_fileName;
}

QString SettingsStore::Problem() const
{
    return m_problem;
}

QString SettingsStore::GetString(const QString& section, const QString& entry,
                                 const QString& fallback) const
{
    if (m_settings == nullptr)
        return fallback;
    const QVariant value = m_settings->value(Key(section, entry));
    if (!value.isValid() || !value.canConvert<QString>())
        return fallback;
    return value.toString();
}

int SettingsStore::GetInt(const QString& section, const QString& entry, int fallback) const
{
    if (m_settings == nullptr)
        return fallback;
    bool ok = false;
    const int value = m_settings->value(Key(section, entry)).toInt(&ok);
    return ok ? value : fallback;
}

void SettingsStore::WriteString(const QString& section, const QString& entry, const QString& value)
{
    if (m_settings == nullptr)
        return;
    m_settings->setValue(Key(section, entry), value);
}

void SettingsStore::WriteInt(const QString& section, const QString& entry, int value)
{
    if (m_settings == nullptr)
        return;
    m_settings->setValue(Key(section, entry), value);
}

void SettingsStore::RemoveSection(const QString& section)
{
    if (m_settings == nullptr)
        return;
    m_settings->remove(section);
}

bool SettingsStore::Flush()
{
    // A file that could not be read stays in AccessError and is never
    // written; garbage (FormatError) is replaced by what this run knows.
    if (m_settings == nullptr)
        return false;
    m_settings->sync();
    return m_settings->status() != QSettings::AccessError;
}

SettingsStore::Outcome SettingsStore::Update(const std::function<void(SettingsStore&)>& change)
{
    if (m_settings == nullptr)
        return Outcome::Failed;
    const QFileInfo file(FileName());
    // Qt makes the folder when it writes; the lock needs it first.
    QDir().mkpath(file.absolutePath());
    const FolderLock lock(file.absolutePath());
    // Written without the lock, the change could go over another writer's
    // between the read and the write; and a lock file that a writer still
    // holds would keep Qt's write waiting for half a minute.
    if (lock.Busy() || (lock.Held() && !RemoveLeftovers(file.absoluteFilePath())))
        return Outcome::Busy;
    // Nothing is pending yet: this only reads what another instance wrote.
    m_settings->sync();
    change(*this);
    return Flush() ? Outcome::Written : Outcome::Failed;
}

} // namespace fw
