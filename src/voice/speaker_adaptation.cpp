/*
 * Estimates a speaker transform by running four external programs in a temporary folder, and
 * converts the result to and from one line of text. The utterances become audio, transcript and
 * dictionary files; sphinx_fe turns the audio into features, pocketsphinx_mdef_convert writes the
 * model definition as text, bw accumulates statistics and mllr_solve derives the transform from
 * them. Each step reads files left by earlier ones, so their order is fixed. A failure at any step
 * ends the run with an empty result and a message.
 */
#include "voice/speaker_adaptation.h"

#include "voice/command_decoder.h"
#include "voice/mean_transform.h"
#include "voice/recogniser_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <array>
#include <cmath>
#include <cstring>

namespace {

constexpr int ToolTimeoutMs = 120000;

// The environment variable wins without a check here; tools() tests the programs themselves.
// Otherwise the first folder with an executable bw is taken, and the fallback path lets tools()
// report bw as missing.
QString toolDirectory()
{
    const QString overridden = qEnvironmentVariable("HUSHBY_SPHINXTRAIN_DIR");
    if (!overridden.isEmpty())
        return overridden;
    for (const char *dir : {"/usr/lib/sphinxtrain", "/usr/local/lib/sphinxtrain", "/usr/libexec/sphinxtrain"}) {
        if (QFileInfo(QString::fromLatin1(dir) + QStringLiteral("/bw")).isExecutable())
            return QString::fromLatin1(dir);
    }
    return QStringLiteral("/usr/lib/sphinxtrain");
}

// Runs one program to its end and blocks meanwhile, so it belongs on a thread that may wait. True
// means a normal exit with code 0; otherwise error is set. stop may be null, but error may not.
bool runTool(const QString &program, const QStringList &args, const std::atomic<bool> *stop, QString *error)
{
    QProcess p;
    // Both output channels go into one stream, so the last line is found whichever channel carried
    // it.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted()) {
        *error = QStringLiteral("cannot run %1").arg(program);
        return false;
    }
    QByteArray output;
    // Waiting in slices of 100 ms lets a stop request take effect within about a tenth of a
    // second. The limit applies to each program separately, not to the whole estimate.
    for (int waited = 0; !p.waitForFinished(100); waited += 100) {
        output += p.readAll();
        if ((stop && *stop) || waited > ToolTimeoutMs) {
            p.kill();
            // Waits for the killed process to end, since the caller's temporary folder is removed
            // soon after this returns.
            p.waitForFinished();
            *error = stop && *stop ? QStringLiteral("stopped") : QStringLiteral("%1 took too long").arg(program);
            return false;
        }
    }
    output += p.readAll();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        // The tools end their log with the reason.
        const QList<QByteArray> lines = output.trimmed().split('\n');
        *error = QStringLiteral("%1 failed: %2")
                     .arg(QFileInfo(program).fileName(), QString::fromLocal8Bit(lines.isEmpty() ? "" : lines.last()));
        return false;
    }
    return true;
}

// Reads the 32-bit counts of a file written in either byte order.
struct CountReader {
    // Held by reference, so the bytes must outlive the reader.
    const QByteArray &data;
    qsizetype at = 0;
    bool swap = false;

    bool read(qint64 *value)
    {
        // With fewer than four bytes left, neither the position nor the value changes.
        if (at + 4 > data.size())
            return false;
        // Copied rather than cast, because titles and text lines of odd length can leave a count
        // at an unaligned offset. Being unsigned, it never turns negative when widened to qint64.
        quint32 v;
        std::memcpy(&v, data.constData() + at, 4);
        at += 4;
        if (swap)
            v = qbswap(v);
        *value = v;
        return true;
    }
};

// How sendump lays out its weights, and where they start.
struct SendumpLayout {
    // Zero marks a missing feature_count line and is refused after the header is read, whereas a
    // missing mixw_shift keeps the default of 10.
    int features = 0;
    int shift = 10;
    qint64 densities = 0;
    qint64 senones = 0;
    qsizetype weightsAt = 0;
};

