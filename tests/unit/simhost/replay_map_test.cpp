// Column maps: the syntax of one entry, map files with their settings and
// errors, and how the command line's options combine with a map file.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "case_names.h"
#include "simhost/replay/flight_format.h"

namespace {

using simhost::ColumnMapping;

// One row of the entry table: when Problem is null the entry must read and give Target, Column,
// Scale and Offset; otherwise it must be refused with exactly that message.
struct EntryCase {
  const char* Text;
  int Target;           // when it reads
  const char* Column;
  double Scale, Offset;
  const char* Problem;  // when it does not: the whole reason
};

// gtest prints a failing parameter through this, so a failure shows the entry's text rather than
// the struct's bytes.
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.Text; }

// Defaults of scale 1 and offset 0 make an entry without *SCALE or +OFFSET expect the value
// unchanged.
EntryCase Entry(const char* text, int target, const char* column, double scale = 1,
                double offset = 0) {
  return EntryCase{text, target, column, scale, offset, nullptr};
}

EntryCase BadEntry(const char* text, const char* problem) {
  // The target, column, scale and offset are placeholders: the test returns before comparing them
  // for a refused entry.
  return EntryCase{text, 0, "", 1, 0, problem};
}

class MapEntryTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(MapEntryTest, ReadsNameColumnScaleAndOffset) {
  const EntryCase& c = GetParam();
  ColumnMapping entry;
  std::string problem;
  // Fills `entry` on success and `problem` on refusal; the boolean alone decides which branch
  // below applies.
  const bool read = simhost::ParseMapEntry(c.Text, &entry, &problem);
  if (c.Problem) {
    // Streaming the column shows what a wrongly accepted entry was read as.
    ASSERT_FALSE(read) << entry.Column;
    // The whole message is compared, so any rewording of a parser message must be made here too.
    EXPECT_EQ(problem, c.Problem);
    return;
  }
  ASSERT_TRUE(read) << problem;
  EXPECT_EQ(entry.Target, c.Target);
  EXPECT_EQ(entry.Column, c.Column);
  // EXPECT_DOUBLE_EQ allows a few units in the last place, so "1e-1" read as a scale still matches
  // 0.1.
  EXPECT_DOUBLE_EQ(entry.Scale, c.Scale);
  EXPECT_DOUBLE_EQ(entry.Offset, c.Offset);
}

// Spaces around the name, '=', '*' and '+' are dropped, while spaces inside a column are kept
// ("Lcl Time"); names match in any case ("TIME", " Speed "); a doubled quote inside quotes is one
// quote ("Flap ""%""" gives Flap "%"); '=' inside quotes is part of the column; "+-459.67" is a
// negative offset; "*-1" is a negative scale; unquoted "Temp-2" reads as column Temp with offset
// -2, so quotes are the only way to keep it whole.
INSTANTIATE_TEST_SUITE_P(
    Entries, MapEntryTest,
    ::testing::Values(
        Entry("g=NormAc+1", simhost::LoadFactor, "NormAc", 1, 1),
        Entry("speed=IAS*1.15078", simhost::Speed, "IAS", 1.15078),
        Entry(" Speed = IAS * 2 + 3 ", simhost::Speed, "IAS", 2, 3),
        Entry("TIME=Lcl Time", simhost::TimeTarget, "Lcl Time"),
        Entry("cht1=\"E1 CHT1\"*1.8+32", simhost::Cht1, "E1 CHT1", 1.8, 32),
        Entry("oil1=E1 Oil T*1.8+32", simhost::Oil1, "E1 Oil T", 1.8, 32),
        Entry("oil2=Oil C-17.5", simhost::Oil2, "Oil C", 1, -17.5),
        Entry("rad1=R *1e-1+-459.67", simhost::Rad1, "R", 0.1, -459.67),
        Entry("g=NormAc*-1", simhost::LoadFactor, "NormAc", -1),
        // A '-' or '+' that no number follows belongs to the column.
        Entry("cht2=E1-CHT2", simhost::Cht2, "E1-CHT2"),
        Entry("cht3=N+ CHT", simhost::Cht3, "N+ CHT"),
        // Quoted: a column whose name would read as a conversion.
        Entry("cht4=\"Temp-2\"", simhost::Cht4, "Temp-2"),
        Entry("cht4=Temp-2", simhost::Cht4, "Temp", 1, -2),
        Entry("flaps=\"Flap \"\"%\"\"\" * 163.83", simhost::FlapsChannel, "Flap \"%\"", 163.83),
        Entry("suspend=\"a=b\"", simhost::SuspendChannel, "a=b"),
        BadEntry("g", "no \"=\": an entry is NAME=COLUMN[*SCALE][+OFFSET]"),
        BadEntry("alt=Altitude",
                 "unknown name \"alt\" (known: time, g, speed, cht1, cht2, cht3, cht4, rad1, rad2, "
                 "rad3, rad4, oil1, oil2, oil3, oil4, oilp1, oilp2, oilp3, oilp4, flaps, gear, "
                 "brakes, suspend)"),
        BadEntry("g=", "no column after \"g=\""),
        BadEntry("g=\"\"", "no column after \"g=\""),
        BadEntry("g=*2", "no column after \"g=\""),
        BadEntry("g=NormAc*x", "SCALE \"x\" is not a number"),
        BadEntry("g=NormAc*", "SCALE \"\" is not a number"),
        BadEntry("g=NormAc*2+y", "OFFSET \"y\" is not a number"),
        BadEntry("g=NormAc*2 3", "SCALE \"2 3\" is not a number"),
        BadEntry("g=\"NormAc", "the quoted column is not closed"),
        BadEntry("g=\"NormAc\" x", "\"x\" after the quoted column is not *SCALE or +OFFSET")),
    testnames::CaseName());

