// What the replay writes besides the timeline: the --json document (the
// limits, margins, summary and timeline, and the host calls with --calls),
// the --svg picture and the --html page, and the aircraft settings they
// show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fake_platform.h"
#include "module_fixture.h"
#include "shell/module.h"
#include "simhost/replay/flight.h"
#include "simhost/replay/replay.h"
#include "simhost/replay/timeline.h"
#include "simhost/report/flight_html.h"
#include "simhost/report/flight_json.h"
#include "simhost/report/flight_recording.h"
#include "simhost/report/flight_svg.h"
#include "config/setting_table.h"
#include "simhost/settings/aircraft_settings.h"

namespace {

// Fly puts the aircraft's file at Folder\Kestovan.cfg in the host's in-memory files, and
// ReadAircraftSettings looks in this folder.
constexpr char Folder[] = "C:\\Aircraft\\Vestrel";

// Overspeed from 0.7 s, a G overstress at 2.0 s, the flaps jammed at 2.6 s.
constexpr char Sortie[] =
    "time,g,speed,cht1,flaps\n0,1,500,400,0\n1,1,530,410,0\n2,9.5,530,420,0\n"
    "2.2,1,230,420,0\n2.4,1,230,420,0\n2.6,1,230,420,6000\n3,1,230,420,6000\n";

// Each Fly feeds every replay pass to the timeline, to the recording (samples only) and, when
// asked, to the JSON writer; Report() then bundles the flight, settings, timeline and recording
// for the SVG and HTML renderers. Report() dereferences recording_, so it is only valid after Fly.
class ReplayOutputTest : public ModuleTest {
 protected:
  // Flies the sortie (or `flight`) with `config` as the aircraft's file
  // (none when empty); with `json`, writes the JSON document there.
  void Fly(const std::string& config, std::ostream* json, bool calls = false,
           const std::string& flight = Sortie, uint32_t engines = 1, double rateHz = 10) {
    // An empty config writes no file, which is how the tests get an aircraft whose settings are
    // not found.
    if (!config.empty()) (*host().Files.InMemory)[std::string(Folder) + "\\Kestovan.cfg"] = config;
    settings_ = simhost::ReadAircraftSettings(host().Files, Folder);
    simhost::FlightError error;
    // The flight's name carries '&', which the JSON keeps as is and the SVG and HTML must escape.
    ASSERT_TRUE(simhost::ParseFlight(flight, "sortie & co.csv", &flight_, &error)) << error.Text();
    simhost::ReplayOptions options;
    options.Aircraft = Folder;
    options.RateHz = rateHz;
    // The options take a 16-bit engine count; engines_ keeps the 32-bit value for the recording
    // and the report.
    options.Engines = static_cast<uint16_t>(engines);
    engines_ = engines;
    // A new recording on each Fly, so a test that flies several times does not read the previous
    // flight's samples.
    recording_ = std::make_unique<simhost::FlightRecording>(settings_, engines);
    std::unique_ptr<simhost::FlightJsonWriter> writer;
    // "flight" and "engines" are handed to the writer first and lead the document, as the
    // key-order check below expects.
    if (json)
      writer = std::make_unique<simhost::FlightJsonWriter>(
          *json, nlohmann::ordered_json{{"flight", "sortie & co.csv"}, {"engines", engines}},
          settings_, calls);
    stats_ = simhost::RunReplay(host(), Exports(), flight_, options,
                                [&](const simhost::ReplayPass& pass) {
                                  timeline_.AddPass(pass.FlightMs, pass.Records);
                                  // Start-up, load and shutdown passes have no sample; only
                                  // notification passes reach the recording.
                                  if (pass.Sample) recording_->AddSample(pass.FlightMs, *pass.Sample);
                                  if (writer) writer->AddPass(pass.FlightMs, pass.Records);
                                  // Every Call record is counted so the --calls test can compare
                                  // the JSON's call array length with it.
                                  for (const auto& record : pass.Records)
                                    calls_ += record.Kind == simhost::RecordKind::Call;
                                });
    timeline_.Finish(stats_.FlightMs);
    recording_->Finish(stats_.FlightMs);
    // Report() is built after both Finish calls, so the writer gets the finished timeline and
    // recording.
    if (writer) writer->Finish(Report());
  }

