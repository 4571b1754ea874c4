// TVOZADEzarerCommand: the record in which every command and event of the user interface
// travels: an element raising its command, a page reporting its result to the page below,
// the engine's own events ("load", "pageSizeChanged", "imageAsyncEnd") and texts that other
// threads post to the user-interface thread through TVOZADEzarer::PostEvent.
//
// The record owns its two texts and nothing else: sender and object are plain links that
// travel with it. A record handed to PostEvent is copied; the poster keeps no reference.
#pragma once

#include <cstdint>

#include "DString.h"

class TVOZADEzarer;
class TVOZADEzarerElement;

class TVOZADEzarerCommand {
 public:
  // Every field at its default: no sender, empty texts, values 0, no object, result false,
  // handled true, elapsed 0.
  TVOZADEzarerCommand();
  // A command of sender (may be null) named name; the other fields at their defaults.
  TVOZADEzarerCommand(TVOZADEzarerElement* sender_, const char* name_);
  // The same with two values: the third argument goes to secondValue (for pointer-raised
  // commands the x position) and the fourth to firstValue (the y position).
  TVOZADEzarerCommand(TVOZADEzarerElement* sender_, const char* name_, int32_t second, int32_t first);
  // The same with an object that travels with the command (not owned).
  TVOZADEzarerCommand(TVOZADEzarerElement* sender_, const char* name_, void* object_);
  TVOZADEzarerCommand(const TVOZADEzarerCommand& other);
  TVOZADEzarerCommand& operator=(const TVOZADEzarerCommand& other);
  ~TVOZADEzarerCommand();

  TVOZADEzarerElement* sender = nullptr;  // the element or page that raised it; not owned
  DString name;                           // command or event name
  DString argument;                       // argument text
  int32_t firstValue = 0;                 // pointer-raised commands: y (absolute pixels)
  int32_t secondValue = 0;                // pointer-raised commands: x (absolute pixels)
  void* object = nullptr;                 // an object travelling with the command; not owned
  bool result = false;                    // the handler's answer, or a closing page's result
  bool handled = true;                    // cleared by a handler that does not know the name
  int32_t elapsed = 0;                    // ms since the sender's previous command (timer runs)
};

// A record waiting in the engine's posted-event queue, with what dispatch needs to find its
// sender again: the sender's engine, unique id and kind, read when the record was posted (on
// the user-interface thread, the only thread that may post a record with a sender). Dispatch
// looks the id up in the page stack and uses the sender only when the element found there is
// the one posted; it never follows the stored link itself, so a sender deleted while its
// record waited is never touched.
struct TVOZADEzarerPostedRecord {
  TVOZADEzarerCommand record;
  TVOZADEzarer* senderEngine = nullptr;  // the sender's engine link at posting; not owned
  int32_t senderId = 0;                  // the sender's uniqueId at posting
  bool senderIsPage = false;             // the sender was a page
};
