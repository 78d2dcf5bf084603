#include "explore/meetings.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace velmora::plot {

namespace {

double evaluate(const std::vector<double>& c, double x)
{
    double sum = 0;
    for (auto term = c.rbegin(); term != c.rend(); ++term)
        sum = sum * x + *term;
    return sum;
}

// The size of the terms summed at x: what the rounding of the sum is measured against.
double magnitude(const std::vector<double>& c, double x)
{
    double sum = 0;
    for (auto term = c.rbegin(); term != c.rend(); ++term)
        sum = sum * std::abs(x) + std::abs(*term);
    return sum;
}

// Zero within the rounding of the sum: a root, or where two curves touch.
bool vanishes(const std::vector<double>& c, double x)
{
    return std::abs(evaluate(c, x)) <= 1e-10 * magnitude(c, x);
}

// The root of the polynomial between from and to, where its sign changes, halved down to
// the last bit.
double halve(const std::vector<double>& c, double from, double to)
{
    const bool negativeFirst = evaluate(c, from) < 0;
    for (;;) {
        const double middle = from + (to - from) / 2;
        if (middle <= from || middle >= to)
            return middle;
        const double value = evaluate(c, middle);
        if (value == 0)
            return middle;
        if ((value < 0) == negativeFirst)
            from = middle;
        else
            to = middle;
    }
}

bool collapsed(const Conic& conic)
{
    const CurveConstants& c = conic.constants;
    if (!std::isfinite(c.Va) || !std::isfinite(c.Vb) || !std::isfinite(c.Vc) ||
        !std::isfinite(c.OX) || !std::isfinite(c.OY))
        return true;
    return conic.kind == CurveKind::Ellipse ? c.Va == 0 || c.Vb == 0 : c.Vc == 0;
}

// Two ellipses about the plot centre with their axes along x and y: x^2 / a^2 + y^2 / b^2
// = 1 for each is a linear system in x^2 and y^2, whose solution gives the points in
// mirror images.
std::vector<Point> ellipsesMeet(const CurveConstants& e, const CurveConstants& f)
{
    const double A1 = 1 / (e.Va * e.Va), B1 = 1 / (e.Vb * e.Vb);
    const double A2 = 1 / (f.Va * f.Va), B2 = 1 / (f.Vb * f.Vb);
    const double det = A1 * B2 - A2 * B1;
    if (det == 0)
        return {};
    double X = (B2 - B1) / det;
    double Y = (A1 - A2) / det;
    // Where the ellipses touch on an axis, rounding may take x^2 or y^2 just below 0.
    const double touch = 1e-12 / std::min(A1, A2) + 1e-12 / std::min(B1, B2);
    if (X < 0 && X > -touch)
        X = 0;
    if (Y < 0 && Y > -touch)
        Y = 0;
    if (X < 0 || Y < 0)
        return {};
    const double x = std::sqrt(X), y = std::sqrt(Y);
    std::vector<Point> points;
    for (const double sx : {-1.0, 1.0})
        for (const double sy : {-1.0, 1.0})
            points.push_back({sx * x, sy * y});
    return points;
}

// The parabola as x = (y - OY)^2 / (2p) + OX - p/2, put into the ellipse's equation: a
// quartic in v = y - OY, whose roots lie where |y| <= b and |y| within the frames.
std::vector<Point> ellipseMeetsParabola(const CurveConstants& e, const CurveConstants& p,
                                        double reachY)
{
    const double a = std::abs(e.Va), b = std::abs(e.Vb);
    const double alpha = 1 / (2 * p.Vc);
    const double beta = parabolaVertex(p).x;
    const double OY = p.OY;
    const std::vector<double> quartic{beta * beta / (a * a) + OY * OY / (b * b) - 1,
                                      2 * OY / (b * b), 2 * alpha * beta / (a * a) + 1 / (b * b), 0,
                                      alpha * alpha / (a * a)};
    const double top = std::min(b, reachY);
    std::vector<Point> points;
    for (const double v : realRoots(quartic, -top - OY, top - OY))
        points.push_back({alpha * v * v + beta, OY + v});
    return points;
}

// Two parabolas with horizontal axes: x as a quadratic in y for each, their difference a
// quadratic in y.
std::vector<Point> parabolasMeet(const CurveConstants& p, const CurveConstants& q, double reachY)
{
    const auto xAt = [](const CurveConstants& c, double y) {
        const double v = y - c.OY;
        return c.OX + (v * v - c.Vc * c.Vc) / (2 * c.Vc);
    };
    const std::vector<double> quadratic{p.OX - q.OX + (p.OY * p.OY - p.Vc * p.Vc) / (2 * p.Vc) -
                                            (q.OY * q.OY - q.Vc * q.Vc) / (2 * q.Vc),
                                        q.OY / q.Vc - p.OY / p.Vc, 1 / (2 * p.Vc) - 1 / (2 * q.Vc)};
    std::vector<Point> points;
    for (const double y : realRoots(quadratic, -reachY, reachY))
        points.push_back({xAt(p, y), y});
    return points;
}

} // namespace