  simhost::FlightReport Report() const {
    // The title "<Vestrel>" has angle brackets that the SVG and HTML titles must escape to &lt;
    // and &gt;.
    return simhost::FlightReport{"sortie & co.csv", "<Vestrel>", engines_, 10.0,
                                 flight_, settings_, timeline_, *recording_};
  }

  simhost::Flight flight_;
  simhost::AircraftSettings settings_;
  simhost::Timeline timeline_{simhost::TimelineOptions{}};
  std::unique_ptr<simhost::FlightRecording> recording_;
  simhost::ReplayStats stats_;
  uint32_t engines_ = 1;
  size_t calls_ = 0;
};

// OilPressure and several other keys are missing, so their rows come out as absent with default
// values.
constexpr char VestrelLimits[] =
    "[Airframe]\nGmax = 9.0\nGmin = -4.5\nVmax = 520\n"
    "[Engine]\nCylinderHeadTemp = 460\nRadiatorOutletTemp = 250\nOilTemp = 220\n"
    "[Flaps]\nActivationSpeed = 180\nActivationPercent = 4000\n";

// Name gives the test name; Json is the compact text the argument must serialise to.
struct ArgumentCase {
  const char* Name;
  simhost::HostArg Arg;
  const char* Json;
};

void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.Name; }

class ArgumentJsonTest : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(ArgumentJsonTest, EachArgumentBecomesTheJsonOfItsType) {
  // Each argument goes through ArgumentJson and is then written compactly by JsonText.
  EXPECT_EQ(simhost::JsonText(simhost::ArgumentJson(GetParam().Arg)), GetParam().Json);
}

// Text stays a JSON string even when it looks like a number; backslash, quote and newline are
// escaped; a byte that is not UTF-8 becomes U+FFFD (EF BF BD); a null text is JSON null; a hex
// argument is written as a decimal number (0x1017F gives 65919); variables and addresses are
// one-key objects.
INSTANTIATE_TEST_SUITE_P(
    Types, ArgumentJsonTest,
    ::testing::Values(
        ArgumentCase{"Text", simhost::TextArg("Maximum Gs exceeded"), "\"Maximum Gs exceeded\""},
        ArgumentCase{"TextThatLooksLikeANumber", simhost::TextArg("0x1017F"), "\"0x1017F\""},
        ArgumentCase{"TextWithQuotesAndNewline", simhost::TextArg("C:\\A \"B\"\n"),
                     "\"C:\\\\A \\\"B\\\"\\n\""},
        ArgumentCase{"EmptyText", simhost::TextArg(""), "\"\""},
        // A path in the system's code page, not UTF-8: replaced, never thrown.
        ArgumentCase{"TextNotUtf8", simhost::TextArg("C:\\Fl\xFCgel"),
                     "\"C:\\\\Fl\xEF\xBF\xBDgel\""},
        ArgumentCase{"NullText", simhost::TextArg(nullptr), "null"},
        ArgumentCase{"Decimal", simhost::DecimalArg(260), "260"},
        ArgumentCase{"LargestDecimal", simhost::DecimalArg(4294967295u), "4294967295"},
        ArgumentCase{"HexIsANumber", simhost::HexArg(0x1017F), "65919"},
        ArgumentCase{"Variable", simhost::VariableArg(0x19F), "{\"variable\":415}"},
        ArgumentCase{"Address", simhost::AddressArg("Linkage"), "{\"address\":\"Linkage\"}"}),
    [](const ::testing::TestParamInfo<ArgumentCase>& argument) {
      // The case's own Name becomes the test name.
      return std::string(argument.param.Name);
    });

