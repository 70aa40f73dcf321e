/*
 * Switches the locked mode held in the application state and turns timer ticks into requests for
 * the window. It moves no window itself: centre() only computes a position, and the signals leave
 * the rest to their listeners.
 */
#include "core/top_window_mode.h"

#include "core/app_state.h"
#include "core/info_line.h"

TopWindowMode::TopWindowMode(AppState &state, QObject *parent) : QObject(parent), m_state(state)
{
}

QPoint TopWindowMode::centre(const QSize &screen, const QSize &window)
{
    auto half = [](int screenSide, int windowSide) {
        if (screenSide <= 0 || windowSide < 0)
            return 0;
        // A screen side of 1024 and a window side of 801 give 512 - 400 = 112; a window larger
        // than the screen gives a negative coordinate.
        return screenSide / 2 - windowSide / 2;
    };
    return {half(screen.width(), window.width()), half(screen.height(), window.height())};
}

bool TopWindowMode::isOn() const
{
    return m_state.topWindowOn();
}

void TopWindowMode::toggle()
{
    const bool on = !m_state.topWindowOn();
    m_state.setTopWindowOn(on);
    emit switched(on);
}

void TopWindowMode::recentreTick()
{
    if (m_state.topWindowOn())
        emit recentreRequested();
}

void TopWindowMode::noticeTick()
{
    if (m_state.infoLine && m_state.infoLine->text().trimmed().isEmpty())
        m_state.infoLine->setText(notice());
}
