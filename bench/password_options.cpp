// Times the password check, opening the password prompt and saving the options with voice on
// (which reloads the grammar in the real recogniser). Offscreen; prints medians of 21 rounds.
#include "core/app_logic.h"
#include "core/app_state.h"
#include "core/password_check.h"
#include "null_window_opener.h"
#include "voice/sphinx_recognizer.h"
#include "windows/options_window.h"
#include "windows/password_windows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
// Returns the middle of 21 timed rounds: once sorted, index 21 / 2 = 10 has ten rounds on either
// side, so a slow first round cannot skew the figure as it would a mean.
double medianMs(const std::function<void()> &step)
{
    QVector<double> ms;
    for (int i = 0; i < 21; ++i) {
        QElapsedTimer t;
        t.start();
        step();
        ms << t.nsecsElapsed() / 1e6;
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}
} // namespace

int main(int argc, char **argv)
{
    // Must come before the QApplication, whose constructor picks the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    SphinxRecognizer recognizer;
    Services services;
    services.recognizer = &recognizer;
    AppState state(services, dir.path(), dir.filePath("settings.ini"), dir.path());
    QFile::copy(QCoreApplication::applicationDirPath() + "/../words.txt", state.paths().wordsFile);
    state.settings.setFlag(SettingKey::VoiceOn, true);
    AppLogic logic(state);
    logic.loadVoiceGrammar();
    NullWindowOpener windows;

    PasswordCheck check(state.paths().passwordFile);
    if (!check.storePassword("sitter"))
        return 1;
    check.setTyped("sitter");
    const double checkMs = medianMs([&] { check.typedPasswordMatches(); });
    // Each round builds, shows and destroys its own prompt, so all three are in the figure.
    // Without processEvents() the events queued by show() would go untimed.
    const double promptMs = medianMs([&] {
        LoginWindow prompt(state, check, nullptr);
        prompt.show();
        QCoreApplication::processEvents();
    });
    OptionsWindow options(state, check, windows, nullptr);
    int reloads = 0;
    // With no context object the lambda runs directly inside the emit, so a reload requested
    // during save() counts towards that round's time.
    QObject::connect(&options, &OptionsWindow::grammarReloadRequested, [&] {
        logic.loadVoiceGrammar();
        ++reloads;
    });
    // The one options window is built beforehand, so its construction stays out of this figure.
    const double saveMs = medianMs([&] { options.save(); });
    std::printf("check_ms=%.3f prompt_ms=%.2f options_save_ms=%.1f (grammar reloaded %d times in 21 saves)\n", checkMs,
                promptMs, saveMs, reloads);
    return 0;
}