TEST_F(ReplayOutputTest, JsonHoldsTheLimitsMarginsSummaryAndTimelineButNoCallsByDefault) {
  std::ostringstream out;
  Fly(VestrelLimits, &out);
  const nlohmann::ordered_json document = nlohmann::ordered_json::parse(out.str());
  std::vector<std::string> keys;
  // ordered_json keeps the writer's insertion order, so this list checks the order the writer
  // emits.
  for (auto it = document.begin(); it != document.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"flight", "engines", "configuration", "limits",
                                            "margins", "summary", "timeline", "flown"}));
  EXPECT_EQ(document["flight"], "sortie & co.csv");
  EXPECT_EQ(document["configuration"]["path"], "C:\\Aircraft\\Vestrel\\Kestovan.cfg");

  const auto& limits = document["limits"];
  // One limits row per entry of the module's settings table, whether or not the file gives it.
  ASSERT_EQ(limits.size(), ksv::ConfigSettingCount);
  EXPECT_EQ(limits[0].dump(),
            "{\"section\":\"Airframe\",\"key\":\"Gmax\",\"unit\":\"g\",\"value\":9.0,"
            "\"source\":\"file\",\"line\":2,\"text\":\"9.0\"}");
  // OilPressure is not in VestrelLimits: source "absent", no line, and the value is the table's
  // default of 20.
  EXPECT_EQ(limits[6]["key"], "OilPressure");
  EXPECT_EQ(limits[6]["source"], "absent");
  EXPECT_EQ(limits[6]["line"], nullptr);
  EXPECT_EQ(limits[6]["value"], 20.0);
  EXPECT_EQ(limits[10]["key"], "ActivationPercent");
  EXPECT_EQ(limits[10]["value"], 4000);

  // Vmax 520 against a peak of 530 from 0.7 s to 2.0 s: 14 notifications,
  // each counted until the next one. The one at 2.0 s counts too, though the
  // module stopped there at the load factor before it looked at the speed.
  const auto& vmax = document["margins"]["limits"][2];
  EXPECT_EQ(vmax["key"], "Vmax");
  EXPECT_EQ(vmax["peak"], 530.0);
  // peakMs is the first time the peak of 530 is reached, the row at 1 s, not the later passes at
  // 530.
  EXPECT_EQ(vmax["peakMs"], 1000);
  // margin = limit - peak: 520 - 530 = -10, negative when the limit was passed.
  EXPECT_EQ(vmax["margin"], -10.0);
  EXPECT_EQ(vmax["beyondNotifications"], 14);
  // 14 notifications from 700 ms to 2000 ms at 100 ms each: 14 × 100 = 1400 ms.
  EXPECT_EQ(vmax["beyondMs"], 1400);
  EXPECT_EQ(document["margins"]["limits"][1]["peak"], nullptr) << "Gmin: never below 0 g";

  // The JSON timeline mirrors the fixture's timeline entry for entry.
  ASSERT_EQ(document["timeline"].size(), timeline_.Entries().size());
  // The warning counts 13 (700 to 1900 ms) because the pass at 2.0 s showed the G message instead.
  EXPECT_EQ(document["timeline"][0].dump(),
            "{\"time\":\"00:00.700\",\"ms\":700,\"kind\":\"PILOT\",\"text\":\"Maximum speed "
            "exceeded\",\"count\":13,\"untilMs\":1900}");
  // One spell of airframe failure, 14 notifications long, first at 700 ms.
  EXPECT_EQ(document["summary"][0].dump(),
            "{\"failure\":\"airframe\",\"observable\":true,\"times\":1,\"notifications\":14,"
            "\"firstMs\":700}");
  EXPECT_EQ(document["summary"][1]["firstMs"], nullptr);
  EXPECT_EQ(document["flown"]["flightMs"], 3000);
  // 0 to 3000 ms every 100 ms is 31 notifications.
  EXPECT_EQ(document["flown"]["monitorNotifications"], 31);
}