std::vector<double> realRoots(std::vector<double> c, double from, double to)
{
    while (!c.empty() && c.back() == 0)
        c.pop_back();
    std::vector<double> roots;
    if (c.size() < 2 || !(from <= to))
        return roots;
    if (c.size() == 2) {
        const double x = -c[0] / c[1];
        if (x >= from && x <= to)
            roots.push_back(x);
        return roots;
    }
    std::vector<double> derivative;
    for (std::size_t i = 1; i < c.size(); ++i)
        derivative.push_back(static_cast<double>(i) * c[i]);
    std::vector<double> knots{from};
    for (const double turn : realRoots(derivative, from, to))
        if (turn > knots.back() && turn < to)
            knots.push_back(turn);
    knots.push_back(to);

    const auto add = [&](double x) {
        if (roots.empty() || std::abs(x - roots.back()) > 1e-12 * (1 + std::abs(x)))
            roots.push_back(x);
    };
    for (std::size_t i = 0; i + 1 < knots.size(); ++i) {
        const double from_ = knots[i], to_ = knots[i + 1];
        if (vanishes(c, from_)) {
            add(from_);
            continue;
        }
        if (vanishes(c, to_))
            continue; // found as the next piece's start
        if ((evaluate(c, from_) < 0) != (evaluate(c, to_) < 0))
            add(halve(c, from_, to_));
    }
    if (vanishes(c, knots.back()))
        add(knots.back());
    return roots;
}

bool shows(const Conic& conic, Point p)
{
    if (!conic.frame.contains(p))
        return false;
    if (conic.kind == CurveKind::Ellipse)
        return true;
    const CurveConstants& c = conic.constants;
    // At a negative p the distance r is negative: the point lies opposite its angle.
    double degrees = std::atan2(p.y - c.OY, p.x - c.OX) * 180 / std::numbers::pi;
    if (c.Vc < 0)
        degrees += 180;
    return conic.frame.contains(ellipsePoint(c.Va, c.Vb, degrees, c.P1));
}

std::vector<Point> meetingPoints(const Conic& a, const Conic& b)
{
    if (a == b || collapsed(a) || collapsed(b))
        return {};
    const double reachY =
        std::min(static_cast<double>(a.frame.CY), static_cast<double>(b.frame.CY));
    std::vector<Point> points;
    if (a.kind == CurveKind::Ellipse && b.kind == CurveKind::Ellipse)
        points = ellipsesMeet(a.constants, b.constants);
    else if (a.kind == CurveKind::Ellipse)
        points = ellipseMeetsParabola(a.constants, b.constants, reachY);
    else if (b.kind == CurveKind::Ellipse)
        points = ellipseMeetsParabola(b.constants, a.constants, reachY);
    else
        points = parabolasMeet(a.constants, b.constants, reachY);
    std::erase_if(points, [&](Point p) { return !shows(a, p) || !shows(b, p); });
    std::sort(points.begin(), points.end(),
              [](Point p, Point q) { return p.x < q.x || (p.x == q.x && p.y < q.y); });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

namespace {

// The ellipse's point nearest to p: its distance is smooth in the angle, so the nearest of
// points a tenth of a degree apart lies within a tenth of the true one, which narrowing by
// thirds then finds.
double distanceToEllipse(double a, double b, Point p)
{
    const auto squared = [&](double degrees) {
        const double radians = degrees * std::numbers::pi / 180;
        const double dx = a * std::cos(radians) - p.x, dy = b * std::sin(radians) - p.y;
        return dx * dx + dy * dy;
    };
    double best = 0;
    for (int tenth = 1; tenth < 3600; ++tenth)
        if (squared(tenth / 10.0) < squared(best))
            best = tenth / 10.0;
    double from = best - 0.1, to = best + 0.1;
    for (int i = 0; i < 100; ++i) {
        const double left = from + (to - from) / 3, right = to - (to - from) / 3;
        if (squared(left) < squared(right))
            to = right;
        else
            from = left;
    }
    return std::sqrt(std::min(squared(best), squared((from + to) / 2)));
}

// The parabola as x = alpha v^2 + beta, y = OY + v: the squared distance from p is a quartic
// in v, least where its derivative, a cubic, vanishes. The nearest point lies no farther
// from p than the vertex does, which bounds v.
double distanceToParabola(const CurveConstants& c, Point p)
{
    const double alpha = 1 / (2 * c.Vc);
    const double beta = parabolaVertex(c).x;
    const auto distance = [&](double v) {
        return std::hypot(alpha * v * v + beta - p.x, c.OY + v - p.y);
    };
    const double reach = std::abs(p.y - c.OY) + distance(0) + 1;
    const std::vector<double> cubic{c.OY - p.y, 2 * alpha * (beta - p.x) + 1, 0, 2 * alpha * alpha};
    double nearest = std::min({distance(0), distance(-reach), distance(reach)});
    for (const double v : realRoots(cubic, -reach, reach))
        nearest = std::min(nearest, distance(v));
    return nearest;
}

} // namespace

double distanceTo(const Conic& conic, Point p)
{
    if (collapsed(conic))
        return std::numeric_limits<double>::infinity();
    const CurveConstants& c = conic.constants;
    if (conic.kind == CurveKind::Ellipse)
        return distanceToEllipse(std::abs(c.Va), std::abs(c.Vb), p);
    return distanceToParabola(c, p);
}

double sideOf(const Conic& conic, Point p)
{
    const CurveConstants& c = conic.constants;
    if (conic.kind == CurveKind::Ellipse)
        return p.x * p.x / (c.Va * c.Va) + p.y * p.y / (c.Vb * c.Vb) - 1;
    const double v = p.y - c.OY;
    return v * v / (2 * c.Vc) + parabolaVertex(c).x - p.x;
}

Conic ellipseOf(const FrameRecord& curves)
{
    return {CurveKind::Ellipse, curves.curves, frameOf(curves)};
}

Conic parabolaOf(const FrameRecord& curves)
{
    return {CurveKind::Parabola, curves.curves, frameOf(curves)};
}

} // namespace velmora::plot