// The header: a title, "name value" lines up to an empty one, then the densities and senones.
bool readSendumpLayout(const QByteArray &data, const QString &sendumpPath, SendumpLayout *layout, QString *error)
{
    CountReader reader{data};
    qint64 n = 0;
    if (!reader.read(&n)) {
        *error = QStringLiteral("%1 is damaged").arg(sendumpPath);
        return false;
    }
    // A title is short, so a huge length means the other byte order. A length of 20 read the wrong
    // way round is 0x14000000, or 335544320. The count is then read again swapped, and so are all
    // later ones.
    if (n > 65536) {
        reader.swap = true;
        reader.at = 0;
        reader.read(&n);
    }
    // A length running past the end needs no check here: the next read() fails and the file is
    // reported as damaged.
    reader.at += n; // title
    for (;;) {
        if (!reader.read(&n) || n < 0 || reader.at + n > data.size()) {
            *error = QStringLiteral("%1 is damaged").arg(sendumpPath);
            return false;
        }
        if (n == 0)
            break;
        const QList<QByteArray> fields = QByteArray(data.constData() + reader.at, int(n)).trimmed().split(' ');
        reader.at += n;
        // Lines with other names, or without exactly two fields, are skipped. Clustered weights
        // are refused because the size check and unpackWeights both count on one byte per feature,
        // density and senone.
        if (fields.size() == 2 && fields[0] == "feature_count")
            layout->features = fields[1].toInt();
        else if (fields.size() == 2 && fields[0] == "mixw_shift")
            layout->shift = fields[1].toInt();
        else if (fields.size() == 2 && fields[0] == "cluster_count" && fields[1].toInt() != 0) {
            *error = QStringLiteral("%1 has clustered weights, which cannot be adapted from").arg(sendumpPath);
            return false;
        }
    }
    const qint64 features = layout->features;
    qint64 &densities = layout->densities;
    qint64 &senones = layout->senones;
    // The remaining bytes must match the dimensions exactly, which is what lets unpackWeights
    // index without checks. The limits are tested before the product, which therefore stays below
    // 2^31 * 4096 * 1000000, about 8.8e18, and fits in a qint64.
    if (!reader.read(&densities) || !reader.read(&senones) || features <= 0 || densities <= 0 || senones <= 0
        || densities > 4096 || senones > 1000000 || data.size() - reader.at != features * densities * senones) {
        *error = QStringLiteral("%1 is damaged").arg(sendumpPath);
        return false;
    }
    // The shift becomes an exponent of two in unpackWeights.
    if (layout->shift < 0 || layout->shift > 30) {
        *error = QStringLiteral("%1 is damaged").arg(sendumpPath);
        return false;
    }
    layout->weightsAt = reader.at;
    return true;
}

// The weights as floats, by senone, feature and density, each mixture summing to one.
QVector<float> unpackWeights(const QByteArray &data, const SendumpLayout &layout)
{
    const qint64 features = layout.features, densities = layout.densities, senones = layout.senones;
    // A byte has 256 values: each weight is looked up, not computed.
    std::array<float, 256> weightOf;
    // A byte is a negated logarithm to base 1.0001, shifted down. With a shift of 10, byte 0 gives
    // 1, byte 1 gives 1.0001^-1024, about 0.903, and byte 255 about 4.6e-12.
    for (int b = 0; b < 256; ++b)
        weightOf[b] = float(std::pow(1.0001, -std::ldexp(double(b), layout.shift)));
    QVector<float> weights(qsizetype(senones * features * densities));
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData() + layout.weightsAt);
    // The file runs through the senones fastest, the result through the densities. With 1 feature,
    // 2 densities and 3 senones, byte 4 is density 1 of senone 1 and lands at index 3.
    for (qint64 f = 0; f < features; ++f)
        for (qint64 d = 0; d < densities; ++d)
            for (qint64 s = 0; s < senones; ++s)
                weights[(s * features + f) * densities + d] = weightOf[bytes[(f * densities + d) * senones + s]];
    // Rounding to bytes means a mixture's weights need not add up to one, so each is divided by
    // its sum. A large shift can make every weight underflow to zero; such a mixture stays zero
    // instead of being divided by zero.
    for (qint64 i = 0; i < senones * features; ++i) {
        double sum = 0;
        for (qint64 d = 0; d < densities; ++d)
            sum += weights[i * densities + d];
        for (qint64 d = 0; d < densities && sum > 0; ++d)
            weights[i * densities + d] = float(weights[i * densities + d] / sum);
    }
    return weights;
}

