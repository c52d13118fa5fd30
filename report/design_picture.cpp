// design.svg: the truss on its undeflected geometry, each member coloured by its utilisation,
// from green through amber to red at 1; a failing member is drawn black with a white dashed
// core, which a greyscale print keeps apart from every colour of the scale. Sizes are in user
// units of the viewBox, ten to the millimetre of a 160 mm wide print.
#include "design_report.h"

#include "picture.h"
#include "texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double Width = 1600, Margin = 70, Top = 110, TallestDrawing = 1000;
constexpr double StripGap = 100; // under a strip: its labels, supports and the next's labels
constexpr double LabelRoom = 75; // the shortest member's drawn length at least, for its label
constexpr double MostStrips = 12;
constexpr double TitleSize = 30, LegendSize = 21, LabelSize = 19;
constexpr double BarWidth = 8, FailingWidth = 14;
constexpr double NodeRadius = 6;
constexpr double ScaleWidth = 600, ScaleHeight = 22;
// Labels at least this fraction of the largest utilisation are always drawn.
constexpr double Governing = 0.5;
const char* const FailingColour = "#111111";
const char* const TextColour = "#202020";

// The scale: green at 0, amber at 0.5, red at 1.
std::string Colour(double u)
{
    struct Stop {
        double at;
        int rgb[3];
    };
    static const Stop stops[] = {
        {0, {0x1a, 0x96, 0x41}}, {0.5, {0xe6, 0xa8, 0x00}}, {1, {0xd7, 0x19, 0x1c}}};
    const double t = std::isfinite(u) ? std::fmin(std::fmax(u, 0.0), 1.0) : 1.0;
    const Stop& a = t <= 0.5 ? stops[0] : stops[1];
    const Stop& b = t <= 0.5 ? stops[1] : stops[2];
    const double f = (t - a.at) / (b.at - a.at);
    char text[8];
    int rgb[3];
    for (int i = 0; i < 3; i++)
        rgb[i] = static_cast<int>(std::lround(a.rgb[i] + f * (b.rgb[i] - a.rgb[i])));
    std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
    return text;
}

std::string Hundredths(double u)
{
    if (!std::isfinite(u))
        return "?";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", u);
    return text;
}

// Where the model's points go on the page: x to the right, y up. A long truss is drawn in
// strips one under another, so that its shortest member keeps room for its label; each member
// is drawn in the strip that holds its middle, each strip from the leftmost end of its members.
struct Place {
    double y1 = 0, scale = 1, height = 0; // height: of one strip's drawing
    std::vector<int> strip;               // per member
    std::vector<double> left;             // per strip: the model x drawn at the margin
    Pt At(const design::TrussNode& n, int s) const
    {
        const auto i = static_cast<size_t>(s);
        return {Margin + (n.x - left[i]) * scale,
                Top + s * (height + StripGap) + (y1 - n.y) * scale};
    }
    double Bottom() const { return Top + static_cast<double>(left.size()) * (height + StripGap); }
};

Place PlaceOf(const design::Truss& t)
{
    Place p;
    p.left.assign(1, 0.0);
    if (t.nodes.empty())
        return p;
    double x0 = t.nodes[0].x, x1 = x0, y0 = t.nodes[0].y, shortest = 0;
    p.y1 = y0;
    for (const design::TrussNode& n : t.nodes) {
        x0 = std::fmin(x0, n.x);
        x1 = std::fmax(x1, n.x);
        y0 = std::fmin(y0, n.y);
        p.y1 = std::fmax(p.y1, n.y);
    }
    for (const design::TrussMember& m : t.members)
        if (m.length > 0 && (shortest == 0 || m.length < shortest))
            shortest = m.length;
    const double wide = x1 - x0, tall = p.y1 - y0, room = Width - 2 * Margin;
    int strips = 1;
    if (wide > 0 && shortest > 0)
        strips =
            static_cast<int>(std::fmin(MostStrips, std::ceil(wide * LabelRoom / shortest / room)));
    strips = std::max(strips, 1);
    p.left.assign(static_cast<size_t>(strips), x1);
    std::vector<double> right(static_cast<size_t>(strips), x0);
    for (const design::TrussMember& m : t.members) {
        const double a = t.nodes[static_cast<size_t>(m.end[0])].x;
        const double b = t.nodes[static_cast<size_t>(m.end[1])].x;
        const double middle = 0.5 * (a + b);
        const int s = wide > 0 ? static_cast<int>((middle - x0) / wide * strips) : 0;
        p.strip.push_back(std::min(std::max(s, 0), strips - 1));
        const auto i = static_cast<size_t>(p.strip.back());
        p.left[i] = std::fmin(p.left[i], std::fmin(a, b));
        right[i] = std::fmax(right[i], std::fmax(a, b));
    }
    double widest = 0;
    for (size_t i = 0; i < p.left.size(); i++)
        widest = std::fmax(widest, right[i] - p.left[i]);
    p.scale = widest > 0 ? room / widest : 1;
    if (tall * p.scale > TallestDrawing)
        p.scale = TallestDrawing / tall;
    if (!(p.scale > 0) || !std::isfinite(p.scale))
        p.scale = 1;
    p.height = tall * p.scale;
    return p;
}

