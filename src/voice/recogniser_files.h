#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTemporaryFile>

struct cmd_ln_s;

// What a recogniser is built from: the acoustic model (a copy with its filterbank warped for the
// voice, when asked), a dictionary of the grammar's words only, and the voice adaptation. The
// temporary copies are read by the library while it builds the recogniser and go with this object.
class RecogniserFiles
{
public:
    // The acoustic model shipped with the recogniser, found at run time; HUSHBY_SPHINX_MODEL
    // names another one.
    static QString defaultModelDirectory();
    // The model's filterbank band edges scaled by warp, as the recogniser decodes at them;
    // otherParams receives feat.params' other lines.
    static bool warpedEdges(const QString &modelDirectory, double warp, double *lower, double *upper,
                            QList<QByteArray> *otherParams, QString *error);

    // Writes what differs from the shipped model. A warp other than 1 scales the band edges of the
    // mel filterbank by it (0.5 to 2); `adaptation` is a transform of the model's means, or empty.
    bool write(const QString &modelDirectory, double warp, const QByteArray &adaptation,
               const QHash<QString, QStringList> &pronunciations, QString *error);
    // The recogniser's configuration for what write() wrote; the caller frees it.
    cmd_ln_s *configuration(QString *error) const;

private:
    QString m_model;
    bool m_warped = false;
    bool m_adapted = false;
    QTemporaryFile m_dictionary;
    QTemporaryDir m_warpedModel;
    QTemporaryFile m_adaptation;
};
