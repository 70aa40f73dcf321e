/*
 * Answers each question afresh, holding no state between calls: a refusal comes from loading a
 * throwaway decoder with the phrases, and word questions go to Pronunciation.
 */
#include "voice/recogniser_phrase_checker.h"

#include "voice/command_decoder.h"
#include "voice/pronunciation.h"

QString RecogniserPhraseChecker::refusal(const QStringList &phrases)
{
    CommandDecoder decoder;
    return decoder.load(phrases) ? QString() : decoder.errorString();
}

QStringList RecogniserPhraseChecker::wordsOfPhrase(const QString &phrase)
{
    return Pronunciation::wordsOfPhrase(phrase);
}

bool RecogniserPhraseChecker::lookUp(const QSet<QString> &words, const QString &dictionaryPath,
                                     QStringList *unpronounceable)
{
    bool ok = false;
    // An empty dictionaryPath selects the default dictionary.
    Pronunciation::lookup(words, dictionaryPath.isEmpty() ? Pronunciation::defaultDictionaryPath() : dictionaryPath,
                          unpronounceable, &ok);
    return ok;
}
