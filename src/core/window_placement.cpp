/*
 * Works out positions by plain rectangle arithmetic, with no window or screen object involved. The
 * three functions stand alone and keep no state; beside() uses within() once for each axis.
 */
#include "core/window_placement.h"

#include <QtGlobal>

namespace {
// The start of a span of `length` within [low, low + room): as asked, moved back inside.
int within(int wanted, int length, int low, int room)
{
    // Without this the upper bound below would fall under the lower one. Otherwise a span of 400
    // wanted at 1800 in a room of 0 to 1920 moves back to 1520.
    if (length >= room)
        return low;
    return qBound(low, wanted, low + room - length);
}
} // namespace

QRect WindowPlacement::fitted(const QSize &natural, const QRect &available)
{
    if (available.isEmpty())
        return QRect(QPoint(0, 0), natural);
    const QSize size = natural.boundedTo(available.size());
    QRect r(QPoint(0, 0), size);
    r.moveCenter(available.center());
    r.moveTopLeft(QPoint(qMax(r.left(), available.left()), qMax(r.top(), available.top())));
    return r;
}

std::optional<QPoint> WindowPlacement::pointerSpot(const QRect &target, const QRect &visible)
{
    const QRect shown = target & visible;
    if (shown.isEmpty())
        return std::nullopt;
    return shown.center();
}

QPoint WindowPlacement::beside(const QRect &subject, const QSize &own, const QRect &available, int gap)
{
    int x = subject.right() + 1 + gap;
    // QRect::right() is the last pixel inside, hence the + 1. A subject at x 1000, 500 wide, with
    // a gap of 10 puts a 600 wide window at 1510; it would end at 2110, past 1920, so it goes to
    // 390. With room on neither side the right-hand spot stays and within() pushes it back.
    if (x + own.width() > available.right() + 1 && subject.left() - gap - own.width() >= available.left())
        x = subject.left() - gap - own.width();
    return {within(x, own.width(), available.left(), available.width()),
            within(subject.top(), own.height(), available.top(), available.height())};
}
