// TPageMenuAddress ("pageMenuAddress"): finds an address in steps (city, street, then house
// number or an intersection) with an on-screen keyboard that types one character at a time.
// Every typed character runs the engine's geocoder on the typed text; the engine answers with
// at most ten places, the number of all matches and the characters that can follow, and the
// keyboard then offers only those keys.
//
// Search modes: 0 show the place on the map (the page stays open while the stay-open setting
// is not 0), 1 make it the home position, 2 answer the engine's place request, 3 hand it back
// to the opener (which reads `place`), 5 select it on the main map viewer and run command 157.
//
// A house number outside the street's range is refused with a message that gives the range.
//
// Texts are UTF-8: "<" (and Backspace) removes one whole character; "key<n>" carries a UTF-16
// unit (a lone surrogate is ignored) that is upper-cased with its accents.
#pragma once

#include <cstdint>

#include "DString.h"
#include "Vectors.h"
#include "elements/ElementPage.h"
#include "pages/EnterKey.h"
#include "engine/places/GeoCode.h"
#include "pages/EngineAnswer.h"

class TOndrelApp;
class TVOZADEzarerElementKeyboardBox;
class TVOZADEzarerElementListBox;
class TVOZADEzarerElementTextBox;

class TPageMenuAddress : public TVOZADEzarerElementPage {
 public:
  TPageMenuAddress(TOndrelApp* app, const char* title, int32_t searchMode);
  // A page destroyed while the engine's request is still owed answers "not accepted".
  ~TPageMenuAddress() override;

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  void OnRebuilt() override;
  // With the focus in the field, Up and Down move through the places found and Return takes
  // the one selected (the first when none is); Return in the number step is OK, at the key's
  // release (so that the release does not reach the page that comes back when this one closes).
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;
  void OnChar(int32_t character, bool& handled, bool& handled2, int32_t extra) override;
  void OnKeyUp(int32_t key, bool& handled, int32_t heldMs) override;
  // Frees the results, detaches the page and clears the engine's geocoding cache.
  void Detach() override;

  // The page answers the engine's place request (search mode 2): exactly one EndAskGeoCode.
  void AnswersEngine();

  // One key of the keyboard: a character, " " or "<" (delete the last character); an empty
  // key searches the field as it stands.
  void OnKeyTyped(const DString& key);
  // The same with the deletion told apart from the characters, so that a typed "<" is one.
  void TypeKey(const DString& key, bool erase);
  void FillResultList();
  void ShowRecentCities();
  // The list the city step begins with before anything is typed: the cities the empty field
  // finds, else the recent ones (the recent ones again where the list showed them).
  void ShowStartingCities();

  // The recent-cities entry of a place, and a place read back from an entry.
  static DString RecentEntry(const TGeoCode& place);
  static void ReadRecentEntry(const DString& entry, TGeoCode& place);
  // Whether the place's house number lies in its street's range (no number, or a street
  // without a known range, always does).
  static bool NumberInRange(const TGeoCode& place);
  // The house number a field of digits holds; a number too large for the engine's house
  // numbers is held at the largest one, so that it stays out of every range. -1 for none.
  static int32_t NumberOfField(const DString& digits);
  // The most figures a house number of the place's street has: those of its highest number
  // when it is known.
  static int32_t MaxNumberDigits(const TGeoCode& place);
  // The text without its last UTF-8 character.
  static DString WithoutLastCharacter(const DString& text);

  TOndrelApp* app;
  int32_t searchMode;
  DString title;
  int32_t searchStep = 0;  // 0 city, 1 street, 2 house number, 3 intersection
  TGeoCode place;
  VectorP<TGeoCode> results{5, 5, true};  // row i of ltbResult is entry i
  DString lastCityText;
  DString lastStreetText;
  bool recentCitiesShown = false;  // the list shows the recent cities
  TEngineAnswer engineAnswer;

  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElement* lblSubTitle = nullptr;
  TVOZADEzarerElement* lblStreet = nullptr;
  TVOZADEzarerElement* boxStreet = nullptr;
  TVOZADEzarerElement* lblValueTitle = nullptr;
  TVOZADEzarerElementTextBox* txtValue = nullptr;
  TVOZADEzarerElement* lblValueDomain = nullptr;
  TVOZADEzarerElement* boxChooseIntersection = nullptr;
  TVOZADEzarerElementListBox* ltbResult = nullptr;
  TVOZADEzarerElement* lblResultCount = nullptr;
  TVOZADEzarerElementKeyboardBox* kbdKeyboardBox = nullptr;
  TVOZADEzarerElement* btnOk = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;
  TVOZADEzarerElement* btnChooseCountry = nullptr;
  TVOZADEzarerElement* imgChooseCountry = nullptr;

 private:
  TEnterKey enterTakesOk_;  // the number step's Return, taken at its key down
  bool Bound() const;
  void RefreshSearchType();
  void TakeResults(VectorP<TGeoCode>& found);
  void ClearResults();
  void ShowCount(int32_t shown, int32_t total);
  void AllKeys();
  // The query for the streets (and crossings) of the chosen city, with no street typed yet.
  TGeoCode StreetQuery() const;
  // With the street field empty: only the letters that begin a street of the chosen place are
  // offered, and a place without streets says so.
  void OfferStreetKeys();
  void BackKeyFollowsField();
  void LettersView();
  void DigitsView();
  void RetypeLast(const DString& text);
  // Text typed or deleted straight in the field (a window's keyboard): its last character is
  // typed again as a key, one the keyboard refuses is taken away again, and an emptied field
  // is left as the back key leaves it.
  void TypedIntoField();
  bool HasRecentCities();
  void SelectResult();
  void Accept();
  void Cancel();
  // Says which house numbers the street has (or how many figures one can have) and gives the
  // field the focus back.
  void ShowNumberLimit();
  DString Caption(const char* key) const;
};
