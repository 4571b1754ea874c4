// Times and the track animation of the engine's data object: calendar fields to seconds since
// 1970 and back, a moment in local time, and the animation's states.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/drawing/DatosVelmora.h"
#include "engine/drawing/Temps.h"

namespace {

// Sets TZ for one test and puts the previous value back.
class ZonaHoraria {
 public:
  explicit ZonaHoraria(const char* tz) {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ZonaHoraria() {
    if (had_) setenv("TZ", old_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

TEST(Temps, CalendarFieldsAndSecondsSince1970) {
  struct Case {
    TTemps t;
    double seconds;
  } cases[] = {
      {{1970, 1, 1, 0, 0, 0, 0}, 0},
      {{2026, 12, 14, 12, 0, 0, 0}, 1797249600},
      {{2000, 2, 29, 23, 59, 59, 500}, 951868799.5},
      {{1969, 12, 31, 23, 59, 59, 0}, -1},
      {{2026, 13, 1, 0, 0, 0, 0}, 1798761600},  // month 13 is next January
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(c.t.Segs1970(), c.seconds) << c.t.anyo << "-" << c.t.mes;
  }
  const TTemps back = TTemps::DeSegs1970(951868799.5);
  EXPECT_EQ(back.anyo, 2000);
  EXPECT_EQ(back.mes, 2);
  EXPECT_EQ(back.dia, 29);
  EXPECT_EQ(back.hora, 23);
  EXPECT_EQ(back.segundo, 59);
  EXPECT_EQ(back.milisegundo, 500);
  EXPECT_EQ(TTemps::DeSegs1970(-0.25).segundo, 59);
  EXPECT_EQ(TTemps::DeSegs1970(-0.25).milisegundo, 750);
  EXPECT_EQ(TTemps::DeSegs1970(std::nan("")).anyo, 1970);
}

TEST(Temps, AMomentInLocalTimeCountsLocalSeconds) {
  const TTemps64_UTC noon = TTemps64_UTC::DeSegs1970(1797249600);
  {
    ZonaHoraria zone("XST-2");  // two hours east of UTC
    EXPECT_EQ(noon.ALocal().hora, 14);
    EXPECT_DOUBLE_EQ(noon.ALocal().Segs1970(), 1797249600 + 7200);
  }
  {
    ZonaHoraria zone("UTC0");
    EXPECT_DOUBLE_EQ(noon.ALocal().Segs1970(), 1797249600);
  }
  EXPECT_EQ(noon.AUTC().hora, 12);
  EXPECT_DOUBLE_EQ(noon.Segs1970(), 1797249600);
}

TEST(DatosVelmora, AnimationTrackRunningFlagAndTime) {
  TDatos_Velmora data;
  EXPECT_EQ(data.GetAnimationTrack(), nullptr);
  EXPECT_FALSE(data.IsAnimationRunning());
  // Any object stands for the track here: the data object only keeps the pointer.
  int stand = 0;
  TTrackRutaBase* track = reinterpret_cast<TTrackRutaBase*>(&stand);
  data.StartAnimation(track, TTemps64_UTC(1000));
  EXPECT_EQ(data.GetAnimationTrack(), track);
  EXPECT_TRUE(data.IsAnimationRunning());
  EXPECT_EQ(data.GetAnimationTime(), TTemps64_UTC(1000));
  data.SetAnimationTime(TTemps64_UTC(5000));
  data.SetAnimationRunning(false);
  EXPECT_FALSE(data.IsAnimationRunning());
  EXPECT_EQ(data.GetAnimationTime(), TTemps64_UTC(5000));
  data.SetAnimationRunning(true);
  EXPECT_TRUE(data.IsAnimationRunning());
  data.StopAnimation();
  EXPECT_EQ(data.GetAnimationTrack(), nullptr);
  EXPECT_FALSE(data.IsAnimationRunning());
  // Without a track nothing runs and the time stays.
  data.SetAnimationRunning(true);
  data.SetAnimationTime(TTemps64_UTC(7));
  EXPECT_FALSE(data.IsAnimationRunning());
  EXPECT_EQ(data.GetAnimationTime(), TTemps64_UTC());
  data.StartAnimation(nullptr, TTemps64_UTC(9));
  EXPECT_FALSE(data.IsAnimationRunning());
}

}  // namespace
