// RenderFlightHtml. Part of the simulated host's reports (simhost.exe and the
// native tests).
//
// Divisions: text and numbers for the page, the tables, the charts' data,
// the whole page.
#include "simhost/report/flight_html.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include <nlohmann/json.hpp>

#include "simhost/report/flight_json.h"

#include "simhost/report/flight_panels.h"
#include "simhost/report/flight_svg.h"
#include "simhost/report/page_assets.h"
#include "simhost/report/text_report.h"

namespace simhost {
namespace {

using Json = nlohmann::ordered_json;

// The size is taken as given, so the array needs no terminating zero byte and any zero byte inside
// it is kept.
std::string Asset(const unsigned char* bytes, size_t size) {
  return std::string(reinterpret_cast<const char*>(bytes), size);
}

// Text inside a <script>: nothing in it may end the element or open a
// comment there. Both can only stand in a string or regular expression
// (script source has no other place for them), where "<\/" and "<\!" mean
// the same as "</" and "<!".
std::string ScriptSafe(std::string text) {
  // The search starts again at `at + 1`: the backslash inserted after this '<' is passed over, and
  // the next '<' is found beyond it.
  for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
    // Seven characters are just enough for "/script". Near the end of the text, substr returns
    // fewer, and the starts-with tests below then fail.
    const std::string next = text.substr(at + 1, 7);
    std::string lower;
    // ASCII-only lowering, so "</SCRIPT" and "</Script" are caught the same as "</script". For
    // example, "</SCRIPT>" becomes "<\/SCRIPT>".
    for (char c : next) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    // rfind(x, 0) == 0 is a starts-with test on the lowered text; the backslash goes in right
    // after the '<'.
    if (lower.rfind("/script", 0) == 0 || lower.rfind("!--", 0) == 0) text.insert(at + 1, "\\");
  }
  return text;
}

// A value for the charts: nine digits, NaN for no value.
void AppendNumber(std::string& out, double value) {
  // The data is written as a script object literal rather than strict JSON, so the bare token NaN
  // is read by the script as the number NaN.
  if (std::isnan(value)) {
    out += "NaN";
    return;
  }
  char text[32];
  // Nine significant digits: 123.456789012 is written as 123.456789, and 1e-12 stays 1e-12.
  // Thirty-two bytes hold any such form.
  std::snprintf(text, sizeof text, "%.9g", value);
  out += text;
}

// Only the text is escaped. `cls` is pasted in as it stands, so callers pass fixed class names
// such as "number".
std::string Cell(const std::string& text, const char* cls = nullptr) {
  return std::string(cls ? "<td class=\"" + std::string(cls) + "\">" : "<td>") + XmlEscape(text) +
         "</td>";
}

// --- Tables -----------------------------------------------------------------

std::string FactsHtml(const FlightReport& report) {
  const MarginTracker& margins = report.Recording.Margins();
  char rate[32];
  // %g drops a needless fraction: 18 prints as "18", 18.5 as "18.5".
  std::snprintf(rate, sizeof rate, "%g", report.RateHz);
  std::string facts = "flew " + FlightTime(report.Recording.EndMs()) + " of flight: " +
                      std::to_string(margins.Notifications()) + " monitor notifications at " +
                      rate + " per second; " + std::to_string(report.Engines) +
                      (report.Engines == 1 ? " engine" : " engines") + ". ";
  // Without a settings file, the sentence names the aircraft instead of a path.
  facts += report.Settings.Found ? "Limits from " + report.Settings.ConfigPath + "."
                                 : "No Kestovan.cfg in " + report.Aircraft +
                                       ": the failure models are off.";
  // The whole facts sentence is escaped once, so '&' or '<' in the title, aircraft name or config
  // path shows as text.
  return "<h1>" + XmlEscape(report.Title()) + "</h1>\n<p class=\"facts\">" + XmlEscape(facts) +
         "</p>\n";
}

// One row per tally, in the order Summary() gives. A failure that happened at least once (Times >
// 0) gets the "beyond" class.
std::string SummaryHtml(const FlightReport& report) {
  std::string out = "<section id=\"summary\"><h2>Failures</h2>\n<table>\n"
                    "<tr><th>failure</th><th>what happened</th></tr>\n";
  for (const FailureTally& tally : report.Events.Summary())
    out += "<tr" + std::string(tally.Times > 0 ? " class=\"beyond\"" : "") + ">" +
           Cell(tally.Name) + Cell(TallyText(tally)) + "</tr>\n";
  return out + "</table></section>\n";
}

// The table appears only when the failure models are on. The notes from MarginNotes follow in
// either case.
std::string MarginsHtml(const FlightReport& report) {
  const MarginTracker& margins = report.Recording.Margins();
  std::string out =
      "<section id=\"margins\"><h2>Margins: how close the flight came to every limit</h2>\n";
  if (margins.ModelsOn()) {
    out += "<table>\n<tr><th>limit</th><th>value</th><th>unit</th><th>judged</th><th>peak</th>"
           "<th>at</th><th>margin</th><th>time beyond</th></tr>\n";
    for (const LimitMargin& margin : margins.Margins()) {
      // Only a limit with a peak and a negative Margin() is marked "beyond". A limit never judged
      // has no peak, so its row is never marked.
      out += std::string("<tr") + (margin.HasPeak && margin.Margin() < 0 ? " class=\"beyond\"" : "") +
             ">" + Cell(margin.Name()) + Cell(ShortNumber(margin.Limit), "number") +
             Cell(margin.Unit) +
             Cell(margin.JudgedWhile.empty() ? "always" : "while " + margin.JudgedWhile);
      // With no peak, one cell spans the last four columns (peak, at, margin, time beyond), so the
      // row keeps eight columns like the rest.
      if (!margin.HasPeak) {
        out += "<td colspan=\"4\">" + XmlEscape(NotJudgedText(margin)) + "</td></tr>\n";
        continue;
      }
      // The time beyond is "none" when there were no notifications beyond the limit. Otherwise it
      // is the duration with the count, as in "… (3 notifications)".
      out += Cell(ShortNumber(margin.Peak), "number") + Cell(FlightTime(margin.PeakMs)) +
             Cell(MarginText(margin)) +
             Cell(margin.Beyond == 0 ? "none"
                                     : FlightTime(margin.BeyondMs) + " (" +
                                           std::to_string(margin.Beyond) + " notifications)") +
             "</tr>\n";
    }
    out += "</table>\n";
  }
  for (const std::string& note : MarginNotes(margins, report.Engines))
    out += "<p class=\"note\">" + XmlEscape(note) + "</p>\n";
  return out + "</section>\n";
}

// With no settings file, only a note is written. Otherwise there is one row per setting in effect,
// with the value it holds and where that came from.
std::string LimitsHtml(const AircraftSettings& settings) {
  std::string out = "<section id=\"limits\"><h2>Limits in effect</h2>\n";
  if (!settings.Found)
    return out + "<p class=\"note\">" + XmlEscape("No Kestovan.cfg at " + settings.ConfigPath) +
           ": the module holds no limits.</p></section>\n";
  out += "<table>\n<tr><th>section</th><th>key</th><th>value</th><th>unit</th><th>from</th></tr>\n";
  for (const SettingInEffect& effect : settings.Settings) {
    const bool real = effect.Setting->Type == ksv::SettingType::Real;
    std::string source = "the file, line " + std::to_string(effect.Line);
    if (effect.Source == SettingSource::Absent) source = "default (not in the file)";
    if (effect.Source == SettingSource::Unscannable)
      source = "default (line " + std::to_string(effect.Line) + ": \"" + effect.Text +
               "\" is not a number)";
    // Any source other than the file itself (absent or unscannable) gets the "default" class.
    out += std::string("<tr") + (effect.Source == SettingSource::File ? "" : " class=\"default\"") +
           ">" + Cell(effect.Setting->Section) + Cell(effect.Setting->Key) +
           Cell(real ? ShortNumber(effect.Real) : std::to_string(effect.Integer), "number") +
           Cell(effect.Setting->Unit) + Cell(source, "source") + "</tr>\n";
  }
  return out + "</table></section>\n";
}

std::string TimelineHtml(const Timeline& events) {
  std::string out = "<section id=\"timeline\"><h2>Timeline</h2>\n";
  // An empty timeline gives a note instead of an empty table.
  if (events.Entries().empty()) return out + "<p class=\"note\">The module did nothing to show.</p></section>\n";
  out += "<table>\n<tr><th>time</th><th>kind</th><th>what</th><th>repeated</th></tr>\n";
  for (const TimelineEntry& entry : events.Entries()) {
    std::string repeated;
    // The "repeated" cell stays empty for a single entry. "until" is added only when the entry
    // spans time: Count 3 from 1000 ms to 5000 ms reads "3 times, until " followed by
    // FlightTime(5000).
    if (entry.Count > 1) {
      repeated = std::to_string(entry.Count) + " times";
      if (entry.EndMs != entry.StartMs) repeated += ", until " + FlightTime(entry.EndMs);
    }
    // The row's class comes from the entry's kind, the same name as in the kind cell.
    out += std::string("<tr class=\"kind-") + KindName(entry.Kind) + "\">" +
           Cell(FlightTime(entry.StartMs)) + Cell(KindName(entry.Kind), "kind") + Cell(entry.Text) +
           Cell(repeated) + "</tr>\n";
  }
  return out + "</table></section>\n";
}

// --- The charts' data ---------------------------------------------------------

Json SeriesJson(const PanelSeries& series, size_t column) {
  // `column` is an index into the "columns" array that FlightData writes, not a recorded channel
  // number.
  return {{"label", series.Label},
          {"colour", series.Colour},
          {"column", column},
          {"dashes", series.Dashes}};
}

// The panels as the script reads them; `used` gets the recorded channels
// they draw, in the order of their data columns.
Json PanelsJson(const std::vector<PanelPlan>& plans, const SeriesBuckets& buckets,
                std::vector<size_t>* used) {
  // Each series takes the next column number (the size of `used` before its channel is appended),
  // so a series' column equals its channel's position in `used`. The order is panel by panel,
  // series first, then limit series. For example, with two series in the first panel, the next
  // panel starts at column 2. A channel drawn by two panels is listed, and written, twice.
  Json panels = Json::array();
  for (const PanelPlan& plan : plans) {
    Json series = Json::array();
    for (const PanelSeries& s : plan.Series) {
      series.push_back(SeriesJson(s, used->size()));
      used->push_back(s.Channel);
    }
    for (const PanelSeries& s : plan.LimitSeries) {
      series.push_back(SeriesJson(s, used->size()));
      used->push_back(s.Channel);
    }
    Json limits = Json::array();
    for (const PanelLimit& limit : plan.Limits)
      limits.push_back({{"value", limit.Value}, {"label", limit.Label}, {"colour", limit.Colour}});
    Json spans = Json::array();
    for (const PanelSpan& span : plan.Spans)
      spans.push_back(
          {{"from", span.FromMs}, {"to", span.ToMs}, {"label", span.Label}, {"colour", span.Colour}});
    // The 0 and 1 are only initial values; PanelRange always sets both.
    double low = 0, high = 1;
    PanelRange(plan, buckets, &low, &high);
    panels.push_back({{"id", plan.Id},
                      {"title", plan.Title},
                      {"lane", plan.Lane},
                      {"range", {low, high}},
                      {"series", series},
                      {"limits", limits},
                      {"spans", spans}});
  }
  return panels;
}

// The text is a script that assigns window.ksvFlight. It goes in a script element placed before
// the page's own script.
std::string FlightData(const FlightReport& report, const std::vector<PanelPlan>& plans) {
  const FlightRecording& recording = report.Recording;
  std::vector<size_t> used;
  const Json panels = PanelsJson(plans, recording.Series(), &used);
  Json marks = Json::array();
  for (const FailureMark& mark : report.Events.Marks())
    marks.push_back({{"ms", mark.Ms},
                     {"time", FlightTime(mark.Ms)},
                     {"label", mark.Label},
                     {"colour", MarkColour(mark.Label)}});
  Json suspended = Json::array();
  for (const TimeSpan& span : recording.SuspendedSpans())
    suspended.push_back({span.FromMs, span.ToMs});

  std::vector<uint32_t> times;
  std::vector<std::vector<double>> columns;
  // Grid gives one shared time axis and one column per recorded channel. Only the channels in
  // `used` are written below, and in that order, so the indexes given in PanelsJson line up. Every
  // index in `used` must name a column that Grid filled.
  recording.Series().Grid(&times, &columns);
  std::string out = "window.ksvFlight = {\"endMs\": " + std::to_string(recording.EndMs()) +
                    ",\n\"marks\": " + JsonText(marks) + ",\n\"suspended\": " + JsonText(suspended) +
                    ",\n\"panels\": " + JsonText(panels) + ",\n\"times\": [";
  for (size_t i = 0; i < times.size(); ++i) out += (i ? "," : "") + std::to_string(times[i]);
  out += "],\n\"columns\": [";
  for (size_t c = 0; c < used.size(); ++c) {
    // Each data column starts on its own line.
    out += c ? ",\n[" : "\n[";
    const std::vector<double>& column = columns[used[c]];
    for (size_t i = 0; i < column.size(); ++i) {
      if (i) out += ',';
      AppendNumber(out, column[i]);
    }
    out += "]";
  }
  // The whole text passes through ScriptSafe, since labels, titles and marks may hold any text,
  // including "</script".
  return ScriptSafe(out + "]};\n");
}

// Only the empty shells are written here: the legend-<id> and chart-<id> divs are found by id from
// the same plans whose data FlightData writes. The ids are pasted in unescaped.
std::string ChartsHtml(const std::vector<PanelPlan>& plans) {
  std::string out =
      "<section id=\"charts\" class=\"charts\"><h2>The flight</h2>\n"
      "<button type=\"button\" id=\"reset-zoom\">whole flight</button>\n"
      "<p class=\"help\">Drag across a chart to zoom into that stretch (every chart follows), "
      "double-click to zoom out; the values of every chart at the pointer show above each. "
      "Dashed: limits; dotted: a part's speed limit where it was judged (the part out beyond its "
      "threshold); shaded: suspended (grey), engine cut and seized, part jammed and broken. "
      "Click a failure's label to zoom to it.</p>\n<div id=\"marks\"></div>\n";
  for (const PanelPlan& plan : plans) {
    // Lane panels get an extra "lane" class next to "panel".
    out += "<div class=\"panel" + std::string(plan.Lane ? " lane" : "") + "\" id=\"panel-" +
           plan.Id + "\"><div class=\"title\">" + XmlEscape(plan.Title);
    if (!plan.Note.empty()) out += "<span class=\"note\">" + XmlEscape(plan.Note) + "</span>";
    out += "</div><div class=\"legend\" id=\"legend-" + plan.Id +
           "\"></div><div class=\"chart\" id=\"chart-" + plan.Id + "\"></div></div>\n";
  }
  return out + "</section>\n";
}

}  // namespace

