// Stress test of the element registry shared between threads: elements are made and freed on
// several threads (the demo data is read on a worker thread) while others ask whether
// pointers, live or freed, are valid elements. Run by brevane_engine_tests and, as
// tsan_engine_elements, in the ThreadSanitizer build.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/Elements.h"

namespace {

TEST(ElementsStress, ElementsMadeAndFreedOnSeveralThreadsAreAskedAboutSafely) {
  constexpr int kMakers = 3;
  constexpr int kRounds = 400;
  // Pointers the makers publish before freeing them: the askers may see them either way.
  std::vector<std::atomic<TElementoGPS*>> seen(64);
  for (auto& s : seen) s.store(nullptr);
  std::atomic<bool> done{false};
  std::atomic<long> validAnswers{0};
  const int32_t before = TElementoGPS::NumVivos();

  std::vector<std::thread> threads;
  for (int m = 0; m < kMakers; m++)
    threads.emplace_back([&, m] {
      for (int r = 0; r < kRounds; r++) {
        auto* root = new TElementoGPS(TElementoGPS::kTipoCarpeta, "root");
        for (int i = 0; i < 8; i++) {
          auto* child = new TElementoGPS(TElementoGPS::kTipoCarpeta, "child");
          child->AnyadeHijo(new TTrack("leaf"));
          root->AnyadeHijo(child);
        }
        seen[static_cast<size_t>((m * kRounds + r) % 64)].store(root->Hijo(r % 8));
        if (!TElementoGPS::EsValido(root->Hijo(0)->Hijo(0))) ADD_FAILURE() << "a live element is not valid";
        delete root;
      }
    });
  for (int a = 0; a < 2; a++)
    threads.emplace_back([&] {
      while (!done.load()) {
        for (auto& s : seen)
          if (TElementoGPS::EsValido(s.load())) validAnswers++;
      }
    });
  for (int m = 0; m < kMakers; m++) threads[static_cast<size_t>(m)].join();
  done.store(true);
  for (size_t i = kMakers; i < threads.size(); i++) threads[i].join();

  // Every element made here is gone again, and none of the published pointers is valid.
  EXPECT_EQ(TElementoGPS::NumVivos(), before);
  for (auto& s : seen) EXPECT_FALSE(TElementoGPS::EsValido(s.load()));
}

}  // namespace
