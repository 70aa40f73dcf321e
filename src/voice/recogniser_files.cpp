#include "voice/recogniser_files.h"

#include "voice/mean_transform.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <pocketsphinx.h>

#include <algorithm>

namespace {

// The mel filterbank must end below the Nyquist frequency of 16 kHz audio.
constexpr double HighestUpperf = 7900;

// A copy of the model whose feat.params has the filterbank's band edges scaled by warp: the
// library takes -lowerf and -upperf from that file over anything configured. The other files are
// links to the model's own.
bool makeWarpedModel(const QString &hmm, double warp, const QTemporaryDir &copy, QString *error)
{
    QList<QByteArray> kept;
    double lower = 0, upper = 0;
    if (!RecogniserFiles::warpedEdges(hmm, warp, &lower, &upper, &kept, error))
        return false;
    kept.append("-lowerf " + QByteArray::number(lower, 'f', 2));
    kept.append("-upperf " + QByteArray::number(upper, 'f', 2));

    *error = QStringLiteral("cannot write a warped copy of the model");
    QFile out(copy.filePath(QStringLiteral("feat.params")));
    if (!out.open(QIODevice::WriteOnly) || out.write(kept.join('\n') + '\n') < 0 || !out.flush())
        return false;
    const QFileInfoList entries
        = QDir(hmm).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.fileName() == QLatin1String("feat.params"))
            continue;
        if (!QFile::link(entry.absoluteFilePath(), copy.filePath(entry.fileName())))
            return false;
    }
    error->clear();
    return true;
}

} // namespace

QString RecogniserFiles::defaultModelDirectory()
{
    const QString overridden = qEnvironmentVariable("HUSHBY_SPHINX_MODEL");
    if (!overridden.isEmpty())
        return overridden;
    const QStringList candidates = {
        QStringLiteral("/usr/share/pocketsphinx/model/en-us/en-us"),
        QStringLiteral("/usr/local/share/pocketsphinx/model/en-us/en-us"),
    };
    for (const QString &path : candidates) {
        if (QFileInfo::exists(path + QStringLiteral("/mdef")))
            return path;
    }
    return candidates.first();
}

bool RecogniserFiles::warpedEdges(const QString &hmm, double warp, double *lower, double *upper,
                                  QList<QByteArray> *otherParams, QString *error)
{
    QFile params(QDir(hmm).filePath(QStringLiteral("feat.params")));
    QByteArray text;
    if (params.exists()) {
        if (!params.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read %1").arg(params.fileName());
            return false;
        }
        text = params.readAll();
    }
    // A model without them in its feat.params uses the library's defaults.
    cmd_ln_t *defaults = cmd_ln_init(nullptr, ps_args(), FALSE, nullptr);
    double edges[2] = {defaults ? cmd_ln_float32_r(defaults, "-lowerf") : 0.0,
                       defaults ? cmd_ln_float32_r(defaults, "-upperf") : 0.0};
    if (defaults)
        cmd_ln_free_r(defaults);
    const char *const names[2] = {"-lowerf", "-upperf"};
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        bool edge = false;
        for (int i = 0; i < 2 && fields.size() >= 2; ++i) {
            bool ok = false;
            const double value = fields[1].toDouble(&ok);
            if (fields[0] == names[i] && ok && value > 0) {
                edges[i] = value;
                edge = true;
            }
        }
        if (!edge && !line.trimmed().isEmpty() && otherParams)
            otherParams->append(line);
    }
    if (edges[0] <= 0 || edges[1] <= edges[0]) {
        *error = QStringLiteral("no filterbank edges for the model in %1").arg(hmm);
        return false;
    }
    *upper = std::min(edges[1] * warp, HighestUpperf);
    *lower = std::min(edges[0] * warp, *upper / 2);
    return true;
}

bool RecogniserFiles::write(const QString &modelDirectory, double warp, const QByteArray &adaptation,
                            const QHash<QString, QStringList> &pronunciations, QString *error)
{
    m_model = modelDirectory.isEmpty() ? defaultModelDirectory() : modelDirectory;
    if (!m_dictionary.open()) {
        *error = QStringLiteral("cannot write a temporary dictionary");
        return false;
    }
    {
        QTextStream out(&m_dictionary);
        for (auto it = pronunciations.constBegin(); it != pronunciations.constEnd(); ++it) {
            for (int v = 0; v < it.value().size(); ++v) {
                out << it.key();
                if (v > 0)
                    out << '(' << (v + 1) << ')';
                out << ' ' << it.value()[v] << '\n';
            }
        }
    }
    m_dictionary.close();

    if (!(warp >= 0.5 && warp <= 2.0)) {
        *error = QStringLiteral("no warp of the filterbank by %1").arg(warp);
        return false;
    }
    m_warped = warp != 1.0;
    if (m_warped && (!m_warpedModel.isValid() || !makeWarpedModel(m_model, warp, m_warpedModel, error))) {
        if (error->isEmpty())
            *error = QStringLiteral("cannot write a warped copy of the model");
        return false;
    }
    m_adapted = !adaptation.isEmpty();
    if (m_adapted && !MeanTransform::fits(adaptation, m_model)) {
        *error = QStringLiteral("the voice adaptation does not fit the model in %1").arg(m_model);
        return false;
    }
    if (m_adapted
        && (!m_adaptation.open() || m_adaptation.write(adaptation) != adaptation.size() || !m_adaptation.flush())) {
        *error = QStringLiteral("cannot write the voice adaptation for the recogniser");
        return false;
    }
    return true;
}

cmd_ln_s *RecogniserFiles::configuration(QString *error) const
{
    const QByteArray hmm = QFile::encodeName(m_warped ? m_warpedModel.path() : m_model);
    const QByteArray dict = QFile::encodeName(m_dictionary.fileName());
    // No language model: one next to a grammar silently takes over from it.
    cmd_ln_t *config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-dict", dict.constData(),
                                   // Context-independent phones keep the second pass fast.
                                   "-allphone_ci", "yes",
                                   // More of each senone's Gaussians than the default four: the
                                   // grammar's best phrase is right for 91% of the benchmark's
                                   // commands instead of 89%, for a third more decoding time.
                                   "-topn", "16",
                                   // Utterances are cut by UtteranceSegmenter; both passes over
                                   // one must see the same frames to be compared frame by frame.
                                   "-remove_silence", "no", nullptr);
    if (config && m_adapted)
        cmd_ln_set_str_r(config, "-mllr", QFile::encodeName(m_adaptation.fileName()).constData());
    if (!config)
        *error = QStringLiteral("cannot configure the recogniser");
    return config;
}
