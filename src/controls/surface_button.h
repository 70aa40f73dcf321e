#pragma once
#include <QAbstractButton>
#include <QImage>

// The common body of the program's own push buttons: the face is painted into a retained image
// that paintEvent copies, while pressing by Space and Enter, the access key from the caption's
// "&", auto-repeat, focus and the accessible Press action are Qt's button's. Keys and pointer
// are also raised as the numbered events the host windows of these controls were written for.
class SurfaceButton : public QAbstractButton
{
    Q_OBJECT
public:
    QImage surface() const { return m_surface; }

    // What a caption shows, without the access-key marks: "Help && &Options" -> "Help & Options".
    static QString plainCaption(const QString &caption);
    // A dotted frame along the edge of box, drawn by inverting pixels so it shows on any face.
    static void drawFocusMark(QImage &image, const QRect &box);

signals:
    void keyDown(int keyCode, int shift);
    void keyPress(int keyAscii);
    void keyUp(int keyCode, int shift);
    void mouseDown(int button, int shift, float x, float y);
    void mouseMove(int button, int shift, float x, float y);
    void mouseUp(int button, int shift, float x, float y);

protected:
    explicit SurfaceButton(QWidget *parent);

    // Qt takes the access key from the "&" in it, screen readers the name.
    void setCaptionText(const QString &caption);
    // Where paintEvent marks the focus over the surface; empty when the face draws its own.
    virtual QRect focusMarkBox() const { return {}; }
    // The pointer left the button: by a Leave event, or moved off it while a button is held.
    virtual void pointerLeft() { }

    // Key codes as the host windows know them: the desktop's virtual-key numbers.
    static int keyCode(int key);
    static int shiftBits(Qt::KeyboardModifiers modifiers);
    static int buttonBits(Qt::MouseButtons buttons);

    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;

    QImage m_surface;

private:
    void updateAccessibleName();
};