// Where a member's ends are drawn.
std::pair<Pt, Pt> Ends(const design::Truss& t, const Place& place, int member)
{
    const design::TrussMember& tm = t.members[static_cast<size_t>(member)];
    const int s = place.strip[static_cast<size_t>(member)];
    return {place.At(t.nodes[static_cast<size_t>(tm.end[0])], s),
            place.At(t.nodes[static_cast<size_t>(tm.end[1])], s)};
}

void Members(Canvas& svg, const DesignReport& report, const Place& place)
{
    for (const design::MemberCheck& m : report.result.members) {
        const auto [p, q] = Ends(report.truss, place, m.member);
        const std::string data = " data-member=\"" + std::to_string(m.member) +
                                 "\" data-utilisation=\"" + JsonNumber(m.utilisation) + "\"";
        if (m.ok) {
            const std::string colour = Colour(m.utilisation);
            Line(svg, p, q, colour.c_str(), BarWidth,
                 " class=\"utilisation\"" + data + " stroke-linecap=\"round\"");
        } else {
            Line(svg, p, q, FailingColour, FailingWidth,
                 " class=\"utilisation fails\"" + data + " stroke-linecap=\"round\"");
            Line(svg, p, q, "#fff", 4, " stroke-dasharray=\"14 10\"");
        }
    }
}

// The node circles in every strip that draws a member of theirs, a support under a restrained
// node in the first of them.
void Nodes(Canvas& svg, const design::Truss& t, const Place& place)
{
    std::vector<std::vector<bool>> shown(place.left.size(), std::vector<bool>(t.nodes.size()));
    for (size_t m = 0; m < t.members.size(); m++)
        for (const int end : t.members[m].end)
            shown[static_cast<size_t>(place.strip[m])][static_cast<size_t>(end)] = true;
    std::vector<bool> supported(t.nodes.size());
    for (size_t s = 0; s < shown.size(); s++)
        for (size_t n = 0; n < t.nodes.size(); n++)
            if (shown[s][n] && t.nodes[n].restrained && !supported[n]) {
                supported[n] = true;
                const Pt c = place.At(t.nodes[n], static_cast<int>(s));
                Polygon(svg, {c, {c.x - 16, c.y + 26}, {c.x + 16, c.y + 26}}, "#d0d0d0", "#404040");
            }
    for (size_t s = 0; s < shown.size(); s++)
        for (size_t n = 0; n < t.nodes.size(); n++)
            if (shown[s][n])
                Circle(svg, place.At(t.nodes[n], static_cast<int>(s)), NodeRadius, "#fff",
                       "#303030", 2);
}

