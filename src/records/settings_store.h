#pragma once
#include "records/settings_flags.h"

#include <QString>

// The per-user settings: an INI file, application "The Hushby", section "Settings".
// Every call reads or writes the file itself, so hand edits and other runs are seen at once.
class SettingsStore
{
public:
    explicit SettingsStore(const QString &iniPath = SettingsStore::defaultPath());

    // $XDG_CONFIG_HOME/The Hushby/The Hushby.ini (~/.config when unset).
    static QString defaultPath();
    QString path() const { return m_path; }

    QString readText(const QString &key, const QString &def) const;
    // Each save returns false when the file could not be written whole; the file then holds what
    // it held before.
    bool writeText(const QString &key, const QString &text);
    // Takes the key out of the file; a key that is not there is already removed.
    bool removeKey(const QString &key);

    // Booleans read "True" or "False" exactly; any other stored text reads as the key's default.
    void readFlags(SettingsFlags &f) const;
    bool writeFamily(const SettingsFlags &f);
    bool writeBool(const QString &key, bool value);

private:
    bool getBool(const QString &key, bool def) const;
    // False when the file holds a value the INI reader would take for serialized data and it
    // cannot be rewritten to hold it as text: the file is then not read at all.
    bool valuesAreText() const;

    QString m_path;
};
