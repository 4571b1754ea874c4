#include "engine/drawing/Temps.h"

#include <cmath>
#include <ctime>

namespace {

// Days from 1970-01-01 to a proleptic Gregorian date (month 1-12 after carrying).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

TTemps FromTm(const std::tm& tm, int64_t ms) {
  TTemps t;
  t.anyo = tm.tm_year + 1900;
  t.mes = tm.tm_mon + 1;
  t.dia = tm.tm_mday;
  t.hora = tm.tm_hour;
  t.minuto = tm.tm_min;
  t.segundo = tm.tm_sec;
  t.milisegundo = static_cast<int32_t>(ms);
  return t;
}

// Whole seconds and the milliseconds left over (0-999) of a moment.
void Split(int64_t ms, std::time_t& seconds, int64_t& rest) {
  int64_t s = ms / 1000;
  rest = ms % 1000;
  if (rest < 0) {
    rest += 1000;
    --s;
  }
  seconds = static_cast<std::time_t>(s);
}

}  // namespace

double TTemps::Segs1970() const {
  // Months carry into years first, so that any month number names a real month.
  int64_t y = anyo, m = int64_t(mes) - 1;
  y += m >= 0 ? m / 12 : (m - 11) / 12;
  m = ((m % 12) + 12) % 12 + 1;
  const int64_t days = DaysFromCivil(y, m, 1) + (int64_t(dia) - 1);
  return static_cast<double>(days * 86400 + int64_t(hora) * 3600 + int64_t(minuto) * 60 + segundo) +
         milisegundo / 1000.0;
}

TTemps TTemps::DeSegs1970(double seconds) {
  if (!std::isfinite(seconds)) return TTemps();
  return TTemps64_UTC::DeSegs1970(seconds).AUTC();
}

TTemps64_UTC TTemps64_UTC::DeSegs1970(double seconds) {
  if (!std::isfinite(seconds)) return TTemps64_UTC();
  const double ms = std::floor(seconds * 1000.0 + 0.5);
  // Beyond about 290 million years either way the moment is clamped.
  constexpr double kLimit = 9.2e18;
  return TTemps64_UTC(static_cast<int64_t>(ms > kLimit ? kLimit : ms < -kLimit ? -kLimit : ms));
}

TTemps TTemps64_UTC::ALocal() const {
  std::time_t s;
  int64_t rest;
  Split(ms, s, rest);
  std::tm tm{};
  if (!localtime_r(&s, &tm)) return TTemps();
  return FromTm(tm, rest);
}

TTemps TTemps64_UTC::AUTC() const {
  std::time_t s;
  int64_t rest;
  Split(ms, s, rest);
  std::tm tm{};
  if (!gmtime_r(&s, &tm)) return TTemps();
  return FromTm(tm, rest);
}
