// Draws the program's pictures and writes them as PNG files into the folder
// given as the only argument. It is not part of the normal build; after a
// change, run from the repository root and commit the PNGs it writes:
//
//   g++ -std=c++17 -O2 -fPIC resources/draw/DrawResources.cpp -o /tmp/DrawResources $(pkg-config --cflags --libs Qt6Gui) && QT_QPA_PLATFORM=offscreen /tmp/DrawResources resources
//
// The tree icons are 16x16 with transparency, the padlocks 20x20 on the panel
// grey, the title 452x134. The spheres are shaded per pixel (a small ray
// tracer of one sphere) so that they look like the previews the program makes.

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QColor kPanel(216, 216, 216);

// ---- a little vector maths for the sphere shader ---------------------------

struct Vec {
    double x, y, z;
};

Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(Vec a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Normalized(Vec a) { return a * (1.0 / std::sqrt(Dot(a, a))); }

struct Rgb {
    double r, g, b;
};

Rgb Mix(Rgb a, Rgb b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Gradient through evenly spaced stops, like a small color_map.
Rgb MapColor(const std::vector<Rgb> &stops, double t)
{
    t = std::clamp(t, 0.0, 1.0) * double(stops.size() - 1);
    const size_t i = std::min(size_t(t), stops.size() - 2);
    return Mix(stops[i], stops[i + 1], t - double(i));
}

// Ken Perlin's improved noise, for turbulence in the patterns.
class Noise {
public:
    Noise()
    {
        unsigned seed = 1999;
        std::array<int, 256> p;
        for (int i = 0; i < 256; ++i)
            p[i] = i;
        for (int i = 255; i > 0; --i) {
            seed = seed * 1103515245u + 12345u;
            std::swap(p[i], p[(seed >> 16) % unsigned(i + 1)]);
        }
        for (int i = 0; i < 512; ++i)
            perm_[i] = p[i & 255];
    }

    double operator()(Vec v) const
    {
        const int X = int(std::floor(v.x)) & 255, Y = int(std::floor(v.y)) & 255, Z = int(std::floor(v.z)) & 255;
        const double x = v.x - std::floor(v.x), y = v.y - std::floor(v.y), z = v.z - std::floor(v.z);
        const double u = Fade(x), w = Fade(y), s = Fade(z);
        const int A = perm_[X] + Y, AA = perm_[A] + Z, AB = perm_[A + 1] + Z;
        const int B = perm_[X + 1] + Y, BA = perm_[B] + Z, BB = perm_[B + 1] + Z;
        return Lerp(s,
                    Lerp(w, Lerp(u, Grad(perm_[AA], x, y, z), Grad(perm_[BA], x - 1, y, z)),
                         Lerp(u, Grad(perm_[AB], x, y - 1, z), Grad(perm_[BB], x - 1, y - 1, z))),
                    Lerp(w, Lerp(u, Grad(perm_[AA + 1], x, y, z - 1), Grad(perm_[BA + 1], x - 1, y, z - 1)),
                         Lerp(u, Grad(perm_[AB + 1], x, y - 1, z - 1), Grad(perm_[BB + 1], x - 1, y - 1, z - 1))));
    }

    double Turbulence(Vec v, int octaves) const
    {
        double sum = 0, scale = 1;
        for (int i = 0; i < octaves; ++i, scale *= 0.5)
            sum += std::fabs((*this)(v * (1.0 / scale))) * scale;
        return sum;
    }

private:
    static double Fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }
    static double Lerp(double t, double a, double b) { return a + t * (b - a); }
    static double Grad(int hash, double x, double y, double z)
    {
        const int h = hash & 15;
        const double u = h < 8 ? x : y, v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
        return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
    }

    std::array<int, 512> perm_{};
};

const Noise noise;

// ---- the patterns, in the sphere's object space (radius 1) -----------------

Rgb WoodPattern(Vec p)
{
    // Rings around a tilted axis, pushed about by a little turbulence.
    const Vec q{p.x * 0.9 + p.y * 0.25, p.y * 0.9 - p.x * 0.25, p.z};
    const double t = noise.Turbulence(q * 1.6, 3) * 0.5;
    double rings = std::sqrt(q.x * q.x + q.z * q.z) * 4.2 + t;
    rings -= std::floor(rings);
    static const std::vector<Rgb> map{
        {0.62, 0.36, 0.16}, {0.78, 0.50, 0.24}, {0.86, 0.60, 0.32}, {0.70, 0.42, 0.19}, {0.45, 0.23, 0.09}};
    return MapColor(map, rings);
}

Rgb MarblePattern(Vec p)
{
    // Thin dark veins where a turbulent sine wave crosses zero.
    const double t = noise.Turbulence(p * 1.1, 5);
    const double v = std::fabs(std::sin((p.x * 1.6 + p.y * 1.0 + p.z * 0.3) * 2.6 + t * 4.5));
    static const std::vector<Rgb> map{
        {0.30, 0.32, 0.42}, {0.62, 0.64, 0.74}, {0.88, 0.89, 0.93}, {0.96, 0.96, 0.97}};
    return MapColor(map, std::pow(v, 0.6));
}

// Red and cream cubes, `squares` of them across the sphere's radius.
std::function<Rgb(Vec)> CheckerPattern(double squares)
{
    return [squares](Vec p) {
        const int c = int(std::floor(p.x * squares + 8)) + int(std::floor(p.y * squares + 8)) +
                      int(std::floor(p.z * squares + 8));
        return (c & 1) ? Rgb{0.80, 0.12, 0.10} : Rgb{0.97, 0.93, 0.84};
    };
}

Rgb GlossyPattern(Vec) { return {0.10, 0.22, 0.55}; }

struct Material {
    std::function<Rgb(Vec)> pattern;
    double ambient = 0.22;
    double diffuse = 0.8;
    double phong = 0.5;
    double phongSize = 40;
    double reflection = 0.0;  // of a simple sky-and-ground surrounding
    Vec tilt{0.35, -0.5, 0.0};  // rotation of the pattern about x and y, radians
    Vec light{-0.55, 0.75, 0.9};  // towards the light; x right, y up, z to the viewer
};

// Colour seen in direction d by a reflecting sphere: a blue sky fading to a
// pale horizon over a darker ground.
Rgb Surrounding(Vec d)
{
    if (d.y > 0)
        return Mix({0.75, 0.82, 0.92}, {0.30, 0.45, 0.75}, std::pow(d.y, 0.6));
    return Mix({0.55, 0.55, 0.58}, {0.20, 0.20, 0.22}, std::pow(-d.y, 0.5));
}

// One sphere filling a square of `size` pixels; alpha is the coverage.
QImage RenderSphere(int size, const Material &m, int samples)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    const Vec light = Normalized(m.light);
    const Vec view{0, 0, 1};
    const double cx = std::cos(m.tilt.x), sx = std::sin(m.tilt.x);
    const double cy = std::cos(m.tilt.y), sy = std::sin(m.tilt.y);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            Rgb sum{0, 0, 0};
            int hits = 0;
            for (int j = 0; j < samples; ++j) {
                for (int i = 0; i < samples; ++i) {
                    const double x = ((px + (i + 0.5) / samples) / size) * 2 - 1;
                    const double y = 1 - ((py + (j + 0.5) / samples) / size) * 2;
                    const double r2 = x * x + y * y;
                    if (r2 > 1)
                        continue;
                    const Vec n{x, y, std::sqrt(1 - r2)};
                    // Pattern space: the normal turned by the tilt.
                    const Vec a{n.x, n.y * cx - n.z * sx, n.y * sx + n.z * cx};
                    const Vec o{a.x * cy + a.z * sy, a.y, -a.x * sy + a.z * cy};
                    const Rgb base = m.pattern(o);
                    const double lambert = std::max(0.0, Dot(n, light));
                    const Vec refl = n * (2 * Dot(n, view)) - view;
                    const double highlight = m.phong * std::pow(std::max(0.0, Dot(refl, light)), m.phongSize);
                    const double k = m.ambient + m.diffuse * lambert;
                    Rgb c{base.r * k, base.g * k, base.b * k};
                    if (m.reflection > 0) {
                        const double f = m.reflection + (1 - m.reflection) * std::pow(1 - n.z, 4) * 0.6;
                        c = Mix(c, Surrounding(refl), f);
                    }
                    sum = {sum.r + c.r + highlight, sum.g + c.g + highlight, sum.b + c.b + highlight};
                    ++hits;
                }
            }
            if (hits == 0) {
                image.setPixel(px, py, 0);
                continue;
            }
            const double total = double(samples * samples);
            const double alpha = hits / total;
            auto channel = [&](double v) { return int(std::round(std::clamp(v / total, 0.0, alpha) * 255)); };
            image.setPixel(px, py, qRgba(channel(sum.r), channel(sum.g), channel(sum.b), int(std::round(alpha * 255))));
        }
    }
    return image;
}

