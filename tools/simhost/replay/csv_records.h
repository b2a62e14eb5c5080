// CsvRecordReader: the records of a CSV text, one at a time from a stream,
// so that a log of any length is read in the memory of one record. Part of
// the simulated host's replay (simhost.exe and the native tests).
//
// The text: records end at a line end (LF, CR LF or CR); cells are split at
// the delimiter; a cell whose first non-blank character is a double quote
// is quoted (RFC 4180): it runs to the closing quote, across delimiters and
// line ends, with "" for a quote inside, and only blanks may follow it
// before the next delimiter. Every cell is trimmed of blanks. A UTF-8
// byte-order mark at the start is skipped. Lines that are blank, whose first
// non-blank character is '#', or whose cells are all empty are no records.
//
// The packaged CSV libraries of the build machine either fix the number of
// columns at compile time or come as a native shared library only, and the
// replay needs neither: it reads any header, in the 32-bit Windows build too.
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace simhost {

struct CsvRecord {
  std::vector<std::string> Cells;  // trimmed, quotes removed
  int Line = 0;                    // the line the record starts on, from 1
  bool Unterminated = false;       // the text ended inside a quoted cell
};

class CsvRecordReader {
 public:
  // Reads `in`, which must outlive the reader.
  CsvRecordReader(std::istream& in, char delimiter);

  // The next record into `record`. False at the end of the text, and at a
  // fault, which Fault() then names: a UTF-16 byte-order mark, a record
  // longer than MaxRecordChars, or text after a closing quote.
  bool Next(CsvRecord* record);

  const std::string& Fault() const { return fault_; }  // "" when there is none
  int FaultLine() const { return faultLine_; }
  // The number of lines read so far: after the last record, the file's.
  int LinesRead() const { return line_; }

  static constexpr size_t MaxRecordChars = 1 << 20;  // characters; a longer one is no record

 private:
  int Peek();
  int Take();
  bool AtLineEnd(int c) const { return c == '\n' || c == '\r'; }
  void TakeLineEnd();
  void SkipBlanks();
  void SkipLine();
  bool SkipByteOrderMark();
  void ReadQuoted(std::string& cell, CsvRecord* record);
  void ReadPlain(std::string& cell);
  bool ReadCells(CsvRecord* record, size_t* count);
  bool Fail(const std::string& message);

  std::streambuf* in_;
  char delimiter_;
  int line_ = 0;
  size_t recordChars_ = 0;
  bool started_ = false;  // the byte-order mark has been looked for
  std::string fault_;
  int faultLine_ = 0;
};

}  // namespace simhost
