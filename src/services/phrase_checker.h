#pragma once
#include <QSet>
#include <QString>
#include <QStringList>

// What the speech recogniser makes of a list of phrases, for the word list window.
class PhraseChecker
{
public:
    virtual ~PhraseChecker() = default;
    // Why the recogniser does not take these phrases, or an empty text when it does.
    virtual QString refusal(const QStringList &phrases) = 0;
    // The dictionary words a phrase is spoken as.
    virtual QStringList wordsOfPhrase(const QString &phrase) = 0;
    // Sets *unpronounceable to those of the words that cannot be pronounced, looked up in the
    // dictionary at dictionaryPath (empty: the recogniser's own). False when it cannot be read.
    virtual bool lookUp(const QSet<QString> &words, const QString &dictionaryPath, QStringList *unpronounceable) = 0;
};
