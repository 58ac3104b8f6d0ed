#include "Tests/GameSession/RandomSession.h"

#include <random>
#include <sstream>

namespace
{
// Portrait points of the 320 x 480 screen.
struct Point
{
    int x, y;
};
} // namespace

std::string RandomSession(unsigned seed, int frames)
{
    std::mt19937 random(seed);
    const auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // A third of the points land near the controls the session file names (the title's start button, a
    // profile slot, the start corner, the gun, the lock-on, pause), so the random play gets past the menus
    // into missions and back.
    const Point controls[] = {{104, 345}, {214, 238}, {300, 450}, {50, 440}, {40, 275}, {305, 93}};
    const auto point = [&below, &controls]()
    {
        if (below(3) != 0)
            return Point{below(320), below(480)};
        const Point& c = controls[below(6)];
        return Point{c.x - 8 + below(17), c.y - 8 + below(17)};
    };
    std::ostringstream script;
    int frame = 1;
    int touchId = 1;
    while (frame < frames)
    {
        frame += 1 + below(12);
        const int kind = below(100);
        if (kind < 50)
        {
            // A tap, sometimes two fingers at once.
            const Point p = point();
            script << frame << " touch " << touchId << " began " << p.x << ' ' << p.y << '\n';
            if (below(4) == 0)
            {
                const Point q = point();
                script << frame << " touch " << touchId + 1 << " began " << q.x << ' ' << q.y << '\n';
                script << frame + 1 << " touch " << touchId + 1 << " ended " << q.x << ' ' << q.y << '\n';
            }
            script << frame + 1 << " touch " << touchId << " ended " << p.x << ' ' << p.y << '\n';
            touchId += 2;
            frame += 1;
        }
        else if (kind < 70)
        {
            // A drag over a few frames (the swipes of the manoeuvres, the throttle slider).
            Point p = point();
            const Point to = point();
            const int steps = 2 + below(6);
            script << frame << " touch " << touchId << " began " << p.x << ' ' << p.y << '\n';
            for (int i = 1; i <= steps; ++i)
            {
                p = Point{p.x + (to.x - p.x) * i / steps, p.y + (to.y - p.y) * i / steps};
                script << frame + i << " touch " << touchId << (i == steps ? " ended " : " moved ") << p.x
                       << ' ' << p.y << '\n';
            }
            touchId += 1;
            frame += steps;
        }
        else if (kind < 88)
        {
            // A tilt of the device (in g).
            const float x = (below(121) - 60) / 100.0f;
            const float y = (below(121) - 60) / 100.0f;
            script << frame << " accel " << x << ' ' << y << " -0.8\n";
        }
        else if (kind < 92)
        {
            script << frame << " orientation " << 1 + below(6) << '\n';
        }
        else if (kind < 97)
        {
            std::string text;
            for (int i = below(14); i > 0; --i)
                text += static_cast<char>(below(3) == 0 ? 'a' + below(26) : 'A' + below(26));
            script << frame << " text \"" << text << "\"\n";
        }
        else
        {
            script << frame << " done\n";
        }
    }
    return script.str();
}
