/*
 * Keeps a box's messages as dynamic properties on the box itself, so they live and die with it. A
 * change of text runs show(), which sets or clears the full words; a refusal runs refused(), which
 * stores its words with the text they belong to. Words that should stay go through describe(), and
 * tip() shows them at the box at once.
 */
#include "windows/full_box_note.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolTip>

namespace {

const char *const kRefusedNote = "refusedNote";
const char *const kRefusedFor = "refusedFor";
const char *const kFullNote = "fullNote";

QString boxText(const QWidget *box)
{
    if (auto *line = qobject_cast<const QLineEdit *>(box))
        return line->text();
    if (auto *memo = qobject_cast<const QPlainTextEdit *>(box))
        return memo->toPlainText();
    return {};
}

// The words the box carries now: full, refused characters, or both.
QString note(QWidget *box)
{
    // Refused words last only while the text is exactly what the refusal left; after another
    // change they are dropped for good.
    if (box->property(kRefusedFor).toString() != boxText(box))
        box->setProperty(kRefusedNote, QString());
    QStringList parts;
    for (const char *name : {kFullNote, kRefusedNote}) {
        const QString part = box->property(name).toString();
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QLatin1Char('\n'));
}

void describe(QWidget *box, const QString &words)
{
    // The tooltip stands for both settings, so change them together. Empty words clear them, so a
    // watched box cannot keep a tooltip of its own.
    if (box->toolTip() != words) {
        box->setToolTip(words);
        box->setAccessibleDescription(words);
    }
}

void tip(QWidget *box, const QString &words)
{
    QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), words, box);
}

} // namespace

namespace FullBoxNote {

QString text(int width)
{
    return QStringLiteral("This box is full: it keeps at most %1 characters.").arg(width);
}

QString refusedText(const QStringList &characters)
{
    constexpr int kNamed = 12;
    QString named = characters.mid(0, kNamed).join(QLatin1Char(' '));
    // With 15 characters the first 12 are named, followed by "and 3 more".
    if (characters.size() > kNamed)
        named += QStringLiteral(" and %1 more").arg(characters.size() - kNamed);
    return QStringLiteral("Not kept: %1. This box stores Western European letters and signs only.").arg(named);
}

void show(QWidget *box, int width, bool full, bool edited)
{
    box->setProperty(kFullNote, full ? text(width) : QString());
    const QString words = note(box);
    describe(box, words);
    if (full && edited)
        tip(box, words);
}

void refused(QWidget *box, const QStringList &characters, const QString &result, bool describeIt)
{
    const QString words = refusedText(characters);
    if (!describeIt) {
        tip(box, words);
        return;
    }
    box->setProperty(kRefusedNote, words);
    // The text this refusal left, so that the show() following the change finds a match in note()
    // and keeps the words.
    box->setProperty(kRefusedFor, result);
    // Set here, not from note(): the box may not hold `result` yet, or may already hold it and
    // see no change at all (a lone emoji typed).
    const QString full = box->property(kFullNote).toString();
    const QString all = full.isEmpty() ? words : full + QLatin1Char('\n') + words;
    describe(box, all);
    tip(box, all);
}

void watch(QLineEdit *box)
{
    watch(box, -1);
}

void watch(QLineEdit *box, int width)
{
    // A negative width means maxLength, read at each change so that a later setMaxLength() counts
    // too.
    const auto widthOf = [box, width] { return width >= 0 ? width : box->maxLength(); };
    QObject::connect(box, &QLineEdit::textChanged, box,
                     [box, widthOf](const QString &text) { show(box, widthOf(), text.size() >= widthOf(), false); });
    // textChanged also fires when the program sets the text, so only textEdited may raise the tip.
    QObject::connect(box, &QLineEdit::textEdited, box, [box, widthOf](const QString &text) {
        if (text.size() >= widthOf())
            show(box, widthOf(), true, true);
    });
}

} // namespace FullBoxNote
