// Small elements for the element-framework tests: a concrete leaf element and a box that
// records the commands reaching it.
#pragma once

#include <string>
#include <vector>

#include "core/Command.h"
#include "elements/ElementBox.h"

// A leaf element that paints nothing and counts its timer calls.
class LeafElement : public TVOZADEzarerElement {
 public:
  void Paint(IDC*, int32_t, int32_t) override {}
  void OnTimer() override { timerCalls++; }
  int32_t timerCalls = 0;
};

// A box that records every command that reaches it and answers them with `answer`.
// With `consume` false it passes them on upward like the base element.
class RecordingBox : public TVOZADEzarerElementBox {
 public:
  struct Seen {
    std::string name;
    TVOZADEzarerElement* sender;
    int32_t firstValue;
    int32_t secondValue;
    int32_t elapsed;
    void* object;
  };
  void OnCommand(TVOZADEzarerCommand& command) override {
    seen.push_back({command.name.c_str(), command.sender, command.firstValue, command.secondValue, command.elapsed,
                    command.object});
    if (!consume) {
      TVOZADEzarerElementBox::OnCommand(command);
      return;
    }
    command.result = answer;
  }
  std::vector<Seen> seen;
  bool answer = true;
  bool consume = true;
};

// Adds a new element of type T to box (Create runs through AddChild) and returns it.
template <class T>
T* AddTo(TVOZADEzarerElementBox& box) {
  T* child = new T;
  box.AddChild(child, nullptr, nullptr);
  return child;
}
