/*
 * Paints the button faces through Canvas, which resolves system colours against the palette and
 * clips to the surface. paintBackground has to run before paintBorder, as the border lies over the
 * background; for style 3 the whole face, gradient included, comes from paintBorder. The plain
 * styles take their edges from raisedEdge, sunkenEdge and defaultFrame, which switch to bevel when
 * the width is above 1. Shades are derived with shiftColour, raise and their repeated forms, which
 * work on resolved colours.
 */
#include "controls/button_xp_faces.h"

#include "controls/ole_colour.h"

#include <algorithm>
#include <cmath>

namespace ButtonXpFaces {

namespace {

constexpr quint32 Highlight = 0x8000000D;
constexpr quint32 ButtonShadow = 0x80000010;
constexpr quint32 Highlight3D = 0x80000014;
constexpr quint32 DarkShadow3D = 0x80000015;

// Red sits in the lowest byte: 0x00E6AA8C splits into red 140, green 170 and blue 230.
int red(quint32 c)
{
    return int(c & 0xFF);
}
int green(quint32 c)
{
    return int((c >> 8) & 0xFF);
}
int blue(quint32 c)
{
    return int((c >> 16) & 0xFF);
}
quint32 rgb(int r, int g, int b)
{
    return OleColour::fromRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
}

// Drawing by the pixel rules the faces were designed with: right and bottom edges exclusive,
// lines without their end point, everything outside the surface clipped.
class Canvas
{
public:
    Canvas(QImage &image, const QPalette &palette) : m_image(image), m_palette(palette) { }

