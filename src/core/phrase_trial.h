#pragma once
#include <QObject>
#include <QStringList>
#include <QTimer>

class AppState;

// The word dialog's Try: the recogniser listens once to a word list of the dialog's own and says
// which phrase it took. What it hears meanwhile is no command (AppState::tryingPhrases()). Then it
// listens to the saved list again when voice commands are on, and stops when they are off.
class PhraseTrial : public QObject
{
    Q_OBJECT
public:
    enum class Outcome { Heard, NotInList, NothingHeard };
    static constexpr int TimeoutMs = 6000;

    explicit PhraseTrial(AppState &state, QObject *parent = nullptr);
    ~PhraseTrial() override;

    // Starts listening for `phrases`. False, with the recogniser as before, when nothing can be
    // heard: no recogniser, no microphone, or a list the recogniser does not take.
    bool start(const QStringList &phrases);
    bool listening() const { return m_listening; }
    // The time-out timer's handler: nothing heard.
    void timeOut();

signals:
    void finished(PhraseTrial::Outcome outcome, const QString &phrase);

private:
    void heard(const QString &phrase);
    void end(Outcome outcome, const QString &phrase);
    void restore();

    AppState &m_state;
    QTimer m_listeningTimer;
    bool m_listening = false;
};