// The utilisations beside their members, on either side: the governing ones always (over
// what they cannot avoid), the others from the largest down where they find room.
void Labels(Canvas& svg, const DesignReport& report, const Place& place)
{
    const design::Truss& t = report.truss;
    const design::DesignResult& r = report.result;
    const double largest =
        r.largest >= 0 ? r.members[static_cast<size_t>(r.largest)].utilisation : 0;
    std::vector<size_t> order;
    for (size_t i = 0; i < r.members.size(); i++)
        order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return r.members[a].utilisation > r.members[b].utilisation;
    });
    std::vector<Box> taken;
    const auto free = [&](const Box& b) {
        for (const Box& other : taken)
            if (Overlap(b, other))
                return false;
        return true;
    };
    for (const size_t i : order) {
        const design::MemberCheck& m = r.members[i];
        const auto [p, q] = Ends(t, place, m.member);
        Pt u = Unit(q - p);
        if (u.x < 0 || (u.x == 0 && u.y > 0))
            u = -1 * u;
        const Pt middle = 0.5 * (p + q);
        const std::string text = Hundredths(m.utilisation);
        const double off = 0.5 * LabelSize + 0.5 * FailingWidth + 2;
        std::vector<Box> candidates;
        for (const double along : {0.0, -0.2, 0.2})
            for (const double side : {1.0, -1.0})
                candidates.push_back(
                    TextBox(middle + (along * Length(q - p)) * u + (side * off) * Normal(u), u,
                            text, LabelSize, !m.ok));
        const bool governing = !m.ok || m.utilisation >= Governing * largest;
        const Box* chosen = governing ? &candidates.front() : nullptr;
        for (const Box& b : candidates)
            if (free(b)) {
                chosen = &b;
                break;
            }
        if (chosen == nullptr)
            continue;
        taken.push_back(*chosen);
        Label(svg, *chosen,
              {text, LabelSize, m.ok ? TextColour : FailingColour, !m.ok, false,
               " class=\"utilisation-label\" data-member=\"" + std::to_string(m.member) + "\""});
    }
}

// The scale from 0 to 1 with its ticks, and a failing member's look beside it; then the code,
// the loadings checked and the verdict. Returns the picture's height.
double Legend(Canvas& svg, const DesignReport& report, const Place& place)
{
    const design::DesignResult& r = report.result;
    const double left = Margin, top = place.Bottom();
    constexpr int Steps = 20;
    for (int i = 0; i < Steps; i++) {
        const double u0 = static_cast<double>(i) / Steps;
        Rect(svg, {left + u0 * ScaleWidth, top}, {ScaleWidth / Steps + 0.5, ScaleHeight},
             Colour(u0 + 0.5 / Steps));
    }
    for (const double tick : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        const double x = left + tick * ScaleWidth;
        Line(svg, {x, top + ScaleHeight}, {x, top + ScaleHeight + 6}, TextColour, 1.5);
        Words(svg, {x - 14, top + ScaleHeight + 28}, Hundredths(tick), LegendSize, TextColour);
    }
    const double failX = left + ScaleWidth + 60;
    Line(svg, {failX, top + 11}, {failX + 90, top + 11}, FailingColour, FailingWidth);
    Line(svg, {failX, top + 11}, {failX + 90, top + 11}, "#fff", 4, " stroke-dasharray=\"14 10\"");
    Words(svg, {failX + 105, top + 18}, "fails: utilisation above 1", LegendSize, TextColour);
    double y = top + ScaleHeight + 70;
    const std::vector<std::string> lines = {
        "Utilisation: design force / resistance, to " +
            std::string(r.code == design::Code::EC3 ? "EN 1993-1-1 (EC3)" : "AISC 360 (LRFD)") +
            "; sections taken as not slender",
        "Checked under: " + Listed(r.over),
        r.failing.empty() ? std::string("Every member holds")
                          : Plural(r.failing.size(), "member fails", "members fail"),
    };
    std::vector<std::string> all = lines;
    if (place.left.size() > 1)
        all.push_back("Drawn in " + std::to_string(place.left.size()) +
                      " strips, from left to right one under another");
    for (const std::string& line : all) {
        Words(svg, {left, y}, line, LegendSize, TextColour);
        y += 1.5 * LegendSize;
    }
    return y + Margin / 2;
}

} // namespace

std::string DesignSvg(const DesignReport& report, const std::string& folder)
{
    const Place place = PlaceOf(report.truss);
    Canvas svg;
    const std::string title =
        FolderName(folder) + ": member utilisation (" + design::CodeName(report.result.code) + ")";
    Words(svg, {Margin, 55}, title, TitleSize, TextColour, true);
    Members(svg, report, place);
    Nodes(svg, report.truss, place);
    Labels(svg, report, place);
    const double height = Legend(svg, report, place);
    return SvgDocument(Width, height, title, svg.text);
}