// Writes a text header, five 32-bit numbers and the floats, all in the machine's own byte order.
bool writeFloatWeights(const QString &outPath, const QVector<float> &weights, const SendumpLayout &layout,
                       QString *error)
{
    QFile out(outPath);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write %1").arg(outPath);
        return false;
    }
    QByteArray head("s3\nversion 1.0\nendhdr\n");
    // The dimensions go from the slowest index to the fastest, as unpackWeights arranged them,
    // followed by the total number of floats.
    const quint32 dims[5] = {0x11223344u, quint32(layout.senones), quint32(layout.features), quint32(layout.densities),
                             quint32(weights.size())};
    head.append(reinterpret_cast<const char *>(dims), sizeof dims);
    // QFile buffers its writes, so a full disk may show only at the flush, which is why that is
    // checked too.
    if (out.write(head) != head.size()
        || out.write(reinterpret_cast<const char *>(weights.constData()), weights.size() * qsizetype(sizeof(float)))
            != weights.size() * qsizetype(sizeof(float))
        || !out.flush()) {
        *error = QStringLiteral("cannot write %1").arg(outPath);
        return false;
    }
    return true;
}

// The trainer reads mixture weights only as floats; a decoding-only model keeps them quantised
// in sendump: per stream and density, one byte per senone, a log weight shifted down.
bool writeMixtureWeights(const QString &sendumpPath, const QString &outPath, QString *error)
{
    QFile in(sendumpPath);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(sendumpPath);
        return false;
    }
    const QByteArray data = in.readAll();
    SendumpLayout layout;
    if (!readSendumpLayout(data, sendumpPath, &layout, error))
        return false;
    return writeFloatWeights(outPath, unpackWeights(data, layout), layout, error);
}

void option(QStringList *args, const char *name, const QString &value)
{
    *args << QString::fromLatin1(name) << value;
}

// The utterances as the decoder hears them (dir/uNNN.raw), listed in dir/ids, their words in
// dir/trans, and how those are said in dir/dict.
bool writeTrainingFiles(const QDir &dir, const QVector<SpeakerAdaptation::Utterance> &utterances,
                        const QHash<QString, QStringList> &pronunciations, QString *error)
{
    // An utterance is used only if it has audio and every one of its words has a pronunciation;
    // the others are skipped silently. It fails when none is left, before any program is started.
    QString &err = *error;
    QFile ids(dir.filePath(QStringLiteral("ids"))), trans(dir.filePath(QStringLiteral("trans"))),
        dict(dir.filePath(QStringLiteral("dict")));
    if (!ids.open(QIODevice::WriteOnly) || !trans.open(QIODevice::WriteOnly) || !dict.open(QIODevice::WriteOnly)) {
        err = QStringLiteral("cannot write in the working folder");
        return false;
    }
    QSet<QString> words;
    int used = 0;
    for (const SpeakerAdaptation::Utterance &u : utterances) {
        const QStringList uttWords = u.words.split(u' ', Qt::SkipEmptyParts);
        bool known = !uttWords.isEmpty() && !u.audio.isEmpty();
        // One unknown word rules out the whole utterance, as its transcript would name a word that
        // dict lacks. A word absent from the hash yields an empty list here.
        for (const QString &w : uttWords)
            known = known && !pronunciations.value(w).isEmpty();
        if (!known)
            continue;
        // The number advances only for utterances that are kept, so the names run u000, u001 and
        // on without gaps, and the lines of ids and trans stay in step.
        const QString id = QStringLiteral("u%1").arg(used++, 3, 10, QLatin1Char('0'));
        const QVector<int16_t> audio = CommandDecoder::prepared(u.audio.constData(), int(u.audio.size()));
        QFile raw(dir.filePath(id + QStringLiteral(".raw")));
        const qint64 bytes = audio.size() * qint64(sizeof(int16_t));
        if (!raw.open(QIODevice::WriteOnly)
            || raw.write(reinterpret_cast<const char *>(audio.constData()), bytes) != bytes) {
            err = QStringLiteral("cannot write in the working folder");
            return false;
        }
        ids.write(id.toLatin1() + '\n');
        trans.write("<s> " + uttWords.join(u' ').toUtf8() + " </s> (" + id.toLatin1() + ")\n");
        for (const QString &w : uttWords)
            words.insert(w);
    }
    if (used == 0) {
        err = QStringLiteral("no utterance to learn from");
        return false;
    }
    // The set gives each word one group of entries however often it was said. Its first
    // pronunciation stands under the plain word, the later ones as word(2), word(3) and so on.
    for (const QString &w : words) {
        const QStringList prons = pronunciations.value(w);
        for (int v = 0; v < prons.size(); ++v)
            dict.write((v ? QStringLiteral("%1(%2) %3\n").arg(w).arg(v + 1).arg(prons[v])
                          : QStringLiteral("%1 %2\n").arg(w, prons[v]))
                           .toUtf8());
    }
    ids.close();
    trans.close();
    dict.close();
    return true;
}

