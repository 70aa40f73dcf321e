#pragma once
#include "app/program_windows.h"
#include "app/qt_event_pump.h"
#include "app/system_services.h"
#include "app/voice_module.h"

#include <QString>
#include <memory>

class AppLogic;
class AppState;
class Startup;

// The one place that makes the real services, the shared state, the logic and the windows, and
// connects them. Lives for the whole run.
class Program
{
public:
    Program(const QString &dataDir, const QString &passwordDir);
    ~Program();

    void start();

private:
    VoiceModule m_voice;
    QtEventPump m_events;
    QtPrompter m_prompter;
    QtPointerMover m_pointer;
    SystemClock m_clock;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<AppLogic> m_logic;
    std::unique_ptr<ProgramWindows> m_windows;
    std::unique_ptr<Startup> m_startup;
    std::unique_ptr<QObject> m_presence; // wakes the sound output when someone is at a window
};
