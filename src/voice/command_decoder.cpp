#include "voice/command_decoder.h"

#include "voice/noise_suppressor.h"
#include "voice/pronunciation.h"
#include "voice/recogniser_files.h"

#include <QFuture>
#include <QPromise>
#include <QSet>
#include <QThread>

#include <err.h>
#include <pocketsphinx.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const char *const SearchCommands = "commands";
const char *const SearchPhones = "phones";

// Amplitude of the noise floor added before judging, about 55 dB below full scale: fainter, and
// the model's fit to women's and children's voices suffers; louder, and soft speech drowns.
constexpr int NoiseFloor = 100;
constexpr int ClarityFrame = 160;

} // namespace

CommandDecoder::CommandDecoder(Passes passes) : m_passes(passes)
{
}

CommandDecoder::~CommandDecoder()
{
    if (m_phonePassThread) {
        m_phonePassThread->quit();
        m_phonePassThread->wait();
    }
    free();
}

void CommandDecoder::free()
{
    if (m_grammarDecoder)
        ps_free(m_grammarDecoder);
    if (m_phoneDecoder)
        ps_free(m_phoneDecoder);
    m_grammarDecoder = nullptr;
    m_phoneDecoder = nullptr;
    m_warp = 1.0;
    m_adaptation.clear();
    m_grammar = {};
    m_judge = {};
    m_pronunciations.clear();
    resetStream();
}

void CommandDecoder::adopt(CommandDecoder &other)
{
    std::swap(m_grammarDecoder, other.m_grammarDecoder);
    std::swap(m_phoneDecoder, other.m_phoneDecoder);
    std::swap(m_warp, other.m_warp);
    m_adaptation.swap(other.m_adaptation);
    std::swap(m_passes, other.m_passes);
    std::swap(m_grammar, other.m_grammar);
    std::swap(m_judge, other.m_judge);
    m_pronunciations.swap(other.m_pronunciations);
    m_error = other.m_error;
    other.free();
}

bool CommandDecoder::fail(const QString &why)
{
    free();
    m_error = why;
    return false;
}

bool CommandDecoder::load(const QStringList &phrases, QStringList *unpronounceable, const QString &modelDirectory,
                          const QString &dictionaryPath, double warp, const QByteArray &adaptation)
{
    free();
    m_error.clear();
    // The library's own log is chatty and goes to standard error otherwise.
    err_set_logfp(nullptr);

    QSet<QString> words;
    for (const QString &phrase : phrases) {
        for (const QString &w : Pronunciation::wordsOfPhrase(phrase))
            words.insert(w);
    }
    // The judge matches the list's phrases to its fitted ones by sound: one look-up for both.
    QStringList missing;
    bool dictionaryOk = false;
    const QString dictPath = dictionaryPath.isEmpty() ? Pronunciation::defaultDictionaryPath() : dictionaryPath;
    const QHash<QString, QStringList> known
        = Pronunciation::lookup(words | ConfidenceJudge::fittedWords(), dictPath, &missing, &dictionaryOk);
    if (unpronounceable) {
        unpronounceable->clear();
        for (const QString &w : std::as_const(missing)) {
            if (words.contains(w))
                unpronounceable->append(w);
        }
    }
    if (!dictionaryOk)
        return fail(QStringLiteral("cannot read the pronouncing dictionary %1").arg(dictPath));

    QHash<QString, QStringList> prons;
    for (auto it = known.constBegin(); it != known.constEnd(); ++it) {
        if (words.contains(it.key()))
            prons.insert(it.key(), it.value());
    }
    CommandGrammar grammar = CommandGrammar::of(phrases, prons);
    if (grammar.isEmpty())
        return fail(QStringLiteral("no phrase of the word list can be pronounced"));

    // Read by ps_init only; the temporary files go when the recogniser is built.
    RecogniserFiles files;
    QString error;
    if (!files.write(modelDirectory, warp, adaptation, prons, &error))
        return fail(error);
    cmd_ln_t *config = files.configuration(&error);
    if (!config)
        return fail(error);
    m_grammarDecoder = ps_init(config);
    if (!m_grammarDecoder) {
        cmd_ln_free_r(config);
        return fail(QStringLiteral("cannot load the acoustic model from %1")
                        .arg(modelDirectory.isEmpty() ? RecogniserFiles::defaultModelDirectory() : modelDirectory));
    }
    const bool grammarOk = grammar.install(m_grammarDecoder, config, SearchCommands)
        && ps_set_search(m_grammarDecoder, SearchCommands) == 0;
    // The phone loop runs on a decoder of its own, beside the grammar's, so that an utterance
    // is judged in the time of the slower pass rather than of both.
    bool phonesOk = true;
    if (m_passes == Passes::Judge) {
        m_phoneDecoder = ps_init(config);
        phonesOk = m_phoneDecoder && ps_set_allphone(m_phoneDecoder, SearchPhones, nullptr) == 0
            && ps_set_search(m_phoneDecoder, SearchPhones) == 0;
    }
    cmd_ln_free_r(config);
    if (!grammarOk || !phonesOk)
        return fail(QStringLiteral("cannot build the recogniser's grammar"));

    m_judge = ConfidenceJudge(grammar.wordSequences(), known);
    m_grammar = std::move(grammar);
    m_pronunciations = prons;
    m_warp = warp;
    m_adaptation = adaptation;
    return true;
}

