/*
 * Keeps the program's settings in memory and in a store side by side, and announces changes. The
 * flags, the family name and the home phone sit in a structure held by reference, the other texts
 * in members, and textRef() picks the string behind a text key. The saving setters write the store
 * first, then the held value, and emit changed() only if the held value moved. Their result speaks
 * of the store alone, so listeners hear of a change even when saving it failed.
 */
#include "core/settings.h"

#include <QVector>

Settings::Settings(SettingsStore &store, SettingsFlags &flags, QObject *parent)
    : QObject(parent), m_store(store), m_flags(flags),
      m_dialer(QString::fromLatin1(SettingKeys::info(SettingKey::Dialer).textDefault))
{
}

void Settings::load()
{
    // text() gives flags as "True" or "False", so one array of strings holds the old values of
    // flags and texts alike.
    std::array<QString, SettingKeys::Count> before;
    for (size_t i = 0; i < before.size(); ++i)
        before[i] = text(SettingKeys::all()[i].key);
    m_store.readFlags(m_flags);
    m_dialer = m_store.readText(SettingKeys::name(SettingKey::Dialer),
                                QString::fromLatin1(SettingKeys::info(SettingKey::Dialer).textDefault));
    m_modemDevice = m_store.readText(SettingKeys::name(SettingKey::ModemDevice), QString());
    m_voiceWarp = m_store.readText(SettingKeys::name(SettingKey::VoiceWarp), QString());
    m_voiceAdaptation = m_store.readText(SettingKeys::name(SettingKey::VoiceAdaptation), QString());
    m_timingStarted = m_store.readText(SettingKeys::name(SettingKey::TimingStarted), QString());
    m_voiceCheckOffered = m_store.readText(SettingKeys::name(SettingKey::VoiceCheckOffered), QString());

    QVector<SettingKey> differ;
    for (size_t i = 0; i < before.size(); ++i) {
        if (text(SettingKeys::all()[i].key) != before[i])
            differ << SettingKeys::all()[i].key;
    }
    // Emitted only after all keys are read, so a listener that looks at other settings finds the
    // new values there too.
    for (SettingKey key : differ)
        emit changed(key);
}

bool Settings::flag(SettingKey key) const
{
    const bool *f = SettingKeys::flag(m_flags, key);
    return f && *f;
}

bool Settings::setFlag(SettingKey key, bool on)
{
    bool *f = SettingKeys::flag(m_flags, key);
    if (!f)
        return false;
    // Written even when the held flag already equals `on`: after setAutoDialUnsaved(false) memory
    // can say off while the store still says on, and setFlag(AutoDial, false) has to reach the
    // store then.
    const bool saved = m_store.writeBool(SettingKeys::name(key), on);
    if (*f == on)
        return saved;
    *f = on;
    emit changed(key);
    return saved;
}

QString &Settings::textRef(SettingKey key)
{
    switch (key) {
    case SettingKey::Name: return m_flags.FamilyName;
    case SettingKey::HomePhone: return m_flags.HomePhone;
    case SettingKey::Dialer: return m_dialer;
    case SettingKey::VoiceWarp: return m_voiceWarp;
    case SettingKey::VoiceAdaptation: return m_voiceAdaptation;
    case SettingKey::TimingStarted: return m_timingStarted;
    case SettingKey::VoiceCheckOffered: return m_voiceCheckOffered;
    // ModemDevice ends up here, and so would a flag key, which is why callers turn flag keys away
    // first.
    default: return m_modemDevice;
    }
}

QString Settings::text(SettingKey key) const
{
    if (SettingKeys::info(key).isBool)
        return flag(key) ? QStringLiteral("True") : QStringLiteral("False");
    return const_cast<Settings *>(this)->textRef(key);
}

bool Settings::setText(SettingKey key, const QString &text)
{
    // Only the exact text "True" switches a flag on; "true" or "1" switches it off.
    if (SettingKeys::info(key).isBool)
        return setFlag(key, text == QLatin1String("True"));
    const bool saved = m_store.writeText(SettingKeys::name(key), text);
    QString &held = textRef(key);
    if (held == text)
        return saved;
    held = text;
    emit changed(key);
    return saved;
}

bool Settings::remove(SettingKey key)
{
    const SettingKeyInfo &info = SettingKeys::info(key);
    if (info.isBool)
        return false;
    const bool removed = m_store.removeKey(SettingKeys::name(key));
    const QString def = QString::fromLatin1(info.textDefault);
    QString &held = textRef(key);
    if (held == def)
        return removed;
    held = def;
    emit changed(key);
    return removed;
}

void Settings::trimFamilyInfo()
{
    for (SettingKey key : {SettingKey::Name, SettingKey::HomePhone}) {
        QString &held = textRef(key);
        const QString trimmed = held.trimmed();
        if (held == trimmed)
            continue;
        held = trimmed;
        emit changed(key);
    }
}

void Settings::setAutoDialUnsaved(bool on)
{
    if (m_flags.AutoDial == on)
        return;
    m_flags.AutoDial = on;
    emit changed(SettingKey::AutoDial);
}
