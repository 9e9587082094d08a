/*
 * Reads a window's frame and first position from its "BorderStyle" and "Position" properties,
 * chooses its top-level flags, and keeps it on the attached screens: VisiblePosition clamps the
 * frame's top-left corner into the screen area nearest to it, and KeepOnScreen first shrinks the
 * window to that area, then places it with VisiblePosition.
 */
#include "framework/widgets/base/FormStyle.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <array>
#include <limits>

namespace qv {

namespace {

// The index of the matching name becomes the enum value, so each names array must list its names
// in the enum's declared order; a missing or unknown property gives the fallback.
template <typename Enum, size_t N>
Enum propertyEnum(const QWidget *form, const char *property,
                  const std::array<const char *, N> &names, Enum fallback)
{
    const QString value = form->property(property).toString();
    for (size_t i = 0; i < N; ++i) {
        if (value.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0)
            return static_cast<Enum>(i);
    }
    return fallback;
}

// How far the point lies outside the rectangle (0 inside).
qint64 distanceSquared(const QRect &rect, const QPoint &point)
{
    // qint64 keeps the square of a large pixel gap from overflowing; callers only compare the
    // results, so no root is taken.
    const qint64 dx = point.x() < rect.left()    ? rect.left() - point.x()
                      : point.x() > rect.right() ? point.x() - rect.right()
                                                 : 0;
    const qint64 dy = point.y() < rect.top()      ? rect.top() - point.y()
                      : point.y() > rect.bottom() ? point.y() - rect.bottom()
                                                  : 0;
    return dx * dx + dy * dy;
}

QList<QRect> AvailableScreenAreas()
{
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    return areas;
}

}  // namespace

TFormBorderStyle FormBorderStyle(const QWidget *form)
{
    static constexpr std::array names = {"bsNone",   "bsSingle",     "bsSizeable",
                                         "bsDialog", "bsToolWindow", "bsSizeToolWin"};
    return propertyEnum(form, "BorderStyle", names, TFormBorderStyle::Sizeable);
}

TFormPosition FormPosition(const QWidget *form)
{
    static constexpr std::array names = {
        "poDesigned",     "poDefault",       "poDefaultPosOnly", "poDefaultSizeOnly",
        "poScreenCenter", "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter"};
    return propertyEnum(form, "Position", names, TFormPosition::Designed);
}

bool HasDialogBorder(TFormBorderStyle style)
{
    return style == TFormBorderStyle::Dialog || style == TFormBorderStyle::ToolWindow ||
           style == TFormBorderStyle::SizeToolWin;
}

TFormStyle ChooseFormStyle(bool firstWindow, bool dialogBorder)
{
    if (firstWindow)
        return {};
    if (dialogBorder)
        return {true, false};
    return {false, true};
}

QPoint VisiblePosition(const QRect &frame, const QList<QRect> &screens)
{
    if (screens.isEmpty())
        return frame.topLeft();
    const QPoint corner = frame.topLeft();
    const QRect *nearest = nullptr;
    // The strict comparison keeps the earliest listed screen when two lie equally near, as when
    // the corner is inside both.
    qint64 best = std::numeric_limits<qint64>::max();
    for (const QRect &screen : screens) {
        const qint64 distance = distanceSquared(screen, corner);
        if (distance < best) {
            best = distance;
            nearest = &screen;
        }
    }
    // Example: on a screen 0..1919 wide, a 400-wide frame at x 1800 may go no further right than
    // 1919 + 1 - 400 = 1520, so x becomes 1520; a 2000-wide frame gets the bound max(0, -80) = 0
    // and keeps to x 0.
    const int x = std::clamp(corner.x(), nearest->left(),
                             std::max(nearest->left(), nearest->right() + 1 - frame.width()));
    const int y = std::clamp(corner.y(), nearest->top(),
                             std::max(nearest->top(), nearest->bottom() + 1 - frame.height()));
    return {x, y};
}

QPoint VisiblePosition(const QRect &frame)
{
    return VisiblePosition(frame, AvailableScreenAreas());
}

void KeepOnScreen(QWidget &window)
{
    const QList<QRect> areas = AvailableScreenAreas();
    if (areas.isEmpty())
        return;
    QRect frame = window.frameGeometry();
    const QPoint corner = VisiblePosition(frame, areas);
    const auto area = std::find_if(areas.cbegin(), areas.cend(),
                                   [&](const QRect &screen) { return screen.contains(corner); });
    if (area == areas.cend())
        return;
    // The frame around the window takes its part of the area too.
    const QSize border = frame.size() - window.size();
    // Example: a 1000x800 window in a 1010x830 frame has a 10x30 border; on a 1920x780 area it is
    // bounded to 1910x750, so it becomes 1000x750.
    const QSize fitted = window.size().boundedTo(area->size() - border);
    if (fitted != window.size()) {
        window.resize(fitted);
        // The frame is read again because its size feeds VisiblePosition, and the layout may have
        // kept the window larger than asked.
        frame = window.frameGeometry();
    }
    window.move(VisiblePosition(frame, areas));
}

}  // namespace qv
