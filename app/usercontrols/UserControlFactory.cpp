// The user-control factory.
#include "usercontrols/UserControlFactory.h"

#include <new>

#include "PageOpeners.h"
#include "usercontrols/UserControlCompass.h"
#include "usercontrols/UserControlFriendChat.h"
#include "usercontrols/UserControlGraficas.h"
#include "usercontrols/UserControlLanes.h"
#include "usercontrols/UserControlMapInfo.h"
#include "usercontrols/UserControlMapScale.h"
#include "usercontrols/UserControlOndrelAds.h"
#include "usercontrols/UserControlPolivalentDataItem.h"
#include "usercontrols/UserControlRadar.h"
#include "usercontrols/UserControlShowInMap.h"
#include "usercontrols/UserControlStatusIcons.h"
#include "usercontrols/UserControlVelocity.h"

namespace {

using TMake = TVOZADEzarerElement* (*)(TOndrelApp*);

// Gives every class T a plain function with the TMake signature, because the address of a
// constructor cannot be taken and put in a table. T must be constructible from the application
// pointer alone.
template <class T>
TVOZADEzarerElement* Make(TOndrelApp* app) {
  // With std::nothrow a failed allocation gives null instead of throwing, so the caller meets the
  // same null as for an unknown tag.
  return new (std::nothrow) T(app);
}

// The chart: no track, the static view, no caption label, a chart of its own.
TVOZADEzarerElement* UserControlFactoryMakeChart(TOndrelApp* app) {
  // The null chart makes the constructor allocate one that the control deletes itself; view mode 0
  // keeps the zoom buttons hidden.
  return new (std::nothrow) TUserControlGraficas_2011B(app, nullptr, 0, 0, nullptr);
}


// One row pairs a tag with the function that makes its control. The tags are string literals, so
// UserControlName can hand out the pointers for the life of the program.
struct TEntry {
  const char* tag;
  TMake make;
};

// The 22 names in the order the factory compares them.
const TEntry kEntries[] = {
    {"usercontrol/usercontrolMapScale", &Make<TUserControlMapScale>},
    {"usercontrol/usercontrolMaxVelocity", &Make<TUserControlMaxVelocity>},
    {"usercontrol/usercontrolMapInfoNext", &Make<TUserControlMapInfoNext>},
    {"usercontrol/usercontrolCompass", &Make<TUserControlCompass>},
    {"usercontrol/usercontrolFriends", &Make<TUserControlFriends>},
    {"usercontrol/usercontrolMapInfoCurrent", &Make<TUserControlMapInfoCurrent>},
    {"usercontrol/usercontrolPolivalentDataItem", &Make<TUserControlPolivalentDataItem>},
    {"usercontrol/usercontrolSatellites", &Make<TUserControlSatellites>},
    {"usercontrol/usercontrolBattery", &Make<TUserControlBattery>},
    {"usercontrol/usercontrolGraficas_2011B", &UserControlFactoryMakeChart},
    {"usercontrol/usercontrolDistNextRadar", &Make<TUserControlDistNextRadar>},
    {"usercontrol/usercontrolFriendChat", &Make<TUserControlFriendChat>},
    {"usercontrol/usercontrolVelocity", &Make<TUserControlVelocity>},
    {"usercontrol/usercontrolVelocityBig", &Make<TUserControlVelocityBig>},
    {"usercontrol/usercontrolMapStatus", &Make<TUserControlMapStatus>},
    {"usercontrol/usercontrolMapScaleOrStatus", &Make<TUserControlMapScaleOrStatus>},
    {"usercontrol/usercontrolLanes", &Make<TUserControlLanes>},
    {"usercontrol/usercontrolRadarBar", &Make<TUserControlRadarBar>},
    {"usercontrol/usercontrolSignpost", &Make<TUserControlSignpost>},
    {"usercontrol/usercontrolShowInMap", &Make<TUserControlShowInMap>},
    {"usercontrol/usercontrolOndrelAds", &Make<TUserControlOndrelAds>},
    {"usercontrol/usercontrolProperties", &pageopeners::NewPropertiesControl},
};

}  // namespace

// Searches the table from the top and stops at the first equal tag. The whole string must match,
// so "usercontrol/usercontrolVelocityBig" passes the earlier "usercontrol/usercontrolVelocity" row
// and reaches its own.
TVOZADEzarerElement* CreateUserControl(TOndrelApp* app, const DString& tag) {
  for (const TEntry& entry : kEntries)
    if (tag.Strcmp(entry.tag) == 0) return entry.make(app);
  // No row matched; nothing has been allocated on this path.
  return nullptr;
}

// Taken from the array itself, so a row added to the table is counted without a second edit.
int32_t UserControlNameCount() { return static_cast<int32_t>(sizeof(kEntries) / sizeof(kEntries[0])); }

// The range is tested before the table is read: with 22 rows, -1 and 22 both give an empty string,
// and the result is never null.
const char* UserControlName(int32_t i) {
  return i >= 0 && i < UserControlNameCount() ? kEntries[i].tag : "";
}