// The front end as the decoder runs it at this warp, from the working folder's *.raw to its mfc.
QStringList frontEndArgs(const QString &workPath, const QDir &dir, const QHash<QByteArray, QByteArray> &params,
                         double lower, double upper)
{
    // ids holds bare names: "-di" with "-ei" forms the input path and "-do" with "-eo" the output
    // path, so u000 is read from u000.raw and written to mfc/u000.mfc.
    QStringList fe;
    option(&fe, "-c", dir.filePath(QStringLiteral("ids")));
    option(&fe, "-di", workPath);
    option(&fe, "-ei", QStringLiteral("raw"));
    option(&fe, "-do", dir.filePath(QStringLiteral("mfc")));
    option(&fe, "-eo", QStringLiteral("mfc"));
    option(&fe, "-raw", QStringLiteral("yes"));
    option(&fe, "-input_endian", QStringLiteral("little"));
    option(&fe, "-samprate", QStringLiteral("16000"));
    option(&fe, "-remove_silence", QStringLiteral("no"));
    option(&fe, "-lowerf", QString::number(lower, 'f', 2));
    option(&fe, "-upperf", QString::number(upper, 'f', 2));
    // Features must be computed as they were for the model's training, so its own settings are
    // passed on. One the model does not state is left out, and the program's default then applies.
    for (const char *name : {"-nfilt", "-transform", "-lifter", "-ncep", "-wlen", "-nfft", "-alpha", "-doublebw",
                             "-round_filters", "-remove_dc", "-remove_noise"}) {
        if (params.contains(name))
            option(&fe, name, QString::fromLatin1(params.value(name)));
    }
    return fe;
}

