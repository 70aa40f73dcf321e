/*
 * Drives a voice check as a chain of stages, moved on by signals from the recogniser and by one
 * answer timer. start() borrows the recogniser and asks the first phrase; an answer or a time-out
 * goes through record() to advance(), which asks the next phrase or closes the round. The first
 * round ends in learning and only then in the results, a repeated round goes straight to the
 * results. Handlers test the stage before they use m_position, because that index lies past the
 * end of m_asked once a round is over. m_listening marks the time the recogniser is borrowed, and
 * giving it back hangs on that flag.
 */
#include "core/voice_check_session.h"

#include "core/app_state.h"
#include "core/voice_grammar.h"
#include "services/recognizer.h"

#include <algorithm>

VoiceCheckSession::VoiceCheckSession(AppState &state, QObject *parent) : QObject(parent), m_state(state)
{
    // A member may have a parent here: it is destroyed before the QObject base deletes its
    // children, and it takes itself off that list. As a child it can be found by its name.
    m_answerTimer.setParent(this);
    m_answerTimer.setObjectName(QStringLiteral("timeout"));
    m_answerTimer.setSingleShot(true);
    m_answerTimer.setInterval(TimeoutMs);
    connect(&m_answerTimer, &QTimer::timeout, this, &VoiceCheckSession::timeOut);
}

VoiceCheckSession::~VoiceCheckSession()
{
    // Does not go through end(), so no signal is emitted from an object being destroyed.
    if (m_listening) {
        m_listening = false;
        giveBack();
    }
}

bool VoiceCheckSession::start()
{
    Recognizer *rec = m_state.services.recognizer;
    // A second call never restarts a check, it only tells whether one still listens. A failed
    // start leaves the stage at NotStarted, so it may be tried again.
    if (m_stage != Stage::NotStarted)
        return m_listening;
    if (!rec) {
        m_problem = QStringLiteral("Nothing can be heard: this program has no speech recogniser.");
        return false;
    }
    m_state.ensureWordsFile();
    const QStringList listened = VoiceGrammar::readPhraseLines(m_state.paths().wordsFile);
    m_asked.clear();
    for (const QString &phrase : VoiceCheck::phrasesAsked())
        if (listened.contains(phrase))
            m_asked << phrase;
    if (m_asked.isEmpty()) {
        m_problem = QStringLiteral("The word list holds none of the phrases of the check. Restore them with "
                                   "Modify Words, then check again.");
        return false;
    }

    // Set before the list is loaded, so that nothing heard from the first moment on acts as a
    // command.
    m_state.setTryingPhrases(true);
    rec->setVoiceCheck(true);
    QStringList loaded;
    if (!VoiceGrammar().load(rec, m_state.paths().wordsFile, loaded)) {
        m_problem = QStringLiteral("Nothing can be heard: no microphone was found, or the recogniser does not take "
                                   "the word list.");
        // The signals are not connected yet and m_listening is still false, so this is all there
        // is to undo.
        giveBack();
        return false;
    }
    connect(rec, &Recognizer::utteranceStarted, this, &VoiceCheckSession::utteranceStarted);
    connect(rec, &Recognizer::utteranceMeasured, this, &VoiceCheckSession::measured);
    connect(rec, &Recognizer::phraseFinished, this, &VoiceCheckSession::heard);
    connect(rec, &Recognizer::voiceCheckLearned, this, &VoiceCheckSession::learningDone);
    connect(rec, &Recognizer::inputLevel, this, &VoiceCheckSession::inputLevel);
    m_listening = true;
    // Both rounds get one unmade result per position, which keeps indexing by m_position valid in
    // either.
    for (QVector<Result> &results : m_results)
        results = QVector<Result>(m_asked.size());
    m_round = Before;
    m_position = 0;
    m_stage = Stage::Asking;
    askCurrent();
    return true;
}

QString VoiceCheckSession::prompt() const
{
    switch (m_stage) {
    case Stage::Asking: return QStringLiteral("Say: %1").arg(m_asked.value(m_position));
    case Stage::Learning: return QStringLiteral("Learning your voice...");
    case Stage::Finished: return QStringLiteral("The voice check is done.");
    case Stage::NotStarted:
    case Stage::Cancelled: break;
    }
    return {};
}

QString VoiceCheckSession::progressText() const
{
    if (m_stage != Stage::Asking)
        return {};
    const QString step = QStringLiteral("phrase %1 of %2").arg(m_position + 1).arg(m_asked.size());
    // The third of 22 reads "Phrase 3 of 22" in the first round and "Check again: phrase 3 of 22"
    // later.
    return m_round == Before ? step.left(1).toUpper() + step.mid(1) : QStringLiteral("Check again: ") + step;
}

