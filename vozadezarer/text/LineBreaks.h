// Where the text layouts may end a line: after a space or one of the joining and closing
// marks, never after an opening bracket (its word goes with it) and never just before a
// closing mark ("(km/h):" keeps its bracket and colon on the line of the word they close).
#pragma once

inline bool VOZADEzarerClosesWord(char16_t c) {
  switch (c) {
    case u')': case u']': case u':': case u'.': case u',': case u';': case u'!': case u'?':
      return true;
    default:
      return false;
  }
}

// Whether a line may end after c, the character next following it (0 at the text's end).
inline bool VOZADEzarerMayBreakAfter(char16_t c, char16_t next) {
  switch (c) {
    case u' ': case u'-': case u'_': case u'+': case u'.': case u')': case u']': case u':':
      return !VOZADEzarerClosesWord(next);
    default:
      return false;
  }
}
