/*
 * Turns phrases into dictionary words and words into phone strings for the recogniser.
 * wordsOfPhrase does the splitting; lookup scans the dictionary file once for the wanted words,
 * adds the extra variants, and falls back to generate for words still without an entry. generate
 * asks flite under the shared lock and accepts a result only if its phones belong to phoneSet.
 */
#include "voice/pronunciation.h"

#include "voice/flite_lock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <flite/flite.h>

extern "C" cst_lexicon *cmu_lex_init(void);

namespace {

const char *const DigitNames[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};

// Variants the dictionary lacks for words of the emergency commands. It has only the American
// vowel of "one"; a British /wɒn/ then never passes for "nine one one", while the extra variant
// leaves every other voice decoded as before.
struct Variant {
    const char *word;
    const char *phones;
};
const Variant ExtraVariants[] = {{"one", "W AO N"}};

} // namespace

QString Pronunciation::defaultDictionaryPath()
{
    // An override is returned without checking that it exists; a bad path shows up when lookup
    // fails to open it.
    const QString overridden = qEnvironmentVariable("HUSHBY_SPHINX_DICT");
    if (!overridden.isEmpty())
        return overridden;
    const QStringList candidates = {
        QStringLiteral("/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict"),
        QStringLiteral("/usr/local/share/pocketsphinx/model/en-us/cmudict-en-us.dict"),
    };
    for (const QString &path : candidates) {
        if (QFileInfo::exists(path))
            return path;
    }
    // With neither file present the caller still gets a path, and lookup reports the failure
    // through ok.
    return candidates.first();
}

QStringList Pronunciation::wordsOfPhrase(const QString &phrase)
{
    QStringList words;
    QString word;
    auto flush = [&] {
        if (!word.isEmpty())
            words.append(word);
        word.clear();
    };
    for (const QChar c : phrase.toLower()) {
        if (c.isDigit() && c.digitValue() >= 0 && c.digitValue() <= 9) {
            // A digit ends the word before it, so "room2b" becomes "room", "two", "b".
            flush();
            words.append(QString::fromLatin1(DigitNames[c.digitValue()]));
        } else if (c.isLetter() || c == u'\'' || c.isMark()) {
            // Combining marks stay with their letter, so a decomposed accent does not split the
            // word.
            word.append(c);
        } else {
            flush();
        }
    }
    flush();
    return words;
}

const QSet<QString> &Pronunciation::phoneSet()
{
    static const QSet<QString> phones = {"AA", "AE", "AH", "AO", "AW", "AY", "B",  "CH", "D", "DH", "EH", "ER", "EY",
                                         "F",  "G",  "HH", "IH", "IY", "JH", "K",  "L",  "M", "N",  "NG", "OW", "OY",
                                         "P",  "R",  "S",  "SH", "T",  "TH", "UH", "UW", "V", "W",  "Y",  "Z",  "ZH"};
    return phones;
}

QString Pronunciation::generate(const QString &word)
{
    QString letters;
    for (const QChar c : word.toLower()) {
        if (c == u'\'')
            continue;
        // One letter outside a to z rejects the whole word, while apostrophes are dropped: "don't"
        // is looked up as "dont".
        if (c < u'a' || c > u'z')
            return {};
        letters.append(c);
    }
    if (letters.isEmpty())
        return {};

    // Taken before the lexicon is first built, and held until the phone list has been read and
    // freed. The lexicon is built once and kept for the life of the process.
    QMutexLocker lock(&fliteLock());
    static cst_lexicon *lexicon = cmu_lex_init();
    const QByteArray bytes = letters.toLatin1();
    cst_val *phones = lex_lookup(lexicon, bytes.constData(), nullptr, nullptr);
    QStringList result;
    bool valid = true;
    for (const cst_val *p = phones; p; p = val_cdr(p)) {
        // The rules write the model's phones in lower case with stress digits, plus a schwa and
        // pauses the model does not have.
        QString phone = QString::fromLatin1(val_string(val_car(p))).toUpper();
        // "ah0" becomes "AH" here, and the schwa "AX" is mapped to the same phone below.
        while (!phone.isEmpty() && phone.back().isDigit())
            phone.chop(1);
        if (phone == QLatin1String("PAU") || phone.isEmpty())
            continue;
        if (phone == QLatin1String("AX"))
            phone = QStringLiteral("AH");
        if (!phoneSet().contains(phone))
            valid = false;
        result.append(phone);
    }
    delete_val(phones);
    if (!valid)
        return {};
    return result.join(u' ');
}

QHash<QString, QStringList> Pronunciation::lookup(const QSet<QString> &words, const QString &dictionaryPath,
                                                  QStringList *unpronounceable, bool *ok)
{
    QHash<QString, QStringList> found;
    QFile file(dictionaryPath);
    const bool opened = file.open(QIODevice::ReadOnly);
    // This reports only whether the file opened. The words still go through generate when it did
    // not.
    if (ok)
        *ok = opened;
    if (opened && !words.isEmpty()) {
        // The dictionary has over 130,000 lines: compare raw bytes, convert only the hits.
        QSet<QByteArray> wanted;
        for (const QString &w : words)
            wanted.insert(w.toUtf8());
        // The line and key views below point into this buffer, so it must stay alive and
        // unmodified throughout the scan.
        const QByteArray data = file.readAll();
        qsizetype at = 0;
        while (at < data.size()) {
            qsizetype end = data.indexOf('\n', at);
            if (end < 0)
                end = data.size();
            // Lines are "word PH ONES" or "word(2) PH ONES" for a variant.
            const QByteArrayView line(data.constData() + at, end - at);
            // Advanced before any continue, so a skipped line cannot stall the loop.
            at = end + 1;
            const qsizetype space = line.indexOf(' ');
            if (space <= 0)
                continue;
            QByteArrayView key = line.first(space);
            const qsizetype paren = key.indexOf('(');
            // "read(2)" is cut to "read", so its phones join the same list. A key that begins with
            // a parenthesis is left whole.
            if (paren > 0)
                key = key.first(paren);
            // Wraps the key without copying it, which is enough for a membership test.
            if (!wanted.contains(QByteArray::fromRawData(key.data(), key.size())))
                continue;
            const QString phones = QString::fromLatin1(line.sliced(space + 1)).simplified();
            if (!phones.isEmpty())
                found[QString::fromUtf8(key)].append(phones);
        }
    }
    // Runs before the generated fallback, so a variant is added only to a word the dictionary
    // itself supplied, and not twice if it is already there.
    for (const Variant &v : ExtraVariants) {
        const auto it = found.find(QString::fromLatin1(v.word));
        if (it != found.end() && !it->contains(QLatin1String(v.phones)))
            it->append(QString::fromLatin1(v.phones));
    }
    QStringList missing;
    for (const QString &word : words) {
        if (found.contains(word))
            continue;
        const QString generated = generate(word);
        if (generated.isEmpty())
            missing.append(word);
        else
            found.insert(word, {generated});
    }
    // The set has no fixed iteration order; sorting makes the list the same on each run.
    missing.sort();
    if (unpronounceable)
        *unpronounceable = missing;
    return found;
}