TEST_F(ReplayOutputTest, JsonWithCallsHoldsEveryHostCallWithItsTime) {
  std::ostringstream out;
  Fly(VestrelLimits, &out, true);
  const nlohmann::ordered_json document = nlohmann::ordered_json::parse(out.str());
  const auto& calls = document["calls"];
  // The calls array holds exactly the Call records Fly counted, none dropped or added.
  ASSERT_EQ(calls.size(), calls_);
  // Each call carries its flight time, its tick and its arguments in the ArgumentJson shapes.
  EXPECT_EQ(calls[0].dump(),
            "{\"time\":\"00:00.000\",\"ms\":0,\"tick\":0,\"routine\":\"RegisterLinkage\","
            "\"args\":[{\"address\":\"Linkage\"},{\"address\":\"ptr\"}]}");
  nlohmann::ordered_json firstMessage;
  for (const auto& call : calls) {
    if (call["routine"] == "ShowMessage") {
      firstMessage = call;
      break;
    }
  }
  EXPECT_EQ(firstMessage.dump(),
            "{\"time\":\"00:00.700\",\"ms\":700,\"tick\":700,\"routine\":\"ShowMessage\","
            "\"args\":[\"Maximum speed exceeded\",5,90,0]}");
  // The last call is the shutdown pass's RemoveHandler, at the flight's end of 3000 ms.
  EXPECT_EQ(calls.back()["routine"], "RemoveHandler");
  EXPECT_EQ(calls.back()["ms"], 3000);
  EXPECT_EQ(document["margins"]["limits"].size(), 3u + 3u + 6u);
}

// Without the file: no limit rows, no margin rows and models off, yet all 31 notifications are
// still counted.
TEST_F(ReplayOutputTest, JsonOfAnAircraftWithoutAFileHasNoLimitsAndNoMargins) {
  std::ostringstream out;
  Fly("", &out);
  const nlohmann::ordered_json document = nlohmann::ordered_json::parse(out.str());
  EXPECT_EQ(document["configuration"]["found"], false);
  EXPECT_TRUE(document["limits"].empty());
  EXPECT_EQ(document["margins"]["modelsOn"], false);
  EXPECT_TRUE(document["margins"]["limits"].empty());
  EXPECT_EQ(document["margins"]["notifications"], 31);
}

// Every element that opens is closed, in order, and nothing is left open:
// what a browser needs to show the file at all.
bool WellFormed(const std::string& xml, std::string* problem) {
  // Names of the elements opened and not yet closed, innermost last.
  std::vector<std::string> open;
  for (size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1)) {
    const size_t end = xml.find('>', at);
    if (end == std::string::npos) {
      *problem = "a tag without its closing >";
      return false;
    }
    const std::string tag = xml.substr(at + 1, end - at - 1);
    // Skips "<>", declarations such as <?xml ...?> and self-closing tags, which open nothing.
    if (tag.empty() || tag[0] == '?' || tag.back() == '/') continue;
    const bool closing = tag[0] == '/';
    // Skips a leading '/' and stops at the first space or newline; with neither, find_first_of
    // gives npos and substr takes the rest, so both <svg xmlns="..."> and </svg> give "svg".
    const std::string name = tag.substr(closing, tag.find_first_of(" \n") - closing);
    if (!closing) {
      open.push_back(name);
      continue;
    }
    // A closing tag must match the innermost open element, else the message names what it tried to
    // close.
    if (open.empty() || open.back() != name) {
      *problem = "</" + name + "> closes " + (open.empty() ? "nothing" : "<" + open.back() + ">");
      return false;
    }
    open.pop_back();
  }
  if (!open.empty()) {
    *problem = "<" + open.back() + "> left open";
    return false;
  }
  return true;
}