// The trainer's pass over the utterances, accumulating into dir/acc.
QStringList trainerArgs(const QDir &dir, const QDir &model, const QHash<QByteArray, QByteArray> &params,
                        const QString &mdef, const QString &mixw)
{
    // The tying decides how senones share their Gaussians, so it must agree with the model's means
    // and variances. A model that names neither ptm nor semi is treated as continuous.
    const QByteArray tied = params.value("-model");
    const QString tying = tied == "ptm" ? QStringLiteral(".ptm.")
        : tied == "semi"                ? QStringLiteral(".semi.")
                                        : QStringLiteral(".cont.");
    QStringList bw;
    option(&bw, "-moddeffn", mdef);
    option(&bw, "-meanfn", model.filePath(QStringLiteral("means")));
    option(&bw, "-varfn", model.filePath(QStringLiteral("variances")));
    option(&bw, "-mixwfn", mixw);
    option(&bw, "-tmatfn", model.filePath(QStringLiteral("transition_matrices")));
    option(&bw, "-ts2cbfn", tying);
    // These describe how the features are built and normalised from the cepstra. The model's own
    // value comes first, the second argument only where it has none.
    option(&bw, "-feat", QString::fromLatin1(params.value("-feat", "1s_c_d_dd")));
    option(&bw, "-cmn", QString::fromLatin1(params.value("-cmn", "batch")));
    option(&bw, "-agc", QString::fromLatin1(params.value("-agc", "none")));
    option(&bw, "-varnorm", QString::fromLatin1(params.value("-varnorm", "no")));
    option(&bw, "-dictfn", dir.filePath(QStringLiteral("dict")));
    option(&bw, "-fdictfn", model.filePath(QStringLiteral("noisedict")));
    // The same list the front end worked through, so each name finds its mfc file, and its order
    // is that of the transcripts.
    option(&bw, "-ctlfn", dir.filePath(QStringLiteral("ids")));
    option(&bw, "-lsnfn", dir.filePath(QStringLiteral("trans")));
    option(&bw, "-cepdir", dir.filePath(QStringLiteral("mfc")));
    option(&bw, "-cepext", QStringLiteral("mfc"));
    option(&bw, "-accumdir", dir.filePath(QStringLiteral("acc")));
    option(&bw, "-timing", QStringLiteral("no"));
    // Splits the feature vector into streams. The transform has one matrix per stream, so leaving
    // this out for a model that has it would give another shape.
    if (params.contains("-svspec"))
        option(&bw, "-svspec", QString::fromLatin1(params.value("-svspec")));
    return bw;
}

// The mixture weights as the trainer reads them: the model's own file, else made from sendump.
bool trainerMixtureWeights(const QDir &dir, const QDir &model, QString *mixw, QString *error)
{
    *mixw = model.filePath(QStringLiteral("mixture_weights"));
    // A model that ships float weights is used as it is, and its sendump is then not read.
    if (QFileInfo::exists(*mixw))
        return true;
    *mixw = dir.filePath(QStringLiteral("mixture_weights"));
    return writeMixtureWeights(model.filePath(QStringLiteral("sendump")), *mixw, error);
}

} // namespace

// Anything unacceptable yields a default object, whose isEmpty() is true; no reason is given.
SpeakerAdaptation SpeakerAdaptation::fromText(const QString &text)
{
    SpeakerAdaptation a;
    const int semicolon = text.indexOf(u';');
    bool ok = false;
    const double warp = text.left(semicolon).toDouble(&ok);
    // The range is written as a negated condition so that NaN, for which every comparison is
    // false, is refused as well. Without a semicolon, left(-1) returns the whole text, so that
    // case is tested too.
    if (semicolon < 0 || !ok || !(warp >= 0.5 && warp <= 2.0)
        || !MeanTransform::isWellFormed(text.mid(semicolon + 1).toLatin1()))
        return a;
    a.m_warp = warp;
    // Runs of spaces and line breaks become single spaces, so a transform has the same bytes
    // whether it came from the solver's file or from toText().
    a.m_transform = text.mid(semicolon + 1).toLatin1().simplified() + '\n';
    return a;
}

QString SpeakerAdaptation::toText() const
{
    // An empty adaptation gives an empty string, which fromText() reads back as empty. Otherwise
    // the warp keeps two decimals, so 1.034 is stored as 1.03.
    if (isEmpty())
        return {};
    return QString::number(m_warp, 'f', 2) + u';' + QString::fromLatin1(m_transform.simplified());
}

bool SpeakerAdaptation::fitsModel(const QString &modelDirectory) const
{
    return MeanTransform::fits(m_transform,
                               modelDirectory.isEmpty() ? RecogniserFiles::defaultModelDirectory() : modelDirectory);
}

QStringList SpeakerAdaptation::tools(QString *missing)
{
    const QString dir = toolDirectory();
    // estimate() picks the programs by index, so this order must match its calls, and names must
    // match this list. The first two are looked up on the PATH, the others in the trainer's
    // folder.
    const QStringList found = {QStandardPaths::findExecutable(QStringLiteral("sphinx_fe")),
                               QStandardPaths::findExecutable(QStringLiteral("pocketsphinx_mdef_convert")),
                               dir + QStringLiteral("/bw"), dir + QStringLiteral("/mllr_solve")};
    const QStringList names = {QStringLiteral("sphinx_fe"), QStringLiteral("pocketsphinx_mdef_convert"),
                               QStringLiteral("bw"), QStringLiteral("mllr_solve")};
    for (int i = 0; i < found.size(); ++i) {
        if (found[i].isEmpty() || !QFileInfo(found[i]).isExecutable()) {
            if (missing)
                *missing = names[i];
            return {};
        }
    }
    return found;
}

