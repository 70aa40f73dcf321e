#include "records/settings_store.h"

#include "records/file_access.h"
#include "records/settings_keys.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <cstdio>

namespace {
const QString kGroup = QStringLiteral("Settings");
const QByteArray kSerialized = QByteArrayLiteral("@Variant(");

// The INI reader turns a value (or an element of a list) that begins with "@Variant(" into data
// of whatever size its bytes claim: a hand-edited file can make a read ask for gigabytes. The
// program never stores one (the writer escapes a leading "@" as "@@"), so each such value gets
// that escape and reads as the text it is.
QByteArray serializedValuesAsText(const QByteArray &in, bool *changed)
{
    QByteArray out;
    out.reserve(in.size() + 16);
    const int n = int(in.size());
    int i = 0;
    const auto copyBlanks = [&] {
        while (i < n && (in[i] == ' ' || in[i] == '\t'))
            out += in[i++];
    };
    const auto endOfLine = [&](int at) { return at >= n || in[at] == '\n' || in[at] == '\r'; };
    while (i < n) {
        copyBlanks();
        const bool keyLine = !endOfLine(i) && in[i] != '[' && in[i] != ';' && in[i] != '#';
        while (!endOfLine(i) && (!keyLine || in[i] != '='))
            out += in[i++];
        if (keyLine && i < n && in[i] == '=') {
            out += in[i++];
            bool quoted = false;
            bool elementStart = true;
            while (!endOfLine(i)) {
                if (elementStart) {
                    copyBlanks();
                    if (!quoted && i < n && in[i] == '"') {
                        out += in[i++];
                        quoted = true;
                    }
                    if (in.mid(i, kSerialized.size()) == kSerialized) {
                        out += '@';
                        *changed = true;
                    }
                    elementStart = false;
                    continue;
                }
                const char c = in[i];
                // An escaped character, a line break included, is part of the value.
                if (c == '\\' && i + 1 < n) {
                    out += in.mid(i, 2);
                    i += 2;
                    continue;
                }
                if (c == '"')
                    quoted = !quoted;
                else if (c == ',' && !quoted)
                    elementStart = true;
                out += c;
                ++i;
            }
        }
        while (i < n && (in[i] == '\n' || in[i] == '\r'))
            out += in[i++];
    }
    return out;
}
} // namespace

bool SettingsStore::valuesAreText() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray ini = file.readAll();
    file.close();
    if (!ini.contains(kSerialized))
        return true;
    bool changed = false;
    const QByteArray text = serializedValuesAsText(ini, &changed);
    if (!changed)
        return true;
    QString error;
    if (!FileAccess::saveWhole(m_path, text, &error)) {
        std::fprintf(stderr, "hushby: %s holds a value stored as data, and cannot be written: %s\n", qPrintable(m_path),
                     qPrintable(error));
        return false;
    }
    std::fprintf(stderr, "hushby: %s held a value stored as data; it is read as the text it is\n", qPrintable(m_path));
    return true;
}

SettingsStore::SettingsStore(const QString &iniPath) : m_path(iniPath)
{
}

QString SettingsStore::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/The Hushby/The Hushby.ini");
}

QString SettingsStore::readText(const QString &key, const QString &def) const
{
    if (!valuesAreText())
        return def;
    QSettings s(m_path, QSettings::IniFormat);
    s.beginGroup(kGroup);
    const QVariant v = s.value(key);
    if (!v.isValid())
        return def;
    // An unquoted comma typed into the file by hand makes the INI reader split the value.
    if (v.userType() == QMetaType::QStringList)
        return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}

bool SettingsStore::writeText(const QString &key, const QString &text)
{
    // The INI writer keeps the mode of the file it replaces; a first save starts from a private one.
    if (!QFileInfo::exists(m_path) && FileAccess::makeFolder(QFileInfo(m_path).absolutePath()))
        FileAccess::createPrivate(m_path);
    if (!valuesAreText())
        return false;
    QSettings s(m_path, QSettings::IniFormat);
    s.beginGroup(kGroup);
    s.setValue(key, text);
    s.endGroup();
    s.sync(); // the next start, another process, must find it
    return s.status() == QSettings::NoError;
}

bool SettingsStore::removeKey(const QString &key)
{
    if (!QFileInfo::exists(m_path))
        return true;
    if (!valuesAreText())
        return false;
    QSettings s(m_path, QSettings::IniFormat);
    s.beginGroup(kGroup);
    if (!s.contains(key))
        return true;
    s.remove(key);
    s.endGroup();
    s.sync();
    return s.status() == QSettings::NoError;
}

bool SettingsStore::getBool(const QString &key, bool def) const
{
    const QString text = readText(key, def ? QStringLiteral("True") : QStringLiteral("False"));
    if (text == QLatin1String("True"))
        return true;
    if (text == QLatin1String("False"))
        return false;
    return def;
}

void SettingsStore::readFlags(SettingsFlags &f) const
{
    f.FamilyName = readText(SettingKeys::name(SettingKey::Name), QString());
    f.HomePhone = readText(SettingKeys::name(SettingKey::HomePhone), QString());
    for (const SettingKeyInfo &k : SettingKeys::all())
        if (k.isBool)
            *SettingKeys::flag(f, k.key) = getBool(QString::fromLatin1(k.name), k.boolDefault);
}

bool SettingsStore::writeFamily(const SettingsFlags &f)
{
    const bool name = writeText(QStringLiteral("Name"), f.FamilyName);
    return writeText(QStringLiteral("HomePhone"), f.HomePhone) && name;
}

bool SettingsStore::writeBool(const QString &key, bool value)
{
    return writeText(key, value ? QStringLiteral("True") : QStringLiteral("False"));
}