TEST_F(ReplayOutputTest, PictureIsOneWellFormedSvgWithLimitsAndFailureMarks) {
  Fly(VestrelLimits, nullptr);
  const std::string svg = simhost::RenderFlightSvg(Report());
  std::string problem;
  EXPECT_TRUE(WellFormed(svg, &problem)) << problem;
  // One root svg element in the SVG namespace.
  EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
  EXPECT_NE(svg.find("<title>sortie &amp; co.csv with &lt;Vestrel&gt;</title>"), std::string::npos);
  // The raw name must not appear anywhere, not just in the title.
  EXPECT_EQ(svg.find("sortie & co"), std::string::npos) << "an unescaped ampersand";
  // Limit lines with their values, failure marks, the engine and part panels, the flaps jam line
  // (its '>' escaped), the end of a 3 s time axis as 0:03, and the margin notes.
  for (const char* label : {">Gmax 9<", ">Gmin -4.5<", ">Vmax 520<", ">head 460<", ">radiator 250<",
                            ">oil 220<", ">overspeed<", ">G max<", ">Flaps jammed<",
                            ">engine 1 (F)<", ">Flaps (raw position)<", ">Landing Gear (raw position)<",
                            ">Dive Brakes (raw position)<", ">jam &gt;4000 (above 180)<",
                            ">Flaps jam 180<", ">0:03<", ">airframe Vmax 520<",
                            ">peak 530 at 00:01.000<", ">10 beyond (1.9%)<"})
    EXPECT_NE(svg.find(label), std::string::npos) << label;
  // The models-off note appears only when the aircraft has no file.
  EXPECT_EQ(svg.find("failure models off"), std::string::npos);
}

TEST_F(ReplayOutputTest, PictureOfAnAircraftWithoutAFileDrawsNoLimits) {
  Fly("", nullptr);
  EXPECT_FALSE(settings_.Found);
  const std::string svg = simhost::RenderFlightSvg(Report());
  std::string problem;
  EXPECT_TRUE(WellFormed(svg, &problem)) << problem;
  // The note names the file that was not found.
  EXPECT_NE(svg.find("no Kestovan.cfg: failure models off"), std::string::npos);
  EXPECT_EQ(svg.find(">Gmax"), std::string::npos);
  // find equal to rfind means the dash pattern occurs at most once in the picture.
  EXPECT_EQ(svg.find("stroke-dasharray=\"6 4\""), svg.rfind("stroke-dasharray=\"6 4\""))
      << "only the legend's limit swatch is dashed";
}

// The largest number of points of any one line of the picture.
size_t LongestPolyline(const std::string& svg) {
  size_t longest = 0;
  // Scans each points="..." attribute; 8 is the length of points=".
  for (size_t at = svg.find("points=\""); at != std::string::npos; at = svg.find("points=\"", at + 1)) {
    const size_t end = svg.find('"', at + 8);
    const std::string points = svg.substr(at + 8, end - at - 8);
    // Each point is written "x,y", so the commas count the points.
    longest = std::max<size_t>(longest, std::count(points.begin(), points.end(), ','));
  }
  return longest;
}

// Two hours: the time axis reads h:mm:ss, and no line has more points than
// a minimum and a maximum per pixel column, however many notifications.
TEST_F(ReplayOutputTest, LongFlightsHaveAnHourAxisAndBoundedLines) {
  // Two hours at 2 Hz is 14401 notifications, far more than the picture has room for.
  Fly(VestrelLimits, nullptr, false,
      "time,g,speed,cht1\n0,1,300,400\n3600,4,500,430\n3601,1,300,400\n7200,1,300,400\n", 1, 2);
  const std::string svg = simhost::RenderFlightSvg(Report());
  for (const char* label : {">0:00:00<", ">1:00:00<", ">2:00:00<", ">flight time (h:mm:ss)<"})
    EXPECT_NE(svg.find(label), std::string::npos) << label;
  // A minutes-only axis would label two hours as 120:00.
  EXPECT_EQ(svg.find(">120:0"), std::string::npos);
  EXPECT_GT(recording_->Margins().Notifications(), 14000u);
  // At most 2 × 760 = 1520 points in any line.
  EXPECT_LE(LongestPolyline(svg), 2u * 760u);
  // The lower bound keeps an empty or nearly flat picture from passing.
  EXPECT_GT(LongestPolyline(svg), 100u);
}