SpeakerAdaptation SpeakerAdaptation::estimate(const QVector<Utterance> &utterances,
                                              const QHash<QString, QStringList> &pronunciations, double warp,
                                              const QString &modelDirectory, const std::atomic<bool> *stop,
                                              QString *error)
{
    QString ignored;
    // Gives the steps below a place to write their message even when the caller passed no error
    // pointer.
    QString &err = error ? *error : ignored;
    const QString hmm = modelDirectory.isEmpty() ? RecogniserFiles::defaultModelDirectory() : modelDirectory;
    QString missing;
    const QStringList tool = tools(&missing);
    if (tool.isEmpty()) {
        err = QStringLiteral("%1 is not installed").arg(missing);
        return {};
    }
    // The folder and all that is in it vanish when this goes out of scope, on failures too, so the
    // result has to be read before returning.
    QTemporaryDir work;
    if (!work.isValid()) {
        err = QStringLiteral("cannot make a working folder");
        return {};
    }
    const QDir dir(work.path());
    dir.mkdir(QStringLiteral("mfc"));
    dir.mkdir(QStringLiteral("acc"));
    if (!writeTrainingFiles(dir, utterances, pronunciations, &err))
        return {};

    double lower = 0, upper = 0;
    // The features must be made with the filterbank edges of this warp, since the transform is
    // stored under it.
    if (!RecogniserFiles::warpedEdges(hmm, warp, &lower, &upper, nullptr, &err))
        return {};
    const QHash<QByteArray, QByteArray> params = MeanTransform::modelParams(hmm);
    const QDir model(hmm);
    // The steps so far do not look at stop, so a request made meanwhile is honoured before the
    // first program starts.
    if (stop && *stop) {
        err = QStringLiteral("stopped");
        return {};
    }
    if (!runTool(tool[0], frontEndArgs(work.path(), dir, params, lower, upper), stop, &err))
        return {};

    // The trainer reads the model definition as text and the mixture weights as floats.
    const QString mdef = dir.filePath(QStringLiteral("mdef.txt"));
    if (!runTool(tool[1], {QStringLiteral("-text"), model.filePath(QStringLiteral("mdef")), mdef}, stop, &err))
        return {};
    QString mixw;
    if (!trainerMixtureWeights(dir, model, &mixw, &err))
        return {};
    if (!runTool(tool[2], trainerArgs(dir, model, params, mdef, mixw), stop, &err))
        return {};
    const QString out = dir.filePath(QStringLiteral("mllr"));
    QStringList solve;
    option(&solve, "-meanfn", model.filePath(QStringLiteral("means")));
    option(&solve, "-varfn", model.filePath(QStringLiteral("variances")));
    option(&solve, "-outmllrfn", out);
    // The folder bw has just filled; the means and variances must also be the ones it was given.
    option(&solve, "-accumdir", dir.filePath(QStringLiteral("acc")));
    if (!runTool(tool[3], solve, stop, &err))
        return {};
    QFile result(out);
    if (!result.open(QIODevice::ReadOnly)) {
        err = QStringLiteral("mllr_solve wrote no transform");
        return {};
    }
    // The result passes through the text form, so it meets the same checks as a stored one and
    // carries the warp rounded to two decimals, just as it will be read back.
    SpeakerAdaptation a = fromText(QString::number(warp, 'f', 2) + u';' + QString::fromLatin1(result.readAll()));
    // A program can exit with success and still write something unusable, so the shape is compared
    // with the model before the transform is handed out.
    if (a.isEmpty() || !a.fitsModel(hmm)) {
        err = QStringLiteral("the estimated transform does not fit the model");
        return {};
    }
    return a;
}
