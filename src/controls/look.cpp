/*
 * Builds the pieces that windows share: font substitutes, coloured areas and question captions.
 * The widgets returned belong to the parent passed in. Colours are set through the palette, and
 * region() relies on fillBackground() for its own.
 */
#include "controls/look.h"

#include <QLabel>
#include <QStringList>
#include <QWidget>

void Look::installFontSubstitutes()
{
    // Few faces, all from one family: every further face costs start-up time to load.
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                               QStringList{"DejaVu Sans Condensed", "Liberation Sans Narrow"});
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), QStringList{"DejaVu Sans", "Liberation Sans"});
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"), QStringList{"Liberation Serif", "DejaVu Serif"});
}

QWidget *Look::region(QWidget *parent, const char *name, const QRect &geometry, const QColor &colour)
{
    auto *w = new QWidget(parent);
    w->setObjectName(name);
    w->setGeometry(geometry);
    fillBackground(w, colour);
    return w;
}

void Look::fillBackground(QWidget *w, const QColor &colour)
{
    // Without this, a plain child widget shows its parent's background and ignores its own Window
    // colour.
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
}

QLabel *Look::questionLabel(const QString &objectName, const QString &caption, QWidget *parent, QuestionFit fit)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(objectName);
    // Stops Qt from reading a caption that contains tags as rich text.
    label->setTextFormat(Qt::PlainText);
    if (fit == QuestionFit::Wrapped)
        label->setWordWrap(true);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, question());
    label->setPalette(pal);
    // Wrapped captions keep QLabel's default alignment, left and vertically centred.
    if (fit == QuestionFit::RightAligned)
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    return label;
}
