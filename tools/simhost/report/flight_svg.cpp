// RenderFlightSvg. Part of the simulated host's reports (simhost.exe and the
// native tests).
//
// Divisions: the canvas (coordinates and SVG elements), a panel's frame,
// series, limits and spans, the time axis, the failure markers, the whole
// picture.
#include "simhost/report/flight_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "simhost/report/flight_panels.h"
#include "simhost/report/text_report.h"

namespace simhost {
namespace {

constexpr double Width = 1000;       // px, the whole picture
constexpr double PlotLeft = 72;      // px, left edge of every panel
constexpr double PlotRight = 828;    // px, right edge; limit labels go beyond
constexpr double TitleHeight = 34;   // px above the marker labels
constexpr double LabelRow = 15;      // px per row of marker labels
constexpr double PanelGap = 26;      // px between panels
constexpr double PanelHeight = 140;  // px, a panel of values
constexpr double LaneHeight = 56;    // px, a part's lane
// Label widths are estimated as characters times this width; span labels, mark rows and the legend
// spacing all rely on it.
constexpr double CharWidth = 6.6;    // px, estimated width of one 11 px label character
// Marks that would need more rows than this all share the last row.
constexpr int MaxLabelRows = 8;

// Every coordinate and size in the SVG is written with one decimal place.
std::string Num(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// --- Canvas ---------------------------------------------------------------

struct Frame {
  // Points into the plans vector in RenderFlightSvg, which must outlive every Frame.
  const PanelPlan* Plan;
  double Top = 0, Height = 0;  // px
  double Min = 0, Max = 1;     // value range shown
};

class Canvas {
 public:
  // endMs is raised to at least 1, so X and ColumnMs never divide by zero for an empty flight.
  explicit Canvas(uint32_t endMs) : endMs_(std::max<uint32_t>(endMs, 1)) {}

  // Maps 0..endMs linearly onto PlotLeft..PlotRight. With endMs 60000, ms 30000 gives 72 + 756 ×
  // 0.5 = 450.
  double X(double ms) const { return PlotLeft + (PlotRight - PlotLeft) * ms / endMs_; }
  static double Y(const Frame& frame, double value) {
    // Max is at the top and Min at the bottom. With Top 100, Height 140, Min 0, Max 10, the value
    // 5 gives 170. The result is clamped to 2 px beyond the frame, so values outside the range hug
    // the panel's edge.
    const double y = frame.Top + frame.Height * (frame.Max - value) / (frame.Max - frame.Min);
    return std::min(std::max(y, frame.Top - 2), frame.Top + frame.Height + 2);
  }

  void Line(double x1, double y1, double x2, double y2, const std::string& style) {
    out_ += "<line x1=\"" + Num(x1) + "\" y1=\"" + Num(y1) + "\" x2=\"" + Num(x2) + "\" y2=\"" +
            Num(y2) + "\" " + style + "/>\n";
  }
  void Rect(double x, double y, double w, double h, const std::string& style) {
    out_ += "<rect x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" + Num(w) +
            "\" height=\"" + Num(h) + "\" " + style + "/>\n";
  }
  void Text(double x, double y, const std::string& text, const std::string& style) {
    out_ += "<text x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" " + style + ">" + XmlEscape(text) +
            "</text>\n";
  }
  // An empty run writes nothing, so callers may flush runs freely.
  void Polyline(const std::vector<std::pair<double, double>>& points, const std::string& style) {
    if (points.empty()) return;
    out_ += "<polyline fill=\"none\" " + style + " points=\"";
    for (const auto& point : points) out_ += Num(point.first) + "," + Num(point.second) + " ";
    out_ += "\"/>\n";
  }
  void Raw(const std::string& text) { out_ += text; }
  const std::string& Out() const { return out_; }
  uint32_t EndMs() const { return endMs_; }
  // The flight time one pixel column spans, ms.
  uint32_t ColumnMs() const {
    // Rounded up, so the buckets are asked for no more points than there are pixel columns. With
    // endMs 60000 over 756 px, 79.4 rounds to 80 ms.
    return static_cast<uint32_t>(std::ceil(endMs_ / (PlotRight - PlotLeft)));
  }

 private:
  uint32_t endMs_;
  std::string out_;
};

// A tick step of 1, 2 or 5 times a power of ten giving about `ticks` ticks.
double NiceStep(double range, int ticks) {
  // With range 37 and 5 ticks, raw is 7.4 and power is 1; none of 1, 2 or 5 reaches 7.4, so the
  // step is 10. With range 0.8, raw is 0.16 and power 0.1, giving 0.2.
  const double raw = range / ticks;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double factor : {1.0, 2.0, 5.0})
    if (raw <= factor * power) return factor * power;
  return 10.0 * power;
}

// --- A panel ----------------------------------------------------------------

void DrawFrame(Canvas& canvas, const Frame& frame) {
  canvas.Rect(PlotLeft, frame.Top, PlotRight - PlotLeft, frame.Height,
              "fill=\"#ffffff\" stroke=\"#555\" stroke-width=\"1\"");
  // Lanes are low, so they get about 2 grid lines; value panels get about 5.
  const double step = NiceStep(frame.Max - frame.Min, frame.Plan->Lane ? 2 : 5);
  // The first grid line is the first multiple of step at or above Min.
  for (double v = std::ceil(frame.Min / step) * step; v <= frame.Max; v += step) {
    const double y = Canvas::Y(frame, v);
    canvas.Line(PlotLeft, y, PlotRight, y, "stroke=\"#e5e5e5\" stroke-width=\"1\"");
    // Repeated addition can leave a value a hair off zero; anything within a millionth of a step
    // is printed as 0.
    canvas.Text(PlotLeft - 6, y + 4, ShortNumber(std::fabs(v) < step / 1e6 ? 0.0 : v),
                "font-size=\"11\" text-anchor=\"end\" fill=\"#333\"");
  }
  // A lane's title goes above the lane. A panel's title is rotated and centred in the left margin
  // at x = 14.
  if (frame.Plan->Lane) {
    canvas.Text(PlotLeft, frame.Top - 4, frame.Plan->Title,
                "font-size=\"12\" font-weight=\"bold\" fill=\"#222\"");
    return;
  }
  const double x = 14, y = frame.Top + frame.Height / 2;
  canvas.Text(x, y, frame.Plan->Title,
              "font-size=\"12\" font-weight=\"bold\" fill=\"#222\" text-anchor=\"middle\" "
              "transform=\"rotate(-90 " + Num(x) + " " + Num(y) + ")\"");
}

// One channel as polylines, one per stretch without a gap, a minimum and a
// maximum per pixel column.
void DrawSeries(Canvas& canvas, const Frame& frame, const SeriesBuckets& buckets,
                const PanelSeries& series, const std::string& style) {
  // Holds the current unbroken stretch. A NaN value flushes it, so judged-only channels such as
  // part speed limits show only where they were judged.
  std::vector<std::pair<double, double>> run;
  for (const SeriesPoint& point : buckets.Points(series.Channel, canvas.ColumnMs())) {
    if (std::isnan(point.Value)) {
      canvas.Polyline(run, style);
      run.clear();
      continue;
    }
    run.emplace_back(canvas.X(point.Ms), Canvas::Y(frame, point.Value));
  }
  // A lone point is drawn as a short stroke so that it shows.
  if (run.size() == 1) run.emplace_back(run[0].first + 1.5, run[0].second);
  canvas.Polyline(run, style);
}

// Dashed limit lines with their labels right of the panel, labels pushed
// apart where two limits lie close together. A part's speed limit, drawn only
// where it was judged, has its label there too.
void DrawLimits(Canvas& canvas, const Frame& frame, const SeriesBuckets& buckets) {
  // Line is false for a limit series: the series draws itself, and only its label is added here.
  struct Label {
    double Value;
    std::string Text, Colour;
    bool Line;
  };
  std::vector<Label> labels;
  for (const PanelLimit& limit : frame.Plan->Limits)
    labels.push_back({limit.Value, limit.Label, limit.Colour, true});
  for (const PanelSeries& s : frame.Plan->LimitSeries) {
    double low = 0, high = 0;
    // A limit series is labelled at its lowest recorded value. Range reporting no value means no
    // label.
    if (buckets.Range(s.Channel, &low, &high)) labels.push_back({low, s.Label, s.Colour, false});
  }
  // Sorted from the highest value down, so labels run top to bottom. The sort is stable, so equal
  // values keep the plan's order.
  std::stable_sort(labels.begin(), labels.end(),
                   [](const Label& a, const Label& b) { return a.Value > b.Value; });
  double lastLabelY = -1e9;
  for (const Label& label : labels) {
    const double y = Canvas::Y(frame, label.Value);
    if (label.Line)
      canvas.Line(PlotLeft, y, PlotRight, y,
                  "stroke=\"" + label.Colour + "\" stroke-width=\"1.2\" stroke-dasharray=\"6 4\"");
    // Each label sits at least 12 px below the one before. Limits at y 50 and 55 get labels at 54
    // and 66.
    const double labelY = std::max(y + 4, lastLabelY + 12);
    canvas.Text(PlotRight + 6, labelY, label.Text, "font-size=\"11\" fill=\"" + label.Colour + "\"");
    lastLabelY = labelY;
  }
}

void DrawSpan(Canvas& canvas, const Frame& frame, uint32_t fromMs, uint32_t toMs,
              const std::string& colour, double opacity) {
  const double x = canvas.X(fromMs);
  // At least 1.5 px wide, so a span that starts and ends at the same time still shows.
  const double width = std::max(canvas.X(toMs) - x, 1.5);
  canvas.Rect(x, frame.Top, width, frame.Height,
              "fill=\"" + colour + "\" fill-opacity=\"" + Num(opacity) + "\"");
}

// Later SVG elements paint over earlier ones. The order is frame, grey suspended shading, failure
// spans, limits, limit series, and then the series, so the solid lines stay on top.
void DrawPanel(Canvas& canvas, const Frame& frame, const FlightRecording& recording) {
  const PanelPlan& plan = *frame.Plan;
  DrawFrame(canvas, frame);
  for (const TimeSpan& span : recording.SuspendedSpans())
    DrawSpan(canvas, frame, span.FromMs, span.ToMs, SuspendedColour, 0.3);
  // A span's label only where it covers no label already there.
  std::vector<std::pair<double, double>> labelled;
  for (const PanelSpan& span : plan.Spans) {
    DrawSpan(canvas, frame, span.FromMs, span.ToMs, span.Colour, 0.18);
    // The label covers about x to x + 6.6 px per character; "jammed" spans 39.6 px. A label
    // overlapping one already drawn is dropped, but its span is still shaded.
    const double x = canvas.X(span.FromMs) + 3;
    const double end = x + CharWidth * span.Label.size();
    const bool covers = std::any_of(labelled.begin(), labelled.end(), [&](const auto& other) {
      return x < other.second && other.first < end;
    });
    if (covers) continue;
    canvas.Text(x, frame.Top + 12, span.Label, "font-size=\"10\" fill=\"" + span.Colour + "\"");
    labelled.emplace_back(x, end);
  }
  DrawLimits(canvas, frame, recording.Series());
  for (const PanelSeries& s : plan.LimitSeries)
    DrawSeries(canvas, frame, recording.Series(), s,
               "stroke=\"" + s.Colour + "\" stroke-width=\"2\" stroke-dasharray=\"" + s.Dashes + "\"");
  for (const PanelSeries& s : plan.Series)
    DrawSeries(canvas, frame, recording.Series(), s,
               "stroke=\"" + s.Colour + "\" stroke-width=\"1.5\"");
  if (!plan.Note.empty())
    canvas.Text((PlotLeft + PlotRight) / 2, frame.Top + frame.Height - 8, plan.Note,
                "font-size=\"11\" text-anchor=\"middle\" fill=\"#888\"");
}

// --- Time axis --------------------------------------------------------------

void DrawTimeAxis(Canvas& canvas, const std::vector<Frame>& frames) {
  const double seconds = canvas.EndMs() / 1000.0;
  double step = 1;
  // Takes the first candidate giving at most 12 ticks. For a 300 s flight, 15 s gives 20 ticks,
  // while 30 s gives 10 and is chosen. Past the list, the last step is kept.
  for (double candidate : {1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 60.0, 120.0, 300.0, 600.0, 900.0,
                           1800.0, 3600.0, 7200.0, 10800.0, 21600.0, 43200.0, 86400.0}) {
    step = candidate;
    if (seconds / candidate <= 12) break;
  }
  const Frame& last = frames.back();
  // The small tolerance keeps a tick that lands exactly on the end despite floating-point
  // rounding.
  for (double t = 0; t <= seconds + 1e-9; t += step) {
    const double x = canvas.X(t * 1000);
    for (const Frame& frame : frames)
      canvas.Line(x, frame.Top, x, frame.Top + frame.Height,
                  "stroke=\"#000\" stroke-opacity=\"0.07\" stroke-width=\"1\"");
    // Time labels and the caption hang below the last frame, 15 and 30 px under it.
    canvas.Text(x, last.Top + last.Height + 15,
                AxisTime(static_cast<uint32_t>(t * 1000), canvas.EndMs()),
                "font-size=\"11\" text-anchor=\"middle\" fill=\"#333\"");
  }
  // The caption's format switches to hours for flights longer than one hour.
  canvas.Text((PlotLeft + PlotRight) / 2, last.Top + last.Height + 30,
              canvas.EndMs() > 3600000 ? "flight time (h:mm:ss)" : "flight time (m:ss)",
              "font-size=\"11\" text-anchor=\"middle\" fill=\"#333\"");
}

// --- Failure markers --------------------------------------------------------

// Label rows for the marks, left to right, so that no two labels overlap.
std::vector<int> LabelRows(const Canvas& canvas, const std::vector<FailureMark>& marks,
                           int* rowCount) {
  // Holds, per row, the x where its last label ends plus a 10 px gap. Each mark takes the first
  // row already clear at its x, so marks must come sorted by time.
  std::vector<double> rowEnds;
  std::vector<int> rows;
  for (const FailureMark& mark : marks) {
    const double x = canvas.X(mark.Ms);
    // With marks at x 100 "overspeed" and x 150, row 0 ends at 100 + 59.4 + 10 = 169.4, so the
    // second mark drops to row 1.
    int row = 0;
    while (row < static_cast<int>(rowEnds.size()) && rowEnds[row] > x) ++row;
    // Past the cap the mark is forced into the last row, even if its label overlaps there.
    if (row >= MaxLabelRows) row = MaxLabelRows - 1;
    if (row >= static_cast<int>(rowEnds.size())) rowEnds.resize(row + 1, 0);
    rowEnds[row] = x + CharWidth * mark.Label.size() + 10;
    rows.push_back(row);
  }
  *rowCount = static_cast<int>(rowEnds.size());
  return rows;
}

void DrawMarks(Canvas& canvas, const std::vector<FailureMark>& marks, const std::vector<int>& rows,
               double bottom) {
  for (size_t i = 0; i < marks.size(); ++i) {
    const double x = canvas.X(marks[i].Ms);
    // Row r's baseline is at 34 + 15 × (r + 1) − 3, so row 0 is at 46. The marker line runs from
    // just under the label down to the bottom of the last panel.
    const double labelY = TitleHeight + LabelRow * (rows[i] + 1) - 3;
    const std::string colour = MarkColour(marks[i].Label);
    canvas.Line(x, labelY + 3, x, bottom,
                "stroke=\"" + colour + "\" stroke-width=\"1\" stroke-opacity=\"0.6\"");
    canvas.Raw("<circle cx=\"" + Num(x) + "\" cy=\"" + Num(labelY - 4) + "\" r=\"2.5\" fill=\"" +
               colour + "\"/>\n");
    canvas.Text(x + 4, labelY, marks[i].Label, "font-size=\"11\" fill=\"" + colour + "\"");
  }
}

void DrawLegend(Canvas& canvas, double y) {
  // Each item is a 22 px swatch, then its text at x + 26. x then moves on 36 px plus the text's
  // estimated width.
  double x = PlotLeft;
  const auto item = [&](const std::string& swatch, const std::string& text) {
    canvas.Raw(swatch);
    canvas.Text(x + 26, y, text, "font-size=\"11\" fill=\"#333\"");
    x += 36 + CharWidth * text.size();
  };
  const auto line = [&](const char* colour, const char* dashes, const std::string& text) {
    std::string style = std::string("stroke=\"") + colour + "\" stroke-width=\"2\"";
    // An empty dash pattern leaves the line solid.
    if (*dashes) style += std::string(" stroke-dasharray=\"") + dashes + "\"";
    item("<line x1=\"" + Num(x) + "\" y1=\"" + Num(y - 4) + "\" x2=\"" + Num(x + 22) +
             "\" y2=\"" + Num(y - 4) + "\" " + style + "/>\n",
         text);
  };
  const auto box = [&](const char* colour, const std::string& text) {
    item("<rect x=\"" + Num(x) + "\" y=\"" + Num(y - 10) + "\" width=\"22\" height=\"10\" fill=\"" +
             colour + "\" fill-opacity=\"0.35\"/>\n",
         text);
  };
  // The swatches use literal colours, not colours read from the panel plans or MarkColour; only
  // "suspended" uses the shared constant.
  line("#c0392b", "", "cylinder head");
  line("#2471a3", "", "radiator outlet");
  line("#b7950b", "", "oil");
  line("#555", "6 4", "limit");
  line("#8e44ad", "2 2", "part's speed limit");
  box("#e67e22", "cut");
  box("#6e2c00", "seized");
  box("#8e44ad", "jammed");
  box("#4a235a", "broken");
  box(SuspendedColour, "suspended");
}

// --- Margins ------------------------------------------------------------------

constexpr double MarginRow = 14;  // px per line of the margins under the legend
constexpr double MarginColumns[4] = {PlotLeft, 300, 480, 640};  // px: limit, peak, margin, beyond

// One row per limit: the limit, its peak and when, the margin, the time beyond.
void DrawMargins(Canvas& canvas, const MarginTracker& margins, double top) {
  canvas.Text(PlotLeft, top, "Margins: how close the flight came to every limit",
              "font-size=\"12\" font-weight=\"bold\" fill=\"#222\"");
  // The heading sits at top. Each limit adds a 14 px row below it, which is the height
  // RenderFlightSvg reserves.
  double y = top;
  for (const LimitMargin& margin : margins.Margins()) {
    y += MarginRow;
    // A row turns red only when at least one judged notification was beyond the limit.
    const bool beyond = margin.HasPeak && margin.Beyond > 0;
    const std::string style =
        std::string("font-size=\"10.5\" fill=\"") + (beyond ? "#c0392b" : "#333") + "\"";
    const std::string unit = ShortUnit(margin.Unit);
    canvas.Text(MarginColumns[0], y,
                margin.Name() + " " + ShortNumber(margin.Limit) + (unit.empty() ? "" : " " + unit),
                style);
    // A limit never judged shows NotJudgedText in grey instead of a peak and margin.
    if (!margin.HasPeak) {
      canvas.Text(MarginColumns[1], y, NotJudgedText(margin), "font-size=\"10.5\" fill=\"#888\"");
      continue;
    }
    canvas.Text(MarginColumns[1], y,
                "peak " + ShortNumber(margin.Peak) + " at " + FlightTime(margin.PeakMs), style);
    canvas.Text(MarginColumns[2], y, MarginText(margin), style);
    if (beyond) canvas.Text(MarginColumns[3], y, FlightTime(margin.BeyondMs) + " beyond", style);
  }
}

}  // namespace

// Single quotes pass through unchanged. Every attribute written in this file is double-quoted.
std::string XmlEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string RenderFlightSvg(const FlightReport& report) {
  const FlightRecording& recording = report.Recording;
  Canvas canvas(recording.EndMs());
  // Copied and sorted by time, because LabelRows places labels left to right. The stable sort
  // keeps the timeline's order for marks at the same time.
  std::vector<FailureMark> marks = report.Events.Marks();
  std::stable_sort(marks.begin(), marks.end(),
                   [](const FailureMark& a, const FailureMark& b) { return a.Ms < b.Ms; });
  int labelRows = 0;
  const std::vector<int> rows = LabelRows(canvas, marks, &labelRows);

  const std::vector<PanelPlan> plans = PlanPanels(report);
  std::vector<Frame> frames;
  // Panels start below the title and the label rows. Two rows give 34 + 30 + 10 = 74.
  double top = TitleHeight + LabelRow * labelRows + 10;
  for (const PanelPlan& plan : plans) {
    Frame frame;
    frame.Plan = &plan;
    frame.Top = top;
    frame.Height = plan.Lane ? LaneHeight : PanelHeight;
    PanelRange(plan, recording.Series(), &frame.Min, &frame.Max);
    frames.push_back(frame);
    // After the loop, top is just below the last panel and its gap. The legend sits at top + 50.
    top += frame.Height + PanelGap;
  }
  const MarginTracker& margins = recording.Margins();
  const double marginsTop = top + 72;
  // With the failure models on, the picture grows to fit one margin row per limit, 72 px below
  // top. Without them, it ends 60 px below top.
  const double height = margins.ModelsOn()
                             ? marginsTop + MarginRow * static_cast<double>(margins.Margins().size()) + 16
                             : top + 60;

  canvas.Raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  canvas.Raw("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(Width) + "\" height=\"" +
             Num(height) + "\" viewBox=\"0 0 " + Num(Width) + " " + Num(height) +
             "\" font-family=\"sans-serif\">\n");
  canvas.Raw("<title>" + XmlEscape(report.Title()) + "</title>\n");
  canvas.Rect(0, 0, Width, height, "fill=\"#fafafa\"");
  canvas.Text(PlotLeft, 22, report.Title(), "font-size=\"15\" font-weight=\"bold\" fill=\"#111\"");
  // Settings.Found false is also what turns MarginTracker's models off.
  if (!report.Settings.Found)
    canvas.Text(Width - 12, 22, "no Kestovan.cfg: failure models off",
                "font-size=\"12\" text-anchor=\"end\" fill=\"#888\"");

  // Marks are drawn after the panels, so their lines cross over the shading and series.
  for (const Frame& frame : frames) DrawPanel(canvas, frame, recording);
  DrawTimeAxis(canvas, frames);
  DrawMarks(canvas, marks, rows, frames.back().Top + frames.back().Height);
  DrawLegend(canvas, top + 50);
  if (margins.ModelsOn()) DrawMargins(canvas, margins, marginsTop);
  canvas.Raw("</svg>\n");
  return canvas.Out();
}

}  // namespace simhost
