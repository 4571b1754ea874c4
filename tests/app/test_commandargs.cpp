// The extra-argument value, the translated-text formatter and the layout's field removal.
#include <gtest/gtest.h>

#include "CommandArgs.h"
#include "Dispatcher.h"

TEST(AppCommandArgs, ExtraArgumentKinds) {
  EXPECT_FALSE(TExtraArg().Present());
  EXPECT_TRUE(TExtraArg(0).Present());
  EXPECT_TRUE(TExtraArg("").Present());
  EXPECT_FALSE(TExtraArg(static_cast<const char*>(nullptr)).Present());
  EXPECT_EQ(TExtraArg(0x8004).Integer(), 0x8004);
  EXPECT_EQ(TExtraArg("42").Integer(), 42);
  EXPECT_EQ(TExtraArg("abc").Integer(), 0);
  EXPECT_EQ(TExtraArg(-7).Text(), "-7");
  EXPECT_EQ(TExtraArg("lock text").Text(), "lock text");
}

TEST(AppCommandArgs, TranslatedFormatsTakeValuesInOrderAndKeepOtherPercentSigns) {
  struct Case {
    const char* format;
    const char* expected;
  };
  const Case cases[] = {
      {"Saved in %s", "Saved in a.png"},
      {"%d%% of %s", "a.png%% of 12"},  // values in order, whatever the specifier
      {"100% done: %s", "100% done: a.png"},
      {"%s %s %s", "a.png 12 "},       // a missing value prints nothing
      {"%n%x%", "%n%x%"},              // never a printf format
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(FormatTranslated(c.format, {"a.png", 12}).c_str(), c.expected) << c.format;
  EXPECT_STREQ(FormatTranslated(nullptr, {}).c_str(), "");
}

TEST(AppCommandArgs, FieldRemovalFromTheLayout) {
  struct Case {
    const char* layout;
    int32_t field;
    const char* expected;
  };
  const Case cases[] = {
      {"7,8;9,7", 7, "8;9"},
      {"5;7;9", 7, "5;86;9"},         // a list left empty shows the default field
      {"12,21,2;2,3", 2, "12,21;3"},  // whole ids only
      {"1:7,8;2:9,7", 7, "1:8;2:9"},
      {"3,4", 9, "3,4"},
      {"", 7, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(RemoveFieldFromLayout(c.layout, c.field), c.expected) << c.layout;
}