QImage NewIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

bool Save(const QImage &image, const QString &dir, const char *name)
{
    const QString path = dir + "/" + name + ".png";
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// ---- tree icons, 16x16 ------------------------------------------------------

QImage IconTexture()
{
    Material m;
    m.pattern = CheckerPattern(1.15);
    m.phong = 0.35;
    m.phongSize = 25;
    m.tilt = {0.5, -0.6, 0};
    QImage image = NewIcon(16);
    QPainter p(&image);
    p.drawImage(QPoint(1, 1), RenderSphere(15, m, 8));
    return image;
}

QImage IconPigment()
{
    QImage image = NewIcon(16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A painter's palette: a rounded board with a thumb hole and four blobs.
    QPainterPath board;
    board.addEllipse(QRectF(0.5, 2.0, 15.0, 12.0));
    QPainterPath hole;
    hole.addEllipse(QRectF(3.0, 8.6, 3.4, 3.0));
    QPainterPath notch;
    notch.addEllipse(QRectF(-1.5, 9.5, 4.5, 5.5));
    board = board.subtracted(hole).subtracted(notch);
    QLinearGradient wood(0, 2, 0, 14);
    wood.setColorAt(0, QColor(236, 196, 130));
    wood.setColorAt(1, QColor(196, 144, 78));
    p.setPen(QPen(QColor(122, 80, 34), 1.0));
    p.setBrush(wood);
    p.drawPath(board);
    const struct {
        QPointF at;
        QColor color;
    } blobs[] = {
        {{5.0, 5.4}, QColor(220, 30, 30)},
        {{8.8, 4.6}, QColor(250, 205, 20)},
        {{12.2, 6.4}, QColor(40, 160, 60)},
        {{11.2, 10.4}, QColor(30, 80, 210)},
    };
    for (const auto &b : blobs) {
        p.setPen(QPen(b.color.darker(150), 0.8));
        p.setBrush(b.color);
        p.drawEllipse(b.at, 1.75, 1.6);
    }
    return image;
}

QImage IconNormal()
{
    QImage image = NewIcon(16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A slab whose top is a row of round bumps, each lit from the upper left.
    const double top = 9.5, crest = 5.0, width = 5.0;
    const double lefts[] = {0.5, 5.5, 10.5};
    QPainterPath slab;
    slab.moveTo(0.5, 15.5);
    slab.lineTo(0.5, top);
    for (double x0 : lefts)
        slab.arcTo(QRectF(x0, crest, width, 2 * (top - crest)), 180, -180);
    slab.lineTo(15.5, 15.5);
    slab.closeSubpath();
    QLinearGradient body(0, crest, 0, 15.5);
    body.setColorAt(0, QColor(150, 168, 196));
    body.setColorAt(1, QColor(70, 86, 116));
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawPath(slab);
    p.save();
    p.setClipPath(slab);
    for (double x0 : lefts) {
        const QPointF centre(x0 + width / 2, top);
        QRadialGradient shade(centre, 3.4, centre + QPointF(-1.2, -3.2));
        shade.setColorAt(0, QColor(255, 255, 255, 220));
        shade.setColorAt(0.5, QColor(255, 255, 255, 40));
        shade.setColorAt(1, QColor(20, 30, 60, 90));
        p.setBrush(shade);
        p.drawEllipse(centre, width / 2, top - crest);
    }
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(40, 52, 74), 1.0));
    p.drawPath(slab);
    return image;
}

QImage IconFinish()
{
    Material m;
    m.pattern = GlossyPattern;
    m.ambient = 0.2;
    m.diffuse = 0.75;
    m.phong = 1.0;
    m.phongSize = 80;
    m.reflection = 0.2;
    m.light = {0.6, 0.7, 0.9};
    QImage image = NewIcon(16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawImage(QPoint(0, 2), RenderSphere(14, m, 8));
    // A sparkle on the highlight: the shine of the finish.
    const QPointF c(10.6, 5.4);
    const double arm = 4.4;
    QPainterPath star;
    star.moveTo(c.x(), c.y() - arm);
    star.quadTo(c, c + QPointF(arm, 0));
    star.quadTo(c, c + QPointF(0, arm));
    star.quadTo(c, c - QPointF(arm, 0));
    star.quadTo(c, c - QPointF(0, arm));
    p.setPen(QPen(QColor(150, 120, 20, 160), 0.5));
    p.setBrush(QColor(255, 248, 200));
    p.drawPath(star);
    return image;
}

// The transform icons share one colour and one arrowhead.
const QColor kArrowFill(44, 96, 170);
const QColor kArrowEdge(22, 50, 100);

QPainterPath Arrowhead(QPointF tip, double angle, double length, double width)
{
    const QPointF dir(std::cos(angle), std::sin(angle));
    const QPointF side(-dir.y(), dir.x());
    const QPointF base = tip - dir * length;
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(base + side * (width / 2));
    head.lineTo(base - side * (width / 2));
    head.closeSubpath();
    return head;
}

// A stroke from `from` to `to` ending in an arrowhead at `to`.
QPainterPath Arrow(QPointF from, QPointF to, double shaft, double headLength, double headWidth)
{
    const QPointF d = to - from;
    const double len = std::hypot(d.x(), d.y());
    const double angle = std::atan2(d.y(), d.x());
    const QPointF dir = d / len;
    QPainterPath line;
    line.moveTo(from);
    line.lineTo(to - dir * (headLength * 0.8));
    QPainterPathStroker stroker;
    stroker.setWidth(shaft);
    stroker.setCapStyle(Qt::FlatCap);
    return stroker.createStroke(line).united(Arrowhead(to, angle, headLength, headWidth)).simplified();
}

void PaintArrowShape(QPainter &p, const QPainterPath &shape)
{
    p.setPen(QPen(kArrowEdge, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QLinearGradient fill(0, 0, 16, 16);
    fill.setColorAt(0, kArrowFill.lighter(135));
    fill.setColorAt(1, kArrowFill);
    p.setBrush(fill);
    p.drawPath(shape);
}

QImage IconRotate()
{
    QImage image = NewIcon(16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Three quarters of a ring, turning clockwise, with the head at the top.
    const QPointF c(8, 8.5);
    const double r = 5.0;
    QPainterPath arc;
    const double start = 20, sweep = -290;  // degrees, Qt counts anticlockwise
    arc.arcMoveTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), start);
    arc.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), start, sweep);
    QPainterPathStroker stroker;
    stroker.setWidth(2.6);
    stroker.setCapStyle(Qt::FlatCap);
    QPainterPath ring = stroker.createStroke(arc);
    const double endDeg = start + sweep;
    const double endRad = -endDeg * M_PI / 180.0;  // screen y points down
    const QPointF end = c + QPointF(std::cos(endRad) * r, std::sin(endRad) * r);
    // Tangent of a clockwise turn on screen.
    const double tangent = endRad + M_PI / 2;
    const QPointF tip = end + QPointF(std::cos(tangent), std::sin(tangent)) * 2.6;
    ring = ring.united(Arrowhead(tip, tangent, 5.2, 6.4)).simplified();
    PaintArrowShape(p, ring);
    return image;
}

QImage IconScale()
{
    QImage image = NewIcon(16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A small square with arrows leaving its corners.
    p.setPen(QPen(kArrowEdge, 1.0));
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawRect(QRectF(5.5, 5.5, 5, 5));
    const QPointF corners[] = {{5, 5}, {11, 5}, {11, 11}, {5, 11}};
    const QPointF ends[] = {{0.8, 0.8}, {15.2, 0.8}, {15.2, 15.2}, {0.8, 15.2}};
    QPainterPath arrows;
    for (int i = 0; i < 4; ++i)
        arrows = arrows.united(Arrow(corners[i], ends[i], 1.9, 4.6, 5.0));
    PaintArrowShape(p, arrows.simplified());
    return image;
}

QImage IconTranslate()
{
    QImage image = NewIcon(16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(8, 8);
    const QPointF ends[] = {{8, 0.6}, {15.4, 8}, {8, 15.4}, {0.6, 8}};
    QPainterPath cross;
    for (const QPointF &e : ends)
        cross = cross.united(Arrow(c, e, 1.8, 3.6, 5.4));
    PaintArrowShape(p, cross.simplified());
    return image;
}

// ---- the padlocks, 20x20 on the panel grey ------------------------------------

QImage Padlock(bool closed)
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(kPanel);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Shackle: a steel U. Closed, both legs go into the body; open, it is
    // lifted and its right leg stands clear above the body.
    const double bodyTop = 10.5;
    const double lift = closed ? 0.0 : 2.5;
    QPainterPath shackle;
    shackle.moveTo(6.5, bodyTop + 0.5);
    shackle.lineTo(6.5, 7.5 - lift);
    shackle.arcTo(QRectF(6.5, 4.0 - lift, 7.0, 7.0), 180, -180);
    shackle.lineTo(13.5, closed ? bodyTop + 0.5 : 8.0 - lift);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(70, 74, 82), 3.2, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(shackle);
    p.setPen(QPen(QColor(200, 204, 212), 1.3, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(shackle);

    // Body: brass with a keyhole.
    const QRectF body(3.5, bodyTop, 13, 8.5);
    QLinearGradient brass(0, body.top(), 0, body.bottom());
    brass.setColorAt(0, QColor(250, 220, 116));
    brass.setColorAt(0.45, QColor(222, 170, 40));
    brass.setColorAt(1, QColor(160, 110, 20));
    p.setPen(QPen(QColor(110, 72, 10), 1.0));
    p.setBrush(brass);
    p.drawRoundedRect(body, 1.6, 1.6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 36, 4));
    p.drawEllipse(QPointF(10, 13.6), 1.3, 1.3);
    QPainterPath slot;
    slot.moveTo(9.4, 14.0);
    slot.lineTo(10.6, 14.0);
    slot.lineTo(11.0, 16.8);
    slot.lineTo(9.0, 16.8);
    slot.closeSubpath();
    p.drawPath(slot);
    return image;
}

// ---- the About window's title picture, 452x134 ----------------------------------

QImage Title()
{
    const int w = 452, h = 134;
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // Upper band: an evening sky. Lower part: a calm, light floor under the
    // release line and the buttons the window draws there.
    const double horizon = 64;
    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0, QColor(18, 32, 66));
    sky.setColorAt(0.7, QColor(44, 78, 130));
    sky.setColorAt(1, QColor(96, 132, 178));
    p.fillRect(QRectF(0, 0, w, horizon), sky);
    QLinearGradient floor(0, horizon, 0, h);
    floor.setColorAt(0, QColor(200, 206, 216));
    floor.setColorAt(0.12, QColor(224, 226, 230));
    floor.setColorAt(1, QColor(216, 216, 216));
    p.fillRect(QRectF(0, horizon, w, h - horizon), floor);
    p.fillRect(QRectF(0, horizon - 1, w, 1), QColor(150, 178, 214));

    // Three sample spheres resting on the horizon, with soft shadows.
    struct Ball {
        double x, size;
        Material m;
    };
    Material wood;
    wood.pattern = WoodPattern;
    wood.phong = 0.35;
    wood.phongSize = 30;
    wood.tilt = {0.9, 0.4, 0};
    Material marble;
    marble.pattern = MarblePattern;
    marble.phong = 0.6;
    marble.phongSize = 60;
    marble.reflection = 0.08;
    Material checker;
    checker.pattern = CheckerPattern(2.2);
    checker.phong = 0.7;
    checker.phongSize = 50;
    checker.reflection = 0.12;
    checker.tilt = {0.45, -0.7, 0};
    const Ball balls[] = {{296, 50, wood}, {352, 56, marble}, {409, 50, checker}};
    for (const Ball &b : balls) {
        const double bottom = horizon + 1;
        QRadialGradient shadow(QPointF(b.x + 4, bottom), b.size * 0.5);
        shadow.setColorAt(0, QColor(20, 24, 34, 120));
        shadow.setColorAt(1, QColor(20, 24, 34, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(shadow);
        p.save();
        p.translate(b.x + 4, bottom);
        p.scale(1.0, 0.16);
        p.drawEllipse(QPointF(0, 0), b.size * 0.55, b.size * 0.55);
        p.restore();
        p.drawImage(QPointF(b.x - b.size / 2, bottom - b.size - 1), RenderSphere(int(b.size), b.m, 6));
    }

    // The name, large, with a faint glow beneath, and a line of what it is.
    QFont font("URW Bookman");
    font.setPixelSize(44);
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::PercentageSpacing, 102);
    p.setFont(font);
    const QPointF at(22, 45);
    p.setPen(QColor(0, 0, 0, 110));
    p.drawText(at + QPointF(1.5, 2), "Kelvane");
    QLinearGradient letters(0, 10, 0, 46);
    letters.setColorAt(0, QColor(255, 255, 255));
    letters.setColorAt(1, QColor(206, 222, 245));
    QPainterPath word;
    word.addText(at, font, "Kelvane");
    p.setPen(Qt::NoPen);
    p.setBrush(letters);
    p.drawPath(word);

    QFont small("URW Bookman");
    small.setPixelSize(12);
    small.setItalic(true);
    p.setFont(small);
    p.setPen(QColor(190, 206, 230));
    p.drawText(QPointF(26, 59), "textures for POV-Ray");
    return image;
}

}  // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const struct {
        const char *name;
        std::function<QImage()> draw;
    } pictures[] = {
        {"IconTexture", IconTexture},
        {"IconPigment", IconPigment},
        {"IconNormal", IconNormal},
        {"IconFinish", IconFinish},
        {"IconRotate", IconRotate},
        {"IconScale", IconScale},
        {"IconTranslate", IconTranslate},
        {"IconLockOpen", [] { return Padlock(false); }},
        {"IconLockClosed", [] { return Padlock(true); }},
        {"KVNTitle", Title},
    };
    bool ok = true;
    for (const auto &picture : pictures)
        ok = Save(picture.draw(), dir, picture.name) && ok;
    return ok ? 0 : 1;
}
