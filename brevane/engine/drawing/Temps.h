// Times as the engine hands them out: TTemps64_UTC (a moment, milliseconds since 1 January
// 1970 UTC) and TTemps (a calendar date and time of day, local or UTC as it was made).
#pragma once

#include <cstdint>

class TTemps {
 public:
  int32_t anyo = 1970;
  int32_t mes = 1;  // 1-12
  int32_t dia = 1;  // 1-31
  int32_t hora = 0;
  int32_t minuto = 0;
  int32_t segundo = 0;
  int32_t milisegundo = 0;

  // The fields counted as seconds from 1 January 1970 00:00 of the same clock (no time zone
  // is applied: a local TTemps gives local seconds). Fields out of their ranges carry over.
  double Segs1970() const;
  // The calendar fields of seconds from 1970 (the same clock).
  static TTemps DeSegs1970(double seconds);
  // Reads a time of day "h:mm" or "h:mm:ss" (hours 0-23, minutes and seconds 0-59, blanks
  // around allowed) into the time fields; the date fields stay. False, nothing changed, for
  // any other text.
  bool Lee_Hora(const char* text);
  // Reads a date "dd-mm-yyyy" (also with "/" or "." between the parts) into the date fields
  // and sets the time to midnight. False, nothing changed, for a text that is not a real
  // date ("31-02-2024").
  bool Lee_Fecha_dd_mm_aaaa(const char* text);
};

struct TTemps64_UTC {
  int64_t ms = 0;  // milliseconds since 1 January 1970 00:00 UTC

  TTemps64_UTC() = default;
  explicit TTemps64_UTC(int64_t milliseconds) : ms(milliseconds) {}
  static TTemps64_UTC DeSegs1970(double seconds);
  double Segs1970() const { return static_cast<double>(ms) / 1000.0; }
  // The moment in the process's local time zone (TZ), and in UTC.
  TTemps ALocal() const;
  TTemps AUTC() const;
  bool operator==(const TTemps64_UTC& o) const { return ms == o.ms; }
  bool operator!=(const TTemps64_UTC& o) const { return ms != o.ms; }
};
