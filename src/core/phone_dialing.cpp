/*
 * Turns an entry number into a phone field of today's information, then speaks the number, dials
 * it or does both, as the flags say. dial() carries one request through to its end: the result, an
 * error message, the spoken prompt and the hang-up. It also notes when a request was accepted, and
 * callMayBeInProgress() judges by that time alone.
 */
#include "core/phone_dialing.h"

#include "core/sound_services.h"
#include "records/info_record.h"
#include "records/settings_store.h"
#include "services/clock.h"
#include "services/dialer.h"
#include "services/prompter.h"

PhoneDialing::PhoneDialing(SoundServices &sound, Dialer *dialer, Prompter *prompter, const InfoRecord &todayInfo,
                           const SettingsFlags &flags, Clock *clock)
    : m_sound(sound), m_dialer(dialer), m_prompter(prompter), m_todayInfo(todayInfo), m_flags(flags), m_clock(clock)
{
}

int PhoneDialing::phoneEntryField(int k)
{
    // The position is the entry number, so 0 is WherePhone and 9 is SchoolPhone; reordering would
    // change what each entry dials. The bound in the return below has to match the length.
    static const int fields[] = {
        InfoRecord::WherePhone,     InfoRecord::BackupPhone,        InfoRecord::PolicePhone, InfoRecord::HospitalPhone,
        InfoRecord::AmbulancePhone, InfoRecord::PoisonControlPhone, InfoRecord::FirePhone,   InfoRecord::DoctorPhone,
        InfoRecord::PharmacyPhone,  InfoRecord::SchoolPhone,
    };
    return k >= 0 && k < 10 ? fields[k] : 0;
}

QString PhoneDialing::numberText(int k) const
{
    const int f = phoneEntryField(k);
    return f ? m_todayInfo.trimmed(f) : QString();
}

QString PhoneDialing::failureReason(int result)
{
    switch (result) {
    case -4: return QStringLiteral("The phone number is not valid.");
    case -3: return QStringLiteral("The telephone dialing device is busy with another dialing request.");
    case -2: return QStringLiteral("No telephone dialing application is running and none could be started.");
    default: return QStringLiteral("Unknown error.");
    }
}

void PhoneDialing::dial(const QString &number)
{
    const QString trimmed = number.trimmed();
    int result;
    if (trimmed.isEmpty())
        result = -4; // nothing to hand over; no dialer is asked to call nobody
    else if (!m_dialer)
        result = -2;
    else
        result = m_dialer->requestMakeCall(trimmed, QStringLiteral("Hushby"), QStringLiteral("Dialing"), QString());
    if (result == 0) {
        m_dialed = true;
        // Without a clock this is an invalid time, which callMayBeInProgress() never reads because
        // it answers true first.
        m_lastDialAt = m_clock ? m_clock->now() : QDateTime();
    }
    if (result != 0 && m_prompter)
        m_prompter->message("Error dialing number : " + failureReason(result), QString(), Prompter::Icon::None);
    m_sound.speak(QStringLiteral("Please pick up the phone now!"));
    // A zero result comes only from a dialer that was asked, so the pointer is not null here.
    if (result == 0 && m_dialer->holdsLine()) {
        // Let go before the receiver is lifted, the line would drop with nobody on it.
        if (m_prompter)
            m_prompter->message(QStringLiteral("Lift the receiver, then press OK"), QString(),
                                Prompter::Icon::Information);
        m_dialer->hangUp();
    }
}

bool PhoneDialing::callMayBeInProgress() const
{
    if (!m_dialed)
        return false;
    if (!m_clock)
        return true;
    const qint64 since = m_lastDialAt.msecsTo(m_clock->now());
    // Exactly 15 minutes, 900000 ms, still counts. A negative span, after the clock was set back,
    // counts as no call.
    return since >= 0 && since <= qint64(CallMinutes) * 60 * 1000;
}

void PhoneDialing::speakOrDialPhone(int k)
{
    // Entry 0 is valid; it is the field number 0 that marks an unknown entry, which is neither
    // spoken nor dialed.
    if (!phoneEntryField(k))
        return;
    const QString number = numberText(k);
    if (m_flags.TalkBack)
        m_sound.speak(number);
    if (m_flags.AutoDial)
        dial(number);
}
