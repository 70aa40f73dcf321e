#pragma once
#include <QString>

// The nine values kept between runs.
struct SettingsFlags {
    QString FamilyName;
    QString HomePhone;
    bool VoiceOn = false;
    bool TalkBack = true;
    bool AutoDial = false;
    bool StartStop = false;
    bool UsePassword = false;
    bool Use911 = false;
    bool UseAlarm = false;
};
