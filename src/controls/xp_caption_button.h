#pragma once
#include "controls/caption_strip.h"
#include "controls/surface_button.h"

#include <QFont>
#include <QImage>
#include <QPointer>

class CaptionLabel;
class InfoLine;
class PropertyBag;

// The common body of the three caption buttons: a picture stretched from a five-cell strip onto
// a retained surface, a caption over it, hover from the pointer's moves and its leaving, and the
// events a host window handles. The variants differ in strip, caption box, hint texts, the order
// of steps when the pointer leaves, and which properties they carry.
class XpCaptionButton : public SurfaceButton
{
    Q_OBJECT
public:
    ~XpCaptionButton() override;

    QString caption() const;
    void setCaption(const QString &caption);
    int state() const;
    // 1 rests on the default cell, 0 on the normal one; other values keep the resting cell.
    void setState(int state);

    // The hint line this button writes to; null when the program has none.
    void setInfoLine(InfoLine *line);
    InfoLine *infoLine() const;

    // The stored properties. By default State, Enabled, Caption, ForeColor and Font, which the
    // command and panel buttons carry; the close box keeps only the first three.
    virtual void initProperties(const QFont &containerFont);
    virtual void readProperties(const PropertyBag &bag, const QFont &containerFont);
    virtual void writeProperties(PropertyBag &bag, const QFont &containerFont) const;

    CaptionLabel *captionLabel() const;
    int restingCell() const;
    int paintedCell() const;

    static QColor hoverCaptionColour();
    static QColor disabledCaptionColour();

signals:
    // Once for each mouse-down, whichever button, and once for each press that does not come from
    // the mouse (Space, Enter, the access key, the accessible Press action): for hosts that act
    // as soon as the button goes down. The click that ends a mouse press does not count again.
    void activated();
    void mouseOut();

protected:
    XpCaptionButton(CaptionStrip::Variant variant, InfoLine *infoLine, QWidget *parent);

    void paintCell(int cell);
    void paintResting();
    void placeCaption();
    void setHint(const QString &text);
    void restoreCaptionColour();
    void applyEnabledLook();

    // ForeColor, Font and TagCaption: kept here, made public by the variants that have them.
    quint32 foreColor() const;
    void setForeColor(quint32 colour);
    QFont buttonFont() const;
    void setButtonFont(const QFont &font);
    void applyCaptionFont(const QFont &font);
    // The caption's own Tahoma face, before any stored Font replaces it.
    void setDefaultCaptionFont(qreal pointSize, bool bold);

    // State, Enabled and Caption, stored by every variant.
    void readCommonProperties(const PropertyBag &bag);
    void writeCommonProperties(PropertyBag &bag) const;

    virtual void updateHint() { }
    virtual void leave() = 0;
    virtual QColor enabledCaptionColour() const;
    virtual bool hasHoverColour() const { return true; }
    // Whether the caption shows in the control's own font (the close box keeps a fixed one).
    virtual bool captionFollowsFont() const { return true; }

    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    QRect focusMarkBox() const override;
    void pointerLeft() override;

    CaptionLabel *m_label = nullptr;

private:
    void press(QMouseEvent *event, bool armClick);
    bool inBounds(const QPointF &pos) const;

    QImage m_strip;
    QPointer<InfoLine> m_infoLine;
    QString m_caption;
    int m_state = 0;
    quint32 m_foreColor = 0;
    QFont m_font;
    int m_restingCell = CaptionStrip::Normal;
    int m_paintedCell = -1;
    bool m_clickArmed = false;
    bool m_hovering = false;
    bool m_mouseClicking = false;
};
