/*
 * Converts between a count of milliseconds since 1970 and calendar fields, and reads times of day
 * and dates from text. Fields become seconds through the day arithmetic of DaysFromCivil, while
 * the opposite direction goes through the C library's localtime_r or gmtime_r and then FromTm. The
 * two text readers parse into local variables and assign the fields only once the whole text has
 * passed, so a refused text leaves the object as it was.
 */
#include "engine/drawing/Temps.h"

#include <cmath>
#include <ctime>

namespace {

// Days from 1970-01-01 to a proleptic Gregorian date (month 1-12 after carrying).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // January and February count as months 10 and 11 of the year before, which puts the leap day
  // last in the year. For 1970-01-01 this gives y 1969, era 4, yoe 369, doy 306 and doe 135080, so
  // the result is 0.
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
void SplitMilliseconds(int64_t ms, std::time_t& seconds, int64_t& rest) {
  int64_t s = ms / 1000;
  rest = ms % 1000;
  // Division truncates toward zero, so moments before 1970 need a step down: ms -1 gives s 0 and
  // rest -1, corrected to second -1 and 999.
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
  // Rounds down for negative months too: mes 0 gives m -1, which becomes one year back and month
  // 12.
  y += m >= 0 ? m / 12 : (m - 11) / 12;
  m = ((m % 12) + 12) % 12 + 1;
  // The day is added to the first of the month, so dia 0 is the last day of the month before.
  const int64_t days = DaysFromCivil(y, m, 1) + (int64_t(dia) - 1);
  return static_cast<double>(days * 86400 + int64_t(hora) * 3600 + int64_t(minuto) * 60 + segundo) +
         milisegundo / 1000.0;
}

TTemps TTemps::DeSegs1970(double seconds) {
  if (!std::isfinite(seconds)) return TTemps();
  return TTemps64_UTC::DeSegs1970(seconds).AUTC();
}

namespace {

// Reads up to maxDigits digits at p into out; false without a digit.
bool LeeNumero(const char*& p, int32_t maxDigits, int32_t& out) {
  int32_t n = 0, v = 0;
  while (n < maxDigits && *p >= '0' && *p <= '9') {
    v = v * 10 + (*p - '0');
    ++p;
    ++n;
  }
  out = v;
  return n > 0;
}

void SaltaBlancos(const char*& p) {
  while (*p == ' ' || *p == '\t') ++p;
}

bool EsBisiesto(int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

bool TTemps::Lee_Hora(const char* text) {
  if (!text) return false;
  const char* p = text;
  SaltaBlancos(p);
  int32_t h = 0, m = 0, s = 0;
  // At the end of the text p steps past the terminator, but the comparison has then failed and
  // nothing more is read.
  if (!LeeNumero(p, 2, h) || *p++ != ':' || !LeeNumero(p, 2, m)) return false;
  if (*p == ':') {
    ++p;
    if (!LeeNumero(p, 2, s)) return false;
  }
  SaltaBlancos(p);
  if (*p || h > 23 || m > 59 || s > 59) return false;
  hora = h;
  minuto = m;
  segundo = s;
  milisegundo = 0;
  return true;
}

bool TTemps::Lee_Fecha_dd_mm_aaaa(const char* text) {
  if (!text) return false;
  const char* p = text;
  SaltaBlancos(p);
  int32_t d = 0, m = 0, y = 0;
  if (!LeeNumero(p, 2, d)) return false;
  const char sep = *p;
  if (sep != '-' && sep != '/' && sep != '.') return false;
  ++p;
  if (!LeeNumero(p, 2, m) || *p++ != sep || !LeeNumero(p, 4, y)) return false;
  SaltaBlancos(p);
  static const int32_t kDias[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be checked before it indexes kDias.
  if (*p || m < 1 || m > 12 || d < 1) return false;
  const int32_t maxDia = kDias[m - 1] + (m == 2 && EsBisiesto(y) ? 1 : 0);
  if (d > maxDia) return false;
  anyo = y;
  mes = m;
  dia = d;
  hora = minuto = segundo = milisegundo = 0;
  return true;
}

TTemps64_UTC TTemps64_UTC::DeSegs1970(double seconds) {
  if (!std::isfinite(seconds)) return TTemps64_UTC();
  const double ms = std::floor(seconds * 1000.0 + 0.5);
  // Beyond about 290 million years either way the moment is clamped.
  constexpr double kLimit = 9.2e18;
  // The limit lies just inside the int64_t range, because converting a double beyond that range is
  // undefined. A product that overflowed to infinity is clamped here as well.
  return TTemps64_UTC(static_cast<int64_t>(ms > kLimit ? kLimit : ms < -kLimit ? -kLimit : ms));
}

TTemps TTemps64_UTC::ALocal() const {
  std::time_t s;
  int64_t rest;
  SplitMilliseconds(ms, s, rest);
  std::tm tm{};
  if (!localtime_r(&s, &tm)) return TTemps();
  return FromTm(tm, rest);
}

TTemps TTemps64_UTC::AUTC() const {
  std::time_t s;
  int64_t rest;
  SplitMilliseconds(ms, s, rest);
  std::tm tm{};
  if (!gmtime_r(&s, &tm)) return TTemps();
  return FromTm(tm, rest);
}
