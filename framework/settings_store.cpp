/*
 * Keeps text and whole-number entries in one QSettings object, which the constructors point either
 * at Qt's native per-user file or at an INI file. Reads and writes both go through Key, so they
 * meet at the same name. Writes and removals change QSettings' memory first and reach the file at
 * a later sync, at the latest on destruction.
 */
#include "framework/settings_store.h"

#include <QSettings>

namespace fw {

namespace {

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

// Defaulted here, since unique_ptr needs the complete QSettings type that the header only
// forward-declares.
SettingsStore::~SettingsStore() = default;

QString SettingsStore::FileName() const
{
    return m_settings->fileName();
}

QString SettingsStore::GetString(const QString& section, const QString& entry,
                                 const QString& fallback) const
{
    const QVariant value = m_settings->value(Key(section, entry));
    // A missing entry gives an invalid QVariant; a stored empty string is valid and is returned as
    // it is.
    if (!value.isValid() || !value.canConvert<QString>())
        return fallback;
    return value.toString();
}

int SettingsStore::GetInt(const QString& section, const QString& entry, int fallback) const
{
    bool ok = false;
    // INI values come back as text, so "12" gives 12, while "12a" or a missing entry clears ok.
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
    // Removes the group with everything below it; an empty section name would clear all entries.
    m_settings->remove(section);
}

// The sync also takes in what other instances wrote meanwhile, so later reads may differ.
bool SettingsStore::Flush()
{
    // A file that could not be read stays in AccessError and is never
    // written; garbage (FormatError) is replaced by what this run knows.
    m_settings->sync();
    return m_settings->status() != QSettings::AccessError;
}

} // namespace fw