// Panels follow the engines the module monitors: one per engine for 1 to 4,
// none for a count the module does not monitor.
TEST_F(ReplayOutputTest, PictureHasOnePanelPerMonitoredEngine) {
  // Five engines is past the four the module monitors, so no engine panel at all is drawn.
  for (uint32_t engines : {2u, 4u, 5u}) {
    Fly(VestrelLimits, nullptr, false, Sortie, engines);
    const std::string svg = simhost::RenderFlightSvg(Report());
    for (uint32_t n = 1; n <= 4; ++n) {
      const bool shown = svg.find(">engine " + std::to_string(n) + " (F)<") != std::string::npos;
      EXPECT_EQ(shown, engines <= 4 && n <= engines) << engines << " engines, engine " << n;
    }
  }
}

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t count = 0;
  // Advancing one character at a time counts overlapping matches too.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// The page is one file: nothing it shows is fetched, the library and the
// data are inside it, and no text of the flight can end a script early.
TEST_F(ReplayOutputTest, PageIsSelfContained) {
  Fly(VestrelLimits, nullptr);
  const std::string page = simhost::RenderFlightHtml(Report());
  // None of these forms fetch anything from outside the page.
  for (const char* external : {"<script src", "<link", "<img", "<iframe", " href=", "@import", "url("})
    EXPECT_EQ(page.find(external), std::string::npos) << external;
  EXPECT_NE(page.find("Dygraph"), std::string::npos) << "the charting library is inlined";
  EXPECT_EQ(page.find("sourceMappingURL"), std::string::npos);
  // The flight's data is handed to the page's scripts through this global.
  EXPECT_NE(page.find("window.ksvFlight = "), std::string::npos);
  EXPECT_NE(page.find("<title>sortie &amp; co.csv with &lt;Vestrel&gt;</title>"), std::string::npos);
  for (const char* id : {"id=\"chart-load\"", "id=\"chart-airspeed\"", "id=\"chart-engine1\"",
                         "id=\"chart-part1\"", "id=\"chart-part2\"", "id=\"chart-part3\"",
                         "id=\"page-check\"", "id=\"margins\"", "id=\"limits\"",
                         "id=\"timeline\""})
    EXPECT_NE(page.find(id), std::string::npos) << id;
  // A one-engine flight gets only the first engine's chart.
  EXPECT_EQ(page.find("id=\"chart-engine2\""), std::string::npos);
  // Any text that closed or opened a script would change these counts.
  EXPECT_EQ(Occurrences(page, "<script>"), 5u) << "error recorder, library, synchroniser, data, page";
  EXPECT_EQ(Occurrences(page, "</script>"), 5u);
}

TEST_F(ReplayOutputTest, HostileFileNamesStayText) {
  Fly(VestrelLimits, nullptr);
  simhost::FlightReport report = Report();
  // The name tries to end the data script, open a script of its own and open an HTML comment.
  const std::string hostile = "</script><script>alert(1)</script><!--.csv";
  report.FlightFile = hostile;
  const std::string page = simhost::RenderFlightHtml(report);
  EXPECT_EQ(Occurrences(page, "<script>"), 5u);
  EXPECT_EQ(Occurrences(page, "</script>"), 5u);
  // No comment opener anywhere, including the inlined library.
  EXPECT_EQ(page.find("<!--"), std::string::npos);
  // The name appears only as escaped text.
  EXPECT_NE(page.find("&lt;/script&gt;&lt;script&gt;alert(1)"), std::string::npos);
}

