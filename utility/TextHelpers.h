// The small text operations that pages, controls and the engine share: trimming, splitting,
// joining, searching and lower-casing. Blanks are spaces and tabs.
#pragma once

#include <string>
#include <vector>

#include "DString.h"

// The text without blanks (spaces and tabs) at either end; line ends are kept.
DString Trimmed(const DString& text);
std::string Trimmed(const std::string& text);

// The parts of text between separators, empty parts kept: n separators give n + 1 parts, so
// an empty text gives one empty part.
std::vector<std::string> Split(const std::string& text, char separator);
std::vector<DString> Split(const DString& text, char separator);
// The non-empty parts of text between separators (an empty text gives none).
std::vector<std::string> SplitDroppingEmpty(const std::string& text, char separator);
std::vector<DString> SplitDroppingEmpty(const DString& text, char separator);

// The parts with separator between each two (no parts: an empty text).
std::string Join(const std::vector<std::string>& parts, char separator);
// Appends part to text, with separator in front when text already holds something; an empty
// part adds nothing.
void AppendPart(DString& text, const DString& part, const char* separator);

// Whether part occurs in text; an empty part occurs in every text.
bool Contains(const char* text, const char* part);
// Whether the character c occurs in text; the terminating NUL is not part of the text.
bool Contains(const char* text, char c);

// Every letter lower-cased, accented ones too, by the text's own code page.
DString Lower(const DString& text);
// One UTF-16 unit lower-cased as Lower does it; a unit whose lower case is not one unit (and
// every surrogate) stays as it is.
char16_t Lower(char16_t unit);
std::u16string Lower(std::u16string units);
// Only A-Z lower-cased; every other byte stays as it is (no locale, no accents).
char LowerAscii(char c);
std::string LowerAscii(std::string text);
DString LowerAscii(const DString& text);
