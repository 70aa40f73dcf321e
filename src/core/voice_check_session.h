#pragma once
#include "core/voice_check.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <optional>

class AppState;

// One voice check from the first phrase to the table of results: the phrases asked one at a time,
// each attempt marked, the voice learned after the first round, and as many rounds with the
// learned voice as the person asks for. The recogniser listens to the program's own word list
// meanwhile, so what is understood here is what will be understood in use; nothing heard acts as
// a command (AppState::tryingPhrases()). Afterwards the recogniser listens to the saved list again
// when voice commands are on, and stops when they are off.
class VoiceCheckSession : public QObject
{
    Q_OBJECT
public:
    // Nothing heard for this long is an attempt nothing was heard of.
    static constexpr int TimeoutMs = 6000;

    enum class Stage { NotStarted, Asking, Learning, Finished, Cancelled };
    // Before: the voice as the recogniser knew it; After: once learned from the first round.
    enum Round { Before, After, RoundCount };

    // The results of one phrase: each round's attempts made (skipped ones are not) and how many
    // of them were understood.
    struct Row {
        QString phrase;
        int tried[RoundCount] = {};
        int understood[RoundCount] = {};
    };

    explicit VoiceCheckSession(AppState &state, QObject *parent = nullptr);
    ~VoiceCheckSession() override;

    // Starts listening and asks the first phrase. False, with the recogniser as it was, when
    // nothing can be heard; problem() then says why.
    bool start();
    QString problem() const { return m_problem; }

    Stage stage() const { return m_stage; }
    Round round() const { return m_round; }
    // Whether the Check Again round has been played to its end.
    bool checkedAgain() const { return m_roundsDone > After; }
    // The phrases of a round in the order asked: those of VoiceCheck::phrasesAsked() that the word
    // list holds.
    const QStringList &phrases() const { return m_asked; }
    int position() const { return m_position; }
    // "Say: nine one one" while asking, "Learning your voice..." while learning.
    QString prompt() const;
    // "Phrase 3 of 22", and which round.
    QString progressText() const;

    // The last attempt marked, if any since the phrase before it was asked.
    const std::optional<VoiceCheck::Attempt> &lastAttempt() const { return m_last; }
    VoiceCheck::Mark lastMark() const;
    // "nine one one: Understood", "alarm off: Heard as "alarm on"", "stop: Not understood".
    QString lastMarkText() const;
    QString lastHintText() const;

    bool canGoBack() const { return m_stage == Stage::Asking && m_position > 0; }
    void back();
    void skip();
    void cancel();
    // Another round with the voice as learned; only once a round has finished.
    void checkAgain();
    // The window closes at the end: the recogniser is given back.
    void close();
    // The time-out timer's handler.
    void timeOut();

    // Once learning is over: whether the recogniser now decodes with the learned voice, else why not.
    bool learned() const { return m_learned; }
    QString learningText() const;

    // One row per phrase, in the order asked.
    QVector<Row> table() const;
    // "2 of 2", "skipped", or empty for a round not played.
    static QString resultText(const Row &row, Round round, bool played);
    // The phrases not understood every time in the last round they were tried in.
    QStringList stillNotUnderstood() const;
    // Empty when every phrase tried was understood.
    QString phonePicturesText() const;

signals:
    // What is shown has changed: the phrase, the stage, the last mark.
    void changed();
    // The microphone's level, as the recogniser reports it.
    void inputLevel(double db);
    // The check is over, cancelled or closed; the recogniser has been given back.
    void ended();

private:
    void heard(const QString &phrase);
    void measured(int speechMs, int peak, double speechDb, double roomDb);
    void utteranceStarted();
    void learningDone(bool learned, const QString &why);
    void record(const VoiceCheck::Attempt &attempt);
    void advance();
    void askCurrent();
    void end(Stage stage);
    void giveBack();

    struct Result {
        bool made = false; // an attempt was marked; false while pending or when skipped
        VoiceCheck::Attempt attempt;
    };

    AppState &m_state;
    QTimer m_answerTimer;
    Stage m_stage = Stage::NotStarted;
    Round m_round = Before;
    int m_roundsDone = 0;
    int m_position = 0;
    QStringList m_asked;
    QVector<Result> m_results[RoundCount];
    std::optional<VoiceCheck::Attempt> m_last;
    // What the recogniser measured of the utterance whose phrase comes next.
    std::optional<VoiceCheck::Attempt> m_measured;
    bool m_learned = false;
    QString m_learnFailure;
    QString m_problem;
    bool m_listening = false;
};
