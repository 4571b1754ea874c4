// Posted texts and page broadcasts: PostCommand, the host command hook (OnPostedEvent), the
// data-change and graph broadcasts and the engine's data-modified request.
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "EngineCalls.h"
#include "EngineRequests.h"
#include "OndrelApp.h"
#include "engine/Journal.h"
#include "elements/ElementPage.h"
#include "window/VOZADEzarerWinCE.h"

namespace {

constexpr const char* kEngineCommandPrefix = "ZarnEngCommand:";
constexpr const char* kCapturedImagePrefix = "ProcessCapturedImage:";

// Sets length to the prefix's size even when the text does not match; callers use it to cut the
// prefix off.
bool StartsWith(const DString& text, const char* prefix, size_t& length) {
  length = std::string(prefix).size();
  return std::string(text.c_str()).compare(0, length, prefix) == 0;
}

// The commands that pass while the input is locked.
bool PassesLock(int32_t number) {
  for (int32_t allowed : {548, 549, 551, 577, 2439, 2442, 2550, 3221})
    if (number == allowed) return true;
  return false;
}

// A whole decimal command number; false for letters, an empty text or a number out of range.
bool ParseCommandNumber(const std::string& word, int32_t& number) {
  if (word.empty()) return false;
  char* end = nullptr;
  // strtoll reports overflow only through errno and does not clear it on success, so an old ERANGE
  // would reject a good number.
  errno = 0;
  const long long value = std::strtoll(word.c_str(), &end, 10);
  // The end pointer must have reached the terminator: "548" passes, "548a" stops at the letter and
  // fails. The upper limit is the largest int32_t, which keeps the cast below exact.
  if (*end != '\0' || errno == ERANGE || value < 0 || value > 0x7FFFFFFF) return false;
  number = static_cast<int32_t>(value);
  return true;
}

}  // namespace

// Packs number and parameter into one text that OnPostedEvent takes apart again: command 548 with
// parameter "a,b" travels as "ZarnEngCommand:548,a,b". An empty parameter adds no comma. Without a
// UI engine there is no queue and the command is dropped.
void TOndrelApp::PostCommand(const TCommandVelmoraadv& command) {
  if (!uiEngine) return;
  DString text(kEngineCommandPrefix);
  text << command.comanda;
  if (command.parametro.c_str()[0] != '\0') text << "," << command.parametro;
  uiEngine->PostEvent(TVOZADEzarerCommand(nullptr, text.c_str()));
}

void TOndrelApp::OnPostedEvent(const DString& command, const DString& argument, int32_t integer, bool* handled,
                               void* object) {
  bool ignored = false;
  // Lets the code below write the result without testing handled for null. Several paths leave it
  // untouched, so the caller's starting value stands there.
  bool& taken = handled ? *handled : ignored;
  size_t prefix = 0;
  if (StartsWith(command, kEngineCommandPrefix, prefix)) {
    // Words split at ",", empty ones dropped.
    std::vector<std::string> words;
    const std::string rest = std::string(command.c_str()).substr(prefix);
    size_t start = 0;
    // With no comma left, end becomes rest.size() and start moves one past it, which ends the
    // loop. "548,,a" gives the words "548" and "a".
    while (start <= rest.size()) {
      size_t end = rest.find(',', start);
      if (end == std::string::npos) end = rest.size();
      if (end > start) words.push_back(rest.substr(start, end - start));
      start = end + 1;
    }
    // A parameter inside the command text wins over argument. The words are joined again with
    // commas, but empty ones are already gone: "548,a,,b" yields "a,b".
    std::string parameter = argument.c_str();
    if (words.size() >= 2) {
      parameter.clear();
      for (size_t i = 1; i < words.size(); i++) parameter += (i > 1 ? "," : "") + words[i];
    }
    const std::string name = words.empty() ? std::string() : words[0];
    // A question rather than a command: the answer goes back through taken and nothing is
    // executed.
    if (name == "OnRoadMode") {
      taken = engine.Config().modoOnRoad.GetValor() == 1;
      return;
    }
    int32_t number = 0;
    if (!ParseCommandNumber(name, number)) {
      DString line("Posted engine command without a number: ");
      line << command;
      engine.Log(line.c_str(), true);
      return;
    }
    // Dropped, not deferred: a command refused by the lock does not run later, and taken stays as
    // it was.
    if (uiEngine && uiEngine->inputLocked && !PassesLock(number)) return;
    ExecuteCommandNumber(number, nullptr, integer, parameter.c_str());
    taken = true;
    return;
  }
  TVOZADEzarerWinCE* ui = uiEngine;
  if (command == "zarnEngine_datosModificados") {
    NotifyDataModified(static_cast<TElementoGPS*>(object), 0);
  } else if (command == "zarnEngine_loadGraphData") {
    SendLoadGraphData();
  } else if (command == "zarnEngine_closePagesUntilFirst") {
    if (ui) ui->ClosePagesUntilFirst(static_cast<uint32_t>(std::strtoul(argument.c_str(), nullptr, 10)));
  } else if (command == "zarnEngine_closeLastPage") {
    if (ui) ui->CloseLastPage();
  } else if (command == "zarnEngine_closeThisPage") {
    // Here object carries an integer in its pointer value and is not dereferenced.
    if (ui) ui->ClosePageByName(argument.c_str(), reinterpret_cast<intptr_t>(object));
  } else if (StartsWith(command, kCapturedImagePrefix, prefix)) {
    EngineCalls::EndImagePicker(engine, std::string(command.c_str()).substr(prefix).c_str());
  } else {
    taken = false;
  }
}

