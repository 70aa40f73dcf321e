#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

struct ps_decoder_s;
struct cmd_ln_s;

// The phrases of the word list as paths of dictionary words through a finite-state grammar, and
// back from the words the recogniser heard to the phrase as the word list spells it.
class CommandGrammar
{
public:
    // The paths for `phrases`, given the pronunciations found for their words: a phrase with a word
    // that has none is left out.
    static CommandGrammar of(const QStringList &phrases, const QHash<QString, QStringList> &pronunciations);

    bool isEmpty() const { return m_paths.isEmpty(); }
    // Each path's words joined by blanks, as the recogniser reports them.
    QStringList wordSequences() const;
    // The phrase the words stand for, letter for letter as given; empty for none.
    QString phraseOf(const QString &words) const { return m_phraseOfWords.value(words); }

    // Makes the grammar `searchName` of the recogniser, with its language weight from `config`.
    bool install(ps_decoder_s *recogniser, cmd_ln_s *config, const char *searchName) const;

private:
    QVector<QStringList> m_paths;
    QHash<QString, QString> m_phraseOfWords; // words of a path -> first phrase spoken so
};
