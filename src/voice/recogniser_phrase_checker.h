#pragma once
#include "services/phrase_checker.h"

// Asks the real recogniser: builds its grammar from the phrases, and looks words up in its
// dictionary, with generated pronunciations for words it lacks.
class RecogniserPhraseChecker : public PhraseChecker
{
public:
    QString refusal(const QStringList &phrases) override;
    QStringList wordsOfPhrase(const QString &phrase) override;
    bool lookUp(const QSet<QString> &words, const QString &dictionaryPath, QStringList *unpronounceable) override;
};
