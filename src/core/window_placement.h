#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

// Where windows and the pointer go on screens of any size. Everything is in screen coordinates
// and works without a screen, so the rules can be checked for any screen size.
namespace WindowPlacement {

// A window that wants `natural` size on a screen whose free area is `available`: as large as
// fits (never larger than it wants), centred, its top-left corner never outside the area.
QRect fitted(const QSize &natural, const QRect &available);

// Where the pointer is parked over `target`: the middle of the part of it that shows within
// `visible` (the window's visible area on the screen). Nothing when no part of it shows, so the
// pointer never lands on something else.
std::optional<QPoint> pointerSpot(const QRect &target, const QRect &visible);

// A window of `own` size set beside `subject` so that it does not cover it: to its right, top
// edges level, `gap` apart; to its left when the right has no room; always within `available`,
// which wins when the screen is too small to keep the subject clear.
QPoint beside(const QRect &subject, const QSize &own, const QRect &available, int gap);

} // namespace WindowPlacement
