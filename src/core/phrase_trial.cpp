#include "core/phrase_trial.h"

#include "core/app_state.h"
#include "core/voice_grammar.h"
#include "core/word_list.h"
#include "services/recognizer.h"

#include <QFile>
#include <QTemporaryDir>

PhraseTrial::PhraseTrial(AppState &state, QObject *parent) : QObject(parent), m_state(state)
{
    m_listeningTimer.setSingleShot(true);
    m_listeningTimer.setInterval(TimeoutMs);
    connect(&m_listeningTimer, &QTimer::timeout, this, &PhraseTrial::timeOut);
}

PhraseTrial::~PhraseTrial()
{
    if (m_listening) {
        m_listening = false;
        restore();
    }
}

bool PhraseTrial::start(const QStringList &phrases)
{
    Recognizer *rec = m_state.services.recognizer;
    if (m_listening || !rec)
        return m_listening;
    // The grammar is the saved file with the dialog's phrases in place of its own, so every other
    // line of it counts as it will once saved.
    QByteArray original;
    QFile saved(m_state.paths().wordsFile);
    if (saved.open(QIODevice::ReadOnly))
        original = saved.readAll();
    QTemporaryDir dir;
    QFile trial(dir.filePath(QStringLiteral("words.txt")));
    const QByteArray text = WordList::withPhrases(original, phrases);
    if (!dir.isValid() || !trial.open(QIODevice::WriteOnly) || trial.write(text) != text.size())
        return false;
    trial.close();

    m_state.setTryingPhrases(true);
    // The recogniser reads the grammar file while loading it, so it may go with the folder.
    if (!rec->stopRecognition() || !rec->loadGrammarFile(trial.fileName()) || !rec->startRecognition()) {
        restore();
        return false;
    }
    m_listening = true;
    connect(rec, &Recognizer::phraseFinished, this, &PhraseTrial::heard, Qt::UniqueConnection);
    m_listeningTimer.start();
    return true;
}

void PhraseTrial::timeOut()
{
    if (m_listening)
        end(Outcome::NothingHeard, QString());
}

void PhraseTrial::heard(const QString &phrase)
{
    if (m_listening)
        end(phrase.isEmpty() ? Outcome::NotInList : Outcome::Heard, phrase);
}

void PhraseTrial::end(Outcome outcome, const QString &phrase)
{
    m_listening = false;
    m_listeningTimer.stop();
    restore();
    emit finished(outcome, phrase);
}

void PhraseTrial::restore()
{
    Recognizer *rec = m_state.services.recognizer;
    if (!rec) {
        m_state.setTryingPhrases(false);
        return;
    }
    if (m_state.flags().VoiceOn) {
        QStringList unchanged;
        VoiceGrammar().load(rec, m_state.paths().wordsFile, unchanged);
    } else {
        rec->stopRecognition();
    }
    // A phrase finished before the recogniser stopped is still queued for this thread: it is the
    // trial's too, so commands wait until it has been delivered.
    QTimer::singleShot(0, rec, [state = &m_state] { state->setTryingPhrases(false); });
}