std::string RenderFlightHtml(const FlightReport& report) {
  // The plans are made once and given to both ChartsHtml and FlightData, so the panel ids in the
  // markup match those in the data.
  const std::vector<PanelPlan> plans = PlanPanels(report);
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
      XmlEscape(report.Title()) +
      "</title>\n"
      // Installed before anything else runs, so that every error is seen.
      "<script>window.ksvPageErrors = [];\n"
      "window.onerror = function (message, source, line) {\n"
      "  window.ksvPageErrors.push(message + ' (line ' + line + ')');\n};\n"
      "window.addEventListener('unhandledrejection', function (event) {\n"
      "  window.ksvPageErrors.push('unhandled rejection: ' + event.reason);\n});</script>\n";
  // The two style sheets are joined in one style element, the library's first and the page's after
  // it.
  page += "<style>\n" + Asset(page_assets::DygraphStyle, page_assets::DygraphStyleSize) +
          Asset(page_assets::PageStyle, page_assets::PageStyleSize) + "</style>\n";
  // The embedded scripts pass through ScriptSafe too, since their source may hold "</script" or
  // "<!--" in a string.
  page += "<script>\n" +
          ScriptSafe(Asset(page_assets::DygraphScript, page_assets::DygraphScriptSize)) +
          "</script>\n<script>\n" +
          ScriptSafe(Asset(page_assets::SynchronizerScript, page_assets::SynchronizerScriptSize)) +
          "</script>\n</head>\n<body>\n";
  page += FactsHtml(report);
  page += "<div class=\"columns\">" + SummaryHtml(report) + MarginsHtml(report) + "</div>\n";
  page += ChartsHtml(plans);
  page += LimitsHtml(report.Settings);
  page += TimelineHtml(report.Events);
  // The marker starts as data-drawn="no", so that value stands unless a script on the page changes
  // it.
  page += "<div id=\"page-check\" hidden data-drawn=\"no\"></div>\n";
  // The data script comes before the page script, so window.ksvFlight is set when the page script
  // runs.
  page += "<script>\n" + FlightData(report, plans) + "</script>\n";
  page += "<script>\n" + ScriptSafe(Asset(page_assets::PageScript, page_assets::PageScriptSize)) +
          "</script>\n</body>\n</html>\n";
  return page;
}

}  // namespace simhost