    quint32 resolve(quint32 c) const
    {
        const QColor q = OleColour::toColor(c, m_palette);
        return OleColour::fromRgb(q.red(), q.green(), q.blue());
    }
    // Takes a plain RGB value, unlike fill, outline, line and clear, which resolve their colour
    // once before they paint.
    void pixel(int x, int y, quint32 c)
    {
        if (x >= 0 && y >= 0 && x < m_image.width() && y < m_image.height())
            m_image.setPixel(x, y, qRgb(red(c), green(c), blue(c)));
    }
    void fill(int l, int t, int r, int b, quint32 c)
    {
        c = resolve(c);
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x)
                pixel(x, y, c);
    }
    void outline(int l, int t, int r, int b, quint32 c)
    {
        if (r <= l || b <= t)
            return;
        c = resolve(c);
        for (int x = l; x < r; ++x) {
            pixel(x, t, c);
            pixel(x, b - 1, c);
        }
        for (int y = t; y < b; ++y) {
            pixel(l, y, c);
            pixel(r - 1, y, c);
        }
    }
    // The loop ends only when both coordinates meet their end, so a line must be horizontal,
    // vertical or at 45 degrees: from (0, 0) to (3, 1) it would step past the end. Equal points
    // draw nothing.
    void line(int x1, int y1, int x2, int y2, quint32 c)
    {
        c = resolve(c);
        const int dx = x2 > x1 ? 1 : x2 < x1 ? -1 : 0;
        const int dy = y2 > y1 ? 1 : y2 < y1 ? -1 : 0;
        for (int x = x1, y = y1; x != x2 || y != y2; x += dx, y += dy)
            pixel(x, y, c);
    }
    void clear(quint32 c)
    {
        c = resolve(c);
        m_image.fill(QColor(red(c), green(c), blue(c)));
    }

private:
    QImage &m_image;
    const QPalette &m_palette;
};

quint32 raise(quint32 c, int s)
{
    return rgb(std::min(red(c) + s, 255), std::min(green(c) + s, 255), std::min(blue(c) + s, 255));
}

// Darkens step by step, and blue is rounded at each step, so the result can differ from one large
// shift: blue 192 with s 8 goes to 184 and then 177, while a single shift of 16 gives 176.
quint32 shiftedTimes(quint32 c, int s, int times)
{
    for (int i = 0; i < times; ++i)
        c = shiftColour(c, -s);
    return c;
}

quint32 raisedTimes(quint32 c, int s, int times)
{
    for (int i = 0; i < times; ++i)
        c = raise(c, s);
    return c;
}

void bevel(Canvas &cv, int w, int h, quint32 c, int n, int s, bool raised)
{
    // Draws n + 1 nested rings. The outermost is shifted n + 1 times and the innermost once, so
    // with n 2 the steps are 3, 2 and 1 going inwards. This pass lays whole rings in the bottom
    // and right shade; the next must follow it, as it paints the top and left sides over them.
    for (int k = n; k >= 0; --k) {
        const int times = n - k + 1;
        cv.outline(k, k, w - k, h - k, raised ? shiftedTimes(c, s, times) : raisedTimes(c, s, times));
    }
    for (int k = n; k >= 0; --k) {
        const int times = n - k + 1;
        const quint32 l = raised ? raisedTimes(c, s, times) : shiftedTimes(c, s, times);
        cv.line(k, k, w - k - 1, k, l);
        cv.line(k, k, k, h - k - 1, l);
    }
}

void raisedEdge(Canvas &cv, int w, int h, const Inputs &in)
{
    if (in.bevel > 1) {
        bevel(cv, w, h, cv.resolve(in.backColor), in.bevel, in.bevelDepth, true);
        return;
    }
    cv.outline(0, 0, w, h, ButtonShadow);
    // One pixel larger than the surface, so its right and bottom sides are clipped and only the
    // top and left ones cover the outline before.
    cv.outline(0, 0, w + 1, h + 1, Highlight3D);
}

void sunkenEdge(Canvas &cv, int w, int h, const Inputs &in)
{
    if (in.bevel > 1) {
        bevel(cv, w, h, cv.resolve(in.backColor), in.bevel, in.bevelDepth, false);
        return;
    }
    cv.outline(0, 0, w, h, Highlight3D);
    cv.outline(0, 0, w + 1, h + 1, ButtonShadow);
}

void defaultFrame(Canvas &cv, int w, int h, const Inputs &in)
{
    if (in.bevel > 1) {
        bevel(cv, w, h, cv.resolve(in.backColor), in.bevel, in.bevelDepth + 3, true);
        return;
    }
    // Puts the dark right and bottom lines at w - 2 and h - 2, just inside those of raisedEdge.
    cv.outline(0, 0, w - 1, h - 1, ButtonShadow);
    cv.outline(0, 0, w + 1, h + 1, Highlight3D);
}

// Once roundedShape has cut (0, 0), (1, 0) and (0, 1), the pixel at (1, 1) joins the outline
// between (2, 0) and (0, 2); likewise at the other corners.
void corners(Canvas &cv, int w, int h, quint32 c)
{
    cv.pixel(1, 1, c);
    cv.pixel(1, h - 2, c);
    cv.pixel(w - 2, 1, c);
    cv.pixel(w - 2, h - 2, c);
}

// Rounded to the nearest, halves to even, as the face's gradient was tuned with.
int gradientShift(int k, int h, int i)
{
    // With k 25, h 20 and i 10 the product is 12.5, which rounds to 12 and gives a shift of -12.
    const float ratio = float(k) / float(h);
    return -int(std::nearbyint(double(ratio * float(i))));
}

void ring(Canvas &cv, int w, int h, quint32 x, const int (&a)[5])
{
    // The base outline goes first; the lines after it shade its top and bottom and add an inner
    // line left and right. The entries of a follow the order of those lines.
    cv.outline(1, 2, w - 1, h - 2, x);
    cv.line(2, h - 2, w - 2, h - 2, shiftColour(x, a[0]));
    cv.line(2, 1, w - 2, 1, shiftColour(x, a[1]));
    cv.line(1, 2, w - 1, 2, shiftColour(x, a[2]));
    cv.line(2, 3, 2, h - 3, shiftColour(x, a[3]));
    cv.line(w - 3, 3, w - 3, h - 3, shiftColour(x, a[4]));
}

void xpFace(Canvas &cv, int w, int h, const Inputs &in, bool pressed, bool hotRing)
{
    const quint32 back = cv.resolve(in.backColor);
    const quint32 dark = cv.resolve(DarkShadow3D);
    if (!in.enabled) {
        const quint32 d = shiftColour(back, 48);
        const quint32 f = shiftColour(d, -24);
        cv.fill(0, 0, w, h, f);
        cv.outline(0, 0, w, h, shiftColour(d, -84));
        corners(cv, w, h, shiftColour(d, -72));
        return;
    }
    cv.fill(0, 0, w, h, back);
    if (!pressed) {
        const quint32 t = shiftColour(back, 48);
        for (int i = 1; i <= h; ++i)
            cv.line(0, i, w, i, shiftColour(t, gradientShift(25, h, i)));
        cv.outline(0, 0, w, h, dark);
        corners(cv, w, h, dark);
        if (in.focused) {
            const quint32 x = in.xpDefaultColors ? rgb(140, 170, 230) : cv.resolve(in.xpColorPressed);
            ring(cv, w, h, x, {-33, 65, 50, 31, 31});
        } else {
            cv.line(2, h - 2, w - 2, h - 2, shiftColour(t, -48));
            cv.line(1, h - 3, w - 2, h - 3, shiftColour(t, -32));
            cv.line(w - 2, 2, w - 2, h - 2, shiftColour(t, -36));
            cv.line(w - 3, 3, w - 3, h - 3, shiftColour(t, -24));
            cv.line(2, 1, w - 2, 1, shiftColour(t, 16));
            cv.line(1, 2, w - 2, 2, shiftColour(t, 10));
            cv.line(1, 2, 1, h - 2, shiftColour(t, -5));
            cv.line(2, 3, 2, h - 3, shiftColour(t, -10));
        }
        // Comes after the focus ring and covers the same pixels, so a button both focused and hot
        // shows the hover colour.
        if (hotRing) {
            const quint32 x = in.xpDefaultColors ? rgb(225, 153, 71) : cv.resolve(in.xpColorHover);
            ring(cv, w, h, x, {-40, 90, 35, 20, 20});
        }
        return;
    }
    const quint32 p = shiftColour(shiftColour(back, 48), -32);
    // Runs from the bottom row up, so the pressed face is darkest at the top, the reverse of the
    // unpressed one.
    for (int i = 1; i <= h; ++i)
        cv.line(0, h - i, w, h - i, shiftColour(p, gradientShift(15, h, i)));
    cv.outline(0, 0, w, h, dark);
    corners(cv, w, h, dark);
    cv.line(2, h - 2, w - 2, h - 2, shiftColour(p, 16));
    cv.line(1, h - 3, w - 2, h - 3, shiftColour(p, 10));
    cv.line(w - 2, 2, w - 2, h - 2, shiftColour(p, 5));
    cv.line(w - 3, 3, w - 3, h - 3, p);
    cv.line(2, 1, w - 2, 1, shiftColour(p, -32));
    cv.line(1, 2, w - 2, 2, shiftColour(p, -24));
    cv.line(1, 2, 1, h - 2, shiftColour(p, -32));
    cv.line(2, 2, 2, h - 2, shiftColour(p, -22));
}

void copyHostBackground(QImage &surface, const Inputs &in)
{
    // A host without a picture leaves the surface as it was.
    if (!in.hostPicture || in.hostPicture->isNull())
        return;
    const QImage part = in.hostPicture->copy(QRect(in.position, surface.size())).convertToFormat(surface.format());
    for (int y = 0; y < surface.height() && y < part.height(); ++y)
        for (int x = 0; x < surface.width() && x < part.width(); ++x)
            surface.setPixel(x, y, part.pixel(x, y));
}

quint32 fromHighlight(const Inputs &in, int dr, int dg, int db)
{
    // The sums are capped per channel: a highlight of (0, 120, 215) with the hover offsets 171,
    // 154 and 108 becomes (171, 255, 255).
    const QColor hl = OleColour::toColor(Highlight, in.palette);
    return rgb(std::min(hl.red() + dr, 255), std::min(hl.green() + dg, 255), std::min(hl.blue() + db, 255));
}

} // namespace

