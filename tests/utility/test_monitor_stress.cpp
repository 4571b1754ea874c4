// The progress monitor shared by a worker thread and the progress page: the worker writes the
// counters, the text and the finished flag while the reader refreshes as the page does
// (percentage, text copy, marker counters) and asks for a stop. Run in the ThreadSanitizer
// build as well.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>

#include "DString.h"
#include "SysUtils.h"

TEST(MonitorStress, WorkerWritesWhileThePageReads) {
  for (int round = 0; round < 4; round++) {
    TMonitorProc monitor;
    monitor.total = 1000;
    std::thread worker([&monitor]() {
      int32_t i = 0;
      while (!monitor.HayStop() && i < 200000) {
        i++;
        if (i % 97 == 0) {
          monitor.done = -2;  // a stretch without a measure
          monitor.total = -1;
        } else {
          monitor.total = 1000;
          monitor.done = i % 1001;
        }
        if (i % 16 == 0) {
          DString text("Step ");
          text << i;
          monitor.text = text;
        }
      }
      monitor.finished = true;
    });
    int32_t refreshes = 0;
    while (!monitor.finished) {
      const float percent = monitor.Porcentaje();
      EXPECT_TRUE(std::isfinite(percent));  // counters may be caught mid-change
      const DString text = monitor.Texto_Proceso(true);
      if (!text.IsEmpty()) {
        EXPECT_EQ(std::string(text.c_str()).rfind("Step ", 0), 0u) << text.c_str();
      }
      const bool marker = monitor.done == -2 && monitor.total == -1;
      (void)marker;
      if (++refreshes == 2000 + round * 500) monitor.Cancelar();
    }
    worker.join();
    EXPECT_TRUE(monitor.HayStop() || refreshes < 2000 + round * 500);
  }
}