VoiceCheck::Mark VoiceCheckSession::lastMark() const
{
    return m_last ? VoiceCheck::mark(m_last->asked, m_last->heard) : VoiceCheck::Mark::NotUnderstood;
}

QString VoiceCheckSession::lastMarkText() const
{
    if (!m_last)
        return {};
    return QStringLiteral("\"%1\": %2").arg(m_last->asked, VoiceCheck::markText(lastMark(), m_last->heard));
}

QString VoiceCheckSession::lastHintText() const
{
    return m_last ? VoiceCheck::hintText(VoiceCheck::hint(*m_last)) : QString();
}

void VoiceCheckSession::back()
{
    if (!canGoBack())
        return;
    // One asking back, not one phrase: from position 2, the first asking of the second phrase, to
    // position 1, the second asking of the first. The old result is wiped so that only the new
    // attempt counts.
    --m_position;
    m_results[m_round][m_position] = Result();
    m_last.reset();
    askCurrent();
}

void VoiceCheckSession::skip()
{
    if (m_stage != Stage::Asking)
        return;
    m_results[m_round][m_position] = Result();
    m_last.reset();
    advance();
}

void VoiceCheckSession::cancel()
{
    end(Stage::Cancelled);
}

void VoiceCheckSession::close()
{
    end(m_stage == Stage::Finished ? Stage::Finished : Stage::Cancelled);
}

void VoiceCheckSession::checkAgain()
{
    // After close() the stage may still be Finished, but the recogniser is no longer ours.
    if (m_stage != Stage::Finished || !m_listening)
        return;
    m_round = After;
    // Each repeat replaces the one before it; the first round's results stay for comparison.
    m_results[After] = QVector<Result>(m_asked.size());
    m_position = 0;
    m_last.reset();
    m_stage = Stage::Asking;
    askCurrent();
}

void VoiceCheckSession::timeOut()
{
    if (m_stage != Stage::Asking)
        return;
    // All measurements stay 0, so the attempt is marked not understood, hinted as too quiet and,
    // being under ShortestSpeechMs, never kept for learning.
    VoiceCheck::Attempt nothing;
    nothing.asked = m_asked.at(m_position);
    record(nothing);
}

void VoiceCheckSession::utteranceStarted()
{
    // The time is for starting to speak: an utterance under way is waited for.
    if (m_stage == Stage::Asking)
        m_answerTimer.start();
}

void VoiceCheckSession::measured(int speechMs, int peak, double speechDb, double roomDb)
{
    VoiceCheck::Attempt attempt;
    attempt.speechMs = speechMs;
    attempt.peak = peak;
    attempt.speechDb = speechDb;
    attempt.roomDb = roomDb;
    m_measured = attempt;
}

void VoiceCheckSession::heard(const QString &phrase)
{
    // Taken and cleared before the stage is tested, so a measurement made while learning cannot
    // stick to a later phrase. Without one the zeros of an empty attempt stand in.
    VoiceCheck::Attempt attempt = m_measured.value_or(VoiceCheck::Attempt());
    m_measured.reset();
    if (m_stage != Stage::Asking)
        return;
    attempt.asked = m_asked.at(m_position);
    attempt.heard = phrase;
    record(attempt);
}

void VoiceCheckSession::record(const VoiceCheck::Attempt &attempt)
{
    // The result is stored and the utterance kept before advance(), which moves the position and
    // may start the learning. "alarm off" heard as "alarm on" is not kept; "call police" rejected
    // after 900 ms of speech is.
    m_results[m_round][m_position] = Result{true, attempt};
    m_last = attempt;
    // Only the first round teaches: the second shows what it taught.
    if (m_round == Before && VoiceCheck::usableForLearning(attempt))
        m_state.services.recognizer->keepLastUtteranceAs(attempt.asked);
    advance();
}

void VoiceCheckSession::advance()
{
    if (++m_position < m_asked.size()) {
        askCurrent();
        return;
    }
    m_answerTimer.stop();
    // The first round gives 1, a repeat gives 2, which is what checkedAgain() looks for.
    m_roundsDone = qMax(m_roundsDone, int(m_round) + 1);
    if (m_round == After) {
        m_stage = Stage::Finished;
        emit changed();
        return;
    }
    // Must come before the request to learn: learningDone() drops an answer that arrives in any
    // other stage, and the check would stay in Learning.
    m_stage = Stage::Learning;
    emit changed();
    // A recogniser that cannot learn answers at once.
    m_state.services.recognizer->learnFromVoiceCheck();
}

