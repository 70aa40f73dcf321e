/*
 * Turns the phrase list into a finite-state grammar for PocketSphinx and keeps the way back from
 * heard words to the phrase as spelled. The static builder reduces each phrase to its words, which
 * become both a path and, joined by blanks, a lookup key. The install step then lays the paths
 * side by side between one shared start and one shared final state. The joined form must stay the
 * same everywhere, or a recognised path no longer finds its phrase.
 */
#include "voice/command_grammar.h"

#include "voice/pronunciation.h"

#include <fsg_model.h>
#include <pocketsphinx.h>

#include <algorithm>

CommandGrammar CommandGrammar::of(const QStringList &phrases, const QHash<QString, QStringList> &pronunciations)
{
    // Phrases that are the same words ("911" and "nine one one") are one path; the first of
    // them is reported, unless it has spaces around it: " call police" never matches a
    // command, so a "call police" further down must not be hidden behind it.
    CommandGrammar grammar;
    for (const QString &phrase : phrases) {
        const QStringList words = Pronunciation::wordsOfPhrase(phrase);
        // A phrase without words would be a path with no transition, and would take one off the
        // state count in install().
        if (words.isEmpty()
            || std::any_of(words.begin(), words.end(), [&](const QString &w) { return !pronunciations.contains(w); }))
            continue;
        const QString key = words.join(u' ');
        const auto known = grammar.m_phraseOfWords.constFind(key);
        if (known == grammar.m_phraseOfWords.constEnd()) {
            grammar.m_phraseOfWords.insert(key, phrase);
            grammar.m_paths.append(words);
        } else if (known.value() != known.value().trimmed() && phrase == phrase.trimmed()) {
            grammar.m_phraseOfWords.insert(key, phrase);
        }
    }
    return grammar;
}

QStringList CommandGrammar::wordSequences() const
{
    QStringList sequences;
    for (const QStringList &path : m_paths)
        sequences.append(path.join(u' '));
    return sequences;
}

bool CommandGrammar::install(ps_decoder_t *recogniser, cmd_ln_t *config, const char *searchName) const
{
    logmath_t *lmath = ps_get_logmath(recogniser);
    const float lw = cmd_ln_float32_r(config, "-lw");
    // States 0 and 1 are shared, and a path adds one state for each gap between its words. "call
    // the police" adds two and runs 0, 2, 3, 1.
    int states = 2;
    for (const QStringList &p : m_paths)
        states += p.size() - 1;
    fsg_model_t *fsg = fsg_model_init(searchName, lmath, lw, states);
    fsg->start_state = 0;
    fsg->final_state = 1;
    int next = 2;
    // The phrases are equally likely: with 4 paths each gets 1/4. The cost sits on the first word
    // alone, so a longer phrase pays no more than a short one.
    const int32 phraseLogp = logmath_log(lmath, 1.0 / m_paths.size());
    for (const QStringList &p : m_paths) {
        int from = 0;
        for (int i = 0; i < p.size(); ++i) {
            const int to = i + 1 == p.size() ? 1 : next++;
            const int wid = fsg_model_word_add(fsg, p[i].toUtf8().constData());
            fsg_model_trans_add(fsg, from, to, i == 0 ? phraseLogp : 0, wid);
            from = to;
        }
    }
    const bool ok = ps_set_fsg(recogniser, searchName, fsg) == 0;
    fsg_model_free(fsg);
    return ok;
}