// A byte-order mark, CRLF endings, blank lines and '#' lines (indented too) are skipped; setting
// names match in any case, "tab" means '\t', and settings may come before entries.
TEST(MapFileTest, ReadsEntriesAndSettingsAndSkipsComments) {
  simhost::MapFile map;
  simhost::FlightError error;
  // "r.map" is only the name that error messages put in front of a line number.
  ASSERT_TRUE(simhost::ParseMapFile("\xEF\xBB\xBF# a recorder\r\n"
                                    "\n"
                                    "skip-rows = 2\n"
                                    "Delimiter = tab\n"
                                    "   # time first\n"
                                    "time = Lcl Time\n"
                                    "speed = IAS * 1.15078\n",
                                    "r.map", &map, &error))
      << error.Text();
  EXPECT_EQ(map.SkipRows, 2);
  EXPECT_EQ(map.Delimiter, '\t');
  // Only the two NAME=COLUMN lines become entries; the settings lines do not, and the entries keep
  // the file's order.
  ASSERT_EQ(map.Map.size(), 2u);
  EXPECT_EQ(map.Map[0].Target, simhost::TimeTarget);
  EXPECT_EQ(map.Map[0].Column, "Lcl Time");
  EXPECT_EQ(map.Map[1].Column, "IAS");
  EXPECT_DOUBLE_EQ(map.Map[1].Scale, 1.15078);
}

// Name gives the generated test its name; Error is the whole expected text, file name and line
// included.
struct MapFileCase {
  const char* Name;
  const char* Text;
  const char* Error;
};

void PrintTo(const MapFileCase& c, std::ostream* os) { *os << c.Name; }

class BadMapFileTest : public ::testing::TestWithParam<MapFileCase> {};

// Errors read "FILE:LINE: message", where LINE counts every line of the file, blank and comment
// lines too.
TEST_P(BadMapFileTest, NamesTheLine) {
  simhost::MapFile map;
  simhost::FlightError error;
  ASSERT_FALSE(simhost::ParseMapFile(GetParam().Text, "r.map", &map, &error));
  EXPECT_EQ(error.Text(), GetParam().Error);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadMapFileTest,
    ::testing::Values(
        MapFileCase{"TargetTwice", "time=T\n# g\ng=A\n\ng=B\n",
                    "r.map:5: g is mapped twice (line 3 and this one)"},
        MapFileCase{"NotAnEntry", "time=T\nthe recorder's map\n",
                    "r.map:2: no \"=\": an entry is NAME=COLUMN[*SCALE][+OFFSET]"},
        MapFileCase{"SkipRowsNotWhole", "skip-rows = 1.5\n",
                    "r.map:1: skip-rows \"1.5\" is not a whole number from 0 to 1000000"},
        MapFileCase{"SkipRowsNegative", "skip-rows=-1\n",
                    "r.map:1: skip-rows \"-1\" is not a whole number from 0 to 1000000"},
        MapFileCase{"SkipRowsTwice", "skip-rows=1\nSKIP-ROWS=2\n", "r.map:2: SKIP-ROWS is given twice"},
        MapFileCase{"UnknownDelimiter", "delimiter = :\n",
                    "r.map:1: delimiter \":\" is not one of , ; | tab"}),
    testnames::CaseName());