// The settings the reports draw are the ones the module holds: the same
// file through the module's own load and through ReadAircraftSettings gives
// the same value in every field the table names, byte for byte.
TEST_F(ModuleTest, AircraftSettingsHoldWhatTheModuleHolds) {
  // Values of many forms: a unit after the number, a word, a comma decimal, an exponent, an empty
  // value, whole numbers out of range, and reals too large and too small; the lowercase [airframe]
  // still names the section.
  const std::string config =
      "[airframe]\ngmax = 7.5 g\nVmax = fast\nGmin=-4,5\n[Engine]\nOilTemp = -12e1\n"
      "CylinderHeadTemp =\nRadiatorOutletTemp = 650.1\nFaultTime = 4294968\nFaultCount = -1\n"
      "[Brake]\nActivationPercent = 12.5\nBreakSpeed = 1e39\n[Flaps]\nBreakSpeed=1e-50\n";
  StartModule();
  // The module loads the file through its own code, which fills State().
  LoadAircraftWithConfig("C:\\A", config);
  // Cleared so that the check below sees only what ReadAircraftSettings itself records.
  host().ClearRecords();
  const simhost::AircraftSettings settings = simhost::ReadAircraftSettings(host().Files, "C:\\A");
  EXPECT_TRUE(host().Records().empty()) << "reading the settings is not a call of the module's";
  EXPECT_TRUE(settings.Found);
  EXPECT_EQ(settings.ConfigPath, "C:\\A\\Kestovan.cfg");
  EXPECT_STREQ(State().ConfigPath, settings.ConfigPath.c_str());
  ASSERT_EQ(settings.Settings.size(), ksv::ConfigSettingCount);
  // For every table row the bytes at its FieldOffset must agree between the module's state and
  // Held: 8 for a real, 4 otherwise, so both must share that layout.
  for (const ksv::ConfigSetting& setting : ksv::ConfigSettings) {
    const size_t bytes = setting.Type == ksv::SettingType::Real ? sizeof(double) : sizeof(uint32_t);
    EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(&State()) + setting.FieldOffset,
                          reinterpret_cast<const char*>(&settings.Held) + setting.FieldOffset,
                          bytes),
              0)
        << setting.Section << "/" << setting.Key;
  }
  for (uint32_t n = 0; n < ksv::MaxEngines; ++n) {
    // FaultTime 4294968 s is 4294968000 ms, which wraps in 32 bits to 4294968000 - 4294967296 =
    // 704.
    EXPECT_EQ(settings.Held.Engines[n].FaultTimeMs, 704u);
    EXPECT_EQ(settings.Held.Engines[n].FaultTimeMs, State().Engines[n].FaultTimeMs);
    EXPECT_EQ(settings.Held.Engines[n].FaultCountLimit, State().Engines[n].FaultCountLimit);
  }
  for (uint32_t i = 0; i < ksv::PartCount; ++i)
    EXPECT_EQ(settings.Held.Parts[i].Kind, State().Parts[i].Kind);
  EXPECT_EQ(settings.Held.Enabled, State().Enabled);

  using simhost::SettingSource;
  const auto source = [&](size_t row) { return settings.Settings[row].Source; };
  EXPECT_EQ(source(0), SettingSource::File);         // Gmax 7.5 g
  EXPECT_EQ(settings.Settings[0].Line, 2);
  EXPECT_EQ(settings.Settings[0].Text, "7.5 g");
  EXPECT_EQ(source(1), SettingSource::File);         // Gmin -4,5 reads as -4
  EXPECT_EQ(source(2), SettingSource::Unscannable);  // Vmax fast
  EXPECT_EQ(source(3), SettingSource::Absent);       // an empty value is no value
  // An absent setting has no line, shown as 0.
  EXPECT_EQ(settings.Settings[3].Line, 0);
}

}  // namespace
