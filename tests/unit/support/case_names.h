// CaseName: readable, stable names for the cases of a parameterised test,
// made from each case's printed form (its PrintTo) and its place in the
// table, so that a failing case is found by name and not by a byte dump.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace testnames {

// "3_Airframe_Vmax_650_knots": the index, then the letters and digits of the
// printed case, every other run of characters one underscore, at most 48
// characters in all.
struct CaseName {
  template <typename Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
    std::string name = std::to_string(info.index);
    bool gap = true;
    for (char c : ::testing::PrintToString(info.param)) {
      if (std::isalnum(static_cast<unsigned char>(c))) {
        if (gap) name += '_';
        name += c;
        gap = false;
      } else {
        gap = true;
      }
      if (name.size() >= 48) break;
    }
    return name;
  }
};

}  // namespace testnames