// ReadMapFile opens the path itself; failing to open gives the path as prefix and no line number.
TEST(MapFileTest, AMissingFileIsNamed) {
  simhost::MapFile map;
  simhost::FlightError error;
  EXPECT_FALSE(simhost::ReadMapFile("/no/such/folder/r.map", &map, &error));
  EXPECT_EQ(error.Text(), "/no/such/folder/r.map: cannot open the map file");
}

// The command line's entries replace the file's for the same name and add
// the others; its --delimiter and --skip-rows win over the file's.
TEST(ComposeFlightFormatTest, CommandLineOverTheMapFile) {
  simhost::MapFile file;
  simhost::FlightError error;
  // The file gives skip-rows 1, ';' as delimiter, and time then speed scaled by 2.
  ASSERT_TRUE(simhost::ParseMapFile("skip-rows=1\ndelimiter=;\ntime=T\nspeed=IAS*2\n", "r.map",
                                    &file, &error));
  simhost::FlightFormat format;
  std::string problem;
  // An empty delimiter and a skip-rows of -1 mean "not given on the command line", so the file's
  // values are kept.
  ASSERT_TRUE(simhost::ComposeFlightFormat(file, {"speed=KIAS", "g=NormAc+1"}, "", -1, &format,
                                           &problem))
      << problem;
  ASSERT_EQ(format.Map.size(), 3u);
  // speed=KIAS takes speed's place at index 1 and replaces the whole entry, so the file's scale of
  // 2 is gone; g is not in the file and is added after.
  EXPECT_EQ(format.Map[1].Column, "KIAS");
  EXPECT_DOUBLE_EQ(format.Map[1].Scale, 1.0);
  EXPECT_EQ(format.Map[2].Column, "NormAc");
  EXPECT_EQ(format.Delimiter, ';');
  EXPECT_EQ(format.SkipRows, 1);

  // "tab" and 0 are given values, so they win over the file's ';' and 1; 0 differs from the -1
  // that means absent.
  ASSERT_TRUE(simhost::ComposeFlightFormat(file, {}, "tab", 0, &format, &problem)) << problem;
  EXPECT_EQ(format.Delimiter, '\t');
  EXPECT_EQ(format.SkipRows, 0);

  // With neither a map file nor --map entries the replay reads its own columns, with ',' and no
  // skipped rows.
  ASSERT_TRUE(simhost::ComposeFlightFormat(simhost::MapFile{}, {}, "", -1, &format, &problem));
  EXPECT_FALSE(format.Recorded()) << "no map: the replay's own columns";
  EXPECT_EQ(format.Delimiter, ',');
  EXPECT_EQ(format.SkipRows, 0);
}

TEST(ComposeFlightFormatTest, RefusesWhatCannotBeRead) {
  simhost::FlightFormat format;
  std::string problem;
  // A name given twice on the command line is refused even though no map file is involved.
  EXPECT_FALSE(simhost::ComposeFlightFormat({}, {"time=T", "g=A", "g=B"}, "", -1, &format, &problem));
  EXPECT_EQ(problem, "--map gives g twice");
  EXPECT_FALSE(simhost::ComposeFlightFormat({}, {"time=T", "g=A*x"}, "", -1, &format, &problem));
  // Entry errors are prefixed with the --map option and the entry as typed.
  EXPECT_EQ(problem, "--map \"g=A*x\": SCALE \"x\" is not a number");
  EXPECT_FALSE(simhost::ComposeFlightFormat({}, {"time=T"}, ":", -1, &format, &problem));
  EXPECT_EQ(problem, "--delimiter \":\" is not one of , ; | tab");
  // Any non-empty map must have time=; only the fully empty map above is accepted without it.
  EXPECT_FALSE(simhost::ComposeFlightFormat({}, {"g=A"}, "", -1, &format, &problem));
  EXPECT_EQ(problem, "the column map does not say which column holds the time (time=COLUMN)");
}

}  // namespace
