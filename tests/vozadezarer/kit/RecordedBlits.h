// What the controls' paint tests read back from a recording drawing context: where each
// transparent blit put which part of its bitmap.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "RecordingDC.h"

// The destination and source rectangles of every recorded transparent blit, in order, as
// "l,t,r,b <- l,t,r,b"; a recorded call that does not read as two rectangles is left out.
inline std::vector<std::string> RecordedBlits(const RecordingDC& dc) {
  std::vector<std::string> out;
  for (const std::string& call : dc.CallsStartingWith("StretchDIBits_Transparent(")) {
    int d[4] = {0, 0, 0, 0}, s[4] = {0, 0, 0, 0};
    if (std::sscanf(call.c_str(), "StretchDIBits_Transparent((%d,%d,%d,%d),(%d,%d,%d,%d)", &d[0], &d[1], &d[2], &d[3],
                    &s[0], &s[1], &s[2], &s[3]) != 8)
      continue;
    char text[96];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d <- %d,%d,%d,%d", d[0], d[1], d[2], d[3], s[0], s[1], s[2], s[3]);
    out.push_back(text);
  }
  return out;
}
