// CsvRecordReader. Part of the simulated host's replay (simhost.exe and the
// native tests).
#include "simhost/replay/csv_records.h"

#include "simhost/host/text.h"

namespace simhost {
namespace {

constexpr int EndOfText = std::char_traits<char>::eof();

// A character between cells that is not part of them; the delimiter never
// is, even a tab.
bool IsCellBlank(int c, char delimiter) {
  return c != delimiter && c >= 0 && c != '\n' && c != '\r' && IsBlank(static_cast<char>(c));
}

void TrimInPlace(std::string& text) {
  size_t end = text.size();
  while (end > 0 && IsBlank(text[end - 1])) --end;
  size_t begin = 0;
  while (begin < end && IsBlank(text[begin])) ++begin;
  text.erase(end);
  text.erase(0, begin);
}

}  // namespace

CsvRecordReader::CsvRecordReader(std::istream& in, char delimiter)
    : in_(in.rdbuf()), delimiter_(delimiter) {}

int CsvRecordReader::Peek() { return in_ ? in_->sgetc() : EndOfText; }

int CsvRecordReader::Take() {
  const int c = in_ ? in_->sbumpc() : EndOfText;
  if (c != EndOfText) ++recordChars_;
  return c;
}

void CsvRecordReader::TakeLineEnd() {
  if (Take() == '\r' && Peek() == '\n') Take();
}

void CsvRecordReader::SkipBlanks() {
  while (IsCellBlank(Peek(), delimiter_)) Take();
}

void CsvRecordReader::SkipLine() {
  for (int c = Peek(); c != EndOfText && !AtLineEnd(c); c = Peek()) Take();
  if (Peek() != EndOfText) TakeLineEnd();
}

bool CsvRecordReader::Fail(const std::string& message) {
  fault_ = message;
  faultLine_ = line_;
  return false;
}

// Up to the closing quote, which is taken; the opening one was. A line end
// inside the cell is part of it and counts as a line. Stops early past
// MaxRecordChars.
void CsvRecordReader::ReadQuoted(std::string& cell, CsvRecord* record) {
  while (recordChars_ <= MaxRecordChars) {
    const int c = Take();
    if (c == EndOfText) {
      record->Unterminated = true;
      return;
    }
    if (c == '"') {
      if (Peek() != '"') return;
      Take();
    }
    if (c == '\n' || (c == '\r' && Peek() != '\n')) ++line_;
    cell += static_cast<char>(c);
  }
}

void CsvRecordReader::ReadPlain(std::string& cell) {
  for (int c = Peek(); c != EndOfText && c != delimiter_ && !AtLineEnd(c); c = Peek()) {
    cell += static_cast<char>(Take());
    if (recordChars_ > MaxRecordChars) return;
  }
}

// The record's cells into record->Cells[0..count); the strings of an
// earlier record are reused, so that reading a long log allocates little.
bool CsvRecordReader::ReadCells(CsvRecord* record, size_t* count) {
  const int start = line_;
  for (;;) {
    if (*count == record->Cells.size()) record->Cells.emplace_back();
    std::string& cell = record->Cells[(*count)++];
    cell.clear();
    SkipBlanks();
    const bool quoted = Peek() == '"';
    if (quoted) {
      Take();
      ReadQuoted(cell, record);
      if (record->Unterminated) return true;
      SkipBlanks();
    } else {
      ReadPlain(cell);
    }
    if (recordChars_ > MaxRecordChars) {
      line_ = start;
      return Fail("a record longer than " + std::to_string(MaxRecordChars) + " characters");
    }
    TrimInPlace(cell);
    const int c = Peek();
    if (c == delimiter_) {
      Take();
      continue;
    }
    if (quoted && c != EndOfText && !AtLineEnd(c)) {
      return Fail("text after the closing quote of cell " + std::to_string(*count));
    }
    if (c != EndOfText) TakeLineEnd();
    return true;
  }
}

// Skips a UTF-8 byte-order mark; false for a UTF-16 one or a broken one.
bool CsvRecordReader::SkipByteOrderMark() {
  const int first = Peek();
  if (first == 0xFF || first == 0xFE) {
    line_ = 1;
    return Fail("the file is UTF-16 text: save it as UTF-8 or plain ASCII to replay it");
  }
  if (first != 0xEF) return true;
  Take();
  if (Take() == 0xBB && Take() == 0xBF) return true;
  line_ = 1;
  return Fail("the file starts with a broken byte-order mark");
}

bool CsvRecordReader::Next(CsvRecord* record) {
  if (!fault_.empty()) return false;
  if (!started_) {
    started_ = true;
    if (!SkipByteOrderMark()) return false;
  }
  for (;;) {
    if (Peek() == EndOfText) return false;
    ++line_;
    recordChars_ = 0;
    record->Line = line_;
    record->Unterminated = false;
    SkipBlanks();
    const int c = Peek();
    if (c == EndOfText) return false;
    if (c == '#' || AtLineEnd(c)) {
      SkipLine();
      continue;
    }
    size_t count = 0;
    if (!ReadCells(record, &count)) return false;
    record->Cells.resize(count);
    if (record->Unterminated) return true;
    for (const std::string& cell : record->Cells)
      if (!cell.empty()) return true;
  }
}

}  // namespace simhost