void TOndrelApp::NotifyDataModified(TElementoGPS* element, int32_t flags) {
  TVOZADEzarerWinCE* ui = uiEngine;
  if (!ui) return;
  // While broadcasting is set, repaint wishes are gathered in paintAsked; after the loop they
  // become a single Invalidate, however many pages asked.
  ui->broadcasting = true;
  ui->paintAsked = false;
  DString layouts;
  const std::u16string keyboard = engine.GetCountryKeyboard();
  layouts.Lee_Unicode(keyboard.c_str(), static_cast<int>(keyboard.size()));
  ui->keyboardLayouts = layouts;
  // The loop runs over a copy of the list, because a page's handler may open or close pages and
  // shift the indexes of ui->pages.
  VectorP<TVOZADEzarerElementPage> pages(10, 10, false);
  for (int32_t i = 0; i < ui->pages.Count(); i++) pages.Add(ui->pages.At(i), -1);
  for (int32_t i = 0; i < pages.Count(); i++) {
    TVOZADEzarerCommand event(nullptr, "zarnEngine_datosModificados", element);
    if (flags & 0x10) event.argument = "DM_loadAnim";
    event.secondValue = flags;
    pages.At(i)->OnCommand(event);
  }
  ui->broadcasting = false;
  if (ui->paintAsked) {
    ui->paintAsked = false;
    ui->Invalidate(0);
  }
}

void TOndrelApp::SendLoadGraphData() {
  TVOZADEzarerWinCE* ui = uiEngine;
  if (!ui) return;
  VectorP<TVOZADEzarerElementPage> pages(10, 10, false);
  for (int32_t i = 0; i < ui->pages.Count(); i++) pages.Add(ui->pages.At(i), -1);
  for (int32_t i = 0; i < pages.Count(); i++) {
    TVOZADEzarerElementPage* page = pages.At(i);
    // The break after a match ends the name loop, so a page gets the event at most once.
    for (const char* name : {"pageMain", "pageMap", "pageCharts", "pagePolivalentData", "pageTrackGraph"})
      if (PageNameIs(page, name)) {
        TVOZADEzarerCommand event(nullptr, "zarnEngine_loadGraphData");
        page->OnCommand(event);
        break;
      }
  }
}

// Direct delivery needs the UI thread and bit 0x4 clear; otherwise the change is queued and comes
// back through OnPostedEvent, which passes flags 0. A call with 0x14 is therefore queued, and its
// pages see no "DM_loadAnim", though 0x10 was set.
void TOndrelApp::OnEngineDatosModif(TElementoGPS* element, int32_t flags) {
  TVOZADEzarerWinCE* ui = uiEngine;
  if (!ui) return;
  if (ui->InUIThread() && !(flags & 0x4)) {
    NotifyDataModified(element, flags);
    return;
  }
  // The flags do not travel; a burst of changes reaches the pages once.
  ui->PostEvent(TVOZADEzarerCommand(nullptr, "zarnEngine_datosModificados", element));
}