void VoiceCheckSession::learningDone(bool learned, const QString &why)
{
    if (m_stage != Stage::Learning)
        return;
    m_learned = learned;
    m_learnFailure = why;
    m_stage = Stage::Finished;
    emit changed();
}

QString VoiceCheckSession::learningText() const
{
    if (m_roundsDone == 0)
        return {};
    if (!m_learned)
        return m_learnFailure.isEmpty() ? QStringLiteral("Your voice could not be learned.")
                                        : QStringLiteral("Your voice could not be learned: %1.").arg(m_learnFailure);
    return checkedAgain() ? QStringLiteral("Your voice was learned: \"after\" shows how it is understood now.")
                          : QStringLiteral("Your voice was learned. Check again to see how it is understood now.");
}

void VoiceCheckSession::askCurrent()
{
    // A measurement left over from the previous asking must not be paired with this one.
    m_measured.reset();
    m_answerTimer.start();
    emit changed();
}

QVector<VoiceCheckSession::Row> VoiceCheckSession::table() const
{
    QVector<Row> rows;
    for (int i = 0; i < m_asked.size(); ++i) {
        // Askings of the same phrase share a row, so 22 positions with each phrase asked twice
        // make 11 rows.
        auto row = std::find_if(rows.begin(), rows.end(), [&](const Row &r) { return r.phrase == m_asked[i]; });
        if (row == rows.end()) {
            rows.append(Row{m_asked[i], {}, {}});
            // Looked up afresh, as append() may move the rows and invalidate the iterator.
            row = rows.end() - 1;
        }
        for (int round = Before; round < RoundCount; ++round) {
            // value() yields an unmade result where the list is empty, as after a start that
            // failed on loading.
            const Result &result = m_results[round].value(i);
            if (!result.made)
                continue;
            ++row->tried[round];
            if (VoiceCheck::mark(result.attempt.asked, result.attempt.heard) == VoiceCheck::Mark::Understood)
                ++row->understood[round];
        }
    }
    return rows;
}

QString VoiceCheckSession::resultText(const Row &row, Round round, bool played)
{
    if (!played)
        return {};
    if (row.tried[round] == 0)
        return QStringLiteral("skipped");
    return QStringLiteral("%1 of %2").arg(row.understood[round]).arg(row.tried[round]);
}

QStringList VoiceCheckSession::stillNotUnderstood() const
{
    QStringList out;
    if (m_roundsDone == 0)
        return out;
    for (const Row &row : table()) {
        // A phrase skipped in the repeat is judged by the first round: 1 of 2 then and none tried
        // later is still listed, while 0 of 2 followed by 2 of 2 is not. One never tried compares
        // 0 with 0 and stays out.
        const Round last = checkedAgain() && row.tried[After] > 0 ? After : Before;
        if (row.understood[last] < row.tried[last])
            out << row.phrase;
    }
    return out;
}

QString VoiceCheckSession::phonePicturesText() const
{
    const QStringList phrases = stillNotUnderstood();
    if (phrases.isEmpty())
        return {};
    return QStringLiteral("Not understood every time: \"%1\". For these, use the phone pictures beside the numbers "
                          "instead of your voice.")
        .arg(phrases.join(QStringLiteral("\", \"")));
}

void VoiceCheckSession::end(Stage stage)
{
    // Makes a second cancel() or close() do nothing, so ended() is emitted once.
    if (!m_listening)
        return;
    m_listening = false;
    m_answerTimer.stop();
    if (Recognizer *rec = m_state.services.recognizer)
        disconnect(rec, nullptr, this, nullptr);
    giveBack();
    m_stage = stage;
    emit changed();
    emit ended();
}

// Shared by a failed start, end() and the destructor. The flag for voice commands is read now, so
// a change made during the check counts. The delayed call captures the state and not this session,
// which may be gone by the time it runs.
void VoiceCheckSession::giveBack()
{
    Recognizer *rec = m_state.services.recognizer;
    rec->setVoiceCheck(false);
    if (m_state.flags().VoiceOn) {
        QStringList unchanged;
        VoiceGrammar().load(rec, m_state.paths().wordsFile, unchanged);
    } else {
        rec->stopRecognition();
    }
    // A phrase finished before the recogniser stopped is still queued for this thread: it is the
    // check's too, so commands wait until it has been delivered.
    QTimer::singleShot(0, rec, [state = &m_state] { state->setTryingPhrases(false); });
}