quint32 shiftColour(quint32 c, int a)
{
    // Reads only the three low bytes, so a system colour must be resolved first. With a 48, blue
    // 96 gains 24 and becomes 120, while blue 0 stays 0.
    const int b = blue(c);
    return rgb(red(c) + a, green(c) + a, b + (b * a) / 192);
}

quint32 hoverColour(const Inputs &in)
{
    return in.xpDefaultColors ? fromHighlight(in, 171, 154, 108) : in.xpColorHover;
}

quint32 pressedColour(const Inputs &in)
{
    return in.xpDefaultColors ? fromHighlight(in, 156, 139, 108) : in.xpColorPressed;
}

void paintBackground(QImage &surface, const Inputs &in)
{
    Canvas cv(surface, in.palette);
    switch (in.style) {
    case 3: return;
    case 2:
        // The host picture stays visible only while the button is neither hot nor pressed, since
        // the clears below cover the whole surface.
        if (in.pressed || !in.transparentBG)
            cv.clear(in.backColor);
        else
            copyHostBackground(surface, in);
        if (in.hot && !in.pressed)
            cv.clear(hoverColour(in));
        if (in.pressed)
            cv.clear(pressedColour(in));
        return;
    default:
        if (in.transparentBG)
            copyHostBackground(surface, in);
        return;
    }
}

void paintBorder(QImage &surface, const Inputs &in)
{
    Canvas cv(surface, in.palette);
    const int w = surface.width();
    const int h = surface.height();
    switch (in.style) {
    case 2:
        if (in.xpShowBorderAlways || in.hot)
            cv.outline(0, 0, w, h, in.foreColor);
        return;
    case 3:
        if (in.pressed)
            xpFace(cv, w, h, in, true, false);
        else
            xpFace(cv, w, h, in, false, in.hot);
        return;
    case 4: return;
    default:
        // Style 0 has an edge at rest; the other styles that reach this branch get one only while
        // hot or pressed, or as the default button.
        if (in.pressed)
            sunkenEdge(cv, w, h, in);
        else if (in.hot || in.style == 0)
            raisedEdge(cv, w, h, in);
        if ((in.focused && in.style == 0 && !in.pressed) || in.isDefault)
            defaultFrame(cv, w, h, in);
        return;
    }
}

QRegion roundedShape(int w, int h)
{
    QRegion r(0, 0, w, h);
    const QPoint cut[] = {{0, 0},     {1, 0},     {0, 1},     {w - 2, 0},     {w - 1, 0},     {w - 1, 1},
                          {0, h - 1}, {1, h - 1}, {0, h - 2}, {w - 2, h - 1}, {w - 1, h - 1}, {w - 1, h - 2}};
    for (const QPoint &p : cut)
        r -= QRegion(p.x(), p.y(), 1, 1);
    return r;
}

} // namespace ButtonXpFaces