namespace {

struct Segment {
    QString word;
    int first = 0;
    int last = 0;
    double acoustic = 0;
};

struct PassResult {
    QString words;
    int frames = 0;
    QVector<Segment> segments;
};

PassResult runPass(ps_decoder_t *ps, const char *search, const int16_t *samples, int count)
{
    PassResult r;
    // A new stream forgets the noise estimate of the utterances before, so that an utterance is
    // judged the same whatever was heard before it.
    if (ps_start_stream(ps) != 0 || ps_set_search(ps, search) != 0 || ps_start_utt(ps) != 0)
        return r;
    ps_process_raw(ps, samples, count, FALSE, TRUE);
    ps_end_utt(ps);
    int32 score = 0;
    const char *hyp = ps_get_hyp(ps, &score);
    r.words = QString::fromUtf8(hyp ? hyp : "");
    r.frames = ps_get_n_frames(ps);
    for (ps_seg_t *seg = ps_seg_iter(ps); seg; seg = ps_seg_next(seg)) {
        Segment s;
        s.word = QString::fromUtf8(ps_seg_word(seg));
        ps_seg_frames(seg, &s.first, &s.last);
        int32 ascr = 0, lscr = 0, lback = 0;
        ps_seg_prob(seg, &ascr, &lscr, &lback);
        s.acoustic = ascr;
        r.segments.append(s);
    }
    return r;
}

// The phone loop's acoustic score over frames first..last, sharing a phone that straddles the
// edge in proportion to its frames inside.
double phoneScoreOver(const QVector<Segment> &phones, int first, int last)
{
    double sum = 0;
    for (const Segment &p : phones) {
        const int from = std::max(first, p.first);
        const int to = std::min(last, p.last);
        if (to < from)
            continue;
        sum += p.acoustic * (to - from + 1) / double(p.last - p.first + 1);
    }
    return sum;
}

int editDistance(const QStringList &a, const QStringList &b)
{
    QVector<int> row(b.size() + 1);
    for (int j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (int i = 1; i <= a.size(); ++i) {
        int diag = row[0];
        row[0] = i;
        for (int j = 1; j <= b.size(); ++j) {
            const int up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diag = up;
        }
    }
    return row[b.size()];
}

bool isFiller(const QString &word)
{
    return word.startsWith(u'<') || word.startsWith(u'[') || word.startsWith(u'+');
}

// The level of the loudest twentieth of the frames over that of the quietest tenth.
double clarityDb(const int16_t *samples, int count)
{
    std::vector<double> levels;
    for (int at = 0; at + ClarityFrame <= count; at += ClarityFrame) {
        double energy = 0;
        for (int i = at; i < at + ClarityFrame; ++i)
            energy += double(samples[i]) * samples[i];
        levels.push_back(10 * std::log10(energy / ClarityFrame + 1));
    }
    if (levels.size() < 2)
        return 0;
    std::sort(levels.begin(), levels.end());
    return levels[levels.size() * 95 / 100] - levels[levels.size() / 10];
}

// The phones heard against the nearest pronunciation of the words, per phone of it.
double phoneDistance(const QVector<QStringList> &wordPhones, const QStringList &heard)
{
    // Every combination of the words' pronunciations, the few dozen a phrase has at most.
    QVector<QStringList> variants = {{}};
    for (const QStringList &prons : wordPhones) {
        QVector<QStringList> next;
        for (const QStringList &v : std::as_const(variants))
            for (const QString &p : prons)
                next.append(v + p.split(u' ', Qt::SkipEmptyParts));
        if (!next.isEmpty())
            variants = next.mid(0, 16);
    }
    double best = 1e9;
    for (const QStringList &v : std::as_const(variants))
        best = std::min(best, double(editDistance(heard, v)) / std::max<qsizetype>(1, v.size()));
    return best;
}

} // namespace

QVector<int16_t> CommandDecoder::withNoiseFloor(const int16_t *samples, int count)
{
    // Exact digital silence (a file, a muted input) pulls the utterance's cepstral mean far
    // below anything a microphone in a room gives and costs many commands; a faint, fixed
    // noise floor keeps the features where the model expects them, and the result repeatable.
    QVector<int16_t> audio(samples, samples + std::max(0, count));
    quint32 seed = 12345;
    for (int16_t &s : audio) {
        seed = seed * 1664525u + 1013904223u;
        const int noise = int((seed >> 16) % (2 * NoiseFloor + 1)) - NoiseFloor;
        s = int16_t(std::clamp(int(s) + noise, -32768, 32767));
    }
    return audio;
}

QVector<int16_t> CommandDecoder::prepared(const int16_t *samples, int count)
{
    const QVector<int16_t> quieter = NoiseSuppressor::suppress(samples, count);
    return withNoiseFloor(quieter.constData(), int(quieter.size()));
}

double CommandDecoder::grammarScore(const QVector<int16_t> &preparedAudio)
{
    if (!m_grammarDecoder || preparedAudio.isEmpty())
        return std::nan("");
    const PassResult grammar
        = runPass(m_grammarDecoder, SearchCommands, preparedAudio.constData(), int(preparedAudio.size()));
    if (grammar.segments.isEmpty() || grammar.frames <= 0)
        return std::nan("");
    double sum = 0;
    for (const Segment &s : grammar.segments)
        sum += s.acoustic;
    return sum / grammar.frames;
}

namespace {

// What the grammar's best path and the phone loop tell of one utterance, side by side.
void measure(const PassResult &grammar, const PassResult &phones, const QHash<QString, QStringList> &pronunciations,
             CommandDecoder::Scores &sc)
{
    sc.grammarWords = grammar.words;
    sc.frames = grammar.frames;

    // How much worse than a free phone loop the grammar explains the audio, per frame: over the
    // phrase's words, its worst word, and the frames the grammar left to silence and noise.
    double wordGap = 0, otherGap = 0;
    int otherFrames = 0;
    int firstWordFrame = -1, lastWordFrame = -1;
    QVector<QStringList> wordProns;
    sc.worstWordGap = -1e9;
    for (const Segment &s : grammar.segments) {
        const int n = s.last - s.first + 1;
        if (s.first < 0 || n <= 0 || s.word == QLatin1String("(NULL)"))
            continue; // a null transition of the grammar, no audio
        const double gap = phoneScoreOver(phones.segments, s.first, s.last) - s.acoustic;
        if (isFiller(s.word)) {
            otherGap += gap;
            otherFrames += n;
            continue;
        }
        wordGap += gap;
        sc.wordFrames += n;
        sc.worstWordGap = std::max(sc.worstWordGap, gap / n);
        const QString word = s.word.section(u'(', 0, 0); // "police(2)" is a variant of "police"
        const QStringList prons = pronunciations.value(word);
        wordProns.append(prons);
        int fewest = 1000;
        for (const QString &p : prons)
            fewest = std::min(fewest, int(p.count(u' ')) + 1);
        sc.phrasePhones += prons.isEmpty() ? 1 : fewest;
        const double perPhone = double(n) / (prons.isEmpty() ? 1 : fewest);
        sc.slowestPhone = std::max(sc.slowestPhone, perPhone);
        sc.fastestPhone = sc.fastestPhone == 0 ? perPhone : std::min(sc.fastestPhone, perPhone);
        if (firstWordFrame < 0)
            firstWordFrame = s.first;
        lastWordFrame = s.last;
    }
    sc.wordGap = sc.wordFrames ? wordGap / sc.wordFrames : 0;
    sc.worstWordGap = sc.wordFrames ? sc.worstWordGap : 0;
    sc.otherGap = otherFrames ? otherGap / otherFrames : 0;

    // What the phone loop hears as speech: how much of it the grammar left to silence, and
    // which phones it heard over the phrase's words.
    QStringList heard;
    for (const Segment &p : phones.segments) {
        if (p.first < 0 || p.word == QLatin1String("SIL") || isFiller(p.word))
            continue;
        for (int f = p.first; f <= p.last; ++f) {
            ++sc.speechFrames;
            for (const Segment &s : grammar.segments) {
                if (s.first <= f && f <= s.last && isFiller(s.word)) {
                    ++sc.extraSpeech;
                    break;
                }
            }
        }
        const int middle = (p.first + p.last) / 2;
        if (middle >= firstWordFrame && middle <= lastWordFrame)
            heard.append(p.word);
    }
    sc.heardPhones = heard.join(u' ');
    sc.heardPhoneCount = int(heard.size());
    sc.phoneDistance = phoneDistance(wordProns, heard);
}

} // namespace

QObject *CommandDecoder::phonePassContext()
{
    // Started on first use: decoders built only to be adopted, or to score the grammar, never
    // need it.
    if (!m_phonePassThread) {
        m_phonePassThread = std::make_unique<QThread>();
        m_phonePassThread->setObjectName(QStringLiteral("phone pass"));
        m_phonePassContext = new QObject;
        m_phonePassContext->moveToThread(m_phonePassThread.get());
        QObject::connect(m_phonePassThread.get(), &QThread::finished, m_phonePassContext, &QObject::deleteLater);
        m_phonePassThread->start();
    }
    return m_phonePassContext;
}

QString CommandDecoder::recognise(const int16_t *samples, int count)
{
    m_scores = {};
    m_lastUtterance = QVector<int16_t>(samples, samples + std::max(0, count));
    if (!m_grammarDecoder || !m_phoneDecoder || count <= 0)
        return {};
    const QVector<int16_t> audio = prepared(samples, count);
    // The job owns the promise: once the result is in, this may return while the job is still
    // finishing it.
    auto phonesHeard = std::make_shared<QPromise<PassResult>>();
    QFuture<PassResult> phonePass = phonesHeard->future();
    QMetaObject::invokeMethod(
        phonePassContext(),
        [promise = std::move(phonesHeard), ps = m_phoneDecoder, &audio, count] {
            promise->start();
            promise->addResult(runPass(ps, SearchPhones, audio.constData(), count));
            promise->finish();
        },
        Qt::QueuedConnection);
    const PassResult grammar = runPass(m_grammarDecoder, SearchCommands, audio.constData(), count);
    phonePass.waitForFinished();
    measure(grammar, phonePass.result(), m_pronunciations, m_scores);
    m_scores.clarityDb = clarityDb(samples, count);
    m_scores.features = ConfidenceJudge::features(m_scores);

    const QString phrase = m_grammar.phraseOf(grammar.words);
    if (phrase.isEmpty())
        return {}; // the grammar found no whole phrase in the audio
    m_scores.confidence = m_judge.confidence(grammar.words, m_scores.features);
    return m_judge.accepts(grammar.words, m_scores.features, m_scores.confidence) ? phrase : QString();
}

QString CommandDecoder::decode(const int16_t *samples, int count)
{
    return recognise(samples, count);
}

QString CommandDecoder::decode(const QByteArray &pcm)
{
    return decode(reinterpret_cast<const int16_t *>(pcm.constData()), int(pcm.size() / 2));
}

void CommandDecoder::resetStream()
{
    m_segmenter.reset();
}

QStringList CommandDecoder::feed(const QByteArray &pcm)
{
    return feed(reinterpret_cast<const int16_t *>(pcm.constData()), int(pcm.size() / 2));
}

QStringList CommandDecoder::feed(const int16_t *samples, int count)
{
    QStringList results;
    for (const UtteranceSegmenter::Utterance &u : m_segmenter.feed(samples, count)) {
        if (u.capped) {
            m_scores = {};
            m_lastUtterance.clear();
            results.append(QString());
        } else {
            results.append(recognise(u.samples.constData(), int(u.samples.size())));
        }
    }
    return results;
}
